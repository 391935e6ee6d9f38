#pragma once
/*
 * Kc_DofMask: which of the twelve directed motions of a rigid body are
 * constrained (1) in the axes of some Kc_RefFrame.
 *
 * One 32-bit word; bits 0 to 11 are the flags in this order (the "Kc_DofMask
 * order", also the argument order of kc_dof_pack and kc_dof_unpack):
 *   0 +Tx  1 -Tx  2 +Ty  3 -Ty  4 +Tz  5 -Tz
 *   6 +Rx  7 -Rx  8 +Ry  9 -Ry 10 +Rz 11 -Rz
 * Bits 12 to 31 carry no flag: builders leave them 0, kc_dof_not sets them,
 * readers of flags ignore them. Callers name flags with the KC_DOF_*
 * constants below and never by position.
 *
 * A mask is a plain value in caller storage; nothing to free. Wherever an
 * operation has an input and an output mask they may be the same object.
 * The bit operations are inline here; kc_dof.cpp holds printing and the
 * frame mappings. Every operation returns 0; only the mappings can fail.
 */

struct Kc_Report;
struct Kc_RefFrame;
struct Kc_Tolerance;

struct Kc_DofMask {
  unsigned int word;  // bits 0..11: the flags above
};

// Single flags.
inline constexpr unsigned int KC_DOF_PTX = 1u << 0;
inline constexpr unsigned int KC_DOF_MTX = 1u << 1;
inline constexpr unsigned int KC_DOF_PTY = 1u << 2;
inline constexpr unsigned int KC_DOF_MTY = 1u << 3;
inline constexpr unsigned int KC_DOF_PTZ = 1u << 4;
inline constexpr unsigned int KC_DOF_MTZ = 1u << 5;
inline constexpr unsigned int KC_DOF_PRX = 1u << 6;
inline constexpr unsigned int KC_DOF_MRX = 1u << 7;
inline constexpr unsigned int KC_DOF_PRY = 1u << 8;
inline constexpr unsigned int KC_DOF_MRY = 1u << 9;
inline constexpr unsigned int KC_DOF_PRZ = 1u << 10;
inline constexpr unsigned int KC_DOF_MRZ = 1u << 11;

// Both senses of one motion, and groups.
inline constexpr unsigned int KC_DOF_TX = KC_DOF_PTX | KC_DOF_MTX;
inline constexpr unsigned int KC_DOF_TY = KC_DOF_PTY | KC_DOF_MTY;
inline constexpr unsigned int KC_DOF_TZ = KC_DOF_PTZ | KC_DOF_MTZ;
inline constexpr unsigned int KC_DOF_RX = KC_DOF_PRX | KC_DOF_MRX;
inline constexpr unsigned int KC_DOF_RY = KC_DOF_PRY | KC_DOF_MRY;
inline constexpr unsigned int KC_DOF_RZ = KC_DOF_PRZ | KC_DOF_MRZ;
inline constexpr unsigned int KC_DOF_TRANSLATIONS = KC_DOF_TX | KC_DOF_TY | KC_DOF_TZ;
inline constexpr unsigned int KC_DOF_ROTATIONS = KC_DOF_RX | KC_DOF_RY | KC_DOF_RZ;
inline constexpr unsigned int KC_DOF_ALL = KC_DOF_TRANSLATIONS | KC_DOF_ROTATIONS;

#define KC_DOF_FLAG_COUNT 12

// Exactly these twelve flags (each 0 or 1), in the Kc_DofMask order; bits 12..31 = 0.
inline int kc_dof_pack(Kc_DofMask *mask, int ptx, int mtx, int pty, int mty, int ptz, int mtz, int prx, int mrx,
                       int pry, int mry, int prz, int mrz) {
  const int f[KC_DOF_FLAG_COUNT] = {ptx, mtx, pty, mty, ptz, mtz, prx, mrx, pry, mry, prz, mrz};
  unsigned int w = 0;
  for (int i = 0; i < KC_DOF_FLAG_COUNT; ++i)
    if (f[i] & 1) w |= 1u << i;
  mask->word = w;
  return 0;
}
// Each out-flag 1 when its bit is set, else 0.
inline int kc_dof_unpack(const Kc_DofMask *mask, int *ptx, int *mtx, int *pty, int *mty, int *ptz, int *mtz, int *prx,
                         int *mrx, int *pry, int *mry, int *prz, int *mrz) {
  int *f[KC_DOF_FLAG_COUNT] = {ptx, mtx, pty, mty, ptz, mtz, prx, mrx, pry, mry, prz, mrz};
  const unsigned int w = mask->word;
  for (int i = 0; i < KC_DOF_FLAG_COUNT; ++i) *f[i] = (w >> i) & 1u;
  return 0;
}
inline int kc_dof_set_none(Kc_DofMask *mask) { mask->word = 0; return 0; }
inline int kc_dof_clear(Kc_DofMask *mask) { return kc_dof_set_none(mask); }
inline int kc_dof_set_all(Kc_DofMask *mask) { mask->word = KC_DOF_ALL; return 0; }
// Whole-word operations.
inline int kc_dof_and(const Kc_DofMask *a, const Kc_DofMask *b, Kc_DofMask *out) { out->word = a->word & b->word; return 0; }
inline int kc_dof_or(const Kc_DofMask *a, const Kc_DofMask *b, Kc_DofMask *out) { out->word = a->word | b->word; return 0; }
inline int kc_dof_not(const Kc_DofMask *in, Kc_DofMask *out) { out->word = ~in->word; return 0; }
inline int kc_dof_get_raw(const Kc_DofMask *mask, int *word) { *word = static_cast<int>(mask->word); return 0; }
inline int kc_dof_set_raw(Kc_DofMask *mask, int word) { mask->word = static_cast<unsigned int>(word); return 0; }
// Flag tests (bits 0..11 only).
inline int kc_dof_is_full(const Kc_DofMask *mask, int *res) { *res = (mask->word & KC_DOF_ALL) == KC_DOF_ALL; return 0; }
inline int kc_dof_is_any(const Kc_DofMask *mask, int *res) { *res = (mask->word & KC_DOF_ALL) != 0; return 0; }
// Both flags of a pair wherever either is set.
inline int kc_dof_symmetrize(const Kc_DofMask *in, Kc_DofMask *out) {
  const unsigned int w = in->word & KC_DOF_ALL;
  const unsigned int even = 0x555u;  // the + senses
  const unsigned int pairs = (w | (w >> 1)) & even;
  out->word = (in->word & ~KC_DOF_ALL) | pairs | (pairs << 1);
  return 0;
}
inline int kc_dof_rotations_only(const Kc_DofMask *in, Kc_DofMask *out) { out->word = in->word & ~KC_DOF_TRANSLATIONS; return 0; }
inline int kc_dof_translations_only(const Kc_DofMask *in, Kc_DofMask *out) { out->word = in->word & ~KC_DOF_ROTATIONS; return 0; }
inline int kc_dof_set_rz(const Kc_DofMask *in, Kc_DofMask *out) { out->word = in->word | KC_DOF_RZ; return 0; }
// a with every flag of b cleared (over the twelve flags).
inline int kc_dof_subtract(const Kc_DofMask *a, const Kc_DofMask *b, Kc_DofMask *out) {
  out->word = a->word & ~(b->word & KC_DOF_ALL);
  return 0;
}

// Header line and "DOF :" line of "   C"/"   O" columns (-Tx first in each pair).
int kc_dof_describe(const Kc_DofMask *mask, Kc_Report *rpt);
int kc_dof_print(const Kc_DofMask *mask);
// Carries each axis's flags of `from` onto the matching axis of `to` (angle
// tolerance in degrees; opposite axes swap the senses). 1 on a geometry failure.
int kc_dof_map_to_frame(const Kc_DofMask *in, const Kc_RefFrame *from, const Kc_RefFrame *to, double angle_tol,
                        Kc_DofMask *out);
int kc_dof_map_to_frame_general(const Kc_DofMask *in, const Kc_RefFrame *from, const Kc_RefFrame *to,
                                double angle_tol, Kc_DofMask *out);
// Complement, map, complement: the free motions are what is carried over.
int kc_dof_map_free_to_frame(const Kc_DofMask *in, const Kc_RefFrame *from, const Kc_RefFrame *to,
                             double angle_tol, Kc_DofMask *out);

// 1 when the tolerance's kind is 1 (geometric); lives in the mask module.
int kc_tol_is_geometric(const Kc_Tolerance *tol, int *res);
