// Seeded sequences of tree edits on the sample document with a point cloud
// a measurement uses and a tolerance on another part's DRF (cut, copy,
// paste, insert, paste link, delete, Delete Points, a rename to another
// element's name, save), the person answering every question at random:
// after each step every reference in the document and in the clipboard
// slot names an element of the process (or of the slot), no constraint has
// lost its features in part, no feature depends on a constraint that no
// operation holds, and the saved document reopens as itself with nothing
// saved under no part. Some sequences open a sheet on an element and press
// its OK steps later: it stores what it shows, or says what left the
// document and stores nothing.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "frame_fixture.h"
#include "procmodel/references.h"
#include "frame/QXProcessTreeView.h"
#include "model/ModelWalk.h"
#include "qxtest/constraints.h"
#include "sample_document.h"
#include "sheet_ok_fixture.h"
#include "validator/CProcessValidator.h"
#include "validator/IProcessValidator.h"

namespace {

constexpr int kSequences = 150;
constexpr int kSheetSequences = 30;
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
  // The document's first root, whatever its name now; null when it has none.
  static CComPtr<IAPNode> ProcessRoot(IAPDocument* doc) {
    CComPtr<IAPPointerList> roots;
    QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                        reinterpret_cast<void**>(&roots));
    CComPtr<IAPNode> root;
    int count = 0;
    if (roots && SUCCEEDED(doc->GetRoots(roots)) && SUCCEEDED(roots->GetLength(&count)) && count > 0)
      roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&root));
    return root;
  }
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
    CComPtr<IAPNode> root = ProcessRoot(doc);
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

// A sheet open through some steps of a sequence: what it was opened on, the
// name it shows, and the features its rows hold.
struct HeldSheet {
  HWND window = nullptr;
  CComPtr<IAPNode> element;
  std::string name;
  std::vector<sheettest::ConstraintFeatureList> held;
  // A held feature had left before the sheet opened: it shows none there,
  // or the feature marked missing.
  bool heldGoneAtOpen = false;
};

// What the OKs of the sequences came to.
struct SheetOutcomes {
  int stored = 0, elementLeft = 0, heldLeft = 0, heldGoneAtOpen = 0;
};

class TreeEditWalkTest : public TreeEditSequencesTest {
 protected:
  int Pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }
  // The person: OK (or Yes) to most questions, Cancel (or No) to some, with
  // a button the box has: an answer it has not would wait for a later box.
  void StartPerson() {
    qx::afx::Agent().SetPrompt([this](const qx::afx::ShownEvent& e) {
      if (e.kind == qx::afx::ShownKind::MessageBox) {
        const UINT buttons = e.flags & 0xF;
        const bool yes = Pick(4) != 0;
        qx::afx::Agent().AnswerMessageBox(buttons == MB_OK      ? IDOK
                                          : buttons == MB_YESNO ? (yes ? IDYES : IDNO)
                                                                : (yes ? IDOK : IDCANCEL));
      } else if (e.kind == qx::afx::ShownKind::FileDialog) {
        qx::afx::Agent().AnswerFileDialog((dir / "saved.pdo").string());
      } else if (e.kind == qx::afx::ShownKind::Dialog && e.caption == "Are you sure?") {
        qx::afx::Agent().ScriptDialog({"Are you sure?", {{qx::afx::DialogAction::Press, Pick(3) ? IDOK : IDCANCEL}}});
      }
    });
  }
  static bool Same(IUnknown* a, IUnknown* b) { return CComQIPtr<IUnknown>(a) == CComQIPtr<IUnknown>(b); }
  // Whether a chain of children leads down to node from the process root.
  static bool InProcess(IAPDocument* doc, IUnknown* node) {
    CComPtr<IAPNode> root = ProcessRoot(doc);
    if (!root) return false;
    bool found = Same(root, node);
    qx::model::ForEachDescendant(root, [&](IAPNode* n) { found = found || Same(n, node); });
    return found;
  }
  // The items that show one of the elements.
  std::vector<HTREEITEM> ItemsOf(const std::vector<IUnknown*>& elements) {
    std::vector<HTREEITEM> out;
    for (HTREEITEM item : Items()) {
      QXTreeItemData* data = item ? Tree().ItemData(item) : nullptr;
      if (data && std::any_of(elements.begin(), elements.end(), [&](IUnknown* e) { return Same(e, data->element); }))
        out.push_back(item);
    }
    return out;
  }
  // The items whose element has a sheet of the kinds walked: assembly and
  // kinematic operations and measurements, or else features and parts.
  std::vector<HTREEITEM> SheetItems(bool operations) {
    std::vector<HTREEITEM> out;
    for (HTREEITEM item : Items()) {
      QXTreeItemData* data = item ? Tree().ItemData(item) : nullptr;
      IAPElement* e = data ? data->element : nullptr;
      if (!e || qxtest::As<IAPFixture>(e) || Same(e, crossFramed)) continue;
      const bool operation = qxtest::As<IAPAssemblyOperation>(e) || qxtest::As<IAPKinematicAssemblyOperation>(e) ||
                             qxtest::As<IAPMeasurementOperation>(e);
      if (operations ? operation : qxtest::As<IAPFeature>(e) || qxtest::As<IAPPart>(e)) out.push_back(item);
    }
    return out;
  }
  static bool HeldIn(IAPDocument* doc, const HeldSheet& sheet) {
    for (const auto& c : sheet.held)
      for (const auto* side : {&c.objects, &c.targets})
        for (const auto& f : *side)
          if (!InProcess(doc, f)) return false;
    return true;
  }
  std::string OpenOn(IAPDocument* doc, HTREEITEM item, HeldSheet* sheet) {
    sheet->element = CComQIPtr<IAPNode>(Tree().ItemData(item)->element);
    sheet->name = qxtest::NameOf(sheet->element);
    sheet->held = sheettest::ConstraintFeatureLists(sheet->element);
    sheet->heldGoneAtOpen = !HeldIn(doc, *sheet);
    sheet->window = sheettest::OpenSheet(Tree(), item);
    return sheet->window ? "" : " no sheet on '" + Label(item) + "';";
  }
  // The sheet's OK, and what it must have come to; "" when it did.
  std::string PressOk(IAPDocument* doc, HeldSheet* sheet, SheetOutcomes* outcomes) {
    const std::filesystem::path before = dir / "before_ok.pdo", after = dir / "after_ok.pdo";
    if (FAILED(doc->Save(before.string().c_str()))) return " not saved before the OK";
    const bool heldIn = HeldIn(doc, *sheet);
    const bool elementIn = InProcess(doc, sheet->element);
    const std::vector<std::string> boxes = sheettest::PressOk(sheet->window);
    qx::afx::PumpMessages();
    if (FAILED(doc->Save(after.string().c_str()))) return " not saved after the OK";
    std::string shown;
    for (const std::string& box : boxes) shown += " [" + box + "]";
    if (!elementIn || !heldIn) {
      int& outcome = !elementIn              ? outcomes->elementLeft
                     : sheet->heldGoneAtOpen ? outcomes->heldGoneAtOpen
                                             : outcomes->heldLeft;
      ++outcome;
      std::string wrong;
      // Named as the document last named it, as its rows name their
      // features, whatever the sheet shows.
      if (!elementIn && boxes != std::vector<std::string>{sheettest::LeftDocumentBox(qxtest::NameOf(sheet->element))})
        wrong += " the OK on '" + sheet->name + "', gone, said" + shown + ";";
      // What it shows in place of a feature gone before it opened is the
      // sheet's own to tell; one that left while it was open is named.
      if (elementIn && (boxes.size() != 1 || (!sheet->heldGoneAtOpen &&
                                              boxes[0].find("no longer in the document") == std::string::npos)))
        wrong += " the OK on '" + sheet->name + "', a held feature gone, said" + shown + ";";
      if (!::IsWindow(sheet->window)) wrong += " the sheet closed as if it stored;";
      if (ReadWhole(after) != ReadWhole(before)) wrong += " the OK wrote into the document;";
      return wrong;
    }
    ++outcomes->stored;
    if (!boxes.empty()) return " the OK on '" + sheet->name + "' said" + shown + ";";
    if (::IsWindow(sheet->window)) return " the OK on '" + sheet->name + "' did not store;";
    sheet->window = nullptr;
    std::string wrong;
    // The name it showed (made unique beside another of that name), the
    // features it held, in what was saved.
    const std::string name = qxtest::NameOf(sheet->element);
    if (name != sheet->name && name.rfind(sheet->name + "_", 0) != 0)
      wrong += " stored as '" + name + "', shown as '" + sheet->name + "';";
    const auto now = sheettest::ConstraintFeatureLists(sheet->element);
    if (now.size() != sheet->held.size()) return wrong + " '" + name + "' holds other constraints than it showed;";
    for (size_t i = 0; i < now.size(); ++i)
      for (auto [was, is] : {std::pair{&sheet->held[i].objects, &now[i].objects},
                             std::pair{&sheet->held[i].targets, &now[i].targets}})
        if (!std::equal(was->begin(), was->end(), is->begin(), is->end(),
                        [](const auto& a, const auto& b) { return Same(a, b); }))
          wrong += " constraint " + std::to_string(i + 1) + " of '" + name + "' holds other features;";
    char* path = nullptr;
    doc->GetCompoundNameForNode2(sheet->element, &path);
    const std::string compound = path ? path : "";
    CoTaskMemFree(path);
    CComPtr<IAPDocument> back = qx::procmodel::NewDocument();
    CComPtr<IAPNode> saved;
    if (FAILED(back->OpenDocument(after.string().c_str())) ||
        FAILED(back->GetNodeWithCompoundName(compound.c_str(), &saved)))
      return wrong + " '" + compound + "' not in what was saved;";
    auto names = [](IAPNode* op) {
      std::string out;
      for (const auto& c : sheettest::ConstraintFeatures(op)) {
        for (const std::string& n : c.objects) out += n + "|";
        for (const std::string& n : c.targets) out += n + ">";
      }
      return out;
    };
    if (names(saved) != names(sheet->element))
      wrong += " saved '" + compound + "' holds " + names(saved) + ", not " + names(sheet->element) + ";";
    return wrong;
  }

  // One seeded sequence of kSteps steps on the sample with its measured
  // cloud; with a sheet, one opened at one of the first steps and its OK
  // pressed at a later one, the steps between working on it, the node
  // above it or what it holds as often as not.
  void Walk(int seed, bool withSheet, SheetOutcomes* outcomes) {
    random.seed(seed);
    StartPerson();
    qx::procmodel::Builder b;
    qx::sample::BuildSampleDocument(b);
    AddMeasuredCloud(b);
    if (withSheet) AddSlide(b);
    CComPtr<IAPDocument> doc = b.document();
    crossFramed = nullptr;
    doc->GetNodeWithCompoundName("Process:Cover:Mating Face", &crossFramed);
    const ULONG view = OpenActiveView(doc);
    const int openAt = withSheet ? Pick(2) : -1;
    const int okAt = withSheet ? openAt + 1 + Pick(kSteps - openAt - 1) : -1;
    HeldSheet sheet;
    std::string steps;
    for (int step = 0; step < kSteps; ++step) {
      const std::vector<HTREEITEM> items = Items();
      std::string wrong;
      if (step == openAt) {
        // Nothing to open it on once the process itself was deleted.
        std::vector<HTREEITEM> sheets = SheetItems(Pick(2) == 0);
        if (sheets.empty()) sheets = SheetItems(false);
        if (!sheets.empty()) {
          HTREEITEM item = sheets[Pick(static_cast<int>(sheets.size()))];
          steps += " open the sheet of '" + Label(item) + "'";
          wrong += OpenOn(doc, item, &sheet);
        }
      } else if (step == okAt) {
        if (sheet.window) {
          steps += " OK";
          wrong += PressOk(doc, &sheet, outcomes);
        }
      } else if (!items[0]) {
        steps += " (an empty tree)";
      } else {
        HTREEITEM item = items[Pick(static_cast<int>(items.size()))];
        if (sheet.window && Pick(2) == 0) {
          // The features it holds, or it and the node above it (unless
          // the process itself: that takes all).
          std::vector<IUnknown*> near;
          if (!sheet.held.empty() && Pick(2) == 0) {
            for (const auto& c : sheet.held)
              for (const auto* side : {&c.objects, &c.targets})
                for (const auto& f : *side) near.push_back(f);
          } else {
            near.push_back(sheet.element);
            CComPtr<IAPNode> parent;
            if (SUCCEEDED(doc->GetParent(sheet.element, 0, &parent)) && !Same(parent, ProcessRoot(doc)))
              near.push_back(parent);
          }
          if (const std::vector<HTREEITEM> close = ItemsOf(near); !close.empty())
            item = close[Pick(static_cast<int>(close.size()))];
        }
        steps += DoEdit(items, item);
      }
      wrong += Check(doc);
      ASSERT_EQ(wrong, "") << "seed " << seed << ":" << steps;
    }
    if (sheet.window) {
      std::string why;
      EXPECT_TRUE(qx::afx::Agent().ActOnWindow(sheet.window, {{qx::afx::DialogAction::Press, IDCANCEL}}, &why))
          << why;
      EXPECT_FALSE(::IsWindow(sheet.window)) << "seed " << seed << ": Cancel left the sheet open";
    }
    CloseWalkView(view);
  }
  // The person gone, the view closed without saving.
  void CloseWalkView(ULONG view) {
    qx::afx::Agent().SetPrompt(nullptr);
    qx::afx::Agent().AnswerMessageBox(IDNO);
    host->CloseView(view);
    mgr = nullptr;
    impl = nullptr;
    qx::afx::Agent().ClearShown();
  }
  // A random edit on the item; what it was, for the sequence's story.
  std::string DoEdit(const std::vector<HTREEITEM>& items, HTREEITEM item) {
    const auto edit = static_cast<Edit>(Pick(kEdits));
    const std::string done = std::string(" ") + kEditNames[edit] + " '" + Label(item) + "'";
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
        element->SetName(Label(items[Pick(static_cast<int>(items.size()))]).c_str());
        break;
      }
      default: Tree().OnSave(FALSE); break;
    }
    return done;
  }
  // A kinematic operation sliding Cover on Base Plate by face and pin.
  static void AddSlide(qx::procmodel::Builder& b) {
    auto node = [&](const char* path) {
      CComPtr<IAPNode> n;
      b.document()->GetNodeWithCompoundName(path, &n);
      return n;
    };
    CComPtr<IAPNode> slide = b.KinematicOperation(nullptr, "Slide Cover");
    b.KinematicConstraint(slide, 0, 0, 100, node("Process:Cover:Mating Face"), node("Process:Base Plate:Top Face"));
    b.KinematicConstraint(slide, 0, 0, 100, node("Process:Cover:Cover Pin 1"),
                          node("Process:Base Plate:Locating Hole"));
  }

  std::mt19937 random;
  // Its tolerance on Base Plate's frame reads, on its sheet, as one on
  // Cover's datums of those labels, its own among them: that sheet's OK
  // refuses whatever the walk does.
  CComPtr<IAPNode> crossFramed;
};

TEST_F(TreeEditWalkTest, EveryStepKeepsReferencesInsideTheProcessAndReopensAsSaved) {
  SheetOutcomes outcomes;
  for (int seed = 1; seed <= kSequences; ++seed) {
    Walk(seed, false, &outcomes);
    if (HasFatalFailure()) return;
  }
}

// The same with a sheet open among the steps: every OK is one of the two
// outcomes, and the walk comes to each.
TEST_F(TreeEditWalkTest, ASheetOpenAmongTheStepsStoresWhatItShowsOrSaysWhatLeft) {
  SheetOutcomes outcomes;
  for (int seed = 1; seed <= kSheetSequences; ++seed) {
    Walk(1000 + seed, true, &outcomes);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(outcomes.stored, 0);
  EXPECT_GT(outcomes.elementLeft, 0);
  EXPECT_GT(outcomes.heldLeft, 0);
}

// Seeded sequences on the sample imported into itself (Process/Process):
// assemblies copied and pasted, and between the Copy and the Paste the
// original edited at random (a node deleted, a node renamed, a constraint
// taken off or added), with cuts and saves among the steps. After every
// step, besides the walk's checks, the copy in the slot is as it was made,
// none of its constraints or references names an element of the
// original's subtree, and a pasted copy validates as its original did at
// the Copy.
class TreeCopyWalkTest : public TreeEditWalkTest {
 protected:
  void SetUp() override {
    TreeEditWalkTest::SetUp();
    ASSERT_EQ(S_OK, RegisterProcessValidator());
  }
  void TearDown() override {
    TreeEditWalkTest::TearDown();
    RevokeProcessValidator();
  }
  // A copy the walk made, as it was made.
  struct Copied {
    CComPtr<IAPNode> copy;
    std::string shape;
    std::unordered_set<IUnknown*> source;  // the original's subtree then (kept alive by the document)
    CComPtr<IAPNode> sourceRoot;
    bool selfContained = true;             // the original named nothing outside itself
    std::vector<std::string> findings;     // what validating the original found then
  };
  static IUnknown* Id(IUnknown* p) { return CComQIPtr<IUnknown>(p).p; }
  // Every node below top (top included) by identity.
  static std::unordered_set<IUnknown*> Subtree(IAPNode* top) {
    std::unordered_set<IUnknown*> out{Id(top)};
    qx::model::ForEachDescendant(top, [&](IAPNode* n) { out.insert(Id(n)); });
    return out;
  }
  // The node's operations with what they name, each by its place below
  // top (its index at each level) or as outside, and its custom
  // operations' references and values; the elements they name outside top
  // go to *outside.
  static std::string Shape(IAPNode* top, std::vector<IUnknown*>* outside = nullptr) {
    std::unordered_map<IUnknown*, std::string> place{{Id(top), "."}};
    std::vector<std::pair<CComPtr<IAPNode>, std::string>> open{{top, "."}};
    std::vector<std::pair<CComPtr<IAPNode>, std::string>> order;
    while (!open.empty()) {
      auto [node, path] = open.back();
      open.pop_back();
      order.emplace_back(node, path);
      int count = 0;
      node->GetNumChildren(&count);
      for (int i = count - 1; i >= 0; --i) {
        CComPtr<IAPNode> child;
        if (FAILED(node->GetChild(i, &child)) || !child) continue;
        // By place alone: a paste makes equal names among siblings unique.
        const std::string at = path + "/" + std::to_string(i);
        place.emplace(Id(child), at);
        open.emplace_back(child, at);
      }
    }
    auto name = [&](IUnknown* e) -> std::string {
      if (!e) return "none";
      auto it = place.find(Id(e));
      if (it != place.end()) return it->second;
      if (outside) outside->push_back(Id(e));
      return "outside " + qxtest::NameOf(e);
    };
    std::string out;
    for (const auto& [node, path] : order) {
      if (CComPtr<IAPOperation> op = qxtest::As<IAPOperation>(node.p)) {
        out += path + ":";
        int count = 0;
        op->GetNumConstraints(&count);
        for (int i = 0; i < count; ++i) {
          CComPtr<IAPConstraint> c;
          op->GetConstraint(i, &c);
          CComPtr<IAPFeature> object, target;
          int type = 0;
          c->GetObjectFeature(0, &object);
          c->GetTargetFeature(0, &target);
          c->GetConstraintType(&type);
          out += " " + std::to_string(type) + " " + name(object) + ">" + name(target);
        }
        out += "\n";
      }
      if (CComPtr<IAPCustomOperation> custom = qxtest::As<IAPCustomOperation>(node.p)) {
        out += path + ":";
        int count = 0, values = 0;
        custom->GetNumReferences(&count);
        for (int i = 0; i < count; ++i) {
          char key[256] = {};
          CComPtr<IAPElement> target;
          custom->GetReference(i, key, sizeof key, &target);
          out += std::string(" ") + key + "=" + name(target);
        }
        custom->GetNumValues(&values);
        out += " values " + std::to_string(values) + "\n";
      }
    }
    return out;
  }
  // What validating node finds, each finding as "element: text", sorted.
  static std::vector<std::string> Findings(IAPNode* node) {
    CComPtr<IProcessValidator2> validator;
    CComPtr<IAPPointerList> errors;
    QORCoCreateInstance(CLSID_ProcessValidator, nullptr, CLSCTX_INPROC_SERVER, IID_IProcessValidator2,
                        reinterpret_cast<void**>(&validator));
    QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                        reinterpret_cast<void**>(&errors));
    std::vector<std::string> out;
    if (!validator || !errors) return {"no validator"};
    validator->ValidateProcess(node, errors, 1);
    int count = 0;
    errors->GetLength(&count);
    for (int i = 0; i < count; ++i) {
      CComPtr<IValidationError> error;
      errors->GetElement(i, IID_IValidationError, reinterpret_cast<void**>(&error));
      CComPtr<IAPElement> element;
      long kind = 0;
      char text[512] = {};
      if (error) error->GetError(&element, &kind, text, sizeof text);
      out.push_back(qxtest::NameOf(element) + ": " + text);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // The nodes of the process below node, node included, as items.
  std::vector<HTREEITEM> ItemsBelow(IAPNode* node) {
    std::vector<IUnknown*> nodes;
    for (IUnknown* n : Subtree(node)) nodes.push_back(n);
    return ItemsOf(nodes);
  }
  // The original's operations, for a constraint to change.
  std::vector<CComPtr<IAPNode>> Operations(IAPNode* top) {
    std::vector<CComPtr<IAPNode>> out;
    qx::model::ForEachDescendant(top, [&](IAPNode* n) {
      if (qxtest::As<IAPOperation>(n)) out.emplace_back(n);
    });
    return out;
  }
  std::vector<CComPtr<IAPNode>> Features(IAPNode* top) {
    std::vector<CComPtr<IAPNode>> out;
    qx::model::ForEachDescendant(top, [&](IAPNode* n) {
      if (qxtest::As<IAPFeature>(n)) out.emplace_back(n);
    });
    return out;
  }
  void Record(IAPNode* source) {
    copied = Copied{};
    copied.copy = Tree().ClipboardNode();
    copied.shape = Shape(copied.copy);
    copied.source = Subtree(source);
    copied.sourceRoot = source;
    std::vector<IUnknown*> outside;
    Shape(source, &outside);
    copied.selfContained = outside.empty();
    copied.findings = Findings(source);
  }
  // What is wrong with the copy after a step, "" when nothing.
  std::string CheckCopy(IAPDocument* doc, bool* pasted) {
    *pasted = false;
    if (!copied.copy) return "";
    std::string wrong;
    if (Tree().ClipboardNode() == copied.copy.p) {
      if (const std::string now = Shape(copied.copy); now != copied.shape)
        wrong += " the copy in the slot changed: was\n" + copied.shape + "now\n" + now;
      std::vector<IUnknown*> outside;
      Shape(copied.copy, &outside);
      for (IUnknown* e : outside)
        if (copied.source.count(e)) wrong += " the copy names the original's " + qxtest::NameOf(e) + ";";
      return wrong;
    }
    if (InProcess(doc, copied.copy)) {
      *pasted = true;
      if (const std::string now = Shape(copied.copy); now != copied.shape)
        wrong += " the pasted copy is not the copy made: was\n" + copied.shape + "now\n" + now;
      if (copied.selfContained && Findings(copied.copy) != copied.findings) {
        wrong += " the pasted copy validates otherwise:";
        for (const std::string& f : Findings(copied.copy)) wrong += " [" + f + "]";
        wrong += " where the original gave";
        for (const std::string& f : copied.findings) wrong += " [" + f + "]";
      }
    }
    copied = Copied{};
    return wrong;
  }

  void CopyWalk(int seed, int* pastes) {
    random.seed(seed);
    qx::procmodel::Builder b;
    qx::sample::BuildSampleDocument(b);
    const std::string sample = (dir / "sample.pdo").string();
    ASSERT_EQ(S_OK, b.document()->Save(sample.c_str()));
    CComPtr<IAPDocument> doc = b.document();
    const ULONG view = OpenActiveView(doc);
    qx::afx::Agent().AnswerFileDialog(sample);
    ASSERT_TRUE(Tree().OnImportDocument(Tree().GetRootItem()));
    CComPtr<IAPNode> imported;
    ASSERT_EQ(S_OK, doc->GetNodeWithCompoundName("Process:Process", &imported));
    StartPerson();
    copied = Copied{};
    std::string steps;
    for (int step = 0; step < kCopySteps; ++step) {
      const std::vector<HTREEITEM> items = Items();
      if (!items[0]) break;
      // The original: what the held copy was made of while it is in the
      // process, else the imported assembly while it is, else the process.
      CComPtr<IAPNode> original = copied.sourceRoot && InProcess(doc, copied.sourceRoot) ? copied.sourceRoot
                                  : InProcess(doc, imported)                             ? imported
                                                                                         : ProcessRoot(doc);
      std::vector<HTREEITEM> near = ItemsBelow(original);
      if (near.empty()) near = items;
      HTREEITEM item = near[Pick(static_cast<int>(near.size()))];
      switch (Pick(8)) {
        case 0: {
          // An assembly below the root, copied.
          std::vector<HTREEITEM> assemblies;
          for (HTREEITEM i : items)
            if (i != items[0] && qxtest::As<IAPAssembly>(Tree().ItemData(i)->element)) assemblies.push_back(i);
          if (assemblies.empty()) break;
          item = assemblies[Pick(static_cast<int>(assemblies.size()))];
          steps += " copy '" + Label(item) + "'";
          CComPtr<IAPNode> source = CComQIPtr<IAPNode>(Tree().ItemData(item)->element);
          if (Tree().OnCopy(item) && Tree().CopyFlag() && Tree().ClipboardNode()) Record(source);
          break;
        }
        case 1:
          steps += " paste on 'Process'";
          Tree().OnPaste(items[0]);
          break;
        case 2: {
          HTREEITEM at = items[Pick(static_cast<int>(items.size()))];
          steps += " insert after '" + Label(at) + "'";
          Tree().OnInsert(at, TRUE);
          break;
        }
        case 3:
          steps += " delete '" + Label(item) + "'";
          Tree().OnDelete(item);
          break;
        case 4: {
          const std::string name = Label(items[Pick(static_cast<int>(items.size()))]);
          steps += " rename '" + Label(item) + "' '" + name + "'";
          Tree().ItemData(item)->element->SetName(name.c_str());
          break;
        }
        case 5: {
          const std::vector<CComPtr<IAPNode>> ops = Operations(original);
          const std::vector<CComPtr<IAPNode>> features = Features(original);
          if (ops.empty()) break;
          IAPNode* op = ops[Pick(static_cast<int>(ops.size()))];
          CComPtr<IAPOperation> operation = qxtest::As<IAPOperation>(op);
          int count = 0;
          operation->GetNumConstraints(&count);
          if (count > 0 && (Pick(2) == 0 || features.size() < 2)) {
            steps += " a constraint of '" + qxtest::NameOf(op) + "' taken off";
            operation->RemoveConstraintByIndex(Pick(count));
          } else if (features.size() >= 2) {
            IAPNode* from = features[Pick(static_cast<int>(features.size()))];
            IAPNode* to = features[Pick(static_cast<int>(features.size()))];
            steps += " '" + qxtest::NameOf(op) + "' given " + qxtest::NameOf(from) + ">" + qxtest::NameOf(to);
            qx::procmodel::Builder(doc.p).Constraint(op, 1, {from}, {to});
          }
          break;
        }
        case 6:
          steps += " cut '" + Label(item) + "'";
          Tree().OnCut(item);
          break;
        default:
          steps += " save";
          Tree().OnSave(FALSE);
          break;
      }
      bool pasted = false;
      std::string wrong = CheckCopy(doc, &pasted);
      if (pasted) ++*pastes;
      wrong += Check(doc);
      ASSERT_EQ(wrong, "") << "seed " << seed << ":" << steps;
    }
    copied = Copied{};
    CloseWalkView(view);
  }

  static constexpr int kCopySequences = 60;
  static constexpr int kCopySteps = 10;
  Copied copied;
};

TEST_F(TreeCopyWalkTest, ACopiedAssemblyStaysAsItWasMadeWhateverTheOriginalGoesThrough) {
  int pastes = 0;
  for (int seed = 1; seed <= kCopySequences; ++seed) {
    CopyWalk(2000 + seed, &pastes);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(pastes, 10) << "the walk pastes its copies";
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
