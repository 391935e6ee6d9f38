#include "com/progid.h"

#include <string>

#include "com/registry.h"

namespace {

// Reads the default value of HKCR\path as text; false when missing or no text.
bool DefaultText(const std::string& path, std::string* out) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = REG_NONE, size = 0;
  bool ok = RegQueryValueEx(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ;
  std::string text(size, '\0');
  ok = ok && RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) ==
                 ERROR_SUCCESS;
  RegCloseKey(key);
  if (!ok) return false;
  text.resize(std::char_traits<char>::length(text.c_str()));
  *out = std::move(text);
  return true;
}

}  // namespace

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
  if (!progId || !clsid) return E_INVALIDARG;
  *clsid = GUID_NULL;
  std::string id = qx::ToUtf8(progId);
  if (id.empty() || id.find('\\') != std::string::npos) return CO_E_CLASSSTRING;
  // A version-independent id names its current version; one step only, so
  // a CurVer that names itself cannot loop.
  std::string current;
  if (DefaultText(id + "\\CurVer", &current) && !current.empty() && current.find('\\') == std::string::npos)
    id = current;
  std::string text;
  if (!DefaultText(id + "\\CLSID", &text)) return CO_E_CLASSSTRING;
  auto parsed = qx::ParseGuid(text);
  if (!parsed) return CO_E_CLASSSTRING;
  *clsid = *parsed;
  return S_OK;
}

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int size) {
  std::u16string text = qx::FormatGuidW(guid);
  if (!buffer || size < static_cast<int>(text.size()) + 1) return 0;
  text.copy(buffer, text.size());
  buffer[text.size()] = 0;
  return static_cast<int>(text.size()) + 1;
}
