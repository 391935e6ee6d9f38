/*
 * Manages an ordered list of model points stored as a one-column table, one point per row, with
 * searching, filtering, projecting and measuring on top. Two loop helpers carry much of the work:
 * one hands out copies of the rows, the other writes changed copies back, and both stop at the
 * first failure without undoing earlier rows. Points are added through kc_mptls_add, which applies
 * the target list's duplicate rule. Functions that select, match or project append to output
 * lists, which the caller must have initialised and which are not emptied first.
 */
#include "kc_cfmt.h"
#include "kc_mptls.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "kc_eps.h"
#include "kc_errqu.h"
#include "kc_point.h"
#include "kc_rpt.h"

// An expression with the value 1, so a function can post the error with its own line number and
// return in one statement.
#define KC_FAIL(code) (kc_errqu_post((code), __FILE__, __LINE__, ""), 1)

namespace {

int Count(const Kc_ModelPointList* list, int* n) { return kc_mpttb_get_row_count(&list->table, n); }

int Get(const Kc_ModelPointList* list, int i, Kc_ModelPoint* m) { return kc_mpttb_get_cell(&list->table, 0, i, m); }

// With use_offset the measurements use the place where the point acts, otherwise the stored
// location.
int Loc(const Kc_ModelPoint& m, int use_offset, Kc_Point* p) {
  if (use_offset) return kc_mpt_get_effective_location(&m, p);
  *p = m.location;
  return 0;
}

// Calls f(point) for every point in order; stops at the first failure.
template <typename F>
int ForEach(const Kc_ModelPointList* list, F f) {
  // The count is read once, so rows that f appends to this same list are not visited; appending a
  // list to itself therefore ends after the original rows.
  int n = 0;
  if (Count(list, &n)) return 1;
  for (int i = 0; i < n; ++i) {
    Kc_ModelPoint m;
    if (Get(list, i, &m) || f(m)) return 1;
  }
  return 0;
}

// Changes every point in place through f.
template <typename F>
int ChangeEach(Kc_ModelPointList* list, F f) {
  int n = 0;
  if (Count(list, &n)) return 1;
  for (int i = 0; i < n; ++i) {
    Kc_ModelPoint m;
    // Each changed copy is written back before the next row is read, so a failure leaves the
    // earlier rows changed. No duplicate check is made here: a change can make points equal even
    // in a list that does not accept duplicates.
    if (Get(list, i, &m) || f(&m) || kc_mpttb_set_cell(&list->table, 0, i, &m)) return 1;
  }
  return 0;
}

// Heights of a list's locations along the frames' Z axes.
struct Range {
  double lo = 0.0, hi = 0.0;
};

}  // namespace

int kc_mptls_init(Kc_ModelPointList* list, int dups_allowed) {
  // Set before the table is created, so that after a failed init kc_mptls_free and
  // kc_mptls_describe treat the list as not allocated.
  list->allocated = 0;
  list->dups_allowed = 0;
  if (kc_mpttb_init(&list->table, 1)) return 1;
  list->allocated = 1;
  list->dups_allowed = dups_allowed ? 1 : 0;
  return 0;
}

int kc_mptls_free(Kc_ModelPointList* list) {
  // The flag makes a repeated free skip the table. It is read here, so the list must have been
  // through kc_mptls_init at least once.
  if (list->allocated) kc_mpttb_free(&list->table);
  list->allocated = 0;
  list->dups_allowed = 0;
  return 0;
}

int kc_mptls_clear(Kc_ModelPointList* list) { return kc_mpttb_clear(&list->table); }
int kc_mptls_get_count(const Kc_ModelPointList* list, int* n) { return Count(list, n); }
int kc_mptls_get(const Kc_ModelPointList* list, int i, Kc_ModelPoint* point) { return Get(list, i, point); }

int kc_mptls_add(Kc_ModelPointList* list, const Kc_ModelPoint* point) {
  // An equal point already in the list counts as success and nothing is added, so callers cannot
  // tell the two cases apart from the result. The search is repeated for each point added, which
  // makes filling a long list without duplicates increasingly costly.
  if (!list->dups_allowed) {
    int found = 0;
    if (kc_mptls_find(list, point, &found)) return 1;
    if (found) return 0;
  }
  return kc_mpttb_add_row(&list->table, point);
}

int kc_mptls_append_list(Kc_ModelPointList* list, const Kc_ModelPointList* src) {
  return ForEach(src, [&](const Kc_ModelPoint& m) { return kc_mptls_add(list, &m); });
}

int kc_mptls_append_transformed(Kc_ModelPointList* list, const Kc_ModelPointList* src, const Kc_Transform* t) {
  // The point is taken by value, so src keeps its positions, and the duplicate check sees the
  // point after the motion.
  return ForEach(src, [&](Kc_ModelPoint m) { return (kc_mpt_transform(&m, t) || kc_mptls_add(list, &m)) ? 1 : 0; });
}

int kc_mptls_transform(Kc_ModelPointList* list, const Kc_Transform* t) {
  return ChangeEach(list, [&](Kc_ModelPoint* m) { return kc_mpt_transform(m, t); });
}

int kc_mptls_set_offset_all(Kc_ModelPointList* list, double distance, const Kc_Vector* direction) {
  // A zero direction already fails on the first point, before any row is written. An empty list
  // succeeds without the direction being examined.
  return ChangeEach(list, [&](Kc_ModelPoint* m) { return kc_mpt_set_offset(m, distance, direction); });
}

int kc_mptls_set_normal_all(Kc_ModelPointList* list, const Kc_Vector* normal) {
  return ChangeEach(list, [&](Kc_ModelPoint* m) { return kc_mpt_set_normal(m, normal); });
}

int kc_mptls_set_owner_all(Kc_ModelPointList* list, Kc_Feature* owner) {
  return ChangeEach(list, [&](Kc_ModelPoint* m) { return kc_mpt_set_owner(m, owner); });
}

int kc_mptls_find(const Kc_ModelPointList* list, const Kc_ModelPoint* point, int* found) {
  *found = 0;
  int n = 0;
  if (Count(list, &n)) return 1;
  // An empty list has no row 0 to start from, so it is answered as not found before the search.
  if (n == 0) return 0;
  int index = 0;
  return kc_mpttb_find_from(&list->table, 0, 0, point, &index, found);
}

int kc_mptls_find_from(const Kc_ModelPointList* list, int start, const Kc_ModelPoint* point, int* index,
                       int* found) {
  return kc_mpttb_find_from(&list->table, 0, start, point, index, found);
}

int kc_mptls_find_by_name(const Kc_ModelPointList* list, const char* name, Kc_ModelPoint* point, int* found) {
  *found = 0;
  int n = 0;
  if (Count(list, &n)) return 1;
  for (int i = 0; i < n; ++i) {
    Kc_ModelPoint m;
    if (Get(list, i, &m)) return 1;
    // The match is exact and the first in list order wins. Stored names hold at most 31
    // characters, so a longer search name cannot match, even if the point was named with that same
    // long text.
    if (std::strcmp(m.name, name) == 0) {
      *point = m;
      *found = 1;
      return 0;
    }
  }
  return 0;
}

int kc_mptls_find_location(const Kc_ModelPointList* list, const Kc_Point* location, int* found) {
  *found = 0;
  int n = 0;
  if (Count(list, &n)) return 1;
  // Start 0 is out of range in an empty list and would post an error below, while here an empty
  // list just means not found.
  if (n == 0) return 0;
  int index = 0;
  return kc_mptls_find_location_from(list, 0, location, &index, found);
}

int kc_mptls_find_location_from(const Kc_ModelPointList* list, int start, const Kc_Point* location, int* index,
                                int* found) {
  *found = 0;
  int n = 0;
  if (Count(list, &n)) return 1;
  // Start must be an existing row. A caller that continues from index + 1 has to stop by itself
  // after a hit in the last row, since start equal to n is an error and not an empty search.
  if (start < 0 || start >= n) return KC_FAIL(1);
  for (int i = start; i < n; ++i) {
    Kc_ModelPoint m;
    int same = 0;
    if (Get(list, i, &m)) return 1;
    kc_point_is_coincident(&m.location, location, &same);
    if (same) {
      *index = i;
      *found = 1;
      return 0;
    }
  }
  return 0;
}

int kc_mptls_remove(Kc_ModelPointList* list, const Kc_ModelPoint* point) {
  int found = 0, index = 0, n = 0;
  if (Count(list, &n)) return 1;
  if (n == 0) return 0;
  const Kc_ModelPoint target = *point;
  if (kc_mpttb_find_from(&list->table, 0, 0, &target, &index, &found)) return 1;
  // Removes only the first equal point; finding none is still a success.
  return found ? kc_mpttb_delete_row(&list->table, index) : 0;
}

int kc_mptls_remove_duplicates(Kc_ModelPointList* list) {
  int n = 0;
  if (Count(list, &n)) return 1;
  int i = 0;
  // When a later row equals row i, row i is the one deleted, so the last of a set of equal points
  // survives: A B A becomes B A. After a deletion i stays, because the next row has moved into its
  // place.
  while (i + 1 < n) {
    Kc_ModelPoint m;
    int later = 0, index = 0;
    if (Get(list, i, &m) || kc_mpttb_find_from(&list->table, 0, i + 1, &m, &index, &later)) return 1;
    if (!later) {
      ++i;
      continue;
    }
    // No earlier point equals m (it would have gone), so this deletes row i.
    if (kc_mptls_remove(list, &m)) return 1;
    --n;
  }
  return 0;
}

int kc_mptls_remove_coincident(Kc_ModelPointList* list) {
  int n = 0;
  if (Count(list, &n)) return 1;
  for (int i = 0; i < n; ++i) {
    Kc_ModelPoint keep;
    if (Get(list, i, &keep)) return 1;
    // Here the earliest point survives and only the locations are compared, so points that differ
    // in name, normal or owner are removed too. After a deletion j stays, because the next row has
    // moved up into it.
    int j = i + 1;
    while (j < n) {
      Kc_ModelPoint m;
      int same = 0;
      if (Get(list, j, &m)) return 1;
      kc_point_is_coincident(&keep.location, &m.location, &same);
      if (!same) {
        ++j;
        continue;
      }
      if (kc_mpttb_delete_row(&list->table, j)) return 1;
      --n;
    }
  }
  return 0;
}

int kc_mptls_select_by_owner(const Kc_ModelPointList* list, const Kc_Feature* owner, Kc_ModelPointList* out) {
  // A null owner selects the points that have none.
  return ForEach(list, [&](const Kc_ModelPoint& m) { return m.owner == owner ? kc_mptls_add(out, &m) : 0; });
}

int kc_mptls_select_on_line(const Kc_ModelPointList* list, const Kc_Line* line, Kc_ModelPointList* out) {
  return ForEach(list, [&](const Kc_ModelPoint& m) {
    int on = 0;
    // Tests the stored location; an offset on the point plays no part in the selection.
    if (kc_point_is_on_line(&m.location, line, &on)) return 1;
    return on ? kc_mptls_add(out, &m) : 0;
  });
}

int kc_mptls_select_on_plane(const Kc_ModelPointList* list, const Kc_Plane* plane, Kc_ModelPointList* out) {
  return ForEach(list, [&](const Kc_ModelPoint& m) {
    int on = 0;
    if (kc_point_is_on_plane(&m.location, plane, &on)) return 1;
    return on ? kc_mptls_add(out, &m) : 0;
  });
}

int kc_mptls_select_overlap(const Kc_ModelPointList* list_a, const Kc_ModelPointList* list_b, int ndirs,
                            const Kc_Vector dirs[], Kc_ModelPointList* out_a, Kc_ModelPointList* out_b) {
  if (ndirs < 1) return KC_FAIL(1);
  int na = 0, nb = 0;
  if (Count(list_a, &na) || Count(list_b, &nb)) return 1;
  // With an empty list on either side there is no common range, so this succeeds and adds nothing.
  if (na == 0 || nb == 0) return 0;
  auto* frames = static_cast<Kc_RefFrame*>(kc_malloc(sizeof(Kc_RefFrame) * static_cast<size_t>(ndirs)));
  auto* ranges = static_cast<Range*>(kc_malloc(sizeof(Range) * 3 * static_cast<size_t>(ndirs)));
  if (!frames || !ranges) {
    kc_free(frames);
    kc_free(ranges);
    return KC_FAIL(11);
  }
  Range* ra = ranges;               // list_a's range per direction
  Range* rb = ranges + ndirs;       // list_b's
  Range* common = ranges + 2 * ndirs;
  int rc = 0;
  // Each direction becomes the Z axis of its own frame, so a point's height along it is its local
  // z. A rejected direction ends the loop, and rc then skips the remaining steps but not the
  // release of both blocks.
  for (int k = 0; k < ndirs && !rc; ++k) {
    kc_reffr_init(&frames[k]);
    rc = kc_reffr_set_axes_z(&frames[k], &dirs[k]);
  }
  const double e = kc_eps_point();
  auto height = [&](const Kc_ModelPoint& m, int k) {
    Kc_Point l;
    // Both lists are measured in the same frame, so the place of its origin does not affect the
    // comparison.
    kc_reffr_point_to_local(&frames[k], &m.location, &l);
    return l.z;
  };
  auto measure = [&](const Kc_ModelPointList* list, Range* r) {
    int first = 1;
    return ForEach(list, [&](const Kc_ModelPoint& m) {
      for (int k = 0; k < ndirs; ++k) {
        const double h = height(m, k);
        // The first point sets both ends: memory from kc_malloc has not run the initialisers of
        // Range, so there is no earlier value to compare with.
        if (first || h < r[k].lo) r[k].lo = h;
        if (first || h > r[k].hi) r[k].hi = h;
      }
      first = 0;
      return 0;
    });
  };
  if (!rc) rc = measure(list_a, ra) || measure(list_b, rb);
  int overlap = 1;
  for (int k = 0; k < ndirs && !rc && overlap; ++k) {
    // The common part runs from the higher lower end to the lower upper end. Ranges 0 to 5 and 3
    // to 8 give 3 to 5; ranges 0 to 2 and 3 to 8 give 3 to 2, which is empty, and one empty
    // direction is enough to select nothing at all.
    common[k].lo = std::fmax(ra[k].lo, rb[k].lo);
    common[k].hi = std::fmin(ra[k].hi, rb[k].hi);
    if (common[k].hi < common[k].lo) overlap = 0;
  }
  auto select = [&](const Kc_ModelPointList* list, Kc_ModelPointList* out) {
    return ForEach(list, [&](const Kc_ModelPoint& m) {
      for (int k = 0; k < ndirs; ++k) {
        const double h = height(m, k);
        // A point has to lie in the common range along every direction, so a single miss drops it.
        // The epsilon keeps points at the very ends from being lost to rounding.
        if (h < common[k].lo - e || h > common[k].hi + e) return 0;
      }
      return kc_mptls_add(out, &m);
    });
  };
  if (!rc && overlap) rc = select(list_a, out_a) || select(list_b, out_b);
  kc_free(frames);
  kc_free(ranges);
  return rc;
}

int kc_mptls_select_overlap_about_axis(const Kc_ModelPointList* list_a, const Kc_ModelPointList* list_b,
                                       const Kc_Plane* plane, Kc_ModelPointList* out_a, Kc_ModelPointList* out_b) {
  Kc_RefFrame f;
  kc_reffr_init(&f);
  // Only the direction of the plane's normal matters here, not where the plane lies.
  if (kc_reffr_set_axes_z(&f, &plane->normal)) return 1;
  Kc_Vector dirs[4];
  const double angles[4] = {0.0, 45.0, 90.0, 135.0};
  // The directions lie in the plane at steps of 45 degrees. Going on from 180 would only repeat
  // the same four lines reversed, which gives the same overlap.
  for (int k = 0; k < 4; ++k)
    if (kc_vec_rotate_about(&f.x_axis, &f.z_axis, angles[k], &dirs[k])) return 1;
  return kc_mptls_select_overlap(list_a, list_b, 4, dirs, out_a, out_b);
}

int kc_mptls_match_coincident(const Kc_ModelPointList* list_a, const Kc_ModelPointList* list_b, int* count,
                              Kc_ModelPointList* out_a, Kc_ModelPointList* out_b) {
  *count = 0;
  // Compares every pair, and count is the number of coincident pairs, not of points. One point in
  // list_a that meets two in list_b counts 2, while an out_a without duplicates gains it once.
  return ForEach(list_a, [&](const Kc_ModelPoint& a) {
    return ForEach(list_b, [&](const Kc_ModelPoint& b) {
      int same = 0;
      kc_point_is_coincident(&a.location, &b.location, &same);
      if (!same) return 0;
      ++*count;
      return (kc_mptls_add(out_a, &a) || kc_mptls_add(out_b, &b)) ? 1 : 0;
    });
  });
}

int kc_mptls_project_to_line(const Kc_ModelPointList* list, const Kc_Line* line, Kc_ModelPointList* out) {
  return ForEach(list, [&](Kc_ModelPoint m) {
    if (kc_point_project_to_line(&m.location, line, &m.location)) return 1;
    // Only location and owner carry over. This differs from kc_mpt_project_to_line, which keeps
    // the name and the offset.
    m.name[0] = '\0';
    m.has_normal = 0;
    m.has_offset = 0;
    return kc_mptls_add(out, &m);
  });
}

int kc_mptls_project_to_plane(const Kc_ModelPointList* list, const Kc_Plane* plane, int set_normal,
                              Kc_ModelPointList* out) {
  return ForEach(list, [&](Kc_ModelPoint m) {
    if (kc_point_project_to_plane(&m.location, plane, &m.location)) return 1;
    m.name[0] = '\0';
    m.has_normal = 0;
    m.has_offset = 0;
    // Has to follow the clearing of has_normal above, which would otherwise switch the new normal
    // off again.
    if (set_normal && kc_mpt_set_normal(&m, &plane->normal)) return 1;
    return kc_mptls_add(out, &m);
  });
}

namespace {

// The point whose distance (by dist) is least; ties within the zero epsilon keep the earlier.
template <typename D>
int Nearest(const Kc_ModelPointList* list, int use_offset, Kc_ModelPoint* nearest, D dist) {
  int n = 0;
  if (Count(list, &n)) return 1;
  if (n < 1) return KC_FAIL(1);
  const double ez = kc_eps_zero();
  Kc_ModelPoint best{};
  double best_d = 0.0;
  for (int i = 0; i < n; ++i) {
    Kc_ModelPoint m;
    Kc_Point p;
    double d = 0.0;
    if (Get(list, i, &m) || Loc(m, use_offset, &p) || dist(p, &d)) return 1;
    // The first point is taken whatever its distance, so best_d needs no artificial starting
    // value.
    if (i == 0 || d + ez < best_d) {
      // Keeps the whole stored point. A caller that passed use_offset must work out the effective
      // location again to get the position that was measured.
      best = m;
      best_d = d;
    }
  }
  *nearest = best;
  return 0;
}

}  // namespace

int kc_mptls_nearest_to_point(const Kc_ModelPointList* list, const Kc_Point* point, int use_offset,
                              Kc_ModelPoint* nearest) {
  return Nearest(list, use_offset, nearest,
                 [&](const Kc_Point& p, double* d) { return *d = kc_point_dist(p, *point), 0; });
}

int kc_mptls_nearest_to_line(const Kc_ModelPointList* list, const Kc_Line* line, int use_offset,
                             Kc_ModelPoint* nearest) {
  return Nearest(list, use_offset, nearest,
                 [&](const Kc_Point& p, double* d) { return kc_point_distance_to_line(&p, line, d); });
}

int kc_mptls_get_farthest_pair(const Kc_ModelPointList* list, int use_offset, Kc_ModelPoint* p1,
                               Kc_ModelPoint* p2) {
  int n = 0;
  if (Count(list, &n)) return 1;
  if (n < 2) return KC_FAIL(1);
  const double ez = kc_eps_zero();
  // A negative start lets the first pair win even at distance 0, so a list whose points all
  // coincide still returns rows 0 and 1.
  double best = -1.0;
  int bi = 0, bj = 1;
  for (int i = 0; i < n; ++i) {
    Kc_ModelPoint a;
    Kc_Point pa;
    if (Get(list, i, &a) || Loc(a, use_offset, &pa)) return 1;
    // Starting at i + 1 visits each pair once: 4 points give 6 distances. The work grows with the
    // square of the count.
    for (int j = i + 1; j < n; ++j) {
      Kc_ModelPoint b;
      Kc_Point pb;
      if (Get(list, j, &b) || Loc(b, use_offset, &pb)) return 1;
      const double d = kc_point_dist(pa, pb);
      if (d > best + ez) {
        best = d;
        bi = i;
        bj = j;
      }
    }
  }
  Kc_ModelPoint a, b;
  if (Get(list, bi, &a) || Get(list, bj, &b)) return 1;
  *p1 = a;
  *p2 = b;
  return 0;
}

int kc_mptls_get_spread_triple(const Kc_ModelPointList* list, int use_offset, Kc_ModelPoint* p1, Kc_ModelPoint* p2,
                               Kc_ModelPoint* p3, double* area) {
  int n = 0;
  if (Count(list, &n)) return 1;
  if (n < 3) return KC_FAIL(1);
  Kc_ModelPoint a, b;
  // The farthest pair is fixed as the base and only the third point is searched for, so the area
  // is the largest over that base, not necessarily the largest of any three points in the list.
  if (kc_mptls_get_farthest_pair(list, use_offset, &a, &b)) return 1;
  Kc_Point pa, pb;
  if (Loc(a, use_offset, &pa) || Loc(b, use_offset, &pb)) return 1;
  // Stays the first point, with area 0, when the farthest pair coincides or no point stands clear
  // of the line through it. An area of 0 therefore tells the caller that the three points span no
  // plane.
  Kc_ModelPoint third = a;
  double best = 0.0;
  int same = 0;
  kc_point_is_coincident(&pa, &pb, &same);
  if (!same) {
    Kc_Line line;
    if (kc_line_from_points(&line, &pa, &pb)) return 1;
    const double base = kc_point_dist(pa, pb), ez = kc_eps_zero();
    for (int i = 0; i < n; ++i) {
      Kc_ModelPoint m;
      Kc_Point p;
      double h = 0.0;
      if (Get(list, i, &m) || Loc(m, use_offset, &p) || kc_point_distance_to_line(&p, &line, &h)) return 1;
      // Half of base times height: a base of 4 and a point 3 away from the line give 6. The base
      // points have a height of about 0 and so do not win.
      const double tri = h * base * 0.5;
      if (tri > best + ez) {
        best = tri;
        third = m;
      }
    }
  }
  *p1 = a;
  *p2 = b;
  *p3 = third;
  *area = best;
  return 0;
}

int kc_mptls_get_extremes_along_axis(const Kc_ModelPointList* list, const Kc_Line* axis, int use_offset,
                                     Kc_ModelPoint* min_point, Kc_ModelPoint* max_point) {
  int n = 0;
  if (Count(list, &n)) return 1;
  if (n < 2) return KC_FAIL(1);
  Kc_Vector dir;
  Kc_RefFrame f;
  kc_reffr_init(&f);
  // The axis direction becomes local Z, so l.z orders the points along the axis. Only heights are
  // compared, so the position of the axis has no effect.
  if (kc_vec_from_line(&dir, axis) || kc_reffr_set_axes_z(&f, &dir)) return 1;
  Kc_ModelPoint lo{}, hi{};
  double lo_h = 0.0, hi_h = 0.0;
  for (int i = 0; i < n; ++i) {
    Kc_ModelPoint m;
    Kc_Point p, l;
    if (Get(list, i, &m) || Loc(m, use_offset, &p)) return 1;
    kc_reffr_point_to_local(&f, &p, &l);
    if (i == 0) {
      // Both ends start at the first point, after which a point can pass only one of them, so
      // else-if is enough. Ties keep the earlier point, and if all heights are equal both results
      // are the first point.
      lo = hi = m;
      lo_h = hi_h = l.z;
    } else if (l.z < lo_h) {
      lo = m;
      lo_h = l.z;
    } else if (l.z > hi_h) {
      hi = m;
      hi_h = l.z;
    }
  }
  *min_point = lo;
  *max_point = hi;
  return 0;
}

int kc_mptls_get_centroid(const Kc_ModelPointList* list, Kc_Point* point) {
  int n = 0;
  if (Count(list, &n)) return 1;
  if (n < 1) return KC_FAIL(1);
  double sx = 0.0, sy = 0.0, sz = 0.0;
  // Averages the stored locations without offsets, and each row weighs the same, so repeated
  // points pull the result toward them. (0, 0, 0) and (2, 4, 6) give (1, 2, 3).
  if (ForEach(list, [&](const Kc_ModelPoint& m) {
        sx += m.location.x;
        sy += m.location.y;
        sz += m.location.z;
        return 0;
      }))
    return 1;
  const double f = 1.0 / n;
  *point = Kc_Point{sx * f, sy * f, sz * f};
  return 0;
}

int kc_mptls_get_bounds(const Kc_ModelPointList* list, double* xmin, double* xmax, double* ymin, double* ymax,
                        double* zmin, double* zmax) {
  int n = 0;
  if (Count(list, &n)) return 1;
  if (n < 1) return KC_FAIL(1);
  Kc_ModelPoint first;
  if (Get(list, 0, &first)) return 1;
  // Both corners start at a real point, so no artificial limits can end up in the result; a single
  // point gives a box of size zero. Offsets are ignored.
  Kc_Point lo = first.location, hi = first.location;
  if (ForEach(list, [&](const Kc_ModelPoint& m) {
        const Kc_Point& p = m.location;
        lo = Kc_Point{std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
        hi = Kc_Point{std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
        return 0;
      }))
    return 1;
  *xmin = lo.x;
  *xmax = hi.x;
  *ymin = lo.y;
  *ymax = hi.y;
  *zmin = lo.z;
  *zmax = hi.z;
  return 0;
}

int kc_mptls_describe(const Kc_ModelPointList* list, Kc_Report* rpt) {
  if (kc_rpt_print_underlined(rpt, "Modeling Point List", '=')) return 1;
  int indent = 0;
  if (kc_rpt_get_indent(rpt, &indent) || kc_rpt_set_indent(rpt, indent + 4)) return 1;
  int rc = 0;
  // A list that was freed, or whose init failed, has no table to count, so it gets a line of text
  // instead.
  if (!list->allocated) {
    rc = kc_rpt_print_line(rpt, "List not allocated");
  } else {
    int n = 0;
    rc = Count(list, &n);
    if (!rc) {
      char line[96];
      kc_cfmt_snprintf(line, sizeof line, "%d modeling point(s), duplicates %s", n,
                    list->dups_allowed ? "allowed" : "not allowed");
      rc = kc_rpt_print_line(rpt, line);
    }
    if (!rc) rc = ForEach(list, [&](const Kc_ModelPoint& m) { return kc_mpttb_describe_cell(&m, "", rpt); });
  }
  // The indent is restored even when a print above failed, and that failure is still returned
  // through rc.
  if (kc_rpt_set_indent(rpt, indent)) return 1;
  return rc;
}

int kc_mptls_print(const Kc_ModelPointList* list) { return kcrpt::PrintOnConsole(list, kc_mptls_describe); }
