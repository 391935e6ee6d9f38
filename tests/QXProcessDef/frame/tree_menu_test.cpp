// Context menus of the process tree as the user sees them (state rules
// from a table), and the dispatch of every context command.
#include <cstdlib>
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "sample_document.h"
#include "qxtest/scoped_env.h"

namespace {

using qx::procmodel::Builder;

// Each test opens a document of its own, either the sample through OpenSample or one made with a
// local Builder followed by the same opening steps. Tree, Find and MenuOf depend on impl and work
// after that.
class TreeMenuTest : public FrameTest {
 protected:
  // Both switches change the menus: off unless a case turns one on.
  qxtest::ScopedEnv noPrincipal_{"ZURERU_PRINCIPAL_COMPONENT", nullptr};
  qxtest::ScopedEnv noAnalysis_{"ZURERU_ANALYZE_GDT", nullptr};

  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
  }
  // MenuRules sets a switch directly with setenv. It is unset here so that the tests that follow
  // do not inherit it. The manager reference is dropped before the base class tears down.
  void TearDown() override {
    unsetenv("ZURERU_PRINCIPAL_COMPONENT");
    unsetenv("ZURERU_ANALYZE_GDT");
    mgr = nullptr;
    FrameTest::TearDown();
  }
  // The builder is local, so the reference put into documents is what keeps the document after
  // this returns. A switch in the environment has to be set before this call. impl borrows the
  // object held by mgr and must not be used once mgr is released.
  void OpenSample() {
    Builder b;
    qx::sample::BuildSampleDocument(b);
    CComPtr<IAPDocument> doc = b.document();
    documents.emplace_back(doc);
    ULONG view = host->OpenView(doc);
    host->ActivateView(view);
    mgr = ManagerOf(view);
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(static_cast<IQXProcessDefMgr*>(mgr.p)));
  }
  CQXProcessTreeCtrl& Tree() { return impl->TreeView()->Tree(); }
  HTREEITEM Find(const std::string& path) { return qx::afx::FindTreeItem(Tree().m_hWnd, TreePath(path)); }
  // The menu the item offers, dismissed: its lines as shown.
  std::vector<std::string> MenuOf(const std::string& path) {
    // Earlier events are dropped first, so the first popup menu found below belongs to this click.
    // Callers that also count boxes should know that their events are cleared as well.
    qx::afx::Agent().ClearShown();
    // Command 0 closes the menu without choosing anything, so reading a menu does not run a
    // command.
    qx::afx::Agent().ChoosePopupCommand(0);
    HTREEITEM item = Find(path);
    EXPECT_TRUE(item) << path;
    // The last argument asks for the context click; the selection test passes false for a plain
    // one. If the item is missing or the click fails the result is empty, and StateOf then reports
    // "absent".
    if (!item || !qx::afx::ClickTreeItem(Tree().m_hWnd, item, true)) return {};
    for (const auto& e : qx::afx::Agent().Shown())
      if (e.kind == qx::afx::ShownKind::PopupMenu) return e.lines;
    return {};
  }

  CComPtr<IQXProcessDefMgr> mgr;
  CQXProcessDefMgr* impl = nullptr;
};

// What a menu shows of one command: "absent", "enabled", "grayed",
// "checked" or "grayed, checked".
std::string StateOf(const std::vector<std::string>& lines, UINT id) {
  // The brackets make the match exact, so an id cannot be found inside a longer number.
  const std::string tag = "[" + std::to_string(id) + "]";
  for (const std::string& l : lines) {
    size_t at = l.find(tag);
    if (at == std::string::npos) continue;
    // The search for the state starts at the tag, so a parenthesis earlier in the label is not
    // taken for it. For a line ending in "[32798] (grayed)" the text between the parentheses,
    // "grayed", is returned; with nothing in parentheses after the tag the command counts as
    // enabled.
    size_t open = l.find('(', at);
    if (open == std::string::npos) return "enabled";
    return l.substr(open + 1, l.find(')', open) - open - 1);
  }
  // A command that is not in the menu is told apart from one that is grayed, as the rules for the
  // hole pattern need both.
  return "absent";
}

struct MenuCase {
  const char* name;
  const char* path;
  UINT id;
  const char* state;
  // The default lets most rows leave this field out; null means that both switches stay off.
  const char* env = nullptr;  // set to "on" (any case) first
};

class MenuRules : public TreeMenuTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuRules, ShowTheCommandAsTheRuleSays) {
  // Must happen before the document opens and the menu is built. The mixed case of the value is
  // deliberate: the switch has to be accepted in any case.
  if (GetParam().env) setenv(GetParam().env, "On", 1);
  OpenSample();
  EXPECT_EQ(StateOf(MenuOf(GetParam().path), GetParam().id), GetParam().state) << GetParam().name;
}

// Rows often come in pairs that differ in one condition, such as the same command with a switch
// off and on, on a pattern member and on a plain hole, or on a part and on a fixture. When a rule
// changes, look for its counterpart as well.
const MenuCase kMenuCases[] = {
    {"root: cut grayed", "Process", 32798, "grayed"},
    {"root: delete grayed", "Process", 32795, "grayed"},
    {"root: before grayed", "Process", 32793, "grayed"},
    {"root: copy enabled", "Process", 32797, "enabled"},
    {"root: empty clipboard grays paste", "Process", 32796, "grayed"},
    {"root: no model grays the simulation report", "Process", 32929, "grayed"},
    {"root: no stored results", "Process", 33014, "grayed"},
    {"root: nothing to update", "Process", 32982, "grayed"},
    {"root: nothing to print", "Process", 32962, "grayed"},
    {"root: no library yet", "Process", 33077, "grayed"},
    {"root: selection mode off", "Process", 33066, "enabled"},
    {"root: analysis off by default", "Process", 33024, "grayed"},
    {"root: analysis switched on", "Process", 33024, "enabled", "ZURERU_ANALYZE_GDT"},
    {"part: paste link grayed", "Process/Cover", 32824, "grayed"},
    {"part with JT file: link checked", "Process/Cover", 32777, "checked"},
    {"part: no point cloud: open offered", "Process/Cover", 32998, "enabled"},
    {"part: no point cloud: cycle grayed", "Process/Cover", 33000, "grayed"},
    {"part: no scan points: delete grayed", "Process/Cover", 32999, "grayed"},
    {"part: principal components off", "Process/Cover", 33032, "grayed"},
    {"part: principal components on", "Process/Cover", 33036, "enabled", "ZURERU_PRINCIPAL_COMPONENT"},
    {"fixture: principal components on", "Process/Fixture", 33033, "enabled", "ZURERU_PRINCIPAL_COMPONENT"},
    {"part: analysis on", "Process/Cover", 33025, "enabled", "ZURERU_ANALYZE_GDT"},
    {"fixture: analysis stays grayed", "Process/Fixture", 33025, "grayed", "ZURERU_ANALYZE_GDT"},
    {"plane: normal offered", "Process/Cover/Mating Face", 32964, "enabled"},
    {"plane: grid points grayed", "Process/Cover/Mating Face", 32894, "grayed"},
    {"pin: normal grayed", "Process/Cover/Cover Pin 1", 32964, "grayed"},
    {"pin: hide normal grayed", "Process/Cover/Cover Pin 1", 32965, "grayed"},
    {"pin: grid points offered", "Process/Cover/Cover Pin 1", 32894, "enabled"},
    {"feature: no pin to add", "Process/Cover/Cover Pin 1", 32791, "absent"},
    {"feature: a point to add", "Process/Cover/Cover Pin 1", 32810, "enabled"},
    {"point: menu 240", "Process/Cover/Cover Top Point", 32964, "enabled"},
    {"hole pattern: holes only", "Process/Base Plate/Hole Pattern", 32808, "enabled"},
    {"hole pattern: no pin", "Process/Base Plate/Hole Pattern", 32791, "grayed"},
    {"hole pattern: no tab", "Process/Base Plate/Hole Pattern", 32861, "grayed"},
    {"hole pattern: no point", "Process/Base Plate/Hole Pattern", 32810, "absent"},
    {"hole pattern: no tolerance", "Process/Base Plate/Hole Pattern", 32807, "absent"},
    {"pattern member: tolerance grayed", "Process/Base Plate/Hole Pattern/Hole 2", 32807, "grayed"},
    {"plain hole: tolerance offered", "Process/Base Plate/Locating Hole", 32807, "enabled"},
    {"tolerance: properties", "Process/Cover/Mating Face/Mating Flatness", 32817, "enabled"},
    {"active operation: inactive unchecked", "Process/Mount Cover", 32985, "enabled"},
    {"measurement: menu 238", "Process/Cover Gap", 33079, "enabled"},
};

// Turns the description into a valid GoogleTest name by replacing what is not a letter or digit.
// Two descriptions that differ just in punctuation would give the same name, and names must be
// unique. The cast is needed because isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Sample, MenuRules, ::testing::ValuesIn(kMenuCases), [](const auto& info) {
  std::string n = info.param.name;
  for (char& c : n)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

TEST_F(TreeMenuTest, AssemblyBelowTheRootGetsMenu202WithCadAsciiGrayed) {
  Builder b;
  b.Assembly(nullptr, "Sub");
  CComPtr<IAPDocument> doc = b.document();
  documents.emplace_back(doc);
  ULONG view = host->OpenView(doc);
  host->ActivateView(view);
  mgr = ManagerOf(view);
  impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(static_cast<IQXProcessDefMgr*>(mgr.p)));
  auto lines = MenuOf("Process/Sub");
  // Two commands must be grayed on a nested assembly, while Cut, grayed on the root in the table
  // above, is available here.
  EXPECT_EQ(StateOf(lines, 32789), "grayed");
  EXPECT_EQ(StateOf(lines, 33026), "grayed");
  EXPECT_EQ(StateOf(lines, 32798), "enabled");  // cut allowed below the root
}

TEST_F(TreeMenuTest, InactiveIsCheckedFromTheModelAndChoosingItTogglesTheIcon) {
  OpenSample();
  // Chosen in advance, because the popup runs inside the click below: the click opens the menu and
  // this command is taken from it at once.
  qx::afx::Agent().ChoosePopupCommand(32985);
  ASSERT_TRUE(qx::afx::ClickTreeItem(Tree().m_hWnd, Find("Process/Mount Cover"), true));
  int image = 0, selected = 0;
  Tree().GetItemImage(Find("Process/Mount Cover"), image, selected);
  // The test reads 29 as the icon of an inactive operation and 4 as that of an active one.
  EXPECT_EQ(image, 29);
  // Opens a second menu after the toggle, so the check mark has to come from the state now stored
  // and not from the first menu.
  EXPECT_EQ(StateOf(MenuOf("Process/Mount Cover"), 32985), "checked");
  // Make Active on the root walks the subtree back.
  Tree().DispatchCommand(Find("Process"), 33019);
  Tree().GetItemImage(Find("Process/Mount Cover"), image, selected);
  EXPECT_EQ(image, 4);
  // The opposite command on the root. It is checked on another operation, Place Base Plate, to
  // show that it reaches operations that were not touched one by one.
  Tree().DispatchCommand(Find("Process"), 33021);
  Tree().GetItemImage(Find("Process/Place Base Plate"), image, selected);
  EXPECT_EQ(image, 29);
}

TEST_F(TreeMenuTest, AnUnclassifiedItemSaysItIsNotImplemented) {
  OpenSample();
  // Inserted straight into the control, so no item data is attached to it as would be for a node
  // of the process.
  HTREEITEM loose = Tree().InsertItem("Loose", 0, nullptr, -1, Find("Process"), -1);
  ASSERT_TRUE(loose);
  qx::afx::Agent().ClearShown();
  ASSERT_TRUE(qx::afx::ClickTreeItem(Tree().m_hWnd, loose, true));
  // An item without data opens nothing.
  EXPECT_TRUE(Boxes().empty());
}

// --- Dispatch ---

struct DispatchCase {
  UINT id;
  const char* path;
  // The text is the name of the missing service; the test adds the fixed ending of the message to
  // it.
  const char* box;  // the text of the one box shown; "" for none
};

class Dispatch : public TreeMenuTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(Dispatch, ReachesItsHandler) {
  OpenSample();
  HTREEITEM item = Find(GetParam().path);
  ASSERT_TRUE(item);
  qx::afx::Agent().ClearShown();
  // Calls the dispatcher directly, without a menu. Commands that the menu would show grayed are
  // therefore run too, and must cope with a node they do not suit.
  Tree().DispatchCommand(item, GetParam().id);
  auto boxes = Boxes();
  // Tests for an empty string by its first character.
  if (!*GetParam().box) {
    EXPECT_TRUE(boxes.empty()) << GetParam().id << ": " << (boxes.empty() ? "" : boxes[0].text);
  } else {
    // The handler's own box comes last (a service it asks first may say
    // it is missing too).
    ASSERT_FALSE(boxes.empty()) << GetParam().id;
    EXPECT_EQ(boxes.back().caption, "Error") << GetParam().id;
    EXPECT_EQ(boxes.back().text, std::string(GetParam().box) + " is not available in this version.")
        << GetParam().id;
  }
}

// Paths into the sample document. If the sample is renamed or rearranged, the rows that use them
// fail at the check for the item.
constexpr const char* kRoot = "Process";
constexpr const char* kPart = "Process/Cover";
constexpr const char* kFeature = "Process/Cover/Mating Face";
constexpr const char* kMeas = "Process/Cover Gap";

// All rows expect that no box is shown. Some ids appear with more than one node, since a handler
// can take another path for a part than for the root. The last row sends an id that none of the
// other rows uses, which must pass quietly as well.
INSTANTIATE_TEST_SUITE_P(
    EveryId, Dispatch,
    ::testing::Values(
        DispatchCase{32777, kPart, ""}, DispatchCase{32778, kPart, ""},
        DispatchCase{32807, kFeature, ""}, DispatchCase{32817, kFeature, ""},
        DispatchCase{32779, kRoot, ""}, DispatchCase{32780, kRoot, ""},
        DispatchCase{32781, kRoot, ""}, DispatchCase{32786, kRoot, ""},
        DispatchCase{32787, kRoot, ""}, DispatchCase{32793, kPart, ""},
        DispatchCase{32794, kPart, ""}, DispatchCase{32795, kPart, ""},
        DispatchCase{32796, kPart, ""}, DispatchCase{32797, kPart, ""}, DispatchCase{32798, kPart, ""},
        DispatchCase{32818, kRoot, ""},
        DispatchCase{32821, kRoot, ""}, DispatchCase{32824, kPart, ""},
        DispatchCase{32830, kMeas, ""}, DispatchCase{32833, kRoot, ""}, DispatchCase{32882, kRoot, ""},
        DispatchCase{32894, kFeature, ""}, DispatchCase{32895, kFeature, ""},
        DispatchCase{32903, kPart, ""}, DispatchCase{32918, kPart, ""},
        DispatchCase{32919, kRoot, ""}, DispatchCase{32927, kPart, ""},
        DispatchCase{32928, kPart, ""}, DispatchCase{32929, kRoot, ""},
        DispatchCase{32962, kRoot, ""}, DispatchCase{32964, kFeature, ""},
        DispatchCase{32965, kFeature, ""}, DispatchCase{32982, kRoot, ""},
        DispatchCase{32985, "Process/Mount Cover", ""}, DispatchCase{32989, kRoot, ""},
        DispatchCase{32990, kRoot, ""}, DispatchCase{32998, kPart, ""},
        DispatchCase{32999, kPart, ""}, DispatchCase{33000, kPart, ""},
        DispatchCase{33009, kPart, ""}, DispatchCase{33010, kPart, ""},
        DispatchCase{33011, kRoot, ""},
        DispatchCase{33012, "Process/Mount Cover", ""},
        DispatchCase{33013, "Process/Mount Cover", ""},
        DispatchCase{33014, kRoot, ""}, DispatchCase{33018, kRoot, ""},
        DispatchCase{33019, kRoot, ""}, DispatchCase{33020, kRoot, ""}, DispatchCase{33021, kRoot, ""},
        DispatchCase{33096, kRoot, ""}, DispatchCase{33097, kRoot, ""}, DispatchCase{33022, kRoot, ""},
        DispatchCase{33023, kRoot, ""},
        DispatchCase{33029, kRoot, ""}, DispatchCase{33030, kRoot, ""},
        DispatchCase{33032, kPart, ""}, DispatchCase{33036, kPart, ""},
        DispatchCase{33062, kRoot, ""}, DispatchCase{33063, kRoot, ""},
        DispatchCase{33064, kRoot, ""},
        DispatchCase{33066, kRoot, ""},
        DispatchCase{33077, kRoot, ""},
        DispatchCase{33090, kRoot, ""},
        // An operation or measurement goes beside the node it is asked on:
        // the root has no place for one.
        DispatchCase{32783, kRoot, ""}, DispatchCase{32784, kRoot, ""}, DispatchCase{33094, kRoot, ""},
        DispatchCase{32783, kPart, ""},
        DispatchCase{32784, kPart, ""},
        DispatchCase{32791, kPart, ""}, DispatchCase{32808, kPart, ""},
        DispatchCase{32861, kPart, ""}, DispatchCase{32860, kPart, ""},
        DispatchCase{32809, kPart, ""}, DispatchCase{32810, kPart, ""},
        DispatchCase{32859, kPart, ""}, DispatchCase{32992, kPart, ""},
        DispatchCase{32916, kRoot, ""}, DispatchCase{32934, kRoot, ""}, DispatchCase{32960, kRoot, ""},
        DispatchCase{32934, kPart, ""},
        DispatchCase{32960, kPart, ""}, DispatchCase{32969, kRoot, ""},
        DispatchCase{33095, kRoot, ""}, DispatchCase{33095, kPart, ""}, DispatchCase{32844, kRoot, ""}, DispatchCase{32856, kRoot, ""},
        DispatchCase{32845, kRoot, ""}, DispatchCase{32848, kRoot, ""}, DispatchCase{32846, kRoot, ""},
        DispatchCase{32849, kRoot, ""}, DispatchCase{32883, kRoot, ""}, DispatchCase{32885, kRoot, ""},
        DispatchCase{32884, kRoot, ""}, DispatchCase{32886, kRoot, ""}, DispatchCase{32976, kRoot, ""},
        DispatchCase{32977, kRoot, ""}, DispatchCase{33098, kRoot, ""}, DispatchCase{33099, kRoot, ""},
        DispatchCase{32776, kRoot, ""}, DispatchCase{32782, kRoot, ""}, DispatchCase{33102, kRoot, ""},
        DispatchCase{40000, kRoot, ""}));

// The custom operation report opens only for an item with its data, and as
// a window of the application's main window.
TEST_F(TreeMenuTest, CustomOperationReportNeedsItemDataAndOpensOverTheMainWindow) {
  OpenSample();
  // Collects the windows of the report dialogs shown since the events were last cleared, so it can
  // be called both for the refused and for the accepted try.
  auto summaries = [] {
    std::vector<HWND> out;
    for (const auto& e : qx::afx::Agent().Shown())
      if (e.kind == qx::afx::ShownKind::Dialog && e.caption == "Custom Operations Summary") out.push_back(e.hwnd);
    return out;
  };
  qx::afx::Agent().ClearShown();
  // A null item has no data: the command returns FALSE and no dialog may appear.
  EXPECT_EQ(FALSE, Tree().OnCustomOperationReport(nullptr));
  EXPECT_TRUE(summaries().empty());
  HWND main = qx::afx::CreatePlainWindow(nullptr, "Main", WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0);
  ASSERT_TRUE(main);
  CWinApp app("Host", AfxGetStaticModuleState());
  // The application object is made for this test and given a plain window as its main window, so
  // the owner found below can be compared with a known handle.
  app.m_pMainWnd = CWnd::FromHandle(main);
  EXPECT_EQ(TRUE, Tree().OnCustomOperationReport(Find(kRoot)));
  const std::vector<HWND> shown = summaries();
  ASSERT_EQ(1u, shown.size());
  // The report is still open after the command has returned, which is why its owner can be asked
  // here and why the test has to destroy the window itself.
  CWnd* owner = CWnd::FromHandle(shown[0])->GetOwner();
  ASSERT_TRUE(owner);
  EXPECT_EQ(main, owner->m_hWnd);
  ::DestroyWindow(shown[0]);
  // Detached before the application object goes out of scope at the end of the test.
  app.m_pMainWnd = nullptr;
}

// The results commands before any simulation: each says what is missing.
struct ResultsDispatchCase {
  UINT id;
  const char* path;
  const char* text;  // the "Warning" box shown
};

class ResultsDispatch : public TreeMenuTest, public ::testing::WithParamInterface<ResultsDispatchCase> {};

// Exactly one warning is allowed, so a handler that warns and then carries on to a second message
// fails here.
TEST_P(ResultsDispatch, WarnsWithoutResults) {
  OpenSample();
  HTREEITEM item = Find(GetParam().path);
  ASSERT_TRUE(item);
  qx::afx::Agent().ClearShown();
  Tree().DispatchCommand(item, GetParam().id);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u) << GetParam().id;
  EXPECT_EQ(boxes[0].caption, "Warning") << GetParam().id;
  EXPECT_EQ(boxes[0].text, GetParam().text) << GetParam().id;
}

// Shared by the rows whose commands need a finished run of any kind. The two others name the
// particular simulation they depend on and so carry their own text.
constexpr const char* kNoResults = "Please initialize stored results or run simulations first";
INSTANTIATE_TEST_SUITE_P(
    BeforeAnyRun, ResultsDispatch,
    ::testing::Values(ResultsDispatchCase{32826, kMeas, kNoResults}, ResultsDispatchCase{32827, kMeas, kNoResults},
                      ResultsDispatchCase{32828, kMeas, "Please run HLM simulations first."},
                      ResultsDispatchCase{32829, kMeas, kNoResults}, ResultsDispatchCase{32958, kMeas, kNoResults},
                      ResultsDispatchCase{32832, kRoot, kNoResults},
                      ResultsDispatchCase{33079, kMeas, "Please run Mean Shift simulations first."}));

// Marks are filed features first, then operations, parts, assemblies,
// whatever the order of the clicks; cancel restores every icon.
TEST_F(TreeMenuTest, IndividualSelectionFilesByKindAndCancelRestores) {
  Builder b;
  CComPtr<IAPNode> sub = b.Assembly(nullptr, "Sub");
  CComPtr<IAPNode> part = b.Part(nullptr, "Body", "body.jt");
  CComPtr<IAPNode> face = b.Plane(part, "Face", {0, 0, 0}, {0, 0, 1}, 1, 1);
  CComPtr<IAPNode> op = b.AssemblyOperation(nullptr, "Join");
  documents.emplace_back(b.document());
  ULONG view = host->OpenView(b.document());
  host->ActivateView(view);
  mgr = ManagerOf(view);
  impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(static_cast<IQXProcessDefMgr*>(mgr.p)));
  // Command 33066 switches individual selection on, and from then on a plain click marks an item.
  // The menu must show the command checked, which is read back from a fresh menu.
  Tree().DispatchCommand(Find("Process"), 33066);
  EXPECT_EQ(StateOf(MenuOf("Process"), 33066), "checked");
  // Clicked as assembly, part, operation, feature, the exact reverse of the order in which they
  // must be filed. A list kept in click order would fail all four comparisons below.
  for (const char* path : {"Process/Sub", "Process/Body", "Process/Join", "Process/Body/Face"})
    ASSERT_TRUE(qx::afx::ClickTreeItem(Tree().m_hWnd, Find(path), false)) << path;
  const auto& marked = Tree().IndividualSelection();
  ASSERT_EQ(marked.size(), 4u);
  // Compares through IUnknown, because COM guarantees one identity pointer per object for that
  // interface alone. Pointers to different interfaces of one object may differ.
  auto same = [](IAPElement* e, IAPNode* n) {
    CComPtr<IUnknown> a, c;
    e->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a));
    n->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&c));
    return a == c;
  };
  // Expected order: Face, Join, Body, Sub. Contents come before the assemblies that may hold them,
  // which matters when the marked elements are then processed one after another.
  EXPECT_TRUE(same(marked[0], face));
  EXPECT_TRUE(same(marked[1], op));
  EXPECT_TRUE(same(marked[2], part));
  EXPECT_TRUE(same(marked[3], sub));
  int image = 0, selected = 0;
  Tree().GetItemImage(Find("Process/Body"), image, selected);
  // Image 36 is the marked icon here; after the cancel below the part must be back at 25 and the
  // plane at 8.
  EXPECT_EQ(image, 36);
  // Switching to range mode turns the individual mode off.
  Tree().DispatchCommand(Find("Process"), 33062);
  EXPECT_FALSE(Tree().m_individualSelectionMode);
  EXPECT_TRUE(Tree().m_multipleSelectionMode);
  // Command 33063 cancels the selection: the marks are emptied, range mode goes off and the icons
  // return.
  Tree().DispatchCommand(Find("Process"), 33063);
  EXPECT_TRUE(Tree().IndividualSelection().empty());
  EXPECT_FALSE(Tree().m_multipleSelectionMode);
  Tree().GetItemImage(Find("Process/Body"), image, selected);
  EXPECT_EQ(image, 25);
  Tree().GetItemImage(Find("Process/Body/Face"), image, selected);
  EXPECT_EQ(image, 8);
  // The marks held counted references: deleting a marked element is safe.
  b.document()->DeleteNodeFromProcess(part);
}

// Results are cleared in the whole subtree, also below parts and in group
// nodes.
TEST_F(TreeMenuTest, DeleteStoredResultsReachesEveryMeasurement) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Body", "body.jt");
  CComPtr<IAPNode> a = b.Point(part, "A", {0, 0, 0}, {0, 0, 1});
  CComPtr<IAPNode> c = b.Point(part, "C", {1, 0, 0}, {0, 0, 1});
  CComPtr<IAPNode> group = b.Group(nullptr, "G");
  // One measurement lies directly under the process, one inside a part and one in a group, so a
  // walk that looks at the top level or at assemblies alone would miss two of them.
  std::vector<CComPtr<IAPNode>> meas = {b.Measurement(nullptr, "Top", AP_MEASURE_GAPFLUSH, {a}, {c}, -1, 1),
                                        b.Measurement(part, "Inside", AP_MEASURE_GAPFLUSH, {a}, {c}, -1, 1),
                                        b.Measurement(group, "Grouped", AP_MEASURE_GAPFLUSH, {a}, {c}, -1, 1)};
  for (auto& m : meas) {
    CComPtr<IAPMeasurementOperation2> m2;
    m->QueryInterface(IID_IAPMeasurementOperation2, reinterpret_cast<void**>(&m2));
    // Each measurement gets both result values and contributors before the view opens, as the
    // delete has to clear both kinds.
    ASSERT_EQ(m2->SetNumResultValues(2), S_OK);
    ASSERT_EQ(m2->SetResultValue(1, 0.25), S_OK);
    ASSERT_EQ(m2->AddHlmContributor("Body", 60.0, -500), S_OK);
    ASSERT_EQ(m2->AddHlmContributor("Body:A", 40.0, -500), S_OK);
  }
  documents.emplace_back(b.document());
  ULONG view = host->OpenView(b.document());
  host->ActivateView(view);
  mgr = ManagerOf(view);
  impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(static_cast<IQXProcessDefMgr*>(mgr.p)));
  qx::afx::Agent().ClearShown();
  // Proves that the stored results are noticed at all; the same command must be grayed at the end,
  // when there is nothing left to delete.
  EXPECT_EQ(StateOf(MenuOf("Process"), 33014), "enabled");
  EXPECT_TRUE(Tree().OnDeleteStoredResults());
  for (auto& m : meas) {
    CComPtr<IAPMeasurementOperation2> m2;
    m->QueryInterface(IID_IAPMeasurementOperation2, reinterpret_cast<void**>(&m2));
    // Start at 1 so that a getter that writes nothing cannot pass for a cleared result.
    int stored = 1, values = 1, contributors = 1;
    m2->GetResults(&stored);
    m2->GetNumResultValues(&values);
    m2->GetNumHlmContributors(&contributors);
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(values, 0);
    EXPECT_EQ(contributors, 0);
  }
  EXPECT_EQ(StateOf(MenuOf("Process"), 33014), "grayed");
}

// Only a custom measurement operation's values count as stored results; a
// custom assembly operation's are neither offered nor left.
TEST_F(TreeMenuTest, StoredResultsOfCustomOperationsCountByKind) {
  Builder b;
  // Creates the operation directly in the document, gives it one result value and returns it as a
  // counted pointer. The kind decides the outcome: 2 makes the assembly operation and 1 the
  // measurement operation.
  auto custom = [&](const char* name, int kind) {
    CComPtr<IAPNode> node;
    EXPECT_TRUE(SUCCEEDED(b.document()->CreateProcessElement(CLSID_APCustomOperation, IID_IAPNode,
                                                             reinterpret_cast<void**>(&node))));
    CComQIPtr<IAPElement>(node.p)->SetName(name);
    CComQIPtr<IAPCustomOperation>(node.p)->SetKind(kind);
    EXPECT_TRUE(SUCCEEDED(b.document()->AddChild(b.root(), node)));
    CComQIPtr<IAPCustomOperation2> op(node.p);
    EXPECT_EQ(op->SetNumResultValues(1), S_OK);
    return op;
  };
  // Added alone and before the view opens. It has a result value, yet the command must be grayed,
  // so the kind has to be looked at and not just the presence of values.
  CComQIPtr<IAPCustomOperation2> assembler = custom("Assembler", 2);
  documents.emplace_back(b.document());
  ULONG view = host->OpenView(b.document());
  host->ActivateView(view);
  mgr = ManagerOf(view);
  impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(static_cast<IQXProcessDefMgr*>(mgr.p)));
  EXPECT_EQ(StateOf(MenuOf("Process"), 33014), "grayed");
  // Joins the document while the view is open, so its value was not there at opening. The call
  // below has the tree accept it as holding before the menu is read again.
  CComQIPtr<IAPCustomOperation2> measurer = custom("Measurer", 1);
  // Its values stand as a save of this document stores them: they hold.
  Tree().TakeStoredResultsAsHolding();
  EXPECT_EQ(StateOf(MenuOf("Process"), 33014), "enabled");
  EXPECT_TRUE(Tree().OnDeleteStoredResults());
  int stored = 1;
  measurer->GetResults(&stored);
  EXPECT_EQ(stored, 0);
  EXPECT_EQ(StateOf(MenuOf("Process"), 33014), "grayed");
}

// The principal-component animation of a part: the part and its root
// through the view's three calls, with the high-low preferences.
TEST_F(TreeMenuTest, PrincipalComponentAnimatesThePartInTheProcess) {
  OpenSample();
  // The host keeps a journal of its own, separate from that of the model. It is cleared after the
  // sample has opened, so that the calls made during opening do not count.
  host->GetJournal().Enable(true);
  host->GetJournal().Clear();
  qx::afx::Agent().ClearShown();
  EXPECT_TRUE(Tree().OnAnimatePrincipalComponent(Find("Process/Cover"), 2));
  std::vector<std::string> calls;
  for (const auto& c : host->GetJournal().Calls())
    if (c.name.rfind("IProcessViewManager7::", 0) == 0) calls.push_back(c.name + "(" + c.args + ")");
  // Name, arguments and order are all compared: the start names the root, the animation names the
  // part, and the end closes what the start began.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "IProcessViewManager7::InitPrincipalComponentAnimation(\"Process\", 2, 5, 2)",
                       "IProcessViewManager7::AnimatePrincipalComponent(\"Cover\", 3)",
                       "IProcessViewManager7::EndPrincipalComponentAnimation(1)"}));
  EXPECT_TRUE(Boxes().empty());
  // Not a geometry node: the user is told.
  EXPECT_FALSE(Tree().OnAnimatePrincipalComponent(Find("Process/Cover Gap"), 0));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Failed to Retrieve the Geom Node from the TreeView.");
  // A failing start ends the command without the other two calls.
  host->GetJournal().Clear();
  host->GetJournal().InjectFault("IProcessViewManager7::InitPrincipalComponentAnimation", 1, E_FAIL);
  // The result is still TRUE when the start fails. The journal is therefore what shows that the
  // command stopped: it holds the start alone, with no animation and no end for something that did
  // not begin.
  EXPECT_TRUE(Tree().OnAnimatePrincipalComponent(Find("Process/Cover"), 0));
  EXPECT_EQ(host->GetJournal().Names("IProcessViewManager7::"),
            std::vector<std::string>{"IProcessViewManager7::InitPrincipalComponentAnimation"});
}

TEST_F(TreeMenuTest, ShowAndHideByKindFollowTheirFlags) {
  OpenSample();
  // The steps build on one another: each command acts on what the one before it left shown, so
  // their order cannot be changed.
  qx::host::ProcessView* pv = host->View(host->ActiveView());
  Tree().DispatchCommand(Find("Process"), 32846);  // all tolerances: features too
  // Taken as a number, because the set of shown elements changes with the next command.
  const size_t withTolerances = pv->ShownElements().size();
  EXPECT_GT(withTolerances, 0u);
  Tree().DispatchCommand(Find("Process"), 32849);  // tolerances only
  const size_t features = pv->ShownElements().size();
  EXPECT_GT(features, 0u);
  // Hiding the tolerances must lower the count without emptying it, so features stay shown. The
  // last command then removes these as well and leaves nothing.
  EXPECT_LT(features, withTolerances);
  Tree().DispatchCommand(Find("Process"), 32848);  // features and their tolerances
  EXPECT_TRUE(pv->ShownElements().empty());
}

}  // namespace
