/*
 * Formats each parser callback into one line and stores it in two parallel vectors, text and flag,
 * matched by index. Callbacks pass through Record to AddMessage. A failed append sets marks that
 * HasErrors consults and that last until Clear.
 */
#include "common/XmlErrorHandler.h"

#include <cstdio>
#include <new>

#include "common/XmlSupport.h"

void CXmlErrorHandler::Record(const char* format, const xercesc::SAXParseException& e) {
  std::string file = qx::XmlToUtf8(e.getSystemId());
  std::string message = qx::XmlToUtf8(e.getMessage());
  char line[1024];
  // Text past 1023 bytes is cut, so a very long file name can crowd out the message.
  std::snprintf(line, sizeof line, format, file.c_str(), static_cast<int>(e.getLineNumber()),
                static_cast<int>(e.getColumnNumber()), message.c_str());
  AddMessage(line, 0);
}

void CXmlErrorHandler::warning(const xercesc::SAXParseException& e) {
  Record("XML Parsing Warning in %s (line %d, char %d): %s", e);
}

void CXmlErrorHandler::error(const xercesc::SAXParseException& e) {
  Record("XML Parsing Error in %s (line %d, char %d): %s", e);
}

void CXmlErrorHandler::fatalError(const xercesc::SAXParseException& e) {
  Record("XML Parsing Error in %s (line %d, char %d): %s", e);
}

HRESULT CXmlErrorHandler::AddMessage(const char* text, long flag) {
  try {
    texts_.emplace_back(text ? text : "");
    try {
      flags_.push_back(flag);
    } catch (...) {
      // Takes the text back so both vectors keep one length; GetMessage checks its index against
      // texts_ alone.
      texts_.pop_back();
      throw;
    }
  } catch (...) {
    lost_ = true;
    // A lost note leaves HasErrors unchanged; a lost error must still count.
    if (flag == 0) lostError_ = true;
    return E_FAIL;
  }
  return S_OK;
}

bool CXmlErrorHandler::HasErrors() const {
  if (lostError_) return true;
  for (long f : flags_)
    if (f == 0) return true;
  return false;
}

HRESULT CXmlErrorHandler::GetMessage(long index, const char** text, long* flag) const {
  if (text) *text = nullptr;
  if (flag) *flag = 0;
  if (index < 0 || index >= GetCount()) return E_FAIL;
  if (text) *text = texts_[static_cast<std::size_t>(index)].c_str();
  if (flag) *flag = flags_[static_cast<std::size_t>(index)];
  return S_OK;
}

HRESULT CXmlErrorHandler::Clear() {
  texts_.clear();
  flags_.clear();
  lost_ = lostError_ = false;
  return S_OK;
}
