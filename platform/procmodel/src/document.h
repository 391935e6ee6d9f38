#pragma once
// The process document: owner of its elements, the roots, default features,
// event sinks and persistence.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "com/object.h"
#include "core.h"
#include "files/atomic_file.h"

namespace qx::procmodel {

class ResultStore;

// What the children links of nodes make of a document as a tree, where a
// node shared by several parents shows once under each.
struct TreeShape {
  bool cycle = false;      // a node is its own descendant
  std::uint64_t items = 0;  // tree items under the roots (saturates at kMaxItems)
  std::size_t nodes = 0;    // distinct nodes under the roots
  std::size_t depth = 0;    // nodes on the longest path down from a root or a start
  // A node kMaxNodeDepth + 1 levels down that longest path; null when the
  // depth is within the limit.
  ElementBase* beyondDepth = nullptr;
  static constexpr std::uint64_t kMaxItems = std::uint64_t{1} << 62;
};
// The shape under roots; the cycle and depth checks cover every node of
// starts too.
TreeShape ShapeOf(const std::vector<ElementBase*>& roots, const std::vector<ElementBase*>& starts = {});

// How deep nodes may nest (AP_MAX_NODE_DEPTH).
inline constexpr std::size_t kMaxNodeDepth = AP_MAX_NODE_DEPTH;

// Nodes shared by several parents may add at most this many tree items to
// the nodes themselves: far more than a real process links, far fewer than
// a few kilobytes of doubly linked levels would make (each doubles them).
inline constexpr std::uint64_t kMaxSharedItems = 1000000;

// What a document knows of its file: as it was when last read or saved,
// and as IsFileChangedSince last found it changed (the file a caller that
// then saves has chosen to replace).
struct FileKnowledge {
  qx::files::FileIdentity read;
  qx::files::FileIdentity reported;
};

class Document final : public qx::ComObject<IAPDocument3> {
 public:
  QX_BEGIN_INTERFACE_MAP(Document)
  QX_INTERFACE_ENTRY(IAPDocument3)
  QX_INTERFACE_ENTRY2(IAPDocument2, IAPDocument3)
  QX_INTERFACE_ENTRY2(IAPDocument, IAPDocument3)
  QX_END_INTERFACE_MAP()

  Document() = default;
  ~Document() override;

  // Makes an element of a kind, owned by this document and attached to
  // nothing.
  ElementBase* NewElement(Kind kind);
  ElementBase* ElementById(std::uint32_t id) const {
    return id >= 1 && id <= elements_.size() ? elements_[id - 1].get() : nullptr;
  }
  std::size_t ElementCount() const { return elements_.size(); }
  const std::vector<ElementBase*>& roots() const { return roots_; }
  const std::vector<ElementBase*>& defaults() const { return defaults_; }
  // The library's default classes: the classes marked, one a kind, in the
  // order their kinds were first marked. Marking a class takes the mark
  // from the other of its kind. A class's mark is its place here.
  const std::vector<ElementBase*>& libraryDefaults() const { return libraryDefaults_; }
  bool IsLibraryDefault(const ElementBase* feature) const {
    return std::find(libraryDefaults_.begin(), libraryDefaults_.end(), feature) != libraryDefaults_.end();
  }
  void MarkLibraryDefault(ElementBase* feature) { SetDefaultIn(libraryDefaults_, feature); }
  void ClearLibraryDefault(ElementBase* feature) { std::erase(libraryDefaults_, feature); }
  bool Owns(const ElementBase* e) const { return e && e->doc() == this; }

  // Tree changes without the interface's checks of foreign objects; each
  // notifies the sinks as the interface call would.
  HRESULT Link(ElementBase* parent, ElementBase* child, int insertAfter);
  // The nodes on the longest path below node (or above it, to a node
  // without parents), node included; past limit, limit + 1.
  static std::size_t LevelsDown(ElementBase* node, std::size_t limit);
  static std::size_t LevelsUp(ElementBase* node, std::size_t limit);
  HRESULT Unlink(ElementBase* parent, ElementBase* child);
  // Deletes node with what is below it only there. Whatever refers to what
  // leaves, wherever it is (in the process, in a node cut out or copied and
  // not yet placed), hears it in the same step: a held constraint on a
  // leaving feature leaves its operation whole, a tolerance on a leaving
  // DRF cites an empty DRF of its own part, datums, custom operations and
  // measurement groups drop what leaves. Worked out before anything
  // changes: a delete that runs out of memory changes nothing. The sinks
  // are told the delete (AP_EVENT_DELETED, with the node), then each
  // operation, part and tolerance it changed (AP_EVENT_CHANGED).
  HRESULT Delete(ElementBase* node);
  // The same for several nodes at once, as one change: all of them leave,
  // or (memory that runs out) none. A listed node below another listed one
  // only there goes with it; the sinks hear the delete of each other one,
  // in the list's order.
  HRESULT Delete(const std::vector<ElementBase*>& nodes);
  // What the sinks have to hear a delete in, kept before it is made.
  static constexpr std::size_t kTellingRoom = 64 * 1024;

  // Tells every sink. With kept (a change already made, a delete), a sink
  // that runs out of memory hearing it is told it again once the memory
  // kept for that is given back: a change made is not left half heard.
  // The sinks' handling of a change bears hearing it twice.
  void Notify(unsigned short event, ElementBase* element, const IID* changed, bool kept = false);
  // Names or links changed: the compound-name index is out of date.
  void NamesChanged() {
    namesValid_ = false;
    lookupsSinceChange_ = 0;
  }
  std::string CompoundName(const ElementBase* node) const;
  ElementBase* FindByCompoundName(std::string_view name) const;

  // Persistence (persist.cpp).
  // The text of roots (and of extra with what they reach) to path.
  // As its own file with a question (see SaveAsking): the last look
  // compares the file with what the document knows of it.
  HRESULT SaveTo(const std::string& path, const std::vector<ElementBase*>& roots,
                 const std::vector<ElementBase*>& extra = {}, bool ownFile = false,
                 IAPReplaceQuestion* question = nullptr);
  // Parses a document text into this document's roots (replacing them) or,
  // with a parent, appends the roots under it; nothing changes on failure.
  // Links to ids the text does not hold go to this document's elements of
  // those ids when linksIntoDocument (a copy), else they are an error.
  // With external, ids the text does not hold are looked up there instead,
  // and links it does not know are left out. S_FALSE: read, keeping as it
  // stands what it could not make (lastError says what, a line each).
  HRESULT LoadText(const std::string& source, const char* data, std::size_t size, bool replace,
                   std::vector<ElementBase*>* madeRoots, bool linksIntoDocument = false,
                   const std::unordered_map<std::uint32_t, ElementBase*>* external = nullptr);
  HRESULT LoadFile(const std::string& path, bool replace, std::vector<ElementBase*>* madeRoots);
  // LoadText of the text of the open file fd, read as it is parsed (fd < 0:
  // of data).
  HRESULT Load(const std::string& source, const char* data, std::size_t size, int fd, bool replace,
               std::vector<ElementBase*>* madeRoots, bool linksIntoDocument = false,
               const std::unordered_map<std::uint32_t, ElementBase*>* external = nullptr);
  // What a load kept without making it, a line each ("file:line: node: what").
  std::string UnreadText(const LoadContext& ctx) const;
  std::string SaveText(const std::vector<ElementBase*>& roots) const;
  // The text of a save that also holds the nodes of extra with what they
  // reach; numbers (by element id) receives the number each element has
  // in it. Formatted once, into a text sized first from the writer's count
  // of it.
  std::string SaveText(const std::vector<ElementBase*>& roots, const std::vector<ElementBase*>& extra,
                       std::vector<std::uint32_t>& numbers) const;
  // The save's text a piece at a time through put (the header, each
  // element, the end), formatted once; none of it is held past its piece.
  // sized, when given, hears first the most the text can come to. Gives
  // the text's size.
  std::size_t WriteSave(const std::vector<ElementBase*>& roots, const std::vector<ElementBase*>& extra,
                        std::vector<std::uint32_t>& numbers, const std::function<void(std::string_view)>& put,
                        const std::function<void(std::size_t)>* sized = nullptr) const;
  // The most memory a save of the document (or the making of its
  // fingerprint) takes beyond what the document holds, kept as elements
  // are made and changed (see GetSaveRoom): what changed since it was last
  // asked is counted now. std::bad_alloc when memory runs out for that.
  std::size_t SaveRoom();
  // SaveRoom once each store listed holds results of that shape (see
  // GetSaveRoomWithResults).
  struct StoredShape {
    const ElementBase* element;
    const ResultStore* results;
    std::size_t values, contributors, names;
  };
  std::size_t SaveRoomWith(const std::vector<StoredShape>& stores);
  // A change may have made the element's piece of the text larger: it is
  // counted again when the room is next asked for.
  void CountAgain(const ElementBase* e) noexcept;
  // The element's piece grew by that many bytes at most: its count grows
  // with it, and it need not be counted again for that.
  void CountLonger(const ElementBase* e, std::size_t more) noexcept;
  // What a save's lists hold for each element of the document: its number,
  // its place in the order, and its entry on the walk's stack as it grows.
  static constexpr std::size_t kSaveListBytes = sizeof(std::uint32_t) + sizeof(void*) * 5 / 2;
  // A piece of at most this many bytes is one of many: the room holds one
  // piece of this size whatever else it holds, and keeps the larger ones.
  static constexpr std::size_t kSmallPieceBytes = std::size_t{64} << 10;
  // The most the making of one piece holds for each of its bytes: its
  // text and its child elements' apart, each in a block that grows by
  // doubling (the old block and the new one for a moment).
  static constexpr std::size_t kPieceCopies = 3;
  // A node (with its subtree when deep) and what it owns, for a copy; links
  // to other elements stay links into this document.
  // A copy (bare) gives operations no constraints and custom operations no
  // references or values: whoever copies rebuilds them on what the copy
  // should use.
  std::string SubtreeText(ElementBase* node, bool deep, bool bare = false) const;
  // An element's fields and those of what it owns, links written as paths
  // (for comparing operations of two documents).
  static std::string Signature(ElementBase* e, const std::function<std::string(const ElementBase*)>& path);
  const std::string& lastError() const { return lastError_; }
  void SetLastError(std::string text) { lastError_ = std::move(text); }
  const std::string& assemblyDirectory() const { return assemblyDirectory_; }
  void SetAssemblyDirectoryText(std::string dir) { assemblyDirectory_ = std::move(dir); }

  // IAPDocument
  HRESULT GetRoots(IAPPointerList* roots) override;
  HRESULT GetNumChildren(IAPNode* node, int* count) override;
  HRESULT GetChild(IAPNode* node, int index, IAPNode** child) override;
  HRESULT GetParent(IAPNode* child, int index, IAPNode** parent) override;
  HRESULT CreateProcessElement(REFCLSID clsid, REFIID iid, void** out) override;
  HRESULT AddChild(IAPNode* parent, IAPNode* child) override;
  HRESULT InsertChild(IAPNode* parent, IAPNode* child, int insertAfter) override;
  HRESULT RemoveChild(IAPNode* parent, IAPNode* child) override;
  HRESULT DeleteNodeFromProcess(IAPNode* node) override;
  HRESULT CopyNode(IAPNode* node, IAPNode** copy, long deep) override;
  HRESULT GetCompoundNameForNode(IAPNode* node, char* buffer, long size) override;
  HRESULT GetNodeWithCompoundName(const char* name, IAPNode** node) override;
  HRESULT GetCompoundNameForNode2(IAPNode* node, char** name) override;
  HRESULT LookupNodeByName(const char* name, IAPNode* start, IAPNode** node) override;
  HRESULT RegisterEventSink(IAPDocEventSink* sink) override;
  HRESULT UnregisterEventSink(IAPDocEventSink* sink) override;
  HRESULT GetAssemblyDirectorySize(long* size) override;
  HRESULT GetAssemblyDirectory(char* buffer, long size) override;
  HRESULT SetAssemblyDirectory(const char* directory) override;
  HRESULT GetDefaults(IAPPointerList* defaults) override;
  HRESULT SetFeatureAsDefault(IAPFeature* feature) override;
  HRESULT OpenDocument(const char* path) override;
  HRESULT Save(const char* path) override;
  HRESULT ImportDocument(IAPDocument* source, IAPNode* parent) override;
  // IAPDocument2
  HRESULT GetLibraryClasses(IAPPointerList* classes) override;
  HRESULT GetLibraryDefaults(IAPPointerList* defaults) override;
  HRESULT SetLibraryFeatureAsDefault(IAPFeature* feature) override;
  HRESULT SetDefaultLibraryClass(IAPFeature3* feature) override;
  HRESULT SetDefaultFeature(IAPFeature* feature) override;
  HRESULT SetLibraryDefaultFeature(IAPFeature* feature) override;
  HRESULT ExportNode(const char* path, IAPNode* node) override;
  HRESULT CompareForUpdate(IAPDocument* second, IAPNode* parent, IAPPointerList* first,
                           IAPPointerList* other) override;
  HRESULT ImportForUpdate(IAPDocument* second, IAPNode* parent, IAPPointerList* imported) override;
  HRESULT CancelUpdate() override;
  HRESULT GetNodeLabel(IAPNode* node, char* buffer, long size) override;
  HRESULT GetLastError(char* buffer, long size) override;
  // IAPDocument3
  HRESULT IsFileChangedSince(const char* path, long* changed) override;
  HRESULT SaveAsking(const char* path, IAPReplaceQuestion* question) override;
  HRESULT CopyDocument(IAPPointerList* also, IAPDocument3** copy) override;
  HRESULT GetCounterpart(IUnknown* original, REFIID iid, void** counterpart) override;
  HRESULT PlanUpdate(IAPDocument* second, IAPNode* parent, IAPPointerList* incoming, IAPPointerList* places) override;
  HRESULT GetSaveFingerprint(IAPNode* root, IAPNode* preferences, const char* assemblyDirectory,
                             unsigned long long* fingerprint) override;
  HRESULT GetWrittenFingerprint(unsigned long long* fingerprint) override;
  HRESULT CopyPreferences(IAPNode* from, IAPNode* to) override;
  HRESULT GetSaveRoom(unsigned long long* bytes) override;
  HRESULT GetSaveRoomWithResults(int count, IUnknown* const* operations, const int* values, const int* contributors,
                                 const unsigned long long* names, unsigned long long* bytes) override;
  HRESULT DeleteNodesFromProcess(IAPPointerList* nodes) override;

 private:
  friend class LoadContext;
  friend class Utilities;
  static void SetDefaultIn(std::vector<ElementBase*>& list, ElementBase* feature);
  // The library defaults a read of roots leaves: one a kind, the later of
  // the classes marked in the file or the class listed for it.
  static std::vector<ElementBase*> DefaultsAfterRead(const std::vector<ElementBase*>& roots,
                                                     const std::unordered_set<const ElementBase*>& marked,
                                                     const std::vector<ElementBase*>& listed);
  // Whether a chain of parents leads from node to one of the roots.
  bool InTree(ElementBase* node) const;
  std::vector<ElementBase*> GoneSet(const std::vector<ElementBase*>& nodes) const;

  std::vector<std::unique_ptr<ElementBase>> elements_;  // element id - 1
  // The room: every element of an id up to countedThrough_ counted, the
  // ones listed in stale_ (by id) since changed; the pieces over
  // kSmallPieceBytes, by size. countAll_: a count could not be kept,
  // every element is counted again.
  std::size_t countedThrough_ = 0;
  std::vector<std::uint32_t> stale_;
  mutable bool countAll_ = false;
  mutable std::multiset<std::size_t> largePieces_;
  void TakeCount(const ElementBase* e, std::size_t bytes) const;
  std::vector<ElementBase*> roots_;
  std::vector<ElementBase*> defaults_;
  std::vector<ElementBase*> libraryDefaults_;
  // Elements of the file read that none of its roots or defaults reaches,
  // in the file's order: a save writes them too.
  std::vector<ElementBase*> kept_;
  std::string assemblyDirectory_;
  std::string path_;
  // Shared with the copies made of this document: their saves are its own.
  std::shared_ptr<FileKnowledge> file_ = std::make_shared<FileKnowledge>();
  // For a copy: the document copied (compared only, never followed) and,
  // by its element ids, the ids their counterparts have here.
  const Document* copiedFrom_ = nullptr;
  std::vector<std::uint32_t> counterparts_;
  std::string lastError_;
  // The text the last save to the document's file wrote, as its number.
  std::optional<std::uint64_t> writtenFingerprint_;
  std::vector<CComPtr<IAPDocEventSink>> sinks_;
  // How deep the sinks are being told (Notify within Notify).
  int telling_ = 0;
  // Memory kept for telling a change already made (Notify, kept).
  std::unique_ptr<char[]> tellingRoom_;
  // Each node by its parent (null for a root), its name and its ordinal
  // among equal-named siblings, built once lookups outnumber changes;
  // until then a lookup walks the tree by names. One entry a link, so a
  // deep tree costs no more than a flat one. The names are the elements'
  // own: a rename makes the index out of date before it changes one.
  struct NameKey {
    const ElementBase* parent;
    std::string_view name;
    std::size_t ordinal;
    bool operator==(const NameKey&) const = default;
  };
  struct NameKeyHash {
    std::size_t operator()(const NameKey& k) const noexcept {
      std::size_t h = std::hash<std::string_view>{}(k.name);
      h ^= std::hash<const void*>{}(k.parent) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
      return h ^ (k.ordinal * 0x9e3779b97f4a7c15ULL);
    }
  };
  std::unordered_map<NameKey, ElementBase*, NameKeyHash> names_;
  // Each node's ordinal among the children of its first parent (or the roots).
  std::unordered_map<const ElementBase*, std::size_t> ordinals_;
  bool namesValid_ = false;
  std::uint32_t lookupsSinceChange_ = 0;
  void BuildNameIndex() const;
  ElementBase* WalkCompoundName(std::string_view name) const;
};

}  // namespace qx::procmodel
