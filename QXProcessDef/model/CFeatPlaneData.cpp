/*
 * Loads a rectangular plane feature from an edited element, a template or fixed fallback values,
 * holds it while it is changed, and writes it back to the process document. The constructor makes
 * the tolerance objects and then loads by mode; the setters change only this object until
 * StoreToModel runs. A store gives the model either the picked JT face or the anchor, normal,
 * length and width. For an edit it also compares the old and new place, so that the point children
 * can be moved along. Validate gathers messages for GetErrorText, and the library lookups share
 * one search in FindClass.
 */
#include "model/CFeatPlaneData.h"

#include <cmath>
#include <utility>

#include "geometry/KYTPoint.h"
#include "geometry/KYTRefFrame.h"
#include "geometry/KYTTransform.h"
#include "geometry/KYTVector.h"
#include "jt/JtBrep.h"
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
#include "model/TemporaryPlane.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

namespace {

using featsteps::Finite3;
using featsteps::MakeUnit;
using featsteps::ReadDistribution;

// Z along the unit normal, X its perpendicular.
CKYTRefFrame PlaneFrame(const double origin[3], const double unitNormal[3]) {
  // The axes depend on the normal alone, so two frames built for the same normal differ only in
  // their origin. StoreToModel relies on this when it compares the place before and after an edit.
  double perp[3] = {1.0, 0.0, 0.0};
  CFeatPlaneData::GetPerpendicularVector(unitNormal, perp);
  CKYTVector z(unitNormal), x(perp), unitX;
  // GetPerpendicularVector does not return a unit vector, for instance (0, 1, -0.25), so X is
  // scaled before it becomes an axis.
  x.GetUnit(&unitX);
  CKYTPoint o;
  o.SetXYZ(origin);
  CKYTRefFrame frame;
  frame.SetOrigin(o);
  frame.SetAxesSwapped(z, unitX);
  return frame;
}

}  // namespace

CFeatPlaneData::CFeatPlaneData(int mode, IAPElement* element, IProcessViewManager* view, IAPElement* parent,
                               BYTE libraryDocument, CTolLibDialog* libDialog)
    : CFeatData(QX_FEATURE_PLANE, element, view, parent),
      m_mode(mode),
      m_libraryDocument(libraryDocument),
      m_pLibDialog(libDialog) {
  // The tolerances must exist before loading, because LoadFallback writes through m_pLocTol.
  featsteps::MakeTolerances(*this);
  // During construction this virtual call binds to the version of this class, even when a derived
  // object is being built.
  LoadFromModel();
}

CFeatPlaneData::~CFeatPlaneData() {
  featsteps::DeleteTolerances(*this);
  if (m_pJtBrep) m_pJtBrep->unref();
}

// ---- loading

HRESULT CFeatPlaneData::LoadFromModel() {
  // Only the constructor loads, so no reference is held yet.
  m_pJtBrep = nullptr;
  m_unreadFaces.Empty();
  m_useCommonPartColor = 0;
  m_isDefault = 0;
  // A mode other than these three loads nothing and still gives S_OK; the members then keep their
  // initial values.
  switch (m_mode) {
    case QX_RECORD_EDIT: return LoadEdit();
    case QX_RECORD_DEFAULT_FEATURE: m_isDefault = 1; return LoadCreate();
    case QX_RECORD_CREATE: return LoadCreate();
    default: return S_OK;
  }
}

HRESULT CFeatPlaneData::LoadEdit() {
  if (!m_pElement) return E_FAIL;
  if (FAILED(LoadNameAndDescription())) return E_FAIL;

  CComQIPtr<IAPPlaneFeature> plane(m_pElement.p);
  CComQIPtr<IAPFeature> feature(m_pElement.p);
  if (!plane || !feature) return E_FAIL;
  // The B-rep is asked for only when the element says it is based on real geometry. If the object
  // returned is not a JtBrep, m_pJtBrep stays null and a later store writes plain geometry.
  long real = 0;
  if (FAILED(feature->GetBasedOnRealGeometry(&real))) return E_FAIL;
  if (real) {
    CComPtr<IUnknown> brep;
    if (FAILED(feature->GetJtBrep(&brep))) return E_FAIL;
    CComQIPtr<JtBrep> face(brep.p);
    if (face) {
      m_pJtBrep = face;
      // This is the reference the destructor or SetJtBrep gives up. The smart pointer's own
      // reference ends with this block.
      m_pJtBrep->ref();
    }
  }
  m_unreadFaces = featsteps::ReadUnreadFaces(feature);
  if (FAILED(plane->GetLocation(m_anchor)) || FAILED(plane->GetDirection(m_normal)) ||
      FAILED(plane->GetSize(&m_length, &m_width)) || FAILED(plane->GetOrientation(&m_orientation)))
    return E_FAIL;

  if (FAILED(feature->GetFeatureColor(&m_color[0], &m_color[1], &m_color[2]))) return E_FAIL;
  // A negative red component marks an element that follows the common part colour, so the next
  // store asks for that colour instead of writing the negative value.
  if (m_color[0] < 0.0) m_useCommonPartColor = 1;
  if (FAILED(featsteps::ReadNotes(feature, &m_notes))) return E_FAIL;
  featsteps::LoadTolerances(*this);
  if (FAILED(featsteps::ReadDistributions(feature, *this))) return E_FAIL;
  featsteps::ReadSourceAndLink(feature, *this, &m_prefRadio, &m_override, &m_sigmaRange, true);
  return S_OK;
}

HRESULT CFeatPlaneData::LoadCreate() {
  bool library = false, found = false;
  // The test is whether the element answers for the plane interface; the temporary smart pointer
  // releases it again at once.
  auto matches = [](IAPElement* e) { return CComQIPtr<IAPPlaneFeature>(e).p != nullptr; };
  if (FAILED(featsteps::FindTemplate(*this, matches, &library, &found))) return E_FAIL;
  // Finding no template is not an error: the feature starts from the built-in values. Only a
  // search that fails makes the load fail.
  if (!found) {
    LoadFallback();
    return S_OK;
  }
  return LoadTemplate(library);
}

void CFeatPlaneData::LoadFallback() {
  m_anchor[0] = m_anchor[1] = m_anchor[2] = 0.0;
  m_normal[0] = m_normal[1] = 0.0;
  m_normal[2] = 1.0;
  m_length = 25.0;
  m_width = 25.0;
  m_color[0] = 0.2;
  m_color[1] = 0.2;
  m_color[2] = 1.0;
  // With this flag set, StoreToModel replaces the blue above by the common part colour; the blue
  // is written only if the flag is cleared first.
  m_useCommonPartColor = 1;
  m_pLocTol->SetZoneSize(0.1);
  m_pLocTol->m_present = 1;
  m_pLocTol->m_characteristic = 12;
  m_sizeDistrib = m_locOrtDistrib = m_formDistrib = 1;
  m_sizeSkewness = m_sizeKurtosis = 0.0;
  m_locOrtSkewness = m_locOrtKurtosis = 0.0;
  m_formSkewness = m_formKurtosis = 0.0;
  m_name = "Plane";
  m_description.Empty();
  m_notes.Empty();
}

HRESULT CFeatPlaneData::LoadTemplate(bool library) {
  if (FAILED(LoadNameAndDescription())) return E_FAIL;
  CComQIPtr<IAPPlaneFeature> plane(m_pElement.p);
  if (!plane || FAILED(plane->GetSize(&m_length, &m_width)) || FAILED(plane->GetDirection(m_normal)) ||
      FAILED(plane->GetLocation(m_anchor)))
    return E_FAIL;

  CComQIPtr<IAPFeature> feature(m_pElement.p);
  // An element without the general feature interface still supplies its size and place; colour,
  // notes, tolerances and distributions then stay as they were.
  if (feature) {
    if (FAILED(featsteps::ReadTemplateColor(feature, m_color, &m_useCommonPartColor))) return E_FAIL;
    if (FAILED(featsteps::ReadNotes(feature, &m_notes))) return E_FAIL;
    featsteps::ReplaceAllByCopy(*this, library);
    if (FAILED(featsteps::ReadDistributions(feature, *this))) return E_FAIL;
    featsteps::ReadSourceAndLink(feature, *this, &m_prefRadio, &m_override, &m_sigmaRange, false);
  }
  // The lookup reports S_OK even when it finds nothing, so the starting 0 is what tells the two
  // cases apart: an id still 0 clears m_libraryFlag.
  unsigned int id = 0;
  FindFirstLibraryClass(&id);
  m_libraryId = static_cast<int>(id);
  m_libraryFlag = id != 0 ? 1 : 0;
  return S_OK;
}

// ---- validation

HRESULT CFeatPlaneData::Validate() {
  m_errorText.Empty();
  // The heading is put in before any check, so the text is not empty after a successful call.
  // Callers must go by the return value.
  m_errorText.Format("%s", "The following errors have occurred: \n\n");
  bool failed = false;
  // Checks do not stop at the first failure. A length of 0 with a width of -1 adds both messages
  // and gives one E_FAIL.
  auto check = [&](bool fails, const char* message) {
    if (!fails) return;
    m_errorText += message;
    failed = true;
  };
  // Values that are not finite fail the check they would reach.
  check(!Finite3(m_normal) || (m_normal[0] == 0.0 && m_normal[1] == 0.0 && m_normal[2] == 0.0),
        "Direction Vector can not be 0,0,0. \n");
  // Writing the test as not greater than 0 also catches NaN, for which each comparison is false;
  // isfinite then catches infinity.
  check(!(m_length > 0.0) || !std::isfinite(m_length), "Length must be greater than 0. \n");
  check(!(m_width > 0.0) || !std::isfinite(m_width), "Width must be greater than 0. \n");
  return failed ? E_FAIL : S_OK;
}

// ---- storing

BOOL CFeatPlaneData::GetPerpendicularVector(const double direction[3], double out[3]) {
  // Solves for a zero dot product. The pivot p is the last nonzero component, a and b the other
  // two. For (2, 1, 4), p is 2, ra is 0.5 and rb is 0.25; rb is smaller, so out[b] is 1, out[a] is
  // 0 and out[p] is -0.25. The result (0, 1, -0.25) gives 1 - 1 = 0.
  out[0] = out[1] = 0.0;
  out[2] = 1.0;
  int p = 0;
  for (int i = 0; i < 3; ++i)
    if (std::fabs(direction[i]) > 0.0) p = i;
  int a = p == 0 ? 1 : 0;
  int b = p == 2 ? 1 : 2;
  // Only the zero vector gets here, with p still 0. The output is then (0, 1, 0), so a caller that
  // ignores FALSE, as PlaneFrame does, still has a usable axis.
  if (direction[p] == 0.0) {
    out[a] = 1.0;
    out[b] = 0.0;
    return FALSE;
  }
  double ra = direction[a] / direction[p];
  double rb = direction[b] / direction[p];
  // The 1 goes to the component with the smaller ratio, which keeps out[p] small; a tie goes to a.
  // For (0, 0, 1) both ratios are 0 and the result is (1, 0, 0).
  out[a] = std::fabs(rb) < std::fabs(ra) ? 0.0 : 1.0;
  out[b] = out[a] == 0.0 ? 1.0 : 0.0;
  out[p] = -(ra * out[a]) - rb * out[b];
  return TRUE;
}

// Lets the model read the picked face through a plane made for the purpose
// and deleted again. A face the model refuses leaves anchor and normal.
HRESULT CFeatPlaneData::NormalFromBrep() {
  // Needs m_pJtBrep set, which StoreToModel checks before the call.
  CComPtr<IProcessDocManager> manager;
  if (FAILED(m_pView->GetProcessDoc(&manager)) || !manager) return E_FAIL;
  TemporaryPlane temporary;
  if (FAILED(manager->GetAPDocInterface(&temporary.document)) || !temporary.document) return E_FAIL;
  if (FAILED(temporary.document->CreateProcessElement(CLSID_APPlaneFeature, IID_IAPPlaneFeature,
                                                      reinterpret_cast<void**>(&temporary.plane))) ||
      !temporary.plane)
    return E_FAIL;
  CComQIPtr<IAPFeature> feature(temporary.plane.p);
  CComQIPtr<IAPNode> node(temporary.plane.p);
  if (!feature || !node) return E_FAIL;
  // A refused face counts as success here, so the store goes on with the anchor and normal the
  // object already has.
  if (FAILED(feature->SetJtBrep(m_pJtBrep))) return S_OK;
  temporary.holdsFace = true;
  // Both values are read into locals first, so a failure of the second read cannot leave a new
  // normal beside an old anchor.
  double normal[3], anchor[3];
  if (FAILED(temporary.plane->GetDirection(normal)) || FAILED(temporary.plane->GetLocation(anchor))) return E_FAIL;
  for (int c = 0; c < 3; ++c) {
    m_normal[c] = normal[c];
    m_anchor[c] = anchor[c];
  }
  return S_OK;
}

HRESULT CFeatPlaneData::StoreToModel() {
  CComPtr<IAPDocument> processDocument, libraryDocument;
  if (FAILED(GetStoreDocuments(&processDocument, &libraryDocument))) return E_FAIL;

  // A mode that is neither of the two creating ones is stored as an edit.
  const int mode = m_mode == QX_RECORD_CREATE || m_mode == QX_RECORD_DEFAULT_FEATURE ? m_mode : QX_RECORD_EDIT;
  // A failed store keeps the object's own anchor and normal.
  double anchorBefore[3] = {m_anchor[0], m_anchor[1], m_anchor[2]};
  double normalBefore[3] = {m_normal[0], m_normal[1], m_normal[2]};
  bool done = false;
  // Needed because the steps below change m_anchor and m_normal in place before the store is known
  // to succeed. Its destructor runs on each early return. Being declared before the store object,
  // it is destroyed after it, and the locals it refers to outlive it.
  struct Placement {
    CFeatPlaneData& f;
    double* anchor;
    double* normal;
    bool& done;
    ~Placement() {
      if (done) return;
      for (int c = 0; c < 3; ++c) {
        f.m_anchor[c] = anchor[c];
        f.m_normal[c] = normal[c];
      }
    }
  } placement{*this, anchorBefore, normalBefore, done};

  CFeatStore store(*this, mode, CLSID_APPlaneFeature);
  if (FAILED(BeginStore(store, processDocument, libraryDocument, m_libraryDocument == 1))) return E_FAIL;
  IAPElement* element = m_pElement;
  CComQIPtr<IAPFeature> feature(element);
  if (!feature) return E_FAIL;
  if (FAILED(store.WriteTexts())) return E_FAIL;

  // The colour is fetched into m_color itself, so after the store the object holds the colour that
  // was written.
  if (m_useCommonPartColor)
    GetCommonPartColor(m_isDefault || m_libraryDocument != 0, &m_color[0], &m_color[1], &m_color[2]);
  if (FAILED(feature->SetFeatureColor(m_color[0], m_color[1], m_color[2]))) return E_FAIL;

  CComQIPtr<IAPPlaneFeature> plane(element);
  if (!plane) return E_FAIL;

  // Only an edit has an earlier place to move from; in the creating modes the transform stays as
  // constructed.
  CKYTTransform move;
  if (mode == QX_RECORD_EDIT) {
    // The old place has to be read here, before SetJtBrep or SetGeometry below overwrites it in
    // the element.
    double p0[3], d0[3], length = 0.0, width = 0.0;
    if (FAILED(plane->GetLocation(p0)) || FAILED(plane->GetDirection(d0)) || FAILED(plane->GetSize(&length, &width)))
      return E_FAIL;
    CKYTVector holder;
    MakeUnit(holder, d0);
    CKYTRefFrame before = PlaneFrame(p0, d0);
    if (m_pJtBrep && FAILED(NormalFromBrep())) return E_FAIL;
    // A zero normal takes the element's previous one (the holder's value).
    MakeUnit(holder, m_normal);
    CKYTRefFrame after = PlaneFrame(m_anchor, m_normal);
    move.SetFromFrames(before, after);
  }

  CComQIPtr<IAPFeature3> feature3(feature.p);
  featsteps::WriteSourceAndLink(feature, feature3, *this, m_prefRadio, m_override, m_sigmaRange);

  // With a picked face, the object's anchor, normal, length and width are not written; the face is
  // handed over instead.
  if (m_pJtBrep) {
    if (FAILED(feature->SetJtBrep(m_pJtBrep))) return E_FAIL;
  } else if (FAILED(plane->SetGeometry(m_anchor[0], m_anchor[1], m_anchor[2], m_normal[0], m_normal[1], m_normal[2],
                                       m_length, m_width))) {
    return E_FAIL;
  }

  if (FAILED(featsteps::StoreTolerances(*this))) return E_FAIL;

  if (FAILED(featsteps::WriteDistributions(feature, *this))) return E_FAIL;

  // On a picked face the model owns the plane's place; the points keep
  // their directions.
  if (FAILED(FinishStore(store, processDocument, mode, m_libraryDocument == 1, m_isDefault == 1,
                         [&] { return featsteps::MovePointChildren(store.Node(), move, !m_pJtBrep, m_pView); })))
    return E_FAIL;
  // Set only after the last step, so that a failure in any earlier one, FinishStore included, puts
  // the anchor and normal back.
  done = true;
  return S_OK;
}

// ---- library lookups

// S_OK and the first default plane class; S_FALSE when the library has
// none; E_FAIL when it cannot be walked.
HRESULT CFeatPlaneData::FindClass(IAPElement** found) {
  // FindClass and LoadCreate use the same test for a plane, so both accept the same kind of
  // element.
  auto matches = [](IAPElement* e) { return CComQIPtr<IAPPlaneFeature>(e).p != nullptr; };
  return featsteps::FindLibraryDefault(*this, matches, found);
}

HRESULT CFeatPlaneData::GetLibraryGroupName(CString* groupName) {
  return featsteps::LibraryGroupName([this](IAPElement** e) { return FindClass(e); }, m_pView, groupName);
}

HRESULT CFeatPlaneData::GetLibraryClassName(CString* className) {
  return featsteps::LibraryClassName([this](IAPElement** e) { return FindClass(e); }, className);
}

HRESULT CFeatPlaneData::FindFirstLibraryClass(unsigned int* libraryId) {
  return featsteps::FirstLibraryClass([this](IAPElement** e) { return FindClass(e); }, libraryId);
}

// ---- accessors

HRESULT CFeatPlaneData::SetProperties(CString name, CString description, CString notes, double x, double y,
                                      double z, double i, double j, double k, double length, double width, double r,
                                      double g, double b) {
  // The calls run in this order and stop at the first that fails; values set before it stay set.
  if (FAILED(SetName(std::move(name))) || FAILED(SetDescription(std::move(description))) ||
      FAILED(SetNotes(std::move(notes))) || FAILED(SetGeometry(x, y, z, i, j, k, length, width)) ||
      FAILED(SetColor(r, g, b)))
    return E_FAIL;
  return S_OK;
}

// Nothing is checked or scaled here: the direction need not have unit length, and a bad size is
// reported only by Validate.
HRESULT CFeatPlaneData::SetGeometry(double x, double y, double z, double i, double j, double k, double length,
                                    double width) {
  SetAnchor(x, y, z);
  SetDirection(i, j, k);
  m_length = length;
  m_width = width;
  return S_OK;
}

// All eight pointers must be valid, as they are written without a test. The same holds for the
// single getters below.
HRESULT CFeatPlaneData::GetGeometry(double* x, double* y, double* z, double* i, double* j, double* k,
                                    double* length, double* width) const {
  GetAnchor(x, y, z);
  GetDirection(i, j, k);
  *length = m_length;
  *width = m_width;
  return S_OK;
}

HRESULT CFeatPlaneData::SetAnchor(double x, double y, double z) {
  m_anchor[0] = x;
  m_anchor[1] = y;
  m_anchor[2] = z;
  return S_OK;
}

HRESULT CFeatPlaneData::GetAnchor(double* x, double* y, double* z) const {
  *x = m_anchor[0];
  *y = m_anchor[1];
  *z = m_anchor[2];
  return S_OK;
}

HRESULT CFeatPlaneData::SetDirection(double i, double j, double k) {
  m_normal[0] = i;
  m_normal[1] = j;
  m_normal[2] = k;
  return S_OK;
}

HRESULT CFeatPlaneData::GetDirection(double* i, double* j, double* k) const {
  *i = m_normal[0];
  *j = m_normal[1];
  *k = m_normal[2];
  return S_OK;
}

HRESULT CFeatPlaneData::SetLength(double length) {
  m_length = length;
  return S_OK;
}

HRESULT CFeatPlaneData::GetLength(double* length) const {
  *length = m_length;
  return S_OK;
}

HRESULT CFeatPlaneData::SetWidth(double width) {
  m_width = width;
  return S_OK;
}

HRESULT CFeatPlaneData::GetWidth(double* width) const {
  *width = m_width;
  return S_OK;
}

// Leaves m_useCommonPartColor alone. While that flag is nonzero, the next store replaces the
// colour set here, so clear it to keep a colour of one's own.
HRESULT CFeatPlaneData::SetColor(double r, double g, double b) {
  m_color[0] = r;
  m_color[1] = g;
  m_color[2] = b;
  return S_OK;
}

HRESULT CFeatPlaneData::GetColor(double* r, double* g, double* b) const {
  *r = m_color[0];
  *g = m_color[1];
  *b = m_color[2];
  return S_OK;
}

// Pass 0 or 1: StoreToModel treats each nonzero value as default when it picks the common colour,
// but tells FinishStore so only for exactly 1.
HRESULT CFeatPlaneData::SetIsDefault(int isDefault) {
  m_isDefault = isDefault;
  return S_OK;
}

HRESULT CFeatPlaneData::GetIsDefault(int* isDefault) const {
  *isDefault = m_isDefault;
  return S_OK;
}

HRESULT CFeatPlaneData::SetUseCommonPartColor(int use) {
  m_useCommonPartColor = use;
  return S_OK;
}

HRESULT CFeatPlaneData::GetUseCommonPartColor(int* use) const {
  *use = m_useCommonPartColor;
  return S_OK;
}

HRESULT CFeatPlaneData::SetDataSource(int source) {
  m_dataSource = source;
  return S_OK;
}

HRESULT CFeatPlaneData::GetDataSource(int* source) const {
  *source = m_dataSource;
  return S_OK;
}

HRESULT CFeatPlaneData::SetSigmaRange(int range) {
  m_sigmaRange = range;
  return S_OK;
}

HRESULT CFeatPlaneData::GetSigmaRange(int* range) const {
  *range = m_sigmaRange;
  return S_OK;
}

HRESULT CFeatPlaneData::SetLocationTolerance(CGdtTolerance* tolerance) {
  m_pLocTol = tolerance;
  return S_OK;
}

HRESULT CFeatPlaneData::GetLocationTolerance(CGdtTolerance** tolerance) const {
  *tolerance = m_pLocTol;
  return S_OK;
}

// Validate rebuilds this text on each call, so it should be read after the check it belongs to.
HRESULT CFeatPlaneData::GetErrorText(CString* text) const {
  *text = m_errorText;
  return S_OK;
}

// The choice runs opposite to the flag: 0 when a library class is linked, 1 when none is.
HRESULT CFeatPlaneData::GetLibraryChoice(int* choice) const {
  *choice = m_libraryFlag ? 0 : 1;
  return S_OK;
}

HRESULT CFeatPlaneData::SetJtBrep(JtBrep* brep) {
  // The new reference is taken before the old one is dropped, so passing the B-rep already held
  // cannot destroy it in between.
  if (brep) brep->ref();
  if (m_pJtBrep) m_pJtBrep->unref();
  m_pJtBrep = brep;
  return S_OK;
}

HRESULT CFeatPlaneData::GetJtBrep(JtBrep** brep) const {
  *brep = m_pJtBrep;
  // The caller has to release this reference with unref when the pointer is not null.
  if (m_pJtBrep) m_pJtBrep->ref();
  return S_OK;
}
