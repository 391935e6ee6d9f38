// Degree-of-freedom masks: building, printing and carrying between frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kc_dof.h"
#include "kc_errqu.h"
#include "kc_eps.h"
#include "kc_reffr.h"
#include "kc_rpt.h"
#include "kc_strls.h"

namespace kcdrf_dof_test {

namespace {

// A mask from its written form "110000 000011" (bit 0 first).
Kc_DofMask M(const char *text) {
  // Characters map to bits from left to right, so the text reads in flag order and not as a binary
  // number: "110000 000011" sets bits 0, 1, 10 and 11, which is 0xC03.
  Kc_DofMask m{0};
  int bit = 0;
  for (const char *p = text; *p; ++p) {
    // A blank only groups the text and must not advance the bit.
    if (*p == ' ') continue;
    if (*p == '1') m.word |= 1u << bit;
    ++bit;
  }
  return m;
}

// The inverse of M for the twelve flags. Bits above 11 are not shown, so comparisons made through
// W ignore them.
std::string W(const Kc_DofMask &m) {
  std::string s;
  for (int i = 0; i < 12; ++i) {
    if (i == 6) s += ' ';
    s += ((m.word >> i) & 1u) ? '1' : '0';
  }
  return s;
}

// Gives a frame with the world's Z and an X axis turned by the angle. At 45 degrees X lies midway
// between world +X and +Y, which the mapping tests below rely on.
Kc_RefFrame TurnedAboutZ(double degrees) {
  Kc_RefFrame f;
  kc_reffr_init(&f);
  Kc_Vector z{0, 0, 1}, x{1, 0, 0}, xr;
  kc_vec_rotate_about(&x, &z, degrees, &xr);
  kc_reffr_set_axes_zx(&f, &z, &xr);
  return f;
}

std::vector<std::string> Describe(const Kc_DofMask &m) {
  Kc_StrList list{};
  kc_strls_init(&list, 1);
  Kc_Report rpt;
  kc_rpt_init_strlist(&rpt, &list);
  EXPECT_EQ(0, kc_dof_describe(&m, &rpt));
  std::vector<std::string> out;
  int n = 0;
  kc_strls_get_count(&list, &n);
  for (int i = 0; i < n; ++i) {
    char *s = nullptr;
    kc_strls_get(&list, i, &s);
    // Copied, since the list and its strings are released before returning.
    out.emplace_back(s);
  }
  kc_strls_free(&list);
  return out;
}

TEST(KcdrfDofMask, PackAndUnpackFollowTheFlagOrder) {
  Kc_DofMask m;
  kc_dof_pack(&m, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
  // The first argument is bit 0 and the last is bit 11, which makes 0x801.
  EXPECT_EQ(KC_DOF_PTX | KC_DOF_MRZ, m.word);
  EXPECT_EQ("100000 000001", W(m));
  int f[12];
  kc_dof_unpack(&m, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7], &f[8], &f[9], &f[10], &f[11]);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(i == 0 || i == 11 ? 1 : 0, f[i]) << i;
  kc_dof_pack(&m, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
  EXPECT_EQ(0xFFFu, m.word);
  int full = 0;
  kc_dof_is_full(&m, &full);
  EXPECT_EQ(1, full);
  // The complement of an empty mask must count as full, whatever it does with the bits above the
  // twelve flags.
  Kc_DofMask none{0}, inv;
  kc_dof_not(&none, &inv);
  kc_dof_is_full(&inv, &full);
  EXPECT_EQ(1, full);
  int any = 1;
  // Only bits outside the twelve flags are set, and these must not count as a constraint.
  Kc_DofMask high{0xFFFFF000u};
  kc_dof_is_any(&high, &any);
  EXPECT_EQ(0, any);
}

struct BinaryCase {
  const char *name;
  int (*op)(const Kc_DofMask *, const Kc_DofMask *, Kc_DofMask *);
  const char *a, *b, *expect;
};

TEST(KcdrfDofMask, BinaryOperationsTable) {
  const BinaryCase cases[] = {
      {"subtract", kc_dof_subtract, "111111 000000", "110000 110000", "001111 000000"},
      {"and", kc_dof_and, "111111 000000", "110000 110000", "110000 000000"},
      {"or", kc_dof_or, "111111 000000", "110000 110000", "111111 110000"},
  };
  for (const BinaryCase &c : cases) {
    Kc_DofMask a = M(c.a), b = M(c.b), out;
    c.op(&a, &b, &out);
    EXPECT_EQ(c.expect, W(out)) << c.name;
    // The output may be the same object as the first operand. The call above wrote to a separate
    // mask, so a still holds its input here.
    c.op(&a, &b, &a);  // in place
    EXPECT_EQ(c.expect, W(a)) << c.name << " in place";
  }
}

struct UnaryCase {
  const char *name;
  int (*op)(const Kc_DofMask *, Kc_DofMask *);
  const char *in, *expect;
};

// The operations run in place. Symmetrize closes both senses of a pair when either is set: "010001
// 010000" has bits 1, 5 and 7, which fill pairs 0/1, 4/5 and 6/7 and give "110011 110000".
TEST(KcdrfDofMask, UnaryOperationsTable) {
  const UnaryCase cases[] = {
      {"symmetrize", kc_dof_symmetrize, "100000 000001", "110000 000011"},
      {"symmetrize minus", kc_dof_symmetrize, "010001 010000", "110011 110000"},
      {"rotations only", kc_dof_rotations_only, "111111 101010", "000000 101010"},
      {"translations only", kc_dof_translations_only, "111111 101010", "111111 000000"},
      {"set rz", kc_dof_set_rz, "100000 000000", "100000 000011"},
  };
  for (const UnaryCase &c : cases) {
    Kc_DofMask m = M(c.in);
    c.op(&m, &m);
    EXPECT_EQ(c.expect, W(m)) << c.name;
  }
}

// Printed columns swap each pair compared with the bits. Bit 0 (+Tx) therefore shows as C in the
// second column, and bit 11 (-Rz) in the eleventh, just before +Rz.
TEST(KcdrfDofMask, DescribePrintsMinusSenseFirst) {
  const std::vector<std::string> lines = Describe(M("100000 000000"));
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ("       -Tx +Tx -Ty +Ty -Tz +Tz -Rx +Rx -Ry +Ry -Rz +Rz", lines[0]);
  std::string expect = "DOF :   O   C";
  for (int i = 0; i < 10; ++i) expect += "   O";
  EXPECT_EQ(expect, lines[1]);
  const std::vector<std::string> minus = Describe(M("000000 000001"));
  EXPECT_EQ("DOF :   O   O   O   O   O   O   O   O   O   O   C   O", minus[1]);
}

struct MapCase {
  const char *name;
  double turn;  // target frame turned about Z, degrees
  double tol;
  const char *in, *expect;
};

TEST(KcdrfDofMask, MapToFrameTable) {
  // Turning by 180 degrees swaps the senses of X and Y and leaves Z alone. At 45 degrees world +X
  // is equally far from the target's +X and -Y, so a tolerance of 50 sets both and one of 10 sets
  // neither. An angle exactly equal to the tolerance does not match.
  const MapCase cases[] = {
      {"identical", 0.0, 10.0, "101101 011010", "101101 011010"},
      {"turned 180", 180.0, 10.0, "101001 100110", "010101 011010"},
      {"turned 45, tight", 45.0, 10.0, "111111 111111", "000011 000011"},
      {"turned 45, wide", 45.0, 50.0, "100000 000000", "100100 000000"},
      {"exactly at tolerance", 45.0, 45.0, "100000 000000", "000000 000000"},
  };
  Kc_RefFrame world;
  kc_reffr_init(&world);
  for (const MapCase &c : cases) {
    Kc_RefFrame to = TurnedAboutZ(c.turn);
    Kc_DofMask in = M(c.in), out;
    ASSERT_EQ(0, kc_dof_map_to_frame(&in, &world, &to, c.tol, &out)) << c.name;
    EXPECT_EQ(c.expect, W(out)) << c.name;
  }
}

TEST(KcdrfDofMask, GeneralMappingNeedsTheSpanOfConstrainedDirections) {
  Kc_RefFrame world, to = TurnedAboutZ(45.0);
  kc_reffr_init(&world);
  // The target's +X lies between world +X and +Y, so the two together constrain it. With +X alone
  // it is 45 degrees off, beyond the tolerance of 20.
  Kc_DofMask both = M("101000 000000"), one = M("100000 000000"), out;
  ASSERT_EQ(0, kc_dof_map_to_frame_general(&both, &world, &to, 20.0, &out));
  EXPECT_TRUE(out.word & KC_DOF_PTX);
  EXPECT_FALSE(out.word & KC_DOF_MTX);
  ASSERT_EQ(0, kc_dof_map_to_frame_general(&one, &world, &to, 20.0, &out));
  EXPECT_FALSE(out.word & KC_DOF_PTX);
  // Same frame: a flag maps onto itself only.
  Kc_DofMask rot = M("000000 010000");
  // Output and input are the same mask, so the function must not lose its input while writing.
  ASSERT_EQ(0, kc_dof_map_to_frame_general(&rot, &world, &world, 20.0, &rot));
  EXPECT_EQ("000000 010000", W(rot));
}

// Here the free motions are mapped, and whatever receives none is constrained. That is the
// opposite default to the mappings above, where an unreached axis stays free.
TEST(KcdrfDofMask, MapFreeCarriesTheOpenMotions) {
  Kc_RefFrame world, to = TurnedAboutZ(45.0);
  kc_reffr_init(&world);
  Kc_DofMask none{0}, all = M("111111 111111"), out;
  ASSERT_EQ(0, kc_dof_map_free_to_frame(&none, &world, &world, 20.0, &out));
  EXPECT_EQ(0u, out.word & KC_DOF_ALL);
  ASSERT_EQ(0, kc_dof_map_free_to_frame(&all, &world, &world, 20.0, &out));
  EXPECT_EQ(KC_DOF_ALL, out.word & KC_DOF_ALL);
  // Axes reached by no source axis come out constrained.
  ASSERT_EQ(0, kc_dof_map_free_to_frame(&none, &world, &to, 10.0, &out));
  // X and Y are 45 degrees from any source axis with a tolerance of 10, so their translations and
  // rotations close. Z is common to both frames and stays open.
  EXPECT_EQ("111100 111100", W(out));
}

TEST(KcdrfDofMask, MappingFailsOnADegenerateFrame) {
  kc_errqu_clear();
  Kc_RefFrame world, bad;
  kc_reffr_init(&world);
  kc_reffr_init(&bad);
  // An X axis of zero length has no direction to measure angles against.
  bad.x_axis = Kc_Vector{0, 0, 0};
  Kc_DofMask in = M("111111 111111"), out{7};
  EXPECT_EQ(1, kc_dof_map_to_frame(&in, &bad, &world, 10.0, &out));
  // These tests have no fixture to empty the error queue, so the expected errors are removed here
  // before another test can see them.
  kc_errqu_clear();
}

}  // namespace

}  // namespace kcdrf_dof_test
