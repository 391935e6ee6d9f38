#include "tree/QXTreeLimits.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "common/ComObjects.h"

namespace {

// Counts past which nothing more is told apart: far above the limits.
constexpr std::uint64_t kSaturated = std::uint64_t{1} << 62;

std::uint64_t Sum(std::uint64_t a, std::uint64_t b) { return std::min(a + b, kSaturated); }
std::uint64_t Product(std::uint64_t a, std::uint64_t b) {
  return a != 0 && b > kSaturated / a ? kSaturated : std::min(a * b, kSaturated);
}

// A node's measure along one direction (down its children or up its
// parents): how many nodes its longest path holds, itself included, and a
// count the direction adds up (tree items below, paths up to a top).
struct Mark {
  bool done = false;
  std::uint64_t height = 0;
  std::uint64_t count = 0;
};

// Walks from the start along links, each node once, without a call a level
// (trees may be deep). A node's count is ends when it has no links, else
// own plus its links' counts; its links come from links(node, index).
// False when a link cannot be read.
template <class Count, class Link>
bool Walk(IAPNode* start, std::unordered_map<IUnknown*, Mark>& marks, Count count, Link link,
          std::uint64_t own, std::uint64_t ends, Mark* out) {
  struct Open {
    CComPtr<IAPNode> node;
    IUnknown* id;
    int count;
    int next;
  };
  std::vector<Open> open;
  // The document keeps its nodes alive: marks are kept by plain identity.
  const auto begin = [&](IAPNode* node, IUnknown* id) {
    int links = 0;
    if (FAILED(count(node, &links))) return false;
    marks[id];
    open.push_back({node, id, links, 0});
    return true;
  };
  IUnknown* first = qx::Identity(start).p;
  if (auto known = marks.find(first); known != marks.end() && known->second.done) {
    *out = known->second;
    return true;
  }
  if (!begin(start, first)) return false;
  while (!open.empty()) {
    Open& at = open.back();
    if (at.next < at.count) {
      CComPtr<IAPNode> next;
      if (FAILED(link(at.node.p, at.next++, &next)) || !next) return false;
      IUnknown* id = qx::Identity(next.p).p;
      auto known = marks.find(id);
      // A node met again before it is done is its own ancestor.
      if (known != marks.end()) {
        if (!known->second.done) return false;
        continue;
      }
      if (!begin(next, id)) return false;
      continue;
    }
    Mark mark{true, 1, at.count == 0 ? ends : own};
    for (int i = 0; i < at.count; ++i) {
      CComPtr<IAPNode> next;
      if (FAILED(link(at.node.p, i, &next)) || !next) return false;
      const Mark& below = marks[qx::Identity(next.p).p];
      mark.height = std::max(mark.height, below.height + 1);
      mark.count = Sum(mark.count, below.count);
    }
    marks[at.id] = mark;
    open.pop_back();
  }
  *out = marks[first];
  return true;
}

// Down the children: the tree items a node shows as, itself included.
bool Down(IAPNode* start, std::unordered_map<IUnknown*, Mark>& marks, Mark* out) {
  return Walk(
      start, marks, [](IAPNode* n, int* c) { return n->GetNumChildren(c); },
      [](IAPNode* n, int i, IAPNode** c) { return n->GetChild(i, c); }, 1, 1, out);
}

// Up the parents: the items a node shows as (one for each path up to a
// top), and the levels from the top down to it.
bool Up(IAPNode* start, Mark* out) {
  std::unordered_map<IUnknown*, Mark> marks;
  return Walk(
      start, marks, [](IAPNode* n, int* c) { return n->GetNumParents(c); },
      [](IAPNode* n, int i, IAPNode** p) { return n->GetParent(i, p); }, 0, 1, out);
}

std::string UnreadRefusal(const std::string& refused) { return refused + ": the process tree cannot be read."; }

std::string DepthRefusal(const std::string& refused) {
  return refused + ": the process tree would nest more than " + std::to_string(AP_MAX_NODE_DEPTH) + " levels deep.";
}

std::string SharingRefusal(const std::string& refused) {
  return refused + ": nodes shared by several parents would show as more than " +
         std::to_string(QXTreeLimits::kMaxSharedItems) + " tree items beyond the nodes themselves.";
}

}  // namespace

QXTreeLimits::Growth QXTreeLimits::NewNodes(std::uint64_t levels, std::uint64_t count) {
  Growth growth;
  growth.levels = levels;
  growth.items = count;
  growth.nodes = count;
  return growth;
}

bool QXTreeLimits::Measure(IAPNode* top, bool ownNodes, Growth* out) {
  *out = Growth{};
  if (!top) return false;
  std::unordered_map<IUnknown*, Mark> marks;
  Mark mark;
  if (!Down(top, marks, &mark)) return false;
  out->levels = mark.height;
  out->items = mark.count;
  out->nodes = marks.size();
  if (!ownNodes) return true;
  // A node held keeps its other parents: it, or one below it with a
  // parent outside, may already show in the process.
  int parents = 0;
  if (FAILED(top->GetNumParents(&parents))) return false;
  out->showsAlready = parents > 0;
  out->own.reserve(marks.size());
  for (const auto& [id, m] : marks) out->own.insert(id);
  const CComPtr<IUnknown> topId = qx::Identity(top);
  for (IUnknown* id : out->own) {
    if (out->showsAlready) break;
    CComPtr<IAPNode> node = qx::As<IAPNode>(id);
    int count = 0;
    if (!node || FAILED(node->GetNumParents(&count))) return false;
    if (id != topId.p && count != 1) out->showsAlready = true;
  }
  return true;
}

std::string QXTreeLimits::Refusal(IAPDocument* document, IAPNode* parent, const Growth& growth,
                                  const std::string& refused) {
  std::vector<Placement> one(1);
  one[0].parent = parent;
  one[0].growth = growth;
  return Refusal(document, one, refused);
}

std::string QXTreeLimits::Refusal(IAPDocument* document, const std::vector<Placement>& placements,
                                  const std::string& refused) {
  if (!document) return UnreadRefusal(refused);
  std::uint64_t added = 0;
  bool plain = true;
  for (const Placement& p : placements) {
    Mark above;
    if (!p.parent || !Up(p.parent, &above)) return UnreadRefusal(refused);
    if (above.height + p.growth.levels > static_cast<std::uint64_t>(AP_MAX_NODE_DEPTH)) return DepthRefusal(refused);
    added = Sum(added, Product(above.count, p.growth.items));
    // Under a parent shown once, nodes none of which shows yet and none
    // shared among themselves show once each.
    plain = plain && above.count <= 1 && p.growth.items == p.growth.nodes && !p.growth.showsAlready;
  }
  if (plain) return {};
  // Otherwise the whole tree as it is now, and what it would become.
  CComPtr<IAPPointerList> roots = qx::NewPointerList();
  int length = 0;
  if (!roots || FAILED(document->GetRoots(roots)) || FAILED(roots->GetLength(&length))) return UnreadRefusal(refused);
  std::unordered_map<IUnknown*, Mark> marks;
  std::uint64_t items = 0;
  for (int i = 0; i < length; ++i) {
    CComPtr<IAPNode> root;
    Mark mark;
    if (FAILED(roots->GetElement(i, IID_IAPNode, reinterpret_cast<void**>(&root))) || !root ||
        !Down(root, marks, &mark))
      return UnreadRefusal(refused);
    items = Sum(items, mark.count);
  }
  std::uint64_t nodes = marks.size();
  for (const Placement& p : placements) {
    if (p.growth.own.empty()) {
      nodes = Sum(nodes, p.growth.nodes);
    } else {
      for (IUnknown* id : p.growth.own) nodes += marks.count(id) ? 0 : 1;
    }
  }
  items = Sum(items, added);
  if (items >= kSaturated || items - std::min(items, nodes) > kMaxSharedItems) return SharingRefusal(refused);
  return {};
}
