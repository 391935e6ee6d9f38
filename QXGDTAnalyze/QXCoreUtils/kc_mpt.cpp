/*
 * Implements the operations on a model point value: reading and setting fields, testing and
 * projecting it against lines and planes, moving it rigidly and writing it to a report. Operations
 * with several steps that can fail, such as the transform, build their result in a local copy and
 * assign it at the end, so a failure leaves the target as it was. The flags has_normal and
 * has_offset decide whether the stored normal and offset count. The only shared state is the
 * registered function that turns an owner into a name for the report.
 */
#include "kc_cfmt.h"
#include "kc_mpt.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "kc_rpt.h"
#include "kc_str.h"

namespace {

Kc_FeatureNameFunc g_owner_namer = nullptr;

// printf-style text of any length (coordinates can be wide).
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Formats twice: the first pass with a null buffer only returns the length, the second writes the
// text. Each pass consumes its argument list, so the second needs the copy made by va_copy. A zero
// or negative length gives an empty string.
std::string Format(const char* fmt, ...) {
  va_list args, again;
  va_start(args, fmt);
  va_copy(again, args);
  const int n = kc_cfmt_vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  // The extra 1 is for the terminator, which falls on the string's own closing null.
  if (n > 0) kc_cfmt_vsnprintf(out.data(), out.size() + 1, fmt, again);
  va_end(again);
  return out;
}

}  // namespace

int kc_mpt_set_owner_namer(Kc_FeatureNameFunc namer) {
  g_owner_namer = namer;
  return 0;
}

int kc_mpt_get_owner_name(const Kc_ModelPoint* mpt, char name[KC_MPT_NAME_MAX + 1]) {
  if (!mpt->owner) {
    kc_str_ncopy(name, "(no owner)", KC_MPT_NAME_MAX);
    return 0;
  }
  if (!g_owner_namer) {
    kc_str_ncopy(name, "(unnamed)", KC_MPT_NAME_MAX);
    return 0;
  }
  // The registered function writes to a zeroed local buffer, so when it fails the caller's name is
  // left alone.
  char buf[KC_MPT_NAME_MAX + 1] = {};
  if (g_owner_namer(mpt->owner, buf)) return 1;
  kc_str_ncopy(name, buf, KC_MPT_NAME_MAX);
  return 0;
}

int kc_mpt_set(Kc_ModelPoint* mpt, const char* name, const Kc_Point* location, const Kc_Vector* normal,
               int has_normal, double offset_distance, const Kc_Vector* offset_direction, int has_offset,
               Kc_Feature* owner) {
  // Edits a copy, so a rejected normal or direction leaves the target unchanged. When a flag is 0
  // the matching normal, distance or direction keeps whatever the target held before, and only the
  // flag marks it as meaningless.
  Kc_ModelPoint r = *mpt;
  kc_str_ncopy(r.name, name ? name : "", KC_MPT_NAME_MAX);
  r.location = *location;
  r.has_normal = has_normal ? 1 : 0;
  if (r.has_normal && kc_vec_normalize(normal, &r.normal)) return 1;
  r.has_offset = has_offset ? 1 : 0;
  if (r.has_offset) {
    r.offset_distance = offset_distance;
    if (kc_vec_normalize(offset_direction, &r.offset_direction)) return 1;
  }
  r.owner = owner;
  *mpt = r;
  return 0;
}

int kc_mpt_get(const Kc_ModelPoint* mpt, char name[KC_MPT_NAME_MAX + 1], Kc_Point* location, Kc_Vector* normal,
               int* has_normal, double* offset_distance, Kc_Vector* offset_direction, int* has_offset,
               Kc_Feature** owner) {
  kc_str_ncopy(name, mpt->name, KC_MPT_NAME_MAX);
  *location = mpt->location;
  *has_normal = mpt->has_normal;
  if (mpt->has_normal) *normal = mpt->normal;
  *has_offset = mpt->has_offset;
  if (mpt->has_offset) {
    *offset_distance = mpt->offset_distance;
    *offset_direction = mpt->offset_direction;
  }
  *owner = mpt->owner;
  return 0;
}

int kc_mpt_get_name(const Kc_ModelPoint* mpt, char name[KC_MPT_NAME_MAX + 1]) {
  kc_str_ncopy(name, mpt->name, KC_MPT_NAME_MAX);
  return 0;
}

int kc_mpt_set_name(Kc_ModelPoint* mpt, const char* name) {
  char buf[KC_MPT_NAME_MAX + 1];
  // Going through a local buffer lets name point into mpt->name itself.
  kc_str_ncopy(buf, name ? name : "", KC_MPT_NAME_MAX);
  std::memcpy(mpt->name, buf, sizeof buf);
  return 0;
}

int kc_mpt_get_location(const Kc_ModelPoint* mpt, Kc_Point* location) { return *location = mpt->location, 0; }
int kc_mpt_set_location(Kc_ModelPoint* mpt, const Kc_Point* location) { return mpt->location = *location, 0; }

int kc_mpt_get_effective_location(const Kc_ModelPoint* mpt, Kc_Point* location) {
  if (!mpt->has_offset) {
    *location = mpt->location;
    return 0;
  }
  // Location (1, 0, 0) with distance -2 along (0, 0, 1) gives (1, 0, -2).
  return kc_point_offset(&mpt->location, mpt->offset_distance, &mpt->offset_direction, location);
}

int kc_mpt_get_normal(const Kc_ModelPoint* mpt, Kc_Vector* normal, int* has_normal) {
  *has_normal = mpt->has_normal;
  if (mpt->has_normal) *normal = mpt->normal;
  return 0;
}

int kc_mpt_set_normal(Kc_ModelPoint* mpt, const Kc_Vector* normal) {
  // The flag is raised only after the vector is accepted, so a zero normal does not turn it on.
  if (kc_vec_normalize(normal, &mpt->normal)) return 1;
  mpt->has_normal = 1;
  return 0;
}

int kc_mpt_clear_normal(Kc_ModelPoint* mpt) { return mpt->has_normal = 0, 0; }

int kc_mpt_get_offset(const Kc_ModelPoint* mpt, double* distance, Kc_Vector* direction, int* has_offset) {
  *has_offset = mpt->has_offset;
  if (mpt->has_offset) {
    *distance = mpt->offset_distance;
    *direction = mpt->offset_direction;
  }
  return 0;
}

int kc_mpt_set_offset(Kc_ModelPoint* mpt, double distance, const Kc_Vector* direction) {
  // Distance and flag change only once the direction is accepted. The sign of the distance is
  // kept: -2 along +Z and 2 along -Z describe the same move.
  if (kc_vec_normalize(direction, &mpt->offset_direction)) return 1;
  mpt->offset_distance = distance;
  mpt->has_offset = 1;
  return 0;
}

int kc_mpt_clear_offset(Kc_ModelPoint* mpt) { return mpt->has_offset = 0, 0; }
int kc_mpt_get_owner(const Kc_ModelPoint* mpt, Kc_Feature** owner) { return *owner = mpt->owner, 0; }
int kc_mpt_set_owner(Kc_ModelPoint* mpt, Kc_Feature* owner) { return mpt->owner = owner, 0; }

// Compares addresses, so a null owner matches a point that has none.
int kc_mpt_is_owned_by(const Kc_ModelPoint* mpt, const Kc_Feature* owner, int* res) {
  *res = mpt->owner == owner ? 1 : 0;
  return 0;
}

int kc_mpt_is_on_line(const Kc_ModelPoint* mpt, const Kc_Line* line, int use_offset, int* res) {
  Kc_Point p = mpt->location;
  if (use_offset && kc_mpt_get_effective_location(mpt, &p)) return 1;
  return kc_point_is_on_line(&p, line, res);
}

int kc_mpt_is_on_plane(const Kc_ModelPoint* mpt, const Kc_Plane* plane, int use_offset, int* res) {
  Kc_Point p = mpt->location;
  if (use_offset && kc_mpt_get_effective_location(mpt, &p)) return 1;
  return kc_point_is_on_plane(&p, plane, res);
}

int kc_mpt_project_to_line(const Kc_ModelPoint* mpt, const Kc_Line* line, int keep_normal, Kc_ModelPoint* out) {
  // Projects the stored location, not the effective one. Name, owner and offset carry over, so an
  // offset now starts from the foot.
  Kc_ModelPoint r = *mpt;
  if (kc_point_project_to_line(&mpt->location, line, &r.location)) return 1;
  r.has_normal = (keep_normal && mpt->has_normal) ? 1 : 0;
  *out = r;
  return 0;
}

int kc_mpt_project_to_plane(const Kc_ModelPoint* mpt, const Kc_Plane* plane, int use_plane_normal,
                            Kc_ModelPoint* out) {
  Kc_ModelPoint r = *mpt;
  if (kc_point_project_to_plane(&mpt->location, plane, &r.location)) return 1;
  // The old normal is dropped in either case, and the flag comes back only for the plane's normal,
  // which is first brought to unit length as the field requires.
  r.has_normal = 0;
  if (use_plane_normal) {
    if (kc_vec_normalize(&plane->normal, &r.normal)) return 1;
    r.has_normal = 1;
  }
  *out = r;
  return 0;
}

int kc_mpt_offset_to_plane(Kc_ModelPoint* mpt, const Kc_Plane* plane) {
  int on = 0;
  if (kc_point_is_on_plane(&mpt->location, plane, &on)) return 1;
  // A location already on the plane would coincide with its foot and give no usable direction, so
  // any offset is removed instead.
  if (on) {
    mpt->has_offset = 0;
    return 0;
  }
  Kc_Point foot;
  Kc_Vector dir;
  double dist;
  // The direction runs from the location to its foot, so the distance is not negative. For (0, 0,
  // 5) and the plane z = 0 the foot is (0, 0, 0), the direction (0, 0, -1) and the distance 5.
  if (kc_point_project_to_plane(&mpt->location, plane, &foot) ||
      kc_vec_from_points(&dir, &mpt->location, &foot))
    return 1;
  kc_point_distance(&mpt->location, &foot, &dist);
  return kc_mpt_set_offset(mpt, dist, &dir);
}

int kc_mpt_copy_reversed(Kc_ModelPoint* out, const Kc_ModelPoint* mpt, Kc_Feature* owner) {
  // Working on a copy allows out and mpt to be the same point. An offset is carried over as it is;
  // only the normal is turned round.
  Kc_ModelPoint r = *mpt;
  r.name[0] = '\0';
  r.owner = owner;
  if (r.has_normal) kc_vec_negate(&r.normal, &r.normal);
  *out = r;
  return 0;
}

int kc_mpt_transform(Kc_ModelPoint* mpt, const Kc_Transform* t) {
  Kc_ModelPoint r = *mpt;
  kc_xform_apply_point(t, &r.location, &r.location);
  // Normal and offset direction are directions, so they go through the vector form. The offset
  // distance needs no change because a rigid motion keeps lengths.
  if (r.has_normal && kc_xform_apply_vector(t, &r.normal, &r.normal)) return 1;
  if (r.has_offset && kc_xform_apply_vector(t, &r.offset_direction, &r.offset_direction)) return 1;
  *mpt = r;
  return 0;
}

int kc_mpt_rotate_about_axis_toward(Kc_ModelPoint* mpt, const Kc_Line* axis, const Kc_Point* toward) {
  const Kc_Point p = mpt->location;
  Kc_Point f;
  if (kc_point_project_to_line(&p, axis, &f)) return 1;
  int on_axis = 0;
  // A point on the axis has no radial direction, and turning about the axis would not move it.
  kc_point_is_coincident(&p, &f, &on_axis);
  if (on_axis) return 0;
  Kc_Point g;
  Kc_Vector za, zb;
  // Each radial direction is taken from its own foot, so how far apart the two points lie along
  // the axis does not affect the turn.
  if (kc_point_project_to_line(toward, axis, &g) || kc_vec_from_points(&za, &f, &p) ||
      kc_vec_from_points(&zb, &g, toward))
    return 1;
  Kc_RefFrame a, b;
  kc_reffr_init(&a);
  kc_reffr_init(&b);
  if (kc_reffr_set_axes_z(&a, &za) || kc_reffr_set_axes_z(&b, &zb)) return 1;
  // Both frames share the origin f, so the motion turns za onto zb while f stays in place. About
  // the Z axis, (2, 0, 3) toward (0, 7, 9) becomes (0, 2, 3): same foot, same distance, new side.
  kc_reffr_set_origin(&a, &f);
  kc_reffr_set_origin(&b, &f);
  Kc_Transform t;
  if (kc_xform_frame_to_frame(&t, &a, &b)) return 1;
  return kc_mpt_transform(mpt, &t);
}

int kc_mpt_describe(const Kc_ModelPoint* mpt, Kc_Report* rpt) {
  if (kc_rpt_print_underlined(rpt, Format("Modeling Point: %s", mpt->name).c_str(), '-')) return 1;
  char owner[KC_MPT_NAME_MAX + 1];
  if (kc_mpt_get_owner_name(mpt, owner)) return 1;
  std::string line = Format("Feat %s (%.2f, %.2f, %.2f)", owner, mpt->location.x, mpt->location.y, mpt->location.z);
  if (mpt->has_normal) line += Format("(%.2fi+%.2fj+%.2fk)", mpt->normal.i, mpt->normal.j, mpt->normal.k);
  if (mpt->has_offset)
    line += Format("offset %.2f (%.2fi+%.2fj+%.2fk)", mpt->offset_distance, mpt->offset_direction.i,
                   mpt->offset_direction.j, mpt->offset_direction.k);
  int indent = 0;
  // The detail line is indented by 4 more. The old indent is put back before the print result is
  // returned, so a failed print does not shift later output.
  if (kc_rpt_get_indent(rpt, &indent) || kc_rpt_set_indent(rpt, indent + 4)) return 1;
  const int rc = kc_rpt_print_line(rpt, line.c_str());
  if (kc_rpt_set_indent(rpt, indent)) return 1;
  return rc;
}

int kc_mpt_print(const Kc_ModelPoint* mpt) { return kcrpt::PrintOnConsole(mpt, kc_mpt_describe); }
