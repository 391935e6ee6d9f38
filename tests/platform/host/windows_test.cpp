/*
 * Checks that destroying a window also takes its child while an unrelated window survives, and
 * that caller-supplied hooks can provide the handles and hear of each destruction. Both tests
 * build their own Windows object, so no handles carry over.
 */
#include "hostimpl/windows.h"

#include <gtest/gtest.h>

namespace {

using qx::host::Windows;

TEST(HostWindows, HandlesAreDistinctAndDestroyTakesTheChildren) {
  Windows w;
  HWND frame = w.Create("ZurERU");
  HWND pane = w.Create("Docking pane", frame);
  HWND other = w.Create("Other");
  EXPECT_NE(frame, nullptr);
  EXPECT_NE(frame, pane);
  EXPECT_EQ(w.Find(pane)->parent, frame);
  EXPECT_EQ(w.Children(frame), std::vector<HWND>{pane});

  EXPECT_TRUE(w.Destroy(frame));
  EXPECT_FALSE(w.IsWindow(frame));
  EXPECT_FALSE(w.IsWindow(pane));
  EXPECT_TRUE(w.IsWindow(other));
  EXPECT_FALSE(w.Destroy(frame)) << "a handle is destroyed once";
  EXPECT_EQ(w.Find(frame), nullptr);
}

// A window manager can make the host's windows its own.
TEST(HostWindows, HooksMakeAndDestroyTheWindows) {
  Windows w;
  std::vector<std::string> made;
  std::vector<HWND> destroyed;
  std::uintptr_t next = 0x9000;
  // Set before the first Create, because the checks below expect both titles in made. The
  // increment comes before the cast, so frame gets 0x9000 + 0x10 = 0x9010 and pane 0x9020.
  w.SetHooks(
      [&](const std::string& title, HWND) {
        made.push_back(title);
        return reinterpret_cast<HWND>(next += 0x10);
      },
      [&](HWND h) { destroyed.push_back(h); });
  HWND frame = w.Create("ZurERU");
  HWND pane = w.Create("Docking pane", frame);
  EXPECT_EQ(frame, reinterpret_cast<HWND>(std::uintptr_t{0x9010}));
  // One call on the parent must reach the destroy hook twice, since pane is never destroyed
  // explicitly.
  w.Destroy(frame);
  EXPECT_EQ(made, (std::vector<std::string>{"ZurERU", "Docking pane"}));
  EXPECT_EQ(destroyed, (std::vector<HWND>{pane, frame})) << "children go first";
}

}  // namespace
