// What the "Distributions" page offers is kept, on every sheet that shows
// it: the sheet the tree opens for each node, the sheets its "Add" menus
// open, and the document's default features. Each radio of the three
// groups is chosen in turn, with Pearson's two parameters where it is
// chosen; the sheet is confirmed, the document saved and opened again, and
// the sheet opened there shows what was chosen. A control a person can
// use comes back; a control that does not come back (forced, as no person
// can) is one the page shows disabled.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "afx/app.h"
#include "afx/propsheet.h"
#include "afx/useragent.h"
#include "afx/wm.h"
#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"
#include "frame_fixture.h"
#include "sheets/SheetResources.h"
#include "sheets/part/CPatternDialog.h"
#include "sheets/variation/CTolDistPage.h"
#include "sheets/variation/VariationResources.h"

namespace {

namespace fs = std::filesystem;
namespace ids = qx::sheets;
using qx::afx::Agent;

constexpr int kFirstRadio[3] = {ids::IDC_DIST_SIZE, ids::IDC_DIST_LOCORT, ids::IDC_DIST_FORM};
constexpr int kParameters[3][2] = {{ids::IDC_DIST_SIZE_SKEW, ids::IDC_DIST_SIZE_KURT},
                                   {ids::IDC_DIST_LOCORT_SKEW, ids::IDC_DIST_LOCORT_KURT},
                                   {ids::IDC_DIST_FORM_SKEW, ids::IDC_DIST_FORM_KURT}};
constexpr int kPearson = 3;

// A way to a sheet in the view now open: Properties on the item of a node
// (by its place below the root), an "Add" command on it, or the default
// feature sheet of a type.
struct Road {
  std::vector<int> place;
  UINT command = 0;
  long defaultType = 0;
  std::string name;
};

class DistributionsKept : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
    folder = fs::temp_directory_path() /
             ("qx_distributions_" + std::to_string(::getpid()) + "_" +
              std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::create_directories(folder);
    qx::procmodel::Builder b;
    CComPtr<IAPNode> plate = b.Part(nullptr, "Plate");
    b.Plane(plate, "Top", {0, 0, 10}, {0, 0, 1}, 20, 20);
    b.Pin(plate, "Peg", {10, 0, 0}, {0, 0, 1}, 2, 8);
    b.Hole(plate, "Bore", {20, 0, 0}, {0, 0, 1}, 2.5, 10);
    b.Point(plate, "Tip", {5, 0, 10}, {0, 0, 1});
    b.Slot(plate, "Groove", {30, 0, 0}, {1, 0, 0}, {0, 0, 1}, 8, 2, 5);
    b.Tab(plate, "Key", {40, 0, 0}, {1, 0, 0}, {0, 0, 1}, 8, 2, 5);
    const double taper = 0.1;
    b.TaperedHole(plate, "Cone Hole", {60, 0, 0}, {0, 0, 1}, 5, 20, taper, 0);
    b.TaperedPin(plate, "Cone Pin", {70, 0, 0}, {0, 0, 1}, 5, 20, taper, 0);
    CComPtr<IAPNode> holes = b.Pattern(plate, "Holes", 2);
    b.Hole(holes, "Hole 1", {80, 0, 0}, {0, 0, 1}, 2.5, 10);
    CComPtr<IAPElement> surface;
    b.document()->CreateProcessElement(CLSID_APGeneralSurfaceFeature, IID_IAPElement,
                                       reinterpret_cast<void**>(&surface));
    ASSERT_TRUE(surface);
    surface->SetName("Skin");
    b.document()->AddChild(plate, CComQIPtr<IAPNode>(surface));
    start = (folder / "start.pdo").string();
    ASSERT_EQ(S_OK, b.document()->Save(start.c_str()));
  }
  void TearDown() override {
    Close();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    FrameTest::TearDown();
  }

  void Open(const std::string& path) {
    Close();
    CComPtr<IAPDocument> doc = qx::procmodel::NewDocument();
    ASSERT_EQ(S_OK, doc->OpenDocument(path.c_str()));
    documents.emplace_back(doc);
    document = doc;
    view = host->OpenView(doc);
    host->ActivateView(view);
    mgr = ManagerOf(view);
    ASSERT_TRUE(mgr);
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(mgr.p));
    host->Broker().GetInterface(view, IID_IProcessViewManager, reinterpret_cast<void**>(&viewMgr));
    Agent().ClearShown();
  }
  void Close() {
    if (!view) return;
    Agent().DropAnswers();
    Agent().AnswerMessageBox(IDNO);
    host->CloseView(view);
    Agent().DropAnswers();
    view = 0;
    mgr = nullptr;
    viewMgr = nullptr;
    impl = nullptr;
    document = nullptr;
  }
  // Saved as the tree saves, then opened again in a view of its own.
  void SaveAndReopen() {
    const std::string path = (folder / "saved.pdo").string();
    Tree().StorePreferences();
    ASSERT_EQ(S_OK, document->Save(path.c_str()));
    Open(path);
  }

  CQXProcessTreeCtrl& Tree() { return impl->TreeView()->Tree(); }
  CComPtr<IAPNode> Root() {
    CComPtr<IAPPointerList> roots;
    CComPtr<IAPNode> root;
    QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                        reinterpret_cast<void**>(&roots));
    if (roots && SUCCEEDED(document->GetRoots(roots)))
      roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&root));
    return root;
  }
  CComPtr<IAPNode> NodeAt(const std::vector<int>& place) {
    CComPtr<IAPNode> node = Root();
    for (int i : place) {
      CComPtr<IAPNode> child;
      if (!node || FAILED(document->GetChild(node, i, &child))) return nullptr;
      node = child;
    }
    return node;
  }
  // Every node below the root with its place, depth first.
  struct Placed {
    std::vector<int> place;
    CComPtr<IAPNode> node;
  };
  void Places(IAPNode* node, std::vector<int>& place, std::vector<Placed>& out) {
    int n = 0;
    document->GetNumChildren(node, &n);
    for (int i = 0; i < n; ++i) {
      CComPtr<IAPNode> child;
      if (FAILED(document->GetChild(node, i, &child)) || !child) continue;
      place.push_back(i);
      out.push_back({place, child});
      Places(child, place, out);
      place.pop_back();
    }
  }
  std::vector<Placed> AllPlaces() {
    std::vector<Placed> out;
    std::vector<int> place;
    Places(Root(), place, out);
    return out;
  }
  HTREEITEM ItemOf(IAPNode* node) {
    CComQIPtr<IAPElement> element(node);
    std::vector<HTREEITEM> stack;
    for (HTREEITEM i = Tree().GetRootItem(); i; i = Tree().GetNextSiblingItem(i)) stack.push_back(i);
    while (!stack.empty()) {
      HTREEITEM item = stack.back();
      stack.pop_back();
      if (const QXTreeItemData* d = Tree().ItemData(item); d && d->element == element.p) return item;
      for (HTREEITEM c = Tree().GetChildItem(item); c; c = Tree().GetNextSiblingItem(c)) stack.push_back(c);
    }
    return nullptr;
  }
  // The sheet a way opens in the view now open, or null.
  HWND OpenSheet(const Road& road) {
    const std::vector<HWND> before = qx::afx::TopLevelWindows();
    if (road.defaultType) {
      // As the preference sheet's buttons open them, in the module's state.
      AFX_MANAGE_STATE(AfxGetStaticModuleState());
      CQXProcessTreeCtrl::OpenDefaultFeatureDialog(road.defaultType, viewMgr, mgr);
    } else {
      HTREEITEM item = ItemOf(NodeAt(road.place));
      if (!item) return nullptr;
      if (road.command == 0) {
        if (!Tree().OnProperties(item, FALSE)) return nullptr;
      } else {
        Agent().ChoosePopupCommand(road.command);
        if (!qx::afx::ClickTreeItem(Tree().m_hWnd, item, true)) return nullptr;
      }
    }
    for (HWND h : qx::afx::TopLevelWindows())
      if (std::find(before.begin(), before.end(), h) == before.end()) return h;
    return nullptr;
  }
  static CPropertySheet* SheetOf(HWND h) { return dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(h)); }
  // The distributions page, shown; null when the sheet has none.
  static CTolDistPage* ShowDistributions(HWND h) {
    CPropertySheet* sheet = SheetOf(h);
    for (int i = 0; sheet && i < sheet->GetPageCount(); ++i)
      if (auto* page = dynamic_cast<CTolDistPage*>(sheet->GetPage(i))) {
        if (!Agent().ActOnWindow(h, {qx::afx::DialogAction{qx::afx::DialogAction::Page, 0, "", i}})) return nullptr;
        return page->GetSafeHwnd() ? page : nullptr;
      }
    return nullptr;
  }
  static void CloseSheet(HWND h) {
    if (::IsWindow(h)) Agent().ActOnWindow(h, {qx::afx::DialogAction{qx::afx::DialogAction::Press, IDCANCEL}});
    if (::IsWindow(h)) CWnd::FromHandle(h)->DestroyWindow();
  }
  static HWND Control(CTolDistPage* page, int id) {
    CWnd* w = page->GetDlgItem(id);
    return w ? w->m_hWnd : nullptr;
  }
  static bool Usable(CTolDistPage* page, int id) {
    const qx::afx::ControlState s = qx::afx::ReadControl(Control(page, id));
    return s.enabled && s.visible;
  }

  std::string start;
  fs::path folder;
  CComPtr<IAPDocument> document;
  ULONG view = 0;
  CComPtr<IQXProcessDefMgr> mgr;
  CComPtr<IProcessViewManager> viewMgr;
  CQXProcessDefMgr* impl = nullptr;
};

// One choice on the page: the radio of each group, and what a Pearson
// group's parameters were given.
struct Choice {
  int radio[3] = {0, 0, 0};
  std::string parameter[3][2];
};

TEST_F(DistributionsKept, EveryChoiceThePageOffersComesBackAndNoOtherIsOffered) {
  // The ways to a sheet with the page, each kind of sheet once.
  std::vector<Road> roads;
  {
    Open(start);
    std::set<std::string> kinds;
    auto consider = [&](Road road) {
      HWND h = OpenSheet(road);
      if (!h) return;
      CWnd* w = CWnd::FromHandlePermanent(h);
      const bool shows = ShowDistributions(h) != nullptr;
      road.name = qx::afx::WindowText(h) + " (" + (w ? typeid(*w).name() : "?") + ")" +
                  (road.defaultType ? " default" : road.command ? " new" : "");
      CloseSheet(h);
      if (shows && kinds.insert(road.name).second) roads.push_back(road);
    };
    for (const Placed& p : AllPlaces()) {
      consider({p.place, 0, 0, ""});
      for (UINT command : OfferedAddCommands(Tree().m_hWnd, ItemOf(p.node))) consider({p.place, command, 0, ""});
    }
    for (long type : {50L, 51L, 52L, 53L, 54L, 55L, 57L}) consider({{}, 0, type, ""});
  }
  std::string walked;
  for (const Road& r : roads) walked += r.name + "\n";
  std::printf("walked:\n%s", walked.c_str());

  int kept = 0, notOffered = 0;
  std::set<std::string> disabledSeen;
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    Open(start);
    for (int trial = 0; trial < 4; ++trial) {
      SCOPED_TRACE("trial " + std::to_string(trial));
      // The nodes before a new sheet makes one.
      std::set<IAPNode*> before;
      for (const Placed& p : AllPlaces()) before.insert(p.node.p);
      HWND h = OpenSheet(road);
      ASSERT_TRUE(h);
      CTolDistPage* page = ShowDistributions(h);
      ASSERT_TRUE(page);
      Choice choice;
      bool offered[3][6] = {};  // per group: the four radios, then the two parameters
      for (int g = 0; g < 3; ++g) {
        const int radio = (trial + g) % 4;
        choice.radio[g] = radio;
        const int id = kFirstRadio[g] + radio;
        offered[g][radio] = Usable(page, id);
        if (offered[g][radio]) {
          ASSERT_TRUE(qx::afx::SetControlCheck(page->m_hWnd, id, 1));
        } else {
          // Forced, as no person can.
          for (int i = 0; i < 4; ++i) ::SendMessage(Control(page, kFirstRadio[g] + i), BM_SETCHECK, i == radio, 0);
        }
        for (int p = 0; p < 2; ++p) {
          const int edit = kParameters[g][p];
          choice.parameter[g][p] = p == 0 ? std::to_string(0.125 * (trial + g + 1)).substr(0, 5)
                                          : std::to_string(3.25 + trial + g).substr(0, 4);
          offered[g][4 + p] = Usable(page, edit);
          if (offered[g][4 + p])
            ASSERT_TRUE(qx::afx::SetControlText(page->m_hWnd, edit, choice.parameter[g][p]));
          else
            CWnd::FromHandle(Control(page, edit))->SetWindowText(choice.parameter[g][p].c_str());
        }
      }
      // A new pattern needs its kind of members.
      if (auto* pattern = dynamic_cast<CPatternDialog*>(SheetOf(h)); pattern && road.command)
        if (CWnd* hole = pattern->m_patternPage.GetDlgItem(ids::IDC_PATTERN_HOLE))
          ::SendMessage(hole->m_hWnd, BM_SETCHECK, 1, 0);
      Agent().ClearShown();
      ASSERT_TRUE(Agent().ActOnWindow(h, {qx::afx::DialogAction{qx::afx::DialogAction::Press, IDOK}}));
      if (::IsWindow(h)) {
        std::string boxes;
        for (const auto& box : Boxes()) boxes += box.text + "\n";
        CloseSheet(h);
        FAIL() << "OK kept the sheet open: " << boxes;
      }
      // A new sheet's node is the first that was not there.
      Road back = road;
      if (road.command) {
        back.command = 0;
        back.place.clear();
        for (const Placed& p : AllPlaces())
          if (!before.count(p.node.p)) {
            back.place = p.place;
            break;
          }
        ASSERT_FALSE(back.place.empty()) << "no node made";
      }
      SaveAndReopen();
      HWND again = OpenSheet(back);
      ASSERT_TRUE(again);
      page = ShowDistributions(again);
      ASSERT_TRUE(page);
      for (int g = 0; g < 3; ++g) {
        const int id = kFirstRadio[g] + choice.radio[g];
        const bool radioBack = qx::afx::ReadControl(Control(page, id)).check == 1;
        std::string what = std::to_string(id);
        EXPECT_EQ(offered[g][choice.radio[g]], radioBack)
            << what << (radioBack ? " came back disabled" : " offered, lost");
        (offered[g][choice.radio[g]] ? kept : notOffered) += 1;
        if (!offered[g][choice.radio[g]]) disabledSeen.insert(what);
        for (int p = 0; p < 2; ++p) {
          const int edit = kParameters[g][p];
          // A parameter counts only where its group is Pearson as chosen
          // and read back: elsewhere the page shows none.
          if (choice.radio[g] != kPearson) continue;
          const std::string shown = qx::afx::ReadControl(Control(page, edit)).text;
          const bool valueBack = radioBack && std::atof(shown.c_str()) == std::atof(choice.parameter[g][p].c_str());
          EXPECT_EQ(offered[g][4 + p], valueBack)
              << edit << " \"" << choice.parameter[g][p] << "\" shown again as \"" << shown << "\"";
          (offered[g][4 + p] ? kept : notOffered) += 1;
          if (!offered[g][4 + p]) disabledSeen.insert(std::to_string(edit));
        }
      }
      CloseSheet(again);
    }
  }
  std::string disabled;
  for (const std::string& id : disabledSeen) disabled += " " + id;
  std::printf("choices kept %d, not offered %d:%s\n", kept, notOffered, disabled.c_str());
  // Every feature sheet, the pattern's edited and new, and the defaults.
  EXPECT_GE(roads.size(), 18u) << walked;
  EXPECT_GT(notOffered, 0) << "the pattern's form distribution is no choice";
}

}  // namespace
