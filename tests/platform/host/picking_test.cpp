// The view's JT picking services: the shapes it recognises on a part's
// faces under each filter state, faces read from a part's JT file or made
// from its features as they are now, the element a path shows, sinks that
// come and go while they are told of a pick, and the one window a pick
// belongs to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "com/creation.h"
#include "fakes.h"
#include "hostimpl/host.h"
#include "jt/JtPath.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "procmodel/features.h"
#include "procmodel/journal.h"

namespace {

struct PickingTest : ::testing::Test {
  static void SetUpTestSuite() { ASSERT_TRUE(SUCCEEDED(qx::procmodel::RegisterClasses())); }
  qx::procmodel::Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate", "plate.jt");
  CComPtr<IAPNode> top = b.Plane(part, "Top", {50, 25, 10}, {0, 0, 1}, 100, 50);
  CComPtr<IAPNode> hole = b.Hole(part, "Hole", {20, 20, 10}, {0, 0, -1}, 2.5, 10);
  qx::host::Host host;
  ULONG handle = host.OpenView(b.document());
  qx::host::ProcessView* pv = host.View(handle);
  CComPtr<IAPElement> partElement = Element(part);

  static CComPtr<IAPElement> Element(IUnknown* u) {
    CComPtr<IAPElement> e;
    u->QueryInterface(IID_IAPElement, reinterpret_cast<void**>(&e));
    return e;
  }
  // The shapes recognised on a face of the part.
  std::vector<CComPtr<IShapeFeature>> Recognised(int tag, int filter) {
    pv->SetPickFilterState(filter);
    JtPath* path = pv->Scene().PathTo(partElement);
    PickRecord record{{static_cast<std::uint32_t>(tag), 0}, path};
    CComPtr<IPickFeatureManager> manager;
    pv->GetIPickManager(&manager);
    CComPtr<IShapeFeatureSet> set;
    QORCoCreateInstance(CLSID_ShapeFeatureSet, nullptr, CLSCTX_INPROC_SERVER, IID_IShapeFeatureSet,
                        reinterpret_cast<void**>(&set));
    std::vector<CComPtr<IShapeFeature>> shapes;
    if (manager && set && SUCCEEDED(manager->GetShapeFeatures(&record, set))) {
      int n = 0;
      set->GetNumElements(&n);
      for (int i = 0; i < n; ++i) {
        CComPtr<IShapeFeature> shape;
        set->GetElement(i, &shape);
        shapes.push_back(shape);
      }
    }
    path->unref();
    return shapes;
  }
  std::vector<int> Shapes(int tag, int filter) {
    std::vector<int> types;
    for (const auto& shape : Recognised(tag, filter)) {
      int type = 0;
      shape->GetType(&type);
      types.push_back(type);
    }
    return types;
  }
  // The typed primitive of the first shape recognised; null when none.
  template <class Prim>
  CComPtr<Prim> FirstPrimitive(int tag, int filter) {
    const auto shapes = Recognised(tag, filter);
    CComPtr<IShapeFeaturePrim> prim;
    if (!shapes.empty()) shapes.front()->GetFeaturePrimitive(&prim);
    CComPtr<Prim> typed;
    if (prim) prim->QueryInterface(qx::iid_of<Prim>(), reinterpret_cast<void**>(&typed));
    return typed;
  }
};

TEST_F(PickingTest, ShapesFollowTheFilterState) {
  const auto faces = pv->Scene().Faces(partElement);
  ASSERT_EQ(2u, faces.size());
  const int plane = faces[0].tag, cylinder = faces[1].tag;
  struct Case {
    int filter;
    std::vector<int> plane, cylinder;
  };
  const Case cases[] = {{8, {14}, {20}}, {1, {1}, {19}}, {4, {8}, {19}}, {16, {}, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(c.plane, Shapes(plane, c.filter));
    EXPECT_EQ(c.cylinder, Shapes(cylinder, c.filter));
  }
  EXPECT_TRUE(Shapes(99, 8).empty()) << "no face with that tag";
}

TEST_F(PickingTest, APlanarFaceUnderFilterFourIsItsLongestEdge) {
  CComPtr<IShapeAxisPrim> segment = FirstPrimitive<IShapeAxisPrim>(pv->Scene().Faces(partElement)[0].tag, 4);
  ASSERT_TRUE(segment);
  double a[3], e[3];
  segment->GetStartPoint(a);
  segment->GetEndPoint(e);
  EXPECT_NEAR(100, std::hypot(e[0] - a[0], e[1] - a[1], e[2] - a[2]), 1e-9);
}

// A face's tag, kind and name, as one text.
std::string Listed(const std::vector<qx::host::FaceInfo>& faces) {
  std::string out;
  for (const auto& f : faces) out += (out.empty() ? "" : ", ") + std::to_string(f.tag) + " " + f.kind + " " + f.feature;
  return out;
}

// The faces follow the part's features: one made after the part was first
// shown has its face, a moved one its new place; the host's reading of
// them leaves no journal entry and spends no armed fault.
TEST_F(PickingTest, FacesFollowTheFeaturesAsTheyAreNow) {
  EXPECT_EQ(Listed(pv->Scene().Faces(partElement)), "1 plane Top, 2 cylinder Hole");
  CComPtr<IAPNode> pin = b.Pin(part, "Pin", {70, 20, 10}, {0, 0, 1}, 2, 6);
  CComQIPtr<IAPPlaneFeature>(top.p)->SetGeometry(50, 25, 12, 0, 0, 1, 100, 50);
  qx::procmodel::Journal::Enable(true);
  qx::procmodel::Journal::Clear();
  qx::procmodel::InjectFault("IAPPlaneFeature::GetLocation", 1, E_FAIL);
  EXPECT_EQ(Listed(pv->Scene().Faces(partElement)), "1 plane Top, 2 cylinder Hole, 3 cylinder Pin");
  for (const auto& e : qx::procmodel::Journal::Entries())
    EXPECT_EQ(e.method.find("Feature::"), std::string::npos) << e.method;
  double at[3] = {};
  EXPECT_EQ(E_FAIL, CComQIPtr<IAPPlaneFeature>(top.p)->GetLocation(at)) << "the fault is still armed";
  qx::procmodel::ClearFaults();
  qx::procmodel::Journal::Enable(false);
  CComPtr<IShapePlanePrim> plane = FirstPrimitive<IShapePlanePrim>(1, 1);
  ASSERT_TRUE(plane);
  double point[3] = {};
  plane->GetPoint(point);
  EXPECT_EQ(point[2], 12) << "the plane where it is now";
}

// A part's JT file, found along the view's search path, gives its faces,
// placed by the part's first placement; when the file changes its faces
// are read again, and a part whose file is gone shows its features' faces.
TEST_F(PickingTest, AJtPartsFacesComeFromItsFile) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("qx_scene_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto write = [&](const std::string& faces) {
    std::ofstream(dir / "plate.jt") << "jt-text 1\nname \"plate.part\"\npart \"plate\" {\n"
                                     << "transform 1 0 0 0  0 1 0 0  0 0 1 0  0 0 1 1\n" << faces << "}\n";
  };
  write("face \"Face A\" plane origin 0 0 0 normal 0 0 1 size 4 2\n"
        "face \"Bore\" cylinder origin 1 1 0 axis 0 0 -1 radius 1 length 2\n"
        "face \"Blend\" surface { nurbs 2 2 2 2 3 knots 0 0 1 1 knots 0 0 1 1 points 0 0 0 1 0 0 0 1 0 1 1 1 }\n");
  const float placement[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
  CComQIPtr<IAPPart>(part.p)->SetInstanceTransforms(1, placement);
  host.View3DOf(handle)->Settings().SetPath("/nowhere*" + dir.string() + "*");
  EXPECT_EQ(Listed(pv->Scene().Faces(partElement)), "1 plane Face A, 2 cylinder Bore, 3 surface Blend");
  EXPECT_EQ(Shapes(1, 8), std::vector<int>{14});
  EXPECT_EQ(Shapes(2, 8), std::vector<int>{20});
  EXPECT_EQ(Shapes(3, 8), std::vector<int>{21}) << "a face the host can only copy";
  EXPECT_TRUE(Shapes(3, 1).empty());
  // In the world: the file's own place, then the part's placement.
  JtMatrix4<float> world;
  JtPath* path = pv->Scene().PathTo(partElement);
  path->accumulateTransforms(world, 0, 2147483647);
  EXPECT_EQ(world, JtMatrix4<float>::translation(10, 20, 31));
  path->unref();

  write("face \"Face B\" plane origin 0 0 0 normal 0 0 1 size 4 2\n");
  EXPECT_EQ(Listed(pv->Scene().Faces(partElement)), "1 plane Face B");
  fs::remove_all(dir);
  EXPECT_EQ(Listed(pv->Scene().Faces(partElement)), "1 plane Top, 2 cylinder Hole");
}

// A folder of the search path is read with or without a trailing
// separator, "/" or the stored form's backslash.
TEST_F(PickingTest, AFolderOfTheSearchPathEndsInEitherSeparatorOrNone) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("qx_scene_forms_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "plate.jt") << "jt-text 1\nname \"plate.part\"\npart \"plate\" {\n"
                                   << "face \"Face A\" plane origin 0 0 0 normal 0 0 1 size 4 2\n}\n";
  for (const std::string& entry : {dir.string(), dir.string() + "/", dir.string() + "\\"}) {
    host.View3DOf(handle)->Settings().SetPath("/nowhere\\*" + entry + "*");
    EXPECT_EQ(Listed(pv->Scene().Faces(partElement)), "1 plane Face A") << entry;
  }
  host.View3DOf(handle)->Settings().SetPath(dir.string() + "\\\\*");
  EXPECT_EQ(Listed(pv->Scene().Faces(partElement)), "1 plane Top, 2 cylinder Hole") << "one backslash only";
  fs::remove_all(dir);
}

TEST_F(PickingTest, APathShowsTheElementNearestItsLeaf) {
  ULONG handle3D = 0;
  CComPtr<IProcessDocManager> docs;
  pv->GetProcessDoc(&docs);
  ASSERT_TRUE(SUCCEEDED(docs->Get3DDocHandle(&handle3D)));
  CComPtr<IJW3DDocument2> doc;
  ASSERT_TRUE(SUCCEEDED(host.Broker().GetInterface(handle3D, IID_IJW3DDocument2, reinterpret_cast<void**>(&doc))));
  CComPtr<IAPElement> holeElement = Element(hole);
  for (IAPElement* e : {partElement.p, holeElement.p}) {
    JtPath* path = pv->Scene().PathTo(e);
    ULONG key = 0;
    ASSERT_TRUE(SUCCEEDED(doc->GetElementKeyFromPath(path, &key)));
    CComPtr<IAPElement> shown;
    ASSERT_TRUE(SUCCEEDED(pv->GetIAPElementFromKey(key, &shown)));
    EXPECT_TRUE(qx::SameObject(shown, e));
    path->unref();
  }
  CComPtr<IAPElement> none;
  EXPECT_EQ(E_FAIL, pv->GetIAPElementFromKey(12345, &none));
  EXPECT_EQ(nullptr, none.p);
}

// A sink that unregisters itself, and one that registers another, while a
// pick is told: each sink of the moment hears it once, and is held meanwhile.
class CountingSink : public qx::ComObject<IAPPViewJtPickSink> {
  QX_BEGIN_INTERFACE_MAP(CountingSink)
  QX_INTERFACE_ENTRY(IAPPViewJtPickSink)
  QX_END_INTERFACE_MAP()

 public:
  HRESULT NotifyJtPick(IPickResult*) override {
    ++picks;
    if (onPick) onPick();
    return S_OK;
  }
  HRESULT NotifyForcedUnregisterJtPick() override {
    ++dropped;
    return S_OK;
  }
  int picks = 0, dropped = 0;
  std::function<void()> onPick;
};

TEST_F(PickingTest, SinksMayComeAndGoWhileTheyAreTold) {
  CComPtr<CountingSink> a = qx::MakeObject<CountingSink>(), b2 = qx::MakeObject<CountingSink>();
  CountingSink* raw = a;
  pv->RegisterPViewJtPickSink(a);
  a->onPick = [&] {
    pv->UnregisterPViewJtPickSink(raw);
    pv->RegisterPViewJtPickSink(b2);
  };
  a = nullptr;  // the view holds the only reference
  ASSERT_EQ(S_OK, pv->PickNothing());
  EXPECT_EQ(0, b2->picks) << "registered during the pick";
  EXPECT_EQ(1u, pv->JtPickSinks().size());
  pv->ForceUnregisterJtPick();
  EXPECT_EQ(1, b2->dropped);
  EXPECT_TRUE(pv->JtPickSinks().empty());
}

// A window's pick of either kind: what it heard, in order.
class Claim : public qx::ComObject<IAPPViewPickSink, IAPPViewJtPickSink> {
  QX_BEGIN_INTERFACE_MAP(Claim)
  QX_INTERFACE_ENTRY(IAPPViewPickSink)
  QX_INTERFACE_ENTRY(IAPPViewJtPickSink)
  QX_END_INTERFACE_MAP()

 public:
  HRESULT NotifyPick(IAPElement*) override { return Got("pick"); }
  HRESULT NotifyForcedUnregisterPick() override { return Got("dropped"); }
  HRESULT NotifyJtPick(IPickResult*) override { return Got("jt pick"); }
  HRESULT NotifyForcedUnregisterJtPick() override { return Got("jt dropped"); }
  std::string got;

 private:
  HRESULT Got(const char* what) {
    got += (got.empty() ? "" : ", ") + std::string(what);
    return S_OK;
  }
};

// The newest claim of either kind holds the pick: those before it are told
// once and dropped, so each pick reaches it alone. The tree (the view's
// session sink) holds no claim and hears every picked element.
TEST_F(PickingTest, APickGoesToTheWindowThatAskedLast) {
  enum Kind { kPick, kJt };
  const struct {
    Kind first, second;
    const char* firstHeard;
    const char* secondHeard;
  } rows[] = {
      {kPick, kPick, "dropped", "pick"},
      {kPick, kJt, "dropped", "jt pick"},
      {kJt, kPick, "jt dropped", "pick"},
      {kJt, kJt, "jt dropped", "jt pick"},
  };
  auto claim = [&](Claim* c, Kind kind) {
    return kind == kPick ? pv->RegisterPViewPickSink(c) : pv->RegisterPViewJtPickSink(c);
  };
  for (const auto& r : rows) {
    CComPtr<hosttest::RecordingSinks> tree = qx::MakeObject<hosttest::RecordingSinks>();
    pv->RegisterPViewPickSink(tree);
    pv->RegisterPViewSessionSink(static_cast<IAPPViewSessionSink2*>(tree.p));
    CComPtr<Claim> first = qx::MakeObject<Claim>(), second = qx::MakeObject<Claim>();
    ASSERT_EQ(S_OK, claim(first, r.first));
    ASSERT_EQ(S_OK, claim(second, r.second));
    EXPECT_EQ(S_FALSE, claim(second, r.second)) << "asked again, it keeps the pick";
    pv->PickDisplay(Element(hole));
    const std::string label = std::to_string(r.first) + " then " + std::to_string(r.second);
    EXPECT_EQ(r.firstHeard, first->got) << label;
    EXPECT_EQ(r.secondHeard, second->got) << label;
    EXPECT_EQ(1u, tree->got.size()) << label;
    EXPECT_EQ(1u, pv->PickSinks().size() + pv->JtPickSinks().size() - 1) << label;
    pv->ClearSinks();
  }
}

}  // namespace

namespace {

std::vector<float> ExtentOf(qx::host::Host& host, ULONG view) {
  CComPtr<IJW3DScene> scene;
  float extent[6] = {-1, -1, -1, -1, -1, -1};
  if (SUCCEEDED(host.Broker().GetInterface(host.View3DHandleOf(view), IID_IJW3DScene,
                                           reinterpret_cast<void**>(&scene))) &&
      scene)
    scene->GetExtent(extent);
  return std::vector<float>(extent, extent + 6);
}

// The scene's extent is that of what it holds now: the parts that name JT
// files (here their faces are made from their features), the shown
// features; parts come and go.
TEST_F(PickingTest, TheSceneExtentFollowsThePartsAndTheShownFeatures) {
  // The plane of 100 by 50 at z 10 and the hole down to z 0.
  EXPECT_EQ(ExtentOf(host, handle), (std::vector<float>{0, 0, 0, 100, 50, 10}));
  // A part that names no JT file shows nothing of itself.
  CComPtr<IAPNode> bare = b.Part(nullptr, "Bare");
  b.Plane(bare, "Far", {500, 500, 500}, {0, 0, 1}, 10, 10);
  EXPECT_EQ(ExtentOf(host, handle), (std::vector<float>{0, 0, 0, 100, 50, 10}));
  // A shown feature counts where it stands.
  CComPtr<IAPNode> point = b.Point(part, "High", {120, 60, 30}, {0, 0, 1});
  ASSERT_EQ(S_OK, pv->CreatePDocElementAnn(Element(point)));
  EXPECT_EQ(ExtentOf(host, handle), (std::vector<float>{0, 0, 0, 100, 50, 10})) << "not shown yet";
  ASSERT_EQ(S_OK, pv->ShowPDocElementAnn(Element(point)));
  EXPECT_EQ(ExtentOf(host, handle), (std::vector<float>{0, 0, 0, 120, 60, 30}));
  ASSERT_EQ(S_OK, pv->NoShowPDocElementAnn(Element(point)));
  // A second part with a JT file widens the scene, and narrows it again as
  // it leaves the process.
  CComPtr<IAPNode> second = b.Part(nullptr, "Second", "second.jt");
  b.Plane(second, "Side", {300, 0, 0}, {0, 0, 1}, 20, 20);
  EXPECT_EQ(ExtentOf(host, handle), (std::vector<float>{0, -10, 0, 310, 50, 10}));
  CComPtr<IAPNode> root;
  ASSERT_EQ(S_OK, b.document()->GetParent(second, 0, &root));
  ASSERT_EQ(S_OK, b.document()->RemoveChild(root, second));
  EXPECT_EQ(ExtentOf(host, handle), (std::vector<float>{0, 0, 0, 100, 50, 10}));
  // A test may fix it.
  host.View3DOf(handle)->SetExtent({-1, -2, -3, 2, 2, 1});
  EXPECT_EQ(ExtentOf(host, handle), (std::vector<float>{-1, -2, -3, 2, 2, 1}));
}

}  // namespace
