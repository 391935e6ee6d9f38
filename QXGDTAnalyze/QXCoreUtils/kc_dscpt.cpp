/*
 * Keeps a set of points, each with an optional surface normal, as rows of a double table and
 * answers geometric questions about them. point_count mirrors the table's row count: the
 * calculations ask the table, while kc_dscpt_get_count and the description read the mirror, so a
 * change in the number of rows has to update it. Selections and projections append to a caller's
 * initialised set and, as a rule, then sort and thin that whole set, including rows it already
 * held.
 */
#include "kc_cfmt.h"
#include "kc_dscpt.h"

#include <cmath>
#include <cstdio>

#include "kc_eps.h"
#include "kc_errqu.h"
#include "kc_point.h"
#include "kc_rpt.h"

#define KC_FAIL(code) (kc_errqu_post((code), __FILE__, __LINE__, ""), 1)

namespace {

// A row holds x, y, z and then the normal's i, j, k. The sort keys and the direct column reads
// further down depend on this order.
constexpr int kColumns = 6;

// Rows in the table; posts (through the table) when it is not set up.
int Count(const Kc_DiscretizedPointSet* set, int* n) {
  int cols = 0;
  return kc_dbltb_get_size(&set->points, &cols, n);
}

// Has to follow a change in the number of rows, or point_count no longer matches the table.
int Refresh(Kc_DiscretizedPointSet* set) {
  int n = 0;
  if (Count(set, &n)) return 1;
  set->point_count = n;
  return 0;
}

int PointAt(const Kc_DiscretizedPointSet* set, int i, Kc_Point* p) {
  double row[kColumns];
  if (kc_dbltb_get_row(&set->points, i, row)) return 1;
  *p = Kc_Point{row[0], row[1], row[2]};
  return 0;
}

// No flag is stored: a normal counts as missing when its three components are all below ez, so a
// zero vector passed in as a normal reads back as none.
int HasNormal(const double row[kColumns], double ez) {
  return !(std::fabs(row[3]) < ez && std::fabs(row[4]) < ez && std::fabs(row[5]) < ez);
}

int AddRow(Kc_DiscretizedPointSet* set, const double row[kColumns]) {
  if (kc_dbltb_add_row(&set->points, row)) return 1;
  return Refresh(set);
}

// Stores the position with a zero normal, so a normal of the source point is dropped.
int AddPlain(Kc_DiscretizedPointSet* set, const Kc_Point& p) {
  const double row[kColumns] = {p.x, p.y, p.z, 0.0, 0.0, 0.0};
  return AddRow(set, row);
}

}  // namespace

int kc_dscpt_init(Kc_DiscretizedPointSet* set) {
  set->point_count = 0;
  return kc_dbltb_init(&set->points, kColumns);
}

int kc_dscpt_free(Kc_DiscretizedPointSet* set) {
  set->point_count = 0;
  return kc_dbltb_free(&set->points);
}

int kc_dscpt_clear(Kc_DiscretizedPointSet* set) {
  if (kc_dbltb_clear(&set->points)) return 1;
  set->point_count = 0;
  return 0;
}

int kc_dscpt_get_count(const Kc_DiscretizedPointSet* set, int* n) { return *n = set->point_count, 0; }

// normal is read just when has_normal is nonzero, so it may be null otherwise.
int kc_dscpt_add_point(Kc_DiscretizedPointSet* set, const Kc_Point* point, const Kc_Vector* normal, int has_normal) {
  const double row[kColumns] = {point->x, point->y, point->z, has_normal ? normal->i : 0.0,
                                has_normal ? normal->j : 0.0, has_normal ? normal->k : 0.0};
  return AddRow(set, row);
}

int kc_dscpt_append_set(Kc_DiscretizedPointSet* set, const Kc_DiscretizedPointSet* src) {
  int n = 0;
  // The count is taken before the loop, so appending a set to itself doubles it once instead of
  // chasing its own growing end.
  if (Count(src, &n)) return 1;
  for (int r = 0; r < n; ++r) {
    double row[kColumns];
    if (kc_dbltb_get_row(&src->points, r, row) || AddRow(set, row)) return 1;
  }
  return 0;
}

int kc_dscpt_get_point(const Kc_DiscretizedPointSet* set, int i, Kc_Point* point, Kc_Vector* normal,
                       int* has_normal) {
  double row[kColumns];
  if (kc_dbltb_get_row(&set->points, i, row)) return 1;
  *point = Kc_Point{row[0], row[1], row[2]};
  // Without a stored normal, the caller's normal is left untouched.
  if (HasNormal(row, kc_eps_zero())) {
    if (kc_vec_set(normal, row[3], row[4], row[5])) return 1;
    *has_normal = 1;
  } else {
    *has_normal = 0;
  }
  return 0;
}

int kc_dscpt_transform(Kc_DiscretizedPointSet* set, const Kc_Transform* t) {
  int n = 0;
  if (Count(set, &n)) return 1;
  const double ez = kc_eps_zero();
  for (int r = 0; r < n; ++r) {
    double row[kColumns];
    if (kc_dbltb_get_row(&set->points, r, row)) return 1;
    kc_xform_apply_xyz(t, row[0], row[1], row[2], &row[0], &row[1], &row[2]);
    // A missing normal is not transformed, so its zeros remain the mark for "none".
    if (HasNormal(row, ez)) {
      Kc_Vector v{row[3], row[4], row[5]};
      if (kc_xform_apply_vector(t, &v, &v)) return 1;
      row[3] = v.i;
      row[4] = v.j;
      row[5] = v.k;
    }
    // Rows are rewritten one at a time, so a failure part way leaves the earlier rows transformed
    // and the later ones as they were.
    if (kc_dbltb_set_row(&set->points, r, row)) return 1;
  }
  return 0;
}

int kc_dscpt_find_point(const Kc_DiscretizedPointSet* set, const Kc_Point* point, int* index, int* found) {
  *found = 0;
  int n = 0;
  if (Count(set, &n)) return 1;
  for (int r = 0; r < n; ++r) {
    Kc_Point p;
    int same = 0;
    if (PointAt(set, r, &p)) return 1;
    kc_point_is_coincident(&p, point, &same);
    if (same) {
      *index = r;
      *found = 1;
      return 0;
    }
  }
  return 0;
}

int kc_dscpt_remove_point(Kc_DiscretizedPointSet* set, const Kc_Point* point) {
  const Kc_Point target = *point;
  // A deletion moves later rows up, so the search starts again from row 0 until nothing matches.
  // Finding no match at all is a success.
  for (;;) {
    int index = 0, found = 0;
    if (kc_dscpt_find_point(set, &target, &index, &found)) return 1;
    if (!found) return 0;
    if (kc_dbltb_delete_row(&set->points, index) || Refresh(set)) return 1;
  }
}

int kc_dscpt_find_nearest(const Kc_DiscretizedPointSet* set, const Kc_Point* point, int* index) {
  int n = 0;
  if (Count(set, &n)) return 1;
  if (n < 1) return KC_FAIL(1);
  const double ez = kc_eps_zero();
  Kc_Point p;
  if (PointAt(set, 0, &p)) return 1;
  int best = 0;
  double best_d = kc_point_dist(p, *point);
  for (int r = 1; r < n; ++r) {
    if (PointAt(set, r, &p)) return 1;
    const double d = kc_point_dist(p, *point);
    // A later row has to be nearer by more than ez, so ties go to the lowest index: distances 5,
    // 3, 3 select row 1.
    if (d + ez < best_d) {
      best = r;
      best_d = d;
    }
  }
  *index = best;
  return 0;
}

int kc_dscpt_get_farthest_pair(const Kc_DiscretizedPointSet* set, int* i, int* j) {
  int n = 0;
  if (Count(set, &n)) return 1;
  if (n < 2) return KC_FAIL(1);
  const double ez = kc_eps_zero();
  // Starting below zero lets the first pair win even when its points coincide. As b starts after
  // a, i is less than j on return.
  double best = -1.0;
  int bi = 0, bj = 1;
  for (int a = 0; a < n; ++a) {
    Kc_Point pa;
    if (PointAt(set, a, &pa)) return 1;
    for (int b = a + 1; b < n; ++b) {
      Kc_Point pb;
      if (PointAt(set, b, &pb)) return 1;
      const double d = kc_point_dist(pa, pb);
      if (d > best + ez) {
        best = d;
        bi = a;
        bj = b;
      }
    }
  }
  *i = bi;
  *j = bj;
  return 0;
}

int kc_dscpt_get_spread_triple(const Kc_DiscretizedPointSet* set, int* i, int* j, int* k, double* area) {
  *area = 0.0;
  int n = 0;
  if (Count(set, &n)) return 1;
  if (n < 3) return KC_FAIL(1);
  int a = 0, b = 0;
  // The farthest pair becomes the base, and the third point is the one farthest from the line
  // through it: base 6 and height 4 give area 12. If no point stands off that line, k equals i and
  // the area is 0.
  if (kc_dscpt_get_farthest_pair(set, &a, &b)) return 1;
  Kc_Point pa, pb;
  if (PointAt(set, a, &pa) || PointAt(set, b, &pb)) return 1;
  int same = 0;
  kc_point_is_coincident(&pa, &pb, &same);
  int best = a;
  double best_area = 0.0;
  if (!same) {
    Kc_Line line;
    if (kc_line_from_points(&line, &pa, &pb)) return 1;
    const double base = kc_point_dist(pa, pb), ez = kc_eps_zero();
    for (int r = 0; r < n; ++r) {
      Kc_Point p;
      double h;
      if (PointAt(set, r, &p) || kc_point_distance_to_line(&p, &line, &h)) return 1;
      const double tri = h * base * 0.5;
      if (tri > best_area + ez) {
        best_area = tri;
        best = r;
      }
    }
  }
  *i = a;
  *j = b;
  *k = best;
  *area = best_area;
  return 0;
}

int kc_dscpt_get_centroid(const Kc_DiscretizedPointSet* set, Kc_Point* point) {
  int n = 0;
  if (Count(set, &n)) return 1;
  if (n < 1) return KC_FAIL(1);
  double sx = 0.0, sy = 0.0, sz = 0.0;
  for (int r = 0; r < n; ++r) {
    Kc_Point p;
    if (PointAt(set, r, &p)) return 1;
    sx += p.x;
    sy += p.y;
    sz += p.z;
  }
  const double f = 1.0 / n;
  *point = Kc_Point{sx * f, sy * f, sz * f};
  return 0;
}

int kc_dscpt_get_bounds(const Kc_DiscretizedPointSet* set, double* xmin, double* xmax, double* ymin, double* ymax,
                        double* zmin, double* zmax) {
  int n = 0;
  if (Count(set, &n)) return 1;
  if (n < 1) return KC_FAIL(1);
  Kc_Point lo, hi;
  if (PointAt(set, 0, &lo)) return 1;
  // Both corners start at the first point and not at zero, which would wrongly pull the origin
  // into the box.
  hi = lo;
  for (int r = 1; r < n; ++r) {
    Kc_Point p;
    if (PointAt(set, r, &p)) return 1;
    lo = Kc_Point{std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
    hi = Kc_Point{std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
  }
  *xmin = lo.x;
  *xmax = hi.x;
  *ymin = lo.y;
  *ymax = hi.y;
  *zmin = lo.z;
  *zmax = hi.z;
  return 0;
}

int kc_dscpt_get_extents_in_frame(const Kc_DiscretizedPointSet* set, const Kc_RefFrame* frame, Kc_Point* centre) {
  int n = 0;
  if (Count(set, &n)) return 1;
  if (n < 1) return KC_FAIL(1);
  // The local coordinates of kc_reffr_point_to_local, (axis . p) - (axis . origin),
  // read straight from the columns: this runs over every point of a feature.
  const double* xs = set->points.columns[0];
  const double* ys = set->points.columns[1];
  const double* zs = set->points.columns[2];
  const Kc_Vector ax = frame->x_axis, ay = frame->y_axis, az = frame->z_axis;
  const Kc_Point o = frame->origin;
  // The origin's share of each local coordinate is the same for every point, so it is worked out
  // once before the loop.
  const double ox = ax.i * o.x + ax.j * o.y + ax.k * o.z;
  const double oy = ay.i * o.x + ay.j * o.y + ay.k * o.z;
  const double oz = az.i * o.x + az.j * o.y + az.k * o.z;
  double lo_x = 0.0, hi_x = 0.0, lo_y = 0.0, hi_y = 0.0, lo_z = 0.0, hi_z = 0.0;
  for (int r = 0; r < n; ++r) {
    const double x = xs[r], y = ys[r], z = zs[r];
    const double lx = (ax.i * x + ax.j * y + ax.k * z) - ox;
    const double ly = (ay.i * x + ay.j * y + ay.k * z) - oy;
    const double lz = (az.i * x + az.j * y + az.k * z) - oz;
    if (r == 0) {
      lo_x = hi_x = lx;
      lo_y = hi_y = ly;
      lo_z = hi_z = lz;
      continue;
    }
    lo_x = lx < lo_x ? lx : lo_x;
    hi_x = lx > hi_x ? lx : hi_x;
    lo_y = ly < lo_y ? ly : lo_y;
    hi_y = ly > hi_y ? ly : hi_y;
    lo_z = lz < lo_z ? lz : lo_z;
    hi_z = lz > hi_z ? lz : hi_z;
  }
  // The middle of the box, not the mean of the points: local x values 0, 1 and 10 give 5. It is
  // then taken back to global coordinates.
  const Kc_Point mid{(lo_x + hi_x) * 0.5, (lo_y + hi_y) * 0.5, (lo_z + hi_z) * 0.5};
  return kc_reffr_point_to_global(frame, &mid, centre);
}

int kc_dscpt_select_extreme_points(const Kc_DiscretizedPointSet* set, const Kc_RefFrame* frame, double step,
                                   Kc_DiscretizedPointSet* out) {
  int n = 0;
  if (Count(set, &n)) return 1;
  if (n == 0) return 0;
  // One or two points are extreme in any direction, so they are copied as they are, without the
  // sort or the removal of duplicates.
  if (n <= 2) return kc_dscpt_append_set(out, set);
  // A step that does not advance would never reach 180 degrees.
  if (!(step > 0.0)) return KC_FAIL(1);
  // Half a turn is enough, because the opposite direction merely swaps lowest and highest. A step
  // of 45 tests 0, 45, 90 and 135 degrees and adds eight rows before duplicates go.
  for (double angle = 0.0; angle < 180.0; angle += step) {
    Kc_RefFrame turned = *frame;
    Kc_Vector x;
    // The turn starts from the frame's own x axis at each angle, so rotation errors do not build
    // up from step to step.
    if (kc_vec_rotate_about(&frame->x_axis, &frame->z_axis, angle, &x) ||
        kc_reffr_set_axes_zx(&turned, &frame->z_axis, &x))
      return 1;
    int lo = 0, hi = 0;
    double lo_x = 0.0, hi_x = 0.0;
    for (int r = 0; r < n; ++r) {
      Kc_Point p, l;
      if (PointAt(set, r, &p)) return 1;
      kc_reffr_point_to_local(&turned, &p, &l);
      if (r == 0 || l.x < lo_x) {
        lo = r;
        lo_x = l.x;
      }
      if (r == 0 || l.x > hi_x) {
        hi = r;
        hi_x = l.x;
      }
    }
    double row[kColumns];
    // Whole rows are copied, so the chosen points keep their normals, unlike in the line and plane
    // selections.
    if (kc_dbltb_get_row(&set->points, lo, row) || AddRow(out, row) || kc_dbltb_get_row(&set->points, hi, row) ||
        AddRow(out, row))
      return 1;
    // For a tiny step, rounding can make angle + step equal to angle, and the loop would then
    // never end.
    if (angle + step == angle) break;
  }
  return kc_dscpt_remove_duplicates(out);
}

int kc_dscpt_select_on_line(const Kc_DiscretizedPointSet* set, const Kc_Line* line, Kc_DiscretizedPointSet* out) {
  int n = 0;
  if (Count(set, &n)) return 1;
  for (int r = 0; r < n; ++r) {
    Kc_Point p;
    int on = 0;
    if (PointAt(set, r, &p) || kc_point_is_on_line(&p, line, &on)) return 1;
    if (on && AddPlain(out, p)) return 1;
  }
  // Sorts and thins the whole of out, so points it held before the call may change index or merge
  // with new ones.
  return kc_dscpt_remove_duplicates(out);
}

int kc_dscpt_select_on_plane(const Kc_DiscretizedPointSet* set, const Kc_Plane* plane,
                             Kc_DiscretizedPointSet* out) {
  int n = 0;
  if (Count(set, &n)) return 1;
  for (int r = 0; r < n; ++r) {
    Kc_Point p;
    int on = 0;
    if (PointAt(set, r, &p) || kc_point_is_on_plane(&p, plane, &on)) return 1;
    if (on && AddPlain(out, p)) return 1;
  }
  return kc_dscpt_remove_duplicates(out);
}

int kc_dscpt_project_to_line(const Kc_DiscretizedPointSet* set, const Kc_Line* line, Kc_DiscretizedPointSet* out) {
  int n = 0;
  if (Count(set, &n)) return 1;
  for (int r = 0; r < n; ++r) {
    Kc_Point p, foot;
    // Different points can share a foot: (1, 5, 0) and (1, 9, 0) projected onto the x axis both
    // give (1, 0, 0), which is kept once.
    if (PointAt(set, r, &p) || kc_point_project_to_line(&p, line, &foot) || AddPlain(out, foot)) return 1;
  }
  return kc_dscpt_remove_duplicates(out);
}

int kc_dscpt_project_to_plane(const Kc_DiscretizedPointSet* set, const Kc_Plane* plane,
                              Kc_DiscretizedPointSet* out) {
  int n = 0;
  if (Count(set, &n)) return 1;
  for (int r = 0; r < n; ++r) {
    Kc_Point p, foot;
    if (PointAt(set, r, &p) || kc_point_project_to_plane(&p, plane, &foot) || AddPlain(out, foot)) return 1;
  }
  return kc_dscpt_remove_duplicates(out);
}

int kc_dscpt_sort(Kc_DiscretizedPointSet* set) {
  // Orders by x, then y, then z. The normal is no key, so the order of rows with equal positions
  // is not fixed.
  static const int kKeys[3] = {0, 1, 2};
  return kc_dbltb_sort(&set->points, 3, kKeys);
}

int kc_dscpt_remove_duplicates(Kc_DiscretizedPointSet* set) {
  // Sorting brings equal positions next to each other, which the comparison of neighbours below
  // relies on.
  if (kc_dscpt_sort(set)) return 1;
  int n = 0;
  if (Count(set, &n)) return 1;
  int r = 0;
  while (r + 1 < n) {
    Kc_Point a, b;
    int same = 0;
    if (PointAt(set, r, &a) || PointAt(set, r + 1, &b)) return 1;
    kc_point_is_coincident(&a, &b, &same);
    // r advances just when the neighbour differs. After a deletion the next row has moved up to r
    // + 1 and is compared with the same kept row, so A, A, A, B loses two rows before r moves on.
    if (!same) {
      ++r;
      continue;
    }
    if (kc_dbltb_delete_row(&set->points, r + 1)) return 1;
    --n;
  }
  return Refresh(set);
}

int kc_dscpt_describe(const Kc_DiscretizedPointSet* set, Kc_Report* rpt) {
  if (kc_rpt_print_underlined(rpt, "Discretized Point Set", '-')) return 1;
  int indent = 0;
  if (kc_rpt_get_indent(rpt, &indent) || kc_rpt_set_indent(rpt, indent + 4)) return 1;
  char line[2560];  // room for six doubles in fixed notation
  const int n = set->point_count;
  kc_cfmt_snprintf(line, sizeof line, " Set contains %d point(s)", n);
  int rc = kc_rpt_print_line(rpt, line);
  if (!rc && n > 0) rc = kc_rpt_print_line(rpt, "Index\t\t\tLocation  \t\t  Surface Normal");
  const double ez = kc_eps_zero();
  // Failures inside the loop end it through rc instead of returning, so that the indent is still
  // restored below.
  for (int r = 0; r < n && !rc; ++r) {
    double row[kColumns];
    rc = kc_dbltb_get_row(&set->points, r, row);
    if (rc) break;
    if (HasNormal(row, ez))
      kc_cfmt_snprintf(line, sizeof line, "%-5d  %9.2f,%9.2f,%9.2f   %9.2f,%9.2f,%9.2f", r, row[0], row[1], row[2],
                    row[3], row[4], row[5]);
    else
      kc_cfmt_snprintf(line, sizeof line, "%-5d  %9.2f,%9.2f,%9.2f", r, row[0], row[1], row[2]);
    rc = kc_rpt_print_line(rpt, line);
  }
  // The caller's indent is put back even after a failed line; rc then carries that failure out.
  if (kc_rpt_set_indent(rpt, indent)) return 1;
  return rc;
}

int kc_dscpt_print(const Kc_DiscretizedPointSet* set) { return kcrpt::PrintOnConsole(set, kc_dscpt_describe); }
