// Features: common data, typed geometry, sample points, measured data.
#include <algorithm>
#include <cmath>
#include <new>

#include "brepfaces.h"
#include "com/bstr.h"
#include "document.h"
#include "elements.h"
#include "jt/JtBrep.h"
#include "persist.h"
#include "planefit.h"

namespace qx::procmodel {
namespace {

// Key under which ReadFields notes the tolerance ids and ResolveLinks asks for them again. Both
// must use the same value, or the links of a loaded feature are not found.
enum Field : std::uint8_t { kTolerances = 2 };

// Grid points of a face for a density: the base count is 9 (a 3 x 3 grid);
// density k asks for up to 9k points, laid out as an m x m grid.
constexpr int kBaseSamples = 9;

// Starts at density + 2 and steps down until m x m fits in 9 * density. Density 1 gives 3 (9
// points), 2 gives 4 (16 of 18), 4 gives 6 (36 of 36), and 5 starts at 7 (49 > 45) and ends at 6.
// The side stays at 2 or more, which Grid needs because it divides by m - 1. Callers refuse a
// density below 1 beforehand.
int GridSide(int density) {
  int m = density + 2;
  while (m > 2 && m * m > kBaseSamples * density) --m;
  return m;
}

using Vec = std::array<double, 3>;

// A zero vector comes back unchanged instead of as NaN, so a feature without a direction yields
// finite points, with the grid collapsed along that axis.
Vec Unit(const Vec& v) {
  double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (n == 0) return v;
  return {v[0] / n, v[1] / n, v[2] / n};
}

// The order of the arguments matters: swapping them negates the result, which would exchange the
// two side faces in GetSamplePoints.
Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Writes an m x m grid spanning a by b around centre in the axes u, v.
int Grid(const Vec& centre, const Vec& u, const Vec& v, double a, double b, int density, int capacity,
         double* points) {
  // The side follows from the density alone, not from the capacity. A buffer that is too short
  // therefore gets the first points of the full grid, not a coarser grid over the whole face.
  int m = GridSide(density);
  int written = 0;
  // Both loops test the capacity, so writing stops in the middle of a row too. With capacity 0
  // nothing is written, which is why callers may then pass a null array. The array needs three
  // doubles for each point of capacity.
  for (int i = 0; i < m && written < capacity; ++i)
    for (int j = 0; j < m && written < capacity; ++j) {
      // i / (m - 1) runs from 0 to 1 inclusive, so the outer points lie on the border of the face.
      // With m = 3 and a = 10, s takes the values -5, 0 and 5. The step along v changes fastest.
      double s = (static_cast<double>(i) / (m - 1) - 0.5) * a;
      double t = (static_cast<double>(j) / (m - 1) - 0.5) * b;
      for (int c = 0; c < 3; ++c) points[3 * written + c] = centre[c] + s * u[c] + t * v[c];
      ++written;
    }
  return written;
}

// The caller's array must have room for three doubles; only null can be detected here.
HRESULT Out3(const Vec& v, double* out) {
  if (!out) return E_POINTER;
  std::copy(v.begin(), v.end(), out);
  return S_OK;
}

// Hands a copy of the list to a COM caller, who owns it and releases it with CoTaskMemFree. The
// output is cleared first, so it is null when memory runs out.
HRESULT ArrayOut(const std::vector<double>& v, double** out) {
  *out = nullptr;
  // An empty list is a success with a null pointer, so callers must test the pointer before they
  // read from it.
  if (v.empty()) return S_OK;
  auto* mem = static_cast<double*>(CoTaskMemAlloc(v.size() * sizeof(double)));
  if (!mem) return E_OUTOFMEMORY;
  std::copy(v.begin(), v.end(), mem);
  *out = mem;
  return S_OK;
}

// Both buffers are taken to have the same size. The first failure ends the call, and by then the
// first text may already have been copied. S_FALSE from either copy is passed on, so a caller sees
// it even if the other copy gave S_OK.
HRESULT CopyTwo(const std::string& a, const std::string& b, char* pa, char* pb, long size) {
  HRESULT r1 = CopyText(a, pa, size);
  if (FAILED(r1)) return r1;
  HRESULT r2 = CopyText(b, pb, size);
  if (FAILED(r2)) return r2;
  return r1 == S_FALSE || r2 == S_FALSE ? S_FALSE : S_OK;
}

// A range test, so it relies on the distribution types being numbered without gaps from normal to
// unknown. Unknown itself is accepted, which lets a caller reset a distribution.
bool ValidDistribution(APDistribType t) { return t >= AP_DISTRIB_TYPE_NORMAL && t <= AP_DISTRIB_TYPE_UNKNOWN; }

}  // namespace

// Maps the element's kind to the interface name used in call names. One class serves several
// interfaces, so the name has to be chosen at run time. Keep the cases in step with KindIid; a
// kind without a case of its own is treated as a general surface in both.
const char* FeatureElement::KindInterface() const {
  switch (kind()) {
    case Kind::Pin: return "IAPPinFeature";
    case Kind::Hole: return "IAPHoleFeature";
    case Kind::TaperedPin: return "IAPTaperedPinFeature";
    case Kind::TaperedHole: return "IAPTaperedHoleFeature";
    case Kind::Tab: return "IAPTabFeature";
    case Kind::Slot: return "IAPSlotFeature";
    case Kind::Plane: return "IAPPlaneFeature";
    case Kind::Point: return "IAPPointFeature";
    case Kind::Pattern: return "IAPPatternFeature";
    default: return "IAPGeneralSurfaceFeature";
  }
}

// For a pin, Method("GetRadius") gives "IAPPinFeature::GetRadius"; for a slot the same code gives
// "IAPSlotFeature::GetRadius".
std::string FeatureElement::Method(const char* name) const { return std::string(KindInterface()) + "::" + name; }

// For methods that several kinds share. MayChange gets the bare method name, while the call itself
// is named with the interface of this element's kind. Methods that belong to one fixed interface
// use QX_PM_CALL with a full literal name.
#define QX_PM_KIND_CALL(name, ...) \
  QX_PM_CALL_AS(::qx::procmodel::detail::MayChange(name), Method(name).c_str(), __VA_ARGS__)

namespace {
// Setters shared by several kinds pass this to Changed, so that a change is reported under the
// interface of the element's own kind.
const IID& KindIid(Kind k) {
  switch (k) {
    case Kind::Pin: return IID_IAPPinFeature;
    case Kind::Hole: return IID_IAPHoleFeature;
    case Kind::TaperedPin: return IID_IAPTaperedPinFeature;
    case Kind::TaperedHole: return IID_IAPTaperedHoleFeature;
    case Kind::Tab: return IID_IAPTabFeature;
    case Kind::Slot: return IID_IAPSlotFeature;
    case Kind::Plane: return IID_IAPPlaneFeature;
    case Kind::Point: return IID_IAPPointFeature;
    case Kind::Pattern: return IID_IAPPatternFeature;
    default: return IID_IAPGeneralSurfaceFeature;
  }
}
}  // namespace

FeatureElement::FeatureElement(Document* doc, Kind kind, std::uint32_t id) : Element(doc, kind, id) {}

FeatureElement::~FeatureElement() = default;

// Creates the measured data on first use, so calling it changes the feature. Getters test
// measured_ instead and answer with defaults; setters call this only after their arguments have
// passed. The object is not replaced once made, so pointers into it stay good while ReadFields
// fills it.
PointMeasurements& FeatureElement::measurements() {
  if (!measured_) measured_ = std::make_unique<PointMeasurements>();
  return *measured_;
}

// Derives two unit axes in the plane from the normal alone. For the normal (0, 0, 1), k stays 0, u
// becomes (1, 0, 0) and v becomes (0, 1, 0). The same normal always gives the same axes, so sample
// points are repeatable.
void FeatureElement::PlaneAxes(std::array<double, 3>& u, std::array<double, 3>& v) const {
  Vec n = Unit(dir_);
  // The world axis least along the normal gives the first in-plane axis.
  int k = 0;
  // The strict comparison lets a tie go to the lower axis. Taking the least aligned axis keeps the
  // remainder in the next step well away from zero length; an axis parallel to the normal would
  // leave nothing to normalise.
  for (int c = 1; c < 3; ++c)
    if (std::fabs(n[c]) < std::fabs(n[k])) k = c;
  Vec a{0, 0, 0};
  a[k] = 1;
  double d = a[0] * n[0] + a[1] * n[1] + a[2] * n[2];
  // Removes from the axis its part along the normal, which leaves a vector lying in the plane, and
  // scales that to length 1.
  u = Unit({a[0] - d * n[0], a[1] - d * n[1], a[2] - d * n[2]});
  // n and u are perpendicular unit vectors, so their product already has length 1. The order makes
  // u, v and n a right-handed set.
  v = Cross(n, u);
}

// ---- persistence -----------------------------------------------------------------------

void FeatureElement::WriteFields(XmlWriter& w) const {
  // The names and packing used below must match ReadFields. Many values are left out when they
  // hold their plain default, so a key's absence carries meaning too.
  ElementBase::WriteFields(w);
  // Tolerances are saved as ids here and become pointers again in ResolveLinks, once the elements
  // they name can be looked up.
  w.Ids("tolerances", tolerances_);
  if (realGeometry_) w.Number("real", 1LL);
  // The presence of this key is what sets colorSet_ on reading, so it must not be written for a
  // feature without a colour.
  if (colorSet_) w.Numbers("color", color_.data(), 3);
  if (transparency_ != 0) w.Number("transparency", transparency_);
  // Same order as the slots of dist_ and as the indexes given to QX_PM_DIST: 0 size, 1 location
  // and orientation, 2 form.
  static constexpr XmlWriter::Name names[3] = {"sizeDist", "locDist", "formDist"};
  for (int i = 0; i < 3; ++i)
    if (dist_[i].type != AP_DISTRIB_TYPE_UNKNOWN || dist_[i].skewness != 0 || dist_[i].kurtosis != 0) {
      // The type travels as a double beside the two shape values; ReadFields turns it back with a
      // check that it is a whole number.
      double d[3] = {double(dist_[i].type), dist_[i].skewness, dist_[i].kurtosis};
      w.Numbers(names[i], d, 3);
    }
  w.Number("source", static_cast<long long>(dataSource_));
  w.Number("sigma", static_cast<long long>(sigmaRange_));
  // Either value alone is enough to write the pair, so an id kept on an unlinked feature survives
  // saving.
  if (libraryLinked_ || libraryId_) {
    double l[2] = {double(libraryLinked_), double(libraryId_)};
    w.Numbers("libraryLink", l, 2);
  }
  // The mark is held by the document, not by the feature, so it has to be asked for here.
  if (doc()->IsLibraryDefault(this)) w.Number("libraryDefault", 1LL);
  switch (kind()) {
    case Kind::TaperedPin:
    case Kind::TaperedHole: {
      w.Number("height2", height2_);
      w.Number("taper", taperAngle_);
      double e[2] = {taperEntryValue_, double(taperEntryCode_)};
      w.Numbers("taperEntry", e, 2);
      // A tapered pin or hole is saved as its own fields followed by all those of a plain pin or
      // hole, hence the fall through.
      [[fallthrough]];
    }
    case Kind::Pin:
    case Kind::Hole:
      w.Numbers("loc", loc_.data(), 3);
      w.Numbers("dir", dir_.data(), 3);
      w.Number("radius", radius_);
      w.Number("height", height_);
      if (extra_[0] != 0 || extra_[1] != 0 || extra_[2] != 0) w.Numbers("extra", extra_.data(), 3);
      break;
    case Kind::Tab:
    case Kind::Slot:
      w.Numbers("loc", loc_.data(), 3);
      w.Numbers("dir", dir_.data(), 3);
      w.Numbers("up", up_.data(), 3);
      w.Number("length", length_);
      // For a tab this holds the width, which the longest SetGeometry stores in radius_. The key
      // stays "radius" for both kinds.
      w.Number("radius", radius_);
      // height_ is saved as "depth" for tabs and slots and as "height" for pins and holes;
      // ReadFields brings both back into the same member.
      w.Number("depth", height_);
      if (extra_[0] != 0 || extra_[1] != 0 || extra_[2] != 0) w.Numbers("extra", extra_.data(), 3);
      break;
    case Kind::Plane:
      w.Numbers("loc", loc_.data(), 3);
      w.Numbers("dir", dir_.data(), 3);
      w.Number("length", length_);
      w.Number("width", width_);
      // Only a sense other than 1 is written, for instance the -1 that ReverseOrientation leaves
      // after one call.
      if (orientation_ != 1) w.Number("orientation", static_cast<long long>(orientation_));
      break;
    case Kind::Point:
      w.Numbers("loc", loc_.data(), 3);
      w.Numbers("dir", dir_.data(), 3);
      w.Number("size", size_);
      if (scanPoint_) w.Number("scan", 1LL);
      break;
    case Kind::Pattern:
      w.Number("memberKind", static_cast<long long>(patternKind_));
      break;
    default:
      break;
  }
  // Measured data that only holds the defaults (a store writes them all)
  // is saved as none, the way such a point was read.
  if (measured_ && !measured_->IsDefault()) {
    const PointMeasurements& m = *measured_;
    // The sample count is passed in separately because X and Y share one, and because a count may
    // exist without any values in the list.
    auto stats = [&](XmlWriter::Name tag, const PointMeasurements::Stats& s, int n) {
      w.BeginSub(tag);
      double v[4] = {s.meanShift, s.stdDev, s.skewness, s.kurtosis};
      w.Numbers("moments", v, 4);
      w.Number("samples", static_cast<long long>(n));
      w.Doubles("values", s.values);
      w.EndSub();
    };
    stats("sizeMeas", m.size, m.sizeSampleSize);
    stats("xMeas", m.x, m.locationSampleSize);
    stats("yMeas", m.y, m.locationSampleSize);
    w.BeginSub("measSource");
    w.Numbers("xAxis", m.xAxis.data(), 3);
    w.Numbers("yAxis", m.yAxis.data(), 3);
    w.Text("sizeFile", m.sizeFile);
    w.Text("sizeName", m.sizeName);
    w.Number("sizeDate", static_cast<long long>(m.sizeDate));
    w.Text("locFile", m.locFile);
    w.Text("locName", m.locName);
    w.Number("locDate", static_cast<long long>(m.locDate));
    w.EndSub();
  }
  // The faces are written against the brep held now, so the two must change together, as they do
  // in SetJtBrep.
  if (faces_) faces_->Write(w, brep_.p);
}

// Reads in three stages: plain fields, then sub-records, then the brep built from the faces.
// Problems are noted in the context, mostly without stopping, and the result is false if the
// context has failed by the end. Links to other elements are only noted here and are resolved
// later.
bool FeatureElement::ReadFields(const Record& r, LoadContext& ctx) {
  if (!ElementBase::ReadFields(r, ctx)) return false;
  // The tolerances named here may not have been read yet, so the ids are only noted. ResolveLinks
  // picks them up under the same key.
  ctx.NoteLinks(this, kTolerances, r, "tolerances");
  long real = 0;
  ctx.Long(r, "real", real);
  realGeometry_ = real;
  if (r.Find("color")) {
    colorSet_ = true;
    ctx.Doubles(r, "color", color_.data(), 3);
  }
  ctx.Double(r, "transparency", transparency_);
  static const char* const names[3] = {"sizeDist", "locDist", "formDist"};
  for (int i = 0; i < 3; ++i) {
    if (!r.Find(names[i])) continue;
    double d[3] = {0, 0, 0};
    ctx.Doubles(r, names[i], d, 3);
    int type = 0;
    // After a failed read the array may not hold what the file says, so it is not interpreted. The
    // loop still goes on to the remaining distributions.
    if (ctx.failed() || !ctx.Whole(r, names[i], d[0], type)) continue;
    dist_[i].type = static_cast<APDistribType>(type);
    dist_[i].skewness = d[1];
    dist_[i].kurtosis = d[2];
    // The type is already stored at this point, but a bad one makes the whole read return false.
    if (!ValidDistribution(dist_[i].type)) ctx.Fail(r.line, "bad distribution type");
  }
  ctx.Int(r, "source", dataSource_);
  ctx.Int(r, "sigma", sigmaRange_);
  if (r.Find("libraryLink")) {
    double l[2] = {0, 0};
    ctx.Doubles(r, "libraryLink", l, 2);
    // The id is read only if the flag was a whole number; the short circuit keeps a second message
    // from being added for the same key.
    if (!ctx.failed() && ctx.Whole(r, "libraryLink", l[0], libraryLinked_)) ctx.Whole(r, "libraryLink", l[1], libraryId_);
  }
  // The document takes its marks once the file is read whole.
  long libraryDefault = 0;
  ctx.Long(r, "libraryDefault", libraryDefault);
  if (libraryDefault) ctx.NoteLibraryMark(this);
  // These keys are asked for whatever the kind is, although WriteFields writes only those that
  // suit the kind. A record lacking some of them is therefore normal.
  ctx.Doubles(r, "loc", loc_.data(), 3);
  ctx.Doubles(r, "dir", dir_.data(), 3);
  ctx.Doubles(r, "up", up_.data(), 3);
  ctx.Double(r, "radius", radius_);
  ctx.Double(r, "height", height_);
  // Shares height_ with the line above. WriteFields gives a feature either "height" or "depth",
  // not both, so the two reads do not compete.
  ctx.Double(r, "depth", height_);
  ctx.Double(r, "height2", height2_);
  ctx.Double(r, "taper", taperAngle_);
  if (r.Find("taperEntry")) {
    double e[2] = {0, 0};
    ctx.Doubles(r, "taperEntry", e, 2);
    taperEntryValue_ = e[0];
    if (!ctx.failed()) ctx.Whole(r, "taperEntry", e[1], taperEntryCode_);
  }
  ctx.Doubles(r, "extra", extra_.data(), 3);
  ctx.Double(r, "length", length_);
  ctx.Double(r, "width", width_);
  ctx.Int(r, "orientation", orientation_);
  ctx.Double(r, "size", size_);
  ctx.Long(r, "scan", scanPoint_);
  ctx.Int(r, "memberKind", patternKind_);
  // X and Y share one sample size: the first of them sets it.
  int locationSamples = -1;
  // Each sub-record is told apart by its tag. The three series set st and samples and are then
  // filled by the common code at the end of the loop body; the source and face records are handled
  // within their own branch.
  for (std::size_t i = 0; i < r.subCount; ++i) {
    const Record& s = r.subs[i];
    PointMeasurements::Stats* st = nullptr;
    int* samples = nullptr;
    if (s.tag == "sizeMeas") {
      // Reaching measurements() creates the measured data, so a feature without any such record
      // keeps none and is saved without it again.
      st = &measurements().size;
      samples = &measurements().sizeSampleSize;
    } else if (s.tag == "xMeas" || s.tag == "yMeas") {
      st = s.tag == "xMeas" ? &measurements().x : &measurements().y;
      samples = &measurements().locationSampleSize;
    } else if (s.tag == "measSource") {
      PointMeasurements& m = measurements();
      ctx.Doubles(s, "xAxis", m.xAxis.data(), 3);
      ctx.Doubles(s, "yAxis", m.yAxis.data(), 3);
      ctx.Text(s, "sizeFile", m.sizeFile);
      ctx.Text(s, "sizeName", m.sizeName);
      ctx.Int(s, "sizeDate", m.sizeDate);
      ctx.Text(s, "locFile", m.locFile);
      ctx.Text(s, "locName", m.locName);
      ctx.Int(s, "locDate", m.locDate);
    } else if (s.tag == BrepFaces::kTag) {
      // Created on the first face record only, so that further ones add to the same object rather
      // than replace it.
      if (!faces_) faces_ = std::make_unique<BrepFaces>();
      faces_->Read(s, ctx, doc());
    }
    // Set only for the size, X and Y series; other records have nothing left to do here.
    if (st) {
      double v[4] = {0, 0, 0, 0};
      ctx.Doubles(s, "moments", v, 4);
      st->meanShift = v[0];
      st->stdDev = v[1];
      st->skewness = v[2];
      st->kurtosis = v[3];
      ctx.Int(s, "samples", *samples);
      ctx.DoubleList(s, "values", st->values);
      // An empty list is fine with any count, because the setters accept a sample size without
      // values. If values are present their number must match: 3 values with a count of 5 fail the
      // load.
      if (!st->values.empty() && static_cast<int>(st->values.size()) != *samples)
        ctx.Fail(s.line, "measured values do not match the sample size");
      if (s.tag != "sizeMeas") {
        // -1 means that no location series has been read yet. Both series write to the same count,
        // so without this test the later one would silently replace the first: X with 10 samples
        // and Y with 12 is an error.
        if (locationSamples >= 0 && *samples != locationSamples)
          ctx.Fail(s.line, "measured X and Y series differ in length");
        locationSamples = *samples;
      }
    }
  }
  // The location and normal of a plane read with its faces are those the
  // file gives, as fitted (and perhaps reversed) when it was saved.
  if (faces_ && !ctx.failed()) brep_ = faces_->MakeBrep(this, ctx);
  return !ctx.failed();
}

// Second half of loading: turns the ids noted by ReadFields into pointers and sets the link from
// each tolerance back to this feature. Both directions must agree, since AddTolerance decides by
// the owner whether a tolerance is free.
void FeatureElement::ResolveLinks(LoadContext& ctx) {
  ElementBase::ResolveLinks(ctx);
  tolerances_ = ctx.Links(this, kTolerances, IsTolerance, "a tolerance");
  for (ElementBase* t : tolerances_) {
    // The cast relies on IsTolerance having been passed to Links as the test for what may be
    // linked.
    auto* tol = static_cast<ToleranceElement*>(t);
    // A tolerance has at most one owner. If another feature resolved its links earlier and claimed
    // this one, the file is reported as bad.
    if (tol->owner()) ctx.Fail(ctx.LineOf(this), "tolerance " + std::to_string(t->id()) + " belongs to two features");
    tol->SetOwner(this);
  }
}

// Appends to the list and leaves what it already holds. Tolerances are reported here as owned,
// which is why CollectLinks has nothing to add for them.
void FeatureElement::CollectOwned(std::vector<ElementBase*>& out) const {
  out.insert(out.end(), tolerances_.begin(), tolerances_.end());
}

void FeatureElement::CollectLinks(std::vector<ElementBase*>&) const {}
// False says that nothing was dropped: tolerances are owned parts rather than loose references,
// and they leave through RemoveTolerance or RemoveToleranceByIndex.
bool FeatureElement::DropReference(ElementBase*) { return false; }

// ---- IAPFeature ------------------------------------------------------------------------

HRESULT FeatureElement::GetNumTolerances(int* count) {
  QX_PM_CALL("IAPFeature::GetNumTolerances");
  if (!count) return E_POINTER;
  *count = static_cast<int>(tolerances_.size());
  return S_OK;
}

HRESULT FeatureElement::GetTolerance(int index, IAPTolerance** tolerance) {
  // The output is cleared before any other test, so a caller finds null there after a bad index.
  if (HRESULT hr = ClearOut(tolerance); FAILED(hr)) return hr;
  QX_PM_CALL("IAPFeature::GetTolerance", index);
  if (index < 0 || index >= static_cast<int>(tolerances_.size())) return E_INVALIDARG;
  return HandOut(tolerances_[index], tolerance);
}

HRESULT FeatureElement::AddTolerance(IAPTolerance* tolerance) {
  QX_PM_CALL("IAPFeature::AddTolerance", tolerance);
  ElementBase* t = AsElement(tolerance);
  // The null test must come first, as the others use the pointer. The kind test is what makes the
  // cast below valid.
  if (!t || t->doc() != doc() || !IsTolerance(t->kind())) return E_INVALIDARG;
  auto* tol = static_cast<ToleranceElement*>(t);
  // A tolerance that already has an owner is refused, even if the owner is this feature. That
  // keeps it from appearing twice in the list; to move it, remove it from its old feature first.
  if (tol->owner()) return E_FAIL;
  tol->SetOwner(this);
  tolerances_.push_back(t);
  Changed(IID_IAPFeature);
  return S_OK;
}

HRESULT FeatureElement::RemoveTolerance(IAPTolerance* tolerance) {
  QX_PM_CALL("IAPFeature::RemoveTolerance", tolerance);
  ElementBase* t = AsElement(tolerance);
  auto it = std::find(tolerances_.begin(), tolerances_.end(), t);
  // Null and a tolerance of another feature both end here with E_FAIL. Past this point the pointer
  // came from the list, so the cast is valid.
  if (!t || it == tolerances_.end()) return E_FAIL;
  // Without this the tolerance would still count as taken and AddTolerance would refuse it
  // everywhere.
  static_cast<ToleranceElement*>(t)->SetOwner(nullptr);
  tolerances_.erase(it);
  Changed(IID_IAPFeature);
  return S_OK;
}

HRESULT FeatureElement::RemoveToleranceByIndex(int index) {
  QX_PM_CALL("IAPFeature::RemoveToleranceByIndex", index);
  if (index < 0 || index >= static_cast<int>(tolerances_.size())) return E_INVALIDARG;
  // Must come before the erase, after which the same index names the next tolerance or none.
  // Indexes above the removed one move down by one, so a caller removing several should go from
  // the highest to the lowest.
  static_cast<ToleranceElement*>(tolerances_[index])->SetOwner(nullptr);
  tolerances_.erase(tolerances_.begin() + index);
  Changed(IID_IAPFeature);
  return S_OK;
}

HRESULT FeatureElement::GetJtBrep(IUnknown** brep) {
  if (HRESULT hr = ClearOut(brep); FAILED(hr)) return hr;
  QX_PM_CALL("IAPFeature::GetJtBrep");
  // Hands out a counted reference that the caller must release. Without a brep the call succeeds
  // with null.
  return brep_.CopyTo(brep);
}

// Ordered so that what can be refused comes first: the fit, then taking the faces, and only then
// the assignments to geometry, brep and flag. Keep new steps that can fail ahead of the
// assignments.
HRESULT FeatureElement::SetJtBrep(IUnknown* brep) {
  QX_PM_CALL("IAPFeature::SetJtBrep", brep);
  // A plane fits its place, normal and size to a picked face; a face it
  // cannot fit is refused and nothing changes.
  CComQIPtr<JtBrep> face(brep);
  PlaneFit fit;
  // Only a plane given a JtBrep is fitted. Another object, or null, skips the fit and is still
  // stored, and the plane then keeps its present place and size.
  const bool fitted = face && kind() == Kind::Plane;
  if (fitted && !FitPlane(*face, fit)) return E_INVALIDARG;
  // The faces as the document keeps them, read before anything changes.
  try {
    // Clearing the brep of a feature that has no face data creates none. If there is some, Take is
    // called with null as well, so that it follows the change.
    if (!faces_ && brep) faces_ = std::make_unique<BrepFaces>();
    if (faces_ && !faces_->Take(brep)) return E_FAIL;
  } catch (const std::bad_alloc&) {
    // An exception must not cross the COM boundary, so running out of memory becomes a result
    // code.
    return E_OUTOFMEMORY;
  }
  // From here on there is no early return, so geometry, faces, brep and flag change together.
  if (fitted) {
    loc_ = fit.location;
    dir_ = fit.normal;
    length_ = fit.length;
    width_ = fit.width;
  }
  if (faces_) faces_->Given(brep);
  brep_ = brep;
  // The flag follows the brep: setting one makes it 1, and clearing it with null makes it 0 again.
  realGeometry_ = brep ? 1 : 0;
  Changed(IID_IAPFeature);
  return S_OK;
}

HRESULT FeatureElement::GetBasedOnRealGeometry(long* real) {
  QX_PM_CALL("IAPFeature::GetBasedOnRealGeometry");
  if (!real) return E_POINTER;
  *real = realGeometry_;
  return S_OK;
}

HRESULT FeatureElement::GetUnreadJtFaces(char* buffer, long size) {
  QX_PM_CALL("IAPFeature::GetUnreadJtFaces");
  // The text is worked out for the brep held now. A feature without face data gives the empty
  // text.
  return CopyText(faces_ ? faces_->Unread(brep_.p) : std::string(), buffer, size);
}

// Counts the characters of the text itself, without a closing null, so a buffer needs at least one
// more.
HRESULT FeatureElement::GetUnreadJtFacesSize(long* size) {
  QX_PM_CALL("IAPFeature::GetUnreadJtFacesSize");
  if (!size) return E_POINTER;
  *size = static_cast<long>(faces_ ? faces_->Unread(brep_.p).size() : 0);
  return S_OK;
}

HRESULT FeatureElement::SetUnreadJtFacesKept(long kept) {
  QX_PM_CALL("IAPFeature::SetUnreadJtFacesKept", kept);
  if (kept != 0 && kept != 1) return E_INVALIDARG;
  if (!faces_) return S_OK;  // none were read
  // The text before and after is compared so that a change is reported only when the outcome
  // differs. Setting the value it already has stays silent.
  const std::string before = faces_->Unread(brep_.p);
  if (!faces_->SetKept(kept == 1, brep_.p)) return E_FAIL;
  if (faces_->Unread(brep_.p) != before) Changed(IID_IAPFeature);
  return S_OK;
}

HRESULT FeatureElement::IsFeatureColorSet(long* set) {
  QX_PM_CALL("IAPFeature::IsFeatureColorSet");
  if (!set) return E_POINTER;
  *set = colorSet_ ? 1 : 0;
  return S_OK;
}

// Returns the stored numbers whether or not a colour is set, so ask IsFeatureColorSet before using
// them.
HRESULT FeatureElement::GetFeatureColor(double* r, double* g, double* b) {
  QX_PM_CALL("IAPFeature::GetFeatureColor");
  if (!r || !g || !b) return E_POINTER;
  *r = color_[0];
  *g = color_[1];
  *b = color_[2];
  return S_OK;
}

HRESULT FeatureElement::SetFeatureColor(double r, double g, double b) {
  QX_PM_CALL("IAPFeature::SetFeatureColor", r, g, b);
  if (!Storable({r, g, b})) return E_INVALIDARG;
  // The numbers are kept as given even when they mean no colour. All three must be -1 for that:
  // -1, -1, 0 still counts as a colour and is saved.
  color_ = {r, g, b};
  // -1, -1, -1 is "no colour of its own": the feature is saved as one
  // without a colour, as it was read.
  colorSet_ = !(r == -1 && g == -1 && b == -1);
  Changed(IID_IAPFeature);
  return S_OK;
}

HRESULT FeatureElement::GetFeatureTransparency(double* value) {
  QX_PM_CALL("IAPFeature::GetFeatureTransparency");
  if (!value) return E_POINTER;
  *value = transparency_;
  return S_OK;
}

HRESULT FeatureElement::SetFeatureTransparency(double value) {
  QX_PM_CALL("IAPFeature::SetFeatureTransparency", value);
  if (!Storable({value})) return E_INVALIDARG;
  transparency_ = value;
  return S_OK;
}

// Takes the distribution by reference so that the three generated type setters share one check and
// one notification. The shape values are left as they were.
HRESULT FeatureElement::SetDistType(Distribution& d, APDistribType type) {
  if (!ValidDistribution(type)) return E_INVALIDARG;
  d.type = type;
  Changed(IID_IAPFeature);
  return S_OK;
}

// Generates the four accessors of one distribution, with the index choosing its slot in dist_.
// Type and shape values are set by separate calls, and neither setter resets what the other
// stored.
#define QX_PM_DIST(Name, index)                                                       \
  HRESULT FeatureElement::Get##Name##DistributionType(APDistribType* type) {          \
    QX_PM_CALL("IAPFeature::Get" #Name "DistributionType");                           \
    if (!type) return E_POINTER;                                                      \
    *type = dist_[index].type;                                                        \
    return S_OK;                                                                      \
  }                                                                                   \
  HRESULT FeatureElement::Set##Name##DistributionType(APDistribType type) {           \
    QX_PM_CALL("IAPFeature::Set" #Name "DistributionType", static_cast<int>(type));   \
    return SetDistType(dist_[index], type);                                           \
  }                                                                                   \
  HRESULT FeatureElement::Get##Name##DistributionValues(double* skewness, double* kurtosis) { \
    QX_PM_CALL("IAPFeature::Get" #Name "DistributionValues");                         \
    if (!skewness || !kurtosis) return E_POINTER;                                     \
    *skewness = dist_[index].skewness;                                                \
    *kurtosis = dist_[index].kurtosis;                                                \
    return S_OK;                                                                      \
  }                                                                                   \
  HRESULT FeatureElement::Set##Name##DistributionValues(double skewness, double kurtosis) { \
    QX_PM_CALL("IAPFeature::Set" #Name "DistributionValues", skewness, kurtosis);     \
    if (!Storable({skewness, kurtosis})) return E_INVALIDARG;                         \
    dist_[index].skewness = skewness;                                                 \
    dist_[index].kurtosis = kurtosis;                                                 \
    Changed(IID_IAPFeature);                                                          \
    return S_OK;                                                                      \
  }

// These indexes must keep to the order of names in WriteFields and ReadFields; a swapped pair
// would save one distribution under the name of another.
QX_PM_DIST(Size, 0)
QX_PM_DIST(LocOrt, 1)
QX_PM_DIST(Form, 2)
#undef QX_PM_DIST

// ---- IAPFeature2, IAPFeature3 ----------------------------------------------------------

HRESULT FeatureElement::GetDataSource(int* source) {
  QX_PM_CALL("IAPFeature2::GetDataSource");
  if (!source) return E_POINTER;
  *source = dataSource_;
  return S_OK;
}

HRESULT FeatureElement::SetDataSource(int source) {
  QX_PM_CALL("IAPFeature2::SetDataSource", source);
  // Checked before anything is stored, so a refused value leaves the old source in place and
  // reports no change.
  if (source < 1 || source > 4) return E_INVALIDARG;
  dataSource_ = source;
  Changed(IID_IAPFeature2);
  return S_OK;
}

HRESULT FeatureElement::GetSigmaRange(int* range) {
  QX_PM_CALL("IAPFeature3::GetSigmaRange");
  if (!range) return E_POINTER;
  *range = sigmaRange_;
  return S_OK;
}

HRESULT FeatureElement::SetSigmaRange(int range) {
  QX_PM_CALL("IAPFeature3::SetSigmaRange", range);
  sigmaRange_ = range;
  Changed(IID_IAPFeature3);
  return S_OK;
}

HRESULT FeatureElement::GetLibraryLink(long* linked, int* libraryId) {
  QX_PM_CALL("IAPFeature3::GetLibraryLink");
  if (!linked || !libraryId) return E_POINTER;
  *linked = libraryLinked_;
  *libraryId = libraryId_;
  return S_OK;
}

HRESULT FeatureElement::SetLibraryLink(long linked, int libraryId) {
  QX_PM_CALL("IAPFeature3::SetLibraryLink", linked, libraryId);
  // Any nonzero flag becomes 1. The id is stored even when the flag is 0, and WriteFields keeps
  // it.
  libraryLinked_ = linked ? 1 : 0;
  libraryId_ = libraryId;
  Changed(IID_IAPFeature3);
  return S_OK;
}

// Asks the document, as GetLibraryDefault does; the feature holds no copy of the mark that could
// go out of date.
HRESULT FeatureElement::GetIsLibraryDefault(long* isDefault) {
  QX_PM_CALL("IAPFeature3::GetIsLibraryDefault");
  if (!isDefault) return E_POINTER;
  *isDefault = doc()->IsLibraryDefault(this) ? 1 : 0;
  return S_OK;
}

HRESULT FeatureElement::GetLibraryDefault(long* isDefault) {
  QX_PM_CALL("IAPFeature3::GetLibraryDefault");
  if (!isDefault) return E_POINTER;
  *isDefault = doc()->IsLibraryDefault(this) ? 1 : 0;
  return S_OK;
}

HRESULT FeatureElement::SetLibraryDefault(long isDefault) {
  QX_PM_CALL("IAPFeature3::SetLibraryDefault", isDefault);
  // The default class of its kind: another of the kind is none any more.
  if (isDefault)
    doc()->MarkLibraryDefault(this);
  else
    doc()->ClearLibraryDefault(this);
  Changed(IID_IAPFeature3);
  return S_OK;
}

// ---- typed geometry ----------------------------------------------------------------------

HRESULT FeatureElement::GetLocation(double* xyz) {
  QX_PM_KIND_CALL("GetLocation");
  return Out3(loc_, xyz);
}

HRESULT FeatureElement::GetDirection(double* ijk) {
  QX_PM_KIND_CALL("GetDirection");
  return Out3(dir_, ijk);
}

HRESULT FeatureElement::GetLengthDirection(double* ijk) {
  QX_PM_KIND_CALL("GetLengthDirection");
  // dir_ serves as the axis or normal for the other kinds and as the length direction for tabs and
  // slots, so this returns the same member as GetDirection.
  return Out3(dir_, ijk);
}

HRESULT FeatureElement::GetUpDirection(double* ijk) {
  QX_PM_KIND_CALL("GetUpDirection");
  return Out3(up_, ijk);
}

HRESULT FeatureElement::GetRadius(double* radius) {
  QX_PM_KIND_CALL("GetRadius");
  if (!radius) return E_POINTER;
  *radius = radius_;
  return S_OK;
}

HRESULT FeatureElement::GetHeight(double* height) {
  QX_PM_KIND_CALL("GetHeight");
  if (!height) return E_POINTER;
  *height = height_;
  return S_OK;
}

HRESULT FeatureElement::GetHeight2(double* height2) {
  QX_PM_KIND_CALL("GetHeight2");
  if (!height2) return E_POINTER;
  *height2 = height2_;
  return S_OK;
}

HRESULT FeatureElement::GetTaperAngle(double* radians) {
  QX_PM_KIND_CALL("GetTaperAngle");
  if (!radians) return E_POINTER;
  *radians = taperAngle_;
  return S_OK;
}

HRESULT FeatureElement::GetTaperEntry(double* value, int* code) {
  QX_PM_KIND_CALL("GetTaperEntry");
  // Both pointers are tested before either is written, so a failing call leaves the caller's
  // variables alone.
  if (!value || !code) return E_POINTER;
  *value = taperEntryValue_;
  *code = taperEntryCode_;
  return S_OK;
}

HRESULT FeatureElement::SetTaperEntry(double value, int code) {
  QX_PM_KIND_CALL("SetTaperEntry", value, code);
  if (!Storable({value})) return E_INVALIDARG;
  // The entry pair is set only here and when loading; the SetGeometry for tapered kinds leaves it
  // as it was.
  taperEntryValue_ = value;
  taperEntryCode_ = code;
  Changed(KindIid(kind()));
  return S_OK;
}

// The SetGeometry overloads take nothing but doubles and are told apart by the number of
// arguments: 11 here, then 13, 12, 15, 8 and 7. Adding or removing an argument can make a call
// land on another overload without an error.
HRESULT FeatureElement::SetGeometry(double x, double y, double z, double i, double j, double k, double radius,
                                    double height, double extra1, double extra2, double extra3) {
  QX_PM_KIND_CALL("SetGeometry", x, y, z, i, j, k, radius, height);
  // Every value is tested before the first assignment, so a refused call cannot leave a mix of old
  // and new geometry.
  if (!Storable({x, y, z, i, j, k, radius, height, extra1, extra2, extra3})) return E_INVALIDARG;
  loc_ = {x, y, z};
  // Stored as given, not scaled to length 1. Code that needs a unit vector, such as the sampling,
  // normalises its own copy.
  dir_ = {i, j, k};
  radius_ = radius;
  height_ = height;
  extra_ = {extra1, extra2, extra3};
  Changed(KindIid(kind()));
  return S_OK;
}

HRESULT FeatureElement::SetGeometry(double x, double y, double z, double i, double j, double k, double radius,
                                    double height, double taperAngle, double height2, double extra1, double extra2,
                                    double extra3) {
  QX_PM_KIND_CALL("SetGeometry", x, y, z, i, j, k, radius, height, taperAngle, height2);
  if (!Storable({x, y, z, i, j, k, radius, height, taperAngle, height2, extra1, extra2, extra3})) return E_INVALIDARG;
  loc_ = {x, y, z};
  dir_ = {i, j, k};
  radius_ = radius;
  height_ = height;
  taperAngle_ = taperAngle;
  height2_ = height2;
  extra_ = {extra1, extra2, extra3};
  Changed(KindIid(kind()));
  return S_OK;
}

// The second value is the radius of a slot or the width of a tab, and the third is height_ under
// its name for these kinds.
HRESULT FeatureElement::GetDimensions(double* length, double* radius, double* depth) {
  QX_PM_KIND_CALL("GetDimensions");
  if (!length || !radius || !depth) return E_POINTER;
  *length = length_;
  *radius = radius_;
  *depth = height_;
  return S_OK;
}

// This shorter form leaves extra_ alone, so extents stored by an earlier call with 15 arguments
// stay and are saved again.
HRESULT FeatureElement::SetGeometry(double x, double y, double z, double li, double lj, double lk, double ui,
                                    double uj, double uk, double length, double radius, double depth) {
  QX_PM_KIND_CALL("SetGeometry", x, y, z, li, lj, lk, ui, uj, uk, length, radius, depth);
  if (!Storable({x, y, z, li, lj, lk, ui, uj, uk, length, radius, depth})) return E_INVALIDARG;
  loc_ = {x, y, z};
  dir_ = {li, lj, lk};
  up_ = {ui, uj, uk};
  length_ = length;
  radius_ = radius;
  height_ = depth;
  Changed(KindIid(kind()));
  return S_OK;
}

HRESULT FeatureElement::SetGeometry(double x, double y, double z, double li, double lj, double lk, double ui,
                                    double uj, double uk, double length, double width, double depth, double extent1,
                                    double extent2, double extent3) {
  QX_PM_KIND_CALL("SetGeometry", x, y, z, li, lj, lk, ui, uj, uk, length, width, depth, extent1, extent2, extent3);
  if (!Storable({x, y, z, li, lj, lk, ui, uj, uk, length, width, depth, extent1, extent2, extent3}))
    return E_INVALIDARG;
  loc_ = {x, y, z};
  dir_ = {li, lj, lk};
  up_ = {ui, uj, uk};
  length_ = length;
  // The width goes into radius_ in full, not halved. GetDimensions returns it from there, and
  // GetSamplePoints halves it for a tab.
  radius_ = width;
  height_ = depth;
  extra_ = {extent1, extent2, extent3};
  Changed(KindIid(kind()));
  return S_OK;
}

// The count is that of density 1. It is set to 0 before the face is tested, so a bad face leaves 0
// and not an old value.
HRESULT FeatureElement::GetNumSamplePoints(int face, int* count) {
  QX_PM_KIND_CALL("GetNumSamplePoints", face);
  if (!count) return E_POINTER;
  *count = 0;
  if (face != 0 && face != 1) return E_INVALIDARG;
  *count = kBaseSamples;
  return S_OK;
}

// Samples one of the two side faces as a flat grid, length_ along the length direction and height_
// along the up direction. To receive the whole grid, allow for 9 * density points of three doubles
// each; fewer points may come back, and count says how many.
HRESULT FeatureElement::GetSamplePoints(int face, int density, int capacity, double* points, int* count) {
  QX_PM_KIND_CALL("GetSamplePoints", face, density, capacity);
  // A null array is accepted with capacity 0, but the count is then 0 as well. It does not tell
  // how many points would be needed.
  if (!count || (!points && capacity > 0)) return E_POINTER;
  *count = 0;
  if ((face != 0 && face != 1) || density < 1 || capacity < 0) return E_INVALIDARG;
  // Side faces lie at +-radius across the length direction, from the top
  // (the location) down to the depth.
  Vec l = Unit(dir_), u = Unit(up_);
  // Up x length, so with length (1, 0, 0) and up (0, 0, 1) this is (0, 1, 0). It is normalised
  // again because the two stored directions need not be perpendicular.
  Vec across = Unit(Cross(u, l));
  // With radius 2 and the directions above, face 0 lies at y = -2 and face 1 at y = +2. For a tab
  // the signs are the other way round: a width of 4 puts face 0 at y = +2.
  double side = face == 0 ? -radius_ : radius_;
  // A tab's second dimension is its width: face 0 lies half of it to the
  // side of up x length, face 1 opposite.
  if (kind() == Kind::Tab) side = face == 0 ? 0.5 * radius_ : -0.5 * radius_;
  Vec centre;
  // Moves the centre half the depth below the location, since Grid spreads its points evenly
  // around it. With the location at z = 0, up along z and a depth of 6, the centre is at -3 and
  // the points run from -6 to 0.
  for (int c = 0; c < 3; ++c) centre[c] = loc_[c] + side * across[c] - 0.5 * height_ * u[c];
  *count = Grid(centre, l, u, length_, height_, density, capacity, points);
  return S_OK;
}

HRESULT FeatureElement::GetSize(double* length, double* width) {
  QX_PM_KIND_CALL("GetSize");
  if (!length || !width) return E_POINTER;
  *length = length_;
  *width = width_;
  return S_OK;
}

HRESULT FeatureElement::GetOrientation(int* sense) {
  QX_PM_KIND_CALL("GetOrientation");
  if (!sense) return E_POINTER;
  *sense = orientation_;
  return S_OK;
}

// The sense in orientation_ is not touched here, so a plane that was reversed earlier keeps it
// along with the new normal.
HRESULT FeatureElement::SetGeometry(double x, double y, double z, double i, double j, double k, double length,
                                    double width) {
  QX_PM_KIND_CALL("SetGeometry", x, y, z, i, j, k, length, width);
  if (!Storable({x, y, z, i, j, k, length, width})) return E_INVALIDARG;
  loc_ = {x, y, z};
  dir_ = {i, j, k};
  length_ = length;
  width_ = width;
  Changed(KindIid(kind()));
  return S_OK;
}

HRESULT FeatureElement::GetNumSamplePoints(int* count) {
  QX_PM_KIND_CALL("GetNumSamplePoints");
  if (!count) return E_POINTER;
  *count = kBaseSamples;
  return S_OK;
}

HRESULT FeatureElement::GetSamplePoints(int density, int capacity, double* points, int* count) {
  QX_PM_KIND_CALL("GetSamplePoints", density, capacity);
  if (!count || (!points && capacity > 0)) return E_POINTER;
  *count = 0;
  if (density < 1 || capacity < 0) return E_INVALIDARG;
  Vec u, v;
  // The plane stores no direction within itself, so the axes come from the normal: length_ runs
  // along u and width_ along v, however the face was turned when it was picked.
  PlaneAxes(u, v);
  *count = Grid(loc_, u, v, length_, width_, density, capacity, points);
  return S_OK;
}

HRESULT FeatureElement::GetSize(double* size) {
  QX_PM_KIND_CALL("GetSize");
  if (!size) return E_POINTER;
  *size = size_;
  return S_OK;
}

HRESULT FeatureElement::SetGeometry(double x, double y, double z, double i, double j, double k, double size) {
  QX_PM_KIND_CALL("SetGeometry", x, y, z, i, j, k, size);
  // Tested even if the size is not taken below, so an unusable size refuses the new location and
  // direction too.
  if (!Storable({x, y, z, i, j, k, size})) return E_INVALIDARG;
  loc_ = {x, y, z};
  dir_ = {i, j, k};
  // The display size is the point's own: callers pass a fixed one, which
  // only a point without a size yet takes.
  if (size_ <= 0) size_ = size;
  // The interface is fixed because this overload is the one for points. As for the size, a point
  // at 0 that is given 5 keeps 5 even if a later call passes 8.
  Changed(IID_IAPPointFeature);
  return S_OK;
}

// Copies the normal of the plane the point lies on. Only the first parent is looked at, and the
// point's own location stays.
HRESULT FeatureElement::UpdateFromParent() {
  QX_PM_KIND_CALL("UpdateFromParent");
  auto* plane = parents().empty() ? nullptr : dynamic_cast<FeatureElement*>(parents().front());
  // The pointer is null both without parents and when the first parent is not a feature, so this
  // one test covers those cases and a feature of another kind.
  if (!plane || plane->kind() != Kind::Plane) return E_FAIL;
  dir_ = plane->dir_;
  Changed(IID_IAPPointFeature);
  return S_OK;
}

HRESULT FeatureElement::UpdateOrientation() {
  QX_PM_CALL("IAPPlaneFeature2::UpdateOrientation");
  Changed(IID_IAPPlaneFeature);
  return S_OK;
}

// Normal and sense flip together, so calling this twice restores both. The sample points stay in
// the same places: PlaneAxes gives the same u and the opposite v, which only reverses the order
// within each row.
HRESULT FeatureElement::ReverseOrientation() {
  QX_PM_CALL("IAPPlaneFeature2::ReverseOrientation");
  for (double& c : dir_) c = -c;
  orientation_ = -orientation_;
  Changed(IID_IAPPlaneFeature);
  return S_OK;
}

// ---- IAPPointFeature2 -----------------------------------------------------------------------

namespace {
// A null series stands for a feature without measured data and is answered with the values of a
// fresh one, so getters need not create anything. The list is a separate allocation that the
// caller frees.
HRESULT StatsOut(const PointMeasurements::Stats* s, double* meanShift, double* stdDev, double* skewness,
                 double* kurtosis, double** values) {
  if (!meanShift || !stdDev || !skewness || !kurtosis || !values) return E_POINTER;
  PointMeasurements::Stats none;
  // A reference, so the fallback object above has to live until the end of the function.
  const PointMeasurements::Stats& st = s ? *s : none;
  *meanShift = st.meanShift;
  *stdDev = st.stdDev;
  *skewness = st.skewness;
  *kurtosis = st.kurtosis;
  return ArrayOut(st.values, values);
}
// The values are tested only if StatsIn would store them, that is, if they are given and n is
// above 0. Keep the two conditions alike, or unchecked values could be stored.
bool StatsStorable(double meanShift, double stdDev, double skewness, double kurtosis, int n, const double* values) {
  return Storable({meanShift, stdDev, skewness, kurtosis}) &&
         (!values || n <= 0 || Storable(values, static_cast<std::size_t>(n)));
}
// Replaces the whole series. Passing null values clears the old list rather than keeping it, and
// the sample size is left to the caller.
void StatsIn(PointMeasurements::Stats& s, double meanShift, double stdDev, double skewness, double kurtosis,
             int n, const double* values) {
  s.meanShift = meanShift;
  s.stdDev = stdDev;
  s.skewness = skewness;
  s.kurtosis = kurtosis;
  if (values && n > 0)
    s.values.assign(values, values + n);
  else
    s.values.clear();
}
}  // namespace

HRESULT FeatureElement::GetSizeMeasurement(double* meanShift, double* stdDev, double* skewness, double* kurtosis,
                                           int* sampleSize, double** values) {
  QX_PM_CALL("IAPPointFeature2::GetSizeMeasurement");
  if (!sampleSize) return E_POINTER;
  *sampleSize = measured_ ? measured_->sizeSampleSize : 0;
  // The sample size can be above 0 while the returned list is null, if the size was stored without
  // values. Callers should go by the pointer before they read.
  return StatsOut(measured_ ? &measured_->size : nullptr, meanShift, stdDev, skewness, kurtosis, values);
}

HRESULT FeatureElement::SetSizeMeasurement(double meanShift, double stdDev, double skewness, double kurtosis,
                                           int sampleSize, const double* values) {
  QX_PM_CALL("IAPPointFeature2::SetSizeMeasurement", meanShift, stdDev, skewness, kurtosis, sampleSize);
  // Tested before measurements() is called, so a refused call does not leave empty measured data
  // behind.
  if (sampleSize < 0 || !StatsStorable(meanShift, stdDev, skewness, kurtosis, sampleSize, values)) return E_INVALIDARG;
  PointMeasurements& m = measurements();
  m.sizeSampleSize = sampleSize;
  StatsIn(m.size, meanShift, stdDev, skewness, kurtosis, sampleSize, values);
  return S_OK;
}

HRESULT FeatureElement::GetLocationMeasurementX(double* meanShift, double* stdDev, double* skewness,
                                                double* kurtosis, int* sampleSize, double** values) {
  QX_PM_CALL("IAPPointFeature2::GetLocationMeasurementX");
  if (!sampleSize) return E_POINTER;
  *sampleSize = measured_ ? measured_->locationSampleSize : 0;
  return StatsOut(measured_ ? &measured_->x : nullptr, meanShift, stdDev, skewness, kurtosis, values);
}

HRESULT FeatureElement::SetLocationMeasurementX(double meanShift, double stdDev, double skewness, double kurtosis,
                                                int sampleSize, const double* values) {
  QX_PM_CALL("IAPPointFeature2::SetLocationMeasurementX", meanShift, stdDev, skewness, kurtosis, sampleSize);
  if (sampleSize < 0 || !StatsStorable(meanShift, stdDev, skewness, kurtosis, sampleSize, values)) return E_INVALIDARG;
  PointMeasurements& m = measurements();
  // This count also governs Y, so X must be set first and Y after it. Going from 10 to 8 samples
  // drops a Y list of 10 values, while its moments and axes stay.
  m.locationSampleSize = sampleSize;
  StatsIn(m.x, meanShift, stdDev, skewness, kurtosis, sampleSize, values);
  // Y shares the X sample size; values that no longer fit are dropped.
  if (m.y.values.size() != static_cast<std::size_t>(sampleSize)) m.y.values.clear();
  return S_OK;
}

// Y has no count among its outputs; its list has the length that GetLocationMeasurementX reports,
// or is null.
HRESULT FeatureElement::GetLocationMeasurementY(double* meanShift, double* stdDev, double* skewness,
                                                double* kurtosis, double** values, double* xAxis, double* yAxis) {
  QX_PM_CALL("IAPPointFeature2::GetLocationMeasurementY");
  if (!xAxis || !yAxis) return E_POINTER;
  PointMeasurements none;
  const PointMeasurements& m = measured_ ? *measured_ : none;
  std::copy(m.xAxis.begin(), m.xAxis.end(), xAxis);
  std::copy(m.yAxis.begin(), m.yAxis.end(), yAxis);
  return StatsOut(&m.y, meanShift, stdDev, skewness, kurtosis, values);
}

HRESULT FeatureElement::SetLocationMeasurementY(double meanShift, double stdDev, double skewness, double kurtosis,
                                                const double* values, const double* xAxis, const double* yAxis) {
  QX_PM_CALL("IAPPointFeature2::SetLocationMeasurementY", meanShift, stdDev, skewness, kurtosis);
  // Read without creating the data, so a refused call changes nothing. Before X has been set the
  // count is 0, and values passed here are then not stored, although the moments are.
  const int n = measured_ ? measured_->locationSampleSize : 0;
  if (!StatsStorable(meanShift, stdDev, skewness, kurtosis, n, values) || (xAxis && !Storable(xAxis, 3)) ||
      (yAxis && !Storable(yAxis, 3)))
    return E_INVALIDARG;
  PointMeasurements& m = measurements();
  StatsIn(m.y, meanShift, stdDev, skewness, kurtosis, m.locationSampleSize, values);
  // A null axis keeps the stored one, so the axes can be left out when only the statistics change.
  if (xAxis) std::copy(xAxis, xAxis + 3, m.xAxis.begin());
  if (yAxis) std::copy(yAxis, yAxis + 3, m.yAxis.begin());
  return S_OK;
}

HRESULT FeatureElement::GetSizeMeasurementSource(char* file, char* measurement, int* dateTime, long size) {
  QX_PM_CALL("IAPPointFeature2::GetSizeMeasurementSource");
  PointMeasurements none;
  const PointMeasurements& m = measured_ ? *measured_ : none;
  if (!dateTime) return E_POINTER;
  *dateTime = m.sizeDate;
  // The date has been written by now, so it is valid even if copying one of the texts fails. Both
  // buffers must hold at least size characters.
  return CopyTwo(m.sizeFile, m.sizeName, file, measurement, size);
}

HRESULT FeatureElement::SetSizeMeasurementSource(const char* file, const char* measurement, int dateTime) {
  QX_PM_CALL("IAPPointFeature2::SetSizeMeasurementSource", file, measurement, dateTime);
  PointMeasurements& m = measurements();
  m.sizeFile = TextOf(file);
  m.sizeName = TextOf(measurement);
  m.sizeDate = dateTime;
  return S_OK;
}

HRESULT FeatureElement::GetLocationMeasurementSource(char* file, char* measurement, int* dateTime, long size) {
  QX_PM_CALL("IAPPointFeature2::GetLocationMeasurementSource");
  PointMeasurements none;
  const PointMeasurements& m = measured_ ? *measured_ : none;
  if (!dateTime) return E_POINTER;
  *dateTime = m.locDate;
  return CopyTwo(m.locFile, m.locName, file, measurement, size);
}

HRESULT FeatureElement::SetLocationMeasurementSource(const char* file, const char* measurement, int dateTime) {
  QX_PM_CALL("IAPPointFeature2::SetLocationMeasurementSource", file, measurement, dateTime);
  PointMeasurements& m = measurements();
  m.locFile = TextOf(file);
  m.locName = TextOf(measurement);
  m.locDate = dateTime;
  return S_OK;
}

HRESULT FeatureElement::IsScanPoint(long* scan) {
  QX_PM_CALL("IAPPointFeature2::IsScanPoint");
  if (!scan) return E_POINTER;
  *scan = scanPoint_;
  return S_OK;
}

HRESULT FeatureElement::SetScanPoint() {
  QX_PM_CALL("IAPPointFeature2::SetScanPoint");
  // Marks the point for good as far as this call goes, as it takes no value to clear it.
  // WriteFields saves the mark only when it is set.
  scanPoint_ = 1;
  return S_OK;
}

// ---- IAPPatternFeature --------------------------------------------------------------------------

HRESULT FeatureElement::GetFeatureKind(int* kind) {
  QX_PM_CALL("IAPPatternFeature::GetFeatureKind");
  if (!kind) return E_POINTER;
  *kind = patternKind_;
  return S_OK;
}

// Returns the same member as GetFeatureKind, GetPatternFeatureType and GetMemberType. A change to
// what one of them returns has to be made in all four.
HRESULT FeatureElement::GetPatternType(int* kind) {
  QX_PM_CALL("IAPPatternFeature::GetPatternType");
  if (!kind) return E_POINTER;
  *kind = patternKind_;
  return S_OK;
}

HRESULT FeatureElement::GetPatternFeatureType(int* code) {
  QX_PM_CALL("IAPPatternFeature::GetPatternFeatureType");
  if (!code) return E_POINTER;
  *code = patternKind_;
  return S_OK;
}

HRESULT FeatureElement::GetMemberType(int* kind) {
  QX_PM_CALL("IAPPatternFeature::GetMemberType");
  if (!kind) return E_POINTER;
  *kind = patternKind_;
  return S_OK;
}

HRESULT FeatureElement::SetPatternFeatureType(int code) {
  QX_PM_CALL("IAPPatternFeature::SetPatternFeatureType", code);
  // Kept as a plain number and saved as "memberKind"; the four getters above return it unchanged.
  patternKind_ = code;
  Changed(IID_IAPPatternFeature);
  return S_OK;
}

}  // namespace qx::procmodel
