// The host entry table: every entry forwards to its adapter body, posts
// error 2 when the body fails, and converts the raw answer. A body that
// runs out of memory fails with error 11 (and error 2) instead of throwing.
#include "kc_hwrap.h"

#include <cmath>
#include <new>

#include "kc_errqu.h"
#include "kc_hostadapter.h"

// The comma expression posts the error and then has the value 1, so an entry can return it
// directly. It suits entries with no element handle; the token stays empty.
#define KC_HWRAP_FAIL() (kc_errqu_post(KC_ERR_HOST_QUERY, "kc_hwrap", __LINE__, ""), 1)
// Error 2 with token 1 the name of the element queried, so that a report
// can say which element the host failed on.
#define KC_HWRAP_FAIL_AT(h) FailAt((h), __LINE__)

namespace {

CKcHostAdapter &A() { return TheKcHostAdapter(); }

// The adapter's bodies are C++ over the process model's calls: memory that
// runs out there must not unwind through the engine, whose records would be
// left half made. The query fails with error 11 instead, and every later
// query of the run fails at once, so that the run ends quickly and the
// command can say that memory ran out.
template <class Body>
int Guarded(Body body) {
  if (A().OutOfMemory()) {
    kc_errqu_post(KC_ERR_NO_MEMORY, "kc_hwrap", __LINE__, "");
    return 1;
  }
  try {
    return body();
  } catch (const std::bad_alloc &) {
    // This note is what lets the check at the top refuse later queries; without it the run would
    // keep asking after memory had run out.
    A().NoteOutOfMemory();
    kc_errqu_post(KC_ERR_NO_MEMORY, "kc_hwrap", __LINE__, "");
    return 1;
  }
}
// The lambda captures by reference, so the body writes straight into the entry's locals and output
// parameters. Commas inside the call's own parentheses do not split the macro argument. The value
// is the body's result: 0 for success, otherwise failure.
#define KC_HWRAP_ASK(call) Guarded([&] { return A().call; })

// Takes the line as a parameter so that the error carries the line of the failing entry, not one
// in here. The name lookup is itself guarded; if it fails the name is emptied and the error is
// still posted. The result is always 1, ready to be returned.
int FailAt(const Kc_Handle *h, int line) {
  char name[KC_HWRAP_NAME_MAX + 1] = "";
  // Once memory has run out the name is not asked for.
  if (A().OutOfMemory() || KC_HWRAP_ASK(GetElementName(h, name))) name[0] = '\0';
  kc_errqu_post(KC_ERR_HOST_QUERY, "kc_hwrap", line, name);
  return 1;
}

// Host modifier codes 0 none, 1 MMC, 2 LMC, 3 RFS onto Kc_Modifier.
int ConvertModifier(int host, Kc_Modifier *out) {
  // The host code is the index into this table, so the range check below must match its four
  // entries: 2 gives KC_MOD_LMC, while 4 or -1 posts error 2 and leaves out untouched.
  static const int kMap[4] = {KC_MOD_NONE, KC_MOD_MMC, KC_MOD_LMC, KC_MOD_RFS};
  if (host < 0 || host > 3) return KC_HWRAP_FAIL();
  return kc_mod_set(out, kMap[host]);
}

// Not a plain copy: 3 becomes 4, and any code other than 1, 2 or 3 becomes 6. The adapter's datum
// reference bodies report kind 0, which therefore arrives as 6.
int ConvertLevelKind(int host) {
  switch (host) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    default: return 6;
  }
}

// Each of the six axis flags (Tx, Ty, Tz, Rx, Ry, Rz) sets both senses.
void ConvertLevelDof(int present, const int flags[6], Kc_DofMask *mask) {
  // A level that is not present gets the empty mask and its flags are not looked at.
  if (!present) {
    kc_dof_set_none(mask);
    return;
  }
  auto f = [&](int i) { return flags[i] ? 1 : 0; };
  // Each flag is passed twice, once per sense, and any nonzero flag counts as 1. Flags 1, 0, 0, 0,
  // 0, 1 are packed as 1, 1, then eight zeros, then 1, 1: Tx and Rz in both senses.
  kc_dof_pack(mask, f(0), f(0), f(1), f(1), f(2), f(2), f(3), f(3), f(4), f(4), f(5), f(5));
}

int ToPoint(const double v[3], Kc_Point *p) { return kc_point_set(p, v[0], v[1], v[2]); }

// A direction with a NaN component is refused like a zero one.
int ToVector(const double v[3], Kc_Vector *out) {
  // Infinite components are refused here as well. The error posted is KC_ERR_ZERO_VECTOR, and
  // callers return 1 without adding error 2, because the host did answer.
  if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) {
    kc_errqu_post(KC_ERR_ZERO_VECTOR, "kc_hwrap", __LINE__, "");
    return 1;
  }
  return kc_vec_set(out, v[0], v[1], v[2]);
}

// The given direction, or (1, 1, 1) when the body says there is none.
int ToOptionalVector(int has, const double v[3], Kc_Vector *out) {
  // With has at 0 the triple is not read, so a body may leave it unwritten when it reports no
  // direction.
  if (!has) return kc_vec_init(out);
  return ToVector(v, out);
}

// Common path of the upper and lower zone entries; lower selects the adapter body and everything
// after the call is the same. Raw shape and modifier go through locals, so unchecked host codes do
// not reach the caller.
int ZoneEntry(bool lower, const Kc_Handle *h, double *size, int *shape, Kc_Modifier *modifier, int *has_direction,
              Kc_Vector *direction, int *has_refinement, double *rate, int *has_projected, double *distance,
              int *unequal, double *low, double *high) {
  *rate = 0.0;
  *distance = 0.0;
  *low = 0.0;
  *high = 0.0;
  int raw_shape = 0, raw_mod = 0;
  double dir[3] = {0, 0, 0};
  const int r = lower ? KC_HWRAP_ASK(GetLowerZone(h, size, &raw_shape, &raw_mod, has_direction, dir, has_refinement,
                                                  rate, has_projected, distance, unequal, low, high))
                      : KC_HWRAP_ASK(GetGeoTolZone(h, size, &raw_shape, &raw_mod, has_direction, dir, has_refinement,
                                                   rate, has_projected, distance, unequal, low, high));
  if (r) return KC_HWRAP_FAIL_AT(h);
  // Valid shapes are 0 to 3. MapShape yields only 1, 2 or 3, and 0 is the starting value of the
  // local.
  if (raw_shape < 0 || raw_shape > 3) return KC_HWRAP_FAIL_AT(h);
  *shape = raw_shape;
  // ConvertModifier has already posted its own error when it fails, so posting another here would
  // report the same fault twice.
  if (ConvertModifier(raw_mod, modifier)) return 1;
  return ToOptionalVector(*has_direction, dir, direction);
}

// Common path of the tolerance's own and its lower datum references. The adapter delivers
// modifiers as plain ints, so they are read into a temporary array, converted into a new one for
// the caller, and the temporary is freed on each way out. Masks and kinds are set only once the
// modifiers have been converted.
int DrfEntry(bool lower, const Kc_Handle *h, int *count, Kc_Handle **datums, int **levels, Kc_Modifier **modifiers,
             int present[3], Kc_DofMask masks[3], int kinds[3], double values[3][KC_HWRAP_LEVEL_VALUES]) {
  // The adapter's reference bodies do not write the level values, so these zeros are what the
  // caller receives.
  for (int l = 0; l < 3; ++l) {
    present[l] = 0;
    for (int i = 0; i < KC_HWRAP_LEVEL_VALUES; ++i) values[l][i] = 0.0;
  }
  *modifiers = nullptr;
  int *raw_mods = nullptr;
  int dof[3][6] = {};
  int raw_kinds[3] = {0, 0, 0};
  const int r =
      lower ? KC_HWRAP_ASK(GetLowerDrf(h, count, datums, levels, &raw_mods, present, dof, raw_kinds, values))
            : KC_HWRAP_ASK(GetToleranceDrf(h, count, datums, levels, &raw_mods, present, dof, raw_kinds, values));
  if (r) {
    // A failing body may already have allocated the modifiers: ReadDrf stores its arrays in the
    // outputs before it reads any datum.
    A().FreeBuffer(raw_mods);
    return KC_HWRAP_FAIL_AT(h);
  }
  // A count of 0 leaves modifiers null. It can still come with allocated raw modifiers, when the
  // host counted datums but returned each one as null, so the release below is needed in this case
  // too.
  if (*count > 0) {
    Kc_Modifier *mods = static_cast<Kc_Modifier *>(kc_malloc(sizeof(Kc_Modifier) * static_cast<size_t>(*count)));
    if (!mods) {
      A().FreeBuffer(raw_mods);
      kc_errqu_post(KC_ERR_NO_MEMORY, "kc_hwrap", __LINE__, "");
      return 1;
    }
    *modifiers = mods;
    // All entries get a value before the first conversion. If entry 1 of 3 is refused, the array
    // already handed to the caller holds KC_MOD_NONE in entry 2 and not uninitialised memory.
    for (int i = 0; i < *count; ++i) mods[i].value = KC_MOD_NONE;
    for (int i = 0; i < *count; ++i) {
      if (ConvertModifier(raw_mods[i], &mods[i])) {
        A().FreeBuffer(raw_mods);
        return 1;
      }
    }
  }
  A().FreeBuffer(raw_mods);
  for (int l = 0; l < 3; ++l) {
    // Runs for all three levels, used or not. A level with present 0 and raw kind 0 ends with an
    // empty mask and kind 6.
    ConvertLevelDof(present[l], dof[l], &masks[l]);
    kinds[l] = ConvertLevelKind(raw_kinds[l]);
  }
  return 0;
}

}  // namespace

int kc_hwrap_get_process_parts(int *count, Kc_Handle **handles) {
  // There is no element to name in this query, so the error is posted without a token.
  if (KC_HWRAP_ASK(GetProcessParts(count, handles))) return KC_HWRAP_FAIL();
  return 0;
}

int kc_hwrap_get_part_name(const Kc_Handle *h, char name[KC_HWRAP_NAME_MAX + 1]) {
  if (KC_HWRAP_ASK(GetElementName(h, name))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_get_part_description(const Kc_Handle *h, char **text) {
  if (KC_HWRAP_ASK(GetElementDescription(h, text))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_get_part_features(const Kc_Handle *h, int *count, Kc_Handle **handles) {
  if (KC_HWRAP_ASK(GetPartFeatures(h, count, handles))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_get_part_datums(const Kc_Handle *h, int *count, Kc_Handle **handles) {
  if (KC_HWRAP_ASK(GetPartDatums(h, count, handles))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_get_feature_name(const Kc_Handle *h, char name[KC_HWRAP_NAME_MAX + 1]) {
  if (KC_HWRAP_ASK(GetFeatureName(h, name))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_get_feature_description(const Kc_Handle *h, char **text) {
  if (KC_HWRAP_ASK(GetFeatureDescription(h, text))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_get_feature_kind_name(const Kc_Handle *h, char name[KC_HWRAP_NAME_MAX + 1]) {
  if (KC_HWRAP_ASK(GetFeatureKindName(h, name))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_get_feature_mean_shift(const Kc_Handle *h, int *has_shift, double *shift) {
  *shift = 0.0;
  // Only code 1 means that a shift exists; any other code is reported as no shift, whatever value
  // the body put in shift.
  int code = 0;
  if (KC_HWRAP_ASK(GetFeatureMeanShift(h, &code, shift))) return KC_HWRAP_FAIL_AT(h);
  *has_shift = code == 1 ? 1 : 0;
  return 0;
}

int kc_hwrap_get_feature_surfaces(const Kc_Handle *h, int *count, Kc_Handle **handles) {
  if (KC_HWRAP_ASK(GetFeatureSurfaces(h, count, handles))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_get_subfeatures(const Kc_Handle *h, int *count, Kc_Handle **handles) {
  if (KC_HWRAP_ASK(GetSubfeatures(h, count, handles))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_get_feature_points(const Kc_Handle *h, int *count, Kc_Handle **handles) {
  if (KC_HWRAP_ASK(GetFeaturePoints(h, count, handles))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_get_feature_tolerances(const Kc_Handle *h, int *count, Kc_Handle **handles) {
  if (KC_HWRAP_ASK(GetFeatureTolerances(h, count, handles))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_get_surface_kind(const Kc_Handle *h, int *kind) {
  // An unexpected surface kind is not an error: 1 to 6 and 8 pass, and the rest become 7, so both
  // 0 and 9 give 7.
  int raw = 0;
  if (KC_HWRAP_ASK(GetSurfaceKind(h, &raw))) return KC_HWRAP_FAIL_AT(h);
  *kind = ((raw >= 1 && raw <= 6) || raw == 8) ? raw : 7;
  return 0;
}

int kc_hwrap_get_modeling_points(const Kc_Handle *h, int *count, Kc_Point **points, Kc_Vector **normals) {
  *points = nullptr;
  *normals = nullptr;
  // The count is taken into a local because the adapter sets its count before allocating. A failed
  // pin query can report 12 points with a missing array, and the caller must see 0 instead.
  double *raw_points = nullptr, *raw_normals = nullptr;
  int n = 0;
  if (KC_HWRAP_ASK(GetModelingPoints(h, &n, &raw_points, &raw_normals))) {
    A().FreeBuffer(raw_points);
    A().FreeBuffer(raw_normals);
    *count = 0;
    return KC_HWRAP_FAIL_AT(h);
  }
  *count = n;
  // Success without points is normal, for example for a feature kind the adapter has no points
  // for. The caller then gets count 0 and null arrays.
  if (n <= 0) {
    A().FreeBuffer(raw_points);
    A().FreeBuffer(raw_normals);
    *count = 0;
    return 0;
  }
  Kc_Point *p = static_cast<Kc_Point *>(kc_malloc(sizeof(Kc_Point) * static_cast<size_t>(n)));
  Kc_Vector *v = static_cast<Kc_Vector *>(kc_malloc(sizeof(Kc_Vector) * static_cast<size_t>(n)));
  // Either both arrays are delivered or neither, so whichever allocation succeeded is released
  // along with the raw data.
  if (!p || !v) {
    kc_free(p);
    kc_free(v);
    A().FreeBuffer(raw_points);
    A().FreeBuffer(raw_normals);
    *count = 0;
    kc_errqu_post(KC_ERR_NO_MEMORY, "kc_hwrap", __LINE__, "");
    return 1;
  }
  for (int i = 0; i < n; ++i) {
    // Raw data is packed in threes: point 2 starts at index 6 and takes 6, 7 and 8, and its normal
    // sits at the same place in the other array.
    const double *rp = raw_points + 3 * i, *rn = raw_normals + 3 * i;
    kc_point_set(&p[i], rp[0], rp[1], rp[2]);
    // The adapter marks a point without a normal by (0, 0, 0); it stays so.
    v[i] = Kc_Vector{rn[0], rn[1], rn[2]};
  }
  A().FreeBuffer(raw_points);
  A().FreeBuffer(raw_normals);
  *points = p;
  *normals = v;
  return 0;
}

int kc_hwrap_get_sphere(const Kc_Handle *h, Kc_Point *centre, double *radius, int *material) {
  double c[3];
  if (KC_HWRAP_ASK(GetSphere(h, c, radius, material))) return KC_HWRAP_FAIL_AT(h);
  return ToPoint(c, centre);
}

int kc_hwrap_get_cylinder(const Kc_Handle *h, Kc_Point *p1, Kc_Point *p2, double *radius, int *material) {
  double a[3], b[3];
  if (KC_HWRAP_ASK(GetCylinder(h, a, b, radius, material))) return KC_HWRAP_FAIL_AT(h);
  // The second point is converted only if the first was accepted, so after a failure p2 may be
  // unwritten. The other entries with several points chain in the same way.
  return ToPoint(a, p1) || ToPoint(b, p2);
}

int kc_hwrap_get_cone(const Kc_Handle *h, Kc_Point *p1, double *r1, Kc_Point *p2, double *r2, int *material) {
  double a[3], b[3];
  if (KC_HWRAP_ASK(GetCone(h, a, r1, b, r2, material))) return KC_HWRAP_FAIL_AT(h);
  return ToPoint(a, p1) || ToPoint(b, p2);
}

int kc_hwrap_get_revolution(const Kc_Handle *h, Kc_Point *p1, Kc_Point *p2, int *material) {
  double a[3], b[3];
  if (KC_HWRAP_ASK(GetRevolution(h, a, b, material))) return KC_HWRAP_FAIL_AT(h);
  return ToPoint(a, p1) || ToPoint(b, p2);
}

int kc_hwrap_get_plane(const Kc_Handle *h, Kc_Point *point, Kc_Vector *normal) {
  double p[3], n[3];
  int has_normal = 0;
  if (KC_HWRAP_ASK(GetPlane(h, p, n, &has_normal))) return KC_HWRAP_FAIL_AT(h);
  // The point is stored before the normal is judged, so a plane without orientation fails with its
  // point already written. The characteristic points treat a missing normal differently: there it
  // is kept as zeros and the query succeeds.
  if (ToPoint(p, point)) return 1;
  if (!has_normal) {
    // A plane whose host normal is zero or NaN has no orientation.
    kc_errqu_post(KC_ERR_ZERO_VECTOR, "kc_hwrap", __LINE__, "");
    return 1;
  }
  return ToVector(n, normal);
}

int kc_hwrap_get_swept(const Kc_Handle *h, Kc_Vector *direction) {
  double d[3];
  if (KC_HWRAP_ASK(GetSwept(h, d))) return KC_HWRAP_FAIL_AT(h);
  return ToVector(d, direction);
}

int kc_hwrap_get_torus(const Kc_Handle *h, Kc_Point *p1, Kc_Point *p2, Kc_Point *centre, double *radius,
                       int *material) {
  double a[3], b[3], c[3];
  if (KC_HWRAP_ASK(GetTorus(h, a, b, c, radius, material))) return KC_HWRAP_FAIL_AT(h);
  return ToPoint(a, p1) || ToPoint(b, p2) || ToPoint(c, centre);
}

int kc_hwrap_get_feature_point_name(const Kc_Handle *h, char name[KC_HWRAP_NAME_MAX + 1]) {
  if (KC_HWRAP_ASK(GetFeaturePointName(h, name))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_get_feature_point_description(const Kc_Handle *h, char **text) {
  if (KC_HWRAP_ASK(GetFeaturePointDescription(h, text))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_get_feature_point_location(const Kc_Handle *h, Kc_Point *location, Kc_Vector *normal,
                                        int *has_normal) {
  double p[3], n[3] = {0, 0, 0};
  if (KC_HWRAP_ASK(GetFeaturePointLocation(h, p, n, has_normal))) return KC_HWRAP_FAIL_AT(h);
  if (ToPoint(p, location)) return 1;
  // A missing normal is no failure here; the caller must read has_normal to tell the substitute
  // direction from a real one.
  return ToOptionalVector(*has_normal, n, normal);
}

int kc_hwrap_get_tolerance_name(const Kc_Handle *h, char name[KC_HWRAP_NAME_MAX + 1]) {
  if (KC_HWRAP_ASK(GetToleranceName(h, name))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_get_tolerance_description(const Kc_Handle *h, char **text) {
  if (KC_HWRAP_ASK(GetToleranceDescription(h, text))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_get_tolerance_type(const Kc_Handle *h, int *characteristic) {
  int raw = 0;
  if (KC_HWRAP_ASK(GetToleranceType(h, &raw))) return KC_HWRAP_FAIL_AT(h);
  // Accepts 0 to 19 except 15. The adapter produces 0, 1 to 14, 16 and 18, where 0 means a
  // tolerance without a known characteristic.
  if (raw < 0 || raw > 19 || raw == 15) return KC_HWRAP_FAIL_AT(h);
  *characteristic = raw;
  return 0;
}

int kc_hwrap_get_tolerance_stat_source(const Kc_Handle *h, int *source, int *count, double **values) {
  int raw = 0;
  // The adapter sets count to 0 and does not write values, so count has to be looked at before
  // values is used.
  if (KC_HWRAP_ASK(GetToleranceStatSource(h, &raw, count, values))) return KC_HWRAP_FAIL_AT(h);
  if (raw != 0 && raw != 1) return KC_HWRAP_FAIL_AT(h);
  *source = raw;
  return 0;
}

int kc_hwrap_get_geotol_zone(const Kc_Handle *h, double *size, int *shape, Kc_Modifier *modifier,
                             int *has_direction, Kc_Vector *direction, int *has_refinement, double *rate,
                             int *has_projected, double *distance, int *unequal, double *low, double *high) {
  return ZoneEntry(false, h, size, shape, modifier, has_direction, direction, has_refinement, rate, has_projected,
                   distance, unequal, low, high);
}

int kc_hwrap_get_standard_modifiers(const Kc_Handle *h, int flags[17]) {
  if (KC_HWRAP_ASK(GetStandardModifiers(h, flags))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_get_tolerance_drf(const Kc_Handle *h, int *count, Kc_Handle **datums, int **levels,
                               Kc_Modifier **modifiers, int present[3], Kc_DofMask masks[3], int kinds[3],
                               double values[3][KC_HWRAP_LEVEL_VALUES]) {
  return DrfEntry(false, h, count, datums, levels, modifiers, present, masks, kinds, values);
}

int kc_hwrap_is_composite(const Kc_Handle *h, int *composite) {
  if (KC_HWRAP_ASK(IsComposite(h, composite))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_get_lower_zone(const Kc_Handle *h, double *size, int *shape, Kc_Modifier *modifier,
                            int *has_direction, Kc_Vector *direction, int *has_refinement, double *rate,
                            int *has_projected, double *distance, int *unequal, double *low, double *high) {
  return ZoneEntry(true, h, size, shape, modifier, has_direction, direction, has_refinement, rate, has_projected,
                   distance, unequal, low, high);
}

int kc_hwrap_get_lower_drf(const Kc_Handle *h, int *count, Kc_Handle **datums, int **levels,
                           Kc_Modifier **modifiers, int present[3], Kc_DofMask masks[3], int kinds[3],
                           double values[3][KC_HWRAP_LEVEL_VALUES]) {
  return DrfEntry(true, h, count, datums, levels, modifiers, present, masks, kinds, values);
}

int kc_hwrap_get_straightness_axis_flag(const Kc_Handle *h, int *flag) {
  if (KC_HWRAP_ASK(GetStraightnessAxisFlag(h, flag))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_get_size_values(const Kc_Handle *h, double *low, double *high, int *relative, int *has_nominal,
                             double *nominal, int *has_direction, Kc_Vector *direction, Kc_Point *point) {
  // The adapter writes neither triple. The zeros keep the conversions below defined, and the point
  // therefore comes out as (0, 0, 0).
  double d[3] = {0, 0, 0}, p[3] = {0, 0, 0};
  int raw = 0;
  if (KC_HWRAP_ASK(GetSizeTolValues(h, low, high, &raw, has_nominal, nominal, has_direction, d, p)))
    return KC_HWRAP_FAIL_AT(h);
  // relative selects how low and high are read, as deviations or as absolute sizes, so anything
  // but 0 or 1 is refused.
  if (raw != 0 && raw != 1) return KC_HWRAP_FAIL_AT(h);
  *relative = raw;
  if (ToOptionalVector(*has_direction, d, direction)) return 1;
  return ToPoint(p, point);
}

int kc_hwrap_get_pm_values(const Kc_Handle *h, double *low, double *high, int *has_direction, Kc_Vector *direction,
                           int *relative) {
  double d[3] = {0, 0, 0};
  int raw = 0;
  if (KC_HWRAP_ASK(GetPlusMinusValues(h, low, high, has_direction, d, &raw))) return KC_HWRAP_FAIL_AT(h);
  if (ToOptionalVector(*has_direction, d, direction)) return 1;
  if (raw != 0 && raw != 1) return KC_HWRAP_FAIL_AT(h);
  *relative = raw;
  return 0;
}

int kc_hwrap_get_gage_size(const Kc_Handle *h, double *size) {
  if (KC_HWRAP_ASK(GetGageSize(h, size))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_get_pm_drf(const Kc_Handle *h, Kc_Handle *datum, int *present, Kc_DofMask *mask, int *kind,
                        double values[KC_HWRAP_LEVEL_VALUES]) {
  *present = 0;
  // Presets matter here because the body may succeed early: with no primary datum it returns
  // before writing anything. The result is then present 0, an empty mask, kind 6 and zero values,
  // while datum keeps what the caller put there.
  for (int i = 0; i < KC_HWRAP_LEVEL_VALUES; ++i) values[i] = 0.0;
  int dof[6] = {0, 0, 0, 0, 0, 0};
  int raw_kind = 0;
  if (KC_HWRAP_ASK(GetPlusMinusDrf(h, datum, present, dof, &raw_kind, values))) return KC_HWRAP_FAIL_AT(h);
  ConvertLevelDof(*present, dof, mask);
  *kind = ConvertLevelKind(raw_kind);
  return 0;
}

int kc_hwrap_get_datum_name(const Kc_Handle *h, char name[KC_HWRAP_NAME_MAX + 1]) {
  if (KC_HWRAP_ASK(GetDatumName(h, name))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_get_datum_kind(const Kc_Handle *h, int *kind) {
  int raw = 0;
  if (KC_HWRAP_ASK(GetDatumKind(h, &raw))) return KC_HWRAP_FAIL_AT(h);
  // Only kinds 0, 1 and 2 are known to the callers of this table; another code is a host failure
  // and leaves kind unwritten.
  if (raw < 0 || raw > 2) return KC_HWRAP_FAIL_AT(h);
  *kind = raw;
  return 0;
}

int kc_hwrap_get_datum_features(const Kc_Handle *h, int *count, Kc_Handle **handles) {
  if (KC_HWRAP_ASK(GetDatumFeatures(h, count, handles))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_get_datum_targets(const Kc_Handle *h, int *count, Kc_Handle **handles) {
  if (KC_HWRAP_ASK(GetDatumTargets(h, count, handles))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_get_datum_target_kind(const Kc_Handle *h, int *kind) {
  if (KC_HWRAP_ASK(GetDatumTargetKind(h, kind))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_get_datum_target_name(const Kc_Handle *h, char name[KC_HWRAP_NAME_MAX + 1]) {
  if (KC_HWRAP_ASK(GetDatumTargetName(h, name))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

// The target entries hand over plain triples as the adapter gives them. There is no ToPoint or
// ToVector step, so a zero direction is not refused here.
int kc_hwrap_get_datum_target_point(const Kc_Handle *h, Kc_Handle *feature, double point[3], double direction[3]) {
  if (KC_HWRAP_ASK(GetDatumTargetPoint(h, feature, point, direction))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_get_datum_target_line(const Kc_Handle *h, Kc_Handle *feature, double p1[3], double p2[3],
                                   double d1[3], double d2[3]) {
  if (KC_HWRAP_ASK(GetDatumTargetLine(h, feature, p1, p2, d1, d2))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_get_datum_target_circle(const Kc_Handle *h, Kc_Handle *feature, double centre[3], double normal[3],
                                     double *r1, double *r2) {
  *r1 = 0.0;
  *r2 = 0.0;
  if (KC_HWRAP_ASK(GetDatumTargetCircle(h, feature, centre, normal, r1, r2))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_get_datum_target_polygon(const Kc_Handle *h, Kc_Handle *feature, int *count, double **points,
                                      double **normals) {
  if (KC_HWRAP_ASK(GetDatumTargetPolygon(h, feature, count, points, normals))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_get_datum_target_cylinder(const Kc_Handle *h, Kc_Handle *feature, double p1[3], double p2[3]) {
  if (KC_HWRAP_ASK(GetDatumTargetCylinder(h, feature, p1, p2))) return KC_HWRAP_FAIL_AT(h);
  return 0;
}

int kc_hwrap_find_install_file(const char *name, char **path, int *found) {
  // Looks up a file by name, not an element, hence the error without a name token.
  if (KC_HWRAP_ASK(FindInstallFile(name, path, found))) return KC_HWRAP_FAIL();
  return 0;
}

int kc_hwrap_free(void *buffer) {
  // Called directly and not through the guard, which refuses work once memory has run out; buffers
  // must still be released then.
  A().FreeBuffer(buffer);
  return 0;
}

// Also bypasses the guard, since a guarded call would fail in just the case this flag is meant to
// report.
int kc_hwrap_out_of_memory(int *flag) {
  *flag = A().OutOfMemory() ? 1 : 0;
  return 0;
}

// Contains the whole body including both returns, so it must be the only statement of an entry.
// The line number is taken where the macro is used, which gives each entry below its own line in
// the error.
#define KC_HWRAP_STUB_BODY() \
  if (KC_HWRAP_ASK(QueryStub())) return KC_HWRAP_FAIL(); \
  return 0

// These entries leave their parameters unnamed because nothing is written to them: even on success
// the caller's outputs keep their earlier values.
int kc_hwrap_query_a(const Kc_Handle *, int *) { KC_HWRAP_STUB_BODY(); }
int kc_hwrap_query_b(const Kc_Handle *, int *) { KC_HWRAP_STUB_BODY(); }
int kc_hwrap_query_c(const Kc_Handle *, int *) { KC_HWRAP_STUB_BODY(); }
int kc_hwrap_query_d(const Kc_Handle *, int *, int *) { KC_HWRAP_STUB_BODY(); }
int kc_hwrap_query_e(const Kc_Handle *, int *) { KC_HWRAP_STUB_BODY(); }
int kc_hwrap_query_f(const Kc_Handle *, int *) { KC_HWRAP_STUB_BODY(); }
int kc_hwrap_query_g(const Kc_Handle *) { KC_HWRAP_STUB_BODY(); }
int kc_hwrap_query_h(const Kc_Handle *, int *) { KC_HWRAP_STUB_BODY(); }
int kc_hwrap_query_i(const Kc_Handle *, int *, int *) { KC_HWRAP_STUB_BODY(); }
int kc_hwrap_query_j(const Kc_Handle *, double *) { KC_HWRAP_STUB_BODY(); }
int kc_hwrap_query_k(const Kc_Handle *, double *) { KC_HWRAP_STUB_BODY(); }
int kc_hwrap_query_l(const Kc_Handle *) { KC_HWRAP_STUB_BODY(); }
int kc_hwrap_query_m(const Kc_Handle *) { KC_HWRAP_STUB_BODY(); }

// The stub body writes nothing, so these keep what the caller holds: a
// transform set from the caller's 12 values would be arbitrary.
int kc_hwrap_get_transform(const Kc_Handle *, Kc_Transform *) {
  if (KC_HWRAP_ASK(QueryStub())) return KC_HWRAP_FAIL();
  return 0;
}

int kc_hwrap_get_flags4(const Kc_Handle *, int flags[4]) {
  // Nothing fills these codes, so a successful call sets all four flags to 0. A failing one
  // returns before the loop and leaves flags as they were.
  int codes[4] = {0, 0, 0, 0};
  if (KC_HWRAP_ASK(QueryStub())) return KC_HWRAP_FAIL();
  for (int i = 0; i < 4; ++i) flags[i] = codes[i] == 1 ? 1 : 0;
  return 0;
}

int kc_hwrap_get_vector(const Kc_Handle *, Kc_Vector *) {
  if (KC_HWRAP_ASK(QueryStub())) return KC_HWRAP_FAIL();
  return 0;
}
