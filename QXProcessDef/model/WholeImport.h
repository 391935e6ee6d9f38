#pragma once
// An import comes in whole or not at all. Everything an import makes goes
// after the children its node has when the import starts (its nodes are
// appended, with whatever they hold below them); unless the import keeps
// them, those children are taken out again however the import ends: a
// model call that fails, or memory that runs out, the guard going as the
// exception passes on to the command's end (RunCommand). A paste is an
// import of one node that goes anywhere among the children: that node
// alone is detached again. What an import changes beside its nodes (a
// search path it extends, what a paste did to the node it places) is given
// back with them through AlsoUndo. The take-out never throws.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "com/ptr.h"
#include "procmodel/procmodel.h"

class WholeImport {
 public:
  // Memory kept from the start for the take-out, given back before it: the
  // tree's handling of each node that goes needs some, and the import may
  // have left none.
  static constexpr std::size_t kTakeOutRoom = 256 * 1024;

  // Throws std::bad_alloc, nothing made yet, when the room cannot be kept.
  WholeImport(IAPDocument* document, IAPNode* parent);
  // What comes in is node alone, placed among the parent's children.
  WholeImport(IAPDocument* document, IAPNode* parent, IAPNode* node);
  ~WholeImport();
  WholeImport(const WholeImport&) = delete;
  WholeImport& operator=(const WholeImport&) = delete;

  // False when the node's children could not be counted (or no node was
  // given to place): the import cannot be guarded and must not start.
  bool Started() const { return m_before >= 0; }
  // Run after the nodes are out, the last given first; it must not throw.
  void AlsoUndo(std::function<void()> undo);
  // The import is whole: what it made stays.
  void Keep();
  // Takes out what the import made so far (once).
  void TakeOut() noexcept;

 private:
  CComPtr<IAPDocument> m_document;
  CComPtr<IAPNode> m_parent;
  CComPtr<IAPNode> m_node;
  int m_before = -1;
  bool m_done = false;
  std::unique_ptr<char[]> m_room;
  std::vector<std::function<void()>> m_undo;
};
