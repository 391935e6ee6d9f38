#pragma once
// A node taken off its parent for a clipboard goes back to its place
// unless kept, however the command ends: a model call that fails, or
// memory that runs out, the guard going as the exception passes on to the
// command's end (RunCommand). Memory is kept from the start for the way
// back: the views' handling of the node coming back needs some, and the
// command may have left none. The way back never throws.
#include <cstddef>
#include <memory>

#include "com/ptr.h"
#include "procmodel/procmodel.h"

class WholeCut {
 public:
  static constexpr std::size_t kRoom = 256 * 1024;

  // The node is the parent's child at index. Throws std::bad_alloc,
  // nothing done, when the room cannot be kept.
  WholeCut(IAPDocument* document, IAPNode* parent, IAPNode* node, int index);
  ~WholeCut();
  WholeCut(const WholeCut&) = delete;
  WholeCut& operator=(const WholeCut&) = delete;

  // The cut is whole: the node stays off.
  void Keep();

 private:
  CComPtr<IAPDocument> m_document;
  CComPtr<IAPNode> m_parent, m_node;
  int m_index;
  std::unique_ptr<char[]> m_room;
  bool m_kept = false;
};
