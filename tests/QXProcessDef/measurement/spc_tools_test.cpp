// The quality-data and point-cloud tools: their state tables, the calls
// they make on the view and the manager, in order.
#include <array>
#include <string>
#include <vector>

#include "hostimpl/view.h"
#include "measurement/CPointCloudTool.h"
#include "measurement/CQualityDataTool.h"
#include "spc_fixture.h"

namespace {

// The base SetUp has to run first, since impl comes from it. The tool pointer is only borrowed: no
// test deletes it.
class QualityDataToolTest : public SpcTest {
 protected:
  void SetUp() override {
    SpcTest::SetUp();
    ASSERT_HRESULT_SUCCEEDED(impl->GetQualityDataTool());
    tool = impl->QualityDataTool();
    ASSERT_TRUE(tool);
  }
  // Flags of the three buttons, in toolbar order.
  std::array<int, 3> Flags() {
    // The bits start at zero, so each bit returned was set by UpdateUIHandler itself. Zero reads
    // as unchecked and unavailable.
    std::array<int, 3> f{};
    const int ids[] = {32975, 32971, 32972};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tool->UpdateUIHandler(ids[i], &f[i]), S_OK);
    return f;
  }
  std::vector<std::string> Calls() {
    std::vector<std::string> out;
    // Folds method and arguments into one string, so that one comparison covers both. Only Show
    // carries its flags: "Show 1 0 0 1 0 0 0".
    for (const auto& c : host->View(view)->QualityDataCalls()) {
      std::string line = c.method;
      if (c.method == "Show") {
        for (LONG v : c.flags) line += " " + std::to_string(v);
      }
      out.push_back(line);
    }
    return out;
  }
  CQualityDataTool* tool = nullptr;
};

TEST_F(QualityDataToolTest, ThreeStatesAndTheirCalls) {
  struct Step {
    int command;  // 0: none, just look
    std::array<int, 3> flags;
    const char* lastCall;
  } steps[] = {
      {0, {0x01, 0, 0x01}, ""},
      {32975, {0x11, 0x01, 0x01}, "Initialize"},
      {32971, {0x11, 0x11, 0}, "Show 1 0 0 1 0 0 0"},
      {32971, {0x11, 0x01, 0x01}, "Hide"},
      {32971, {0x11, 0x11, 0}, "Show 1 0 0 1 0 0 0"},
      // Off while shown hides and leaves Show/Hide unchecked and unavailable.
      {32975, {0x01, 0, 0x01}, "Hide"},
  };
  // Each step starts from the state the step before left, so the rows cannot be reordered or run
  // alone. 32971 appears three times and alternates between Show and Hide.
  for (const Step& s : steps) {
    if (s.command) {
      EXPECT_EQ(tool->HandleMenuCommand(s.command), S_OK) << s.command;
    }
    EXPECT_EQ(Flags(), s.flags) << s.command;
    if (*s.lastCall) {
      ASSERT_FALSE(Calls().empty());
      EXPECT_EQ(Calls().back(), s.lastCall) << s.command;
    }
  }
  // Five rows send a command, and each may make one call. Comparing only the last call would miss
  // an extra one made before it.
  EXPECT_EQ(Calls().size(), 5u);
  // Other commands leave the flags alone.
  int flags = 0x04;
  EXPECT_EQ(tool->UpdateUIHandler(33003, &flags), S_OK);
  EXPECT_EQ(flags, 0x04);
  EXPECT_EQ(tool->HandleMenuCommand(33003), S_OK);
}

// Kind k sets the flag at position k + 3 of the seven. Kinds {4, 2} therefore set the seventh and
// the fifth, "1 0 0 0 1 0 1", whatever their order; 0, 5 and 9 set nothing.
TEST_F(QualityDataToolTest, OnlyKindsOneToFourCount) {
  struct Case {
    std::vector<int> kinds;
    const char* call;
  } cases[] = {
      {{}, "Show 1 0 0 0 0 0 0"},
      {{0, 5, 20, 21}, "Show 1 0 0 0 0 0 0"},
      {{4, 2}, "Show 1 0 0 0 1 0 1"},
      {{1, 2, 3, 4, 9}, "Show 1 0 0 1 1 1 1"},
  };
  ASSERT_EQ(tool->HandleMenuCommand(32975), S_OK);
  for (const Case& c : cases) {
    // data() of an empty vector may be null, so the empty case passes the address of a real int
    // with a count of 0.
    const int none = 0;
    impl->TreeView()->Tree().SetDefaultReportKinds(c.kinds.empty() ? &none : c.kinds.data(),
                                                   static_cast<int>(c.kinds.size()));
    ASSERT_EQ(tool->HandleMenuCommand(32971), S_OK);
    EXPECT_EQ(Calls().back(), c.call);
    // 32971 toggles, so without this second command the next case would hide instead of show.
    ASSERT_EQ(tool->HandleMenuCommand(32971), S_OK);  // hide again
  }
}

// A failing manager call does not roll the tool back. It stays active after the first failure,
// which is the state the show command below starts from, and it counts as shown after the second.
TEST_F(QualityDataToolTest, FailedCallsAnswerFailAndKeepTheFlagsSet) {
  host->GetJournal().InjectFault("IProcessViewManager4::InitializeQualityData", 1, E_FAIL);
  EXPECT_EQ(tool->HandleMenuCommand(32975), E_FAIL);
  EXPECT_TRUE(tool->IsActive());
  host->GetJournal().InjectFault("IProcessViewManager4::ShowQualityData", 1, E_FAIL);
  EXPECT_EQ(tool->HandleMenuCommand(32971), E_FAIL);
  EXPECT_TRUE(tool->IsShown());
  EXPECT_EQ(tool->HandleMenuCommand(32972), S_OK);
  EXPECT_TRUE(qx::afx::FindWindowByCaption("Process Document Preferences"));
}

class PointCloudToolTest : public SpcTest {
 protected:
  void SetUp() override {
    SpcTest::SetUp();
    ASSERT_HRESULT_SUCCEEDED(impl->GetPointCloudTool());
    tool = impl->PointCloudTool();
    ASSERT_TRUE(tool);
  }
  // Flags of the seven buttons in toolbar order, and the first failure.
  std::vector<int> Flags(HRESULT* failed = nullptr) {
    // A button that fails still adds its bits, so the result has seven entries in any case. The
    // caller must start failed at S_OK, because it is replaced only while it holds a success.
    std::vector<int> out;
    for (int id : {33003, 33007, 33004, 33002, 33008, 33005, 33006}) {
      int f = 0;
      HRESULT hr = tool->UpdateUIHandler(id, &f);
      if (failed && FAILED(hr) && SUCCEEDED(*failed)) *failed = hr;
      out.push_back(f);
    }
    return out;
  }
  CQXProcessTreeCtrl& Tree() { return impl->TreeView()->Tree(); }
  CPointCloudTool* tool = nullptr;
};

TEST_F(PointCloudToolTest, SwitchSelectionAndTheTreesAnswers) {
  Select(part);
  EXPECT_EQ(Flags(), (std::vector<int>{0x01, 0, 0, 0, 0, 0, 0})) << "off: only the switch";
  ASSERT_EQ(tool->HandleMenuCommand(33003), S_OK);
  EXPECT_TRUE(tool->ToolsEnabled());
  // A part without a cloud: open and preferences only, as its menu.
  EXPECT_EQ(Flags(), (std::vector<int>{0x11, 0x01, 0, 0, 0, 0, 0x01}));
  Select(sub);
  EXPECT_EQ(Flags(), (std::vector<int>{0x11, 0, 0, 0, 0, 0, 0})) << "an assembly";
  // Without a selection the switch still answers 0x11, since it does not depend on the tree; the
  // other buttons stay at zero.
  Tree().SelectItem(nullptr);
  HRESULT failed = S_OK;
  std::vector<int> none = Flags(&failed);
  EXPECT_EQ(failed, E_FAIL) << "no selection";
  EXPECT_EQ(none, (std::vector<int>{0x11, 0, 0, 0, 0, 0, 0}));
  // The preset bit shows that a failing handler neither adds to the caller's flags nor clears
  // them.
  int flags = 0x04;
  EXPECT_EQ(tool->UpdateUIHandler(33007, &flags), E_FAIL);
  EXPECT_EQ(flags, 0x04) << "no bits added";
  // The selection is still empty here: switching off needs none.
  ASSERT_EQ(tool->HandleMenuCommand(33003), S_OK);
  EXPECT_FALSE(tool->ToolsEnabled());
}

// The checked state is read from the tree control, not from the tool, so the test covers the path
// between them.
TEST_F(PointCloudToolTest, ShowTogglesTheTreesStateBothWays) {
  Select(part);
  ASSERT_EQ(tool->HandleMenuCommand(33003), S_OK);
  ASSERT_EQ(tool->HandleMenuCommand(33004), S_OK);
  EXPECT_TRUE(Tree().IsShowScanChecked());
  ASSERT_EQ(tool->HandleMenuCommand(33004), S_OK);
  EXPECT_FALSE(Tree().IsShowScanChecked());
  // Another tool's command still refreshes and answers S_OK.
  EXPECT_EQ(tool->HandleMenuCommand(32975), S_OK);
  ASSERT_EQ(tool->HandleMenuCommand(33006), S_OK);
  EXPECT_TRUE(qx::afx::FindWindowByCaption("Process Document Preferences"));
}

}  // namespace
