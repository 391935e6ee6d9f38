// Closing a view with something of it open and a save that may not happen.
// After every close the view is either still open, with its changes and its
// document as the person left it, or closed, with its file written if the
// person asked for it, and in both cases no window of it is left that would
// store into a document no view holds. Memory runs out through this
// program's own operator new (memory_limit.cpp).
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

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
