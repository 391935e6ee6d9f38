// The kinematic assembly operation sheet on a small two-part document: the
// rows it loads, Add and Modify, list moves, validation with its part
// lists, Apply and the store.
#include "sheets/operation/CKinematicAsmOpDialog.h"

#include <string>
#include <tuple>
#include <vector>

#include "afx/wm.h"
#include "asm_op_fixture.h"
#include "frame_fixture.h"
#include "procmodel/builder.h"
#include "picking/CFeaturePickActor.h"
#include "procmodel/journal.h"
#include "sheets/operation/KinematicOpResources.h"
#include "validator/CProcessValidator.h"

namespace {

using namespace qx::sheets::kinop;

// Names match exactly, including case and trailing blanks, and whatever does not match becomes
// code 0. Codes outside 0 to 4 are named like code 0 as well, so a round trip is faithful only for
// the five listed pairs.
TEST(KinematicTypeNames, BothWays) {
  const std::vector<std::pair<int, const char*>> names{
      {0, "Coincident"}, {1, "Tangent"}, {2, "Perpendicular"}, {3, "Parallel"}, {4, "Dimension"}};
  for (const auto& [code, name] : names) {
    EXPECT_EQ(name, CKinematicAsmOpConstraintPage::ConstraintTypeName(code).str());
    EXPECT_EQ(code, CKinematicAsmOpConstraintPage::ConstraintTypeFromName(name));
  }
  for (int code : {-1, 5, 99}) EXPECT_EQ("Coincident", CKinematicAsmOpConstraintPage::ConstraintTypeName(code).str());
  for (const char* text : {"", "dimension", "Dimension ", "Tangential"})
    EXPECT_EQ(0, CKinematicAsmOpConstraintPage::ConstraintTypeFromName(text)) << text;
}

// The tests share a document with two parts and the operation "Slide" holding two constraints
// between them. Rows reads what the page shows and Model what the document stores; most tests
// change the first through the page's buttons and then check whether the second followed. Open,
// Pick, Press and the sheet and page pointers come from the base fixture.
class KinematicOpTest : public AsmOpSheetTest<CKinematicAsmOpDialog, CKinematicAsmOpConstraintPage> {
 protected:
  // The order matters: Cover, Base and Slide become the root's children 0, 1 and 2, and insert
  // positions are computed from that. Slide's row 0 is a Coincident constraint without dimension
  // and row 1 a Dimension constraint of 2.5, so both kinds of row are at hand.
  void BuildDocument() override {
    cover = b.Part(nullptr, "Cover");
    face = b.Plane(cover, "Face", {0, 0, 0}, {0, 0, -1}, 10, 10);
    pin = b.Pin(cover, "Pin", {0, 0, 0}, {0, 0, -1}, 1, 5);
    base = b.Part(nullptr, "Base");
    top = b.Plane(base, "Top", {0, 0, 0}, {0, 0, 1}, 10, 10);
    hole = b.Hole(base, "Hole", {0, 0, 0}, {0, 0, 1}, 1.5, 5);
    op = b.KinematicOperation(nullptr, "Slide");
    b.KinematicConstraint(op, 0, 0.0, 60, face, top);
    b.KinematicConstraint(op, 4, 2.5, 100, pin, hole);
  }
  void TearDown() override {
    // Faults set on the host's journal are separate from those of the document model, and they
    // must be cleared while the base has not yet torn the host down.
    host->GetJournal().ClearFaults();
    AsmOpSheetTest::TearDown();
  }
  // An existing operation is opened with the index of the sibling before it, here 2 - 1 = 1.
  // OpenNew passes no element, mode 1 and Base's index, so a new operation lands right behind
  // Base.
  HWND OpenSlide() { return Open(op, IndexOf(op) - 1); }
  HWND OpenNew() { return Open(nullptr, IndexOf(base), 1); }
  std::vector<std::string> Rows(int id = IDC_KIN_CONSTRAINTS) {
    return qx::afx::ListItems(page->GetDlgItem(id)->m_hWnd);
  }
  bool Select(int row) { return qx::afx::SelectControlIndex(page->m_hWnd, IDC_KIN_CONSTRAINTS, row); }
  // The operation's constraints as "object>target type dimension weight".
  std::string Model(IAPNode* operation) {
    // Slide reads "Face>Top 0 0 60 Pin>Hole 4 2.5 100". A feature that cannot be fetched leaves
    // its name empty instead of ending the walk, and %g prints 2.5 where the list shows 2.500000.
    CComQIPtr<IAPOperation> o(operation);
    int n = 0;
    o->GetNumConstraints(&n);
    std::string out;
    for (int i = 0; i < n; ++i) {
      CComPtr<IAPConstraint> c;
      o->GetConstraint(i, &c);
      CComPtr<IAPFeature> f, t;
      char fn[64] = {}, tn[64] = {};
      if (SUCCEEDED(c->GetObjectFeature(0, &f)) && f) CComQIPtr<IAPElement>(f)->GetName(fn, sizeof fn);
      if (SUCCEEDED(c->GetTargetFeature(0, &t)) && t) CComQIPtr<IAPElement>(t)->GetName(tn, sizeof tn);
      CComQIPtr<IAPConstraint2> k(c);
      int type = 0, weight = 0;
      double dimension = 0;
      k->GetKinematicType(&type);
      k->GetDimension(&dimension);
      k->GetWeight(&weight);
      char text[160];
      std::snprintf(text, sizeof text, "%s%s>%s %d %g %d", i ? " " : "", fn, tn, type, dimension, weight);
      out += text;
    }
    return out;
  }

  CComPtr<IAPNode> cover, face, pin, base, top, hole, op;
};

TEST_F(KinematicOpTest, OpensWithNineColumnsTheNameColumnsLockedAndThePartLists) {
  ASSERT_TRUE(OpenSlide());
  CString title;
  sheet->GetWindowText(title);
  EXPECT_EQ("Kinematic Assembly Operation Properties", title.str());
  EXPECT_EQ("Slide", Text(IDC_NAME));
  EXPECT_EQ(Rows(), (std::vector<std::string>{
                        "Cover:Face | Base:Top | Coincident |  | 60 | Cover:Face | Process:Cover:Face | Base:Top | "
                        "Process:Base:Top",
                        "Cover:Pin | Base:Hole | Dimension | 2.500000 | 100 | Cover:Pin | Process:Cover:Pin | "
                        "Base:Hole | Process:Base:Hole"}));
  // Columns 5 to 8 hold the short and long compound names of the object and the target. They are
  // data kept in the row, hidden by a width of 0.
  for (int c = 5; c <= 8; ++c) EXPECT_EQ(0, page->m_constraintList.GetColumnWidth(c)) << c;
  // Hidden columns must stay hidden: a drag on the divider of column 6 is refused, and its width
  // is checked again below.
  EXPECT_FALSE(qx::afx::DragHeaderDivider(page->m_constraintList.GetHeaderCtrl()->m_hWnd, 6, 90));
  EXPECT_EQ(0, page->m_constraintList.GetColumnWidth(6));
  EXPECT_EQ(Rows(IDC_DYNAMIC_PARTS), (std::vector<std::string>{"Cover | Process:Cover"}));
  EXPECT_EQ(Rows(IDC_STATIC_PARTS), (std::vector<std::string>{"Base | Process:Base"}));
  // Part lists have a short-name and a long-name column; while short names are on, the first has
  // the full width and the second none.
  EXPECT_EQ(180, page->m_dynamicPartsList.GetColumnWidth(0));
  EXPECT_EQ(0, page->m_dynamicPartsList.GetColumnWidth(1));
  for (int id : {IDC_VALIDATE, IDC_CONSTRAINT_TYPE, IDC_DIMENSION, IDC_WEIGHT}) EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_EQ("Coincident", page->m_constraintList.GetItemText(0, 2).str());
  EXPECT_EQ(5u, qx::afx::ListItems(page->GetDlgItem(IDC_CONSTRAINT_TYPE)->m_hWnd).size());
}

TEST_F(KinematicOpTest, StoredTypesDimensionsAndWeightsShowAsTheRowsKeepThem) {
  struct Case {
    int type;
    double dimension;
    int weight;
    const char *typeText, *dimensionText, *weightText;
  };
  // Dimensions of zero or less show as blank, so -3.0 becomes "". Weights outside 0 to 100 show as
  // 100, which covers both 150 and -1, while 0 itself is kept. Type 7 has no name and gives an
  // empty cell, unlike ConstraintTypeName, which would answer "Coincident".
  const Case cases[] = {
      {0, 0.0, 0, "Coincident", "", "0"},           {1, 1.25, 100, "Tangent", "1.250000", "100"},
      {2, -3.0, 150, "Perpendicular", "", "100"},   {3, 0.5, -1, "Parallel", "0.500000", "100"},
      {4, 0.0, 40, "Dimension", "", "40"},          {7, 2.0, 50, "", "2.000000", "50"},
  };
  CComPtr<IAPNode> many = b.KinematicOperation(nullptr, "Many");
  for (const Case& c : cases) b.KinematicConstraint(many, c.type, c.dimension, c.weight, face, top);
  ASSERT_TRUE(Open(many, IndexOf(many) - 1));
  ASSERT_EQ(std::size(cases), Rows().size());
  for (size_t i = 0; i < std::size(cases); ++i) {
    const int r = static_cast<int>(i);
    EXPECT_EQ(cases[i].typeText, page->m_constraintList.GetItemText(r, 2).str()) << i;
    EXPECT_EQ(cases[i].dimensionText, page->m_constraintList.GetItemText(r, 3).str()) << i;
    EXPECT_EQ(cases[i].weightText, page->m_constraintList.GetItemText(r, 4).str()) << i;
  }
  // Apply stores from the rows' texts, so what the list normalised reaches the document: -3.0 is
  // stored as 0 and the weights 150 and -1 as 100.
  ASSERT_TRUE(sheet->PressButton(PSBTN_APPLYNOW));
  // An unknown type and an out-of-range weight store as Coincident and 100.
  EXPECT_EQ(Model(many),
            "Face>Top 0 0 0 Face>Top 1 1.25 100 Face>Top 2 0 100 Face>Top 3 0.5 100 Face>Top 4 0 40 Face>Top 0 2 50");
}

TEST_F(KinematicOpTest, AddAndModifyCheckTheirInputAndResetTheCurrentConstraint) {
  const std::string header = "Error: The follow errors have occurred: \n\n";
  struct Case {
    IAPNode *object, *target;
    int type;
    const char* dimension;
    const char* weight;
    std::vector<std::string> boxes;
    const char* row;  // the added row's columns 2 to 4, null: none added
  };
  // Missing ends are reported together in one box. A dimension must be above zero only for type 4;
  // type 3 with "0" is accepted and its cell stays blank. A weight of 150 brings up a box, but the
  // row is still added, with 100.
  const std::vector<Case> cases{
      {nullptr, nullptr, 0, "0", "100",
       {header + "The Object Feature is required. \nThe Target Feature is required. \n"}, nullptr},
      {face, nullptr, 0, "0", "100", {header + "The Target Feature is required. \n"}, nullptr},
      {pin, hole, 4, "0", "100", {"Error: Dimension value must be positive. \n"}, nullptr},
      {pin, hole, 4, "-1.5", "100", {"Error: Dimension value must be positive. \n"}, nullptr},
      {pin, hole, 4, "2.5", "80", {}, "Dimension | 2.500000 | 80"},
      {face, top, 3, "0", "100", {}, "Parallel |  | 100"},
      {face, top, 1, "0", "150", {std::string(AfxGetAppName()) + ": Please enter an integer between 0 and 100."}, "Tangent |  | 100"},
  };
  for (const Case& c : cases) {
    // Every case starts on a new sheet and ends with Cancel, so no row or pick carries over to the
    // next one.
    ASSERT_TRUE(OpenNew());
    if (c.object) Pick(0, c.object);
    if (c.target) Pick(1, c.target);
    // The fields open once both ends are there.
    EXPECT_EQ(c.object && c.target, Enabled(IDC_CONSTRAINT_TYPE));
    if (c.object && c.target) {
      ASSERT_TRUE(qx::afx::SelectControlIndex(page->m_hWnd, IDC_CONSTRAINT_TYPE, c.type));
      EXPECT_EQ(c.type == 4, Enabled(IDC_DIMENSION));
      // The dimension field is open only for type 4, so the other cases leave it alone.
      if (c.type == 4) {
        ASSERT_TRUE(qx::afx::SetControlText(page->m_hWnd, IDC_DIMENSION, c.dimension));
      }
      ASSERT_TRUE(qx::afx::SetControlText(page->m_hWnd, IDC_WEIGHT, c.weight));
    }
    // Leaves only the boxes that Add itself causes. For the weight of 150 this means the box comes
    // from Add and not from typing the text.
    qx::afx::Agent().ClearShown();
    ASSERT_TRUE(Press(IDC_ADD));
    EXPECT_EQ(c.boxes, BoxTexts()) << c.dimension << " " << c.weight;
    const std::vector<std::string> rows = Rows();
    if (!c.row) {
      EXPECT_TRUE(rows.empty());
    } else {
      ASSERT_EQ(1u, rows.size());
      // A search and not a comparison, because the full row also holds the compound names on both
      // sides of these three columns.
      EXPECT_NE(std::string::npos, rows[0].find(c.row)) << rows[0];
      EXPECT_EQ("", Text(IDC_OBJECT));
      EXPECT_EQ(0.0, page->m_dDimension);
      EXPECT_EQ("100", Text(IDC_WEIGHT));
      EXPECT_EQ(0, page->m_nConstraintType);
      // The status is cleared by writing 27 blanks, not an empty text, so a comparison with ""
      // would fail.
      EXPECT_EQ(std::string(27, ' '), Text(IDC_STATUS));
      for (int id : {IDC_VALIDATE, IDC_CONSTRAINT_TYPE, IDC_WEIGHT, IDC_DIMENSION}) EXPECT_FALSE(Enabled(id)) << id;
      EXPECT_TRUE(page->IsModified());
    }
    sheet->PressButton(PSBTN_CANCEL);
  }
}

TEST_F(KinematicOpTest, ModifyRewritesOnlyASelectedRow) {
  ASSERT_TRUE(OpenSlide());
  // Both ends are valid here, so the missing selection is the one thing that keeps Modify from
  // changing a row.
  Pick(0, pin);
  Pick(1, top);
  ASSERT_TRUE(Press(IDC_MODIFY));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ("Cover:Face", page->m_constraintList.GetItemText(0, 0).str()) << "nothing selected: nothing changed";
  // Selecting a row loads it over the picks made above: the object goes back from Pin to Face.
  ASSERT_TRUE(Select(0));
  EXPECT_EQ("Cover:Face", Text(IDC_OBJECT));
  EXPECT_EQ("60", Text(IDC_WEIGHT));
  EXPECT_TRUE(Enabled(IDC_WEIGHT));
  EXPECT_FALSE(Enabled(IDC_DIMENSION));
  // Only the object is replaced; the target Top stays from the row load. The hidden name columns
  // must change along with column 0, which the full row text below proves.
  Pick(0, pin);
  ASSERT_TRUE(qx::afx::SetControlText(page->m_hWnd, IDC_WEIGHT, "30"));
  ASSERT_TRUE(Press(IDC_MODIFY));
  EXPECT_EQ(Rows()[0], "Cover:Pin | Base:Top | Coincident |  | 30 | Cover:Pin | Process:Cover:Pin | Base:Top | "
                       "Process:Base:Top");
  // A successful Modify drops the selection, so pressing it again would not rewrite the same row.
  EXPECT_EQ(0u, page->m_constraintList.GetItemState(0, LVIS_SELECTED));
  EXPECT_FALSE(Enabled(IDC_VALIDATE));
}

TEST_F(KinematicOpTest, AFailedNameLookupAddsOrChangesNothing) {
  ASSERT_TRUE(OpenSlide());
  const std::vector<std::string> before = Rows();
  for (int button : {IDC_ADD, IDC_MODIFY}) {
    // Row 1 is selected for Add too, so the same starting point serves both buttons and Modify has
    // a row it could damage.
    ASSERT_TRUE(Select(1));
    Pick(0, face);
    Pick(1, hole);
    // Coincident needs no dimension, so the input checks let the button through to the name lookup
    // that fails.
    ASSERT_TRUE(qx::afx::SelectControlIndex(page->m_hWnd, IDC_CONSTRAINT_TYPE, 0));
    // Set after the row load and the picks, so that the fault is there for the button press. Rows
    // must then be unchanged in every column, not half written.
    qx::procmodel::InjectFault("IAPDocument::GetCompoundNameForNode2", 1, E_FAIL);
    ASSERT_TRUE(Press(button));
    qx::procmodel::ClearFaults();
    EXPECT_EQ(before, Rows()) << button;
  }
}

TEST_F(KinematicOpTest, MoveRowInsertsBeforeTheTargetIndexAndKeepsEveryText) {
  CComPtr<IAPNode> three = b.KinematicOperation(nullptr, "Three");
  b.KinematicConstraint(three, 0, 0.0, 10, face, top);
  b.KinematicConstraint(three, 4, 1.5, 20, pin, hole);
  b.KinematicConstraint(three, 3, 0.0, 30, face, hole);
  ASSERT_TRUE(Open(three, IndexOf(three) - 1));
  const std::vector<std::string> original = Rows();
  struct Case {
    int from, to;
    BOOL moved;
    std::vector<int> order;
  };
  // The target index counts rows before the move, so 0 to 2 puts the row between the old rows 1
  // and 2, giving 1, 0, 2. Index 3, the row count, means the end. A move onto itself, a source of
  // -1 and a target of 4 return FALSE and change nothing.
  const Case cases[] = {
      {0, 2, TRUE, {1, 0, 2}}, {0, 3, TRUE, {1, 2, 0}}, {2, 0, TRUE, {2, 0, 1}}, {2, 1, TRUE, {0, 2, 1}},
      {1, 1, FALSE, {0, 1, 2}}, {-1, 0, FALSE, {0, 1, 2}}, {0, 4, FALSE, {0, 1, 2}}, {1, 3, TRUE, {0, 2, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.moved, page->MoveRow(c.from, c.to)) << c.from << "->" << c.to;
    std::vector<std::string> expected;
    // order lists, for each new position, the row that stood there originally.
    for (int i : c.order) expected.push_back(original[static_cast<size_t>(i)]);
    EXPECT_EQ(expected, Rows()) << c.from << "->" << c.to;
    // Back to the original order for the next case.
    page->m_constraintList.DeleteAllItems();
    // Rebuilds the rows from the saved texts by cutting at " | ". The ninth column has no
    // separator after it, so find gives npos and the whole rest is taken.
    for (size_t r = 0; r < original.size(); ++r) {
      page->m_constraintList.InsertItem(static_cast<int>(r), "");
      std::string rest = original[r];
      for (int col = 0; col < 9; ++col) {
        const size_t bar = rest.find(" | ");
        page->m_constraintList.SetItemText(static_cast<int>(r), col, rest.substr(0, bar).c_str());
        rest = bar == std::string::npos ? "" : rest.substr(bar + 3);
      }
    }
    // Guards the rebuild itself: a mistake there would otherwise look like a failure of the next
    // move.
    ASSERT_EQ(original, Rows());
  }
}

TEST_F(KinematicOpTest, MoveUpAndDownWrapSelectAndLoadTheMovedRow) {
  CComPtr<IAPNode> three = b.KinematicOperation(nullptr, "Three");
  b.KinematicConstraint(three, 0, 0.0, 10, face, top);
  b.KinematicConstraint(three, 4, 1.5, 20, pin, hole);
  b.KinematicConstraint(three, 3, 0.0, 30, face, hole);
  struct Case {
    int select, button;
    std::vector<std::string> weights;  // column 4 in row order
    int selectedAfter;
    const char* weightShown;
  };
  // The weights 10, 20 and 30 serve as row marks. Moving row 0 up wraps it to the end, giving 20,
  // 30, 10 with row 2 selected; moving row 2 down wraps it to the front.
  const Case cases[] = {
      {0, IDC_MOVE_UP, {"20", "30", "10"}, 2, "10"},
      {2, IDC_MOVE_DOWN, {"30", "10", "20"}, 0, "30"},
      {1, IDC_MOVE_DOWN, {"10", "30", "20"}, 2, "20"},
      {1, IDC_MOVE_UP, {"20", "10", "30"}, 0, "20"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Open(three, IndexOf(three) - 1));
    ASSERT_TRUE(Select(c.select));
    ASSERT_TRUE(Press(c.button));
    std::vector<std::string> weights;
    for (int r = 0; r < 3; ++r) weights.push_back(page->m_constraintList.GetItemText(r, 4).str());
    EXPECT_EQ(c.weights, weights) << c.select << " " << c.button;
    // The selection mark and the selected state are separate in a list control, so both have to
    // follow the row.
    EXPECT_EQ(c.selectedAfter, page->m_constraintList.GetSelectionMark());
    EXPECT_TRUE(page->m_constraintList.GetItemState(c.selectedAfter, LVIS_SELECTED));
    // The moved row is loaded again after the move, so the field shows its weight and not that of
    // the row now in its old place.
    EXPECT_EQ(c.weightShown, Text(IDC_WEIGHT));
    EXPECT_TRUE(page->IsModified());
    sheet->PressButton(PSBTN_CANCEL);
  }
  ASSERT_TRUE(OpenSlide());
  // Takes the row out of the list directly, leaving one row, for which wrapping would lead back to
  // the same place.
  page->m_constraintList.DeleteItem(1);
  ASSERT_TRUE(Select(0));
  const std::vector<std::string> one = Rows();
  ASSERT_TRUE(Press(IDC_MOVE_UP));
  ASSERT_TRUE(Press(IDC_MOVE_DOWN));
  EXPECT_EQ(one, Rows()) << "one row does not move";
}

TEST_F(KinematicOpTest, ARowLoadReadsWhatItCanOfItsTexts) {
  struct Case {
    const char *type, *dimension, *weight;
    int typeLoaded;
    double dimensionLoaded;
    int weightLoaded;
  };
  // Numbers are read from the front as far as they make sense: " 2.5mm" gives 2.5, "42%" gives 42
  // and "1e1" gives 10. Text without a leading number gives 0. Type names must match exactly, so
  // "tangent" loads as 0.
  const Case cases[] = {
      {"Parallel", " 2.5mm", "42%", 3, 2.5, 42},
      {"Bogus", "abc", "x7", 0, 0.0, 0},
      {"tangent", "", "", 0, 0.0, 0},
      {"Dimension", "1e1", "+5", 4, 10.0, 5},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(OpenSlide());
    // Written straight into the cells, past the checks of Add and Modify, since those would not
    // let such texts in.
    page->m_constraintList.SetItemText(0, 2, c.type);
    page->m_constraintList.SetItemText(0, 3, c.dimension);
    page->m_constraintList.SetItemText(0, 4, c.weight);
    ASSERT_TRUE(Select(0));
    EXPECT_EQ(c.typeLoaded, page->m_nConstraintType) << c.type;
    EXPECT_EQ(c.dimensionLoaded, page->m_dDimension) << c.dimension;
    EXPECT_EQ(c.weightLoaded, page->m_nWeight) << c.weight;
    EXPECT_EQ(c.typeLoaded == 4, Enabled(IDC_DIMENSION));
    sheet->PressButton(PSBTN_CANCEL);
  }
  // A row whose object left the document loads nothing.
  ASSERT_TRUE(OpenSlide());
  // Only the object Pin goes; the target Hole is still in the document. Neither end may be loaded,
  // so a row load takes both features or none.
  ASSERT_HRESULT_SUCCEEDED(b.document()->RemoveChild(cover, pin));
  ASSERT_TRUE(Select(1));
  EXPECT_FALSE(page->m_pObjectNode);
  EXPECT_FALSE(page->m_pTargetNode);
  EXPECT_EQ("", Text(IDC_OBJECT));
  EXPECT_EQ("100", Text(IDC_WEIGHT));
}

TEST_F(KinematicOpTest, SwapClearAndRemove) {
  ASSERT_TRUE(OpenSlide());
  Pick(0, pin);
  ASSERT_TRUE(Press(IDC_SWAP));
  EXPECT_EQ("Cover:Pin", Text(IDC_OBJECT)) << "only with both ends";
  Pick(1, hole);
  ASSERT_TRUE(Press(IDC_SWAP));
  EXPECT_EQ("Base:Hole", Text(IDC_OBJECT));
  // Compares the node as well as the text, so a swap of the two labels alone would not pass.
  EXPECT_EQ(hole.p, page->m_pObjectNode.p);
  // Swap touches the current constraint and no row, so there is nothing yet for Apply to store.
  EXPECT_FALSE(page->IsModified());
  ASSERT_TRUE(Press(IDC_CLEAR));
  EXPECT_EQ("", Text(IDC_OBJECT));
  EXPECT_FALSE(page->m_pTargetNode);
  ASSERT_TRUE(Press(IDC_REMOVE));
  EXPECT_EQ(2u, Rows().size()) << "nothing selected";
  ASSERT_TRUE(Select(1));
  ASSERT_TRUE(Press(IDC_REMOVE));
  EXPECT_EQ(1u, Rows().size());
  EXPECT_FALSE(Enabled(IDC_VALIDATE));
  EXPECT_TRUE(page->IsModified());
}

TEST_F(KinematicOpTest, NormalsOnlyWhileBothCurrentFeaturesAreHeld) {
  CComPtr<IAPNode> flat = b.KinematicOperation(nullptr, "Flat");
  b.KinematicConstraint(flat, 0, 0.0, 100, face, top);
  ASSERT_TRUE(Open(flat, IndexOf(flat) - 1));
  auto& journal = host->GetJournal();
  // Recording starts after Open, so calls made during the set-up are not counted. Each full
  // showing counts two calls, one for each feature.
  journal.Enable(true);
  // The set-up leaves the last row's features current.
  ASSERT_TRUE(Press(IDC_SHOW_NORMALS));
  EXPECT_EQ(2u, journal.Names("IProcessViewManager3::ShowNormal").size());
  ASSERT_TRUE(Press(IDC_CLEAR));
  // Empties the record after Clear, so that the next check sees only what the button does without
  // current features.
  journal.Clear();
  ASSERT_TRUE(Press(IDC_SHOW_NORMALS));
  EXPECT_TRUE(journal.Names("IProcessViewManager3::ShowNormal").empty());
  ASSERT_TRUE(Select(0));
  EXPECT_EQ(2u, journal.Names("IProcessViewManager3::ShowNormal").size()) << "a row load shows both";
  journal.Clear();
  ASSERT_TRUE(Press(IDC_HIDE_NORMALS));
  EXPECT_EQ(2u, journal.Names("IProcessViewManager3::RemoveNormal").size());
  journal.Enable(false);
}

TEST_F(KinematicOpTest, LongNamesEverywhereAndOnlyTheFieldsWithoutRows) {
  ASSERT_TRUE(OpenSlide());
  // With rows present the switch rewrites the visible name cells and swaps the widths of the part
  // list columns, from 180 and 0 to 0 and 180.
  ASSERT_TRUE(Press(IDC_LONG_NAMES));
  EXPECT_EQ("Process:Cover:Face", page->m_constraintList.GetItemText(0, 0).str());
  EXPECT_EQ("Process:Base:Hole", page->m_constraintList.GetItemText(1, 1).str());
  EXPECT_EQ(0, page->m_staticPartsList.GetColumnWidth(0));
  EXPECT_EQ(180, page->m_staticPartsList.GetColumnWidth(1));
  sheet->PressButton(PSBTN_CANCEL);
  ASSERT_TRUE(OpenNew());
  Pick(0, face);
  ASSERT_TRUE(Press(IDC_LONG_NAMES));
  EXPECT_EQ("Process:Cover:Face", Text(IDC_OBJECT));
  // Without rows the part lists keep both columns at 150; only the name fields switch to long
  // names.
  EXPECT_EQ(150, page->m_dynamicPartsList.GetColumnWidth(0));
  EXPECT_EQ(150, page->m_dynamicPartsList.GetColumnWidth(1));
}

TEST_F(KinematicOpTest, ValidationOutcomesAndPartLists) {
  CComPtr<IAPNode> loose = b.KinematicOperation(nullptr, "Loose");
  CComPtr<IAPNode> inside = b.KinematicOperation(nullptr, "Inside");
  // Face and Pin both belong to Cover, so Cover counts as dynamic and no part is left to be
  // static.
  b.KinematicConstraint(inside, 0, 0.0, 100, face, pin);
  struct Case {
    IAPNode* operation;
    const char* fault;  // a validator method made to fail
    const char* status;
    std::vector<std::string> boxes;
    std::vector<std::string> dynamicParts, staticParts;
  };
  const std::string errors = "Validation Error: The follow errors have occurred: \n\n";
  // "Incomplete" covers a missing constraint, missing static parts and a failing validator call,
  // the last without a box. If only the error text cannot be fetched, the status is "Completed:
  // Failure" and a substitute message takes its place.
  const std::vector<Case> cases{
      {op, nullptr, "Validation Completed: Successful ", {}, {"Cover | Process:Cover"}, {"Base | Process:Base"}},
      // No constraint: the failure's box; no dynamic parts, the lists stay.
      {loose, nullptr, "Validation incomplete. ", {errors + "has no constraint\n"}, {}, {}},
      {inside, nullptr, "Validation incomplete. ", {"Error: Cannot find static (fixed) parts.)."},
       {"Cover | Process:Cover"}, {}},
      {loose, "IValidationError::GetError", "Validation Completed: Failure ",
       {errors + "Can not retreive validation messages.\n"}, {}, {}},
      {op, "IProcessValidator2::ValidateKinematicOperation", "Validation incomplete. ", {}, {}, {}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Open(c.operation, IndexOf(c.operation) - 1));
    // Apply is needed first: it opens the Validate button and empties the part lists, so any parts
    // found later were put there by Validate.
    ASSERT_TRUE(sheet->PressButton(PSBTN_APPLYNOW));
    EXPECT_TRUE(Rows(IDC_DYNAMIC_PARTS).empty()) << "Apply empties the part lists";
    ASSERT_TRUE(Enabled(IDC_VALIDATE));
    qx::afx::Agent().ClearShown();
    // Set after Apply and cleared right after the press, so it can affect only this validation.
    if (c.fault) qx::validator::InjectFault(c.fault, 1, E_FAIL);
    ASSERT_TRUE(Press(IDC_VALIDATE));
    qx::validator::ClearFaults();
    EXPECT_EQ(c.status, Text(IDC_STATUS));
    EXPECT_EQ(c.boxes, BoxTexts());
    EXPECT_EQ(c.dynamicParts, Rows(IDC_DYNAMIC_PARTS));
    EXPECT_EQ(c.staticParts, Rows(IDC_STATIC_PARTS));
    sheet->PressButton(PSBTN_CANCEL);
  }
}

TEST_F(KinematicOpTest, TwoAppliesOfANewOperationMakeOneNode) {
  ASSERT_TRUE(OpenNew());
  EXPECT_EQ("KinematicAssemblyOperation", Text(IDC_NAME));
  EXPECT_TRUE(Rows(IDC_DYNAMIC_PARTS).empty());
  Pick(0, pin);
  Pick(1, hole);
  ASSERT_TRUE(qx::afx::SelectControlIndex(page->m_hWnd, IDC_CONSTRAINT_TYPE, 4));
  ASSERT_TRUE(qx::afx::SetControlText(page->m_hWnd, IDC_DIMENSION, "2.5"));
  ASSERT_TRUE(Press(IDC_ADD));
  ASSERT_TRUE(sheet->PressButton(PSBTN_APPLYNOW));
  // The second Apply must update the node that the first one made. If the page forgot it, a fifth
  // child would appear under the root.
  ASSERT_TRUE(sheet->PressButton(PSBTN_APPLYNOW));
  int children = 0;
  b.root()->GetNumChildren(&children);
  EXPECT_EQ(4, children) << "Cover, Base, Slide and one new operation";
  IAPElement* created = page->m_pData->m_pElement;
  ASSERT_TRUE(created);
  CComQIPtr<IAPNode> node(created);
  // Base is child 1, so the new operation becomes child 2 and Slide moves on to 3.
  EXPECT_EQ(IndexOf(base) + 1, IndexOf(node));
  EXPECT_EQ("Pin>Hole 4 2.5 100", Model(node));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(KinematicOpTest, AStaleNameKeepsItsRowAndTheStoreRefusesBeforeChangingAnything) {
  CComPtr<IAPNode> gone = b.Plane(base, "Gone", {0, 0, 0}, {0, 0, 1}, 5, 5);
  CComPtr<IAPNode> stale = b.KinematicOperation(nullptr, "Stale");
  b.KinematicConstraint(stale, 0, 0.0, 70, face, gone);
  b.KinematicConstraint(stale, 4, 3.0, 90, pin, hole);
  // The constraint still holds the plane after it is taken out of Base. Without a parent its
  // compound name is just "Gone", which no lookup from the root can find.
  ASSERT_HRESULT_SUCCEEDED(b.document()->RemoveChild(base, gone));
  ASSERT_TRUE(Open(stale, IndexOf(stale) - 1));
  ASSERT_EQ(2u, Rows().size());
  EXPECT_EQ("Gone", page->m_constraintList.GetItemText(0, 8).str()) << "a detached node's name finds nothing";
  EXPECT_EQ("Base:Hole", page->m_constraintList.GetItemText(1, 1).str()) << "the set-up went on";
  EXPECT_EQ(Rows(IDC_DYNAMIC_PARTS), (std::vector<std::string>{"Cover | Process:Cover"}));
  const std::string model = Model(stale);
  // The ends of every row are checked before anything is written, so the sound second constraint
  // is not stored either. The box counts from 1: constraint 1 is row 0.
  ASSERT_TRUE(sheet->PressButton(PSBTN_APPLYNOW));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error: Constraint 1 uses Gone as its target feature, "
                                                  "which is no longer in the document. Remove the constraint or pick "
                                                  "another feature."}));
  EXPECT_EQ(model, Model(stale));
  qx::afx::Agent().ClearShown();
  // OK runs into the same refusal and shows its own single box; closing here would lose the user's
  // rows.
  ASSERT_TRUE(sheet->PressButton(PSBTN_OK));
  EXPECT_EQ(1u, Boxes().size());
  EXPECT_TRUE(::IsWindow(sheet->m_hWnd)) << "a failed store keeps the sheet open";
}

TEST_F(KinematicOpTest, ApplyWithoutTheDocumentKeepsTheRecordAndTheSheet) {
  ASSERT_TRUE(OpenSlide());
  const std::string model = Model(op);
  int before = 0;
  // The count in the page's record is compared because a store that emptied the record before it
  // had the document would lose the constraints when this fault strikes.
  page->m_pData->GetNumConstraints(&before);
  // The first look is the rows' check; the page's apply makes the second.
  host->GetJournal().InjectFault("IProcessViewManager::GetProcessDoc", 2, E_FAIL);
  ASSERT_TRUE(sheet->PressButton(PSBTN_APPLYNOW));
  int after = 0;
  page->m_pData->GetNumConstraints(&after);
  EXPECT_EQ(before, after);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error: Failure to write the Assembly Operation to the document."}));
  EXPECT_EQ(model, Model(op));
  EXPECT_TRUE(::IsWindow(sheet->m_hWnd));
}

TEST_F(KinematicOpTest, AColonInTheNameStoresNothingAndOkStaysOpen) {
  ASSERT_TRUE(OpenSlide());
  // Compound names join their levels with a colon, as in "Process:Cover:Face", so a name
  // containing one could not be told from two levels.
  ASSERT_TRUE(qx::afx::SetControlText(page->m_hWnd, IDC_NAME, "A:B"));
  ASSERT_TRUE(sheet->PressButton(PSBTN_OK));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error: Invalid character (:) found in name."}));
  EXPECT_TRUE(::IsWindow(sheet->m_hWnd));
  char name[32] = {};
  CComQIPtr<IAPElement>(op)->GetName(name, sizeof name);
  EXPECT_STREQ("Slide", name);
}

// The listener's running feature pick, which only derived classes see.
struct PickAccess : CPickListener {
  // Naming the protected member through the derived class satisfies the access check, and the
  // resulting member pointer works on any CPickListener. The returned pointer carries no reference
  // of its own: callers must not release it or keep it beyond the pick.
  static IFeaturePickActor* Running(CPickListener* listener) { return (listener->*&PickAccess::m_spFeaturePickActor).p; }
};

TEST_F(KinematicOpTest, ArrowsOfferEveryFeatureTypeButTheGeneralSurface) {
  // The arrows create their actor through its class id, so the class has to be registered before
  // one is pressed. It is revoked again at the end, after the sheet is gone.
  ASSERT_TRUE(SUCCEEDED(qx::RegisterClass<CFeaturePickActor>(CLSID_FeaturePickActor)));
  ASSERT_TRUE(OpenNew());
  for (int button : {IDC_PICK_OBJECT, IDC_PICK_TARGET}) {
    ASSERT_TRUE(Press(button));
    IFeaturePickActor* running = PickAccess::Running(page);
    ASSERT_TRUE(running) << button;
    // Valid because the class registered above is the one that made this object.
    auto* actor = static_cast<CFeaturePickActor*>(running);
    // Both arrows must offer the same eight types; what tells them apart is the end they fill, 0
    // for the object and 1 for the target.
    EXPECT_EQ(actor->Types(), (std::vector<int>{50, 51, 52, 53, 54, 55, 59, 60})) << button;
    EXPECT_EQ(button == IDC_PICK_OBJECT ? 0 : 1, page->m_nPickEnd);
  }
  sheet->PressButton(PSBTN_CANCEL);
  qx::RevokeClassObject(CLSID_FeaturePickActor);
}

TEST_F(KinematicOpTest, PicksOutsideTheParentAssemblyAreRefused) {
  CComPtr<IAPNode> sub = b.Assembly(nullptr, "Sub");
  CComPtr<IAPNode> inner = b.Part(sub, "Inner");
  CComPtr<IAPNode> innerFace = b.Plane(inner, "InnerFace", {0, 0, 0}, {0, 0, 1}, 5, 5);
  CComPtr<IAPNode> inSub = b.KinematicOperation(sub, "InSub");
  // The last argument makes Sub the parent. Inner is its child 0 and InSub its child 1, so the
  // sibling before the operation has index 0.
  ASSERT_TRUE(Open(inSub, 0, 0, sub));
  // Face lies in Cover, directly under the root and so outside Sub. The pick must leave both the
  // field and the node empty.
  Pick(0, face);
  EXPECT_EQ(BoxTexts(),
            (std::vector<std::string>{"Error: Pick a feature within parent assembly - Select Arrow before picking."}));
  EXPECT_EQ("", Text(IDC_OBJECT));
  EXPECT_FALSE(page->m_pObjectNode);
  qx::afx::Agent().ClearShown();
  Pick(0, innerFace);
  EXPECT_TRUE(Boxes().empty());
  // The short name starts at the part, so Sub does not appear in it.
  EXPECT_EQ("Inner:InnerFace", Text(IDC_OBJECT));
}

TEST_F(KinematicOpTest, AFirstChildTestsPicksFromItsOwnPlace) {
  CComPtr<IAPNode> first = b.KinematicOperation(nullptr, "First");
  ASSERT_HRESULT_SUCCEEDED(b.document()->RemoveChild(b.root(), first));
  // Position -1 inserts at the front, which moves Cover and Base back by one.
  ASSERT_HRESULT_SUCCEEDED(b.document()->InsertChild(b.root(), first, -1));
  ASSERT_EQ(0, IndexOf(first));
  // Index 0 has no sibling before it, so the place passed is -1. The page then has to take the
  // operation itself as reference node, or it would have nothing to test picks against.
  ASSERT_TRUE(Open(first, -1));
  EXPECT_EQ(first.p, page->m_pRefNode.p);
  Pick(0, face);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ("Cover:Face", Text(IDC_OBJECT));
}

}  // namespace
