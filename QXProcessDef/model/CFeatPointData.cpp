/*
 * Holds a point feature's data between a model element and its callers. The constructor loads at
 * once: an edit reads the element, a creation copies a template or falls back to fixed values.
 * Setters then change the members, Validate checks them and collects messages in m_errorText, and
 * StoreToModel writes them under a CFeatStore guard. The body of StoreToModel does not call
 * Validate, so a caller that wants the checks runs them first. m_mode picks the path on loading
 * and storing, while m_isSubfeature decides whether the parent is checked and whether tolerances
 * are written.
 */
#include "model/CFeatPointData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "com/bstr.h"
#include "geometry/KYTLine.h"
#include "geometry/KYTPoint.h"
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

using featsteps::Finite3;
using featsteps::ReadDistribution;
using featsteps::Series;

// A new task-memory copy of the series, or null for none.
double* HandOut(const std::vector<double>& series) {
  // Null also comes back when the allocation fails, so a caller must test the pointer itself and
  // not rely on the sample size handed out beside it.
  if (series.empty()) return nullptr;
  // The size is in bytes: three values ask for 3 * 8 = 24.
  auto* out = static_cast<double*>(CoTaskMemAlloc(series.size() * sizeof(double)));
  if (out) std::copy(series.begin(), series.end(), out);
  return out;
}

}  // namespace

// The tolerance objects must exist before LoadFromModel runs, because LoadFallback writes through
// m_pLocTol. LoadFromModel is virtual, but called from here it runs this class's version, even for
// an object of a derived class.
CFeatPointData::CFeatPointData(int mode, IAPElement* element, IProcessViewManager* view, IAPElement* parent,
                               BYTE libraryDocument, CTolLibDialog* libDialog)
    : CFeatData(QX_FEATURE_POINT, element, view, parent),
      m_mode(mode),
      m_libraryDocument(libraryDocument),
      m_pLibDialog(libDialog) {
  // A parent that does not answer IAPFeature leaves the flag at 0, and so does the default-feature
  // mode whatever the parent is.
  if (mode != QX_RECORD_DEFAULT_FEATURE && parent) m_isSubfeature = CComQIPtr<IAPFeature>(parent) ? 1 : 0;
  featsteps::MakeTolerances(*this);
  LoadFromModel();
}

// Pairs with MakeTolerances in the constructor. Copying is deleted in the header, so no copied
// object can delete the same tolerances again.
CFeatPointData::~CFeatPointData() {
  featsteps::DeleteTolerances(*this);
}

// ---- loading

HRESULT CFeatPointData::LoadFromModel() {
  // The load can be repeated on one object. The default mark and the sample arrays are cleared
  // first because LoadFallback and LoadTemplate do not set them, and values from an earlier load
  // would otherwise remain.
  m_isDefault = 0;
  m_location.xValues.clear();
  m_location.yValues.clear();
  m_size.values.clear();
  switch (m_mode) {
    case QX_RECORD_EDIT: return LoadEdit();
    // Loads exactly as a creation does; only the mark differs, and StoreToModel later passes it to
    // FinishStore.
    case QX_RECORD_DEFAULT_FEATURE: m_isDefault = 1; return LoadCreate();
    case QX_RECORD_CREATE: return LoadCreate();
    // A mode outside the three loads nothing and still succeeds, leaving the other members as they
    // were.
    default: return S_OK;
  }
}

HRESULT CFeatPointData::ReadMeasurements(IAPPointFeature2* point) {
  return featsteps::ReadMeasurements(point, &m_size, &m_location);
}

// Stops at the first read that fails. Members filled before that point keep their new values, so
// after E_FAIL the object may hold a mixture of old and new data.
HRESULT CFeatPointData::LoadEdit() {
  if (!m_pElement) return E_FAIL;
  if (FAILED(LoadNameAndDescription())) return E_FAIL;
  CComQIPtr<IAPPointFeature> point(m_pElement.p);
  if (!point || FAILED(point->GetDirection(m_direction)) || FAILED(point->GetLocation(m_anchor))) return E_FAIL;
  // Measurements come through the second interface, and an element without it fails the edit even
  // though its geometry has already been read.
  CComQIPtr<IAPPointFeature2> point2(m_pElement.p);
  if (!point2 || FAILED(ReadMeasurements(point2))) return E_FAIL;

  CComQIPtr<IAPFeature> feature(m_pElement.p);
  // Without IAPFeature the load still succeeds with name, geometry and measurements; colour,
  // notes, tolerances and distributions keep what they held.
  if (!feature) return S_OK;
  if (FAILED(feature->GetFeatureColor(&m_color[0], &m_color[1], &m_color[2]))) return E_FAIL;
  if (FAILED(featsteps::ReadNotes(feature, &m_notes))) return E_FAIL;
  featsteps::LoadTolerances(*this);
  if (FAILED(featsteps::ReadDistributions(feature, *this))) return E_FAIL;
  featsteps::ReadSourceAndLink(feature, *this, &m_prefRadio, &m_override, &m_sigmaRange, true);
  return S_OK;
}

// Finding no template is not an error: the fixed values are used instead. LoadTemplate reads from
// m_pElement, so that member must hold the template by the time it is called.
HRESULT CFeatPointData::LoadCreate() {
  bool library = false, found = false;
  // An element counts as a point when it answers IAPPointFeature. Only the null test leaves the
  // lambda; the temporary smart pointer releases its reference on return.
  auto matches = [](IAPElement* e) { return CComQIPtr<IAPPointFeature>(e).p != nullptr; };
  if (FAILED(featsteps::FindTemplate(*this, matches, &library, &found))) return E_FAIL;
  if (!found) {
    LoadFallback();
    return S_OK;
  }
  return LoadTemplate(library);
}

// Sets each value again, even those with initialisers in the header, since LoadFromModel may run
// on an object whose members have been changed. The direction is the unit vector 0,0,1, which
// passes the zero test in Validate.
void CFeatPointData::LoadFallback() {
  m_anchor[0] = m_anchor[1] = m_anchor[2] = 0.0;
  m_direction[0] = m_direction[1] = 0.0;
  m_direction[2] = 1.0;
  m_color[0] = 0.5;
  m_color[1] = 1.0;
  m_color[2] = 0.2;
  // Location is the only tolerance given a zone here; the size, orientation and form tolerance
  // objects are not touched.
  m_pLocTol->SetZoneSize(0.025);
  m_pLocTol->m_present = 1;
  m_pLocTol->m_characteristic = 12;
  m_sizeDistrib = m_locOrtDistrib = m_formDistrib = 1;
  m_sizeSkewness = m_sizeKurtosis = 0.0;
  m_locOrtSkewness = m_locOrtKurtosis = 0.0;
  m_formSkewness = m_formKurtosis = 0.0;
  m_name = "Point";
  m_description.Empty();
  m_notes.Empty();
}

// Takes the template's texts, geometry, colour, tolerances and distributions, but never calls
// ReadMeasurements: a new point starts with the empty sample arrays that LoadFromModel left.
HRESULT CFeatPointData::LoadTemplate(bool library) {
  if (FAILED(LoadNameAndDescription())) return E_FAIL;
  CComQIPtr<IAPPointFeature> point(m_pElement.p);
  if (!point || FAILED(point->GetDirection(m_direction)) || FAILED(point->GetLocation(m_anchor))) return E_FAIL;

  CComQIPtr<IAPFeature> feature(m_pElement.p);
  if (feature) {
    if (FAILED(feature->GetFeatureColor(&m_color[0], &m_color[1], &m_color[2]))) return E_FAIL;
    if (FAILED(featsteps::ReadNotes(feature, &m_notes))) return E_FAIL;
    featsteps::ReplaceAllByCopy(*this, library);
    if (FAILED(featsteps::ReadDistributions(feature, *this))) return E_FAIL;
    featsteps::ReadSourceAndLink(feature, *this, &m_prefRadio, &m_override, &m_sigmaRange, false);
  }
  // The id starts at 0 and the lookup's result is not tested, so a lookup that writes nothing
  // means no library class. An id of 17 gives flag 1 and GetLibraryChoice answers 0; an id of 0
  // gives flag 0 and the answer 1.
  unsigned int id = 0;
  FindFirstLibraryClass(&id);
  m_libraryId = static_cast<int>(id);
  m_libraryFlag = id != 0 ? 1 : 0;
  return S_OK;
}

// ---- validation

namespace {

// Axis parents: the plain or the tapered interface, the tapered one's
// values when both answer.
template <class Plain, class Tapered>
HRESULT ReadAxis(IAPElement* parent, bool* isAxis, double* radius, double location[3], double direction[3]) {
  CComQIPtr<Tapered> tapered(parent);
  CComQIPtr<Plain> plain(parent);
  *isAxis = tapered || plain;
  // Neither interface is a success with isAxis false. Radius, location and direction are then
  // unwritten, so the caller must test isAxis before using them.
  if (!*isAxis) return S_OK;
  double height = 0.0;
  // The auto parameter lets one body serve both interface types, which need only share the getter
  // names. The || chain stops at the first getter that fails.
  auto read = [&](auto* g) {
    return FAILED(g->GetRadius(radius)) || FAILED(g->GetHeight(&height)) || FAILED(g->GetDirection(direction)) ||
                   FAILED(g->GetLocation(location))
               ? E_FAIL
               : S_OK;
  };
  return tapered ? read(tapered.p) : read(plain.p);
}

}  // namespace

// Tells two outcomes apart: a point that does not fit its parent sets failed and still returns
// S_OK, while E_FAIL means the parent could not be read. The first parent kind that matches, in
// the order plane, pin, hole, ends the check.
HRESULT CFeatPointData::ValidateOnParent(bool* failed) {
  auto append = [&](const char* message) {
    m_errorText += message;
    *failed = true;
  };
  CKYTPoint anchor(m_anchor);
  CComQIPtr<IAPPlaneFeature> plane(m_pParent.p);
  if (plane) {
    double n[3], q[3];
    if (FAILED(plane->GetDirection(n)) || FAILED(plane->GetLocation(q))) return E_FAIL;
    CKYTVector normal(n);
    double distance = 0.0;
    // Written as a negated <= so that a NaN distance is reported too, since every comparison with
    // NaN is false. A distance of 0.0005 passes and 0.002 is reported.
    if (FAILED(anchor.GetDistanceToPlane(CKYTPoint(q), normal, &distance)) || !(distance <= 0.001))
      append(" Point Does not lie on Plane. \n");
    CKYTVector direction;
    // A direction with a NaN or infinite component is kept out of the vector, so it does not reach
    // the normalising below.
    if (Finite3(m_direction)) direction.SetIJK(m_direction);
    direction.Normalize();
    // Validation changes the data here: the normalised direction replaces the member, so 0,0,2
    // becomes 0,0,1, and that is what a later store writes.
    direction.GetIJK(m_direction);
    // The sense is compared on unit vectors: a plane may store a longer one.
    CKYTVector unitNormal = normal;
    unitNormal.Normalize();
    double un[3];
    unitNormal.GetIJK(un);
    // At most one direction message is added. For unit vectors the dot product is 1 in the same
    // sense, giving |1 - 1| = 0, and -1 in the opposite sense, giving |-1 - 1| = 2, which is above
    // 0.01.
    if (!direction.IsParallel(normal, 0.01))
      append("Direction Vector does not match Plane \n");
    else if (std::fabs(un[0] * m_direction[0] + un[1] * m_direction[1] + un[2] * m_direction[2] - 1.0) > 0.01)
      append("Direction Vector opposite to Plane Vector \n");
    return S_OK;
  }
  struct Axis {
    bool pin;
    const char* message;
  };
  // Pin and hole differ only in the interfaces asked for and the message. Unlike the plane, an
  // axis parent puts no condition on the point's direction.
  for (Axis axis :
       {Axis{true, "Point Does not lie on Pin/Axis. \n"}, Axis{false, "Point Does not lie on Hole/Axis. \n"}}) {
    bool isAxis = false;
    double radius = 0.0, location[3], direction[3];
    HRESULT hr = axis.pin ? ReadAxis<IAPPinFeature, IAPTaperedPinFeature>(m_pParent, &isAxis, &radius, location,
                                                                          direction)
                          : ReadAxis<IAPHoleFeature, IAPTaperedHoleFeature>(m_pParent, &isAxis, &radius, location,
                                                                            direction);
    // Tested before hr: ReadAxis returns S_OK for a parent of another kind, and the uninitialised
    // location and direction must not be read then.
    if (!isAxis) continue;
    if (FAILED(hr)) return E_FAIL;
    CKYTLine line;
    line.SetFromPointAndVector(CKYTPoint(location), CKYTVector(direction));
    double d = std::fabs(anchor.DistanceToLine(line));
    // A point on the axis, inside the radius or on the surface passes. With radius 5, d = 3 gives
    // -2 and passes, d = 5.00005 is within the 0.0001 allowance, and d = 5.001 is reported. A
    // distance that is not finite is reported as well.
    if (!std::isfinite(d) || (d > 1e-5 && d - radius > 0.0001)) append(axis.message);
    return S_OK;
  }
  // A parent that is neither plane, pin nor hole sets no condition on the point.
  return S_OK;
}

// Callers must go by the return value: the heading is written before any check, so m_errorText is
// not empty even after S_OK. E_FAIL also covers a parent that could not be read, and then the text
// may hold the heading alone.
HRESULT CFeatPointData::Validate() {
  m_errorText.Empty();
  m_errorText.Format("%s", "The following errors have occurred: \n\n");
  bool failed = false;
  // Runs before the direction test because a plane parent makes it rewrite m_direction, and the
  // test below has to see the rewritten value.
  if (m_isSubfeature && m_pParent && FAILED(ValidateOnParent(&failed))) return E_FAIL;
  // NaN and infinite components share the zero vector's message. The comparison with zero is
  // exact, so a direction of 0,0,1e-12 passes.
  if (!Finite3(m_direction) || (m_direction[0] == 0.0 && m_direction[1] == 0.0 && m_direction[2] == 0.0)) {
    m_errorText += "Direction Vector can not be 0,0,0. \n";
    failed = true;
  }
  return failed ? E_FAIL : S_OK;
}

// ---- storing

HRESULT CFeatPointData::WriteMeasurements(IAPPointFeature2* point) const {
  return featsteps::WriteMeasurements(point, m_size, m_location);
}

HRESULT CFeatPointData::StoreToModel() {
  CComPtr<IAPDocument> processDocument, libraryDocument;
  if (FAILED(GetStoreDocuments(&processDocument, &libraryDocument))) return E_FAIL;

  // Any mode other than the two creation modes is stored as an edit.
  const int mode = m_mode == QX_RECORD_CREATE || m_mode == QX_RECORD_DEFAULT_FEATURE ? m_mode : QX_RECORD_EDIT;
  const bool tolerances = !m_isSubfeature;

  // The guard records the model tolerances and DRFs held now, so it must be built before anything
  // is written. Each early return below destroys it uncommitted, which puts them back.
  CFeatStore store(*this, mode, CLSID_APPointFeature);
  if (FAILED(BeginStore(store, processDocument, libraryDocument, m_libraryDocument == 1))) return E_FAIL;
  // Read only after BeginStore has succeeded; the interface queries below all start from this
  // pointer.
  IAPElement* element = m_pElement;
  CComQIPtr<IAPFeature> feature(element);
  if (!feature) return E_FAIL;
  if (FAILED(store.WriteTexts())) return E_FAIL;
  if (FAILED(feature->SetFeatureColor(m_color[0], m_color[1], m_color[2]))) return E_FAIL;
  CComQIPtr<IAPPointFeature> point(element);
  if (!point) return E_FAIL;

  CComQIPtr<IAPFeature3> feature3(feature.p);
  featsteps::WriteSourceAndLink(feature, feature3, *this, m_prefRadio, m_override, m_sigmaRange);

  // The direction goes out as the member holds it. It has unit length only if the caller gave it
  // so or Validate normalised it against a plane.
  if (FAILED(point->SetGeometry(m_anchor[0], m_anchor[1], m_anchor[2], m_direction[0], m_direction[1],
                                m_direction[2], 0.3)))
    return E_FAIL;
  CComQIPtr<IAPPointFeature2> point2(element);
  if (!point2 || FAILED(WriteMeasurements(point2))) return E_FAIL;

  if (tolerances) {
    if (FAILED(featsteps::StoreTolerances(*this))) return E_FAIL;
    if (FAILED(featsteps::WriteDistributions(feature, *this))) return E_FAIL;
  }

  // Has to stay the last step: writes made after a commit would no longer be undone by the guard,
  // and a store left uncommitted is rolled back when it goes out of scope.
  return FinishStore(store, processDocument, mode, m_libraryDocument == 1, m_isDefault == 1, nullptr);
}

// ---- library lookups

// S_OK and the first default point class; S_FALSE when the library has
// none; E_FAIL when it cannot be walked.
HRESULT CFeatPointData::FindClass(IAPElement** found) {
  // The same test as in LoadCreate; change both together, or templates and library lookups would
  // disagree on what a point is.
  auto matches = [](IAPElement* e) { return CComQIPtr<IAPPointFeature>(e).p != nullptr; };
  // S_FALSE is a success code, so a FAILED test alone does not tell an empty library from a found
  // class.
  return featsteps::FindLibraryDefault(*this, matches, found);
}

// This and the two lookups below hand FindClass over as a callback, so the shared helpers need to
// know nothing about points.
HRESULT CFeatPointData::GetLibraryGroupName(CString* groupName) {
  return featsteps::LibraryGroupName([this](IAPElement** e) { return FindClass(e); }, m_pView, groupName);
}

HRESULT CFeatPointData::GetLibraryClassName(CString* className) {
  return featsteps::LibraryClassName([this](IAPElement** e) { return FindClass(e); }, className);
}

HRESULT CFeatPointData::FindFirstLibraryClass(unsigned int* libraryId) {
  return featsteps::FirstLibraryClass([this](IAPElement** e) { return FindClass(e); }, libraryId);
}

// ---- accessors

HRESULT CFeatPointData::SetGeometry(double x, double y, double z, double i, double j, double k, CString locFile,
                                    double xKurtosis, double xMeanShift, CString locName, int locSampleSize,
                                    double xSkewness, double xStdDev, double yMeanShift, double yStdDev,
                                    double ySkewness, double yKurtosis, const double* xAxis, const double* yAxis,
                                    int locDateTime, const double* xValues, const double* yValues, CString sizeFile,
                                    double kurtosis, double meanShift, CString sizeName, int sizeSampleSize,
                                    double skewness, double stdDev, int sizeDateTime, const double* values) {
  // Anchor and direction are stored unchecked; Validate is where a bad direction shows up.
  SetAnchor(x, y, z);
  SetDirection(i, j, k);
  QXLocationMeasurement& l = m_location;
  l.fileName = std::move(locFile);
  l.xKurtosis = xKurtosis;
  l.xMeanShift = xMeanShift;
  l.measurementName = std::move(locName);
  // Clamped before the series are copied, since the stored size is the count Series receives: -4
  // becomes 0.
  l.sampleSize = std::max(locSampleSize, 0);
  l.xSkewness = xSkewness;
  l.xStdDev = xStdDev;
  l.yMeanShift = yMeanShift;
  l.yStdDev = yStdDev;
  l.ySkewness = ySkewness;
  l.yKurtosis = yKurtosis;
  // A null axis is stored as 0,0,0 and does not keep the previous axis.
  for (int c = 0; c < 3; ++c) {
    l.xAxis[c] = xAxis ? xAxis[c] : 0.0;
    l.yAxis[c] = yAxis ? yAxis[c] : 0.0;
  }
  l.fileDateTime = locDateTime;
  // X and Y use one sample size, so an array that is not null must hold at least that many values.
  l.xValues = Series(xValues, l.sampleSize);
  l.yValues = Series(yValues, l.sampleSize);
  QXSizeMeasurement& s = m_size;
  s.fileName = std::move(sizeFile);
  s.kurtosis = kurtosis;
  s.meanShift = meanShift;
  s.measurementName = std::move(sizeName);
  s.sampleSize = std::max(sizeSampleSize, 0);
  s.skewness = skewness;
  s.stdDev = stdDev;
  s.fileDateTime = sizeDateTime;
  s.values = Series(values, s.sampleSize);
  return S_OK;
}

HRESULT CFeatPointData::GetGeometry(double* x, double* y, double* z, double* i, double* j, double* k,
                                    CString* locFile, double* xKurtosis, double* xMeanShift, CString* locName,
                                    int* locSampleSize, double* xSkewness, double* xStdDev, double* yMeanShift,
                                    double* yStdDev, double* ySkewness, double* yKurtosis, double* xAxis,
                                    double* yAxis, int* locDateTime, double** xValues, double** yValues,
                                    CString* sizeFile, double* kurtosis, double* meanShift, CString* sizeName,
                                    int* sizeSampleSize, double* skewness, double* stdDev, int* sizeDateTime,
                                    double** values) const {
  // No out pointer is tested, so each must be valid, and xAxis and yAxis need room for three
  // doubles. Every call allocates up to three new arrays, which the caller has to free.
  GetAnchor(x, y, z);
  GetDirection(i, j, k);
  const QXLocationMeasurement& l = m_location;
  *locFile = l.fileName;
  *xKurtosis = l.xKurtosis;
  *xMeanShift = l.xMeanShift;
  *locName = l.measurementName;
  *locSampleSize = l.sampleSize;
  *xSkewness = l.xSkewness;
  *xStdDev = l.xStdDev;
  *yMeanShift = l.yMeanShift;
  *yStdDev = l.yStdDev;
  *ySkewness = l.ySkewness;
  *yKurtosis = l.yKurtosis;
  std::copy(l.xAxis, l.xAxis + 3, xAxis);
  std::copy(l.yAxis, l.yAxis + 3, yAxis);
  *locDateTime = l.fileDateTime;
  *xValues = HandOut(l.xValues);
  *yValues = HandOut(l.yValues);
  const QXSizeMeasurement& s = m_size;
  *sizeFile = s.fileName;
  *kurtosis = s.kurtosis;
  *meanShift = s.meanShift;
  *sizeName = s.measurementName;
  *sizeSampleSize = s.sampleSize;
  *skewness = s.skewness;
  *stdDev = s.stdDev;
  *sizeDateTime = s.fileDateTime;
  *values = HandOut(s.values);
  return S_OK;
}

HRESULT CFeatPointData::SetProperties(CString name, CString description, CString notes, double x, double y,
                                      double z, double i, double j, double k, CString locFile, double xKurtosis,
                                      double xMeanShift, CString locName, int locSampleSize, double xSkewness,
                                      double xStdDev, double yMeanShift, double yStdDev, double ySkewness,
                                      double yKurtosis, const double* xAxis, const double* yAxis, int locDateTime,
                                      const double* xValues, const double* yValues, CString sizeFile,
                                      double kurtosis, double meanShift, CString sizeName, int sizeSampleSize,
                                      double skewness, double stdDev, int sizeDateTime, const double* values,
                                      double r, double g, double b) {
  // The || chain runs left to right and stops at the first failure. Setters that ran before it
  // keep their effect, so E_FAIL can leave the texts changed and the geometry or colour old.
  if (FAILED(SetName(std::move(name))) || FAILED(SetDescription(std::move(description))) ||
      FAILED(SetNotes(std::move(notes))) ||
      FAILED(SetGeometry(x, y, z, i, j, k, std::move(locFile), xKurtosis, xMeanShift, std::move(locName),
                         locSampleSize, xSkewness, xStdDev, yMeanShift, yStdDev, ySkewness, yKurtosis, xAxis, yAxis,
                         locDateTime, xValues, yValues, std::move(sizeFile), kurtosis, meanShift,
                         std::move(sizeName), sizeSampleSize, skewness, stdDev, sizeDateTime, values)) ||
      FAILED(SetColor(r, g, b)))
    return E_FAIL;
  return S_OK;
}

HRESULT CFeatPointData::GetProperties(CString* name, CString* description, CString* notes, double* x, double* y,
                                      double* z, double* i, double* j, double* k, CString* locFile,
                                      double* xKurtosis, double* xMeanShift, CString* locName, int* locSampleSize,
                                      double* xSkewness, double* xStdDev, double* yMeanShift, double* yStdDev,
                                      double* ySkewness, double* yKurtosis, double* xAxis, double* yAxis,
                                      int* locDateTime, double** xValues, double** yValues, CString* sizeFile,
                                      double* kurtosis, double* meanShift, CString* sizeName, int* sizeSampleSize,
                                      double* skewness, double* stdDev, int* sizeDateTime, double** values,
                                      double* r, double* g, double* b) const {
  *name = m_name;
  *description = m_description;
  *notes = m_notes;
  // The result can be ignored because GetGeometry has no failing path.
  GetGeometry(x, y, z, i, j, k, locFile, xKurtosis, xMeanShift, locName, locSampleSize, xSkewness, xStdDev,
              yMeanShift, yStdDev, ySkewness, yKurtosis, xAxis, yAxis, locDateTime, xValues, yValues, sizeFile,
              kurtosis, meanShift, sizeName, sizeSampleSize, skewness, stdDev, sizeDateTime, values);
  return GetColor(r, g, b);
}

HRESULT CFeatPointData::SetAnchor(double x, double y, double z) {
  m_anchor[0] = x;
  m_anchor[1] = y;
  m_anchor[2] = z;
  return S_OK;
}

HRESULT CFeatPointData::GetAnchor(double* x, double* y, double* z) const {
  *x = m_anchor[0];
  *y = m_anchor[1];
  *z = m_anchor[2];
  return S_OK;
}

HRESULT CFeatPointData::SetDirection(double i, double j, double k) {
  m_direction[0] = i;
  m_direction[1] = j;
  m_direction[2] = k;
  return S_OK;
}

HRESULT CFeatPointData::GetDirection(double* i, double* j, double* k) const {
  *i = m_direction[0];
  *j = m_direction[1];
  *k = m_direction[2];
  return S_OK;
}

// Overrides what the constructor derived from the parent. A value of 1 makes StoreToModel skip
// tolerances and distributions; Validate checks the parent only if there is one as well.
HRESULT CFeatPointData::SetIsSubfeature(int subfeature) {
  m_isSubfeature = subfeature;
  return S_OK;
}

HRESULT CFeatPointData::GetIsSubfeature(int* subfeature) const {
  *subfeature = m_isSubfeature;
  return S_OK;
}

HRESULT CFeatPointData::SetColor(double r, double g, double b) {
  m_color[0] = r;
  m_color[1] = g;
  m_color[2] = b;
  return S_OK;
}

HRESULT CFeatPointData::GetColor(double* r, double* g, double* b) const {
  *r = m_color[0];
  *g = m_color[1];
  *b = m_color[2];
  return S_OK;
}

// Changes the mark passed to FinishStore but not m_mode, and the next LoadFromModel sets it
// afresh.
HRESULT CFeatPointData::SetIsDefault(int isDefault) {
  m_isDefault = isDefault;
  return S_OK;
}

HRESULT CFeatPointData::GetIsDefault(int* isDefault) const {
  *isDefault = m_isDefault;
  return S_OK;
}

HRESULT CFeatPointData::SetDataSource(int source) {
  m_dataSource = source;
  return S_OK;
}

HRESULT CFeatPointData::GetDataSource(int* source) const {
  *source = m_dataSource;
  return S_OK;
}

HRESULT CFeatPointData::SetSigmaRange(int range) {
  m_sigmaRange = range;
  return S_OK;
}

HRESULT CFeatPointData::GetSigmaRange(int* range) const {
  *range = m_sigmaRange;
  return S_OK;
}

// Keeps the pointer, not a copy. It must not be null: LoadFallback and the CFeatStore constructor
// read through it without a test.
HRESULT CFeatPointData::SetLocationTolerance(CGdtTolerance* tolerance) {
  m_pLocTol = tolerance;
  return S_OK;
}

// Hands out the object itself, so changes made through the pointer are part of the next store.
HRESULT CFeatPointData::GetLocationTolerance(CGdtTolerance** tolerance) const {
  *tolerance = m_pLocTol;
  return S_OK;
}

HRESULT CFeatPointData::GetErrorText(CString* text) const {
  *text = m_errorText;
  return S_OK;
}

// The answer is the inverse of the flag: 0 when LoadTemplate found a library class, 1 otherwise.
HRESULT CFeatPointData::GetLibraryChoice(int* choice) const {
  *choice = m_libraryFlag ? 0 : 1;
  return S_OK;
}
