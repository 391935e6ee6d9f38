#pragma once
// Windows the host creates (secondary windows, docking panes): opaque
// handles from a counter, with their title and parent. A window manager can
// take their creation over through SetHooks, so that host windows become
// real windows of it.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "win/windef.h"

namespace qx::host {

class Windows {
 public:
  struct Info {
    std::string title;
    HWND parent;
  };
  using CreateHook = std::function<HWND(const std::string& title, HWND parent)>;
  using DestroyHook = std::function<void(HWND)>;

  // A new window; never null.
  HWND Create(const std::string& title, HWND parent = nullptr);
  // Destroys the window and its children; false for an unknown handle.
  bool Destroy(HWND window);
  bool IsWindow(HWND window) const { return windows_.count(window) != 0; }
  // Null for an unknown handle.
  const Info* Find(HWND window) const;
  std::vector<HWND> Children(HWND parent) const;
  std::size_t Count() const { return windows_.size(); }

  // With hooks set, handles come from create (which must not return null)
  // and destroy is told of each window that goes.
  void SetHooks(CreateHook create, DestroyHook destroy);

 private:
  std::map<HWND, Info> windows_;
  std::uintptr_t next_ = 1;
  CreateHook create_;
  DestroyHook destroy_;
};

}  // namespace qx::host
