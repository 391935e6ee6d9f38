// Paste Link: the selected part takes over the JT link of the part in the
// clipboard slot (file, placements, the JT assembly and instance names,
// colour and transparency) and keeps everything else; the slot is emptied.
#include <string>
#include <vector>

#include "frame/QXProcessTreeCtrl.h"
#include "model/ModelLookup.h"
#include "tree/TreeModel.h"

using qx::tree::As;

namespace {
// Copies one string property by key name; S_OK also when the source has
// none (the target keeps its own).
HRESULT CopyStringProperty(IAPPart* source, IAPPart* target, const char* name) {
  CComPtr<IAPPropertyKey> key;
  if (FAILED(QORCoCreateInstance(CLSID_APPropertyKey, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPropertyKey,
                                 reinterpret_cast<void**>(&key))) ||
      !key || FAILED(key->SetKey(name)))
    return E_FAIL;
  CComPtr<IAPElement> from = As<IAPElement>(source);
  if (!from) return E_FAIL;
  CComPtr<IAPProperty> property;
  if (FAILED(from->GetProperty(key, &property)) || !property) return S_OK;
  CComPtr<IAPStringProperty> text = As<IAPStringProperty>(property.p);
  long size = 0;
  if (!text || FAILED(text->GetValueSize(&size)) || size < 0) return E_FAIL;
  std::string value(static_cast<size_t>(size) + 1, '\0');
  if (FAILED(text->GetValue(value.data(), size + 1))) return E_FAIL;
  value.resize(std::char_traits<char>::length(value.c_str()));

  CComPtr<IAPStringProperty> copy;
  if (FAILED(QORCoCreateInstance(CLSID_APStringProperty, nullptr, CLSCTX_INPROC_SERVER, IID_IAPStringProperty,
                                 reinterpret_cast<void**>(&copy))) ||
      !copy || FAILED(copy->SetValue(value.c_str())))
    return E_FAIL;
  CComPtr<IAPProperty> persistent = As<IAPProperty>(copy.p);
  CComPtr<IAPElement> to = As<IAPElement>(target);
  if (!persistent || FAILED(persistent->SetPersistanceFlag(1)) || !to || FAILED(to->SetProperty(key, persistent)))
    return E_FAIL;
  return S_OK;
}
}  // namespace

int CQXProcessTreeCtrl::OnPasteLink(HTREEITEM item) {
  if (!item) return 0;
  if (!ClipboardNode()) return 1;
  if (!m_document) return 0;
  QXTreeItemData* data = ItemData(item);
  if (!data || !data->element) return 0;
  CComPtr<IAPPart> source = As<IAPPart>(ClipboardNode());
  if (!source) return 0;
  // A cut part is released afterwards and so lost: asked as Cut asks.
  QXReferenceMap losing;
  if (!CopyFlag())
    if (const HRESULT may = MayLoseCutNode("Paste Link Before Paste", &losing); may != S_OK)
      return SUCCEEDED(may) ? 1 : 0;
  DeleteItemAnnotation(item);

  CString jtFile;
  if (FAILED(ReadWhole([&](char* b, long n) { return source->GetJtFileName(b, n); }, &jtFile))) return 0;
  CComPtr<IAPPart> target = As<IAPPart>(data->element);
  if (!target) return 0;
  target->SetJtFileName(jtFile);

  int count = 0;
  float* matrices = nullptr;
  if (FAILED(source->GetInstanceTransforms(&count, &matrices))) return 0;
  std::vector<float> placements;
  if (matrices && count > 0) placements.assign(matrices, matrices + static_cast<size_t>(count) * 16);
  CoTaskMemFree(matrices);
  target->SetInstanceTransforms(placements.empty() ? 0 : count, placements.data());

  for (const char* name : {"JtAssemblyFileName", "JtInstanceName"})
    if (FAILED(CopyStringProperty(source, target, name))) return E_FAIL;

  double red = 0, green = 0, blue = 0;
  if (FAILED(source->GetColor(&red, &green, &blue))) return 0;
  target->SetColor(red, green, blue);
  double transparency = 0;
  if (FAILED(source->GetTransparency(&transparency))) return 0;
  target->SetTransparency(transparency);

  // A failed release keeps the node in the slot; the link is made all the
  // same.
  ReleaseClipboardNode();
  // A link without a file leaves a part without geometry, and its item
  // says so.
  return SetPartItemLinked(item, jtFile.IsEmpty() ? FALSE : TRUE);
}
