// The hole and pin geometry pages in their sheets: the taper values derived
// from the given one when its edit loses the focus, the limit angle and
// the strict taper check, the early ends of the edits, the form radios that
// change the feature object's kind at once, the start-up by form and
// driver, and which fields the picks fill.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "afx/useragent.h"
#include "feature_sheet_fixture.h"

namespace {

using namespace qx::sheets;

// Adds to the sheet fixture the steps a user takes on a geometry page: focus, typing and radio
// clicks. The agent records the message boxes, and resetting it around each test keeps Boxes() to
// those of the running test.
class AxisGeomPageTest : public FeatureSheetTest {
 protected:
  void SetUp() override {
    FeatureSheetTest::SetUp();
    // Done after the base set-up, so anything shown during that does not count.
    qx::afx::Agent().Reset();
  }
  void TearDown() override {
    qx::afx::Agent().Reset();
    FeatureSheetTest::TearDown();
  }
  // A new hole under the part: both form radios are offered.
  CFeatHoleDialog* NewHole() {
    auto* sheet = Open<CFeatHoleDialog>(nullptr, 1, part);
    // EXPECT, because ASSERT cannot be used in a function that returns a value. Callers test the
    // pointer themselves.
    EXPECT_TRUE(sheet);
    return sheet;
  }
  // A failed ASSERT in this helper or the next leaves only the helper, and the test goes on with
  // the failure recorded.
  static void Focus(CWnd& page, int id) { ASSERT_TRUE(qx::afx::FocusControl(page.GetSafeHwnd(), id)) << id; }
  static void Check(CWnd& page, int id) { ASSERT_TRUE(qx::afx::SetControlCheck(page.GetSafeHwnd(), id, 1)) << id; }
  // Types into an edit that has the focus and moves the focus on.
  static void Enter(CWnd& page, int id, const char* text) {
    // The page reads an edit and derives from it when the edit loses the focus, so the focus has
    // to be there first. Type alone changes the text and derives nothing, which tests use to
    // prepare values.
    Focus(page, id);
    Type(&page, id, text);
    Focus(page, IDC_GEOM_X);
  }
  static bool Enabled(CWnd& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
  static bool Visible(CWnd& page, int id) { return page.GetDlgItem(id)->IsWindowVisible() != FALSE; }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    // Other kinds of shown items are left out. The caption is joined in, giving texts such as
    // "Error: Diameter2 must be greater than zero".
    for (const auto& e : qx::afx::Agent().Shown())
      if (e.kind == qx::afx::ShownKind::MessageBox) out.push_back(e.caption + ": " + e.text);
    return out;
  }
  // Diameter 10 and height 20, tapered, Diameter 2 given as 8.
  static void TaperedTenByTwenty(CFeatAxisGeomPage& page, int taperedRadio) {
    // Diameter and height are typed before Diameter 2 is entered because the derivation needs
    // them. The result is a taper of (10 - 8) / 20 = 0.1, an angle of 2 * atan(0.1 / 2), about
    // 5.72 degrees, and a limit of 2 * atan(5 / 20), about 28.07 degrees.
    Type(&page, IDC_AXIS_DIAMETER, "10");
    Type(&page, IDC_AXIS_HEIGHT, "20");
    Check(page, taperedRadio);
    Enter(page, IDC_AXIS_DIAMETER2, "8");
  }
};

// The controls that only a tapered feature shows. They appear and disappear together with the
// form.
constexpr int kTaperControls[] = {IDC_AXIS_HEIGHT2_LABEL, IDC_AXIS_HEIGHT2,   IDC_AXIS_PICK_HEIGHT2,
                                  IDC_HOLE_BY_DIAMETER2,  IDC_AXIS_DIAMETER2, IDC_HOLE_BY_ANGLE,
                                  IDC_AXIS_TAPER_ANGLE,   IDC_HOLE_BY_TAPER,  IDC_AXIS_TAPER};

TEST_F(AxisGeomPageTest, DerivesTheOtherTaperValuesFromTheGivenOne) {
  struct Case {
    const char* edge;
    int driverRadio;
    int edit;
    const char* given;
    const char* height2;
    // The limit fits twice the arc tangent of the widest radius over the whole length. With a
    // second height of 5 the narrowing cone reaches radius 5.25 over a length of 25, giving 23.72.
    // The widening one has radius 6 at Diameter 2, over 110 or 130.
    double angle, taper, diameter2, limit;
    bool valid;
  };
  const Case cases[] = {
      {"Diameter 2 given", IDC_HOLE_BY_DIAMETER2, IDC_AXIS_DIAMETER2, "8", "0", 5.724810452224941, 0.1, 8,
       28.072486935860045, true},
      {"with a second height", IDC_HOLE_BY_DIAMETER2, IDC_AXIS_DIAMETER2, "8", "5", 5.724810452224941, 0.1, 8,
       23.719558241901947, true},
      {"taper angle given", IDC_HOLE_BY_ANGLE, IDC_AXIS_TAPER_ANGLE, "5.724810452224941", "0", 5.724810452224941,
       0.1, 8, 28.072486935860045, true},
      {"taper given", IDC_HOLE_BY_TAPER, IDC_AXIS_TAPER, "0.1", "0", 5.724810452224941, 0.1, 8,
       28.072486935860045, true},
      {"widening, open over the length", IDC_HOLE_BY_DIAMETER2, IDC_AXIS_DIAMETER2, "12", "90", -5.724810452224941,
       -0.1, 12, 6.244260924232993, true},
      {"widening, closed before the end", IDC_HOLE_BY_DIAMETER2, IDC_AXIS_DIAMETER2, "12", "110",
       -5.724810452224941, -0.1, 12, 5.2850905881307835, false},
  };
  for (const Case& c : cases) {
    auto* sheet = NewHole();
    ASSERT_TRUE(sheet);
    auto& page = sheet->m_GeomPage;
    Type(&page, IDC_AXIS_DIAMETER, "10");
    Type(&page, IDC_AXIS_HEIGHT, "20");
    Check(page, IDC_HOLE_TAPERED);
    Type(&page, IDC_AXIS_HEIGHT2, c.height2);
    // Has to come after the Tapered radio, which makes Diameter 2 the given value and would undo
    // this choice.
    Check(page, c.driverRadio);
    Enter(page, c.edit, c.given);
    // Compared bit for bit, so the three ways of giving the same cone must end in identical
    // numbers, and a reordered formula may fail here by its last digit.
    EXPECT_EQ(c.angle, page.m_dTaperAngle) << c.edge;
    EXPECT_EQ(c.taper, page.m_dTaper) << c.edge;
    EXPECT_EQ(c.diameter2, page.m_dDiameter2) << c.edge;
    EXPECT_EQ(c.limit, page.m_dLimitAngle) << c.edge;
    // Valid means the angle lies strictly between minus and plus the limit. For the widening cone
    // 5.72 is below 6.24 with a second height of 90, but above 5.29 with 110.
    EXPECT_EQ(c.valid, page.RecomputeTaper()) << c.edge;
    // Leaving an edit shows no message even for the cone that closes too early. That complaint is
    // kept for the apply.
    EXPECT_TRUE(Boxes().empty()) << c.edge;
    sheet->DestroyWindow();
  }
}

TEST_F(AxisGeomPageTest, TaperCheckIsStrictAndFailsOnUndefinedValues) {
  auto* sheet = NewHole();
  ASSERT_TRUE(sheet);
  auto& page = sheet->m_GeomPage;
  page.m_nTaperDriver = -1;  // judge the members as they stand
  struct Case {
    const char* edge;
    double angle, limit;
    bool valid;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"inside", 10, 20, true},           {"at the limit", 20, 20, false}, {"at minus the limit", -20, 20, false},
      {"no limit yet", 0, 0, false},      {"undefined angle", nan, 20, false},
      {"undefined limit", 10, nan, false},
  };
  for (const Case& c : cases) {
    page.m_dTaperAngle = c.angle;
    page.m_dLimitAngle = c.limit;
    // Any comparison with NaN is false, so the check has to ask whether the angle is inside the
    // limits. Asking whether it is outside and negating the answer would let undefined values
    // pass.
    EXPECT_EQ(c.valid, page.RecomputeTaper()) << c.edge;
  }
  sheet->DestroyWindow();
}

TEST_F(AxisGeomPageTest, TaperedMakesDiameter2TheGivenValueAndSetsTheKindAtOnce) {
  struct Case {
    const char* sheetName;
    // Hole and pin sheets are different types, so each case opens its own and hands back the page,
    // the feature object and the window. The page is a member of the sheet and is not used after
    // DestroyWindow.
    std::function<CFeatAxisGeomPage*(CFeatAxisData**, CWnd**)> open;
    // Kinds the feature object must report: 2 and 11 for a plain and a tapered hole, 1 and 10 for
    // a pin.
    int cylindrical, tapered, plainKind, taperedKind;
  };
  const Case cases[] = {
      {"hole",
       [&](CFeatAxisData** data, CWnd** sheet) {
         auto* s = Open<CFeatHoleDialog>(nullptr, 1, part);
         *data = s->m_pFeatData, *sheet = s;
         return &s->m_GeomPage;
       },
       IDC_HOLE_CYLINDRICAL, IDC_HOLE_TAPERED, 2, 11},
      {"pin",
       [&](CFeatAxisData** data, CWnd** sheet) {
         auto* s = Open<CFeatPinDialog>(nullptr, 1, part);
         *data = s->m_pFeatData, *sheet = s;
         return &s->m_GeomPage;
       },
       IDC_PIN_CYLINDRICAL, IDC_PIN_TAPERED, 1, 10},
  };
  for (const Case& c : cases) {
    CFeatAxisData* feature = nullptr;
    CWnd* sheet = nullptr;
    CFeatAxisGeomPage& page = *c.open(&feature, &sheet);
    // A new feature offers both forms.
    EXPECT_TRUE(Enabled(page, c.cylindrical)) << c.sheetName;
    EXPECT_TRUE(Enabled(page, c.tapered)) << c.sheetName;
    Type(&page, IDC_AXIS_DIAMETER, "10");
    Type(&page, IDC_AXIS_HEIGHT, "20");
    // Typed while the feature is still cylindrical and without moving the focus, so the radio
    // click itself has to read the edits and derive.
    Type(&page, IDC_AXIS_DIAMETER2, "1");
    Check(page, c.tapered);
    int kind = 0;
    feature->GetKind(&kind);
    // The kind changes with the click, before anything is applied.
    EXPECT_EQ(c.taperedKind, kind) << c.sheetName;
    EXPECT_EQ(1, page.m_nForm) << c.sheetName;
    EXPECT_EQ(0, page.m_nTaperDriver) << c.sheetName;
    // A taper of (10 - 1) / 20 = 0.45 gives 2 * atan(0.225), about 25.36 degrees, still below the
    // limit of 28.07.
    EXPECT_EQ(25.36076698364604, page.m_dTaperAngle) << c.sheetName;
    EXPECT_EQ(0.45, page.m_dTaper) << c.sheetName;
    EXPECT_EQ(28.072486935860045, page.m_dLimitAngle) << c.sheetName;
    EXPECT_TRUE(Visible(page, IDC_AXIS_HEIGHT2)) << c.sheetName;
    EXPECT_TRUE(Enabled(page, IDC_AXIS_DIAMETER2)) << c.sheetName;
    // Of the three taper values only the given one can be edited. The other two are results.
    EXPECT_FALSE(Enabled(page, IDC_AXIS_TAPER_ANGLE)) << c.sheetName;
    EXPECT_FALSE(Enabled(page, IDC_AXIS_TAPER)) << c.sheetName;

    Check(page, c.cylindrical);
    feature->GetKind(&kind);
    EXPECT_EQ(c.plainKind, kind) << c.sheetName;
    EXPECT_EQ(0, page.m_nForm) << c.sheetName;
    // Going back to cylindrical hides the controls again, so no taper entry stays open on a plain
    // feature.
    for (int id : {IDC_AXIS_HEIGHT2_LABEL, IDC_AXIS_HEIGHT2, IDC_AXIS_PICK_HEIGHT2, IDC_AXIS_DIAMETER2,
                   IDC_AXIS_TAPER_ANGLE, IDC_AXIS_TAPER})
      EXPECT_FALSE(Visible(page, id)) << c.sheetName << " control " << id;
    sheet->DestroyWindow();
  }
}

TEST_F(AxisGeomPageTest, EditsThatCannotDeriveEndEarlyAndKeepTheValues) {
  auto* sheet = NewHole();
  ASSERT_TRUE(sheet);
  auto& page = sheet->m_GeomPage;
  TaperedTenByTwenty(page, IDC_HOLE_TAPERED);
  ASSERT_EQ(0.1, page.m_dTaper);

  // Diameter 2 not above zero: the message, nothing derived.
  Enter(page, IDC_AXIS_DIAMETER2, "0");
  EXPECT_EQ(std::vector<std::string>{"Error: Diameter2 must be greater than zero"}, Boxes());
  // The member takes the refused 0 because the edit is read before it is judged. The derived
  // values keep the state of Diameter 2 at 8.
  EXPECT_EQ(0.0, page.m_dDiameter2);
  // The angle as computed: a field nobody changed gives back every digit.
  EXPECT_EQ(5.724810452224941, page.m_dTaperAngle);
  EXPECT_EQ(0.1, page.m_dTaper);
  EXPECT_EQ(28.072486935860045, page.m_dLimitAngle);
  // The kept angle of 5.72 is still inside the limit of 28.07, so the refusal comes from the given
  // Diameter 2 and not from the angle check.
  EXPECT_FALSE(page.RecomputeTaper()) << "a refused given value is no taper to store";

  // A zero angle as the given value: nothing changes, not even the texts.
  qx::afx::Agent().ClearShown();
  Check(page, IDC_HOLE_BY_ANGLE);
  // A marker: a derivation would overwrite this text and its member, so finding 0.3 in both
  // afterwards proves that the edit ended early.
  Type(&page, IDC_AXIS_TAPER, "0.3");
  Enter(page, IDC_AXIS_TAPER_ANGLE, "0");
  EXPECT_EQ(0.0, page.m_dTaperAngle);
  EXPECT_EQ(0.3, page.m_dTaper);  // read, not derived
  EXPECT_EQ("0.3", qx::afx::WindowText(page.GetDlgItem(IDC_AXIS_TAPER)->GetSafeHwnd()));
  // Unlike a zero Diameter 2, a zero angle is passed over without a message.
  EXPECT_TRUE(Boxes().empty());
  sheet->DestroyWindow();
}

TEST_F(AxisGeomPageTest, ChangedSizesRecomputeATaperedFeatureOnly) {
  auto* sheet = NewHole();
  ASSERT_TRUE(sheet);
  auto& page = sheet->m_GeomPage;
  TaperedTenByTwenty(page, IDC_HOLE_TAPERED);
  Enter(page, IDC_AXIS_HEIGHT2, "5");
  // The second height changes only the limit, from 28.07 to 23.72, because the same cone is now
  // measured over a longer piece.
  EXPECT_EQ(23.719558241901947, page.m_dLimitAngle);
  Enter(page, IDC_AXIS_HEIGHT, "40");
  // Diameter 2 is the given value and stays at 8, so doubling the height halves the taper: (10 -
  // 8) / 40.
  EXPECT_EQ(0.05, page.m_dTaper);

  Check(page, IDC_HOLE_CYLINDRICAL);
  Type(&page, IDC_AXIS_DIAMETER, "12");
  // Moving the focus in and out runs the same handler that recomputed above, so the unchanged
  // members show that it stops early for a cylindrical form.
  Focus(page, IDC_AXIS_DIAMETER);
  Focus(page, IDC_GEOM_X);
  EXPECT_EQ(0.05, page.m_dTaper);
  EXPECT_EQ(10.0, page.m_dDiameter);  // not even read
  sheet->DestroyWindow();
}

TEST_F(AxisGeomPageTest, AnInvalidTaperStopsTheApplyBeforeAnythingIsCopied) {
  auto* sheet = NewHole();
  ASSERT_TRUE(sheet);
  auto& page = sheet->m_GeomPage;
  Type(&page, IDC_GEOM_NAME, "Tapered Hole");
  TaperedTenByTwenty(page, IDC_HOLE_TAPERED);
  Check(page, IDC_HOLE_BY_DIAMETER2);
  Enter(page, IDC_AXIS_DIAMETER2, "12");
  // Puts the limit at 5.29 degrees, below the cone's 5.72, so the taper is invalid before OK is
  // pressed.
  Enter(page, IDC_AXIS_HEIGHT2, "110");
  const int before = ChildCount(part);
  // True only says that the button was pressed. It is true for the refused apply as well as for
  // the accepted one further down, so the outcome is judged by the message and the child count.
  ASSERT_TRUE(qx::afx::PressButton(sheet->GetSafeHwnd(), IDOK));
  EXPECT_EQ(std::vector<std::string>{"Error: Parameters entered do not define a valid tapered feature"}, Boxes());
  EXPECT_EQ(before, ChildCount(part));
  // The name was typed too, and finding the old one shows that the taper check comes before the
  // page's values are copied to the feature object.
  EXPECT_NE("Tapered Hole", sheet->m_pFeatData->m_name.str());
  // The sheet stays open after the refusal, which is what lets the same entries be corrected and
  // applied below.
  EXPECT_TRUE(::IsWindow(sheet->GetSafeHwnd()));

  // A cone that stays open over the length is stored.
  qx::afx::Agent().ClearShown();
  // Raises the limit to 6.24 degrees, just above 5.72.
  Enter(page, IDC_AXIS_HEIGHT2, "90");
  ASSERT_TRUE(qx::afx::PressButton(sheet->GetSafeHwnd(), IDOK));
  EXPECT_TRUE(Boxes().empty());
  ASSERT_EQ(before + 1, ChildCount(part));
  // The new feature is appended, so its index equals the count taken before the apply.
  EXPECT_EQ("Tapered Hole", NameOf(Child(part, before)));
}

TEST_F(AxisGeomPageTest, AnExistingFeatureOpensWithItsFormAndDriver) {
  // Cylindrical: the other form is not offered, the taper controls hidden.
  auto* cylindrical = Open<CFeatHoleDialog>(hole, 0, part);
  ASSERT_TRUE(cylindrical);
  auto& plain = cylindrical->m_GeomPage;
  EXPECT_EQ(0, plain.m_nForm);
  // An existing feature cannot change its form, unlike a new one, where both radios are enabled.
  EXPECT_FALSE(Enabled(plain, IDC_HOLE_TAPERED));
  EXPECT_TRUE(Enabled(plain, IDC_HOLE_CYLINDRICAL));
  for (int id : kTaperControls) EXPECT_FALSE(Visible(plain, id)) << id;
  cylindrical->DestroyWindow();

  // Tapered without a given value: no driver, only the taper edit open.
  auto taperedHole = b.TaperedHole(part, "Cone", {0, 0, 0}, {0, 0, 1}, 5, 20, 0.1, 0);
  auto* tapered = Open<CFeatHoleDialog>(taperedHole, 0, part);
  ASSERT_TRUE(tapered);
  auto& cone = tapered->m_GeomPage;
  EXPECT_EQ(1, cone.m_nForm);
  // -1 stands for no driver, so none of the three radios below may be checked, although the form
  // itself is tapered.
  EXPECT_EQ(-1, cone.m_nTaperDriver);
  EXPECT_FALSE(Enabled(cone, IDC_HOLE_CYLINDRICAL));
  for (int id : kTaperControls) EXPECT_TRUE(Visible(cone, id)) << id;
  for (int id : {IDC_HOLE_BY_DIAMETER2, IDC_HOLE_BY_ANGLE, IDC_HOLE_BY_TAPER})
    EXPECT_EQ(0, static_cast<CButton*>(cone.GetDlgItem(id))->GetCheck()) << id;
  EXPECT_FALSE(Enabled(cone, IDC_AXIS_TAPER_ANGLE));
  EXPECT_FALSE(Enabled(cone, IDC_AXIS_DIAMETER2));
  EXPECT_TRUE(Enabled(cone, IDC_AXIS_TAPER));
  tapered->DestroyWindow();
}

TEST_F(AxisGeomPageTest, HeightResultsGoToThePendingHeightPickOnly) {
  struct Case {
    const char* edge;
    int button;  // 0: no height pick started
    double height, height2;
  };
  const Case cases[] = {
      {"no height pick pending", 0, 20, 3},
      {"Height pending", IDC_AXIS_PICK_HEIGHT, 7, 3},
      {"Height 2 pending", IDC_AXIS_PICK_HEIGHT2, 20, 7},
  };
  for (const Case& c : cases) {
    // A new sheet per case, so that a height pick left pending by one case cannot take the result
    // of the next.
    auto* sheet = NewHole();
    ASSERT_TRUE(sheet);
    auto& page = sheet->m_GeomPage;
    TaperedTenByTwenty(page, IDC_HOLE_TAPERED);
    Enter(page, IDC_AXIS_HEIGHT2, "3");
    // Pressing the button marks which of the two heights waits for a result. Both picks report
    // under the same code, so that mark alone decides where the value goes.
    if (c.button) {
      ASSERT_TRUE(qx::afx::PressButton(page.GetSafeHwnd(), c.button)) << c.edge;
    }
    double seven = 7;
    // 6 is the code of a height result. Without a pending pick it is dropped and the fields keep
    // 20 and 3.
    page.OnJtPickResult(6, &seven);
    EXPECT_EQ(c.height, page.m_dHeight) << c.edge;
    EXPECT_EQ(c.height2, page.m_dHeight2) << c.edge;
    // The mark is used up.
    double nine = 9;
    // The 9 must land nowhere: after the first result a field that took 7 still holds 7.
    page.OnJtPickResult(6, &nine);
    EXPECT_EQ(c.height, page.m_dHeight) << c.edge;
    EXPECT_EQ(c.height2, page.m_dHeight2) << c.edge;
    sheet->DestroyWindow();
  }
}

TEST_F(AxisGeomPageTest, ADerivePickFillsAxisAnchorAndDiameterButNeitherFormNorTaper) {
  auto* sheet = NewHole();
  ASSERT_TRUE(sheet);
  auto& page = sheet->m_GeomPage;
  TaperedTenByTwenty(page, IDC_HOLE_TAPERED);
  // This starts a feature pick and not a height pick, so no height field is waiting when a height
  // is reported.
  ASSERT_TRUE(qx::afx::PressButton(page.GetSafeHwnd(), IDC_GEOM_PICK_FEATURE));
  // What the actor reports for a conical face, in its order.
  double angle = 30, height2 = 4, axis[3] = {1, 0, 0}, anchor[3] = {5, 6, 7}, diameter = 3, height = 12;
  // The angle 30 and second height 4 come first and are dropped, as is the height 12 at the end.
  // Only axis, anchor and diameter reach the page.
  page.OnJtPickResult(18, &angle);
  page.OnJtPickResult(17, &height2);
  page.OnJtPickResult(2, axis);
  page.OnJtPickResult(1, anchor);
  page.OnJtPickResult(4, &diameter);
  page.OnJtPickResult(6, &height);
  // The diameter does change, from 10 to 3, along with axis and anchor. Comparing them as one
  // vector shows them together on a failure.
  EXPECT_EQ((std::vector<double>{1, 0, 0, 5, 6, 7, 3}),
            (std::vector<double>{page.m_dI, page.m_dJ, page.m_dK, page.m_dX, page.m_dY, page.m_dZ, page.m_dDiameter}));
  EXPECT_EQ(20.0, page.m_dHeight);
  EXPECT_EQ(0.0, page.m_dHeight2);
  EXPECT_EQ(1, page.m_nForm);
  // The angle as computed: a field nobody changed gives back every digit.
  EXPECT_EQ(5.724810452224941, page.m_dTaperAngle);
  // Still the taper of the old diameter, (10 - 8) / 20. Taking over the picked diameter of 3 does
  // not start a new derivation.
  EXPECT_EQ(0.1, page.m_dTaper);
  EXPECT_EQ(8.0, page.m_dDiameter2);
  int kind = 0;
  sheet->m_pFeatData->GetKind(&kind);
  // 11 is the tapered hole set by the radio, so the picked face does not change the kind of the
  // feature object either.
  EXPECT_EQ(11, kind);
  sheet->DestroyWindow();
}

}  // namespace
