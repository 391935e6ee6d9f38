#pragma once
// A second process document's first root, with its subtree, brought in
// under a node of the document: whole or not at all (model/WholeImport).
// The second document is read and its library links resolved by the
// caller before.
#include "com/ptr.h"
#include "model/WholeImport.h"
#include "procmodel/procmodel.h"

class DocumentImport {
 public:
  // Takes every root but the first out of second, so that what comes in
  // from it is its first root alone. The first failure of the model's is
  // answered (nothing more is taken out); memory that runs out throws.
  static HRESULT KeepFirstRoot(IAPDocument* second);

  // Throws std::bad_alloc, nothing made, when the import cannot be guarded.
  DocumentImport(IAPDocument* document, IAPNode* node);
  DocumentImport(const DocumentImport&) = delete;
  DocumentImport& operator=(const DocumentImport&) = delete;

  // Brings second in under the node; on a failure (E_FAIL when the import
  // could not be guarded, else the model's) whatever came in is out again.
  HRESULT Import(IAPDocument* second);
  // What came in stays.
  void Keep() { m_whole.Keep(); }

 private:
  CComPtr<IAPDocument> m_document;
  CComPtr<IAPNode> m_node;
  WholeImport m_whole;
};
