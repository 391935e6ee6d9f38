// Deleting from the process tree: the search for references that stand
// against a delete, the confirmation that lists the referring elements,
// the delete command and the deletion of a multiple selection.
#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "afx/app.h"
#include "common/ComObjects.h"
#include "common/MessageListDialogs.h"
#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"
#include "core/QXTreeText.h"

namespace {
constexpr UINT kBoxOk = 0x2030;
constexpr long kCategoryAssembly = 1;
constexpr long kCategoryFeature = 4;
constexpr long kCategoryOperation = 5;
constexpr const char* kDeleteSearchFailed = "Validation failure on data to be deleted.";

using qx::As;
using qx::Identity;
using qx::frame::CannotRead;

void AddPair(QXReferenceMap* map, IUnknown* key, IUnknown* value) {
  map->emplace_back(Identity(key), Identity(value));
}

// The first part above a feature (features may sit under features).
CComPtr<IAPPart> PartAbove(IAPNode* node) {
  CComPtr<IAPNode> at = node;
  while (at) {
    if (CComPtr<IAPPart> part = As<IAPPart>(at.p)) return part;
    CComPtr<IAPNode> parent;
    if (FAILED(at->GetParent(0, &parent))) return nullptr;
    at = parent;
  }
  return nullptr;
}

bool IsEmptyDrf(IAPDrf* drf, bool* empty) {
  int primary = 0, secondary = 0, tertiary = 0;
  if (FAILED(drf->GetNumPrimaryDatums(&primary)) || FAILED(drf->GetNumSecondaryDatums(&secondary)) ||
      FAILED(drf->GetNumTertiaryDatums(&tertiary)))
    return false;
  *empty = primary + secondary + tertiary == 0;
  return true;
}

CComPtr<IAPPointerList> NewPointerList() {
  CComPtr<IAPPointerList> list;
  if (FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                                 reinterpret_cast<void**>(&list))))
    return nullptr;
  return list;
}

// The place of every element in the document read top down: a node, its
// tolerances (a feature) or datums (a part), then its children. What cannot
// be read is left out; a node under several parents takes its first place.
std::unordered_map<IUnknown*, std::size_t> DocumentOrder(IAPDocument* document) {
  std::unordered_map<IUnknown*, std::size_t> places;
  std::vector<CComPtr<IUnknown>> held;  // keeps the identities alive
  auto number = [&](IUnknown* e) {
    if (!e) return false;
    CComPtr<IUnknown> id = Identity(e);
    if (!places.emplace(id.p, places.size()).second) return false;
    held.push_back(id);
    return true;
  };
  CComPtr<IAPPointerList> roots = NewPointerList();
  int length = 0;
  if (!document || !roots || FAILED(document->GetRoots(roots)) || FAILED(roots->GetLength(&length))) return places;
  std::vector<CComPtr<IAPNode>> stack;
  for (int r = length - 1; r >= 0; --r) {
    CComPtr<IAPNode> root;
    if (SUCCEEDED(roots->GetElement(r, IID_IAPNode, reinterpret_cast<void**>(&root))) && root) stack.push_back(root);
  }
  while (!stack.empty()) {
    CComPtr<IAPNode> at = stack.back();
    stack.pop_back();
    if (!number(at)) continue;
    int count = 0;
    if (CComPtr<IAPFeature> feature = As<IAPFeature>(at.p); feature && SUCCEEDED(feature->GetNumTolerances(&count))) {
      for (int i = 0; i < count; ++i) {
        CComPtr<IAPTolerance> tolerance;
        if (SUCCEEDED(feature->GetTolerance(i, &tolerance))) number(tolerance);
      }
    }
    if (CComPtr<IAPPart> part = As<IAPPart>(at.p); part && SUCCEEDED(part->GetNumDatums(&count))) {
      for (int i = 0; i < count; ++i) {
        CComPtr<IAPDatum> datum;
        if (SUCCEEDED(part->GetDatum(i, &datum))) number(datum);
      }
    }
    if (FAILED(document->GetNumChildren(at, &count))) continue;
    for (int i = count - 1; i >= 0; --i) {
      CComPtr<IAPNode> child;
      if (SUCCEEDED(document->GetChild(at, i, &child)) && child) stack.push_back(child);
    }
  }
  return places;
}
}  // namespace

// --- Search and confirmation ---

bool CQXProcessTreeCtrl::CollectReferences(IAPElement* element, long category, QXReferenceMap* out, std::string* why) {
  auto fail = [why](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  if (!m_document) return fail("The tree has no document.");
  if (!element || !out) return fail("Nothing was given to search.");
  CComPtr<IAPNode> node = As<IAPNode>(element);
  if (!node) return fail(CannotRead("The node interface of", element, E_NOINTERFACE));
  int count = 0;
  if (HRESULT hr = m_document->GetNumChildren(node, &count); FAILED(hr))
    return fail(CannotRead("The children of", element, hr));
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    if (HRESULT hr = m_document->GetChild(node, i, &child); FAILED(hr) || !child)
      return fail(CannotRead("A child of", element, hr));
    CComPtr<IAPElement> childElement = As<IAPElement>(child.p);
    if (!childElement) return fail(CannotRead("A child of", element, E_NOINTERFACE));
    if (!CollectReferences(childElement, category, out, why)) return false;
  }
  if (category == kCategoryAssembly || category == kCategoryFeature) {
    const bool isFeature = As<IAPFeature>(element) != nullptr;
    int dependents = 0;
    if (HRESULT hr = element->GetNumDependents(&dependents); FAILED(hr))
      return fail(CannotRead("The dependents of", element, hr));
    for (int i = 0; i < dependents; ++i) {
      CComPtr<IAPElement> dependent;
      if (HRESULT hr = element->GetDependent(i, &dependent); FAILED(hr) || !dependent)
        return fail(CannotRead("A dependent of", element, hr));
      if (isFeature) {
        if (CComPtr<IAPConstraint> c = As<IAPConstraint>(dependent.p)) {
          // A constraint no operation holds refers to nothing.
          CComPtr<IAPOperation> operation;
          if (HRESULT hr = c->GetOperation(&operation); FAILED(hr))
            return fail(CannotRead("The operation of a constraint on", element, hr));
          if (operation) AddPair(out, c, element);
        }
        if (CComPtr<IAPCustomOperation> c = As<IAPCustomOperation>(dependent.p)) AddPair(out, c, element);
        if (category == kCategoryFeature)
          if (CComPtr<IAPDatum> d = As<IAPDatum>(dependent.p)) AddPair(out, d, element);
      } else if (CComPtr<IAPCustomOperation> c = As<IAPCustomOperation>(dependent.p)) {
        AddPair(out, c, element);
      }
    }
  } else if (category == kCategoryOperation) {
    if (CComPtr<IAPOperation> operation = As<IAPOperation>(element)) {
      int constraints = 0;
      if (FAILED(operation->GetNumConstraints(&constraints))) constraints = 0;
      for (int i = 0; i < constraints; ++i) {
        CComPtr<IAPConstraint> constraint;
        if (HRESULT hr = operation->GetConstraint(i, &constraint); FAILED(hr) || !constraint)
          return fail(CannotRead("A constraint of", element, hr));
        if (!As<IAPElement>(constraint.p)) return fail(CannotRead("A constraint of", element, E_NOINTERFACE));
        for (bool objects : {true, false}) {
          int features = 0;
          if (FAILED(objects ? constraint->GetNumObjectFeatures(&features) : constraint->GetNumTargetFeatures(&features)))
            features = 0;
          for (int f = 0; f < features; ++f) {
            CComPtr<IAPFeature> feature;
            HRESULT hr = objects ? constraint->GetObjectFeature(f, &feature) : constraint->GetTargetFeature(f, &feature);
            if (FAILED(hr) || !feature || !As<IAPElement>(feature.p))
              return fail(CannotRead("A feature of a constraint of", element, FAILED(hr) ? hr : E_NOINTERFACE));
            AddPair(out, feature, constraint);
          }
        }
      }
    }
  }
  return true;
}

bool CQXProcessTreeCtrl::CollectDrfReferences(IAPElement* element, QXReferenceMap* out, std::string* why) {
  auto fail = [why](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  if (!m_document) return fail("The tree has no document.");
  if (!element || !out) return fail("Nothing was given to search.");
  CComPtr<IAPNode> node = As<IAPNode>(element);
  if (!node) return fail(CannotRead("The node interface of", element, E_NOINTERFACE));
  // The DRFs of every part of the subtree, the element itself included.
  std::set<IUnknown*> drfs;
  std::vector<CComPtr<IUnknown>> held;
  std::vector<CComPtr<IAPNode>> stack{node};
  auto readChildren = [&](IAPNode* at, bool reversed) {
    int count = 0;
    if (HRESULT hr = m_document->GetNumChildren(at, &count); FAILED(hr))
      return fail(CannotRead("The children of", at, hr));
    for (int n = 0; n < count; ++n) {
      const int i = reversed ? count - 1 - n : n;
      CComPtr<IAPNode> child;
      if (HRESULT hr = m_document->GetChild(at, i, &child); FAILED(hr) || !child)
        return fail(CannotRead("A child of", at, hr));
      stack.push_back(child);
    }
    return true;
  };
  while (!stack.empty()) {
    CComPtr<IAPNode> at = stack.back();
    stack.pop_back();
    if (CComPtr<IAPPart> part = As<IAPPart>(at.p)) {
      int count = 0;
      if (HRESULT hr = part->GetNumDrfs(&count); FAILED(hr)) return fail(CannotRead("The DRFs of", at, hr));
      for (int i = 0; i < count; ++i) {
        CComPtr<IAPDrf> drf;
        if (HRESULT hr = part->GetDrf(i, &drf); FAILED(hr) || !drf) return fail(CannotRead("A DRF of", at, hr));
        held.push_back(Identity(drf.p));
        drfs.insert(held.back().p);
      }
    }
    if (!readChildren(at, false)) return false;
  }
  if (drfs.empty()) return true;
  // Tolerances outside the subtree that cite one of them.
  CComPtr<IAPPointerList> roots = NewPointerList();
  if (!roots) return fail("No pointer list could be made.");
  int length = 0;
  if (HRESULT hr = m_document->GetRoots(roots); FAILED(hr))
    return fail(CannotRead("The roots of the document", nullptr, hr));
  if (HRESULT hr = roots->GetLength(&length); FAILED(hr))
    return fail(CannotRead("The roots of the document", nullptr, hr));
  const CComPtr<IUnknown> self = Identity(element);
  for (int r = 0; r < length; ++r) {
    CComPtr<IAPNode> root;
    if (HRESULT hr = roots->GetElement(r, IID_IAPNode, reinterpret_cast<void**>(&root)); FAILED(hr) || !root)
      return fail(CannotRead("A root of the document", nullptr, hr));
    stack.push_back(root);
  }
  while (!stack.empty()) {
    CComPtr<IAPNode> at = stack.back();
    stack.pop_back();
    if (Identity(at.p) == self) continue;
    if (CComPtr<IAPFeature> feature = As<IAPFeature>(at.p)) {
      int count = 0;
      if (HRESULT hr = feature->GetNumTolerances(&count); FAILED(hr))
        return fail(CannotRead("The tolerances of", at, hr));
      for (int i = 0; i < count; ++i) {
        CComPtr<IAPTolerance> tolerance;
        if (HRESULT hr = feature->GetTolerance(i, &tolerance); FAILED(hr) || !tolerance)
          return fail(CannotRead("A tolerance of", at, hr));
        CComPtr<IAPGdtTolerance> gdt = As<IAPGdtTolerance>(tolerance.p);
        if (!gdt) continue;
        CComPtr<IAPDrf> drf, lower;
        if (HRESULT hr = gdt->GetDrf(&drf); FAILED(hr)) return fail(CannotRead("The DRF of", tolerance, hr));
        if (CComPtr<IAPGdtTolerance2> gdt2 = As<IAPGdtTolerance2>(tolerance.p))
          if (HRESULT hr = gdt2->GetLowerDrf(&lower); FAILED(hr))
            return fail(CannotRead("The lower DRF of", tolerance, hr));
        for (IAPDrf* cited : {drf.p, lower.p})
          if (cited && drfs.count(Identity(cited).p)) AddPair(out, gdt, cited);
      }
    }
    if (!readChildren(at, true)) return false;
  }
  return true;
}

bool CQXProcessTreeCtrl::ClearDrfReferences(IAPDocument* document, const QXReferenceMap& pairs) {
  // The tolerance stays, without datums: the DRF it cites becomes an empty
  // one of its own part, shared by every such tolerance of that part.
  for (const auto& [key, value] : pairs) {
    CComPtr<IAPGdtTolerance> tolerance = As<IAPGdtTolerance>(key.p);
    if (!tolerance) continue;
    CComPtr<IAPTolerance> plain = As<IAPTolerance>(key.p);
    CComPtr<IAPFeature> feature;
    if (!plain || FAILED(plain->GetToleranceFeature(&feature)) || !feature) return false;
    CComPtr<IAPPart> part = PartAbove(As<IAPNode>(feature.p));
    if (!part) return false;
    CComPtr<IAPDrf> empty;
    int count = 0;
    if (FAILED(part->GetNumDrfs(&count))) return false;
    for (int i = 0; i < count && !empty; ++i) {
      CComPtr<IAPDrf> drf;
      bool none = false;
      if (FAILED(part->GetDrf(i, &drf)) || !drf || !IsEmptyDrf(drf, &none)) return false;
      if (none) empty = drf;
    }
    if (!empty) {
      if (!document ||
          FAILED(document->CreateProcessElement(CLSID_APDrf, IID_IAPDrf, reinterpret_cast<void**>(&empty))) ||
          !empty || FAILED(part->AddDrf(empty)))
        return false;
    }
    const CComPtr<IUnknown> gone = Identity(value.p);
    CComPtr<IAPDrf> drf;
    if (FAILED(tolerance->GetDrf(&drf))) return false;
    if (drf && Identity(drf.p) == gone && FAILED(tolerance->SetDrf(empty))) return false;
    if (CComPtr<IAPGdtTolerance2> tolerance2 = As<IAPGdtTolerance2>(key.p)) {
      CComPtr<IAPDrf> lower;
      if (FAILED(tolerance2->GetLowerDrf(&lower))) return false;
      if (lower && Identity(lower.p) == gone && FAILED(tolerance2->SetLowerDrf(empty))) return false;
    }
  }
  return true;
}

BOOL CQXProcessTreeCtrl::FindAffectedElements(IAPElement* element, QXReferenceMap* affected, bool* nothingAffected,
                                               std::string* why) {
  auto fail = [why](std::string text) {
    if (why) *why = std::move(text);
    return FALSE;
  };
  if (nothingAffected) *nothingAffected = false;
  if (!m_document) return fail("The tree has no document.");
  if (!element || !affected || !nothingAffected) return fail("Nothing was given to search.");
  bool none = true;
  QXReferenceMap found;
  // A collection that failed part-way would let the delete go on without
  // showing what it breaks: it counts as a failed search.
  if (!CollectReferences(element, As<IAPFeature>(element) ? kCategoryFeature : kCategoryAssembly, &found, why))
    return FALSE;
  // Tolerances elsewhere that cite a DRF of a part that goes.
  if (!As<IAPFeature>(element)) {
    QXReferenceMap drfs;
    if (!CollectDrfReferences(element, &drfs, why)) return FALSE;
    affected->insert(affected->end(), drfs.begin(), drfs.end());
    if (!drfs.empty()) none = false;
  }
  if (As<IAPAssembly>(element)) {
    // References held by operations inside the assembly go with it.
    CComPtr<IAPNode> node = As<IAPNode>(element);
    CComPtr<IAPUtilities> utilities = qx::NewUtilities();
    CComPtr<IAPPointerList> inside = NewPointerList();
    if (!node || !utilities || !inside) return fail("No utilities object or pointer list could be made.");
    if (HRESULT hr = utilities->GetElementsByInterface(node, IID_IAPOperation, inside); FAILED(hr))
      return fail(CannotRead("The operations below", element, hr));
    for (const auto& [key, value] : found) {
      CComPtr<IUnknown> holder;
      if (CComPtr<IAPConstraint> constraint = As<IAPConstraint>(key.p)) {
        CComPtr<IAPOperation> operation;
        if (HRESULT hr = constraint->GetOperation(&operation); FAILED(hr))
          return fail(CannotRead("The operation of a constraint on", value, hr));
        holder = Identity(operation.p);
      } else if (As<IAPCustomOperation>(key.p)) {
        holder = key;
      }
      long isInside = 0;
      int index = -1;
      if (holder) {
        if (HRESULT hr = utilities->FindElementInList(inside, holder, &isInside, &index); FAILED(hr))
          return fail(CannotRead("The operations below", element, hr));
      }
      if (!holder || !isInside) {
        affected->emplace_back(key, value);
        none = false;
      }
    }
  } else {
    affected->insert(affected->end(), found.begin(), found.end());
    if (!found.empty()) none = false;
  }
  *nothingAffected = none;
  return TRUE;
}

bool CQXProcessTreeCtrl::RemoveReferences(QXReferenceMap pairs) {
  // A constraint is removed as a whole, once, however many of its features
  // are listed; one whose operation cannot be read stops the removal, one
  // that no operation holds is no reference. Off its operation, the model
  // takes it off its features too.
  std::set<IUnknown*> removed;
  auto removeConstraint = [&](IAPConstraint* constraint) {
    const CComPtr<IUnknown> id = Identity(constraint);
    if (removed.count(id.p)) return true;
    CComPtr<IAPOperation> operation;
    if (FAILED(constraint->GetOperation(&operation))) return false;
    if (operation && FAILED(operation->RemoveConstraint(constraint))) return false;
    removed.insert(id.p);  // the map keeps it alive
    return true;
  };
  for (const auto& [key, value] : pairs) {
    if (CComPtr<IAPConstraint> constraint = As<IAPConstraint>(key.p)) {
      if (!removeConstraint(constraint)) return false;
    } else if (CComPtr<IAPDatum> datum = As<IAPDatum>(key.p)) {
      CComPtr<IAPFeature> feature = As<IAPFeature>(value.p);
      if (!feature || FAILED(datum->RemoveFeature(feature))) return false;
    } else if (As<IAPFeature>(key.p)) {
      CComPtr<IAPConstraint> held = As<IAPConstraint>(value.p);
      if (!held || !removeConstraint(held)) return false;
    }
  }
  return true;
}

HRESULT CQXProcessTreeCtrl::ConfirmAffectedElements(QXReferenceMap pairs, std::string* why) {
  auto fail = [why](std::string text) {
    if (why) *why = std::move(text);
    return E_FAIL;
  };
  if (!m_document) return fail("The tree has no document.");
  // A constraint is shown as its operation (one no operation holds refers
  // to nothing), and every referring element once however many pairs it
  // has, in the order of the document.
  std::vector<CComPtr<IUnknown>> shown;
  std::set<IUnknown*> listed;
  for (const auto& [key, value] : pairs) {
    CComPtr<IUnknown> referrer = key;
    if (CComPtr<IAPConstraint> constraint = As<IAPConstraint>(key.p)) {
      CComPtr<IAPOperation> operation;
      if (HRESULT hr = constraint->GetOperation(&operation); FAILED(hr))
        return fail(CannotRead("The operation of a constraint on", value, hr));
      if (!operation) continue;
      CComPtr<IAPElement> element = As<IAPElement>(operation.p);
      if (!element) return fail(CannotRead("The operation of a constraint on", value, E_NOINTERFACE));
      referrer = Identity(element.p);
    }
    if (listed.insert(referrer.p).second) shown.push_back(referrer);
  }
  if (shown.empty()) return S_OK;
  const std::unordered_map<IUnknown*, std::size_t> places = DocumentOrder(m_document);
  auto place = [&](const CComPtr<IUnknown>& e) {
    auto found = places.find(e.p);
    return found == places.end() ? places.size() : found->second;
  };
  std::stable_sort(shown.begin(), shown.end(),
                   [&](const CComPtr<IUnknown>& a, const CComPtr<IUnknown>& b) { return place(a) < place(b); });
  std::vector<std::string> lines;
  for (const CComPtr<IUnknown>& referrer : shown) {
    std::string line;
    if (CComPtr<IAPNode> node = As<IAPNode>(referrer.p)) {
      if (!qx::frame::ReadCompoundName(m_document, node, line)) line.clear();
    } else if (CComPtr<IAPElement> element = As<IAPElement>(referrer.p)) {
      if (!qx::frame::ReadElementName(element, line)) line.clear();
    }
    lines.push_back(std::move(line));
  }
  std::vector<const char*> texts;
  texts.reserve(lines.size());
  for (const std::string& l : lines) texts.push_back(l.c_str());
  const bool fourButtons = m_individualSelectionMode || m_multipleSelectionMode;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CConfirmDialog dialog(fourButtons ? 1 : 0, texts.data(), static_cast<int>(texts.size()), nullptr);
  dialog.DoModal();
  if (fourButtons) m_multipleDeleteConfirmation = dialog.GetChoice();
  return dialog.m_bAccepted != FALSE ? S_OK : S_FALSE;
}

void CQXProcessTreeCtrl::TellSearchFailure(const char* failure, const char* caption, const std::string& why) {
  const std::string text = why.empty() ? std::string(failure) : std::string(failure) + "\n" + why;
  ::MessageBox(nullptr, text.c_str(), caption, MB_TASKMODAL | MB_ICONEXCLAMATION);
}

// --- The delete command ---

void CQXProcessTreeCtrl::RemoveFeatureDisplays(IAPElement* feature, bool onlyTracked) {
  if (!feature) return;
  const bool datum = m_datumAnnotations.erase(feature) > 0;
  const bool normal = m_shownNormals.count(feature) > 0;
  CComPtr<IProcessViewManager> view;
  if (m_ownerView && (datum || !onlyTracked) && m_ownerView->GetProcessView(&view)) view->DeleteAnnForDatumFeat(feature);
  if (normal || !onlyTracked) HideNormal(feature);
  m_shownNormals.erase(feature);
}

HRESULT CQXProcessTreeCtrl::OnDelete(HTREEITEM item) {
  if (m_individualSelectionMode || m_multipleSelectionMode) {
    ::MessageBox(nullptr,
                 "Cannot delete element when items are selected for multiple delete.  \n"
                 "Either delete multiple selection or cancel multiple selection.",
                 "Error", kBoxOk);
    return 1;
  }
  if (!m_document) return 0;
  if (m_ownerView) m_ownerView->NotifyAnimationCleanUp(0);
  QXTreeItemData* data = ItemData(item);
  if (!data || !data->element) return 0;
  CComPtr<IAPElement> element = data->element;
  QXReferenceMap affected;
  bool nothingAffected = false;
  std::string why;
  if (!FindAffectedElements(element, &affected, &nothingAffected, &why)) {
    TellSearchFailure(kDeleteSearchFailed, "Warning", why);
    return 0;
  }
  if (!nothingAffected) {
    const HRESULT confirmed = ConfirmAffectedElements(affected, &why);
    if (FAILED(confirmed)) {
      TellSearchFailure(kDeleteSearchFailed, "Warning", why);
      return 0;
    }
    if (confirmed != S_OK) return 1;
  }
  if (!ClearDrfReferences(affected)) return E_FAIL;
  affected.clear();

  // The annotations of the features that go leave the view first: the
  // element's own, a part's features, the features of an assembly's parts.
  auto removeChildFeatures = [&](IAPNode* parent) -> bool {
    int count = 0;
    if (FAILED(parent->GetNumChildren(&count))) return false;
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPNode> child;
      if (FAILED(parent->GetChild(i, &child)) || !child || !As<IAPFeature>(child.p)) continue;
      if (CComPtr<IAPElement> feature = As<IAPElement>(child.p)) RemoveFeatureDisplays(feature, false);
    }
    return true;
  };
  CComPtr<IAPNode> node = As<IAPNode>(element.p);
  if (As<IAPFeature>(element.p)) {
    RemoveFeatureDisplays(element, false);
  } else if (node && As<IAPPart>(element.p)) {
    if (!removeChildFeatures(node)) return E_FAIL;
  } else if (node && As<IAPAssembly>(element.p)) {
    int count = 0;
    if (SUCCEEDED(node->GetNumChildren(&count))) {
      for (int i = 0; i < count; ++i) {
        CComPtr<IAPNode> child;
        if (FAILED(node->GetChild(i, &child)) || !child || !As<IAPPart>(child.p)) continue;
        if (!removeChildFeatures(child)) return E_FAIL;
      }
    }
  }
  if (!node) return 1;
  return m_document->DeleteNodeFromProcess(node);
}

// --- Multiple deletion ---

namespace {
// The item of an element, or null when the element is no longer shown.
HTREEITEM ItemOf(const CQXProcessTreeCtrl& tree, IAPElement* element, long* type) {
  *type = qxitem::kInvalid;
  CQXProcessTreeView::GetItemType(element, type);
  return tree.FindItem(*type, element);
}
}  // namespace

HRESULT CQXProcessTreeCtrl::DeleteSelectedElement(IAPElement* element) {
  if (!element) return 1;
  long type = qxitem::kInvalid;
  HTREEITEM item = ItemOf(*this, element, &type);
  // Gone already with a container deleted earlier in the run: nothing is
  // left to delete or to ask about.
  if (!item) return 1;
  // Only nodes leave the process: anything else (a tolerance in a range)
  // is neither searched for references nor asked about.
  CComPtr<IAPNode> node = As<IAPNode>(element);
  if (!node) return 1;
  QXReferenceMap affected;
  bool nothingAffected = false;
  std::string why;
  if (!FindAffectedElements(element, &affected, &nothingAffected, &why)) {
    TellSearchFailure(kDeleteSearchFailed, "Warning", why);
    return 0;
  }
  if (!nothingAffected) {
    // The user sees which element the question is about.
    SelectItem(item);
    m_skipNextSelectionChange = 1;
    if (m_multipleDeleteConfirmation != CConfirmDialog::kYesToAll) {
      const HRESULT confirmed = ConfirmAffectedElements(affected, &why);
      // Not the user's answer: this element stays, and the run goes on.
      if (FAILED(confirmed)) {
        TellSearchFailure(kDeleteSearchFailed, "Warning", why);
        return 0;
      }
      const bool accepted = confirmed == S_OK;
      // Without a selection mode the dialog has its two buttons only and
      // leaves the answer alone: take its acceptance as the answer.
      if (!m_individualSelectionMode && !m_multipleSelectionMode)
        m_multipleDeleteConfirmation = accepted ? CConfirmDialog::kYes : CConfirmDialog::kCancel;
    }
    if (m_multipleDeleteConfirmation == CConfirmDialog::kNo || m_multipleDeleteConfirmation == CConfirmDialog::kCancel) {
      Unmark(item);
      return 1;
    }
  }
  if (!ClearDrfReferences(affected)) return E_FAIL;
  affected.clear();
  if (As<IAPFeature>(element)) RemoveFeatureDisplays(element, false);
  return m_document ? m_document->DeleteNodeFromProcess(node) : E_FAIL;
}

HRESULT CQXProcessTreeCtrl::OnDeleteMultipleSelection() {
  auto restoreImage = [&](IAPElement* element) {
    long type = qxitem::kInvalid;
    Unmark(ItemOf(*this, element, &type));
  };
  // The lists are walked through copies: counted references keep every
  // element alive while deletions change the document and the tree.
  const std::vector<CComPtr<IAPElement>> individual = m_individualSelection;
  for (const CComPtr<IAPElement>& element : individual) {
    if (m_multipleDeleteConfirmation == CConfirmDialog::kCancel) {
      // Only given its image back, below.
    } else if (!As<IAPAssembly>(element.p)) {
      DeleteSelectedElement(element);
    } else {
      // An earlier deletion of this run may have taken it with its
      // container: delete it only while it is still under the root.
      CComPtr<IAPUtilities> utilities = qx::NewUtilities();
      if (!utilities) return FALSE;
      CComPtr<IQXProcessDefMgr> manager;
      CComPtr<IAPNode> root;
      if (!m_ownerView || FAILED(m_ownerView->GetManager(&manager)) || !manager ||
          FAILED(manager->GetRootNode(&root)) || !root)
        return FALSE;
      CComPtr<IAPPointerList> assemblies = NewPointerList();
      if (!assemblies) return E_FAIL;
      int length = 0;
      if (FAILED(utilities->GetElementsByInterface(root, IID_IAPAssembly, assemblies)) ||
          FAILED(assemblies->GetLength(&length)))
        return E_FAIL;
      const CComPtr<IUnknown> self = Identity(element.p);
      bool present = false;
      for (int i = 0; i < length && !present; ++i) {
        CComPtr<IUnknown> listed;
        if (FAILED(assemblies->GetElement(i, IID_IUnknown, reinterpret_cast<void**>(&listed)))) return E_FAIL;
        present = listed == self;
      }
      if (present) DeleteSelectedElement(element);
    }
    // Whatever stays (declined, refused, no node, not deleted) leaves the
    // selection and so loses its mark.
    restoreImage(element);
  }
  m_individualSelection.clear();
  const std::vector<CComPtr<IAPElement>> range = m_rangeSelection;
  for (const CComPtr<IAPElement>& element : range) {
    if (m_multipleDeleteConfirmation != CConfirmDialog::kCancel) DeleteSelectedElement(element);
    restoreImage(element);
  }
  m_rangeSelection.clear();
  m_individualSelectionMode = FALSE;
  m_multipleSelectionMode = FALSE;
  m_anchorSet = 0;
  m_rangeCollected = 0;
  for (int& counter : m_multipleDeleteState) counter = 0;
  m_multipleDeleteConfirmation = 0;
  // The deleted items never sent the change this flag waits for.
  m_skipNextSelectionChange = 0;
  return TRUE;
}
