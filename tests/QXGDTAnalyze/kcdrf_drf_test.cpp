// Datum reference frame record: names, queries, equality and leading subsets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kc_datum.h"
#include "kc_drf.h"
#include "kc_dtrgt.h"
#include "kc_err.h"
#include "kc_errqu.h"
#include "kc_eps.h"
#include "kc_rpt.h"
#include "kc_strls.h"

namespace {

// Builds frame records by hand from datums with given labels. The fixture keeps every frame and
// datum it hands out and releases them in TearDown, so tests never free them.
class DrfRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kc_errqu_clear();
    kc_eps_reset();
  }
  void TearDown() override {
    // Frames go first because their lists point to the datums. The datums were made with new, so
    // they are deleted here and not passed to the engine's free function.
    for (Kc_Drf *d : drfs_) kc_drf_free(d);
    for (Kc_Datum *d : datums_) delete d;
    kc_errqu_clear();
  }
  // The record starts zeroed, so a datum has no features or targets unless a test adds them. The
  // label is cut at KC_DATUM_NAME_MAX.
  Kc_Datum *Datum(const char *label) {
    Kc_Datum *d = new Kc_Datum{};
    std::strncpy(d->name, label, KC_DATUM_NAME_MAX);
    d->kind = KC_DATUM_FEATURES;
    datums_.push_back(d);
    return d;
  }
  Kc_Drf *Drf() {
    Kc_Drf *d = nullptr;
    EXPECT_EQ(0, kc_drf_create(&d, nullptr, nullptr));
    drfs_.push_back(d);
    return d;
  }
  // Appends datums with modifiers to a level's (or the other) list.
  static void Add(Kc_PtrList *list, Kc_Modifier **mods, std::vector<std::pair<Kc_Datum *, int>> refs) {
    // Modifiers sit in an array parallel to the list: entry i belongs to datum i. Starting from
    // the present count keeps the two in step when a level is filled in several calls.
    int n = 0;
    kc_ptrls_get_count(list, &n);
    *mods = static_cast<Kc_Modifier *>(kc_realloc(*mods, sizeof(Kc_Modifier) * (n + refs.size())));
    for (auto &[d, m] : refs) {
      kc_ptrls_add(list, d);
      (*mods)[n++].value = m;
    }
  }
  static void AddLevel(Kc_DrfLevel *l, std::vector<std::pair<Kc_Datum *, int>> refs) {
    Add(&l->datums, &l->modifiers, std::move(refs));
  }
  // The name is allocated by the engine for the caller, so it is copied and then released with
  // kc_free.
  static std::string Name(Kc_Drf *d) {
    char *n = nullptr;
    EXPECT_EQ(0, kc_drf_build_name(d, &n));
    std::string s = n ? n : "";
    kc_free(n);
    return s;
  }
  std::vector<Kc_Drf *> drfs_;
  std::vector<Kc_Datum *> datums_;
};

TEST_F(DrfRecordTest, CreateGivesAnEmptyFrameWithFullMasks) {
  Kc_Drf *d = Drf();
  EXPECT_EQ(nullptr, d->name);
  EXPECT_EQ(nullptr, d->move);
  EXPECT_EQ(KC_DOF_ALL, d->secondary.mask.word);
  EXPECT_EQ(0u, d->dof.word);
  // Start values of -1 make a count that was never written show up in the sum.
  int p = -1, s = -1, t = -1, o = -1;
  ASSERT_EQ(0, kc_drf_get_counts(d, &p, &s, &t, &o));
  EXPECT_EQ(0, p + s + t + o);
  // A frame without any datum still gets a name, an empty pair of brackets.
  EXPECT_EQ("[]", Name(d));
}

TEST_F(DrfRecordTest, NamesTable) {
  Kc_Datum *A = Datum("A"), *B = Datum("B"), *C = Datum("C"), *D = Datum("D"), *blank = Datum("  ");
  struct Case {
    const char *expect;
    std::vector<std::pair<Kc_Datum *, int>> p, s, t, o;
  };
  // Datums within a level are joined by "-" and levels are separated by "|". Empty levels at the
  // end are dropped, but those before an other datum keep their bars, hence "[A|||D]". A blank
  // label prints as "*", and modifier 0 adds nothing.
  const Case cases[] = {
      {"[A|B(M)|C]", {{A, 0}}, {{B, KC_MOD_MMC}}, {{C, 0}}, {}},
      {"[A(S)-B(S)]", {{A, KC_MOD_RFS}, {B, KC_MOD_RFS}}, {}, {}, {}},
      {"[A|||D]", {{A, 0}}, {}, {}, {{D, 0}}},
      {"[*(L)|A]", {{blank, KC_MOD_LMC}}, {{A, 0}}, {}, {}},
      {"[A|B]", {{A, 0}}, {{B, 0}}, {}, {}},
  };
  for (const Case &c : cases) {
    Kc_Drf *d = Drf();
    AddLevel(&d->primary, c.p);
    AddLevel(&d->secondary, c.s);
    AddLevel(&d->tertiary, c.t);
    Add(&d->other_datums, &d->other_modifiers, c.o);
    EXPECT_EQ(c.expect, Name(d));
  }
}

TEST_F(DrfRecordTest, LongNamesAreClosedWithinEightyCharacters) {
  std::string label(30, 'X');
  Kc_Datum *a = Datum(label.c_str());
  {
    // 1 + 31 + 31 = 63; the tertiary segment would pass 80: closed with "...]".
    Kc_Drf *d = Drf();
    // Each segment is the 30-character label plus one separator, 31 in all, and the opening
    // bracket adds 1. A third segment would make 63 + 31 = 94.
    AddLevel(&d->primary, {{a, 0}});
    AddLevel(&d->secondary, {{a, 0}});
    AddLevel(&d->tertiary, {{a, 0}});
    const std::string n = Name(d);
    EXPECT_EQ("[" + label + "|" + label + "|...]", n);
  }
  {
    // Segments of 31, 31 and 15 fill 78; then only "]" fits.
    Kc_Datum *b = Datum(std::string(14, 'Y').c_str());
    Kc_Drf *d = Drf();
    AddLevel(&d->primary, {{a, 0}});
    AddLevel(&d->secondary, {{a, 0}});
    AddLevel(&d->tertiary, {{b, 0}});
    Add(&d->other_datums, &d->other_modifiers, {{a, 0}});
    const std::string n = Name(d);
    EXPECT_LE(n.size(), 80u);
    EXPECT_EQ(']', n.back());
    // The 78 characters already written plus the closing bracket. There is no room left for the
    // dots, so the name is cut without them.
    EXPECT_EQ(79u, n.size());
    EXPECT_EQ(std::string::npos, n.find("...")) << n;
  }
  {
    // A full name of exactly 80 characters gets its last four overwritten.
    Kc_Drf *e = Drf();
    Kc_Datum *f = Datum(std::string(16, 'W').c_str());
    AddLevel(&e->primary, {{a, 0}});
    AddLevel(&e->secondary, {{a, 0}});
    AddLevel(&e->tertiary, {{f, 0}});  // 1 + 31 + 31 + 17 = 80 exactly
    Add(&e->other_datums, &e->other_modifiers, {{a, 0}});
    const std::string n = Name(e);
    EXPECT_EQ(80u, n.size());
    // Positions 76 to 79 are the last four of the 80, so the end of the tertiary label gives way
    // to the closing mark.
    EXPECT_EQ("...]", n.substr(76));
  }
}

TEST_F(DrfRecordTest, EqualityAndLeadingSubsets) {
  Kc_Datum *A = Datum("A"), *B = Datum("B"), *C = Datum("C"), *D = Datum("D");
  // Builds a frame from its four reference lists and gives each the same primary plane, so that
  // two frames differ only in what a case changes on purpose.
  auto make = [&](std::vector<std::pair<Kc_Datum *, int>> p, std::vector<std::pair<Kc_Datum *, int>> s,
                  std::vector<std::pair<Kc_Datum *, int>> t, std::vector<std::pair<Kc_Datum *, int>> o) {
    Kc_Drf *d = Drf();
    AddLevel(&d->primary, p);
    AddLevel(&d->secondary, s);
    AddLevel(&d->tertiary, t);
    Add(&d->other_datums, &d->other_modifiers, o);
    d->primary.kind = KC_VG_PLANE;
    kc_plane_set_xyz(&d->primary.plane, 0, 0, 0, 0, 0, 1);
    return d;
  };
  struct Case {
    const char *name;
    Kc_Drf *a, *b;
    int equal, a_subset_b, b_subset_a;
  };
  Kc_Drf *abc = make({{A, 0}}, {{B, 1}}, {{C, 0}}, {});
  Kc_Drf *abc2 = make({{A, 0}}, {{B, 1}}, {{C, 0}}, {});
  Kc_Drf *a_only = make({{A, 0}}, {}, {}, {});
  Kc_Drf *ab_co = make({{A, 2}, {B, 2}}, {}, {}, {});
  Kc_Drf *ba_co = make({{B, 2}, {A, 2}}, {}, {}, {});
  Kc_Drf *ab_mod = make({{A, 2}, {B, 1}}, {}, {}, {});
  Kc_Drf *other1 = make({{A, 0}}, {}, {}, {{D, 0}});
  Kc_Drf *other2 = make({{A, 0}}, {}, {}, {{C, 0}});
  Kc_Drf *shifted = make({{A, 0}}, {{B, 1}}, {{C, 0}}, {});
  // The normal is reversed and the plane 7 away, yet the frames are expected to be equal: for
  // planes only parallelism is compared.
  kc_plane_set_xyz(&shifted->primary.plane, 0, 0, 7, 0, 0, -1);  // parallel, elsewhere
  Kc_Drf *masked = make({{A, 0}}, {}, {}, {});
  // A new frame has full masks, so narrowing this one to translations is the only difference from
  // a_only.
  masked->primary.mask.word = KC_DOF_TRANSLATIONS;
  // A subset here means leading levels: A alone leads A|B|C, but not the reverse. The order of
  // co-datums does not matter, while their modifiers do. Other datums count for equality but not
  // for the subset test, so that row is unequal and still a subset both ways.
  const Case cases[] = {
      {"same references", abc, abc2, 1, 1, 1},
      {"primary only leads", a_only, abc, 0, 1, 0},
      {"co-datum order", ab_co, ba_co, 1, 1, 1},
      {"co-datum modifier", ab_co, ab_mod, 0, 0, 0},
      {"other datums", other1, other2, 0, 1, 1},
      {"parallel planes", abc, shifted, 1, 1, 1},
      {"mask differs", a_only, masked, 0, 0, 0},
  };
  for (const Case &c : cases) {
    int eq = -1, ab = -1, ba = -1;
    ASSERT_EQ(0, kc_drf_is_equal(c.a, c.b, &eq));
    ASSERT_EQ(0, kc_drf_is_subset(c.a, c.b, &ab));
    ASSERT_EQ(0, kc_drf_is_subset(c.b, c.a, &ba));
    EXPECT_EQ(c.equal, eq) << c.name;
    EXPECT_EQ(c.a_subset_b, ab) << c.name;
    EXPECT_EQ(c.b_subset_a, ba) << c.name;
  }
}

TEST_F(DrfRecordTest, PointLevelsCompareWithThePointEpsilon) {
  Kc_Datum *A = Datum("A");
  Kc_Drf *a = Drf(), *b = Drf();
  for (Kc_Drf *d : {a, b}) {
    AddLevel(&d->primary, {{A, 0}});
    d->primary.kind = KC_VG_POINT;
  }
  kc_point_set(&a->primary.point, 0, 0, 0);
  // The limit lies between the two distances tried: 0.005 still counts as the same point and 0.02
  // does not. SetUp resets the epsilons, so an earlier test cannot shift this.
  kc_point_set(&b->primary.point, 0.005, 0, 0);
  int eq = 0;
  kc_drf_is_equal(a, b, &eq);
  EXPECT_EQ(1, eq);
  kc_point_set(&b->primary.point, 0.02, 0, 0);
  kc_drf_is_equal(a, b, &eq);
  EXPECT_EQ(0, eq);
  // The points are made identical again, so only the kind can cause the difference.
  b->primary.kind = KC_VG_AXIS;
  kc_point_set(&b->primary.point, 0, 0, 0);
  kc_drf_is_equal(a, b, &eq);
  EXPECT_EQ(0, eq) << "kinds differ";
}

// Levels are numbered from 1. Only the secondary is filled, so level 3 answers with KC_VG_NONE and
// still succeeds.
TEST_F(DrfRecordTest, VirtualGeometryByLevel) {
  Kc_Drf *d = Drf();
  d->secondary.kind = KC_VG_AXIS;
  kc_line_set_xyz(&d->secondary.line, 1, 2, 3, 4, 5, 6);
  int kind = -1;
  Kc_Point p{};
  Kc_Line l{};
  Kc_Plane q{};
  ASSERT_EQ(0, kc_drf_get_virtual_geometry(d, 2, &kind, &p, &l, &q));
  EXPECT_EQ(KC_VG_AXIS, kind);
  EXPECT_DOUBLE_EQ(6.0, l.Pt2.z);
  ASSERT_EQ(0, kc_drf_get_virtual_geometry(d, 3, &kind, &p, &l, &q));
  EXPECT_EQ(KC_VG_NONE, kind);
  // The values just outside the range 1 to 3. They fail with an error, unlike a valid level that
  // is merely empty.
  for (int bad : {0, 4}) {
    // Empties the queue on each pass so that the error popped below is the one from this call.
    kc_errqu_clear();
    EXPECT_EQ(1, kc_drf_get_virtual_geometry(d, bad, &kind, &p, &l, &q));
    Kc_Error e;
    int found = 0;
    kc_errqu_pop(&e, &found);
    ASSERT_EQ(1, found);
    EXPECT_EQ(KC_ERR_INVALID, e.message.id);
  }
}

TEST_F(DrfRecordTest, DescribeWithoutDatumsPrintsNone) {
  Kc_Drf *d = Drf();
  kc_reffr_init(&d->frame);
  char *name = nullptr;
  kc_drf_build_name(d, &name);
  // The frame keeps the allocated name, so it is not freed here.
  d->name = name;
  Kc_StrList list{};
  kc_strls_init(&list, 1);
  Kc_Report rpt;
  kc_rpt_init_strlist(&rpt, &list);
  ASSERT_EQ(0, kc_drf_describe(d, &rpt));
  std::vector<std::string> lines;
  int n = 0;
  kc_strls_get_count(&list, &n);
  for (int i = 0; i < n; ++i) {
    char *s = nullptr;
    kc_strls_get(&list, i, &s);
    lines.emplace_back(s);
  }
  kc_strls_free(&list);
  auto count = [&](const std::string &text) {
    int c = 0;
    // Adds 1 for each line that contains the text, however often it occurs in that line.
    for (const std::string &l : lines) c += l.find(text) != std::string::npos;
    return c;
  };
  EXPECT_EQ(1, count("DRF []"));
  EXPECT_EQ(3, count(" (None)"));
  int none = 0;
  // Counts lines that are just "None" after their indentation, so the " (None)" headings counted
  // above are not included.
  for (const std::string &l : lines) none += l.find_first_not_of(' ') != std::string::npos &&
                                             l.substr(l.find_first_not_of(' ')) == "None";
  EXPECT_EQ(3, none);
  EXPECT_EQ(0, count("Masked DOF:"));
  EXPECT_EQ(0, count("Other Datums:"));
  EXPECT_EQ(1, count("Unmasked DOF:"));
  int indent = -1;
  kc_rpt_get_indent(&rpt, &indent);
  // Describe must undo every indent it makes, or whatever is printed next to the same report would
  // be shifted.
  EXPECT_EQ(0, indent);
  // A kind outside the table is error 5.
  d->tertiary.kind = 9;
  // The list the report wrote to has already been freed, so the report is set up again without one
  // before it is used.
  kc_rpt_init_strlist(&rpt, nullptr);
  kc_errqu_clear();
  EXPECT_EQ(1, kc_drf_describe(d, &rpt));
}

TEST_F(DrfRecordTest, LevelTargetsAreWeighedByKind) {
  Kc_Datum *A = Datum("A"), *B = Datum("B"), *C = Datum("C");
  // Sized in advance, because the datums keep pointers into this vector and growing it would leave
  // them dangling.
  std::vector<Kc_DatumTarget> targets(5);
  const int kinds[5] = {KC_DTRGT_POINT, KC_DTRGT_LINE, KC_DTRGT_CIRCLE, KC_DTRGT_POLYGON, KC_DTRGT_CYLINDER};
  for (Kc_Datum *d : {A, B}) {
    d->kind = KC_DATUM_TARGETS;
    kc_ptrls_init(&d->targets, 1);
  }
  for (int i = 0; i < 5; ++i) {
    targets[i].kind = kinds[i];
    // Point, line and circle go to A; polygon and cylinder go to B.
    kc_ptrls_add(i < 3 ? &A->targets : &B->targets, &targets[i]);
  }
  Kc_Drf *d = Drf();
  AddLevel(&d->primary, {{A, 0}, {B, 0}, {C, 0}});  // C: datum features, not counted
  AddLevel(&d->secondary, {{B, 0}});
  int count = -1;
  ASSERT_EQ(0, kc_drf_count_level_targets(d, 1, &count));
  EXPECT_EQ(1 + 2 + 1 + 1 + 0, count);
  ASSERT_EQ(0, kc_drf_count_level_targets(d, 2, &count));
  EXPECT_EQ(1, count);
  ASSERT_EQ(0, kc_drf_count_level_targets(d, 3, &count));
  EXPECT_EQ(0, count);
  EXPECT_EQ(1, kc_drf_count_level_targets(d, 4, &count));
  // The lists were set up by this test and TearDown only deletes the datum records, so they are
  // released here. The targets themselves belong to the vector.
  for (Kc_Datum *x : {A, B}) kc_ptrls_free(&x->targets);
}

// Runs two queries on the primary and secondary levels: whether they are two separate parallel
// axes, and whether they are an axis and a plane normal to it, in either order.
TEST_F(DrfRecordTest, AxisQueriesOfTheFirstTwoLevels) {
  struct Case {
    const char *name;
    int kp, ks;
    Kc_Line pl, sl;
    Kc_Plane pq, sq;
    int parallel, pair;
  };
  const Kc_Line z0{{0, 0, 0}, {0, 0, 10}}, z5{{5, 0, 0}, {5, 0, 10}}, x0{{0, 0, 0}, {10, 0, 0}};
  const Kc_Plane xy{{0, 0, 0}, {0, 0, 1}};
  // Collinear axes do not count as parallel: the second must be offset, as z5 is from z0 by 5 in
  // x. An axis pattern is not accepted as an axis, and x0 lies in the plane xy instead of along
  // its normal, so it makes no pair.
  const Case cases[] = {
      {"parallel axes", KC_VG_AXIS, KC_VG_AXIS, z0, z5, {}, {}, 1, 0},
      {"collinear axes", KC_VG_AXIS, KC_VG_AXIS, z0, {{0, 0, 3}, {0, 0, 4}}, {}, {}, 0, 0},
      {"axis pattern does not count", KC_VG_AXIS, KC_VG_AXIS_PATTERN, z0, z5, {}, {}, 0, 0},
      {"plane then normal axis", KC_VG_PLANE, KC_VG_AXIS, {}, z5, xy, {}, 0, 1},
      {"axis then normal plane", KC_VG_AXIS, KC_VG_PLANE, z0, {}, {}, xy, 0, 1},
      {"plane then axis in it", KC_VG_PLANE, KC_VG_AXIS, {}, x0, xy, {}, 0, 0},
  };
  for (const Case &c : cases) {
    Kc_Drf *d = Drf();
    d->primary.kind = c.kp;
    d->secondary.kind = c.ks;
    d->primary.line = c.pl;
    d->secondary.line = c.sl;
    d->primary.plane = c.pq;
    d->secondary.plane = c.sq;
    int par = -1, pair = -1;
    // Filled with 9, a value no case uses, so that a write without a match can be noticed.
    Kc_Line axis{{9, 9, 9}, {9, 9, 9}};
    ASSERT_EQ(0, kc_drf_axes_parallel(d, &par)) << c.name;
    ASSERT_EQ(0, kc_drf_axis_plane_pair(d, &pair, &axis)) << c.name;
    EXPECT_EQ(c.parallel, par) << c.name;
    EXPECT_EQ(c.pair, pair) << c.name;
    if (c.pair) {
      // The axis comes from whichever level holds it: x is 5 when z5 is the secondary, and 0 when
      // z0 is the primary.
      EXPECT_EQ(c.kp == KC_VG_AXIS ? c.pl.Pt2.x : c.sl.Pt2.x, axis.Pt2.x) << c.name;
    } else {
      EXPECT_EQ(9.0, axis.Pt1.x) << c.name << ": not written";
    }
  }
}

}  // namespace
