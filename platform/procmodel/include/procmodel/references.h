#pragma once
// The references of a document that lead out of its process: from an
// element of the process (an operation, a measurement, a constraint, a
// datum, a DRF, a tolerance) to an element that is in no part of it. A
// saved document carries such targets as elements of nothing. And the
// references that lead forward: from an operation to a feature of a part
// that comes after the operation in the process.
#include <vector>

#include "com/ptr.h"
#include "procmodel/procmodel.h"

namespace qx::procmodel {

struct OutsideReference {
  CComPtr<IAPElement> from;  // the referring element
  CComPtr<IAPElement> to;    // the element it names
  // The node that holds the referring element: the element itself when it
  // is a node, else its owner (the operation of a constraint, the feature
  // of a tolerance, the part of a datum or DRF).
  CComPtr<IAPNode> holder;
};

// In the process: the nodes under the document's roots, the document's
// default elements, and what each of them owns (tolerances, datums, DRFs,
// constraints). The references are the links a save writes. Each
// (from, to) pair once, in document order of the referring elements; empty
// for a document that is not this component's. Nodes of alsoInside count
// as in the process with their subtrees (a node cut out of the tree that
// waits to be placed again).
std::vector<OutsideReference> FindOutsideReferences(IAPDocument* document,
                                                    const std::vector<IAPNode*>& alsoInside = {});

struct LateReference {
  CComPtr<IAPElement> from;    // a constraint, or a custom operation
  CComPtr<IAPElement> to;      // the feature it names
  CComPtr<IAPNode> operation;  // the operation that uses the feature
  CComPtr<IAPNode> part;       // the feature's part, placed after it
};

// The references from the operations of the process (through their
// constraints, or a custom operation's own references) to features of a
// part that comes after the operation in the tree's order (a node before
// the nodes below it, siblings in their order; a node under several
// parents where it first shows). Each (from, to) pair once, in document
// order of the operations; empty for a document that is not this
// component's.
std::vector<LateReference> FindLateReferences(IAPDocument* document);

}  // namespace qx::procmodel
