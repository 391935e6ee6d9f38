#pragma once
// A paste of the clipboard slot's node into the document, whole or none of
// itself. Begun before anything of it changes (the tree's child rule may
// rename the node): the node's name then is its own again unless the paste
// ends whole. Once placing starts, whatever it does (the confirmed
// references taken off, a point's tolerances, the node placed) is taken
// back however the paste ends (a model call refused, memory that runs out,
// in the views' handling of the node too), and the slot holds the node as
// it did. A copy is whole in the slot: placing it links nothing anew.
#include <memory>
#include <string>

#include "com/ptr.h"
#include "model/QXReferenceMap.h"
#include "procmodel/procmodel.h"

class CClipboardSlot;
class CReferenceSearch;
class WholeImport;

class CPasteEdit {
 public:
  CPasteEdit(IAPDocument* document, CClipboardSlot& slot);
  ~CPasteEdit();
  CPasteEdit(const CPasteEdit&) = delete;
  CPasteEdit& operator=(const CPasteEdit&) = delete;

  // The slot holds a node whose name could be read.
  bool Started() const { return m_started; }
  // Takes off the confirmed references, then places the node under parent
  // after reference (before it unless after; appended without one). A
  // point placed under a feature carries no tolerances. false when the
  // model refused a step (what was done is taken back as the paste ends).
  bool Place(IAPNode* parent, IAPNode* reference, bool after, const QXReferenceMap& confirmed,
             const CReferenceSearch& search);
  // The paste is whole: what it did stays, and the slot lets go of the
  // node.
  void Keep();

 private:
  CComPtr<IAPDocument> m_document;
  CClipboardSlot& m_slot;
  CComPtr<IAPNode> m_node;
  CComPtr<IAPElement> m_element;
  std::string m_name;
  bool m_started = false;
  bool m_kept = false;
  std::unique_ptr<WholeImport> m_guard;
};
