#pragma once
// The *.pdo format:
//
//   <?xml version="1.0" encoding="ISO-8859-1"?>
//   <pdo version="1" roots="1" defaults="40 41" assemblyDirectory="...">
//     <e k="assembly" id="1" name="Process" children="2 3"/>
//     <e k="hole" id="3" name="Hole 1" loc="0 0 0" dir="0 0 1" tolerances="7">
//       <prop key="..." value="..." persistent="1"/>
//     </e>
//     ...
//   </pdo>
//
// Every element is one <e> with its kind, its id and its fields as
// attributes; lists and links hold ids (a saved file numbers its elements
// 1, 2, ... in the order it writes them); repeated parts (properties,
// preferences, references, values, results, a feature's faces: see
// brepfaces.h) are child elements. Texts are bytes: the file is Latin-1,
// so every byte maps to one character; control bytes that XML cannot carry
// travel as U+E000 + byte.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core.h"
#include "xml_writer.h"

namespace qx::procmodel {

struct Record {
  std::string tag;
  std::vector<std::pair<std::string, std::string>> attrs;
  std::vector<Record> subs;
  int line = 0;
  std::size_t attrCount = 0;  // attrs in use (the vector keeps its strings for reuse)
  std::size_t subCount = 0;

  const std::string* Find(std::string_view key) const {
    for (std::size_t i = 0; i < attrCount; ++i)
      if (attrs[i].first == key) return &attrs[i].second;
    return nullptr;
  }
};

// State of one load: errors, link ids noted while reading, resolution.
class LoadContext {
 public:
  LoadContext(Document* doc, std::string source, bool linksIntoDocument,
              const std::unordered_map<std::uint32_t, ElementBase*>* external = nullptr);

  // The first failure wins; it carries source and line (only "out of
  // memory" when there is no memory for them).
  void Fail(int line, const std::string& what);
  // A failure for want of memory: "out of memory" at the line.
  void FailOutOfMemory(int line);
  bool failed() const { return !error_.empty(); }
  // The first failure was memory running out, not the file.
  bool outOfMemory() const { return outOfMemory_; }
  const std::string& error() const { return error_; }
  std::string TakeError() { return std::move(error_); }
  const std::string& source() const { return source_; }

  // Field readers: an absent field leaves the value; a malformed one fails.
  void Text(const Record& r, const char* key, std::string& out);
  void Double(const Record& r, const char* key, double& out);
  void Float(const Record& r, const char* key, float& out);
  void Int(const Record& r, const char* key, int& out);
  void Long(const Record& r, const char* key, long& out);
  void Flag(const Record& r, const char* key, bool& out);
  void Doubles(const Record& r, const char* key, double* out, std::size_t n);
  void IntList(const Record& r, const char* key, std::vector<int>& out);
  void FloatList(const Record& r, const char* key, std::vector<float>& out);
  void DoubleList(const Record& r, const char* key, std::vector<double>& out);
  // One of the numbers Doubles read from key, taken as a whole number of T:
  // false, the load failed naming the attribute, when it is no whole number
  // or lies beyond what T holds. Checked before the cast, which would
  // otherwise be undefined.
  template <class T>
  bool Whole(const Record& r, const char* key, double v, T& out) {
    static_assert(std::numeric_limits<T>::is_signed && std::numeric_limits<T>::is_integer);
    if (!WholeWithin(r, key, v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max())) return false;
    out = static_cast<T>(v);
    return true;
  }
  bool WholeWithin(const Record& r, const char* key, double v, long long lowest, long long highest);

  // Links: ids noted while an element is read, resolved after every element
  // exists. `accept` tells the kinds a link may name.
  using Accept = bool (*)(Kind);
  void NoteLinks(ElementBase* e, std::uint8_t field, const Record& r, const char* key);
  std::vector<ElementBase*> Links(ElementBase* e, std::uint8_t field, Accept accept, const char* what);
  ElementBase* Link(ElementBase* e, std::uint8_t field, Accept accept, const char* what);
  bool HasLinks(ElementBase* e, std::uint8_t field) const;

  // Element bookkeeping of the loader.
  void Begin(ElementBase* e, std::uint32_t fileId, int line);
  bool Known(std::uint32_t fileId) const { return byFileId_.count(fileId) > 0; }
  std::uint32_t firstId() const { return firstId_; }
  int LineOf(const ElementBase* e) const;
  // The id the file gives the element (its own id when the load did not make it).
  std::uint32_t FileIdOf(const ElementBase* e) const;
  std::vector<ElementBase*> ResolveIds(const std::vector<std::uint32_t>& ids, int line, Accept accept,
                                       const char* what);
  bool ParseIds(std::string_view text, std::vector<std::uint32_t>& out);
  // What the file holds that the read keeps as it stands without making it
  // (a feature's face it cannot make again): the load goes on, and says so
  // once the file is read whole.
  struct Unread {
    const ElementBase* element;
    int line;
    std::string what;
  };
  void KeepUnread(const ElementBase* e, int line, std::string what) { unread_.push_back({e, line, std::move(what)}); }
  const std::vector<Unread>& unread() const { return unread_; }
  // The classes the file marks as library defaults, taken as the
  // document's once it is read whole.
  void NoteLibraryMark(const ElementBase* e) { libraryMarks_.insert(e); }
  const std::unordered_set<const ElementBase*>& libraryMarks() const { return libraryMarks_; }

 private:
  struct Pending {
    std::uint8_t field;
    std::uint32_t begin;
    std::uint32_t count;
  };
  struct Made {
    std::uint32_t fileId;
    int line;
    std::uint32_t pendingBegin;
    std::uint32_t pendingEnd;
  };
  const Made* MadeOf(const ElementBase* e) const;
  ElementBase* Resolve(std::uint32_t fileId) const;

  Document* doc_;
  std::string source_;
  bool linksIntoDocument_;
  const std::unordered_map<std::uint32_t, ElementBase*>* external_;
  std::string error_;
  bool outOfMemory_ = false;
  std::uint32_t firstId_;
  std::unordered_map<std::uint32_t, ElementBase*> byFileId_;
  std::vector<Made> made_;
  std::vector<Pending> pending_;
  std::vector<std::uint32_t> ids_;
  std::unordered_set<const ElementBase*> libraryMarks_;
  std::vector<Unread> unread_;
};

// What a save writes of a document: every element the lists reach through
// links, owned elements and children, each once and parents first, in the
// order written. numbers (indexed by element id, zero where not reached)
// receives each element's place from 1; elements with ids below minId are
// not entered. held, when given, receives the most bytes its own lists
// held at once.
std::vector<ElementBase*> Reach(std::initializer_list<const std::vector<ElementBase*>*> lists, std::uint32_t minId,
                                std::vector<std::uint32_t>& numbers, std::size_t* held = nullptr);

// Kind tests for links.
bool IsNodeKind(Kind k);
inline bool IsFeature(Kind k) { return IsFeatureKind(k); }
inline bool IsTolerance(Kind k) { return k == Kind::SizeTolerance || k == Kind::GdtTolerance; }
inline bool IsDatum(Kind k) { return k == Kind::Datum; }
inline bool IsDrf(Kind k) { return k == Kind::Drf; }
inline bool IsConstraint(Kind k) { return k == Kind::Constraint; }
inline bool IsMeasurement(Kind k) { return k == Kind::MeasurementOperation; }
// Kinds that own constraints.
inline bool IsOperationKind(Kind k) {
  return k == Kind::AssemblyOperation || k == Kind::KinematicOperation || k == Kind::MeasurementOperation;
}
inline bool IsAnyKind(Kind) { return true; }

}  // namespace qx::procmodel
