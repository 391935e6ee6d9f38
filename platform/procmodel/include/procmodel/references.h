#pragma once
// The references of a document that lead out of its process: from an
// element of the process (an operation, a measurement, a constraint, a
// datum, a DRF, a tolerance) to an element that is in no part of it. A
// saved document carries such targets as elements of nothing.
#include <vector>

#include "com/ptr.h"
#include "procmodel/procmodel.h"

namespace qx::procmodel {

struct OutsideReference {
  CComPtr<IAPElement> from;  // the referring element
  CComPtr<IAPElement> to;    // the element it names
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

}  // namespace qx::procmodel
