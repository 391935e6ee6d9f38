// The part sheet as the person at the screen uses it: the JT link ticked,
// unticked, browsed and cancelled, a library part's locked link, the start
// on the datums page, and a failing store kept open with its message.
#include "sheets/part/CPartDialog.h"

#include <optional>
#include <string>

#include "afx/useragent.h"
#include "frame_fixture.h"
#include "model_fixture.h"
#include "node_sheet_fixture.h"
#include "procmodel/builder.h"
#include "frame/QXProcessDefMgr.h"
#include "sheets/SheetResources.h"

namespace {

namespace ids = qx::sheets;

// Base Plate has a JT file and Bare has none, which gives the two starting states of the link.
// Item, Text and Type reach the controls of the info page, while JtOf and DescriptionOf read the
// model, so a test can tell an edit on screen from a stored one.
class PartDialogTest : public NodeSheetTest {
 protected:
  void BuildDocument() override {
    plate = b.Part(nullptr, "Base Plate", "plate.jt");
    bare = b.Part(nullptr, "Bare");
  }
  HWND Open(IAPNode* node, BYTE inLibrary = 0, int showDatums = 0) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    auto* s = new CPartDialog(CComQIPtr<IAPElement>(node), 0, viewMgr, mgr, root, nullptr, inLibrary, nullptr, "",
                              nullptr, 0);
    // Set between construction and Create, so that the sheet has the flag when its window is made.
    s->m_bShowDatumsPage = showDatums;
    if (!s->Create()) {
      delete s;
      return nullptr;
    }
    sheet = s;
    return s->m_hWnd;
  }
  CWnd* Item(int id) { return sheet->m_infoPage.GetDlgItem(id); }
  std::string Text(int id) {
    CString text;
    if (CWnd* w = Item(id)) w->GetWindowText(text);
    return text.str();
  }
  void Type(int id, const char* text) {
    CWnd* w = Item(id);
    ASSERT_TRUE(w);
    w->SetWindowText(text);
  }
  int Ticked() { return static_cast<int>(Item(ids::IDC_PART_LINK_TO_JT)->SendMessage(BM_GETCHECK, 0, 0)); }
  // BM_SETCHECK changes the box without a BN_CLICKED, so no click handler runs and OK has to go by
  // the state of the box alone.
  void Tick(int on) { Item(ids::IDC_PART_LINK_TO_JT)->SendMessage(BM_SETCHECK, on, 0); }
  void Browse(std::optional<std::string> answer) {
    // The answer is queued first because the file dialog comes up inside the SendMessage below. An
    // empty optional stands for Cancel.
    qx::afx::Agent().AnswerFileDialog(std::move(answer));
    sheet->m_infoPage.SendMessage(WM_COMMAND, MAKEWPARAM(ids::IDC_PART_BROWSE, BN_CLICKED),
                                  reinterpret_cast<LPARAM>(Item(ids::IDC_PART_BROWSE)->m_hWnd));
  }
  static std::string JtOf(IAPNode* node) {
    // The buffer starts zeroed, so a call that writes nothing reads as an empty string.
    char name[256] = {};
    CComQIPtr<IAPPart>(node)->GetJtFileName(name, sizeof name);
    return name;
  }
  static std::string DescriptionOf(IAPNode* node) {
    char text[256] = {};
    CComQIPtr<IAPElement>(node)->GetDescription(text, sizeof text);
    return text;
  }

  CComPtr<IAPNode> plate, bare;
  CPartDialog* sheet = nullptr;
};

TEST_F(PartDialogTest, OpensWithTheLinkTickedWhenThePartHasAFile) {
  struct Case {
    IAPNode* node;
    const char* link;
    int ticked;
  } cases[] = {{plate, "plate.jt", 1}, {bare, "", 0}};
  for (const Case& c : cases) {
    HWND h = Open(c.node);
    ASSERT_TRUE(h) << c.link;
    CString title;
    sheet->GetWindowText(title);
    EXPECT_EQ("Part Properties", title.str());
    EXPECT_EQ(c.link, Text(ids::IDC_PART_LINK_FILE));
    EXPECT_EQ(c.ticked, Ticked()) << c.link;
    EXPECT_TRUE(Item(ids::IDC_PART_BROWSE)->IsWindowEnabled());
    EXPECT_FALSE(sheet->GetDlgItem(ID_APPLY_NOW)->IsWindowVisible());
    EXPECT_EQ(0, sheet->GetActiveIndex());
    ASSERT_EQ(1u, host->Frame().ModelessWindows().count(h));
    EXPECT_EQ(1, host->Frame().ModelessWindows().at(h));
    sheet->PressButton(PSBTN_CANCEL);
    EXPECT_EQ(0u, host->Frame().ModelessWindows().count(h));
  }
}

TEST_F(PartDialogTest, OkStoresTheLinkOnlyWhenTicked) {
  struct Case {
    int tick;
    const char* stored;
  } cases[] = {{1, "plate.jt"}, {0, ""}};
  // Both rounds use plate, the ticked one first: the unticked round needs a stored link that it
  // can remove.
  for (const Case& c : cases) {
    HWND h = Open(plate);
    ASSERT_TRUE(h);
    Tick(c.tick);
    sheet->PressButton(PSBTN_OK);
    EXPECT_FALSE(::IsWindow(h)) << c.tick;
    EXPECT_EQ(c.stored, JtOf(plate)) << c.tick;
  }
}

TEST_F(PartDialogTest, BrowsingTicksTheBoxAndKeepsWhatWasTyped) {
  HWND h = Open(bare);
  ASSERT_TRUE(h);
  Type(ids::IDC_NODE_DESCRIPTION, "machined");
  // Forgets what was shown before, so that the first entry below is the file dialog.
  qx::afx::Agent().ClearShown();
  // The sheet shows the whole path that was picked, while OK stores the bare file name:
  // /elsewhere/cover.jt becomes cover.jt in the model.
  Browse(std::string("/elsewhere/cover.jt"));
  const auto shown = qx::afx::Agent().Shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(qx::afx::ShownKind::FileDialog, shown[0].kind);
  EXPECT_EQ("Open", shown[0].caption);
  ASSERT_EQ(2u, shown[0].lines.size());
  EXPECT_EQ(" (*.jt)|*.jt||", shown[0].lines[1]);
  EXPECT_EQ(static_cast<UINT>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT), shown[0].flags);
  EXPECT_EQ(1, Ticked());
  EXPECT_EQ("/elsewhere/cover.jt", Text(ids::IDC_PART_LINK_FILE));
  // The description was typed but not yet stored, so it would be lost if the page were filled from
  // the model again after the pick.
  EXPECT_EQ("machined", Text(ids::IDC_NODE_DESCRIPTION));
  sheet->PressButton(PSBTN_OK);
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ("cover.jt", JtOf(bare));
  EXPECT_EQ("machined", DescriptionOf(bare));
}

TEST_F(PartDialogTest, CancellingTheBrowserKeepsLinkAndTick) {
  HWND h = Open(plate);
  ASSERT_TRUE(h);
  Type(ids::IDC_NODE_NAME, "Plate 2");
  // A cancelled dialog must not count as an empty file name, which would wipe the link on the OK
  // that follows.
  Browse(std::nullopt);
  EXPECT_EQ("plate.jt", Text(ids::IDC_PART_LINK_FILE));
  EXPECT_EQ(1, Ticked());
  EXPECT_EQ("Plate 2", Text(ids::IDC_NODE_NAME));
  sheet->PressButton(PSBTN_OK);
  EXPECT_FALSE(::IsWindow(h));
  // The part keeps its JT file.
  EXPECT_EQ("plate.jt", JtOf(plate));
}

TEST_F(PartDialogTest, ALibraryPartHasItsLinkLocked) {
  // The lock covers the tick box and Browse, while the name stays open to edits. The datums page
  // is told of the library mode as well.
  ASSERT_TRUE(Open(plate, 1));
  EXPECT_FALSE(Item(ids::IDC_PART_LINK_TO_JT)->IsWindowEnabled());
  EXPECT_FALSE(Item(ids::IDC_PART_BROWSE)->IsWindowEnabled());
  EXPECT_TRUE(Item(ids::IDC_NODE_NAME)->IsWindowEnabled());
  EXPECT_EQ(1, sheet->m_datumsPage.m_bLibraryMode);
}

TEST_F(PartDialogTest, TheDatumsFlagOpensOnTheDatumsPage) {
  ASSERT_TRUE(Open(plate, 0, 1));
  EXPECT_EQ(1, sheet->GetActiveIndex());
  // The datums page holds a plain pointer to the part data kept by the sheet, not a copy, so that
  // data has to live as long as the page uses it.
  EXPECT_EQ(sheet->m_pData.get(), sheet->m_datumsPage.m_pPartData);
  EXPECT_EQ(mgr.p, sheet->m_datumsPage.m_spDefMgr.p);
}

TEST_F(PartDialogTest, AFailingStoreSaysSoAndKeepsTheEdits) {
  // Each call fails in a sheet of its own on the same plate. The box stays ticked, so plate.jt
  // must survive each refusal, and the next round starts from the same link.
  for (const char* call : {"IAPPart::SetInstanceTransforms", "IAPPart::SetTransparency", "IAPDocument::InsertChild"}) {
    qx::afx::Agent().ClearShown();
    HWND h = Open(plate);
    ASSERT_TRUE(h) << call;
    Type(ids::IDC_NODE_DESCRIPTION, "edited");
    qx::procmodel::InjectFault(call, 1, E_FAIL);
    sheet->PressButton(PSBTN_OK);
    qx::procmodel::ClearFaults();
    ASSERT_EQ(1u, Boxes().size()) << call;
    EXPECT_EQ("Unable to store the part.", Boxes()[0].text) << call;
    EXPECT_EQ("Error", Boxes()[0].caption) << call;
    ASSERT_TRUE(::IsWindow(h)) << call;
    EXPECT_EQ("edited", Text(ids::IDC_NODE_DESCRIPTION)) << call;
    EXPECT_EQ("plate.jt", JtOf(plate)) << call;
    sheet->PressButton(PSBTN_CANCEL);
  }
}

}  // namespace

namespace {
TEST_F(PartDialogTest, AnElementThatIsNoPartOpensButRefusesToStore) {
  CComPtr<IAPNode> group = b.Group(nullptr, "Not a part");
  HWND h = Open(group);
  // Opening does not depend on the element being a part. No fault is injected here: the store
  // itself refuses a group node.
  ASSERT_TRUE(h);
  EXPECT_EQ(0, Ticked());
  sheet->PressButton(PSBTN_OK);
  ASSERT_EQ(1u, Boxes().size());
  EXPECT_EQ("Unable to store the part.", Boxes()[0].text);
  EXPECT_TRUE(::IsWindow(h));
}
}  // namespace
