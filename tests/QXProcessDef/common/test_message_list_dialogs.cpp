// The message-list dialogs as the person at the screen sees them: lines in
// the caller's order, the scroll range of the widest line, the buttons of
// the confirmation and what each of them answers, and "Save To File".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "afx/useragent.h"
#include "afx/wm.h"
#include "common/MessageListDialogs.h"
#include "qxtest/made_while_saving.h"

namespace {

using qx::afx::DialogAction;

// Resources are registered under the handle of the static module state, which is also the state
// Run switches to, so DoModal looks for its templates in the module that holds them. Teardown
// destroys the windows before it unregisters the resources they were built from.
class MessageListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qx::afx::ResourceSet set;
    qx::common::AddMessageListResources(set);
    qx::afx::RegisterResources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle, set);
    qx::afx::Agent().Reset();
  }
  void TearDown() override {
    qx::afx::Agent().Reset();
    qx::afx::DestroyAllWindows();
    qx::afx::UnregisterResources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle);
  }
  // Runs f(dialog window) while the dialog of that caption is open.
  void WhileOpen(const std::string& caption, std::function<void(HWND)> f) {
    // The prompt keeps its own copies of the caption and of f, as it is called after this function
    // has returned. Whatever f captured by reference must still live when the dialog runs, so
    // tests declare those locals before calling Run.
    qx::afx::Agent().SetPrompt([caption, f](const qx::afx::ShownEvent& e) {
      // Kind and caption are both checked so that f does not run again for other events, such as a
      // message box raised by a button that f itself pressed.
      if (e.kind == qx::afx::ShownKind::Dialog && e.caption == caption) f(e.hwnd);
    });
  }
  // Modal, under the module's own state, as the module's commands run it.
  static INT_PTR Run(CDialog& dialog) {
    // The state switch lasts until this function returns, so it covers the whole modal loop and is
    // undone afterwards.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return dialog.DoModal();
  }
  static std::vector<std::string> Lines(CListBox& list) {
    std::vector<std::string> out;
    CString text;
    for (int i = 0; i < list.GetCount(); ++i) {
      list.GetText(i, text);
      // The same CString is refilled for each row, so the text is copied out before the next
      // GetText overwrites it.
      out.emplace_back(text.GetString());
    }
    return out;
  }
};

// The last line is meant to be the widest, and the scroll range check below measures exactly that
// one.
const char* const kThree[] = {"Process:Mount", "A", "a line much wider than the list box of the dialog, so it scrolls"};

TEST_F(MessageListTest, ConfirmationListsLinesInOrderWithTheWidestLinesScrollRange) {
  CConfirmDialog dialog(kThree, 3);
  std::vector<std::string> seen;
  // A list box without a scroll range would report 0, so -1 shows that the callback never ran.
  int extent = -1;
  WhileOpen("Are you sure?", [&](HWND) {
    // The list is read inside the callback because its window exists only while the dialog is
    // open; once DoModal returns there is nothing left to ask.
    seen = Lines(dialog.m_list);
    extent = dialog.m_list.GetHorizontalExtent();
  });
  Run(dialog);
  EXPECT_EQ(seen, (std::vector<std::string>{kThree[0], kThree[1], kThree[2]}));
  CDC probe;
  // The expected range is measured from the text itself, so the check does not depend on a fixed
  // pixel count.
  EXPECT_EQ(extent, probe.GetTextExtent(kThree[2]).cx);
}

// One button and its full answer. Three of the four buttons in mode end the dialog with IDOK, so
// the result alone cannot tell them apart: the choice runs from 1 to 4, and accepted is TRUE only
// for the IDOK button.
struct ButtonCase {
  const char* name;
  bool mode;
  int button;
  INT_PTR result;
  int choice;
  BOOL accepted;
};

class ConfirmButtons : public MessageListTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ConfirmButtons, AnswerAsTheirTableSays) {
  const ButtonCase& c = GetParam();
  CConfirmDialog dialog(c.mode ? 1 : 0, kThree, 3);
  // The press is scripted before Run, because DoModal does not return until something closes the
  // dialog.
  qx::afx::Agent().ScriptDialog({"Are you sure?", {{DialogAction::Press, c.button}}});
  EXPECT_EQ(Run(dialog), c.result) << c.name;
  EXPECT_EQ(dialog.GetChoice(), c.choice) << c.name;
  EXPECT_EQ(dialog.m_bAccepted, c.accepted) << c.name;
}

// Test name suffixes may hold only letters, digits and underscores, so the index is used instead
// of the case's own name, which has spaces; the rows become Case0 to Case5. The readable name
// appears in the failure messages instead.
INSTANTIATE_TEST_SUITE_P(Table, ConfirmButtons,
                         ::testing::Values(ButtonCase{"Yes To All", true, 377, IDOK, 1, FALSE},
                                           ButtonCase{"Yes", true, IDOK, IDOK, 2, TRUE},
                                           ButtonCase{"No", true, 376, IDOK, 3, FALSE},
                                           ButtonCase{"Cancel in mode", true, IDCANCEL, IDCANCEL, 4, FALSE},
                                           ButtonCase{"OK", false, IDOK, IDOK, 2, TRUE},
                                           ButtonCase{"Cancel", false, IDCANCEL, IDCANCEL, 4, FALSE}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(MessageListTest, FourButtonModeSpreadsTheButtonsAlongTheBottom) {
  CConfirmDialog dialog(1, kThree, 3);
  std::vector<RECT> rects;
  std::vector<bool> shown;
  std::string okText;
  RECT client{};
  WhileOpen("Are you sure?", [&](HWND h) {
    CWnd::FromHandle(h)->GetClientRect(&client);
    // The ids are listed in the expected order from left to right, which lets the loop below
    // derive each position from its index.
    for (int id : {377, IDOK, 376, IDCANCEL}) {
      HWND b = qx::afx::FindControl(h, id);
      rects.push_back(qx::afx::WindowRect(b));
      shown.push_back(qx::afx::IsVisible(b));
    }
    okText = qx::afx::WindowText(qx::afx::FindControl(h, IDOK));
  });
  Run(dialog);
  // A fatal check, since the loop below indexes four entries and would read past the end if the
  // callback had not run.
  ASSERT_EQ(rects.size(), 4u);
  // Four buttons of 50 take 200, and the rest is split into five equal gaps, two of them at the
  // edges. A client width of 400 gives a gap of 40 and left edges at 40, 130, 220 and 310. The
  // division truncates, so up to 4 pixels are left over at the right.
  const int gap = (client.right - client.left - 200) / 5;
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(shown[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(rects[static_cast<size_t>(i)].left, (i + 1) * gap + i * 50) << i;
    EXPECT_EQ(rects[static_cast<size_t>(i)].top, client.bottom - client.top - 30) << i;
  }
  EXPECT_EQ(okText, "Yes");
}

// The extra buttons need both the mode and at least one line. The first round has lines but no
// mode, the second the mode but a null array and a count of 0; the save button shows in both.
TEST_F(MessageListTest, WithoutModeOrLinesTheExtraButtonsStayHidden) {
  for (bool mode : {false, true}) {
    CConfirmDialog dialog(mode ? 1 : 0, mode ? nullptr : kThree, mode ? 0 : 3);
    // Each flag starts at the opposite of what is expected, so a callback that never runs fails
    // the checks.
    bool yesToAll = true, no = true, save = false;
    int count = -1;
    WhileOpen("Are you sure?", [&](HWND h) {
      yesToAll = qx::afx::IsVisible(qx::afx::FindControl(h, 377));
      no = qx::afx::IsVisible(qx::afx::FindControl(h, 376));
      save = qx::afx::IsVisible(qx::afx::FindControl(h, 370));
      count = dialog.m_list.GetCount();
    });
    Run(dialog);
    EXPECT_FALSE(yesToAll) << mode;
    EXPECT_FALSE(no) << mode;
    EXPECT_TRUE(save) << mode;
    EXPECT_EQ(count, mode ? 0 : 3) << mode;
  }
}

TEST_F(MessageListTest, SaveToFileWritesTheLinesAndLeavesTheDialogOpen) {
  const std::string path = (std::filesystem::temp_directory_path() / "qx_confirm_lines.txt").string();
  std::filesystem::remove(path);
  const char* const two[] = {"first", "second"};
  CConfirmDialog dialog(two, 2);
  // The answers are used in order: the first press of the save button gets the path, the second
  // gets nothing, which stands for a cancelled file dialog.
  qx::afx::Agent().AnswerFileDialog(path);
  qx::afx::Agent().AnswerFileDialog(std::nullopt);
  bool openAfterSave = false;
  std::string saved;
  bool writtenOnCancel = true;
  WhileOpen("Are you sure?", [&](HWND h) {
    qx::afx::PressButton(h, 370);  // the file dialog answers with the path
    openAfterSave = ::IsWindow(h);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    saved = text.str();
    // Windows refuses to delete a file that a stream holds open, so it is closed first. The
    // removal then makes the second check meaningful: a file found after the cancelled save could
    // only come from that save.
    in.close();
    std::filesystem::remove(path);
    qx::afx::PressButton(h, 370);  // cancelled this time
    writtenOnCancel = std::filesystem::exists(path);
  });
  // No script closes this dialog, and such a run ends with IDCANCEL.
  EXPECT_EQ(Run(dialog), IDCANCEL);
  EXPECT_TRUE(openAfterSave);
  // Every line ends with a newline, the last one included.
  EXPECT_EQ(saved, "first\nsecond\n");
  EXPECT_FALSE(writtenOnCancel);
  std::filesystem::remove(path);
}

TEST_F(MessageListTest, AFailedSaveIsReportedAndLeavesNoFile) {
  const auto folder = std::filesystem::temp_directory_path() / "qx_confirm_no_such_folder";
  // With its folder gone, the path cannot be opened for writing, and that makes the save fail.
  std::filesystem::remove_all(folder);
  const std::string path = (folder / "lines.txt").string();
  const char* const one[] = {"first"};
  CConfirmDialog dialog(one, 1);
  qx::afx::Agent().AnswerFileDialog(path);
  qx::afx::Agent().ClearShown();
  WhileOpen("Are you sure?", [&](HWND h) { qx::afx::PressButton(h, 370); });
  EXPECT_EQ(Run(dialog), IDCANCEL);
  int errors = 0;
  // Only boxes captioned "Error" whose text names the path are counted, so the report has to say
  // which file failed, and say it exactly once.
  for (const auto& e : qx::afx::Agent().Shown())
    if (e.kind == qx::afx::ShownKind::MessageBox && e.caption == "Error" && e.text.find(path) != std::string::npos)
      ++errors;
  EXPECT_EQ(errors, 1);
  EXPECT_FALSE(std::filesystem::exists(folder));
}

// A file another program makes under the chosen name before the list is
// written is replaced only when the person says so; a No keeps it and
// says nothing more.
TEST_F(MessageListTest, AFileMadeUnderTheChosenNameSinceIsReplacedOnlyWhenAsked) {
  const std::string path = (std::filesystem::temp_directory_path() / "qx_confirm_made_since.txt").string();
  for (const int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
    std::filesystem::remove(path);
    const char* const one[] = {"mine"};
    CConfirmDialog dialog(one, 1);
    qx::afx::Agent().AnswerFileDialog(path);
    qx::afx::Agent().AnswerMessageBox(answer);
    qx::afx::Agent().ClearShown();
    {
      // The block ends this object's life after the run and before the file is read back below.
      const qxtest::MadeWhileSaving theirs(path, "theirs\n");
      WhileOpen("Are you sure?", [&](HWND h) { qx::afx::PressButton(h, 370); });
      EXPECT_EQ(Run(dialog), IDCANCEL);
    }
    std::vector<std::string> boxes;
    for (const auto& e : qx::afx::Agent().Shown())
      if (e.kind == qx::afx::ShownKind::MessageBox) boxes.push_back(e.text);
    // The whole list of boxes is compared, so a second message after either answer would fail as
    // well.
    EXPECT_EQ(boxes, std::vector<std::string>{path + " has been changed since it was chosen.\nDo you want to replace it?"});
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), answer == IDYES ? "mine\n" : "theirs\n");
  }
  std::filesystem::remove(path);
}

// The first dialog is closed by a scripted OK and comes back accepted. The second has no script,
// so it ends with IDCANCEL and m_bAccepted stays false.
TEST_F(MessageListTest, OtherListsShowTheirLinesAndCloseAccepted) {
  {
    CValidationErrorsDialog dialog(kThree, 3);
    std::vector<std::string> seen;
    WhileOpen("Validation Errors", [&](HWND) { seen = Lines(dialog.m_list); });
    qx::afx::Agent().ScriptDialog({"Validation Errors", {{DialogAction::Press, IDOK}}});
    EXPECT_EQ(Run(dialog), IDOK);
    EXPECT_TRUE(dialog.m_bAccepted);
    EXPECT_EQ(seen.size(), 3u);
  }
  {
    CErrorListDialog dialog(kThree, 3);
    std::vector<std::string> seen;
    WhileOpen("ERROR", [&](HWND) { seen = Lines(dialog.m_list); });
    EXPECT_EQ(Run(dialog), IDCANCEL);
    EXPECT_FALSE(dialog.m_bAccepted);
    EXPECT_EQ(seen.size(), 3u);
  }
}

TEST_F(MessageListTest, MessageListHoldsLongLinesWhole) {
  // At 5000 characters, a fixed buffer of a common size on the way to the list or back would cut
  // the line and show up in the comparison.
  const std::string longLine(5000, 'x');
  CMessageListDialog dialog({"short", longLine});
  std::vector<std::string> seen;
  bool visible = false;
  WhileOpen("Message", [&](HWND h) {
    visible = qx::afx::IsVisible(h);
    // The list is reached through its control id, not through a member. If it is not found, seen
    // stays empty and the comparison fails without a null pointer being used.
    auto* list = static_cast<CListBox*>(CWnd::FromHandle(qx::afx::FindControl(h, 496)));
    CString text;
    for (int i = 0; list && i < list->GetCount(); ++i) {
      list->GetText(i, text);
      seen.emplace_back(text.GetString());
    }
  });
  qx::afx::Agent().ScriptDialog({"Message", {{DialogAction::Press, IDOK}}});
  EXPECT_EQ(Run(dialog), IDOK);
  EXPECT_TRUE(visible);
  EXPECT_EQ(seen, (std::vector<std::string>{"short", longLine}));
}

}  // namespace
