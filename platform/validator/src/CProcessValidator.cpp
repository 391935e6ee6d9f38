/*
 * Checks the operations of a process and the datums of a part, and appends one error object per
 * finding to the caller's list. A Walk carries the state of one call: the document, the list, the
 * count of findings and the findings on references. ValidateProcess collects the reference
 * findings first, then visits the nodes depth first, so that a node's own rules are told before
 * its references. The single-operation calls run the same rules without a document, and
 * ValidateDatum uses the Walk only to append and count.
 */
#include "validator/CProcessValidator.h"

#include <algorithm>
#include <new>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ValidatorJournal.h"
#include "com/creation.h"
#include "procmodel/references.h"

namespace {

using qx::validator::detail::Enter;

// Null for a null pointer and for an object without the interface; the HRESULT is dropped, so
// callers test the pointer.
template <class I>
CComPtr<I> As(IUnknown* p) {
  CComPtr<I> q;
  if (p) p->QueryInterface(qx::iid_of<I>(), reinterpret_cast<void**>(&q));
  return q;
}

// One finding as the caller reads it; it keeps a reference on its element for as long as it lives.
class ValidationError final : public qx::ComObject<IValidationError> {
  QX_BEGIN_INTERFACE_MAP(ValidationError)
  QX_INTERFACE_ENTRY(IValidationError)
  QX_END_INTERFACE_MAP()

 public:
  void Set(IAPElement* element, std::string text) {
    element_ = element;
    text_ = std::move(text);
  }

  HRESULT GetError(IAPElement** element, long* kind, char* buffer, long capacity) override {
    // Cleared before the checks, so that the element is null on every failure, an injected one
    // included.
    if (element) *element = nullptr;
    if (!element || !kind || !buffer || capacity < 1) return E_POINTER;
    if (HRESULT hr = Enter("IValidationError::GetError", std::to_string(capacity)); FAILED(hr)) return hr;
    *kind = 1;
    // One byte stays free for the terminator: "has no constraint" (17 characters) with capacity 8
    // copies 7 and answers S_FALSE.
    const std::size_t n = std::min(text_.size(), static_cast<std::size_t>(capacity - 1));
    std::memcpy(buffer, text_.data(), n);
    buffer[n] = '\0';
    *element = element_;
    // The plain assignment adds no reference; this one belongs to the caller.
    if (element_) element_->AddRef();
    return n < text_.size() ? S_FALSE : S_OK;
  }

 private:
  CComPtr<IAPElement> element_;
  std::string text_;
};

// The identity of an object, for comparing two of its interfaces.
IUnknown* Identity(IUnknown* p) {
  // COM gives the same IUnknown pointer through every interface of an object, so two of these
  // compare equal exactly when the object is the same.
  CComPtr<IUnknown> self = As<IUnknown>(p);
  return self.p;  // the object outlives the comparison
}

// A text read through a getter that cuts it to the buffer (S_FALSE).
template <class Get>
std::string ReadText(Get get) {
  // Tries 256, 1024 and so on up to 1048576 bytes. A text still cut at the last size comes back
  // empty, like one whose getter fails.
  for (long size = 256; size <= (1L << 20); size *= 4) {
    std::string text(static_cast<std::size_t>(size), '\0');
    const HRESULT hr = get(text.data(), size);
    if (FAILED(hr)) return {};
    if (hr == S_OK) {
      text.resize(std::strlen(text.c_str()));
      return text;
    }
  }
  return {};
}

// Empty for an object that is no element and for an unreadable name too, which Describe then calls
// unnamed.
std::string NameOf(IUnknown* p) {
  CComPtr<IAPElement> e = As<IAPElement>(p);
  return e ? ReadText([&](char* b, long n) { return e->GetName(b, n); }) : std::string();
}

// "feature Mating Face", "an unnamed DRF": what a finding names.
std::string Describe(IUnknown* p) {
  // The first match wins, so a measurement must be asked for before the general operation, whose
  // interface it also has.
  const char* kind = As<IAPFeature>(p)               ? "feature"
                     : As<IAPDrf>(p)                 ? "DRF"
                     : As<IAPDatum>(p)               ? "datum"
                     : As<IAPMeasurementOperation>(p) ? "measurement"
                     : As<IAPOperation>(p)           ? "operation"
                     : As<IAPPart>(p)                ? "part"
                                                     : "element";
  const std::string name = NameOf(p);
  return name.empty() ? std::string("an unnamed ") + kind : kind + (" " + name);
}

// Check, Report and Add work with a null document; CollectReferences and Visit need one.
struct Walk {
  IAPDocument* document;
  IAPPointerList* errors;
  int found = 0;
  // Set when the list refuses an error. The walk goes on, and the callers answer E_OUTOFMEMORY at
  // the end.
  bool failed = false;
  // Findings on references, by the identity of the node holding the
  // referring element; each node's told once, after its own rules.
  struct Held {
    CComPtr<IAPElement> element;
    std::string text;
  };
  std::unordered_map<IUnknown*, std::vector<Held>> held{};
  std::unordered_set<IUnknown*> told{};

  // What a reference's finding begins with: the constraint's number (the
  // item is then its operation), each key of a custom operation naming
  // the target, or nothing (the item is the referring element).
  std::vector<std::string> Subjects(IAPElement* from, IAPElement* to, CComPtr<IAPElement>& item) {
    item = from;
    if (CComPtr<IAPConstraint> constraint = As<IAPConstraint>(from)) {
      CComPtr<IAPOperation> operation;
      int count = 0;
      // Without its operation the constraint itself stays the item, told without a number.
      if (FAILED(constraint->GetOperation(&operation)) || !operation || FAILED(operation->GetNumConstraints(&count)))
        return {"constraint"};
      item = As<IAPElement>(operation);
      // Numbers count from 1: a match at i = 2 is "constraint 3".
      for (int i = 0; i < count; ++i) {
        CComPtr<IAPConstraint> c;
        if (SUCCEEDED(operation->GetConstraint(i, &c)) && Identity(c) == Identity(constraint))
          return {"constraint " + std::to_string(i + 1)};
      }
      return {"constraint"};
    }
    if (CComPtr<IAPCustomOperation> custom = As<IAPCustomOperation>(from)) {
      std::vector<std::string> keys;
      int count = 0;
      if (SUCCEEDED(custom->GetNumReferences(&count)))
        for (int i = 0; i < count; ++i) {
          CComPtr<IAPElement> target;
          const std::string key = ReadText([&](char* b, long n) {
            // ReadText may call again with a larger buffer; the element from the cut try is
            // released before the getter writes a new one.
            target = nullptr;
            return custom->GetReference(i, b, n, &target);
          });
          // A target named under two keys gives two subjects, hence two findings for one
          // reference.
          if (target && Identity(target) == Identity(to)) keys.push_back("reference " + key);
        }
      if (!keys.empty()) return keys;
      return {"reference"};
    }
    // One empty subject, not an empty list: Hold makes a finding per subject and would otherwise
    // drop the reference.
    return {""};
  }

  void Hold(IAPNode* holder, IAPElement* from, IAPElement* to, const std::string& rest) {
    if (!holder || !from || !to) return;
    CComPtr<IAPElement> item;
    for (const std::string& subject : Subjects(from, to, item))
      held[Identity(holder)].push_back({item, (subject.empty() ? "" : subject + " ") + "uses " + rest});
  }

  // The references of the process that lead out of it, and those from an
  // operation to a part placed after it.
  void CollectReferences() {
    // Held before the late references, so a node tells its outside references first.
    for (const auto& r : qx::procmodel::FindOutsideReferences(document))
      Hold(r.holder, r.from, r.to, Describe(r.to) + ", which is not in the process");
    for (const auto& r : qx::procmodel::FindLateReferences(document))
      Hold(r.operation, r.from, r.to,
           Describe(r.to) + " of " + Describe(r.part) + ", which is placed after the operation");
  }

  void Report(IAPNode* node) {
    auto it = held.find(Identity(node));
    // The insert fails on a second visit, so held findings are not repeated.
    if (it == held.end() || !told.insert(it->first).second) return;
    for (const Held& h : it->second) Add(h.element, h.text);
  }

  void Add(IUnknown* node, std::string text) {
    CComPtr<ValidationError> e = qx::MakeObject<ValidationError>();
    // As when the text's copy runs out of memory.
    if (!e) throw std::bad_alloc();
    e->Set(As<IAPElement>(node), std::move(text));
    if (FAILED(errors->AppendElement(static_cast<IValidationError*>(e.p)))) failed = true;
    // Counted even when the list refused it; callers therefore test failed before found.
    ++found;
  }

  void Check(IAPNode* node) {
    CComPtr<IAPOperation> op = As<IAPOperation>(node);
    if (!op) return;
    int count = 0;
    // A count that cannot be read is told as no constraint. The return keeps a measurement from
    // also being told that it needs a TO feature.
    if (FAILED(op->GetNumConstraints(&count)) || count == 0) {
      Add(node, "has no constraint");
      return;
    }
    CComPtr<IAPMeasurementOperation> measurement = As<IAPMeasurementOperation>(node);
    bool anyTarget = false;
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPConstraint> c;
      int objects = 0, targets = 0;
      // An unreadable constraint is skipped but keeps its place, so the numbers of the later ones
      // do not shift.
      if (FAILED(op->GetConstraint(i, &c)) || !c) continue;
      c->GetNumObjectFeatures(&objects);
      c->GetNumTargetFeatures(&targets);
      // The longest text, with a ten-digit number, takes 41 characters and the terminator.
      char text[64];
      if (objects == 0) {
        std::snprintf(text, sizeof text, "constraint %d has no FROM feature", i + 1);
        Add(node, text);
      }
      if (targets > 0) anyTarget = true;
      if (!measurement && targets == 0) {
        std::snprintf(text, sizeof text, "constraint %d has no TO feature", i + 1);
        Add(node, text);
      }
    }
    // One target on any of the constraints is enough for the whole measurement.
    if (measurement && !anyTarget) {
      APMeasureType type{};
      measurement->GetMeasurementType(&type);
      if (type != AP_MEASURE_XCOORD && type != AP_MEASURE_YCOORD && type != AP_MEASURE_ZCOORD)
        Add(node, "needs a TO feature");
    }
  }

  void Visit(IAPNode* node, bool recurse, int depth) {
    Check(node);
    Report(node);
    int n = 0;
    // Bounds the recursion: a node at depth 257 is still checked, but its children are not
    // visited.
    if (!recurse || depth > 256 || FAILED(document->GetNumChildren(node, &n))) return;
    for (int i = 0; i < n; ++i) {
      CComPtr<IAPNode> child;
      if (SUCCEEDED(document->GetChild(node, i, &child)) && child) Visit(child, true, depth + 1);
    }
  }
};

}  // namespace

HRESULT CProcessValidator::ValidateProcess(IAPNode* node, IAPPointerList* errors, long recurse) {
  if (HRESULT hr = Enter("IProcessValidator2::ValidateProcess", std::to_string(recurse)); FAILED(hr)) return hr;
  if (!node || !errors) return E_POINTER;
  CComPtr<IAPDocument> document;
  CComPtr<IAPElement> element = As<IAPElement>(node);
  if (!element || FAILED(element->GetDocument(&document)) || !document) return E_INVALIDARG;
  Walk walk{document, errors};
  // Must precede Visit, which tells the held findings as it reaches each node. The whole document
  // is searched even with recurse 0, but only findings held at visited nodes are told.
  walk.CollectReferences();
  walk.Visit(node, recurse != 0, 0);
  // Tested first, since found is also nonzero after a refused append and E_FAIL would promise a
  // complete list.
  if (walk.failed) return E_OUTOFMEMORY;
  return walk.found ? E_FAIL : S_OK;
}

namespace {
// The per-operation rules on one operation: *result 1 when anything was found.
HRESULT CheckOneOperation(IUnknown* operation, long* result, IAPPointerList* errors) {
  if (!operation || !result || !errors) return E_POINTER;
  *result = 0;
  CComPtr<IAPNode> node = As<IAPNode>(operation);
  if (!node) return E_INVALIDARG;
  // The rules of Check read only the operation, so no document is needed; findings on references
  // are not part of this call.
  Walk walk{nullptr, errors};
  walk.Check(node);
  if (walk.failed) return E_OUTOFMEMORY;
  *result = walk.found ? 1 : 0;
  // Findings still give S_OK here, unlike in ValidateProcess; *result tells them.
  return S_OK;
}
}  // namespace

HRESULT CProcessValidator::ValidateAssemblyOperation(IAPAssemblyOperation* operation, long* result,
                                                     IAPPointerList* errors) {
  if (HRESULT hr = Enter("IProcessValidator::ValidateAssemblyOperation", ""); FAILED(hr)) return hr;
  return CheckOneOperation(operation, result, errors);
}

HRESULT CProcessValidator::ValidateKinematicOperation(IAPKinematicAssemblyOperation* operation, long* result,
                                                      IAPPointerList* errors) {
  if (HRESULT hr = Enter("IProcessValidator2::ValidateKinematicOperation", ""); FAILED(hr)) return hr;
  return CheckOneOperation(operation, result, errors);
}

HRESULT CProcessValidator::ValidateDatum(IAPPart* part, int index, long* result, IAPPointerList* errors) {
  // Set before the fault hook and the checks, so that each early return leaves 0.
  if (result) *result = 0;
  if (HRESULT hr = Enter("IProcessValidator2::ValidateDatum", std::to_string(index)); FAILED(hr)) return hr;
  if (!part || !result || !errors) return E_POINTER;
  int count = 0;
  if (FAILED(part->GetNumDatums(&count))) return E_FAIL;
  if (index < 0 || index >= count) return E_INVALIDARG;
  CComPtr<IAPDatum> datum;
  if (FAILED(part->GetDatum(index, &datum)) || !datum) return E_FAIL;
  CComPtr<IAPElement> datumElement = As<IAPElement>(datum);
  CComPtr<IAPElement> partElement = As<IAPElement>(part);
  CComPtr<IAPDocument> document;
  if (!datumElement || !partElement || FAILED(partElement->GetDocument(&document)) || !document) return E_FAIL;
  Walk walk{document, errors};

  long size = 0;
  std::string label;
  // A datum without a name keeps an empty label, which the letter rule below refuses.
  if (SUCCEEDED(datumElement->GetNameSize(&size)) && size > 0) {
    label.resize(static_cast<std::size_t>(size) + 1);
    if (FAILED(datumElement->GetName(label.data(), size + 1))) return E_FAIL;
    label.resize(std::strlen(label.c_str()));
  }
  long target = 0;
  // Without IAPDatum2 the datum counts as no target, and digits stay in its label.
  if (CComPtr<IAPDatum2> d2 = As<IAPDatum2>(datum)) d2->GetIsTarget(&target);
  // A target datum "A12" is checked as "A"; on any other datum "A1" is refused.
  if (target)
    while (!label.empty() && label.back() >= '0' && label.back() <= '9') label.pop_back();
  static const char kLetters[] = "ABCDEFGHJKLMNPRSTUVWXYZ";
  // strchr also matches a zero byte, but the cut at strlen above leaves none in the label.
  bool labelOk = !label.empty() && label.size() <= 2;
  for (char c : label)
    if (!std::strchr(kLetters, c)) labelOk = false;
  if (!labelOk) walk.Add(datum, "datum label is not one or two label letters");

  CComPtr<IAPUtilities> utilities;
  // The result is not tested: without the utilities only the comparison of kinds is skipped.
  QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities,
                      reinterpret_cast<void**>(&utilities));
  CComPtr<IAPNode> partNode = As<IAPNode>(part);
  int features = 0;
  if (FAILED(datum->GetNumFeatures(&features))) return E_FAIL;
  int firstType = -1;
  bool mixed = false;
  for (int i = 0; i < features; ++i) {
    CComPtr<IAPFeature> feature;
    if (FAILED(datum->GetFeature(i, &feature)) || !feature) return E_FAIL;
    CComPtr<IAPNode> parent;
    CComPtr<IAPNode> node = As<IAPNode>(feature);
    // Only the direct parent counts, so a feature below another feature of the part is told too,
    // as is one whose parent cannot be read.
    if (!node || FAILED(document->GetParent(node, 0, &parent)) || parent.p != partNode.p) {
      std::string name;
      CComPtr<IAPElement> fe = As<IAPElement>(feature);
      long n = 0;
      if (fe && SUCCEEDED(fe->GetNameSize(&n)) && n > 0) {
        name.resize(static_cast<std::size_t>(n) + 1);
        fe->GetName(name.data(), n + 1);
        name.resize(std::strlen(name.c_str()));
      }
      walk.Add(feature, "datum feature " + name + " is not a feature of the part");
    }
    int type = 0;
    if (utilities && SUCCEEDED(utilities->GetFeatureType(feature, &type))) {
      // -1 means no kind seen yet. Types 3, 3, 5 set mixed at the third feature; one whose type
      // cannot be read is left out.
      if (firstType < 0) firstType = type;
      else if (type != firstType) mixed = true;
    }
  }
  // Told after the loop, so it comes once and behind the findings on single features.
  if (mixed) walk.Add(datum, "datum features are of more than one kind");
  if (walk.failed) return E_OUTOFMEMORY;
  *result = walk.found ? 1 : 0;
  return S_OK;
}

HRESULT RegisterProcessValidator() { return qx::RegisterClass<CProcessValidator>(CLSID_ProcessValidator); }
HRESULT RevokeProcessValidator() { return qx::RevokeClassObject(CLSID_ProcessValidator); }
