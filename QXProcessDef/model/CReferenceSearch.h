#pragma once
// The search for the references that stand against a delete or a paste,
// the lines a confirmation shows for them, and the removal of those the
// person confirmed. The clipboard slot's node is searched as the process
// is (it refers to the document's elements as the process does), and what
// it holds is said as the slot's in the lines. A search that cannot read
// the model fails, why saying what could not be read; it is never taken
// as an answer. Each search is linear in the elements it looks at.
#include <functional>
#include <string>
#include <vector>

#include "com/ptr.h"
#include "model/QXReferenceMap.h"
#include "procmodel/procmodel.h"

class CClipboardSlot;

class CReferenceSearch {
 public:
  // What the search collects of an element and its subtree.
  enum Category : long { kAssembly = 1, kFeature = 4, kOperation = 5 };

  // The slot may be null (nothing waits to be placed).
  CReferenceSearch(IAPDocument* document, const CClipboardSlot* slot) : m_document(document), m_slot(slot) {}

  // The pairs of element's subtree, children before the element: Assembly
  // and Feature collect the references into it (constraints a held
  // operation has, custom operations, and with Feature the datums of its
  // features), Operation the features its constraints name.
  bool CollectReferences(IAPElement* element, long category, QXReferenceMap* out, std::string* why = nullptr) const;
  // The pairs that stand against deleting element: references held by
  // what leaves with it do not count.
  bool FindAffectedElements(IAPElement* element, QXReferenceMap* affected, bool* nothingAffected,
                            std::string* why = nullptr) const;
  // The same for deleting every node of elements at once, in one walk of
  // the document: the references from what stays behind (in the process or
  // in the slot) into what leaves (constraints of operations, custom
  // operations, datums of features that leave, and as (tolerance, DRF)
  // pairs the geometric tolerances whose DRF or lower DRF belongs to a
  // part that leaves). affects[i]: whether a pair is into what leaves with
  // elements[i].
  bool FindAffectedElements(const std::vector<CComPtr<IAPElement>>& elements, QXReferenceMap* affected,
                            std::vector<bool>* affects, std::string* why = nullptr) const;
  // The references the slot's node would break at its new position: next
  // to the reference sibling (after it, or before it), or inside the
  // reference when it is the empty parent (inside).
  bool FindPasteAffectedElements(IAPElement* pasted, IAPElement* reference, bool inside, bool after,
                                 QXReferenceMap* affected, bool* nothingAffected, std::string* why = nullptr) const;
  // A line for each referring element (a constraint as its operation),
  // each once, in the document's order, named as a path names it: a node
  // by its compound name, a tolerance by its feature's and its name (an
  // unnamed one by its kind, as the tree shows it), a datum by its part's
  // and its label; what
  // the slot holds marked as the slot's, after the rest.
  bool ReferrerLines(const QXReferenceMap& pairs, std::vector<std::string>* lines, std::string* why = nullptr) const;
  // Removes the confirmed constraint and datum references from the model (a
  // constraint as a whole, once); takeBack receives, before the first goes,
  // what puts back those that went as they were, in their order, however
  // the removal ends. false at the first removal refused.
  bool RemoveReferences(const QXReferenceMap& pairs, std::function<void()>* takeBack) const;
  // Points each listed tolerance's DRF (or lower DRF) at an empty DRF of its
  // own part; other pairs are left alone. The pairs are of document's
  // elements.
  static bool ClearDrfReferences(IAPDocument* document, const QXReferenceMap& pairs);

 private:
  IAPDocument* m_document;
  const CClipboardSlot* m_slot;
};
