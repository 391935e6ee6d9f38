// The feature-pair record: creation, release, field access, the report and
// the two range lookups over a list of pairs.
#include <string>

#include "kc_errqu.h"
#include "kc_feat.h"
#include "kc_fpair.h"
#include "kc_fpair_impl.h"
#include "kc_ptrls.h"
#include "kc_rpt.h"

// Builds a heap record that ties one to three object features to one to three target features,
// then reads it back, prints it and searches lists of such records. Placements, sizes, flags and
// the plane are copied in, while features are kept as plain pointers, so they must outlive the
// pair. Creation enforces the counts and non-null features that the later loops rely on. The two
// lookups compare feature pointers while climbing parent links, so a subfeature is matched through
// the feature that contains it.
int kc_fpair_create(Kc_FeaturePair **out, Kc_Feature *const *objects, int object_count,
                    const Kc_Transform *object_placement, Kc_Feature *const *targets, int target_count,
                    const Kc_Transform *target_placement, int floats, int fastener, double object_size,
                    double target_size, int has_plane, const Kc_Plane *plane) {
  if (!out) return KC_FPAIR_FAIL(KC_ERR_INVALID);
  *out = nullptr;
  // The upper bounds protect the fixed arrays in the record, which the copy loops below fill
  // without further checks. A null plane is accepted and handled later.
  if (!objects || !targets || !object_placement || !target_placement || object_count < 1 ||
      object_count > KC_FPAIR_MAX_FEATURES || target_count < 1 || target_count > KC_FPAIR_MAX_FEATURES)
    return KC_FPAIR_FAIL(KC_ERR_INVALID);
  // Both sides are checked before the allocation, so a rejected argument leaves nothing to
  // release.
  for (int i = 0; i < object_count; ++i)
    if (!objects[i]) return KC_FPAIR_FAIL(KC_ERR_INVALID);
  for (int i = 0; i < target_count; ++i)
    if (!targets[i]) return KC_FPAIR_FAIL(KC_ERR_INVALID);
  auto *p = static_cast<Kc_FeaturePair *>(kc_malloc(sizeof(Kc_FeaturePair)));
  if (!p) return KC_FPAIR_FAIL(KC_ERR_NO_MEMORY);
  *p = Kc_FeaturePair{};
  // Slots beyond the count stay null from the value initialisation above.
  for (int i = 0; i < object_count; ++i) p->object[i] = objects[i];
  p->object_count = object_count;
  p->object_placement = *object_placement;
  for (int i = 0; i < target_count; ++i) p->target[i] = targets[i];
  p->target_count = target_count;
  p->target_placement = *target_placement;
  p->floats = floats;
  p->fastener = fastener;
  p->object_fastener_size = object_size;
  p->target_fastener_size = target_size;
  p->has_plane = has_plane;
  // has_plane is stored as given, whether or not plane is null; readers go by the flag, not by the
  // contents of the plane.
  if (plane)
    p->plane = *plane;
  else
    kc_plane_init(&p->plane);
  *out = p;
  return 0;
}

int kc_fpair_free(Kc_FeaturePair *pair) {
  kc_free(pair);
  return 0;
}

// The returned arrays lie inside the record: they are valid until kc_fpair_free, and writing to
// them changes the pair.
int kc_fpair_get_features(Kc_FeaturePair *pair, Kc_Feature ***objects, int *object_count, Kc_Feature ***targets,
                          int *target_count) {
  if (!pair) return KC_FPAIR_FAIL(KC_ERR_INVALID);
  *objects = pair->object;
  *object_count = pair->object_count;
  *targets = pair->target;
  *target_count = pair->target_count;
  return 0;
}

int kc_fpair_get_features_and_placements(const Kc_FeaturePair *pair, Kc_Feature *objects[KC_FPAIR_MAX_FEATURES],
                                         int *object_count, Kc_Transform *object_placement,
                                         Kc_Feature *targets[KC_FPAIR_MAX_FEATURES], int *target_count,
                                         Kc_Transform *target_placement) {
  if (!pair) return KC_FPAIR_FAIL(KC_ERR_INVALID);
  for (int i = 0; i < pair->object_count; ++i) objects[i] = pair->object[i];
  *object_count = pair->object_count;
  *object_placement = pair->object_placement;
  for (int i = 0; i < pair->target_count; ++i) targets[i] = pair->target[i];
  *target_count = pair->target_count;
  *target_placement = pair->target_placement;
  return 0;
}

int kc_fpair_get_all(const Kc_FeaturePair *pair, Kc_Feature *objects[KC_FPAIR_MAX_FEATURES], int *object_count,
                     Kc_Transform *object_placement, Kc_Feature *targets[KC_FPAIR_MAX_FEATURES], int *target_count,
                     Kc_Transform *target_placement, int *floats, int *fastener, double *object_size,
                     double *target_size, int *has_plane, Kc_Plane *plane) {
  // The callee has already posted its error, so a failure is passed on without posting a second
  // one. Past this point pair is known to be non-null.
  if (kc_fpair_get_features_and_placements(pair, objects, object_count, object_placement, targets, target_count,
                                           target_placement))
    return 1;
  *floats = pair->floats;
  *fastener = pair->fastener;
  *object_size = pair->object_fastener_size;
  *target_size = pair->target_fastener_size;
  *has_plane = pair->has_plane;
  *plane = pair->plane;
  return 0;
}

// The plane is copied out even when has_plane is 0, so test the flag before using it.
int kc_fpair_get_plane(const Kc_FeaturePair *pair, int *has_plane, Kc_Plane *plane) {
  if (!pair) return KC_FPAIR_FAIL(KC_ERR_INVALID);
  *has_plane = pair->has_plane;
  *plane = pair->plane;
  return 0;
}

namespace {

// Replaces the whole line, which lets the caller reuse one string and append its suffixes
// afterwards. Lead "(Obj) ", name A and type B give "(Obj) A [B]".
int FeatureLine(const char *lead, Kc_Feature *f, std::string *line) {
  char name[KC_FEATURE_NAME_MAX + 1] = "";
  char type[KC_FEATURE_NAME_MAX + 1] = "";
  if (kc_feat_get_name(f, name) || kc_feat_get_type_short_name(f, type)) return 1;
  *line = kcfpair::Format("%s%s [%s]", lead, name, type);
  return 0;
}

}  // namespace

int kc_fpair_describe(const Kc_FeaturePair *pair, Kc_Report *rpt) {
  if (!pair || !rpt) return KC_FPAIR_FAIL(KC_ERR_INVALID);
  int indent = 0;
  // The heading is printed at the caller's indent, which is saved before being raised. With an
  // indent of 2, the detail lines start at 6 and the last call goes back to 2.
  if (kc_rpt_print_underlined(rpt, "Feature Pair", '-') || kc_rpt_get_indent(rpt, &indent) ||
      kc_rpt_set_indent(rpt, indent + 4))
    return 1;
  std::string line;
  for (int i = 0; i < pair->object_count; ++i) {
    // The six blanks match the width of the label, so further names line up under the first.
    if (FeatureLine(i == 0 ? "(Obj) " : "      ", pair->object[i], &line)) return 1;
    // Floating is reported on object lines only, while the fastener suffix appears on both sides,
    // each with its own size. A floating pair with object size 0.25 ends in " (Floats)(0.2500
    // Fastener)".
    if (pair->floats) line += " (Floats)";
    if (pair->fastener) line += kcfpair::Format("(%.4f Fastener)", pair->object_fastener_size);
    if (kc_rpt_print_line(rpt, line.c_str())) return 1;
  }
  for (int i = 0; i < pair->target_count; ++i) {
    if (FeatureLine(i == 0 ? "(Tar) " : "      ", pair->target[i], &line)) return 1;
    if (pair->fastener) line += kcfpair::Format("(%.4f Fastener)", pair->target_fastener_size);
    if (kc_rpt_print_line(rpt, line.c_str())) return 1;
  }
  if (pair->has_plane) {
    const Kc_Plane &p = pair->plane;
    line = kcfpair::Format("Plane of Movement: (Pt) %.2f,%.2f,%.2f (Norm) %.2fi+%.2fj+%.2fk", p.point.x, p.point.y,
                           p.point.z, p.normal.i, p.normal.j, p.normal.k);
    if (kc_rpt_print_line(rpt, line.c_str())) return 1;
  }
  return kc_rpt_set_indent(rpt, indent);
}

namespace {

// Compares pointers, so a different feature with the same name does not match.
bool Holds(Kc_Feature *const *side, int count, const Kc_Feature *f) {
  for (int i = 0; i < count; ++i)
    if (side[i] == f) return true;
  return false;
}

// f or its nearest ancestor that the side holds.
bool HoldsOrAncestor(Kc_Feature *const *side, int count, const Kc_Feature *f) {
  // Starts with f itself and ends at the null parent of the root; a null f therefore gives false.
  for (const Kc_Feature *a = f; a; a = a->parent)
    if (Holds(side, count, a)) return true;
  return false;
}

}  // namespace

// Read *pair only when *found is 1, because it is written for each pair examined before the match
// is decided. An empty range or a miss returns 0 with *found 0.
int kc_fpair_find_pair_of(const Kc_PtrList *pairs, int first, int last, const Kc_Feature *a, const Kc_Feature *b,
                          Kc_FeaturePair **pair, int *found) {
  *found = 0;
  for (int i = first; i <= last; ++i) {
    Kc_FeaturePair *p = nullptr;
    if (kcfpair::GetPair(pairs, i, &p)) return 1;
    *pair = p;
    // The sides are not interchangeable: a is sought among objects and b among targets, so the
    // reverse pairing needs a second call.
    if (!HoldsOrAncestor(p->object, p->object_count, a)) continue;
    if (HoldsOrAncestor(p->target, p->target_count, b)) {
      *found = 1;
      return 0;
    }
  }
  return 0;
}

int kc_fpair_find_placement_of(const Kc_PtrList *pairs, int first, int last, const Kc_Feature *f,
                               Kc_Transform *placement, int *found) {
  *found = 0;
  for (int i = first; i <= last; ++i) {
    Kc_FeaturePair *p = nullptr;
    if (kcfpair::GetPair(pairs, i, &p)) return 1;
    // Within a pair the nearest level wins: if the target side holds f and the object side holds
    // its parent, the target placement is returned. Object goes first only at the same level. Pair
    // order outranks nearness, so an earlier pair holding a distant ancestor beats a later one
    // holding f.
    for (const Kc_Feature *a = f; a; a = a->parent) {
      if (Holds(p->object, p->object_count, a)) {
        *placement = p->object_placement;
        *found = 1;
        return 0;
      }
      if (Holds(p->target, p->target_count, a)) {
        *placement = p->target_placement;
        *found = 1;
        return 0;
      }
    }
  }
  // No match is not an error: *found stays 0 and *placement is left unwritten.
  return 0;
}
