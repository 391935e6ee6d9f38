/*
 * Makes new process nodes and hands back what was made. The assembly, group and part makers each
 * open a record in create mode, and the shared Store names it, stores it and takes the element
 * from it. NewProcessRoot works on the document directly, since a root has no parent for a record
 * to be made under.
 */
#include "model/NewNodes.h"

#include <memory>

#include "model/CAssemblyData.h"
#include "model/CGroupNodeData.h"
#include "model/CPartData.h"
#include "model/QXRecordMode.h"

namespace qx::model {
namespace {
template <class Record>
HRESULT Store(Record& record, const char* name, CComPtr<IAPElement>& made) {
  record.SetName(name ? name : "");
  // A store that reports success but leaves no element in the record counts as a failure too; made
  // is then untouched.
  if (FAILED(record.StoreToModel()) || !record.m_pElement) return E_FAIL;
  made = record.m_pElement;
  return S_OK;
}
}  // namespace

HRESULT NewAssembly(IProcessViewManager* view, IAPElement* parent, const char* name, CComPtr<IAPElement>& made) {
  if (!view || !parent) return E_FAIL;
  auto record = std::make_unique<CAssemblyData>(QX_RECORD_CREATE, nullptr, view, parent);
  return Store(*record, name, made);
}

HRESULT NewGroupNode(IProcessViewManager* view, IAPElement* parent, const char* name, CComPtr<IAPElement>& made) {
  if (!view || !parent) return E_FAIL;
  auto record = std::make_unique<CGroupNodeData>(QX_RECORD_CREATE, nullptr, view, parent);
  return Store(*record, name, made);
}

HRESULT NewPart(IProcessViewManager* view, IAPElement* parent, const char* name, bool fixture, IQXTreeControl* tree,
                CComPtr<IAPElement>& made) {
  if (!view || !parent) return E_FAIL;
  auto record = std::make_unique<CPartData>(QX_RECORD_CREATE, nullptr, view, parent,
                                            static_cast<BYTE>(fixture ? 1 : 0), 0, tree, nullptr);
  return Store(*record, name, made);
}

HRESULT NewProcessRoot(IAPDocument* document, CComPtr<IAPNode>& root) {
  if (!document) return E_FAIL;
  CComPtr<IAPNode> made;
  if (FAILED(document->CreateProcessElement(CLSID_APAssembly, IID_IAPNode, reinterpret_cast<void**>(&made))) || !made)
    return E_FAIL;
  CComQIPtr<IAPElement> element(made.p);
  if (!element) return E_FAIL;
  element->SetName("Process");
  // The null parent makes the node a root. The caller's pointer is set only afterwards, so it
  // never receives an unplaced node.
  if (FAILED(document->AddChild(nullptr, made))) return E_FAIL;
  root = made;
  return S_OK;
}

}  // namespace qx::model
