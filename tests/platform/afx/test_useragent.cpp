#include "afx_fixture.h"

#include <filesystem>
#include <optional>

namespace {

using namespace qx::afx;

class AgentTest : public AfxTest {};

TEST_F(AgentTest, MessageBoxesTakeQueuedAnswersThatFitElseTheDefaultButton) {
  struct Case {
    UINT type;
    const char* queued;  // session answer, or null
    int expected;
    bool scripted;
  };
  const Case cases[] = {
      {MB_YESNO | MB_ICONEXCLAMATION | MB_TASKMODAL, "IDNO", IDNO, true},
      {MB_YESNO, nullptr, IDYES, false},
      {MB_YESNO | MB_DEFBUTTON2, nullptr, IDNO, false},
      {MB_OKCANCEL, "2", IDCANCEL, true},
      {MB_OK, nullptr, IDOK, false},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, nullptr, IDNO, false},
  };
  for (const auto& c : cases) {
    Agent().Reset();
    if (c.queued) {
      ASSERT_TRUE(Agent().Command(std::string("answer message ") + c.queued));
    }
    EXPECT_EQ(::MessageBox(nullptr, "Do you wish to save the document?", "WARNING", c.type), c.expected);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].scripted, c.scripted);
    EXPECT_EQ(Shown()[0].flags, c.type);
  }
}

TEST_F(AgentTest, AnAnswerTheBoxDoesNotOfferWaitsForALaterBox) {
  Agent().AnswerMessageBox(IDNO);
  EXPECT_EQ(AfxMessageBox("Done.", MB_OK), IDOK);
  EXPECT_EQ(Agent().PendingAnswers(), 1u);
  EXPECT_EQ(AfxMessageBox("Save?", MB_YESNO), IDNO);
  EXPECT_EQ(UserAgent::Describe(Shown()[0]), "message \"test_afx\" \"Done.\" 0x0000 -> IDOK (default)");
  EXPECT_EQ(UserAgent::Describe(Shown()[1]), "message \"test_afx\" \"Save?\" 0x0004 -> IDNO");
}

TEST_F(AgentTest, FileAndColourDialogsAnswerPathsColoursOrCancel) {
  ASSERT_TRUE(Agent().Command("answer file \"/tmp/my doc\""));
  ASSERT_TRUE(Agent().Command("answer file cancel"));
  ASSERT_TRUE(Agent().Command("answer color 255 128 0"));
  CFileDialog save(FALSE, "pdo", "x.pdo", OFN_OVERWRITEPROMPT, "Process Files (*.pdo)|*.pdo||");
  ASSERT_EQ(save.DoModal(), IDOK);
  EXPECT_STREQ(save.GetPathName(), "/tmp/my doc.pdo");
  EXPECT_STREQ(save.GetFileName(), "my doc.pdo");
  EXPECT_STREQ(save.GetFileTitle(), "my doc");
  EXPECT_STREQ(save.GetFileExt(), "pdo");
  CFileDialog open(TRUE);
  EXPECT_EQ(open.DoModal(), IDCANCEL);
  EXPECT_TRUE(open.GetPathName().IsEmpty());
  CColorDialog colour(RGB(1, 2, 3));
  ASSERT_EQ(colour.DoModal(), IDOK);
  EXPECT_EQ(colour.GetColor(), RGB(255, 128, 0));
  CColorDialog unscripted(RGB(1, 2, 3));
  EXPECT_EQ(unscripted.DoModal(), IDCANCEL);
  EXPECT_EQ(unscripted.GetColor(), RGB(1, 2, 3));
  EXPECT_EQ(UserAgent::Describe(ShownOf(ShownKind::ColorDialog)[1]), "colour dialog -> cancel (default)");
  ASSERT_TRUE(Agent().Command("answer print \"Office Laser\""));
  CPrintDialog print(FALSE, PD_ALLPAGES | PD_NOPAGENUMS);
  ASSERT_EQ(print.DoModal(), IDOK);
  EXPECT_STREQ(print.GetDeviceName(), "Office Laser");
  EXPECT_EQ(CPrintDialog(FALSE).DoModal(), IDCANCEL);
}

// Where a named file is found is the dialog's to decide: an Open asks the
// lookup, a Save As takes the name as typed. Either hands back the file's
// full path, a name typed relative to the current folder from there; the
// record shows the name as it was found.
TEST_F(AgentTest, OnlyAnOpenDialogLooksTheNameUp) {
  const std::string here = std::filesystem::current_path().string();
  Agent().SetOpenLookup([](const std::string& name) { return "beside/" + name; });
  ASSERT_TRUE(Agent().Command("answer file out.pdo"));
  ASSERT_TRUE(Agent().Command("answer file in.pdo"));
  ASSERT_TRUE(Agent().Command("answer file /elsewhere/abs.pdo"));
  CFileDialog save(FALSE, "pdo", nullptr, OFN_OVERWRITEPROMPT, "Process Files (*.pdo)|*.pdo||");
  ASSERT_EQ(save.DoModal(), IDOK);
  EXPECT_EQ(save.GetPathName().str(), here + "/out.pdo");
  EXPECT_STREQ(save.GetFileName(), "out.pdo");
  CFileDialog open(TRUE);
  ASSERT_EQ(open.DoModal(), IDOK);
  EXPECT_EQ(open.GetPathName().str(), here + "/beside/in.pdo");
  EXPECT_EQ(UserAgent::Describe(ShownOf(ShownKind::FileDialog)[1]), "file dialog \"Open\" -> beside/in.pdo");
  Agent().SetOpenLookup(nullptr);
  CFileDialog absolute(FALSE, "pdo");
  ASSERT_EQ(absolute.DoModal(), IDOK);
  EXPECT_STREQ(absolute.GetPathName(), "/elsewhere/abs.pdo");
}

TEST_F(AgentTest, SessionCommandsReportWhatTheyCannotUnderstand) {
  struct Case {
    const char* line;
  };
  const Case bad[] = {{""},
                      {"answer"},
                      {"answer message IDMAYBE"},
                      {"answer popup -3"},
                      {"answer color 1 2"},
                      {"answer color 1 2 300"},
                      {"answer dream 1"},
                      {"dialog"},
                      {"dialog \"X\" press"},
                      {"dialog \"X\" jump 1"},
                      {"dialog \"unterminated"},
                      {"window \"Nowhere\" press IDOK"},
                      // An action takes its own words: the next comes after a ';'.
                      {"dialog \"X\" press IDOK press IDCANCEL"},
                      {"dialog \"X\" set 201 Base Plate"},
                      {"dialog \"X\" controls IDOK"},
                      {"dialog \"X\" (2) press IDOK"},
                      {"window \"X\" \"press\" IDOK"},
                      {"fly away"}};
  for (const auto& c : bad) {
    std::string error;
    EXPECT_FALSE(Agent().Command(c.line, &error)) << c.line;
    EXPECT_FALSE(error.empty()) << c.line;
  }
  EXPECT_EQ(Agent().PendingAnswers(), 0u);
  EXPECT_TRUE(Agent().Command("dialog \"*\" check 1 1; select 2 0; choose 3 \"a b\"; press IDOK"));
  EXPECT_EQ(Agent().PendingAnswers(), 1u);
  EXPECT_NE(UserAgent::SessionHelp().find("answer popup"), std::string::npos);
}

// An answer is one value: what follows it is refused with the reason and
// queues nothing, so no file is saved under a name cut short; a name in
// quotes is taken whole, its blanks, ';' and '#' included.
TEST_F(AgentTest, AnAnswerTakesOneValueWholeOrIsRefused) {
  struct Case {
    const char* line;
    const char* queued;  // as PendingAnswerTexts gives it back; null: refused
  };
  const Case cases[] = {
      {"answer file saved copy.pdo", nullptr},
      {"answer file a;b.pdo", nullptr},
      {"answer file a.pdo;", nullptr},
      {"answer file \"saved copy.pdo\"", "answer file \"saved copy.pdo\""},
      {"answer file \"a;b.pdo\"", "answer file \"a;b.pdo\""},
      {"answer file \"cover #2.pdo\"", "answer file \"cover #2.pdo\""},
      {"answer file x.pdo # the copy", "answer file x.pdo"},
      {"answer file cancel", "answer file cancel"},
      {"answer file \"cancel\"", "answer file \"cancel\""},  // a file of that name
      {"answer message IDYES IDNO", nullptr},
      {"answer popup 32778 32779", nullptr},
      {"answer popup cancel now", nullptr},
      {"answer color 1 2 3 4", nullptr},
      {"answer color cancel 1", nullptr},
      {"answer print Office Laser", nullptr},
      {"answer print \"Office Laser\"", "answer print \"Office Laser\""},
      // An owner after the value: the library's alone.
      {"answer message IDNO for library", "answer message IDNO for library"},
      {"answer file cancel for library", "answer file cancel for library"},
      {"answer color 1 2 3 for library", "answer color 1 2 3 for library"},
      {"answer file \"for library\"", "answer file \"for library\""},
      {"answer file x.pdo for librar", nullptr},
      {"answer file x.pdo for \"library\"", nullptr},
      {"answer message IDNO for library now", nullptr},
      {"answer file for library", nullptr},
  };
  for (const Case& c : cases) {
    Agent().DropAnswers();
    std::string error;
    EXPECT_EQ(Agent().Command(c.line, &error), c.queued != nullptr) << c.line;
    EXPECT_EQ(error.empty(), c.queued != nullptr) << c.line << ": " << error;
    EXPECT_EQ(Agent().PendingAnswerTexts(),
              c.queued ? std::vector<std::string>{c.queued} : std::vector<std::string>{})
        << c.line;
  }
  // The name reaches the dialog whole.
  Agent().DropAnswers();
  ASSERT_TRUE(Agent().Command("answer file \"a;b copy.pdo\""));
  CFileDialog save(FALSE, "pdo");
  ASSERT_EQ(save.DoModal(), IDOK);
  EXPECT_STREQ(save.GetFileName(), "a;b copy.pdo");
}

// A question takes the first answer queued for its owner, whatever stands
// before it; answers that name no owner, queued while none names the owner
// that starts asking, are refused, named, and its questions take their
// defaults.
TEST_F(AgentTest, AQuestionTakesOnlyTheAnswersMeantForItsOwner) {
  struct Ask {
    bool library;  // asked as the library's, else as no one's
    int expected;
    bool scripted;
  };
  struct Case {
    const char* name;
    std::vector<const char*> lines;
    std::vector<Ask> asks;
    const char* refused;  // the script failure, or null
  };
  const Case cases[] = {
      {"each its own", {"answer message IDNO for library", "answer message IDYES"},
       {{true, IDNO, true}, {false, IDYES, true}}, nullptr},
      {"queued the other way round", {"answer message IDYES", "answer message IDNO for library"},
       {{true, IDNO, true}, {false, IDYES, true}}, nullptr},
      {"the library's alone", {"answer message IDNO for library"},
       {{false, IDYES, false}, {true, IDNO, true}}, nullptr},
      {"none for the library that asks",
       {"answer message IDNO", "answer file work.pdo", "answer message IDYES"},
       {{true, IDYES, false}, {false, IDYES, false}},
       "the library asks first, and none of the answers queued is for it (answer message IDNO, answer message "
       "IDYES, answer file work.pdo): refused, as they may be meant for it; an answer for its questions ends \"for "
       "library\""},
      {"no owner asks", {"answer message IDNO"}, {{false, IDNO, true}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Agent().Reset();
    for (const char* line : c.lines) ASSERT_TRUE(Agent().Command(line)) << line;
    for (const Ask& a : c.asks) {
      std::optional<UserAgent::Asking> asking;
      if (a.library) asking.emplace(UserAgent::kLibraryOwner);
      EXPECT_EQ(::MessageBox(nullptr, "Save?", "WARNING", MB_YESNO), a.expected);
      EXPECT_EQ(Shown().back().scripted, a.scripted);
      EXPECT_EQ(Shown().back().owner, a.library ? "library" : "");
    }
    EXPECT_EQ(Agent().PendingAnswers(), 0u);
    EXPECT_EQ(Agent().TakeScriptFailure(), c.refused ? c.refused : "");
  }
  // Said with the question, as the answer for it names its owner.
  Agent().Reset();
  {
    const UserAgent::Asking asking(UserAgent::kLibraryOwner);
    CFileDialog save(FALSE, "xml");
    save.DoModal();
  }
  EXPECT_EQ(UserAgent::Describe(Shown().back()), "for library: file dialog \"Save As\" -> cancel (default)");
}

TEST_F(AgentTest, TheListenerSeesEveryBoxAndWindowAsItAppears) {
  std::vector<std::string> printed;
  Agent().SetListener([&](const ShownEvent& e) { printed.push_back(UserAgent::Describe(e)); });
  CWnd top;
  ASSERT_TRUE(top.Create(nullptr, "Status", WS_VISIBLE, CRect(), nullptr, 0));
  CWnd hidden;
  ASSERT_TRUE(hidden.Create(nullptr, "Later", 0, CRect(), nullptr, 0));
  top.MessageBox("Hello", "Greeting", MB_OK);
  hidden.ShowWindow(SW_SHOW);
  hidden.ShowWindow(SW_SHOW);  // already shown: no second report
  EXPECT_EQ(printed, (std::vector<std::string>{"window \"Status\"", "message \"Greeting\" \"Hello\" 0x0000 -> IDOK (default)",
                                               "window \"Later\""}));
}

}  // namespace

namespace {

TEST_F(AgentTest, AnInteractiveHostAnswersFromThePrompt) {
  std::vector<std::string> asked;
  Agent().SetPrompt([&](const ShownEvent& e) {
    asked.push_back(e.caption);
    if (e.kind == ShownKind::MessageBox) Agent().Command("answer message IDNO");
    if (e.kind == ShownKind::PopupMenu) Agent().Command("answer popup 7");
  });
  EXPECT_EQ(::MessageBox(nullptr, "Save?", "WARNING", MB_YESNO), IDNO);
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, 7, "Seven");
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, nullptr), 7);
  EXPECT_EQ(asked, (std::vector<std::string>{"WARNING", ""}));
  EXPECT_TRUE(Shown()[0].scripted);
}

// While a box or a common dialog waits for its answer, code reached from
// the wait (another event of the host) can tell, also once a box inside it
// has been answered; when the outer one is answered it cannot.
TEST_F(AgentTest, AWaitingAnswerIsAModalLoop) {
  std::vector<std::string> seen;
  Agent().SetPrompt([&](const ShownEvent& e) {
    if (e.kind == ShownKind::MessageBox && e.caption == "Outer") ::MessageBox(nullptr, "inner", "Inner", MB_OK);
    seen.push_back(e.caption + (::IsModalLoopRunning() ? " waits" : " does not wait"));
  });
  EXPECT_FALSE(::IsModalLoopRunning());
  ::MessageBox(nullptr, "outer", "Outer", MB_OK);
  EXPECT_FALSE(::IsModalLoopRunning());
  CFileDialog dialog(TRUE, "xml", nullptr, 0, "Text Files (*.xml)|*.xml||");
  dialog.DoModal();
  EXPECT_FALSE(::IsModalLoopRunning());
  EXPECT_EQ(seen, (std::vector<std::string>{"Inner waits", "Outer waits", "Open waits"}));
}

// What a window shows: each control's text and check.
std::vector<std::string> WindowState(HWND window) {
  std::vector<std::string> state;
  for (HWND child : Children(window)) {
    const ControlState c = ReadControl(child);
    state.push_back(std::to_string(c.id) + " " + c.text + " " + std::to_string(c.check));
  }
  return state;
}

// A check that is no check, and a text forgotten, are slips: the line is
// refused with the reason and the window is as it was; an empty text is
// typed as "". A state the control cannot take is refused at the control.
TEST_F(AgentTest, ASlipInAWindowLineIsRefusedAndTheWindowKeptAsItWas) {
  CWnd window;
  ASSERT_TRUE(window.Create(nullptr, "Sheet", WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  CEdit name;
  ASSERT_TRUE(name.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 10), &window, 201));
  name.SetWindowText("Fixture");
  CButton link, first, three;
  ASSERT_TRUE(link.Create("Link", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(), &window, 458));
  ASSERT_TRUE(first.Create("First", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(), &window, 570));
  ASSERT_TRUE(three.Create("Some", WS_CHILD | WS_VISIBLE | BS_AUTO3STATE, CRect(), &window, 460));
  link.SetCheck(1);
  struct Case {
    const char* line;
    const char* reason;  // a part of it
  };
  const Case slips[] = {
      {"window \"Sheet\" check 458 3", "check 458 3: a check is 0 (unchecked), 1 (checked) or 2 (indeterminate)"},
      {"window \"Sheet\" check 458 -1", "a check is 0 (unchecked), 1 (checked) or 2"},
      {"window \"Sheet\" check 458 0x10", "a check is 0 (unchecked), 1 (checked) or 2"},
      {"window \"Sheet\" set 201 \"Base\"; check 458 7", "a check is 0 (unchecked), 1 (checked) or 2"},
      {"window \"Sheet\" set 201", "set 201 needs its text after the id (an empty text is written \"\")"},
      {"window \"Sheet\" set 201; check 458 0", "set 201 needs its text"},
      {"window \"Sheet\" check 458 0; set 201", "set 201 needs its text"},
      {"window \"Sheet\" choose 201", "choose 201 needs its text"},
      {"window \"Sheet\" check 458 2", "check box 458 has two states: only a three-state box is indeterminate"},
      {"window \"Sheet\" check 570 2", "radio 570: a radio button is never indeterminate"},
      {"window \"Sheet\" check 570 0", "radio 570: a click never clears a radio button"},
  };
  const std::vector<std::string> before = WindowState(window.m_hWnd);
  for (const Case& c : slips) {
    std::string error;
    EXPECT_FALSE(Agent().Command(c.line, &error)) << c.line;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << ": " << error;
    EXPECT_EQ(WindowState(window.m_hWnd), before) << c.line;
  }
  // A dialog line with such a slip queues nothing.
  for (const char* line : {"dialog \"Sheet\" check 458 3", "dialog \"Sheet\" set 201; press IDOK"})
    EXPECT_FALSE(Agent().Command(line)) << line;
  EXPECT_EQ(Agent().PendingAnswers(), 0u);
  // What a person can do: an empty text typed, the third state of a
  // three-state box.
  EXPECT_TRUE(Agent().Command("window \"Sheet\" set 201 \"\"; check 460 2; check 458 0"));
  EXPECT_EQ(WindowText(name.m_hWnd), "");
  EXPECT_EQ(three.GetCheck(), 2);
  EXPECT_EQ(link.GetCheck(), 0);
}

}  // namespace
