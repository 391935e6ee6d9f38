/*
 * Checks how windows get their messages, are subclassed and destroyed, are found by caption and
 * number, and are pressed like a person would. Recorder windows append what reaches them to one
 * shared log, and host procedures note messages in vectors local to their test. These records are
 * compared whole, so a message too many or out of order fails as much as a missing one. The tables
 * of steps run on the same windows throughout, so the order of the steps matters.
 */
#include "afx_fixture.h"

#include <functional>

namespace test_wm {

namespace {

using namespace qx::afx;

std::vector<std::string> g_log;

class Recorder : public CWnd {
 public:
  explicit Recorder(std::string name) : m_name(std::move(name)) {}
  LRESULT OnPing(WPARAM w, LPARAM) {
    g_log.push_back(m_name + " ping " + std::to_string(w));
    // Value 1 posts one more message from inside the handler; 99 posts none, so the pump comes to
    // an end.
    if (w == 1) PostMessage(WM_USER, 99);  // posted while pumping
    return 0;
  }
  void OnDestroy() { g_log.push_back(m_name + " destroy"); }
  std::string m_name;
  DECLARE_MESSAGE_MAP()
};
// A message without an entry here goes on to CWnd and, for a subclassed window, to the procedure
// it had before.
BEGIN_MESSAGE_MAP(Recorder, CWnd)
  ON_MESSAGE(WM_USER, OnPing)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

class SelfDeleting : public Recorder {
 public:
  // `deleted` must outlive the object: the destructor writes through it, so a test can see the
  // deletion without touching the object.
  explicit SelfDeleting(bool* deleted) : Recorder("self"), m_deleted(deleted) {}
  ~SelfDeleting() override { *m_deleted = true; }

 protected:
  // The last call the object gets when its window goes. The object must have been made with new,
  // and pointers to it are dead once the window is destroyed.
  void PostNcDestroy() override { delete this; }

 private:
  bool* m_deleted;
};

class WindowManagerTest : public AfxTest {
 protected:
  void SetUp() override {
    AfxTest::SetUp();
    // The log is global and would otherwise still hold the lines of the test before.
    g_log.clear();
  }
};

TEST_F(WindowManagerTest, PostedMessagesArriveInOrderWhenPumpedAndDeadTargetsAreDropped) {
  Recorder a("a"), b("b");
  ASSERT_TRUE(a.Create(nullptr, "a", 0, CRect(), nullptr, 0));
  ASSERT_TRUE(b.Create(nullptr, "b", 0, CRect(), nullptr, 0));
  a.PostMessage(WM_USER, 1);
  b.PostMessage(WM_USER, 2);
  a.PostMessage(WM_USER, 3);
  Recorder gone("gone");
  ASSERT_TRUE(gone.Create(nullptr, "gone", 0, CRect(), nullptr, 0));
  gone.PostMessage(WM_USER, 4);
  // Destroying reports at once, so "gone destroy" is logged before anything is pumped, while ping
  // 4 stays in the queue.
  gone.DestroyWindow();
  EXPECT_TRUE(g_log == std::vector<std::string>{"gone destroy"});
  // Four are 1, 2, 3 and the one for the dead window. The pump drops that one uncounted and
  // delivers 99 as well, which makes four again.
  EXPECT_EQ(QueuedMessageCount(), 4u);
  EXPECT_EQ(PumpMessages(), 4);  // 1, 2, 3 and the 99 posted by the first
  EXPECT_EQ(g_log, (std::vector<std::string>{"gone destroy", "a ping 1", "b ping 2", "a ping 3", "a ping 99"}));
  EXPECT_EQ(QueuedMessageCount(), 0u);
  EXPECT_FALSE(::PostMessage(nullptr, WM_USER, 0, 0));
}

TEST_F(WindowManagerTest, SubclassingPutsTheObjectBeforeTheForeignProcedure) {
  std::vector<UINT> foreignSaw;
  HWND pane = CreatePlainWindow("HostPane", "pane", WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0,
                                [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                  foreignSaw.push_back(m);
                                  return DefaultWindowProc(h, m, w, l);
                                });
  ASSERT_NE(pane, nullptr);
  {
    // The inner block ends the object's life while the window goes on, which the check after it
    // needs.
    Recorder container("container");
    ASSERT_TRUE(container.SubclassWindow(pane));
    EXPECT_EQ(CWnd::FromHandlePermanent(pane), &container);
    EXPECT_FALSE(Recorder("other").SubclassWindow(pane));  // one object per window
    ::SendMessage(pane, WM_USER, 5, 0);                   // answered by the map
    ::SendMessage(pane, WM_USER + 7, 0, 0);               // falls through to the host's procedure
    container.SetWindowText("renamed");
    EXPECT_EQ(WindowText(pane), "renamed");
    CWnd child;
    ASSERT_TRUE(child.Create("STATIC", "child", WS_CHILD | WS_VISIBLE, CRect(1, 2, 3, 4), &container, 12));
    EXPECT_EQ(FindControl(pane, 12), child.m_hWnd);
    EXPECT_EQ(child.GetParent(), &container);
    // From here the window is back with its own procedure, so ping 6 lands with the host.
    EXPECT_EQ(container.UnsubclassWindow(), pane);
    EXPECT_EQ(CWnd::FromHandlePermanent(pane), nullptr);
    ::SendMessage(pane, WM_USER, 6, 0);  // the object no longer sees it
  }
  // Destroying the object that subclassed it leaves the host's window.
  EXPECT_TRUE(IsWindow(pane));
  EXPECT_EQ(g_log, (std::vector<std::string>{"container ping 5"}));
  // Ping 5 is absent, as the map answered it; the WM_USER at the end is ping 6. Making the child
  // sent the host nothing.
  EXPECT_EQ(foreignSaw, (std::vector<UINT>{WM_USER + 7, WM_SETTEXT, WM_USER}));
  ::DestroyWindow(pane);  // its procedure refers to this test's locals
}

TEST_F(WindowManagerTest, DestroyGoesParentFirstAndSelfDeletingObjectsDeleteThemselves) {
  bool deleted = false;
  auto* top = new SelfDeleting(&deleted);
  ASSERT_TRUE(top->Create(nullptr, "top", WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0));
  // Copied because `top` points to a deleted object after DestroyWindow.
  HWND topHwnd = top->m_hWnd;
  Recorder child("child");
  ASSERT_TRUE(child.Create("STATIC", "", WS_CHILD, CRect(), top, 1));
  ASSERT_TRUE(::DestroyWindow(topHwnd));
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(IsWindow(topHwnd));
  // The child object is a local and survives, but its window went with the parent's.
  EXPECT_EQ(child.m_hWnd, nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"self destroy", "child destroy"}));
  EXPECT_FALSE(::DestroyWindow(topHwnd));
}

// Of windows that share a caption, the caption names the one shown last
// (as a person finds the one on top), whatever order they were made in;
// a number names each by the order they were made.
TEST_F(WindowManagerTest, ACaptionNamesTheWindowShownLastAndANumberEachOne) {
  CWnd first, second, third;
  ASSERT_TRUE(first.Create(nullptr, "Sheet", WS_VISIBLE, CRect(), nullptr, 0));
  ASSERT_TRUE(second.Create(nullptr, "Sheet", 0, CRect(), nullptr, 0));
  ASSERT_TRUE(third.Create(nullptr, "Sheet", WS_VISIBLE, CRect(), nullptr, 0));
  // Considers shown windows alone, while the search by caption falls back on hidden ones.
  const auto topmost = [] { return TopmostWindow([](HWND h) { return WindowText(h) == "Sheet"; }); };
  struct Step {
    const char* what;
    std::function<void()> act;
    CWnd* named;  // by the caption alone, and the topmost of them
  };
  // The steps add up. Shown in turn are first, third, second, then first again; with first hidden,
  // second is the latest still shown. With all three hidden the caption finds first, the last to
  // have been shown, though it was hidden before the others.
  const Step steps[] = {
      {"the last made and shown", [] {}, &third},
      {"one made hidden, then shown", [&] { second.ShowWindow(SW_SHOW); }, &second},
      {"an older one shown again", [&] { first.ShowWindow(SW_HIDE), first.ShowWindow(SW_SHOW); }, &first},
      {"the one on top hidden", [&] { first.ShowWindow(SW_HIDE); }, &second},
      {"all hidden: the one shown last", [&] { second.ShowWindow(SW_HIDE), third.ShowWindow(SW_HIDE); }, &first},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(FindWindowByCaption("Sheet"), step.named->m_hWnd) << step.what;
  }
  EXPECT_EQ(topmost(), nullptr) << "no window shown";
  third.ShowWindow(SW_SHOW);
  EXPECT_EQ(topmost(), third.m_hWnd);
  CWnd* const made[] = {&first, &second, &third};
  // Showing and hiding has not touched the numbers: second is still 2 although it was shown after
  // third.
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(FindWindowByCaption("Sheet", n), made[n - 1]->m_hWnd) << n;
    EXPECT_EQ(WindowNumber(made[n - 1]->m_hWnd), n);
  }
  EXPECT_EQ(FindWindowByCaption("Sheet", 4), nullptr);
  EXPECT_EQ(WindowName("Sheet", 2), "\"Sheet\" (2)");
  EXPECT_EQ(WindowName("say \"hi\"", 2), "\"say \\\"hi\\\"\" (2)");
}

// A number listed names the window it was listed for for as long as that
// window has its caption, and no other window ever: the others keep theirs
// when one closes, and a window that takes the caption (made, renamed or
// made top-level) takes a number that caption never gave.
TEST_F(WindowManagerTest, ANumberListedNamesItsWindowOrNone) {
  CWnd first, second, third, later, child, holder;
  ASSERT_TRUE(first.Create(nullptr, "Sheet", WS_VISIBLE, CRect(), nullptr, 0));
  ASSERT_TRUE(second.Create(nullptr, "Sheet", WS_VISIBLE, CRect(), nullptr, 0));
  ASSERT_TRUE(third.Create(nullptr, "Sheet", WS_VISIBLE, CRect(), nullptr, 0));
  ASSERT_TRUE(holder.Create(nullptr, "Holder", WS_VISIBLE, CRect(), nullptr, 0));
  // This child has the caption too, but gets no number and is not counted until the last step
  // makes it top-level.
  ASSERT_TRUE(child.Create(nullptr, "Sheet", WS_CHILD, CRect(), &holder, 0));
  const std::vector<std::pair<int, CWnd*>> listed = {{1, &first}, {2, &second}, {3, &third}};
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::pair<CWnd*, int>> numbers;  // the "Sheet" windows open after it
  };
  // A number is not given twice: with first closed and 1 free, the new window still gets 4.
  // Renaming second gives up its 2, and taking the caption back makes it 5; the child then gets 6.
  const Step steps[] = {
      {"as made", [] {}, {{&first, 1}, {&second, 2}, {&third, 3}}},
      {"the first closed", [&] { first.DestroyWindow(); }, {{&second, 2}, {&third, 3}}},
      {"another made", [&] { later.Create(nullptr, "Sheet", WS_VISIBLE, CRect(), nullptr, 0); },
       {{&second, 2}, {&third, 3}, {&later, 4}}},
      {"the second renamed", [&] { second.SetWindowText("Other"); }, {{&third, 3}, {&later, 4}}},
      {"the second named so again", [&] { second.SetWindowText("Sheet"); },
       {{&second, 5}, {&third, 3}, {&later, 4}}},
      {"a child made top-level", [&] { child.SetParent(nullptr); },
       {{&second, 5}, {&third, 3}, {&later, 4}, {&child, 6}}},
  };
  for (const Step& step : steps) {
    step.act();
    for (const auto& [window, number] : step.numbers) {
      EXPECT_EQ(WindowNumber(window->m_hWnd), number) << step.what;
      EXPECT_EQ(FindWindowByCaption("Sheet", number), window->m_hWnd) << step.what;
    }
    // Counts open windows, not numbers given: four are open at the end while the numbers run to 6.
    EXPECT_EQ(WindowsOfCaption("Sheet"), static_cast<int>(step.numbers.size())) << step.what;
    // What was listed at first: the same window, or refused.
    for (const auto& [number, window] : listed) {
      const HWND found = FindWindowByCaption("Sheet", number);
      // Null is as good as the old window here; a different window is the failure, as a line
      // written from an old listing would then act on the wrong one.
      EXPECT_TRUE(found == nullptr || found == window->m_hWnd) << step.what << ": (" << number << ")";
    }
  }
  // The loop accepts either answer, so this pins it: 1 is closed, and 2 was given up although its
  // window has the caption again.
  EXPECT_EQ(FindWindowByCaption("Sheet", 1), nullptr);
  EXPECT_EQ(FindWindowByCaption("Sheet", 2), nullptr);
}

TEST_F(WindowManagerTest, FindingWindowsAndActingLikeAPerson) {
  CWnd top;
  ASSERT_TRUE(top.Create(nullptr, "Panel", WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
  CWnd hiddenTwin;
  ASSERT_TRUE(hiddenTwin.Create(nullptr, "Panel", 0, CRect(), nullptr, 0));
  EXPECT_EQ(FindWindowByCaption("Panel"), top.m_hWnd);  // the visible one first
  EXPECT_EQ(FindWindowByCaption("none"), nullptr);

  CButton go, off, box;
  ASSERT_TRUE(go.Create("Go", WS_CHILD | WS_VISIBLE, CRect(), &top, 10));
  ASSERT_TRUE(off.Create("Off", WS_CHILD | WS_VISIBLE | WS_DISABLED, CRect(), &top, 11));
  ASSERT_TRUE(box.Create("Box", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(), &top, 12));
  std::vector<std::pair<WORD, WORD>> commands;
  HWND host = CreatePlainWindow("Host", "Host", WS_VISIBLE, RECT{}, nullptr, 0,
                                [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                  // WM_COMMAND carries the control's id in the low word and the
                                  // notification code in the high word.
                                  if (m == WM_COMMAND) commands.emplace_back(LOWORD(w), HIWORD(w));
                                  return DefaultWindowProc(h, m, w, l);
                                });
  // A button's WM_COMMAND goes to its parent, so the buttons move under the host, whose procedure
  // the test can watch.
  go.SetParent(CWnd::FromHandle(host));
  off.SetParent(CWnd::FromHandle(host));
  box.SetParent(CWnd::FromHandle(host));
  EXPECT_TRUE(PressButton(host, 10));
  EXPECT_FALSE(PressButton(host, 11));  // disabled: nobody can press it
  EXPECT_TRUE(PressButton(host, 12));   // a check box toggles and notifies
  EXPECT_EQ(box.GetCheck(), 1);
  EXPECT_FALSE(PressButton(host, 13));
  EXPECT_EQ(commands, (std::vector<std::pair<WORD, WORD>>{{10, BN_CLICKED}, {12, BN_CLICKED}}));
  // The same button worked above, so being hidden is the one reason left for the refusal.
  go.ShowWindow(SW_HIDE);
  EXPECT_FALSE(PressButton(host, 10));
  ::DestroyWindow(host);
}

TEST_F(WindowManagerTest, FromHandleWrapsPlainWindowsForTheirLifetime) {
  HWND plain = CreatePlainWindow("X", "x", 0, RECT{5, 6, 25, 36}, nullptr, 0);
  CWnd* w = CWnd::FromHandle(plain);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w, CWnd::FromHandle(plain));
  CRect r;
  w->GetClientRect(&r);
  // Client coordinates start at 0: 25 - 5 is 20 wide, 36 - 6 is 30 high.
  EXPECT_EQ(r, CRect(0, 0, 20, 30));
  ::DestroyWindow(plain);
  EXPECT_EQ(CWnd::FromHandle(plain), nullptr);
}

}  // namespace

}  // namespace test_wm
