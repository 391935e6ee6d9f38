/*
 * Checks how message maps route commands, state queries, window messages and notifications to
 * handlers. A derived window class chains to a base class, and their handlers write to one shared
 * log, which the tests compare with the calls they expect. Entries of the derived map are tried
 * before those of the base. A notification goes first to the control that sent it, then to its
 * parent. The fixture creates the main window, so the log already holds that creation when a test
 * begins.
 */
#include "afx_fixture.h"

namespace {

// Shared by the window classes here, so the order of calls across different windows can be checked
// too. It outlives a single test and has to be cleared for each.
std::vector<std::string> g_calls;

class BaseWnd : public CWnd {
 public:
  void OnA() { g_calls.push_back("base A"); }
  void OnB() { g_calls.push_back("base B"); }
  void OnRange(UINT id) { g_calls.push_back("base range " + std::to_string(id)); }
  // Writes nothing to the log; its effect shows only in the CCmdUI object it is given.
  void OnUpdateA(CCmdUI* ui) { ui->Enable(FALSE); }
  LRESULT OnUser(WPARAM w, LPARAM) {
    g_calls.push_back("base user " + std::to_string(w));
    return 7;
  }
  void OnSize(UINT, int cx, int cy) { g_calls.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy)); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(BaseWnd, CWnd)
  ON_COMMAND(100, OnA)
  ON_COMMAND(101, OnB)
  ON_COMMAND_RANGE(200, 210, OnRange)
  ON_UPDATE_COMMAND_UI(100, OnUpdateA)
  ON_MESSAGE(WM_USER + 1, OnUser)
  ON_WM_SIZE()
END_MESSAGE_MAP()

class DerivedWnd : public BaseWnd {
 public:
  void OnA2() { g_calls.push_back("derived A"); }
  void OnFirst205() { g_calls.push_back("derived 205"); }
  void OnNote(NMHDR* nm, LRESULT* result) {
    // The sender's SendMessage returns what is stored in the result: 3 from this handler, 9 from
    // the control's own, so a test can tell which one answered.
    g_calls.push_back("notify " + std::to_string(nm->idFrom));
    *result = 3;
  }
  int OnCreate(LPCREATESTRUCT cs) {
    g_calls.push_back(std::string("create ") + (cs->lpszName ? cs->lpszName : ""));
    return refuseCreate ? -1 : CWnd::OnCreate(cs);
  }
  // Set this before calling Create, since OnCreate reads it while the window is being created.
  bool refuseCreate = false;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(DerivedWnd, BaseWnd)
  ON_COMMAND(100, OnA2)
  ON_COMMAND(205, OnFirst205)
  ON_NOTIFY(NM_CLICK, 300, OnNote)
  ON_WM_CREATE()
END_MESSAGE_MAP()

// A control that answers its own click notification.
class SelfClick : public CWnd {
 public:
  void OnClick(NMHDR*, LRESULT* r) {
    g_calls.push_back("reflected click");
    *r = 9;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(SelfClick, CWnd)
  ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
END_MESSAGE_MAP()

class MessageMapTest : public AfxTest {
 protected:
  void SetUp() override {
    AfxTest::SetUp();
    // Clearing comes before Create, so that "create main" is the first entry of the log.
    g_calls.clear();
    ASSERT_TRUE(wnd.Create(nullptr, "main", WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
  }
  DerivedWnd wnd;
};

TEST_F(MessageMapTest, DerivedEntriesComeFirstAndUnmatchedOnesChainToTheBase) {
  struct Case {
    UINT id;
    const char* expected;
  };
  const Case cases[] = {
      {100, "derived A"},         // overridden in the derived map
      {101, "base B"},            // only in the base map
      {205, "derived 205"},       // derived single id beats the base range
      {204, "base range 204"},    // the base range passes the id
      {210, "base range 210"},    // last id of the range included
  };
  for (const auto& c : cases) {
    g_calls.clear();
    // The command id goes in the low word; the zero high word and zero last argument make this a
    // menu command, not a control's notification.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(c.id), 0), 0);
    ASSERT_EQ(g_calls.size(), 1u) << c.id;
    EXPECT_EQ(g_calls[0], c.expected) << c.id;
  }
  g_calls.clear();
  // 211 lies just past the range 200 to 210 and has no entry in either map, so the call reports
  // that nothing handled it.
  EXPECT_FALSE(wnd.OnCmdMsg(211, CN_COMMAND, nullptr));
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(MessageMapTest, StateQueriesAndWindowMessagesUseTheSameTables) {
  g_calls.clear();
  CCmdUI ui;
  ui.m_nID = 100;
  EXPECT_TRUE(ui.DoUpdate(&wnd));
  EXPECT_TRUE(ui.m_bEnableChanged);
  EXPECT_FALSE(ui.m_bEnabled);
  CCmdUI other;
  other.m_nID = 101;
  // Command 101 has a command handler but no update handler in either map, so the query finds
  // nobody to answer it.
  EXPECT_FALSE(other.DoUpdate(&wnd));
  EXPECT_EQ(wnd.SendMessage(WM_USER + 1, 4, 0), 7);
  // The last two arguments are the width and height, and the size handler logs them as "size
  // 30x40".
  wnd.MoveWindow(0, 0, 30, 40);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"base user 4", "size 30x40"}));
}

TEST_F(MessageMapTest, CreateRunsOnCreateAndMinusOneDestroysTheWindow) {
  // This entry comes from the window that the fixture created, before the test body began.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"create main"}));
  DerivedWnd refused;
  refused.refuseCreate = true;
  EXPECT_FALSE(refused.Create(nullptr, "no", 0, CRect(), nullptr, 0));
  // A refused creation also leaves the object without a window handle.
  EXPECT_EQ(refused.m_hWnd, nullptr);
}

// Both controls have the id 300, so what differs is whether the control has a reflecting entry of
// its own. The first one does: it answers 9 and the parent's handler is not run. The second has
// none, so the parent answers 3, and "notify 300" is logged just once.
TEST_F(MessageMapTest, NotificationsReachTheControlFirstThenTheParent) {
  SelfClick self;
  CWnd plain;
  ASSERT_TRUE(self.Create("STATIC", "", WS_CHILD | WS_VISIBLE, CRect(), &wnd, 300));
  ASSERT_TRUE(plain.Create("STATIC", "", WS_CHILD | WS_VISIBLE, CRect(), &wnd, 300));
  NMHDR nm{self.m_hWnd, 300, NM_CLICK};
  EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 300, reinterpret_cast<LPARAM>(&nm)), 9);
  NMHDR nm2{plain.m_hWnd, 300, NM_CLICK};
  EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 300, reinterpret_cast<LPARAM>(&nm2)), 3);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"create main", "reflected click", "notify 300"}));
}

}  // namespace
