// Stored results hold for exactly what the run reads, along the tolerance
// library window's road and the process tree's Show and Hide commands. A
// document with stored results is open in a view whose features are
// linked to library classes. Each step is taken as a person takes it (the
// context menus as their resources list them, the sheets' controls as
// their pages hold them); what the run reads is judged by the run itself:
// a fresh simulation model on the document, before and after the step.
// The results must be held exactly when that output is unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "afx/propsheet.h"
#include "common/ComObjects.h"
#include "control_change.h"
#include "run_output.h"
#include "simmodel/CKytSimModel.h"
#include "simmodel/IKytSimModel.h"
#include "tollib_file_fixture.h"
#include "tree/TreeModel.h"

namespace stored_results_library {

using qx::afx::Agent;
using qx::afx::DialogAction;

// Two groups: the linked hole and pin classes, and a class no feature links.
constexpr const char* kLibrary = R"(<?xml version="1.0"?>
<!DOCTYPE kyttollib SYSTEM "tl_standard.dtd">
<kyttollib name="Tolerance Library" version="1.0"
 groupcount="2" holecount="1" pincount="2" planecount="0" tabcount="0" slotcount="0" pointcount="0">
<featgroup name="Classes" desc="" notes="">
<featclass name="Bore class" featid="1" desc="" notes="" type="hole" default="false">
<holefeat x="0" y="0" z="0" i="0" j="0" k="1" radius="3.25" height="10"/>
<tol type="size" category="size">
<sizetol min="6.4" max="6.6" type="limits"/>
</tol>
<distinfo sizetype="normal" sizeskew="0" sizekurt="0" ortloctype="normal" ortlocskew="0" ortlockurt="0" formtype="normal" formskew="0" formkurt="0"/>
</featclass>
<featclass name="Pin class" featid="1" desc="" notes="" type="pin" default="false">
<pinfeat x="0" y="0" z="0" i="0" j="0" k="1" radius="2" height="8"/>
<tol type="size" category="size">
<sizetol min="3.95" max="4.05" type="limits"/>
</tol>
<distinfo sizetype="normal" sizeskew="0" sizekurt="0" ortloctype="normal" ortlocskew="0" ortlockurt="0" formtype="normal" formskew="0" formkurt="0"/>
</featclass>
</featgroup>
<featgroup name="Spare" desc="" notes="">
<featclass name="Spare pin" featid="2" desc="" notes="" type="pin" default="false">
<pinfeat x="0" y="0" z="0" i="0" j="0" k="1" radius="1" height="5"/>
<tol type="size" category="size">
<sizetol min="1.9" max="2.1" type="limits"/>
</tol>
<distinfo sizetype="normal" sizeskew="0" sizekurt="0" ortloctype="normal" ortlocskew="0" ortlockurt="0" formtype="normal" formskew="0" formkurt="0"/>
</featclass>
</featgroup>
</kyttollib>
)";

// One action that gives a control another value (a push button pressed, a
// colour well answered); none for a text or a control a person cannot
// reach.
std::optional<DialogAction> Change(HWND control) { return qx::test::ChangeOf(control, 0.01, true); }

// A menu's commands as its resource lists them, each with its caption
// and the captions of the popups above it.
struct MenuCommand {
  UINT id;
  std::string path;
};
void Commands(const std::vector<qx::afx::MenuItemTemplate>& items, const std::string& above,
              std::vector<MenuCommand>* out) {
  for (const qx::afx::MenuItemTemplate& item : items) {
    const std::string path = above.empty() ? item.text : above + " > " + item.text;
    if (item.flags & MF_POPUP)
      Commands(item.popup, path, out);
    else if (item.id)
      out->push_back({item.id, path});
  }
}

class StoredResultsLibraryOracle : public TolLibFileTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(RegisterKytSimModel(), S_OK);
    TolLibFileTest::SetUp();
    libraryFile = File("classes.xml", kLibrary);
    IAPNode* top = process->root();
    plate = process->Part(top, "Plate", "plate.jt");
    bore = process->Hole(plate, "Bore", {0, 0, 0}, {0, 0, 1}, 3.25, 10);
    process->SizeTolerance(bore, "Bore size", 6.4, 6.6, 3);
    point = process->Point(plate, "Corner", {5, 0, 0}, {0, 0, 1});
    top_ = process->Plane(plate, "Top", {0, 0, 10}, {0, 0, 1}, 20, 20);
    process->GdtTolerance(top_, "Top flatness", 6, 0.05);
    nest = process->Fixture(top, "Nest", "nest.jt");
    pin = process->Pin(nest, "Locator", {0, 0, 0}, {0, 0, 1}, 2, 8);
    process->SizeTolerance(pin, "Locator size", 3.95, 4.05, 3);
    // The plate seats on the nest and takes its locator.
    CComPtr<IAPNode> bottom = process->Plane(plate, "Bottom", {0, 0, 0}, {0, 0, -1}, 20, 20);
    CComPtr<IAPNode> seat = process->Plane(nest, "Seat", {0, 0, 0}, {0, 0, 1}, 20, 20);
    process->KinematicConstraint(process->KinematicOperation(top, "Seat plate"), 0, 0, 1, bottom, seat);
    process->Constraint(process->AssemblyOperation(top, "Locate plate"), 1, {pin}, {bore});
    measurements = {process->Measurement(top, "Gap", AP_MEASURE_PT2PLANE, {point}, {top_}, 9.0, 11.0),
                    process->Measurement(top, "Clearance", AP_MEASURE_MIN_VIRTCLEARANCE, {pin}, {bore}, 0, 1)};
    Relink();
    // The document names its library file, as a saved one does.
    CComPtr<IAPPropertyKey> key;
    CComPtr<IAPStringProperty> name;
    ASSERT_HRESULT_SUCCEEDED(QORCoCreateInstance(CLSID_APPropertyKey, nullptr, CLSCTX_INPROC_SERVER,
                                                 IID_IAPPropertyKey, reinterpret_cast<void**>(&key)));
    ASSERT_HRESULT_SUCCEEDED(QORCoCreateInstance(CLSID_APStringProperty, nullptr, CLSCTX_INPROC_SERVER,
                                                 IID_IAPStringProperty, reinterpret_cast<void**>(&name)));
    key->SetKey("ToleranceLibraryFileName");
    name->SetValue(libraryFile.c_str());
    name->SetPersistanceFlag(1);
    qxtest::As<IAPElement>(top)->SetProperty(key, name);
    Open();
    Hold();
  }
  void TearDown() override {
    TolLibFileTest::TearDown();
    RevokeKytSimModel();
  }

  // The features linked to their classes (an Open severs the links).
  void Relink() {
    LinkFeature(bore, 1, 1);
    LinkFeature(pin, 1, 1);
  }
  // Stored results on both measurements, taken as the document's.
  void Hold() {
    for (IAPNode* m : measurements) {
      CComPtr<IAPMeasurementOperation2> m2 = qxtest::As<IAPMeasurementOperation2>(m);
      int values = 0;
      m2->GetNumResultValues(&values);
      if (values == 3) continue;
      m2->SetNumResultValues(3);
      for (int i = 0; i < 3; ++i) m2->SetResultValue(i, 0.5 + 0.01 * i);
    }
    Tree().TakeStoredResultsAsHolding();
  }
  // Whether the document still holds them, once a state query settled it.
  bool Held() {
    int has = 0, sims = 0, hlm = 0;
    Tree().CheckSimModelState(&has, &sims, &hlm);
    bool all = true;
    for (IAPNode* m : measurements) {
      int values = 0;
      qxtest::As<IAPMeasurementOperation2>(m)->GetNumResultValues(&values);
      all = all && values == 3;
    }
    return all;
  }
  std::string Output() { return qx::test::RunOutput(process->document(), process->root(), 40); }
  std::string Saved(const std::string& name) {
    Tree().StorePreferences();
    const std::string path = Path(name);
    EXPECT_TRUE(SUCCEEDED(process->document()->Save(path.c_str())));
    return Read(path);
  }

  // A step judged by the run: the results are held exactly when its
  // output is unchanged. The next step starts from results that hold.
  // Answers the output after the step.
  std::string Judge(const std::string& what, const std::string& before) {
    std::string after = Output();
    const bool held = Held();
    EXPECT_EQ(held, after == before) << what << (after == before ? ": the run reads nothing it changed"
                                                                   : ": the run now gives\n" + after + "for\n" + before);
    if (after != before) ++runChanges;
    Hold();
    return after;
  }

  // The process tree's item of a path, and a context command run as a
  // person runs it: the item's menu, the command chosen from it. False
  // when the menu does not offer it.
  HTREEITEM ProcessItem(const std::string& path) { return qx::afx::FindTreeItem(Tree().m_hWnd, TreePath(path)); }
  bool ChooseInTree(HTREEITEM item, UINT command) {
    Agent().ChoosePopupCommand(command);
    Tree().ShowContextMenu(item, 0, 0);
    return Agent().TakeScriptFailure().empty();
  }
  // The linked features take their classes again, as the root's "Update
  // From Tolerance Library" does; a class gone severs its features.
  void Synchronize() {
    Agent().ScriptDialog({"Tolerance Library Feature Severance Notification",
                          {DialogAction{DialogAction::Press, IDOK, "", 0}}});
    EXPECT_TRUE(ChooseInTree(Tree().GetRootItem(), 33077));
    Agent().DropAnswers();
  }
  // The library as its file holds it, and the features linked again, as
  // the start of a step (results taken as holding afterwards).
  void ResetLibrary(CTolLibDialog* d) {
    d->ClearLibrary();
    ASSERT_EQ(ReadInto(d, libraryFile), 0);
    Relink();
    Synchronize();
    Hold();
  }
  // The windows opened since `before`.
  static std::vector<HWND> Opened(const std::vector<HWND>& before) {
    std::vector<HWND> made;
    for (HWND w : qx::afx::TopLevelWindows())
      if (std::find(before.begin(), before.end(), w) == before.end() && ::IsWindow(w) && qx::afx::IsVisible(w))
        made.push_back(w);
    return made;
  }

  std::string libraryFile;
  CComPtr<IAPNode> plate, bore, point, top_, nest, pin;
  std::vector<CComPtr<IAPNode>> measurements;
  int runChanges = 0;  // steps that changed what the run gives
};

// The library window shown and hidden, every command of its menus, and
// every control of the sheets of the linked classes and their group; after
// each step the linked features are synchronised and judged again.
TEST_F(StoredResultsLibraryOracle, TheLibraryWindowKeepsTheResultsUnlessALinkedFeatureChanges) {
  // Shown (the start-up load reads the file the document names and
  // records it), hidden and shown again.
  std::string before = Output();
  ASSERT_TRUE(ChooseInTree(Tree().GetRootItem(), 33029));
  CTolLibDialog* d = Window();
  ASSERT_TRUE(d);
  ASSERT_TRUE(Item(d, "Tolerance Library/Classes/Bore class")) << "the start-up load read the named file";
  before = Judge("shown", before);
  ASSERT_TRUE(ChooseInTree(Tree().GetRootItem(), 33030));
  before = Judge("hidden", before);
  ASSERT_TRUE(ChooseInTree(Tree().GetRootItem(), 33029));
  Judge("shown again", before);
  ResetLibrary(d);

  // Every command of the four menus on an item of its kind, any sheet it
  // opens confirmed untouched.
  qx::afx::ResourceSet set;
  qx::tollib::AddTolLibResources(set);
  const std::pair<UINT, const char*> menus[] = {
      {qx::tollib::IDR_TOLLIB_ROOT_CTX, "Tolerance Library"},
      {qx::tollib::IDR_TOLLIB_GROUP_CTX, "Tolerance Library/Classes"},
      {qx::tollib::IDR_TOLLIB_FEATURE_CTX, "Tolerance Library/Classes/Bore class"},
      {qx::tollib::IDR_TOLLIB_TOLERANCE_CTX, "Tolerance Library/Classes/Pin class/"},  // its first tolerance
  };
  int commands = 0;
  for (const auto& [menuId, path] : menus) {
    std::vector<MenuCommand> list;
    Commands(set.menus.at(menuId).items.front().popup, "", &list);
    for (const MenuCommand& c : list) {
      ResetLibrary(d);
      // Something to paste: a copy of the unlinked class.
      Command(d, "Tolerance Library/Spare/Spare pin", qx::tollib::ID_TL_COPY);
      HTREEITEM item = nullptr;
      if (std::string(path).back() == '/') {
        HTREEITEM owner = Item(d, std::string(path).substr(0, std::string(path).size() - 1));
        item = owner ? d->Tree()->GetChildItem(owner) : nullptr;
      } else {
        item = Item(d, path);
      }
      ASSERT_TRUE(item) << path;
      const std::string what = std::string(path) + ": " + c.path;
      before = Output();
      // Whatever the command asks: the file it reads or writes, and yes to
      // saving or replacing.
      const bool reads = c.id == qx::tollib::ID_TL_OPEN || c.id == qx::tollib::ID_TL_IMPORT;
      Agent().AnswerFileDialog(reads ? libraryFile : Path("written.xml"));
      Agent().ScriptDialog({"Tolerance Library Feature Severance Notification",
                            {DialogAction{DialogAction::Press, IDOK, "", 0}}});
      for (int i = 0; i < 3; ++i) Agent().AnswerMessageBox(reads ? IDNO : IDYES);
      const std::vector<HWND> windows = qx::afx::TopLevelWindows();
      Agent().ChoosePopupCommand(c.id);
      d->ShowContextMenu(item, CPoint(0, 0));
      const std::string refused = Agent().TakeScriptFailure();
      Agent().DropAnswers();
      if (!refused.empty()) continue;
      ++commands;
      for (HWND sheet : Opened(windows)) qx::afx::PressButton(sheet, IDOK);
      before = Judge(what, before);
      Synchronize();
      Judge(what + ", then synchronised", before);
    }
  }
  EXPECT_GT(commands, 15) << "the menus' commands ran";

  // The sheets of the linked classes and of their group: each control of each page changed, then OK, then the features
  // synchronised; and an OK with nothing touched. Each starts from the
  // library as its file holds it.
  const char* const sheets[] = {"Tolerance Library/Classes/Bore class", "Tolerance Library/Classes/Pin class",
                                "Tolerance Library/Classes"};
  int changed = 0;
  for (const char* path : sheets) {
    auto open = [&]() -> CPropertySheet* {
      ResetLibrary(d);
      const std::vector<HWND> windows = qx::afx::TopLevelWindows();
      Command(d, path, qx::tollib::ID_TL_PROPERTIES);
      const std::vector<HWND> made = Opened(windows);
      return made.size() == 1 ? dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(made.front())) : nullptr;
    };
    auto press = [](CPropertySheet* sheet, int button) {
      return Agent().ActOnWindow(sheet->m_hWnd, {DialogAction{DialogAction::Press, button, "", 0}});
    };
    CPropertySheet* sheet = open();
    ASSERT_TRUE(sheet) << path;
    const int pages = sheet->GetPageCount();
    before = Output();
    ASSERT_TRUE(press(sheet, IDOK)) << path;
    Synchronize();
    Judge(std::string(path) + ": untouched OK", before);
    for (int page = 0; page < pages; ++page) {
      // The page's controls as its template made them.
      sheet = open();
      ASSERT_TRUE(sheet) << path;
      ASSERT_TRUE(Agent().ActOnWindow(sheet->m_hWnd, {DialogAction{DialogAction::Page, 0, "", page}})) << path << page;
      std::vector<int> ids;
      for (HWND control : qx::afx::Children(sheet->GetPage(page)->m_hWnd))
        if (Change(control)) ids.push_back(qx::afx::ControlId(control));
      press(sheet, IDCANCEL);
      for (int id : ids) {
        sheet = open();
        ASSERT_TRUE(sheet) << path;
        const HWND window = sheet->m_hWnd;
        Agent().ActOnWindow(window, {DialogAction{DialogAction::Page, 0, "", page}});
        HWND control = qx::afx::FindControl(sheet->GetPage(page)->m_hWnd, id);
        const std::optional<DialogAction> change = control ? Change(control) : std::nullopt;
        if (!change) {
          press(sheet, IDCANCEL);
          continue;
        }
        const std::string what = std::string(path) + " page " + std::to_string(page) + " control " + std::to_string(id);
        before = Output();
        // A value the sheet refuses is said in a box, and the sheet stays.
        for (int i = 0; i < 3; ++i) Agent().AnswerMessageBox(IDOK);
        Agent().AnswerColorDialog(RGB(10, 20, 30));
        const bool taken = Agent().ActOnWindow(window, {*change, DialogAction{DialogAction::Press, IDOK, "", 0}});
        if (::IsWindow(window)) press(sheet, IDCANCEL);
        Agent().DropAnswers();
        if (taken) ++changed;
        before = Judge(what, before);
        Synchronize();
        Judge(what + ", then synchronised", before);
      }
    }
  }
  EXPECT_GT(changed, 20) << "the pages' controls were changed";
  EXPECT_GT(runChanges, 0) << "some library edit reached a linked feature";
}

// Every show, hide and display command of every item's context menu, as
// the menu offers it: the results stay, and the saved document differs
// only in what the command shows.
TEST_F(StoredResultsLibraryOracle, ShowAndHideKeepTheResultsAndTheFile) {
  // A point cloud on the plate, so that its points and normals can be
  // shown.
  Write(Path("cloud.pcf"), "1, 2, 0.5\nScan1, 5, 5, 10, 0, 0, 1,  5, 5, 10.1,  5, 5, 9.9\n");
  Agent().AnswerFileDialog(Path("cloud.pcf"));
  ASSERT_TRUE(ChooseInTree(ProcessItem("Process/Plate"), 32998));
  Hold();
  const std::string output = Output();
  std::vector<HTREEITEM> items;
  std::function<void(HTREEITEM)> walk = [&](HTREEITEM item) {
    for (; item; item = Tree().GetNextSiblingItem(item)) {
      items.push_back(item);
      walk(Tree().GetChildItem(item));
    }
  };
  walk(Tree().GetRootItem());
  static const std::regex command(R"re(^( *)(.*?) \[(\d+)\]( \(grayed\))?)re");
  static const std::regex popup(R"re(^( *)(.*?)( \(grayed\))?$)re");
  // The show and hide commands the item's menu offers now, with their
  // captions: a command may enable another (the normals of shown points).
  auto offered = [&](HTREEITEM item) {
    Agent().ClearShown();
    Agent().ChoosePopupCommand(0);
    Tree().ShowContextMenu(item, 0, 0);
    std::vector<std::string> lines;
    for (const qx::afx::ShownEvent& e : Agent().Shown())
      if (e.kind == qx::afx::ShownKind::PopupMenu) lines = e.lines;
    std::vector<std::string> above;
    std::vector<std::pair<UINT, std::string>> shows;
    for (const std::string& line : lines) {
      std::smatch m;
      if (std::regex_match(line, m, command)) {
        above.resize(static_cast<std::size_t>(m[1].length()) / 2);
        const std::string text = m[2];
        bool display = text.rfind("Show", 0) == 0 || text.rfind("Hide", 0) == 0 ||
                       text.find("Box Whisker") != std::string::npos;
        for (const std::string& a : above) display = display || a == "Show" || a == "Hide";
        if (display && !m[4].matched) shows.emplace_back(static_cast<UINT>(std::stoul(m[3])), text);
      } else if (line != "----" && std::regex_match(line, m, popup)) {
        above.resize(static_cast<std::size_t>(m[1].length()) / 2);
        above.push_back(m[2]);
      }
    }
    return shows;
  };
  int run = 0;
  for (HTREEITEM item : items) {
    const std::string name(Tree().GetItemText(item));
    std::set<UINT> done;
    for (;;) {
      std::optional<std::pair<UINT, std::string>> next;
      for (const auto& show : offered(item))
        if (!next && !done.count(show.first)) next = show;
      if (!next) break;
      const auto& [id, text] = *next;
      done.insert(id);
      const std::string what = name + ": " + text + " (" + std::to_string(id) + ")";
      const std::string was = Saved("was.pdo");
      Agent().AnswerFileDialog(std::nullopt);
      EXPECT_TRUE(ChooseInTree(item, id)) << what;
      Agent().DropAnswers();
      ++run;
      EXPECT_TRUE(Held()) << what;
      EXPECT_EQ(Output(), output) << what;
      EXPECT_EQ(Saved("is.pdo"), was) << what;
      Hold();
    }
  }
  EXPECT_GT(run, 80) << "the menus' show and hide commands ran";
}

}  // namespace stored_results_library
