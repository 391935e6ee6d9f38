/*
 * Numbers the document's nodes by a depth-first walk over an explicit stack, then answers
 * questions of order from the spans it recorded. Build must have returned true before the answers
 * count: it empties the map first, and a failed walk leaves only part of it filled.
 */
#include "model/QXDocumentOrder.h"

#include <vector>

#include "model/ModelWalk.h"

bool QXDocumentOrder::Build(IAPDocument* document) {
  m_numbers.clear();
  CComPtr<IAPPointerList> roots = qx::model::NewPointerList();
  int length = 0;
  if (!document || !roots || FAILED(document->GetRoots(roots)) || FAILED(roots->GetLength(&length))) return false;
  // Entries with leave set close a node's span once its subtree is done.
  struct Entry {
    CComPtr<IAPNode> node;
    IUnknown* leave;
  };
  std::vector<Entry> stack;
  // Pushed last to first, so that the first root is popped first; the children below follow the
  // same rule.
  for (int i = length - 1; i >= 0; --i) {
    CComPtr<IAPNode> root;
    if (FAILED(roots->GetElement(i, IID_IAPNode, reinterpret_cast<void**>(&root))) || !root) return false;
    stack.push_back({root, nullptr});
  }
  long next = 0;
  while (!stack.empty()) {
    Entry entry = std::move(stack.back());
    stack.pop_back();
    if (entry.leave) {
      // Popped only after the whole subtree. A root with two leaves gets first 0, the leaves 1 and
      // 2, and its end becomes 3.
      m_numbers[entry.leave].end = next;
      continue;
    }
    // The document keeps its nodes alive: the map holds plain identities.
    IUnknown* id = qx::Identity(entry.node.p).p;
    // A node met again keeps its first number and is not walked again.
    if (!m_numbers.emplace(id, Span{next, next + 1}).second) continue;
    ++next;
    stack.push_back({nullptr, id});
    int count = 0;
    if (FAILED(document->GetNumChildren(entry.node, &count))) return false;
    for (int i = count - 1; i >= 0; --i) {
      CComPtr<IAPNode> child;
      if (FAILED(document->GetChild(entry.node, i, &child)) || !child) return false;
      stack.push_back({child, nullptr});
    }
  }
  return true;
}

const QXDocumentOrder::Span* QXDocumentOrder::Find(IUnknown* element) const {
  auto it = m_numbers.find(qx::Identity(element).p);
  return it == m_numbers.end() ? nullptr : &it->second;
}

long QXDocumentOrder::NumberOf(IUnknown* element) const {
  const Span* span = Find(element);
  return span ? span->first : -1;
}

bool QXDocumentOrder::Precedes(IUnknown* a, IUnknown* b) const {
  const Span *sa = Find(a), *sb = Find(b);
  return sa && sb && sa->first < sb->first;
}

bool QXDocumentOrder::PrecedesEnd(IUnknown* a, IUnknown* b) const {
  const Span *sa = Find(a), *sb = Find(b);
  // With b spanning 0 to 3, an a numbered 2 passes and one numbered 3 does not.
  return sa && sb && sa->first < sb->end;
}
