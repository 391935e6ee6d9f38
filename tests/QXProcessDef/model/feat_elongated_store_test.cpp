// Storing slots and tabs: each type's model sizes, point subfeatures
// following a move or turn, and a store failing at any checked call leaving
// the tree as it was.
#include <memory>
#include <set>
#include <string>

#include "com/creation.h"
#include "model/CFeatSlotData.h"
#include "model/CFeatTabData.h"
#include "records_fixture.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

namespace feat_elongated_store_test {

namespace {

using modeltest::As;
using modeltest::ChildNames;
using modeltest::ModelTest;

CComPtr<IAPElement> E(IAPNode* n) { return As<IAPElement>(n); }

struct V3 {
  double x, y, z;
};

// Moved and turned coordinates come out of floating-point arithmetic, so they are compared within
// 1e-9 and not exactly.
void ExpectNear(V3 want, const double* got, const std::string& what) {
  EXPECT_NEAR(want.x, got[0], 1e-9) << what;
  EXPECT_NEAR(want.y, got[1], 1e-9) << what;
  EXPECT_NEAR(want.z, got[2], 1e-9) << what;
}

// Mode 0 edits the given element; modes 1 and 2 create a feature or a default and are called with
// a null element.
std::unique_ptr<CFeatElongatedData> Make(bool isSlot, int mode, IAPElement* element, IProcessViewManager* view,
                                         IAPElement* parent) {
  if (isSlot) return std::make_unique<CFeatSlotData>(mode, element, view, parent);
  return std::make_unique<CFeatTabData>(mode, element, view, parent);
}

// Both features lie at the origin with length along x and up along z, so expected positions can be
// worked out by hand. They follow H1 to H3 in the part, which fixes the child lists compared
// below.
struct ElongatedStoreTest : ModelTest {
  CComPtr<IAPElement> partElement = E(part);
  CComPtr<IAPNode> slot = b.Slot(part, "S1", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 7, 1.5, 2);
  CComPtr<IAPNode> tab = b.Tab(part, "T1", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 7, 3, 2);
};

TEST_F(ElongatedStoreTest, ANewSlotIsStoredInTheModelsTerms) {
  CFeatSlotData f(1, nullptr, view, partElement);
  // An overall size of 10 with width 3 is stored as length 10 - 3 = 7 and radius 3 / 2 = 1.5.
  f.SetGeometry(1, 2, 3, 0, 0, 1, 1, 0, 0, 10, 3, 2);
  f.m_name = "New";
  ASSERT_EQ(S_OK, f.StoreToModel());
  EXPECT_EQ("H1 H2 H3 S1 T1 New", ChildNames(part));
  double length = 0, radius = 0, depth = 0;
  // The object was built with a null element; the store puts the one it created in m_pElement.
  As<IAPSlotFeature>(f.m_pElement.p)->GetDimensions(&length, &radius, &depth);
  EXPECT_EQ(7.0, length);
  EXPECT_EQ(1.5, radius);
  // And back unchanged.
  CFeatSlotData again(0, f.m_pElement, view, partElement);
  EXPECT_EQ(10.0, again.m_majorDiameter);
  EXPECT_EQ(3.0, again.m_width);
}

TEST_F(ElongatedStoreTest, ATabPassesItsFifteenValues) {
  CFeatTabData f(1, nullptr, view, partElement);
  f.SetGeometry(1, 2, 3, 0, 0, 1, 1, 0, 0, 7, 3, 2);
  std::string calls = recordtest::Changes([&] { ASSERT_EQ(S_OK, f.StoreToModel()); });
  // The model takes the length direction before the up direction, the reverse of the call above.
  // Of the last six values, 7, 3 and 2 are the sizes, 10.5 and 4.5 are 7 and 3 times 1.5, and the
  // depth of 2 is repeated.
  EXPECT_NE(std::string::npos, calls.find("IAPTabFeature::SetGeometry(1, 2, 3, 1, 0, 0, 0, 0, 1, 7, 3, 2, 10.5, 4.5, 2)"))
      << calls;
  double major = 0, width = 0, depth = 0;
  As<IAPTabFeature>(f.m_pElement.p)->GetDimensions(&major, &width, &depth);
  EXPECT_EQ(7.0, major);
  EXPECT_EQ(3.0, width);
}

TEST_F(ElongatedStoreTest, ADefaultIsRegisteredAndPlacedNowhere) {
  for (bool isSlot : {true, false}) {
    auto f = Make(isSlot, 2, nullptr, view, partElement);
    ASSERT_EQ(S_OK, f->StoreToModel());
    EXPECT_EQ("H1 H2 H3 S1 T1", ChildNames(part));
    CComPtr<IAPPointerList> defaults;
    QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                        reinterpret_cast<void**>(&defaults));
    b.document()->GetDefaults(defaults);
    int count = 0;
    defaults->GetLength(&count);
    // The slot's default stays registered when the tab's turn comes, so the count goes from 1 to
    // 2.
    EXPECT_EQ(isSlot ? 1 : 2, count);
  }
}

// A member's tolerances belong to the pattern; what the store writes for it
// comes back unchanged from an edit that changes nothing.
TEST_F(ElongatedStoreTest, APatternMemberKeepsItsTolerancesAndItsValues) {
  for (bool isSlot : {true, false}) {
    SCOPED_TRACE(isSlot ? "slot" : "tab");
    // The number has to fit the members: 4 for slots, 3 for tabs.
    CComPtr<IAPNode> pattern = b.Pattern(part, "Pat", isSlot ? 4 : 3);
    CComPtr<IAPNode> member = isSlot ? b.Slot(pattern, "M", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 4, 1, 1)
                                     : b.Tab(pattern, "M", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 4, 1, 1);
    b.SizeTolerance(member, "s", 0.1, 0.2, 3);
    CComPtr<IAPFeature> feature = As<IAPFeature>(member.p);
    feature->SetLocOrtDistributionType(static_cast<APDistribType>(2));
    // Source 4, sigma range 6 and link 9 differ from a new object's 1, 3 and 0, so a store that
    // reset them would be noticed.
    As<IAPFeature2>(member.p)->SetDataSource(4);
    As<IAPFeature3>(member.p)->SetSigmaRange(6);
    As<IAPFeature3>(member.p)->SetLibraryLink(1, 9);
    auto f = Make(isSlot, 0, E(member), view, E(pattern));
    // The object says there is no size tolerance while the member has one. The count of 1 below
    // shows that the store leaves it in place.
    f->m_pSizeTol->m_present = 0;
    ASSERT_EQ(S_OK, f->StoreToModel());
    int count = 0, source = 0, range = 0, id = 0;
    long linked = 0;
    APDistribType type{};
    feature->GetNumTolerances(&count);
    feature->GetLocOrtDistributionType(&type);
    As<IAPFeature2>(member.p)->GetDataSource(&source);
    As<IAPFeature3>(member.p)->GetSigmaRange(&range);
    As<IAPFeature3>(member.p)->GetLibraryLink(&linked, &id);
    EXPECT_EQ(1, count);
    EXPECT_EQ(2, type);
    EXPECT_EQ(4, source);
    EXPECT_EQ(6, range);
    EXPECT_EQ(1, linked);
    EXPECT_EQ(9, id);
  }
}

// Point subfeatures follow a move and a turn of either type; a direction
// keeps its length.
TEST_F(ElongatedStoreTest, PointChildrenFollowTheFeature) {
  struct Case {
    const char* name;
    bool isSlot;
    double anchor[3], up[3], length[3];
    V3 point, direction, movedPoint, movedDirection;
  };
  // A turn carries the old length and up axes onto the new ones. In the turned rows x goes to y
  // and z goes to x, so a point at (0, 0, 5) lands on (5, 0, 0) and the direction (0, 0, 2)
  // becomes (2, 0, 0) with its length kept. In "slot along" up stays z and only x goes to y. A
  // pure move adds 10 to x and leaves the direction alone.
  const Case cases[] = {
      {"slot moved", true, {10, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 2, 3}, {0, 0, 1}, {11, 2, 3}, {0, 0, 1}},
      {"slot turned", true, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 5}, {0, 0, 1}, {5, 0, 0}, {1, 0, 0}},
      {"slot turned, x", true, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 2}, {0, 1, 0}, {2, 0, 0}},
      {"slot along", true, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {2, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 1, 0}},
      {"tab moved", false, {10, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 2, 3}, {0, 0, 1}, {11, 2, 3}, {0, 0, 1}},
      {"tab turned", false, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 5}, {0, 0, 1}, {5, 0, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CComPtr<IAPNode> node = c.isSlot ? b.Slot(part, "M", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 7, 1.5, 2)
                                     : b.Tab(part, "M", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 7, 3, 2);
    // A point's location does not count from its feature, so the store has to rewrite it when the
    // feature moves.
    CComPtr<IAPNode> point = b.Point(node, "P", {c.point.x, c.point.y, c.point.z},
                                     {c.direction.x, c.direction.y, c.direction.z}, 4.0);
    auto f = Make(c.isSlot, 0, E(node), view, partElement);
    // The setters change only the object; the node and its point follow in the store.
    f->SetAnchor(c.anchor[0], c.anchor[1], c.anchor[2]);
    f->SetDirection(c.up[0], c.up[1], c.up[2]);
    f->SetLengthDirection(c.length[0], c.length[1], c.length[2]);
    ASSERT_EQ(S_OK, f->StoreToModel());
    double p[3], d[3], size = 0;
    As<IAPPointFeature>(point.p)->GetLocation(p);
    As<IAPPointFeature>(point.p)->GetDirection(d);
    As<IAPPointFeature>(point.p)->GetSize(&size);
    ExpectNear(c.movedPoint, p, "location");
    ExpectNear(c.movedDirection, d, "direction");
    EXPECT_EQ(4.0, size);
    EXPECT_EQ("H1 H2 H3 S1 T1 M", ChildNames(part));
    // Each case adds its own "M", so it is removed again to let the next case find the same
    // children.
    b.document()->RemoveChild(part, node);
  }
}

TEST_F(ElongatedStoreTest, AnEditGoesBackToItsOldPlace) {
  CFeatTabData f(0, E(tab), view, partElement);
  // The new name lets the child list show that the edited tab took the place of T1 and did not
  // join it.
  f.m_name = "X";
  ASSERT_EQ(S_OK, f.StoreToModel());
  EXPECT_EQ("H1 H2 H3 S1 X", ChildNames(part));
}

// Every store call failing in turn: the checked ones fail the store and
// leave the tree as it was; the ignored ones let it succeed.
TEST_F(ElongatedStoreTest, AFailingStoreLeavesTheTreeAsItWas) {
  // Calls whose failure the store does not pass on: texts, data source, sigma range, library marks
  // and links, and the reads behind the part's colour. Keep the set in step with the store: a call
  // that becomes checked must leave it, and one whose result is dropped must join it.
  const std::set<std::string> ignored = {
      "IAPElement::SetName",        "IAPElement::SetDescription",      "IAPElement5::SetIsLibraryElement",
      "IAPFeature2::SetDataSource", "IAPFeature3::SetSigmaRange",      "IAPFeature3::SetLibraryLink",
      "IAPElement5::GetIsLibraryElement", "IAPFeature3::GetIsLibraryDefault", "IAPPart::GetJtFileName",
      "IAPPart::IsColorSet",        "IAPPart::GetColor"};
  for (bool isSlot : {true, false}) {
    IAPNode* node = isSlot ? slot.p : tab.p;
    // Gives the feature a child, so that an edit also has to move a point and its calls are among
    // those made to fail.
    CComPtr<IAPNode> point = b.Point(node, "P", {1, 2, 3}, {0, 0, 1});
    for (int mode : {0, 1, 2}) {
      SCOPED_TRACE(std::string(isSlot ? "slot" : "tab") + " mode " + std::to_string(mode));
      recordtest::FailEachCall(
          [&]() -> std::function<HRESULT()> {
            // Each run gets a fresh object, built before the returned function does the store. It
            // is held by shared_ptr because std::function needs a copyable callable, which a
            // captured unique_ptr would prevent.
            std::shared_ptr<CFeatElongatedData> f = Make(isSlot, mode, mode == 0 ? E(node).p : nullptr, view,
                                                         partElement);
            // A feature created outside a pattern starts with both tolerances present; switching
            // them off gives all three modes the same setup.
            f->m_pSizeTol->m_present = f->m_pLocTol->m_present = 0;
            f->SetAnchor(5, 0, 0);
            return [f] { return f->StoreToModel(); };
          },
          [&] {
            double p[3];
            As<IAPPointFeature>(point.p)->GetLocation(p);
            // The point's x is added to the tree text. It is 1 before the store, and an edit's
            // move by 5 that outlived the failure would make it 6.
            return recordtest::TreeText(part) + " " + std::to_string(p[0]);
          },
          ignored);
    }
  }
}

TEST_F(ElongatedStoreTest, AFailingViewCallLeavesTheTreeAsItWas) {
  host.GetJournal().Enable(true);
  const char* calls[] = {"IProcessViewManager::GetProcessDoc", "IProcessDocManager::GetAPDocInterface",
                         "IProcessDocManager2::GetToleranceLibraryDocument", "IProcessViewManager::DeletePDocElementAnn",
                         "IProcessViewManager::CreatePDocElementAnn", "IProcessViewManager::ShowPDocElementAnn",
                         "IProcessViewManager::HighlightPDocElementAnn"};
  for (bool isSlot : {true, false}) {
    IAPNode* node = isSlot ? slot.p : tab.p;
    for (int mode : {0, 1}) {
      for (const char* call : calls) {
        // Not every call is made twice in a store, or made at all in both modes, so a fault may
        // never be hit; the journal tells which case it was.
        for (int nth : {1, 2}) {
          SCOPED_TRACE(std::string(call) + " #" + std::to_string(nth) + " mode " + std::to_string(mode) +
                       (isSlot ? " slot" : " tab"));
          auto f = Make(isSlot, mode, mode == 0 ? E(node).p : nullptr, view, partElement);
          // Cleared after construction, so the scan below sees only what the store called.
          host.GetJournal().Clear();
          host.GetJournal().InjectFault(call, nth, E_FAIL);
          HRESULT hr = f->StoreToModel();
          // Cleared at once, so a fault that was not hit cannot strike in the next round.
          host.GetJournal().ClearFaults();
          bool reached = false;
          // An entry with an injected result other than S_OK is the call that took the fault. Only
          // then must the store fail.
          for (const auto& c : host.GetJournal().Calls()) reached |= c.injected != S_OK;
          EXPECT_EQ(reached ? E_FAIL : S_OK, hr);
          std::string added = isSlot ? " Slot" : " Tab";
          // Only a creation that succeeds adds a child, under its type's fallback name; a failed
          // one must leave the five original names.
          EXPECT_EQ(std::string("H1 H2 H3 S1 T1") + (mode == 1 && !reached ? added : ""), ChildNames(part));
          // Takes the new feature out again, since each round expects to start from the same five
          // children.
          if (mode == 1 && !reached) b.document()->RemoveChild(part, As<IAPNode>(f->m_pElement.p));
        }
      }
    }
  }
}

}  // namespace

}  // namespace feat_elongated_store_test
