#pragma once
// An update of a subtree from a second document, whole or not at all: the
// operations the process model plans to bring come in (ImportForUpdate),
// each inactive and marked as updated. Begun before anything comes in, with
// the nodes the operations go under; unless it is kept, whatever came in
// goes again however the update ends (a model call refused, memory that
// runs out, in the views' handling of what came in too): what the list of
// the imported names, and whatever else those nodes hold that they did not
// hold when it began.
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "com/ptr.h"
#include "procmodel/procmodel.h"

class CUpdateEdit {
 public:
  CUpdateEdit(IAPDocument* document, const std::vector<CComPtr<IAPNode>>& places);
  ~CUpdateEdit();
  CUpdateEdit(const CUpdateEdit&) = delete;
  CUpdateEdit& operator=(const CUpdateEdit&) = delete;

  // False when the places' children could not be read: the update cannot
  // be guarded and must not start.
  bool Started() const { return m_started; }
  // Brings the operations in: the model's result (a failure of the marks,
  // E_FAIL).
  HRESULT Apply(IAPDocument* second, IAPNode* parent);
  // What came in, in the model's order.
  IAPPointerList* Imported() const { return m_imported; }
  // The update is whole: what came in stays.
  void Keep() { m_kept = true; }

 private:
  void TakeOut() noexcept;

  CComPtr<IAPDocument> m_document;
  CComPtr<IAPPointerList> m_imported;
  std::vector<std::pair<CComPtr<IAPNode>, std::unordered_set<IUnknown*>>> m_held;
  std::unique_ptr<char[]> m_room;
  bool m_started = false;
  bool m_kept = false;
};
