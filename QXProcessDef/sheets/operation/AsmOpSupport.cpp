/*
 * Supports the assembly operation pages: it names features, finds stored operations, stores
 * applied records and decides which feature kinds fit together. Most helpers start from the
 * document that Document gets out of the view, and treat a null pointer like a failed call.
 * LongName and ShortName give the two name formats, chosen by nameFormat: 0 is long, anything else
 * short. Functions that answer through an out parameter use the return value to say whether the
 * answer could be had at all. Storing runs pages, name check, texts, then the store callback, and
 * stops at the first failure.
 */
#include "sheets/operation/AsmOpSupport.h"

#include <tuple>
#include <vector>

#include "afx/msg.h"
#include "com/bstr.h"
#include "com/creation.h"
#include "model/ModelLookup.h"
#include "validator/IProcessValidator.h"

namespace qx::sheets::asmop {
namespace {
// The two records share these steps but not a base: each stores itself.
template <class Record>
BOOL StoreApplied(bool pagesApplied, Record& record, const CString& name, const CString& description,
                  const CString& notes, const std::function<HRESULT()>& store) {
  // A page that refused hands the record nothing whole: storing it would
  // drop constraints.
  if (!pagesApplied) {
    ReportStoreFailure();
    return FALSE;
  }
  // Checked before the record is touched, so a refused name leaves it as it was. The check shows
  // its own message.
  if (!CheckOperationName(name)) return FALSE;
  if (FAILED(record.SetTexts(name, description, notes))) return FALSE;
  if (FAILED(store())) {
    ReportStoreFailure();
    return FALSE;
  }
  // Reset only after a successful store, so a failed one leaves the mode as it was for another
  // try.
  record.m_nMode = 0;
  return TRUE;
}
}  // namespace

// On failure out is left alone. An empty name is no failure: size 0 gives an empty string and
// TRUE.
BOOL ReadName(IAPElement* element, CString* out) {
  long size = 0;
  if (!element || FAILED(element->GetNameSize(&size)) || size < 0) return FALSE;
  // One more than the reported size, for the terminating zero: a name of 5 characters gets 6
  // bytes. The zero fill ends the text even if the call writes no terminator.
  std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '\0');
  if (FAILED(element->GetName(buffer.data(), size + 1))) return FALSE;
  *out = buffer.data();
  return TRUE;
}

CComPtr<IAPDocument> Document(IProcessViewManager* view) {
  CComPtr<IProcessDocManager> docManager;
  CComPtr<IAPDocument> doc;
  if (!view || FAILED(view->GetProcessDoc(&docManager)) || !docManager ||
      FAILED(docManager->GetAPDocInterface(&doc)))
    return nullptr;
  return doc;
}

// Picks the node an operation is placed by. An existing element with a negative insertAfter is its
// own reference; otherwise it is the parent's child at that index. The result is null when no such
// child is returned, so callers must test it.
CComPtr<IAPNode> ReferenceNode(IProcessViewManager* view, IAPElement* parent, IAPElement* element, int insertAfter) {
  CComPtr<IAPDocument> doc = Document(view);
  CComPtr<IAPNode> parentNode = As<IAPNode>(parent);
  if (!doc || !parentNode) return nullptr;
  if (insertAfter < 0 && element) return As<IAPNode>(element);
  CComPtr<IAPNode> child;
  doc->GetChild(parentNode, insertAfter, &child);
  return child;
}

BOOL LongName(IAPDocument* doc, IAPNode* node, CString* out) {
  char* name = nullptr;
  if (!doc || !node || FAILED(doc->GetCompoundNameForNode2(node, &name)) || !name) return FALSE;
  *out = name;
  // The name is allocated by the callee and has to be freed here, after the assignment to out has
  // copied it.
  CoTaskMemFree(name);
  return TRUE;
}

// Joins the direct parent's name and the node's own with a colon, such as "Plate:Hole1". A node
// without a parent has no short name, and the function fails.
BOOL ShortName(IAPDocument* doc, IAPNode* node, CString* out) {
  CComPtr<IAPNode> parent;
  if (!doc || !node || FAILED(doc->GetParent(node, 0, &parent)) || !parent) return FALSE;
  CComPtr<IAPElement> feature = As<IAPElement>(node);
  CComPtr<IAPElement> owner = As<IAPElement>(parent);
  if (!feature || !owner) return FALSE;
  CString featureName, ownerName;
  if (!ReadName(feature, &featureName) || !ReadName(owner, &ownerName)) return FALSE;
  out->Format("%s%s%s", static_cast<const char*>(ownerName), ":", static_cast<const char*>(featureName));
  return TRUE;
}

// The return value and inside answer different questions: FALSE means the scope could not be
// examined, while TRUE with inside FALSE means the element is outside it.
BOOL IsInScope(IAPNode* refNode, IAPElement* element, BOOL* inside) {
  *inside = FALSE;
  CComPtr<IAPUtilities> utilities = MakeInstance<IAPUtilities>(CLSID_APUtilities);
  CComPtr<IAPPointerList> list = MakeInstance<IAPPointerList>(CLSID_APPointerList);
  if (!utilities || !list || !refNode || FAILED(utilities->GetElementsInScope(refNode, list, 0, 1))) return FALSE;
  CComPtr<IUnknown> unknown = As<IUnknown>(element);
  long found = 0;
  int index = 0;
  if (!unknown || FAILED(utilities->FindElementInList(list, unknown, &found, &index))) return FALSE;
  *inside = found != 0;
  return TRUE;
}

// Tries the full compound name first, as it is the more exact, then the plain name below the
// document's first root. The second try can find an operation whose path has changed. doc must not
// be null.
CComPtr<IAPNode> FindStoredOperation(IAPDocument* doc, const CString& compoundName, const CString& name) {
  CComPtr<IAPNode> node;
  if (SUCCEEDED(doc->GetNodeWithCompoundName(compoundName, &node)) && node) return node;
  // Clears whatever the failed lookup may have left, so the second lookup starts from an empty
  // pointer.
  node.Release();
  CComPtr<IAPPointerList> roots = MakeInstance<IAPPointerList>(CLSID_APPointerList);
  int count = 0;
  if (!roots || FAILED(doc->GetRoots(roots)) || FAILED(roots->GetLength(&count))) return nullptr;
  CComPtr<IAPNode> root;
  // Without any roots the search goes on with a null root.
  if (count > 0 && FAILED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&root)))) return nullptr;
  if (FAILED(doc->LookupNodeByName(name, root, &node))) return nullptr;
  return node;
}

// TRUE with a null operation means the record's name was read but nothing stored matches it. On
// FALSE operation isn't written, so the caller should set it to null beforehand.
BOOL LocateStoredOperation(IAPDocument* doc, const CNodeData& record, IAPNode** operation) {
  CString name;
  record.GetName(&name);
  CComPtr<IAPNode> recordNode;
  // A record without an element passes this test with a null node, and LongName then makes the
  // function return FALSE.
  if (record.m_pElement && !(recordNode = As<IAPNode>(record.m_pElement))) return FALSE;
  CString compound;
  if (!LongName(doc, recordNode, &compound)) return FALSE;
  *operation = FindStoredOperation(doc, compound, name).Detach();
  return TRUE;
}

namespace {
// The boxes have no owner window, so MB_TASKMODAL is needed to block the thread's other top-level
// windows while one is open.
constexpr UINT kBox = MB_TASKMODAL | MB_ICONEXCLAMATION | MB_OK;
}

// A colon separates owner and feature in a short name, so a name containing one could not be told
// from two joined names.
BOOL CheckOperationName(const CString& name) {
  if (name.Find(':') < 0) return TRUE;
  ::MessageBox(nullptr, "Invalid character (:) found in name.", "Error", kBox);
  return FALSE;
}

// Both overloads exist because the record types have no common base; the shared steps are in the
// template.
BOOL StoreAppliedOperation(bool pagesApplied, CAsmOpData& record, const CString& name, const CString& description,
                           const CString& notes, const std::function<HRESULT()>& store) {
  return StoreApplied(pagesApplied, record, name, description, notes, store);
}

BOOL StoreAppliedOperation(bool pagesApplied, CKinematicAsmOpData& record, const CString& name,
                           const CString& description, const CString& notes, const std::function<HRESULT()>& store) {
  return StoreApplied(pagesApplied, record, name, description, notes, store);
}

void ReportStoreFailure() {
  ::MessageBox(nullptr, "Failure to write the Assembly Operation to the document.", "Error", kBox);
}

// row counts from 0 and the message from 1: row 0 is reported as "Constraint 1".
void ReportRowFeatureLeft(int row, const CString& name, bool object) {
  CString text;
  text.Format("Constraint %d uses %s as its %s feature, which is no longer in the document. Remove the "
              "constraint or pick another feature.",
              row + 1, name.GetString(), object ? "object" : "target");
  ::MessageBox(nullptr, text, "Error", kBox);
}

// Refreshes the two shown names after features were renamed. An empty field stays empty, and a
// feature that has left the document keeps its last known name, so the user can still see which
// one was meant.
void FollowCurrentNames(CWnd* page, IAPDocument* doc, int nameFormat, IAPNode* object, IAPNode* target,
                        CString* objectText, CString* targetText) {
  // Each entry ties a node to its text and its edit control: 203 is the object's, 204 the
  // target's.
  const std::tuple<IAPNode*, CString*, int> fields[] = {{object, objectText, 203}, {target, targetText, 204}};
  for (const auto& [node, text, id] : fields) {
    CString name;
    if (text->IsEmpty() || !doc || !node || !IsNodeInDocument(doc, node) ||
        !(nameFormat == 0 ? LongName(doc, node, &name) : ShortName(doc, node, &name)))
      continue;
    *text = name;
    page->SetDlgItemText(id, name);
  }
}

// Works through the object first, then the target. If the target fails, the object is already
// visible and highlighted and objectName is filled in, so FALSE doesn't mean that nothing
// happened.
BOOL ShowConstraintFeatures(IQXProcessDefMgr* manager, IProcessViewManager* view, int nameFormat, IAPNode* object,
                            IAPNode* target, CString* objectName, CString* targetName) {
  CComPtr<IAPDocument> doc = Document(view);
  CComPtr<IQXProcessDefMgr4> manager4 = As<IQXProcessDefMgr4>(manager);
  CComPtr<IAPElement> objectElement = As<IAPElement>(object);
  // view is not tested here by itself: a null view gives a null doc.
  if (!doc || !manager4 || !objectElement) return FALSE;
  auto show = [&](IAPElement* e) {
    return SUCCEEDED(manager4->MakeElementVisible(e, 0)) && SUCCEEDED(view->HighlightPDocElementAnn(e, 1));
  };
  auto name = [&](IAPNode* node, CString* out) {
    CString text;
    if (!(nameFormat == 0 ? LongName(doc, node, &text) : ShortName(doc, node, &text))) return false;
    *out = text;
    return true;
  };
  if (!show(objectElement) || !name(object, objectName)) return FALSE;
  CComPtr<IAPElement> targetElement = As<IAPElement>(target);
  if (!Document(view) || !targetElement || !show(targetElement)) return FALSE;
  // Normals are drawn only once both features are shown. Their results are ignored, so a missing
  // normal doesn't fail the call.
  manager4->ShowNormal(objectElement);
  manager4->ShowNormal(targetElement);
  return name(target, targetName);
}

// Appends to text, one line per error, and keeps what was there. FALSE means that even the count
// could not be read; an unreadable entry gives TRUE with unfetchable set. errors must not be null.
BOOL AppendValidationErrors(IAPPointerList* errors, CString* text, BOOL* unfetchable) {
  *unfetchable = FALSE;
  int count = 0;
  if (FAILED(errors->GetLength(&count))) return FALSE;
  for (int i = 0; i < count; ++i) {
    CComPtr<IValidationError> item;
    // A fresh zeroed buffer for each entry, so no text of the previous error can show through.
    std::vector<char> buffer(2048, '\0');
    CComPtr<IAPElement> element;
    long kind = 1;
    // A text that cannot be read is as lost as an item that cannot be had.
    if (FAILED(errors->GetElement(i, IID_IValidationError, reinterpret_cast<void**>(&item))) || !item ||
        FAILED(item->GetError(&element, &kind, buffer.data(), static_cast<long>(buffer.size())))) {
      *text += "Can not retreive validation messages.";
      *text += "\n";
      *unfetchable = TRUE;
      // Stops at the first unreadable entry: with three errors and the second unreadable, text
      // gets the first error and the notice, and the third is skipped.
      return TRUE;
    }
    *text += buffer.data();
    *text += "\n";
  }
  return TRUE;
}

// The first value is for float, the second for fastener. Two bores allow both, as a hole with a
// slot does; a pin in a bore or a tab in a slot allows only float; a plane allows neither. Whether
// the pair mates is not asked: slot with slot gives both, though Mates refuses it.
std::pair<BOOL, BOOL> FloatFastenerFor(int object, int target) {
  auto pin = [](int t) { return t == kPin || t == kTaperedPin; };
  auto bore = [](int t) { return t == kHole || t == kTaperedHole || t == kSlot; };
  if (bore(object) && bore(target)) return {TRUE, TRUE};
  if ((pin(object) && bore(target)) || (bore(object) && pin(target)) || (object == kTab && target == kSlot) ||
      (object == kSlot && target == kTab))
    return {TRUE, FALSE};
  return {FALSE, FALSE};
}

// The table is symmetric and must stay so: a plane offers a pin and a pin offers a plane. Adding a
// pair takes an entry on both sides, or the answer would depend on which feature was chosen first.
// An unknown type offers nothing.
std::vector<int> OfferedTypes(int other) {
  switch (other) {
    case kPin: case kTaperedPin: return {kPlane, kHole, kTaperedHole, kSlot};
    case kHole: case kTaperedHole: return {kPin, kTaperedPin, kHole, kTaperedHole, kSlot};
    case kTab: return {kSlot};
    case kSlot: return {kPin, kTaperedPin, kTab, kHole, kTaperedHole};
    case kPlane: return {kPin, kTaperedPin, kPlane, kPoint};
    case kPoint: return {kPlane, kPoint};
    default: return {};
  }
}

// Reads the same table the choices come from, so check and offer can't disagree. Pin with hole is
// true, pin with pin false.
bool Mates(int a, int b) {
  for (int t : OfferedTypes(a))
    if (t == b) return true;
  return false;
}
}  // namespace qx::sheets::asmop
