/*
 * Fits a least-squares plane to the control points of a brep's NURBS surfaces and space curves.
 * FitPlane pools the points, takes the eigenvector of their scatter matrix with the smallest
 * eigenvalue as the normal, and measures the extents along two in-plane axes. The first face with
 * a complete point grid settles the normal's sign and the direction of the length. The result is
 * written only at the very end, so a failed fit leaves it untouched.
 */
#include "planefit.h"

#include <cmath>
#include <vector>

#include "jt/JtBrep.h"

namespace qx::procmodel {

namespace {

using V = std::array<double, 3>;

V Sub(const V& a, const V& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double Dot(const V& a, const V& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V Cross(const V& a, const V& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// Scales v to length 1 in place. A length of 1e-12 or less, or NaN, returns false with v
// unchanged; the negated test is what catches NaN.
bool Unit(V& v) {
  const double l = std::sqrt(Dot(v, v));
  if (!(l > 1e-12)) return false;
  for (double& c : v) c /= l;
  return true;
}

// Four values per point are homogeneous: {2, 4, 6, 2} becomes (1, 2, 3). Points of zero weight are
// dropped, so fewer points may be added than the input holds.
void Collect(const std::vector<double>& values, int per, std::vector<V>& out) {
  if (per != 3 && per != 4) return;
  for (size_t i = 0; i + per <= values.size(); i += per) {
    const double w = per == 4 ? values[i + 3] : 1.0;
    if (w == 0) continue;
    out.push_back({values[i] / w, values[i + 1] / w, values[i + 2] / w});
  }
}

// Eigenvector of the smallest eigenvalue of a symmetric 3x3 matrix (cyclic
// Jacobi rotations).
V SmallestEigenvector(double a[3][3]) {
  // Accumulates the rotations, so its columns end as the eigenvectors while the diagonal of a,
  // overwritten in place, ends as the eigenvalues.
  double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int sweep = 0; sweep < 50; ++sweep) {
    const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
    if (off < 1e-30) break;
    for (int p = 0; p < 2; ++p)
      for (int q = p + 1; q < 3; ++q) {
        if (a[p][q] == 0) continue;
        const double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
        // The smaller root keeps the rotation within 45 degrees. With a diagonal of 2, 2 and 1
        // beside it, theta is 0, t is 1 and the diagonal becomes 1, 3.
        const double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        const double c = 1 / std::sqrt(t * t + 1), s = t * c;
        for (int k = 0; k < 3; ++k) {
          const double akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        for (int k = 0; k < 3; ++k) {
          const double apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
        for (int k = 0; k < 3; ++k) {
          const double vkp = v[k][p], vkq = v[k][q];
          v[k][p] = c * vkp - s * vkq;
          v[k][q] = s * vkp + c * vkq;
        }
      }
  }
  int m = 0;
  for (int i = 1; i < 3; ++i)
    if (a[i][i] < a[m][m]) m = i;
  return {v[0][m], v[1][m], v[2][m]};
}

}  // namespace

bool FitPlane(const JtBrep& brep, PlaneFit& out) {
  std::vector<V> points;
  V faceNormal{0, 0, 0}, uDir{0, 0, 0};
  bool haveFace = false;
  // One allocation for every point the fit will see.
  size_t expected = 0;
  for (int f = 0; f < brep.numFaces(); ++f)
    if (auto* s = dynamic_cast<const JtBrepNURBSSurface*>(brep.surface(brep.faceAt(f)->surfaceIndex())))
      expected += s->points().size() / 3;
  points.reserve(expected);
  for (int f = 0; f < brep.numFaces(); ++f) {
    JtBrepFace* face = brep.faceAt(f);
    auto* s = dynamic_cast<const JtBrepNURBSSurface*>(brep.surface(face->surfaceIndex()));
    if (!s) continue;
    int ou, ov, nu, nv, per;
    const double *ku, *kv, *pts;
    if (!s->getInternals(ou, ov, nu, nv, ku, kv, pts, per)) return false;
    const size_t first = points.size();
    Collect(s->points(), per, points);
    // The grid corners below are found by index, so a face that lost points to zero weights must
    // not be used here. For nu = 4 and nv = 3 they lie at offsets 3 and 8.
    if (!haveFace && nu >= 2 && nv >= 2 && points.size() - first >= static_cast<size_t>(nu * nv)) {
      const V& p00 = points[first];
      uDir = Sub(points[first + nu - 1], p00);
      faceNormal = Cross(uDir, Sub(points[first + static_cast<size_t>(nu) * (nv - 1)], p00));
      if (face->isNormalReversed())
        for (double& c : faceNormal) c = -c;
      haveFace = true;
    }
  }
  for (int e = 0; e < brep.numXYZCurves(); ++e)
    if (auto* c = dynamic_cast<const JtBrepNURBSXYZCurve*>(brep.xyzCurve(e))) Collect(c->points(), c->valuesPerPoint(), points);
  if (points.size() < 3) return false;

  V centroid{0, 0, 0};
  for (const V& p : points)
    for (int i = 0; i < 3; ++i) centroid[i] += p[i];
  for (double& c : centroid) c /= static_cast<double>(points.size());
  if (!std::isfinite(centroid[0]) || !std::isfinite(centroid[1]) || !std::isfinite(centroid[2])) return false;
  double cov[3][3] = {};
  for (const V& p : points) {
    const V d = Sub(p, centroid);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) cov[i][j] += d[i] * d[j];
  }
  // Points on one line leave two eigenvalues at zero: no plane.
  const double trace = cov[0][0] + cov[1][1] + cov[2][2];
  double copy[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) copy[i][j] = cov[i][j];
  V n = SmallestEigenvector(copy);
  // Read from the rotated copy, whose diagonal now holds the eigenvalues.
  double eig[3] = {copy[0][0], copy[1][1], copy[2][2]};
  int zeros = 0;
  // The limit scales with the trace, so it doesn't depend on the model's units. One zero is simply
  // a perfectly flat point set.
  for (double e : eig) zeros += std::fabs(e) <= 1e-12 * (trace > 0 ? trace : 1);
  if (!(trace > 0) || zeros >= 2 || !Unit(n)) return false;
  // An eigenvector's sign is arbitrary; the face decides it.
  if (haveFace && Dot(n, faceNormal) < 0)
    for (double& c : n) c = -c;

  // In-plane axes: the surface's u direction, else any.
  V u = Sub(uDir, V{n[0] * Dot(uDir, n), n[1] * Dot(uDir, n), n[2] * Dot(uDir, n)});
  if (!Unit(u)) {
    // The helper axis must not be nearly parallel to n: for n = (0, 0, 1) it is Y, giving u = (1,
    // 0, 0).
    u = Cross(std::fabs(n[2]) < 0.9 ? V{0, 0, 1} : V{0, 1, 0}, n);
    Unit(u);
  }
  const V v = Cross(n, u);
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (const V& p : points) {
    const V d = Sub(p, centroid);
    const double c[2] = {Dot(d, u), Dot(d, v)};
    for (int i = 0; i < 2; ++i) lo[i] = std::fmin(lo[i], c[i]), hi[i] = std::fmax(hi[i], c[i]);
  }
  // The centroid leans towards dense points, so the location moves to the middle of the extents: u
  // from -1 to 3 shifts it by 1 and gives length 4.
  const double mu = (lo[0] + hi[0]) / 2, mv = (lo[1] + hi[1]) / 2;
  for (int i = 0; i < 3; ++i) out.location[i] = centroid[i] + mu * u[i] + mv * v[i];
  out.normal = n;
  out.length = hi[0] - lo[0];
  out.width = hi[1] - lo[1];
  return true;
}

}  // namespace qx::procmodel
