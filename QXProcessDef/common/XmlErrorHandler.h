#pragma once
// CXmlErrorHandler: collects the parser's warnings and errors as lines of
// text, each with a flag, beside lines that the code interpreting a document
// adds itself. Flag 0 marks an error (every parser callback records 0, so a
// warning counts as an error); any other flag is a note. Lines accumulate
// across parses until Clear; the handler owns its copies of the texts.
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>

#include <string>
#include <vector>

#include "com/hresult.h"

class CXmlErrorHandler : public xercesc::ErrorHandler {
 public:
  CXmlErrorHandler() = default;
  ~CXmlErrorHandler() override = default;

  // "XML Parsing Warning in %s (line %d, char %d): %s", flag 0.
  void warning(const xercesc::SAXParseException& e) override;
  // "XML Parsing Error in %s (line %d, char %d): %s", flag 0.
  void error(const xercesc::SAXParseException& e) override;
  void fatalError(const xercesc::SAXParseException& e) override;
  // Keeps the recorded lines.
  void resetErrors() override {}

  // Appends a copy of the text with its flag; E_FAIL (nothing appended) when
  // memory runs out.
  HRESULT AddMessage(const char* text, long flag);
  // True when any line has flag 0, or an error was lost for want of memory.
  bool HasErrors() const;
  // A line could not be kept: memory ran out.
  bool MessagesLost() const { return lost_; }
  long GetCount() const { return static_cast<long>(texts_.size()); }
  // The index-th line (owned by the handler, valid until Clear or
  // destruction) and its flag; E_FAIL with *text null and *flag 0 when index
  // is out of range.
  HRESULT GetMessage(long index, const char** text, long* flag) const;
  HRESULT Clear();

 private:
  void Record(const char* format, const xercesc::SAXParseException& e);

  std::vector<std::string> texts_;
  std::vector<long> flags_;
  bool lost_ = false;
  bool lostError_ = false;
};
