/*
 * Reads names from the process model into strings sized to fit, and builds the message for a model
 * read that failed.
 */
#include "core/QXTreeText.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "com/ptr.h"

namespace qx::frame {

bool ReadElementName(IAPElement* element, std::string& name) {
  long size = 0;
  if (!element || FAILED(element->GetNameSize(&size)) || size < 0) return false;
  // One more than the reported size, for the terminator. If GetName then fails, name is left full
  // of zeros, so use it only after true.
  name.assign(static_cast<size_t>(size) + 1, '\0');
  if (FAILED(element->GetName(name.data(), size + 1))) return false;
  name.resize(std::strlen(name.c_str()));
  return true;
}

// No size query exists for the compound name: the buffer grows until the
// text no longer fills it.
bool ReadCompoundName(IAPDocument* document, IAPNode* node, std::string& name) {
  if (!document || !node) return false;
  for (size_t size = 256;; size *= 2) {
    std::string buffer(size, '\0');
    if (FAILED(document->GetCompoundNameForNode(node, buffer.data(), static_cast<long>(size)))) return false;
    const size_t length = std::strlen(buffer.c_str());
    // A completely filled buffer may hold a cut text: at size 256, 254 characters are accepted,
    // while 255 cause another try with 512.
    if (length + 1 < size) {
      buffer.resize(length);
      name = std::move(buffer);
      return true;
    }
  }
}

std::string CannotRead(const char* what, IUnknown* element, HRESULT hr) {
  std::string text = what;
  if (element) {
    CComPtr<IAPElement> named;
    std::string name;
    if (SUCCEEDED(element->QueryInterface(IID_IAPElement, reinterpret_cast<void**>(&named))) && named &&
        ReadElementName(named, name))
      text += " \"" + name + "\"";
    else
      text += " an element";
  }
  text += " cannot be read";
  // A null result with a success code adds no error number.
  if (FAILED(hr)) {
    char code[32];
    std::snprintf(code, sizeof code, " (error 0x%08X)", static_cast<unsigned>(hr));
    text += code;
  }
  return text + ".";
}

}  // namespace qx::frame
