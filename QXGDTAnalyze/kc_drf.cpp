// Datum reference frame record: creation, release, name, description,
// queries and the two comparisons by which equal frames are shared.
#include "kc_cfmt.h"
#include "kc_drf.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "kc_assem.h"
#include "kc_datum.h"
#include "kc_dtrgt.h"
#include "kc_errqu.h"
#include "kc_feat.h"
#include "kc_fpair.h"
#include "kc_line.h"
#include "kc_point.h"
#include "kc_rpt.h"
#include "kc_str.h"

// Keeps the record of a datum reference frame: three ranked levels, each with datums, parallel
// modifiers, feature pairs, masks and a virtual geometry, plus a list of other datums. Creation
// yields an empty record with neutral masks; the name builder, the description, the getters and
// the rule queries then read what has been filled in. Equality and subset tests both go through
// SameLevel, which compares datums with modifiers, then the mask, then the geometry. Getters for
// lists, modifiers, name and move hand out pointers into the record, valid until kc_drf_free.
#define KC_DRF_POST(code) kc_errqu_post((code), "kc_drf", __LINE__, "")

namespace {

constexpr size_t kNameMax = 80;

// An empty level constrains nothing, but its mask starts with all twelve flags set, unlike the
// other two masks.
void InitLevelMasks(Kc_DrfLevel *l) {
  kc_dof_set_none(&l->masked_dof);
  kc_dof_set_all(&l->mask);
  kc_dof_set_none(&l->geometry_dof);
  l->modifiers = nullptr;
  l->geometry_given = 0;
  l->kind = KC_VG_NONE;
  l->unresolved = 0;
  l->redundant = 0;
}

int InitLevel(Kc_DrfLevel *l) {
  InitLevelMasks(l);
  if (kc_ptrls_init(&l->datums, 1)) return 1;
  return kc_ptrls_init(&l->pairs, 1);
}

// A null modifier counts as KC_MOD_NONE, and a value without a symbol gives an empty text, so the
// result can be appended without a test.
const char *ModSymbol(const Kc_Modifier *m) {
  switch (m ? m->value : KC_MOD_NONE) {
    case KC_MOD_MMC: return "(M)";
    case KC_MOD_RFS: return "(S)";
    case KC_MOD_LMC: return "(L)";
    default: return "";
  }
}

// Appends one level's text to out. Entry i of mods belongs to datum i, so the two must stay in
// step: datums A and B with MMC on the first give "A(M)-B". A blank datum name shows as "*", and
// an empty list adds nothing.
int Segment(const Kc_PtrList *datums, const Kc_Modifier *mods, std::string *out) {
  int n = 0;
  if (kc_ptrls_get_count(datums, &n)) return 1;
  for (int i = 0; i < n; ++i) {
    void *p = nullptr;
    if (kc_ptrls_get(datums, i, &p)) return 1;
    const Kc_Datum *d = static_cast<const Kc_Datum *>(p);
    *out += kc_str_is_blank(d->name) ? "*" : d->name;
    *out += ModSymbol(mods ? &mods[i] : nullptr);
    if (i + 1 < n) *out += "-";
  }
  return 0;
}

int Count(const Kc_PtrList *l, int *n) { return kc_ptrls_get_count(l, n); }

// Every datum of a's list is in b's with the same modifier at the found place.
int SameDatums(const Kc_PtrList *ad, const Kc_Modifier *am, const Kc_PtrList *bd, const Kc_Modifier *bm, int *same) {
  *same = 0;
  int na = 0, nb = 0;
  if (Count(ad, &na) || Count(bd, &nb)) return 1;
  // Two empty lists pass this test and skip the loop, so their modifier arrays may be null.
  if (na != nb) return 0;
  for (int i = 0; i < na; ++i) {
    void *p = nullptr;
    if (kc_ptrls_get(ad, i, &p)) return 1;
    int index = 0, found = 0;
    if (kc_ptrls_find_from(bd, 0, p, &index, &found)) return 1;
    if (!found) return 0;
    int eq = 0;
    // The modifier is taken at the place where the datum was found, not at i. Order within a level
    // therefore does not matter: A(M)-B matches B-A(M), but not B(M)-A.
    kc_mod_equal(&am[i], &bm[index], &eq);
    if (!eq) return 0;
  }
  *same = 1;
  return 0;
}

// Kinds without a case here, such as KC_VG_NONE, have no geometry to compare and keep the answer
// 1.
int SameGeometry(int kind, const Kc_DrfLevel *a, const Kc_DrfLevel *b, int *same) {
  *same = 1;
  switch (kind) {
    case KC_VG_POINT: return kc_point_is_coincident(&a->point, &b->point, same);
    case KC_VG_AXIS:
    case KC_VG_AXIS_PATTERN:
    case KC_VG_VBLOCK: return kc_line_is_collinear(&a->line, &b->line, same);
    case KC_VG_PLANE: return kc_plane_is_parallel(&a->plane, &b->plane, same);
    default: return 0;
  }
}

// compare_kinds 0: the geometry test is chosen by a's kind alone.
int SameLevel(const Kc_DrfLevel *a, const Kc_DrfLevel *b, int compare_kinds, int *same) {
  if (SameDatums(&a->datums, a->modifiers, &b->datums, b->modifiers, same)) return 1;
  if (!*same) return 0;
  *same = 0;
  // The whole word is compared, so bits 12 to 31 must agree as well as the twelve flags.
  if (a->mask.word != b->mask.word) return 0;
  if (compare_kinds && a->kind != b->kind) return 0;
  // With compare_kinds 0 the kinds may differ; the member of b read here is then the one that
  // belongs to a's kind.
  return SameGeometry(a->kind, a, b, same);
}

int FreeLevelPairs(Kc_PtrList *pairs) {
  int n = 0;
  if (Count(pairs, &n)) return 1;
  for (int i = n - 1; i >= 0; --i) {
    void *p = nullptr;
    if (kc_ptrls_get(pairs, i, &p)) return 1;
    Kc_FeaturePair *pair = static_cast<Kc_FeaturePair *>(p);
    Kc_Feature **objects = nullptr, **targets = nullptr;
    int no = 0, nt = 0;
    if (kc_fpair_get_features(pair, &objects, &no, &targets, &nt)) return 1;
    // The target features are freed with the pair, while the objects are left alone. This must
    // come before kc_fpair_free, since the arrays were obtained from the pair.
    for (int k = 0; k < nt; ++k)
      if (targets[k] && kc_feat_free(targets[k])) return 1;
    if (kc_fpair_free(pair)) return 1;
  }
  return 0;
}

int GetLevel(Kc_DrfLevel *l, Kc_PtrList **datums, Kc_Modifier **mods, int *count) {
  *datums = &l->datums;
  *mods = l->modifiers;
  return Count(&l->datums, count);
}

// The attribute lets GCC and Clang check the arguments from the third on against the format in the
// second.
int Printf(Kc_Report *rpt, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
int Printf(Kc_Report *rpt, const char *fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  kc_cfmt_vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return kc_rpt_print_line(rpt, buf);
}

int DescribeMask(Kc_Report *rpt, const char *title, const Kc_DofMask *m) {
  if (kc_rpt_print_line(rpt, title)) return 1;
  return kc_dof_describe(m, rpt);
}

}  // namespace

// The record is stored in out before its lists are set up, so after a failed list the caller still
// holds a partial record to release with kc_drf_free. The tolerance argument is not used.
int kc_drf_create(Kc_Drf **out, Kc_Tolerance *, Kc_Part *part) {
  *out = nullptr;
  Kc_Drf *d = static_cast<Kc_Drf *>(kc_malloc(sizeof(Kc_Drf)));
  if (!d) {
    KC_DRF_POST(KC_ERR_NO_MEMORY);
    return 1;
  }
  // Null pointers and unallocated lists are what kc_drf_free tests for, so zeroing must come
  // before any step that can fail.
  std::memset(d, 0, sizeof *d);
  *out = d;
  d->part = part;
  kc_dof_set_none(&d->dof);
  kc_dof_set_none(&d->unmasked_dof);
  if (InitLevel(&d->primary) || InitLevel(&d->secondary) || InitLevel(&d->tertiary)) return 1;
  return kc_ptrls_init(&d->other_datums, 1);
}

// Releases the move, then the contents of the pairs, then the lists that hold them, and the record
// itself last. The datums belong to their part and are not freed. A null record is accepted, and a
// failing step returns 1 with the remainder still allocated.
int kc_drf_free(Kc_Drf *drf) {
  if (!drf) return 0;
  if (drf->move) {
    if (kc_assem_free(drf->move)) return 1;
    // Cleared so that a second call after a later failure does not free the move twice.
    drf->move = nullptr;
  }
  Kc_DrfLevel *levels[3] = {&drf->primary, &drf->secondary, &drf->tertiary};
  // Pairs are emptied in a pass of their own because freeing a list does not by itself free the
  // pairs and target features made for it.
  for (Kc_DrfLevel *l : levels)
    if (l->pairs.allocated && FreeLevelPairs(&l->pairs)) return 1;
  for (Kc_DrfLevel *l : levels) {
    if (l->datums.allocated && kc_ptrls_free(&l->datums)) return 1;
    l->modifiers = static_cast<Kc_Modifier *>(kc_free(l->modifiers));
    if (l->pairs.allocated && kc_ptrls_free(&l->pairs)) return 1;
  }
  if (drf->other_datums.allocated && kc_ptrls_free(&drf->other_datums)) return 1;
  kc_free(drf->other_modifiers);
  kc_free(drf->name);
  kc_free(drf);
  return 0;
}

// Builds a text such as "[A(M)|B]" for A with MMC as primary and B as secondary, limited to 80
// characters. The result is a new heap string handed to the caller; drf itself is not changed.
int kc_drf_build_name(const Kc_Drf *drf, char **name) {
  const Kc_PtrList *lists[4] = {&drf->primary.datums, &drf->secondary.datums, &drf->tertiary.datums,
                                &drf->other_datums};
  const Kc_Modifier *mods[4] = {drf->primary.modifiers, drf->secondary.modifiers, drf->tertiary.modifiers,
                                drf->other_modifiers};
  int counts[4];
  for (int i = 0; i < 4; ++i)
    if (Count(lists[i], &counts[i])) return 1;
  std::string text;
  // Memory that runs out while the name is put together is error 11.
  try {
    text = "[";
    for (int i = 0; i < 4; ++i) {
      std::string seg;
      if (Segment(lists[i], mods[i], &seg)) return 1;
      int later = 0;
      for (int k = i + 1; k < 4; ++k) later += counts[k];
      // A bar is written when some later list has datums, so an empty level in between stays
      // visible: primary A and tertiary C give "[A||C]". The closing bracket comes with the fourth
      // list.
      seg += i == 3 ? "]" : (later ? "|" : "");
      // A segment is added whole or not at all. With 60 characters so far and a segment of 25, the
      // sum of 85 is over the limit, so the segment is dropped and "...]" makes 64.
      if (text.size() + seg.size() <= kNameMax) {
        text += seg;
        continue;
      }
      const std::string closing = "...]";
      // Up to 76 characters leave room for the four closing ones, and 77 to 79 for the bracket
      // alone. At exactly 80 the last four characters are overwritten, so the length stays 80.
      if (text.size() + closing.size() <= kNameMax)
        text += closing;
      else if (text.size() + 1 <= kNameMax)
        text += "]";
      else
        text.replace(kNameMax - closing.size(), closing.size(), closing);
      break;
    }
  } catch (const std::bad_alloc &) {
    KC_DRF_POST(KC_ERR_NO_MEMORY);
    return 1;
  }
  char *copy = kc_str_dup(text.c_str());
  if (!copy) {
    KC_DRF_POST(KC_ERR_NO_MEMORY);
    return 1;
  }
  *name = copy;
  return 0;
}

// Prints the geometry of each level, the masks, the frame, the datums by level and finally the
// move. The title stands at the caller's indent, the body 4 further in and the datums 8; the
// starting indent is restored at the end.
int kc_drf_describe(const Kc_Drf *drf, Kc_Report *rpt) {
  int indent = 0;
  kc_rpt_get_indent(rpt, &indent);
  // A record fresh from kc_drf_create has a null name, from which a std::string must not be built.
  std::string title = std::string("DRF ") + (drf->name ? drf->name : "");
  if (kc_rpt_print_underlined(rpt, title.c_str(), '-')) return 1;
  kc_rpt_set_indent(rpt, indent + 4);
  if (kc_rpt_print_line(rpt, "Virtual Geometry:")) return 1;
  const Kc_DrfLevel *levels[3] = {&drf->primary, &drf->secondary, &drf->tertiary};
  for (const Kc_DrfLevel *l : levels) {
    int r = 0;
    const Kc_Point &p = l->point;
    const Kc_Line &ln = l->line;
    const Kc_Plane &pl = l->plane;
    // The kind tells which of point, line and plane is meaningful; the three axis-like kinds share
    // the line.
    switch (l->kind) {
      case KC_VG_NONE: r = kc_rpt_print_line(rpt, " (None)"); break;
      case KC_VG_POINT: r = Printf(rpt, " Point (%.2lf, %.2lf, %.2f)", p.x, p.y, p.z); break;
      case KC_VG_AXIS:
      case KC_VG_AXIS_PATTERN:
      case KC_VG_VBLOCK: {
        const char *what = l->kind == KC_VG_AXIS ? "Axis" : l->kind == KC_VG_VBLOCK ? "VBlock" : "Axis Pattern";
        r = Printf(rpt, " %s (%.2lf, %.2lf, %.2f),(%.2lf, %.2lf, %.2f)", what, ln.Pt1.x, ln.Pt1.y, ln.Pt1.z, ln.Pt2.x,
                   ln.Pt2.y, ln.Pt2.z);
        break;
      }
      case KC_VG_PLANE:
        r = Printf(rpt, " Plane (%.2lf, %.2lf, %.2f),(%.2lfi+%.2lfj+%.2f)", pl.point.x, pl.point.y, pl.point.z,
                   pl.normal.i, pl.normal.j, pl.normal.k);
        break;
      case KC_VG_OTHER: r = kc_rpt_print_line(rpt, " Other"); break;
      default: KC_DRF_POST(KC_ERR_UNEXPECTED); return 1;
    }
    if (r) return 1;
  }
  if (DescribeMask(rpt, "DOF:", &drf->dof) || DescribeMask(rpt, "Unmasked DOF:", &drf->unmasked_dof)) return 1;
  if (kc_rpt_print_line(rpt, "In Frame:") || kc_reffr_describe(&drf->frame, rpt)) return 1;
  static const char *const kTitles[3] = {"Primary Datums:", "Secondary Datums:", "Tertiary Datums:"};
  for (int i = 0; i < 3; ++i) {
    const Kc_DrfLevel *l = levels[i];
    if (kc_rpt_print_line(rpt, kTitles[i])) return 1;
    kc_rpt_set_indent(rpt, indent + 8);
    int n = 0;
    if (Count(&l->datums, &n)) return 1;
    // The masks of a level are printed just when it has datums; an empty level shows None.
    if (n == 0) {
      if (kc_rpt_print_line(rpt, "None")) return 1;
    } else {
      for (int k = 0; k < n; ++k) {
        void *p = nullptr;
        if (kc_ptrls_get(&l->datums, k, &p) || kc_datum_describe(static_cast<Kc_Datum *>(p), rpt)) return 1;
      }
      if (DescribeMask(rpt, "Masked DOF:", &l->masked_dof) || DescribeMask(rpt, "Mask:", &l->mask) ||
          DescribeMask(rpt, "Original DOF:", &l->geometry_dof))
        return 1;
    }
    kc_rpt_set_indent(rpt, indent + 4);
  }
  int n = 0;
  if (Count(&drf->other_datums, &n)) return 1;
  // Unlike the three ranked levels, the other datums get no heading when there are none.
  if (n > 0) {
    if (kc_rpt_print_line(rpt, "Other Datums:")) return 1;
    kc_rpt_set_indent(rpt, indent + 8);
    for (int k = 0; k < n; ++k) {
      void *p = nullptr;
      if (kc_ptrls_get(&drf->other_datums, k, &p) || kc_datum_describe(static_cast<Kc_Datum *>(p), rpt)) return 1;
    }
    kc_rpt_set_indent(rpt, indent + 4);
  }
  // A frame that was never computed has no move to describe.
  if (drf->move && kc_assem_describe(drf->move, rpt)) return 1;
  kc_rpt_set_indent(rpt, indent);
  return 0;
}

int kc_drf_get_primary(Kc_Drf *drf, Kc_PtrList **d, Kc_Modifier **m, int *c) { return GetLevel(&drf->primary, d, m, c); }
int kc_drf_get_secondary(Kc_Drf *drf, Kc_PtrList **d, Kc_Modifier **m, int *c) {
  return GetLevel(&drf->secondary, d, m, c);
}
int kc_drf_get_tertiary(Kc_Drf *drf, Kc_PtrList **d, Kc_Modifier **m, int *c) {
  return GetLevel(&drf->tertiary, d, m, c);
}
// The other datums carry modifiers but no masks, pairs or geometry, so they are kept outside
// Kc_DrfLevel and need their own getter.
int kc_drf_get_other(Kc_Drf *drf, Kc_PtrList **d, Kc_Modifier **m, int *c) {
  *d = &drf->other_datums;
  *m = drf->other_modifiers;
  return Count(&drf->other_datums, c);
}

int kc_drf_get_counts(const Kc_Drf *drf, int *primary, int *secondary, int *tertiary, int *other) {
  if (Count(&drf->primary.datums, primary) || Count(&drf->secondary.datums, secondary)) return 1;
  if (Count(&drf->tertiary.datums, tertiary)) return 1;
  return Count(&drf->other_datums, other);
}

// Appends to the caller's list without clearing it, from primary to other. The count is that of
// the whole list, including entries it held before.
int kc_drf_collect_datums(Kc_Drf *drf, Kc_PtrList *list, int *count) {
  const Kc_PtrList *lists[4] = {&drf->primary.datums, &drf->secondary.datums, &drf->tertiary.datums,
                                &drf->other_datums};
  for (const Kc_PtrList *l : lists)
    if (kc_ptrls_append_list(list, l)) return 1;
  return Count(list, count);
}

// The name remains the record's property, must not be freed by the caller, and is null until one
// has been set.
int kc_drf_get_name(const Kc_Drf *drf, char **name) { *name = drf->name; return 0; }
// Mask and frame are handed out together because the flags have a meaning only in the axes of that
// frame.
int kc_drf_get_dof(const Kc_Drf *drf, Kc_DofMask *mask, Kc_RefFrame *frame) {
  *mask = drf->dof;
  *frame = drf->frame;
  return 0;
}
int kc_drf_get_dof_full(const Kc_Drf *drf, Kc_DofMask *dof, Kc_DofMask *unmasked, Kc_RefFrame *frame) {
  *dof = drf->dof;
  *unmasked = drf->unmasked_dof;
  *frame = drf->frame;
  return 0;
}
int kc_drf_get_frame(const Kc_Drf *drf, Kc_RefFrame *frame) { *frame = drf->frame; return 0; }
// The record keeps ownership of the move, and the pointer is null for a frame that has not been
// computed.
int kc_drf_get_move(const Kc_Drf *drf, Kc_AssemblyMove **move) { *move = drf->move; return 0; }
int kc_drf_get_part(const Kc_Drf *drf, Kc_Part **part) { *part = drf->part; return 0; }

int kc_drf_get_primary_pairs(Kc_Drf *drf, Kc_PtrList **p, int *c) { *p = &drf->primary.pairs; return Count(*p, c); }
int kc_drf_get_secondary_pairs(Kc_Drf *drf, Kc_PtrList **p, int *c) {
  *p = &drf->secondary.pairs;
  return Count(*p, c);
}
int kc_drf_get_tertiary_pairs(Kc_Drf *drf, Kc_PtrList **p, int *c) { *p = &drf->tertiary.pairs; return Count(*p, c); }

// Gives the level's masked_dof; the geometry's own freedoms and the mask come from
// kc_drf_get_primary_masks.
int kc_drf_get_primary_dof(const Kc_Drf *drf, Kc_DofMask *m, Kc_RefFrame *f) {
  *m = drf->primary.masked_dof;
  *f = drf->frame;
  return 0;
}
int kc_drf_get_secondary_dof(const Kc_Drf *drf, Kc_DofMask *m, Kc_RefFrame *f) {
  *m = drf->secondary.masked_dof;
  *f = drf->frame;
  return 0;
}
int kc_drf_get_tertiary_dof(const Kc_Drf *drf, Kc_DofMask *m, Kc_RefFrame *f) {
  *m = drf->tertiary.masked_dof;
  *f = drf->frame;
  return 0;
}

namespace {
// The order is geometry, mask, masked. The three outputs have the same type, so the compiler will
// not notice swapped arguments.
int Masks(const Kc_Drf *drf, const Kc_DrfLevel *l, Kc_DofMask *g, Kc_DofMask *m, Kc_DofMask *md, Kc_RefFrame *f) {
  *g = l->geometry_dof;
  *m = l->mask;
  *md = l->masked_dof;
  *f = drf->frame;
  return 0;
}
}  // namespace

int kc_drf_get_primary_masks(const Kc_Drf *drf, Kc_DofMask *g, Kc_DofMask *m, Kc_DofMask *md, Kc_RefFrame *f) {
  return Masks(drf, &drf->primary, g, m, md, f);
}
int kc_drf_get_secondary_masks(const Kc_Drf *drf, Kc_DofMask *g, Kc_DofMask *m, Kc_DofMask *md, Kc_RefFrame *f) {
  return Masks(drf, &drf->secondary, g, m, md, f);
}
int kc_drf_get_tertiary_masks(const Kc_Drf *drf, Kc_DofMask *g, Kc_DofMask *m, Kc_DofMask *md, Kc_RefFrame *f) {
  return Masks(drf, &drf->tertiary, g, m, md, f);
}
int kc_drf_get_secondary_extra(const Kc_Drf *drf, int *unresolved, int *redundant) {
  *unresolved = drf->secondary.unresolved;
  *redundant = drf->secondary.redundant;
  return 0;
}
int kc_drf_get_tertiary_extra(const Kc_Drf *drf, int *unresolved, int *redundant) {
  *unresolved = drf->tertiary.unresolved;
  *redundant = drf->tertiary.redundant;
  return 0;
}

// Writes kind and the one output that belongs to it; the other outputs keep their old contents,
// and for KC_VG_NONE and KC_VG_OTHER none of the three is written. Callers must look at kind
// first. A level outside 1 to 3 posts an error and returns 1.
int kc_drf_get_virtual_geometry(const Kc_Drf *drf, int level, int *kind, Kc_Point *point, Kc_Line *line,
                                Kc_Plane *plane) {
  const Kc_DrfLevel *l = level == 1 ? &drf->primary : level == 2 ? &drf->secondary : level == 3 ? &drf->tertiary
                                                                                                 : nullptr;
  if (!l) {
    KC_DRF_POST(KC_ERR_INVALID);
    return 1;
  }
  *kind = l->kind;
  switch (l->kind) {
    case KC_VG_POINT: *point = l->point; break;
    case KC_VG_AXIS:
    case KC_VG_AXIS_PATTERN:
    case KC_VG_VBLOCK: *line = l->line; break;
    case KC_VG_PLANE: *plane = l->plane; break;
    default: break;
  }
  return 0;
}

// Every level must agree in datums, modifiers, mask, kind and geometry, and the other datums must
// agree too. [A|B] and [A|B|C] differ because the tertiary counts are 0 and 1. Names, computed
// masks such as dof, and the moves play no part.
int kc_drf_is_equal(Kc_Drf *a, Kc_Drf *b, int *equal) {
  *equal = 0;
  const Kc_DrfLevel *la[3] = {&a->primary, &a->secondary, &a->tertiary};
  const Kc_DrfLevel *lb[3] = {&b->primary, &b->secondary, &b->tertiary};
  for (int i = 0; i < 3; ++i) {
    int same = 0;
    if (SameLevel(la[i], lb[i], 1, &same)) return 1;
    if (!same) return 0;
  }
  int same = 0;
  if (SameDatums(&a->other_datums, a->other_modifiers, &b->other_datums, b->other_modifiers, &same)) return 1;
  *equal = same;
  return 0;
}

// Tests whether the levels used by a are met by the same levels of b. [A] is a subset of [A|B],
// since a's empty secondary is skipped, but [A|B] is not one of [A]. The primary is compared even
// when empty, and the other datums are not looked at.
int kc_drf_is_subset(Kc_Drf *a, Kc_Drf *b, int *res) {
  *res = 0;
  int same = 0;
  if (SameLevel(&a->primary, &b->primary, 0, &same)) return 1;
  if (!same) return 0;
  int n = 0;
  if (Count(&a->secondary.datums, &n)) return 1;
  if (n > 0) {
    if (SameLevel(&a->secondary, &b->secondary, 0, &same)) return 1;
    if (!same) return 0;
  }
  if (Count(&a->tertiary.datums, &n)) return 1;
  if (n > 0) {
    if (SameLevel(&a->tertiary, &b->tertiary, 0, &same)) return 1;
    if (!same) return 0;
  }
  *res = 1;
  return 0;
}

// Read-only tests of a finished frame for the rule modules.
#define CKQ(x)       \
  do {               \
    if (x) return 1; \
  } while (0)

// Sums weights over the targets of a level's datums; datums represented by features add nothing. A
// level outside 1 to 3 is an error, and an empty level gives 0.
int kc_drf_count_level_targets(Kc_Drf *drf, int level, int *count) {
  const Kc_DrfLevel *l = level == 1 ? &drf->primary : level == 2 ? &drf->secondary : level == 3 ? &drf->tertiary
                                                                                                 : nullptr;
  if (!l) {
    KC_DRF_POST(KC_ERR_INVALID);
    return 1;
  }
  *count = 0;
  int n = 0;
  CKQ(Count(&l->datums, &n));
  for (int i = 0; i < n; ++i) {
    Kc_Datum *d = nullptr;
    void *pd = nullptr;
    CKQ(kc_ptrls_get(&l->datums, i, &pd));
    d = static_cast<Kc_Datum *>(pd);
    if (d->kind != KC_DATUM_TARGETS) continue;
    int nt = 0;
    CKQ(Count(&d->targets, &nt));
    for (int k = 0; k < nt; ++k) {
      Kc_DatumTarget *t = nullptr;
      void *pt = nullptr;
      CKQ(kc_ptrls_get(&d->targets, k, &pt));
      t = static_cast<Kc_DatumTarget *>(pt);
      // Indexed by target kind, with entry 0 unused because of the range test below. Targets of
      // kinds 1, 2 and 5 add 1 + 2 + 0 = 3.
      static const int kWeight[6] = {0, 1, 2, 1, 1, 0};
      if (t->kind >= 1 && t->kind <= 5) *count += kWeight[t->kind];
    }
  }
  return 0;
}

// Answers 1 for two separate parallel axes as primary and secondary. Levels of kind
// KC_VG_AXIS_PATTERN or KC_VG_VBLOCK do not qualify.
int kc_drf_axes_parallel(Kc_Drf *drf, int *res) {
  *res = 0;
  if (drf->primary.kind != KC_VG_AXIS || drf->secondary.kind != KC_VG_AXIS) return 0;
  int par = 0, col = 0;
  CKQ(kc_line_is_parallel(&drf->primary.line, &drf->secondary.line, &par));
  CKQ(kc_line_is_collinear(&drf->primary.line, &drf->secondary.line, &col));
  *res = par && !col;
  return 0;
}

// Accepts a plane and an axis normal to it in either order of primary and secondary. The axis is
// written just when res becomes 1, so callers must test res before reading it.
int kc_drf_axis_plane_pair(Kc_Drf *drf, int *res, Kc_Line *axis) {
  *res = 0;
  int normal = 0;
  if (drf->primary.kind == KC_VG_PLANE && drf->secondary.kind == KC_VG_AXIS) {
    CKQ(kc_line_is_normal_to_plane(&drf->secondary.line, &drf->primary.plane, &normal));
    if (normal) *axis = drf->secondary.line;
  } else if (drf->primary.kind == KC_VG_AXIS && drf->secondary.kind == KC_VG_PLANE) {
    CKQ(kc_line_is_normal_to_plane(&drf->primary.line, &drf->secondary.plane, &normal));
    if (normal) *axis = drf->primary.line;
  }
  *res = normal;
  return 0;
}
