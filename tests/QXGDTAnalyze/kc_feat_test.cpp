// Feature points and the feature base's accessors: names, families,
// ancestors, collection, size pairing.
#include <gtest/gtest.h>

#include <cstring>

#include "kc_feat.h"
#include "kc_fetpt.h"
#include "kc_fncft.h"
#include "kc_rpt.h"
#include "kc_strls.h"
#include "kc_support.h"
#include "kc_surf.h"

using kctest::DrainErrors;
using kctest::EngineTest;
using qx::procmodel::Builder;

namespace {

// Checks feature points, the accessors of the feature base, the generic DOF and the choice of a
// feature's type. Points are built from handles of a host document; the other tests work on
// records filled by hand and need no host model. Bare supplies a zeroed record, whose lists and
// frame must be initialised before they are used. RecogniserChain takes its records from
// kc_fncft_alloc instead and gives them back with kc_fncft_free.
Kc_Feature Bare(const char *name, int type) {
  Kc_Feature f;
  std::memset(&f, 0, sizeof f);
  std::strcpy(f.name, name);
  f.type = type;
  f.record_kind = KC_FEAT_FUNCTIONAL;
  return f;
}

// Copies the lines into strings, so the result stays good after the list is freed.
std::vector<std::string> Lines(Kc_StrList *list) {
  std::vector<std::string> out;
  int n = 0;
  kc_strls_get_count(list, &n);
  for (int i = 0; i < n; ++i) {
    char *line = nullptr;
    kc_strls_get(list, i, &line);
    out.emplace_back(line);
  }
  return out;
}

class FeaturePoints : public EngineTest {};

TEST_F(FeaturePoints, BuiltFromTheHostWithNameCutAndDirectionWhenGiven) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> gs = kctest::GeneralSurface(b, part, "Skin");
  b.Point(gs, "A point whose name is longer than thirty-one characters", {1, 2, 3}, {0, 0, 1});
  b.Point(gs, "Bare", {4, 5, 6}, {0, 0, 0});
  Attach(b);
  const Kc_Handle skin = List(kc_hwrap_get_part_features, Parts()[0])[0];
  std::vector<Kc_Handle> handles = List(kc_hwrap_get_feature_points, skin);
  ASSERT_EQ(2u, handles.size());
  // The points keep the address of their owner, as the owner checks show, so this record has to
  // outlive them.
  Kc_Feature owner = Bare("Skin", KC_FT_GENERAL_SURFACE);

  Kc_FeaturePoint *p = nullptr;
  ASSERT_EQ(0, kc_fetpt_build(&p, &handles[0], &owner));
  // The name is cut to 31 characters, which ends it in the middle of "than".
  EXPECT_STREQ("A point whose name is longer th", p->name);
  EXPECT_EQ(1, p->has_normal);
  EXPECT_DOUBLE_EQ(1.0, p->normal.k);
  EXPECT_EQ(&owner, p->owner);

  Kc_FeaturePoint *q = nullptr;
  ASSERT_EQ(0, kc_fetpt_build(&q, &handles[1], &owner));
  EXPECT_EQ(0, q->has_normal);
  // The host's zero direction means that no normal was given. The vector then keeps its starting
  // value, so has_normal must be asked before the normal is used.
  EXPECT_DOUBLE_EQ(1.0, q->normal.i);  // the initial (1, 1, 1)

  Kc_StrList list;
  kc_strls_init(&list, 1);
  Kc_Report rpt;
  kc_rpt_init_strlist(&rpt, &list);
  ASSERT_EQ(0, kc_fetpt_describe(p, &rpt));
  ASSERT_EQ(0, kc_fetpt_describe(q, &rpt));
  std::vector<std::string> lines = Lines(&list);
  // Each point takes three lines, which puts the coordinates at index 2 for the first point and
  // index 5 for the second. The normal is printed only where has_normal is set.
  ASSERT_EQ(6u, lines.size());
  EXPECT_EQ("FeatPt A point whose name is longer th (on Skin)", lines[0]);
  EXPECT_EQ("    1.00, 2.00, 3.00  (Normal 0.00i+0.00j+1.00k)", lines[2]);
  EXPECT_EQ("    4.00, 5.00, 6.00", lines[5]);
  kc_strls_free(&list);

  // Mating copies face the other way; a point without a normal stays without.
  Kc_Feature fixture = Bare("Fixture", KC_FT_GENERAL_SURFACE);
  Kc_FeaturePoint *pc = nullptr, *qc = nullptr;
  ASSERT_EQ(0, kc_fetpt_create(&pc, p, &fixture));
  ASSERT_EQ(0, kc_fetpt_create(&qc, q, &fixture));
  EXPECT_DOUBLE_EQ(-1.0, pc->normal.k);
  EXPECT_EQ(&fixture, pc->owner);
  EXPECT_EQ(0, qc->has_normal);
  // Had the copy been turned round without looking at has_normal, this would be -1.
  EXPECT_DOUBLE_EQ(1.0, qc->normal.k);
  for (Kc_FeaturePoint *x : {p, q, pc, qc}) kc_fetpt_free(x);
}

// The handle names an element that was never registered, so the build fails. It still sets the
// pointer to a record, and the caller has to free that record just as after a success.
TEST_F(FeaturePoints, HostFailureIsErrorTwoAndTheRecordIsHandedOut) {
  Builder b;
  b.Part(nullptr, "Plate");
  Attach(b);
  Parts();
  const Kc_Handle none{1, 42};
  Kc_FeaturePoint *p = nullptr;
  EXPECT_EQ(1, kc_fetpt_build(&p, &none, nullptr));
  ASSERT_NE(nullptr, p);
  kc_fetpt_free(p);
  EXPECT_EQ(std::vector<long>{2}, DrainErrors());
}

class FeatureBase : public EngineTest {};

TEST_F(FeatureBase, TypeNamesAndFamilies) {
  struct Case {
    int type;
    const char *short_name;
    const char *line;
    int pattern, complex;
  };
  // Types 6 and 7 have two different names, Irregular in the short form and Complex in the line.
  // The numbers 10 and 22 stand for no type and must give Unknown instead of failing, and the
  // patterns 13, 17 and 19 share one short name.
  const Case cases[] = {
      {1, "Plane", "Type: Plane", 0, 0},
      {6, "Irregular Hole", "Type: Complex Hole", 0, 0},
      {7, "Irregular Pin", "Type: Complex Pin", 0, 0},
      {10, "Unknown", "Type: Unknown", 0, 0},
      {13, "Pattern", "Type: Coaxial Axial Pattern", 1, 0},
      {17, "Pattern", "Type: Mutually Perpendicular Plane Pattern", 1, 0},
      {18, "Elongated Hole", "Type: Elongated Hole", 0, 0},
      {19, "Pattern", "Type: Elongated Hole Pattern", 1, 0},
      {20, "Complex", "Type: Complex Feature", 0, 1},
      {21, "General Surface", "Type: General Surface Feature", 0, 0},
      {22, "Unknown", "Type: Unknown", 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    Kc_Feature f = Bare("F", c.type);
    char name[KC_FEATURE_NAME_MAX + 1];
    kc_feat_get_type_short_name(&f, name);
    EXPECT_STREQ(c.short_name, name);
    EXPECT_STREQ(c.line, kc_feat_type_describe_line(c.type));
    // The flags start at 9, which is neither answer, so a flag the call leaves unwritten fails the
    // check.
    int pattern = 9, complex = 9, either = 9;
    kc_feat_get_pattern_flags(&f, &pattern, &complex, &either);
    EXPECT_EQ(c.pattern, pattern);
    EXPECT_EQ(c.complex, complex);
    EXPECT_EQ(c.pattern || c.complex, either);
  }
}

// Two types can be compatible without being the same kind: hole with pin gives 1 and 0, hole with
// slot gives 1 and 1. Hole with plane and tapered pin with pin give 0 for both, so same is never
// set here without compatible.
TEST_F(FeatureBase, SizePairing) {
  struct Case {
    int a, b;
    int compatible, same;
  };
  const Case cases[] = {{KC_FT_HOLE, KC_FT_PIN, 1, 0},   {KC_FT_HOLE, KC_FT_SLOT, 1, 1},
                        {KC_FT_HOLE, KC_FT_PLANE, 0, 0}, {KC_FT_TAB, KC_FT_BALL, 1, 1},
                        {KC_FT_SOCKET, KC_FT_ELONGATED_HOLE, 1, 1}, {KC_FT_TAPERED_PIN, KC_FT_PIN, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " with " << c.b);
    Kc_Feature a = Bare("a", c.a), b = Bare("b", c.b);
    int compatible = 9, same = 9;
    kc_feat_size_relation(&a, &b, &compatible, &same);
    EXPECT_EQ(c.compatible, compatible);
    EXPECT_EQ(c.same, same);
  }
}

TEST_F(FeatureBase, AncestorsMembersAndCollectedSurfaces) {
  Kc_Feature outer = Bare("Outer", KC_FT_PARALLEL_AXIAL_PATTERN);
  Kc_Feature inner = Bare("Inner", KC_FT_COAXIAL_PATTERN);
  Kc_Feature leaf = Bare("Leaf", KC_FT_HOLE);
  // The chain runs leaf, inner, outer. Finding outer from leaf therefore takes two steps up, and a
  // look at the direct parent alone would miss it.
  inner.parent = &outer;
  leaf.parent = &inner;
  int found = 9;
  kc_feat_has_ancestor(&leaf, &outer, &found);
  EXPECT_EQ(1, found);
  // A feature does not count as its own ancestor.
  kc_feat_has_ancestor(&leaf, &leaf, &found);
  EXPECT_EQ(0, found);
  kc_feat_has_ancestor(&outer, &leaf, &found);
  EXPECT_EQ(0, found);
  Kc_Feature *parent = nullptr;
  int member = 9;
  kc_feat_get_parent(&outer, &parent, &member);
  EXPECT_EQ(0, member);

  // Own surfaces first, then each member's in members-list order.
  int s1 = 1, s2 = 2, s3 = 3;
  for (Kc_Feature *f : {&outer, &inner, &leaf}) {
    kc_ptrls_init(&f->surfaces, 1);
    kc_ptrls_init(&f->members, 1);
    kc_ptrls_init(&f->subfeatures, 1);
  }
  // Addresses of plain integers stand in for surfaces. That works only while the collecting passes
  // the pointers on without reading through them.
  kc_ptrls_add(&outer.surfaces, &s1);
  kc_ptrls_add(&leaf.surfaces, &s2);
  kc_ptrls_add(&leaf.surfaces, &s3);
  // Leaf is entered before inner, and directly under outer although its parent is inner, so the
  // members lists alone decide what is collected. Outer gives s1, leaf gives s2 and s3 and inner
  // gives nothing, which puts s3 at index 2.
  kc_ptrls_add(&outer.members, &leaf);
  kc_ptrls_add(&outer.members, &inner);
  Kc_PtrList all;
  kc_ptrls_init(&all, 1);
  int count = 0;
  ASSERT_EQ(0, kc_feat_collect_all_surfaces(&outer, &all, &count));
  ASSERT_EQ(3, count);
  void *p = nullptr;
  kc_ptrls_get(&all, 0, &p);
  EXPECT_EQ(&s1, p);
  kc_ptrls_get(&all, 2, &p);
  EXPECT_EQ(&s3, p);
  kc_ptrls_free(&all);

  // The first subfeature of a feature without any is a list error.
  Kc_Feature *first = nullptr;
  EXPECT_EQ(1, kc_feat_get_first_subfeature(&leaf, &first));
  EXPECT_EQ(std::vector<long>{1}, DrainErrors());
  kc_ptrls_add(&outer.subfeatures, &inner);
  ASSERT_EQ(0, kc_feat_get_first_subfeature(&outer, &first));
  EXPECT_EQ(&inner, first);
  for (Kc_Feature *f : {&outer, &inner, &leaf}) {
    kc_ptrls_free(&f->surfaces);
    kc_ptrls_free(&f->members);
    kc_ptrls_free(&f->subfeatures);
  }
}

TEST_F(FeatureBase, LocalZOnlyForPlanarAndAxialTypes) {
  for (int type : {1, 2, 9, 18, 11, 13, 20, 21}) {
    SCOPED_TRACE(type);
    Kc_Feature f = Bare("F", type);
    // Bare leaves the frame all zeros, which is no valid set of axes, so it is initialised before
    // the local z is asked for.
    kc_reffr_init(&f.frame);
    Kc_Vector z{};
    int has = 9;
    kc_feat_get_local_z(&f, &z, &has);
    // Among the types tried, 1, 2, 9 and 18 have a local z, while the patterns 11 and 13, the
    // complex feature 20 and the general surface 21 have none.
    EXPECT_EQ((type <= 9 || type == 18) ? 1 : 0, has);
  }
}

// The generic DOF of a feature without a type module: the surfaces' own
// masks, plus rotation about two parallel axes or sphere centres.
class GenericDof : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    feature_ = Bare("Complex", KC_FT_COMPLEX);
    kc_reffr_init(&feature_.frame);
    kc_ptrls_init(&feature_.surfaces, 1);
  }
  // Freeing the list releases only the list. The surfaces are freed through owned_, where Add has
  // entered each of them once.
  void TearDown() override {
    kc_ptrls_free(&feature_.surfaces);
    for (Kc_Surface *s : owned_) kc_surf_free(s);
    EngineTest::TearDown();
  }
  void Sphere(Kc_Point c) {
    Kc_Surface *s = nullptr;
    ASSERT_EQ(0, kc_surf_create_spherical(&s, &c, 1.0, 1, &feature_));
    Add(s);
  }
  // Starts from a planar surface on a zeroed plane and overwrites kind, end points and radius.
  // This has to be done before Add, because kc_surf_prepare works on the fields as they stand at
  // that moment.
  void Cylinder(Kc_Point a, Kc_Point b) {
    Kc_Surface *s = nullptr;
    Kc_Plane unused{};
    ASSERT_EQ(0, kc_surf_create_planar_from(&s, &unused, &feature_));
    s->kind = KC_SURF_CYLINDRICAL;
    s->p1 = a;
    s->p2 = b;
    s->r1 = 1.0;
    Add(s);
  }
  void Add(Kc_Surface *s) {
    ASSERT_EQ(0, kc_surf_prepare(s));
    owned_.push_back(s);
    kc_ptrls_add(&feature_.surfaces, s);
  }
  // Returns the mask as a plain word, so a test can compare it with a combination of flags. It is
  // computed anew at each call, which lets a test add a surface and ask again.
  unsigned int Dof() {
    Kc_DofMask m{0};
    EXPECT_EQ(0, kc_feat_get_generic_dof(&feature_, &m));
    return m.word;
  }
  Kc_Feature feature_;
  std::vector<Kc_Surface *> owned_;
};

TEST_F(GenericDof, TwoSphereCentresFixTheRotationAboutTheirLineAThirdFixesAll) {
  Sphere({0, 0, 0});
  Sphere({10, 0, 0});
  EXPECT_EQ(KC_DOF_TRANSLATIONS | KC_DOF_RX, Dof());
  // This centre lies 5 away from the line through the first two, so the three no longer share a
  // line and the rest of the rotations join the mask.
  Sphere({5, 5, 0});
  EXPECT_EQ(KC_DOF_TRANSLATIONS | KC_DOF_ROTATIONS, Dof());
}

TEST_F(GenericDof, SphereCentresWithinThePointEpsilonCountAsOne) {
  Sphere({0, 0, 0});
  // The centres are 0.005 apart, less than the point epsilon, so they give no line and the mask
  // stays that of a single sphere.
  Sphere({0.005, 0, 0});
  EXPECT_EQ(KC_DOF_TRANSLATIONS, Dof());
}

TEST_F(GenericDof, ParallelAxesFixTheRotationCoaxialOnesDoNot) {
  // What one cylinder along z contributes by itself: the two translations across its axis and the
  // two rotations that would tilt it.
  const unsigned int cylinder = KC_DOF_TX | KC_DOF_TY | KC_DOF_RX | KC_DOF_RY;
  Cylinder({0, 0, 0}, {0, 0, 10});
  // Lies further along the same axis, from z = 20 to 30, and so adds nothing. The third cylinder
  // is parallel but shifted by 5 in x, and that offset is what brings in the rotation about z.
  Cylinder({0, 0, 20}, {0, 0, 30});
  EXPECT_EQ(cylinder, Dof());
  Cylinder({5, 0, 0}, {5, 0, 10});
  EXPECT_EQ(cylinder | KC_DOF_RZ, Dof());
}

// The recogniser chain over small features: the first recogniser that claims
// a feature decides; none claiming gives 21, or 20 with subfeatures.
class RecogniserChain : public EngineTest {
 protected:
  Kc_Feature *New() {
    Kc_Feature *f = nullptr;
    EXPECT_EQ(0, kc_fncft_alloc(&f, nullptr, nullptr, nullptr));
    return f;
  }
  // Makes a planar surface and rewrites it to the wanted kind before kc_surf_prepare runs. The
  // radius is 2 for any kind, and a planar surface simply carries it along.
  void AddSurface(Kc_Feature *f, int kind, int material, Kc_Point a, Kc_Point b, Kc_Vector normal) {
    Kc_Plane plane{a, normal};
    Kc_Surface *s = nullptr;
    ASSERT_EQ(0, kc_surf_create_planar_from(&s, &plane, f));
    s->kind = kind;
    s->material = material;
    s->p1 = a;
    s->p2 = b;
    s->r1 = 2.0;
    ASSERT_EQ(0, kc_surf_prepare(s));
    kc_ptrls_add(&f->surfaces, s);
  }
  // Starts from -1 so that an unwritten type shows. The empty error queue matters too: recognisers
  // that look at a feature and decline it must not leave errors behind.
  int Recognize(Kc_Feature *f) {
    int type = -1;
    EXPECT_EQ(0, kc_feat_recognize(f, &type));
    EXPECT_TRUE(DrainErrors().empty());
    return type;
  }
};

TEST_F(RecogniserChain, OneSurfaceFeaturesAndTheFallbacks) {
  Kc_Feature *plane = New();
  AddSurface(plane, KC_SURF_PLANAR, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 1});
  EXPECT_EQ(KC_FT_PLANE, Recognize(plane));

  Kc_Feature *hole = New();
  AddSurface(hole, KC_SURF_CYLINDRICAL, 0, {0, 0, 0}, {0, 0, 10}, {0, 0, 1});
  EXPECT_EQ(KC_FT_HOLE, Recognize(hole));

  Kc_Feature *pin = New();
  // Differs from the hole above only in the material value, 1 in place of 0, so that value alone
  // decides between pin and hole.
  AddSurface(pin, KC_SURF_CYLINDRICAL, 1, {0, 0, 0}, {0, 0, 10}, {0, 0, 1});
  EXPECT_EQ(KC_FT_PIN, Recognize(pin));

  Kc_Feature *bare = New();
  EXPECT_EQ(KC_FT_GENERAL_SURFACE, Recognize(bare));

  Kc_Feature *outer = New();
  Kc_Feature *member = New();
  member->parent = outer;
  member->type = KC_FT_GENERAL_SURFACE;
  // The member is linked both ways, by its parent pointer and in outer's lists. Outer has no
  // surfaces, just like bare, so it is the subfeature that turns the answer from general surface
  // into complex.
  kc_ptrls_add(&outer->subfeatures, member);
  kc_ptrls_add(&outer->members, member);
  EXPECT_EQ(KC_FT_COMPLEX, Recognize(outer));

  // The member hangs in outer's lists and is not freed on its own.
  for (Kc_Feature *f : {plane, hole, pin, bare, outer}) kc_fncft_free(f);
}

}  // namespace
