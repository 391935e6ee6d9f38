// Seeded sequences of tree edits on the sample document with a point cloud
// a measurement uses and a tolerance on another part's DRF (cut, copy,
// paste, insert, paste link, delete, Delete Points, a rename to another
// element's name, save), the person answering every question at random:
// after each step every reference in the document and in the clipboard
// slot names an element of the process (or of the slot), no constraint has
// lost its features in part, no feature depends on a constraint that no
// operation holds, and the saved document reopens as itself with nothing
// saved under no part.
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "procmodel/references.h"
#include "frame/QXProcessTreeView.h"
#include "model/ModelWalk.h"
#include "qxtest/constraints.h"
#include "sample_document.h"

namespace {

constexpr int kSequences = 150;
constexpr int kSteps = 7;

enum Edit { kCut, kCopy, kPaste, kBefore, kAfter, kPasteLink, kDelete, kDeletePoints, kRename, kSave, kEdits };
const char* const kEditNames[kEdits] = {"cut",    "copy",          "paste",  "before", "after",
                                        "paste link", "delete", "delete points", "rename", "save"};

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class TreeEditSequencesTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
    dir = std::filesystem::temp_directory_path() /
          ("edit_sequences_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    FrameTest::TearDown();
    std::filesystem::remove_all(dir);
  }
  CQXProcessTreeCtrl& Tree() { return impl->TreeView()->Tree(); }
  // A view of doc, active, its tree the one the test drives.
  ULONG OpenActiveView(IAPDocument* doc) {
    const ULONG view = host->OpenView(doc);
    host->ActivateView(view);
    mgr = ManagerOf(view);
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(mgr.p));
    return view;
  }
  // Every item below the root, in walk order.
  std::vector<HTREEITEM> Items() {
    std::vector<HTREEITEM> out;
    std::vector<HTREEITEM> stack{Tree().GetRootItem()};
    while (!stack.empty()) {
      HTREEITEM item = stack.back();
      stack.pop_back();
      out.push_back(item);
      std::vector<HTREEITEM> children;
      for (HTREEITEM c = Tree().GetChildItem(item); c; c = Tree().GetNextSiblingItem(c)) children.push_back(c);
      stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return out;
  }
  std::string Label(HTREEITEM item) { return static_cast<const char*>(Tree().GetItemText(item)); }
  // The constraints of the operations of the process and of the slot that
  // lost their object features (a feature deleted and the constraint kept).
  std::string PartialConstraints(IAPDocument* doc) {
    std::string found;
    auto look = [&](IAPNode* node) {
      CComPtr<IAPOperation> operation;
      if (!node || FAILED(node->QueryInterface(IID_IAPOperation, reinterpret_cast<void**>(&operation)))) return;
      int count = 0;
      operation->GetNumConstraints(&count);
      for (int i = 0; i < count; ++i) {
        CComPtr<IAPConstraint> constraint;
        int objects = 0;
        if (SUCCEEDED(operation->GetConstraint(i, &constraint)) && SUCCEEDED(constraint->GetNumObjectFeatures(&objects)) &&
            objects == 0) {
          char name[256] = {};
          CComPtr<IAPElement> element;
          node->QueryInterface(IID_IAPElement, reinterpret_cast<void**>(&element));
          element->GetName(name, sizeof name);
          found += std::string(" ") + name + " holds a constraint without features;";
        }
      }
    };
    CComPtr<IAPNode> root;
    doc->GetNodeWithCompoundName("Process", &root);
    for (IAPNode* top : {root.p, Tree().ClipboardNode()}) {
      look(top);
      qx::model::ForEachDescendant(top, look);
    }
    return found;
  }
  // What is wrong after a step, "" when nothing.
  std::string Check(IAPDocument* doc) {
    std::vector<IAPNode*> held;
    if (Tree().ClipboardNode()) held.push_back(Tree().ClipboardNode());
    std::string wrong;
    auto describe = [](const std::vector<qx::procmodel::OutsideReference>& found) {
      std::string out;
      for (const auto& r : found) {
        char from[256] = {}, to[256] = {};
        r.from->GetName(from, sizeof from);
        r.to->GetName(to, sizeof to);
        out += std::string(" ") + from + "->" + to;
      }
      return out;
    };
    if (auto found = qx::procmodel::FindOutsideReferences(doc, held); !found.empty())
      wrong += "names outside the process:" + describe(found) + ";";
    wrong += qxtest::LooseConstraints(doc, {Tree().ClipboardNode()});
    wrong += PartialConstraints(doc);
    const std::filesystem::path first = dir / "first.pdo", second = dir / "second.pdo";
    if (FAILED(doc->Save(first.string().c_str()))) return wrong + " not saved";
    CComPtr<IAPDocument> back = qx::procmodel::NewDocument();
    if (FAILED(back->OpenDocument(first.string().c_str()))) return wrong + " not reopened";
    if (FAILED(back->Save(second.string().c_str()))) return wrong + " reopened, not saved";
    if (ReadWhole(first) != ReadWhole(second)) wrong += " reopened differs;";
    // A node held in the slot is written only where something names it.
    if (held.empty())
      if (auto found = qx::procmodel::FindOutsideReferences(back); !found.empty())
        wrong += " reopened names outside the process:" + describe(found) + ";";
    return wrong;
  }

  // Base Plate's scan points Scan1 and Scan2, a measurement from Scan2 to
  // Bottom Face; a tolerance of Cover's on Base Plate's first DRF.
  static void AddMeasuredCloud(qx::procmodel::Builder& b) {
    CComPtr<IAPNode> base, bottom, mating;
    b.document()->GetNodeWithCompoundName("Process:Base Plate", &base);
    b.document()->GetNodeWithCompoundName("Process:Base Plate:Bottom Face", &bottom);
    b.document()->GetNodeWithCompoundName("Process:Cover:Mating Face", &mating);
    CComPtr<IAPPart> plate;
    base->QueryInterface(IID_IAPPart, reinterpret_cast<void**>(&plate));
    CComPtr<IAPDrf> frame;
    plate->GetDrf(0, &frame);
    b.GdtTolerance(mating, "Mating Position", 3, 0.2, frame);
    CComPtr<IAPNode> scan;
    for (const char* name : {"Scan1", "Scan2"}) {
      scan = b.Point(base, name, {10, 10, 0}, {0, 0, -1});
      CComPtr<IAPPointFeature2> point;
      scan->QueryInterface(IID_IAPPointFeature2, reinterpret_cast<void**>(&point));
      point->SetScanPoint();
    }
    b.Measurement(nullptr, "Scan Check", AP_MEASURE_ABSDISTANCE, {scan}, {bottom}, 0, 1);
  }

  std::filesystem::path dir;
  CComPtr<IQXProcessDefMgr> mgr;
  CQXProcessDefMgr* impl = nullptr;
};

TEST_F(TreeEditSequencesTest, EveryStepKeepsReferencesInsideTheProcessAndReopensAsSaved) {
  std::mt19937 random;
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::string savedAs = (dir / "saved.pdo").string();
  // The person: OK (or Yes) to most questions, Cancel (or No) to some, with
  // a button the box has: an answer it has not would wait for a later box.
  auto person = [&](const qx::afx::ShownEvent& e) {
    if (e.kind == qx::afx::ShownKind::MessageBox) {
      const UINT buttons = e.flags & 0xF;
      const bool yes = pick(4) != 0;
      qx::afx::Agent().AnswerMessageBox(buttons == MB_OK      ? IDOK
                                        : buttons == MB_YESNO ? (yes ? IDYES : IDNO)
                                                              : (yes ? IDOK : IDCANCEL));
    } else if (e.kind == qx::afx::ShownKind::FileDialog) {
      qx::afx::Agent().AnswerFileDialog(savedAs);
    } else if (e.kind == qx::afx::ShownKind::Dialog && e.caption == "Are you sure?") {
      qx::afx::Agent().ScriptDialog({"Are you sure?", {{qx::afx::DialogAction::Press, pick(3) ? IDOK : IDCANCEL}}});
    }
  };
  for (int seed = 1; seed <= kSequences; ++seed) {
    random.seed(seed);
    qx::afx::Agent().SetPrompt(person);
    qx::procmodel::Builder b;
    qx::sample::BuildSampleDocument(b);
    AddMeasuredCloud(b);
    CComPtr<IAPDocument> doc = b.document();
    const ULONG view = OpenActiveView(doc);
    std::string steps;
    for (int step = 0; step < kSteps; ++step) {
      const std::vector<HTREEITEM> items = Items();
      HTREEITEM item = items[pick(static_cast<int>(items.size()))];
      const Edit edit = static_cast<Edit>(pick(kEdits));
      steps += std::string(" ") + kEditNames[edit] + " '" + Label(item) + "'";
      switch (edit) {
        case kCut: Tree().OnCut(item); break;
        case kCopy: Tree().OnCopy(item); break;
        case kPaste: Tree().OnPaste(item); break;
        case kBefore: Tree().OnInsert(item, FALSE); break;
        case kAfter: Tree().OnInsert(item, TRUE); break;
        case kPasteLink: Tree().OnPasteLink(item); break;
        case kDelete: Tree().OnDelete(item); break;
        case kDeletePoints: Tree().OnDeleteScanPoints(item); break;
        case kRename: {
          // As a sheet's OK does: another element's name, the tree relabelled
          // by the document's telling.
          CComPtr<IAPElement> element = Tree().ItemData(item)->element;
          element->SetName(Label(items[pick(static_cast<int>(items.size()))]).c_str());
          break;
        }
        default: Tree().OnSave(FALSE); break;
      }
      const std::string wrong = Check(doc);
      ASSERT_EQ(wrong, "") << "seed " << seed << ":" << steps;
    }
    qx::afx::Agent().SetPrompt(nullptr);
    qx::afx::Agent().AnswerMessageBox(IDNO);
    host->CloseView(view);
    mgr = nullptr;
    impl = nullptr;
    qx::afx::Agent().ClearShown();
  }
}

// The sample, as a person finds it: Top Face deleted (Mount Cover's
// constraint on it goes), then Cover cut and pasted back under the root,
// then saved and reopened. Each command asks what it asks of a document
// saved and reopened right after the delete.
TEST_F(TreeEditSequencesTest, TopFaceDeletedThenCoverCutPastedSavedAndReopened) {
  const std::string savedAs = (dir / "sample_after.pdo").string();
  std::vector<std::string> shown;
  int answer = IDOK;
  qx::afx::Agent().SetPrompt([&](const qx::afx::ShownEvent& e) {
    if (e.kind == qx::afx::ShownKind::FileDialog) qx::afx::Agent().AnswerFileDialog(savedAs);
    if (e.kind != qx::afx::ShownKind::Dialog || e.caption != "Are you sure?") return;
    auto* box = static_cast<CListBox*>(CWnd::FromHandle(qx::afx::FindControl(e.hwnd, 412)));
    std::string lines;
    CString text;
    for (int i = 0; i < box->GetCount(); ++i) {
      box->GetText(i, text);
      lines += std::string(i ? ", " : "") + text.GetString();
    }
    shown.push_back(lines);
    qx::afx::Agent().ScriptDialog({"Are you sure?", {{qx::afx::DialogAction::Press, answer}}});
  });
  qx::procmodel::Builder b;
  qx::sample::BuildSampleDocument(b);
  CComPtr<IAPDocument> doc = b.document();
  const ULONG view = OpenActiveView(doc);
  auto find = [&](const std::string& path) { return qx::afx::FindTreeItem(Tree().m_hWnd, TreePath(path)); };

  EXPECT_EQ(Tree().OnDelete(find("Process/Base Plate/Top Face")), S_OK);
  EXPECT_EQ(Check(doc), "");
  EXPECT_FALSE(find("Process/Base Plate/Top Face"));
  answer = IDCANCEL;
  EXPECT_EQ(Tree().OnDelete(find("Process/Cover")), 1) << "asked, and declined";
  answer = IDOK;
  EXPECT_TRUE(Tree().OnCut(find("Process/Cover")));
  EXPECT_EQ(Check(doc), "");
  EXPECT_TRUE(Tree().OnPaste(find("Process")));
  EXPECT_EQ(Check(doc), "");
  EXPECT_FALSE(Tree().ClipboardNode());
  EXPECT_TRUE(find("Process/Cover/Mating Face"));
  EXPECT_EQ(Tree().OnSave(FALSE), S_OK);
  EXPECT_TRUE(Boxes().empty()) << Boxes()[0].text;
  CComPtr<IAPDocument> back = qx::procmodel::NewDocument();
  ASSERT_EQ(back->OpenDocument(savedAs.c_str()), S_OK);
  const std::string again = (dir / "sample_again.pdo").string();
  ASSERT_EQ(back->Save(again.c_str()), S_OK);
  EXPECT_EQ(ReadWhole(again), ReadWhole(savedAs));
  EXPECT_EQ(qxtest::LooseConstraints(back), "");
  // The delete's list, Cover's (declined), the paste's.
  EXPECT_EQ(shown, (std::vector<std::string>{"Process:Mount Cover",
                                             "Process:Mount Cover, Process:Cover Gap, Process:Cover Height",
                                             "Process:Mount Cover, Process:Cover Gap, Process:Cover Height"}));
  qx::afx::Agent().SetPrompt(nullptr);
  qx::afx::Agent().AnswerMessageBox(IDNO);
  host->CloseView(view);
}

}  // namespace
