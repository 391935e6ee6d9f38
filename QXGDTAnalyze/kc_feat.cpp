// The feature base: accessors of either record kind, type names and
// families, ancestors, collection of surfaces and points, size pairing.
// The dispatch by record kind and by type is in kc_feat_type.cpp.
#include "kc_feat.h"

#include "kc_errqu.h"
#include "kc_str.h"
#include "kc_surf.h"

namespace {

// One row per feature type: the line used in descriptions and a shorter name for other text.
struct TypeName {
  int type;
  const char *line;
  const char *short_name;
};

// The pattern types share the short name "Pattern", so a short name cannot be turned back into a
// type. The complex hole and pin read "Irregular" in the short form. A new type needs a row here
// or it is shown as unknown.
const TypeName kTypes[] = {
    {KC_FT_PLANE, "Type: Plane", "Plane"},
    {KC_FT_HOLE, "Type: Hole", "Hole"},
    {KC_FT_PIN, "Type: Pin", "Pin"},
    {KC_FT_TAPERED_HOLE, "Type: Tapered Hole", "Tapered Hole"},
    {KC_FT_TAPERED_PIN, "Type: Tapered Pin", "Tapered Pin"},
    {KC_FT_COMPLEX_HOLE, "Type: Complex Hole", "Irregular Hole"},
    {KC_FT_COMPLEX_PIN, "Type: Complex Pin", "Irregular Pin"},
    {KC_FT_SLOT, "Type: Slot", "Slot"},
    {KC_FT_TAB, "Type: Tab", "Tab"},
    {KC_FT_BALL, "Type: Ball", "Ball"},
    {KC_FT_SOCKET, "Type: Socket", "Socket"},
    {KC_FT_COAXIAL_PATTERN, "Type: Coaxial Axial Pattern", "Pattern"},
    {KC_FT_PARALLEL_AXIAL_PATTERN, "Type: Parallel Axial Pattern", "Pattern"},
    {KC_FT_SPOKE_PATTERN, "Type: Spoke Axial Pattern", "Pattern"},
    {KC_FT_PARALLEL_PLANE_PATTERN, "Type: Parallel Plane Pattern", "Pattern"},
    {KC_FT_PERP_PLANE_PATTERN, "Type: Mutually Perpendicular Plane Pattern", "Pattern"},
    {KC_FT_ELONGATED_HOLE, "Type: Elongated Hole", "Elongated Hole"},
    {KC_FT_ELONGATED_HOLE_PATTERN, "Type: Elongated Hole Pattern", "Pattern"},
    {KC_FT_COMPLEX, "Type: Complex Feature", "Complex"},
    {KC_FT_GENERAL_SURFACE, "Type: General Surface Feature", "General Surface"},
};

// Returns null for a value without a row, such as KC_FT_NONE or the unused 10; the two name
// functions turn that into their unknown text.
const TypeName *Find(int type) {
  for (const TypeName &t : kTypes)
    if (t.type == type) return &t;
  return nullptr;
}

// Works on the numeric values of Kc_FeatureType, so renumbering the enum would break it. 18 is
// left out because it is a single elongated hole, and 20, the complex feature, has its own test.
bool IsPattern(int type) { return (type >= 13 && type <= 17) || type == 19; }

// 1 internal, 2 external, 0 not a feature of size.
int SizeSense(int type) {
  // Tapered and complex holes and pins fall to the default and do not count as features of size
  // here, nor do patterns.
  switch (type) {
    case KC_FT_HOLE:
    case KC_FT_SLOT:
    case KC_FT_SOCKET:
    case KC_FT_ELONGATED_HOLE: return 1;
    case KC_FT_PIN:
    case KC_FT_TAB:
    case KC_FT_BALL: return 2;
    default: return 0;
  }
}

// Hands out the feature's own list, not a copy, so changes made through *out change the feature. A
// list that was never allocated is reported as empty with count 0 instead of being passed to the
// list module.
int ListOf(Kc_PtrList *list, Kc_PtrList **out, int *count) {
  *out = list;
  *count = 0;
  if (!list->allocated) return 0;
  return kc_ptrls_get_count(list, count);
}

}  // namespace

const char *kc_feat_type_describe_line(int type) {
  const TypeName *t = Find(type);
  return t ? t->line : "Type: Unknown";
}

const char *kc_feat_type_short_name(int type) {
  const TypeName *t = Find(type);
  return t ? t->short_name : "Unknown";
}

int kc_feat_get_name(const Kc_Feature *f, char name[KC_FEATURE_NAME_MAX + 1]) {
  // The limit is one less than the buffer size, 31 against 32, which leaves room for the
  // terminator.
  kc_str_ncopy(name, f->name, KC_FEATURE_NAME_MAX);
  return 0;
}

// The text stays owned by the feature and may be null; the caller must test it and must not free
// it.
int kc_feat_get_description(const Kc_Feature *f, char **text) {
  *text = f->description;
  return 0;
}

int kc_feat_get_kind_name(const Kc_Feature *f, char name[KC_FEATURE_NAME_MAX + 1]) {
  // The host kind text can be null, so an empty string is copied in its place.
  kc_str_ncopy(name, f->kind_name ? f->kind_name : "", KC_FEATURE_NAME_MAX);
  return 0;
}

int kc_feat_get_handle(const Kc_Feature *f, Kc_Handle *handle) {
  *handle = f->handle;
  return 0;
}

int kc_feat_get_record_kind(const Kc_Feature *f, int *kind) {
  *kind = f->record_kind;
  return 0;
}

int kc_feat_get_type(const Kc_Feature *f, int *type) {
  *type = f->type;
  return 0;
}

int kc_feat_get_frame(const Kc_Feature *f, Kc_RefFrame *frame) {
  *frame = f->frame;
  return 0;
}

int kc_feat_get_dof_mask(const Kc_Feature *f, Kc_DofMask *mask) {
  *mask = f->dof;
  return 0;
}

// Replaces the stored mask only; nothing is recomputed from the surfaces or the frame.
int kc_feat_set_dof_mask(Kc_Feature *f, const Kc_DofMask *mask) {
  f->dof = *mask;
  return 0;
}

int kc_feat_get_extent(const Kc_Feature *f, double *extent) {
  *extent = f->extent;
  return 0;
}

int kc_feat_get_mean_shift(const Kc_Feature *f, int *has, double *shift) {
  *has = f->has_mean_shift;
  *shift = f->has_mean_shift ? f->mean_shift : 0.0;
  return 0;
}

int kc_feat_get_surfaces(Kc_Feature *f, Kc_PtrList **list, int *count) { return ListOf(&f->surfaces, list, count); }

int kc_feat_get_feature_points(Kc_Feature *f, Kc_PtrList **list, int *count) {
  return ListOf(&f->points, list, count);
}

int kc_feat_get_subfeatures(Kc_Feature *f, Kc_PtrList **list, int *count) {
  return ListOf(&f->subfeatures, list, count);
}

int kc_feat_get_members(Kc_Feature *f, Kc_PtrList **list, int *count) { return ListOf(&f->members, list, count); }

int kc_feat_get_modeling_points(Kc_Feature *f, Kc_ModelPointList **list, int *count) {
  *list = &f->modeling_points;
  *count = 0;
  if (!f->modeling_points.allocated) return 0;
  return kc_mptls_get_count(&f->modeling_points, count);
}

int kc_feat_get_first_subfeature(const Kc_Feature *f, Kc_Feature **first) {
  void *p = nullptr;
  if (kc_ptrls_get(&f->subfeatures, 0, &p)) return 1;
  *first = static_cast<Kc_Feature *>(p);
  return 0;
}

int kc_feat_get_parent(const Kc_Feature *f, Kc_Feature **parent, int *is_member) {
  *parent = f->parent;
  *is_member = f->parent ? 1 : 0;
  return 0;
}

int kc_feat_has_ancestor(const Kc_Feature *f, const Kc_Feature *a, int *found) {
  *found = 0;
  // Climbs the parent links until it meets a or the null parent at the top, so the links must
  // never form a loop.
  for (const Kc_Feature *p = f->parent; p; p = p->parent) {
    if (p == a) {
      *found = 1;
      break;
    }
  }
  return 0;
}

int kc_feat_is_pattern(const Kc_Feature *f, int *res) {
  *res = IsPattern(f->type) ? 1 : 0;
  return 0;
}

int kc_feat_is_complex(const Kc_Feature *f, int *res) {
  *res = f->type == KC_FT_COMPLEX ? 1 : 0;
  return 0;
}

int kc_feat_get_pattern_flags(const Kc_Feature *f, int *pattern, int *complex, int *either) {
  // Both calls return 0 in all cases, so their results need no check before the flags are
  // combined.
  kc_feat_is_pattern(f, pattern);
  kc_feat_is_complex(f, complex);
  *either = (*pattern || *complex) ? 1 : 0;
  return 0;
}

int kc_feat_get_type_short_name(const Kc_Feature *f, char name[KC_FEATURE_NAME_MAX + 1]) {
  kc_str_ncopy(name, kc_feat_type_short_name(f->type), KC_FEATURE_NAME_MAX);
  return 0;
}

int kc_feat_get_local_z(const Kc_Feature *f, Kc_Vector *z, int *has) {
  *has = 0;
  // Covers plane to tab (1 to 9) and the elongated hole. For balls, sockets, patterns and the
  // remaining types *z is not written, so the caller must look at *has first.
  if ((f->type >= 1 && f->type <= 9) || f->type == KC_FT_ELONGATED_HOLE) {
    *z = f->frame.z_axis;
    *has = 1;
  }
  return 0;
}

namespace {

// Shared by the surface and point collectors; which selects the list to read from f and from its
// members. The members list already holds all depths, so there is no recursion, which would append
// nested features more than once.
int Collect(Kc_Feature *f, Kc_PtrList Kc_Feature::*which, Kc_PtrList *list, int *count) {
  *count = 0;
  // A list that was never allocated counts as empty and is skipped.
  if ((f->*which).allocated && kc_ptrls_append_list(list, &(f->*which))) return 1;
  int n = 0;
  if (f->members.allocated && kc_ptrls_get_count(&f->members, &n)) return 1;
  for (int i = 0; i < n; ++i) {
    void *m = nullptr;
    if (kc_ptrls_get(&f->members, i, &m)) return 1;
    Kc_Feature *member = static_cast<Kc_Feature *>(m);
    if ((member->*which).allocated && kc_ptrls_append_list(list, &(member->*which))) return 1;
  }
  // The count is the length of the whole list, including anything the caller had put in before.
  // Starting empty, a pattern without surfaces and with two members of four surfaces each gives 8.
  return kc_ptrls_get_count(list, count);
}

}  // namespace

int kc_feat_collect_all_surfaces(Kc_Feature *f, Kc_PtrList *list, int *count) {
  return Collect(f, &Kc_Feature::surfaces, list, count);
}

int kc_feat_collect_all_points(Kc_Feature *f, Kc_PtrList *list, int *count) {
  return Collect(f, &Kc_Feature::points, list, count);
}

// The surfaces are compared with the first one, not with each other. A mismatch is a normal 0
// return with *alike 0 and *first null, since both outputs are filled only after the loop has
// passed them all; 1 means a list call or the comparison failed.
int kc_feat_surfaces_alike(Kc_Feature *f, int kind, int (*same)(const Kc_Surface *, const Kc_Surface *, int *),
                           Kc_Surface **first, int *alike) {
  *alike = 0;
  *first = nullptr;
  int ns = 0, nf = 0;
  if (kc_ptrls_get_count(&f->subfeatures, &nf) || kc_ptrls_get_count(&f->surfaces, &ns)) return 1;
  // Anything with subfeatures is refused, and so is a feature without surfaces, which would
  // otherwise pass the loop unchecked.
  if (nf != 0 || ns == 0) return 0;
  Kc_Surface *head = nullptr;
  for (int i = 0; i < ns; ++i) {
    void *p = nullptr;
    if (kc_ptrls_get(&f->surfaces, i, &p)) return 1;
    Kc_Surface *s = static_cast<Kc_Surface *>(p);
    if (s->kind != kind) return 0;
    // The first surface is the reference and is checked for kind only, so a single surface of the
    // right kind is enough.
    if (i == 0) {
      head = s;
      continue;
    }
    int eq = 0;
    if (same(head, s, &eq)) return 1;
    if (!eq) return 0;
  }
  *first = head;
  *alike = 1;
  return 0;
}

int kc_feat_size_relation(const Kc_Feature *a, const Kc_Feature *b, int *compatible, int *same_sense) {
  *compatible = 0;
  *same_sense = 0;
  // A hole and a slot give 1 and 1: compatible, same sense. A hole and a pin give 1 and 2:
  // compatible, opposite sense. A hole and a plane give 1 and 0, so both results stay 0.
  const int sa = SizeSense(a->type), sb = SizeSense(b->type);
  if (!sa || !sb) return 0;
  *compatible = 1;
  *same_sense = sa == sb ? 1 : 0;
  return 0;
}
