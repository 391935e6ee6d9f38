// The "Table Annotation" page: the tree's choices as ticks, and the ticks
// back as an ascending list of codes.
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "frame/QXProcessTreeView.h"
#include "simulation/CTableAnnotationDialog.h"

namespace {

using qx::afx::DialogAction;
using namespace qx::simulation;

// Runs the page against the tree of a real open view. A test stores codes in the tree, shows the
// page in a modal sheet under scripted actions, then reads the codes back from the same tree.
class TableAnnotationPageTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
    ULONG view = OpenView();
    host->ActivateView(view);
    CComPtr<IQXProcessDefMgr> mgr = ManagerOf(view);
    // The static casts are unchecked, so they rely on the manager being a CQXProcessDefMgr. The
    // tree belongs to the view, which must stay open while the pointer is used.
    tree = &static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(mgr.p))->TreeView()->Tree();
  }
  // Shows the page in a sheet; the person takes the actions, then OK.
  void Run(CTableAnnotationDialog& page, std::vector<DialogAction> actions) {
    // OK goes last, so the sheet closes only after the caller's actions. The script must be in
    // place before DoModal, which blocks until the sheet closes.
    actions.push_back({DialogAction::Press, IDOK});
    qx::afx::Agent().ScriptDialog({"Preferences", std::move(actions)});
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CPropertySheet sheet("Preferences");
    sheet.AddPage(&page);
    sheet.DoModal();
  }
  std::vector<int> Choices() {
    int* codes = nullptr;
    int count = 0;
    tree->GetProcessAnnotationPrefs(&codes, &count);
    return std::vector<int>(codes, codes + count);
  }
  void Give(std::vector<int> codes) { tree->SetProcessAnnotationPrefs(codes.data(), static_cast<int>(codes.size())); }

  CQXProcessTreeCtrl* tree = nullptr;
};

struct PageCase {
  const char* guards;
  std::vector<int> given;
  std::vector<std::pair<int, int>> clicks;  // statistic code, new tick
  std::vector<int> ticked;                  // codes ticked on opening
  // What the tree returns after OK, ascending even where the given codes were not.
  std::vector<int> applied;
};

TEST_F(TableAnnotationPageTest, TicksTheChoicesAndAppliesTheTickedCodesInOrder) {
  const PageCase cases[] = {
      {"unordered choices, applied unchanged", {3, 1, 22}, {}, {1, 3, 22}, {1, 3, 22}},
      {"codes outside 1 to 22 tick nothing", {0, 23, 8}, {}, {8}, {8}},
      {"all unticked gives an empty list", {2, 5}, {{2, 0}, {5, 0}}, {2, 5}, {}},
      {"a new tick joins in code order", {21}, {{7, 1}}, {21}, {7, 21}},
  };
  for (const PageCase& c : cases) {
    Give(c.given);
    CTableAnnotationDialog page;
    page.m_pOwner = tree;
    std::vector<DialogAction> actions;
    // Codes start at 1 and the box array at 0, so code 7 is box index 6.
    for (auto [code, tick] : c.clicks) actions.push_back({DialogAction::SetCheck, kTableStatisticBoxes[code - 1], "", tick});
    std::vector<int> ticked;
    // Reads the boxes as the sheet appears, before the scripted clicks: the case that unticks 2
    // and 5 still expects both here.
    qx::afx::Agent().SetPrompt([&](const qx::afx::ShownEvent& e) {
      if (e.kind != qx::afx::ShownKind::Dialog) return;
      for (int i = 0; i < kTableStatisticCount; ++i)
        if (::SendMessage(qx::afx::FindControl(e.hwnd, kTableStatisticBoxes[i]), BM_GETCHECK) == 1) ticked.push_back(i + 1);
    });
    Run(page, actions);
    EXPECT_EQ(ticked, c.ticked) << c.guards;
    EXPECT_EQ(Choices(), c.applied) << c.guards;
  }
}

TEST_F(TableAnnotationPageTest, WithoutOwnerNothingIsShownOrStored) {
  Give({4});
  CTableAnnotationDialog page;
  Run(page, {{DialogAction::SetCheck, kTableStatisticBoxes[0], "", 1}});
  // The click on code 1 reached the page, while the tree's code 4, at index 3, was never loaded
  // into it.
  EXPECT_EQ(page.m_ticks[0], 1);
  EXPECT_EQ(page.m_ticks[3], 0);
  EXPECT_EQ(Choices(), std::vector<int>{4});
}

}  // namespace
