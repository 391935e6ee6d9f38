#pragma once
// Kc_ModelPoint: a named point on a feature of the GD&T model - a location,
// an optional unit normal (outward surface direction) and an optional offset
// (a signed distance along a unit direction that moves the point to where it
// acts). The effective location is location + distance * direction when the
// point has an offset, else the location.
//
// A plain value: copied whole, owns no memory, no free operation. The owner
// feature is only referenced and compared by identity. The module posts no
// errors itself; failures come from the geometry it calls (6 for a zero
// normal or direction).

#include "kc_plane.h"
#include "kc_xform.h"

struct Kc_Feature;
struct Kc_Report;

#define KC_MPT_NAME_MAX 31

struct Kc_ModelPoint {
  char name[KC_MPT_NAME_MAX + 1];  // cut at 31 characters
  Kc_Point location;                // stored position, world coordinates
  Kc_Vector normal;                 // unit; meaningful only when has_normal
  int has_normal;                   // 0 or 1
  double offset_distance;           // signed; meaningful only when has_offset
  Kc_Vector offset_direction;       // unit; meaningful only when has_offset
  int has_offset;                   // 0 or 1
  Kc_Feature* owner;                // owning feature, not owned
};

// Gives the name (at most 31 characters) of a feature; 0 or 1.
typedef int (*Kc_FeatureNameFunc)(const Kc_Feature* feature, char name[KC_MPT_NAME_MAX + 1]);

// The function descriptions use to name a point's owner (process-wide; the
// engine registers kc_feat_get_name). Null: owners are described as unnamed.
int kc_mpt_set_owner_namer(Kc_FeatureNameFunc namer);
// The owner's name through the registered function: "(no owner)" without an
// owner, "(unnamed)" without a function; 1 when the function fails.
int kc_mpt_get_owner_name(const Kc_ModelPoint* mpt, char name[KC_MPT_NAME_MAX + 1]);

// Fills every field; normal and direction normalised when their flag is set.
// 6 for a zero normal or direction (the point unchanged).
int kc_mpt_set(Kc_ModelPoint* mpt, const char* name, const Kc_Point* location, const Kc_Vector* normal,
               int has_normal, double offset_distance, const Kc_Vector* offset_direction, int has_offset,
               Kc_Feature* owner);
// Copies every field out; normal, distance and direction only when their flag is 1.
int kc_mpt_get(const Kc_ModelPoint* mpt, char name[KC_MPT_NAME_MAX + 1], Kc_Point* location, Kc_Vector* normal,
               int* has_normal, double* offset_distance, Kc_Vector* offset_direction, int* has_offset,
               Kc_Feature** owner);
int kc_mpt_get_name(const Kc_ModelPoint* mpt, char name[KC_MPT_NAME_MAX + 1]);
int kc_mpt_set_name(Kc_ModelPoint* mpt, const char* name);
// The stored location, offset ignored.
int kc_mpt_get_location(const Kc_ModelPoint* mpt, Kc_Point* location);
int kc_mpt_set_location(Kc_ModelPoint* mpt, const Kc_Point* location);
int kc_mpt_get_effective_location(const Kc_ModelPoint* mpt, Kc_Point* location);
// The flag always; the normal only when it is 1.
int kc_mpt_get_normal(const Kc_ModelPoint* mpt, Kc_Vector* normal, int* has_normal);
// has_normal 1, unit normal; 6 for a zero normal.
int kc_mpt_set_normal(Kc_ModelPoint* mpt, const Kc_Vector* normal);
int kc_mpt_clear_normal(Kc_ModelPoint* mpt);
// The flag always; distance and direction only when it is 1.
int kc_mpt_get_offset(const Kc_ModelPoint* mpt, double* distance, Kc_Vector* direction, int* has_offset);
// has_offset 1, unit direction; 6 for a zero direction.
int kc_mpt_set_offset(Kc_ModelPoint* mpt, double distance, const Kc_Vector* direction);
int kc_mpt_clear_offset(Kc_ModelPoint* mpt);
int kc_mpt_get_owner(const Kc_ModelPoint* mpt, Kc_Feature** owner);
int kc_mpt_set_owner(Kc_ModelPoint* mpt, Kc_Feature* owner);
int kc_mpt_is_owned_by(const Kc_ModelPoint* mpt, const Kc_Feature* owner, int* res);
// On the line (point epsilon), by the effective location when use_offset.
int kc_mpt_is_on_line(const Kc_ModelPoint* mpt, const Kc_Line* line, int use_offset, int* res);
int kc_mpt_is_on_plane(const Kc_ModelPoint* mpt, const Kc_Plane* plane, int use_offset, int* res);
// Copy with the location moved to its foot; the normal kept only when asked.
int kc_mpt_project_to_line(const Kc_ModelPoint* mpt, const Kc_Line* line, int keep_normal, Kc_ModelPoint* out);
// Copy with the location projected; the plane's normal when asked, else none.
int kc_mpt_project_to_plane(const Kc_ModelPoint* mpt, const Kc_Plane* plane, int use_plane_normal,
                            Kc_ModelPoint* out);
// Offset so that the effective location lies on the plane; none when the
// location already does. 24 for a degenerate plane.
int kc_mpt_offset_to_plane(Kc_ModelPoint* mpt, const Kc_Plane* plane);
// Whole copy, empty name, the given owner, the normal negated when present.
int kc_mpt_copy_reversed(Kc_ModelPoint* out, const Kc_ModelPoint* mpt, Kc_Feature* owner);
// In place: location, normal and offset direction moved by the rigid motion.
int kc_mpt_transform(Kc_ModelPoint* mpt, const Kc_Transform* t);
// Swings the point about the axis into the half-plane of the toward point,
// keeping its foot and distance; a point on the axis is unchanged. 6 when
// the toward point lies exactly on the axis.
int kc_mpt_rotate_about_axis_toward(Kc_ModelPoint* mpt, const Kc_Line* axis, const Kc_Point* toward);
int kc_mpt_describe(const Kc_ModelPoint* mpt, Kc_Report* rpt);
int kc_mpt_print(const Kc_ModelPoint* mpt);
