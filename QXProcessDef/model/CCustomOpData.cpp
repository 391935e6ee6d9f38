/*
 * Carries a custom operation between the model and an editable record. The constructor fills the
 * record at once, with defaults for a new operation or by reading an existing one; the entry
 * setters then change only the record, and StoreToModel writes it back. A store resolves the
 * record's references, notes what the operation held before, and only then writes, under two
 * guards that undo a partial write unless both are committed at the end.
 */
#include "model/CCustomOpData.h"

#include <string>
#include <utility>

#include "afx/wnd.h"
#include "com/bstr.h"
#include "model/CRecordStore.h"
#include "model/ModelLookup.h"
#include "model/QXRecordMode.h"

namespace {

constexpr const char* kModifiedText = "Dll has been modified. \n\n";
constexpr const char* kModifiedWarning = "WARNING: Custom operation does not match dll";
constexpr long kFirstBuffer = 256;
// Growth stops at the first size above this one. Sizes run 256, 1024, 4096 and so on, so 2^28 is
// still followed by a last try at 2^30; one step more would overflow a 32-bit long.
constexpr long kLastBuffer = 1L << 28;

// A reference read whole: its label and target.
HRESULT ReadReference(IAPCustomOperation* op, int index, CString* label, CComPtr<IAPElement>& target) {
  // A success other than S_OK is taken to mean that the text did not fit, and the read is repeated
  // with a buffer four times as large. At the last size the text is accepted as it came.
  for (long size = kFirstBuffer;; size *= 4) {
    std::string text(static_cast<size_t>(size), '\0');
    // Declared inside the loop so that each try starts with an empty pointer and the target from a
    // short read is released.
    CComPtr<IAPElement> got;
    HRESULT hr = op->GetReference(index, text.data(), size, &got);
    if (FAILED(hr)) return E_FAIL;
    target = got;
    if (hr == S_OK || size > kLastBuffer) {
      // The buffer is zero-filled to its full size; cutting it at the first zero gives the string
      // the length of its text.
      text.resize(std::char_traits<char>::length(text.c_str()));
      *label = CString(std::move(text));
      return S_OK;
    }
  }
}

// The key is kept along with label and value so that a rollback can give the operation its old
// values back exactly.
struct ModelValue {
  std::string key, label, value;
};

// Works as ReadReference does, but the three texts share one size, so the longest of them decides
// how far the buffers grow.
HRESULT ReadValue(IAPCustomOperation* op, int index, ModelValue* out) {
  for (long size = kFirstBuffer;; size *= 4) {
    std::string key(static_cast<size_t>(size), '\0'), label = key, value = key;
    HRESULT hr = op->GetValue(index, key.data(), label.data(), value.data(), size);
    if (FAILED(hr)) return E_FAIL;
    if (hr == S_OK || size > kLastBuffer) {
      for (std::string* s : {&key, &label, &value}) s->resize(std::char_traits<char>::length(s->c_str()));
      *out = {std::move(key), std::move(label), std::move(value)};
      return S_OK;
    }
  }
}

// With three entries, index 0 to 2 replaces, 3 appends and 4 fails, so the list never has a gap. A
// replacement is a new object: nothing of the entry before it carries over.
template <class Entry>
HRESULT SetEntry(std::vector<std::unique_ptr<Entry>>& list, int index, CString label, CString text) {
  if (index < 0 || index > static_cast<int>(list.size())) return E_FAIL;
  auto entry = std::make_unique<Entry>(std::move(label), std::move(text));
  if (index == static_cast<int>(list.size()))
    list.push_back(std::move(entry));
  else
    list[static_cast<size_t>(index)] = std::move(entry);
  return S_OK;
}

// While a store runs: the operation's old references and values. Unless
// committed, the operation gets them back in their order.
class EntryRollback {
 public:
  // above is noted together with the reference because the destructor only replays the list and
  // does not walk the tree again.
  struct OldReference {
    CString label;
    CComPtr<IAPElement> target;
    bool above;
  };
  // Runs on every way out of the store. It does nothing after Commit or before Watch; otherwise it
  // empties what the store has written and sets the old entries again. For a new operation both
  // old lists are empty, so the operation is only emptied. Results of the calls that put entries
  // back are ignored, since a destructor cannot report them.
  ~EntryRollback() {
    if (m_committed || !m_operation) return;
    int count = 0;
    if (SUCCEEDED(m_operation->GetNumReferences(&count)))
      while (count-- > 0) m_operation->RemoveReference(count);
    if (SUCCEEDED(m_operation->GetNumValues(&count)))
      while (count-- > 0) m_operation->RemoveValue(count);
    for (const OldReference& r : m_references) m_set(m_operation, r.label, r.target, r.above);
    for (const ModelValue& v : m_values) m_operation->AddValue(v.key.c_str(), v.label.c_str(), v.value.c_str());
  }
  using Setter = HRESULT (*)(IAPCustomOperation*, const char*, IAPElement*, bool);
  EntryRollback(Setter set) : m_set(set) {}
  // From this call on the destructor acts. The pointer held here keeps the operation alive until
  // then.
  void Watch(IAPCustomOperation* operation) { m_operation = operation; }
  void Commit() { m_committed = true; }
  std::vector<OldReference> m_references;
  std::vector<ModelValue> m_values;

 private:
  Setter m_set;
  CComPtr<IAPCustomOperation> m_operation;
  bool m_committed = false;
};

}  // namespace

CCustomOpData::CCustomOpData(int mode, IAPElement* element, int insertAfter, IProcessViewManager* view,
                             IAPElement* parent, int kind)
    : CNodeData(0, element, view, parent),
      m_nMode(mode),
      m_nKind(kind),
      m_pOpenedElement(element),
      m_nInsertAfter(insertAfter) {
  // Called in the body, once the base and the members are set, because the load depends on the
  // mode and the element.
  LoadFromModel();
}

HRESULT CCustomOpData::SetTexts(CString name, CString description, CString notes, CString extensionSet,
                                CString extension, double lowerLimit, double upperLimit, int relative) {
  // The base setters come first: when one refuses, the extension, limits and relative flag stay as
  // they were, while a text already accepted keeps its new value.
  if (FAILED(SetName(std::move(name))) || FAILED(SetDescription(std::move(description))) ||
      FAILED(SetNotes(std::move(notes))))
    return E_FAIL;
  m_strExtensionSet = std::move(extensionSet);
  m_strExtension = std::move(extension);
  m_dLowerLimit = lowerLimit;
  m_dUpperLimit = upperLimit;
  m_bRelative = relative;
  return S_OK;
}

// Outputs tested here may be null when not wanted. The warning is the one LoadFromModel leaves
// when the extension was modified.
HRESULT CCustomOpData::GetTexts(CString* name, CString* description, CString* extensionSet, CString* extension,
                                double* lowerLimit, double* upperLimit, int* relative, CString* warning) const {
  if (FAILED(GetName(name)) || FAILED(GetDescription(description))) return E_FAIL;
  if (extensionSet) *extensionSet = m_strExtensionSet;
  if (extension) *extension = m_strExtension;
  if (lowerLimit) *lowerLimit = m_dLowerLimit;
  if (upperLimit) *upperLimit = m_dUpperLimit;
  if (relative) *relative = m_bRelative;
  if (warning) *warning = m_strWarning;
  return S_OK;
}

HRESULT CCustomOpData::GetKind(int* kind) const {
  if (kind) *kind = m_nKind;
  return S_OK;
}

HRESULT CCustomOpData::GetNumReferenceEntries(int* count) const {
  if (count) *count = static_cast<int>(m_references.size());
  return S_OK;
}

HRESULT CCustomOpData::GetNumValueEntries(int* count) const {
  if (count) *count = static_cast<int>(m_values.size());
  return S_OK;
}

HRESULT CCustomOpData::GetReferenceEntry(int index, CString* label, CString* text) const {
  if (label) label->Empty();
  if (text) text->Empty();
  if (index < 0 || index >= static_cast<int>(m_references.size())) return E_FAIL;
  m_references[static_cast<size_t>(index)]->GetLabel(label);
  m_references[static_cast<size_t>(index)]->GetTarget(text);
  return S_OK;
}

HRESULT CCustomOpData::GetValueEntry(int index, CString* label, CString* text) const {
  if (label) label->Empty();
  if (text) text->Empty();
  if (index < 0 || index >= static_cast<int>(m_values.size())) return E_FAIL;
  m_values[static_cast<size_t>(index)]->GetLabel(label);
  m_values[static_cast<size_t>(index)]->GetValue(text);
  return S_OK;
}

HRESULT CCustomOpData::SetReferenceEntry(int index, CString label, CString text, IAPElement* target) {
  if (FAILED(SetEntry(m_references, index, std::move(label), std::move(text)))) return E_FAIL;
  // SetEntry has accepted the index, so the entry exists here whether it was appended or replaced.
  m_references[static_cast<size_t>(index)]->m_target = target;
  return S_OK;
}

// An index out of range answers null just as an entry without a target does, so a caller that must
// tell them apart checks the count first.
CComPtr<IAPElement> CCustomOpData::GetReferenceTarget(int index) const {
  if (index < 0 || index >= static_cast<int>(m_references.size())) return nullptr;
  return m_references[static_cast<size_t>(index)]->m_target;
}

HRESULT CCustomOpData::SetValueEntry(int index, CString label, CString text) {
  return SetEntry(m_values, index, std::move(label), std::move(text));
}

HRESULT CCustomOpData::ClearReferenceEntries() {
  while (!m_references.empty()) m_references.pop_back();
  return S_OK;
}

HRESULT CCustomOpData::ClearValueEntries() {
  while (!m_values.empty()) m_values.pop_back();
  return S_OK;
}

HRESULT CCustomOpData::LoadFromModel() {
  if (m_nMode == QX_RECORD_CREATE) {
    m_name = "Custom Operation";
    m_description.Empty();
    m_dLowerLimit = -0.1;
    m_dUpperLimit = 0.1;
    return S_OK;
  }
  // In a mode that is neither create nor edit the record keeps its initial values and the load
  // counts as done.
  if (m_nMode != QX_RECORD_EDIT) return S_OK;
  // Compared with S_OK and not tested with FAILED, because S_FALSE is a success code and must end
  // the load too.
  if (HRESULT hr = LoadTexts(S_FALSE); hr != S_OK) return hr;

  CComQIPtr<IAPCustomOperation> op(m_pElement.p);
  if (!op) return S_FALSE;
  // In edit mode the operation's own kind takes the place of the one given to the constructor, and
  // it decides below whether limits are read.
  op->GetKind(&m_nKind);
  if (FAILED(ReadWhole([&](char* b, long n) { return op->GetExtensionSetName(b, n); }, &m_strExtensionSet)) ||
      FAILED(ReadWhole([&](char* b, long n) { return op->GetExtensionName(b, n); }, &m_strExtension)))
    return E_FAIL;
  if (m_nKind == kMeasurement) {
    int lowerSet = 0, upperSet = 0;
    if (FAILED(op->IsLowerLimitSet(&lowerSet)) || FAILED(op->IsUpperLimitSet(&upperSet))) return E_FAIL;
    // A limit that is not set is not asked for; its member keeps the value it had, 0.0 in a new
    // record.
    if (lowerSet && FAILED(op->GetLowerLimit(&m_dLowerLimit))) return E_FAIL;
    if (upperSet && FAILED(op->GetUpperLimit(&m_dUpperLimit))) return E_FAIL;
    if (FAILED(op->GetIsRelative(&m_bRelative))) return E_FAIL;
  }

  int count = 0;
  if (FAILED(op->GetNumReferences(&count))) return S_FALSE;
  // Fetched at the first reference that has a target and then reused; an operation without such
  // references never needs it.
  CComPtr<IAPDocument> document;
  for (int i = 0; i < count; ++i) {
    CString label, name;
    CComPtr<IAPElement> target;
    if (FAILED(ReadReference(op, i, &label, target))) return E_FAIL;
    if (target) {
      CComQIPtr<IAPNode> targetNode(target.p);
      if (!targetNode) return S_FALSE;
      char* compound = nullptr;
      if ((!document && FAILED(GetProcessDocument(&document))) ||
          FAILED(document->GetCompoundNameForNode2(targetNode, &compound)) || !compound)
        return E_FAIL;
      name = CString(compound);
      // The name was allocated on the model's side. It is freed here, after the CString has taken
      // its own copy.
      CoTaskMemFree(compound);
    }
    // i equals the number of entries read so far, so on a fresh record each call appends. A
    // reference without a target keeps its label and gets an empty name.
    SetReferenceEntry(i, label, name, target);
  }
  if (FAILED(op->GetNumValues(&count))) return S_FALSE;
  for (int i = 0; i < count; ++i) {
    ModelValue v;
    if (FAILED(ReadValue(op, i, &v))) return E_FAIL;
    SetValueEntry(i, CString(v.label), CString(v.value));
  }

  // Starts at zero so that a call that fails without writing it counts as not modified. The check
  // comes last: the record is already filled when S_FALSE is returned.
  int modified = 0;
  op->IsExtensionModified(&modified);
  if (modified == 1) {
    // The sheet's window does not exist yet: the box has no owner.
    ::MessageBox(nullptr, kModifiedText, "Error", MB_OK | MB_TASKMODAL | MB_ICONEXCLAMATION);
    m_strWarning = kModifiedWarning;
    return S_FALSE;
  }
  return S_OK;
}

// Climbs from the record's parent and compares element pointers. With parent P inside assembly A,
// a target A is met at the first step and gives true; a sibling of P is never met and gives false.
// A GetParent that fails or yields no node is taken as the top of the tree and ends the walk with
// S_OK.
HRESULT CCustomOpData::IsParentOrAbove(IAPElement* target, bool* above) const {
  *above = false;
  CComQIPtr<IAPNode> node(m_pParent.p);
  CComPtr<IAPDocument> document;
  if (!node || FAILED(m_pParent->GetDocument(&document)) || !document) return E_FAIL;
  if (target == m_pParent.p) {
    *above = true;
    return S_OK;
  }
  for (;;) {
    CComPtr<IAPNode> up;
    if (FAILED(document->GetParent(node, 0, &up)) || !up) return S_OK;
    CComQIPtr<IAPElement> element(up.p);
    if (!element) return E_FAIL;
    if (element.p == target) {
      *above = true;
      return S_OK;
    }
    node = up;
  }
}

HRESULT CCustomOpData::SetModelReference(IAPCustomOperation* operation, const char* label, IAPElement* target,
                                         bool above) {
  if (!above) return operation->SetReference(label, target);
  CComQIPtr<IAPCustomOperation4> scoped(operation);
  // An operation without this interface cannot take such a target, so the store fails instead of
  // falling back to the plain call.
  if (!scoped) return E_FAIL;
  return scoped->SetReference(label, target);
}

HRESULT CCustomOpData::StoreToModel() {
  CComPtr<IAPDocument> document;
  if (FAILED(GetProcessDocument(&document))) return E_FAIL;
  const bool edit = m_nMode == QX_RECORD_EDIT;
  CComQIPtr<IAPCustomOperation> op;
  if (edit) {
    CComQIPtr<IAPNode> parentNode(m_pParent.p), node(m_pElement.p);
    op = m_pElement.p;
    // An edit needs the parent and the element as nodes and the element as a custom operation;
    // this is settled before anything changes.
    if (!parentNode || !node || !m_pElement || !op) return E_FAIL;
  }
  // Every reference first: a stale name, or a parent in another document,
  // fails the store before anything changes.
  struct Resolved {
    CComPtr<IAPElement> target;
    bool above = false;
  };
  // Runs parallel to m_references by index; the write loop below relies on both having the same
  // order and length.
  std::vector<Resolved> resolved(m_references.size());
  CComPtr<IAPDocument> parentDocument;
  if (!m_pParent || FAILED(m_pParent->GetDocument(&parentDocument)) || parentDocument.p != document.p)
    return E_FAIL;
  for (size_t i = 0; i < m_references.size(); ++i) {
    const CString& name = m_references[i]->m_strTarget;
    if (IAPElement* target = m_references[i]->m_target) {
      if (!IsElementInDocument(target)) return E_FAIL;
      resolved[i].target = target;
    } else if (!name.IsEmpty()) {
      CComPtr<IAPNode> node;
      if (FAILED(document->GetNodeWithCompoundName(name, &node)) || !node) return E_FAIL;
      resolved[i].target = CComQIPtr<IAPElement>(node.p);
    } else {
      // Neither a target nor a name: the slot stays null, and the write loop passes that null on
      // for the label.
      continue;
    }
    // Settled now because the walk can fail; the write loop then only picks the call by it.
    if (!resolved[i].target || FAILED(IsParentOrAbove(resolved[i].target, &resolved[i].above))) return E_FAIL;
  }

  CRecordStore store(*this, edit ? QX_RECORD_EDIT : QX_RECORD_CREATE, CLSID_APCustomOperation);
  store.SetDocument(document);
  // Declared after store and therefore destroyed before it: on a failure the operation gets its
  // references and values back first, and only then does store undo its own part.
  EntryRollback rollback(&CCustomOpData::SetModelReference);
  if (edit) {
    int count = 0;
    if (FAILED(op->GetNumReferences(&count))) return E_FAIL;
    for (int i = 0; i < count; ++i) {
      EntryRollback::OldReference old{CString(), nullptr, false};
      if (FAILED(ReadReference(op, i, &old.label, old.target))) return E_FAIL;
      if (old.target && FAILED(IsParentOrAbove(old.target, &old.above))) return E_FAIL;
      rollback.m_references.push_back(std::move(old));
    }
    if (FAILED(op->GetNumValues(&count))) return E_FAIL;
    for (int i = 0; i < count; ++i) {
      ModelValue v;
      if (FAILED(ReadValue(op, i, &v))) return E_FAIL;
      rollback.m_values.push_back(std::move(v));
    }
    // Watching starts only when both lists are complete. Begun earlier, a read failing at the
    // second of three references would make the destructor empty the operation and put back just
    // one.
    rollback.Watch(op);
    // The write loop sets only labels the record has, so an old label that was dropped or renamed
    // would stay on the operation if it were not removed here.
    for (int i = static_cast<int>(rollback.m_references.size()) - 1; i >= 0; --i)
      if (FAILED(op->RemoveReference(i))) return E_FAIL;
  }
  if (FAILED(store.Begin())) return E_FAIL;
  IAPNode* node = store.Node();
  IAPElement* element = store.Element();
  // A new operation exists only after Begin, so the pointer is taken from the store, and the
  // rollback watches it with empty lists.
  if (!edit) {
    op = element;
    if (!op) return E_FAIL;
    rollback.Watch(op);
  }
  if (FAILED(node->SetNote(m_notes)) || FAILED(op->SetExtensionSetName(m_strExtensionSet)) ||
      FAILED(op->SetExtensionName(m_strExtension)) || FAILED(element->SetName(m_name)) ||
      FAILED(element->SetDescription(m_description)) || FAILED(op->SetKind(m_nKind)))
    return E_FAIL;
  if (m_nKind == kMeasurement) {
    if (FAILED(op->SetLowerLimit(m_dLowerLimit)) || FAILED(op->SetUpperLimit(m_dUpperLimit)) ||
        FAILED(op->SetIsRelative(m_bRelative)))
      return E_FAIL;
    // The flag is reset where the element offers IAPOperation3; a measurement without that
    // interface is stored all the same.
    if (CComQIPtr<IAPOperation3> state(element); state) state->SetStateFlag(0);
  }
  for (size_t i = 0; i < m_references.size(); ++i)
    if (FAILED(SetModelReference(op, m_references[i]->m_strLabel, resolved[i].target, resolved[i].above)))
      return E_FAIL;
  int values = 0;
  // The count is asked of the operation again, so whatever values it holds at this point are
  // removed, in create as in edit.
  if (FAILED(op->GetNumValues(&values))) return E_FAIL;
  for (int i = values - 1; i >= 0; --i)
    if (FAILED(op->RemoveValue(i))) return E_FAIL;
  for (const auto& v : m_values)
    if (FAILED(op->AddValue(v->m_strLabel, v->m_strLabel, v->m_strValue))) return E_FAIL;
  // Placing can still fail, so it comes before both commits and a failure here is undone like the
  // others.
  if (FAILED(store.PlaceCreationAfter(m_nInsertAfter))) return E_FAIL;
  // Both guards are let go together, after the last checked call; committing only one would keep
  // half of the write and undo the rest.
  rollback.Commit();
  store.Commit();
  return S_OK;
}
