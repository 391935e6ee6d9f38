// The measurement group sheet: what its lists offer, Add and Remove on
// sorted lists with several entries selected, and what OK and Cancel store.
#include "sheets/operation/CGroupMeasurementDialog.h"

#include <string>
#include <vector>

#include "afx/wm.h"
#include "frame_fixture.h"
#include "model_fixture.h"
#include "procmodel/builder.h"
#include "sheets/SheetResources.h"

namespace {

using modeltest::NameOf;
using qx::sheets::IDC_GROUP_ADD;
using qx::sheets::IDC_GROUP_CHOICE;
using qx::sheets::IDC_GROUP_MEMBERS;
using qx::sheets::IDC_GROUP_REMOVE;

// Each test gets a docked application and a document with one part, five measurement operations
// and a group of two of them. Open puts up the sheet and keeps it in sheet; Page, Select and
// Entries work on its controls, while Members and IndexOf read the document, so a test can compare
// what the lists show with what is stored.
class GroupMeasurementDialogTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
    plate = b.Part(nullptr, "Plate");
    CComPtr<IAPNode> p1 = b.Point(plate, "P1", {0, 0, 0}, {0, 0, 1});
    CComPtr<IAPNode> p2 = b.Point(plate, "P2", {1, 0, 0}, {0, 0, 1});
    // Made out of order: the lists sort them.
    for (const char* name : {"d", "b", "e", "a", "c"})
      ops.push_back(b.Measurement(nullptr, name, AP_MEASURE_GAPFLUSH, {p1}, {p2}, -1, 1));
    // The stored order is the reverse of the sorted one. "e d" from Members therefore means the
    // group is untouched, while a store in list order would put d first.
    group = b.MeasurementGroup(nullptr, "G", {ops[2], ops[0]});  // e, d
    view = host->OpenView(b.document());
    host->ActivateView(view);
    host->Broker().GetInterface(view, IID_IProcessViewManager, reinterpret_cast<void**>(&viewMgr));
    ASSERT_TRUE(viewMgr);
    root = CComQIPtr<IAPElement>(b.root());
  }
  // Faults go first, so one left by a test that ended early at a failed assertion cannot disturb
  // the clean-up or the next test. The windows go before viewMgr is let go and before the base
  // tears down the frame.
  void TearDown() override {
    qx::procmodel::ClearFaults();
    qx::afx::DestroyAllWindows();
    viewMgr = nullptr;
    FrameTest::TearDown();
  }
  // Mode 1 with a null element opens the sheet for a new group, mode 0 for an existing one.
  // insertAfter is the index of the sibling before the group. Callers keep the returned handle,
  // because after OK or Cancel they ask IsWindow about it instead of going through sheet.
  HWND Open(int mode, IAPNode* element, int insertAfter) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    auto* s = new CGroupMeasurementDialog(CComQIPtr<IAPElement>(element), insertAfter, mode, viewMgr, root, "",
                                          nullptr, 0);
    if (!s->Create()) {
      delete s;
      return nullptr;
    }
    sheet = s;
    return s->m_hWnd;
  }
  HWND Page() const { return sheet->m_groupPage.m_hWnd; }
  // The entries in list order, each by the name of its operation, marked
  // "!" when its text is not that operation's compound name.
  std::string Entries(int id) {
    auto* list = static_cast<CListBox*>(sheet->m_groupPage.GetDlgItem(id));
    std::string out;
    for (int i = 0; i < list->GetCount(); ++i) {
      CString text;
      list->GetText(i, text);
      // The item data carries the operation itself. Checking it against the text catches entries
      // whose text and pointer were separated by sorting or moving: text "Process:a" on operation
      // a gives "a", any other text gives "a!".
      auto* op = reinterpret_cast<IAPMeasurementOperation*>(list->GetItemData(i));
      std::string name = NameOf(op);
      out += (i ? " " : "") + name + (text.str() == "Process:" + name ? "" : "!");
    }
    return out;
  }
  // Indices count in the list's present order, so they change after every Add or Remove. A failed
  // assertion here leaves only this helper; the test that called it runs on.
  void Select(int id, std::initializer_list<int> indices) {
    for (int i : indices) ASSERT_TRUE(qx::afx::SelectControlIndex(Page(), id, i)) << i;
  }
  std::string Members(IAPNode* node) {
    CComQIPtr<IAPMeasurementGroup> g(node);
    std::string names;
    int count = 0;
    g->GetNumMeasurements(&count);
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPMeasurementOperation> m;
      g->GetMeasurement(i, &m);
      names += (i ? " " : "") + NameOf(m);
    }
    return names;
  }
  int IndexOf(IAPNode* node) {
    int index = -1;
    b.root()->FindChild(node, &index);
    return index;
  }

  qx::procmodel::Builder b;
  CComPtr<IAPNode> plate, group;
  // In the order made, not sorted: 0 is d, 1 is b, 2 is e, 3 is a and 4 is c.
  std::vector<CComPtr<IAPNode>> ops;
  CComPtr<IAPElement> root;
  ULONG view = 0;
  CComPtr<IProcessViewManager> viewMgr;
  // The sheet opened last. It is not reset when the sheet closes, so use it only while the window
  // is known to exist.
  CGroupMeasurementDialog* sheet = nullptr;
};

TEST_F(GroupMeasurementDialogTest, ListsOfferTheParentsOperationsMinusTheMembersSorted) {
  ASSERT_TRUE(Open(1, nullptr, 0));
  CString title;
  sheet->GetWindowText(title);
  EXPECT_EQ("Measurement Group Properties", title.str());
  CString name;
  sheet->m_groupPage.GetDlgItem(qx::sheets::IDC_NODE_NAME)->GetWindowText(name);
  EXPECT_EQ("Group", name.str());
  EXPECT_EQ("a b c d e", Entries(IDC_GROUP_CHOICE));
  EXPECT_EQ("", Entries(IDC_GROUP_MEMBERS));
  EXPECT_FALSE(sheet->GetDlgItem(ID_APPLY_NOW)->IsWindowVisible());
  sheet->PressButton(PSBTN_CANCEL);

  ASSERT_TRUE(Open(0, group, IndexOf(group) - 1));
  EXPECT_EQ("a b c", Entries(IDC_GROUP_CHOICE));
  EXPECT_EQ("d e", Entries(IDC_GROUP_MEMBERS));
}

TEST_F(GroupMeasurementDialogTest, AddAndRemoveMoveExactlyTheSelectedEntriesWithTheirOperations) {
  ASSERT_TRUE(Open(0, group, IndexOf(group) - 1));
  Select(IDC_GROUP_CHOICE, {0, 2});  // a, c
  ASSERT_TRUE(qx::afx::PressButton(Page(), IDC_GROUP_ADD));
  EXPECT_EQ("b", Entries(IDC_GROUP_CHOICE));
  EXPECT_EQ("a c d e", Entries(IDC_GROUP_MEMBERS));
  // Three neighbours at once: a removal that lets earlier deletions shift the later indices would
  // leave one of them behind or take a wrong one.
  Select(IDC_GROUP_MEMBERS, {1, 2, 3});  // c, d, e
  ASSERT_TRUE(qx::afx::PressButton(Page(), IDC_GROUP_REMOVE));
  EXPECT_EQ("b c d e", Entries(IDC_GROUP_CHOICE));
  EXPECT_EQ("a", Entries(IDC_GROUP_MEMBERS));
  // Nothing selected: nothing moves.
  ASSERT_TRUE(qx::afx::PressButton(Page(), IDC_GROUP_ADD));
  EXPECT_EQ("a", Entries(IDC_GROUP_MEMBERS));
}

TEST_F(GroupMeasurementDialogTest, OkStoresTwoOrMoreMembersInListOrderAtTheGroupsPlace) {
  const int place = IndexOf(group);
  HWND h = Open(0, group, place - 1);
  ASSERT_TRUE(h);
  // One member left: OK does nothing.
  Select(IDC_GROUP_MEMBERS, {0});
  // Index 0 is d, so only e stays and the choices become a, b, c, d. That is one member too few
  // for OK.
  ASSERT_TRUE(qx::afx::PressButton(Page(), IDC_GROUP_REMOVE));
  sheet->PressButton(PSBTN_OK);
  ASSERT_TRUE(::IsWindow(h));
  EXPECT_EQ("e d", Members(group));

  Select(IDC_GROUP_CHOICE, {1, 0});  // b, a
  ASSERT_TRUE(qx::afx::PressButton(Page(), IDC_GROUP_ADD));
  sheet->PressButton(PSBTN_OK);
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ("a b e", Members(group));
  // The members were rewritten, yet the group must keep its index among the root's children.
  EXPECT_EQ(place, IndexOf(group));
}

TEST_F(GroupMeasurementDialogTest, NotesKeepTheirLinesAndAnUnshownPageKeepsTheNote) {
  group->SetNote("kept");
  // The first pass never shows the notes page, so OK must leave "kept" alone. The second pass
  // edits the note, which is why it has to come last.
  for (bool edit : {false, true}) {
    HWND h = Open(0, group, IndexOf(group) - 1);
    ASSERT_TRUE(h);
    if (edit) {
      AFX_MANAGE_STATE(AfxGetStaticModuleState());
      // A property page gets its window when it is first activated, so the notes control can be
      // reached only after this.
      ASSERT_TRUE(sheet->SetActivePage(1));
      sheet->m_notesPage.GetDlgItem(qx::sheets::IDC_NOTES)->SetWindowText("one\r\ntwo");
    }
    sheet->PressButton(PSBTN_OK);
    EXPECT_FALSE(::IsWindow(h)) << edit;
    char note[32] = {};
    group->GetNote(note, sizeof note);
    EXPECT_STREQ(edit ? "one\r\ntwo" : "kept", note);
  }
}

TEST_F(GroupMeasurementDialogTest, CancelAndAFailedStoreChangeNothing) {
  HWND h = Open(0, group, IndexOf(group) - 1);
  ASSERT_TRUE(h);
  Select(IDC_GROUP_CHOICE, {0});
  ASSERT_TRUE(qx::afx::PressButton(Page(), IDC_GROUP_ADD));
  // The store fails while inserting into the document. The group must still hold e and d
  // afterwards, and the sheet must keep the unsaved a, d, e for another try.
  qx::procmodel::InjectFault("IAPDocument::InsertChild", 1, E_FAIL);
  sheet->PressButton(PSBTN_OK);
  qx::procmodel::ClearFaults();
  ASSERT_TRUE(::IsWindow(h)) << "a failed store keeps the sheet open";
  EXPECT_EQ("e d", Members(group));
  EXPECT_EQ("a d e", Entries(IDC_GROUP_MEMBERS));
  sheet->PressButton(PSBTN_CANCEL);
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ("e d", Members(group));
}

// A member deleted while the sheet is open is named and nothing is stored;
// one that could join, deleted and then added, is named as well (the entry
// still holds it).
TEST_F(GroupMeasurementDialogTest, AMemberThatLeftTheDocumentIsNamedAndNothingStored) {
  for (bool joined : {false, true}) {
    SCOPED_TRACE(joined ? "added after its Delete" : "a member");
    HWND h = Open(0, group, IndexOf(group) - 1);
    ASSERT_TRUE(h);
    // A reference, so that the Release below empties the fixture's own slot and not a copy. With a
    // copy, ops would keep the deleted operation alive and the test would not show that the group
    // or the list entry holds it.
    CComPtr<IAPNode>& gone = ops[joined ? 3 : 0];  // a, d
    ASSERT_EQ(S_OK, b.document()->DeleteNodeFromProcess(gone));
    // Only what holds it keeps it now.
    gone.Release();
    const std::string before = Members(group);
    if (joined) {
      Select(IDC_GROUP_CHOICE, {0});
      ASSERT_TRUE(qx::afx::PressButton(Page(), IDC_GROUP_ADD));
    }
    // Drops boxes from earlier steps and from the first pass, so the count of one below belongs to
    // this OK.
    qx::afx::Agent().ClearShown();
    sheet->PressButton(PSBTN_OK);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, std::string("The member ") + (joined ? "a" : "d") +
                                   " is no longer in the document. Remove it from the group.");
    EXPECT_TRUE(::IsWindow(h));
    EXPECT_EQ(before, Members(group));
    sheet->PressButton(PSBTN_CANCEL);
  }
}

}  // namespace
