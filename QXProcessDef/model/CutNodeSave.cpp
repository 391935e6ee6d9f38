/*
 * Saves a document as it would be without one node, by working on a copy. The node is handed to
 * CopyDocument in a list of its own, the confirmed references are translated to the copy's
 * elements and cleared there, then the node is deleted from the copy and the copy is saved.
 */
#include "model/CutNodeSave.h"

#include "model/CReferenceSearch.h"
#include "model/ModelTexts.h"
#include "model/ModelWalk.h"

namespace qx::model {

// Empty when the reason cannot be read.
std::string LastSaveFailure(IAPDocument* document) {
  CComPtr<IAPDocument2> document2 = As<IAPDocument2>(document);
  std::string reason;
  if (!document2 ||
      FAILED(ReadWholeText([&](char* buffer, long size) { return document2->GetLastError(buffer, size); }, reason)))
    return {};
  return reason;
}

HRESULT SaveLosingNode(IAPDocument* document, IAPNode* node, const QXReferenceMap& losing, const std::string& path,
                       IAPReplaceQuestion* question, std::string* why) {
  CComPtr<IAPDocument3> document3 = As<IAPDocument3>(document);
  CComPtr<IAPPointerList> also = NewPointerList();
  CComPtr<IAPDocument3> copy;
  if (!document3 || !also || !node || FAILED(also->AppendElement(node)) ||
      FAILED(document3->CopyDocument(also, &copy)) || !copy) {
    *why = LastSaveFailure(document);
    return E_FAIL;
  }
  // Finds the copy's element for one of the original's; null when there is none.
  auto counterpart = [&](IUnknown* original) {
    CComPtr<IUnknown> here;
    copy->GetCounterpart(original, IID_IUnknown, reinterpret_cast<void**>(&here));
    return here;
  };
  QXReferenceMap mapped;
  for (const auto& [key, value] : losing) {
    // What the copy does not hold is not saved either.
    CComPtr<IUnknown> k = counterpart(key), v = counterpart(value);
    if (k && v) mapped.emplace_back(k, v);
  }
  CComPtr<IAPNode> lost = As<IAPNode>(counterpart(node).p);
  // The references are cleared while the node is still in the copy, before the delete.
  if (!lost || !CReferenceSearch::ClearDrfReferences(copy, mapped) || FAILED(copy->DeleteNodeFromProcess(lost)))
    return E_FAIL;
  if (const HRESULT hr = copy->SaveAsking(path.c_str(), question); FAILED(hr)) {
    *why = LastSaveFailure(copy);
    // A declined question stays E_ABORT for the caller to tell apart; other failures become
    // E_FAIL.
    return hr == E_ABORT ? E_ABORT : E_FAIL;
  }
  return S_OK;
}

}  // namespace qx::model
