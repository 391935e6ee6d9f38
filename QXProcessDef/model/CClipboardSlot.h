#pragma once
// The clipboard slot of a process tree: the node cut out of the document or
// the detached copy of one, with its former parent, the copy flag and, for
// a copied assembly, the operations of its source in walk order. A copy is
// made whole here (its parts' tolerances on the copy's own DRFs, its
// operations' constraints, its custom operations' references and values),
// and a pasted assembly copy's operations are linked to the copy's own
// features. The slot's node is outside the process: whatever it holds of
// the document hears a removal by the document's own rule (a constraint
// on a deleted feature leaves its operation whole, a tolerance on a deleted
// DRF cites an empty one), as the process does.
#include <functional>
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
  const std::vector<CComPtr<IAPNode>>& SourceOperations() const { return m_sourceOperations; }
  // Whether the node is the slot's or below it.
  bool Holds(IAPNode* node) const;
  // The name of an element the slot holds, said as such: "Mount Cover
  // (copied, not yet pasted)", "(cut, not yet pasted)".
  std::string Marked(const std::string& name) const;

  // Takes node off its parent and holds it; the node held so far is
  // released (its failure only drops it). false, the slot as it was, when
  // the node could not be taken off.
  bool Cut(IAPDocument* document, IAPNode* node, IAPNode* parent);
  // Holds the model's copy of source, made whole (the fix-ups' own results
  // do not count); the slot must be empty. false, and the slot empty, when
  // the copy could not be made; memory that runs out leaves no copy half
  // made in the slot.
  bool Copy(IAPDocument* document, IAPNode* source, IAPNode* parent);
  // Empties the slot: a cut node leaves the process as a deleted node does,
  // a copy lets go of the constraints and references that name the
  // document's elements. false (the slot kept) on a failure.
  bool Release(IAPDocument* document);
  // The node was placed in the document: the slot lets go of it.
  void Placed();

  // The operations of a placed assembly copy onto the copy's own features,
  // each paired with the source operation of the same place in the walk.
  void RelinkCopiedOperations(IAPDocument* document, IAPNode* copy) const;
  // What the relinking of copy will add to its operations (constraints,
  // keyed references, values) taken away again: the copy as it is now.
  static std::function<void()> RelinkTakeBack(IAPNode* copy);

 private:
  void Forget();
  // The fix-ups of a copy.
  static HRESULT FixupCopiedAssembly(IAPDocument* document, IAPNode* source, IAPNode* copy);
  static bool FixupCopiedPartDrfs(IAPPart* source, IAPPart* copy);
  static HRESULT CopyOperationConstraints(IAPDocument* document, IAPNode* source, IAPNode* copy);
  static HRESULT CopyCustomOperationData(IAPNode* source, IAPNode* copy);
  void CollectSourceOperations(IAPNode* node);

  CComPtr<IAPNode> m_node;
  CComPtr<IAPNode> m_parent;
  int m_copy = 0;
  std::vector<CComPtr<IAPNode>> m_sourceOperations;
};
