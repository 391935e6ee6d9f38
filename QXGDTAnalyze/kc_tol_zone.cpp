// Zone class of a tolerance on its feature: along a direction, in a plane,
// in space or around a profile, with the frame axes the zone spans.
#include <initializer_list>

#include "kc_feat.h"
#include "kc_fncft.h"
#include "kc_ptrls.h"
#include "kc_reffr.h"
#include "kc_tol.h"
#include "kc_tolmod.h"

namespace {

enum ZoneClass { kNone = 0, kDirection = 1, kPlanar = 2, kSpatial = 3, kProfile = 4 };

struct ZoneOut {
  int *zone_class;
  Kc_Vector *direction;
  int *flags;
};

void Set(const ZoneOut &out, int zone_class, int axes) {
  *out.zone_class = zone_class;
  for (int i = 0; i < 3; ++i) out.flags[i] = i < axes;
}

void Start(const ZoneOut &out) {
  Set(out, kNone, 0);
  *out.direction = Kc_Vector{0.0, 0.0, 0.0};
}

// A pattern stands for its first member, a pattern of patterns for the
// first member of its first member.
int FirstLeaf(Kc_Feature *f, Kc_Feature **leaf) {
  for (;;) {
    int pattern = 0;
    if (kc_feat_is_pattern(f, &pattern)) return 1;
    if (!pattern) break;
    Kc_PtrList *subs = nullptr;
    int n = 0;
    if (kc_feat_get_subfeatures(f, &subs, &n)) return 1;
    if (n == 0) break;
    void *p = nullptr;
    if (kc_ptrls_get(subs, 0, &p)) return 1;
    f = static_cast<Kc_Feature *>(p);
  }
  *leaf = f;
  return 0;
}

bool IsAxialType(int type) { return type >= KC_FT_HOLE && type <= KC_FT_COMPLEX_PIN; }
bool IsPlanarType(int type) { return type == KC_FT_PLANE || type == KC_FT_SLOT || type == KC_FT_TAB; }

// Class 1 along the first frame axis whose translation the feature leaves
// free under the tolerance; none free leaves class 0.
int AlongFirstFreeAxis(Kc_Feature *f, unsigned int free_word, const ZoneOut &out) {
  Kc_RefFrame frame;
  if (kc_feat_get_frame(f, &frame)) return 1;
  const unsigned int axis_dof[3] = {KC_DOF_TX, KC_DOF_TY, KC_DOF_TZ};
  const Kc_Vector axes[3] = {frame.x_axis, frame.y_axis, frame.z_axis};
  for (int i = 0; i < 3; ++i) {
    if (free_word & axis_dof[i]) {
      *out.zone_class = kDirection;
      *out.direction = axes[i];
      out.flags[i] = 1;
      return 0;
    }
  }
  return 0;
}

// Line and Surface Profile off general surfaces, Position, Symmetry and
// (+/-) Gage: by the free translations and the feature type.
int ByFreeTranslations(Kc_Tolerance *tol, Kc_Feature *f, const ZoneOut &out) {
  int type = 0;
  if (kc_feat_get_type(f, &type)) return 1;
  if (type == KC_FT_COMPLEX || type == KC_FT_GENERAL_SURFACE) {
    Set(out, kProfile, 0);
    return 0;
  }
  if (type == KC_FT_ELONGATED_HOLE) {
    Kc_RefFrame frame;
    if (kc_feat_get_frame(f, &frame)) return 1;
    *out.zone_class = kDirection;
    *out.direction = frame.z_axis;
    out.flags[2] = 1;
    return 0;
  }
  const bool axial = IsAxialType(type);
  const bool sphere = type == KC_FT_BALL || type == KC_FT_SOCKET;
  if (!axial && !sphere && !IsPlanarType(type)) return 0;
  Kc_DofMask free_dof;
  if (kc_fncft_get_free_dof(f, tol, &free_dof)) return 1;
  int free_axes = 0;
  for (unsigned int axis : {KC_DOF_TX, KC_DOF_TY, KC_DOF_TZ}) free_axes += (free_dof.word & axis) != 0;
  if (free_axes >= 2 && axial) {
    Set(out, kPlanar, 2);
    return 0;
  }
  if (free_axes >= 2 && sphere) {
    Set(out, kSpatial, 3);
    return 0;
  }
  return AlongFirstFreeAxis(f, free_dof.word, out);
}

// Clears the outputs and finds the feature that decides (a pattern's first
// member), its type and the tolerance's location and orientation controls.
int Begin(const Kc_Tolerance *tol, Kc_Feature *feature, const ZoneOut &out, Kc_Feature **f, int *type,
          int *location, int *orientation) {
  Start(out);
  int form = 0, size = 0, surface = 0, thin = 0;
  return FirstLeaf(feature, f) || kc_feat_get_type(*f, type) ||
         kc_tol_get_controls(tol, location, orientation, &form, &size, &surface, &thin);
}

}  // namespace

int kc_tol_get_zone_class(Kc_Tolerance *tol, Kc_Feature *feature, int *zone_class, Kc_Vector *direction,
                          int axis_flags[3]) {
  const ZoneOut out{zone_class, direction, axis_flags};
  Kc_Feature *f = nullptr;
  int type = 0, location = 0, orientation = 0;
  if (Begin(tol, feature, out, &f, &type, &location, &orientation)) return 1;
  if (location == KC_CONTROL_NONE && type != KC_FT_GENERAL_SURFACE) return 0;
  switch (tol->type) {
    case KC_TT_LINE_PROFILE: case KC_TT_SURFACE_PROFILE:
      if (type == KC_FT_GENERAL_SURFACE) {
        Set(out, kProfile, 0);
        return 0;
      }
      return ByFreeTranslations(tol, f, out);
    case KC_TT_POSITION:
      if (type == KC_FT_GENERAL_SURFACE) {
        Set(out, kSpatial, 3);
        return 0;
      }
      return ByFreeTranslations(tol, f, out);
    case KC_TT_SYMMETRY: case KC_TT_PM_GAGE: return ByFreeTranslations(tol, f, out);
    case KC_TT_CIRCULAR_RUNOUT: case KC_TT_CONCENTRICITY: case KC_TT_TOTAL_RUNOUT:
      Set(out, kPlanar, 2);
      return 0;
    case KC_TT_PM_LOCATION: {
      double nominal = 0.0;
      Kc_Vector along;
      int has = 0;
      if (kc_pmloc_get_zone_geometry(tol, &nominal, &along, &has)) return 1;
      if (has) {
        *zone_class = kDirection;
        *direction = along;
      }
      return 0;
    }
    default: return 0;
  }
}

int kc_tol_get_zone_class_pattern(Kc_Tolerance *tol, Kc_Feature *feature, int *zone_class, Kc_Vector *direction,
                                  int axis_flags[3]) {
  const ZoneOut out{zone_class, direction, axis_flags};
  Kc_Feature *f = nullptr;
  int type = 0, location = 0, orientation = 0;
  if (Begin(tol, feature, out, &f, &type, &location, &orientation)) return 1;
  if (orientation == KC_CONTROL_NONE) return 0;
  if ((type >= KC_FT_PLANE && type <= KC_FT_TAB) || type == KC_FT_ELONGATED_HOLE)
    Set(out, kPlanar, 2);
  else if (type == KC_FT_GENERAL_SURFACE)
    Set(out, kProfile, 0);
  return 0;
}
