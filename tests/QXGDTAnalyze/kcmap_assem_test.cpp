// Assembly move: the Perp_Axis_Angle setting, creation and release, the
// registration of a mapped move's points on their features, and the move
// description of every kind and of a move that does not map.
#include <gtest/gtest.h>

#include <cmath>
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
#include "kc_fpair.h"
#include "kc_surf.h"
#include "kc_vec.h"
#include "kc_xform.h"
#include "kcmap_support.h"
#include "kc_mes.h"
#include "kc_mptls.h"
#include "kc_rpt.h"
#include "kc_strls.h"

namespace kcmap_assem_test {

namespace {

// Adjacent string literals are joined at compile time, so QX_SOURCE_DIR must expand to a quoted
// string. The tests look up reason summaries by message id in this file.
const char kRulesFile[] = QX_SOURCE_DIR "/data/kc_rules.msg";

// Drains the error queue by popping until a pop fails or finds nothing, and returns the ids in pop
// order. Because reading empties the queue, a second call sees just what was queued in between.
std::vector<long> ErrorCodes() {
  std::vector<long> codes;
  Kc_Error e;
  // Starts at 1 because the loop condition tests it after the pop has had its chance to clear it.
  int found = 1;
  while (kc_errqu_pop(&e, &found) == 0 && found) codes.push_back(e.message.id);
  return codes;
}

struct Surf {
  int kind;
  Kc_Point p1, p2;  // plane: point and normal as p2; cylinder: axis points
  // Cylinder radius; PlaneSurf stores 0 here.
  double r;
};
Surf PlaneSurf(Kc_Point p, Kc_Point n) { return {KC_SURF_PLANAR, p, n, 0.0}; }
Surf CylSurf(Kc_Point a, Kc_Point b, double r) { return {KC_SURF_CYLINDRICAL, a, b, r}; }

// Features with a name, a type, their surfaces and modeling points: what
// the pair mappers read.
class Features {
 public:
  // Moves and pairs refer to these features by pointer, so a scene declares its Features before
  // its PairList and its move. Destruction in reverse order then releases the move, the pairs and
  // the features last.
  ~Features() {
    for (Kc_Feature *f : made_) kcmap::ReleaseFeature(f);
  }
  // Builds a zeroed feature, initialises its lists before adding to them, and keeps it in made_
  // for release by the destructor. The returned pointer is therefore borrowed: callers must not
  // free it.
  Kc_Feature *Make(const char *name, int type = KC_FT_PLANE, const std::vector<Surf> &surfaces = {},
                   const std::vector<Kc_Point> &points = {}) {
    Kc_Feature *f = new Kc_Feature{};
    std::strncpy(f->name, name, KC_FEATURE_NAME_MAX);
    f->record_kind = KC_FEAT_FUNCTIONAL;
    f->type = type;
    kc_reffr_init(&f->frame);
    for (Kc_PtrList *l : {&f->surfaces, &f->points, &f->subfeatures, &f->members}) kc_ptrls_init(l, 1);
    kc_mptls_init(&f->modeling_points, 0);
    for (const Surf &s : surfaces) {
      Kc_Surface *x = static_cast<Kc_Surface *>(kc_malloc(sizeof(Kc_Surface)));
      // Cleared so that the fields not set below, such as the plane of a cylinder, read as zero.
      std::memset(x, 0, sizeof *x);
      kc_reffr_init(&x->frame);
      x->kind = s.kind;
      x->owner = f;
      x->p1 = s.p1;
      x->p2 = s.p2;
      x->r1 = s.r;
      // A planar surface carries its normal in p2, so the three coordinates are taken over as
      // vector components. For a cylinder p2 is the second axis point and the plane stays zero.
      if (s.kind == KC_SURF_PLANAR) x->plane = {s.p1, {s.p2.x, s.p2.y, s.p2.z}};
      kc_ptrls_add(&f->surfaces, x);
    }
    for (const Kc_Point &p : points) {
      Kc_ModelPoint m{};
      const Kc_Vector none{0, 0, 1};
      kc_mpt_set(&m, "", &p, &none, 0, 0.0, &none, 0, f);
      kc_mptls_add(&f->modeling_points, &m);
    }
    made_.push_back(f);
    return f;
  }
  // A datum face and its fixture face, touching, with the same points.
  std::pair<Kc_Feature *, Kc_Feature *> Faces(const char *name, Kc_Point at, Kc_Point normal,
                                               const std::vector<Kc_Point> &points) {
    // The part's face points against the fixture's: a normal of (0,0,1) stays on the fixture
    // feature, and the part feature gets (0,0,-1) at the same place.
    const Kc_Point out{-normal.x, -normal.y, -normal.z};
    // The first of the pair is the part's feature, the second the fixture's; PairList::Add relies
    // on this order. The temporary name string lives until the end of the full expression, and
    // Make copies it out, so its pointer is not kept.
    return {Make(name, KC_FT_PLANE, {PlaneSurf(at, out)}, points),
            Make((std::string(name) + "_FIX").c_str(), KC_FT_PLANE, {PlaneSurf(at, normal)}, points)};
  }
  // A pin in a hole of the same size: axis a to b, radius r; points on the
  // axis ends and one radial point.
  std::pair<Kc_Feature *, Kc_Feature *> PinInHole(const char *name, Kc_Point a, Kc_Point b, Kc_Point radial,
                                                   double r) {
    // The radial point should lie on the cylinder's surface. In the scenes the axis through
    // (10,10) with radius 2 gets the point (12,10,5), which is 2 from that axis.
    const std::vector<Kc_Point> points = {a, b, radial};
    return {Make(name, KC_FT_PIN, {CylSurf(a, b, r)}, points),
            Make((std::string(name) + "_FIX").c_str(), KC_FT_HOLE, {CylSurf(a, b, r)}, points)};
  }

 private:
  std::vector<Kc_Feature *> made_;
};

// Makes a point without an offset whose stored location is the given one. The owner may be null,
// which the missing-owner test uses.
Kc_ModelPoint Mpt(Kc_Feature *owner, Kc_Point at) {
  Kc_ModelPoint m{};
  const Kc_Vector none{0, 0, 1};
  kc_mpt_set(&m, "", &at, &none, 0, 0.0, &none, 0, owner);
  return m;
}

// Takes apart a move built by HandMove, whose struct comes from new and whose reason comes from
// kc_malloc. It frees the pair list but not pairs in it, as HandMove adds none. Moves made by
// kc_assem_create go through FreeMove instead.
struct MoveDeleter {
  void operator()(Kc_AssemblyMove *m) const {
    kc_ptrls_free(&m->pairs);
    kc_free(m->reason);
    delete m;
  }
};
using MovePtr = std::unique_ptr<Kc_AssemblyMove, MoveDeleter>;

// A move of the given kind with no pairs, as a mapping leaves it.
MovePtr HandMove(int kind) {
  // Value-initialisation sets counts, flags and special cases to zero and the reason to null, so a
  // test sets just the fields it cares about.
  MovePtr m(new Kc_AssemblyMove{});
  kc_ptrls_init(&m->pairs, 1);
  m->kind = kind;
  // A move that does not map holds a message record; the mapped kinds keep a null reason. The
  // record starts with id 0 and no file, and a test that needs a real text initialises it again.
  if (kind == KC_MOVE_NONE) {
    m->reason = static_cast<Kc_Message *>(kc_malloc(sizeof(Kc_Message)));
    kc_mes_init(m->reason, 0, "");
  }
  return m;
}

// Point pair i of a locator: object at o (assembled oa), target at t (assembled at).
void SetPair(Kc_MoveLocator &loc, int i, Kc_Feature *of, Kc_Point o, Kc_Point oa, Kc_Feature *tf, Kc_Point t,
             Kc_Point ta) {
  loc.object_mpts[i] = Mpt(of, o);
  loc.object_points[i] = oa;
  loc.target_mpts[i] = Mpt(tf, t);
  loc.target_points[i] = ta;
  // The counts grow to cover index i and do not shrink, and both sides stay equal. Setting pair 0
  // and then pair 1 gives 1 and then 2; starting at index 1 would also count an unset pair 0.
  if (loc.object_count <= i) loc.object_count = loc.target_count = i + 1;
}

// Runs kc_assem_describe into a string-list report at the given starting indent and returns the
// lines. If result is given, it receives the return code.
std::vector<std::string> Describe(const Kc_AssemblyMove *move, int indent = 0, int *result = nullptr) {
  Kc_StrList lines{};
  kc_strls_init(&lines, 1);
  Kc_Report rpt{};
  kc_rpt_init_strlist(&rpt, &lines);
  kc_rpt_set_indent(&rpt, indent);
  const int r = kc_assem_describe(move, &rpt);
  if (result) *result = r;
  // Starts at -1, a value no caller passes as indent, so a getter that writes nothing fails the
  // comparison.
  int after = -1;
  kc_rpt_get_indent(&rpt, &after);
  EXPECT_EQ(indent, after) << "the describe restores the sink's indent";
  std::vector<std::string> out;
  int n = 0;
  kc_strls_get_count(&lines, &n);
  for (int i = 0; i < n; ++i) {
    char *s = nullptr;
    kc_strls_get(&lines, i, &s);
    // Copies the text into a std::string, because the list that holds it is freed before the
    // function returns.
    out.emplace_back(s);
  }
  kc_strls_free(&lines);
  return out;
}

// Ends each line with a newline, the last one included. Comparing joined text shows a whole
// description on a mismatch, and a search for a line between two newlines matches that complete
// line.
std::string Joined(const std::vector<std::string> &lines) {
  std::string s;
  for (const std::string &l : lines) s += l + "\n";
  return s;
}

// The error queue, the tolerances and the angle setting are reached without a handle, so they
// outlive a single test. Resetting them in SetUp gives a known start even after a test that left
// early.
class AssemMove : public ::testing::Test {
 protected:
  void SetUp() override {
    kc_errqu_clear();
    kc_eps_reset();
    kc_assem_reset_perp_axis_angle();
  }
  void TearDown() override {
    // A test may leave its own angle or queued errors behind; clearing them here keeps them from
    // tests outside this fixture.
    kc_assem_reset_perp_axis_angle();
    kc_errqu_clear();
  }
  // Belongs to the fixture object, so it is released after the test body has ended and its local
  // moves are gone.
  Features features_;
};

TEST_F(AssemMove, PerpAxisAngleIsStoredUnchangedAndResetTo10) {
  // Zero and a negative angle are included because the setter accepts them without clamping or
  // rejecting. The start value 99.0 differs from all three, so the getter has to write.
  for (double v : {25.0, 0.0, -3.5}) {
    double got = 99.0;
    ASSERT_EQ(0, kc_assem_set_perp_axis_angle(v));
    ASSERT_EQ(0, kc_assem_get_perp_axis_angle(&got));
    EXPECT_EQ(v, got);
  }
  // The last value stored was -3.5 and this variable starts at 0, so a reading of 10 can come only
  // from the reset.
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
  // The move is freed before the caller's own list, which stays a separate object and needs its
  // own release.
  EXPECT_EQ(0, kc_assem_free(move));
  // Freeing a null move is accepted as success, and the check at the end shows that it queues no
  // error either.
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
  EXPECT_EQ(none->reason, reason);
  for (int k : {KC_MOVE_PLANAR, KC_MOVE_4WAY_2WAY, KC_MOVE_AXIAL}) {
    MovePtr m = HandMove(k);
    // Preloaded with a non-null pointer, so the test passes only if kc_assem_get_kind itself
    // writes null for a mapped kind.
    reason = none->reason;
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
  // The object's stored location (5,0,0) is the same as that of pair 1 in the first locator, so
  // the face gains nothing from it. The target's (5,0,2) is new to the fixture feature.
  SetPair(t, 0, face, {5, 0, 0}, {5, 0, 2}, fix, {5, 0, 2}, {5, 0, 2});
  const Kc_Vector up{0, 0, 1};
  // An offset of 2.0 along (0,0,1) puts the seated point at (5,0,2) while its stored location
  // stays (5,0,0). Registering the seated place instead would give the face a third point.
  kc_mpt_set_offset(&t.object_mpts[0], 2.0, &up);
  ASSERT_EQ(0, kc_assem_register_points(m.get()));
  // Points are looked up by location before they are added, so the call can be repeated.
  ASSERT_EQ(0, kc_assem_register_points(m.get())) << "a second run adds nothing";
  int n = 0;
  kc_mptls_get_count(&face->modeling_points, &n);
  EXPECT_EQ(2, n) << "(0,0,0) was there, (5,0,0) once";
  kc_mptls_get_count(&fix->modeling_points, &n);
  EXPECT_EQ(3, n) << "(0,0,0), (5,0,0), (5,0,2)";
  Kc_ModelPoint got{};
  // The fixture feature started empty and points are appended in locator order, so index 2 is the
  // target of the third locator, at z = 2.
  kc_mptls_get(&fix->modeling_points, 2, &got);
  EXPECT_EQ(fix, got.owner);
  EXPECT_DOUBLE_EQ(2.0, got.location.z);
  EXPECT_TRUE(ErrorCodes().empty());
}

TEST_F(AssemMove, RegistrationOfAPointWithoutOwnerIsAnError) {
  MovePtr m = HandMove(KC_MOVE_PLANAR);
  SetPair(m->locators[0], 0, nullptr, {0, 0, 0}, {0, 0, 0}, nullptr, {0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(1, kc_assem_register_points(m.get()));
  // Neither the object nor the target has an owner, yet exactly one code is expected: registration
  // gives up at the first such point.
  EXPECT_EQ(std::vector<long>{KC_ERR_UNEXPECTED}, ErrorCodes());
}

TEST_F(AssemMove, DescribesAMoveThatDoesNotMapByItsReasonSummary) {
  MovePtr m = HandMove(KC_MOVE_NONE);
  // Replaces the blank message from HandMove with a real id and file, so that a summary can be
  // looked up.
  kc_mes_init(m->reason, KC_ASSEM_NO_SECONDARY, kRulesFile);
  char summary[KC_MES_TEXT_MAX + 1] = "";
  kc_mes_get_summary(m->reason, summary);
  // Without this guard an unknown id would give the same placeholder in the expected and the
  // described text, and the comparison would pass without proving anything.
  ASSERT_STRNE("(Message ID not found)", summary);
  // The pair heading is printed even for an empty pair list. The reason takes the place of the
  // point table, and no locator lines follow.
  const std::vector<std::string> want = {"Assemble", "--------", "    Feature Pairs:",
                                         "    Feature pairs do not map due to:", "    " + std::string(summary)};
  EXPECT_EQ(Joined(want), Joined(Describe(m.get())));
}

TEST_F(AssemMove, EveryReasonHasASummaryInTheRuleFile) {
  // Walks the ids as one unbroken range, so a new reason is covered only if its id lies between
  // these two constants.
  for (long id = KC_ASSEM_NO_PAIRS; id <= KC_ASSEM_NO_TRANSLATION_STOP; ++id) {
    Kc_Message msg{};
    kc_mes_init(&msg, id, kRulesFile);
    char summary[KC_MES_TEXT_MAX + 1] = "";
    kc_mes_get_summary(&msg, summary);
    // The placeholder for an unknown id begins with a parenthesis. Testing just that character
    // means that no real summary in the rule file may begin with one.
    EXPECT_NE('(', summary[0]) << id << ": " << summary;
  }
}

TEST_F(AssemMove, DescribesAPlanarMoveWithFlagsOffsetsAndNotes) {
  Kc_Feature *a = features_.Make("A");
  Kc_Feature *h = features_.Make("HOLE1", KC_FT_HOLE);
  Kc_Feature *f = features_.Make("FIX");
  MovePtr m = HandMove(KC_MOVE_PLANAR);
  Kc_MoveLocator &p = m->locators[0];
  // The stored and assembled places differ by 100 in x, so the two columns of the output cannot be
  // confused.
  SetPair(p, 0, a, {0, 0, 0}, {100, 0, 0}, f, {0, 0, 0}, {100, 0, 0});
  // Flags of a primary are never printed.
  p.floats[0] = 1;
  p.fastener[0] = 1;
  p.object_sizes[0] = 3;
  p.plane = {{100, 0, 0}, {0, 0, -1}};
  Kc_MoveLocator &s = m->locators[1];
  SetPair(s, 0, h, {10, 20, 0}, {110, 20, 5}, f, {10, 20, 5}, {110, 20, 5});
  // The float and fastener flags are kept once per point pair, so they print on both the object
  // and the target line. The sizes are kept per side: 6 prints as 6.00 on the object and 6.5 as
  // 6.50 on the target.
  s.floats[0] = 1;
  s.fastener[0] = 1;
  s.object_sizes[0] = 6;
  s.target_sizes[0] = 6.5;
  s.special_case = 1;
  s.plane = {{110, 20, 5}, {0, 1, 0}};
  Kc_MoveLocator &t = m->locators[2];
  SetPair(t, 0, a, {1, 1, 1}, {101, 1, 0.5}, f, {1, 1, 0.5}, {101, 1, 0.5});
  // The direction has length 2 on purpose: it is printed as a unit vector, 0.00,0.00,-1.00. The
  // offset of 0.5 then takes the stored z of 1 down to 0.5, and this seated place is what the part
  // column shows.
  const Kc_Vector down{0, 0, -2};
  kc_mpt_set_offset(&t.object_mpts[0], 0.5, &down);
  t.special_case = 3;
  t.plane = {{101, 1, 0.5}, {1, 0, 0}};
  // The signs between the vector components are fixed text, so a negative k prints as +-1.00k. The
  // rule under the title is as long as the title itself.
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
  // These lines are written for a starting indent of 4: the describe adds 4 of its own, which
  // makes 8 spaces. The heading lines and the closing note are the same for both kinds and are
  // added in the loop below.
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
    // A special-case code means different things by kind. Code 2 prints as an axis point from a
    // V-block for the four-way locator, but as a 3 point axis for the translation stop. Code 3 is
    // a 3 point axis for the two-way locator and a V-block in a planar move; the axial rotation
    // stop uses 4.
    const int codes[3] = {0, 2, c.kind == KC_MOVE_AXIAL ? 4 : 3};
    for (int r = 0; r < 3; ++r) {
      Kc_MoveLocator &loc = m->locators[r];
      SetPair(loc, 0, a, {1, 2, 3}, {1, 2, 3}, f, {1, 2, 3}, {1, 2, 3});
      // Set on the first locator too: the primary of a 4Way-2Way move prints no flag, whereas the
      // rotation axis of an axial move prints Float.
      loc.floats[0] = 1;
      loc.special_case = codes[r];
      // Plane and line are both filled for each locator, so the output shows which of them the
      // kind selects: the four-way and rotation axes come from the line, the rest from the plane.
      loc.plane = {{0, 0, 0}, {0, 0, 1}};
      loc.line = {{0, 0, 0}, {0, 0, 1}};
    }
    std::vector<std::string> want = {"    Assemble", "    --------", "        Feature Pairs:"};
    want.insert(want.end(), c.want.begin(), c.want.end());
    want.push_back("        NOTE! Mapped move is underconstrained!");
    EXPECT_EQ(Joined(want), Joined(Describe(m.get(), 4)));
  }
}

// The move's own pair list for a test: pairs with identity placements.
class PairList {
 public:
  PairList() { kc_ptrls_init(&list_, 1); }
  // The pairs are released here and not with the move made from them. The scenes declare the move
  // after the PairList, so it is gone before its pairs are freed.
  ~PairList() {
    int n = 0;
    kc_ptrls_get_count(&list_, &n);
    for (int i = 0; i < n; ++i) {
      void *p = nullptr;
      kc_ptrls_get(&list_, i, &p);
      kc_fpair_free(static_cast<Kc_FeaturePair *>(p));
    }
    kc_ptrls_free(&list_);
  }
  // Returns void because ASSERT_EQ leaves the function with a plain return. A failed creation
  // therefore stops before the list is touched, and no null pair gets in.
  void Add(std::pair<Kc_Feature *, Kc_Feature *> features) {
    Kc_Transform id{};
    kc_xform_init(&id);
    const Kc_Plane none{};
    Kc_FeaturePair *pair = nullptr;
    // One part feature against one fixture feature, both with the identity transform, so the
    // coordinates in a scene are also the assembled ones.
    ASSERT_EQ(0, kc_fpair_create(&pair, &features.first, 1, &id, &features.second, 1, &id, 0, 0, 0.0, 0.0, 0,
                                 &none));
    kc_ptrls_add(&list_, pair);
  }
  Kc_PtrList *list() { return &list_; }

 private:
  Kc_PtrList list_{};
};

// Compares the absolute dot product with the product of the lengths, so opposite directions count
// as parallel: (1,0,0) and (-2,0,0) give 2 - 2 = 0. Perpendicular unit vectors give a difference
// of 1 and fail. A zero vector fails as well, since 0 < 0 is false, so missing geometry does not
// pass.
bool Parallel(const Kc_Vector &a, Kc_Vector b) {
  const double la = std::sqrt(a.i * a.i + a.j * a.j + a.k * a.k), lb = std::sqrt(b.i * b.i + b.j * b.j + b.k * b.k);
  return std::fabs(std::fabs(a.i * b.i + a.j * b.j + a.k * b.k) - la * lb) < 1e-6 * la * lb;
}
Kc_Vector V(double i, double j, double k) { return {i, j, k}; }

// Locating scenes: a part on its fixture, as a frame's pairs.
void Planar321(Features &f, PairList &p) {
  // Three mutually perpendicular faces through the origin, with normals along z, y and x. In that
  // order they supply three, two and one points.
  p.Add(f.Faces("A", {0, 0, 0}, {0, 0, 1}, {{0, 0, 0}, {40, 0, 0}, {40, 30, 0}, {0, 30, 0}}));
  p.Add(f.Faces("B", {0, 0, 0}, {0, 1, 0}, {{5, 0, 2}, {35, 0, 2}, {20, 0, 8}}));
  p.Add(f.Faces("C", {0, 0, 0}, {1, 0, 0}, {{0, 10, 3}, {0, 20, 3}, {0, 15, 6}}));
}
// Also the first step of the scenes below that need a primary plane with normal z.
void OnePlane(Features &f, PairList &p) {
  p.Add(f.Faces("A", {0, 0, 0}, {0, 0, 1}, {{0, 0, 0}, {40, 0, 0}, {40, 30, 0}, {0, 30, 0}}));
}
// A pin normal to the primary cannot stand across it; the four-way it would
// make finds no two-way in the parallel face after it.
void PlanePinParallelFace(Features &f, PairList &p) {
  OnePlane(f, p);
  p.Add(f.PinInHole("PIN1", {10, 10, 0}, {10, 10, 10}, {12, 10, 5}, 2.0));
  p.Add(f.Faces("D", {0, 0, 5}, {0, 0, 1}, {{0, 0, 5}, {40, 0, 5}, {0, 30, 5}}));
}
// A second face parallel to the primary, then a face across it.
void ParallelPlanes(Features &f, PairList &p) {
  OnePlane(f, p);
  p.Add(f.Faces("B", {0, 0, 5}, {0, 0, 1}, {{0, 0, 5}, {40, 0, 5}, {0, 30, 5}}));
  p.Add(f.Faces("C", {0, 0, 0}, {1, 0, 0}, {{0, 10, 3}, {0, 20, 3}, {0, 15, 6}}));
}
// Faces A and B meet along x, and the normal (0,1,1) of C has a zero x component. C therefore
// cannot stop sliding along x, and the move ends without a tertiary. Its points all satisfy y + z
// = 20, the plane through (0,10,10).
void TertiaryAlongTheLine(Features &f, PairList &p) {
  OnePlane(f, p);
  p.Add(f.Faces("B", {0, 0, 0}, {0, 1, 0}, {{5, 0, 2}, {35, 0, 2}, {20, 0, 8}}));
  // Its normal is across the x axis, where the first two planes meet.
  p.Add(f.Faces("C", {0, 10, 10}, {0, 1, 1}, {{5, 10, 10}, {30, 10, 10}, {15, 15, 5}}));
}
void PlaneHoleSlot(Features &f, PairList &p) {
  p.Add(f.Faces("A", {0, 0, 0}, {0, 0, 1}, {{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}}));
  p.Add(f.PinInHole("PIN1", {0, 0, 0}, {0, 0, 10}, {2, 0, 5}, 2.0));
  // A pin in a slot that runs along x: the pin's axis lies in the mid-plane y = 0.
  const std::vector<Kc_Point> pin = {{30, 0, 0}, {30, 0, 10}, {32, 0, 5}};
  // The slot is two faces at y = -2 and y = 2 whose normals point at each other. The gap of 4
  // equals the pin's diameter, so the pin is held in y and free along x.
  p.Add({f.Make("PIN2", KC_FT_PIN, {CylSurf({30, 0, 0}, {30, 0, 10}, 2.0)}, pin),
         f.Make("SLOT", KC_FT_SLOT, {PlaneSurf({30, -2, 0}, {0, 1, 0}), PlaneSurf({30, 2, 0}, {0, -1, 0})},
                {{28, -2, 2}, {34, -2, 2}, {28, 2, 8}, {34, 2, 8}})});
}
void PinAlone(Features &f, PairList &p) { p.Add(f.PinInHole("PIN1", {0, 0, 0}, {0, 0, 10}, {2, 0, 5}, 2.0)); }
void AxisStopStop(Features &f, PairList &p) {
  PinAlone(f, p);
  // The normal of E runs along the pin's axis, so it stops translation. F below stands parallel to
  // the axis, at x = 10, and is left to stop rotation.
  p.Add(f.Faces("E", {0, 0, 0}, {0, 0, 1}, {{5, 0, 0}, {-5, 0, 0}, {0, 5, 0}, {0, -5, 0}}));
  p.Add(f.Faces("F", {10, 0, 0}, {-1, 0, 0}, {{10, -3, 2}, {10, 3, 2}, {10, 0, 8}}));
}
void AxisRotationStopNoTranslationStop(Features &f, PairList &p) {
  PinAlone(f, p);
  // Both F and G stand parallel to the z axis, so either could stop rotation but neither stops the
  // part from sliding along the pin.
  p.Add(f.Faces("F", {10, 0, 0}, {-1, 0, 0}, {{10, -3, 2}, {10, 3, 2}, {10, 0, 8}}));
  p.Add(f.Faces("G", {0, 10, 0}, {0, -1, 0}, {{-3, 10, 2}, {3, 10, 2}, {0, 10, 8}}));
}

struct MapCase {
  const char *name;
  void (*build)(Features &, PairList &);
  int kind;
  // Compared just for KC_MOVE_NONE; the mapped rows hold 0.
  long reason;            // when not mapped
  int underconstrained;
  int counts[3];          // point pairs per locator when mapped
  // Compared for mapped rows only. A name that repeats shows which feature supplied points to a
  // locator that had no pair of its own.
  const char *owners[3];  // object feature of point pair 0 per locator
};

// Point counts follow the kind even when pairs are missing: a planar move keeps 3, 2, 1 and an
// axial one 2, 1, 1. With a single plane, A therefore owns the points of all three locators. With
// a parallel second face, C supplies the secondary and the tertiary falls back to A.
const MapCase kMapCases[] = {
    {"planar 3-2-1", Planar321, KC_MOVE_PLANAR, 0, 0, {3, 2, 1}, {"A", "B", "C"}},
    {"one plane alone completes underconstrained", OnePlane, KC_MOVE_PLANAR, 0, 1, {3, 2, 1}, {"A", "A", "A"}},
    {"4way-2way plane-hole-slot", PlaneHoleSlot, KC_MOVE_4WAY_2WAY, 0, 0, {3, 1, 1}, {"A", "PIN1", "PIN2"}},
    {"axial axis-stop-stop", AxisStopStop, KC_MOVE_AXIAL, 0, 0, {2, 1, 1}, {"PIN1", "E", "F"}},
    {"pin in a hole alone: axial underconstrained", PinAlone, KC_MOVE_AXIAL, 0, 1, {2, 1, 1},
     {"PIN1", "PIN1", "PIN1"}},
    // The planar pattern takes the parallel second face into the primary.
    {"second plane parallel to the primary joins it", ParallelPlanes, KC_MOVE_PLANAR, 0, 1, {3, 2, 1},
     {"A", "C", "A"}},
    {"pin normal to the primary: no secondary, Planar's reason first", PlanePinParallelFace, KC_MOVE_NONE,
     KC_ASSEM_NO_SECONDARY, 0, {}, {}},
    {"tertiary plane along the primary-secondary line", TertiaryAlongTheLine, KC_MOVE_NONE, KC_ASSEM_NO_TERTIARY,
     0, {}, {}},
    {"rotation stop without translation stop", AxisRotationStopNoTranslationStop, KC_MOVE_NONE,
     KC_ASSEM_NO_TRANSLATION_STOP, 0, {}, {}},
};

TEST_F(AssemMove, AnEmptyPairListDoesNotMapForWantOfPairs) {
  Kc_PtrList none{};
  kc_ptrls_init(&none, 1);
  Kc_AssemblyMove *move = nullptr;
  ASSERT_EQ(0, kc_assem_create(&move, &none));
  // Failing to map is an outcome and not an error: the call returns 0, the reason is stored in the
  // move, and the error queue stays empty.
  ASSERT_EQ(0, kc_assem_map(move));
  ASSERT_EQ(0, kc_assem_map(move)) << "mapped again, the move keeps one reason";
  int kind = -1;
  const Kc_Message *reason = nullptr;
  kc_assem_get_kind(move, &kind, &reason);
  EXPECT_EQ(KC_MOVE_NONE, kind);
  ASSERT_NE(nullptr, reason);
  EXPECT_EQ(KC_ASSEM_NO_PAIRS, reason->id);
  kc_assem_free(move);
  kc_ptrls_free(&none);
  EXPECT_TRUE(ErrorCodes().empty());
}

// For moves made by kc_assem_create, which are released by the library's own call and not
// piecewise as in MoveDeleter.
struct FreeMove {
  void operator()(Kc_AssemblyMove *m) const { kc_assem_free(m); }
};
using Mapped = std::unique_ptr<Kc_AssemblyMove, FreeMove>;

// The move of the pairs, created and mapped; null after a failed step.
Mapped Map(PairList &pairs) {
  Kc_AssemblyMove *move = nullptr;
  const int created = kc_assem_create(&move, pairs.list());
  // Takes ownership before the results are checked, so a move whose mapping fails is still freed
  // on the early return.
  Mapped owned(move);
  // The order matters: if creation failed, the short circuit keeps kc_assem_map from being called
  // on the move.
  if (created || kc_assem_map(move)) {
    // ADD_FAILURE is used because the ASSERT macros cannot be used in a function that returns a
    // value. Callers test the result for null themselves.
    ADD_FAILURE() << "create or map failed, errors " << ::testing::PrintToString(ErrorCodes());
    return nullptr;
  }
  return owned;
}

TEST_F(AssemMove, MapsEachSceneToItsKindOrItsReason) {
  for (const MapCase &c : kMapCases) {
    SCOPED_TRACE(c.name);
    // Built afresh for each row, so points registered on the features by one mapping cannot change
    // the next scene.
    Features f;
    PairList pairs;
    c.build(f, pairs);
    const Mapped owned = Map(pairs);
    ASSERT_NE(nullptr, owned);
    Kc_AssemblyMove *move = owned.get();
    int kind = -1, under = -1;
    const Kc_Message *reason = nullptr;
    kc_assem_get_kind(move, &kind, &reason);
    kc_assem_is_underconstrained(move, &under);
    EXPECT_EQ(c.kind, kind);
    EXPECT_EQ(c.underconstrained, under);
    if (c.kind == KC_MOVE_NONE) {
      ASSERT_NE(nullptr, reason);
      EXPECT_EQ(c.reason, reason->id);
    } else {
      EXPECT_EQ(nullptr, reason);
      EXPECT_EQ(nullptr, move->reason) << "a mapped move holds no message record";
      for (int r = 0; r < 3; ++r) {
        const Kc_MoveLocator &loc = move->locators[r];
        EXPECT_EQ(c.counts[r], loc.object_count) << "locator " << r;
        // Points come in object and target pairs, so the two counts must agree for the pairing by
        // index to hold.
        EXPECT_EQ(loc.object_count, loc.target_count) << "locator " << r;
        if (loc.object_count > 0 && loc.object_mpts[0].owner) {
          EXPECT_STREQ(c.owners[r], loc.object_mpts[0].owner->name) << "locator " << r;
        }
      }
    }
    EXPECT_TRUE(ErrorCodes().empty());
  }
}

// Every point of a mapped move stands on its owner's list afterwards, by its
// stored location, and mapping again adds nothing.
TEST_F(AssemMove, MappingRegistersEveryPointOnItsOwnerOnce) {
  for (void (*build)(Features &, PairList &) : {Planar321, PlaneHoleSlot, AxisStopStop}) {
    Features f;
    PairList pairs;
    build(f, pairs);
    const Mapped owned = Map(pairs);
    ASSERT_NE(nullptr, owned);
    Kc_AssemblyMove *move = owned.get();
    std::vector<int> before;
    // Checks that each object and target point is on its owner's list and returns the list length
    // per point, in a fixed order. A duplicate added by a second mapping would raise a length and
    // break the comparison of the two vectors.
    auto counts = [&] {
      std::vector<int> n;
      for (const Kc_MoveLocator &loc : move->locators)
        for (int i = 0; i < loc.object_count; ++i)
          for (const Kc_ModelPoint *m : {&loc.object_mpts[i], &loc.target_mpts[i]}) {
            int found = 0, count = 0;
            // Searches by the stored location, the same key that registration uses; a seated point
            // would not be found by its effective place.
            kc_mptls_find_location(&m->owner->modeling_points, &m->location, &found);
            EXPECT_EQ(1, found) << m->owner->name << " " << m->location.x << "," << m->location.y << ","
                                << m->location.z;
            kc_mptls_get_count(&m->owner->modeling_points, &count);
            n.push_back(count);
          }
      return n;
    };
    before = counts();
    ASSERT_EQ(0, kc_assem_map(move));
    EXPECT_EQ(before, counts());
  }
  EXPECT_TRUE(ErrorCodes().empty());
}

TEST_F(AssemMove, LocatorGeometryOfEachKind) {
  // Expected directions per locator. A zero vector means that nothing is checked for that entry,
  // so a locator is normally tested by its plane or by its line.
  struct Geo {
    void (*build)(Features &, PairList &);
    Kc_Vector normals[3];  // plane normals by locator; zero: a line, checked by its direction below
    Kc_Vector lines[3];
  };
  const Geo cases[] = {
      {Planar321, {V(0, 0, 1), V(0, 1, 0), V(1, 0, 0)}, {}},
      {PlaneHoleSlot, {V(0, 0, 1), {}, V(0, 1, 0)}, {{}, V(0, 0, 1), {}}},
      {AxisStopStop, {{}, V(0, 0, 1), {}}, {V(0, 0, 1), {}, {}}},
  };
  for (const Geo &c : cases) {
    Features f;
    PairList pairs;
    c.build(f, pairs);
    const Mapped owned = Map(pairs);
    ASSERT_NE(nullptr, owned);
    Kc_AssemblyMove *move = owned.get();
    for (int r = 0; r < 3; ++r) {
      SCOPED_TRACE(r);
      const Kc_MoveLocator &loc = move->locators[r];
      const Kc_Vector &n = loc.plane.normal;
      if (c.normals[r].i || c.normals[r].j || c.normals[r].k) {
        EXPECT_TRUE(Parallel(c.normals[r], n)) << n.i << "," << n.j << "," << n.k;
      }
      // A line is held as two points, so its direction is their difference; Parallel ignores its
      // sign and length.
      const Kc_Vector d{loc.line.Pt2.x - loc.line.Pt1.x, loc.line.Pt2.y - loc.line.Pt1.y,
                        loc.line.Pt2.z - loc.line.Pt1.z};
      if (c.lines[r].i || c.lines[r].j || c.lines[r].k) {
        EXPECT_TRUE(Parallel(c.lines[r], d));
      }
    }
    if (c.build == Planar321) {
      // The scene adds its pairs in the order of the locators and no faces are merged, so locator
      // r covers exactly pair r.
      for (int r = 0; r < 3; ++r) EXPECT_EQ(r, move->locators[r].first_pair);
      for (int r = 0; r < 3; ++r) EXPECT_EQ(r, move->locators[r].last_pair);
    }
    if (c.build == PlaneHoleSlot) {
      // The second pin's axis crosses the plane z = 0 at (30,0), midway between the slot faces at
      // y = -2 and y = 2. The z coordinate is left unchecked.
      EXPECT_NEAR(30.0, move->two_way_point.x, 1e-6);
      EXPECT_NEAR(0.0, move->two_way_point.y, 1e-6);
    }
    if (c.build == AxisStopStop) {
      // The rotation stop plane holds the axis.
      const Kc_Vector &n = move->locators[2].plane.normal;
      // The axis runs along z, so a plane that contains it has a normal without a z component.
      EXPECT_NEAR(0.0, n.k, 1e-9);
    }
  }
  EXPECT_TRUE(ErrorCodes().empty());
}

TEST_F(AssemMove, DescribesAMappedMoveWithItsPairsAndLocators) {
  Features f;
  PairList pairs;
  PlaneHoleSlot(f, pairs);
  const Mapped owned = Map(pairs);
  ASSERT_NE(nullptr, owned);
  Kc_AssemblyMove *move = owned.get();
  // A starting indent of 2 plus the 4 added by the describe gives the 6 spaces in the searches
  // below.
  const std::string text = Joined(Describe(move, 2));
  EXPECT_NE(std::string::npos, text.find("\n      Feature Pair\n")) << text;
  EXPECT_NE(std::string::npos, text.find("\n      Maps to 4Way-2Way move using points:\n")) << text;
  EXPECT_NE(std::string::npos, text.find("(on SLOT")) << text;
  // This scene is fully located, so the closing note must be absent.
  EXPECT_EQ(std::string::npos, text.find("underconstrained")) << text;
}

TEST_F(AssemMove, OnePlaneAloneStandsTheOtherPlanesOnItsFirstTwoPoints) {
  Features f;
  PairList pairs;
  OnePlane(f, pairs);
  const Mapped owned = Map(pairs);
  ASSERT_NE(nullptr, owned);
  Kc_AssemblyMove *move = owned.get();
  const Kc_MoveLocator &p = move->locators[0], &s = move->locators[1], &t = move->locators[2];
  const Kc_Point &a0 = p.object_points[0], &a1 = p.object_points[1];
  // Direction from the first to the second primary point; the completed planes are built around
  // it.
  const Kc_Vector along{a1.x - a0.x, a1.y - a0.y, a1.z - a0.z};
  // The secondary holds both points and the primary normal; the tertiary is across them.
  EXPECT_NEAR(0.0, s.plane.normal.k, 1e-9);
  // The k term can be left out because the check above has already shown the normal's k to be
  // zero.
  EXPECT_NEAR(0.0, along.i * s.plane.normal.i + along.j * s.plane.normal.j, 1e-9);
  EXPECT_TRUE(Parallel(along, t.plane.normal));
  EXPECT_NEAR(a0.x, t.plane.point.x, 1e-9);
  EXPECT_NEAR(a0.y, t.plane.point.y, 1e-9);
  // The secondary borrows the first two primary points in the same order, and its values are
  // compared exactly because they are expected to be carried over unchanged.
  EXPECT_EQ(a0.x, s.object_points[0].x);
  EXPECT_EQ(a1.x, s.object_points[1].x);
  for (const Kc_MoveLocator *loc : {&s, &t}) {
    // Both completed locators refer to pair 0, the scene's one pair.
    EXPECT_EQ(0, loc->first_pair);
    EXPECT_EQ(0, loc->last_pair);
  }
}

// The tertiary fixture face stands 1.0 off the part's face: the part's
// point keeps its place and carries the offset onto the fixture's point.
TEST_F(AssemMove, TertiaryPointIsSeatedOntoItsTargetAlongThePrimarySecondaryLine) {
  Features f;
  PairList pairs;
  pairs.Add(f.Faces("A", {0, 0, 0}, {0, 0, 1}, {{0, 0, 0}, {40, 0, 0}, {40, 30, 0}, {0, 30, 0}}));
  pairs.Add(f.Faces("B", {0, 0, 0}, {0, 1, 0}, {{5, 0, 2}, {35, 0, 2}, {20, 0, 8}}));
  // The part's points lie at x = 0 and the fixture's at x = -1, with the same y and z. A and B
  // meet along x, so seating a part point means moving it by 1 in the -x direction.
  const std::vector<Kc_Point> part = {{0, 10, 3}, {0, 20, 3}, {0, 15, 6}};
  const std::vector<Kc_Point> fixture = {{-1, 10, 3}, {-1, 20, 3}, {-1, 15, 6}};
  pairs.Add({f.Make("C", KC_FT_PLANE, {PlaneSurf({0, 0, 0}, {-1, 0, 0})}, part),
             f.Make("C_FIX", KC_FT_PLANE, {PlaneSurf({-1, 0, 0}, {1, 0, 0})}, fixture)});
  const Mapped owned = Map(pairs);
  ASSERT_NE(nullptr, owned);
  ASSERT_EQ(KC_MOVE_PLANAR, owned->kind);
  const Kc_MoveLocator &t = owned->locators[2];
  ASSERT_EQ(1, t.object_count);
  const Kc_ModelPoint &o = t.object_mpts[0];
  Kc_Point effective{};
  kc_mpt_get_effective_location(&o, &effective);
  EXPECT_EQ(1, o.has_offset);
  EXPECT_NEAR(0.0, o.location.x, 1e-9) << "the stored location stays on the part's face";
  // The stored x of 0 plus an offset of 1 along -x gives -1, the plane of the fixture face.
  EXPECT_NEAR(-1.0, effective.x, 1e-9);
  // The assembled object point must coincide with its target in all three coordinates, not merely
  // lie in the target's plane.
  EXPECT_NEAR(t.target_points[0].x, t.object_points[0].x, 1e-9);
  EXPECT_NEAR(t.target_points[0].y, t.object_points[0].y, 1e-9);
  EXPECT_NEAR(t.target_points[0].z, t.object_points[0].z, 1e-9);
  // Registered by its stored location: the part's face gains no point at x = -1.
  int found = 0;
  // Searches the part's face for the seated place; a hit would mean that registration had used the
  // effective location as its key.
  kc_mptls_find_location(&o.owner->modeling_points, &effective, &found);
  EXPECT_EQ(0, found);
}

}  // namespace

}  // namespace kcmap_assem_test
