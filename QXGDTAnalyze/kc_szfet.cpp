// Features of size: which types, internal or external, sizes at MMC and
// LMC from a size tolerance, nominal sizes and resizing.
#include "kc_errqu.h"
#include "kc_feat.h"
#include "kc_ftype.h"
#include "kc_hlpin.h"
#include "kc_size.h"
#include "kc_tol.h"

#define KC_SZFET_POST(code) kc_errqu_post((code), "kc_szfet", __LINE__, "")

// The answer comes from the size kind, so the two queries cannot disagree; an elongated hole, of
// kind 2, counts as a feature of size too.
int kc_szfet_is_size_feature(const Kc_Feature *f, int *res) {
  int kind = 0;
  kc_szfet_get_size_kind(f, &kind);
  *res = kind != 0;
  return 0;
}

int kc_szfet_get_size_kind(const Kc_Feature *f, int *kind) {
  switch (f->type) {
    case KC_FT_HOLE:
    case KC_FT_PIN:
    case KC_FT_SLOT:
    case KC_FT_TAB:
    case KC_FT_BALL:
    case KC_FT_SOCKET: *kind = 1; break;
    case KC_FT_ELONGATED_HOLE: *kind = 2; break;
    default: *kind = 0; break;
  }
  return 0;
}

// A type without a size posts an error and leaves *res unwritten, so callers holding an arbitrary
// feature should ask kc_szfet_is_size_feature first.
int kc_szfet_is_external(const Kc_Feature *f, int *res) {
  switch (f->type) {
    case KC_FT_HOLE:
    case KC_FT_SLOT:
    case KC_FT_SOCKET:
    case KC_FT_ELONGATED_HOLE: *res = 0; return 0;
    case KC_FT_PIN:
    case KC_FT_TAB:
    case KC_FT_BALL: *res = 1; return 0;
    default: KC_SZFET_POST(KC_ERR_INVALID); return 1;
  }
}

int kc_szfet_get_size(Kc_Feature *f, Kc_Tolerance *size_tol, double *lmc, double *mmc) {
  int loc = 0, ori = 0, form = 0, size = 0, surface = 0, thin = 0;
  if (kc_tol_get_controls(size_tol, &loc, &ori, &form, &size, &surface, &thin)) return 1;
  int is_size = 0;
  // When size is not 1 the type query is skipped and is_size stays 0; the next test then rejects
  // both a tolerance that controls no size and one that is no size tolerance.
  if (size == 1 && kc_size_is_size_tol(size_tol, &is_size)) return 1;
  if (size != 1 || !is_size) {
    KC_SZFET_POST(KC_ERR_INVALID);
    return 1;
  }
  int external = 0;
  if (kc_szfet_is_external(f, &external)) return 1;
  double low = 0.0, high = 0.0;
  // MMC is the limit with the most material. With limits 9.9 and 10.1, a hole gets mmc 9.9 and lmc
  // 10.1, a pin mmc 10.1 and lmc 9.9.
  if (kc_size_get_limits(size_tol, f, 0, &low, &high)) return 1;
  *mmc = external ? high : low;
  *lmc = external ? low : high;
  return 0;
}

// Sizes are full widths or diameters, so a radius of 5 gives 10. *second is written only for an
// elongated hole; read it only when *has_second is 1.
int kc_szfet_get_size_geometry(Kc_Feature *f, double *size, double *second, int *has_second) {
  *has_second = 0;
  Kc_Point p1, p2;
  double r = 0.0;
  Kc_Plane a, b, c;
  switch (f->type) {
    case KC_FT_HOLE:
    case KC_FT_PIN:
      if (kc_hlpin_get_cylinder(f, &p1, &p2, &r)) return 1;
      *size = 2.0 * r;
      return 0;
    case KC_FT_SLOT:
    case KC_FT_TAB: return kc_sltab_get_planes(f, &a, &b, &c, size);
    case KC_FT_BALL:
    case KC_FT_SOCKET:
      if (kc_balsk_get_sphere(f, &p1, &r)) return 1;
      *size = 2.0 * r;
      return 0;
    case KC_FT_ELONGATED_HOLE:
      if (kc_elhol_get_geometry(f, &a, size, &b, second)) return 1;
      *has_second = 1;
      return 0;
    default: KC_SZFET_POST(KC_ERR_INVALID); return 1;
  }
}

// One size is passed on even for an elongated hole, whose second size has no parameter here.
int kc_szfet_set_size(Kc_Feature *f, double size) {
  switch (f->type) {
    case KC_FT_HOLE:
    case KC_FT_PIN: return kc_hlpin_set_size(f, size);
    case KC_FT_SLOT:
    case KC_FT_TAB: return kc_sltab_set_size(f, size);
    case KC_FT_BALL:
    case KC_FT_SOCKET: return kc_balsk_set_size(f, size);
    case KC_FT_ELONGATED_HOLE: return kc_elhol_set_size(f, size);
    default: KC_SZFET_POST(KC_ERR_UNEXPECTED); return 1;
  }
}
