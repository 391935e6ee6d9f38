// The slot and tab geometry pages in their sheets: the enabling of the two
// modes, plane and length-vector picks with their angle checks, the
// derivation from two side faces, the temporary planes it reads them
// through, and what differs on the tab page.
#include <cmath>
#include <string>
#include <vector>

#include "afx/useragent.h"
#include "feature_sheet_fixture.h"
#include "jt/JtBrep.h"
#include "qxtest/procmodel.h"

namespace slot_tab_geom_page_test {

namespace {

using namespace qx::sheets;

// Feeds pick records straight into the slot and tab geometry pages and checks what they derive,
// enable and report. Pressing a button arms a pick step in m_nPickStep (1 idle, 2 first plane, 3
// second plane, 4 length vector), and OnJtPickResult() then delivers a record, of kind 12 for a
// plane or 3 for a length vector. With both planes held, an accepted length vector fills in width,
// depth, major diameter, anchor and up. Message boxes and journal entries pile up in shared state,
// so a test that counts them over several passes has to clear them in between.
constexpr double kDeg = 3.14159265358979323846 / 180.0;

// A side face with its own reference, dropped with the holder.
struct Face {
  JtBrep* brep;
  Face(std::array<double, 3> origin, std::array<double, 3> normal, double length, double width)
      : brep(JtBrep::MakePlanarFace(origin.data(), normal.data(), length, width)) {}
  // Gives up the holder's reference only; the page may still keep the face alive through its own.
  ~Face() { brep->unref(); }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  // Pick records all arrive as double*; for a plane the pointer is the B-rep itself, not an array
  // of numbers.
  double* values() const { return reinterpret_cast<double*>(brep); }
};

// The normal (0, -1, 0) turned by deg about the length axis x.
std::array<double, 3> Turned(double deg) { return {0, -std::cos(deg * kDeg), -std::sin(deg * kDeg)}; }

class SlotTabGeomPageTest : public FeatureSheetTest {
 protected:
  void SetUp() override {
    FeatureSheetTest::SetUp();
    qx::afx::Agent().Reset();
    slot = b.Slot(part, "Slot 1", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10, 3, 5);
    tab = b.Tab(part, "Tab 1", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 7, 3, 5);
  }
  void TearDown() override {
    qx::afx::Agent().Reset();
    FeatureSheetTest::TearDown();
  }
  // The page lives inside the sheet, so the reference is good only as long as that sheet is; loops
  // fetch a new one on every pass.
  CFeatSlotTabGeomPage& OpenSlot() {
    slotSheet = Open<CFeatSlotDialog>(slot, 0, part);
    EXPECT_TRUE(slotSheet);
    return slotSheet->m_GeomPage;
  }
  CFeatSlotTabGeomPage& OpenTab() {
    tabSheet = Open<CFeatTabDialog>(tab, 0, part);
    EXPECT_TRUE(tabSheet);
    return tabSheet->m_GeomPage;
  }
  static bool Enabled(CWnd& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
  static void Press(CWnd& page, int id) { ASSERT_TRUE(qx::afx::PressButton(page.GetSafeHwnd(), id)) << id; }
  // Joins caption and text, so a box captioned Error reads "Error: ...". The list grows until
  // ClearShown(), which is why the loops that count boxes call it after each pass.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& e : qx::afx::Agent().Shown())
      if (e.kind == qx::afx::ShownKind::MessageBox) out.push_back(e.caption + ": " + e.text);
    return out;
  }
  std::string Status() const {
    const std::u16string s = host->Frame().StatusLine();
    return std::string(s.begin(), s.end());
  }
  // Both side faces taken through their buttons.
  static void TakePlanes(CFeatSlotTabGeomPage& page, const Face& first, const Face& second) {
    // Each press arms one plane, so button and record must alternate. A refused second face leaves
    // the page waiting in step 3.
    Press(page, IDC_SLOT_PLANE1);
    page.OnJtPickResult(12, first.values());
    Press(page, IDC_SLOT_PLANE2);
    page.OnJtPickResult(12, second.values());
  }
  static void DeriveWith(CFeatSlotTabGeomPage& page, std::array<double, 3> length) {
    Press(page, IDC_SLOT_DERIVE_LENGTH);
    page.OnJtPickResult(3, length.data());
  }
  using Twelve = std::array<double, 12>;
  // The index order matters to callers: anchor 0 to 2, up 3 to 5, length vector 6 to 8, then major
  // diameter, width and depth.
  static Twelve Values(const CFeatSlotTabGeomPage& p) {
    return {p.m_dX, p.m_dY, p.m_dZ, p.m_dI, p.m_dJ, p.m_dK, p.m_dLi, p.m_dLj, p.m_dLk, p.m_dMajorDiameter, p.m_dWidth,
            p.m_dDepth};
  }
  // The values but the length vector.
  static Twelve WithoutLength(Twelve v) {
    v[6] = v[7] = v[8] = 0;
    return v;
  }
  // Temporary planes made and not deleted again; *made counts them all.
  int PlaneElementsMade(int* madeOut = nullptr) const {
    // Counts by method name, whatever kind of element was made, over the entries the journal holds
    // at the time; 0 means as many deletions as creations.
    int made = 0, deleted = 0;
    for (const auto& e : qx::procmodel::Journal::Entries()) {
      made += e.method == "IAPDocument::CreateProcessElement";
      deleted += e.method == "IAPDocument::DeleteNodeFromProcess";
    }
    if (madeOut) *madeOut = made;
    return made - deleted;
  }

  CComPtr<IAPNode> slot, tab;
  CFeatSlotDialog* slotSheet = nullptr;
  CFeatTabDialog* tabSheet = nullptr;
  // Side faces 4.0 apart, 20.0 along x and 6.0 along z, centred on x = 10, z = 3.
  Face near{{10, 0, 3}, {0, -1, 0}, 20, 6};
  // Its normal is opposite to that of near, so the pair is accepted only because antiparallel
  // sides count as parallel.
  Face far{{10, 4, 3}, {0, 1, 0}, 20, 6};
};

// The depth edit is not in this list; slot and tab have different ids for it.
const int kValueIds[] = {IDC_SLOT_X, IDC_SLOT_Y, IDC_SLOT_Z, IDC_SLOT_PICK_ANCHOR, IDC_SLOT_I, IDC_SLOT_J,
                         IDC_SLOT_K, IDC_SLOT_PICK_UP, IDC_SLOT_REVERSE_UP, IDC_SLOT_LI, IDC_SLOT_LJ, IDC_SLOT_LK,
                         IDC_SLOT_PICK_LENGTH, IDC_SLOT_REVERSE_LENGTH, IDC_SLOT_MAJOR, IDC_SLOT_WIDTH};

// Deriving is a chain: the first plane unlocks the second button, and both planes unlock the
// length vector. Switching to entered values swaps the two groups of enabled controls and empties
// the status line.
TEST_F(SlotTabGeomPageTest, OpensDerivingAndEnablesEachPlaneStepInTurn) {
  auto& page = OpenSlot();
  EXPECT_EQ(0, page.m_nMode);
  EXPECT_EQ(1, page.m_nPickStep);
  for (int id : kValueIds) EXPECT_FALSE(Enabled(page, id)) << id;
  EXPECT_FALSE(Enabled(page, IDC_SLOT_DEPTH));
  EXPECT_TRUE(Enabled(page, IDC_SLOT_PLANE1));
  EXPECT_FALSE(Enabled(page, IDC_SLOT_PLANE2));
  EXPECT_FALSE(Enabled(page, IDC_SLOT_DERIVE_LENGTH));

  Press(page, IDC_SLOT_PLANE1);
  EXPECT_EQ(2, page.m_nPickStep);
  EXPECT_EQ("Select first Plane of Slot", Status());
  page.OnJtPickResult(12, near.values());
  EXPECT_EQ(1, page.m_nPickStep);
  EXPECT_TRUE(Enabled(page, IDC_SLOT_PLANE2));
  EXPECT_FALSE(Enabled(page, IDC_SLOT_DERIVE_LENGTH));
  Press(page, IDC_SLOT_PLANE2);
  page.OnJtPickResult(12, far.values());
  EXPECT_TRUE(Enabled(page, IDC_SLOT_DERIVE_LENGTH));
  // A plane record while no plane is awaited takes nothing.
  page.OnJtPickResult(12, near.values());
  // The step is back at 1 here, so the late record must not replace the second plane.
  EXPECT_EQ(far.brep, page.m_pSecondPlane);

  ASSERT_TRUE(qx::afx::SetControlCheck(page, IDC_SLOT_MODE_ENTER, 1));
  EXPECT_EQ(1, page.m_nMode);
  for (int id : {IDC_SLOT_PLANE1, IDC_SLOT_PLANE2, IDC_SLOT_DERIVE_LENGTH}) EXPECT_FALSE(Enabled(page, id)) << id;
  for (int id : kValueIds) EXPECT_TRUE(Enabled(page, id)) << id;
  EXPECT_EQ("", Status());
}

TEST_F(SlotTabGeomPageTest, SidesWithinATenthOfADegreeEitherSenseAreParallel) {
  // Angles are between the two normals. The limit lies between 0.05 and 0.2 degrees from parallel,
  // and 179.95 passes because it is 0.05 from the opposite sense.
  struct Case {
    double deg;
    bool accepted;
  } const cases[] = {{0.05, true}, {179.95, true}, {0.2, false}, {179.8, false}};
  for (const Case& c : cases) {
    auto& page = OpenSlot();
    Face turned{{10, 4, 3}, Turned(c.deg), 20, 6};
    TakePlanes(page, near, turned);
    EXPECT_EQ(c.accepted ? turned.brep : nullptr, page.m_pSecondPlane) << c.deg;
    EXPECT_EQ(near.brep, page.m_pFirstPlane) << c.deg;
    EXPECT_EQ(c.accepted, Enabled(page, IDC_SLOT_DERIVE_LENGTH)) << c.deg;
    // An accepted plane returns the page to idle; a refused one keeps step 3 armed, so the next
    // record is a new try without another press.
    EXPECT_EQ(c.accepted ? 1 : 3, page.m_nPickStep) << c.deg;
    EXPECT_EQ(c.accepted ? 0u : 1u, Boxes().size()) << c.deg;
    if (!c.accepted) {
      EXPECT_EQ("Error: Planes are not parallel - pick again", Boxes()[0]);
      EXPECT_EQ("Select second Plane of Slot", Status());
    }
    slotSheet->DestroyWindow();
    qx::afx::Agent().ClearShown();
  }
}

// The tilted face is 5 degrees off the held second side. Refusing it empties the first plane
// instead of going back to near, keeps the second, and disables both later buttons while step 2
// waits for another try.
TEST_F(SlotTabGeomPageTest, ARefusedFirstPlaneIsClearedAndTheHeldOneNotRestored) {
  auto& page = OpenSlot();
  Face tilted{{10, 0, 3}, Turned(5), 20, 6};
  TakePlanes(page, near, far);
  Press(page, IDC_SLOT_PLANE1);
  page.OnJtPickResult(12, tilted.values());
  EXPECT_EQ(nullptr, page.m_pFirstPlane);
  EXPECT_EQ(far.brep, page.m_pSecondPlane);
  EXPECT_EQ(2, page.m_nPickStep);
  EXPECT_FALSE(Enabled(page, IDC_SLOT_PLANE2));
  EXPECT_FALSE(Enabled(page, IDC_SLOT_DERIVE_LENGTH));
  EXPECT_EQ("Select first Plane of Slot", Status());
}

TEST_F(SlotTabGeomPageTest, TheDerivingLengthVectorMustLieInTheFirstPlane) {
  struct Case {
    double degToNormal;
    bool accepted;
  } const cases[] = {{89.95, true}, {90.05, true}, {89.8, false}, {90.2, false}};
  for (const Case& c : cases) {
    auto& page = OpenSlot();
    TakePlanes(page, near, far);
    const Twelve before = Values(page);
    // The dot product of the vector below with (0, -1, 0) is cos a, so a is its angle to the first
    // side's normal, and 90 degrees means lying in the plane.
    const double a = c.degToNormal * kDeg;
    // In the plane x-y through the normal (0, -1, 0).
    DeriveWith(page, {std::sin(a), -std::cos(a), 0});
    // Step 4 stays armed whether the vector is taken or refused.
    EXPECT_EQ(4, page.m_nPickStep) << c.degToNormal;
    if (c.accepted) {
      EXPECT_TRUE(Boxes().empty()) << c.degToNormal;
      EXPECT_NEAR(std::sin(a), page.m_dLi, 1e-15);
      EXPECT_NEAR(4.0, page.m_dWidth, 1e-9) << c.degToNormal;
    } else {
      EXPECT_EQ(std::vector<std::string>{"Error: Vector is Not parallel to plane - pick again"}, Boxes());
      EXPECT_EQ(before, Values(page)) << "the length vector keeps its value";
      EXPECT_EQ("Select Length Vector - It's direction is along major dia - It is perpendicular to the surface picked",
                Status());
    }
    slotSheet->DestroyWindow();
    qx::afx::Agent().ClearShown();
  }
}

// Up is L x u. Near then far gives u = (0, 1, 0), and (1, 0, 0) x (0, 1, 0) = (0, 0, 1); swapping
// the sides or reversing the length negates it. The anchor is the middle of the slot moved half
// the depth against up: z = 3 - 3 = 0 for up along +z, and 3 + 3 = 6 for up along -z.
TEST_F(SlotTabGeomPageTest, DerivesWidthDepthMajorDiameterAnchorAndUpFromTheSides) {
  struct Case {
    const char* what;
    bool swapped;
    double lengthSense;
    std::array<double, 3> anchor, up;
  } const cases[] = {
      {"as picked", false, 1, {10, 2, 0}, {0, 0, 1}},
      {"planes swapped", true, 1, {10, 2, 6}, {0, 0, -1}},
      {"length reversed", false, -1, {10, 2, 6}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    auto& page = OpenSlot();
    if (c.swapped)
      TakePlanes(page, far, near);
    else
      TakePlanes(page, near, far);
    DeriveWith(page, {c.lengthSense, 0, 0});
    EXPECT_NEAR(4.0, page.m_dWidth, 1e-9) << c.what;
    EXPECT_NEAR(6.0, page.m_dDepth, 1e-9) << c.what;
    // Matches side length plus width, 20 + 4.
    EXPECT_NEAR(24.0, page.m_dMajorDiameter, 1e-9) << c.what;
    const double anchor[3] = {page.m_dX, page.m_dY, page.m_dZ}, up[3] = {page.m_dI, page.m_dJ, page.m_dK};
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(c.anchor[i], anchor[i], 1e-9) << c.what << " anchor " << i;
      EXPECT_NEAR(c.up[i], up[i], 1e-12) << c.what << " up " << i;
    }
    // The pick stays with the length vector: a second one derives again.
    page.OnJtPickResult(3, std::array<double, 3>{-c.lengthSense, 0, 0}.data());
    EXPECT_NEAR(-c.up[2], page.m_dK, 1e-12) << c.what;
    EXPECT_EQ(0, PlaneElementsMade());
    slotSheet->DestroyWindow();
  }
}

TEST_F(SlotTabGeomPageTest, UpIsTheUnnormalisedCrossProduct) {
  auto& page = OpenSlot();
  TakePlanes(page, near, far);
  const double a = 0.08 * kDeg;  // turned towards the second side, still in the first within the epsilon
  DeriveWith(page, {std::cos(a), std::sin(a), 0});
  // L x u with u = (0, 1, 0): (0, 0, cos a), shorter than a unit vector.
  EXPECT_NEAR(0.0, page.m_dI, 1e-15);
  EXPECT_NEAR(0.0, page.m_dJ, 1e-15);
  EXPECT_NEAR(std::cos(a), page.m_dK, 1e-13);
  // The cosine of 0.08 degrees is about 1 - 9.7e-7, so a normalised vector, with a K of 1, would
  // fail here.
  EXPECT_GT(1.0 - page.m_dK, 1e-7);
}

// The length vector is stored before the derivation runs, so a failure there leaves it changed
// while the other nine values stay put and no box is shown.
TEST_F(SlotTabGeomPageTest, AFailedReadOrCoincidentSidesChangeNothingButTheLengthVector) {
  struct Case {
    const char* method;  // faulted on the next call; empty: coincident sides
  } const cases[] = {{"IAPPlaneFeature::GetSamplePoints"}, {"IAPPlaneFeature::GetDirection"},
                     {"IAPPlaneFeature::GetNumSamplePoints"}, {"IAPFeature::SetJtBrep"}, {""}};
  for (const Case& c : cases) {
    auto& page = OpenSlot();
    // Its centre is 2 further along x, but it lies in the same plane y = 0 as near, so the width
    // would be zero.
    Face same{{12, 0, 3}, {0, 1, 0}, 20, 6};
    TakePlanes(page, near, *c.method ? far : same);
    // Clearing after the planes are taken limits the count below to what the length vector causes.
    qx::procmodel::Journal::Clear();
    qx::procmodel::Journal::Enable(true);
    Press(page, IDC_SLOT_DERIVE_LENGTH);
    const Twelve before = Values(page);
    // The check reads the first plane first (attaching, reading the normal
    // and letting go); the fault hits the derivation's first read.
    const std::string method = c.method;
    // The check calls SetJtBrep twice and GetDirection once and reads no sample points, so the
    // derivation's first calls are number 3, 2 and 1.
    const int nth = method == "IAPFeature::SetJtBrep" ? 3 : method == "IAPPlaneFeature::GetDirection" ? 2 : 1;
    if (!method.empty()) qx::procmodel::InjectFault(method, nth, E_FAIL);
    page.OnJtPickResult(3, std::array<double, 3>{-1, 0, 0}.data());
    qx::procmodel::Journal::Enable(false);
    qx::procmodel::ClearFaults();
    EXPECT_EQ(-1.0, page.m_dLi) << c.method;
    EXPECT_EQ(WithoutLength(before), WithoutLength(Values(page))) << c.method;
    EXPECT_TRUE(Boxes().empty()) << c.method;
    int made = 0;
    EXPECT_EQ(0, PlaneElementsMade(&made)) << c.method << ": every temporary plane is deleted";
    // Without this, a run that made no planes would also give a difference of 0.
    EXPECT_GE(made, 2) << c.method;
    slotSheet->DestroyWindow();
  }
}

TEST_F(SlotTabGeomPageTest, EnteredValuesTakeEveryRecordAndDerivingTakesOnlyLengthVectors) {
  auto& page = OpenSlot();
  // Zeroing Lk makes the vector (0, 0, 1) fed later show up as a change; UpdateData(FALSE) copies
  // the zero to the edits, so a later read of the controls can't bring the old value back.
  page.m_dLk = 0;
  page.UpdateData(FALSE);
  const Twelve loaded = Values(page);
  double xyz[3] = {1, 2, 3}, ijk[3] = {0, 1, 0}, len[3] = {0, 0, 1}, w = 7, major = 11, depth = 9;
  // Sends one record of each kind used here with no button pressed, so no plane or deriving step
  // is armed.
  auto feed = [&] {
    page.OnJtPickResult(1, xyz);
    page.OnJtPickResult(2, ijk);
    page.OnJtPickResult(3, len);
    page.OnJtPickResult(4, &w);
    page.OnJtPickResult(5, &major);
    page.OnJtPickResult(6, &depth);
    page.OnJtPickResult(12, near.values());
  };
  feed();
  Twelve expected = loaded;
  expected[6] = 0, expected[7] = 0, expected[8] = 1;
  EXPECT_EQ(expected, Values(page)) << "a length vector outside step 4 is taken in either mode, nothing else";
  EXPECT_EQ(nullptr, page.m_pFirstPlane);

  ASSERT_TRUE(qx::afx::SetControlCheck(page, IDC_SLOT_MODE_ENTER, 1));
  page.m_dLk = 0;
  page.UpdateData(FALSE);
  feed();
  EXPECT_EQ(3.0, page.m_dZ);
  EXPECT_EQ(1.0, page.m_dJ);
  EXPECT_EQ(1.0, page.m_dLk);
  EXPECT_EQ(7.0, page.m_dWidth);
  EXPECT_EQ(11.0, page.m_dMajorDiameter);
  EXPECT_EQ(9.0, page.m_dDepth);
  CString shown;
  page.GetDlgItemText(IDC_SLOT_DEPTH, shown);
  EXPECT_EQ("9", shown.str());
}

// Negation only flips the sign, so the values are compared exactly; a zero component may become
// -0.0, which equals 0.
TEST_F(SlotTabGeomPageTest, ReverseButtonsNegateExactly) {
  auto& page = OpenSlot();
  ASSERT_TRUE(qx::afx::SetControlCheck(page, IDC_SLOT_MODE_ENTER, 1));
  page.m_dI = 0.1, page.m_dJ = -0.2, page.m_dK = 0.3;
  page.m_dLi = 0.7, page.m_dLj = 0, page.m_dLk = -0.7;
  page.UpdateData(FALSE);
  Press(page, IDC_SLOT_REVERSE_UP);
  EXPECT_EQ((std::array<double, 3>{-0.1, 0.2, -0.3}), (std::array<double, 3>{page.m_dI, page.m_dJ, page.m_dK}));
  EXPECT_EQ(0.7, page.m_dLi);
  Press(page, IDC_SLOT_REVERSE_LENGTH);
  Press(page, IDC_SLOT_REVERSE_LENGTH);
  EXPECT_EQ((std::array<double, 3>{0.7, 0, -0.7}), (std::array<double, 3>{page.m_dLi, page.m_dLj, page.m_dLk}));
}

TEST_F(SlotTabGeomPageTest, PlaneReferencesAreHeldOnceAndDroppedWithTheSheet) {
  // The fixture's near and far already count here, so the comparison at the end concerns just the
  // faces made in the block.
  const int before = JtRefCounted::liveCount();
  {
    Face a{{10, 0, 3}, {0, -1, 0}, 20, 6};
    Face c{{10, 4, 3}, {0, 1, 0}, 20, 6};
    auto& page = OpenSlot();
    TakePlanes(page, a, c);
    EXPECT_EQ(2, a.brep->refCount());
    Press(page, IDC_SLOT_PLANE1);
    page.OnJtPickResult(12, near.values());
    EXPECT_EQ(1, a.brep->refCount()) << "the replaced plane is let go";
    slotSheet->DestroyWindow();
    // The page's reference went with the window, while the holder still has its own.
    EXPECT_EQ(1, c.brep->refCount());
  }
  EXPECT_EQ(before, JtRefCounted::liveCount());
}

TEST_F(SlotTabGeomPageTest, TheTabPageDiffersInDepthEditPromptsAndStartingDiameter) {
  CFeatTabGeomPage bareTab;
  CFeatSlotGeomPage bareSlot;
  EXPECT_EQ(7.0, bareTab.m_dMajorDiameter);
  EXPECT_EQ(10.0, bareSlot.m_dMajorDiameter);

  auto& page = OpenTab();
  EXPECT_EQ(nullptr, page.GetDlgItem(IDC_SLOT_DEPTH));
  ASSERT_TRUE(page.GetDlgItem(IDC_TAB_DEPTH));
  ASSERT_TRUE(qx::afx::SetControlCheck(page, IDC_SLOT_MODE_ENTER, 1));
  EXPECT_TRUE(Enabled(page, IDC_TAB_DEPTH));
  ASSERT_TRUE(qx::afx::SetControlText(page, IDC_TAB_DEPTH, "2.5"));
  page.UpdateData(TRUE);
  EXPECT_EQ(2.5, page.m_dDepth);

  struct Case {
    int button;
    const char* prompt;
  } const cases[] = {
      {IDC_SLOT_PICK_ANCHOR, "Select Anchor Point - It is the center point of bottom surface of Tab"},
      {IDC_SLOT_PICK_UP, "Select UP Vector - It's direction is from bottom of Tab to Top"},
      {IDC_SLOT_PICK_LENGTH,
       "Select Length Vector - It's direction is along Major dia - It is perpendicular to surface picked"},
  };
  for (const Case& c : cases) {
    Press(page, c.button);
    EXPECT_EQ(c.prompt, Status());
  }
  ASSERT_TRUE(qx::afx::SetControlCheck(page, IDC_SLOT_MODE_DERIVE, 1));
  Press(page, IDC_SLOT_PLANE1);
  EXPECT_EQ("Select first Plane of Tab", Status());
  page.OnJtPickResult(12, near.values());
  Press(page, IDC_SLOT_PLANE2);
  EXPECT_EQ("Select second Plane of Tab", Status());
  page.OnJtPickResult(12, far.values());
  Press(page, IDC_SLOT_DERIVE_LENGTH);
  EXPECT_EQ("Select Length Vector - Major dia direction - It is perpendicular to the picked surface", Status());
  // (0, 1, 0) runs along the first side's normal and is refused, which replaces the prompt with a
  // differently worded one. Step 4 stays armed, so the next vector needs no button.
  page.OnJtPickResult(3, std::array<double, 3>{0, 1, 0}.data());
  EXPECT_EQ(
      "Select Length Vector - it's directions is along major dia - It is perpendicular to the surface picked",
      Status());
  page.OnJtPickResult(3, std::array<double, 3>{1, 0, 0}.data());
  EXPECT_NEAR(6.0, page.m_dDepth, 1e-9) << "the tab derives as the slot does";
  EXPECT_NEAR(24.0, page.m_dMajorDiameter, 1e-9);
}

TEST_F(SlotTabGeomPageTest, AClassNameNoLongerASlotClassHandsNothingOn) {
  auto group = lib.Part(nullptr, "Slots", "");
  auto kept = lib.Slot(group, "Kept", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10, 1.5, 5);
  auto gone = lib.Slot(group, "Gone", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10, 1.5, 5);
  lib.LibraryClass(kept, 1);
  lib.LibraryClass(gone, 2);
  auto& page = OpenSlot();
  ASSERT_TRUE(qx::afx::SelectControlString(page, IDC_LIB_GROUP, "Slots"));
  ASSERT_TRUE(qx::afx::SelectControlString(page, IDC_LIB_CLASS, "Kept"));
  EXPECT_EQ(0, page.m_nLibraryChoice);
  // The list was filled before the rename and still offers Gone, but the class no longer goes by
  // that name.
  qxtest::As<IAPElement>(gone.p)->SetName("Renamed");
  ASSERT_TRUE(qx::afx::SelectControlString(page, IDC_LIB_CLASS, "Gone"));
  CComPtr<IUnknown> entry;
  page.GetLibraryEntry(&entry);
  EXPECT_EQ(nullptr, entry.p) << "the class chosen before is not handed on";
  EXPECT_EQ(1, page.m_nLibraryChoice) << "no Use without a class";
}

// The hole class belongs to neither page, and both sheets are open at once, so each list must come
// from its page's own kind.
TEST_F(SlotTabGeomPageTest, EachPageListsOnlyTheClassesOfItsOwnKind) {
  auto group = lib.Part(nullptr, "Mixed", "");
  lib.Slot(group, "Slot class", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10, 1.5, 5);
  lib.Tab(group, "Tab class", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 7, 1.5, 5);
  lib.Hole(group, "Hole class", {0, 0, 0}, {0, 0, 1}, 1, 5);
  auto& slotPage = OpenSlot();
  auto& tabPage = OpenTab();
  for (CFeatSlotTabGeomPage* page : {&slotPage, &tabPage})
    ASSERT_TRUE(qx::afx::SelectControlString(*page, IDC_LIB_GROUP, "Mixed"));
  EXPECT_EQ(std::vector<std::string>{"Slot class"}, qx::afx::ListItems(slotPage.GetDlgItem(IDC_LIB_CLASS)->GetSafeHwnd()));
  EXPECT_EQ(std::vector<std::string>{"Tab class"}, qx::afx::ListItems(tabPage.GetDlgItem(IDC_LIB_CLASS)->GetSafeHwnd()));
}

}  // namespace

}  // namespace slot_tab_geom_page_test
