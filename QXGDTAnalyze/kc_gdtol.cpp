// Geometric tolerances: zone queries of both segments, zone preparation and
// the describe block.
#include <cstdio>

#include "kc_cfmt.h"
#include "kc_drf.h"
#include "kc_errqu.h"
#include "kc_feat.h"
#include "kc_ftype.h"
#include "kc_gdtol.h"
#include "kc_plane.h"
#include "kc_rpt.h"
#include "kc_tolmod.h"

namespace {

// Stays a macro so that __LINE__ gives the line that posts the error; inside a helper function it
// would always give the helper's own line.
#define KC_GDTOL_POST(code) kc_errqu_post((code), "kc_gdtol", __LINE__, "")

// Indexed by the same number as geo.standard_modifiers, so the order here must follow the
// numbering of those flags. A list shorter than the count would still compile, and
// kc_gdtol_describe would then pass a null pointer to the printer.
const char *const kModifierLines[KC_STANDARD_MODIFIER_COUNT] = {
    " - Free State",
    " - Tangent Plane",
    " - Boundary",
    " - All Around",
    " - In Between",
    " - Statistical Tolerancing Symbol",
    " - Envelope",
    " - Separate",
    " - Individual",
    " - Perfect Form at MMC Not Required",
    " - Perfect Coaxiality at MMC Required",
    " - Perfect Location of Symmetrical Features at MMC Required",
    " - Perfect Orientation at MMC Required",
    " - Max Refinement",
    " - Non-Mandatory (MFG DATA)",
    " - Simultaneous Requirement",
    " - Average Diameter",
};

// Later members of an elongated-hole pattern take their direction from the
// first member's length or width.
int SegmentDirection(const Kc_Tolerance *tol, const Kc_GdTolSegment *s, Kc_Feature *feature, int *has,
                     Kc_Vector *direction) {
  *has = s->has_direction;
  // With flag 0 the caller's vector is left unwritten, so its content means nothing.
  if (!*has) return 0;
  *direction = s->direction;
  // From here the stored direction is already the answer; each early return of 0 below keeps it,
  // with the flag still 1.
  if (!feature || feature->type != KC_FT_ELONGATED_HOLE) return 0;
  Kc_Feature *parent = nullptr;
  int is_member = 0;
  if (kc_feat_get_parent(feature, &parent, &is_member)) return 1;
  if (!is_member || !parent || parent->type != KC_FT_ELONGATED_HOLE_PATTERN) return 0;
  Kc_Feature *first = nullptr;
  if (kc_feat_get_first_subfeature(parent, &first)) return 1;
  // The first member keeps the stored direction, because the other members' directions are chosen
  // by how the zone lies on this one.
  if (first == feature) return 0;
  int along_length = 0, along_width = 0;
  // The axes are asked of the first member, not of the feature passed in. The cast is needed only
  // because this call takes a non-const tolerance.
  if (kc_elhol_get_zone_axes(first, const_cast<Kc_Tolerance *>(tol), &along_length, &along_width)) return 1;
  if (!along_length && !along_width) return 0;
  Kc_Plane centre, cross;
  double width = 0.0, length = 0.0;
  // The geometry comes from the member being asked about, so a member turned against the first
  // gets a direction that fits its own position. If the zone runs along the first one's width,
  // this member returns its own centre plane normal; otherwise it returns its cross plane normal.
  // Width wins if both flags are set.
  if (kc_elhol_get_geometry(feature, &centre, &width, &cross, &length)) return 1;
  *direction = along_width ? centre.normal : cross.normal;
  return 0;
}

// Reads either segment for the public zone queries and the describe block. Rate, distance, the
// low/high pair and the direction are written only when their flag is 1, so callers must test the
// flag or preset the value. The direction is the one step that can fail, and by then the other
// results are already written.
int Zone(const Kc_Tolerance *tol, const Kc_GdTolSegment *s, Kc_Feature *feature, double *size, int *shape,
         int *modifier, int *has_direction, Kc_Vector *direction, int *has_refinement, double *rate,
         int *has_projected, double *distance, int *unequal, double *low, double *high) {
  // One switch selects both the plain size and the unequal limits, so callout and stat values are
  // never mixed in one answer.
  const bool callout = tol->use_callout != 0;
  *size = callout ? s->size_callout : s->size_stat;
  *shape = s->shape;
  *modifier = s->modifier.value;
  *has_refinement = s->has_refinement;
  if (s->has_refinement) *rate = s->refinement_rate;
  *has_projected = s->has_projected;
  if (s->has_projected) *distance = s->projected_distance;
  *unequal = s->unequal;
  if (s->unequal) {
    *low = callout ? s->unequal_low_callout : s->unequal_low_stat;
    *high = callout ? s->unequal_high_callout : s->unequal_high_stat;
  }
  return SegmentDirection(tol, s, feature, has_direction, direction);
}

// Prints one segment at the indent the caller has set. It reads through Zone with the tolerance's
// own feature, so the printed direction follows the same pattern rule as the queries.
int DescribeZone(const Kc_Tolerance *tol, const Kc_GdTolSegment *s, Kc_Report *rpt) {
  double size = 0.0, rate = 0.0, distance = 0.0, low = 0.0, high = 0.0;
  int shape = 0, modifier = 0, has_dir = 0, has_ref = 0, has_proj = 0, unequal = 0;
  Kc_Vector dir{0, 0, 0};
  if (Zone(tol, s, tol->feature, &size, &shape, &modifier, &has_dir, &dir, &has_ref, &rate, &has_proj, &distance,
           &unequal, &low, &high))
    return 1;
  char line[160];
  // The two limits replace the size line: low 0.1 and high 0.3 print as "0.1000 low, 0.3000 high",
  // and the segment's size is not shown.
  if (unequal)
    kc_cfmt_snprintf(line, sizeof line, "Unequal Zone Size: %.4f low, %.4f high", low, high);
  else
    kc_cfmt_snprintf(line, sizeof line, "Zone Size: %.4f", size);
  if (kc_rpt_print_line(rpt, line)) return 1;
  const char *shape_line = shape == KC_ZONE_DIAMETRAL       ? "Zone Shape: Diametral"
                           : shape == KC_ZONE_SPHERICAL     ? "Zone Shape: Spherical Diametral"
                           : shape == KC_ZONE_NON_DIAMETRAL ? "Zone Shape: Non-diametral"
                                                            : nullptr;
  // A shape outside the three known values is an error, not a skipped line. The size line has
  // already been printed by then.
  if (!shape_line) {
    KC_GDTOL_POST(KC_ERR_UNEXPECTED);
    return 1;
  }
  // The modifier is described from the segment itself, because Zone hands back only its value and
  // kc_mod_describe takes the whole record.
  if (kc_rpt_print_line(rpt, shape_line) || kc_mod_describe(&s->modifier, rpt)) return 1;
  if (has_dir) {
    kc_cfmt_snprintf(line, sizeof line, "Zone Direction: %.4f, %.4f, %.4f", dir.i, dir.j, dir.k);
    if (kc_rpt_print_line(rpt, line)) return 1;
  }
  if (has_ref) {
    kc_cfmt_snprintf(line, sizeof line, "Refinement Rate: %.4f", rate);
    if (kc_rpt_print_line(rpt, line)) return 1;
  }
  if (has_proj) {
    kc_cfmt_snprintf(line, sizeof line, "Projected Distance: %.4f", distance);
    if (kc_rpt_print_line(rpt, line)) return 1;
  }
  // Uses the stored frame without looking at drf_on_feature, so the name can appear here while
  // kc_gdtol_get_upper_drf answers none.
  if (s->drf) {
    char *name = nullptr;
    if (kc_drf_get_name(s->drf, &name)) return 1;
    kc_cfmt_snprintf(line, sizeof line, "DRF: %s", name ? name : "");
    if (kc_rpt_print_line(rpt, line)) return 1;
  }
  return 0;
}

}  // namespace

// The feature is a parameter of its own, so each member of a pattern can be asked for its
// direction under one shared tolerance. A null feature gives the stored direction.
int kc_gdtol_get_upper_zone(const Kc_Tolerance *tol, Kc_Feature *feature, double *size, int *shape, int *modifier,
                            int *has_direction, Kc_Vector *direction, int *has_refinement, double *rate,
                            int *has_projected, double *distance, int *unequal, double *low, double *high) {
  return Zone(tol, &tol->geo.upper, feature, size, shape, modifier, has_direction, direction, has_refinement, rate,
              has_projected, distance, unequal, low, high);
}

int kc_gdtol_get_lower_zone(const Kc_Tolerance *tol, Kc_Feature *feature, double *size, int *shape, int *modifier,
                            int *has_direction, Kc_Vector *direction, int *has_refinement, double *rate,
                            int *has_projected, double *distance, int *unequal, double *low, double *high) {
  if (Zone(tol, &tol->geo.lower, feature, size, shape, modifier, has_direction, direction, has_refinement, rate,
           has_projected, distance, unequal, low, high))
    return 1;
  // Only the direction flag depends on composite. Size, shape and the rest are copied from the
  // lower segment either way, so callers should ask kc_gdtol_is_composite before using them.
  if (!tol->geo.composite) *has_direction = 0;
  return 0;
}

// The frames as the document holds them: a frame built on the toleranced
// feature for want of datum references is none.
int kc_gdtol_get_upper_drf(const Kc_Tolerance *tol, Kc_Drf **drf, int *has) {
  *drf = tol->geo.upper.drf_on_feature ? nullptr : tol->geo.upper.drf;
  *has = *drf != nullptr;
  return 0;
}

// Two conditions must hold: the tolerance is composite and the lower frame was not built on the
// feature. The pointer handed out is the tolerance's own, not a copy.
int kc_gdtol_get_lower_drf(const Kc_Tolerance *tol, Kc_Drf **drf, int *has) {
  *drf = tol->geo.composite && !tol->geo.lower.drf_on_feature ? tol->geo.lower.drf : nullptr;
  *has = *drf != nullptr;
  return 0;
}

int kc_gdtol_is_composite(const Kc_Tolerance *tol, int *res) { *res = tol->geo.composite; return 0; }

int kc_gdtol_get_modifiers(const Kc_Tolerance *tol, int flags[KC_STANDARD_MODIFIER_COUNT]) {
  // The array parameter is really a pointer, so the caller must provide room for
  // KC_STANDARD_MODIFIER_COUNT ints.
  for (int i = 0; i < KC_STANDARD_MODIFIER_COUNT; ++i) flags[i] = tol->geo.standard_modifiers[i];
  return 0;
}

int kc_gdtol_get_upper_modifier(const Kc_Tolerance *tol, Kc_Modifier *mod) { *mod = tol->geo.upper.modifier; return 0; }
int kc_gdtol_get_lower_modifier(const Kc_Tolerance *tol, Kc_Modifier *mod) { *mod = tol->geo.lower.modifier; return 0; }
// Follows use_callout, as the zone queries do: with callout 0.5 and stat 0.4 it gives 0.5 when the
// switch is set and 0.4 when it is not. The _callout and _stat variants ignore the switch.
int kc_gdtol_get_upper_size(const Kc_Tolerance *tol, double *size) {
  *size = tol->use_callout ? tol->geo.upper.size_callout : tol->geo.upper.size_stat;
  return 0;
}
int kc_gdtol_get_upper_size_callout(const Kc_Tolerance *tol, double *size) { *size = tol->geo.upper.size_callout; return 0; }
int kc_gdtol_get_upper_size_stat(const Kc_Tolerance *tol, double *size) { *size = tol->geo.upper.size_stat; return 0; }
// Does not test composite, so it returns whatever the lower segment holds.
int kc_gdtol_get_lower_size(const Kc_Tolerance *tol, double *size) {
  *size = tol->use_callout ? tol->geo.lower.size_callout : tol->geo.lower.size_stat;
  return 0;
}
int kc_gdtol_get_lower_size_callout(const Kc_Tolerance *tol, double *size) { *size = tol->geo.lower.size_callout; return 0; }
int kc_gdtol_get_lower_size_stat(const Kc_Tolerance *tol, double *size) { *size = tol->geo.lower.size_stat; return 0; }
int kc_gdtol_get_zone_shape(const Kc_Tolerance *tol, int *shape) { *shape = tol->geo.upper.shape; return 0; }
int kc_gdtol_get_lower_shape(const Kc_Tolerance *tol, int *shape) { *shape = tol->geo.lower.shape; return 0; }

int kc_gdtol_get_zone_direction(const Kc_Tolerance *tol, Kc_Feature *feature, int *has_direction,
                                Kc_Vector *direction) {
  // Uses the same helper as the full zone query, so both give the same direction for the same
  // feature.
  return SegmentDirection(tol, &tol->geo.upper, feature, has_direction, direction);
}

int kc_gdtol_get_lower_zone_direction(const Kc_Tolerance *tol, Kc_Feature *feature, int *has_direction,
                                      Kc_Vector *direction) {
  if (!tol->geo.composite) {
    *has_direction = 0;
    return 0;
  }
  return SegmentDirection(tol, &tol->geo.lower, feature, has_direction, direction);
}

// Fills in a missing upper direction. A stored one is kept, so repeated calls do nothing more once
// a direction has been found; has_direction must be cleared to have it worked out again.
int kc_gdtol_prepare_zone(Kc_Tolerance *tol) {
  if (tol->geo.upper.has_direction) return 0;
  // The four preparers share this signature, so the switch only picks one and the handling of the
  // result is written once. Other types succeed without a direction.
  int (*prepare)(Kc_Tolerance *, Kc_Vector *, int *) = nullptr;
  switch (tol->type) {
    case KC_TT_ANGULARITY: prepare = kc_angul_prepare_zone; break;
    case KC_TT_PARALLELISM: prepare = kc_parll_prepare_zone; break;
    case KC_TT_PERPENDICULARITY: prepare = kc_perpn_prepare_zone; break;
    case KC_TT_POSITION: prepare = kc_posit_prepare_zone; break;
    default: return 0;
  }
  // A local copy goes to the preparer, and it is stored only when has comes back 1, so the flag
  // and the vector change together.
  Kc_Vector dir = tol->geo.upper.direction;
  int has = 0;
  if (prepare(tol, &dir, &has)) return 1;
  if (has) {
    tol->geo.upper.direction = dir;
    tol->geo.upper.has_direction = 1;
  }
  return 0;
}

int kc_gdtol_describe(const Kc_Tolerance *tol, Kc_Report *rpt) {
  // The range is checked before the lookup, so a type outside Angularity to Symmetry ends as a
  // null line and fails before anything is printed.
  const char *type_line = tol->type >= KC_TT_ANGULARITY && tol->type <= KC_TT_SYMMETRY
                              ? kc_tol_type_describe_line(tol->type)
                              : nullptr;
  if (!type_line) {
    KC_GDTOL_POST(KC_ERR_UNEXPECTED);
    return 1;
  }
  // Filled by kc_tol_describe_begin, used as the base for the lower zone's indent, and handed back
  // to kc_tol_describe_end.
  int indent = 0;
  if (kc_tol_describe_begin(tol, rpt, &indent) || kc_rpt_print_line(rpt, type_line)) return 1;
  if (tol->type == KC_TT_STRAIGHTNESS) {
    int axis = 0;
    if (kc_strgt_applies_to_axis(tol, &axis) ||
        kc_rpt_print_line(rpt, axis ? "(Applied to derived axis/centerplane)" : "(Applied to surface element)"))
      return 1;
  }
  for (int i = 0; i < KC_STANDARD_MODIFIER_COUNT; ++i)
    if (tol->geo.standard_modifiers[i] && kc_rpt_print_line(rpt, kModifierLines[i])) return 1;
  if (kc_tol_describe_stats(tol, rpt) || DescribeZone(tol, &tol->geo.upper, rpt)) return 1;
  if (!tol->geo.composite) {
    if (kc_rpt_print_line(rpt, "Composite Tolerance: No")) return 1;
  } else {
    // The lower zone is set two columns deeper than the level restored after it: with indent 2 it
    // prints at 8, then the report goes back to 6. The || chain keeps this order and stops at the
    // first failure.
    if (kc_rpt_print_line(rpt, "Composite Tolerance: Yes") || kc_rpt_print_line(rpt, "Lower Zone Information:") ||
        kc_rpt_set_indent(rpt, indent + 6) || DescribeZone(tol, &tol->geo.lower, rpt) ||
        kc_rpt_set_indent(rpt, indent + 4))
      return 1;
  }
  return kc_tol_describe_end(tol, rpt, indent);
}
