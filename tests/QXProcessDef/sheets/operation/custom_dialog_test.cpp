// The custom operation page and sheet: the set lookup, choosing an
// extension, the entry rows, and what OK and Apply store or refuse.
#include "sheets/operation/CCustomDialog.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "frame/QXProcessDefMgr.h"
#include "frame/QXProcessTreeView.h"
#include "afx/wm.h"
#include "custom_fixture.h"
#include "qxtest/procmodel.h"
#include "sheets/operation/CustomOpServer.h"
#include "sheets/SheetResources.h"
#include "sheets/operation/CustomPageResources.h"

namespace {

using namespace qx::sheets::custom;
using customtest::CustomTest;

TEST(CustomEntryRow, SplitsAtTheFirstBarAndEndsAtALineBreak) {
  struct Case {
    const char* row;
    const char* label;
    const char* text;
  } cases[] = {
      {"Surface|Process:Plate:Top", "Surface", "Process:Plate:Top"},
      {"V|", "V", ""},
      {"V|a|b||", "V", "a|b||"},  // further bars are the value's
      {"|x", "", "x"},
      {"Label", "Label", ""},
      {"V|first\r\nsecond", "V", "first"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    // Both outputs start with old text, so a row such as "Label", which has no bar, passes only if
    // the split empties the text as well as setting the label.
    CString label("stale"), text("stale");
    SplitEntryRow(c.row, &label, &text);
    EXPECT_EQ(std::string(c.label), label.str()) << c.row;
    EXPECT_EQ(std::string(c.text), text.str()) << c.row;
  }
  CString label, text;
  // The round trip builds the row "L|a|b". Since the split stops at the first bar, the value comes
  // back whole as "a|b".
  SplitEntryRow(EntryRow("L", "a|b"), &label, &text);
  EXPECT_EQ("a|b", text.str());
}

// Every test starts with a part, a plane on it and one custom operation already under the root.
// Open makes the sheet that most other helpers reach through the sheet pointer, so they may be
// called only while it is open. After it closes, only the window handle and the document are left
// to ask.
class CustomDialogTest : public CustomTest {
 protected:
  void SetUp() override {
    CustomTest::SetUp();
    plate = b.Part(nullptr, "Plate");
    top = b.Plane(plate, "Top", {0, 0, 10}, {0, 0, 1}, 10, 10);
    // This operation is why counts start at one: a test that stores one new operation expects two
    // under the root.
    existing = b.CustomOperation(nullptr, "Existing", 1, "Test.Set", "M1");
    ShowDocument();
    root = CComQIPtr<IAPElement>(b.root());
  }
  // A new operation of a kind after the part, or the existing one.
  bool Open(int kind, bool edit = false) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // A null element with mode 1 makes a new operation; the existing node with mode 0 edits that
    // node.
    auto* s = new CCustomDialog(edit ? CComQIPtr<IAPElement>(existing).p : nullptr, 0, edit ? 0 : 1, viewMgr,
                                manager, root, kind, "", nullptr, 0);
    if (!s->Create()) {
      // A sheet that was created deletes itself when it closes, so only one whose Create failed is
      // deleted by hand.
      delete s;
      return false;
    }
    sheet = s;
    sheetWnd = s->m_hWnd;
    return true;
  }
  CCustomPage& P() { return sheet->m_customPage; }
  HWND Page() { return P().m_hWnd; }
  std::vector<std::string> Rows(int id) { return qx::afx::ListItems(P().GetDlgItem(id)->m_hWnd); }
  // Types a set name and leaves the field.
  void LookUp(const char* name) {
    // The lookup is set off by the focus leaving the field, so the field must hold the focus
    // before it moves to the list. A failed ASSERT in this helper ends the helper and not the
    // calling test.
    ASSERT_TRUE(qx::afx::SetControlText(Page(), IDC_EXTENSION_SET, name));
    ASSERT_TRUE(qx::afx::FocusControl(Page(), IDC_EXTENSION_SET));
    ASSERT_TRUE(qx::afx::FocusControl(Page(), IDC_EXTENSIONS));
  }
  bool Enabled(int id) { return qx::afx::IsEnabled(P().GetDlgItem(id)->m_hWnd); }
  // Read from the style bit, because a read-only edit control still counts as enabled.
  bool ReadOnly(int id) { return (qx::afx::WindowStyle(P().GetDlgItem(id)->m_hWnd) & ES_READONLY) != 0; }
  int CustomOpsUnderRoot() { return static_cast<int>(CustomOps().size()); }
  // Asks the handle and not the sheet pointer, which dangles once the sheet has closed and deleted
  // itself.
  bool SheetOpen() { return sheetWnd && ::IsWindow(sheetWnd); }
  bool ApplyEnabled() { return qx::afx::IsEnabled(sheet->GetDlgItem(ID_APPLY_NOW)->m_hWnd); }
  // The sheet's buttons as a person presses them: a disabled one does nothing.
  bool Press(int id) { return qx::afx::PressButton(sheetWnd, id); }
  void TypeNotes(const char* text) {
    // MFC creates a property page's window when the page is first shown, so the notes tab is
    // clicked before its handle is used. The last click goes back to the custom page for the steps
    // that follow.
    ASSERT_TRUE(sheet->ClickTab(1));
    ASSERT_TRUE(qx::afx::SetControlText(sheet->m_notesPage.m_hWnd, qx::sheets::IDC_NOTES, text));
    ASSERT_TRUE(sheet->ClickTab(0));
  }
  // The custom operations under the root by name, with their notes.
  std::vector<std::string> CustomOps() {
    std::vector<std::string> out;
    int count = 0;
    b.root()->GetNumChildren(&count);
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPNode> c;
      b.root()->GetChild(i, &c);
      // Nodes that do not answer for this interface, such as the part, give a null pointer and are
      // skipped.
      if (!CComQIPtr<IAPCustomOperation>(c.p)) continue;
      long size = 0;
      c->GetNoteSize(&size);
      // One byte more than the note's size leaves room for the terminator. Reading it back through
      // c_str() stops at the first null, so no padding gets into the result: an operation "New"
      // with the note "first" becomes "New|first".
      std::string note(static_cast<size_t>(size) + 1, '\0');
      c->GetNote(note.data(), size + 1);
      out.push_back(qxtest::NameOf(c) + "|" + note.c_str());
    }
    return out;
  }
  // With no box shown this is an empty string, so a comparison with an expected text fails in the
  // ordinary way instead of calling back() on an empty list.
  std::string LastBox() { return Boxes().empty() ? std::string() : Boxes().back().text; }

  CComPtr<IAPNode> plate, top, existing;
  CComPtr<IAPElement> root;
  CCustomDialog* sheet = nullptr;
  HWND sheetWnd = nullptr;  // outlives the sheet, which deletes itself
};

// The rows separate the outcomes of a lookup. A set that is found fills the list for the
// operation's kind and locks the name field; an unknown or blank name shows a box; a server that
// fails later shows none. Each failure leaves the list empty and the field open for another try.
TEST_F(CustomDialogTest, LookupListsTheSetsExtensionsOrSaysWhyNot) {
  struct Case {
    const char* name;
    int kind;
    const char* fault;  // server method made to fail
    std::vector<std::string> rows;
    bool box;
    bool fieldEnabled;
  } cases[] = {
      {" Test.Set ", 1, nullptr, {"M1", "Empty"}, false, false},
      {"Test.Set", 2, nullptr, {"Asm"}, false, false},
      {"No.Such.Set", 1, nullptr, {}, true, true},
      {"   ", 1, nullptr, {}, true, true},  // nothing left after trimming
      {"Test.NoCreate", 1, nullptr, {}, false, true},
      {"Test.NotASet", 1, nullptr, {}, false, true},  // not created at all
      {"Test.Set", 1, "IExtensionSet::GetMeasurementExtensions", {}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(c.kind));
    // Boxes of the former row must not be counted, since two neighbouring rows each expect exactly
    // one.
    qx::afx::Agent().Reset();
    if (c.fault) qx::extension::InjectFault(c.fault, 1, E_FAIL);
    ASSERT_TRUE(Open(c.kind));
    LookUp(c.name);
    EXPECT_EQ(c.rows, Rows(IDC_EXTENSIONS));
    if (c.box) {
      ASSERT_EQ(1u, Boxes().size());
      EXPECT_EQ("Extension Set Name does not exist: \n\n", Boxes()[0].text);
      EXPECT_EQ("Error", Boxes()[0].caption);
    } else {
      EXPECT_TRUE(Boxes().empty());
    }
    EXPECT_EQ(c.fieldEnabled, Enabled(IDC_EXTENSION_SET));
    // Each row opens its own sheet, so this one is closed first. The faults are cleared too, so
    // that the last row's cannot reach a later lookup.
    sheet->PressButton(PSBTN_CANCEL);
    qx::extension::ClearFaults();
  }
}

TEST_F(CustomDialogTest, ChoosingAnExtensionStartsEveryEntryAfresh) {
  ASSERT_TRUE(Open(1));
  LookUp("Test.Set");
  // Index 0 is M1, which asks for two references, A and B, and one value, V. The rows list
  // references before values, so row 2 is value entry 0 in the sheet's data.
  ASSERT_TRUE(qx::afx::SelectControlIndex(Page(), IDC_EXTENSIONS, 0));
  EXPECT_EQ((std::vector<std::string>{"A|", "B|", "V|"}), Rows(IDC_ENTRIES));
  // A value row: typed, "|" and all.
  ASSERT_TRUE(qx::afx::SelectControlIndex(Page(), IDC_ENTRIES, 2));
  EXPECT_FALSE(Enabled(IDC_PICK));
  EXPECT_FALSE(Enabled(IDC_TREE));
  EXPECT_FALSE(ReadOnly(IDC_VALUE));
  // The typed bar has to survive in both places: the row becomes "V|0.5|mm", and the stored entry
  // is "0.5|mm" without the label.
  ASSERT_TRUE(qx::afx::SetControlText(Page(), IDC_VALUE, "0.5|mm"));
  ASSERT_TRUE(qx::afx::PressButton(Page(), IDC_ADD));
  EXPECT_EQ((std::vector<std::string>{"A|", "B|", "V|0.5|mm"}), Rows(IDC_ENTRIES));
  CString label, text;
  ASSERT_EQ(S_OK, sheet->m_pData->GetValueEntry(0, &label, &text));
  EXPECT_EQ("0.5|mm", text.str());
  // A reference row: the value is picked or taken, never typed.
  ASSERT_TRUE(qx::afx::SelectControlIndex(Page(), IDC_ENTRIES, 0));
  EXPECT_TRUE(Enabled(IDC_PICK));
  EXPECT_TRUE(Enabled(IDC_TREE));
  EXPECT_TRUE(ReadOnly(IDC_VALUE));
  // The same extension again wipes what was entered.
  ASSERT_TRUE(qx::afx::SelectControlIndex(Page(), IDC_EXTENSIONS, 0));
  // Choosing again also drops the row selection, which is why Pick is disabled below although a
  // reference row was selected before.
  EXPECT_EQ((std::vector<std::string>{"A|", "B|", "V|"}), Rows(IDC_ENTRIES));
  ASSERT_EQ(S_OK, sheet->m_pData->GetValueEntry(0, &label, &text));
  EXPECT_EQ("", text.str());
  EXPECT_FALSE(Enabled(IDC_PICK));
  // Index 1 is the extension named Empty, which has no inputs. The count starts at -1, so a call
  // that writes nothing cannot pass for zero.
  ASSERT_TRUE(qx::afx::SelectControlIndex(Page(), IDC_EXTENSIONS, 1));
  EXPECT_TRUE(Rows(IDC_ENTRIES).empty());
  int references = -1;
  sheet->m_pData->GetNumReferenceEntries(&references);
  EXPECT_EQ(0, references);
}

TEST_F(CustomDialogTest, APickFillsTheReferenceAndClearKeepsTheLabel) {
  ASSERT_TRUE(Open(1));
  LookUp("Test.Set");
  ASSERT_TRUE(qx::afx::SelectControlIndex(Page(), IDC_EXTENSIONS, 0));
  ASSERT_TRUE(qx::afx::SelectControlIndex(Page(), IDC_ENTRIES, 1));
  // Calls the page's handler directly in place of a click in the view. Row 1 is the reference B,
  // and the feature is written as its path from the root, with colons between the names.
  P().OnFeaturePicked(CComQIPtr<IAPElement>(top));
  ASSERT_TRUE(qx::afx::PressButton(Page(), IDC_MODIFY));
  EXPECT_EQ((std::vector<std::string>{"A|", "B|Process:Plate:Top", "V|"}), Rows(IDC_ENTRIES));
  EXPECT_FALSE(Enabled(IDC_PICK));
  // Modify leaves no row selected, as the disabled Pick shows, so the row is selected again before
  // Clear.
  ASSERT_TRUE(qx::afx::SelectControlIndex(Page(), IDC_ENTRIES, 1));
  ASSERT_TRUE(qx::afx::PressButton(Page(), IDC_CLEAR));
  EXPECT_EQ((std::vector<std::string>{"A|", "B|", "V|"}), Rows(IDC_ENTRIES));
  CString label, text;
  ASSERT_EQ(S_OK, sheet->m_pData->GetReferenceEntry(1, &label, &text));
  EXPECT_EQ("B", label.str());
  EXPECT_EQ("", text.str());
}

TEST_F(CustomDialogTest, EnterInAFieldMovesOnAndKeepsTheSheetOpen) {
  ASSERT_TRUE(Open(1));
  ASSERT_TRUE(qx::afx::SetControlText(Page(), IDC_EXTENSION_SET, "Test.Set"));
  ASSERT_TRUE(qx::afx::FocusControl(Page(), IDC_EXTENSION_SET));
  // Enter takes the focus out of the field, and that starts the same lookup as leaving it by hand.
  // The filled list shows that it ran, and the unchanged count that nothing was stored.
  ASSERT_TRUE(qx::afx::PressEnter(Page(), IDC_EXTENSION_SET));
  EXPECT_TRUE(SheetOpen());
  EXPECT_EQ((std::vector<std::string>{"M1", "Empty"}), Rows(IDC_EXTENSIONS));
  EXPECT_EQ(0, CustomOpsUnderRoot() - 1);  // only the existing one
  ASSERT_TRUE(qx::afx::FocusControl(Page(), IDC_USL));
  ASSERT_TRUE(qx::afx::PressEnter(Page(), IDC_USL));
  EXPECT_TRUE(SheetOpen());
  // In Value Enter reaches OK, which wants an extension first.
  ASSERT_TRUE(qx::afx::FocusControl(Page(), IDC_VALUE));
  ASSERT_TRUE(qx::afx::PressEnter(Page(), IDC_VALUE));
  EXPECT_EQ("An extension must be selected before selecting OK. \n\n", LastBox());
  EXPECT_TRUE(SheetOpen());
}

TEST_F(CustomDialogTest, OkRefusesABadNameOrAMissingChoiceButTakesAnEmptyExtension) {
  ASSERT_TRUE(Open(1));
  // A colon separates the names in a reference such as "Process:Plate:Top", so a name may not hold
  // one. No extension is chosen at this point either, yet the last box is the one about the name.
  ASSERT_TRUE(qx::afx::SetControlText(Page(), IDC_NAME, "a:b"));
  sheet->PressButton(PSBTN_OK);
  EXPECT_EQ("Invalid character (:) found in name.", LastBox());
  EXPECT_TRUE(SheetOpen());
  ASSERT_TRUE(qx::afx::SetControlText(Page(), IDC_NAME, "New"));
  LookUp("Test.Set");
  sheet->PressButton(PSBTN_OK);
  EXPECT_EQ("An extension must be selected before selecting OK. \n\n", LastBox());
  EXPECT_TRUE(SheetOpen());
  // The one operation is the existing one: neither refused OK stored anything.
  EXPECT_EQ(1, CustomOpsUnderRoot());
  // An extension with no inputs is a choice all the same.
  ASSERT_TRUE(qx::afx::SelectControlIndex(Page(), IDC_EXTENSIONS, 1));
  sheet->PressButton(PSBTN_OK);
  EXPECT_FALSE(SheetOpen());
  EXPECT_EQ(2, CustomOpsUnderRoot());
}

// Follows one new assembly operation through Apply, a failed OK and a second OK. The count goes
// from one to two at Apply and must stay there, since each later store is for the node that Apply
// made.
TEST_F(CustomDialogTest, ApplyThenOkStoresOneOperationAndAFailedStoreKeepsTheSheet) {
  ASSERT_TRUE(Open(2));
  CString title;
  sheet->GetWindowText(title);
  EXPECT_EQ("Custom Assembly Operation", title.str());
  // The limit fields belong to measurements, so kind 2 hides them.
  EXPECT_FALSE(qx::afx::IsVisible(P().GetDlgItem(IDC_LSL)->m_hWnd));
  LookUp("Test.Set");
  ASSERT_TRUE(qx::afx::SelectControlIndex(Page(), IDC_EXTENSIONS, 0));
  // Apply has no choice check and stores; OK then rewrites the same node.
  sheet->PressButton(PSBTN_APPLYNOW);
  EXPECT_EQ(2, CustomOpsUnderRoot());
  // The sheet was opened in mode 1 and Apply turned it to 0, the mode of an edit. Without that
  // change the OK below would add a second operation.
  EXPECT_EQ(0, sheet->m_pData->m_nMode);
  // The fault makes OK fail even though the operation is already in the document, so a rewrite
  // goes through InsertChild too. It is spent by that failure: the next OK succeeds without
  // clearing it.
  qx::procmodel::InjectFault("IAPDocument::InsertChild", 1, E_FAIL);
  sheet->PressButton(PSBTN_OK);
  EXPECT_EQ("Failure to write the Custom Operation to the document.", LastBox());
  EXPECT_TRUE(SheetOpen());
  sheet->PressButton(PSBTN_OK);
  EXPECT_FALSE(SheetOpen());
  EXPECT_EQ(2, CustomOpsUnderRoot());
}

// Apply is enabled by what the person changes, on either page, and by
// nothing else; a new operation and an edited one alike.
TEST_F(CustomDialogTest, EveryChangeEnablesApplyAndNothingElseDoes) {
  struct Case {
    const char* what;
    bool change;
    // The actions capture this and read sheet when they run. The table is built before any sheet
    // is open, so a copy of the pointer taken here would be null.
    std::function<void()> act;
  } cases[] = {
      {"name", true, [this] { ASSERT_TRUE(qx::afx::SetControlText(Page(), IDC_NAME, "Renamed")); }},
      {"description", true,
       [this] { ASSERT_TRUE(qx::afx::SetControlText(Page(), IDC_DESCRIPTION, "typed")); }},
      {"LSL", true, [this] { ASSERT_TRUE(qx::afx::SetControlText(Page(), IDC_LSL, "-0.2")); }},
      {"USL", true, [this] { ASSERT_TRUE(qx::afx::SetControlText(Page(), IDC_USL, "0.2")); }},
      {"notes", true, [this] { TypeNotes("a note"); }},
      {"extension chosen", true,
       [this] { ASSERT_TRUE(qx::afx::SelectControlIndex(Page(), IDC_EXTENSIONS, 0)); }},
      {"value added", true,
       [this] {
         ASSERT_TRUE(qx::afx::SelectControlIndex(Page(), IDC_EXTENSIONS, 0));
         // Choosing the extension has already marked the page as changed. The mark is taken off so
         // that Apply can be enabled only by the entry steps that follow.
         sheet->m_customPage.SetModified(FALSE);
         ASSERT_TRUE(qx::afx::SelectControlIndex(Page(), IDC_ENTRIES, 2));
         ASSERT_TRUE(qx::afx::SetControlText(Page(), IDC_VALUE, "0.5"));
         ASSERT_FALSE(ApplyEnabled()) << "a value typed is no entry until added";
         ASSERT_TRUE(qx::afx::PressButton(Page(), IDC_ADD));
       }},
      {"entry cleared", true,
       [this] {
         ASSERT_TRUE(qx::afx::SelectControlIndex(Page(), IDC_EXTENSIONS, 0));
         sheet->m_customPage.SetModified(FALSE);
         ASSERT_TRUE(qx::afx::SelectControlIndex(Page(), IDC_ENTRIES, 2));
         // The entry is already empty here, and clearing it still counts as a change.
         ASSERT_TRUE(qx::afx::PressButton(Page(), IDC_CLEAR));
       }},
      {"an entry selected, a page shown", false,
       [this] {
         ASSERT_TRUE(qx::afx::SelectControlIndex(Page(), IDC_EXTENSIONS, 0));
         sheet->m_customPage.SetModified(FALSE);
         // Selecting a row fills the entry fields from code, and switching tabs shows a page;
         // neither may pass for something the person typed.
         ASSERT_TRUE(qx::afx::SelectControlIndex(Page(), IDC_ENTRIES, 0));
         ASSERT_TRUE(sheet->ClickTab(1));
         ASSERT_TRUE(sheet->ClickTab(0));
       }},
  };
  for (bool edit : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (edit ? ", edited" : ", new"));
      ASSERT_TRUE(Open(1, edit));
      EXPECT_FALSE(ApplyEnabled()) << "as opened";
      // A new operation's extensions come from its set.
      if (!edit) LookUp("Test.Set");
      // Typing the set name for a new operation enables Apply, while an edited one has not been
      // touched yet and must still show it disabled.
      EXPECT_EQ(!edit, ApplyEnabled()) << "the set typed is a change";
      // Starts the measured action from an unmarked page, whatever the lookup did.
      sheet->m_customPage.SetModified(FALSE);
      c.act();
      EXPECT_EQ(c.change, ApplyEnabled());
      // Cancel drops the change, so the existing operation is the same for each edited case.
      sheet->PressButton(PSBTN_CANCEL);
      EXPECT_FALSE(SheetOpen());
    }
  }
}

// Apply stores and disables itself; OK after it rewrites the same node; a
// Cancel after it keeps what Apply stored. New and edited alike.
TEST_F(CustomDialogTest, ApplyThenOkMakesOneOperationAndApplyThenCancelKeepsIt) {
  for (bool edit : {false, true}) {
    for (bool ok : {true, false}) {
      // Each pass uses a name of its own, so the count of "name|note" finds the operation of this
      // pass alone.
      const std::string name = std::string(edit ? "Edited " : "New ") + (ok ? "then OK" : "then Cancel");
      SCOPED_TRACE(name);
      // Taken afresh in each pass because new operations add up: the two new passes go from one to
      // two and from two to three, and the two edited passes stay at three.
      const size_t before = CustomOps().size();
      ASSERT_TRUE(Open(1, edit));
      ASSERT_TRUE(qx::afx::SetControlText(Page(), IDC_NAME, name.c_str()));
      TypeNotes("first");
      ASSERT_TRUE(Press(ID_APPLY_NOW));
      EXPECT_FALSE(ApplyEnabled()) << "all of it stored";
      std::vector<std::string> now = CustomOps();
      EXPECT_EQ(before + (edit ? 0 : 1), now.size());
      EXPECT_EQ(1, std::count(now.begin(), now.end(), name + "|first"));
      TypeNotes("second");
      EXPECT_TRUE(ApplyEnabled());
      // OK stores the second note over the first. Cancel drops only what was typed after Apply, so
      // the operation stays with "first".
      ASSERT_TRUE(Press(ok ? IDOK : IDCANCEL));
      EXPECT_FALSE(SheetOpen());
      now = CustomOps();
      EXPECT_EQ(before + (edit ? 0 : 1), now.size()) << "one operation";
      EXPECT_EQ(1, std::count(now.begin(), now.end(), name + (ok ? "|second" : "|first")));
    }
  }
}

// What Apply could not store stays marked: Apply stays enabled for it.
TEST_F(CustomDialogTest, AnApplyThatStoresNothingKeepsApplyEnabled) {
  ASSERT_TRUE(Open(1));
  // The first failure is the name check, which stops Apply before the store; the second, below,
  // has a good name and fails in the store itself. Both have to leave Apply enabled.
  ASSERT_TRUE(qx::afx::SetControlText(Page(), IDC_NAME, "a:b"));
  ASSERT_TRUE(Press(ID_APPLY_NOW));
  EXPECT_EQ("Invalid character (:) found in name.", LastBox());
  EXPECT_TRUE(ApplyEnabled());
  ASSERT_TRUE(qx::afx::SetControlText(Page(), IDC_NAME, "Fine"));
  qx::procmodel::InjectFault("IAPDocument::InsertChild", 1, E_FAIL);
  ASSERT_TRUE(Press(ID_APPLY_NOW));
  EXPECT_EQ("Failure to write the Custom Operation to the document.", LastBox());
  EXPECT_TRUE(ApplyEnabled());
  // Enter in the name moves on: OK stores nothing yet.
  ASSERT_TRUE(qx::afx::FocusControl(Page(), IDC_NAME));
  ASSERT_TRUE(qx::afx::PressEnter(Page(), IDC_NAME));
  EXPECT_TRUE(SheetOpen());
  EXPECT_TRUE(ApplyEnabled());
  ASSERT_TRUE(Press(ID_APPLY_NOW));
  EXPECT_FALSE(ApplyEnabled());
  // The existing operation and one new one: the two failed Applies and the Enter left nothing
  // behind.
  EXPECT_EQ(2, CustomOpsUnderRoot());
}

// Once Apply made the new operation, it is the operation itself.
TEST_F(CustomDialogTest, AnAppliedNewOperationCannotBeItsOwnReference) {
  ASSERT_TRUE(Open(1));
  LookUp("Test.Set");
  ASSERT_TRUE(qx::afx::SelectControlIndex(Page(), IDC_EXTENSIONS, 0));
  ASSERT_TRUE(qx::afx::SetControlText(Page(), IDC_NAME, "Made"));
  // Puts the node "Made" into the document and so into the tree, where it is looked up below. The
  // sheet was opened without an element, so the check against itself has to know the node that
  // Apply made.
  ASSERT_TRUE(Press(ID_APPLY_NOW));
  // Static casts are not checked at run time, so this holds only while the manager is this very
  // class.
  auto* impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(manager.p));
  HWND tree = impl->TreeView()->Tree().m_hWnd;
  ASSERT_TRUE(qx::afx::SelectControlIndex(Page(), IDC_ENTRIES, 0));
  ASSERT_TRUE(qx::afx::ClickTreeItem(tree, qx::afx::FindTreeItem(tree, {"Process", "Made"}), false));
  // The button takes the item selected in the tree as the reference for the selected row. The
  // refusal must also leave the value empty, not only show the box.
  ASSERT_TRUE(qx::afx::PressButton(Page(), IDC_TREE));
  EXPECT_EQ("Custom operation can not refer to itself. \n", LastBox());
  EXPECT_EQ("", qx::afx::WindowText(P().GetDlgItem(IDC_VALUE)->m_hWnd));
}

TEST_F(CustomDialogTest, AnExistingOperationKeepsItsSetAndItsExtension) {
  ASSERT_TRUE(Open(1, true));
  CString title;
  sheet->GetWindowText(title);
  EXPECT_EQ("Custom Measurement Operation", title.str());
  // An edited operation lists just its stored extension; a lookup of the same set gives both "M1"
  // and "Empty".
  EXPECT_EQ((std::vector<std::string>{"M1"}), Rows(IDC_EXTENSIONS));
  EXPECT_FALSE(Enabled(IDC_EXTENSION_SET));
  // Choosing it asks the server, made on demand, for its inputs.
  ASSERT_TRUE(qx::afx::SelectControlIndex(Page(), IDC_EXTENSIONS, 0));
  EXPECT_EQ((std::vector<std::string>{"A|", "B|", "V|"}), Rows(IDC_ENTRIES));
}

TEST_F(CustomDialogTest, TheOperationItselfCannotBeItsOwnReference) {
  ASSERT_TRUE(Open(1, true));
  auto* impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(manager.p));
  HWND tree = impl->TreeView()->Tree().m_hWnd;
  // Entries appear only once the extension is chosen, even for an existing operation, and row 0 is
  // the reference A.
  ASSERT_TRUE(qx::afx::SelectControlIndex(Page(), IDC_EXTENSIONS, 0));
  ASSERT_TRUE(qx::afx::SelectControlIndex(Page(), IDC_ENTRIES, 0));
  ASSERT_TRUE(qx::afx::ClickTreeItem(tree, qx::afx::FindTreeItem(tree, {"Process", "Existing"}), false));
  ASSERT_TRUE(qx::afx::PressButton(Page(), IDC_TREE));
  EXPECT_EQ("Custom operation can not refer to itself. \n", LastBox());
  EXPECT_EQ("", qx::afx::WindowText(P().GetDlgItem(IDC_VALUE)->m_hWnd));
  // The refusal leaves the row loaded, so another node can be taken at once without selecting the
  // entry again, as the next step does with the plane.
  EXPECT_EQ("A", qx::afx::WindowText(P().GetDlgItem(IDC_LABEL)->m_hWnd));
  ASSERT_TRUE(qx::afx::ClickTreeItem(tree, qx::afx::FindTreeItem(tree, {"Process", "Plate", "Top"}), false));
  ASSERT_TRUE(qx::afx::PressButton(Page(), IDC_TREE));
  EXPECT_EQ("Process:Plate:Top", qx::afx::WindowText(P().GetDlgItem(IDC_VALUE)->m_hWnd));
}

}  // namespace
