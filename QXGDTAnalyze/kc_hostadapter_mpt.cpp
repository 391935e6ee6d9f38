// The host adapter's characteristic points: three rings of four on a pin or
// hole, host samples of a plane or of one side face of a tab or slot, the
// location of a point feature, nothing for other kinds.
#include <cmath>
#include <cstdlib>

#include "geometry/KYTPoint.h"
#include "geometry/KYTRefFrame.h"
#include "geometry/KYTVector.h"
#include "kc_errqu.h"
#include "kc_hostadapter.h"
#include "kc_hostadapter_impl.h"

using namespace kc_host;

namespace {

constexpr int kRingPoints = 12;
constexpr int kMaxDensity = 5;

double *NewTriples(int n) { return static_cast<double *>(kc_malloc(sizeof(double) * 3 * static_cast<size_t>(n))); }

// Every normal the same; a face normal with no direction leaves the points
// without normals (0, 0, 0).
int FillNormals(int n, const double normal[3], bool has_normal, double **normals) {
  double *out = NewTriples(n);
  if (!out) return 1;
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) out[3 * i + c] = has_normal ? normal[c] : 0.0;
  *normals = out;
  return 0;
}

}  // namespace

int CKcHostAdapter::GetModelingPoints(const Kc_Handle *h, int *count, double **points, double **normals) {
  *count = 0;
  *points = nullptr;
  *normals = nullptr;
  IAPElement *e = Lookup(std::abs(h->element_id));
  if (!e) return 1;
  CComQIPtr<IAPFeature> f(e);
  CComPtr<IAPUtilities> u = NewUtilities();
  CComQIPtr<IAPUtilities3> u3(u);
  if (!f || !u || !u3) return 1;
  int kind = 0;
  if (FAILED(u->GetFeatureType(f, &kind))) return 1;

  if (kind == AP_FEATURE_PIN || kind == AP_FEATURE_HOLE) {
    double r = 0.0, a[3], b[3], d[3];
    if (FAILED(u->GetCylinderRadius(f, &r))) return 1;
    if (FAILED(u3->GetAxisEndPoints(f, a, b))) return 1;
    if (FAILED(u3->GetAxisDirection(f, d))) return 1;
    if (!IsFinite3(a) || !IsFinite3(b) || !std::isfinite(r)) return 1;
    // A NaN axis counts as no axis: the ring frame then keeps its world axes.
    if (!IsFinite3(d)) d[0] = d[1] = d[2] = 0.0;
    CKYTVector axis(d);
    axis.Normalize();  // a zero axis stays as it is
    CKYTPoint pa(a), pb(b), mid;
    pa.GetMidpoint(pb, &mid);
    CKYTRefFrame frame;
    frame.SetFromZAxis(axis);  // a zero axis keeps X and Y
    CKYTVector x, y;
    frame.GetXAxis(&x);
    frame.GetYAxis(&y);
    x.Normalize();
    y.Normalize();
    double ux[3], vy[3], m[3];
    x.GetIJK(ux);
    y.GetIJK(vy);
    mid.GetXYZ(m);
    *count = kRingPoints;
    *points = NewTriples(kRingPoints);
    *normals = NewTriples(kRingPoints);
    if (!*points || !*normals) return 1;
    const int outward = kind == AP_FEATURE_PIN ? 1 : 0;
    ComputeDirection(a, ux, vy, r, 0, outward, *points, *normals);
    ComputeDirection(m, ux, vy, r, 4, outward, *points, *normals);
    ComputeDirection(b, ux, vy, r, 8, outward, *points, *normals);
    return 0;
  }

  if (kind == AP_FEATURE_PLANE) {
    double normal[3];
    if (FAILED(u->GetPlaneNormal(f, normal))) return 1;
    const bool has_normal = IsDirection(normal);
    CComQIPtr<IAPPlaneFeature> plane(e);
    if (!plane) return 1;
    for (int k = 1; k <= kMaxDensity; ++k) {
      int n = 0;
      if (FAILED(plane->GetNumSamplePoints(&n))) return 1;
      if (n < 1) return 0;
      double *sample = NewTriples(n * k);
      if (!sample) return 1;
      int got = 0;
      if (FAILED(plane->GetSamplePoints(k, n * k, sample, &got))) {
        kc_free(sample);
        return 1;
      }
      int spread = 0;
      if (got > 2) CheckPointSet(got, sample, &spread);
      if (got > 2 && spread) {
        if (FillNormals(got, normal, has_normal, normals)) {
          kc_free(sample);
          return 1;
        }
        *points = sample;
        *count = got;
        return 0;
      }
      kc_free(sample);
    }
    return 0;  // no usable sample: no points
  }

  if (kind == AP_FEATURE_TAB || kind == AP_FEATURE_SLOT) {
    const bool tab = kind == AP_FEATURE_TAB;
    const int face = tab ? (h->element_id <= 0 ? 1 : 0) : (h->element_id > 0 ? 1 : 0);
    double point[3], normal[3];
    int has_normal = 0;
    if (GetPlane(h, point, normal, &has_normal)) return 1;
    CComQIPtr<IAPTabFeature> t(e);
    CComQIPtr<IAPSlotFeature> s(e);
    if (tab ? !t : !s) return 1;
    for (int k = 1; k <= kMaxDensity; ++k) {
      int n = 0;
      if (FAILED(tab ? t->GetNumSamplePoints(face, &n) : s->GetNumSamplePoints(face, &n))) return 1;
      if (n < 1) return 0;
      double *sample = NewTriples(n * k);
      if (!sample) return 1;
      int got = 0;
      HRESULT hr = tab ? t->GetSamplePoints(face, k, n * k, sample, &got)
                       : s->GetSamplePoints(face, k, n * k, sample, &got);
      if (FAILED(hr)) {
        kc_free(sample);
        return 1;
      }
      if (got > 2) {
        if (FillNormals(got, normal, has_normal != 0, normals)) {
          kc_free(sample);
          return 1;
        }
        *points = sample;
        *count = got;
        return 0;
      }
      kc_free(sample);
    }
    return 0;
  }

  if (kind == AP_FEATURE_POINT) {
    CComQIPtr<IAPPointFeature> p(e);
    if (!p) return 1;
    double loc[3], dir[3];
    if (FAILED(p->GetLocation(loc)) || FAILED(p->GetDirection(dir))) return 1;
    if (!IsFinite3(loc)) return 1;
    *count = 1;
    *points = NewTriples(1);
    *normals = NewTriples(1);
    if (!*points || !*normals) return 1;
    // NaN components count as missing; a point left without a direction has
    // no normal: (0, 0, 0).
    for (double &c : dir)
      if (std::isnan(c)) c = 0.0;
    const bool has_normal = IsDirection(dir);
    for (int c = 0; c < 3; ++c) {
      (*points)[c] = loc[c];
      (*normals)[c] = has_normal ? dir[c] : 0.0;
    }
    return 0;
  }
  return 0;
}
