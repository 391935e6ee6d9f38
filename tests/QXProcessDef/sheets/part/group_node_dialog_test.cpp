// The group node sheet as the person at the screen uses it: any name taken
// as typed, the node kept at its place, Cancel storing nothing and a failing
// store kept open with its message.
#include "sheets/part/CGroupNodeDialog.h"

#include <string>

#include "frame_fixture.h"
#include "model_fixture.h"
#include "node_sheet_fixture.h"
#include "procmodel/builder.h"
#include "frame/QXProcessDefMgr.h"
#include "sheets/SheetResources.h"

namespace {

using modeltest::ChildNames;

// The root holds Before, Group and After, so Group sits at index 1 between two neighbours, and a
// node that is moved, dropped or added shows in the list of child names.
class GroupNodeDialogTest : public NodeSheetTest {
 protected:
  void BuildDocument() override {
    b.Part(nullptr, "Before");
    group = b.Group(nullptr, "Group");
    b.Part(nullptr, "After");
  }
  HWND Open(int mode, IAPElement* element) {
    // The sheet is made under the module's own MFC state, so that its dialog resources are looked
    // up in that module.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    auto* s = new CGroupNodeDialog(element, mode, viewMgr, mgr, root, "", nullptr, 0);
    // A sheet whose Create fails is deleted here and gives nullptr. One that opens is not deleted
    // by the test, which then tells by the window handle whether it is gone.
    if (!s->Create()) {
      delete s;
      return nullptr;
    }
    sheet = s;
    return s->m_hWnd;
  }
  // The result is borrowed: the temporary CComQIPtr drops its reference on return and the node
  // lives on through group, so callers must not release it.
  IAPElement* Group() { return CComQIPtr<IAPElement>(group.p); }
  std::string Text(int id) {
    CString text;
    if (CWnd* w = sheet->m_groupPage.GetDlgItem(id)) w->GetWindowText(text);
    return text.str();
  }
  // ASSERT_TRUE ends this helper and not the test that calls it: a missing control fails the test,
  // but the lines after the call still run.
  void Type(int id, const char* text) {
    CWnd* w = sheet->m_groupPage.GetDlgItem(id);
    ASSERT_TRUE(w);
    w->SetWindowText(text);
  }

  CComPtr<IAPNode> group;
  CGroupNodeDialog* sheet = nullptr;
};

TEST_F(GroupNodeDialogTest, ShowsTheTextsRegisteredWithoutApply) {
  Group()->SetDescription("fasteners");
  group->SetNote("kept together");
  HWND h = Open(0, Group());
  ASSERT_TRUE(h);
  CString title;
  sheet->GetWindowText(title);
  EXPECT_EQ("Properties of Group Node", title.str());
  EXPECT_EQ("Group", Text(qx::sheets::IDC_NODE_NAME));
  EXPECT_EQ("fasteners", Text(qx::sheets::IDC_NODE_DESCRIPTION));
  EXPECT_EQ("kept together", sheet->m_notesPage.m_strNotes.str());
  EXPECT_TRUE(sheet->GetDlgItem(IDOK)->IsWindowVisible());
  EXPECT_FALSE(sheet->GetDlgItem(ID_APPLY_NOW)->IsWindowVisible());
  // at() needs an entry for h, so the test stops here if there is none.
  ASSERT_TRUE(Registered(h));
  EXPECT_EQ(1, host->Frame().ModelessWindows().at(h));
}

TEST_F(GroupNodeDialogTest, AnyNameIsStoredAsTypedInPlace) {
  // The second round opens the node under the name the first one stored. With the empty name the
  // children read "Before", two blanks, "After".
  for (const char* name : {"Left:Right", ""}) {
    HWND h = Open(0, Group());
    ASSERT_TRUE(h);
    Type(qx::sheets::IDC_NODE_NAME, name);
    sheet->PressButton(PSBTN_OK);
    EXPECT_FALSE(::IsWindow(h)) << name;
    EXPECT_FALSE(Registered(h)) << name;
    EXPECT_TRUE(Boxes().empty()) << name;
    EXPECT_EQ(std::string("Before ") + name + " After", ChildNames(b.root()));
    CComPtr<IAPNode> second;
    b.root()->GetChild(1, &second);
    // The same pointer at index 1 shows that the node itself was changed, not replaced by a new
    // one of that name.
    EXPECT_EQ(group.p, second.p) << name;
  }
}

TEST_F(GroupNodeDialogTest, ANewGroupNodeIsAppendedUnderTheParent) {
  // Mode 1 with no element asks for a new node under root. The sheet offers GroupNode as its name,
  // and OK puts it behind After.
  HWND h = Open(1, nullptr);
  ASSERT_TRUE(h);
  EXPECT_EQ("GroupNode", Text(qx::sheets::IDC_NODE_NAME));
  EXPECT_EQ("", Text(qx::sheets::IDC_NODE_DESCRIPTION));
  sheet->PressButton(PSBTN_OK);
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ("Before Group After GroupNode", ChildNames(b.root()));
}

TEST_F(GroupNodeDialogTest, CancelAndCloseStoreNothing) {
  for (bool close : {false, true}) {
    HWND h = Open(0, Group());
    ASSERT_TRUE(h);
    Type(qx::sheets::IDC_NODE_NAME, "Renamed");
    if (close) {
      sheet->SendMessage(WM_CLOSE, 0, 0);
    } else {
      sheet->PressButton(PSBTN_CANCEL);
    }
    EXPECT_FALSE(::IsWindow(h)) << close;
    EXPECT_FALSE(Registered(h)) << close;
    EXPECT_EQ("Before Group After", ChildNames(b.root())) << close;
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(GroupNodeDialogTest, AFailingStoreSaysSoAndKeepsTheEdits) {
  struct Case {
    int mode;
    const char* call;
  } cases[] = {{0, "IAPNode::FindChild"}, {0, "IAPNode::SetNote"}, {1, "IAPDocument::CreateProcessElement"},
               {1, "IAPDocument::AddChild"}};
  for (const Case& c : cases) {
    qx::afx::Agent().ClearShown();
    HWND h = Open(c.mode, c.mode == 0 ? Group() : nullptr);
    ASSERT_TRUE(h) << c.call;
    Type(qx::sheets::IDC_NODE_NAME, "Renamed");
    // The fault is set after Open so that it hits the calls OK makes, and taken away before the
    // checks read the document.
    qx::procmodel::InjectFault(c.call, 1, E_FAIL);
    sheet->PressButton(PSBTN_OK);
    qx::procmodel::ClearFaults();
    ASSERT_EQ(1u, Boxes().size()) << c.call;
    EXPECT_EQ("Unable to store the group node.", Boxes()[0].text) << c.call;
    EXPECT_EQ("Error", Boxes()[0].caption) << c.call;
    ASSERT_TRUE(::IsWindow(h)) << c.call;
    EXPECT_EQ("Renamed", Text(qx::sheets::IDC_NODE_NAME)) << c.call;
    // No new node, and the edited one back at its place.
    int count = 0;
    b.root()->GetNumChildren(&count);
    // Three children in both modes: in mode 1 a node that was created but could not be added must
    // not stay in the tree.
    EXPECT_EQ(3, count) << c.call;
    CComPtr<IAPNode> second;
    b.root()->GetChild(1, &second);
    EXPECT_EQ(group.p, second.p) << c.call;
    sheet->PressButton(PSBTN_CANCEL);
  }
}

}  // namespace
