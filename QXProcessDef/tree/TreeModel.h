#pragma once
// Small helpers the tree-editing members share: interface queries that
// answer null, and the utility and list objects made for one use.
#include "com/creation.h"
#include "com/ptr.h"
#include "procmodel/procmodel.h"

namespace qx::tree {

template <class Itf, class From>
CComPtr<Itf> As(From* from) {
  CComPtr<Itf> to;
  if (from) from->QueryInterface(qx::iid_of<Itf>(), reinterpret_cast<void**>(&to));
  return to;
}

template <class From>
CComPtr<IUnknown> Identity(From* from) {
  return As<IUnknown>(from);
}

inline CComPtr<IAPUtilities> NewUtilities() {
  CComPtr<IAPUtilities> utilities;
  if (FAILED(QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities,
                                 reinterpret_cast<void**>(&utilities))))
    return nullptr;
  return utilities;
}

inline CComPtr<IAPPointerList> NewPointerList() {
  CComPtr<IAPPointerList> list;
  if (FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                                 reinterpret_cast<void**>(&list))))
    return nullptr;
  return list;
}

// The first parent of a node, or null.
inline CComPtr<IAPNode> FirstParent(IAPNode* node) {
  CComPtr<IAPNode> parent;
  if (!node || FAILED(node->GetParent(0, &parent))) return nullptr;
  return parent;
}

// Message boxes of tree editing: no owner, task-modal, exclamation icon.
inline constexpr UINT kBoxOk = 0x2030;
inline constexpr UINT kBoxOkCancel = 0x2031;

}  // namespace qx::tree
