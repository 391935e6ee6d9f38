// The host entry table's code conversions and query answers, against
// documents made with the process-model builder.
#include <gtest/gtest.h>

#include "kc_support.h"
#include "procmodel/journal.h"

using kctest::DrainErrors;
using kctest::EngineTest;
using qx::procmodel::Builder;

namespace {

class EntryTable : public EngineTest {
 protected:
  // The first feature of the first part, after listing like the model build.
  Kc_Handle OnlyFeature() {
    std::vector<Kc_Handle> f = List(kc_hwrap_get_part_features, Parts()[0]);
    // EXPECT is used because ASSERT needs a function that returns void. With no feature the caller
    // gets a zeroed handle, and the failure is already recorded.
    EXPECT_FALSE(f.empty());
    return f.empty() ? Kc_Handle{} : f[0];
  }
  // The tolerances come back in the order in which the test added them, so the tests pair them
  // with their tables by index.
  std::vector<Kc_Handle> Tolerances(const Kc_Handle &feature) { return List(kc_hwrap_get_feature_tolerances, feature); }
};

// One tolerance is made for each row, all on the same hole. The last row shows the fallback: host
// codes of 0 give no modifier and shape 2, the same shape as for host codes 2 and 5.
TEST_F(EntryTable, ZoneShapeAndModifierCodesConvert) {
  struct Case {
    int host_modifier, host_shape;
    int modifier, shape;
  };
  // Host modifiers 1 MMC, 2 LMC, 3 RFS, 4 none; shapes 3 circular, 4 spherical.
  const Case cases[] = {{1, 3, KC_MOD_MMC, 1}, {2, 4, KC_MOD_LMC, 3}, {3, 2, KC_MOD_RFS, 2},
                        {4, 5, KC_MOD_NONE, 2}, {0, 0, KC_MOD_NONE, 2}};
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> hole = b.Hole(part, "Hole", {0, 0, 0}, {0, 0, 1}, 1, 5);
  for (const Case &c : cases) b.GdtTolerance(hole, "Pos", 10, 0.25, nullptr, c.host_modifier, c.host_shape);
  Attach(b);
  std::vector<Kc_Handle> tols = Tolerances(OnlyFeature());
  ASSERT_EQ(std::size(cases), tols.size());
  for (size_t i = 0; i < tols.size(); ++i) {
    SCOPED_TRACE(i);
    // Most outputs start at 9, or -1 for the modifier, so that one the entry leaves unwritten
    // shows up as a wrong value.
    double size = 0, rate = 9, distance = 9, low = 9, high = 9;
    int shape = 0, has_dir = 9, has_ref = 9, has_proj = 9, unequal = 9;
    Kc_Modifier mod{-1};
    Kc_Vector dir{0, 0, 0};
    ASSERT_EQ(0, kc_hwrap_get_geotol_zone(&tols[i], &size, &shape, &mod, &has_dir, &dir, &has_ref, &rate, &has_proj,
                                          &distance, &unequal, &low, &high));
    EXPECT_EQ(cases[i].modifier, mod.value);
    EXPECT_EQ(cases[i].shape, shape);
    EXPECT_DOUBLE_EQ(0.25, size);
    // One sum stands for four flags: a single flag left at its starting 9 already makes it
    // non-zero.
    EXPECT_EQ(0, has_dir + has_ref + has_proj + unequal);
    EXPECT_DOUBLE_EQ(0.0, rate + distance + low + high);
    EXPECT_DOUBLE_EQ(1.0, dir.i);  // no direction: the (1, 1, 1) vector
  }
}

TEST_F(EntryTable, CharacteristicCodesConvert) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> hole = b.Hole(part, "Hole", {0, 0, 0}, {0, 0, 1}, 1, 5);
  std::vector<int> expected;
  for (int host = 1; host <= 16; ++host) {
    b.GdtTolerance(hole, "T", host, 0.1);
    // Codes 1 to 14 pass through unchanged, 15 becomes 0 and 16 becomes 18. The engine's own 16 is
    // taken by the size tolerance added below, so host code 16 must not pass through as it is.
    expected.push_back(host <= 14 ? host : host == 15 ? 0 : 18);
  }
  b.SizeTolerance(hole, "Size", -0.1, 0.1);
  expected.push_back(16);
  Attach(b);
  std::vector<Kc_Handle> tols = Tolerances(OnlyFeature());
  ASSERT_EQ(expected.size(), tols.size());
  for (size_t i = 0; i < tols.size(); ++i) {
    int type = -1;
    EXPECT_EQ(0, kc_hwrap_get_tolerance_type(&tols[i], &type));
    EXPECT_EQ(expected[i], type) << "tolerance " << i;
  }
}

TEST_F(EntryTable, DatumReferenceModifiersLevelsAndEmptyLevelMasks) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> top = b.Plane(part, "Top", {0, 0, 0}, {0, 0, 1}, 10, 10);
  CComPtr<IAPNode> side = b.Plane(part, "Side", {0, 0, 0}, {1, 0, 0}, 10, 10);
  CComPtr<IAPNode> end = b.Plane(part, "End", {0, 0, 0}, {0, 1, 0}, 10, 10);
  CComPtr<IAPDatum> a = b.Datum(part, "A", {top});
  CComPtr<IAPDatum> bb = b.Datum(part, "B", {side});
  CComPtr<IAPDatum> c = b.Datum(part, "C", {end});
  // The frame starts empty because the datums are added one at a time below, each with its own
  // modifier code.
  CComPtr<IAPDrf> drf = b.Drf(part, "ABC", {});
  drf->AddPrimaryDatum(a, 2);    // LMC
  drf->AddPrimaryDatum(bb, 1);   // MMC, a co-datum
  drf->AddPrimaryDatum(c, 3);    // a third primary is not delivered
  drf->AddSecondaryDatum(bb, 3); // RFS
  drf->AddTertiaryDatum(c, 4);   // none
  CComPtr<IAPNode> hole = b.Hole(part, "Hole", {0, 0, 0}, {0, 0, 1}, 1, 5);
  b.GdtTolerance(hole, "Pos", 10, 0.1, drf, 1, 3);
  Attach(b);
  const Kc_Handle p = Parts()[0];
  // The returned list is dropped. The call is here so that the datums have been listed before the
  // reference frame is asked for, as in the composite and the fault tests.
  List(kc_hwrap_get_part_datums, p);
  // The three planes were made before the hole, which puts the hole at index 3.
  const Kc_Handle tol = Tolerances(List(kc_hwrap_get_part_features, p)[3])[0];

  int count = 0;
  Kc_Handle *datums = nullptr;
  int *levels = nullptr;
  Kc_Modifier *mods = nullptr;
  // The flags start at 9 and the masks at KC_DOF_ALL, so the zeros expected below have to be
  // written by the entry.
  int present[3] = {9, 9, 9};
  Kc_DofMask masks[3] = {{KC_DOF_ALL}, {KC_DOF_ALL}, {KC_DOF_ALL}};
  int kinds[3] = {0, 0, 0};
  double values[3][KC_HWRAP_LEVEL_VALUES];
  ASSERT_EQ(0, kc_hwrap_get_tolerance_drf(&tol, &count, &datums, &levels, &mods, present, masks, kinds, values));
  // Five references were added and the third primary is dropped, which leaves two primary, one
  // secondary and one tertiary.
  ASSERT_EQ(4, count);
  // The three result arrays run in parallel, one element for each reference. B appears twice, as a
  // primary with MMC and as the secondary with RFS, so a datum's name alone does not identify a
  // reference.
  const int want_levels[] = {1, 1, 2, 3};
  const int want_mods[] = {KC_MOD_LMC, KC_MOD_MMC, KC_MOD_RFS, KC_MOD_NONE};
  const char *want_names[] = {"A", "B", "B", "C"};
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(want_levels[i], levels[i]);
    EXPECT_EQ(want_mods[i], mods[i].value);
    char name[KC_HWRAP_NAME_MAX + 1];
    kc_hwrap_get_datum_name(&datums[i], name);
    EXPECT_STREQ(want_names[i], name);
  }
  for (int l = 0; l < 3; ++l) {
    EXPECT_EQ(0, present[l]);
    EXPECT_EQ(0u, masks[l].word);  // a level marked absent constrains nothing
    EXPECT_EQ(6, kinds[l]);        // no geometry from this host: other
  }
  // The three arrays belong to the caller, and each one is released on its own.
  kc_hwrap_free(datums);
  kc_hwrap_free(levels);
  kc_hwrap_free(mods);
}

// The fifth argument of SizeTolerance selects how the two limits are read, and the three size
// tolerances cover its values 1, 2 and 3. The fourth tolerance is a geometric one with code 16,
// which is read through the plus/minus entry instead.
TEST_F(EntryTable, SizeAndPlusMinusValues) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> hole = b.Hole(part, "Hole", {0, 0, 0}, {0, 0, 1}, 5, 5);
  b.SizeTolerance(hole, "Bilateral", 0.0, 0.1, 1);
  b.SizeTolerance(hole, "Limits", 9.9, 10.1, 3);
  b.SizeTolerance(hole, "PlusMinus", -0.2, 0.3, 2);
  b.GdtTolerance(hole, "Loc", 16, 0.2);
  Attach(b);
  std::vector<Kc_Handle> tols = Tolerances(OnlyFeature());
  ASSERT_EQ(4u, tols.size());
  struct Want {
    double low, high;
    int relative;
  };
  // Mode 1 ignores the low value of 0.0 and mirrors the high one, giving -0.1 to 0.1. Mode 3
  // returns 9.9 and 10.1 as absolute limits, so relative is 0. Mode 2 keeps its uneven -0.2 and
  // 0.3 as offsets.
  const Want want[] = {{-0.1, 0.1, 1}, {9.9, 10.1, 0}, {-0.2, 0.3, 1}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    double low = 0, high = 0, nominal = 0;
    int relative = 9, has_nominal = 9, has_dir = 9;
    Kc_Vector dir{};
    Kc_Point point{};
    ASSERT_EQ(0, kc_hwrap_get_size_values(&tols[i], &low, &high, &relative, &has_nominal, &nominal, &has_dir, &dir,
                                          &point));
    EXPECT_DOUBLE_EQ(want[i].low, low);
    EXPECT_DOUBLE_EQ(want[i].high, high);
    EXPECT_EQ(want[i].relative, relative);
    EXPECT_EQ(0, has_nominal);
    EXPECT_EQ(0, has_dir);
  }
  double low = 0, high = 0;
  int has_dir = 9, relative = 9;
  Kc_Vector dir{};
  // The single value 0.2 comes back as the symmetric pair -0.2 and 0.2, relative to nominal and
  // with no direction.
  ASSERT_EQ(0, kc_hwrap_get_pm_values(&tols[3], &low, &high, &has_dir, &dir, &relative));
  EXPECT_DOUBLE_EQ(-0.2, low);
  EXPECT_DOUBLE_EQ(0.2, high);
  EXPECT_EQ(1, relative);
  EXPECT_EQ(0, has_dir);
  // A size tolerance has no plus/minus zone.
  EXPECT_EQ(1, kc_hwrap_get_pm_values(&tols[0], &low, &high, &has_dir, &dir, &relative));
  // The list is drained only here, so exactly one 2 shows both that the refused query reported
  // itself once and that the successful queries before it reported nothing.
  EXPECT_EQ(std::vector<long>{2}, DrainErrors());
}

TEST_F(EntryTable, CompositeFrameLowerSegmentHasItsSizeAndDatumsWithTheUpperShape) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> top = b.Plane(part, "Top", {0, 0, 0}, {0, 0, 1}, 10, 10);
  CComPtr<IAPDatum> a = b.Datum(part, "A", {top});
  CComPtr<IAPDrf> upper = b.Drf(part, "U", {a});
  CComPtr<IAPDrf> lower = b.Drf(part, "L", {a});
  CComPtr<IAPNode> hole = b.Hole(part, "Hole", {0, 0, 0}, {0, 0, 1}, 1, 5);
  // The settings for the lower segment are on IAPGdtTolerance2, so the smart pointer queries the
  // new tolerance for that interface.
  CComQIPtr<IAPGdtTolerance2> composite(b.GdtTolerance(hole, "Composite", 10, 0.5, upper, 1, 3));
  composite->SetCompositeType(2);
  composite->SetLowerZoneSize(0.1);
  composite->SetLowerDrf(lower);
  // This has the same arguments as the composite one, so only the three settings above can account
  // for the different answers below.
  b.GdtTolerance(hole, "Single", 10, 0.5, upper, 1, 3);
  Attach(b);
  const Kc_Handle p = Parts()[0];
  List(kc_hwrap_get_part_datums, p);
  // The plane that carries datum A is feature 0, so the hole is feature 1.
  std::vector<Kc_Handle> tols = Tolerances(List(kc_hwrap_get_part_features, p)[1]);
  ASSERT_EQ(2u, tols.size());

  int flag = 9;
  EXPECT_EQ(0, kc_hwrap_is_composite(&tols[0], &flag));
  EXPECT_EQ(1, flag);
  EXPECT_EQ(0, kc_hwrap_is_composite(&tols[1], &flag));
  EXPECT_EQ(0, flag);

  // Only size, shape and mod are checked, so the remaining outputs need no starting value.
  double size = 0, rate, distance, low, high;
  int shape = 0, has_dir, has_ref, has_proj, unequal;
  Kc_Modifier mod{};
  Kc_Vector dir;
  ASSERT_EQ(0, kc_hwrap_get_lower_zone(&tols[0], &size, &shape, &mod, &has_dir, &dir, &has_ref, &rate, &has_proj,
                                       &distance, &unequal, &low, &high));
  // The size of 0.1 is the lower segment's own, not the upper 0.5. Shape 1 and MMC were given only
  // for the upper segment, as host codes 3 and 1, and carry over to the lower one.
  EXPECT_DOUBLE_EQ(0.1, size);
  EXPECT_EQ(1, shape);
  EXPECT_EQ(KC_MOD_MMC, mod.value);

  int count = 0, present[3], kinds[3];
  Kc_Handle *datums = nullptr;
  int *levels = nullptr;
  Kc_Modifier *mods = nullptr;
  Kc_DofMask masks[3];
  double values[3][KC_HWRAP_LEVEL_VALUES];
  ASSERT_EQ(0, kc_hwrap_get_lower_drf(&tols[0], &count, &datums, &levels, &mods, present, masks, kinds, values));
  EXPECT_EQ(1, count);
  kc_hwrap_free(datums);
  kc_hwrap_free(levels);
  kc_hwrap_free(mods);
  // A single frame has no lower references.
  EXPECT_EQ(1, kc_hwrap_get_lower_drf(&tols[1], &count, &datums, &levels, &mods, present, masks, kinds, values));
  // The refusal for the single frame is the only error in the whole test, so the composite queries
  // above reported none.
  EXPECT_EQ(std::vector<long>{2}, DrainErrors());
}

TEST_F(EntryTable, FeatureKindsGiveTheirTextSurfacesAndSurfaceKind) {
  // The rows are in the order in which the features are built below, because the loop pairs them
  // by index. Adding a kind means adding its row and its builder call at the same place.
  struct Case {
    const char *name;
    const char *kind_text;
    int surfaces;
    int surface_kind;  // as the engine sees it (host 0 arrives as 7)
  };
  const Case cases[] = {
      {"Pin", "Pin", 1, 2},     {"Hole", "Hole", 1, 2},   {"Tab", "Tab", 2, 5},
      {"Slot", "Slot", 2, 5},   {"Plane", "Plane", 1, 5}, {"Point", "Point", 1, 1},
      {"Skin", "General Surface", 1, 7}, {"Pattern", "Pattern", 0, 7},
  };
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  b.Pin(part, "Pin", {0, 0, 0}, {0, 0, 1}, 1, 5);
  b.Hole(part, "Hole", {0, 0, 0}, {0, 0, 1}, 1, 5);
  b.Tab(part, "Tab", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10, 2, 2);
  b.Slot(part, "Slot", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10, 2, 2);
  b.Plane(part, "Plane", {0, 0, 0}, {0, 0, 1}, 10, 10);
  b.Point(part, "Point", {0, 0, 0}, {0, 0, 1});
  kctest::GeneralSurface(b, part, "Skin");
  b.Pattern(part, "Pattern", 2);
  Attach(b);
  std::vector<Kc_Handle> features = List(kc_hwrap_get_part_features, Parts()[0]);
  ASSERT_EQ(std::size(cases), features.size());
  for (size_t i = 0; i < features.size(); ++i) {
    const Case &c = cases[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.name, FeatureName(features[i]));
    char text[KC_HWRAP_NAME_MAX + 1] = "";
    EXPECT_EQ(0, kc_hwrap_get_feature_kind_name(&features[i], text));
    EXPECT_STREQ(c.kind_text, text);
    std::vector<Kc_Handle> surfaces = List(kc_hwrap_get_feature_surfaces, features[i]);
    ASSERT_EQ(static_cast<size_t>(c.surfaces), surfaces.size());
    // A feature with two surfaces reuses its own element id for the first and the negated id for
    // the second, so an id's sign tells the faces apart. Other tests build second-face handles by
    // hand from this rule.
    if (c.surfaces == 2) {
      EXPECT_EQ(features[i].element_id, surfaces[0].element_id);
      EXPECT_EQ(-features[i].element_id, surfaces[1].element_id);
    }
    int kind = -1;
    // The kind is asked with the feature's own handle, not one from the surface list, so the
    // pattern, which has no surfaces, can be asked as well and answers 7.
    EXPECT_EQ(0, kc_hwrap_get_surface_kind(&features[i], &kind));
    EXPECT_EQ(c.surface_kind, kind);
    // Both outputs start at 9, so an absent mean shift has to be written as flag 0 and value 0.
    int has = 9;
    double shift = 9;
    EXPECT_EQ(0, kc_hwrap_get_feature_mean_shift(&features[i], &has, &shift));
    EXPECT_EQ(0, has);
    EXPECT_DOUBLE_EQ(0.0, shift);
  }
}

TEST_F(EntryTable, TabAndSlotFacesLieOnOppositeSidesWithOutwardNormals) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  // Width 4 for the tab is a half-width of 2; the slot's corner radius is 2.
  b.Tab(part, "Tab", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10, 4, 2);
  b.Slot(part, "Slot", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10, 2, 2);
  Attach(b);
  std::vector<Kc_Handle> f = List(kc_hwrap_get_part_features, Parts()[0]);
  struct Case {
    const char *what;
    Kc_Handle h;
    Kc_Point point;
    Kc_Vector normal;
  };
  // Each expected point is the middle of its face: x = 0, y at plus or minus 2, and z = 1, half of
  // the last argument 2. The slot's normals are the reverse of the tab's at the same y, since its
  // material is on the other side of the face.
  const Case cases[] = {
      {"tab, first face", f[0], {0, 2, 1}, {0, 1, 0}},
      {"tab, second face", {1, -f[0].element_id}, {0, -2, 1}, {0, -1, 0}},
      {"slot, first face", f[1], {0, 2, 1}, {0, -1, 0}},
      {"slot, second face", {1, -f[1].element_id}, {0, -2, 1}, {0, 1, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Kc_Point p{};
    Kc_Vector n{};
    ASSERT_EQ(0, kc_hwrap_get_plane(&c.h, &p, &n));
    EXPECT_NEAR(c.point.x, p.x, 1e-12);
    EXPECT_NEAR(c.point.y, p.y, 1e-12);
    EXPECT_NEAR(c.point.z, p.z, 1e-12);
    EXPECT_NEAR(c.normal.i, n.i, 1e-12);
    EXPECT_NEAR(c.normal.j, n.j, 1e-12);
    EXPECT_NEAR(c.normal.k, n.k, 1e-12);
  }
}

TEST_F(EntryTable, PlaneQueriesOfOtherKindsFailAndCylinderLeavesTheMaterialUnwritten) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  b.Pin(part, "Pin", {0, 0, 0}, {0, 0, 1}, 1, 5);
  b.Plane(part, "Plane", {0, 0, 0}, {0, 0, 1}, 10, 10);
  Attach(b);
  std::vector<Kc_Handle> f = List(kc_hwrap_get_part_features, Parts()[0]);
  Kc_Point p{};
  Kc_Vector n{};
  // A pin has no single plane, so the query is refused and reports one error.
  EXPECT_EQ(1, kc_hwrap_get_plane(&f[0], &p, &n));
  Kc_Point a{}, c{};
  double r = 0;
  // The 7 is a marker that the refused query on the plane must leave alone. The pin's successful
  // query then overwrites it with 1.
  int material = 7;
  EXPECT_EQ(1, kc_hwrap_get_cylinder(&f[1], &a, &c, &r, &material));
  EXPECT_EQ(7, material);
  EXPECT_EQ(0, kc_hwrap_get_cylinder(&f[0], &a, &c, &r, &material));
  EXPECT_EQ(1, material);
  // The pin starts at the origin with length 5 along z, so the second axis point lies at z = 5.
  EXPECT_DOUBLE_EQ(5.0, c.z);
  // There are two refusals with one error each, and the successful cylinder query adds none.
  EXPECT_EQ((std::vector<long>{2, 2}), DrainErrors());
}

// A direction the host gives as zero never reaches the geometry (the
// process model holds no direction that is not a number).
TEST_F(EntryTable, ZeroDirectionsCountAsNoDirection) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  // The points are added under the surface rather than the part, so the part's only feature is the
  // surface and the points come from its own list.
  CComPtr<IAPNode> gs = kctest::GeneralSurface(b, part, "Skin");
  b.Point(gs, "Zero", {1, 2, 3}, {0, 0, 0});
  b.Point(gs, "Up", {1, 2, 3}, {0, 0, 1});
  Attach(b);
  std::vector<Kc_Handle> points = List(kc_hwrap_get_feature_points, OnlyFeature());
  ASSERT_EQ(2u, points.size());
  struct Want {
    int has_normal;
    Kc_Vector normal;
  };
  // Without a direction the flag is 0 and the vector is the filler (1, 1, 1), which is not a unit
  // vector, so a caller has to look at the flag before using it.
  const Want want[] = {{0, {1, 1, 1}}, {1, {0, 0, 1}}};
  for (size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(FeatureName(points[i]));
    Kc_Point loc{};
    Kc_Vector n{};
    int has = 9;
    ASSERT_EQ(0, kc_hwrap_get_feature_point_location(&points[i], &loc, &n, &has));
    EXPECT_EQ(want[i].has_normal, has);
    EXPECT_DOUBLE_EQ(want[i].normal.i, n.i);
    EXPECT_DOUBLE_EQ(want[i].normal.j, n.j);
    EXPECT_DOUBLE_EQ(want[i].normal.k, n.k);
    EXPECT_DOUBLE_EQ(3.0, loc.z);
    // Its characteristic point carries no normal either: (0, 0, 0).
    int count = 0;
    Kc_Point *pts = nullptr;
    Kc_Vector *normals = nullptr;
    ASSERT_EQ(0, kc_hwrap_get_modeling_points(&points[i], &count, &pts, &normals));
    ASSERT_EQ(1, count);
    // The two entries fill a missing normal differently: for the point "Zero" the location entry
    // gives k = 1 with flag 0, and this one gives k = 0. This entry has no flag, so only the zero
    // vector tells the caller.
    EXPECT_DOUBLE_EQ(want[i].has_normal ? 1.0 : 0.0, normals[0].k);
    EXPECT_DOUBLE_EQ(0.0, normals[0].i);
    kc_free(pts);
    kc_free(normals);
  }
  // For a point a missing direction is an ordinary answer, not a failure, so nothing is reported.
  // Pins and planes are treated otherwise in the next test.
  EXPECT_TRUE(DrainErrors().empty());
}

// A cylinder needs its axis and a plane its normal, so here a zero direction has to fail the
// query. The builder accepts such features and they are still listed; only the geometry query
// refuses them.
TEST_F(EntryTable, PinAndPlaneWithoutADirectionFailInsteadOfGivingGeometry) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  b.Pin(part, "ZeroAxis", {0, 0, 0}, {0, 0, 0}, 1, 5);
  b.Plane(part, "ZeroNormal", {0, 0, 0}, {0, 0, 0}, 10, 10);
  Attach(b);
  std::vector<Kc_Handle> f = List(kc_hwrap_get_part_features, Parts()[0]);
  ASSERT_EQ(2u, f.size());
  {
    SCOPED_TRACE(FeatureName(f[0]));
    Kc_Point a{}, c{};
    double r = 0;
    int m = 0;
    EXPECT_EQ(1, kc_hwrap_get_cylinder(&f[0], &a, &c, &r, &m));
    // Draining here also empties the list, so the count for the plane below starts from zero.
    EXPECT_EQ(1u, DrainErrors().size());
  }
  {
    SCOPED_TRACE(FeatureName(f[1]));
    Kc_Point p{};
    Kc_Vector n{};
    EXPECT_EQ(1, kc_hwrap_get_plane(&f[1], &p, &n));
    EXPECT_EQ(1u, DrainErrors().size());
  }
}

// Every failing process-model call behind an entry gives exactly one error 2
// and leaves nothing allocated behind (the sanitizer checks the latter).
TEST_F(EntryTable, AFailingHostCallIsOneHostErrorWhereverItFails) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> top = b.Plane(part, "Top", {0, 0, 0}, {0, 0, 1}, 10, 10);
  CComPtr<IAPDatum> a = b.Datum(part, "A", {top});
  CComPtr<IAPDrf> drf = b.Drf(part, "A", {a});
  CComPtr<IAPNode> hole = b.Hole(part, "Hole", {0, 0, 0}, {0, 0, 1}, 1, 5);
  b.GdtTolerance(hole, "Pos", 10, 0.1, drf, 1, 3);
  // The point hangs on the plane, so it is reached through the plane's list of points and not
  // through the part's features.
  b.Point(top, "Pt", {0, 0, 0}, {0, 0, 1});
  Attach(b);
  const Kc_Handle p = Parts()[0];
  List(kc_hwrap_get_part_datums, p);
  std::vector<Kc_Handle> f = List(kc_hwrap_get_part_features, p);
  // The plane was built before the hole, hence the order of the two handles.
  const Kc_Handle plane = f[0], cyl = f[1];
  const Kc_Handle tol = Tolerances(cyl)[0];
  const Kc_Handle point = List(kc_hwrap_get_feature_points, plane)[0];

  struct Case {
    const char *method;
    // The lambdas below capture nothing, so they convert to this plain function pointer and one
    // table can hold entries with quite different parameter lists.
    int (*call)(const Kc_Handle &);
    // This points at one of the local handles above, which outlive the table.
    const Kc_Handle *handle;
  };
  auto drf_entry = [](const Kc_Handle &h) {
    int count = 0, present[3], kinds[3];
    // The pointers start as null and are freed whatever the entry returned, so an early failure
    // that never sets them is harmless, and arrays from a successful call do not count as leaks.
    Kc_Handle *datums = nullptr;
    int *levels = nullptr;
    Kc_Modifier *mods = nullptr;
    Kc_DofMask masks[3];
    double values[3][KC_HWRAP_LEVEL_VALUES];
    const int r = kc_hwrap_get_tolerance_drf(&h, &count, &datums, &levels, &mods, present, masks, kinds, values);
    kc_hwrap_free(datums);
    kc_hwrap_free(levels);
    kc_hwrap_free(mods);
    return r;
  };
  auto zone_entry = [](const Kc_Handle &h) {
    double size, rate, distance, low, high;
    int shape, has_dir, has_ref, has_proj, unequal;
    Kc_Modifier mod;
    Kc_Vector dir;
    return kc_hwrap_get_geotol_zone(&h, &size, &shape, &mod, &has_dir, &dir, &has_ref, &rate, &has_proj, &distance,
                                    &unequal, &low, &high);
  };
  auto cylinder_entry = [](const Kc_Handle &h) {
    Kc_Point a, c;
    double r;
    int m;
    return kc_hwrap_get_cylinder(&h, &a, &c, &r, &m);
  };
  // This serves two rows of the table, because a plane takes its points from the host's samples
  // while a cylinder works them out from its radius, so each kind meets a different host call.
  auto points_entry = [](const Kc_Handle &h) {
    int n = 0;
    Kc_Point *pts = nullptr;
    Kc_Vector *normals = nullptr;
    const int r = kc_hwrap_get_modeling_points(&h, &n, &pts, &normals);
    kc_free(pts);
    kc_free(normals);
    return r;
  };
  auto location_entry = [](const Kc_Handle &h) {
    Kc_Point loc;
    Kc_Vector n;
    int has;
    return kc_hwrap_get_feature_point_location(&h, &loc, &n, &has);
  };
  auto surface_kind_entry = [](const Kc_Handle &h) {
    int kind = 0;
    return kc_hwrap_get_surface_kind(&h, &kind);
  };
  // Each row names the host method to break, the entry that reaches it and a handle of the fitting
  // kind. A method that the entry does not call for that handle would make the row fail, since the
  // entry would then succeed.
  const Case cases[] = {
      {"IAPDrf::GetPrimaryDatum", drf_entry, &tol},
      {"IAPGdtTolerance::GetZoneShape", zone_entry, &tol},
      {"IAPUtilities3::GetAxisEndPoints", cylinder_entry, &cyl},
      {"IAPPlaneFeature::GetSamplePoints", points_entry, &plane},
      {"IAPUtilities::GetCylinderRadius", points_entry, &cyl},
      {"IAPPointFeature::GetDirection", location_entry, &point},
      {"IAPUtilities::GetFeatureType", surface_kind_entry, &cyl},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.method);
    qx::procmodel::InjectFault(c.method, 1, E_FAIL);
    EXPECT_EQ(1, c.call(*c.handle));
    // The fault has to be cleared before the entry is called again below, or the second call could
    // fail as well.
    qx::procmodel::ClearFaults();
    // Draining in every round keeps the rounds apart: an error left over from one round, even from
    // its successful second call, would show as an extra element in the next.
    EXPECT_EQ(std::vector<long>{2}, DrainErrors());
    EXPECT_EQ(0, c.call(*c.handle));  // and it answers again once the fault is gone
  }
}

}  // namespace
