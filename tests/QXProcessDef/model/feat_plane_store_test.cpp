// Storing planes: what each mode writes, how point subfeatures follow the
// moved plane, a picked face read through a temporary plane, and that a
// store failing at any checked call leaves the tree as it was.
#include <memory>

#include "com/creation.h"
#include "jt/JtBrep.h"
#include "model/CFeatPlaneData.h"
#include "records_fixture.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

namespace feat_plane_store_test {

namespace {

using modeltest::As;
using modeltest::ChildNames;

// Stores plane objects over a small tree, a plane with two point children, and reads the result
// back from the model rather than from the object. An object loads its element when it is
// constructed, so the tree has to be in its starting state before that; the tests then change the
// object and call StoreToModel. The journal counts the calls of one store, and the last test
// repeats the store with one call failing at a time, comparing the tree, a point and the face's
// reference count.
CComPtr<IAPElement> E(IAPNode* n) { return As<IAPElement>(n); }

struct V3 {
  double x, y, z;
};

// Asks for the point interface first and falls back to the plane's, so the same call serves the
// plane and its children. The argument has to be one of the two.
V3 Location(IUnknown* f) {
  double p[3];
  CComQIPtr<IAPPointFeature> point(f);
  if (point) point->GetLocation(p);
  else As<IAPPlaneFeature>(f)->GetLocation(p);
  return {p[0], p[1], p[2]};
}
// Chooses between point and plane as Location does.
V3 Direction(IUnknown* f) {
  double d[3];
  CComQIPtr<IAPPointFeature> point(f);
  if (point) point->GetDirection(d);
  else As<IAPPlaneFeature>(f)->GetDirection(d);
  return {d[0], d[1], d[2]};
}

// The tolerance absorbs the rounding that turning a point with its plane brings in.
void ExpectNear(V3 want, V3 got, const char* what) {
  EXPECT_NEAR(want.x, got.x, 1e-9) << what;
  EXPECT_NEAR(want.y, got.y, 1e-9) << what;
  EXPECT_NEAR(want.z, got.z, 1e-9) << what;
}

// Top lies on the normal and Side within the plane, so that a turn moves them differently. The
// part's other children, H1 to H3, come from the base fixture.
struct PlaneStoreTest : modeltest::ModelTest {
  CComPtr<IAPElement> partElement = E(part);
  CComPtr<IAPNode> plane = b.Plane(part, "P", {0, 0, 0}, {0, 0, 1}, 10, 10);
  CComPtr<IAPNode> top = b.Point(plane, "Top", {0, 0, 5}, {0, 0, 1});
  CComPtr<IAPNode> side = b.Point(plane, "Side", {1, 0, 0}, {1, 0, 0});
};

TEST_F(PlaneStoreTest, ANewPlaneIsAppendedAsGivenWithAnAnnotation) {
  CFeatPlaneData f(1, nullptr, view, partElement);
  f.SetGeometry(1, 2, 3, 0, 0, 2, 7, 5);
  f.m_name = "New";
  // These two fields together set the stored data source: override 1 with radio 1 gives the 4
  // checked below, in place of the 1 a new plane starts with.
  f.m_override = 1;
  f.m_prefRadio = 1;
  ASSERT_EQ(S_OK, f.StoreToModel());
  EXPECT_EQ("H1 H2 H3 P New", ChildNames(part));
  ExpectNear({0, 0, 2}, Direction(f.m_pElement), "only an edit normalises");
  double length = 0, width = 0;
  As<IAPPlaneFeature>(f.m_pElement.p)->GetSize(&length, &width);
  EXPECT_EQ(7.0, length);
  EXPECT_EQ(5.0, width);
  int source = 0;
  As<IAPFeature2>(f.m_pElement.p)->GetDataSource(&source);
  EXPECT_EQ(4, source);
  int tolerances = 0;
  As<IAPFeature>(f.m_pElement.p)->GetNumTolerances(&tolerances);
  EXPECT_EQ(1, tolerances);  // the fallback surface profile
}

// The element is created but not hung under the part, so the document's list of defaults is the
// place to find it.
TEST_F(PlaneStoreTest, ADefaultPlaneIsRegisteredAndPlacedNowhere) {
  CFeatPlaneData f(2, nullptr, view, partElement);
  ASSERT_EQ(S_OK, f.StoreToModel());
  EXPECT_EQ("H1 H2 H3 P", ChildNames(part));
  CComPtr<IAPPointerList> defaults;
  ASSERT_HRESULT_SUCCEEDED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER,
                                               IID_IAPPointerList, reinterpret_cast<void**>(&defaults)));
  b.document()->GetDefaults(defaults);
  int n = 0;
  defaults->GetLength(&n);
  // An ASSERT, because the element at index 0 is read next.
  ASSERT_EQ(1, n);
  CComPtr<IAPElement> d;
  defaults->GetElement(0, IID_IAPElement, reinterpret_cast<void**>(&d));
  EXPECT_EQ(f.m_pElement.p, d.p);
}

// A point keeps its coordinates relative to the plane's normal and the perpendicular derived from
// it. The perpendicular of Z is X and that of X is Y, so when the normal turns from Z to X, Top
// goes from (0, 0, 5) to (5, 0, 0) and Side from (1, 0, 0) to (0, 1, 0).
TEST_F(PlaneStoreTest, PointChildrenFollowTheMovedPlane) {
  struct Case {
    const char* name;
    double anchor[3], normal[3];
    V3 top, topDir, side, sideDir, unit;
  };
  const Case cases[] = {
      {"moved by (10, 0, 0)", {10, 0, 0}, {0, 0, 1}, {10, 0, 5}, {0, 0, 1}, {11, 0, 0}, {1, 0, 0}, {0, 0, 1}},
      {"turned from Z to X", {0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}},
      {"a longer normal is the same plane", {0, 0, 0}, {0, 0, 2}, {0, 0, 5}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0},
       {0, 0, 1}},
      {"a zero normal keeps the previous one", {0, 0, 1}, {0, 0, 0}, {0, 0, 6}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0},
       {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each store moves the shared nodes, so they are put back for every case. This has to precede
    // the constructor, which reads the old place that the points' movement is measured from.
    As<IAPPlaneFeature>(plane.p)->SetGeometry(0, 0, 0, 0, 0, 1, 10, 10);
    As<IAPPointFeature>(top.p)->SetGeometry(0, 0, 5, 0, 0, 1, 3);
    As<IAPPointFeature>(side.p)->SetGeometry(1, 0, 0, 1, 0, 0, 3);
    CFeatPlaneData f(0, E(plane), view, partElement);
    f.SetAnchor(c.anchor[0], c.anchor[1], c.anchor[2]);
    // A length of 2 is reduced to the unit normal, and a zero vector is replaced by the loaded
    // normal. In the last case only the anchor's shift by 1 remains, taking Top from 5 to 6.
    f.SetDirection(c.normal[0], c.normal[1], c.normal[2]);
    ASSERT_EQ(S_OK, f.StoreToModel());
    ExpectNear(c.top, Location(top), "top");
    ExpectNear(c.topDir, Direction(top), "top direction");
    ExpectNear(c.side, Location(side), "side");
    ExpectNear(c.sideDir, Direction(side), "side direction");
    ExpectNear(c.unit, {f.m_normal[0], f.m_normal[1], f.m_normal[2]}, "the object's normal");
    ExpectNear(c.unit, Direction(plane), "the stored normal");
    EXPECT_EQ("H1 H2 H3 P", ChildNames(part));
  }
}

TEST_F(PlaneStoreTest, APickedFaceGivesPlaceAndNormalAndPointsKeepTheirDirections) {
  const double origin[3] = {0, 0, 2}, normal[3] = {0, 0, 1};
  JtBrep* face = JtBrep::MakePlanarFace(origin, normal, 4, 4);
  CFeatPlaneData f(0, E(plane), view, partElement);
  f.SetJtBrep(face);
  f.SetAnchor(50, 50, 50);  // the face decides, not the sheet
  // Recording starts after the object has been loaded and changed, so that only the store's own
  // calls are counted.
  qx::procmodel::Journal::Clear();
  qx::procmodel::Journal::Enable(true);
  ASSERT_EQ(S_OK, f.StoreToModel());
  qx::procmodel::Journal::Enable(false);
  int geometry = 0, created = 0, deleted = 0;
  for (const auto& e : qx::procmodel::Journal::Entries()) {
    // Each comparison adds 1 for a match and 0 otherwise.
    geometry += e.method == "IAPPlaneFeature::SetGeometry";
    created += e.method == "IAPDocument::CreateProcessElement";
    deleted += e.method == "IAPDocument::DeleteNodeFromProcess";
  }
  // An edit with a face does not write its own geometry: the element takes its place from the
  // face. The anchor of 50 would otherwise end up in the model.
  EXPECT_EQ(0, geometry);
  EXPECT_EQ(1, created);
  EXPECT_EQ(1, deleted);  // the temporary plane
  ExpectNear({0, 0, 2}, {f.m_anchor[0], f.m_anchor[1], f.m_anchor[2]}, "anchor from the face");
  ExpectNear({0, 0, 2}, Location(plane), "the plane on its face");
  // The plane rose from 0 to 2, so the point at 5 goes to 7.
  ExpectNear({0, 0, 7}, Location(top), "top moved");
  ExpectNear({1, 0, 0}, Direction(side), "side kept its direction");
  EXPECT_EQ("H1 H2 H3 P", ChildNames(part));
  // The element holds the face; the object keeps its own reference.
  EXPECT_EQ(3, face->refCount());
  face->unref();
}

TEST_F(PlaneStoreTest, ALibraryPlaneGoesIntoTheLibraryWithoutAnAnnotation) {
  qx::procmodel::Builder lib{"Library"};
  CComPtr<IAPNode> group = lib.Part(nullptr, "Group 1", "g.jt");
  ULONG handle = host.OpenView(b.document(), lib.document());
  CComPtr<IProcessViewManager> libView;
  host.Broker().GetInterface(handle, IID_IProcessViewManager, reinterpret_cast<void**>(&libView));
  // The owner is a group of the library, not a part of the document. The library has no default
  // class here, so the plane gets the fallback name "Plane".
  CFeatPlaneData f(1, nullptr, libView, E(group), 1);
  ASSERT_EQ(S_OK, f.StoreToModel());
  EXPECT_EQ("Plane", ChildNames(group));
  long isLibrary = 0;
  As<IAPElement5>(f.m_pElement.p)->GetIsLibraryElement(&isLibrary);
  EXPECT_EQ(1, isLibrary);
  EXPECT_EQ(-1.0, f.m_color[0]);  // no colour of its own
}

// Every store call failing in turn, the temporary plane's included: the
// checked ones fail the store and leave the tree, the points and the
// document's loose elements as they were.
TEST_F(PlaneStoreTest, AFailingStoreLeavesTheTreeAsItWas) {
  const double origin[3] = {0, 0, 2}, normal[3] = {0, 0, 1};
  JtBrep* face = JtBrep::MakePlanarFace(origin, normal, 4, 4);
  // Calls whose failure may go without failing the store. A bare method name covers each call of
  // it, while "#1" or "#2" covers that one call only, so another failing SetJtBrep still has to
  // fail the store.
  const std::set<std::string> ignored = {
      "IAPElement::SetName",        "IAPElement::SetDescription",      "IAPElement5::SetIsLibraryElement",
      "IAPFeature2::SetDataSource", "IAPFeature3::SetSigmaRange",      "IAPFeature3::SetLibraryLink",
      "IAPElement5::GetIsLibraryElement", "IAPFeature3::GetIsLibraryDefault", "IAPPart::GetJtFileName",
      "IAPPart::IsColorSet",        "IAPPart::GetColor",               "IAPDocument::DeleteNodeFromProcess",
      // The face refused: the object's own anchor and normal are stored.
      "IAPFeature::SetJtBrep #1",
      // The temporary plane giving the face back.
      "IAPFeature::SetJtBrep #2"};
  for (bool picked : {false, true}) {
    for (int mode : {0, 1, 2}) {
      // A picked face is tried with an edit only, since that is the case that moves existing
      // points to the face.
      if (picked && mode != 0) continue;
      SCOPED_TRACE(std::to_string(mode) + (picked ? " picked" : ""));
      recordtest::FailEachCall(
          [&]() -> std::function<HRESULT()> {
            // Held by a shared pointer because the returned function must be copyable and has to
            // keep the object alive until the store runs. The load happens here, outside that
            // function.
            auto f = std::make_shared<CFeatPlaneData>(mode, mode == 0 ? E(plane).p : nullptr, view, partElement);
            // Leaves the size and location tolerances out, so this test follows the calls for the
            // plane, its points and its face.
            f->m_pSizeTol->m_present = f->m_pLocTol->m_present = 0;
            if (picked) f->SetJtBrep(face);
            // Moves the plane by 5 in x, so a store that fails without undoing its work shows in
            // Top's x, which is 0 at the start.
            f->SetAnchor(5, 0, 0);
            return [f] { return f->StoreToModel(); };
          },
          [&] {
            // The reference count belongs to the compared state: a failed store that kept a
            // reference to the face, or released one too many, changes the text.
            return recordtest::TreeText(b.root()) + " " + std::to_string(Location(top).x) + " " +
                   std::to_string(face->refCount());
          },
          ignored);
      // A store that succeeds despite an ignored fault does move the plane and its point, so both
      // go back before the next mode.
      As<IAPPlaneFeature>(plane.p)->SetGeometry(0, 0, 0, 0, 0, 1, 10, 10);
      As<IAPPointFeature>(top.p)->SetGeometry(0, 0, 5, 0, 0, 1, 3);
    }
  }
  face->unref();
}

}  // namespace

}  // namespace feat_plane_store_test
