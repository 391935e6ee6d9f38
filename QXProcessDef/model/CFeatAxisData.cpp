/*
 * Loads, checks and stores the data of one axis feature, as a hole or as a pin. Construction
 * creates the tolerances and then loads, from the element itself in edit mode, otherwise from a
 * template or from the fallback values of the traits. The accessors change the fields, Validate
 * judges them as a separate step that StoreToModel does not run itself, and StoreToModel writes
 * them out. An edit also carries the child points along, using the transform from the old axis
 * frame to the new one. The library lookups at the end share FindClass, which walks the default
 * classes of the tolerance library.
 */
#include "model/CFeatAxisData.h"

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
#include "model/FeatureSourceAndLink.h"
#include "model/FeatureTemplateSearch.h"
#include "model/FeatureTolerances.h"
#include "model/FeatureVectors.h"
#include "model/ModelLookup.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

namespace {

// The model's own factors, kept as they are (not a true pi / 180).
constexpr double kDegToRad = 0.01745329251993889;
// The two factors are reciprocals of each other to double precision, so an angle read in radians,
// shown in degrees and set again keeps its value. Replacing only one with the exact figure would
// shift the angle by about 2.5e-13 of itself on each round trip.
constexpr double kRadToDeg = 57.29577951309679;

using featsteps::Finite3;
using featsteps::ReadDistribution;
using featsteps::MakeUnit;

// The plain and tapered reads are the same calls on either type's interfaces.
template <class Geometry>
HRESULT ReadAxis(Geometry* g, CFeatAxisData& f) {
  // The model keeps a radius and this class a diameter: a radius of 5 loads as 10, and
  // StoreToModel halves it again.
  double radius = 0.0;
  if (FAILED(g->GetRadius(&radius))) return E_FAIL;
  f.m_diameter = 2.0 * radius;
  if (FAILED(g->GetHeight(&f.m_height)) || FAILED(g->GetDirection(f.m_direction)) ||
      FAILED(g->GetLocation(f.m_anchor)))
    return E_FAIL;
  return S_OK;
}

// Reads the axis, then the angle in radians, and derives the degrees from it. With entry false, as
// the template load passes it, the second height and the typed taper entry keep the values they
// had.
template <class Tapered>
HRESULT ReadTaper(Tapered* g, CFeatAxisData& f, bool entry) {
  if (FAILED(ReadAxis(g, f)) || FAILED(g->GetTaperAngle(&f.m_taperAngleRad))) return E_FAIL;
  f.m_taperAngle = f.m_taperAngleRad * kRadToDeg;
  if (!entry) return S_OK;
  if (FAILED(g->GetHeight2(&f.m_height2)) || FAILED(g->GetTaperEntry(&f.m_taperEntryValue, &f.m_taperEntryCode)))
    return E_FAIL;
  return S_OK;
}

// The geometry interface of a stored element, whichever type and kind.
struct AxisGeometry {
  // The one owning pointer of the struct; the typed pointers below borrow its reference and are
  // valid only as long as it is held.
  CComPtr<IUnknown> keep;
  IAPHoleFeature* hole = nullptr;
  IAPTaperedHoleFeature* taperedHole = nullptr;
  IAPPinFeature* pin = nullptr;
  IAPTaperedPinFeature* taperedPin = nullptr;

  // Sets exactly one typed pointer on success and none on failure, so a failed Query may be
  // followed by another on the same object. After a success use a fresh object, since the pointer
  // already set would stay beside the new one.
  bool Query(IUnknown* element, bool isHole, bool tapered) {
    void* out = nullptr;
    REFIID iid = isHole ? (tapered ? IID_IAPTaperedHoleFeature : IID_IAPHoleFeature)
                        : (tapered ? IID_IAPTaperedPinFeature : IID_IAPPinFeature);
    if (!element || FAILED(element->QueryInterface(iid, &out)) || !out) return false;
    if (isHole && tapered) taperedHole = static_cast<IAPTaperedHoleFeature*>(out);
    else if (isHole) hole = static_cast<IAPHoleFeature*>(out);
    else if (tapered) taperedPin = static_cast<IAPTaperedPinFeature*>(out);
    else pin = static_cast<IAPPinFeature*>(out);
    // Attach takes over the reference that QueryInterface has already counted, so there is no
    // extra AddRef to balance.
    keep.Attach(static_cast<IUnknown*>(out));
    return true;
  }
  // Call the Apply functions only after a successful Query: the last pointer is passed on without
  // a test, so it would be null otherwise.
  template <class Fn>
  HRESULT Apply(Fn fn) {
    if (hole) return fn(hole);
    if (taperedHole) return fn(taperedHole);
    if (pin) return fn(pin);
    return fn(taperedPin);
  }
  // Separate from Apply because the callback is compiled for each type it may receive. The plain
  // SetGeometry takes eleven arguments and the tapered one thirteen, so one lambda holding either
  // call could not serve all four interfaces.
  template <class Fn>
  HRESULT ApplyPlain(Fn fn) {
    if (hole) return fn(hole);
    return fn(pin);
  }
  template <class Fn>
  HRESULT ApplyTapered(Fn fn) {
    if (taperedHole) return fn(taperedHole);
    return fn(taperedPin);
  }
};

}  // namespace

// The traits are kept by reference and must outlive this object. The kind starts as plain; only
// LoadEdit changes it while loading.
CFeatAxisData::CFeatAxisData(const QXAxisTraits& traits, int mode, IAPElement* element, IProcessViewManager* view,
                             IAPElement* parent, BYTE libraryDocument, CTolLibDialog* libDialog)
    : CFeatData(traits.nodeType, element, view, parent),
      m_mode(mode),
      m_libraryDocument(libraryDocument),
      m_pLibDialog(libDialog),
      m_kind(traits.plainKind),
      m_traits(traits) {
  // Must be settled before the load, because a member of a pattern neither loads nor receives
  // tolerances of its own.
  if (parent) {
    CComQIPtr<IAPPatternFeature> pattern(parent);
    m_inPattern = pattern ? 1 : 0;
  }
  // Comes before the load, since LoadFallback writes straight through the tolerance pointers.
  featsteps::MakeTolerances(*this);
  // During construction this call reaches the version of this class, even if a derived type
  // overrides it.
  LoadFromModel();
}

CFeatAxisData::~CFeatAxisData() {
  featsteps::DeleteTolerances(*this);
}

// ---- loading

HRESULT CFeatAxisData::LoadFromModel() {
  // LoadEdit only ever turns this flag on, so a repeated load needs it cleared first.
  m_useCommonPartColor = 0;
  m_isDefault = 0;
  switch (m_mode) {
    case QX_RECORD_EDIT: return LoadEdit();
    case QX_RECORD_DEFAULT_FEATURE: m_isDefault = 1; return LoadCreate();
    case QX_RECORD_CREATE: return LoadCreate();
    // Any other mode reads nothing and leaves the remaining fields as they are.
    default: return S_OK;
  }
}

// The filter LoadCreate gives to the template search. It is wider than MatchesClass: a hole that
// answers only the tapered interface passes here but not there.
bool CFeatAxisData::AnswersGeometry(IUnknown* element) const {
  AxisGeometry plain, tapered;
  return plain.Query(element, m_traits.hole, false) || tapered.Query(element, m_traits.hole, true);
}

HRESULT CFeatAxisData::LoadEdit() {
  // Set before anything can fail, so it holds even when the edit load returns early.
  m_kindLock = 1;
  if (!m_pElement) return E_FAIL;
  if (FAILED(LoadNameAndDescription())) return E_FAIL;

  AxisGeometry geometry;
  // Tapered is asked first here, the reverse of LoadTemplate, so an element that answers both
  // interfaces is edited as tapered. One that answers neither keeps the kind and geometry already
  // in the fields, and the load goes on.
  if (geometry.Query(m_pElement, m_traits.hole, true)) {
    m_kind = m_traits.taperedKind;
    if (FAILED(geometry.ApplyTapered([&](auto* g) { return ReadTaper(g, *this, true); }))) return E_FAIL;
  } else if (geometry.Query(m_pElement, m_traits.hole, false)) {
    m_kind = m_traits.plainKind;
    if (FAILED(geometry.Apply([&](auto* g) { return ReadAxis(g, *this); }))) return E_FAIL;
  }

  // An element that is no IAPFeature still loads successfully, with just its name, description and
  // geometry.
  CComQIPtr<IAPFeature> feature(m_pElement.p);
  if (!feature) return S_OK;
  if (FAILED(feature->GetFeatureColor(&m_color[0], &m_color[1], &m_color[2]))) return E_FAIL;
  // A negative red component stands for the common part colour: a stored red of -1.0 sets the
  // flag, while 0.0 is an ordinary colour. The negative value stays in m_color until the store
  // asks for the real one.
  if (m_color[0] < 0.0) m_useCommonPartColor = 1;
  if (FAILED(featsteps::ReadNotes(feature, &m_notes))) return E_FAIL;
  // StoreToModel skips the tolerances under the same test, so the two conditions have to change
  // together.
  if (!m_inPattern) {
    featsteps::LoadTolerances(*this);
  }
  // Read in a pattern too: the store writes them there, and skipping them
  // would reset a member's distributions on every edit.
  if (FAILED(featsteps::ReadDistributions(feature, *this))) return E_FAIL;
  featsteps::ReadSourceAndLink(feature, *this, &m_prefRadio, &m_override, &m_sigmaRange, true);
  return S_OK;
}

// Only a search that fails is an error. Finding no template is a normal outcome, answered with the
// fallback values and S_OK.
HRESULT CFeatAxisData::LoadCreate() {
  bool library = false, found = false;
  auto matches = [this](IAPElement* e) { return AnswersGeometry(e); };
  if (FAILED(featsteps::FindTemplate(*this, matches, &library, &found))) return E_FAIL;
  if (!found) {
    LoadFallback();
    return S_OK;
  }
  return LoadTemplate(library);
}

// Puts the axis at the origin, pointing along +Z. The kind, the taper fields and the second height
// are not touched.
void CFeatAxisData::LoadFallback() {
  m_anchor[0] = m_anchor[1] = m_anchor[2] = 0.0;
  m_direction[0] = m_direction[1] = 0.0;
  m_direction[2] = 1.0;
  m_diameter = m_traits.fallbackDiameter;
  m_height = m_traits.fallbackHeight;
  m_color[0] = 0.2;
  m_color[1] = 0.2;
  m_color[2] = 1.0;
  // With the flag on, the colour above is provisional: StoreToModel passes m_color to the common
  // colour lookup before writing it.
  m_useCommonPartColor = 1;
  // Outside a pattern a new feature starts with size limits of -0.05 and 0.05 and a location zone
  // of 0.025, while orientation and form are marked absent. Inside a pattern the tolerances and
  // distributions stay as they were.
  if (!m_inPattern) {
    m_pSizeTol->SetLimits(-0.05, 0.05);
    m_pSizeTol->m_present = 1;
    m_pSizeTol->m_sizeType = 2;
    m_pLocTol->SetZoneSize(0.025);
    m_pLocTol->m_zoneShape = 3;
    m_pLocTol->m_present = 1;
    m_pLocTol->m_characteristic = 10;
    m_pOrtTol->m_present = 0;
    m_pFormTol->m_present = 0;
    m_sizeDistrib = m_locOrtDistrib = m_formDistrib = 1;
    m_sizeSkewness = m_sizeKurtosis = 0.0;
    m_locOrtSkewness = m_locOrtKurtosis = 0.0;
    m_formSkewness = m_formKurtosis = 0.0;
  }
  m_name = m_traits.fallbackName;
  m_description.Empty();
  m_notes.Empty();
}

HRESULT CFeatAxisData::LoadTemplate(bool library) {
  if (FAILED(LoadNameAndDescription())) return E_FAIL;

  AxisGeometry plain, tapered;
  // Plain is asked first. A template that answers both interfaces is read as plain unless
  // templateReadsBoth is set; then the tapered read comes second and overwrites anchor, direction,
  // diameter and height as well as adding the angle.
  if (plain.Query(m_pElement, m_traits.hole, false)) {
    if (FAILED(plain.Apply([&](auto* g) { return ReadAxis(g, *this); }))) return E_FAIL;
    if (m_traits.templateReadsBoth && tapered.Query(m_pElement, m_traits.hole, true) &&
        FAILED(tapered.ApplyTapered([&](auto* g) { return ReadTaper(g, *this, false); })))
      return E_FAIL;
  } else if (tapered.Query(m_pElement, m_traits.hole, true)) {
    if (FAILED(tapered.ApplyTapered([&](auto* g) { return ReadTaper(g, *this, false); }))) return E_FAIL;
  }

  CComQIPtr<IAPFeature> feature(m_pElement.p);
  if (feature) {
    if (FAILED(featsteps::ReadTemplateColor(feature, m_color, &m_useCommonPartColor))) return E_FAIL;
    if (FAILED(featsteps::ReadNotes(feature, &m_notes))) return E_FAIL;
    if (!m_inPattern) {
      // A pattern member skips this step but still takes its distributions from the template
      // below.
      featsteps::ReplaceAllByCopy(*this, library);
    }
    if (FAILED(featsteps::ReadDistributions(feature, *this))) return E_FAIL;
    featsteps::ReadSourceAndLink(feature, *this, &m_prefRadio, &m_override, &m_sigmaRange, false);
  }
  // Starts at zero because the lookup can leave its output as passed in while still returning
  // S_OK. Zero is then taken as no library class, and m_libraryFlag follows from it.
  unsigned int id = 0;
  FindFirstLibraryClass(&id);
  m_libraryId = static_cast<int>(id);
  m_libraryFlag = id != 0 ? 1 : 0;
  return S_OK;
}

// ---- validation

HRESULT CFeatAxisData::Validate() {
  // The messages pile up so that one call reports every failing field. The heading is written even
  // when nothing fails, so judge by the returned HRESULT and not by whether the text is empty.
  m_errorText.Empty();
  m_errorText.Format("%s", "The following errors have occurred: \n\n");
  bool failed = false;
  auto check = [&](bool fails, const char* message) {
    if (!fails) return;
    m_errorText += message;
    failed = true;
  };
  // A direction that is not finite is no direction at all.
  check(!Finite3(m_direction) || (m_direction[0] == 0.0 && m_direction[1] == 0.0 && m_direction[2] == 0.0),
        "Direction Vector can not be 0,0,0. \n");
  // Written as a negated comparison so that NaN fails too, as NaN <= 0.0 would be false; the
  // second test catches infinity.
  check(!(m_diameter > 0.0) || !std::isfinite(m_diameter), "Diameter must be greater than 0. \n");
  check(!(m_height > 0.0) || !std::isfinite(m_height), "Height must be greater than 0. \n");
  check(!(m_height2 >= 0.0) || !std::isfinite(m_height2), "Height2 must be greater than or equal to 0. \n");
  // Runs for plain features as well, whose untouched initial value of -181.0 passes. Negative
  // angles are accepted; just zero and values that are not finite are refused.
  check(m_taperAngle == 0.0 || !std::isfinite(m_taperAngle), "Taper Angle can not be equal to 0. \n");
  return failed ? E_FAIL : S_OK;
}

// ---- storing

bool CFeatAxisData::GetPerpendicularVector(const double dir[3], double out[3]) {
  // The pivot is the non-zero component with the highest index, so the divisions below never
  // divide by zero. For the zero vector the function returns false and leaves out untouched.
  int pivot = -1;
  for (int i = 2; i >= 0 && pivot < 0; --i)
    if (std::fabs(dir[i]) > 0.0) pivot = i;
  if (pivot < 0) return false;
  // Picks the two other indices in rising order: pivot 0 gives 1 and 2, pivot 1 gives 0 and 2,
  // pivot 2 gives 0 and 1.
  int a = pivot == 0 ? 1 : 0;
  int b = pivot == 2 ? 1 : 2;
  double ra = dir[a] / dir[pivot];
  double rb = dir[b] / dir[pivot];
  // The 1 goes to the component with the smaller ratio, which keeps the pivot component small. For
  // (1, 2, 2) the ratios are 0.5 and 1, so the result is (1, 0, -0.5), whose dot product with the
  // input is 1 - 1 = 0.
  out[a] = std::fabs(ra) <= std::fabs(rb) ? 1.0 : 0.0;
  out[b] = out[a] == 0.0 ? 1.0 : 0.0;
  out[pivot] = -(ra * out[a]) - rb * out[b];
  return true;
}

namespace {

// The frame of an axis at origin: Z along the axis, X its perpendicular.
CKYTRefFrame AxisFrame(const double origin[3], const double unitDirection[3]) {
  // This default remains for a zero direction, since GetPerpendicularVector then writes nothing.
  double perp[3] = {1.0, 0.0, 0.0};
  // The perpendicular depends on the direction alone, so two axes with equal directions get equal
  // frame axes. An edit that only shifts the anchor therefore brings in no turn about the axis.
  CFeatAxisData::GetPerpendicularVector(unitDirection, perp);
  CKYTVector z(unitDirection), x(perp), unitX;
  // The perpendicular has a 1 in one component and is generally longer than one, so it is scaled
  // before it becomes a frame axis.
  x.GetUnit(&unitX);
  CKYTPoint o;
  o.SetXYZ(origin);
  CKYTRefFrame frame;
  frame.SetOrigin(o);
  frame.SetAxesSwapped(z, unitX);
  return frame;
}

}  // namespace

// Applies the move of the axis to each direct child that is a point feature. It stops at the first
// failing call, and children handled before that stay moved.
HRESULT CFeatAxisData::MoveChildren(IAPNode* node, const CKYTTransform& move) {
  int count = 0;
  if (FAILED(node->GetNumChildren(&count))) return E_FAIL;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    if (FAILED(node->GetChild(i, &child))) return E_FAIL;
    CComQIPtr<IAPPointFeature> point(child.p);
    // Children of other types are passed over and stay where they are.
    if (!point) continue;
    double p[3], n[3], size = 0.0;
    if (FAILED(point->GetLocation(p))) return E_FAIL;
    double p1[3], q[3], q1[3];
    move.TransformXYZ(p, p1);
    if (FAILED(point->GetDirection(n))) return E_FAIL;
    // A direction must turn but not shift, so it is carried as the difference of two moved points.
    // With a shift of (5, 0, 0), p at the origin and n = (0, 0, 1), the points land on (5, 0, 0)
    // and (5, 0, 100), and n comes back as (0, 0, 1).
    for (int c = 0; c < 3; ++c) q[c] = p[c] + 100.0 * n[c];
    move.TransformXYZ(q, q1);
    double n1[3];
    for (int c = 0; c < 3; ++c) n1[c] = (q1[c] - p1[c]) / 100.0;
    if (FAILED(point->GetSize(&size))) return E_FAIL;
    if (FAILED(point->SetGeometry(p1[0], p1[1], p1[2], n1[0], n1[1], n1[2], size))) return E_FAIL;
    CComQIPtr<IAPFeature> feature(child.p);
    CComQIPtr<IAPElement> element(feature.p);
    // Reached only once the new geometry of this child has been accepted.
    if (feature && element) m_pView->DeletePDocElementAnn(element);
  }
  return S_OK;
}

HRESULT CFeatAxisData::StoreToModel() {
  CComPtr<IAPDocument> processDocument, libraryDocument;
  if (FAILED(GetStoreDocuments(&processDocument, &libraryDocument))) return E_FAIL;

  // Any kind other than taperedKind is stored as plain.
  const bool tapered = m_kind == m_traits.taperedKind;
  // Every mode besides create and default feature is stored as an edit, although LoadFromModel
  // reads nothing for unknown modes.
  const int mode = m_mode == QX_RECORD_CREATE || m_mode == QX_RECORD_DEFAULT_FEATURE ? m_mode : QX_RECORD_EDIT;
  REFCLSID elementClass = m_traits.hole ? (tapered ? CLSID_APTaperedHoleFeature : CLSID_APHoleFeature)
                                        : (tapered ? CLSID_APTaperedPinFeature : CLSID_APPinFeature);

  CFeatStore store(*this, mode, elementClass);
  if (FAILED(BeginStore(store, processDocument, libraryDocument, m_libraryDocument == 1))) return E_FAIL;
  // Taken after BeginStore, so the element written below is whichever one m_pElement holds once
  // the store has begun.
  IAPElement* element = m_pElement;
  CComQIPtr<IAPFeature> feature(element);
  if (!feature) return E_FAIL;
  if (FAILED(store.WriteTexts())) return E_FAIL;

  // The lookup is given m_color itself to fill, so the fields and the stored feature end up with
  // the same colour.
  if (m_useCommonPartColor)
    GetCommonPartColor(m_isDefault || m_libraryDocument == 1, &m_color[0], &m_color[1], &m_color[2]);
  if (FAILED(feature->SetFeatureColor(m_color[0], m_color[1], m_color[2]))) return E_FAIL;

  AxisGeometry geometry;
  // An element that does not answer the interface of the chosen kind ends the store here, when
  // texts and colour have already been written.
  if (!geometry.Query(element, m_traits.hole, tapered)) return E_FAIL;

  // Stays as constructed in the two create modes; just an edit has an old axis to move from.
  CKYTTransform move;
  // The old axis has to be read now, because SetGeometry below overwrites it in the element.
  if (mode == QX_RECORD_EDIT) {
    double p0[3], d0[3];
    if (FAILED(geometry.Apply([&](auto* g) { return g->GetLocation(p0); })) ||
        FAILED(geometry.Apply([&](auto* g) { return g->GetDirection(d0); })))
      return E_FAIL;
    CKYTVector holder;
    // AxisFrame expects unit directions, so the old and the new one both go through MakeUnit
    // first.
    MakeUnit(holder, d0);
    CKYTRefFrame before = AxisFrame(p0, d0);
    MakeUnit(holder, m_direction);
    CKYTRefFrame after = AxisFrame(m_anchor, m_direction);
    move.SetFromFrames(before, after);
  }

  CComQIPtr<IAPFeature3> feature3(feature.p);
  featsteps::WriteSourceAndLink(feature, feature3, *this, m_prefRadio, m_override, m_sigmaRange);

  const double* a = m_anchor;
  const double* d = m_direction;
  if (tapered) {
    if (FAILED(geometry.ApplyTapered([&](auto* g) {
          // The angle goes out in radians and the diameter as a radius, so a diameter of 10 is
          // written as 5.
          return g->SetGeometry(a[0], a[1], a[2], d[0], d[1], d[2], m_diameter / 2.0, m_height, m_taperAngleRad,
                                m_height2, 0.0, 0.0, 0.0);
        })))
      return E_FAIL;
    // A picked taper replaces the typed entry: its angle in degrees becomes the entry value, with
    // code 2. This has to happen before SetTaperEntry writes the pair.
    if (m_taperFromPick) {
      m_taperEntryCode = 2;
      m_taperEntryValue = m_taperAngle;
    }
    if (FAILED(geometry.ApplyTapered([&](auto* g) { return g->SetTaperEntry(m_taperEntryValue, m_taperEntryCode); })))
      return E_FAIL;
  } else if (FAILED(geometry.ApplyPlain([&](auto* g) {
               return g->SetGeometry(a[0], a[1], a[2], d[0], d[1], d[2], m_diameter / 2.0, m_height, 0.0, 0.0,
                                     0.0);
             }))) {
    return E_FAIL;
  }

  if (!m_inPattern && FAILED(featsteps::StoreTolerances(*this))) return E_FAIL;

  if (FAILED(featsteps::WriteDistributions(feature, *this))) return E_FAIL;

  // The callback captures move and store by reference, so it must not be kept beyond this call.
  return FinishStore(store, processDocument, mode, m_libraryDocument == 1, m_isDefault == 1,
                     [&] { return MoveChildren(store.Node(), move); });
}

// ---- library lookups

bool CFeatAxisData::MatchesClass(IAPElement* element) const {
  // Holes match the plain interface only; pins either kind.
  AxisGeometry plain, tapered;
  if (plain.Query(element, m_traits.hole, false)) return true;
  // The kind is fixed as pin here because a hole has already been ruled out by the first operand.
  return !m_traits.hole && tapered.Query(element, false, true);
}

namespace {

// The library document of a view and its list of default classes. E_FAIL
// when the library cannot be reached; S_FALSE (an empty list) when it
// lists nothing.
HRESULT LibraryDefaults(IUnknown* documentManager, IAPDocument** library, IAPPointerList** defaults) {
  CComQIPtr<IProcessDocManager2> manager2(documentManager);
  if (!manager2) return E_FAIL;
  CComPtr<IAPDocument> document;
  if (FAILED(manager2->GetToleranceLibraryDocument(&document)) || !document) return E_FAIL;
  CComQIPtr<IAPDocument2> document2(document.p);
  if (!document2) return E_FAIL;
  CComPtr<IAPPointerList> list;
  if (FAILED(qx::NewPointerList(&list))) return E_FAIL;
  // A failure to list the defaults is reported as S_FALSE, the same as nothing listed. Both
  // outputs are still set then, each with a reference the caller has to release; on E_FAIL they
  // are left untouched.
  HRESULT hr = SUCCEEDED(document2->GetLibraryDefaults(list)) ? S_OK : S_FALSE;
  *library = document.Detach();
  *defaults = list.Detach();
  return hr;
}

}  // namespace

// S_OK and the class (and the library that holds it); S_FALSE when the
// library has no class of the type; E_FAIL when the walk could not be made
// (the names then stay as passed in).
HRESULT CFeatAxisData::FindClass(IAPElement** found, IAPDocument** library) {
  if (!m_pView) return E_FAIL;
  CComPtr<IProcessDocManager> manager;
  if (FAILED(m_pView->GetProcessDoc(&manager)) || !manager) return E_FAIL;
  CComPtr<IAPDocument> document;
  CComPtr<IAPPointerList> defaults;
  HRESULT hr = LibraryDefaults(manager, &document, &defaults);
  // Passes S_FALSE and E_FAIL through unchanged, because callers treat an empty library and an
  // unreachable one differently.
  if (hr != S_OK) return hr;
  int length = 0;
  if (FAILED(defaults->GetLength(&length))) return E_FAIL;
  for (int i = 0; i < length; ++i) {
    CComPtr<IAPElement> element;
    // An entry that cannot be read ends the walk with E_FAIL rather than being skipped, so a later
    // match is not reported as the first.
    if (FAILED(defaults->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&element)))) return E_FAIL;
    if (element && MatchesClass(element)) {
      *found = element.Detach();
      // Without a library argument the document is released on return, and only the element is
      // handed over.
      if (library) *library = document.Detach();
      return S_OK;
    }
  }
  return S_FALSE;
}

HRESULT CFeatAxisData::GetLibraryGroupName(CString* groupName) {
  CComPtr<IAPElement> found;
  CComPtr<IAPDocument> library;
  HRESULT hr = FindClass(&found, &library);
  // The three outcomes differ: no class empties the name, a class fills it, and a failed walk
  // leaves what the caller passed in.
  if (hr == S_FALSE) groupName->Empty();
  if (hr == S_OK) featsteps::ReadGroupName(library, found, groupName);
  return S_OK;
}

HRESULT CFeatAxisData::GetLibraryClassName(CString* className) {
  return featsteps::LibraryClassName([this](IAPElement** e) { return FindClass(e, nullptr); }, className);
}

HRESULT CFeatAxisData::FindFirstLibraryClass(unsigned int* libraryId) {
  return featsteps::FirstLibraryClass([this](IAPElement** e) { return FindClass(e, nullptr); }, libraryId);
}

// A member of the base class, defined here because it uses the file-local LibraryDefaults. It
// needs a valid hasClasses, which is zeroed before the other arguments are checked.
HRESULT CFeatData::GetLibraryFeatures(IUnknown* documentManager, IAPPointerList* destination, int* hasClasses) {
  *hasClasses = 0;
  CComPtr<IAPDocument> library;
  CComPtr<IAPPointerList> defaults;
  // S_FALSE counts as failure here, so a library that lists nothing gives E_FAIL with hasClasses
  // at 0.
  if (!documentManager || !destination || LibraryDefaults(documentManager, &library, &defaults) != S_OK)
    return E_FAIL;
  int length = 0;
  if (FAILED(defaults->GetLength(&length))) return E_FAIL;
  for (int i = 0; i < length; ++i) {
    CComPtr<IAPFeature> feature;
    // Unlike FindClass, this walk skips an entry that cannot be read as a feature. The flag below
    // follows the length of the library list, skipped entries included.
    if (SUCCEEDED(defaults->GetElement(i, IID_IAPFeature, reinterpret_cast<void**>(&feature))) && feature)
      destination->AppendElement(feature);
  }
  *hasClasses = length > 0 ? 1 : 0;
  return S_OK;
}

// ---- accessors

HRESULT CFeatAxisData::SetProperties(CString name, CString description, CString notes, double x, double y,
                                     double z, double i, double j, double k, double diameter, double height,
                                     double height2, double taperAngle, double r, double g, double b) {
  // Stops at the first setter that fails and does not undo those before it. The numbers are taken
  // as given; Validate is where their ranges are checked.
  if (FAILED(SetName(std::move(name))) || FAILED(SetDescription(std::move(description))) ||
      FAILED(SetNotes(std::move(notes))) ||
      FAILED(SetTaperedGeometry(x, y, z, i, j, k, diameter, height, height2, taperAngle)) ||
      FAILED(SetColor(r, g, b)))
    return E_FAIL;
  return S_OK;
}

HRESULT CFeatAxisData::GetProperties(CString* name, CString* description, CString* notes, double* x, double* y,
                                     double* z, double* i, double* j, double* k, double* diameter, double* height,
                                     double* height2, double* taperAngle, double* r, double* g,
                                     double* b) const {
  // GetColor and GetTaperedGeometry write through their pointers unchecked, so every numeric
  // argument must be valid.
  if (FAILED(GetName(name)) || FAILED(GetDescription(description)) || FAILED(GetNotes(notes)) ||
      FAILED(GetColor(r, g, b)) ||
      FAILED(GetTaperedGeometry(x, y, z, i, j, k, diameter, height, height2, taperAngle)))
    return E_FAIL;
  return S_OK;
}

HRESULT CFeatAxisData::SetTaperedGeometry(double x, double y, double z, double i, double j, double k,
                                          double diameter, double height, double height2, double taperAngle) {
  SetGeometry(x, y, z, i, j, k, diameter, height);
  m_height2 = height2;
  // Goes through SetTaperAngle so that the radians the store writes are updated along with the
  // degrees.
  return SetTaperAngle(taperAngle);
}

HRESULT CFeatAxisData::GetTaperedGeometry(double* x, double* y, double* z, double* i, double* j, double* k,
                                          double* diameter, double* height, double* height2,
                                          double* taperAngle) const {
  GetGeometry(x, y, z, i, j, k, diameter, height);
  *height2 = m_height2;
  *taperAngle = m_taperAngle;
  return S_OK;
}

HRESULT CFeatAxisData::SetGeometry(double x, double y, double z, double i, double j, double k, double diameter,
                                   double height) {
  SetAnchor(x, y, z);
  SetDirection(i, j, k);
  m_diameter = diameter;
  m_height = height;
  return S_OK;
}

HRESULT CFeatAxisData::GetGeometry(double* x, double* y, double* z, double* i, double* j, double* k,
                                   double* diameter, double* height) const {
  GetAnchor(x, y, z);
  GetDirection(i, j, k);
  *diameter = m_diameter;
  *height = m_height;
  return S_OK;
}

HRESULT CFeatAxisData::SetAnchor(double x, double y, double z) {
  m_anchor[0] = x;
  m_anchor[1] = y;
  m_anchor[2] = z;
  return S_OK;
}
HRESULT CFeatAxisData::GetAnchor(double* x, double* y, double* z) const {
  *x = m_anchor[0];
  *y = m_anchor[1];
  *z = m_anchor[2];
  return S_OK;
}
HRESULT CFeatAxisData::SetDirection(double i, double j, double k) {
  m_direction[0] = i;
  m_direction[1] = j;
  m_direction[2] = k;
  return S_OK;
}
HRESULT CFeatAxisData::GetDirection(double* i, double* j, double* k) const {
  *i = m_direction[0];
  *j = m_direction[1];
  *k = m_direction[2];
  return S_OK;
}
HRESULT CFeatAxisData::SetDiameter(double diameter) {
  m_diameter = diameter;
  return S_OK;
}
HRESULT CFeatAxisData::GetDiameter(double* diameter) const {
  *diameter = m_diameter;
  return S_OK;
}
HRESULT CFeatAxisData::SetHeight(double height) {
  m_height = height;
  return S_OK;
}
HRESULT CFeatAxisData::GetHeight(double* height) const {
  *height = m_height;
  return S_OK;
}
HRESULT CFeatAxisData::SetTaperAngle(double degrees) {
  // Degrees and radians are held side by side and must change together: 45 degrees is kept with
  // about 0.7854 radians. The store writes the radians as geometry and uses the degrees for a
  // picked taper.
  m_taperAngle = degrees;
  m_taperAngleRad = degrees * kDegToRad;
  return S_OK;
}
HRESULT CFeatAxisData::GetTaperAngle(double* degrees) const {
  *degrees = m_taperAngle;
  return S_OK;
}
HRESULT CFeatAxisData::SetHeight2(double height2) {
  m_height2 = height2;
  return S_OK;
}
HRESULT CFeatAxisData::GetHeight2(double* height2) const {
  *height2 = m_height2;
  return S_OK;
}
HRESULT CFeatAxisData::SetKind(int kind) {
  // Takes effect at the store, which picks the element class and geometry interface by it.
  m_kind = kind;
  return S_OK;
}
HRESULT CFeatAxisData::GetKind(int* kind) const {
  *kind = m_kind;
  return S_OK;
}
HRESULT CFeatAxisData::SetTaperFromPick(BYTE fromPick) {
  m_taperFromPick = fromPick;
  return S_OK;
}
HRESULT CFeatAxisData::GetTaperFromPick(BYTE* fromPick) const {
  *fromPick = m_taperFromPick;
  return S_OK;
}
HRESULT CFeatAxisData::SetColor(double r, double g, double b) {
  m_color[0] = r;
  m_color[1] = g;
  m_color[2] = b;
  return S_OK;
}
HRESULT CFeatAxisData::GetColor(double* r, double* g, double* b) const {
  *r = m_color[0];
  *g = m_color[1];
  *b = m_color[2];
  return S_OK;
}
HRESULT CFeatAxisData::SetUseCommonPartColor(int use) {
  // Leaves m_color alone; the store replaces the colour while this is non-zero.
  m_useCommonPartColor = use;
  return S_OK;
}
HRESULT CFeatAxisData::GetUseCommonPartColor(int* use) const {
  *use = m_useCommonPartColor;
  return S_OK;
}
HRESULT CFeatAxisData::SetIsDefault(int isDefault) {
  // Pass 0 or 1: the store tests this for non-zero when choosing the colour, but compares it with
  // 1 in its last step.
  m_isDefault = isDefault;
  return S_OK;
}
HRESULT CFeatAxisData::GetIsDefault(int* isDefault) const {
  *isDefault = m_isDefault;
  return S_OK;
}
HRESULT CFeatAxisData::SetIsInPattern(int inPattern) {
  // From here on, loads and stores leave the tolerances out while this is non-zero.
  m_inPattern = inPattern;
  return S_OK;
}
HRESULT CFeatAxisData::GetIsInPattern(int* inPattern) const {
  *inPattern = m_inPattern;
  return S_OK;
}
HRESULT CFeatAxisData::SetDataSource(int source) {
  m_dataSource = source;
  return S_OK;
}
HRESULT CFeatAxisData::GetDataSource(int* source) const {
  *source = m_dataSource;
  return S_OK;
}
HRESULT CFeatAxisData::SetSigmaRange(int range) {
  m_sigmaRange = range;
  return S_OK;
}
HRESULT CFeatAxisData::GetSigmaRange(int* range) const {
  *range = m_sigmaRange;
  return S_OK;
}
HRESULT CFeatAxisData::SetSizeTolerance(CSizeTolerance* tolerance) {
  // Keeps the pointer without copying, and does not delete the tolerance held before.
  m_pSizeTol = tolerance;
  return S_OK;
}
HRESULT CFeatAxisData::GetSizeTolerance(CSizeTolerance** tolerance) const {
  *tolerance = m_pSizeTol;
  return S_OK;
}
HRESULT CFeatAxisData::SetLocationTolerance(CGdtTolerance* tolerance) {
  m_pLocTol = tolerance;
  return S_OK;
}
HRESULT CFeatAxisData::GetLocationTolerance(CGdtTolerance** tolerance) const {
  *tolerance = m_pLocTol;
  return S_OK;
}
HRESULT CFeatAxisData::GetErrorText(CString* text) const {
  *text = m_errorText;
  return S_OK;
}
HRESULT CFeatAxisData::GetLibraryChoice(int* choice) const {
  *choice = m_libraryFlag ? 0 : 1;
  return S_OK;
}
