#pragma once
// The host's 3-D view: its settings and its scene.
#include "com/unknown.h"
#include "host/ids.h"

// Longest file search path the host keeps, in characters.
inline constexpr ULONG JW_MAX_FILE_SEARCH_PATH = 2048;

struct IJW3DViewSettings : IUnknown {
  // The file search path (each folder followed by '*'), zero-terminated into
  // buffer, which holds size characters plus the terminator. A path longer
  // than size fails (buffer then holds the empty string).
  virtual HRESULT GetFileSearchPath(ULONG size, char* buffer) = 0;
  // Replaces the path; E_INVALIDARG, and the path unchanged, when the text is
  // longer than JW_MAX_FILE_SEARCH_PATH.
  virtual HRESULT SetFileSearchPath(const char* path) = 0;

 protected:
  ~IJW3DViewSettings() = default;
};

struct IJW3DView : IUnknown {
  // The view's settings object, the same one every time.
  virtual HRESULT GetSettings(IJW3DViewSettings** settings) = 0;

 protected:
  ~IJW3DView() = default;
};

struct IJW3DScene : IUnknown {
  // Two opposite corners of the scene's bounding box: extent[0..2] and
  // extent[3..5]. All 0 for an empty scene.
  virtual HRESULT GetExtent(float* extent) = 0;
  // Marks the whole scene for repainting; Redraw repaints what is marked.
  virtual HRESULT Invalidate() = 0;
  virtual HRESULT Redraw() = 0;

 protected:
  ~IJW3DScene() = default;
};
