// Assembly move: the Perp_Axis_Angle setting, creation and release, the
// registration of a mapped move's points on their features, and the move
// description of every kind and of a move that does not map.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kc_assem.h"
#include "kc_assem_impl.h"
#include "kc_err.h"
#include "kc_errqu.h"
#include "kc_eps.h"
#include "kc_feat.h"
#include "kc_mes.h"
#include "kc_mptls.h"
#include "kc_rpt.h"
#include "kc_strls.h"

namespace {

const char kRulesFile[] = QX_SOURCE_DIR "/data/kc_rules.msg";

std::vector<long> ErrorCodes() {
  std::vector<long> codes;
  Kc_Error e;
  int found = 1;
  while (kc_errqu_pop(&e, &found) == 0 && found) codes.push_back(e.message.id);
  return codes;
}

// Features with a name and a modeling-point list; nothing else is read.
class Features {
 public:
  ~Features() {
    for (Kc_Feature *f : made_) {
      kc_mptls_free(&f->modeling_points);
      delete f;
    }
  }
  Kc_Feature *Make(const char *name, int type = KC_FT_PLANE) {
    Kc_Feature *f = new Kc_Feature{};
    std::strncpy(f->name, name, KC_FEATURE_NAME_MAX);
    f->record_kind = KC_FEAT_FUNCTIONAL;
    f->type = type;
    kc_mptls_init(&f->modeling_points, 0);
    made_.push_back(f);
    return f;
  }

 private:
  std::vector<Kc_Feature *> made_;
};

Kc_ModelPoint Mpt(Kc_Feature *owner, Kc_Point at) {
  Kc_ModelPoint m{};
  const Kc_Vector none{0, 0, 1};
  kc_mpt_set(&m, "", &at, &none, 0, 0.0, &none, 0, owner);
  return m;
}

struct MoveDeleter {
  void operator()(Kc_AssemblyMove *m) const {
    kc_ptrls_free(&m->pairs);
    delete m;
  }
};
using MovePtr = std::unique_ptr<Kc_AssemblyMove, MoveDeleter>;

// A move of the given kind with no pairs, as a mapping leaves it.
MovePtr HandMove(int kind) {
  MovePtr m(new Kc_AssemblyMove{});
  kc_ptrls_init(&m->pairs, 1);
  m->kind = kind;
  kc_mes_init(&m->reason, 0, "");
  return m;
}

// Point pair i of a locator: object at o (assembled oa), target at t (assembled at).
void SetPair(Kc_MoveLocator &loc, int i, Kc_Feature *of, Kc_Point o, Kc_Point oa, Kc_Feature *tf, Kc_Point t,
             Kc_Point ta) {
  loc.object_mpts[i] = Mpt(of, o);
  loc.object_points[i] = oa;
  loc.target_mpts[i] = Mpt(tf, t);
  loc.target_points[i] = ta;
  if (loc.object_count <= i) loc.object_count = loc.target_count = i + 1;
}

std::vector<std::string> Describe(const Kc_AssemblyMove *move, int indent = 0, int *result = nullptr) {
  Kc_StrList lines{};
  kc_strls_init(&lines, 1);
  Kc_Report rpt{};
  kc_rpt_init_strlist(&rpt, &lines);
  kc_rpt_set_indent(&rpt, indent);
  const int r = kc_assem_describe(move, &rpt);
  if (result) *result = r;
  int after = -1;
  kc_rpt_get_indent(&rpt, &after);
  EXPECT_EQ(indent, after) << "the describe restores the sink's indent";
  std::vector<std::string> out;
  int n = 0;
  kc_strls_get_count(&lines, &n);
  for (int i = 0; i < n; ++i) {
    char *s = nullptr;
    kc_strls_get(&lines, i, &s);
    out.emplace_back(s);
  }
  kc_strls_free(&lines);
  return out;
}

std::string Joined(const std::vector<std::string> &lines) {
  std::string s;
  for (const std::string &l : lines) s += l + "\n";
  return s;
}

class AssemMove : public ::testing::Test {
 protected:
  void SetUp() override {
    kc_errqu_clear();
    kc_eps_reset();
    kc_assem_reset_perp_axis_angle();
  }
  void TearDown() override {
    kc_assem_reset_perp_axis_angle();
    kc_errqu_clear();
  }
  Features features_;
};

TEST_F(AssemMove, PerpAxisAngleIsStoredUnchangedAndResetTo10) {
  for (double v : {25.0, 0.0, -3.5}) {
    double got = 99.0;
    ASSERT_EQ(0, kc_assem_set_perp_axis_angle(v));
    ASSERT_EQ(0, kc_assem_get_perp_axis_angle(&got));
    EXPECT_EQ(v, got);
  }
  double got = 0.0;
  ASSERT_EQ(0, kc_assem_reset_perp_axis_angle());
  kc_assem_get_perp_axis_angle(&got);
  EXPECT_EQ(10.0, got);
}

TEST_F(AssemMove, EmptyPairListCreatesAMoveWithNoPairsThatFreesCleanly) {
  Kc_PtrList none{};
  kc_ptrls_init(&none, 1);
  Kc_AssemblyMove *move = nullptr;
  ASSERT_EQ(0, kc_assem_create(&move, &none));
  ASSERT_NE(nullptr, move);
  Kc_PtrList *pairs = nullptr;
  int count = -1;
  ASSERT_EQ(0, kc_assem_get_pairs(move, &pairs, &count));
  EXPECT_EQ(&move->pairs, pairs) << "the move's own list, not a copy";
  EXPECT_EQ(0, count);
  EXPECT_EQ(0, kc_assem_free(move));
  EXPECT_EQ(0, kc_assem_free(nullptr));
  kc_ptrls_free(&none);
  EXPECT_TRUE(ErrorCodes().empty());
}

TEST_F(AssemMove, KindGivesTheReasonOnlyForAMoveThatDoesNotMap) {
  MovePtr none = HandMove(KC_MOVE_NONE);
  int kind = -1;
  const Kc_Message *reason = nullptr;
  ASSERT_EQ(0, kc_assem_get_kind(none.get(), &kind, &reason));
  EXPECT_EQ(KC_MOVE_NONE, kind);
  EXPECT_EQ(&none->reason, reason);
  for (int k : {KC_MOVE_PLANAR, KC_MOVE_4WAY_2WAY, KC_MOVE_AXIAL}) {
    MovePtr m = HandMove(k);
    reason = &m->reason;
    ASSERT_EQ(0, kc_assem_get_kind(m.get(), &kind, &reason));
    EXPECT_EQ(k, kind);
    EXPECT_EQ(nullptr, reason);
  }
}

TEST_F(AssemMove, RegistrationAddsEachPointOnceByItsStoredLocation) {
  Kc_Feature *face = features_.Make("FACE");
  Kc_Feature *fix = features_.Make("FIX");
  // The face already holds a point at (0, 0, 0).
  Kc_ModelPoint existing = Mpt(face, {0, 0, 0});
  kc_mptls_add(&face->modeling_points, &existing);
  MovePtr m = HandMove(KC_MOVE_PLANAR);
  Kc_MoveLocator &p = m->locators[0];
  SetPair(p, 0, face, {0, 0, 0}, {0, 0, 0}, fix, {0, 0, 0}, {0, 0, 0});
  SetPair(p, 1, face, {5, 0, 0}, {5, 0, 0}, fix, {5, 0, 0}, {5, 0, 0});
  // The seated point carries an offset: its stored location counts.
  Kc_MoveLocator &t = m->locators[2];
  SetPair(t, 0, face, {5, 0, 0}, {5, 0, 2}, fix, {5, 0, 2}, {5, 0, 2});
  const Kc_Vector up{0, 0, 1};
  kc_mpt_set_offset(&t.object_mpts[0], 2.0, &up);
  ASSERT_EQ(0, kc_assem_register_points(m.get()));
  ASSERT_EQ(0, kc_assem_register_points(m.get())) << "a second run adds nothing";
  int n = 0;
  kc_mptls_get_count(&face->modeling_points, &n);
  EXPECT_EQ(2, n) << "(0,0,0) was there, (5,0,0) once";
  kc_mptls_get_count(&fix->modeling_points, &n);
  EXPECT_EQ(3, n) << "(0,0,0), (5,0,0), (5,0,2)";
  Kc_ModelPoint got{};
  kc_mptls_get(&fix->modeling_points, 2, &got);
  EXPECT_EQ(fix, got.owner);
  EXPECT_DOUBLE_EQ(2.0, got.location.z);
  EXPECT_TRUE(ErrorCodes().empty());
}

TEST_F(AssemMove, RegistrationOfAPointWithoutOwnerIsAnError) {
  MovePtr m = HandMove(KC_MOVE_PLANAR);
  SetPair(m->locators[0], 0, nullptr, {0, 0, 0}, {0, 0, 0}, nullptr, {0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(1, kc_assem_register_points(m.get()));
  EXPECT_EQ(std::vector<long>{KC_ERR_UNEXPECTED}, ErrorCodes());
}

TEST_F(AssemMove, DescribesAMoveThatDoesNotMapByItsReasonSummary) {
  MovePtr m = HandMove(KC_MOVE_NONE);
  kc_mes_init(&m->reason, KC_ASSEM_NO_SECONDARY, kRulesFile);
  char summary[KC_MES_TEXT_MAX + 1] = "";
  kc_mes_get_summary(&m->reason, summary);
  ASSERT_STRNE("(Message ID not found)", summary);
  const std::vector<std::string> want = {"Assemble", "--------", "    Feature Pairs:",
                                         "    Feature pairs do not map due to:", "    " + std::string(summary)};
  EXPECT_EQ(Joined(want), Joined(Describe(m.get())));
}

TEST_F(AssemMove, EveryReasonHasASummaryInTheRuleFile) {
  for (long id = KC_ASSEM_NO_PAIRS; id <= KC_ASSEM_NO_TRANSLATION_STOP; ++id) {
    Kc_Message msg{};
    kc_mes_init(&msg, id, kRulesFile);
    char summary[KC_MES_TEXT_MAX + 1] = "";
    kc_mes_get_summary(&msg, summary);
    EXPECT_NE('(', summary[0]) << id << ": " << summary;
  }
}

TEST_F(AssemMove, DescribesAPlanarMoveWithFlagsOffsetsAndNotes) {
  Kc_Feature *a = features_.Make("A");
  Kc_Feature *h = features_.Make("HOLE1", KC_FT_HOLE);
  Kc_Feature *f = features_.Make("FIX");
  MovePtr m = HandMove(KC_MOVE_PLANAR);
  Kc_MoveLocator &p = m->locators[0];
  SetPair(p, 0, a, {0, 0, 0}, {100, 0, 0}, f, {0, 0, 0}, {100, 0, 0});
  // Flags of a primary are never printed.
  p.floats[0] = 1;
  p.fastener[0] = 1;
  p.object_sizes[0] = 3;
  p.plane = {{100, 0, 0}, {0, 0, -1}};
  Kc_MoveLocator &s = m->locators[1];
  SetPair(s, 0, h, {10, 20, 0}, {110, 20, 5}, f, {10, 20, 5}, {110, 20, 5});
  s.floats[0] = 1;
  s.fastener[0] = 1;
  s.object_sizes[0] = 6;
  s.target_sizes[0] = 6.5;
  s.special_case = 1;
  s.plane = {{110, 20, 5}, {0, 1, 0}};
  Kc_MoveLocator &t = m->locators[2];
  SetPair(t, 0, a, {1, 1, 1}, {101, 1, 0.5}, f, {1, 1, 0.5}, {101, 1, 0.5});
  const Kc_Vector down{0, 0, -2};
  kc_mpt_set_offset(&t.object_mpts[0], 0.5, &down);
  t.special_case = 3;
  t.plane = {{101, 1, 0.5}, {1, 0, 0}};
  const std::vector<std::string> want = {
      "Assemble",
      "--------",
      "    Feature Pairs:",
      "    Maps to Planar move using points:",
      "    ---------------------------------",
      "    (Part)                   (Assembled)",
      "    Primary Object:",
      "       0.00    0.00    0.00   100.00    0.00    0.00 (on A)",
      "    Primary Target:",
      "       0.00    0.00    0.00   100.00    0.00    0.00 (on FIX)",
      "    Secondary Object:",
      "      10.00   20.00    0.00   110.00   20.00    5.00 (on HOLE1, Float, 6.00 fastener)",
      "    Secondary Target:",
      "      10.00   20.00    5.00   110.00   20.00    5.00 (on FIX, Float, 6.50 fastener)",
      "    Note: Special Case of 6 Point Axis",
      "    Tertiary Object:",
      "       1.00    1.00    0.50   101.00    1.00    0.50 (offset 0.5 from A along 0.00,0.00,-1.00 )",
      "    Tertiary Target:",
      "       1.00    1.00    0.50   101.00    1.00    0.50 (on FIX)",
      "    Note: Special Case of V-Block",
      "    Primary Plane :",
      "     100.00    0.00    0.00   0.00i+0.00j+-1.00k",
      "    Secondary Plane :",
      "     110.00   20.00    5.00   0.00i+1.00j+0.00k",
      "    Tertiary Plane :",
      "     101.00    1.00    0.50   1.00i+0.00j+0.00k",
  };
  EXPECT_EQ(Joined(want), Joined(Describe(m.get())));
}

TEST_F(AssemMove, Describes4Way2WayAndAxialGeometryAndTheUnderconstrainedNote) {
  Kc_Feature *a = features_.Make("A");
  Kc_Feature *f = features_.Make("FIX");
  struct Case {
    int kind;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {KC_MOVE_4WAY_2WAY,
       {"        Maps to 4Way-2Way move using points:", "        ------------------------------------",
        "        (Part)                   (Assembled)", "        Primary Object:",
        "           1.00    2.00    3.00     1.00    2.00    3.00 (on A)", "        Primary Target:",
        "           1.00    2.00    3.00     1.00    2.00    3.00 (on FIX)", "        Four Way Object:",
        "           1.00    2.00    3.00     1.00    2.00    3.00 (on A, Float)", "        Four Way Target:",
        "           1.00    2.00    3.00     1.00    2.00    3.00 (on FIX, Float)",
        "        Note: Special Case of Axis Point from VBlock", "        Two Way Object:",
        "           1.00    2.00    3.00     1.00    2.00    3.00 (on A, Float)", "        Two Way Target:",
        "           1.00    2.00    3.00     1.00    2.00    3.00 (on FIX, Float)",
        "        Note: Special Case of 3 Point Axis", "        Primary Plane :",
        "           0.00    0.00    0.00   0.00i+0.00j+1.00k", "        Four Way Axis :",
        "           0.00    0.00    0.00   0.00 0.00 1.00", "        Two Way Plane :",
        "        (Pt)    0.00    0.00    0.00  (Norm) 0.00i+0.00j+1.00k"}},
      {KC_MOVE_AXIAL,
       {"        Maps to Axial move using points:", "        --------------------------------",
        "        (Part)                   (Assembled)", "        Rotation Axis Object:",
        "           1.00    2.00    3.00     1.00    2.00    3.00 (on A, Float)", "        Rotation Axis Target:",
        "           1.00    2.00    3.00     1.00    2.00    3.00 (on FIX, Float)",
        "        Translation Stop Object:", "           1.00    2.00    3.00     1.00    2.00    3.00 (on A, Float)",
        "        Translation Stop Target:",
        "           1.00    2.00    3.00     1.00    2.00    3.00 (on FIX, Float)",
        "        Note: Special Case of 3 Point Axis", "        Rotation Stop Object:", "           1.00    2.00    3.00     1.00    2.00    3.00 (on A, Float)",
        "        Rotation Stop Target:", "           1.00    2.00    3.00     1.00    2.00    3.00 (on FIX, Float)",
        "        Note: Special Case of Axis from V-Block", "        Rotation Axis:",
        "           0.00    0.00    0.00      0.00    0.00    1.00", "        Translation Stop Plane:",
        "        (Pt)    0.00    0.00    0.00  (Norm) 0.00i+0.00j+1.00k", "        Rotation Stop Plane:",
        "        (Pt)    0.00    0.00    0.00  (Norm) 0.00i+0.00j+1.00k"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    MovePtr m = HandMove(c.kind);
    m->underconstrained = 1;
    const int codes[3] = {0, 2, c.kind == KC_MOVE_AXIAL ? 4 : 3};
    for (int r = 0; r < 3; ++r) {
      Kc_MoveLocator &loc = m->locators[r];
      SetPair(loc, 0, a, {1, 2, 3}, {1, 2, 3}, f, {1, 2, 3}, {1, 2, 3});
      loc.floats[0] = 1;
      loc.special_case = codes[r];
      loc.plane = {{0, 0, 0}, {0, 0, 1}};
      loc.line = {{0, 0, 0}, {0, 0, 1}};
    }
    std::vector<std::string> want = {"    Assemble", "    --------", "        Feature Pairs:"};
    want.insert(want.end(), c.want.begin(), c.want.end());
    want.push_back("        NOTE! Mapped move is underconstrained!");
    EXPECT_EQ(Joined(want), Joined(Describe(m.get(), 4)));
  }
}

}  // namespace
