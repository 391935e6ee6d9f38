// The assembly operation sheet on a small two-part document: rows and
// names, picks and the mating rules, list edits, Apply and validation.
#include "sheets/operation/CAsmOpDialog.h"

#include <string>
#include <tuple>
#include <vector>

#include "afx/wm.h"
#include "asm_op_fixture.h"
#include "frame_fixture.h"
#include "procmodel/builder.h"
#include "procmodel/journal.h"
#include "sheets/operation/AsmOpResources.h"
#include "sheets/operation/AsmOpSupport.h"
#include "validator/CProcessValidator.h"

namespace {

using namespace qx::sheets::asmop;

// Drives the assembly operation sheet through its controls and compares rows, fields, message
// boxes and the stored constraints with what is expected. Two rule tests check the pair tables
// without a window; the others share a document with a Bracket part, a Base part and the operation
// Mount. A test opens a sheet on an operation or for a new one, fills the two ends with picks or
// tree buttons, edits the list and then applies, validates or closes. Validate is enabled only
// once Apply has stored the list, so validation tests apply first. Cases that take nodes out of
// the shared document put them back.
TEST(AsmOpRules, FloatAndFastenerFollowThePairTable) {
  // Each row is object type, target type, expected float and expected fastener. Two openings take
  // both flags, an opening with a pin or a fitting tab takes float alone, and the rest take
  // neither: slot with tab gives 1, 0 while tab with hole gives 0, 0.
  const std::vector<std::tuple<int, int, BOOL, BOOL>> cases{
      {kHole, kHole, 1, 1},       {kTaperedHole, kHole, 1, 1}, {kHole, kSlot, 1, 1},  {kSlot, kTaperedHole, 1, 1},
      {kSlot, kSlot, 1, 1},       {kPin, kHole, 1, 0},         {kHole, kTaperedPin, 1, 0},
      {kTab, kSlot, 1, 0},        {kSlot, kTab, 1, 0},         {kTaperedPin, kSlot, 1, 0},
      {kSlot, kPin, 1, 0},        {kTab, kHole, 0, 0},         {kPin, kPin, 0, 0},    {kPlane, kPin, 0, 0},
      {kPoint, kPlane, 0, 0},     {57, kHole, 0, 0},           {kHole, 0, 0, 0}};
  for (const auto& [object, target, isFloat, fastener] : cases) {
    const auto [f, fa] = FloatFastenerFor(object, target);
    EXPECT_EQ(isFloat, f) << object << " " << target;
    EXPECT_EQ(fastener, fa) << object << " " << target;
  }
}

TEST(AsmOpRules, ArrowOffersAndTheMatingRelationIsSymmetric) {
  // Compared as whole vectors, so the order of the offered types counts as much as which ones they
  // are.
  EXPECT_EQ(OfferedTypes(kPin), (std::vector<int>{54, 51, 60, 53}));
  EXPECT_EQ(OfferedTypes(kTaperedHole), (std::vector<int>{50, 59, 51, 60, 53}));
  EXPECT_EQ(OfferedTypes(kTab), (std::vector<int>{53}));
  EXPECT_EQ(OfferedTypes(kSlot), (std::vector<int>{50, 59, 52, 51, 60}));
  EXPECT_EQ(OfferedTypes(kPlane), (std::vector<int>{50, 59, 54, 55}));
  EXPECT_EQ(OfferedTypes(kPoint), (std::vector<int>{54, 55}));
  EXPECT_TRUE(OfferedTypes(57).empty());
  const int all[] = {kPin, kHole, kTab, kSlot, kPlane, kPoint, kTaperedPin, kTaperedHole};
  // Runs all 64 ordered pairs of the eight types, so a rule entered for one direction only shows
  // up with the pair that breaks it.
  for (int a : all)
    for (int b : all) EXPECT_EQ(Mates(a, b), Mates(b, a)) << a << " " << b;
  EXPECT_TRUE(Mates(kHole, kHole));
  EXPECT_TRUE(Mates(kPlane, kPlane));
  // Slot with slot does not mate here although FloatFastenerFor gives that pair both flags: the
  // two tables answer different questions and have to be changed separately.
  for (auto [a, b] : std::vector<std::pair<int, int>>{{kPin, kPin}, {kPin, kTaperedPin}, {kPin, kTab},
                                                      {kSlot, kSlot}, {kTab, kTab}, {kPoint, kPin}, {kPoint, kHole}})
    EXPECT_FALSE(Mates(a, b)) << a << " " << b;
}

// Holds the common document and the readers the tests use. The root's children are Bracket, Base
// and Mount in that order, and tests count on it, for example when Mount is expected to stay at
// index 2.
class AsmOpDialogTest : public AsmOpSheetTest<CAsmOpDialog, CAsmOpConstraintPage> {
 protected:
  void BuildDocument() override {
    bracket = b.Part(nullptr, "Bracket");
    pin1 = b.Pin(bracket, "Pin1", {0, 0, 0}, {0, 0, 1}, 1, 5);
    // The 4 is half the size the page works with: Hole1 counts as 8 and Slot1, made with 3, as 6.
    // The proposed fastener diameters in the picks test follow from these numbers.
    hole1 = b.Hole(bracket, "Hole1", {0, 0, 0}, {0, 0, 1}, 4, 5);
    plane1 = b.Plane(bracket, "Plane1", {0, 0, 0}, {0, 0, 1}, 10, 10);
    base = b.Part(nullptr, "Base");
    hole2 = b.Hole(base, "Hole2", {0, 0, 0}, {0, 0, 1}, 1.5, 5);
    slot1 = b.Slot(base, "Slot1", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10, 3, 2);
    point1 = b.Point(base, "Point1", {0, 0, 0}, {0, 0, 1});
    tab1 = b.Tab(base, "Tab1", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10, 3, 2);
    op = b.AssemblyOperation(nullptr, "Mount");
    // Type 1 shows in the list as float Yes and fastener No, type 2 the other way round. Only the
    // second constraint gets a value; the first one's unset value is listed as 0.000000.
    b.Constraint(op, 1, {pin1}, {hole2});
    CComPtr<IAPConstraint> fastened = b.Constraint(op, 2, {hole1}, {slot1});
    fastened->SetValue(2.5);
  }
  // The sheet takes the index of the sibling before the operation, hence the minus 1; a first
  // child is opened with -1.
  HWND OpenMount() { return Open(op, IndexOf(op) - 1); }
  std::vector<std::string> Rows() { return qx::afx::ListItems(page->GetDlgItem(IDC_CONSTRAINTS)->m_hWnd); }
  // The operation's constraints as "objects>targets float value", the
  // features of an end joined by "+".
  std::string Model(IAPNode* operation) {
    // Reads the document and not the page, so it shows what a store really changed. Feature names
    // come from the nodes the constraint holds, which means a renamed or removed feature still
    // appears, under its present name.
    CComQIPtr<IAPOperation> o(operation);
    int n = 0;
    o->GetNumConstraints(&n);
    std::string out;
    for (int i = 0; i < n; ++i) {
      CComPtr<IAPConstraint> c;
      o->GetConstraint(i, &c);
      auto names = [&](bool object) {
        int count = 0;
        object ? c->GetNumObjectFeatures(&count) : c->GetNumTargetFeatures(&count);
        std::string text;
        for (int k = 0; k < count; ++k) {
          CComPtr<IAPFeature> f;
          object ? c->GetObjectFeature(k, &f) : c->GetTargetFeature(k, &f);
          char name[64] = {};
          CComQIPtr<IAPElement>(f)->GetName(name, sizeof name);
          text += (k ? "+" : "") + std::string(name);
        }
        return text;
      };
      int type = 0;
      long set = 0;
      double value = 0;
      c->GetConstraintType(&type);
      c->IsValueSet(&set);
      // An unset value is left out of the text altogether, which keeps it distinct from a stored
      // 0.
      if (set) c->GetValue(&value);
      // A type 1 constraint gets F, any other a dash. The value is cut to three characters, so
      // 2.500000 reads 2.5, but 12.5 would read "12."; use values below 10 with one decimal in
      // tests.
      out += (i ? " " : "") + names(true) + ">" + names(false) + (type == 1 ? " F" : " -") +
             (set ? " " + std::to_string(value).substr(0, 3) : "");
    }
    return out;
  }

  CComPtr<IAPNode> bracket, pin1, hole1, plane1, base, hole2, slot1, point1, tab1, op;
};

TEST_F(AsmOpDialogTest, OpensWithRowsInShortAndLongNamesAndTheMovedObject) {
  ASSERT_TRUE(OpenMount());
  CString title;
  sheet->GetWindowText(title);
  EXPECT_EQ("Assembly Operation Properties", title.str());
  EXPECT_EQ("Mount", Text(IDC_NAME));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Bracket:Pin1|Base:Hole2|Yes|No|0.000000",
                                              "Bracket:Hole1|Base:Slot1|No|Yes|2.500000"}));
  EXPECT_EQ("Object being moved: Bracket", Text(IDC_MOVED_OBJECT));
  EXPECT_FALSE(Enabled(IDC_VALIDATE));
  EXPECT_FALSE(Enabled(IDC_DIAMETER));
  // Selected before the name format changes, because the rebuilt list has to keep the selection
  // and the object field has to follow with the long name.
  ASSERT_TRUE(qx::afx::SelectControlIndex(page->m_hWnd, IDC_CONSTRAINTS, 1));
  ASSERT_TRUE(Press(IDC_LONG_NAMES));
  EXPECT_EQ(Rows()[0], "Process:Bracket:Pin1|Process:Base:Hole2|Yes|No|0.000000");
  EXPECT_EQ(1, static_cast<CListBox*>(page->GetDlgItem(IDC_CONSTRAINTS))->GetCurSel());
  EXPECT_EQ("Process:Bracket:Hole1", Text(IDC_OBJECT));
}

TEST_F(AsmOpDialogTest, PicksProposeFloatFastenerAndTheSmallerSize) {
  // No element and a mode of 1 open the sheet for a new operation, to be placed after Base.
  ASSERT_TRUE(Open(nullptr, IndexOf(base), 1));
  EXPECT_EQ("AssemblyOperation", Text(IDC_NAME));
  EXPECT_TRUE(Rows().empty());
  struct Case {
    IAPNode *object, *target;
    const char *isFloat, *fastener, *diameter;
  };
  // The smaller of the two sizes is proposed: 8 against 6 gives 6. Pairs without a fastener have
  // to bring the diameter back to 0, which is why they come after the cases that set it.
  const Case cases[] = {
      {hole1.p, slot1.p, "1", "1", "6"},  // hole 8 against slot 6
      {hole1.p, hole1.p, "1", "1", "8"},  // a tie takes the target's
      {pin1.p, hole2.p, "1", "0", "0"},
      {tab1.p, hole2.p, "0", "0", "0"},
      {plane1.p, point1.p, "0", "0", "0"},
  };
  // Nothing is cleared between cases, so every pair is picked over the one before and stale flags
  // or diameters would be noticed.
  for (const Case& c : cases) {
    Pick(0, c.object);
    Pick(1, c.target);
    EXPECT_EQ(c.isFloat, std::to_string(page->m_bFloat));
    EXPECT_EQ(c.fastener, std::to_string(page->m_bFastener));
    // The cast drops any fraction, which is enough here because the expected diameters are whole
    // numbers.
    EXPECT_EQ(c.diameter, std::to_string(static_cast<int>(page->m_dFastenerDiameter)));
    EXPECT_EQ(page->m_bFastener != 0, Enabled(IDC_DIAMETER));
  }
  EXPECT_EQ("Base:Point1", Text(IDC_TARGET));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(AsmOpDialogTest, FastenerAndFloatRefusedForFlatPairsAndRequireBothFeatures) {
  ASSERT_TRUE(Open(nullptr, IndexOf(base), 1));
  Pick(0, plane1);
  // With one end empty the pair cannot be judged: the page reports the missing target, yet the
  // flag stays set. Only a complete flat pair, as picked next, resets it.
  ASSERT_TRUE(Press(IDC_FASTENER));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error: The follow errors have occurred: \n\nThe Target Feature is "
                                                  "required. \n"}));
  EXPECT_TRUE(page->m_bFastener);
  // Boxes pile up until cleared, and the loop below counts exactly one per press.
  qx::afx::Agent().ClearShown();
  Pick(1, point1);
  for (int id : {IDC_FLOAT, IDC_FASTENER}) {
    ASSERT_TRUE(Press(id));
    ASSERT_EQ(1u, Boxes().size()) << id;
    EXPECT_EQ("Float and Fastener are not applied here", Boxes()[0].text);
    EXPECT_FALSE(id == IDC_FLOAT ? page->m_bFloat : page->m_bFastener);
    qx::afx::Agent().ClearShown();
  }
}

TEST_F(AsmOpDialogTest, ListEditsReorderAndMarkTheRightState) {
  CComPtr<IAPNode> three = b.AssemblyOperation(nullptr, "Three");
  b.Constraint(three, 1, {pin1}, {hole2});
  b.Constraint(three, 2, {hole1}, {slot1});
  b.Constraint(three, 2, {tab1}, {slot1});
  // A select of -1 presses the button with no row selected; a selectedAfter of -2 means the
  // selection is not checked, as after Remove.
  struct Case {
    int select, command;
    std::vector<std::string> order;  // the rows' object names
    int selectedAfter;
  };
  // Moving past an end wraps around and shifts the others along: Pin1, Hole1, Tab1 with row 0
  // moved up becomes Hole1, Tab1, Pin1, and the selection follows to row 2. In the middle two
  // neighbours simply swap.
  const std::vector<Case> cases{
      {0, IDC_MOVE_UP, {"Hole1", "Tab1", "Pin1"}, 2},
      {2, IDC_MOVE_DOWN, {"Tab1", "Pin1", "Hole1"}, 0},
      {1, IDC_MOVE_DOWN, {"Pin1", "Tab1", "Hole1"}, 2},
      {1, IDC_REMOVE, {"Pin1", "Tab1"}, -2},
      {-1, IDC_MOVE_UP, {"Pin1", "Hole1", "Tab1"}, -1},
  };
  for (const Case& c : cases) {
    // Opened anew from the document for each case; the Cancel at the end drops the edit, so every
    // case starts from Pin1, Hole1, Tab1.
    ASSERT_TRUE(Open(three, IndexOf(three) - 1));
    if (c.select >= 0) {
      ASSERT_TRUE(qx::afx::SelectControlIndex(page->m_hWnd, IDC_CONSTRAINTS, c.select));
    }
    ASSERT_TRUE(Press(c.command));
    std::vector<std::string> order;
    // Cuts the object's feature name out of a row: in "Bracket:Pin1|Base:Hole2|..." the colon is
    // at 7 and the bar at 12, so four characters from 8 give Pin1.
    for (const std::string& row : Rows())
      order.push_back(row.substr(row.find(':') + 1, row.find('|') - row.find(':') - 1));
    EXPECT_EQ(c.order, order) << c.command;
    if (c.selectedAfter != -2) {
      EXPECT_EQ(c.selectedAfter, static_cast<CListBox*>(page->GetDlgItem(IDC_CONSTRAINTS))->GetCurSel());
    }
    // Holds for the press without a selection too: the order stays as it was, but the page still
    // counts as modified and Validate goes off.
    EXPECT_TRUE(page->IsModified());
    EXPECT_FALSE(Enabled(IDC_VALIDATE));
    sheet->PressButton(PSBTN_CANCEL);
  }
}

TEST_F(AsmOpDialogTest, AddThenApplyStoresCompoundNamesInListOrderAndEnablesValidate) {
  HWND h = OpenMount();
  ASSERT_TRUE(h);
  // Add with nothing picked: one box with both lines, Validate off all the same.
  ASSERT_TRUE(Press(IDC_ADD));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error: The follow errors have occurred: \n\nThe Object Feature is "
                                                  "required. \nThe Target Feature is required. \n"}));
  Pick(0, pin1);
  Pick(1, slot1);
  ASSERT_TRUE(Press(IDC_ADD));
  EXPECT_EQ("Bracket:Pin1|Base:Slot1|Yes|No|0.000000", Rows().back());
  EXPECT_EQ("", Text(IDC_OBJECT));
  // The status is blanked with 27 spaces and not with an empty text, so a comparison with "" would
  // fail.
  EXPECT_EQ(std::string(27, ' '), Text(IDC_STATUS));
  // The added row is the last of three. Moving it up puts it between the stored ones, which proves
  // that Apply writes the list order and not the order of adding.
  ASSERT_TRUE(qx::afx::SelectControlIndex(page->m_hWnd, IDC_CONSTRAINTS, 2));
  ASSERT_TRUE(Press(IDC_MOVE_UP));
  sheet->PressButton(PSBTN_APPLYNOW);
  EXPECT_TRUE(::IsWindow(h));
  EXPECT_TRUE(Enabled(IDC_VALIDATE));
  EXPECT_EQ("Pin1>Hole2 F Pin1>Slot1 F Hole1>Slot1 - 2.5", Model(op));
  CString object, target;
  int isFloat = 0, fastener = 0;
  double diameter = 0;
  // Index 1 is the moved row. The page's data keeps full compound names from the root even while
  // the list shows the short ones.
  page->m_pData->GetConstraint(1, &object, &target, &isFloat, &fastener, &diameter);
  EXPECT_EQ("Process:Bracket:Pin1", object.str());
  EXPECT_EQ("Process:Base:Slot1", target.str());
  EXPECT_EQ(2, IndexOf(op)) << "the operation keeps its place";
}

TEST_F(AsmOpDialogTest, TreeButtonsCheckTheMatingRulesWithEachButtonsMessages) {
  CComPtr<IAPNode> surface;
  ASSERT_TRUE(Open(nullptr, IndexOf(base), 1));
  // The tree buttons work on the selection of the real process tree, so the test goes from the
  // manager interface to its implementing class to reach that control.
  auto* impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(manager.p));
  CQXProcessTreeCtrl& tree = impl->TreeView()->Tree();
  auto select = [&](const char* path) {
    ASSERT_TRUE(tree.SelectItem(qx::afx::FindTreeItem(tree.m_hWnd, TreePath(path)))) << path;
  };
  const std::string header = "Error: The follow error has occurred: \n\n";
  struct Case {
    const char* current;  // picked into the other field first, or null
    int button;
    const char* selected;
    const char* message;  // null: accepted
  };
  // Messages are compared letter by letter. The object and target buttons word the same list
  // differently, down to a double space and a comma before "or", so the texts cannot be shared
  // between them.
  const Case cases[] = {
      {nullptr, IDC_OBJECT_FROM_TREE, "Process/Bracket", "The selected feature must be a pin, tapered pin, hole, "
                                                         "tapered hole, tab, slot, plane or point. \n"},
      {nullptr, IDC_TARGET_FROM_TREE, "Process/Bracket", "The selected feature must be a pin, tapered pin, hole, "
                                                         "tapered hole,  tab, slot, plane, or point. \n"},
      {"tab", IDC_OBJECT_FROM_TREE, "Process/Bracket/Pin1", "The selected feature must be a slot. \n"},
      {"point", IDC_OBJECT_FROM_TREE, "Process/Bracket/Pin1", "The selected feature must be a plane, or point. \n"},
      {"point", IDC_OBJECT_FROM_TREE, "Process/Bracket/Plane1", nullptr},
      {"hole", IDC_TARGET_FROM_TREE, "Process/Bracket/Hole1", nullptr},
      {"pin", IDC_TARGET_FROM_TREE, "Process/Bracket/Pin1",
       "The selected feature must be a hole, tapered hole, slot, or plane. \n"},
      {"hole", IDC_TARGET_FROM_TREE, "Process/Bracket/Plane1",
       "The selected feature must be a pin, tapered pin, hole, tapered hole,  or slot. \n"},
  };
  for (const Case& c : cases) {
    // One sheet serves all cases; without clearing, an end filled by the last case would decide
    // which types this one accepts.
    ASSERT_TRUE(Press(IDC_CLEAR));
    // The mating rule looks at the opposite end: the object button is tested against a target (1),
    // the target button against an object (0). The button's own end is therefore 1 - otherEnd.
    const int otherEnd = c.button == IDC_OBJECT_FROM_TREE ? 1 : 0;
    const std::string kind = c.current ? c.current : "";
    if (kind == "tab") Pick(otherEnd, tab1);
    if (kind == "point") Pick(otherEnd, point1);
    if (kind == "hole") Pick(otherEnd, hole2);
    if (kind == "pin") Pick(otherEnd, pin1);
    // Drops whatever the preparing pick may have shown, so that only the button's own message is
    // compared.
    qx::afx::Agent().ClearShown();
    select(c.selected);
    ASSERT_TRUE(Press(c.button));
    EXPECT_EQ(1 - otherEnd, page->m_nPickEnd);
    if (c.message) {
      EXPECT_EQ(BoxTexts(), (std::vector<std::string>{header + c.message})) << c.selected;
      // A refused selection leaves the button's own field empty, as Clear left it.
      EXPECT_EQ("", Text(otherEnd ? IDC_OBJECT : IDC_TARGET));
    } else {
      EXPECT_TRUE(Boxes().empty()) << c.selected;
      EXPECT_NE("", Text(otherEnd ? IDC_OBJECT : IDC_TARGET));
    }
  }
}

TEST_F(AsmOpDialogTest, ValidationReportsTheOutcomeAndWhatThePairsMove) {
  // A third part gives the Mixed operation objects from two parts. Pairs 1 and 2 move Bracket and
  // pair 3 moves Cover, so the message names pair 1 and pair 3, the first that differs.
  CComPtr<IAPNode> cover = b.Part(nullptr, "Cover");
  CComPtr<IAPNode> pin3 = b.Pin(cover, "Pin3", {0, 0, 0}, {0, 0, 1}, 1, 5);
  CComPtr<IAPNode> mixed = b.AssemblyOperation(nullptr, "Mixed");
  b.Constraint(mixed, 1, {pin1}, {hole2});
  b.Constraint(mixed, 1, {hole1}, {slot1});
  b.Constraint(mixed, 1, {pin3}, {hole2});
  CComPtr<IAPNode> loose = b.AssemblyOperation(nullptr, "Loose");
  b.Constraint(loose, 1, {pin1}, {});
  b.Constraint(loose, 1, {hole1}, {});
  struct Case {
    IAPNode* operation;
    const char* fault;  // validator method failing, or null
    const char* status;
    std::vector<std::string> boxes;
    const char* moved;
  };
  const std::string header = "Validation Error: The follow errors have occurred: \n\n";
  // The validator's outcome and the moved-object line are independent: Mixed validates
  // successfully and still reports its conflict. A failing GetError keeps the Failure status but
  // replaces the details with one line, while a failing validation call gives "incomplete" and no
  // box.
  const Case cases[] = {
      {op.p, nullptr, "Validation Completed: Successful ", {}, "Object being moved: Bracket"},
      {mixed.p, nullptr, "Validation Completed: Successful ", {},
       "Error: Pair 1 object is Bracket , Pair 3 object is Cover please resolve."},
      {loose.p, nullptr, "Validation Completed: Failure ",
       {header + "constraint 1 has no TO feature\nconstraint 2 has no TO feature\n"}, "Object being moved: Bracket"},
      {loose.p, "IValidationError::GetError", "Validation Completed: Failure ",
       {header + "Can not retreive validation messages.\n"}, "Object being moved: Bracket"},
      {op.p, "IProcessValidator::ValidateAssemblyOperation", "Validation incomplete. ", {},
       "Object being moved: Bracket"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Open(c.operation, IndexOf(c.operation) - 1));
    // Validate is disabled until the operation has been stored, even when nothing was edited.
    sheet->PressButton(PSBTN_APPLYNOW);
    qx::afx::Agent().ClearShown();
    if (c.fault) qx::validator::InjectFault(c.fault, 1, E_FAIL);
    ASSERT_TRUE(Press(IDC_VALIDATE));
    // Cleared in every case, so that a fault which was not used up cannot reach the next one.
    qx::validator::ClearFaults();
    EXPECT_EQ(c.status, Text(IDC_STATUS));
    EXPECT_EQ(c.boxes, BoxTexts());
    EXPECT_EQ(c.moved, Text(IDC_MOVED_OBJECT));
    sheet->PressButton(PSBTN_CANCEL);
  }
}

TEST_F(AsmOpDialogTest, ValidationFindsARenamedOperationByItsPlainName) {
  ASSERT_TRUE(OpenMount());
  sheet->PressButton(PSBTN_APPLYNOW);
  // The compound name finds nothing: the plain name below the root does.
  qx::procmodel::Journal::Clear();
  // Switched on only after Apply, so a lookup by name made while storing cannot be taken for the
  // one Validate makes.
  qx::procmodel::Journal::Enable(true);
  // No rename happens here; the failing compound lookup stands in for one. Validation has to go on
  // to LookupNodeByName and still succeed.
  qx::procmodel::InjectFault("IAPDocument::GetNodeWithCompoundName", 1, E_FAIL);
  ASSERT_TRUE(Press(IDC_VALIDATE));
  EXPECT_NE(std::string::npos, qx::procmodel::Journal::Text().find("IAPDocument::LookupNodeByName"));
  qx::procmodel::Journal::Enable(false);
  EXPECT_EQ("Validation Completed: Successful ", Text(IDC_STATUS));
}

TEST_F(AsmOpDialogTest, NameWithColonIsRefusedAndTwoAppliesMakeOneNode) {
  HWND h = Open(nullptr, IndexOf(base), 1);
  ASSERT_TRUE(h);
  // The colon separates the levels of a compound name such as Process:Bracket:Pin1, so a node name
  // must not contain one.
  ASSERT_TRUE(qx::afx::SetControlText(page->m_hWnd, IDC_NAME, "a:b"));
  sheet->PressButton(PSBTN_OK);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error: Invalid character (:) found in name."}));
  EXPECT_TRUE(::IsWindow(h));
  int before = 0;
  b.root()->GetNumChildren(&before);
  ASSERT_TRUE(qx::afx::SetControlText(page->m_hWnd, IDC_NAME, "New"));
  sheet->PressButton(PSBTN_APPLYNOW);
  // The second Apply has to update the node the first one made. Were the page still treating the
  // operation as new, the root would gain two children.
  sheet->PressButton(PSBTN_APPLYNOW);
  int after = 0;
  b.root()->GetNumChildren(&after);
  EXPECT_EQ(before + 1, after);
  CComPtr<IAPNode> made;
  // The new node lands directly after Base, at index 2, and Mount moves on to 3.
  b.root()->GetChild(IndexOf(base) + 1, &made);
  char name[32] = {};
  CComQIPtr<IAPElement>(made)->GetName(name, sizeof name);
  EXPECT_STREQ("New", name);
  sheet->PressButton(PSBTN_CANCEL);
  EXPECT_FALSE(::IsWindow(h));
  // Cancel gives up only what was not applied: the node made by Apply stays in the root.
  EXPECT_EQ(after, [&] { int n = 0; b.root()->GetNumChildren(&n); return n; }());
}

TEST_F(AsmOpDialogTest, AFailedStoreKeepsTheSheetOpenOnOk) {
  HWND h = OpenMount();
  ASSERT_TRUE(h);
  // Makes the store fail while it creates an element. OK must then leave the sheet open and the
  // old constraints whole, not partly rewritten.
  qx::procmodel::InjectFault("IAPDocument::CreateProcessElement", 1, E_FAIL);
  sheet->PressButton(PSBTN_OK);
  qx::procmodel::ClearFaults();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error: Failure to write the Assembly Operation to the document."}));
  EXPECT_TRUE(::IsWindow(h));
  EXPECT_EQ("Pin1>Hole2 F Hole1>Slot1 - 2.5", Model(op));
}

// Ends of a constraint the record gives no one name: with no feature or
// with two they are stored as read while another row moves; one whose
// feature leaves the document while the sheet is open is refused, naming
// the constraint and the end, and nothing is stored.
TEST_F(AsmOpDialogTest, ConstraintsWithoutOneFeatureAreKeptAndGoneOnesNamed) {
  struct Case {
    const char* what;
    std::vector<IAPNode*> objects, targets;
    IAPNode* gone;  // leaves the document once the sheet is open
    std::string stored, refusal;
  };
  CComPtr<IAPNode> extra = b.Pin(bracket, "Extra", {0, 0, 0}, {0, 0, 1}, 1, 5);
  // The stored text has the odd constraint first because its row is moved there before OK. Its
  // dash without a number means type 2 with no value set. The last two cases store nothing and
  // expect a refusal instead.
  const Case cases[] = {
      {"no object feature", {}, {hole2}, nullptr, ">Hole2 - Pin1>Hole2 F", ""},
      {"no target feature", {pin1}, {}, nullptr, "Pin1> - Pin1>Hole2 F", ""},
      {"two object features", {pin1, plane1}, {hole2}, nullptr, "Pin1+Plane1>Hole2 - Pin1>Hole2 F", ""},
      {"two target features", {hole1}, {hole2, slot1}, nullptr, "Hole1>Hole2+Slot1 - Pin1>Hole2 F", ""},
      {"its object gone", {extra}, {hole2}, extra, "",
       "Error: Constraint 1 uses Extra as its object feature, which is no longer in the document. Remove the "
       "constraint or pick another feature."},
      {"one of two targets gone", {hole1}, {hole2, extra}, extra, "",
       "Error: Constraint 1 uses Extra as its target feature, which is no longer in the document. Remove the "
       "constraint or pick another feature."},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CComPtr<IAPNode> operation = b.AssemblyOperation(nullptr, ("Case " + std::to_string(++n)).c_str());
    b.Constraint(operation, 1, {pin1}, {hole2});
    // Made with both ends empty and filled below, since the cases need none, one or two features
    // on an end.
    CComPtr<IAPConstraint> odd = b.Constraint(operation, 2, {}, {});
    for (IAPNode* f : c.objects) odd->AddObjectFeature(CComQIPtr<IAPFeature>(f));
    for (IAPNode* f : c.targets) odd->AddTargetFeature(CComQIPtr<IAPFeature>(f));
    const std::string before = Model(operation);
    HWND h = Open(operation, IndexOf(operation) - 1);
    ASSERT_TRUE(h);
    int at = -1;
    // Removed only after the sheet has opened, so the page has already read the constraint. The
    // index is noted first because the node has to return to the same place.
    if (c.gone) {
      bracket->FindChild(c.gone, &at);
      ASSERT_EQ(S_OK, b.document()->RemoveChild(bracket, c.gone));
    }
    // Another row moves: the odd one goes first.
    ASSERT_TRUE(qx::afx::SelectControlIndex(page->m_hWnd, IDC_CONSTRAINTS, 0));
    // Moving the first row down brings the odd one to the top. The refusal says Constraint 1
    // although the document holds it second: it counts rows as listed, not as stored.
    ASSERT_TRUE(Press(IDC_MOVE_DOWN));
    qx::afx::Agent().ClearShown();
    sheet->PressButton(PSBTN_OK);
    if (c.refusal.empty()) {
      // The first box is read only when the check fails, and then there is at least one, so the
      // index is valid.
      EXPECT_TRUE(BoxTexts().empty()) << BoxTexts()[0];
      EXPECT_FALSE(::IsWindow(h));
      EXPECT_EQ(c.stored, Model(operation));
    } else {
      ASSERT_FALSE(BoxTexts().empty());
      EXPECT_EQ(c.refusal, BoxTexts()[0]);
      EXPECT_TRUE(::IsWindow(h));
      sheet->PressButton(PSBTN_CANCEL);
      EXPECT_EQ(before, Model(operation));
      // Later cases use the same feature, so it goes back behind the sibling it followed; at - 1
      // is that sibling's index.
      ASSERT_EQ(S_OK, b.document()->InsertChild(bracket, c.gone, at - 1));
    }
  }
}

TEST_F(AsmOpDialogTest, AFeatureGoneKeepsItsRowAndTheStoreChangesNothing) {
  HWND h = nullptr;
  {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Built by hand and not with Open because the rename has to fall between the constructor and
    // Create.
    sheet = new CAsmOpDialog(CComQIPtr<IAPElement>(op), IndexOf(op) - 1, 0, viewMgr, manager,
                             CComQIPtr<IAPElement>(b.root()), "", nullptr, 0);
    page = &sheet->m_constraintPage;
    // The stored name of the slot no longer resolves when the page opens.
    CComQIPtr<IAPElement>(slot1)->SetName("Renamed");
    ASSERT_TRUE(sheet->Create());
    h = sheet->m_hWnd;
  }
  // The row keeps the full stored name with the mark, even in the short format, since there is no
  // node from which to shorten it.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Bracket:Pin1|Base:Hole2|Yes|No|0.000000",
                                              "Bracket:Hole1|Process:Base:Slot1 (missing)|No|Yes|2.500000"}));
  EXPECT_EQ("Mount", Text(IDC_NAME));
  EXPECT_EQ("Object being moved: Bracket", Text(IDC_MOVED_OBJECT));
  sheet->PressButton(PSBTN_APPLYNOW);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error: Constraint 2 uses Process:Base:Slot1 as its target feature, "
                                                  "which is no longer in the document. Remove the constraint or pick "
                                                  "another feature."}));
  EXPECT_TRUE(::IsWindow(h));
  // The constraint still points to the same node, so the new name shows here although nothing was
  // stored.
  EXPECT_EQ("Pin1>Hole2 F Hole1>Renamed - 2.5", Model(op));
}

// A feature deleted while the sheet is open, alone or with its part: every
// row stays in the list in either name format, the gone one marked.
TEST_F(AsmOpDialogTest, AFeatureDeletedWhileOpenKeepsEveryRowMarked) {
  struct Case {
    const char* name;
    int format;
    bool wholePart;  // the base part rather than Pin1
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"short, a feature", IDC_SHORT_NAMES, false,
       {"Pin1 (missing)|Base:Hole2|Yes|No|0.000000", "Bracket:Hole1|Base:Slot1|No|Yes|2.500000"}},
      {"long, a feature", IDC_LONG_NAMES, false,
       {"Pin1 (missing)|Process:Base:Hole2|Yes|No|0.000000",
        "Process:Bracket:Hole1|Process:Base:Slot1|No|Yes|2.500000"}},
      {"short, the part", IDC_SHORT_NAMES, true,
       {"Bracket:Pin1|Hole2 (missing)|Yes|No|0.000000", "Bracket:Hole1|Slot1 (missing)|No|Yes|2.500000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taking out Base removes the targets of both constraints at once, so both rows are marked;
    // taking out Pin1 marks one. A node cut off from the document shows only its plain name,
    // because it no longer has a path.
    CComPtr<IAPNode> parent = c.wholePart ? b.root() : bracket.p, gone = c.wholePart ? base.p : pin1.p;
    int at = -1;
    parent->FindChild(gone, &at);
    HWND h = OpenMount();
    ASSERT_TRUE(h);
    ASSERT_EQ(S_OK, b.document()->RemoveChild(parent, gone));
    // Pressing a format button builds the rows again, and it is then that a gone feature could
    // drop its row or shift the others.
    ASSERT_TRUE(Press(c.format));
    EXPECT_EQ(c.rows, Rows());
    sheet->PressButton(PSBTN_CANCEL);
    ASSERT_EQ(S_OK, b.document()->InsertChild(parent, gone, at - 1));
  }
}

// After the deletion a new row shows below the marked one, and OK names the
// gone feature and changes nothing.
TEST_F(AsmOpDialogTest, OkNamesAFeatureDeletedWhileOpenAndStoresNothing) {
  HWND h = OpenMount();
  ASSERT_TRUE(h);
  const std::string before = Model(op);
  ASSERT_EQ(S_OK, b.document()->RemoveChild(bracket, pin1));
  // Both picks are still in the document, so Add accepts the pair, and the refusal on OK can only
  // come from the first row.
  Pick(0, plane1);
  Pick(1, point1);
  ASSERT_TRUE(Press(IDC_ADD));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Pin1 (missing)|Base:Hole2|Yes|No|0.000000",
                                              "Bracket:Hole1|Base:Slot1|No|Yes|2.500000",
                                              "Bracket:Plane1|Base:Point1|No|No|0.000000"}));
  sheet->PressButton(PSBTN_OK);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error: Constraint 1 uses Pin1 as its object feature, which is no "
                                                  "longer in the document. Remove the constraint or pick another feature."}));
  EXPECT_TRUE(::IsWindow(h));
  EXPECT_EQ(before, Model(op));
  // The refused OK leaves the edited list alone, so the user can remove or change the named row
  // and try again.
  EXPECT_EQ(3u, Rows().size());
}

TEST_F(AsmOpDialogTest, AFirstChildOperationTestsPicksInItsOwnScope) {
  CComPtr<IAPNode> sub = b.Assembly(nullptr, "Sub");
  CComPtr<IAPNode> first = b.AssemblyOperation(sub, "First");
  CComPtr<IAPNode> inner = b.Part(sub, "Inner");
  CComPtr<IAPNode> innerPin = b.Pin(inner, "InnerPin", {0, 0, 0}, {0, 0, 1}, 1, 5);
  // The operation is the first child of Sub, so no sibling comes before it and the index is -1.
  // The page then takes the operation itself as its reference node.
  ASSERT_TRUE(Open(first, -1, 0, sub));
  EXPECT_EQ(page->m_pRefNode.p, first.p);
  Pick(0, innerPin);
  EXPECT_EQ("Inner:InnerPin", Text(IDC_OBJECT));
  // Hole2 lies under Base, outside Sub. A pick has to come from the assembly that holds the
  // operation, so this one is refused and the field stays empty, while InnerPin was accepted.
  Pick(1, hole2);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                            "Error: Pick a feature within parent assembly - Select Arrow before picking."}));
  EXPECT_EQ("", Text(IDC_TARGET));
}
}  // namespace
