// The assembly sheet as the person at the screen uses it: what it shows,
// OK storing and closing, Cancel storing nothing, and a failing store kept
// open with its message.
#include "sheets/part/CAssemblyDialog.h"

#include <string>

#include "frame_fixture.h"
#include "model_fixture.h"
#include "node_sheet_fixture.h"
#include "procmodel/builder.h"
#include "frame/QXProcessDefMgr.h"
#include "sheets/SheetResources.h"

namespace {

using modeltest::ChildNames;
using modeltest::NameOf;

// Drives the assembly property sheet through its own controls, then checks the document, the
// message boxes and the window. Open creates the sheet and keeps a raw pointer to it in the
// fixture; Text, Type and TypeNotes work through that pointer, so Open has to succeed first. Once
// OK, Cancel or a close has ended the sheet, the checks go by the saved window handle and by the
// root's children instead.
class AssemblyDialogTest : public NodeSheetTest {
 protected:
  void BuildDocument() override {
    sub = b.Assembly(nullptr, "Sub");
    // A sibling behind Sub shows the place of a store: an edit in place keeps Sub first, a new
    // assembly lands after After.
    b.Part(nullptr, "After");
  }
  // Opens the sheet modeless as the tree does; answers its window.
  HWND Open(int mode, IAPElement* element) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    auto* sheet = new CAssemblyDialog(element, mode, viewMgr, mgr, root, "", nullptr, 0);
    if (!sheet->Create()) {
      // Without a window nothing else will free the sheet, so it is deleted here; the fixture's
      // pointer keeps its earlier value.
      delete sheet;
      return nullptr;
    }
    this->sheet = sheet;
    return sheet->m_hWnd;
  }
  std::string Text(int id) {
    CString text;
    if (CWnd* w = sheet->m_infoPage.GetDlgItem(id)) w->GetWindowText(text);
    return text.str();
  }
  void Type(CPropertyPage& page, int id, const char* text) {
    CWnd* w = page.GetDlgItem(id);
    ASSERT_TRUE(w);
    w->SetWindowText(text);
  }
  void TypeNotes(const char* text) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // A property page gets its window when it is first shown, so the notes control cannot be found
    // until page 1 is active.
    ASSERT_TRUE(sheet->SetActivePage(1));
    Type(sheet->m_notesPage, qx::sheets::IDC_NOTES, text);
  }

  CComPtr<IAPNode> sub;
  CAssemblyDialog* sheet = nullptr;
};

TEST_F(AssemblyDialogTest, ShowsTheTextsWithOkAndCancelButNoApply) {
  CComQIPtr<IAPElement>(sub.p)->SetDescription("below the root");
  HWND h = Open(0, CComQIPtr<IAPElement>(sub.p));
  ASSERT_TRUE(h);
  CString title;
  sheet->GetWindowText(title);
  EXPECT_EQ("Properties of Assembly", title.str());
  EXPECT_EQ("Sub", Text(qx::sheets::IDC_NODE_NAME));
  EXPECT_EQ("below the root", Text(qx::sheets::IDC_NODE_DESCRIPTION));
  EXPECT_TRUE(sheet->GetDlgItem(IDOK)->IsWindowVisible());
  EXPECT_TRUE(sheet->GetDlgItem(IDCANCEL)->IsWindowVisible());
  EXPECT_FALSE(sheet->GetDlgItem(ID_APPLY_NOW)->IsWindowVisible());
  EXPECT_TRUE(Registered(h));
  // The count is asserted first because at() throws when the key is missing.
  ASSERT_EQ(1u, host->Frame().ModelessWindows().count(h));
  EXPECT_EQ(1, host->Frame().ModelessWindows().at(h));
}

TEST_F(AssemblyDialogTest, OkStoresInPlaceAndClosesTheSheet) {
  HWND h = Open(0, CComQIPtr<IAPElement>(sub.p));
  ASSERT_TRUE(h);
  Type(sheet->m_infoPage, qx::sheets::IDC_NODE_NAME, "");
  TypeNotes("line 1\r\nline 2");
  sheet->PressButton(PSBTN_OK);
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_FALSE(Registered(h));
  // An empty name is stored as it is; the edit keeps its place.
  EXPECT_EQ(" After", ChildNames(b.root()));
  // Child 0 is fetched again and compared by pointer: the same node was changed, not replaced by a
  // new one.
  CComPtr<IAPNode> edited;
  b.root()->GetChild(0, &edited);
  EXPECT_EQ(sub.p, edited.p);
  char note[64] = {};
  ASSERT_HRESULT_SUCCEEDED(edited->GetNote(note, sizeof note));
  EXPECT_STREQ("line 1\r\nline 2", note);
}

TEST_F(AssemblyDialogTest, OkOnANewAssemblyAppendsItUnderTheParent) {
  // Mode 1 with no element starts a new assembly, which shows a default name and is added behind
  // the last child on OK.
  HWND h = Open(1, nullptr);
  ASSERT_TRUE(h);
  EXPECT_EQ("Assembly", Text(qx::sheets::IDC_NODE_NAME));
  EXPECT_EQ("", Text(qx::sheets::IDC_NODE_DESCRIPTION));
  Type(sheet->m_infoPage, qx::sheets::IDC_NODE_NAME, "Sub 2");
  sheet->PressButton(PSBTN_OK);
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ("Sub After Sub 2", ChildNames(b.root()));
}

TEST_F(AssemblyDialogTest, CancelAndCloseStoreNothing) {
  for (bool close : {false, true}) {
    // Both rounds can open the same node under its old name because the round before stored
    // nothing; the first presses Cancel, the second sends WM_CLOSE.
    HWND h = Open(0, CComQIPtr<IAPElement>(sub.p));
    ASSERT_TRUE(h);
    Type(sheet->m_infoPage, qx::sheets::IDC_NODE_NAME, "Renamed");
    if (close) {
      sheet->SendMessage(WM_CLOSE, 0, 0);
    } else {
      sheet->PressButton(PSBTN_CANCEL);
    }
    EXPECT_FALSE(::IsWindow(h)) << close;
    EXPECT_FALSE(Registered(h)) << close;
    EXPECT_EQ("Sub After", ChildNames(b.root())) << close;
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(AssemblyDialogTest, AFailingStoreSaysSoAndKeepsTheSheetOpen) {
  HWND h = Open(1, nullptr);
  ASSERT_TRUE(h);
  Type(sheet->m_infoPage, qx::sheets::IDC_NODE_NAME, "Sub 2");
  qx::procmodel::InjectFault("IAPDocument::AddChild", 1, E_FAIL);
  sheet->PressButton(PSBTN_OK);
  // With the fault gone, the second OK below can succeed on the same sheet.
  qx::procmodel::ClearFaults();
  ASSERT_EQ(1u, Boxes().size());
  EXPECT_EQ("Unable to store the assembly.", Boxes()[0].text);
  EXPECT_EQ("Error", Boxes()[0].caption);
  ASSERT_TRUE(::IsWindow(h));
  EXPECT_EQ("Sub After", ChildNames(b.root()));
  EXPECT_EQ("Sub 2", Text(qx::sheets::IDC_NODE_NAME));
  // The edits are still there to try again.
  sheet->PressButton(PSBTN_OK);
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ("Sub After Sub 2", ChildNames(b.root()));
}

}  // namespace
