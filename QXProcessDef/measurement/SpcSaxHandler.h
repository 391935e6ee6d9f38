#pragma once
// CSpcSaxHandler: collects the measurements of a quality-data file while the
// event-driven parser reads it: for every spcxyz its name and target point,
// for every top-level spcvalue its name and up to two anchor points. Index i
// of the four lists describes the same measurement, in document order.
// Parse errors go to the standard error stream and to Messages() and set
// HasErrors; so do a root other than zelquality, a point that is not three
// numbers, and a measurement nested in another (the components of an spcxyz
// aside), which is left out.
#include <xercesc/sax/HandlerBase.hpp>

#include <string>
#include <vector>

#include "com/hresult.h"
#include "geometry/TupleArray.h"

class CSpcSaxHandler : public xercesc::HandlerBase {
 public:
  // Measurement kinds and anchor kinds of the lists.
  static constexpr int kXyz = 1, kValue = 2;
  static constexpr int kOneAnchor = 1, kTwoAnchors = 2;

  CSpcSaxHandler();
  ~CSpcSaxHandler() override = default;

  // Empties the lists and the state; call before every parse.
  void Reset();
  bool HasErrors() const { return hasErrors; }
  // The reports of the last parse, one text each, in order.
  const std::vector<std::string>& Messages() const { return messages; }
  HRESULT GetCount(int* out) const;
  // Entry index of each list; E_FAIL for an index outside it.
  HRESULT GetName(int index, std::string* out) const;
  HRESULT GetKind(int index, int* out) const;
  HRESULT GetAnchorKind(int index, int* out) const;
  HRESULT GetValues(int index, double out[6]) const;
  // Reads a point: exactly three decimal numbers separated by commas,
  // blanks, tabs or line feeds, separators around them ignored. False (out
  // untouched) for anything else.
  static bool ParseTriple(const std::string& text, double out[3]);

  void setDocumentLocator(const xercesc::Locator* const locator) override;
  void startElement(const XMLCh* name, xercesc::AttributeList& attributes) override;
  void endElement(const XMLCh* name) override;
  void warning(const xercesc::SAXParseException& e) override;
  void error(const xercesc::SAXParseException& e) override;
  void fatalError(const xercesc::SAXParseException& e) override;

 private:
  void Report(const char* header, const xercesc::SAXParseException& e);
  void EndMeasurement(int anchorKind);
  // Reports a measurement element opened inside the open one as an error.
  void RefuseNesting(const XMLCh* name);
  // Reads a point attribute into values[slot..slot+2]; an absent attribute
  // keeps the zeros, a malformed one is an error naming the measurement.
  void ReadPoint(xercesc::AttributeList& attributes, const char* attribute, int slot);
  void RaiseError(const std::string& message);

  int measurementCount = 0;  // names collected
  int anchorCount = 0;       // anchors of the current value measurement, 0 to 2
  double values[6] = {};     // numbers of the current measurement
  int depth = 0;             // open elements
  int inXyz = 0;             // an spcxyz is open
  int inValue = 0;           // a top-level spcvalue is open
  bool hasErrors = false;
  int nested = 0;            // open elements of a refused nested measurement, itself included
  const xercesc::Locator* locator = nullptr;  // the parser's position, for errors
  std::vector<std::string> messages;
  CDoubleTupleArray records;       // width 6: one record per measurement
  CIntTupleArray kinds;            // kXyz or kValue
  CStringTupleArray names;
  CIntTupleArray anchorKinds;      // kOneAnchor or kTwoAnchors
};

// Parses a local file with the handler, loading nothing external (no DTD,
// no entity, no network), allowing no more entity expansions than
// qx::XmlEntityExpansionLimit gives and no more attribute defaults than
// qx::XmlDefaultLimit. As the quality-data document does, it refuses a file
// larger than qx::spc::kMaxQualityFileBytes, and validates a file against
// its document type when that is an internal subset alone; no other file
// is validated. E_FAIL when the parse reported an error.
HRESULT SpcParseFile(const char* path, CSpcSaxHandler* handler);
