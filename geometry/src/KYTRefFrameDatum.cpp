// A reference frame from up to three datum features (point, line, plane) in
// precedence order. The primary is honoured completely, the secondary as far
// as the primary leaves freedom, the tertiary for what remains. A feature that
// is degenerate against the ones before it, or not needed, is dropped and the
// frame is built again from the rest.
#include <iostream>

#include "geometry/KYTEpsilons.h"
#include "geometry/KYTLine.h"
#include "geometry/KYTPlane.h"
#include "geometry/KYTRefFrame.h"

// Replaces a failure code of the expression with E_FAIL and leaves the enclosing function. The
// do/while form makes it one statement, which the unbraced if/else branches below depend on.
#define KYT_TRY(expr)                  \
  do {                                 \
    if (FAILED(expr)) return E_FAIL;   \
  } while (0)

namespace {

const CKYTEpsilons g_epsilons;

double PointEps() { return g_epsilons.GetPointEpsilon(); }
double AngleEps() { return g_epsilons.GetAngleEpsilon(); }

// The values double as the number of defining points, which the point-array form of SetBYGeom uses
// as its copy count. The range checks in Build also rely on this order.
enum FeatureCode { kNone = 0, kPoint = 1, kLine = 2, kPlane = 3 };

// Only the members belonging to the feature's code are filled; the others keep their defaults and
// must not be read.
struct Feature {
  CKYTPoint point;    // code 1; for a plane its first point
  CKYTLine line;      // code 2
  CKYTPlane plane;    // code 3
  CKYTVector normal;  // code 3
};

// Coordinates are consecutive x, y, z triples: 3 numbers for a point, 6 for a line, 9 for a plane.
// An absent feature succeeds without looking at its pointer, while a present one needs its array.
HRESULT BuildFeature(int code, const double* g, Feature* f) {
  if (code == kNone) return S_OK;
  if (g == nullptr) return E_FAIL;
  switch (code) {
    case kPoint:
      f->point = CKYTPoint(g);
      return S_OK;
    case kLine:
      return f->line.SetPoints(CKYTPoint(g), CKYTPoint(g + 3));
    case kPlane:
      f->point = CKYTPoint(g);
      KYT_TRY(f->plane.SetFromPoints(CKYTPoint(g), CKYTPoint(g + 3), CKYTPoint(g + 6)));
      return f->plane.GetNormal(&f->normal);
    default:
      return E_FAIL;
  }
}

// The notation of the construction table.
CKYTVector Dir(const CKYTLine& l) {
  CKYTVector v;
  v.SetFromLine(l);
  return v;
}
CKYTPoint First(const CKYTLine& l) {
  CKYTPoint p;
  l.GetFirstPoint(&p);
  return p;
}
CKYTPoint Mid(const CKYTLine& l) {
  CKYTPoint a, b, m;
  l.GetPoints(&a, &b);
  a.GetMidpoint(b, &m);
  return m;
}
// a - b
HRESULT Diff(const CKYTPoint& a, const CKYTPoint& b, CKYTVector* out) { return out->SetFromPoints(b, a); }
// The line through p at right angles to the plane. Where a plane supplies Z, this is the future Z
// axis, against which a tertiary is checked for degeneracy.
CKYTLine Axis(const CKYTPoint& p, const CKYTPlane& pl) {
  CKYTLine l;
  l.SetFromPointAndVector(p, CKYTVector(pl));
  return l;
}
CKYTPoint Foot(const CKYTPoint& p, const CKYTLine& l) {
  CKYTPoint f;
  p.ProjectOntoLine(l, &f);
  return f;
}
// This and the following tests use the fixed epsilons and mainly detect degenerate features. The
// caller's tolerance applies only where a line is classified against a primary or secondary line
// or plane.
bool Coincident(const CKYTPoint& a, const CKYTPoint& b) { return a.IsCoincident(b, PointEps()); }
bool OnLine(const CKYTPoint& p, const CKYTLine& l) { return p.IsOnLine(l, PointEps()); }
bool Coincident(const CKYTLine& a, const CKYTLine& b) { return a.IsCoincident(b, PointEps()); }
bool Parallel(const CKYTLine& a, const CKYTLine& b) { return a.IsParallel(b, AngleEps()); }
bool Parallel(const CKYTLine& l, const CKYTPlane& pl) { return l.IsParallelToPlane(pl, AngleEps()); }
bool Perpendicular(const CKYTLine& l, const CKYTPlane& pl) { return l.IsPerpendicularToPlane(pl, AngleEps()); }
bool Parallel(const CKYTPlane& a, const CKYTPlane& b) { return a.IsParallel(b, AngleEps()); }

// Carries out one SetBYGeom call. Each primary has its own method, which follows one pattern: drop
// what adds nothing, find the origin, then pass Z and a hint for X to Axes, or Z alone to ZOnly.
// Results are written straight into the target frame, so a failure can leave it reset or with only
// its origin set.
class DatumFrameBuilder {
 public:
  // Only the coordinate pointers are copied, so the arrays must outlive the builder.
  DatumFrameBuilder(CKYTRefFrame* frame, const int codes[3], const double* const coords[3], double tol,
                    bool* redundant)
      : m_frame(frame), m_tol(tol), m_redundant(redundant) {
    for (int n = 0; n < 3; ++n) {
      m_codes[n] = codes[n];
      m_coords[n] = coords[n];
    }
  }

  HRESULT Build() {
    const int c1 = m_codes[0], c2 = m_codes[1], c3 = m_codes[2];
    const bool lineOrPlane = c1 == kLine || c1 == kPlane;
    // A line or plane primary may not skip the secondary: codes (2, 0, 1) are refused. After a
    // lone point the third code is not even checked, so (1, 0, 7) is accepted.
    const bool valid = (c1 >= kPoint && c1 <= kPlane) && (c2 >= kNone && c2 <= kPlane) &&
                       (c2 == kNone || (c3 >= kNone && c3 <= kPlane)) && !(lineOrPlane && c2 == kNone && c3 != kNone);
    if (!valid) {
      std::cout << std::endl << "<ERROR> RefFrame.SetBYGeom(): Invalid Geometry Type! " << std::endl;
      return E_FAIL;
    }
    // A point primary alone leaves the tertiary unexamined.
    const int used = c2 == kNone ? 1 : 3;
    for (int n = 0; n < used; ++n) KYT_TRY(BuildFeature(m_codes[n], m_coords[n], &m_f[n]));
    switch (c1) {
      case kPoint:
        return PointPrimary();
      case kLine:
        return LinePrimary();
      default:
        return PlanePrimary();
    }
  }

 private:
  // Builds again from the kept features (indices into this call's features).
  HRESULT Drop(int keepA, int keepB = -1) {
    const int ca = m_codes[keepA];
    const double* ga = m_coords[keepA];
    const int cb = keepB < 0 ? kNone : m_codes[keepB];
    const double* gb = keepB < 0 ? nullptr : m_coords[keepB];
    // The nested call resets the frame and clears the flag, so the flag can be raised only
    // afterwards. Each rebuild has fewer features than the call before it, which ends the
    // recursion. With three points whose first two coincide, Drop(0, 2) promotes the third to
    // secondary and Z runs from the first to the third.
    KYT_TRY(m_frame->SetBYGeom(ca, ga, cb, gb, kNone, nullptr, m_tol, m_redundant));
    *m_redundant = true;
    return S_OK;
  }

  // Z is kept exactly, while xHint only fixes the rotation about it: SetAxesSwapped removes the
  // part of the hint along Z. Callers can therefore pass inclined offsets.
  HRESULT Axes(const CKYTPoint& origin, const CKYTVector& z, const CKYTVector& xHint) {
    m_frame->SetOrigin(origin);
    return m_frame->SetAxesSwapped(z, xHint);
  }
  // For features that leave the rotation about Z open; SetFromZAxis then chooses X and Y from Z
  // alone.
  HRESULT ZOnly(const CKYTPoint& origin, const CKYTVector& z) {
    m_frame->SetOrigin(origin);
    return m_frame->SetFromZAxis(z);
  }

  // The origin is p1 in every case; the secondary gives Z and the tertiary the rotation about it.
  // Points (0, 0, 0), (0, 0, 5) and (3, 0, 2) give Z = (0, 0, 1) and the hint (3, 0, 2), which
  // becomes X = (1, 0, 0).
  HRESULT PointPrimary() {
    const CKYTPoint& p1 = m_f[0].point;
    const int c2 = m_codes[1], c3 = m_codes[2];
    const Feature& s = m_f[1];
    const Feature& t = m_f[2];
    CKYTVector z, x;
    if (c2 == kNone) return m_frame->SetOrigin(p1);  // identity axes stay

    if (c2 == kPoint) {
      const CKYTPoint& p2 = s.point;
      if (Coincident(p1, p2)) return c3 == kNone ? Drop(0) : Drop(0, 2);
      if (c3 == kNone) {
        KYT_TRY(Diff(p2, p1, &z));
        return ZOnly(p1, z);
      }
      CKYTLine line12;
      KYT_TRY(line12.SetPoints(p1, p2));
      // A point on Z, a line along Z or a plane square to Z looks the same after any turn about Z,
      // so it cannot fix X.
      if (c3 == kPoint && t.point.IsOnLine(line12, PointEps())) return Drop(0, 1);
      if (c3 == kLine && Coincident(t.line, line12)) return Drop(0, 1);
      if (c3 == kPlane && Perpendicular(line12, t.plane)) return Drop(0, 1);
      m_frame->SetOrigin(p1);
      KYT_TRY(Diff(p2, p1, &z));
      if (c3 == kPoint) {
        KYT_TRY(Diff(t.point, p1, &x));
      } else if (c3 == kLine) {
        // A line parallel to Z has no usable direction of its own, so its offset from p1 becomes
        // the hint.
        if (Parallel(t.line, line12))
          KYT_TRY(Diff(First(t.line), p1, &x));
        else
          x = Dir(t.line);
      } else {
        // Projecting Z onto a plane parallel to it would return Z again and leave no X, so that
        // case takes the direction in the plane perpendicular to Z.
        if (Parallel(line12, t.plane))
          KYT_TRY(x.Cross(t.normal, z));
        else
          KYT_TRY(z.ProjectOntoPlane(t.plane, &x));
      }
      return Axes(p1, z, x);
    }

    if (c2 == kLine) {
      const CKYTLine& l2 = s.line;
      const bool onLine = OnLine(p1, l2);
      if (c3 != kNone) {
        // Off the line, p1 and l2 already fix the whole frame: Z along the line and X from p1
        // towards its foot. Nothing is left for a tertiary.
        if (!onLine) return Drop(0, 1);
        if (c3 == kPoint && OnLine(t.point, l2)) return Drop(0, 1);
        if (c3 == kLine && Coincident(t.line, l2)) return Drop(0, 1);
        if (c3 == kPlane && Perpendicular(l2, t.plane)) return Drop(0, 1);
      }
      m_frame->SetOrigin(p1);
      z = Dir(l2);
      if (c3 == kNone) {
        if (onLine) return ZOnly(p1, z);
        KYT_TRY(Diff(Foot(p1, l2), p1, &x));
      } else if (c3 == kPoint) {
        KYT_TRY(Diff(t.point, p1, &x));
      } else if (c3 == kLine) {
        if (Parallel(l2, t.line))
          KYT_TRY(Diff(First(t.line), p1, &x));
        else
          x = Dir(t.line);
      } else {
        // The same split as for two points: the projection of a line parallel to the plane would
        // only repeat Z.
        if (Parallel(l2, t.plane)) {
          KYT_TRY(x.Cross(t.normal, z));
        } else {
          CKYTLine projected;
          KYT_TRY(l2.ProjectOntoPlane(t.plane, &projected));
          x = Dir(projected);
        }
      }
      return Axes(p1, z, x);
    }

    // Plane secondary.
    const CKYTPlane& pl2 = s.plane;
    const CKYTLine axis = Axis(p1, pl2);
    if (c3 == kPoint && OnLine(t.point, axis)) return Drop(0, 1);
    if (c3 == kLine && Coincident(t.line, axis)) return Drop(0, 1);
    if (c3 == kPlane && Parallel(pl2, t.plane)) return Drop(0, 1);
    z = s.normal;
    if (c3 == kNone) return ZOnly(p1, z);
    m_frame->SetOrigin(p1);
    if (c3 == kPoint) {
      KYT_TRY(Diff(t.point, p1, &x));
    } else if (c3 == kLine) {
      // A tertiary line parallel to Z is reduced to the point where it pierces pl2. p1 need not
      // lie in pl2, because Axes removes the height difference from the hint.
      if (Parallel(t.line, axis)) {
        CKYTPoint hit;
        KYT_TRY(t.line.IntersectPlane(pl2, &hit));
        KYT_TRY(Diff(hit, p1, &x));
      } else {
        x = Dir(t.line);
      }
    } else {
      // The line shared by both planes lies in pl2 and so is already perpendicular to Z.
      CKYTLine meet;
      KYT_TRY(pl2.Intersect(t.plane, &meet));
      x = Dir(meet);
    }
    return Axes(p1, z, x);
  }

  // Z follows the primary line throughout. What stays open is the position along the line and the
  // rotation about it, so each secondary is judged by which of the two it settles; a tertiary is
  // used only for the other. The line alone puts the origin at its midpoint.
  HRESULT LinePrimary() {
    const CKYTLine& l1 = m_f[0].line;
    const int c2 = m_codes[1], c3 = m_codes[2];
    const Feature& s = m_f[1];
    const Feature& t = m_f[2];
    const CKYTVector z = Dir(l1);
    CKYTVector x;
    CKYTPoint origin;
    if (c2 == kNone) return ZOnly(Mid(l1), z);

    if (c2 == kPoint) {
      const CKYTPoint& p2 = s.point;
      const bool onLine = OnLine(p2, l1);
      if (c3 == kNone) {
        if (onLine) return ZOnly(p2, z);
        // A point off the line settles both: its foot is the origin and X points from there to the
        // point. For the global Z axis and (3, 0, 7), the origin is (0, 0, 7) and X is (1, 0, 0).
        const CKYTPoint foot = Foot(p2, l1);
        m_frame->SetOrigin(foot);
        KYT_TRY(Diff(p2, foot, &x));
        return Axes(foot, z, x);
      }
      if (!onLine) return Drop(0, 1);
      if (c3 == kPoint && OnLine(t.point, l1)) return Drop(0, 1);
      if (c3 == kLine && Coincident(t.line, l1)) return Drop(0, 1);
      if (c3 == kPlane && Perpendicular(l1, t.plane)) return Drop(0, 1);
      m_frame->SetOrigin(p2);
      if (c3 == kPoint) {
        KYT_TRY(Diff(t.point, p2, &x));
      } else if (c3 == kLine) {
        if (Parallel(l1, t.line))
          KYT_TRY(Diff(First(t.line), p2, &x));
        else
          x = Dir(t.line);
      } else {
        // The two products leave the part of the plane normal perpendicular to Z. One formula
        // serves planes parallel and inclined to the line; only a plane square to the line gives
        // nothing, and that was dropped above.
        CKYTVector zn;
        KYT_TRY(zn.Cross(z, t.normal));
        KYT_TRY(x.Cross(zn, z));
      }
      return Axes(p2, z, x);
    }

    if (c2 == kLine) {
      const CKYTLine& l2 = s.line;
      if (Coincident(l2, l1)) return c3 == kNone ? Drop(0) : Drop(0, 2);
      // Parallel lines settle the rotation but not the position along l1. Other lines settle both,
      // through their intersection and the direction of l2, which is why a tertiary is dropped for
      // them below.
      const bool parallel = l1.IsParallel(l2, m_tol);
      if (c3 == kNone) {
        if (parallel) {
          origin = Mid(l1);
          m_frame->SetOrigin(origin);
          KYT_TRY(Diff(First(l2), origin, &x));
        } else {
          KYT_TRY(l1.Intersect(l2, &origin));
          m_frame->SetOrigin(origin);
          x = Dir(l2);
        }
        return Axes(origin, z, x);
      }
      if (!parallel) return Drop(0, 1);
      // The tertiary has only to fix a position on l1. A line or plane parallel to l1 never
      // crosses it at one place, while a point always has a foot and needs no test.
      if (c3 == kLine && Parallel(t.line, l1)) return Drop(0, 1);
      if (c3 == kPlane && Parallel(l1, t.plane)) return Drop(0, 1);
      if (c3 == kPoint)
        origin = Foot(t.point, l1);
      else if (c3 == kLine)
        KYT_TRY(l1.Intersect(t.line, &origin));
      else
        KYT_TRY(l1.IntersectPlane(t.plane, &origin));
      m_frame->SetOrigin(origin);
      // The difference of the first points may run partly along Z; Axes keeps only the sideways
      // offset between the two lines.
      KYT_TRY(Diff(First(l2), First(l1), &x));
      return Axes(origin, z, x);
    }

    // Plane secondary: both tests first, with the caller's tolerance.
    const CKYTPlane& pl2 = s.plane;
    const bool parallel = l1.IsParallelToPlane(pl2, m_tol);
    // A wide tolerance could let one line pass both tests, so parallel takes precedence and the
    // branches below stay exclusive.
    const bool perpendicular = l1.IsPerpendicularToPlane(pl2, m_tol) && !parallel;
    if (c3 == kNone) {
      if (parallel)
        origin = Mid(l1);
      else
        KYT_TRY(l1.IntersectPlane(pl2, &origin));
      // A plane square to the line gives a position but no rotation, so X is left to SetFromZAxis.
      if (perpendicular) return ZOnly(origin, z);
      m_frame->SetOrigin(origin);
      if (parallel) {
        KYT_TRY(x.Cross(s.normal, z));
      } else {
        CKYTLine projected;
        KYT_TRY(l1.ProjectOntoPlane(pl2, &projected));
        x = Dir(projected);
      }
      return Axes(origin, z, x);
    }
    // An inclined plane settles both origin and X, so a tertiary has nothing to add.
    if (!parallel && !perpendicular) return Drop(0, 1);
    // The degeneracy tests differ because the open freedom differs: a perpendicular plane leaves
    // the rotation, a parallel one the position along l1.
    if (perpendicular) {
      if (c3 == kPoint && OnLine(t.point, l1)) return Drop(0, 1);
      if (c3 == kLine && Coincident(t.line, l1)) return Drop(0, 1);
      if (c3 == kPlane && Perpendicular(l1, t.plane)) return Drop(0, 1);
    } else {
      if (c3 == kLine && Parallel(t.line, l1)) return Drop(0, 1);
      if (c3 == kPlane && Parallel(l1, t.plane)) return Drop(0, 1);
    }
    if (parallel) {
      if (c3 == kPoint)
        origin = Foot(t.point, l1);
      else if (c3 == kLine)
        KYT_TRY(l1.Intersect(t.line, &origin));
      else
        KYT_TRY(l1.IntersectPlane(t.plane, &origin));
      m_frame->SetOrigin(origin);
      // X comes from the secondary plane here: perpendicular to Z and lying in that plane. The
      // tertiary has only moved the origin.
      KYT_TRY(x.Cross(s.normal, z));
      return Axes(origin, z, x);
    }
    KYT_TRY(l1.IntersectPlane(pl2, &origin));
    m_frame->SetOrigin(origin);
    if (c3 == kPoint) {
      KYT_TRY(Diff(t.point, origin, &x));
    } else if (c3 == kLine) {
      if (Parallel(l1, t.line))
        KYT_TRY(Diff(First(t.line), First(l1), &x));
      else
        x = Dir(t.line);
    } else {
      CKYTLine meet;
      KYT_TRY(pl2.Intersect(t.plane, &meet));
      x = Dir(meet);
    }
    return Axes(origin, z, x);
  }

  // Z is the primary plane's normal throughout. The other features settle the origin within the
  // plane and the rotation about the normal; the plane alone uses its first defining point as
  // origin.
  HRESULT PlanePrimary() {
    const CKYTPlane& pl1 = m_f[0].plane;
    const CKYTPoint& f1 = m_f[0].point;
    const int c2 = m_codes[1], c3 = m_codes[2];
    const Feature& s = m_f[1];
    const Feature& t = m_f[2];
    const CKYTVector z = m_f[0].normal;
    CKYTVector x;
    CKYTPoint origin;
    if (c2 == kNone) return ZOnly(f1, z);

    if (c2 == kPoint) {
      // The secondary point counts only through its foot on the plane. For the plane z = 0, points
      // (2, 3, 7) and (5, 3, 1) give the origin (2, 3, 0) and X = (1, 0, 0).
      KYT_TRY(s.point.ProjectOntoPlane(pl1, &origin));
      if (c3 == kNone) return ZOnly(origin, z);
      if (c3 == kPoint) {
        CKYTPoint o3;
        KYT_TRY(t.point.ProjectOntoPlane(pl1, &o3));
        // Points lying over one another along the normal share a foot and give no direction for X.
        if (Coincident(origin, o3)) return Drop(0, 1);
        m_frame->SetOrigin(origin);
        KYT_TRY(Diff(o3, origin, &x));
      } else if (c3 == kLine) {
        const CKYTLine axis = Axis(s.point, pl1);
        if (Coincident(axis, t.line)) return Drop(0, 1);
        m_frame->SetOrigin(origin);
        if (Parallel(axis, t.line))
          KYT_TRY(Diff(First(t.line), origin, &x));
        else
          x = Dir(t.line);
      } else {
        if (Parallel(pl1, t.plane)) return Drop(0, 1);
        m_frame->SetOrigin(origin);
        CKYTLine meet;
        KYT_TRY(pl1.Intersect(t.plane, &meet));
        x = Dir(meet);
      }
      return Axes(origin, z, x);
    }

    if (c2 == kLine) {
      const CKYTLine& l2 = s.line;
      // A parallel line supplies X but no origin, a perpendicular one an origin but no X, and an
      // inclined one both. This decides whether a tertiary is used and for what.
      const bool parallel = l2.IsParallelToPlane(pl1, m_tol);
      const bool perpendicular = l2.IsPerpendicularToPlane(pl1, m_tol) && !parallel;
      if (c3 == kNone) {
        if (parallel)
          origin = f1;
        else
          KYT_TRY(l2.IntersectPlane(pl1, &origin));
        if (perpendicular) return ZOnly(origin, z);
        return Axes(origin, z, Dir(l2));
      }
      if (!parallel && !perpendicular) return Drop(0, 1);
      if (perpendicular) {
        if (c3 == kPoint && OnLine(t.point, l2)) return Drop(0, 1);
        if (c3 == kLine && Coincident(t.line, l2)) return Drop(0, 1);
        if (c3 == kPlane && Parallel(pl1, t.plane)) return Drop(0, 1);
        KYT_TRY(l2.IntersectPlane(pl1, &origin));
        m_frame->SetOrigin(origin);
        if (c3 == kPoint) {
          KYT_TRY(Diff(t.point, origin, &x));
        } else if (c3 == kLine) {
          // A tertiary line along the normal has no direction within the plane, so its piercing
          // point gives the hint instead.
          if (Perpendicular(t.line, pl1)) {
            CKYTPoint hit;
            KYT_TRY(t.line.IntersectPlane(pl1, &hit));
            KYT_TRY(Diff(hit, origin, &x));
          } else {
            x = Dir(t.line);
          }
        } else {
          CKYTLine meet;
          KYT_TRY(pl1.Intersect(t.plane, &meet));
          x = Dir(meet);
        }
        return Axes(origin, z, x);
      }
      if (c3 == kLine && Parallel(l2, t.line)) return Drop(0, 1);
      if (c3 == kPlane && Parallel(l2, t.plane)) return Drop(0, 1);
      // Working on the projection keeps the origin in the primary plane even when l2 runs above
      // it.
      CKYTLine projected;
      KYT_TRY(l2.ProjectOntoPlane(pl1, &projected));
      if (c3 == kPoint)
        origin = Foot(t.point, projected);
      else if (c3 == kLine)
        KYT_TRY(projected.Intersect(t.line, &origin));
      else
        KYT_TRY(projected.IntersectPlane(t.plane, &origin));
      m_frame->SetOrigin(origin);
      return Axes(origin, z, Dir(projected));
    }

    // Plane secondary.
    const CKYTPlane& pl2 = s.plane;
    // Parallel planes have no common line, so the secondary is dropped and a tertiary moves up to
    // its place.
    if (Parallel(pl1, pl2)) return c3 == kNone ? Drop(0) : Drop(0, 2);
    CKYTLine meet;
    KYT_TRY(pl1.Intersect(pl2, &meet));
    if (c3 == kLine && Parallel(meet, t.line)) return Drop(0, 1);
    if (c3 == kPlane && Parallel(meet, t.plane)) return Drop(0, 1);
    // The common line gives X, and the origin slides along it until the tertiary stops it. Without
    // one, the foot of the primary's first point is used: for z = 0 with first point (4, 5, 0) and
    // secondary x = 0, that is (0, 5, 0).
    if (c3 == kNone)
      origin = Foot(f1, meet);
    else if (c3 == kPoint)
      origin = Foot(t.point, meet);
    else if (c3 == kLine)
      KYT_TRY(meet.Intersect(t.line, &origin));
    else
      KYT_TRY(meet.IntersectPlane(t.plane, &origin));
    return Axes(origin, z, Dir(meet));
  }

  CKYTRefFrame* m_frame;
  int m_codes[3];
  // The raw coordinates are kept beside the built features because Drop passes them on to a new
  // SetBYGeom call. None of these arrays is owned.
  const double* m_coords[3];
  double m_tol;
  bool* m_redundant;
  Feature m_f[3];
};

}  // namespace

HRESULT CKYTRefFrame::SetBYGeom(int primaryCode, const double* primary, int secondaryCode, const double* secondary,
                                int tertiaryCode, const double* tertiary, double angleTolerance, bool* redundant) {
  bool ignored = false;
  if (redundant == nullptr) redundant = &ignored;
  *redundant = false;
  // The reset must come before the build: a lone point sets only the origin and relies on the axes
  // left by Reset.
  Reset();
  const int codes[3] = {primaryCode, secondaryCode, tertiaryCode};
  const double* const coords[3] = {primary, secondary, tertiary};
  DatumFrameBuilder builder(this, codes, coords, angleTolerance, redundant);
  const HRESULT hr = builder.Build();
  if (FAILED(hr)) *redundant = false;
  return hr;
}

HRESULT CKYTRefFrame::SetBYGeom(int primaryCode, const CKYTPoint primary[], int secondaryCode,
                                const CKYTPoint secondary[], int tertiaryCode, const CKYTPoint tertiary[],
                                double angleTolerance, bool* redundant) {
  // Three points per feature at most; an invalid code copies what fits and
  // the core form reports it. A missing array stays missing, so the core form
  // refuses it only where the feature is used.
  double buffer[3][9] = {};
  const double* coords[3] = {nullptr, nullptr, nullptr};
  const int codes[3] = {primaryCode, secondaryCode, tertiaryCode};
  const CKYTPoint* points[3] = {primary, secondary, tertiary};
  for (int f = 0; f < 3; ++f) {
    if (points[f] == nullptr) continue;
    // The code is also the point count, limited to 0 through 3, so a code of 7 copies three
    // points. Each array must hold at least that many.
    const int n = codes[f] <= 0 ? 0 : (codes[f] > 3 ? 3 : codes[f]);
    // Point p starts at index 3 * p, the triple layout BuildFeature reads; a plane's third point
    // fills entries 6 to 8.
    for (int p = 0; p < n; ++p) points[f][p].GetXYZ(&buffer[f][3 * p]);
    coords[f] = buffer[f];
  }
  return SetBYGeom(primaryCode, coords[0], secondaryCode, coords[1], tertiaryCode, coords[2], angleTolerance,
                   redundant);
}
