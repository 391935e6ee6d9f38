#pragma once
// The clipboard slot of a process tree: the node cut out of the document or
// the detached copy of one, with its former parent and the copy flag. A
// copy is whole from the moment it is made: its parts' tolerances on the
// copy's own DRFs, its operations' constraints, its custom operations'
// references and values, and inside a copied assembly each of them on the
// copy's own features wherever the source named a feature of the copied
// subtree. A paste only places it. The slot's node is outside the process:
// whatever it holds of the document hears a removal by the document's own
// rule (a constraint on a deleted feature leaves its operation whole, a
// tolerance on a deleted DRF cites an empty one), as the process does.
//
// Cut, Copy and Release are whole: one that fails (a model call refused,
// memory that runs out) leaves the slot and the document as they were.
#include <string>
#include <vector>

#include "com/ptr.h"
#include "procmodel/procmodel.h"

class CClipboardSlot {
 public:
  IAPNode* Node() const { return m_node; }
  IAPNode* Parent() const { return m_parent; }
  // 1 for a copy, 0 for a cut node (and, with no node, as the last command
  // left it).
  int CopyFlag() const { return m_copy; }
  // Whether the node is the slot's or below it.
  bool Holds(IAPNode* node) const;
  // The name of an element the slot holds, said as such: "Mount Cover
  // (copied, not yet pasted)", "(cut, not yet pasted)".
  std::string Marked(const std::string& name) const;

  // Takes node off parent and holds it in place of what the slot held
  // (released). false, the slot and the document as they were (the node
  // back in its place), when the node could not be taken off or what the
  // slot held could not be released.
  bool Cut(IAPDocument* document, IAPNode* node, IAPNode* parent);
  // Holds the model's copy of source, made whole (the fix-ups' own results
  // do not count), in place of what the slot held (released). false, the
  // slot and the document as they were, when the copy could not be made or
  // what the slot held could not be released.
  bool Copy(IAPDocument* document, IAPNode* source, IAPNode* parent);
  // Empties the slot: a cut node leaves the process as a deleted node does,
  // a copy lets go of the constraints and references it holds. false (the
  // slot kept) on a failure.
  bool Release(IAPDocument* document);
  // The node was placed in the document: the slot lets go of it.
  void Placed();

  // Moves the tolerances of a model copy of a part's features (upper and
  // lower frames) from the source part's DRFs to the copy's own at the same
  // index. false when a child or a composite kind could not be read.
  static bool RelinkCopiedPartDrfs(IAPPart* source, IAPPart* copy);

 private:
  void Forget();

  CComPtr<IAPNode> m_node;
  CComPtr<IAPNode> m_parent;
  int m_copy = 0;
  // The operations and custom operations of a held copy that hold
  // constraints or references, listed as they were given them: letting go
  // of the copy walks this list and needs no memory.
  std::vector<CComPtr<IUnknown>> m_holders;
};
