#pragma once
// The writer of an element's fields in the *.pdo format (see persist.h).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core.h"

namespace qx::procmodel {

class XmlWriter {
 public:
  explicit XmlWriter(std::string& out) : out_(&out) {}
  // A writer that formats nothing: each call adds to *counted the most
  // bytes it would write (a number at its longest, a text as escaped), so
  // that what an element's fields come to is known from the fields' own
  // writer at the cost of a walk over them.
  explicit XmlWriter(std::size_t* counted) : counted_(counted) {}
  void BeginElement(const ElementBase& e);
  void EndElement();
  // Ends the element and hands its text to put, its child elements apart
  // from the rest (never joined in one block); gives the bytes handed.
  std::size_t EndElement(const std::function<void(std::string_view)>& put);
  // The block of the child elements goes (it keeps its size otherwise).
  void FreeSubs() { std::string().swap(subs_); }
  void BeginSub(const char* tag);
  void EndSub();
  void Text(const char* name, std::string_view text);  // written when not empty
  void Number(const char* name, double v);
  void Number(const char* name, long long v);
  void Numbers(const char* name, const double* v, std::size_t n);
  void Ints(const char* name, const std::vector<int>& v);  // written when not empty
  void Floats(const char* name, const std::vector<float>& v);
  void Doubles(const char* name, const std::vector<double>& v);
  void Ids(const char* name, const std::vector<ElementBase*>& list);  // written when not empty
  void Id(const char* name, const ElementBase* e);                     // written when set
  // Whether to write the order of several parents (not in copies).
  bool parentOrder = true;
  // When set, links are written as this text instead of ids, and elements
  // carry no id.
  const std::function<std::string(const ElementBase*)>* linkText = nullptr;
  // When set, elements and links carry these numbers (by element id) in
  // place of their ids, so a file does not depend on how the elements were
  // made or loaded.
  const std::vector<std::uint32_t>* numbers = nullptr;
  // When set, operations are written without constraints and custom
  // operations without references and values (a copy).
  bool bare = false;

  static void Escape(std::string& out, std::string_view text);

  // The most an id takes in a list, and the longest name of an attribute
  // or a child element the fields use.
  static constexpr std::size_t kIdBytes = 10;
  static constexpr std::size_t kNameBytes = 32;
  // What a list of that many ids is counted as (Ids).
  static constexpr std::size_t IdsCounted(std::size_t ids) { return ids ? kNameBytes + 4 + ids * (kIdBytes + 1) : 0; }

 private:
  void Open(const char* name);
  // Counting: an attribute of that many bytes of value, its name at its
  // longest; true (and nothing to write) when counting.
  bool Counted(std::size_t value) {
    if (!counted_) return false;
    // ' name="value"'
    *counted_ += kNameBytes + 4 + value;
    return true;
  }
  std::uint32_t IdOf(const ElementBase* e) const { return numbers ? (*numbers)[e->id()] : e->id(); }
  std::string& Target() { return inSub_ ? subs_ : *out_; }
  std::string* out_ = nullptr;
  std::size_t* counted_ = nullptr;
  std::string subs_;  // the element's child elements, written after its attributes
  bool inSub_ = false;
};

}  // namespace qx::procmodel
