// Mutually Perpendicular Plane Pattern: slots and tabs whose mid-planes all
// contain one common direction, not all parallel.
#include "kc_feat.h"
#include "kc_ftype.h"
#include "kc_point.h"
#include "kc_vec.h"

namespace {
// Reads member i and its mid-plane; the side planes and width are dropped. Non-zero means failure.
int MidPlane(Kc_Feature *f, int i, Kc_Feature **m, Kc_Plane *mid) {
  void *p = nullptr;
  if (kc_ptrls_get(&f->subfeatures, i, &p)) return 1;
  *m = static_cast<Kc_Feature *>(p);
  Kc_Plane a, b;
  double w = 0.0;
  return kc_sltab_get_planes(*m, &a, &b, mid, &w);
}
bool SlotOrTab(const Kc_Feature *m) { return m->type == KC_FT_SLOT || m->type == KC_FT_TAB; }
}  // namespace

int kc_mpppt_recognize(Kc_Feature *f, int *pattern) {
  *pattern = 0;
  int ns = 0, nf = 0;
  if (kc_ptrls_get_count(&f->surfaces, &ns) || kc_ptrls_get_count(&f->subfeatures, &nf)) return 1;
  // A feature with surfaces of its own or fewer than two members is simply no match: *pattern
  // stays 0 and the call succeeds.
  if (ns != 0 || nf < 2) return 0;
  void *p = nullptr;
  if (kc_ptrls_get(&f->subfeatures, 0, &p)) return 1;
  // Checked before MidPlane, so a member of another kind ends as no match and does not reach the
  // slot and tab plane query.
  if (!SlotOrTab(static_cast<Kc_Feature *>(p))) return 0;
  Kc_Feature *m = nullptr;
  Kc_Plane first, mid;
  if (MidPlane(f, 0, &m, &first)) return 1;
  int crossed = 0;
  Kc_Vector c{};
  for (int i = 1; i < nf; ++i) {
    if (kc_ptrls_get(&f->subfeatures, i, &p)) return 1;
    if (!SlotOrTab(static_cast<Kc_Feature *>(p))) return 0;
    if (MidPlane(f, i, &m, &mid)) return 1;
    int par = 0;
    if (kc_plane_is_parallel(&first, &mid, &par)) return 1;
    if (par) continue;
    // The first mid-plane not parallel to member 0 fixes c, and later non-parallel ones must
    // contain it. Normals X, Y and X+Y give c along Z and pass; a fourth normal along Z is not
    // perpendicular to c, so the result is 0.
    if (!crossed) {
      if (kc_vec_cross(&first.normal, &mid.normal, &c)) return 1;
      crossed = 1;
      continue;
    }
    int perp = 0;
    if (kc_vec_is_perpendicular(&mid.normal, &c, &perp)) return 1;
    if (!perp) return 0;
  }
  *pattern = crossed;
  return 0;
}

// Expects a feature that kc_mpppt_recognize accepts; with all mid-planes parallel, c would stay
// zero and give the axis no direction.
int kc_mpppt_get_planes(Kc_Feature *f, Kc_Line *axis) {
  int nf = 0;
  if (kc_ptrls_get_count(&f->subfeatures, &nf)) return 1;
  Kc_Feature *m = nullptr;
  Kc_Plane first, mid;
  if (MidPlane(f, 0, &m, &first)) return 1;
  // Starts with member 0, because the loop begins at 1 and the sum is divided by nf.
  Kc_Point sum = first.point;
  int found = 0;
  Kc_Vector c{};
  for (int i = 1; i < nf; ++i) {
    if (MidPlane(f, i, &m, &mid)) return 1;
    sum.x += mid.point.x;
    sum.y += mid.point.y;
    sum.z += mid.point.z;
    int par = 0;
    if (kc_vec_is_parallel(&first.normal, &mid.normal, &par)) return 1;
    if (!par && !found) {
      if (kc_vec_cross(&first.normal, &mid.normal, &c)) return 1;
      found = 1;
    }
  }
  const Kc_Point g{sum.x / nf, sum.y / nf, sum.z / nf};
  Kc_Point g2;
  if (kc_point_offset(&g, 1.0, &c, &g2)) return 1;
  return kc_line_from_points(axis, &g, &g2);
}

int kc_mpppt_get_dof_mask(Kc_Feature *, Kc_DofMask *mask) {
  // Translation along Z, the common direction, is left out.
  mask->word = KC_DOF_TX | KC_DOF_TY | KC_DOF_ROTATIONS;
  return 0;
}

int kc_mpppt_get_frame(Kc_Feature *f, Kc_RefFrame *frame) {
  kc_reffr_init(frame);
  Kc_Line axis;
  if (kc_mpppt_get_planes(f, &axis)) return 1;
  Kc_Vector z;
  Kc_Point mid;
  if (kc_vec_from_line(&z, &axis) || kc_reffr_set_axes_z(frame, &z)) return 1;
  kc_point_midpoint(&axis.Pt1, &axis.Pt2, &mid);
  kc_reffr_set_origin(frame, &mid);
  if (kc_plfet_align_frame(f, frame)) return 1;
  int has = 0;
  if (kc_plfet_centre_origin(f, frame, &has)) return 1;
  if (!has) return 0;
  Kc_Point on;
  // The centred origin may lie off the axis, so it is projected back onto it.
  if (kc_point_project_to_line(&frame->origin, &axis, &on)) return 1;
  return kc_reffr_set_origin(frame, &on);
}
