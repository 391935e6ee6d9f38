// The tree's "Add" > "Assembly" and "Group Node" with their name counters,
// and "Validate" with the process validator's three outcomes.
#include <string>
#include <vector>

#include "afx/wm.h"
#include "common/MessageListDialogs.h"
#include "frame_fixture.h"
#include "procmodel/journal.h"
#include "frame/QXProcessTreeView.h"
#include "validator/CProcessValidator.h"

namespace {

using qx::procmodel::Builder;

// Calls the tree control's command handlers directly on an opened view, without going through a
// menu, so the return value of each handler can be checked as well as the tree it leaves.
class TreeCommandsTest : public FrameTest {
 protected:
  // The validator is registered before the frame starts and is revoked only after the frame is
  // down, so it is there for the frame's whole life.
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_HRESULT_SUCCEEDED(RegisterProcessValidator());
    StartAndDock();
  }
  // Faults go first: one that a test left unused would otherwise strike calls made while the frame
  // shuts down.
  void TearDown() override {
    qx::procmodel::ClearFaults();
    qx::validator::ClearFaults();
    FrameTest::TearDown();
    RevokeProcessValidator();
  }
  // Opens a new view on each call, also for a document that already has one. The double cast names
  // one interface base before going down to the implementing class, and holds only while the
  // manager really is a CQXProcessDefMgr. ClearShown drops whatever opening the view displayed, so
  // Boxes() counts from here.
  CQXProcessTreeCtrl& Open(Builder& b) {
    documents.emplace_back(b.document());
    const ULONG view = host->OpenView(b.document());
    host->ActivateView(view);
    CComPtr<IQXProcessDefMgr> mgr = ManagerOf(view);
    auto* impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(mgr.p));
    qx::afx::Agent().ClearShown();
    return impl->TreeView()->Tree();
  }
  static HTREEITEM Item(CQXProcessTreeCtrl& tree, const std::string& path) {
    return qx::afx::FindTreeItem(tree.m_hWnd, TreePath(path));
  }
  // Lists direct children only, in sibling order, so the comparisons also check where a new node
  // lands.
  static std::vector<std::string> Children(CQXProcessTreeCtrl& tree, const std::string& path) {
    std::vector<std::string> out;
    for (HTREEITEM c = tree.GetChildItem(Item(tree, path)); c; c = tree.GetNextSiblingItem(c))
      out.emplace_back(tree.GetItemText(c).GetString());
    return out;
  }
};

TEST_F(TreeCommandsTest, NewNodesAreNumberedPerKindAndPerTree) {
  Builder first, second("Second");
  CQXProcessTreeCtrl& tree = Open(first);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tree.OnNewAssembly(Item(tree, "Process")), TRUE);
  // The group node gets 0 and not 3, because the three assemblies before it moved a different
  // counter.
  EXPECT_EQ(tree.OnNewGroupNode(Item(tree, "Process")), TRUE);
  EXPECT_EQ(Children(tree, "Process"),
            (std::vector<std::string>{"Assembly0", "Assembly1", "Assembly2", "Group Node0"}));
  EXPECT_EQ(tree.OnNewAssembly(nullptr), FALSE);
  EXPECT_TRUE(Boxes().empty());
  // A second view's tree counts from 0 again.
  CQXProcessTreeCtrl& other = Open(second);
  other.OnNewAssembly(Item(other, "Second"));
  EXPECT_EQ(Children(other, "Second"), std::vector<std::string>{"Assembly0"});
}

TEST_F(TreeCommandsTest, AFailedCreationStillAdvancesTheCounter) {
  Builder b;
  CQXProcessTreeCtrl& tree = Open(b);
  // The first AddChild fails after "Assembly0" has been used up, so the next success is
  // "Assembly1". The handler still returns TRUE; the failure shows only in the message box.
  qx::procmodel::InjectFault("IAPDocument::AddChild", 1, E_FAIL);
  EXPECT_EQ(tree.OnNewAssembly(Item(tree, "Process")), TRUE);
  EXPECT_TRUE(Children(tree, "Process").empty());
  tree.OnNewAssembly(Item(tree, "Process"));
  EXPECT_EQ(Children(tree, "Process"), std::vector<std::string>{"Assembly1"});
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "The assembly could not be added.");
}

class ValidateTest : public TreeCommandsTest {
 protected:
  void SetUp() override {
    TreeCommandsTest::SetUp();
    part = b.Part(nullptr, "Plate");
    a = b.Point(part, "A", {0, 0, 0}, {0, 0, 1});
    c = b.Point(part, "C", {1, 0, 0}, {0, 0, 1});
    // The rows are copied while the dialog is up, since its list control cannot be read once the
    // window has closed. Other dialogs and plain boxes pass by untouched.
    qx::afx::Agent().SetPrompt([this](const qx::afx::ShownEvent& e) {
      if (e.kind != qx::afx::ShownKind::Dialog || e.caption != "Validation Errors") return;
      lines = qx::afx::ListItems(qx::afx::FindControl(e.hwnd, qx::common::IDC_VALIDATION_LIST));
    });
  }
  BOOL Validate() {
    CQXProcessTreeCtrl& tree = Open(b);
    return tree.OnValidate(Item(tree, "Process"));
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const auto& e : Boxes()) out.push_back(e.caption + ": " + e.text);
    return out;
  }
  // P1 has a point to measure from and an empty TO list, and H3 is an operation with nothing
  // constraining it: one finding each.
  void TwoErrors() {
    b.Measurement(part, "P1", AP_MEASURE_GAPFLUSH, {a}, {}, -1, 1);
    b.AssemblyOperation(nullptr, "H3");
  }

  Builder b;
  CComPtr<IAPNode> part, a, c;
  std::vector<std::string> lines;
};

TEST_F(ValidateTest, AProcessWithoutErrorsShowsOnlyTheBox) {
  b.Measurement(nullptr, "Gap", AP_MEASURE_GAPFLUSH, {a}, {c}, -1, 1);
  EXPECT_EQ(Validate(), TRUE);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Validation Results: Validation successful, no errors were found."});
  EXPECT_TRUE(lines.empty());
}

TEST_F(ValidateTest, ErrorsAreListedByNameAndClosingChoosesTheResult) {
  TwoErrors();
  qx::afx::Agent().ScriptDialog({"Validation Errors", {{qx::afx::DialogAction::Press, IDOK}}});
  EXPECT_EQ(Validate(), TRUE);
  EXPECT_EQ(lines, (std::vector<std::string>{"Validation found 2 errors:", "P1: needs a TO feature",
                                             "H3: has no constraint"}));
  EXPECT_TRUE(Boxes().empty());
  // Left with Cancel (the person closes the window): FALSE.
  lines.clear();
  // This second run has no script for the dialog. Clearing the rows beforehand proves that the
  // three, a heading and two findings, come from this run.
  CQXProcessTreeCtrl& tree = Open(b);
  EXPECT_EQ(tree.OnValidate(Item(tree, "Process")), FALSE);
  EXPECT_EQ(lines.size(), 3u);
}

TEST_F(ValidateTest, AFailureWithoutFindingsSaysNoReasons) {
  qx::validator::InjectFault("IProcessValidator2::ValidateProcess", 1, E_FAIL);
  EXPECT_EQ(Validate(), FALSE);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Validation Results: Errors found. No reasons specified."});
}

TEST_F(ValidateTest, AnErrorWhoseElementCannotBeNamedEndsWithoutDialog) {
  TwoErrors();
  // Opened before the fault is set, so names read while the view is built cannot use it up.
  CQXProcessTreeCtrl& tree = Open(b);
  qx::procmodel::InjectFault("IAPElement::GetNameSize", 1, E_FAIL);
  EXPECT_EQ(tree.OnValidate(Item(tree, "Process")), FALSE);
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ValidateTest, AnItemWithoutNodeOrAMissingValidatorEndsSilently) {
  CQXProcessTreeCtrl& tree = Open(b);
  EXPECT_EQ(tree.OnValidate(nullptr), FALSE);
  RevokeProcessValidator();
  EXPECT_EQ(tree.OnValidate(Item(tree, "Process")), FALSE);
  EXPECT_TRUE(Boxes().empty());
  // Registered again because TearDown revokes the validator once more.
  RegisterProcessValidator();
}

}  // namespace
