#include "document.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "com/bstr.h"
#include "elements.h"
#include "text_digest.h"
#include "xml_writer.h"

namespace qx::procmodel {
namespace {

constexpr int kAppend = INT_MAX;

// Room for one more element, grown as push_back grows it (by half again
// or more), so that making room first costs no more than the push.
template <class T>
void RoomForOneMore(std::vector<T>& list) {
  if (list.size() < list.capacity()) return;
  list.reserve(std::max<std::size_t>(4, list.size() + list.size() / 2 + 1));
}

IAPElement* ElementItf(ElementBase* e) { return static_cast<IAPElement*>(static_cast<IAPElement6*>(e)); }

Document* AsDocument(IAPDocument* d) { return d ? dynamic_cast<Document*>(d) : nullptr; }

// The element that decides whether a non-node element leaves with a subtree.
ElementBase* OwnerNode(ElementBase* e) {
  switch (e->kind()) {
    case Kind::Constraint:
      return static_cast<ConstraintElement*>(e)->operation();
    case Kind::SizeTolerance:
    case Kind::GdtTolerance:
      return static_cast<ToleranceElement*>(e)->owner();
    case Kind::Datum:
      return static_cast<DatumElement*>(e)->owner();
    case Kind::Drf:
      return static_cast<DrfElement*>(e)->owner();
    default:
      return e;
  }
}

// The part a node belongs to: the nearest part up its first parents.
ElementBase* PartOf(ElementBase* node) {
  for (ElementBase* n = node; n; n = n->parents().empty() ? nullptr : n->parents()[0])
    if (n->kind() == Kind::Part) return n;
  return nullptr;
}

}  // namespace

Document::~Document() {
  // Sinks first: they may hold elements of this document only through it.
  sinks_.clear();
  elements_.clear();
}

void detail::CallMayChange(const ElementBase* element) noexcept { element->doc()->CountAgain(element); }

ElementBase* Document::NewElement(Kind kind) {
  auto id = static_cast<std::uint32_t>(elements_.size() + 1);
  elements_.push_back(MakeElement(this, kind, id));
  return elements_.back().get();
}

void Document::Notify(unsigned short event, ElementBase* element, const IID* changed, bool kept) {
  // Whatever changed may write more now.
  CountAgain(element);
  // Told without a copy of the list: memory that runs out can come
  // between no change and its telling. The sinks there when it starts are
  // told; one that unregisters meanwhile leaves a null in its place (not
  // told), and the nulls go once the outermost telling ends, however it
  // ends.
  struct Telling {
    Document& doc;
    explicit Telling(Document& d) : doc(d) { ++doc.telling_; }
    ~Telling() {
      if (--doc.telling_ == 0)
        doc.sinks_.erase(std::remove_if(doc.sinks_.begin(), doc.sinks_.end(), [](const auto& s) { return !s; }),
                         doc.sinks_.end());
    }
  } telling(*this);
  const std::size_t count = sinks_.size();
  for (std::size_t i = 0; i < count && i < sinks_.size(); ++i) {
    const CComPtr<IAPDocEventSink> s = sinks_[i];  // held while told
    if (!s) continue;
    auto tell = [&] {
      if (changed)
        s->Notify(event, ElementItf(element), sizeof(IID), reinterpret_cast<const unsigned char*>(changed));
      else
        s->Notify(event, ElementItf(element), 0, nullptr);
    };
    try {
      tell();
    } catch (const std::bad_alloc&) {
      if (!kept || !tellingRoom_) throw;
      tellingRoom_.reset();
      tell();
    }
  }
}

// ---- tree changes ------------------------------------------------------------

namespace {

// The nodes on the longest path from node along links (children or
// parents), node included, counted no further than past limit. Each node's
// count is kept once known; shared nodes are not walked twice.
template <class Links>
std::size_t LongestPath(ElementBase* node, std::size_t limit, Links links) {
  if (links(node).empty()) return 1;
  std::unordered_map<const ElementBase*, std::size_t> known;
  std::vector<std::pair<ElementBase*, std::size_t>> open{{node, 0}};
  while (!open.empty()) {
    auto& [n, next] = open.back();
    const std::vector<ElementBase*>& list = links(n);
    if (next < list.size() && open.size() <= limit) {
      ElementBase* m = list[next++];
      if (!known.count(m)) open.emplace_back(m, 0);
      continue;
    }
    std::size_t longest = 0;
    for (ElementBase* m : list)
      if (auto it = known.find(m); it != known.end()) longest = std::max(longest, it->second);
    // Past the limit the count stops: deeper is just as refused.
    known[n] = std::min(longest + 1, limit + 1);
    open.pop_back();
  }
  return known[node];
}

// Whether a link of child under parent (a new root when null) may make
// nodes show as more tree items than there are nodes: only when parent
// shows more than once, or something of child's subtree shows already (a
// node with a parent besides the one it has in the subtree). Otherwise the
// subtree's nodes come in once each.
bool MayShareMore(ElementBase* parent, ElementBase* child) {
  for (ElementBase* n = parent; n; n = n->parents().empty() ? nullptr : n->parents()[0])
    if (n->parents().size() > 1) return true;
  if (!child->parents().empty()) return true;
  std::vector<ElementBase*> open{child};
  while (!open.empty()) {
    ElementBase* n = open.back();
    open.pop_back();
    for (ElementBase* c : n->children()) {
      if (c->parents().size() != 1) return true;
      open.push_back(c);
    }
  }
  return false;
}

}  // namespace

std::size_t Document::LevelsDown(ElementBase* node, std::size_t limit) {
  return LongestPath(node, limit, [](ElementBase* n) -> const std::vector<ElementBase*>& { return n->children(); });
}

std::size_t Document::LevelsUp(ElementBase* node, std::size_t limit) {
  return LongestPath(node, limit, [](ElementBase* n) -> const std::vector<ElementBase*>& { return n->parents(); });
}

HRESULT Document::Link(ElementBase* parent, ElementBase* child, int insertAfter) {
  if (!Owns(child) || !child->isNode()) return E_INVALIDARG;
  if (parent && (!Owns(parent) || !parent->isNode())) return E_INVALIDARG;
  std::vector<ElementBase*>& list = parent ? parent->children() : roots_;
  // A child of this parent lists it among its (few) parents.
  if (parent ? std::find(child->parents().begin(), child->parents().end(), parent) != child->parents().end()
             : std::find(roots_.begin(), roots_.end(), child) != roots_.end())
    return E_FAIL;
  if (!parent) {
    if (!child->parents().empty()) return E_FAIL;  // a root has no parents
  } else {
    if (std::find(roots_.begin(), roots_.end(), child) != roots_.end()) return E_FAIL;
    // The child may not be the parent or one of its ancestors. A child
    // without children of its own is an ancestor of nothing, which spares
    // the walk up a deep parent's chain for every new leaf.
    if (child == parent) return E_FAIL;
    std::vector<ElementBase*> stack;
    if (!child->children().empty()) stack.push_back(parent);
    std::unordered_set<ElementBase*> seen;
    while (!stack.empty()) {
      ElementBase* n = stack.back();
      stack.pop_back();
      if (n == child) return E_FAIL;
      if (!seen.insert(n).second) continue;
      for (ElementBase* p : n->parents()) stack.push_back(p);
    }
  }
  if (insertAfter != kAppend && (insertAfter < -1 || insertAfter >= static_cast<int>(list.size())))
    return E_INVALIDARG;
  // Every document a save writes reads again: no path of nodes through the
  // new link is longer than a read takes.
  if (parent && LevelsDown(child, kMaxNodeDepth) + LevelsUp(parent, kMaxNodeDepth) > kMaxNodeDepth) return E_FAIL;
  // Nor do the nodes shared by several parents show as more tree items
  // than a read takes: the link is tried out, and the tree measured.
  // Room for both sides first: memory that runs out leaves neither, never
  // a child its parent lists that does not know the parent.
  RoomForOneMore(list);
  if (parent) RoomForOneMore(child->parents());
  if (MayShareMore(parent, child)) {
    list.push_back(child);
    if (parent) child->parents().push_back(parent);
    struct Untried {
      std::vector<ElementBase*>& list;
      ElementBase* parent;
      ElementBase* child;
      ~Untried() {
        list.pop_back();
        if (parent) child->parents().pop_back();
      }
    };
    TreeShape shape;
    {
      const Untried untried{list, parent, child};
      shape = ShapeOf(roots_);
    }
    if (shape.items - shape.nodes > kMaxSharedItems) return E_FAIL;
  }
  if (insertAfter == kAppend)
    list.push_back(child);
  else
    list.insert(list.begin() + (insertAfter + 1), child);
  if (parent) {
    child->parents().push_back(parent);
    parent->InvalidateChildIndex();
    // The parent's piece grows by the child's id in its list.
    CountLonger(parent, XmlWriter::IdsCounted(list.size()) - XmlWriter::IdsCounted(list.size() - 1));
  }
  NamesChanged();
  Notify(AP_EVENT_ADDED, child, nullptr);
  return S_OK;
}

HRESULT Document::Unlink(ElementBase* parent, ElementBase* child) {
  if (!Owns(child) || (parent && !Owns(parent))) return E_INVALIDARG;
  std::vector<ElementBase*>& list = parent ? parent->children() : roots_;
  // A parent lists a child once. Sought from the end: what leaves is most
  // often what came last (an import taken back), and the erase then moves
  // nothing either.
  auto it = std::find(list.rbegin(), list.rend(), child);
  if (it == list.rend()) return E_FAIL;
  list.erase(std::next(it).base());
  if (parent) {
    auto& ps = child->parents();
    ps.erase(std::find(ps.begin(), ps.end(), parent));
    parent->InvalidateChildIndex();
  }
  NamesChanged();
  Notify(AP_EVENT_REMOVED, child, nullptr);
  return S_OK;
}

std::vector<ElementBase*> Document::GoneSet(const std::vector<ElementBase*>& nodes) const {
  std::vector<ElementBase*> gone;
  std::unordered_set<ElementBase*> in;
  for (ElementBase* n : nodes)
    if (in.insert(n).second) gone.push_back(n);
  for (std::size_t i = 0; i < gone.size(); ++i) {
    for (ElementBase* c : gone[i]->children()) {
      if (in.count(c)) continue;
      bool all = std::all_of(c->parents().begin(), c->parents().end(), [&](ElementBase* p) { return in.count(p) > 0; });
      if (all) {
        in.insert(c);
        gone.push_back(c);
      }
    }
  }
  return gone;
}

HRESULT Document::Delete(ElementBase* node) { return Delete(std::vector<ElementBase*>{node}); }

HRESULT Document::Delete(const std::vector<ElementBase*>& nodes) {
  for (ElementBase* node : nodes)
    if (!Owns(node) || !node->isNode()) return E_INVALIDARG;
  // What leaves, and what refers to it, is worked out before anything
  // changes: memory that runs out on the way leaves the document whole.
  std::vector<ElementBase*> gone = GoneSet(nodes);
  std::unordered_set<ElementBase*> goneSet(gone.begin(), gone.end());
  // The listed nodes that leave their parents: those below another listed
  // one only there go with it, as its subtree.
  std::vector<ElementBase*> tops;
  {
    std::unordered_set<ElementBase*> seen;
    for (ElementBase* node : nodes) {
      if (!seen.insert(node).second) continue;
      const auto& ps = node->parents();
      const bool below = !ps.empty() && std::all_of(ps.begin(), ps.end(), [&](ElementBase* p) {
        return goneSet.count(p) > 0;
      });
      if (!below) tops.push_back(node);
    }
  }
  // Elements that leave with the subtree: its nodes and what they own.
  std::vector<ElementBase*> leaving = gone;
  for (ElementBase* g : gone) {
    if (g->kind() == Kind::Part) {
      auto* part = static_cast<PartElement*>(g);
      leaving.insert(leaving.end(), part->datums().begin(), part->datums().end());
    } else if (IsFeatureKind(g->kind())) {
      auto* f = static_cast<FeatureElement*>(g);
      leaving.insert(leaving.end(), f->tolerances().begin(), f->tolerances().end());
    }
  }
  // Each reference to a leaving element from one that stays.
  std::vector<std::pair<ElementBase*, ElementBase*>> references;
  for (ElementBase* g : leaving)
    for (const auto& d : g->dependents()) {
      ElementBase* owner = OwnerNode(d.first);
      if (!owner || !goneSet.count(owner)) references.emplace_back(d.first, g);
    }
  // What leaves refers to nothing that stays: its operations let go of
  // their constraints, and every other element leaving drops what it
  // names outside, so that nothing staying lists a deleted dependent.
  std::vector<ElementBase*> owned = gone;
  for (ElementBase* g : gone) g->CollectOwned(owned);
  const std::unordered_set<ElementBase*> ownedSet(owned.begin(), owned.end());
  std::vector<std::pair<ElementBase*, ElementBase*>> outward;
  std::vector<ElementBase*> links;
  for (ElementBase* e : owned) {
    if (e->kind() == Kind::Constraint) continue;
    links.clear();
    e->CollectLinks(links);
    for (ElementBase* l : links)
      if (!ownedSet.count(l)) outward.emplace_back(e, l);
  }
  // Whatever holds what leaves hears it here, wherever it is (in the
  // process, in a node cut out or copied and not yet placed): a held
  // constraint that names a leaving feature leaves its operation whole,
  // for without one of its features it constrains nothing; each
  // operation that loses one is told once.
  std::vector<ElementBase*> broken, losing;
  {
    std::unordered_set<ElementBase*> seen;
    for (const auto& [d, g] : references) {
      if (d->kind() != Kind::Constraint || !seen.insert(d).second) continue;
      ElementBase* holder = static_cast<ConstraintElement*>(d)->holder();
      if (!holder) continue;
      broken.push_back(d);
      if (seen.insert(holder).second) losing.push_back(holder);
    }
  }
  // A geometric tolerance that stays and cites a DRF of a leaving part
  // cites an empty DRF of its own part instead, the same for every such
  // tolerance of the part (its first empty one, else one made for it);
  // one in no part, an empty DRF of its own that no save writes.
  struct Recited {
    ToleranceElement* tolerance;
    ElementBase* drf;
    ElementBase* instead;
    bool made;
  };
  std::vector<Recited> recited;
  std::vector<std::pair<PartElement*, ElementBase*>> givenDrfs;
  std::vector<ElementBase*> goneDrfs;
  for (ElementBase* e : owned)
    if (e->kind() == Kind::Drf) goneDrfs.push_back(e);
  if (!goneDrfs.empty()) {
    const std::unordered_set<ElementBase*> goneDrfSet(goneDrfs.begin(), goneDrfs.end());
    std::unordered_map<ElementBase*, ElementBase*> emptyOf;
    // By index: the DRFs made on the way join the list.
    for (std::size_t i = 0, count = elements_.size(); i < count; ++i) {
      ElementBase* element = elements_[i].get();
      if (element->kind() != Kind::GdtTolerance || ownedSet.count(element)) continue;
      auto* t = static_cast<ToleranceElement*>(element);
      if (!t->owner()) continue;  // held by no feature
      ElementBase* const cites[2] = {t->drf(), t->lowerDrf()};
      for (int field = 0; field < 2; ++field) {
        ElementBase* cited = cites[field];
        // One DRF in both fields is replaced in both at once.
        if (!cited || !goneDrfSet.count(cited) || (field == 1 && cited == cites[0])) continue;
        ElementBase* part = PartOf(t->owner());
        if (part && goneSet.count(part)) part = nullptr;
        if (!part) {
          recited.push_back({t, cited, t->NeedsDrf() ? NewElement(Kind::Drf) : nullptr, true});
          continue;
        }
        auto [at, fresh] = emptyOf.try_emplace(part, nullptr);
        if (fresh) {
          auto* p = static_cast<PartElement*>(part);
          for (ElementBase* d : p->drfs())
            if (static_cast<DrfElement*>(d)->empty() && !goneDrfSet.count(d)) {
              at->second = d;
              break;
            }
          if (!at->second) {
            at->second = NewElement(Kind::Drf);
            p->RoomForDrf();
            givenDrfs.emplace_back(p, at->second);
          }
        }
        recited.push_back({t, cited, at->second, false});
      }
    }
  }

  // The parents the leaving nodes leave, each list filtered once: many
  // children of one parent (a part's points) leave in one pass over it.
  const std::unordered_set<ElementBase*> topSet(tops.begin(), tops.end());
  std::vector<ElementBase*> parents;
  {
    std::unordered_set<ElementBase*> parentSet;
    for (ElementBase* node : tops)
      for (ElementBase* p : node->parents())
        if (parentSet.insert(p).second) parents.push_back(p);
  }

  // Memory for the sinks to hear the delete (see Notify), kept before it.
  if (!tellingRoom_) tellingRoom_.reset(new char[kTellingRoom]);

  roots_.erase(std::remove_if(roots_.begin(), roots_.end(), [&](ElementBase* r) { return topSet.count(r) > 0; }),
               roots_.end());
  for (ElementBase* p : parents) {
    auto& cs = p->children();
    cs.erase(std::remove_if(cs.begin(), cs.end(), [&](ElementBase* c) { return topSet.count(c) > 0; }), cs.end());
    p->InvalidateChildIndex();
  }
  for (ElementBase* node : tops) node->parents().clear();
  NamesChanged();
  // A deleted feature is no one's default: a new feature of its kind takes
  // the next default listed, or none.
  for (std::vector<ElementBase*>* list : {&defaults_, &libraryDefaults_})
    list->erase(std::remove_if(list->begin(), list->end(), [&](ElementBase* d) { return goneSet.count(d) > 0; }),
                list->end());
  for (ElementBase* g : gone)
    if (auto* op = dynamic_cast<OperationElement*>(g)) op->LetGoOfConstraints();
  for (const auto& [e, l] : outward) e->DropReference(l);
  for (ElementBase* c : broken)
    static_cast<OperationElement*>(static_cast<ConstraintElement*>(c)->holder())->LetGoOf(c);
  for (const auto& [d, g] : references) d->DropReference(g);
  for (const auto& [part, drf] : givenDrfs) part->AdoptDrf(drf);
  for (const Recited& r : recited) r.tolerance->CiteInstead(r.drf, r.instead, r.made);

  for (ElementBase* node : tops) Notify(AP_EVENT_DELETED, node, nullptr, true);
  for (ElementBase* op : losing) Notify(AP_EVENT_CHANGED, op, &IID_IAPOperation, true);
  for (const auto& [part, drf] : givenDrfs) Notify(AP_EVENT_CHANGED, part, &IID_IAPPart, true);
  for (std::size_t i = 0; i < recited.size(); ++i)
    if (i == 0 || recited[i - 1].tolerance != recited[i].tolerance)
      Notify(AP_EVENT_CHANGED, recited[i].tolerance, &IID_IAPGdtTolerance, true);
  return S_OK;
}

namespace {

// A name as one segment of a compound name: ':' escaped, a '\' escaped only
// where it could be misread, so names without either keep their text; the
// second and later of equal-named siblings carry their ordinal.
void AppendSegment(std::string& out, const std::string& name, std::size_t ordinal) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c == ':') {
      out += "\\:";
      continue;
    }
    if (c == '\\') {
      char next = i + 1 < name.size() ? name[i + 1] : '\0';
      if (next == '\0' || next == ':' || next == '\\' || next == '#') {
        out += "\\\\";
        continue;
      }
    }
    out += c;
  }
  if (ordinal > 1) {
    out += "\\#";
    out += std::to_string(ordinal);
  }
}

// Takes the next segment off rest: its name and ordinal (1 without a mark).
// false for a malformed segment.
bool TakeSegment(std::string_view& rest, std::string& name, std::size_t& ordinal, bool& more) {
  name.clear();
  ordinal = 1;
  more = false;
  std::size_t i = 0;
  while (i < rest.size()) {
    char c = rest[i];
    if (c == ':') {
      more = true;
      rest.remove_prefix(i + 1);
      return true;
    }
    if (c == '\\' && i + 1 < rest.size()) {
      char next = rest[i + 1];
      if (next == ':' || next == '\\') {
        name += next;
        i += 2;
        continue;
      }
      if (next == '#') {
        i += 2;
        std::size_t n = 0, digits = 0;
        while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && digits < 9) {
          n = n * 10 + static_cast<std::size_t>(rest[i] - '0');
          ++i;
          ++digits;
        }
        if (digits == 0 || n < 2 || (i < rest.size() && rest[i] != ':')) return false;
        ordinal = n;
        continue;
      }
    }
    name += c;
    ++i;
  }
  rest.remove_prefix(rest.size());
  return true;
}

// The ordinal of node among equal-named nodes of a sibling list; a parent's
// child index answers at once for the first of a name.
std::size_t OrdinalIn(const std::vector<ElementBase*>& siblings, const ElementBase* node, ElementBase* parent) {
  if (parent && parent->FindChildByName(node->name()) == node) return 1;
  std::size_t ordinal = 1;
  for (const ElementBase* s : siblings) {
    if (s == node) return ordinal;
    if (s->name() == node->name()) ++ordinal;
  }
  return ordinal;
}

ElementBase* NthNamed(const std::vector<ElementBase*>& list, const std::string& name, std::size_t ordinal) {
  for (ElementBase* e : list)
    if (e->name() == name && --ordinal == 0) return e;
  return nullptr;
}

}  // namespace

std::string Document::CompoundName(const ElementBase* node) const {
  std::vector<const ElementBase*> chain;
  std::unordered_set<const ElementBase*> seen;
  for (const ElementBase* n = node; n && seen.insert(n).second; n = n->parents().empty() ? nullptr : n->parents()[0])
    chain.push_back(n);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (it != chain.rbegin()) out += ':';
    const ElementBase* n = *it;
    ElementBase* parent = n->parents().empty() ? nullptr : n->parents()[0];
    std::size_t ordinal = 0;
    if (namesValid_)
      if (auto known = ordinals_.find(n); known != ordinals_.end()) ordinal = known->second;
    AppendSegment(out, n->name(), ordinal ? ordinal : OrdinalIn(parent ? parent->children() : roots_, n, parent));
  }
  return out;
}

ElementBase* Document::WalkCompoundName(std::string_view name) const {
  std::string segment;
  std::size_t ordinal = 1;
  bool more = false;
  if (!TakeSegment(name, segment, ordinal, more)) return nullptr;
  ElementBase* n = NthNamed(roots_, segment, ordinal);
  while (n && more) {
    if (!TakeSegment(name, segment, ordinal, more)) return nullptr;
    n = ordinal == 1 ? n->FindChildByName(segment) : NthNamed(n->children(), segment, ordinal);
  }
  return n;
}

TreeShape ShapeOf(const std::vector<ElementBase*>& roots, const std::vector<ElementBase*>& starts) {
  // Depth first without recursion (documents may be very deep); a node's
  // count is 1 + its children's, and its height 1 + their greatest, known
  // once all of them are done.
  struct Mark {
    bool done = false;
    std::uint64_t items = 0;
    std::size_t height = 0;
  };
  TreeShape shape;
  std::unordered_map<const ElementBase*, Mark> marks;
  marks.reserve(std::max(roots.size(), starts.size()));
  std::vector<std::pair<ElementBase*, std::size_t>> stack;
  ElementBase* highest = nullptr;
  auto walk = [&](ElementBase* start) {
    if (shape.cycle) return std::uint64_t{0};
    if (auto it = marks.find(start); it != marks.end()) return it->second.items;
    marks.emplace(start, Mark{});
    stack.emplace_back(start, 0);
    while (!stack.empty()) {
      auto& [n, i] = stack.back();
      if (i < n->children().size()) {
        ElementBase* c = n->children()[i++];
        auto [it, fresh] = marks.try_emplace(c);
        if (fresh) {
          stack.emplace_back(c, 0);
        } else if (!it->second.done) {
          shape.cycle = true;
          stack.clear();
          return std::uint64_t{0};
        }
        continue;
      }
      std::uint64_t items = 1;
      std::size_t height = 0;
      for (ElementBase* c : n->children()) {
        const Mark& child = marks[c];
        items = std::min(items + child.items, TreeShape::kMaxItems);
        height = std::max(height, child.height);
      }
      Mark& m = marks[n];
      m.done = true;
      m.items = items;
      m.height = height + 1;
      stack.pop_back();
    }
    const Mark& m = marks[start];
    if (m.height > shape.depth) {
      shape.depth = m.height;
      highest = start;
    }
    return m.items;
  };
  for (ElementBase* r : roots) shape.items = std::min(shape.items + walk(r), TreeShape::kMaxItems);
  shape.nodes = marks.size();
  for (ElementBase* s : starts)
    if (s->isNode()) walk(s);
  if (!shape.cycle && shape.depth > kMaxNodeDepth) {
    // Down the longest path: each level has a child one shorter.
    ElementBase* n = highest;
    for (std::size_t level = 1; level <= kMaxNodeDepth; ++level) {
      const std::size_t below = marks[n].height - 1;
      for (ElementBase* c : n->children())
        if (marks[c].height == below) {
          n = c;
          break;
        }
    }
    shape.beyondDepth = n;
  }
  return shape;
}

void Document::BuildNameIndex() const {
  auto* self = const_cast<Document*>(this);
  self->names_.clear();
  self->ordinals_.clear();
  self->names_.reserve(elements_.size());
  self->ordinals_.reserve(elements_.size());
  // Each list counts its names afresh: a count is the list's when it was
  // last taken in that list.
  std::unordered_map<std::string_view, std::pair<std::size_t, std::size_t>> counts;
  std::size_t list = 0;
  auto index = [&](const ElementBase* parent, const std::vector<ElementBase*>& children) {
    ++list;
    for (ElementBase* c : children) {
      auto& [in, count] = counts[c->name()];
      if (in != list) {
        in = list;
        count = 0;
      }
      const std::size_t ordinal = ++count;
      self->names_.emplace(NameKey{parent, c->name(), ordinal}, c);
      // A linked node is found under every parent, and named through its first.
      if (parent ? c->parents()[0] == parent : c->parents().empty()) self->ordinals_.emplace(c, ordinal);
    }
  };
  index(nullptr, roots_);
  for (const auto& e : elements_)
    if (e->isNode() && !e->children().empty()) index(e.get(), e->children());
  self->namesValid_ = true;
}

ElementBase* Document::FindByCompoundName(std::string_view name) const {
  auto* self = const_cast<Document*>(this);
  // The whole index pays once the lookups since the last change would have
  // cost about as much as building it; until then a lookup walks the path,
  // asking each parent's own child index.
  constexpr std::uint32_t kLookupsBeforeIndex = 16;
  constexpr std::size_t kElementsPerLookup = 16;
  if (!namesValid_ && ++self->lookupsSinceChange_ > kLookupsBeforeIndex &&
      self->lookupsSinceChange_ > elements_.size() / kElementsPerLookup)
    BuildNameIndex();
  if (!namesValid_) return WalkCompoundName(name);
  std::string segment;
  std::size_t ordinal = 1;
  bool more = false;
  ElementBase* n = nullptr;
  do {
    if (!TakeSegment(name, segment, ordinal, more)) return nullptr;
    auto it = names_.find(NameKey{n, segment, ordinal});
    if (it == names_.end()) return nullptr;
    n = it->second;
  } while (more);
  return n;
}

// ---- IAPDocument ---------------------------------------------------------------

HRESULT Document::GetRoots(IAPPointerList* roots) {
  QX_PM_CALL("IAPDocument::GetRoots");
  if (!roots) return E_POINTER;
  for (ElementBase* r : roots_)
    if (HRESULT hr = roots->AppendElement(static_cast<IAPNode*>(r)); FAILED(hr)) return hr;
  return S_OK;
}

HRESULT Document::GetNumChildren(IAPNode* node, int* count) {
  QX_PM_CALL("IAPDocument::GetNumChildren", node);
  if (!count) return E_POINTER;
  *count = 0;
  ElementBase* n = AsElement(node);
  if (!Owns(n)) return E_INVALIDARG;
  *count = static_cast<int>(n->children().size());
  return S_OK;
}

HRESULT Document::GetChild(IAPNode* node, int index, IAPNode** child) {
  if (HRESULT hr = ClearOut(child); FAILED(hr)) return hr;
  QX_PM_CALL("IAPDocument::GetChild", node, index);
  ElementBase* n = AsElement(node);
  if (!Owns(n)) return E_INVALIDARG;
  if (index < 0 || index >= static_cast<int>(n->children().size())) return E_INVALIDARG;
  return HandOut(n->children()[index], child);
}

HRESULT Document::GetParent(IAPNode* child, int index, IAPNode** parent) {
  if (HRESULT hr = ClearOut(parent); FAILED(hr)) return hr;
  QX_PM_CALL("IAPDocument::GetParent", child, index);
  ElementBase* c = AsElement(child);
  if (!Owns(c)) return E_INVALIDARG;
  if (index < 0 || index >= static_cast<int>(c->parents().size())) return E_FAIL;
  return HandOut(c->parents()[index], parent);
}

HRESULT Document::CreateProcessElement(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  QX_PM_CALL("IAPDocument::CreateProcessElement", clsid, iid);
  const KindInfo* k = FindKindByClass(clsid);
  if (!k) return REGDB_E_CLASSNOTREG;
  return NewElement(k->kind)->QueryInterface(iid, out);
}

HRESULT Document::AddChild(IAPNode* parent, IAPNode* child) {
  QX_PM_CALL("IAPDocument::AddChild", parent, child);
  if (!child) return E_POINTER;
  return Link(AsElement(parent), AsElement(child), kAppend);
}

HRESULT Document::InsertChild(IAPNode* parent, IAPNode* child, int insertAfter) {
  QX_PM_CALL("IAPDocument::InsertChild", parent, child, insertAfter);
  if (!child) return E_POINTER;
  return Link(AsElement(parent), AsElement(child), insertAfter);
}

HRESULT Document::RemoveChild(IAPNode* parent, IAPNode* child) {
  QX_PM_CALL("IAPDocument::RemoveChild", parent, child);
  if (!child) return E_POINTER;
  return Unlink(AsElement(parent), AsElement(child));
}

HRESULT Document::DeleteNodeFromProcess(IAPNode* node) {
  QX_PM_CALL("IAPDocument::DeleteNodeFromProcess", node);
  if (!node) return E_POINTER;
  return Delete(AsElement(node));
}

HRESULT Document::DeleteNodesFromProcess(IAPPointerList* nodes) {
  QX_PM_CALL("IAPDocument3::DeleteNodesFromProcess", nodes);
  if (!nodes) return E_POINTER;
  int length = 0;
  if (HRESULT hr = nodes->GetLength(&length); FAILED(hr)) return hr;
  std::vector<ElementBase*> list;
  list.reserve(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) {
    CComPtr<IAPNode> node;
    if (HRESULT hr = nodes->GetElement(i, IID_IAPNode, reinterpret_cast<void**>(&node)); FAILED(hr)) return hr;
    if (!node) return E_POINTER;
    list.push_back(AsElement(node));
  }
  if (list.empty()) return S_OK;
  return Delete(list);
}

HRESULT Document::CopyNode(IAPNode* node, IAPNode** copy, long deep) {
  if (HRESULT hr = ClearOut(copy); FAILED(hr)) return hr;
  QX_PM_CALL("IAPDocument::CopyNode", node, deep);
  ElementBase* n = AsElement(node);
  if (!Owns(n) || !n->isNode()) return E_INVALIDARG;
  std::string text = SubtreeText(n, deep != 0, true);
  std::vector<ElementBase*> made;
  if (HRESULT hr = LoadText("(copy)", text.data(), text.size(), false, &made, true); FAILED(hr)) return hr;
  if (made.empty()) return E_FAIL;
  return HandOut(made[0], copy);
}

HRESULT Document::GetCompoundNameForNode(IAPNode* node, char* buffer, long size) {
  QX_PM_CALL("IAPDocument::GetCompoundNameForNode", node);
  ElementBase* n = AsElement(node);
  if (!Owns(n)) return E_INVALIDARG;
  return qx::procmodel::CopyText(CompoundName(n), buffer, size);
}

HRESULT Document::GetCompoundNameForNode2(IAPNode* node, char** name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  QX_PM_CALL("IAPDocument::GetCompoundNameForNode2", node);
  ElementBase* n = AsElement(node);
  if (!Owns(n)) return E_INVALIDARG;
  std::string text = CompoundName(n);
  auto* out = static_cast<char*>(CoTaskMemAlloc(text.size() + 1));
  if (!out) return E_OUTOFMEMORY;
  std::memcpy(out, text.c_str(), text.size() + 1);
  *name = out;
  return S_OK;
}

HRESULT Document::GetNodeWithCompoundName(const char* name, IAPNode** node) {
  if (HRESULT hr = ClearOut(node); FAILED(hr)) return hr;
  QX_PM_CALL("IAPDocument::GetNodeWithCompoundName", name);
  if (!name) return E_POINTER;
  ElementBase* n = FindByCompoundName(name);
  if (!n) return E_FAIL;
  return HandOut(n, node);
}

HRESULT Document::LookupNodeByName(const char* name, IAPNode* start, IAPNode** node) {
  if (HRESULT hr = ClearOut(node); FAILED(hr)) return hr;
  QX_PM_CALL("IAPDocument::LookupNodeByName", name, start);
  if (!name) return E_POINTER;
  std::vector<ElementBase*> stack;
  if (start) {
    ElementBase* s = AsElement(start);
    if (!Owns(s)) return E_INVALIDARG;
    stack.assign(s->children().rbegin(), s->children().rend());
  } else {
    stack.assign(roots_.rbegin(), roots_.rend());
  }
  std::unordered_set<ElementBase*> seen;
  while (!stack.empty()) {
    ElementBase* e = stack.back();
    stack.pop_back();
    if (!seen.insert(e).second) continue;
    if (e->isNode() && e->name() == name) return HandOut(e, node);
    for (auto it = e->children().rbegin(); it != e->children().rend(); ++it) stack.push_back(*it);
  }
  return E_FAIL;
}

HRESULT Document::RegisterEventSink(IAPDocEventSink* sink) {
  QX_PM_CALL("IAPDocument::RegisterEventSink", sink);
  if (!sink) return E_POINTER;
  for (const auto& s : sinks_)
    if (s.p == sink) return S_FALSE;
  sinks_.emplace_back(sink);
  return S_OK;
}

HRESULT Document::UnregisterEventSink(IAPDocEventSink* sink) {
  QX_PM_CALL("IAPDocument::UnregisterEventSink", sink);
  // Not a place a sink left while the sinks are told.
  if (!sink) return E_FAIL;
  for (auto it = sinks_.begin(); it != sinks_.end(); ++it)
    if (it->p == sink) {
      CComPtr<IAPDocEventSink> keep = *it;  // released after the list is consistent
      // While the sinks are told, their places stay where they are.
      if (telling_)
        it->Release();
      else
        sinks_.erase(it);
      return S_OK;
    }
  return E_FAIL;
}

HRESULT Document::GetAssemblyDirectorySize(long* size) {
  QX_PM_CALL("IAPDocument::GetAssemblyDirectorySize");
  if (!size) return E_POINTER;
  *size = static_cast<long>(assemblyDirectory_.size());
  return S_OK;
}

HRESULT Document::GetAssemblyDirectory(char* buffer, long size) {
  QX_PM_CALL("IAPDocument::GetAssemblyDirectory");
  return qx::procmodel::CopyText(assemblyDirectory_, buffer, size);
}

HRESULT Document::SetAssemblyDirectory(const char* directory) {
  QX_PM_CALL("IAPDocument::SetAssemblyDirectory", directory);
  assemblyDirectory_ = TextOf(directory);
  return S_OK;
}

void Document::SetDefaultIn(std::vector<ElementBase*>& list, ElementBase* feature) {
  for (ElementBase*& d : list)
    if (d->kind() == feature->kind()) {
      d = feature;
      return;
    }
  list.push_back(feature);
}

HRESULT Document::GetDefaults(IAPPointerList* defaults) {
  QX_PM_CALL("IAPDocument::GetDefaults");
  if (!defaults) return E_POINTER;
  for (ElementBase* d : defaults_)
    if (HRESULT hr = defaults->AppendElement(static_cast<IAPFeature*>(static_cast<FeatureElement*>(d)));
        FAILED(hr))
      return hr;
  return S_OK;
}

HRESULT Document::SetFeatureAsDefault(IAPFeature* feature) {
  QX_PM_CALL("IAPDocument::SetFeatureAsDefault", feature);
  ElementBase* f = AsElement(feature);
  if (!Owns(f) || !IsFeatureKind(f->kind())) return E_INVALIDARG;
  SetDefaultIn(defaults_, f);
  return S_OK;
}

HRESULT Document::OpenDocument(const char* path) {
  QX_PM_CALL("IAPDocument::OpenDocument", path);
  if (!path || !*path) return E_INVALIDARG;
  // Taken before the read: a write while it reads counts as a change.
  qx::files::FileIdentity read = qx::files::IdentityOf(path);
  HRESULT hr = LoadFile(path, true, nullptr);
  if (SUCCEEDED(hr)) {
    path_ = path;
    file_->read = std::move(read);
    file_->reported = {};
  }
  return hr;
}

HRESULT Document::Save(const char* path) {
  QX_PM_CALL("IAPDocument::Save", path);
  std::string target = path && *path ? std::string(path) : path_;
  if (target.empty()) return E_INVALIDARG;
  HRESULT hr = SaveTo(target, roots_, kept_, true);
  if (SUCCEEDED(hr)) path_ = target;
  return hr;
}

HRESULT Document::SaveAsking(const char* path, IAPReplaceQuestion* question) {
  QX_PM_CALL("IAPDocument3::SaveAsking", path);
  std::string target = path && *path ? std::string(path) : path_;
  if (target.empty()) return E_INVALIDARG;
  HRESULT hr = SaveTo(target, roots_, kept_, true, question);
  if (SUCCEEDED(hr)) path_ = target;
  return hr;
}

HRESULT Document::ImportDocument(IAPDocument* source, IAPNode* parent) {
  QX_PM_CALL("IAPDocument::ImportDocument", source, parent);
  Document* src = AsDocument(source);
  ElementBase* p = AsElement(parent);
  if (!src || (parent && (!Owns(p) || !p->isNode()))) return E_INVALIDARG;
  if (src->roots().empty()) return E_FAIL;
  // A copy: the source's elements stay with the source.
  std::string text = src->SaveText(src->roots());
  std::vector<ElementBase*> made;
  if (HRESULT hr = LoadText("(import)", text.data(), text.size(), false, &made); FAILED(hr)) return hr;
  for (ElementBase* r : made)
    if (HRESULT hr = Link(p, r, kAppend); FAILED(hr)) return hr;
  return S_OK;
}

// ---- IAPDocument2 --------------------------------------------------------------

namespace {

// Visits the nodes below roots depth first in child order, a shared node
// once, until visit returns false.
template <class Visit>
void DepthFirst(const std::vector<ElementBase*>& roots, Visit visit) {
  std::vector<ElementBase*> stack(roots.rbegin(), roots.rend());
  std::unordered_set<ElementBase*> seen;
  while (!stack.empty()) {
    ElementBase* n = stack.back();
    stack.pop_back();
    if (!seen.insert(n).second) continue;
    if (!visit(n)) return;
    for (auto it = n->children().rbegin(); it != n->children().rend(); ++it) stack.push_back(*it);
  }
}

}  // namespace

HRESULT Document::GetLibraryClasses(IAPPointerList* classes) {
  QX_PM_CALL("IAPDocument2::GetLibraryClasses");
  if (!classes) return E_POINTER;
  // Every library feature in the tree, depth first in child order.
  HRESULT hr = S_OK;
  DepthFirst(roots_, [&](ElementBase* n) {
    long lib = 0;
    n->GetIsLibraryElement(&lib);
    if (lib && IsFeatureKind(n->kind()))
      hr = classes->AppendElement(static_cast<IAPFeature*>(static_cast<FeatureElement*>(n)));
    return SUCCEEDED(hr);
  });
  return hr;
}

bool Document::InTree(ElementBase* node) const {
  // Up the parents to a root; a node shared by several parents is met once.
  std::vector<ElementBase*> stack{node};
  std::unordered_set<ElementBase*> seen;
  while (!stack.empty()) {
    ElementBase* n = stack.back();
    stack.pop_back();
    if (!seen.insert(n).second) continue;
    if (n->parents().empty()) {
      if (std::find(roots_.begin(), roots_.end(), n) != roots_.end()) return true;
      continue;
    }
    stack.insert(stack.end(), n->parents().begin(), n->parents().end());
  }
  return false;
}

std::vector<ElementBase*> Document::DefaultsAfterRead(const std::vector<ElementBase*>& roots,
                                                      const std::unordered_set<const ElementBase*>& marked,
                                                      const std::vector<ElementBase*>& listed) {
  // The later of two marks of a kind holds, as in a library file; a class
  // the header lists holds over both. Depth first in child order; a file
  // that marks nothing (a process document's) is not walked.
  std::vector<ElementBase*> chosen;
  if (!marked.empty())
    DepthFirst(roots, [&](ElementBase* n) {
      if (marked.count(n)) SetDefaultIn(chosen, n);
      return true;
    });
  for (ElementBase* e : listed) SetDefaultIn(chosen, e);
  return chosen;
}

HRESULT Document::GetLibraryDefaults(IAPPointerList* defaults) {
  QX_PM_CALL("IAPDocument2::GetLibraryDefaults");
  if (!defaults) return E_POINTER;
  // A class outside the tree (cut and waiting to be pasted) is no default
  // of the library; placed again, it is.
  for (ElementBase* d : libraryDefaults_) {
    if (!InTree(d)) continue;
    if (HRESULT hr = defaults->AppendElement(static_cast<IAPFeature*>(static_cast<FeatureElement*>(d)));
        FAILED(hr))
      return hr;
  }
  return S_OK;
}

HRESULT Document::SetLibraryFeatureAsDefault(IAPFeature* feature) {
  QX_PM_CALL("IAPDocument2::SetLibraryFeatureAsDefault", feature);
  ElementBase* f = AsElement(feature);
  if (!f || !f->doc() || !IsFeatureKind(f->kind())) return E_INVALIDARG;
  // A process document is handed the classes of its library: the library
  // that holds the class marks it.
  f->doc()->MarkLibraryDefault(f);
  return S_OK;
}

HRESULT Document::SetDefaultLibraryClass(IAPFeature3* feature) {
  QX_PM_CALL("IAPDocument2::SetDefaultLibraryClass", feature);
  ElementBase* f = AsElement(feature);
  if (!f || !f->doc() || !IsFeatureKind(f->kind())) return E_INVALIDARG;
  f->doc()->MarkLibraryDefault(f);
  return S_OK;
}

HRESULT Document::SetDefaultFeature(IAPFeature* feature) {
  QX_PM_CALL("IAPDocument2::SetDefaultFeature", feature);
  ElementBase* f = AsElement(feature);
  if (!Owns(f) || !IsFeatureKind(f->kind())) return E_INVALIDARG;
  SetDefaultIn(defaults_, f);
  return S_OK;
}

HRESULT Document::SetLibraryDefaultFeature(IAPFeature* feature) {
  QX_PM_CALL("IAPDocument2::SetLibraryDefaultFeature", feature);
  ElementBase* f = AsElement(feature);
  if (!f || !f->doc() || !IsFeatureKind(f->kind())) return E_INVALIDARG;
  f->doc()->MarkLibraryDefault(f);
  return S_OK;
}

HRESULT Document::ExportNode(const char* path, IAPNode* node) {
  QX_PM_CALL("IAPDocument2::ExportNode", path, node);
  ElementBase* n = AsElement(node);
  if (!path || !*path || !Owns(n) || !n->isNode()) return E_INVALIDARG;
  return SaveTo(path, {n});
}

namespace {

bool IsOperationKind(Kind k) {
  return k == Kind::AssemblyOperation || k == Kind::KinematicOperation || k == Kind::MeasurementOperation ||
         k == Kind::CustomOperation;
}

// Nodes below a top node by their path of names relative to it (the top
// node's path is empty), depth first; the first node of a path is kept.
struct RelativeTree {
  std::vector<std::pair<ElementBase*, std::string>> order;
  std::unordered_map<std::string, ElementBase*> byPath;
  std::unordered_map<const ElementBase*, std::string> pathOf;

  explicit RelativeTree(ElementBase* top) {
    std::vector<std::pair<ElementBase*, std::string>> stack{{top, std::string()}};
    while (!stack.empty()) {
      auto [n, path] = std::move(stack.back());
      stack.pop_back();
      if (pathOf.count(n)) continue;
      for (auto it = n->children().rbegin(); it != n->children().rend(); ++it)
        stack.emplace_back(*it, path.empty() ? (*it)->name() : path + ":" + (*it)->name());
      pathOf.emplace(n, path);
      byPath.emplace(path, n);
      order.emplace_back(n, std::move(path));
    }
  }
  std::string PathOf(const ElementBase* e) const {
    auto it = pathOf.find(e);
    return it == pathOf.end() ? "?" + e->name() : it->second;
  }
};

// What an update from a second document brings, in the order of its tree:
// each operation below its first root that differs from its namesake below
// the parent, or has none. Each comes alone (an operation below it is an
// item of its own, anything else stays behind), under the namesake of its
// parent, else under the parent itself.
struct UpdatePlan {
  struct Item {
    ElementBase* incoming;  // in the second document
    ElementBase* existing;  // its namesake here, of its kind, or null
    ElementBase* place;     // the node here it goes under
  };
  std::vector<Item> items;
};

UpdatePlan PlanOf(const RelativeTree& here, const RelativeTree& there, ElementBase* parent) {
  UpdatePlan plan;
  auto pathHere = [&](const ElementBase* e) { return here.PathOf(e); };
  auto pathThere = [&](const ElementBase* e) { return there.PathOf(e); };
  std::function<std::string(const ElementBase*)> fh = pathHere, ft = pathThere;
  for (const auto& [op, path] : there.order) {
    if (!IsOperationKind(op->kind())) continue;
    auto it = here.byPath.find(path);
    ElementBase* existing = it == here.byPath.end() ? nullptr : it->second;
    if (existing && existing->kind() == op->kind() &&
        Document::Signature(existing, fh) == Document::Signature(op, ft))
      continue;
    const std::size_t colon = path.rfind(':');
    auto at = here.byPath.find(colon == std::string::npos ? std::string() : path.substr(0, colon));
    plan.items.push_back({op, existing && existing->kind() == op->kind() ? existing : nullptr,
                          at == here.byPath.end() ? parent : at->second});
  }
  return plan;
}

// An update's two trees and its plan.
struct Update {
  Update(ElementBase* parent, ElementBase* top) : here(parent), there(top), plan(PlanOf(here, there, parent)) {}
  RelativeTree here, there;
  UpdatePlan plan;
};

// Appends the two elements pick gives for each item of the plan of an
// update from second under parent to the two lists, at equal index; an
// item it gives no pair for is passed over.
template <class Pick>
HRESULT AppendPlanned(const Document& self, IAPDocument* second, IAPNode* parent, IAPPointerList* to,
                      IAPPointerList* also, Pick pick) {
  Document* src = AsDocument(second);
  ElementBase* p = AsElement(parent);
  if (!src || !self.Owns(p) || !to || !also) return E_INVALIDARG;
  if (src->roots().empty()) return E_FAIL;
  const Update update(p, src->roots()[0]);
  for (const UpdatePlan::Item& item : update.plan.items) {
    const auto [one, other] = pick(item);
    if (!one) continue;
    if (HRESULT hr = to->AppendElement(ElementItf(one)); FAILED(hr)) return hr;
    if (HRESULT hr = also->AppendElement(ElementItf(other)); FAILED(hr)) return hr;
  }
  return S_OK;
}

}  // namespace

HRESULT Document::CompareForUpdate(IAPDocument* second, IAPNode* parent, IAPPointerList* first,
                                   IAPPointerList* other) {
  QX_PM_CALL("IAPDocument2::CompareForUpdate", second, parent);
  // New operations are brought in without a pair to show.
  return AppendPlanned(*this, second, parent, first, other, [](const UpdatePlan::Item& item) {
    return std::pair(item.existing, item.existing ? item.incoming : nullptr);
  });
}

HRESULT Document::ImportForUpdate(IAPDocument* second, IAPNode* parent, IAPPointerList* imported) {
  QX_PM_CALL("IAPDocument2::ImportForUpdate", second, parent);
  Document* src = AsDocument(second);
  ElementBase* p = AsElement(parent);
  if (!src || !Owns(p) || !imported) return E_INVALIDARG;
  if (src->roots().empty()) return E_FAIL;
  const Update update(p, src->roots()[0]);
  // Links of the incoming operations go to the namesakes of their targets.
  std::unordered_map<std::uint32_t, ElementBase*> counterpart;
  for (const auto& [n, path] : update.there.order) {
    auto it = update.here.byPath.find(path);
    if (it != update.here.byPath.end()) counterpart.emplace(n->id(), it->second);
  }
  for (const UpdatePlan::Item& item : update.plan.items) {
    std::string text = src->SubtreeText(item.incoming, false);
    std::vector<ElementBase*> made;
    if (HRESULT hr = LoadText("(update)", text.data(), text.size(), false, &made, false, &counterpart); FAILED(hr))
      return hr;
    for (ElementBase* m : made) {
      if (HRESULT hr = Link(item.place, m, kAppend); FAILED(hr)) return hr;
      if (HRESULT hr = imported->AppendElement(ElementItf(m)); FAILED(hr)) return hr;
    }
  }
  return S_OK;
}

HRESULT Document::PlanUpdate(IAPDocument* second, IAPNode* parent, IAPPointerList* incoming,
                             IAPPointerList* places) {
  QX_PM_CALL("IAPDocument3::PlanUpdate", second, parent);
  return AppendPlanned(*this, second, parent, incoming, places,
                       [](const UpdatePlan::Item& item) { return std::pair(item.incoming, item.place); });
}

HRESULT Document::CancelUpdate() {
  QX_PM_CALL("IAPDocument2::CancelUpdate");
  return S_OK;
}

HRESULT Document::GetNodeLabel(IAPNode* node, char* buffer, long size) {
  QX_PM_CALL("IAPDocument2::GetNodeLabel", node);
  ElementBase* n = AsElement(node);
  if (!Owns(n)) return E_INVALIDARG;
  return qx::procmodel::CopyText(CompoundName(n), buffer, size);
}

HRESULT Document::GetLastError(char* buffer, long size) {
  QX_PM_CALL("IAPDocument2::GetLastError");
  return qx::procmodel::CopyText(lastError_, buffer, size);
}

// ---- IAPDocument3 --------------------------------------------------------------

HRESULT Document::IsFileChangedSince(const char* path, long* changed) {
  QX_PM_CALL("IAPDocument3::IsFileChangedSince", path);
  if (!changed) return E_POINTER;
  const qx::files::FileIdentity now = qx::files::IdentityOf(path ? path : "");
  *changed = qx::files::ChangedSince(file_->read, now) ? 1 : 0;
  if (*changed) file_->reported = now;
  return S_OK;
}

HRESULT Document::CopyDocument(IAPPointerList* also, IAPDocument3** copy) {
  if (HRESULT hr = ClearOut(copy); FAILED(hr)) return hr;
  QX_PM_CALL("IAPDocument3::CopyDocument", also);
  std::vector<ElementBase*> extra;
  int count = 0;
  if (also && FAILED(also->GetLength(&count))) return E_FAIL;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> node;
    if (FAILED(also->GetElement(i, IID_IAPNode, reinterpret_cast<void**>(&node)))) return E_INVALIDARG;
    ElementBase* e = AsElement(node.p);
    if (!Owns(e)) return E_INVALIDARG;
    extra.push_back(e);
  }
  // What a save of this document writes, and the nodes asked for.
  std::vector<ElementBase*> reached = kept_;
  reached.insert(reached.end(), extra.begin(), extra.end());
  std::vector<std::uint32_t> numbers;
  const std::string text = SaveText(roots_, reached, numbers);
  CComPtr<IAPDocument3> made;
  if (FAILED(qx::CreateObject<Document>(nullptr, IID_IAPDocument3, reinterpret_cast<void**>(&made))) || !made)
    return E_OUTOFMEMORY;
  auto* other = static_cast<Document*>(made.p);
  if (HRESULT hr = other->LoadText("(copy)", text.data(), text.size(), true, nullptr); FAILED(hr)) {
    lastError_ = other->lastError_;
    return hr;
  }
  other->path_ = path_;
  other->file_ = file_;
  other->copiedFrom_ = this;
  other->counterparts_ = std::move(numbers);
  // The copy keeps what this document keeps; the nodes asked for are only
  // held, as they are here.
  other->kept_.clear();
  for (ElementBase* e : kept_) other->kept_.push_back(other->ElementById(other->counterparts_[e->id()]));
  *copy = made.Detach();
  return S_OK;
}

HRESULT Document::GetCounterpart(IUnknown* original, REFIID iid, void** counterpart) {
  if (!counterpart) return E_POINTER;
  *counterpart = nullptr;
  QX_PM_CALL("IAPDocument3::GetCounterpart", original);
  ElementBase* e = AsElement(original);
  if (!e || !copiedFrom_ || e->doc() != copiedFrom_ || e->id() >= counterparts_.size()) return E_INVALIDARG;
  ElementBase* here = ElementById(counterparts_[e->id()]);
  if (!here) return E_INVALIDARG;
  return here->QueryInterface(iid, counterpart);
}

HRESULT Document::GetSaveFingerprint(IAPNode* root, IAPNode* preferences, const char* assemblyDirectory,
                                     unsigned long long* fingerprint) {
  if (!fingerprint) return E_POINTER;
  *fingerprint = 0;
  QX_PM_CALL("IAPDocument3::GetSaveFingerprint", root, preferences, assemblyDirectory);
  ElementBase* r = root ? AsElement(root) : nullptr;
  ElementBase* from = preferences ? AsElement(preferences) : nullptr;
  if ((root && (!r || r->doc() != this)) || (root && !from)) return E_INVALIDARG;
  try {
    std::unique_ptr<Prefs> lent = r && from->prefsIfAny() ? std::make_unique<Prefs>(*from->prefsIfAny()) : nullptr;
    std::string directory = assemblyDirectory ? std::string(assemblyDirectory) : assemblyDirectory_;
    // What the save stores is put in place for the text; what was there
    // goes back however it ends.
    if (r) lent = r->SwapPrefs(std::move(lent));
    directory.swap(assemblyDirectory_);
    struct PutBack {
      ElementBase* root;
      std::unique_ptr<Prefs>& prefs;
      std::string& held;
      std::string& own;
      ~PutBack() {
        if (root) root->SwapPrefs(std::move(prefs));
        held.swap(own);
      }
    } putBack{r, lent, assemblyDirectory_, directory};
    std::vector<std::uint32_t> numbers;
    // One pass of the writer, its pieces taken into the number as they come.
    TextDigest digest;
    WriteSave(roots_, kept_, numbers, [&](std::string_view piece) { digest.Add(piece); });
    *fingerprint = digest.Value();
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT Document::GetSaveRoom(unsigned long long* bytes) {
  if (!bytes) return E_POINTER;
  *bytes = 0;
  QX_PM_CALL("IAPDocument3::GetSaveRoom");
  try {
    *bytes = SaveRoom();
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT Document::GetSaveRoomWithResults(int count, IUnknown* const* operations, const int* values,
                                         const int* contributors, const unsigned long long* names,
                                         unsigned long long* bytes) {
  if (!bytes) return E_POINTER;
  *bytes = 0;
  QX_PM_CALL("IAPDocument3::GetSaveRoomWithResults", count);
  if (count < 0 || (count > 0 && (!operations || !values || !contributors || !names))) return E_INVALIDARG;
  try {
    std::vector<StoredShape> stores;
    stores.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      const ElementBase* e = operations[i] ? AsElement(operations[i]) : nullptr;
      if (!e || e->doc() != this || values[i] < 0 || contributors[i] < 0) return E_INVALIDARG;
      const ResultStore* results = nullptr;
      if (const auto* op = dynamic_cast<const OperationElement*>(e); op && e->kind() == Kind::MeasurementOperation)
        results = &op->results();
      else if (const auto* custom = dynamic_cast<const CustomOperationElement*>(e))
        results = &custom->results();
      if (!results) return E_INVALIDARG;
      stores.push_back({e, results, static_cast<std::size_t>(values[i]), static_cast<std::size_t>(contributors[i]),
                        static_cast<std::size_t>(names[i])});
    }
    *bytes = SaveRoomWith(stores);
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT Document::GetWrittenFingerprint(unsigned long long* fingerprint) {
  if (!fingerprint) return E_POINTER;
  *fingerprint = 0;
  QX_PM_CALL("IAPDocument3::GetWrittenFingerprint");
  *fingerprint = writtenFingerprint_.value_or(0);
  return writtenFingerprint_ ? S_OK : S_FALSE;
}

HRESULT Document::CopyPreferences(IAPNode* from, IAPNode* to) {
  QX_PM_CALL("IAPDocument3::CopyPreferences", from, to);
  ElementBase* f = from ? AsElement(from) : nullptr;
  ElementBase* t = to ? AsElement(to) : nullptr;
  if (!f || !t) return E_INVALIDARG;
  try {
    t->SwapPrefs(f->prefsIfAny() ? std::make_unique<Prefs>(*f->prefsIfAny()) : nullptr);
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace qx::procmodel
