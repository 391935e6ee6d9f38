// Printing of degree-of-freedom masks and their carrying between frames.
#include "kc_dof.h"

#include <cmath>
#include <string>

#include "kc_eps.h"
#include "kc_reffr.h"
#include "kc_rpt.h"
#include "kc_tol.h"
#include "kc_vec.h"

namespace {

// Flag bit of axis a (0 X, 1 Y, 2 Z): translation or rotation, + or - sense.
constexpr int TBit(int axis, int minus) { return 2 * axis + minus; }
// Rotations follow the six translation bits: axis 2 with minus 1 gives 6 + 4 + 1 = 11, the -Rz
// flag.
constexpr int RBit(int axis, int minus) { return 6 + 2 * axis + minus; }

int Axes(const Kc_RefFrame *f, Kc_Vector ax[3]) {
  Kc_Point o;
  return kc_reffr_get(f, &ax[0], &ax[1], &ax[2], &o);
}

}  // namespace

int kc_dof_describe(const Kc_DofMask *mask, Kc_Report *rpt) {
  kc_rpt_print_line(rpt, "       -Tx +Tx -Ty +Ty -Tz +Tz -Rx +Rx -Ry +Ry -Rz +Rz");
  // The header prints the minus sense first while the bits store plus first, so each pair is
  // swapped. A mask of 2 (-Tx) puts C in the first column.
  static const int kOrder[KC_DOF_FLAG_COUNT] = {1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10};
  std::string line = "DOF :";
  for (int bit : kOrder) line += ((mask->word >> bit) & 1u) ? "   C" : "   O";
  kc_rpt_print_line(rpt, line.c_str());
  return 0;
}

int kc_dof_print(const Kc_DofMask *mask) {
  Kc_Report rpt;
  if (kc_rpt_init_console(&rpt)) return 1;
  if (kc_rpt_print_line(&rpt, "")) return 1;
  return kc_dof_describe(mask, &rpt);
}

int kc_dof_map_to_frame(const Kc_DofMask *in, const Kc_RefFrame *from, const Kc_RefFrame *to, double angle_tol,
                        Kc_DofMask *out) {
  // The input word is read before out is cleared, since both may be the same mask.
  const unsigned int w = in->word;
  out->word = 0;
  Kc_Vector a[3], b[3];
  if (Axes(from, a) || Axes(to, b)) return 1;
  unsigned int r = 0;
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 3; ++k) {
      double ang = 0.0;
      if (kc_vec_angle(&a[i], &b[k], &ang)) return 1;
      int same = ang < angle_tol, opposite = ang > 180.0 - angle_tol;
      // An axis of from that lies along no axis of to, such as one at 45 degrees with a small
      // tolerance, loses its flags.
      if (!same && !opposite) continue;
      for (int m = 0; m < 2; ++m) {
        // Opposite axes swap the senses: if X of from points along -Y of to, +Tx (bit 0) becomes
        // -Ty (bit 3).
        const int dst = same ? m : 1 - m;
        if (w & (1u << TBit(i, m))) r |= 1u << TBit(k, dst);
        if (w & (1u << RBit(i, m))) r |= 1u << RBit(k, dst);
      }
    }
  }
  out->word = r;
  return 0;
}

int kc_dof_map_to_frame_general(const Kc_DofMask *in, const Kc_RefFrame *from, const Kc_RefFrame *to,
                                double angle_tol, Kc_DofMask *out) {
  const unsigned int w = in->word;
  out->word = 0;
  Kc_Vector a[3], b[3];
  if (Axes(from, a) || Axes(to, b)) return 1;
  // Six directions per frame: index 2*axis + minus, the same order as the bits.
  Kc_Vector s[6], d[6];
  for (int i = 0; i < 3; ++i) {
    s[2 * i] = a[i];
    kc_vec_negate(&a[i], &s[2 * i + 1]);
    d[2 * i] = b[i];
    kc_vec_negate(&b[i], &d[2 * i + 1]);
  }
  double e = 0.0;
  kc_eps_get_zero(&e);
  const double c = std::cos(angle_tol * 0.017453292519943295);
  unsigned int r = 0;
  for (int rot = 0; rot < 2; ++rot) {
    const int base = rot ? 6 : 0;
    for (int t = 0; t < 6; ++t) {
      double sum = 0.0;
      for (int q = 0; q < 6; ++q) {
        if (!(w & (1u << (base + q)))) continue;
        double p = 0.0;
        if (kc_vec_dot(&s[q], &d[t], &p)) return 1;
        // Adds up how much of the target direction the constrained directions cover. With from
        // turned 45 degrees about Z, +Tx and -Ty each give 0.5 for the target +X, so the root is 1
        // and +Tx is set; +Tx alone gives 0.71 and fails a small tolerance.
        if (p > 0.0) sum += p * p;
      }
      // With a tolerance of 0 the cosine is 1, and without e the strict comparison would reject an
      // exact match.
      if (std::sqrt(sum) + e > c) r |= 1u << (base + t);
    }
  }
  out->word = r;
  return 0;
}

// A direction of to without a matching axis ends up constrained here, whereas kc_dof_map_to_frame
// leaves it free. Bits 12 to 31 of out end up set.
int kc_dof_map_free_to_frame(const Kc_DofMask *in, const Kc_RefFrame *from, const Kc_RefFrame *to,
                             double angle_tol, Kc_DofMask *out) {
  Kc_DofMask free_in, mapped;
  kc_dof_not(in, &free_in);
  if (kc_dof_map_to_frame(&free_in, from, to, angle_tol, &mapped)) return 1;
  return kc_dof_not(&mapped, out);
}

int kc_tol_is_geometric(const Kc_Tolerance *tol, int *res) {
  *res = tol->kind == KC_TOLKIND_GEOMETRIC;
  return 0;
}
