#pragma once
// The two limits of a process document's tree, the ones its reader keeps,
// so that every document a save writes opens again: nodes nest at most
// AP_MAX_NODE_DEPTH levels deep, and nodes shared by several parents (each
// shown once under every item of each parent) show as at most
// kMaxSharedItems tree items beyond the nodes themselves. Every command
// that makes or moves nodes measures what it would bring in and asks here
// before it changes anything, so that an import is refused whole.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "com/ptr.h"
#include "procmodel/procmodel.h"

class QXTreeLimits {
 public:
  static constexpr std::uint64_t kMaxSharedItems = 1000000;

  // What a command would bring in under one parent.
  struct Growth {
    std::uint64_t levels = 0;  // nodes on the longest path down, the top included
    std::uint64_t items = 0;   // tree items it shows as under one item of the parent
    std::uint64_t nodes = 0;   // the nodes themselves
    // Of the document's own nodes (one held for a paste), those the
    // process shows already are none to add; empty for new nodes.
    std::unordered_set<IUnknown*> own;
    bool showsAlready = false;  // one of own may show already
  };
  // New nodes, none shared: levels deep, count in all.
  static Growth NewNodes(std::uint64_t levels, std::uint64_t count);
  // A node and everything below it: of this document (ownNodes, a node
  // held for a paste) or of another (an import). False when a node
  // cannot be read.
  static bool Measure(IAPNode* top, bool ownNodes, Growth* out);

  // Empty when growth under parent keeps both limits, else why not:
  // refused ("The part cannot be added there") and the limit passed. A
  // tree that cannot be read is refused too.
  static std::string Refusal(IAPDocument* document, IAPNode* parent, const Growth& growth,
                             const std::string& refused);
  // The same for what one command brings in under several parents at
  // once (new nodes each).
  struct Placement {
    CComPtr<IAPNode> parent;
    Growth growth;
  };
  static std::string Refusal(IAPDocument* document, const std::vector<Placement>& placements,
                             const std::string& refused);
};
