// The node creation tool: the element mode toggle, which creation commands
// it enables for which selection, and the nodes it creates under the
// selected assembly.
#include <string>

#include "frame_fixture.h"
#include "model/CNodeCreateTool.h"
#include "model_fixture.h"
#include "procmodel/builder.h"
#include "frame/QXProcessDefMgr.h"
#include "frame/QXProcessTreeView.h"

namespace {

using modeltest::ChildNames;

// Builds a process with a part Plate and an assembly Sub holding one part, opens it in a view and
// takes the tool from that view's manager. The fatal assertions in SetUp keep a test body from
// running with a null manager or tool.
class NodeCreateToolTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
    part = b.Part(nullptr, "Plate", "plate.jt");
    sub = b.Assembly(nullptr, "Sub");
    b.Part(sub, "Cover", "cover.jt");
    view = host->OpenView(b.document());
    host->ActivateView(view);
    mgr = ManagerOf(view);
    ASSERT_TRUE(mgr);
    // The interface pointer is cast down step by step along its inheritance. impl is a plain
    // pointer without a reference of its own, so mgr has to stay set as long as impl is used.
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(static_cast<IQXProcessDefMgr*>(mgr.p)));
    ASSERT_HRESULT_SUCCEEDED(impl->GetNodeCreateTool());
    tool = impl->NodeCreateTool();
    ASSERT_TRUE(tool);
  }
  // The plain pointers are cleared and the manager reference released before the frame itself is
  // torn down.
  void TearDown() override {
    host->GetJournal().ClearFaults();
    tool = nullptr;
    impl = nullptr;
    mgr = nullptr;
    FrameTest::TearDown();
  }
  void Select(IUnknown* node) {
    CComQIPtr<IAPElement> e(node);
    ASSERT_TRUE(impl->TreeView()->SelectElementItem(e));
  }
  // The flags after one update answer, starting from flagsIn.
  int State(int id, int flagsIn = 0, HRESULT* hr = nullptr) {
    int flags = flagsIn;
    HRESULT r = tool->UpdateUIHandler(id, &flags);
    if (hr) *hr = r;
    return flags;
  }

  qx::procmodel::Builder b;
  CComPtr<IAPNode> part, sub;
  ULONG view = 0;
  CComPtr<IQXProcessDefMgr> mgr;
  CQXProcessDefMgr* impl = nullptr;
  CNodeCreateTool* tool = nullptr;
};

TEST_F(NodeCreateToolTest, FlagsFollowModeAndSelection) {
  struct Case {
    const char* what;
    bool modeOn;
    const char* select;  // "root", "sub", "part" or "" for nothing
    int command;
    int flagsIn;
    HRESULT hr;
    int flagsOut;
  };
  // Bit 0x01 stands for enabled and 0x10 for pressed, and both are added to the flags handed in:
  // for the toggle in the on state 0 becomes 0x01 | 0x10 = 0x11, while a 0x10 handed in stays 0x10
  // where nothing is enabled. With nothing selected the toggle's bits are still set although the
  // answer is E_FAIL.
  const Case cases[] = {
      {"toggle off: enabled only", false, "root", 32905, 0, S_OK, 0x01},
      {"toggle on: enabled and pressed", true, "root", 32905, 0, S_OK, 0x11},
      {"off: no creation bit", false, "root", 32891, 0, S_OK, 0},
      {"off: bits handed in stay", false, "root", 32890, 0x10, S_OK, 0x10},
      {"on, root assembly: part", true, "root", 32890, 0, S_OK, 0x01},
      {"on, root assembly: assembly", true, "root", 32891, 0, S_OK, 0x01},
      {"on, sub assembly: fixture", true, "sub", 32892, 0, S_OK, 0x01},
      {"on, part selected: disabled", true, "part", 32891, 0, S_OK, 0},
      {"on, assembly: other command untouched", true, "root", 32906, 0x10, S_OK, 0x10},
      {"on, nothing selected", true, "", 32891, 0x10, E_FAIL, 0x10},
      {"on, nothing selected: toggle still set", true, "", 32905, 0, E_FAIL, 0x11},
  };
  for (const Case& c : cases) {
    // Command 32905 flips the mode rather than setting it, so it is sent only where the mode left
    // by the previous case differs from the wanted one.
    if (tool->IsActive() != (c.modeOn ? 1 : 0)) {
      ASSERT_EQ(S_OK, tool->HandleMenuCommand(32905));
    }
    std::string select = c.select;
    if (select == "root") Select(b.root());
    if (select == "sub") Select(sub);
    if (select == "part") Select(part);
    // The cases share one tree, so the selection of the case before has to be taken away
    // explicitly.
    if (select.empty()) impl->TreeView()->Tree().SelectItem(nullptr);
    HRESULT hr = S_OK;
    EXPECT_EQ(c.flagsOut, State(c.command, c.flagsIn, &hr)) << c.what;
    EXPECT_EQ(c.hr, hr) << c.what;
  }
}

TEST_F(NodeCreateToolTest, ToggleTwiceLeavesTheModeOff) {
  EXPECT_EQ(0, tool->IsActive());
  EXPECT_EQ(S_OK, tool->HandleMenuCommand(32905));
  EXPECT_EQ(1, tool->IsActive());
  EXPECT_EQ(S_OK, tool->HandleMenuCommand(32905));
  EXPECT_EQ(0, tool->IsActive());
}

TEST_F(NodeCreateToolTest, CreatesEachKindAfterTheExistingChildren) {
  ASSERT_EQ(S_OK, tool->HandleMenuCommand(32905));
  Select(sub);
  struct Case {
    int command;
    const char* children;
  };
  const Case cases[] = {{32890, "Cover Part"}, {32891, "Cover Part Assembly"}, {32892, "Cover Part Assembly Fixture"}};
  for (const Case& c : cases) {
    // Sub is selected once before the loop, so each creation relies on that selection outlasting
    // the one before it.
    EXPECT_EQ(S_OK, tool->HandleMenuCommand(c.command)) << c.command;
    EXPECT_EQ(c.children, ChildNames(sub)) << c.command;
  }
  CComPtr<IAPNode> assembly, fixture;
  sub->GetChild(2, &assembly);
  // Cover is child 0 and the new part 1, which puts the assembly at 2 and the fixture at 3. A
  // fixture is a part that carries a mark, hence the question through IAPPart2 below.
  sub->GetChild(3, &fixture);
  EXPECT_TRUE(CComQIPtr<IAPAssembly>(assembly.p));
  long isFixture = 0;
  CComQIPtr<IAPPart2> part2(fixture.p);
  ASSERT_TRUE(part2);
  part2->IsFixture(&isFixture);
  EXPECT_TRUE(isFixture);
}

TEST_F(NodeCreateToolTest, NothingIsCreatedWithoutSelectionOrStatusLine) {
  const std::string before = ChildNames(b.root());
  impl->TreeView()->Tree().SelectItem(nullptr);
  EXPECT_EQ(E_FAIL, tool->HandleMenuCommand(32891));
  Select(b.root());
  // The root is selected again, so the only thing left to fail is the first status line call. The
  // command passes that failure on, and the unchanged child list shows that no node stays behind.
  host->GetJournal().InjectFault("IJWFrameBroker::SetStatusLineText", 1, E_FAIL);
  EXPECT_EQ(E_FAIL, tool->HandleMenuCommand(32891));
  EXPECT_EQ(before, ChildNames(b.root()));
}

}  // namespace
