#pragma once
// One numbering of the document's nodes in document order (depth first,
// children in order, each node at its first visit): an element comes before
// another when its number is lower. A paste asks this for every pair it
// judges, so it is made once per paste instead of a preceding-elements list
// per pair.
#include <unordered_map>

#include "com/ptr.h"
#include "procmodel/procmodel.h"

class QXDocumentOrder {
 public:
  // Numbers every node under the document's roots; false when the roots or
  // a child cannot be read.
  bool Build(IAPDocument* document);
  // The element's number, -1 for an element outside the process.
  long NumberOf(IUnknown* element) const;
  // True when a is in the process and comes before b (b may be outside).
  bool Precedes(IUnknown* a, IUnknown* b) const;
  // True when a is in the process and comes before whatever follows b's
  // subtree: before b, b itself or below it.
  bool PrecedesEnd(IUnknown* a, IUnknown* b) const;

 private:
  struct Span {
    long first;  // the node's number
    long end;    // one past the last number below it
  };
  const Span* Find(IUnknown* element) const;
  std::unordered_map<IUnknown*, Span> m_numbers;  // by identity
};
