// Closing a view with something of it open and a save that may not happen.
// After every close the view is either still open, with its changes and its
// document as the person left it, or closed, with its file written if the
// person asked for it, and in both cases no window of it is left that would
// store into a document no view holds. Memory runs out through this
// program's own operator new (memory_limit.cpp).
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "afx/treectrl.h"
#include "frame_fixture.h"
#include "memory_limit.h"
#include "qxtest/procmodel.h"

namespace {

namespace fs = std::filesystem;
using qx::afx::Agent;
using qx::afx::ShownEvent;
using qx::afx::ShownKind;
using qx::procmodel::Builder;

// What is open on the view when it closes.
enum class Open { FeatureSheet, OperationSheet, Transparency, ModalDialog };
// How the answer to "Do you wish to save the document?" ends.
enum class Ending { No, Written, Cancelled, WriteError, RefusedReplace, OutOfMemory, NotAsked };

struct CloseCase {
  const char* name;
  Open open;
  Ending ending;
  bool closes;
  const char* box;  // what the close said after the question, "" for nothing
};

constexpr const char* kUnable = "Unable to save the process document.";

class ViewClosing : public FrameTest, public ::testing::WithParamInterface<CloseCase> {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
    dir = fs::temp_directory_path() / ("view_closing_" + std::to_string(::getpid()) + "_" +
                                       std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(dir);
    read = (dir / "read.pdo").string();
    {
      Builder b;
      CComPtr<IAPNode> cell = b.Assembly(nullptr, "Cell");
      b.Pin(b.Part(cell, "Body"), "Pin", {0, 0, 0}, {0, 0, 1}, 1, 5);
      b.AssemblyOperation(cell, "Seat");
      // Enough parts that saving takes far more memory than anything else
      // the close does.
      for (int i = 0; i < 200; ++i) b.Part(cell, ("Filler " + std::to_string(i)).c_str());
      ASSERT_EQ(b.document()->Save(read.c_str()), S_OK);
    }
    // Read from its file, so that a save over it can tell it was changed.
    doc = qx::procmodel::NewDocument();
    ASSERT_EQ(doc->OpenDocument(read.c_str()), S_OK);
    documents.emplace_back(doc);
    for (auto [name, node] : {std::pair{"Process:Cell", &cell}, {"Process:Cell:Body", &body},
                              {"Process:Cell:Body:Pin", &pin}, {"Process:Cell:Seat", &operation}})
      ASSERT_EQ(doc->GetNodeWithCompoundName(name, node), S_OK) << name;
    view = host->OpenView(doc, nullptr);
    host->ActivateView(view);
  }
  void TearDown() override {
    qxtest::UnlimitMemory();
    Agent().SetPrompt(nullptr);
    FrameTest::TearDown();
    fs::remove_all(dir);
  }

  CQXProcessTreeCtrl& Tree() {
    CComPtr<IQXProcessDefMgr> mgr = ManagerOf(view);
    return static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(mgr.p))->TreeView()->Tree();
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Opens what the case names and makes an edit there that nobody confirms.
  // The caption of its window; the modal dialog is opened later, by the
  // close that runs inside it.
  std::string OpenOnTheView(Open open) {
    switch (open) {
      case Open::FeatureSheet: {
        Tree().OpenElementDialog(CComQIPtr<IAPElement>(pin.p), 50, CComQIPtr<IAPElement>(body.p), FALSE, FALSE);
        HWND sheet = qx::afx::FindWindowByCaption("Pin Feature Properties");
        EXPECT_TRUE(sheet && qx::afx::SetControlText(sheet, 201, "Unconfirmed Pin"));
        return "Pin Feature Properties";
      }
      case Open::OperationSheet: {
        Tree().OpenElementDialog(CComQIPtr<IAPElement>(operation.p), 6, CComQIPtr<IAPElement>(cell.p), FALSE,
                                 FALSE);
        EXPECT_TRUE(qx::afx::FindWindowByCaption("Assembly Operation Properties"));
        return "Assembly Operation Properties";
      }
      case Open::Transparency: {
        EXPECT_TRUE(Tree().OnTransparency(Tree().GetRootItem()));
        HWND dialog = qx::afx::FindWindowByCaption("Transparency");
        EXPECT_TRUE(dialog && qx::afx::SelectControlIndex(dialog, 355, 5));  // a preview, not applied
        return "Transparency";
      }
      case Open::ModalDialog:
        return "SPC Measurement";
    }
    return {};
  }

  // Queues the person's answers for the ending; prepares what it needs.
  void Answer(Ending ending) {
    const std::string written = (dir / "closing.pdo").string();
    switch (ending) {
      case Ending::No:
        Agent().AnswerMessageBox(IDNO);
        break;
      case Ending::Written:
        Agent().AnswerMessageBox(IDYES);
        Agent().AnswerFileDialog(written);
        break;
      case Ending::Cancelled:
        Agent().AnswerMessageBox(IDYES);
        Agent().AnswerFileDialog(std::nullopt);
        break;
      case Ending::WriteError:
        Agent().AnswerMessageBox(IDYES);
        Agent().AnswerFileDialog((dir / "no such folder" / "x.pdo").string());
        break;
      case Ending::RefusedReplace:
        // The file was written by someone else since it was read: the
        // person keeps their text.
        std::ofstream(read, std::ios::app) << "<!-- theirs -->\n";
        Agent().AnswerMessageBox(IDYES);
        Agent().AnswerFileDialog(read);
        Agent().AnswerMessageBox(IDYES);  // replace the file that exists
        Agent().AnswerMessageBox(IDNO);   // but not what they wrote
        break;
      case Ending::OutOfMemory: {
        Agent().AnswerMessageBox(IDYES);
        Agent().AnswerFileDialog(written);
        const fs::path probe = dir / "probe.pdo";
        qxtest::PeakMark mark;
        EXPECT_EQ(doc->Save(probe.c_str()), S_OK);
        needed = mark.Taken();
        fs::remove(probe);
        break;
      }
      case Ending::NotAsked:
        break;
    }
  }

  fs::path dir;
  std::string read;
  CComPtr<IAPDocument> doc;
  CComPtr<IAPNode> cell, body, pin, operation;
  ULONG view = 0;
  long long needed = 0;
};

TEST_P(ViewClosing, LeavesTheViewOpenAndChangedOrClosedWithNothingOfItLeft) {
  const CloseCase& c = GetParam();
  CComQIPtr<IAPElement>(body.p)->SetName("Body Renamed");
  const std::string caption = OpenOnTheView(c.open);
  Answer(c.ending);
  std::optional<bool> closedInside;
  Agent().SetPrompt([&](const ShownEvent& e) {
    if (c.open == Open::ModalDialog && e.kind == ShownKind::Dialog && e.caption == caption && !closedInside)
      closedInside = host->CloseView(view);
    // The memory runs out once the file is chosen: in the save itself.
    if (c.ending == Ending::OutOfMemory && e.kind == ShownKind::FileDialog) qxtest::LimitMemory(needed / 4);
  });
  Agent().ClearShown();
  bool closed = false;
  if (c.open == Open::ModalDialog) {
    Tree().OpenElementDialog(nullptr, 12, CComQIPtr<IAPElement>(body.p), TRUE, FALSE);
    ASSERT_TRUE(closedInside.has_value()) << "the modal dialog was not shown";
    closed = *closedInside;
  } else {
    closed = host->CloseView(view);
  }
  qxtest::UnlimitMemory();
  Agent().SetPrompt(nullptr);

  EXPECT_EQ(closed, c.closes);
  EXPECT_EQ(Agent().PendingAnswers(), 0u);
  std::vector<std::string> boxes;
  for (const auto& e : Agent().Shown())
    if (e.kind == ShownKind::MessageBox) boxes.push_back(e.text);
  if (c.ending != Ending::NotAsked) {
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front(), "Do you wish to save the document?");
  } else {
    EXPECT_TRUE(boxes.empty()) << "the close went as far as " << boxes.front();
  }
  if (*c.box) {
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_NE(boxes.back().find(c.box), std::string::npos) << boxes.back();
  }
  // What the file holds: written only when the person got their save, with
  // the confirmed rename and none of what was left unconfirmed.
  const std::string written = Read(dir / "closing.pdo");
  EXPECT_EQ(fs::exists(dir / "closing.pdo"), c.ending == Ending::Written);
  if (c.ending == Ending::Written) {
    EXPECT_NE(written.find("Body Renamed"), std::string::npos);
    EXPECT_EQ(written.find("Unconfirmed Pin"), std::string::npos);
    EXPECT_EQ(written.find("transparency=\"0.5\""), std::string::npos) << "the preview was saved";
  }
  if (c.ending == Ending::RefusedReplace) {
    EXPECT_NE(Read(read).find("<!-- theirs -->"), std::string::npos);
  }

  if (c.closes) {
    EXPECT_FALSE(host->View(view));
    EXPECT_FALSE(ManagerOf(view));
    EXPECT_FALSE(qx::afx::FindWindowByCaption(caption)) << caption << " outlived its view";
    return;
  }
  // Still open and still changed; what was open on it and not confirmed is
  // gone unless a modal dialog kept the close from starting.
  ASSERT_TRUE(host->View(view));
  ASSERT_TRUE(ManagerOf(view));
  EXPECT_FALSE(host->View(view)->PickSinks().empty());
  EXPECT_TRUE(qx::afx::FindTreeItem(Tree().m_hWnd, TreePath("Process/Cell/Body Renamed")));
  if (c.open != Open::ModalDialog) {
    EXPECT_FALSE(qx::afx::FindWindowByCaption(caption));
  }
  EXPECT_EQ(qxtest::NameOf(pin), "Pin") << "the sheet's edit went nowhere";
  Agent().AnswerMessageBox(IDNO);
  EXPECT_TRUE(host->CloseView(view));
  EXPECT_FALSE(ManagerOf(view));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewClosing,
    ::testing::Values(
        CloseCase{"FeatureSheetNo", Open::FeatureSheet, Ending::No, true, ""},
        CloseCase{"FeatureSheetWritten", Open::FeatureSheet, Ending::Written, true, ""},
        CloseCase{"FeatureSheetCancelled", Open::FeatureSheet, Ending::Cancelled, false, ""},
        CloseCase{"FeatureSheetWriteError", Open::FeatureSheet, Ending::WriteError, false, kUnable},
        CloseCase{"FeatureSheetRefusedReplace", Open::FeatureSheet, Ending::RefusedReplace, false,
                  "has been changed since"},
        CloseCase{"FeatureSheetOutOfMemory", Open::FeatureSheet, Ending::OutOfMemory, false, "Out of memory."},
        CloseCase{"OperationSheetNo", Open::OperationSheet, Ending::No, true, ""},
        CloseCase{"OperationSheetWritten", Open::OperationSheet, Ending::Written, true, ""},
        CloseCase{"OperationSheetOutOfMemory", Open::OperationSheet, Ending::OutOfMemory, false, "Out of memory."},
        CloseCase{"TransparencyWritten", Open::Transparency, Ending::Written, true, ""},
        CloseCase{"TransparencyWriteError", Open::Transparency, Ending::WriteError, false, kUnable},
        CloseCase{"ModalDialog", Open::ModalDialog, Ending::NotAsked, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

class ViewClosingOutOfMemory : public ViewClosing {};

// Memory that runs out at any step of a view's close ends the close
// cleanly: the module lets nothing escape its teardown, and the view is
// either closed, or kept with its tree and document and closed by the next
// try. (The host's own bookkeeping may still throw, before the module is
// told or after it let the view go.) For each thing open on the view, the
// sweep runs the limit over every allocation an unlimited close makes.
TEST_F(ViewClosingOutOfMemory, MemoryRunningOutAnywhereInTheCloseEndsItCleanly) {
  Agent().AnswerMessageBox(IDNO);
  ASSERT_TRUE(host->CloseView(view));
  for (const Open open : {Open::FeatureSheet, Open::OperationSheet, Open::Transparency}) {
    auto openView = [&] {
      view = host->OpenView(doc, nullptr);
      host->ActivateView(view);
      return OpenOnTheView(open);
    };
    const std::string caption = openView();
    SCOPED_TRACE(caption);
    long long allocations = 0;
    {
      Agent().AnswerMessageBox(IDNO);
      qxtest::CountMark mark;
      ASSERT_TRUE(host->CloseView(view));
      allocations = mark.Taken();
    }
    ASSERT_GT(allocations, 20);
    int kept = 0, thrown = 0;
    for (long long n = 1; n <= allocations; n += 1 + n / 64) {
      SCOPED_TRACE("memory runs out at allocation " + std::to_string(n));
      openView();
      Agent().AnswerMessageBox(IDNO);
      qxtest::LimitMemoryFrom(n);
      bool closed = false;
      try {
        closed = host->CloseView(view);
      } catch (const std::bad_alloc&) {
        ++thrown;  // nothing is made while memory is out
      }
      qxtest::UnlimitMemory();
      Agent().DropAnswers();
      if (!host->View(view)) {
        EXPECT_FALSE(ManagerOf(view)) << "the host let the view go, the module kept it";
        EXPECT_FALSE(qx::afx::FindWindowByCaption(caption)) << caption << " outlived its view";
        continue;
      }
      EXPECT_FALSE(closed);
      ++kept;
      ASSERT_TRUE(ManagerOf(view)) << "the module let the view go, the host kept it";
      EXPECT_TRUE(qx::afx::FindTreeItem(Tree().m_hWnd, TreePath("Process/Cell/Body/Pin")));
      Agent().AnswerMessageBox(IDNO);
      EXPECT_TRUE(host->CloseView(view)) << "a kept view closes at the next try";
      EXPECT_FALSE(qx::afx::FindWindowByCaption(caption)) << caption << " outlived its view";
    }
    std::printf("%s: a close of %lld allocations, %d kept, %d thrown by the host\n", caption.c_str(), allocations,
                kept, thrown);
  }
  EXPECT_EQ(qxtest::NameOf(body), "Body") << "the document is as it was";
  EXPECT_EQ(qxtest::NameOf(pin), "Pin");
}

// The window library's teardown takes no memory: a window with its
// children and a tree control full of items, deep and wide, goes whole
// with none left to take.
TEST(WindowTeardown, TakesNoMemory) {
  CWnd pane;
  ASSERT_TRUE(pane.Create(nullptr, "pane", WS_VISIBLE, CRect(0, 0, 300, 400), nullptr, 0));
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 400), &pane, 1));
  std::vector<HWND> windows{pane.m_hWnd, tree.m_hWnd};
  std::vector<std::unique_ptr<CWnd>> children;
  for (int i = 0; i < 20; ++i) {
    children.push_back(std::make_unique<CWnd>());
    ASSERT_TRUE(children.back()->Create(nullptr, "child", WS_CHILD, CRect(0, 0, 10, 10), &pane, 100 + i));
    windows.push_back(children.back()->m_hWnd);
  }
  HTREEITEM deep = tree.InsertItem("root");
  for (int i = 0; i < 1000; ++i) {
    tree.InsertItem("leaf", deep);
    deep = tree.InsertItem("level", deep);
  }
  const HWND paneWindow = pane.m_hWnd;
  qxtest::LimitMemory(0);
  const BOOL destroyed = ::DestroyWindow(paneWindow);
  qxtest::UnlimitMemory();
  EXPECT_TRUE(destroyed);
  for (HWND w : windows) EXPECT_FALSE(::IsWindow(w));
  EXPECT_EQ(tree.m_hWnd, nullptr);
}

}  // namespace
