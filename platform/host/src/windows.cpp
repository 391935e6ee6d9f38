/*
 * Keeps a table of windows by handle, with title and parent, while optional hooks may supply the
 * handles and are told of destruction.
 */
#include "hostimpl/windows.h"

namespace qx::host {

HWND Windows::Create(const std::string& title, HWND parent) {
  HWND h = create_ ? create_(title, parent) : nullptr;
  // Also reached when the hook returns null; a next_ of 3 gives 0x48000030.
  if (!h) {
    // Opaque values, never dereferenced; spaced apart so they look like handles.
    h = reinterpret_cast<HWND>(std::uintptr_t{0x48000000} + (next_++ << 4));
  }
  windows_[h] = Info{title, parent};
  return h;
}

bool Windows::Destroy(HWND window) {
  if (!IsWindow(window)) return false;
  // Children returns a separate list, so erasing in the nested calls cannot upset this loop.
  for (HWND child : Children(window)) Destroy(child);
  windows_.erase(window);
  if (destroy_) destroy_(window);
  return true;
}

const Windows::Info* Windows::Find(HWND window) const {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

std::vector<HWND> Windows::Children(HWND parent) const {
  std::vector<HWND> out;
  // Without the null test, asking for null's children would list every top-level window.
  for (const auto& [h, info] : windows_)
    if (info.parent == parent && parent) out.push_back(h);
  return out;
}

void Windows::SetHooks(CreateHook create, DestroyHook destroy) {
  create_ = std::move(create);
  destroy_ = std::move(destroy);
}

}  // namespace qx::host
