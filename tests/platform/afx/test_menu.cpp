/*
 * Checks menus loaded from a resource: their structure, changes to their items by command id or by
 * position, and popup tracking. The fixture loads one menu bar whose only item opens a popup, and
 * the tests work on both the bar and that popup. Tracking shows nothing to a person: the agent is
 * given its choices beforehand and uses them up in order as popups are tracked. The chosen command
 * then either comes back as the return value or is posted to the owner window, which sees it once
 * messages are pumped.
 */
#include "afx_fixture.h"

namespace {

using namespace qx::afx;

constexpr UINT IDR_CTX = 216;

// The popup has six entries at positions 0 to 5, and the tests count on them: Cut is 0, Insert
// with its nested submenu is 2, the separator is 3. Cut starts out grayed and Show Points starts
// out checked.
ResourceSet MenuResources() {
  ResourceSet set;
  MenuTemplate m;
  m.items = {{"Part CTX", 0, 0,
              {{"Cut", 32798, MF_GRAYED},
               {"Copy", 32797},
               {"Insert", 0, 0, {{"Before", 32793}, {"After", 32794}}},
               {"", 0, MF_SEPARATOR},
               {"Show Points", 33009, MF_CHECKED},
               {"Properties ...", 32778}}}};
  set.menus[IDR_CTX] = m;
  return set;
}

struct CommandOwner : CWnd {
  std::vector<UINT> got;
  void OnCopy() { got.push_back(32797); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CommandOwner, CWnd)
  ON_COMMAND(32797, OnCopy)
END_MESSAGE_MAP()

class MenuTest : public AfxTest {
 protected:
  void SetUp() override {
    AfxTest::SetUp();
    UseResources(MenuResources());
    ASSERT_TRUE(menu.LoadMenu(IDR_CTX));
    popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
  }
  CMenu menu;
  CMenu* popup = nullptr;
};

TEST_F(MenuTest, LoadedMenuKeepsTheResourceStructure) {
  EXPECT_EQ(menu.GetMenuItemCount(), 1);
  EXPECT_EQ(popup->GetMenuItemCount(), 6);
  EXPECT_EQ(popup->GetMenuItemID(0), 32798u);
  EXPECT_EQ(popup->GetMenuItemID(2), 0xFFFFFFFFu);  // a submenu
  EXPECT_EQ(popup->GetMenuItemID(3), 0u);           // a separator
  // Position 9 is past the last entry, and the answer is the same value as for a submenu, so that
  // value alone does not tell the two apart.
  EXPECT_EQ(popup->GetMenuItemID(9), 0xFFFFFFFFu);
  CString text;
  popup->GetMenuString(32794, text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "After");
  // For an item that opens a submenu, the low byte of the state holds the flags and the next byte
  // the number of entries, here 6.
  EXPECT_EQ(menu.GetMenuState(0, MF_BYPOSITION), MF_POPUP | (6u << 8));
  CMenu missing;
  EXPECT_FALSE(missing.LoadMenu(999));
}

TEST_F(MenuTest, ByCommandOperationsReachSubmenusAndReportPreviousState) {
  struct Case {
    const char* what;
    UINT result;
    UINT expected;
  };
  // Elements of a braced list are evaluated from first to last, so these calls run in the order
  // written. That is why graying 32797 a second time reports MF_GRAYED: the first call has already
  // changed it. Reordering the rows changes the expected results.
  const Case cases[] = {
      {"gray an enabled item", menu.EnableMenuItem(32797, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED},
      {"gray it again", menu.EnableMenuItem(32797, MF_BYCOMMAND | MF_GRAYED), MF_GRAYED},
      {"enable a declared-grayed item", menu.EnableMenuItem(32798, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED},
      {"in a submenu", menu.EnableMenuItem(32794, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED},
      {"absent item", menu.EnableMenuItem(40000, MF_BYCOMMAND | MF_GRAYED), 0xFFFFFFFFu},
      {"uncheck", menu.CheckMenuItem(33009, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED},
      {"check", menu.CheckMenuItem(32778, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED},
      {"check absent", menu.CheckMenuItem(40000, MF_BYCOMMAND | MF_CHECKED), 0xFFFFFFFFu},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
  // The rows above checked the previous states that the calls returned; these lines check what the
  // calls left behind. Zero means enabled and unchecked.
  EXPECT_EQ(menu.GetMenuState(32797, MF_BYCOMMAND), MF_GRAYED);
  EXPECT_EQ(menu.GetMenuState(32798, MF_BYCOMMAND), 0u);
  EXPECT_EQ(menu.GetMenuState(32794, MF_BYCOMMAND), MF_GRAYED);
  EXPECT_EQ(menu.GetMenuState(33009, MF_BYCOMMAND), 0u);
  EXPECT_EQ(menu.GetMenuState(32778, MF_BYCOMMAND), MF_CHECKED);
  EXPECT_EQ(menu.GetMenuState(40000, MF_BYCOMMAND), 0xFFFFFFFFu);
}

TEST_F(MenuTest, RemoveKeepsASubmenuAliveAndDeleteDestroysIt) {
  CMenu* insert = popup->GetSubMenu(2);
  ASSERT_NE(insert, nullptr);
  // The raw handle is kept so that the submenu can still be asked about, and inserted again, once
  // its parent no longer lists it.
  HMENU insertHandle = insert->m_hMenu;
  EXPECT_TRUE(menu.RemoveMenu(32793, MF_BYCOMMAND));
  EXPECT_EQ(menu.GetMenuState(32793, MF_BYCOMMAND), 0xFFFFFFFFu);
  EXPECT_FALSE(menu.RemoveMenu(32793, MF_BYCOMMAND));  // already gone: nothing else removed
  // Item 32793 sat in the nested submenu, so that submenu drops from two entries to one while the
  // popup keeps its six.
  EXPECT_EQ(popup->GetMenuItemCount(), 6);
  EXPECT_EQ(insert->GetMenuItemCount(), 1);

  // Removing only detaches the submenu, so its handle stays valid and can go back in at the same
  // position. Deleting the item then destroys the submenu with it.
  EXPECT_TRUE(popup->RemoveMenu(2, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(insertHandle));
  EXPECT_TRUE(popup->InsertMenu(2, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(insertHandle), "Insert"));
  EXPECT_TRUE(popup->DeleteMenu(2, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(insertHandle));
  // Six entries, less the one removed, plus the one inserted again, less the one deleted, leaves
  // five.
  EXPECT_EQ(popup->GetMenuItemCount(), 5);
  // This changes the id as well as the text, so the item must be looked up as 32799 from here on.
  EXPECT_TRUE(popup->ModifyMenu(32797, MF_BYCOMMAND | MF_STRING, 32799, "Copy Link"));
  CString text;
  popup->GetMenuString(32799, text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "Copy Link");
}

TEST_F(MenuTest, PopupTrackingIsAnsweredByTheAgentWithEnabledCommandsOnly) {
  CWnd owner;
  ASSERT_TRUE(owner.Create(nullptr, "owner", 0, CRect(), nullptr, 0));
  // Three answers are queued for four popups. A refused answer is used up all the same, so the
  // fourth popup finds none left.
  Agent().ChoosePopupCommand(32797);
  Agent().ChoosePopupCommand(32798);  // grayed in the resource
  Agent().ChoosePopupCommand(40000);  // not in the menu
  EXPECT_EQ(popup->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, 10, 10, &owner), 32797);
  EXPECT_EQ(popup->TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 0);
  EXPECT_EQ(popup->TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 0);
  EXPECT_EQ(popup->TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 0);  // unscripted: dismissed
  auto popups = ShownOf(ShownKind::PopupMenu);
  ASSERT_EQ(popups.size(), 4u);
  EXPECT_EQ(popups[1].text, "refused 32798 \"Cut\": grayed");
  EXPECT_FALSE(popups[3].scripted);
  EXPECT_EQ(popups[0].lines.front(), "Cut [32798] (grayed)");
  EXPECT_EQ(UserAgent::Describe(popups[3]), "popup -> none (default)");
  // The step the first refused answer stood for did not happen: said once.
  EXPECT_EQ(Agent().TakeScriptFailure(), "answer popup 32798 chose nothing: \"Cut\" is grayed");
  // Taking the failure clears it, and the later refusal of 40000 leaves no second message.
  EXPECT_EQ(Agent().TakeScriptFailure(), "");
}

// A doubled '&' reads as one '&', a single one before a character is dropped, and one at the very
// end stays. In "&&&Both" the first two give '&' and the third marks the B, which leaves "&Both".
TEST(MenuText, ItemsReadWithoutTheirMnemonicMarks) {
  const std::pair<const char*, const char*> cases[] = {
      {"&File", "File"},
      {"Analyze GD&&T", "Analyze GD&T"},
      {"Save Process Doc&ument...\tCtrl+S", "Save Process Document...\tCtrl+S"},
      {"&&&Both", "&Both"},
      {"Trailing&", "Trailing&"},
      {"", ""},
  };
  for (const auto& [raw, read] : cases) EXPECT_EQ(TextAsRead(raw), read) << raw;
}

TEST_F(MenuTest, PopupWithoutReturnCommandPostsTheCommandToTheOwner) {
  CommandOwner owner;
  ASSERT_TRUE(owner.Create(nullptr, "owner", 0, CRect(), nullptr, 0));
  Agent().ChoosePopupCommand(32797);
  // Without TPM_RETURNCMD the result only says that tracking succeeded; the command travels to the
  // owner as a message.
  EXPECT_TRUE(popup->TrackPopupMenu(TPM_RIGHTBUTTON, 0, 0, &owner));
  EXPECT_TRUE(owner.got.empty());  // posted, not sent
  PumpMessages();
  EXPECT_EQ(owner.got, std::vector<UINT>{32797});
}

}  // namespace
