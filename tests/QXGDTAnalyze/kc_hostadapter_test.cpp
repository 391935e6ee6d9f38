// The host adapter: attaching, the element map, listing, names, the
// collinearity test, install files, and datums referenced across parts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "kc_support.h"
#include "kc_str.h"

using kctest::DrainErrors;
using kctest::EngineTest;
using qx::procmodel::Builder;

namespace {

// Drives the adapter between the host's documents and the engine, which knows host elements only
// by number. Builder makes a document, attaching it empties the element map, and listing parts,
// features or datums registers what is found under the next free ids. Later queries take those
// handles, so a test has to list elements before it can ask about them. The attached node and the
// map are state of the object behind Host(), and arrays and texts handed out by the kc_hwrap
// functions go back through kc_hwrap_free.
class HostAdapter : public EngineTest {};

TEST_F(HostAdapter, ElementIdsStartAtOneAndListingAgainRegistersHigherIds) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> pin = b.Pin(part, "Pin 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
  b.Hole(part, "Hole 1", {5, 0, 0}, {0, 0, 1}, 1, 5);
  Attach(b);

  std::vector<Kc_Handle> parts = Parts();
  ASSERT_EQ(1u, parts.size());
  EXPECT_EQ(1, parts[0].document_id);
  EXPECT_EQ(1, parts[0].element_id);

  std::vector<Kc_Handle> first = List(kc_hwrap_get_part_features, parts[0]);
  // Listing does not look for earlier registrations. The part has id 1, the first listing gives 2
  // and 3, and this one gives 4 and 5 for the same pin and hole, so different ids do not prove
  // different elements.
  std::vector<Kc_Handle> second = List(kc_hwrap_get_part_features, parts[0]);
  ASSERT_EQ(2u, first.size());
  ASSERT_EQ(2u, second.size());
  EXPECT_EQ(2, first[0].element_id);
  EXPECT_EQ(3, first[1].element_id);
  EXPECT_EQ(4, second[0].element_id);
  EXPECT_EQ(5, second[1].element_id);
  EXPECT_EQ("Pin 1", FeatureName(first[0]));
  EXPECT_EQ("Pin 1", FeatureName(second[0]));

  // Identity lookup finds the most recent registration and adds nothing.
  int id = 0, modifier = 0, found = 0;
  // The pin is known as 2 and as 4, and the lookup answers 4. The next free id stays 6 because
  // nothing is added.
  EXPECT_EQ(0, Host().RegisterElement(pin, 3, &id, &modifier, &found));
  EXPECT_EQ(1, found);
  EXPECT_EQ(4, id);
  EXPECT_EQ(3, modifier);
  EXPECT_EQ(6, Host().NextElementId());
  // A modifier of 3 is handed back as given, while 7 comes back as 0; the call itself still
  // succeeds.
  EXPECT_EQ(0, Host().RegisterElement(pin, 7, &id, &modifier, &found));
  EXPECT_EQ(0, modifier);

  // A reset hands out 1 again.
  Host().ResetElementMap();
  parts = Parts();
  EXPECT_EQ(1, parts[0].element_id);
  EXPECT_EQ(2, Host().NextElementId());
}

TEST_F(HostAdapter, RegisterElementOfAnElementNeverListedFindsNothing) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  Attach(b);
  int id = 9, modifier = 9, found = 9;
  // The part is in the attached document, but nothing has listed it, so the map is empty. The
  // outputs are set to 0 and not left at 9, and no id is used up.
  EXPECT_EQ(0, Host().RegisterElement(part, 1, &id, &modifier, &found));
  EXPECT_EQ(0, found);
  EXPECT_EQ(0, id);
  EXPECT_EQ(0, modifier);
  EXPECT_EQ(1, Host().NextElementId());
}

TEST_F(HostAdapter, HandlesNotInTheMapFailWithOneHostErrorEach) {
  Builder b;
  b.Part(nullptr, "Plate");
  Attach(b);
  Parts();
  struct Case {
    const char *what;
    Kc_Handle handle;
  };
  // Parts has given out id 1 only, which makes 0, 99 and -1 all unknown.
  for (const Case &c : {Case{"none", {1, 0}}, Case{"never handed out", {1, 99}}, Case{"negative", {1, -1}}}) {
    SCOPED_TRACE(c.what);
    char name[KC_HWRAP_NAME_MAX + 1] = "x";
    // A pointer that is not null and is never read through, so the check for null proves that the
    // failing call cleared it.
    char *text = reinterpret_cast<char *>(1);
    EXPECT_EQ(1, kc_hwrap_get_feature_name(&c.handle, name));
    EXPECT_EQ(1, kc_hwrap_get_part_description(&c.handle, &text));
    EXPECT_EQ(nullptr, text);
    int n = 7;
    Kc_Handle *h = nullptr;
    EXPECT_EQ(1, kc_hwrap_get_part_features(&c.handle, &n, &h));
    EXPECT_EQ(0, n);
    // One error from each of the three failing queries; a second report of the same failure
    // further up would make the list longer.
    EXPECT_EQ((std::vector<long>{2, 2, 2}), DrainErrors());
    // The datum name query answers an empty name instead.
    EXPECT_EQ(0, kc_hwrap_get_datum_name(&c.handle, name));
    EXPECT_STREQ("", name);
    EXPECT_TRUE(DrainErrors().empty());
  }
}

TEST_F(HostAdapter, AttachingTakesTheNodesDocumentAndDetachForgetsEverything) {
  Builder b;
  b.Part(nullptr, "Plate");
  // The attach calls answer 1 for success and 0 for failure, the other way round from the kc_
  // functions, where 0 is success.
  EXPECT_EQ(0, Host().AttachElement(nullptr));
  Attach(b);
  EXPECT_EQ(b.document(), Host().Document());
  EXPECT_EQ(b.root(), Host().ProcessNode());
  Parts();
  EXPECT_EQ(2, Host().NextElementId());

  // Attaching again resets the map.
  Builder other("Other");
  other.Part(nullptr, "Bracket");
  Attach(other);
  EXPECT_EQ(1, Host().NextElementId());
  EXPECT_EQ(other.document(), Host().Document());

  Host().Detach();
  EXPECT_EQ(nullptr, Host().Document());
  EXPECT_EQ(nullptr, Host().ProcessNode());
  int n = 5;
  Kc_Handle *h = nullptr;
  // Without a node the listing fails, yet it still sets the count to 0, so a caller that loops
  // over the count does nothing.
  EXPECT_EQ(1, kc_hwrap_get_process_parts(&n, &h));
  EXPECT_EQ(0, n);
  EXPECT_EQ(std::vector<long>{2}, DrainErrors());
}

TEST_F(HostAdapter, APartAttachedOnItsOwnIsTheOnePartToAnalyse) {
  Builder b;
  CComPtr<IAPNode> assembly = b.Assembly(nullptr, "Station");
  CComPtr<IAPNode> plate = b.Part(assembly, "Plate");
  b.Part(assembly, "Bracket");
  // The attached node is itself a part, so the listing must return the node and not search only
  // below it; its neighbour Bracket stays out. Attaching the assembly afterwards brings back both.
  ASSERT_EQ(1, Host().AttachElement(plate));
  std::vector<Kc_Handle> parts = Parts();
  ASSERT_EQ(1u, parts.size());
  char name[KC_HWRAP_NAME_MAX + 1] = "";
  kc_hwrap_get_part_name(&parts[0], name);
  EXPECT_STREQ("Plate", name);
  ASSERT_EQ(1, Host().AttachElement(assembly));
  EXPECT_EQ(2u, Parts().size());
}

TEST_F(HostAdapter, AttachDocumentTakesTheFirstRootAndAnEmptyPathOpensNothing) {
  Builder b("Process");
  b.Part(nullptr, "Plate");
  ASSERT_EQ(1, Host().AttachDocument(b.document()));
  EXPECT_EQ(b.root(), Host().ProcessNode());
  EXPECT_EQ(1u, Parts().size());

  // An empty path counts as success and leaves the attached document and node as they were,
  // whereas a path that cannot be opened answers 0.
  EXPECT_EQ(1, Host().OpenDocument(""));
  EXPECT_EQ(b.document(), Host().Document());
  EXPECT_EQ(b.root(), Host().ProcessNode());
  EXPECT_EQ(0, Host().OpenDocument("/nonexistent/folder/doc.pdo"));

  // A saved document opens with its first root attached.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("kccore_open_" + std::to_string(::getpid()) + ".pdo")).string();
  ASSERT_EQ(S_OK, b.document()->Save(path.c_str()));
  ASSERT_EQ(1, Host().OpenDocument(path.c_str()));
  // Opening reads the file into a new document object, so it differs from the one that was saved,
  // even though the part in it has the same name.
  EXPECT_NE(b.document(), Host().Document());
  std::vector<Kc_Handle> parts = Parts();
  ASSERT_EQ(1u, parts.size());
  char name[KC_HWRAP_NAME_MAX + 1] = "";
  kc_hwrap_get_part_name(&parts[0], name);
  EXPECT_STREQ("Plate", name);
  std::filesystem::remove(path);
}

// Inner sits one level deeper than Outer but comes first, because its assembly was added first:
// the walk goes down into a node before it moves on to the next one.
TEST_F(HostAdapter, PartsComeInTreeOrderFromUnderTheAttachedNode) {
  Builder b;
  CComPtr<IAPNode> sub = b.Assembly(nullptr, "Sub");
  b.Part(sub, "Inner");
  b.Part(nullptr, "Outer");
  Attach(b);
  std::vector<Kc_Handle> parts = Parts();
  ASSERT_EQ(2u, parts.size());
  char name[KC_HWRAP_NAME_MAX + 1];
  kc_hwrap_get_part_name(&parts[0], name);
  EXPECT_STREQ("Inner", name);
  kc_hwrap_get_part_name(&parts[1], name);
  EXPECT_STREQ("Outer", name);

  // Attached to the sub-assembly only its part is listed.
  ASSERT_EQ(1, Host().AttachElement(sub));
  EXPECT_EQ(1u, Parts().size());
}

TEST_F(HostAdapter, ChildrenSplitIntoSubfeaturesAndFeaturePointsInListOrder) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> gs = kctest::GeneralSurface(b, part, "Skin");
  // The hole is put between the two points on purpose. Both listings have to pick their own kind
  // out of the mixed children and still keep P1 before P2.
  b.Point(gs, "P1", {0, 0, 0}, {0, 0, 1});
  b.Hole(gs, "H1", {1, 0, 0}, {0, 0, 1}, 1, 2);
  b.Point(gs, "P2", {2, 0, 0}, {0, 0, 1});
  Attach(b);
  std::vector<Kc_Handle> features = List(kc_hwrap_get_part_features, Parts()[0]);
  ASSERT_EQ(1u, features.size());
  std::vector<Kc_Handle> subs = List(kc_hwrap_get_subfeatures, features[0]);
  std::vector<Kc_Handle> points = List(kc_hwrap_get_feature_points, features[0]);
  ASSERT_EQ(1u, subs.size());
  ASSERT_EQ(2u, points.size());
  EXPECT_EQ("H1", FeatureName(subs[0]));
  EXPECT_EQ("P1", FeatureName(points[0]));
  EXPECT_EQ("P2", FeatureName(points[1]));
}

TEST_F(HostAdapter, NamesAreCutAtACharacterBoundaryAndDescriptionsKeptWhole) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  // 30 ASCII characters, then a two-byte character across the 31-byte limit.
  const std::string name = std::string(30, 'n') + "\xC3\xA9" + "tail";
  const std::string description(600, 'd');
  CComPtr<IAPNode> pin = b.Pin(part, "p", {0, 0, 0}, {0, 0, 1}, 1, 1);
  CComQIPtr<IAPElement>(pin)->SetName(name.c_str());
  CComQIPtr<IAPElement>(pin)->SetDescription(description.c_str());
  Attach(b);
  std::vector<Kc_Handle> f = List(kc_hwrap_get_part_features, Parts()[0]);
  // The accented character would fill bytes 31 and 32. Only its first byte fits the limit, so the
  // whole character is dropped and 30 bytes remain, which keeps the name valid UTF-8.
  EXPECT_EQ(std::string(30, 'n'), FeatureName(f[0]));
  char *text = nullptr;
  ASSERT_EQ(0, kc_hwrap_get_feature_description(&f[0], &text));
  EXPECT_EQ(description, text);
  // The description is allocated for the caller, who has to release it, unlike the name, which is
  // written into the caller's own buffer.
  kc_hwrap_free(text);
}

TEST_F(HostAdapter, DatumFeaturesAreNamedByTheirFirstIdAndUnlistedOnesByZero) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> top = b.Plane(part, "Top", {0, 0, 0}, {0, 0, 1}, 10, 10);
  CComPtr<IAPNode> pattern = b.Pattern(part, "Holes", 2);
  CComPtr<IAPNode> member = b.Hole(pattern, "Member", {0, 0, 0}, {0, 0, 1}, 1, 5);
  CComPtr<IAPDatum> a = b.Datum(part, "A", {top, member});
  Attach(b);
  const Kc_Handle p = Parts()[0];
  std::vector<Kc_Handle> datums = List(kc_hwrap_get_part_datums, p);
  std::vector<Kc_Handle> first = List(kc_hwrap_get_part_features, p);
  List(kc_hwrap_get_part_features, p);  // the same features again, under higher ids
  ASSERT_EQ(1u, datums.size());
  std::vector<Kc_Handle> features = List(kc_hwrap_get_datum_features, datums[0]);
  ASSERT_EQ(2u, features.size());
  // The second listing gave the plane a higher id as well, but a datum refers to the first one.
  // This is the reverse of RegisterElement, which answers with the latest.
  EXPECT_EQ(first[0].element_id, features[0].element_id);
  EXPECT_EQ(0, features[1].element_id);  // the member was never listed
  int kind = 0;
  EXPECT_EQ(0, kc_hwrap_get_datum_kind(&datums[0], &kind));
  EXPECT_EQ(1, kind);
}

// The points come as one flat run of x, y and z, so nine numbers make three points. With the line
// along x, a last point 0.005 off it still counts as on the line, while one 0.02 off gives a
// spread of 1. Points that all coincide give no line and answer 0.
TEST_F(HostAdapter, CheckPointSetTellsWhetherPointsSpanMoreThanALine) {
  struct Case {
    const char *what;
    std::vector<double> points;
    int spread;
  };
  const Case cases[] = {
      {"three points of one line", {0, 0, 0, 1, 0, 0, 2, 0, 0}, 0},
      {"triangle", {0, 0, 0, 1, 0, 0, 0, 1, 0}, 1},
      {"single point", {4, 4, 4}, 0},
      {"near-anchor points skipped", {0, 0, 0, 0.001, 0, 0, 1, 0, 0, 2, 0.005, 0}, 0},
      {"off the line by more than the point epsilon", {0, 0, 0, 1, 0, 0, 2, 0.02, 0}, 1},
      {"all at the anchor", {1, 1, 1, 1, 1, 1, 1, 1, 1}, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    int result = 9;
    EXPECT_EQ(0, Host().CheckPointSet(static_cast<int>(c.points.size() / 3), c.points.data(), &result));
    EXPECT_EQ(c.spread, result);
  }
}

TEST_F(HostAdapter, InstallFilesAreFoundUnderQorInstallOnly) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("kccore_install_" + std::to_string(::getpid()));
  fs::create_directories(root / "Program" / "ZurEru");
  std::ofstream(root / "Program" / "ZurEru" / "kc_probe.msg") << "#1\n*x\n";
  const char *old = std::getenv("QOR_INSTALL");
  // Copied at once, because setenv and unsetenv may invalidate the text that getenv returned.
  // After that, old is used only to tell whether the variable was set.
  const std::string saved = old ? old : "";

  // A file of that name where the user works is not an installation file.
  const fs::path cwd = fs::current_path();
  // Works from the very folder that holds the file, so a lookup that fell back to the current
  // directory would find it and fail the test.
  fs::current_path(root / "Program" / "ZurEru");
  char *path = nullptr;
  int found = 9;
  ::unsetenv("QOR_INSTALL");
  EXPECT_EQ(0, kc_hwrap_find_install_file("kc_probe.msg", &path, &found));
  // Restored before the ASSERT further down, which would otherwise leave the process in this
  // folder when it fails.
  fs::current_path(cwd);
  EXPECT_EQ(0, found);

  ::setenv("QOR_INSTALL", root.c_str(), 1);
  EXPECT_EQ(0, kc_hwrap_find_install_file("kc_probe.msg", &path, &found));
  ASSERT_EQ(1, found);
  EXPECT_EQ((root / "Program" / "ZurEru" / "kc_probe.msg").string(), path);
  kc_hwrap_free(path);

  // Cleared because the text was just freed; the check for null after the failed lookup would
  // otherwise see the old address.
  path = nullptr;
  EXPECT_EQ(0, kc_hwrap_find_install_file("kc_absent.msg", &path, &found));
  EXPECT_EQ(0, found);
  EXPECT_EQ(nullptr, path);

  if (old)
    ::setenv("QOR_INSTALL", saved.c_str(), 1);
  else
    ::unsetenv("QOR_INSTALL");
  fs::remove_all(root);
}

// A tolerance of part A referring to a datum of part B: the datum reference
// is delivered whichever part the host lists first.
class CrossPartDatum : public EngineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CrossPartDatum, IsDeliveredInEitherPartOrder) {
  // The parameter only swaps the order in which the two parts are made. Since pa and pb are set to
  // match, the tolerance is always on part A and the datum always on part B.
  const bool a_first = GetParam();
  Builder b;
  CComPtr<IAPNode> first = b.Part(nullptr, a_first ? "A" : "B");
  CComPtr<IAPNode> second = b.Part(nullptr, a_first ? "B" : "A");
  // Plain pointers borrowed from first and second, which hold the references until the test ends.
  IAPNode *pa = a_first ? first : second;
  IAPNode *pb = a_first ? second : first;
  CComPtr<IAPNode> plane = b.Plane(pb, "Base", {0, 0, 0}, {0, 0, 1}, 10, 10);
  CComPtr<IAPDatum> datum_b = b.Datum(pb, "B", {plane});
  CComPtr<IAPDrf> drf = b.Drf(pa, "DRF", {datum_b});
  CComPtr<IAPNode> hole = b.Hole(pa, "Hole", {0, 0, 0}, {0, 0, 1}, 1, 5);
  b.GdtTolerance(hole, "Pos", 10, 0.1, drf, 1, 3);
  Attach(b);

  // The model build's order: per part, datums, then features and tolerances.
  Kc_Handle tol{};
  // Goes through both parts before the datum reference is asked for. With A first, the tolerance
  // is registered before the datum of B has an id, so asking inside the loop would come too early
  // in that order.
  for (const Kc_Handle &p : Parts()) {
    List(kc_hwrap_get_part_datums, p);
    for (const Kc_Handle &f : List(kc_hwrap_get_part_features, p))
      for (const Kc_Handle &t : List(kc_hwrap_get_feature_tolerances, f)) tol = t;
  }
  ASSERT_NE(0, tol.element_id);
  int count = 0;
  Kc_Handle *datums = nullptr;
  int *levels = nullptr;
  Kc_Modifier *mods = nullptr;
  // The arrays of three are the caller's and hold one entry per level. The datums, levels and
  // modifiers hold count entries, are allocated by the call and have to be freed here.
  int present[3];
  Kc_DofMask masks[3];
  int kinds[3];
  double values[3][KC_HWRAP_LEVEL_VALUES];
  ASSERT_EQ(0, kc_hwrap_get_tolerance_drf(&tol, &count, &datums, &levels, &mods, present, masks, kinds, values));
  ASSERT_EQ(1, count);
  EXPECT_EQ(1, levels[0]);
  char name[KC_HWRAP_NAME_MAX + 1] = "";
  // Asking for the name shows that the handle leads to the registered datum of the other part; an
  // unknown handle would give an empty name without an error.
  EXPECT_EQ(0, kc_hwrap_get_datum_name(&datums[0], name));
  EXPECT_STREQ("B", name);
  EXPECT_TRUE(DrainErrors().empty());
  kc_hwrap_free(datums);
  kc_hwrap_free(levels);
  kc_hwrap_free(mods);
}

// Runs the test once for each order and names the runs after it, so a failure tells at once which
// order broke.
INSTANTIATE_TEST_SUITE_P(PartOrders, CrossPartDatum, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "OwnPartFirst" : "DatumPartFirst"; });

}  // namespace
