// Assembly move: creation with its own pair copies, release, the accessors,
// the Perp_Axis_Angle setting and the registration of a mapped move's
// modeling points on their features.
#include <cstring>
#include <initializer_list>

#include "kc_assem_impl.h"
#include "kc_core.h"
#include "kc_feat.h"
#include "kc_fpair.h"
#include "kc_mptls.h"

namespace {

constexpr double kDefaultPerpAxisAngle = 10.0;
// One value for the whole process, not one per move. The four-way and axial searches read it when
// they start, so a change affects later mappings and leaves moves already mapped as they are.
double g_perp_axis_angle = kDefaultPerpAxisAngle;

// Rebuilds the pair field by field through the ordinary constructor. A field added to
// Kc_FeaturePair has to be passed on here too, or the copies in a move lose it.
int CopyPair(const Kc_FeaturePair *p, Kc_FeaturePair **copy) {
  return kc_fpair_create(copy, p->object, p->object_count, &p->object_placement, p->target, p->target_count,
                         &p->target_placement, p->floats, p->fastener, p->object_fastener_size,
                         p->target_fastener_size, p->has_plane, &p->plane);
}

// Adds the point to its owner's modeling points unless one is already found at the same location.
// Several locators of a move may hold the same pair, for example a provisional axial stop and the
// axis it was copied from, so the same point can come by more than once.
int RegisterPoint(const Kc_ModelPoint *mpt) {
  Kc_Feature *owner = nullptr;
  KC_ASSEM_TRY(kc_mpt_get_owner(mpt, &owner));
  if (!owner) {
    KC_ASSEM_POST(KC_ERR_UNEXPECTED);
    return 1;
  }
  Kc_ModelPointList *list = nullptr;
  int count = 0;
  KC_ASSEM_TRY(kc_feat_get_modeling_points(owner, &list, &count));
  int found = 0;
  if (count > 0) {
    // A seated point counts by its stored location, not its effective one.
    Kc_Point at{};
    KC_ASSEM_TRY(kc_mpt_get_location(mpt, &at));
    KC_ASSEM_TRY(kc_mptls_find_location(list, &at, &found));
  }
  return found ? 0 : kc_mptls_add(list, mpt);
}

// The move's reason record, made anew (no memory: error 11).
int NewReason(Kc_AssemblyMove *move) {
  // The old pointer is overwritten, so it must have been released first, as kc_assem_map does. The
  // new record is uninitialized until the caller fills it.
  move->reason = static_cast<Kc_Message *>(kc_malloc(sizeof(Kc_Message)));
  if (!move->reason) {
    KC_ASSEM_POST(KC_ERR_NO_MEMORY);
    return 1;
  }
  return 0;
}

}  // namespace

int kc_assem_create(Kc_AssemblyMove **out, const Kc_PtrList *pairs) {
  if (!out || !pairs) {
    KC_ASSEM_POST(KC_ERR_INVALID);
    return 1;
  }
  *out = nullptr;
  Kc_AssemblyMove *move = static_cast<Kc_AssemblyMove *>(kc_malloc(sizeof(Kc_AssemblyMove)));
  if (!move) {
    KC_ASSEM_POST(KC_ERR_NO_MEMORY);
    return 1;
  }
  // Zeroing gives kind KC_MOVE_NONE, a null reason and a pair list marked as not allocated.
  // kc_assem_free relies on this when creation stops early.
  std::memset(move, 0, sizeof *move);
  *out = move;
  KC_ASSEM_TRY(kc_ptrls_init(&move->pairs, 1));
  int n = 0;
  KC_ASSEM_TRY(kc_ptrls_get_count(pairs, &n));
  for (int i = 0; i < n; ++i) {
    void *p = nullptr;
    KC_ASSEM_TRY(kc_ptrls_get(pairs, i, &p));
    Kc_FeaturePair *copy = nullptr;
    KC_ASSEM_TRY(CopyPair(static_cast<const Kc_FeaturePair *>(p), &copy));
    // A copy that did not get into the list is out of reach of kc_assem_free, so it is released
    // here. Copies added earlier stay with the move.
    if (kc_ptrls_add(&move->pairs, copy)) {
      kc_fpair_free(copy);
      return 1;
    }
  }
  return 0;
}

int kc_assem_free(Kc_AssemblyMove *move) {
  if (!move) return 0;
  // The list is unallocated when its initialization failed in kc_assem_create; then only the move
  // itself is left to release.
  if (move->pairs.allocated) {
    int n = 0;
    KC_ASSEM_TRY(kc_ptrls_get_count(&move->pairs, &n));
    for (int i = n - 1; i >= 0; --i) {
      void *p = nullptr;
      KC_ASSEM_TRY(kc_ptrls_get(&move->pairs, i, &p));
      KC_ASSEM_TRY(kc_fpair_free(static_cast<Kc_FeaturePair *>(p)));
    }
    KC_ASSEM_TRY(kc_ptrls_free(&move->pairs));
  }
  kc_free(move->reason);
  kc_free(move);
  return 0;
}

int kc_assem_get_pairs(Kc_AssemblyMove *move, Kc_PtrList **pairs, int *count) {
  *pairs = &move->pairs;
  return kc_ptrls_get_count(&move->pairs, count);
}

int kc_assem_get_kind(const Kc_AssemblyMove *move, int *kind, const Kc_Message **reason) {
  *kind = move->kind;
  if (reason) *reason = move->kind == KC_MOVE_NONE ? move->reason : nullptr;
  return 0;
}

int kc_assem_is_underconstrained(const Kc_AssemblyMove *move, int *flag) {
  *flag = move->underconstrained;
  return 0;
}

int kc_assem_get_perp_axis_angle(double *degrees) {
  *degrees = g_perp_axis_angle;
  return 0;
}

int kc_assem_set_perp_axis_angle(double degrees) {
  g_perp_axis_angle = degrees;
  return 0;
}

int kc_assem_reset_perp_axis_angle(void) {
  g_perp_axis_angle = kDefaultPerpAxisAngle;
  return 0;
}

// Fills a record the caller already has. Mapping functions return this result directly: 0 means
// the reason was stored, while the unmapped outcome is told only by their mapped flag.
int kc_assem_set_reason(Kc_Message *reason, long id) {
  char *path = nullptr;
  KC_ASSEM_TRY(kc_core_get_rules_msg_file(&path));
  return kc_mes_init(reason, id, path ? path : "");
}

int kc_assem_register_points(Kc_AssemblyMove *move) {
  for (const Kc_MoveLocator &loc : move->locators) {
    for (int i = 0; i < loc.object_count; ++i) KC_ASSEM_TRY(RegisterPoint(&loc.object_mpts[i]));
    for (int i = 0; i < loc.target_count; ++i) KC_ASSEM_TRY(RegisterPoint(&loc.target_mpts[i]));
  }
  return 0;
}

int kc_assem_map(Kc_AssemblyMove *move) {
  move->kind = KC_MOVE_NONE;
  move->underconstrained = 0;
  // A move can be mapped again, so the results of the previous run are cleared first and its
  // reason is released before a new one can be made.
  move->reason = static_cast<Kc_Message *>(kc_free(move->reason));
  int n = 0;
  KC_ASSEM_TRY(kc_ptrls_get_count(&move->pairs, &n));
  // The record must exist before it is filled, and the || skips the filling when allocation fails.
  // With no pairs the call still returns 0, with kind KC_MOVE_NONE.
  if (n < 1) return NewReason(move) || kc_assem_set_reason(move->reason, KC_ASSEM_NO_PAIRS);
  // The attempts run Planar, Axial, 4Way-2Way; each keeps its own reason.
  Kc_Message planar, axial, four_way;
  for (Kc_Message *m : {&planar, &axial, &four_way}) kc_mes_init(m, 0, "");
  int mapped = 0;
  // The three attempts write to the same locators, so a later attempt replaces what an earlier one
  // left. Planar must come before 4Way-2Way, which treats a primary that consumed all pairs as an
  // error.
  KC_ASSEM_TRY(kc_assem_map_planar(move, &mapped, &planar));
  if (mapped) {
    move->kind = KC_MOVE_PLANAR;
  } else {
    KC_ASSEM_TRY(kc_assem_map_axial(move, &mapped, &axial));
    if (mapped) {
      move->kind = KC_MOVE_AXIAL;
    } else {
      KC_ASSEM_TRY(kc_assem_map_4way2way(move, &mapped, &four_way));
      if (mapped) move->kind = KC_MOVE_4WAY_2WAY;
    }
  }
  if (!mapped) {
    // The reason of the attempt that got furthest: Planar, then 4Way-2Way,
    // then Axial, passing over those that found no first locator.
    const Kc_Message *chosen = &planar;
    if (planar.id == KC_ASSEM_NO_PRIMARY) chosen = four_way.id == KC_ASSEM_NO_PRIMARY ? &axial : &four_way;
    KC_ASSEM_TRY(NewReason(move));
    // The three records are locals, so the chosen one is copied into the move's own record.
    std::memcpy(move->reason, chosen, sizeof *move->reason);
    return 0;
  }
  // The kind is already set here, so a failed registration returns nonzero on a move that reads as
  // mapped.
  return kc_assem_register_points(move);
}
