/*
 * Loads, checks and stores a feature that is either a slot or a tab; m_traits.slot decides which
 * interface, class id and size conversion apply. The constructor makes the tolerance objects and
 * then loads: an edit reads the element itself, while the create and default modes read a template
 * or, without one, fixed values. The geometry setters only change fields; Validate judges them and
 * StoreToModel writes them, and since the store does not call Validate, the caller has to do so
 * first. FindClass serves the library lookups and fills in the link of a feature made from a
 * template.
 */
#include "model/CFeatElongatedData.h"

#include <cmath>
#include <utility>

#include "common/ComObjects.h"
#include "geometry/KYTPoint.h"
#include "geometry/KYTRefFrame.h"
#include "geometry/KYTTransform.h"
#include "geometry/KYTVector.h"
#include "model/CFeatStore.h"
#include "model/CRecordStore.h"
#include "model/FeatureColorAndNotes.h"
#include "model/FeatureDistributions.h"
#include "model/FeatureLibraryLookups.h"
#include "model/FeaturePointChildren.h"
#include "model/FeatureSourceAndLink.h"
#include "model/FeatureTemplateSearch.h"
#include "model/FeatureTolerances.h"
#include "model/FeatureVectors.h"
#include "model/ModelLookup.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

namespace {

using featsteps::Finite3;
// Exact test: a tiny vector is not zero, and neither is one with a NaN, so callers ask Finite3 as
// well.
bool Zero3(const double v[3]) { return v[0] == 0.0 && v[1] == 0.0 && v[2] == 0.0; }

// The geometry interface of either type; both hold the same placement.
struct Geometry {
  CComQIPtr<IAPSlotFeature> slot;
  CComQIPtr<IAPTabFeature> tab;
  // Assigning to the smart pointer queries the interface, so an element without the wanted one
  // leaves both members null.
  Geometry(IUnknown* element, bool isSlot) {
    if (isSlot) slot = element;
    else tab = element;
  }
  explicit operator bool() const { return slot || tab; }
  // Check the object with operator bool first: without a slot, fn gets the tab pointer even when
  // that is null. Callers pass generic lambdas, which are compiled for both interfaces, so a
  // method used in one must exist on both.
  template <class Fn>
  HRESULT Apply(Fn fn) {
    if (slot) return fn(slot.p);
    return fn(tab.p);
  }
};

// Unit vector of v through SetIJK; a refused v leaves (0, 0, 1).
CKYTVector Unit(const double v[3]) {
  CKYTVector holder;
  if (Finite3(v)) holder.SetIJK(v);
  CKYTVector unit;
  holder.GetUnit(&unit);
  return unit;
}

// The frame of a slot or tab: Z along up, X the length direction made
// perpendicular to it. Parallel directions keep the world axes.
CKYTRefFrame PlacementFrame(const double origin[3], const double up[3], const double length[3]) {
  CKYTPoint o;
  o.SetXYZ(origin);
  CKYTRefFrame frame;
  frame.SetOrigin(o);
  frame.SetAxesSwapped(Unit(up), Unit(length));
  return frame;
}

}  // namespace

CFeatElongatedData::CFeatElongatedData(const QXElongatedTraits& traits, int mode, IAPElement* element,
                                       IProcessViewManager* view, IAPElement* parent, BYTE libraryDocument,
                                       CTolLibDialog* libDialog)
    : CFeatData(traits.nodeType, element, view, parent),
      m_mode(mode),
      m_libraryDocument(libraryDocument),
      m_pLibDialog(libDialog),
      m_traits(traits) {
  // Settled before loading, because the load functions leave the tolerances alone inside a
  // pattern.
  if (parent) {
    CComQIPtr<IAPPatternFeature> pattern(parent);
    m_inPattern = pattern ? 1 : 0;
  }
  // The tolerance objects have to exist before the load, which writes through their pointers. In a
  // constructor the virtual LoadFromModel resolves to this class's version, and its result is not
  // kept.
  featsteps::MakeTolerances(*this);
  LoadFromModel();
}

CFeatElongatedData::~CFeatElongatedData() {
  featsteps::DeleteTolerances(*this);
}

// ---- loading

HRESULT CFeatElongatedData::LoadFromModel() {
  m_useCommonPartColor = 0;
  m_isDefault = 0;
  switch (m_mode) {
    case QX_RECORD_EDIT: return LoadEdit();
    case QX_RECORD_DEFAULT_FEATURE: m_isDefault = 1; return LoadCreate();
    case QX_RECORD_CREATE: return LoadCreate();
    default: return S_OK;
  }
}

HRESULT CFeatElongatedData::ReadGeometry(IUnknown* element) {
  Geometry geometry(element, m_traits.slot);
  if (!geometry) return E_FAIL;
  double first = 0.0, second = 0.0, depth = 0.0;
  if (FAILED(geometry.Apply([&](auto* g) { return g->GetDimensions(&first, &second, &depth); }))) return E_FAIL;
  if (m_traits.slot) {
    // The model holds the length between the end centres and the end radius.
    m_width = 2.0 * second;
    // The width has to be set first. With 10 between the end centres and an end radius of 2, the
    // width is 4 and the major diameter 14; WriteGeometry turns these back into 10 and 2.
    m_majorDiameter = first + m_width;
  } else {
    m_majorDiameter = first;
    m_width = second;
  }
  m_depth = depth;
  if (FAILED(geometry.Apply([&](auto* g) { return g->GetLengthDirection(m_lengthDirection); })) ||
      FAILED(geometry.Apply([&](auto* g) { return g->GetUpDirection(m_direction); })) ||
      FAILED(geometry.Apply([&](auto* g) { return g->GetLocation(m_anchor); })))
    return E_FAIL;
  return S_OK;
}

namespace {

}  // namespace

HRESULT CFeatElongatedData::LoadEdit() {
  if (!m_pElement) return E_FAIL;
  if (FAILED(LoadNameAndDescription())) return E_FAIL;
  if (FAILED(ReadGeometry(m_pElement))) return E_FAIL;

  CComQIPtr<IAPFeature> feature(m_pElement.p);
  // An element without IAPFeature still loads: name, description and geometry are read, and the
  // fields handled further on keep their earlier values.
  if (!feature) return S_OK;
  if (FAILED(feature->GetFeatureColor(&m_color[0], &m_color[1], &m_color[2]))) return E_FAIL;
  // Negative red stands for the part's colour: GetCommonPartColor gives -1 for default and library
  // features, and StoreToModel writes that.
  if (m_color[0] < 0.0) m_useCommonPartColor = 1;
  if (FAILED(featsteps::ReadNotes(feature, &m_notes))) return E_FAIL;
  // StoreToModel skips the tolerances under the same condition, so the two tests must stay alike.
  if (!m_inPattern) {
    featsteps::LoadTolerances(*this);
  }
  // Read in a pattern too: the store writes them there, and skipping them
  // would reset a member's values on every edit.
  if (FAILED(featsteps::ReadDistributions(feature, *this))) return E_FAIL;
  featsteps::ReadSourceAndLink(feature, *this, &m_prefRadio, &m_override, &m_sigmaRange, true);
  return S_OK;
}

HRESULT CFeatElongatedData::LoadCreate() {
  bool library = false, found = false;
  auto matches = [this](IAPElement* e) { return static_cast<bool>(Geometry(e, m_traits.slot)); };
  if (FAILED(featsteps::FindTemplate(*this, matches, &library, &found))) return E_FAIL;
  if (!found) {
    LoadFallback();
    return S_OK;
  }
  return LoadTemplate(library);
}

// Up along Z and length along X are perpendicular, as Validate demands. For a slot, fallbackMajor
// has to exceed the width of 3, or Validate rejects the untouched values.
void CFeatElongatedData::LoadFallback() {
  m_anchor[0] = m_anchor[1] = m_anchor[2] = 0.0;
  m_direction[0] = m_direction[1] = 0.0;
  m_direction[2] = 1.0;
  m_lengthDirection[0] = 1.0;
  m_lengthDirection[1] = m_lengthDirection[2] = 0.0;
  m_majorDiameter = m_traits.fallbackMajor;
  m_width = 3.0;
  m_depth = 2.0;
  m_color[0] = 0.2;
  m_color[1] = 0.2;
  m_color[2] = 1.0;
  // The colour above is therefore provisional: at store time GetCommonPartColor may replace it,
  // and it is what remains when the part has none to give.
  m_useCommonPartColor = 1;
  if (!m_inPattern) {
    m_pSizeTol->SetLimits(-0.05, 0.05);
    m_pSizeTol->m_present = 1;
    m_pSizeTol->m_sizeType = 2;
    m_pLocTol->SetZoneSize(0.025);
    m_pLocTol->m_present = 1;
    m_pLocTol->m_characteristic = 10;
    m_sizeDistrib = m_locOrtDistrib = m_formDistrib = 1;
    m_sizeSkewness = m_sizeKurtosis = 0.0;
    m_locOrtSkewness = m_locOrtKurtosis = 0.0;
    m_formSkewness = m_formKurtosis = 0.0;
  }
  m_name = m_traits.fallbackName;
  m_description.Empty();
  m_notes.Empty();
}

// Reads through m_pElement, which has to refer to the template by now.
HRESULT CFeatElongatedData::LoadTemplate(bool library) {
  if (FAILED(LoadNameAndDescription())) return E_FAIL;
  if (FAILED(ReadGeometry(m_pElement))) return E_FAIL;

  CComQIPtr<IAPFeature> feature(m_pElement.p);
  if (feature) {
    if (FAILED(featsteps::ReadTemplateColor(feature, m_color, &m_useCommonPartColor))) return E_FAIL;
    if (FAILED(featsteps::ReadNotes(feature, &m_notes))) return E_FAIL;
    if (!m_inPattern) {
      featsteps::ReplaceAllByCopy(*this, library);
    }
    if (FAILED(featsteps::ReadDistributions(feature, *this))) return E_FAIL;
    // The template's own library link is not taken: the class found below is.
    featsteps::ReadSourceAndLink(feature, *this, &m_prefRadio, &m_override, &m_sigmaRange, false);
  }
  // Preset to 0 because the lookup's result is not checked: when no id is delivered, flag and id
  // both end as 0 and the feature has no library link.
  int id = 0;
  FindFirstLibraryClass(&id);
  m_libraryId = id;
  m_libraryFlag = id != 0 ? 1 : 0;
  return S_OK;
}

// ---- validation

HRESULT CFeatElongatedData::Validate() {
  // All checks run, so the person sees every problem at once. The heading is set even when nothing
  // fails, so judge by the returned HRESULT and not by an empty text.
  m_errorText.Empty();
  m_errorText.Format("%s", "The following errors have occurred: \n\n");
  bool failed = false;
  auto check = [&](bool fails, const char* message) {
    if (!fails) return;
    m_errorText += message;
    failed = true;
  };
  // A size or direction that is not finite is no value at all.
  check(!Finite3(m_direction) || Zero3(m_direction), "Direction Vector can not be 0,0,0. \n");
  check(!Finite3(m_lengthDirection) || Zero3(m_lengthDirection), "Length Direction Vector can not be 0,0,0. \n");
  // Written as !(x > 0) because a greater-than test with NaN is false, so NaN is refused too;
  // isfinite then catches infinity.
  check(!(m_majorDiameter > 0.0) || !std::isfinite(m_majorDiameter), "Major Diameter must be greater than 0. \n");
  check(!(m_width > 0.0) || !std::isfinite(m_width), "Width must be greater than 0. \n");
  check(!(m_depth > 0.0) || !std::isfinite(m_depth), "Depth must be greater than 0. \n");
  // The difference is the centre distance that WriteGeometry hands to the slot: a major diameter
  // of 5 with a width of 5 leaves 0 and is refused.
  if (m_traits.slot)
    check(!(m_majorDiameter - m_width > 0.0), "Major - Minor Dia must be greater than 0. \n");
  CKYTVector up(m_direction);
  CKYTVector length(m_lengthDirection);
  // A tab measures against the vector SetIJK leaves, (0, 0, 1) for a
  // length direction too small to take.
  if (!m_traits.slot) {
    length = CKYTVector();
    if (Finite3(m_lengthDirection)) length.SetIJK(m_lengthDirection);
  }
  // Starts false and the call's result is ignored, so a comparison that sets nothing counts as not
  // perpendicular.
  bool perpendicular = false;
  up.IsPerpendicular(length, &perpendicular);
  check(!perpendicular, "Length vector must be perpendicular to Up vector \n");
  return failed ? E_FAIL : S_OK;
}

// ---- storing

HRESULT CFeatElongatedData::ReadPlacement(IUnknown* element, double location[3], double up[3], double length[3]) {
  // Fills the caller's arrays and not the members, because during an edit the members already hold
  // the new placement.
  Geometry geometry(element, m_traits.slot);
  if (!geometry || FAILED(geometry.Apply([&](auto* g) { return g->GetLocation(location); })) ||
      FAILED(geometry.Apply([&](auto* g) { return g->GetUpDirection(up); })) ||
      FAILED(geometry.Apply([&](auto* g) { return g->GetLengthDirection(length); })))
    return E_FAIL;
  return S_OK;
}

HRESULT CFeatElongatedData::WriteGeometry(IUnknown* element) {
  // The interfaces take the length direction before the up direction, the reverse of this class's
  // own SetGeometry.
  const double* a = m_anchor;
  const double* l = m_lengthDirection;
  const double* u = m_direction;
  if (m_traits.slot) {
    CComQIPtr<IAPSlotFeature> slot(element);
    if (!slot) return E_FAIL;
    return slot->SetGeometry(a[0], a[1], a[2], l[0], l[1], l[2], u[0], u[1], u[2], m_majorDiameter - m_width,
                             m_width / 2.0, m_depth);
  }
  CComQIPtr<IAPTabFeature> tab(element);
  if (!tab) return E_FAIL;
  // The last three arguments are not fields of their own: a major diameter of 10 and a width of 4
  // give 15 and 6, followed by a fixed 2. ReadGeometry does not read them back.
  return tab->SetGeometry(a[0], a[1], a[2], l[0], l[1], l[2], u[0], u[1], u[2], m_majorDiameter, m_width, m_depth,
                          1.5 * m_majorDiameter, 1.5 * m_width, 2.0);
}

// Also reached from RefreshEdited through the virtual call, so an edited default goes the same way
// as a new one: slots and tabs use different calls of the document.
HRESULT CFeatElongatedData::RegisterLibraryDefault(IAPDocument* processDocument, IAPFeature3* feature) {
  CComQIPtr<IAPDocument2> document2(processDocument);
  if (!document2 || !feature) return E_FAIL;
  if (m_traits.slot) return FAILED(document2->SetLibraryFeatureAsDefault(feature)) ? E_FAIL : S_OK;
  return FAILED(document2->SetDefaultLibraryClass(feature)) ? E_FAIL : S_OK;
}

// Differs from the base in sending library elements through RegisterLibraryDefault, which gives
// tabs their own call and refuses a null IAPFeature3.
HRESULT CFeatElongatedData::Register(IAPDocument* processDocument, IAPNode* node) {
  CComQIPtr<IAPFeature> feature(node);
  if (!feature) return E_FAIL;
  CComQIPtr<IAPElement5> element5(feature.p);
  if (!element5) return E_FAIL;
  long isLibrary = 0;
  element5->GetIsLibraryElement(&isLibrary);
  if (isLibrary) {
    CComQIPtr<IAPFeature3> feature3(feature.p);
    return RegisterLibraryDefault(processDocument, feature3);
  }
  return FAILED(processDocument->SetFeatureAsDefault(feature)) ? E_FAIL : S_OK;
}

HRESULT CFeatElongatedData::StoreToModel() {
  CComPtr<IAPDocument> processDocument, libraryDocument;
  if (FAILED(GetStoreDocuments(&processDocument, &libraryDocument))) return E_FAIL;

  const int mode = m_mode == QX_RECORD_CREATE || m_mode == QX_RECORD_DEFAULT_FEATURE ? m_mode : QX_RECORD_EDIT;

  // The store object lives until this function ends. Commit is called only inside FinishStore, so
  // each return before that leaves without committing.
  CFeatStore store(*this, mode, m_traits.slot ? CLSID_APSlotFeature : CLSID_APTabFeature);
  if (FAILED(BeginStore(store, processDocument, libraryDocument, m_libraryDocument == 1))) return E_FAIL;
  IAPElement* element = m_pElement;
  CComQIPtr<IAPFeature> feature(element);
  if (!feature) return E_FAIL;
  if (FAILED(store.WriteTexts())) return E_FAIL;

  // For a default feature or one in the library this yields -1, the mark that LoadEdit recognises.
  // The result is ignored: if the part's file name cannot be read, m_color goes out as it is.
  if (m_useCommonPartColor)
    GetCommonPartColor(m_isDefault || m_libraryDocument == 1, &m_color[0], &m_color[1], &m_color[2]);
  if (FAILED(feature->SetFeatureColor(m_color[0], m_color[1], m_color[2]))) return E_FAIL;
  if (!Geometry(element, m_traits.slot)) return E_FAIL;

  CKYTTransform move;
  // The old placement can be read only before WriteGeometry replaces it. The move is built from
  // the old frame and the new one for the point children; the other modes do not use it.
  if (mode == QX_RECORD_EDIT) {
    double p0[3], u0[3], l0[3];
    if (FAILED(ReadPlacement(element, p0, u0, l0))) return E_FAIL;
    move.SetFromFrames(PlacementFrame(p0, u0, l0), PlacementFrame(m_anchor, m_direction, m_lengthDirection));
  }

  CComQIPtr<IAPFeature3> feature3(feature.p);
  featsteps::WriteSourceAndLink(feature, feature3, *this, m_prefRadio, m_override, m_sigmaRange);
  if (FAILED(WriteGeometry(element))) return E_FAIL;

  if (!m_inPattern && FAILED(featsteps::StoreTolerances(*this))) return E_FAIL;

  if (FAILED(featsteps::WriteDistributions(feature, *this))) return E_FAIL;

  // The lambda captures by reference, which holds because FinishStore calls it before returning.
  // It runs for edits only and moves the point children before the element is placed.
  return FinishStore(store, processDocument, mode, m_libraryDocument == 1, m_isDefault == 1,
                     [&] { return featsteps::MovePointChildren(store.Node(), move, true, m_pView); });
}

// ---- library lookups

// S_OK and the default class of the type (and the library that holds it);
// S_FALSE when the library has none; E_FAIL when the walk could not be
// made. Slots and tabs alike: a new feature links the class it is made
// from, the template search's.
HRESULT CFeatElongatedData::FindClass(IAPElement** found, IAPDocument** library) {
  if (!m_pView) return E_FAIL;
  CComPtr<IProcessDocManager> manager;
  if (FAILED(m_pView->GetProcessDoc(&manager)) || !manager) return E_FAIL;
  CComQIPtr<IProcessDocManager2> manager2(manager.p);
  if (!manager2) return E_FAIL;
  CComPtr<IAPDocument> document;
  if (FAILED(manager2->GetToleranceLibraryDocument(&document)) || !document) return E_FAIL;
  CComQIPtr<IAPDocument2> document2(document.p);
  if (!document2) return E_FAIL;
  CComPtr<IAPPointerList> list;
  if (FAILED(qx::NewPointerList(&list))) return E_FAIL;
  // A list that cannot be had counts as a library without defaults, hence S_FALSE. S_FALSE passes
  // SUCCEEDED, so callers have to compare with S_OK before using the found element.
  HRESULT listed = document2->GetLibraryDefaults(list);
  if (FAILED(listed)) return S_FALSE;
  int length = 0;
  if (FAILED(list->GetLength(&length))) return E_FAIL;
  for (int i = 0; i < length; ++i) {
    CComPtr<IAPElement> element;
    if (FAILED(list->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&element)))) return E_FAIL;
    // The first match in list order wins. Detach hands the references to the caller, and library
    // may be null when only the class is wanted.
    if (element && Geometry(element, m_traits.slot)) {
      *found = element.Detach();
      if (library) *library = document.Detach();
      return S_OK;
    }
  }
  return S_FALSE;
}

HRESULT CFeatElongatedData::GetLibraryGroupName(CString* groupName) {
  CComPtr<IAPElement> found;
  CComPtr<IAPDocument> library;
  HRESULT hr = FindClass(&found, &library);
  // The outcomes differ only in the text: no class empties it, a failed walk leaves it as the
  // caller had it, and the function returns S_OK each time.
  if (hr == S_FALSE) groupName->Empty();
  if (hr == S_OK) featsteps::ReadGroupName(library, found, groupName);
  return S_OK;
}

HRESULT CFeatElongatedData::GetLibraryClassName(CString* className) {
  return featsteps::LibraryClassName([this](IAPElement** e) { return FindClass(e, nullptr); }, className);
}

HRESULT CFeatElongatedData::FindFirstLibraryClass(int* libraryId) {
  return featsteps::FirstLibraryClass([this](IAPElement** e) { return FindClass(e, nullptr); }, libraryId);
}

// ---- accessors

HRESULT CFeatElongatedData::SetProperties(CString name, CString description, CString notes, double x, double y,
                                          double z, double ui, double uj, double uk, double li, double lj, double lk,
                                          double majorDiameter, double width, double depth, double r, double g,
                                          double b) {
  if (FAILED(SetName(std::move(name))) || FAILED(SetDescription(std::move(description))) ||
      FAILED(SetNotes(std::move(notes))) ||
      FAILED(SetGeometry(x, y, z, ui, uj, uk, li, lj, lk, majorDiameter, width, depth)) || FAILED(SetColor(r, g, b)))
    return E_FAIL;
  return S_OK;
}

// The two tolerance outputs are the feature's own objects, not copies: a change made through them
// reaches this feature, and they are not the caller's to delete.
HRESULT CFeatElongatedData::GetProperties(CString* name, CString* description, CString* notes, double* x,
                                          double* y, double* z, double* ui, double* uj, double* uk, double* li,
                                          double* lj, double* lk, double* majorDiameter, double* width,
                                          double* depth, double* r, double* g, double* b, CSizeTolerance** size,
                                          CGdtTolerance** location) const {
  if (FAILED(GetName(name)) || FAILED(GetDescription(description)) || FAILED(GetNotes(notes)) ||
      FAILED(GetGeometry(x, y, z, ui, uj, uk, li, lj, lk, majorDiameter, width, depth)) ||
      FAILED(GetColor(r, g, b)) || FAILED(GetSizeTolerance(size)) || FAILED(GetLocationTolerance(location)))
    return E_FAIL;
  return S_OK;
}

HRESULT CFeatElongatedData::SetGeometry(double x, double y, double z, double ui, double uj, double uk, double li,
                                        double lj, double lk, double majorDiameter, double width, double depth) {
  // Takes any numbers, zero and NaN included; Validate is where they are judged.
  SetAnchor(x, y, z);
  SetDirection(ui, uj, uk);
  SetLengthDirection(li, lj, lk);
  m_majorDiameter = majorDiameter;
  m_width = width;
  m_depth = depth;
  return S_OK;
}

HRESULT CFeatElongatedData::GetGeometry(double* x, double* y, double* z, double* ui, double* uj, double* uk,
                                        double* li, double* lj, double* lk, double* majorDiameter, double* width,
                                        double* depth) const {
  GetAnchor(x, y, z);
  GetDirection(ui, uj, uk);
  GetLengthDirection(li, lj, lk);
  *majorDiameter = m_majorDiameter;
  *width = m_width;
  *depth = m_depth;
  return S_OK;
}

namespace {
// These four helpers always return S_OK, which lets an accessor be a single return statement. None
// tests its pointers, so outputs must not be null.
HRESULT Put3(double* to, double a, double b, double c) {
  to[0] = a;
  to[1] = b;
  to[2] = c;
  return S_OK;
}
HRESULT Get3(const double* from, double* a, double* b, double* c) {
  *a = from[0];
  *b = from[1];
  *c = from[2];
  return S_OK;
}
// T is deduced from both arguments, so field and value must have exactly the same type; a long for
// an int field does not compile.
template <class T>
HRESULT Put(T& to, T value) {
  to = value;
  return S_OK;
}
template <class T>
HRESULT Get(const T& from, T* out) {
  *out = from;
  return S_OK;
}
}  // namespace

HRESULT CFeatElongatedData::SetAnchor(double x, double y, double z) { return Put3(m_anchor, x, y, z); }
HRESULT CFeatElongatedData::GetAnchor(double* x, double* y, double* z) const { return Get3(m_anchor, x, y, z); }
HRESULT CFeatElongatedData::SetDirection(double i, double j, double k) { return Put3(m_direction, i, j, k); }
HRESULT CFeatElongatedData::GetDirection(double* i, double* j, double* k) const {
  return Get3(m_direction, i, j, k);
}
HRESULT CFeatElongatedData::SetLengthDirection(double i, double j, double k) {
  return Put3(m_lengthDirection, i, j, k);
}
HRESULT CFeatElongatedData::GetLengthDirection(double* i, double* j, double* k) const {
  return Get3(m_lengthDirection, i, j, k);
}
HRESULT CFeatElongatedData::SetMajorDiameter(double value) { return Put(m_majorDiameter, value); }
HRESULT CFeatElongatedData::GetMajorDiameter(double* value) const { return Get(m_majorDiameter, value); }
HRESULT CFeatElongatedData::SetWidth(double value) { return Put(m_width, value); }
HRESULT CFeatElongatedData::GetWidth(double* value) const { return Get(m_width, value); }
HRESULT CFeatElongatedData::SetDepth(double value) { return Put(m_depth, value); }
HRESULT CFeatElongatedData::GetDepth(double* value) const { return Get(m_depth, value); }
HRESULT CFeatElongatedData::SetColor(double r, double g, double b) { return Put3(m_color, r, g, b); }
HRESULT CFeatElongatedData::GetColor(double* r, double* g, double* b) const { return Get3(m_color, r, g, b); }
// While this is nonzero, StoreToModel may overwrite a colour given to SetColor with the part's.
HRESULT CFeatElongatedData::SetUseCommonPartColor(int use) { return Put(m_useCommonPartColor, use); }
HRESULT CFeatElongatedData::GetUseCommonPartColor(int* use) const { return Get(m_useCommonPartColor, use); }
// StoreToModel asks FinishStore to register a default only for exactly 1, while its colour step
// takes any nonzero value; pass 0 or 1.
HRESULT CFeatElongatedData::SetIsDefault(int isDefault) { return Put(m_isDefault, isDefault); }
HRESULT CFeatElongatedData::GetIsDefault(int* isDefault) const { return Get(m_isDefault, isDefault); }
HRESULT CFeatElongatedData::SetIsInPattern(int inPattern) { return Put(m_inPattern, inPattern); }
HRESULT CFeatElongatedData::GetIsInPattern(int* inPattern) const { return Get(m_inPattern, inPattern); }
HRESULT CFeatElongatedData::SetDataSource(int source) { return Put(m_dataSource, source); }
HRESULT CFeatElongatedData::GetDataSource(int* source) const { return Get(m_dataSource, source); }
HRESULT CFeatElongatedData::SetSigmaRange(int range) { return Put(m_sigmaRange, range); }
HRESULT CFeatElongatedData::GetSigmaRange(int* range) const { return Get(m_sigmaRange, range); }
HRESULT CFeatElongatedData::SetSizeTolerance(CSizeTolerance* tolerance) { return Put(m_pSizeTol, tolerance); }
HRESULT CFeatElongatedData::GetSizeTolerance(CSizeTolerance** tolerance) const {
  return Get(m_pSizeTol, tolerance);
}
HRESULT CFeatElongatedData::SetLocationTolerance(CGdtTolerance* tolerance) { return Put(m_pLocTol, tolerance); }
HRESULT CFeatElongatedData::GetLocationTolerance(CGdtTolerance** tolerance) const {
  return Get(m_pLocTol, tolerance);
}
HRESULT CFeatElongatedData::GetErrorText(CString* text) const { return Get(m_errorText, text); }
// The answer is the flag inverted: a linked feature gives 0, one without a link gives 1.
HRESULT CFeatElongatedData::GetLibraryChoice(int* choice) const {
  *choice = m_libraryFlag ? 0 : 1;
  return S_OK;
}
