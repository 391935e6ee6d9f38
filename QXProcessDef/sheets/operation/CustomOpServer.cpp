/*
 * Turns a typed program ID into an extension server, asks that server for its extension names and
 * their inputs, and handles the "label|text" rows and scroll width of a list box. ResolveSet gives
 * the class ID that CreateServer needs, and the server made there is passed to ListExtensions and
 * ExtensionInputs. In both of those, kind 2 selects the assembly calls and any other value the
 * measurement calls.
 */
#include "sheets/operation/CustomOpServer.h"

#include "afx/dc.h"
#include "com/progid.h"
#include "common/WideString.h"
#include "extension/ExtensionServers.h"

namespace qx::sheets::custom {

namespace {

// Copies the server's array and gives it back as the interface asks.
std::vector<CString> TakeNames(int count, BSTR* names) {
  std::vector<CString> out;
  if (!names) return out;
  for (int i = 0; i < count; ++i) {
    out.emplace_back(qx::ToUtf8(qx::View(names[i])));
    SysFreeString(names[i]);
  }
  CoTaskMemFree(names);
  return out;
}

}  // namespace

std::u16string TrimmedId(const CString& name) {
  BSTR wide = SysAllocString(qx::ToWide(std::string(name)).c_str());
  // The trim takes the string's address, so wide must be read again afterwards, and copied into
  // out before it is freed.
  BstrTrimInPlace(&wide);
  std::u16string out(qx::View(wide));
  SysFreeString(wide);
  return out;
}

HRESULT ResolveSet(const CString& name, CLSID* clsid) {
  std::u16string id = TrimmedId(name);
  if (id.empty() || FAILED(CLSIDFromProgID(id.c_str(), clsid))) return E_FAIL;
  return S_OK;
}

HRESULT CreateServer(REFCLSID clsid, CComPtr<IExtensionSet>& server) {
  // Released up front, so after a failure the caller holds null and not the previous server.
  server.Release();
  CComPtr<IExtensionSet> made;
  if (FAILED(qx::extension::CreateExtensionSet(clsid, &made)) || !made) return E_FAIL;
  server = made;
  return S_OK;
}

HRESULT ListExtensions(IExtensionSet* server, int kind, std::vector<CString>* names) {
  names->clear();
  int count = 0;
  BSTR* array = nullptr;
  HRESULT hr = kind == 2 ? server->GetAssemblyExtensions(&count, &array)
                         : server->GetMeasurementExtensions(&count, &array);
  // Taken before hr is checked, so an array handed over by a failing call is still freed.
  std::vector<CString> taken = TakeNames(count, array);
  if (FAILED(hr)) return hr;
  *names = std::move(taken);
  return S_OK;
}

// On failure both output lists keep their old contents, whereas ListExtensions empties its list
// first.
HRESULT ExtensionInputs(IExtensionSet* server, int kind, BSTR extension, std::vector<CString>* references,
                        std::vector<CString>* values) {
  int rc = 0, vc = 0;
  BSTR* rl = nullptr;
  BSTR* vl = nullptr;
  HRESULT hr = kind == 2 ? server->GetAssemblyExtensionInputs(extension, &rc, &rl, &vc, &vl)
                         : server->GetMeasurementExtensionInputs(extension, &rc, &rl, &vc, &vl);
  std::vector<CString> r = TakeNames(rc, rl);
  std::vector<CString> v = TakeNames(vc, vl);
  if (FAILED(hr)) return hr;
  *references = std::move(r);
  *values = std::move(v);
  return S_OK;
}

CString EntryRow(const CString& label, const CString& text) {
  CString row;
  row.Format("%s|%s", label.GetString(), text.GetString());
  return row;
}

void SplitEntryRow(const CString& row, CString* label, CString* text) {
  const std::string s(row);
  // Splits at the first bar, so the text may contain bars but a label may not: "Gap|1|2" gives
  // "Gap" and "1|2". Either part ends at a line break where it is the last one in the row.
  const size_t bar = s.find('|');
  if (bar == std::string::npos) {
    *label = CString(s.substr(0, s.find_first_of("\r\n")));
    *text = CString();
    return;
  }
  *label = CString(s.substr(0, bar));
  std::string rest = s.substr(bar + 1);
  *text = CString(rest.substr(0, rest.find_first_of("\r\n")));
}

void WidenExtent(CListBox* list) {
  if (!list) return;
  CDC* dc = list->GetDC();
  if (!dc) return;
  int widest = 0;
  CString text;
  for (int i = 0, n = list->GetCount(); i < n; ++i) {
    if (list->GetText(i, text) == LB_ERR) continue;
    CSize size = dc->GetTextExtent(text);
    if (size.cx > widest) widest = size.cx;
  }
  list->ReleaseDC(dc);
  // The extent only grows; removing a long row does not shrink it.
  if (list->GetHorizontalExtent() < widest) list->SetHorizontalExtent(widest);
}

// Measures just the given line, which spares going through the whole list when one row is added.
void WidenExtent(CListBox* list, const CString& line) {
  if (!list) return;
  CDC* dc = list->GetDC();
  if (!dc) return;
  const int width = dc->GetTextExtent(line).cx;
  list->ReleaseDC(dc);
  if (list->GetHorizontalExtent() < width) list->SetHorizontalExtent(width);
}

}  // namespace qx::sheets::custom
