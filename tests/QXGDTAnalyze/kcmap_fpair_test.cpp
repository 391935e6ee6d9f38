// Feature pairs: the record, its report and lookups, the mating-pattern
// finders over small lists of pairs, and the mappers' point pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kcmap_support.h"
#include "kcmodel_support.h"

namespace {

using kcmap::Errors;
using kcmap::Identity;
using kcmap::P3;
using kcmap::PairTest;
using kcmap::Shift;
using kcmap::Shop;

// Unit normals of two faces that look at each other along z. The plain contacts of the finder
// table give the object plane kUp and the target plane kDown at the same height.
constexpr P3 kUp{0, 0, 1}, kDown{0, 0, -1};

// ---------------------------------------------------------------- record

TEST_F(PairTest, Create_CopiesEveryFieldAndGetAllGivesThemBack) {
  // The sides get different counts (two objects, one target), different shifts and different sizes
  // (4.5 and 5.5), so a field stored or returned on the wrong side shows up as a wrong value.
  Shop s;
  Kc_Feature *a = s.Bare("A", KC_FT_PLANE), *b = s.Bare("B", KC_FT_PIN), *t = s.Bare("T", KC_FT_PLANE);
  Kc_Feature *objects[2] = {a, b};
  // Shift puts its x, y, z into m[9], m[10] and m[11] of the transform. Below, the 3 of the object
  // placement is read back from m[11] and the -1 of the target placement from m[9].
  const Kc_Transform op = Shift(1, 2, 3), tp = Shift(-1, 0, 0);
  const Kc_Plane plane{{0, 0, 5}, {0, 1, 0}};
  Kc_FeaturePair *p = nullptr;
  ASSERT_EQ(0, kc_fpair_create(&p, objects, 2, &op, &t, 1, &tp, 1, 1, 4.5, 5.5, 1, &plane));
  // The caller provides the arrays, and get_all writes the features into them and reports the
  // counts in no and nt. The next test shows that create refuses four features on a side, so three
  // slots are enough here.
  Kc_Feature *o[3] = {}, *g[3] = {};
  int no = 0, nt = 0, floats = 0, fastener = 0, has = 0;
  double os = 0, ts = 0;
  Kc_Transform op2, tp2;
  Kc_Plane pl;
  ASSERT_EQ(0, kc_fpair_get_all(p, o, &no, &op2, g, &nt, &tp2, &floats, &fastener, &os, &ts, &has, &pl));
  EXPECT_EQ(2, no);
  EXPECT_EQ(a, o[0]);
  EXPECT_EQ(b, o[1]);
  EXPECT_EQ(1, nt);
  EXPECT_EQ(t, g[0]);
  EXPECT_EQ(3.0, op2.m[11]);
  EXPECT_EQ(op.identity, op2.identity);
  EXPECT_EQ(-1.0, tp2.m[9]);
  EXPECT_EQ(1, floats);
  EXPECT_EQ(1, fastener);
  EXPECT_EQ(4.5, os);
  EXPECT_EQ(5.5, ts);
  EXPECT_EQ(1, has);
  EXPECT_EQ(5.0, pl.point.z);
  // Unlike get_all, this lookup copies nothing: the pointer it returns is the record's own object
  // array. Writing through fo would therefore change the pair itself.
  Kc_Feature **fo = nullptr, **ft = nullptr;
  ASSERT_EQ(0, kc_fpair_get_features(p, &fo, &no, &ft, &nt));
  EXPECT_EQ(p->object, fo);
  EXPECT_EQ(0, kc_fpair_free(p));
  // Freeing null is a successful no-op, so clean-up code needs no check of its own.
  EXPECT_EQ(0, kc_fpair_free(nullptr));
}

TEST_F(PairTest, Create_RefusesBadCountsAndNullFeaturesWithError1) {
  Shop s;
  Kc_Feature *a = s.Bare("A", KC_FT_PLANE);
  // The same valid feature fills all four slots, so that in the first two cases the count is the
  // only thing wrong with the call.
  Kc_Feature *four[4] = {a, a, a, a};
  Kc_Feature *none[1] = {nullptr};
  const Kc_Transform t = Identity();
  struct Case {
    const char *name;
    Kc_Feature **objects;
    int count;
  } cases[] = {{"no object", four, 0}, {"four objects", four, 4}, {"null object", none, 1}};
  for (const Case &c : cases) {
    // Starts as a non-null pointer that is no pair. The check for nullptr below then proves that
    // create clears its output when it fails, rather than leaving what the caller had there.
    Kc_FeaturePair *p = reinterpret_cast<Kc_FeaturePair *>(&s);
    EXPECT_EQ(1, kc_fpair_create(&p, c.objects, c.count, &t, &a, 1, &t, 0, 0, 0, 0, 0, nullptr)) << c.name;
    EXPECT_EQ(nullptr, p) << c.name;
    // Exactly one entry is expected in every pass, so Errors has to hand over the posted codes and
    // clear them. A code left unread would show up in the next comparison.
    EXPECT_EQ(std::vector<long>{1}, Errors()) << c.name;
  }
}

// Runs the report twice on one record, first with every optional part switched on at indent 2,
// then with all of them off at indent 0, so that each optional text is seen both present and
// absent.
TEST_F(PairTest, Describe_PrintsObjectTargetAndPlaneLinesIndentedAndRestoresIndent) {
  Shop s;
  Kc_Feature *a = s.Bare("Top", KC_FT_PLANE), *b = s.Bare("Bore", KC_FT_HOLE), *t = s.Bare("Fix", KC_FT_PIN);
  Kc_Feature *objects[2] = {a, b};
  const Kc_Transform id = Identity();
  const Kc_Plane plane{{1, 2, 3}, {0, 0, 1}};
  Kc_FeaturePair *p = nullptr;
  ASSERT_EQ(0, kc_fpair_create(&p, objects, 2, &id, &t, 1, &id, 1, 1, 6.0, 5.5, 1, &plane));
  kcmodel::Lines lines;
  // A base indent other than zero shows that the report adds its own steps to the caller's indent
  // and puts the caller's value back at the end.
  kc_rpt_set_indent(lines.rpt(), 2);
  ASSERT_EQ(0, kc_fpair_describe(p, lines.rpt()));
  // With base 2 the feature lines start four further in, at column 6. The second object has no
  // label and is moved by the six characters of "(Obj) " to column 12, so the names line up. Sizes
  // print with four decimals, plane values with two, and the floats mark appears on object lines
  // only.
  const std::vector<std::string> want = {
      "  Feature Pair",
      "  ------------",
      "      (Obj) Top [Plane] (Floats)(6.0000 Fastener)",
      "            Bore [Hole] (Floats)(6.0000 Fastener)",
      "      (Tar) Fix [Pin](5.5000 Fastener)",
      "      Plane of Movement: (Pt) 1.00,2.00,3.00 (Norm) 0.00i+0.00j+1.00k",
  };
  EXPECT_EQ(want, lines.Get());
  int indent = 0;
  kc_rpt_get_indent(lines.rpt(), &indent);
  EXPECT_EQ(2, indent);

  // The flags are changed directly in the record. The sizes 6.0 and 5.5 and the plane stay stored,
  // so their absence from the second report shows that the flags alone decide what is printed.
  p->has_plane = 0;
  p->floats = 0;
  p->fastener = 0;
  kcmodel::Lines plain;
  ASSERT_EQ(0, kc_fpair_describe(p, plain.rpt()));
  const std::vector<std::string> want_plain = {"Feature Pair", "------------", "    (Obj) Top [Plane]",
                                               "          Bore [Hole]", "    (Tar) Fix [Pin]"};
  EXPECT_EQ(want_plain, plain.Get());
  kc_fpair_free(p);
}

TEST_F(PairTest, FindPairOf_ClimbsFromPatternMemberToThePattern) {
  Shop s;
  Kc_Feature *m1 = s.Bare("M1", KC_FT_HOLE), *m2 = s.Bare("M2", KC_FT_HOLE);
  Kc_Feature *pattern = s.Group("Pat", KC_FT_COAXIAL_PATTERN, {m1, m2});
  Kc_Feature *other = s.Bare("O", KC_FT_PLANE), *pin = s.Bare("P", KC_FT_PIN);
  // An unrelated pair takes index 0 and shares the pin as its target. The search has to compare
  // both sides to pass over it and reach index 1.
  s.Pair(other, pin);
  Kc_FeaturePair *want = s.Pair(pattern, pin);
  Kc_FeaturePair *got = nullptr;
  int found = 0;
  // The two numbers are the first and last index of the range, both included. Neither pair names
  // m2 itself; it matches pair 1 because its parent group is that pair's object.
  ASSERT_EQ(0, kc_fpair_find_pair_of(s.pairs(), 0, 1, m2, pin, &got, &found));
  EXPECT_EQ(1, found);
  EXPECT_EQ(want, got);
  ASSERT_EQ(0, kc_fpair_find_pair_of(s.pairs(), 0, 1, pin, m2, &got, &found));
  EXPECT_EQ(0, found) << "sides are not symmetric";
  ASSERT_EQ(0, kc_fpair_find_pair_of(s.pairs(), 1, 0, m2, pin, &got, &found));
  EXPECT_EQ(0, found) << "an empty range";
  // Index 2 lies past the end of a list of two, which is an error, whereas a range that runs
  // backwards, as in the call before, is merely empty.
  EXPECT_EQ(1, kc_fpair_find_pair_of(s.pairs(), 0, 2, other, m1, &got, &found));
  EXPECT_EQ(std::vector<long>{1}, Errors());
}

TEST_F(PairTest, FindPlacementOf_TakesTheEarliestPairAndItsSide) {
  Shop s;
  Kc_Feature *a = s.Bare("A", KC_FT_PLANE), *b = s.Bare("B", KC_FT_PLANE), *c = s.Bare("C", KC_FT_PLANE);
  // b is the target of pair 0 and the object of pair 1. The four placements have different x
  // shifts, so the value in m[9] tells both which pair and which side was used.
  s.Pair(a, b, Shift(1, 0, 0), Shift(2, 0, 0));
  s.Pair(b, c, Shift(3, 0, 0), Shift(4, 0, 0));
  Kc_Transform t;
  int found = 0;
  ASSERT_EQ(0, kc_fpair_find_placement_of(s.pairs(), 0, 1, b, &t, &found));
  EXPECT_EQ(1, found);
  EXPECT_EQ(2.0, t.m[9]) << "the earlier pair's target placement";
  // Starting at index 1 hides pair 0, so b is now found as an object and takes the shift 3.
  ASSERT_EQ(0, kc_fpair_find_placement_of(s.pairs(), 1, 1, b, &t, &found));
  EXPECT_EQ(3.0, t.m[9]);
  // c occurs only in pair 1, outside the range 0 to 0, so the search reports success with nothing
  // found and posts no error.
  ASSERT_EQ(0, kc_fpair_find_placement_of(s.pairs(), 0, 0, c, &t, &found));
  EXPECT_EQ(0, found);
}

// ---------------------------------------------------------------- finders

// Small features of the finder cases: planes at height z with square points,
// pins and holes along z at (x, y), slots across x.
struct Kit {
  // Only a reference: the features and pairs belong to the Shop, so a Kit has to be built on a
  // Shop that outlives it, and several features made through it share that one Shop.
  Shop &s;
  // The square's corners do not depend on the normal, so two planes at the same z with opposite
  // normals cover exactly the same area.
  Kc_Feature *PlaneAt(double z, P3 n = kUp) {
    return s.Plane("Pl", {0, 0, z}, n, {{0, 0, z}, {10, 0, z}, {10, 10, z}, {0, 10, z}});
  }
  // The first two points are the ends of the axis and the third lies on the surface at half
  // height. That third point gives the direction away from the axis which a coaxial mapping needs.
  Kc_Feature *Axial(int type, double x, double y, double r = 1.0) {
    return s.Cylinder("Ax", type, {x, y, 0}, {x, y, 10}, r, {{x, y, 0}, {x, y, 10}, {x + r, y, 5}});
  }
  // The third point is the lowest one of the cylinder at mid length, where it touches a plane at
  // height z. With z = 0 and r = 1 the axis runs at height 1.
  Kc_Feature *Lying(int type, double z, double r = 1.0) {  // along x at height z + r, resting on z
    return s.Cylinder("Ly", type, {0, 0, z + r}, {10, 0, z + r}, r, {{0, 0, z + r}, {10, 0, z + r}, {5, 0, z}});
  }
  // A tab is solid between its faces, so their normals point outward; a slot is open between them,
  // so its normals point inward. With x = 0 and half = 2 both have faces at -2 and 2 and differ
  // only in the signs of the normals.
  Kc_Feature *SlotAt(int type, double x, double half = 2.0) {  // mid-plane x = const
    if (type == KC_FT_TAB)
      return s.Faces("Sl", type, {x - half, 0, 0}, {-1, 0, 0}, {x + half, 0, 0}, {1, 0, 0},
                     {{x - half, 0, 0}, {x - half, 0, 10}, {x + half, 0, 0}, {x + half, 0, 10}});
    return s.Faces("Sl", type, {x - half, 0, 0}, {1, 0, 0}, {x + half, 0, 0}, {-1, 0, 0},
                   {{x - half, 0, 0}, {x - half, 0, 10}, {x + half, 0, 0}, {x + half, 0, 10}});
  }
  // Also makes sockets when given another type; the sphere itself is built the same way and only
  // the type says which side of it is material.
  Kc_Feature *Ball(double x, double y, double z, double r = 1.0, int type = KC_FT_BALL) {
    return s.Sphere("Ba", type, {x, y, z}, r);
  }
};

using Finder = std::function<int(Kc_PtrList *, int, int *, int *)>;

// Each of the factories from here on wraps one finder in the common Finder signature, so that the
// table can treat them alike. The geometry a finder returns goes into a local and is dropped;
// tests further down check it for some of them.
Finder Planar() {
  return [](Kc_PtrList *l, int st, int *f, int *last) {
    Kc_Plane p;
    return kc_fpair_find_planar(l, st, f, &p, last);
  };
}
Finder Coaxial() {
  return [](Kc_PtrList *l, int st, int *f, int *last) {
    Kc_Line a;
    return kc_fpair_find_coaxial(l, st, f, &a, last);
  };
}
Finder Spheres() {
  return [](Kc_PtrList *l, int st, int *f, int *last) {
    Kc_Point c;
    return kc_fpair_find_concentric_spheres(l, st, f, &c, last);
  };
}
// Easily confused with PinOnPlane below. This finder needs pins whose axes are apart before it
// reports a plane, while the other accepts pins that share one axis. The table feeds both the same
// collinear pair of pins to show the difference.
Finder PinsOnPlane() {
  return [](Kc_PtrList *l, int st, int *f, int *last) {
    Kc_Plane p;
    return kc_fpair_find_pins_on_plane(l, st, f, &p, last);
  };
}
Finder PinOnPlane() {
  return [](Kc_PtrList *l, int st, int *f, int *last) {
    Kc_Plane p;
    return kc_fpair_find_pin_on_plane(l, st, f, &p, last);
  };
}
Finder Midplane() {
  return [](Kc_PtrList *l, int st, int *f, int *last) {
    Kc_Plane p;
    return kc_fpair_find_midplane(l, st, f, &p, last);
  };
}
// Returns a plane and a line, since a single axis lying in a mid-plane fixes both.
Finder AxisInMidplane() {
  return [](Kc_PtrList *l, int st, int *f, int *last) {
    Kc_Plane p;
    Kc_Line a;
    return kc_fpair_find_axis_in_midplane(l, st, f, &p, &a, last);
  };
}
Finder OffsetAxes() {
  return [](Kc_PtrList *l, int st, int *f, int *last) {
    Kc_Line a, b;
    return kc_fpair_find_offset_axes(l, st, f, &a, &b, last);
  };
}
Finder PinOnPin() {
  return [](Kc_PtrList *l, int st, int *f, int *last) {
    Kc_Line a;
    Kc_Plane p;
    return kc_fpair_find_pin_on_pin(l, st, f, &a, &p, last);
  };
}
// Needs room for two axes and a separate pattern output; leaving any of them out would shift the
// arguments behind it.
Finder AxisPattern() {
  return [](Kc_PtrList *l, int st, int *f, int *last) {
    Kc_Line a[2];
    int pattern = 0;
    return kc_fpair_find_axis_pattern(l, st, f, a, &pattern, last);
  };
}

TEST_F(PairTest, Finders_AcceptTheirRunAndStopAtTheFirstMisfit) {
  struct Case {
    const char *name;
    Finder finder;
    std::function<void(Kit &)> build;
    // start is the index at which the run begins; last is the index of the final accepted pair,
    // not a count. A run of one pair beginning at index 1 therefore ends with last = 1.
    int start, found, last;  // last -1: untouched
  };
  // In each build function the first Pair call makes index 0, the next index 1 and so on. The
  // three numbers after it are start, found and last. Finders differ in how they treat a run that
  // is too short: some leave last untouched, others move it although found is 0.
  const std::vector<Case> cases = {
      {"planar: empty list", Planar(), [](Kit &) {}, 0, 0, -1},
      {"planar: start at the end", Planar(), [](Kit &k) { k.s.Pair(k.PlaneAt(0), k.PlaneAt(0, kDown)); }, 1, 0, -1},
      {"planar: one plane pair", Planar(), [](Kit &k) { k.s.Pair(k.PlaneAt(0), k.PlaneAt(0, kDown)); }, 0, 1, 0},
      {"planar: two parallel contacts", Planar(),
       [](Kit &k) {
         // The contacts lie at z = 0 and z = 5. Their planes are parallel without coinciding,
         // which is enough for one planar run, so last reaches 1.
         k.s.Pair(k.PlaneAt(0), k.PlaneAt(0, kDown));
         k.s.Pair(k.PlaneAt(5), k.PlaneAt(5, kDown));
       },
       0, 1, 1},
      {"planar: stops short at a pin", Planar(),
       [](Kit &k) {
         // Pair 0 stands on its own as a planar contact. The pin in a hole at index 1 ends the run
         // without undoing it, so found stays 1 and last stays 0.
         k.s.Pair(k.PlaneAt(0), k.PlaneAt(0, kDown));
         k.s.Pair(k.Axial(KC_FT_PIN, 0, 0), k.Axial(KC_FT_HOLE, 0, 0));
       },
       0, 1, 0},
      {"planar: stops at a crossing plane", Planar(),
       [](Kit &k) {
         k.s.Pair(k.PlaneAt(0), k.PlaneAt(0, kDown));
         // These two faces do meet each other, but their normals lie along x while the run began
         // along z, so the pair cannot belong to the same planar direction.
         k.s.Pair(k.s.Plane("X", {0, 0, 0}, {1, 0, 0}), k.s.Plane("Y", {0, 0, 0}, {-1, 0, 0}));
       },
       0, 1, 0},
      {"planar: two object features stop at once", Planar(),
       [](Kit &k) {
         k.s.Pair(k.PlaneAt(0), k.PlaneAt(0, kDown));
         // The finder takes one feature on each side. The second object feature alone ends the
         // run, whatever the heights of these planes are.
         k.s.PairOf({k.PlaneAt(1), k.PlaneAt(2)}, {k.PlaneAt(1, kDown)});
       },
       0, 1, 0},
      {"planar: slot on slot is no planar contact", Planar(),
       [](Kit &k) { k.s.Pair(k.SlotAt(KC_FT_SLOT, 0), k.SlotAt(KC_FT_SLOT, 0)); }, 0, 0, -1},
      {"planar: slot on a plane", Planar(),
       [](Kit &k) { k.s.Pair(k.SlotAt(KC_FT_SLOT, 0), k.s.Plane("Wall", {-2, 0, 0}, {1, 0, 0})); }, 0, 1, 0},
      {"planar: a later start", Planar(),
       [](Kit &k) {
         // Sits before the start index, where a pin in a hole would otherwise end the planar run
         // at once. It shows that pairs ahead of start are not looked at.
         k.s.Pair(k.Axial(KC_FT_PIN, 0, 0), k.Axial(KC_FT_HOLE, 0, 0));
         k.s.Pair(k.PlaneAt(0), k.PlaneAt(0, kDown));
       },
       1, 1, 1},
      {"coaxial: pin in hole", Coaxial(),
       [](Kit &k) { k.s.Pair(k.Axial(KC_FT_PIN, 0, 0), k.Axial(KC_FT_HOLE, 0, 0)); }, 0, 1, 0},
      {"coaxial: second pin elsewhere stops", Coaxial(),
       [](Kit &k) {
         k.s.Pair(k.Axial(KC_FT_PIN, 0, 0), k.Axial(KC_FT_HOLE, 0, 0));
         // This pin and hole are coaxial with each other, but their axis is at x = 5 and the run's
         // is at x = 0. The finder compares each pair with the run as well as its own two sides.
         k.s.Pair(k.Axial(KC_FT_PIN, 5, 0), k.Axial(KC_FT_HOLE, 5, 0));
       },
       0, 1, 0},
      {"coaxial: offset axes are not coaxial", Coaxial(),
       [](Kit &k) { k.s.Pair(k.Axial(KC_FT_PIN, 0, 0), k.Axial(KC_FT_HOLE, 3, 0)); }, 0, 0, -1},
      {"tapered: tapered pin in tapered hole", Finder([](Kc_PtrList *l, int st, int *f, int *last) {
         Kc_Line a;
         return kc_fpair_find_coaxial_tapered(l, st, f, &a, last);
       }),
       [](Kit &k) {
         k.s.Pair(k.Axial(KC_FT_TAPERED_PIN, 0, 0), k.Axial(KC_FT_TAPERED_HOLE, 0, 0));
         // Shares the axis of the tapered pair, so only its plain feature types can end the run,
         // and last stays at 0.
         k.s.Pair(k.Axial(KC_FT_PIN, 0, 0), k.Axial(KC_FT_HOLE, 0, 0));
       },
       0, 1, 0},
      {"spheres: ball in socket", Spheres(),
       [](Kit &k) { k.s.Pair(k.Ball(1, 2, 3), k.Ball(1, 2, 3, 1.0, KC_FT_SOCKET)); }, 0, 1, 0},
      {"spheres: apart", Spheres(),
       [](Kit &k) { k.s.Pair(k.Ball(1, 2, 3), k.Ball(1, 2, 4, 1.0, KC_FT_SOCKET)); }, 0, 0, -1},
      {"pins on plane: collinear pins give no plane", PinsOnPlane(),
       [](Kit &k) {
         // Both pins have the same axis, which leaves the plane free to turn about that line. The
         // pairs are consumed, so last is 1, but no plane is reported.
         k.s.Pair(k.Lying(KC_FT_PIN, 0), k.PlaneAt(0));
         k.s.Pair(k.Lying(KC_FT_PIN, 0), k.PlaneAt(0));
       },
       0, 0, 1},
      {"pins on plane: two apart", PinsOnPlane(),
       [](Kit &k) {
         k.s.Pair(k.Lying(KC_FT_PIN, 0), k.PlaneAt(0));
         // This axis runs at y = 8 and height 1 with radius 1, so the pin also rests on z = 0.
         // Together with the axis at y = 0 it fixes the plane.
         k.s.Pair(k.s.Cylinder("P2", KC_FT_PIN, {0, 8, 1}, {10, 8, 1}, 1.0), k.PlaneAt(0));
       },
       0, 1, 1},
      {"pin on plane: collinear pins", PinOnPlane(),
       [](Kit &k) {
         // The same list that gives no plane in the case two above; for this finder a single line
         // of contact is what it looks for, so it accepts both pairs.
         k.s.Pair(k.Lying(KC_FT_PIN, 0), k.PlaneAt(0));
         k.s.Pair(k.Lying(KC_FT_PIN, 0), k.PlaneAt(0));
       },
       0, 1, 1},
      {"pin on plane: axis in the plane is no contact", PinOnPlane(),
       [](Kit &k) { k.s.Pair(k.s.Cylinder("In", KC_FT_PIN, {0, 0, 0}, {10, 0, 0}, 1.0), k.PlaneAt(0)); }, 0, 0, -1},
      {"midplane: slot in slot alone", Midplane(),
       [](Kit &k) { k.s.Pair(k.SlotAt(KC_FT_TAB, 0, 1.5), k.SlotAt(KC_FT_SLOT, 0)); }, 0, 1, 0},
      {"midplane: one pin in a slot is not yet a pattern", Midplane(),
       [](Kit &k) { k.s.Pair(k.Axial(KC_FT_PIN, 0, 0), k.SlotAt(KC_FT_SLOT, 0)); }, 0, 0, 0},
      {"midplane: two pins in parallel slots", Midplane(),
       [](Kit &k) {
         // One pin in a slot was not enough in the case before. The second slot stands at x = 20
         // with its mid-plane parallel to the first, not in it, and that completes the pattern.
         k.s.Pair(k.Axial(KC_FT_PIN, 0, 0), k.SlotAt(KC_FT_SLOT, 0));
         k.s.Pair(k.Axial(KC_FT_PIN, 20, 5), k.SlotAt(KC_FT_SLOT, 20));
       },
       0, 1, 1},
      {"axis in mid-plane: pin in slot", AxisInMidplane(),
       [](Kit &k) { k.s.Pair(k.Axial(KC_FT_PIN, 0, 3), k.SlotAt(KC_FT_SLOT, 0)); }, 0, 1, 0},
      {"axis in mid-plane: pin beside the mid-plane", AxisInMidplane(),
       [](Kit &k) { k.s.Pair(k.Axial(KC_FT_PIN, 1, 3), k.SlotAt(KC_FT_SLOT, 0)); }, 0, 0, -1},
      {"offset axes: parallel apart", OffsetAxes(),
       [](Kit &k) { k.s.Pair(k.Axial(KC_FT_PIN, 0, 0), k.Axial(KC_FT_HOLE, 3, 0)); }, 0, 1, 0},
      {"pin on pin: side by side", PinOnPin(),
       [](Kit &k) { k.s.Pair(k.Axial(KC_FT_PIN, 0, 0), k.Axial(KC_FT_PIN, 2, 0)); }, 0, 1, 0},
      {"axis pattern: one axis is not a pattern", AxisPattern(),
       [](Kit &k) { k.s.Pair(k.Axial(KC_FT_PIN, 0, 0), k.Axial(KC_FT_HOLE, 0, 0)); }, 0, 0, 0},
      {"axis pattern: three parallel axes", AxisPattern(),
       [](Kit &k) {
         // The axes at x = 0, 10 and 20 are parallel and apart. Two of them would already make a
         // pattern, and the run still goes on to take the third, so last is 2.
         k.s.Pair(k.Axial(KC_FT_PIN, 0, 0), k.Axial(KC_FT_HOLE, 0, 0));
         k.s.Pair(k.Axial(KC_FT_PIN, 10, 0), k.Axial(KC_FT_HOLE, 10, 0));
         k.s.Pair(k.Axial(KC_FT_PIN, 20, 0), k.Axial(KC_FT_HOLE, 20, 0));
       },
       0, 1, 2},
  };
  for (const Case &c : cases) {
    // A fresh Shop for each case starts it with an empty pair list, so indices always count from
    // 0.
    Shop s;
    Kit k{s};
    c.build(k);
    // 7 is not a value the finder may report, so an output that was never written is noticed. last
    // begins at -1 and has to stay there in the cases that expect it untouched.
    int found = 7, last = -1;
    ASSERT_EQ(0, c.finder(s.pairs(), c.start, &found, &last)) << c.name;
    EXPECT_EQ(c.found, found) << c.name;
    EXPECT_EQ(c.last, last) << c.name;
    EXPECT_TRUE(Errors().empty()) << c.name;
  }
}

TEST_F(PairTest, FindPlanar_ReportsTheTargetPlaneInAssemblyCoordinates) {
  Shop s;
  Kit k{s};
  // Both planes are modelled at z = 0 and both sides are raised by 3. A finder that forgot the
  // placements would still see a contact, but would report it at height 0.
  s.Pair(k.PlaneAt(0), k.PlaneAt(0, kDown), Shift(0, 0, 3), Shift(0, 0, 3));
  Kc_Plane plane;
  int found = 0, last = -1;
  ASSERT_EQ(0, kc_fpair_find_planar(s.pairs(), 0, &found, &plane, &last));
  EXPECT_EQ(1, found);
  EXPECT_DOUBLE_EQ(3.0, plane.point.z);
  // The normal is the target's kDown; the object's would give +1.
  EXPECT_DOUBLE_EQ(-1.0, plane.normal.k);
}

TEST_F(PairTest, ComplexFeature_OfParallelOffsetPlanesIsPlanarWithItsFirstPlane) {
  Shop s;
  Kit k{s};
  // Two parallel planes at heights 0 and 2 count as one planar feature. The plane handed back is
  // that of the first member, which fixes the height at 0.
  Kc_Feature *cx = s.Group("Cx", KC_FT_COMPLEX, {k.PlaneAt(0), k.PlaneAt(2)});
  int planar = 0;
  Kc_Plane plane;
  ASSERT_EQ(0, kc_cmplx_get_plane(cx, &planar, &plane));
  EXPECT_EQ(1, planar);
  EXPECT_EQ(0.0, plane.point.z);
  // The second member is at right angles to the first, so there is no common normal. That is an
  // ordinary answer of 0, not an error.
  Kc_Feature *bent = s.Group("Bent", KC_FT_COMPLEX, {k.PlaneAt(0), s.Plane("W", {0, 0, 0}, {1, 0, 0})});
  ASSERT_EQ(0, kc_cmplx_get_plane(bent, &planar, &plane));
  EXPECT_EQ(0, planar);
  // Without members there is no first plane to compare with, and the call fails with error 1
  // instead of answering "not planar".
  Kc_Feature *empty = s.Bare("E", KC_FT_COMPLEX);
  EXPECT_EQ(1, kc_cmplx_get_plane(empty, &planar, &plane));
  EXPECT_EQ(std::vector<long>{1}, Errors());

  // The planar finder accepts the complex feature in place of a plane: it is represented by its
  // plane at z = 0, which meets the target plane at the same height.
  s.Pair(cx, k.PlaneAt(0, kDown));
  int found = 0, last = -1;
  ASSERT_EQ(0, kc_fpair_find_planar(s.pairs(), 0, &found, &plane, &last));
  EXPECT_EQ(1, found);
}

TEST_F(PairTest, FindPinOnPin_ClearsFloatsOfTheMatchedPairsAndGivesTheContactLine) {
  Shop s;
  Kit k{s};
  // The axes are 3 apart and the radii are 1 and 2, so the cylinders just touch. The last argument
  // declares the pair as floating, which gives the finder something to clear.
  Kc_FeaturePair *p = s.Pair(k.Axial(KC_FT_PIN, 0, 0), k.Axial(KC_FT_PIN, 3, 0, 2.0), Identity(), Identity(), 1);
  Kc_Line line;
  Kc_Plane plane;
  int found = 0, last = -1;
  ASSERT_EQ(0, kc_fpair_find_pin_on_pin(s.pairs(), 0, &found, &line, &plane, &last));
  EXPECT_EQ(1, found);
  // The finder writes to the pair record, so a caller that still needs the declared value has to
  // read it before the call.
  EXPECT_EQ(0, p->floats);
  // The target axis at x = 3 moves by its radius 2 to x = 1, which is also the object's surface at
  // radius 1.
  EXPECT_NEAR(1.0, line.Pt1.x, 1e-9) << "target axis moved by its radius toward the object";
  // The normal points from the target axis toward the object, along -x.
  EXPECT_NEAR(-1.0, plane.normal.i, 1e-9);
}

TEST_F(PairTest, FindAxisPattern_GivesTheTwoOutermostAxes) {
  Shop s;
  Kit k{s};
  // The middle axis is listed first. Taking the first two pairs would give 10 and 0, and the first
  // and last would give 10 and 20; only a comparison of distances gives 0 and 20.
  for (double x : {10.0, 0.0, 20.0}) s.Pair(k.Axial(KC_FT_PIN, x, 0), k.Axial(KC_FT_HOLE, x, 0));
  Kc_Line lines[2];
  int found = 0, last = -1, pattern = 7;
  ASSERT_EQ(0, kc_fpair_find_axis_pattern(s.pairs(), 0, &found, lines, &pattern, &last));
  ASSERT_EQ(1, found);
  EXPECT_EQ(0, pattern);
  // The order of the two returned axes is left open, so the test compares the smaller and the
  // larger x.
  const double a = lines[0].Pt1.x, b = lines[1].Pt1.x;
  EXPECT_NEAR(0.0, std::min(a, b), 1e-9);
  EXPECT_NEAR(20.0, std::max(a, b), 1e-9);
}

TEST_F(PairTest, FindPlanePattern_NeedsAPartnerForEveryMemberPlane) {
  // Builds one pair of two-plane patterns in its own Shop and runs the finder on it. last is
  // passed in by the caller, so its value before the call matters to the result checked
  // afterwards.
  auto run = [](bool unmatched, int *found, int *last) {
    Shop s;
    Kit k{s};
    Kc_Feature *o = s.Group("O", KC_FT_PARALLEL_PLANE_PATTERN, {k.PlaneAt(0), k.PlaneAt(5)});
    // When unmatched is set the second target plane moves from z = 5 to z = 7, and the object's
    // member at 5 has no counterpart. In the matched case these two members have equal normals
    // while the first two have opposite ones, and the pair is accepted all the same.
    Kc_Feature *t = s.Group("T", KC_FT_PARALLEL_PLANE_PATTERN, {k.PlaneAt(0, kDown), k.PlaneAt(unmatched ? 7 : 5)});
    s.Pair(o, t);
    Kc_Plane plane;
    return kc_fpair_find_plane_pattern(s.pairs(), 0, found, &plane, last);
  };
  int found = 7, last = -1;
  ASSERT_EQ(0, run(false, &found, &last));
  EXPECT_EQ(1, found);
  EXPECT_EQ(0, last);
  // Put back to -1 because the matched run set it to 0; otherwise an unchanged value could not be
  // told from a written one.
  last = -1;
  ASSERT_EQ(0, run(true, &found, &last));
  EXPECT_EQ(0, found);
  EXPECT_EQ(-1, last) << "an unmatched member leaves last unchanged";

  Shop s;
  Kit k{s};
  // Two single planes, no patterns. Here last goes from -1 to 0 although found is 0, unlike with
  // the unmatched member above, so last alone does not tell whether a pattern was found.
  s.Pair(k.PlaneAt(0), k.PlaneAt(0, kDown));
  Kc_Plane plane;
  ASSERT_EQ(0, kc_fpair_find_plane_pattern(s.pairs(), 0, &found, &plane, &last));
  EXPECT_EQ(0, found);
  EXPECT_EQ(0, last) << "another combination still moves last";
  // A start equal to the list's length is an error for this finder, while the planar finder
  // answers the same start with "nothing found".
  EXPECT_EQ(1, kc_fpair_find_plane_pattern(s.pairs(), 1, &found, &plane, &last));
  EXPECT_EQ(std::vector<long>{1}, Errors());
}

// ---------------------------------------------------------------- mappers

struct Three {
  // Results of the mappers that return three point pairs: o for the object side, t for the target
  // side. The model points in om and tm keep their location in the owner's own coordinates, while
  // op and tp are the effective points after placement and any offset.
  Kc_ModelPoint om[3], tm[3];
  Kc_Point op[3], tp[3];
  Kc_Plane plane;
  // found says that the pattern was recognised, mapped that points could also be chosen for it;
  // the two can differ. The starting values are ones a mapper would not return, so a missing write
  // is seen.
  int found = 7, mapped = 7, last = -1;
};

// Corners go round the square counter-clockwise as seen from above, all at height z.
std::vector<P3> Square(double lo, double hi, double z) { return {{lo, lo, z}, {hi, lo, z}, {hi, hi, z}, {lo, hi, z}}; }
// A 3 by 3 grid from lo to hi.
std::vector<P3> Grid(double lo, double hi, double z) {
  std::vector<P3> g;
  // The middle value makes nine points, for example 0, 5 and 10 in each direction. When the square
  // from 0 to 10 overlaps one from 5 to 15, four grid points lie in the overlap; with corners
  // alone there would be only (10, 10).
  const double m = (lo + hi) / 2;
  for (double x : {lo, m, hi})
    for (double y : {lo, m, hi}) g.push_back({x, y, z});
  return g;
}

TEST_F(PairTest, MapPlanar_PutsThreePointPairsOnTheOverlapOnCommonNormals) {
  Shop s;
  // Modelled at z = 0 and lifted to z = 3 by the placement below, where the target already is. The
  // xy ranges 0 to 10 and 5 to 15 leave the square from 5 to 10 in common.
  Kc_Feature *o = s.Plane("O", {0, 0, 0}, kUp, Grid(0, 10, 0));
  Kc_Feature *t = s.Plane("T", {0, 0, 3}, kDown, Grid(5, 15, 3));
  s.Pair(o, t, Shift(0, 0, 3), Identity());
  Three r;
  ASSERT_EQ(0, kc_fpair_map_planar(s.pairs(), 0, &r.found, &r.mapped, &r.plane, r.om, r.op, r.tm, r.tp, &r.last));
  ASSERT_EQ(1, r.found);
  ASSERT_EQ(1, r.mapped);
  EXPECT_EQ(0, r.last);
  for (int k = 0; k < 3; ++k) {
    // Equal x and y mean that the two points of a pair lie on one line along the normal, so
    // joining them needs no sideways movement.
    EXPECT_NEAR(r.op[k].x, r.tp[k].x, 1e-9) << k;
    EXPECT_NEAR(r.op[k].y, r.tp[k].y, 1e-9) << k;
    EXPECT_NEAR(3.0, r.op[k].z, 1e-9) << k;
    EXPECT_GE(r.op[k].x, 5.0 - 1e-9) << "inside the overlap";
    EXPECT_GE(r.op[k].y, 5.0 - 1e-9) << "inside the overlap";
    // In the owner's coordinates: the placement gives back the returned point.
    Kc_Point back;
    const Kc_Transform place = Shift(0, 0, 3);
    // Applying the pair's object placement to the stored location has to give the effective point.
    // These points carry no offset; with one, the two would differ by it.
    kc_xform_apply_point(&place, &r.om[k].location, &back);
    EXPECT_NEAR(0.0, kcmap::Dist(back, r.op[k]), 1e-9) << k;
    EXPECT_EQ(o, r.om[k].owner);
    EXPECT_EQ(t, r.tm[k].owner);
  }
}

TEST_F(PairTest, MapPlanar_FallsBackToEachSidesOwnTripleAndKeepsTheWindingsAlike) {
  Shop s;
  // The areas are far apart, so no common points exist. As listed, the object triple turns
  // clockwise (cross product -100) and the target triple counter-clockwise (+100), so one of them
  // has to be reordered.
  s.Pair(s.Plane("O", {0, 0, 0}, kUp, {{0, 0, 0}, {0, 10, 0}, {10, 0, 0}}),
         s.Plane("T", {0, 0, 0}, kDown, {{20, 20, 0}, {30, 20, 0}, {20, 30, 0}}));
  Three r;
  ASSERT_EQ(0, kc_fpair_map_planar(s.pairs(), 0, &r.found, &r.mapped, &r.plane, r.om, r.op, r.tm, r.tp, &r.last));
  ASSERT_EQ(1, r.mapped);
  // The z part of the cross product of the two edges from point 0. Its sign is the direction in
  // which the triple turns, so a positive product of both sides means equal turning, whichever
  // direction was chosen.
  auto normal_z = [](const Kc_Point *p) {
    return (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
  };
  EXPECT_GT(normal_z(r.op) * normal_z(r.tp), 0.0) << "object points wound like the target points";
  // Object points reach x = 10 at most and target points start at x = 20, so 15 separates the two
  // sets.
  EXPECT_LT(r.op[0].x, 15.0) << "object points stay on the object's own triple";
}

TEST_F(PairTest, MapPlanar_ObjectPointsOnOneLineAreFoundButNotMapped) {
  Shop s;
  // All three points have y = 0, and a triple on one line fixes no plane. The target's points
  // would be good enough, so the object side alone prevents the mapping.
  s.Pair(s.Plane("O", {0, 0, 0}, kUp, {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}),
         s.Plane("T", {0, 0, 0}, kDown, {{20, 20, 0}, {30, 20, 0}, {20, 30, 0}}));
  Three r;
  ASSERT_EQ(0, kc_fpair_map_planar(s.pairs(), 0, &r.found, &r.mapped, &r.plane, r.om, r.op, r.tm, r.tp, &r.last));
  EXPECT_EQ(1, r.found);
  EXPECT_EQ(0, r.mapped);
}

TEST_F(PairTest, MapPlanar_SlotContactsOnlyThroughTheFaceNearerThePlane) {
  Shop s;
  // Each face carries three points that are not on one line, so either could supply a triple. The
  // x value of the result, -2 or 2, then tells which face was used.
  Kc_Feature *slot = s.Faces("S", KC_FT_SLOT, {-2, 0, 0}, {1, 0, 0}, {2, 0, 0}, {-1, 0, 0},
                             {{-2, 0, 0}, {-2, 10, 0}, {-2, 0, 10}, {2, 0, 0}, {2, 10, 0}, {2, 0, 10}});
  Kc_Feature *wall = s.Plane("W", {-2, 0, 0}, {1, 0, 0}, {{-2, 0, 0}, {-2, 10, 0}, {-2, 0, 10}, {-2, 10, 10}});
  s.Pair(slot, wall);
  Three r;
  ASSERT_EQ(0, kc_fpair_map_planar(s.pairs(), 0, &r.found, &r.mapped, &r.plane, r.om, r.op, r.tm, r.tp, &r.last));
  ASSERT_EQ(1, r.mapped);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(-2.0, r.op[k].x, 1e-9) << k;
}

TEST_F(PairTest, MapPlanar_AnOwnerWithoutPlacementIsError5) {
  Shop s;
  Kc_Feature *stranger = s.Bare("X", KC_FT_PLANE);
  Kc_Feature *o = s.Plane("O", {0, 0, 0}, kUp, Square(0, 10, 0));
  Kc_Feature *t = s.Plane("T", {0, 0, 0}, kDown);
  // The points lie on t, but their owner is a plane that belongs to no pair. A point's placement
  // comes from its owner, and for this one there is none to look up.
  for (const P3 &p : Square(0, 10, 0)) Shop::Point(t, p, nullptr, stranger);
  s.Pair(o, t);
  Three r;
  EXPECT_EQ(1, kc_fpair_map_planar(s.pairs(), 0, &r.found, &r.mapped, &r.plane, r.om, r.op, r.tm, r.tp, &r.last));
  EXPECT_EQ(std::vector<long>{5}, Errors());
}

TEST_F(PairTest, MapPinsOnPlane_ContactsAlongTwoPinsLyingOnAPlane) {
  Shop s;
  Kit k{s};
  Kc_Feature *plane = s.Plane("Pl", {0, 0, 0}, kUp, Square(0, 10, 0));
  // This pin's axis runs at y = 0 and the next one's at y = 10, both at height 1 with radius 1.
  // The two contact lines lie on opposite edges of the square plane.
  s.Pair(k.Lying(KC_FT_PIN, 0), plane);
  s.Pair(s.Cylinder("P2", KC_FT_PIN, {0, 10, 1}, {10, 10, 1}, 1.0, {{0, 10, 1}, {10, 10, 1}}), plane);
  Three r;
  ASSERT_EQ(0,
            kc_fpair_map_pins_on_plane(s.pairs(), 0, &r.found, &r.mapped, &r.plane, r.om, r.op, r.tm, r.tp, &r.last));
  ASSERT_EQ(1, r.mapped);
  EXPECT_EQ(1, r.last);
  for (int k2 = 0; k2 < 3; ++k2) {
    // The pins' own axis points are at z = 1. A result of 0 shows that they were moved by the
    // radius down to the surface that touches the plane.
    EXPECT_NEAR(0.0, r.op[k2].z, 1e-9) << "pin points on the contact line";
    EXPECT_NEAR(0.0, kcmap::Dist(r.op[k2], r.tp[k2]), 1e-9) << k2;
    // Both the flag and the vector are checked, because a normal is meaningful only when
    // has_normal is set. It points from the pin's axis to the plane, hence -z.
    EXPECT_EQ(1, r.om[k2].has_normal);
    EXPECT_NEAR(-1.0, r.om[k2].normal.k, 1e-9) << "the contact direction";
  }
}

TEST_F(PairTest, MapMidplane_HoleAgainstSlotNotDeclaredFloatsWithHoleDiameterAndSlotWidth) {
  Shop s;
  Kit k{s};
  // Two holes, each in its own slot: the chosen point pairs mix owners of
  // different pairs, which no pair declares.
  Kc_Feature *h1 = s.Cylinder("H1", KC_FT_HOLE, {0, 0, 0}, {0, 0, 10}, 1.0, {{0, 0, 0}, {0, 0, 10}});
  // The second hole and its slot share the plane x = 0 with the first and stand 20 away in y, so
  // all the points lie in one mid-plane and still span an area.
  Kc_Feature *h2 = s.Cylinder("H2", KC_FT_HOLE, {0, 20, 0}, {0, 20, 10}, 1.0, {{0, 20, 0}, {0, 20, 10}});
  Kc_Feature *s1 = s.Faces("S1", KC_FT_SLOT, {-2, 0, 0}, {1, 0, 0}, {2, 0, 0}, {-1, 0, 0},
                           {{0, 0, 0}, {0, 0, 10}});
  Kc_Feature *s2 = s.Faces("S2", KC_FT_SLOT, {-2, 0, 0}, {1, 0, 0}, {2, 0, 0}, {-1, 0, 0},
                           {{0, 20, 0}, {0, 20, 10}});
  s.Pair(h1, s1);
  s.Pair(h2, s2);
  (void)k;
  Three r;
  int floats[3], fastener[3];
  double os[3], ts[3];
  // The direction is the normal of the slots' faces. It has to have a length: another test passes
  // a zero vector and gets an error.
  const Kc_Vector dir{1, 0, 0};
  ASSERT_EQ(0, kc_fpair_map_midplane(s.pairs(), 0, &dir, 1, &r.found, &r.mapped, &r.plane, r.om, r.op, r.tm, r.tp,
                                     floats, fastener, os, ts, &r.last));
  ASSERT_EQ(1, r.found);
  ASSERT_EQ(1, r.mapped);
  for (int i = 0; i < 3; ++i) {
    Kc_Feature *ho = r.om[i].owner, *st = r.tm[i].owner;
    // A point pair is declared when its two owners come from the same Pair call. It takes the
    // declared floats value, 0; a mixed pair such as h1 with s2 has no record to copy from and
    // gets 1.
    const bool declared = (ho == h1 && st == s1) || (ho == h2 && st == s2);
    EXPECT_EQ(declared ? 0 : 1, floats[i]) << i;
    // Hole and slot are both openings, so a fastener is needed to join them, in declared and mixed
    // pairs alike.
    EXPECT_EQ(1, fastener[i]) << i;
    // The sizes are full widths: hole radius 1 gives 2, and slot faces at -2 and 2 give 4.
    EXPECT_DOUBLE_EQ(2.0, os[i]) << i;
    EXPECT_DOUBLE_EQ(4.0, ts[i]) << i;
  }
}

TEST_F(PairTest, MapCoaxial_OverlapEndsOnTheAxisAndRadialPointsOnOneSide) {
  Shop s;
  // The pin covers z from 0 to 10 and the hole from -2 to 6, which leaves 0 to 6 in common. Their
  // surface points lie on opposite sides, at +x for the pin and -x for the hole.
  Kc_Feature *pin = s.Cylinder("P", KC_FT_PIN, {0, 0, 0}, {0, 0, 10}, 1.0, {{0, 0, 0}, {0, 0, 10}, {1, 0, 5}});
  Kc_Feature *hole = s.Cylinder("H", KC_FT_HOLE, {0, 0, -2}, {0, 0, 6}, 1.1, {{0, 0, -2}, {0, 0, 6}, {-1.1, 0, 3}});
  s.Pair(pin, hole, Identity(), Identity(), 1, 0);
  Three r;
  Kc_Line axis;
  int floats[2], fastener[2];
  double os[2], ts[2];
  ASSERT_EQ(0, kc_fpair_map_coaxial(s.pairs(), 0, &r.found, &r.mapped, &axis, r.om, r.op, r.tm, r.tp, floats,
                                    fastener, os, ts, &r.last));
  ASSERT_EQ(1, r.mapped);
  // Which end of the overlap comes first is left open, so the values are sorted before they are
  // compared.
  const double z0 = r.op[0].z, z1 = r.op[1].z;
  EXPECT_NEAR(0.0, std::min(z0, z1), 1e-9);
  EXPECT_NEAR(6.0, std::max(z0, z1), 1e-9);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(0.0, kcmap::Dist(r.op[i], r.tp[i]), 1e-9) << i;
  // The first two pairs only fix the axis; the third stops the turning about it. The object's
  // point is turned from +x to -x, because with the two on opposite sides the part would end up
  // half a turn round.
  EXPECT_LT(r.op[2].x, 0.0) << "turned to the target's side";
  EXPECT_LT(r.tp[2].x, 0.0);
  EXPECT_EQ(1, floats[0]) << "copied from the declared pair";
  EXPECT_EQ(0, fastener[0]);
}

TEST_F(PairTest, MapCoaxial_EdgesOfTheAxialMappers) {
  // Hole in hole, declared without fastener: same sense gives a fastener
  // with both diameters measured from the radial points.
  {
    Shop s;
    s.Pair(s.Cylinder("A", KC_FT_HOLE, {0, 0, 0}, {0, 0, 10}, 1.0, {{0, 0, 0}, {0, 0, 10}, {1, 0, 5}}),
           s.Cylinder("B", KC_FT_HOLE, {0, 0, 0}, {0, 0, 10}, 1.5, {{0, 0, 0}, {0, 0, 10}, {1.5, 0, 5}}));
    Three r;
    Kc_Line axis;
    int floats[2], fastener[2];
    double os[2], ts[2];
    ASSERT_EQ(0, kc_fpair_map_coaxial(s.pairs(), 0, &r.found, &r.mapped, &axis, r.om, r.op, r.tm, r.tp, floats,
                                      fastener, os, ts, &r.last));
    ASSERT_EQ(1, r.mapped);
    // The pair was declared with the default for floats, and that value is kept. Only the fastener
    // flag is worked out anew from the two feature types.
    EXPECT_EQ(0, floats[0]);
    EXPECT_EQ(1, fastener[0]);
    EXPECT_DOUBLE_EQ(2.0, os[0]);
    EXPECT_DOUBLE_EQ(3.0, ts[0]);
  }
  // No overlap along the axis: each side's own ends.
  {
    Shop s;
    // The pin ends at z = 4 and the hole begins at z = 6, so there is a gap of 2 between them.
    s.Pair(s.Cylinder("P", KC_FT_PIN, {0, 0, 0}, {0, 0, 4}, 1.0, {{0, 0, 0}, {0, 0, 4}, {1, 0, 2}}),
           s.Cylinder("H", KC_FT_HOLE, {0, 0, 6}, {0, 0, 10}, 1.0, {{0, 0, 6}, {0, 0, 10}, {1, 0, 8}}));
    Three r;
    Kc_Line axis;
    int floats[2], fastener[2];
    double os[2], ts[2];
    ASSERT_EQ(0, kc_fpair_map_coaxial(s.pairs(), 0, &r.found, &r.mapped, &axis, r.om, r.op, r.tm, r.tp, floats,
                                      fastener, os, ts, &r.last));
    ASSERT_EQ(1, r.mapped);
    // The object points span the pin's full length of 4, and the lower target point is the hole's
    // own start at 6. The points of a pair therefore do not meet, yet the mapping counts as done.
    EXPECT_NEAR(4.0, std::fabs(r.op[1].z - r.op[0].z), 1e-9);
    EXPECT_NEAR(6.0, std::min(r.tp[0].z, r.tp[1].z), 1e-9);
  }
  // Every point on the axis: no radial point, found but not mapped.
  {
    Shop s;
    // The axis ends overlap completely, so two of the three point pairs could be chosen. The third
    // is missing, and mapped has to be 0 rather than leave a part that can still turn.
    s.Pair(s.Cylinder("P", KC_FT_PIN, {0, 0, 0}, {0, 0, 10}, 1.0, {{0, 0, 0}, {0, 0, 10}}),
           s.Cylinder("H", KC_FT_HOLE, {0, 0, 0}, {0, 0, 10}, 1.0, {{0, 0, 0}, {0, 0, 10}}));
    Three r;
    Kc_Line axis;
    int floats[2], fastener[2];
    double os[2], ts[2];
    ASSERT_EQ(0, kc_fpair_map_coaxial(s.pairs(), 0, &r.found, &r.mapped, &axis, r.om, r.op, r.tm, r.tp, floats,
                                      fastener, os, ts, &r.last));
    EXPECT_EQ(1, r.found);
    EXPECT_EQ(0, r.mapped);
  }
}

TEST_F(PairTest, MapOffsetAxes_PutsEachSidesPointsOnItsOwnAxis) {
  Shop s;
  // The hole covers z from 2 to 8, inside the pin's 0 to 10, and its axis is 3 away in x.
  s.Pair(s.Cylinder("P", KC_FT_PIN, {0, 0, 0}, {0, 0, 10}, 1.0, {{0, 0, 0}, {0, 0, 10}}),
         s.Cylinder("H", KC_FT_HOLE, {3, 0, 2}, {3, 0, 8}, 1.0, {{3, 0, 2}, {3, 0, 8}}));
  Kc_ModelPoint om[2], tm[2];
  Kc_Point op[2], tp[2];
  Kc_Line ao, at;
  int found = 0, mapped = 0, last = -1, floats[2], fastener[2];
  double os[2], ts[2];
  ASSERT_EQ(0, kc_fpair_map_offset_axes(s.pairs(), 0, &found, &mapped, &ao, &at, om, op, tm, tp, floats, fastener,
                                        os, ts, &last));
  ASSERT_EQ(1, mapped);
  for (int i = 0; i < 2; ++i) {
    // Neither side is pulled onto the other's axis: the offset of 3 stays between op and tp while
    // their heights agree.
    EXPECT_NEAR(0.0, op[i].x, 1e-9);
    EXPECT_NEAR(3.0, tp[i].x, 1e-9);
    EXPECT_NEAR(op[i].z, tp[i].z, 1e-9) << "feet of the same overlap point";
  }
}

TEST_F(PairTest, MapAxisPattern_TwoPointsOnTheFirstAxisAndOneOnTheSecond) {
  Shop s;
  // Two pins in two holes, on axes at x = 0 and x = 20. The first axis is fixed by two points and
  // the third point, on the other axis, stops the turning about it.
  for (double x : {0.0, 20.0})
    s.Pair(s.Cylinder("P", KC_FT_PIN, {x, 0, 0}, {x, 0, 10}, 1.0, {{x, 0, 0}, {x, 0, 10}}),
           s.Cylinder("H", KC_FT_HOLE, {x, 0, 0}, {x, 0, 10}, 1.2, {{x, 0, 0}, {x, 0, 10}}));
  Three r;
  Kc_Line axes[2];
  int pattern = 0, floats[3], fastener[3];
  double os[3], ts[3];
  ASSERT_EQ(0, kc_fpair_map_axis_pattern(s.pairs(), 0, &r.found, &r.mapped, axes, &pattern, r.om, r.op, r.tm, r.tp,
                                         floats, fastener, os, ts, &r.last));
  ASSERT_EQ(1, r.mapped);
  // Which of the axes counts as the first is not fixed, so the test compares the points with each
  // other: two on the same x and the third more than 10 away.
  EXPECT_NEAR(r.op[0].x, r.op[1].x, 1e-9);
  EXPECT_GT(std::fabs(r.op[2].x - r.op[0].x), 10.0);
  EXPECT_EQ(0, floats[2]);
  EXPECT_EQ(0, fastener[2]) << "pin and hole are of opposite sense";
}

TEST_F(PairTest, MapLineContacts_PinOnPlaneAndAxisInMidplane) {
  {
    Shop s;
    Kit k{s};
    // Pin and square both run from 0 to 10 in x, so the contact stretch has the full length of 10.
    s.Pair(k.Lying(KC_FT_PIN, 0), s.Plane("Pl", {0, 0, 0}, kUp, Square(0, 10, 0)));
    Kc_ModelPoint om[2], tm[2];
    Kc_Point op[2], tp[2];
    Kc_Plane plane;
    int found = 0, mapped = 0, last = -1;
    ASSERT_EQ(0, kc_fpair_map_pin_on_plane(s.pairs(), 0, &found, &mapped, &plane, om, op, tm, tp, &last));
    ASSERT_EQ(1, mapped);
    EXPECT_NEAR(10.0, std::fabs(op[1].x - op[0].x), 1e-9) << "the ends of the contact stretch";
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(0.0, kcmap::Dist(op[i], tp[i]), 1e-9);
      // As for pins on a plane, the object normal points from the axis down to the surface it
      // rests on.
      EXPECT_NEAR(-1.0, om[i].normal.k, 1e-9);
    }
  }
  {
    Shop s;
    Kit k{s};
    // The pin stands at y = 3 and the slot's own points at y = 0. Unless the slot points were
    // moved along the mid-plane, tp would keep y = 0 and the pair would pull the pin sideways.
    s.Pair(s.Cylinder("P", KC_FT_PIN, {0, 3, 0}, {0, 3, 10}, 1.0, {{0, 3, 0}, {0, 3, 10}}), k.SlotAt(KC_FT_SLOT, 0));
    Kc_ModelPoint om[2], tm[2];
    Kc_Point op[2], tp[2];
    Kc_Plane plane;
    Kc_Line axis;
    int found = 0, mapped = 0, last = -1, floats[2], fastener[2];
    double os[2], ts[2];
    ASSERT_EQ(0, kc_fpair_map_axis_in_midplane(s.pairs(), 0, &found, &mapped, &plane, &axis, om, op, tm, tp, floats,
                                               fastener, os, ts, &last));
    ASSERT_EQ(1, mapped);
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(0.0, tp[i].x, 1e-9) << "slot points moved onto the pin's axis";
      EXPECT_NEAR(3.0, tp[i].y, 1e-9);
      EXPECT_EQ(0, floats[i]) << "pin in slot: copied from the declared pair";
      EXPECT_EQ(0, fastener[i]) << "pin and slot are of opposite sense";
    }
  }
}

TEST_F(PairTest, MapPinOnPin_TwoPointPairsAlongTheContactLine) {
  Shop s;
  // Radii 1 and 2 at a distance of 3 touch along the line x = 1, y = 0. That is where both sides
  // have to end up, though the points given for them lie on the axes at x = 0 and x = 3.
  s.Pair(s.Cylinder("A", KC_FT_PIN, {0, 0, 0}, {0, 0, 10}, 1.0, {{0, 0, 0}, {0, 0, 10}}),
         s.Cylinder("B", KC_FT_PIN, {3, 0, 0}, {3, 0, 10}, 2.0, {{3, 0, 0}, {3, 0, 10}}));
  Kc_ModelPoint om[2], tm[2];
  Kc_Point op[2], tp[2];
  Kc_Line line;
  Kc_Plane plane;
  int found = 0, mapped = 0, last = -1;
  ASSERT_EQ(0, kc_fpair_map_pin_on_pin(s.pairs(), 0, &found, &mapped, &line, &plane, om, op, tm, tp, &last));
  ASSERT_EQ(1, mapped);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(1.0, op[i].x, 1e-9) << "both sides at the touching line";
    EXPECT_NEAR(1.0, tp[i].x, 1e-9);
  }
  // Both pins run from z = 0 to 10, so the two point pairs are as far apart as the contact line
  // allows.
  EXPECT_NEAR(10.0, std::fabs(op[1].z - op[0].z), 1e-9);
}

// ---------------------------------------------------------------- balls

TEST_F(PairTest, MapBallContact_CasesOfOneBall) {
  struct Case {
    const char *name;
    P3 centre;
    int mate;  // 0 plane z = 2, 1 socket at the ball's centre
    int with_plane;
    int found;
    // ball_z is the height of the point on the ball's surface, and an offset above 0 means that
    // the point needs one to reach the plane. A ball of radius 1 centred at 3 touches z = 2
    // directly. Centred at 2, its point is the top at 3, and an offset brings it back down by 1.
    double ball_z, offset;
  };
  const Case cases[] = {
      {"touching the plane", {0, 0, 3}, 0, 0, 1, 2.0, 0.0},
      {"centre on the plane", {0, 0, 2}, 0, 0, 1, 3.0, 1.0},
      {"in a socket at its centre", {0, 0, 2}, 1, 0, 0, 0.0, 0.0},
      {"with a plane of movement", {0, 0, 3}, 0, 1, 1, 2.0, 0.0},
  };
  for (const Case &c : cases) {
    Shop s;
    Kc_Feature *ball = s.Sphere("B", KC_FT_BALL, c.centre, 1.0);
    Kc_Feature *mate = c.mate == 0 ? s.Plane("Pl", {0, 0, 2}, kUp) : s.Sphere("So", KC_FT_SOCKET, c.centre, 1.0);
    const Kc_Transform id = Identity();
    const Kc_Plane movement{{0, 0, 2}, {0, 0, 1}};
    Kc_FeaturePair *p = nullptr;
    // The pair is made directly so that a plane of movement can be passed along. The plane is
    // given in every case and the with_plane flag decides whether it counts. Having created the
    // pair itself, the test also frees it at the end of the pass.
    ASSERT_EQ(0, kc_fpair_create(&p, &ball, 1, &id, &mate, 1, &id, 0, 0, 0, 0, c.with_plane, &movement));
    kc_ptrls_add(s.pairs(), p);
    Kc_ModelPoint om, tm;
    Kc_Point op, tp;
    Kc_Plane plane;
    int found = 7, mapped = 7, last = -1;
    ASSERT_EQ(0, kc_fpair_map_ball_contact(s.pairs(), 0, &found, &mapped, &plane, &om, &op, &tm, &tp, &last))
        << c.name;
    EXPECT_EQ(c.found, found) << c.name;
    // Without a contact the mapper need not fill in its points, so they are read only when one was
    // found.
    if (c.found) {
      EXPECT_EQ(1, mapped);
      EXPECT_EQ(0, last);
      EXPECT_NEAR(c.ball_z, om.location.z, 1e-9) << c.name;
      // The location on the ball differs between the cases, 2 or 3, but the effective point is 2
      // in each of them, because the offset has been applied to it.
      EXPECT_NEAR(2.0, op.z, 1e-9) << c.name << ": the effective location lies on the plane";
      EXPECT_NEAR(2.0, tp.z, 1e-9) << c.name;
      // Only the presence of the offset is compared here; its amount shows in the effective height
      // checked above.
      EXPECT_EQ(c.offset > 0 ? 1 : 0, om.has_offset) << c.name;
      EXPECT_EQ(0, tm.has_offset) << c.name;
      EXPECT_EQ(1, om.has_normal);
      // A point made by the mapper has no name of its own and gets a single blank instead of an
      // empty string.
      EXPECT_STREQ(" ", om.name);
      EXPECT_NEAR(2.0, plane.point.z, 1e-9);
    }
    kc_fpair_free(p);
  }
  Shop s;
  Kc_ModelPoint om, tm;
  Kc_Point op, tp;
  Kc_Plane plane;
  int found = 0, mapped = 0, last = -1;
  // An empty list is an error for this mapper, while the planar finder accepts one and reports
  // nothing found.
  EXPECT_EQ(1, kc_fpair_map_ball_contact(s.pairs(), 0, &found, &mapped, &plane, &om, &op, &tm, &tp, &last));
  EXPECT_EQ(std::vector<long>{1}, Errors());
}

TEST_F(PairTest, MapTwoBallContacts_SkipsASecondContactAtTheSamePlace) {
  Shop s;
  Kc_Feature *plane = s.Plane("Pl", {0, 0, 0}, kUp);
  // The first two balls sit in the same place and give the same contact point. The mapper has to
  // go on to the third, at x = 5, to get a second point that differs from the first.
  for (double x : {0.0, 0.0, 5.0}) s.Pair(s.Sphere("B", KC_FT_BALL, {x, 0, 1}, 1.0), plane);
  Kc_ModelPoint om[2], tm[2];
  Kc_Point op[2], tp[2];
  Kc_Plane p;
  int found = 0, mapped = 0, last = -1;
  ASSERT_EQ(0, kc_fpair_map_two_ball_contacts(s.pairs(), 0, &found, &mapped, &p, om, op, tm, tp, &last));
  EXPECT_EQ(1, mapped);
  // The index is that of the pair which gave the second point, so it includes the repeated contact
  // that was passed over.
  EXPECT_EQ(2, last);
  EXPECT_NEAR(5.0, op[1].x, 1e-9);
  int tfound = 0, tlast = -1;
  // The test function recognises the same run without building points. Callers may use either, so
  // both have to agree on found and last.
  ASSERT_EQ(0, kc_fpair_test_two_ball_contacts(s.pairs(), 0, &tfound, &p, &tlast));
  EXPECT_EQ(found, tfound);
  EXPECT_EQ(last, tlast);
}

TEST_F(PairTest, MapTwoBallContacts_OneContactIsFoundButGivesNoSecondPoint) {
  Shop s;
  s.Pair(s.Sphere("B", KC_FT_BALL, {0, 0, 1}, 1.0), s.Plane("Pl", {0, 0, 0}, kUp));
  Kc_ModelPoint om[2], tm[2];
  Kc_Point op[2], tp[2];
  Kc_Plane p;
  int found = 0, mapped = 7, last = -1;
  ASSERT_EQ(0, kc_fpair_map_two_ball_contacts(s.pairs(), 0, &found, &mapped, &p, om, op, tm, tp, &last));
  // One contact is enough for the pattern to be recognised, but a second point pair cannot be
  // formed from it. Checking found alone would accept an incomplete mapping.
  EXPECT_EQ(1, found);
  EXPECT_EQ(0, mapped);
}

TEST_F(PairTest, MapBallContactPlane_ThreeBallsOnAPlane) {
  Shop s;
  Kc_Feature *plane = s.Plane("Pl", {0, 0, 0}, kUp);
  // The contact points (0, 0), (10, 0) and (0, 10) do not lie on one line, so three balls are
  // enough to fix the plane.
  for (P3 c : {P3{0, 0, 1}, P3{10, 0, 1}, P3{0, 10, 1}}) s.Pair(s.Sphere("B", KC_FT_BALL, c, 1.0), plane);
  // This ball touches the wall at x = -1, a true contact whose normal lies along x. It crosses the
  // plane of the run, which therefore ends at index 2.
  s.Pair(s.Sphere("B", KC_FT_BALL, {0, 0, 1}, 1.0), s.Plane("W", {-1, 0, 0}, {1, 0, 0}));
  Three r;
  ASSERT_EQ(0, kc_fpair_map_ball_contact_plane(s.pairs(), 0, &r.found, &r.mapped, &r.plane, r.om, r.op, r.tm, r.tp,
                                               &r.last));
  ASSERT_EQ(1, r.mapped);
  EXPECT_EQ(2, r.last) << "the crossing contact is left out";
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(0.0, kcmap::Dist(r.op[k], r.tp[k]), 1e-9) << k;
}

// Balls of radius 1 touching a pin of radius 1 along z at the given angles
// (degrees) and heights.
void BallsAroundPin(Shop &s, const std::vector<std::pair<double, double>> &at) {
  // Each call makes a new pin on the same axis. Later tests use this to get pins that are
  // different features but share their geometry.
  Kc_Feature *pin = s.Cylinder("Pin", KC_FT_PIN, {0, 0, 0}, {0, 0, 10}, 1.0);
  for (const auto &[deg, z] : at) {
    const double a = deg * M_PI / 180.0, c = std::cos(a), sn = std::sin(a);
    // For 90 degrees the touching point is (0, 1, z) and the ball's centre, at the sum of the
    // radii, is (0, 2, z). The ball's normal points in at the pin and the pin's points out at the
    // ball.
    const P3 touch{c, sn, z}, n{c, sn, 0}, in{-c, -sn, 0};
    Kc_Feature *ball = s.Sphere("B", KC_FT_BALL, {2 * c, 2 * sn, z}, 1.0);
    Shop::Point(ball, touch, &in);
    // The pin gathers the touching points of all its balls, one for each entry of the list.
    Shop::Point(pin, touch, &n);
    s.Pair(ball, pin);
  }
}

TEST_F(PairTest, MapThreeBallAxis_AcceptsRingsWithinTheAngleEpsilonOf120) {
  // The first ball is at 0 degrees and a1 and a2 are the places of the others, so the gaps are a1,
  // a2 - a1 and 360 - a2. For 110 and 235 these are 110, 125 and 125, at most 10 away from 120,
  // and pass. For 100 and 230 they are 100, 130 and 130; the 20 is too much.
  struct Case {
    const char *name;
    double a1, a2;
    int found;
  } cases[] = {{"110, 125, 125", 110, 235, 1}, {"100, 130, 130", 100, 230, 0}, {"even", 120, 240, 1}};
  for (const Case &c : cases) {
    Shop s;
    BallsAroundPin(s, {{0, 5}, {c.a1, 5}, {c.a2, 5}});
    Three r;
    Kc_Line axis;
    Kc_Point centre;
    ASSERT_EQ(0, kc_fpair_map_three_ball_axis(s.pairs(), 0, &r.found, &r.mapped, &axis, &centre, r.om, r.op, r.tm,
                                              r.tp, &r.last))
        << c.name;
    EXPECT_EQ(c.found, r.found) << c.name;
    EXPECT_EQ(c.found, r.mapped) << c.name;
    if (c.found) {
      // All three balls touch at height 5, so the centre of the ring has to lie on the axis at
      // that height.
      EXPECT_NEAR(5.0, centre.z, 1e-9);
    }
    int tfound = 0, tlast = -1;
    Kc_Line taxis;
    // The version without points has to come to the same answer on found and last, also when the
    // ring is refused.
    ASSERT_EQ(0, kc_fpair_test_three_ball_axis(s.pairs(), 0, &tfound, &taxis, &centre, &tlast));
    EXPECT_EQ(r.found, tfound) << c.name;
    EXPECT_EQ(r.last, tlast) << c.name;
  }
}

TEST_F(PairTest, MapSixBallAxis_NeedsTwoRingsAtDifferentCentres) {
  // With z2 = 8 the rings have centres at heights 2 and 8, which together fix the direction of the
  // axis. With z2 = 2 both rings have the same centre and the axis is left undetermined.
  for (double z2 : {8.0, 2.0}) {
    Shop s;
    BallsAroundPin(s, {{0, 2}, {120, 2}, {240, 2}, {0, z2}, {120, z2}, {240, z2}});
    Kc_ModelPoint om[6], tm[6];
    Kc_Point op[6], tp[6], centres[2];
    Kc_Line axis;
    int found = 0, mapped = 0, last = -1;
    ASSERT_EQ(0, kc_fpair_map_six_ball_axis(s.pairs(), 0, &found, &mapped, &axis, centres, om, op, tm, tp, &last));
    EXPECT_EQ(z2 == 8.0 ? 1 : 0, found) << z2;
    if (found) {
      // Two rings of three contacts use the indices 0 to 5.
      EXPECT_EQ(5, last);
    }
  }
}

TEST_F(PairTest, MapTwoBallAxisAndBallPairs_AngleBetweenTheContacts) {
  struct Case {
    // Angle of the second ball, with the first at 0 degrees. At 180 the contacts are opposite each
    // other and at 5 they nearly coincide; both leave the ball pair without a firm hold across the
    // pin, while 90 holds it in two directions.
    double second;
    int found;
  } cases[] = {{90, 1}, {180, 0}, {5, 0}};
  for (const Case &c : cases) {
    Shop s;
    BallsAroundPin(s, {{0, 5}, {c.second, 5}});
    Kc_ModelPoint om[2], tm[2];
    Kc_Point op[2], tp[2];
    Kc_Line axis;
    int found = 7, mapped = 7, last = -1;
    ASSERT_EQ(0, kc_fpair_map_two_ball_axis(s.pairs(), 0, &found, &mapped, &axis, om, op, tm, tp, &last));
    EXPECT_EQ(c.found, found) << c.second;
  }
  // Two such pairs on two pins, listed crosswise: reordered onto their axes
  // (the axes compare by geometry, not by feature).
  Shop s;
  // The list becomes pin 1 at 0 degrees, pin 2 at 0, pin 1 at 90, pin 2 at 90. The mapper has to
  // bring indices 0 and 2 together, and 1 and 3.
  BallsAroundPin(s, {{0, 5}});
  Kc_Feature *pin2 = s.Cylinder("Pin2", KC_FT_PIN, {20, 0, 0}, {20, 0, 10}, 1.0);
  auto ball_on_pin2 = [&](double deg) {
    const double a = deg * M_PI / 180.0, c = std::cos(a), sn = std::sin(a);
    const P3 touch{20 + c, sn, 5}, n{c, sn, 0};
    Kc_Feature *ball = s.Sphere("B", KC_FT_BALL, {20 + 2 * c, 2 * sn, 5}, 1.0);
    Shop::Point(ball, touch, &n);
    Shop::Point(pin2, touch, &n);
    s.Pair(ball, pin2);
  };
  ball_on_pin2(0);
  // This call creates another pin feature on the axis x = 0, so index 2 can be joined to index 0
  // only by comparing the axes themselves.
  BallsAroundPin(s, {{90, 5}});
  ball_on_pin2(90);
  Kc_ModelPoint om[4], tm[4];
  Kc_Point op[4], tp[4];
  Kc_Line axes[2];
  int found = 0, mapped = 0, last = -1;
  ASSERT_EQ(0, kc_fpair_map_ball_pairs_two_axes(s.pairs(), 0, &found, &mapped, axes, om, op, tm, tp, &last));
  ASSERT_EQ(1, found);
  EXPECT_EQ(3, last);
  EXPECT_NEAR(0.0, axes[0].Pt1.x, 1e-9);
  EXPECT_NEAR(20.0, axes[1].Pt1.x, 1e-9);
  EXPECT_NEAR(1.0, std::hypot(op[1].x, op[1].y), 1e-9) << "slot 1 holds the first pin's second ball";
  // Slot 2 comes from list index 1, the first ball on the second pin: its point lies at distance 1
  // from the axis at x = 20.
  EXPECT_NEAR(1.0, std::hypot(op[2].x - 20.0, op[2].y), 1e-9);
}

// ---------------------------------------------------------------- more shapes

TEST_F(PairTest, MapCoaxialTapered_NeedsOverlapAlongTheAxis) {
  // Starting at 2 the hole covers 2 to 8, which lies wholly inside the pin's 0 to 10. Starting at
  // 12 it covers 12 to 18, beyond the pin's end.
  for (double hole_from : {2.0, 12.0}) {
    Shop s;
    s.Pair(s.Cylinder("TP", KC_FT_TAPERED_PIN, {0, 0, 0}, {0, 0, 10}, 1.0, {{0, 0, 0}, {0, 0, 10}, {1, 0, 5}}),
           s.Cylinder("TH", KC_FT_TAPERED_HOLE, {0, 0, hole_from}, {0, 0, hole_from + 6}, 1.0,
                      {{0, 0, hole_from}, {0, 0, hole_from + 6}, {0, 1, hole_from + 3}}));
    Three r;
    Kc_Line axis;
    ASSERT_EQ(0, kc_fpair_map_coaxial_tapered(s.pairs(), 0, &r.found, &r.mapped, &axis, r.om, r.op, r.tm, r.tp,
                                              &r.last));
    EXPECT_EQ(1, r.found) << hole_from;
    // The plain coaxial mapper uses each side's own ends when there is no overlap; the tapered one
    // leaves the pattern found but unmapped.
    EXPECT_EQ(hole_from < 10 ? 1 : 0, r.mapped) << "no fallback without overlap";
    if (r.mapped) {
      EXPECT_NEAR(6.0, std::fabs(r.op[1].z - r.op[0].z), 1e-9);
      // The pin's surface point is at +x and the hole's at +y. A quarter turn about the axis takes
      // the pin's point (1, 0) to (0, 1).
      EXPECT_NEAR(0.0, r.op[2].x, 1e-9) << "the radial stop turned toward the target's";
      EXPECT_NEAR(1.0, r.op[2].y, 1e-9);
    }
  }
}

TEST_F(PairTest, MapPlanePattern_PinsInSlotsAdjustedOntoThePatternPlane) {
  Shop s;
  std::vector<Kc_Feature *> pins, slots;
  // The second pin stands at x = 20, so the two mid-planes are parallel but 20 apart. Points on
  // the second pin have to be offset to lie on the common pattern plane.
  for (P3 at : {P3{0, 0, 0}, P3{20, 5, 0}}) {
    const double x = at.x, y = at.y;
    pins.push_back(s.Cylinder("P", KC_FT_PIN, {x, y, 0}, {x, y, 10}, 1.0, {{x, y, 0}, {x, y, 10}}));
    slots.push_back(s.Faces("S", KC_FT_SLOT, {x - 2, 0, 0}, {1, 0, 0}, {x + 2, 0, 0}, {-1, 0, 0},
                            {{x, y, 0}, {x, y, 10}}));
  }
  s.Pair(s.Group("Pins", KC_FT_PARALLEL_AXIAL_PATTERN, pins), s.Group("Slots", KC_FT_PARALLEL_PLANE_PATTERN, slots));
  Three r;
  int floats[3], fastener[3];
  double os[3], ts[3];
  ASSERT_EQ(0, kc_fpair_map_plane_pattern(s.pairs(), 0, &r.found, &r.mapped, &r.plane, r.om, r.op, r.tm, r.tp, floats,
                                          fastener, os, ts, &r.last));
  ASSERT_EQ(1, r.found);
  EXPECT_EQ(0, r.last);
  ASSERT_EQ(1, r.mapped);
  // The first pin and slot set the pattern plane at x = 0.
  EXPECT_NEAR(0.0, r.plane.point.x, 1e-9);
  // Which points the mapper picks is left open. The checks below apply to whichever come from the
  // second pin, and the count makes sure that they did not simply pass for want of one.
  int adjusted = 0;
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(0.0, r.op[k].x, 1e-9) << "effective locations on the pattern plane";
    // Locations near x = 0 belong to the first pin and those near 20 to the second, so 10
    // separates them. The second pin's axis at 20 less its radius 1 gives 19, and the offset
    // accounts for the rest of the way to the plane.
    if (r.om[k].location.x > 10) {
      ++adjusted;
      EXPECT_NEAR(19.0, r.om[k].location.x, 1e-9) << "the pin point moved by the radius toward the plane";
      EXPECT_NEAR(-1.0, r.om[k].normal.i, 1e-9);
      EXPECT_EQ(1, r.om[k].has_offset);
    }
    if (r.tm[k].location.x > 10) {
      // The slot's first face is at 20 - 2 = 18, with its normal along +x into the opening.
      EXPECT_NEAR(18.0, r.tm[k].location.x, 1e-9) << "the slot point moved onto its first face";
      EXPECT_NEAR(1.0, r.tm[k].normal.i, 1e-9);
    }
  }
  EXPECT_GE(adjusted, 1) << "a point of the second pin lies off the pattern plane";
}

// Tabs in slots, each pattern's members with parallel mid-planes: side by
// side in one plane, or standing at different heights along the normal. The
// members off the pattern plane are moved onto their first face and offset
// onto the plane; either way three point pairs locate on the pattern plane.
TEST_F(PairTest, MapPlanePattern_TabsInSlotsAtOneHeightOrAtSeveral) {
  const struct {
    const char *what;
    P3 second;  // the second member's place on its mid-plane
  } cases[] = {{"one height", {0, 20, 0}}, {"different heights", {20, 5, 0}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Shop s;
    std::vector<Kc_Feature *> tabs, slots;
    for (P3 at : {P3{0, 0, 0}, c.second}) {
      const double x = at.x, y = at.y;
      // The points lie on the mid-plane, not on a face, so a member that is off the pattern plane
      // has to have its points moved before they can carry an offset from a real surface.
      const std::vector<P3> mid = {{x, y, 0}, {x, y, 10}};
      tabs.push_back(s.Faces("T", KC_FT_TAB, {x - 2, 0, 0}, {-1, 0, 0}, {x + 2, 0, 0}, {1, 0, 0}, mid));
      slots.push_back(s.Faces("S", KC_FT_SLOT, {x - 2, 0, 0}, {1, 0, 0}, {x + 2, 0, 0}, {-1, 0, 0}, mid));
    }
    s.Pair(s.Group("Tabs", KC_FT_PARALLEL_PLANE_PATTERN, tabs), s.Group("Slots", KC_FT_PARALLEL_PLANE_PATTERN, slots));
    Three r;
    int floats[3], fastener[3];
    double os[3], ts[3];
    ASSERT_EQ(0, kc_fpair_map_plane_pattern(s.pairs(), 0, &r.found, &r.mapped, &r.plane, r.om, r.op, r.tm, r.tp,
                                            floats, fastener, os, ts, &r.last))
        << ::testing::PrintToString(Errors());
    ASSERT_EQ(1, r.found);
    ASSERT_EQ(1, r.mapped);
    // The plane may face either way along x, so only the size of the normal's x part is checked.
    EXPECT_NEAR(1.0, std::fabs(r.plane.normal.i), 1e-9);
    EXPECT_NEAR(0.0, r.plane.point.x, 1e-9) << "the plane of the slot matched to the first tab";
    std::vector<double> ys;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(0.0, r.op[k].x, 1e-9) << "object point on the pattern plane";
      EXPECT_NEAR(0.0, r.tp[k].x, 1e-9) << "target point on the pattern plane";
      EXPECT_NEAR(r.op[k].y, r.tp[k].y, 1e-9) << "each pair on one line normal to the plane";
      EXPECT_NEAR(r.op[k].z, r.tp[k].z, 1e-9);
      // The first member's points all have y = 0 and the second's have y = 20 or 5. If the largest
      // y equals the second member's, at least one of the three pairs comes from it, and the
      // mapping does not rest on the first member alone.
      ys.push_back(r.op[k].y);
    }
    EXPECT_NEAR(c.second.y, *std::max_element(ys.begin(), ys.end()), 1e-9) << "the second member locates too";
    EXPECT_TRUE(Errors().empty());
  }
}

TEST_F(PairTest, Mappers_RefuseBadArgumentsWithAPostedError) {
  Shop s;
  // A tab inside a slot is a proper mid-plane contact, so the refusals below are due to the bad
  // argument and not to the features.
  s.Pair(s.Faces("T", KC_FT_TAB, {-1, 0, 0}, {-1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {{-1, 0, 0}, {1, 0, 0}}),
         s.Faces("S", KC_FT_SLOT, {-2, 0, 0}, {1, 0, 0}, {2, 0, 0}, {-1, 0, 0}, {{-2, 0, 0}, {2, 0, 0}}));
  Three r;
  int floats[3], fastener[3];
  double os[3], ts[3];
  const Kc_Vector zero{0, 0, 0};
  // A vector without length gives no direction to compare with the slot's normal. It has a code of
  // its own, 6, while a missing vector, a negative start and a null list all give 1.
  EXPECT_EQ(1, kc_fpair_map_midplane(s.pairs(), 0, &zero, 1, &r.found, &r.mapped, &r.plane, r.om, r.op, r.tm, r.tp,
                                     floats, fastener, os, ts, &r.last));
  EXPECT_EQ(std::vector<long>{6}, Errors());
  EXPECT_EQ(1, kc_fpair_map_midplane(s.pairs(), 0, nullptr, 1, &r.found, &r.mapped, &r.plane, r.om, r.op, r.tm, r.tp,
                                     floats, fastener, os, ts, &r.last));
  EXPECT_EQ(std::vector<long>{1}, Errors());
  Kc_Plane plane;
  int found = 0, last = -1;
  EXPECT_EQ(1, kc_fpair_find_planar(s.pairs(), -1, &found, &plane, &last));
  EXPECT_EQ(std::vector<long>{1}, Errors());
  EXPECT_EQ(1, kc_fpair_find_planar(nullptr, 0, &found, &plane, &last));
  EXPECT_EQ(std::vector<long>{1}, Errors());
}

TEST_F(PairTest, MapConcentricSpheres_ThreePointFrameAboutTheCommonCentre) {
  Shop s;
  Kc_Feature *ball = s.Sphere("B", KC_FT_BALL, {0, 0, 0}, 2.0);
  // The socket is modelled at x = 5 and the ball at the origin; the ball's placement shifts it by
  // 5 so that the centres meet. The radii 2 and 2.5 differ on purpose.
  Kc_Feature *socket = s.Sphere("S", KC_FT_SOCKET, {5, 0, 0}, 2.5);
  s.Pair(ball, socket, Shift(5, 0, 0), Identity(), 1);
  Three r;
  Kc_Point centre;
  int floats = 7;
  ASSERT_EQ(0, kc_fpair_map_concentric_spheres(s.pairs(), 0, &r.found, &r.mapped, &centre, r.om, r.op, r.tm, r.tp,
                                               &floats, &r.last));
  ASSERT_EQ(1, r.mapped);
  EXPECT_EQ(1, floats);
  EXPECT_NEAR(5.0, centre.x, 1e-9);
  // Slot 0 is the centre, slot 1 lies one radius along x and slot 2 one radius along y. Each side
  // uses its own radius, so the points are at 5 + 2 = 7 and 5 + 2.5 = 7.5: they agree in
  // direction, not in place.
  EXPECT_NEAR(7.0, r.op[1].x, 1e-9) << "ball radius along x";
  EXPECT_NEAR(7.5, r.tp[1].x, 1e-9) << "socket radius along x";
  EXPECT_NEAR(2.0, r.op[2].y, 1e-9);
  // The centre is not on the surface, so there is no normal to give for it.
  EXPECT_EQ(0, r.om[0].has_normal);
  EXPECT_NEAR(1.0, r.om[1].normal.i, 1e-9) << "a ball's normals point out";
  EXPECT_NEAR(-1.0, r.tm[2].normal.j, 1e-9) << "a socket's point in";
  // The effective x of 7 less the placement's shift of 5 gives 2, the location stored for the
  // ball.
  EXPECT_NEAR(2.0, r.om[1].location.x, 1e-9) << "in the ball's own coordinates";
  EXPECT_STREQ(" ", r.tm[0].name);
}

}  // namespace
