// The element dispatch: the window of each type with the arguments it is
// built with, the places new and re-stored elements go, the pattern check
// and a tolerance opening its feature's sheet.
#include "tree_fixture.h"
#include "sheets/part/CAssemblyDialog.h"

namespace {

// Opens element windows over one process built in SetUp and checks what each window is handed. The
// tests go in through OpenElementDialog, through an item's properties or through a dispatched
// command, and the arguments of an opened window land in sheets, while message boxes are read back
// separately. Both records are cleared between the steps of a table, so that index 0 belongs to
// the current step. The expected positions are indexes among the children SetUp gives A, so adding
// or reordering one of those shifts the numbers in the tests.
class TreeDialogsTest : public TreeEditTest {
 protected:
  void SetUp() override {
    TreeEditTest::SetUp();
    // Process: A (P1 (Pin1 [size, position], Holes [pattern of holes,
    // Hole1]), Op1, Op2, P2, Grp (M1, M2), Group of M1 M2, Cu), Fx
    a = b.Assembly(nullptr, "A");
    p1 = b.Part(a, "P1");
    pin1 = b.Pin(p1, "Pin1", {0, 0, 0}, {0, 0, 1}, 1, 5);
    size = b.SizeTolerance(pin1, "Size", 1.9, 2.0);
    holes = b.Pattern(p1, "Holes", 2);
    hole1 = b.Hole(holes, "Hole1", {5, 0, 0}, {0, 0, 1}, 1, 5);
    // Creation order fixes the indexes under A that the position checks rely on: P1 0, Op1 1, Op2
    // 2, P2 3, Grp 4, Both 5, Cu 6.
    op1 = b.AssemblyOperation(a, "Op1");
    op2 = b.AssemblyOperation(a, "Op2");
    p2 = b.Part(a, "P2");
    grp = b.Group(a, "Grp");
    // Inside Grp the members count from 0 again, M1 0 and M2 1, apart from Grp's own index 4 under
    // A.
    m1 = b.Measurement(grp, "M1", AP_MEASURE_ZCOORD, {pin1}, {}, 0, 1);
    m2 = b.Measurement(grp, "M2", AP_MEASURE_ZCOORD, {pin1}, {}, 0, 1);
    group = b.MeasurementGroup(a, "Both", {m1, m2});
    custom = b.CustomOperation(a, "Cu", 2);
    fx = b.Fixture(nullptr, "Fx");
    Open();
  }
  CComPtr<IAPNode> a, p1, pin1, holes, hole1, op1, op2, p2, grp, m1, m2, group, custom, fx;
  CComPtr<IAPTolerance> size;
};

// A row names only the values it expects to be set; the rest must arrive as null or 0, so a stray
// container or group node fails the row too.
struct Expect {
  const char* sheet;
  IAPNode* container = nullptr;
  // Index of the sibling the element comes after, not its own index: Op2 is child 2 of A and is
  // expected at 1.
  int position = 0;
  IAPNode* groupNode = nullptr;
  // The same rule within groupNode: editing M2, member 1, expects 0, and a new member expects 1,
  // the index of the last one.
  int memberPosition = 0;
  int kind = 0;
};

// The parent passed for a new element may be the sibling it follows. A new assembly operation
// given P1 goes right after it, position 0, while a new measurement given P1 also passes Op1 and
// Op2, position 2. Given P2, a measurement passes Grp, Both and Cu to reach 6, the last child.
TEST_F(TreeDialogsTest, EachTypeBuildsItsWindowWithItsPlace) {
  struct Row {
    const char* what;
    IAPNode* element;
    long type;
    IAPNode* parent;
    BOOL create;
    Expect expect;
    const char* box;  // the placeholder's box, "" for a real window
  } rows[] = {
      {"new assembly op after a part (A)", nullptr, 6, p1, TRUE, {"CAsmOpDialog", a, 0}, ""},
      {"kinematic op edited (C)", op2, 15, a, FALSE, {"CKinematicAsmOpDialog", a, 1}, ""},
      {"custom assembly op edited (C)", custom, 10, a, FALSE, {"CCustomDialog", a, 5, nullptr, 0, 2}, ""},
      {"custom measurement op new (A)", nullptr, 11, p2, TRUE, {"CCustomDialog", a, 3, nullptr, 0, 1}, ""},
      {"measurement new after part and its operations (B)", nullptr, 7, p1, TRUE,
       {"CPt2PtMeasurementDialog", a, 2}, ""},
      {"measurement new after the last part (B)", nullptr, 7, p2, TRUE, {"CPt2PtMeasurementDialog", a, 6}, ""},
      {"measurement item edited in its group node", m2, 77, grp, FALSE,
       {"CPt2PtMeasurementDialog", a, 6, grp, 0}, ""},
      {"measurement new in a group node", nullptr, 7, grp, TRUE, {"CPt2PtMeasurementDialog", a, 6, grp, 1}, ""},
      {"measurement group new (D)", nullptr, 9, a, TRUE, {"CGroupMeasurementDialog", nullptr, 6}, ""},
      {"measurement group edited (D)", group, 9, a, FALSE, {"CGroupMeasurementDialog", nullptr, 4}, ""},
      {"assembly edited", a, 1, nullptr, FALSE, {"Document Preferences"}, ""},
      {"sub-assembly edited", a, 1, b.root(), FALSE, {"CAssemblyDialog"}, ""},
      {"part", p1, 91, a, FALSE, {"CPartDialog"}, ""},
      {"pattern", holes, 58, p1, FALSE, {"CPatternDialog"}, ""},
      {"group node", grp, 14, a, FALSE, {"CGroupNodeDialog"}, ""},
      {"SPC edited", p1, 12, a, FALSE, {"CSpcMeasPropertiesDialog"}, ""},
      {"SPC new", nullptr, 12, p1, TRUE, {"CSpcMeasurementDialog"}, ""},
      {"cycle dialog", p1, 150, a, FALSE, {"CCyclePointCloudDialog"}, ""},
      {"pin feature", pin1, 50, p1, FALSE, {"Feature"}, ""},
  };
  for (const Row& r : rows) {
    sheets.clear();
    qx::afx::Agent().ClearShown();
    Tree().OpenElementDialog(El(r.element), r.type, El(r.parent), r.create, FALSE);
    // Must stop the test on failure, since sheets[0] is read next.
    ASSERT_EQ(sheets.size(), 1u) << r.what;
    const qx::tree::SheetArgs& got = sheets[0];
    EXPECT_EQ(got.sheet, r.expect.sheet) << r.what;
    EXPECT_EQ(got.element, El(r.element)) << r.what;
    EXPECT_EQ(got.mode, r.create ? 1 : 0) << r.what;
    EXPECT_EQ(got.parent, El(r.parent)) << r.what;
    EXPECT_EQ(got.container, El(r.expect.container)) << r.what;
    EXPECT_EQ(got.position, r.expect.position) << r.what;
    EXPECT_EQ(got.groupNode, El(r.expect.groupNode)) << r.what;
    EXPECT_EQ(got.memberPosition, r.expect.memberPosition) << r.what;
    EXPECT_EQ(got.kind, r.expect.kind) << r.what;
    std::vector<std::string> boxes = BoxTexts();
    if (*r.box) {
      ASSERT_FALSE(boxes.empty()) << r.what;
      EXPECT_EQ(boxes.back(), std::string(r.box) + " is not available in this version.") << r.what;
    } else {
      // The streamed text is evaluated only when the check fails, so boxes[0] is not read from an
      // empty list.
      EXPECT_TRUE(boxes.empty()) << r.what << ": " << boxes[0];
    }
  }
}

TEST_F(TreeDialogsTest, TypesWithoutAWindowOpenNothing) {
  // These types answer 1, unlike the 0 and E_FAIL that refused calls give.
  for (long type : {2L, 13L, 16L, 56L, 79L, 82L, 87L}) {
    EXPECT_EQ(Tree().OpenElementDialog(El(fx), type, El(a), FALSE, FALSE), 1) << type;
  }
  EXPECT_TRUE(sheets.empty());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(TreeDialogsTest, RealSheetsAreBuiltForTheElement) {
  // The root is passed as parent because an assembly edited with no parent opens the document
  // preferences instead.
  Tree().OpenElementDialog(El(a), 1, El(b.root()), FALSE, FALSE);
  HWND sheet = qx::afx::FindWindowByCaption("Properties of Assembly");
  ASSERT_TRUE(sheet);
  // The cast is unchecked; only the caption found above vouches for the window's class.
  auto* dialog = static_cast<CAssemblyDialog*>(CWnd::FromHandle(sheet));
  EXPECT_EQ(dialog->m_nMode, 0);
  EXPECT_EQ(dialog->m_record->m_pElement.p, El(a));
}

// Two answers are told apart: 0 when the element or parent does not fit the type, E_FAIL when the
// place among the siblings cannot be found.
TEST_F(TreeDialogsTest, WrongElementsAndMissingPiecesOpenNothing) {
  EXPECT_EQ(Tree().OpenElementDialog(El(op1), 9, El(a), FALSE, FALSE), 0) << "not a measurement group";
  EXPECT_EQ(Tree().OpenElementDialog(El(op1), 7, El(a), FALSE, FALSE), 0) << "not a measurement";
  EXPECT_EQ(Tree().OpenElementDialog(nullptr, 6, El(a), FALSE, FALSE), 0) << "no element to edit";
  EXPECT_EQ(Tree().OpenElementDialog(El(op1), 6, nullptr, FALSE, FALSE), 0) << "no parent";
  // The root has no place for a new operation beside it.
  EXPECT_EQ(Tree().OpenElementDialog(nullptr, 6, El(b.root()), TRUE, FALSE), E_FAIL);
  // Op2 and A are a valid pair, so only the failing index lookup can cause this E_FAIL.
  qx::procmodel::InjectFault("IAPNode::FindChild", 1, E_FAIL);
  EXPECT_EQ(Tree().OpenElementDialog(El(op2), 6, El(a), FALSE, FALSE), E_FAIL);
  // Nothing is cleared along the way, so these two checks cover all the calls above.
  EXPECT_TRUE(sheets.empty());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(TreeDialogsTest, PatternTakesOnlyItsKindWhenCreatingAndEditing) {
  struct Case {
    IAPNode* element;
    long type;
    const char* refusal;  // "" when the sheet opens
  } cases[] = {
      {nullptr, 50, "Cannot add pin features to this pattern."},
      {nullptr, 59, "Cannot add pin features to this pattern."},
      {nullptr, 52, "Cannot add tab features to this pattern."},
      {nullptr, 53, "Cannot add slot features to this pattern."},
      {nullptr, 51, ""},
      {nullptr, 60, ""},
      {hole1, 51, ""},
  };
  for (const Case& c : cases) {
    sheets.clear();
    qx::afx::Agent().ClearShown();
    // A null element means create, so the table covers new features and, with Hole1, an edit.
    const int result = Tree().OpenElementDialog(El(c.element), c.type, El(holes), c.element == nullptr, FALSE);
    std::vector<std::string> boxes = BoxTexts();
    if (*c.refusal) {
      ASSERT_FALSE(boxes.empty()) << c.type;
      EXPECT_EQ(result, E_FAIL) << c.type;
      EXPECT_EQ(boxes, std::vector<std::string>{c.refusal});
      EXPECT_EQ(Boxes()[0].flags, 0x2030u);
      EXPECT_TRUE(sheets.empty());
    } else {
      EXPECT_TRUE(boxes.empty()) << c.type;
      EXPECT_EQ(sheets.size(), 1u) << c.type;
    }
  }
  // Editing a pin of a hole pattern is refused the same way.
  qx::afx::Agent().ClearShown();
  // Pin1 really lies under P1, where the same type opens its sheet; the pattern passed as parent
  // is what brings the refusal.
  EXPECT_EQ(Tree().OpenElementDialog(El(pin1), 50, El(holes), FALSE, FALSE), E_FAIL);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Cannot add pin features to this pattern."});
}

TEST_F(TreeDialogsTest, ToleranceOpensItsFeaturesSheet) {
  HTREEITEM item = Find("Process/A/P1/Pin1/Size");
  ASSERT_TRUE(item);
  EXPECT_TRUE(Tree().OnProperties(item, FALSE));
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].sheet, "Feature");
  // The sheet gets the feature one level above the tolerance, and so P1 as parent rather than
  // Pin1.
  EXPECT_EQ(sheets[0].element, El(pin1));
  EXPECT_EQ(sheets[0].parent, El(p1));
  EXPECT_EQ(sheets[0].mode, 0);
  qx::procmodel::InjectFault("IAPUtilities::GetFeatureType", 1, E_FAIL);
  // With the feature's type unreadable the call fails instead of opening some other sheet.
  EXPECT_EQ(Tree().OpenElementDialog(As<IAPElement>(size.p), 20, El(pin1), FALSE, FALSE), E_FAIL);
}

TEST_F(TreeDialogsTest, DatumsCommandOpensThePartSheetOnItsDatumsPage) {
  Tree().DispatchCommand(Find("Process/A/P1"), 32918);
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].sheet, "CPartDialog");
  EXPECT_TRUE(sheets[0].datumsPage);
  sheets.clear();
  // Passing TRUE here does not lead to a part sheet, because the root has its own window.
  Tree().OnProperties(Find("Process"), TRUE);
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].sheet, "Document Preferences") << "the root opens the preferences";
}

}  // namespace
