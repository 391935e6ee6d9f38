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
  // The longest name of an attribute or a child element the fields use.
  static constexpr std::size_t kNameBytes = 32;
  // The name of a field or of a child element: a literal, within
  // kNameBytes, checked as the code is compiled. A name a file gave is no
  // field's and goes as Kept's.
  class Name {
   public:
    // NOLINTNEXTLINE(google-explicit-constructor): a literal is the name.
    consteval Name(const char* name) : text_(name), size_(std::char_traits<char>::length(name)) {
      if (size_ > kNameBytes) throw "a field's name is longer than kNameBytes";
    }
    std::string_view text() const { return {text_, size_}; }

   private:
    const char* text_;
    std::size_t size_;
  };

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
  void BeginSub(Name tag);
  void EndSub();
  void Text(Name name, std::string_view text);  // written when not empty
  void Number(Name name, double v);
  void Number(Name name, long long v);
  void Numbers(Name name, const double* v, std::size_t n);
  void Ints(Name name, const std::vector<int>& v);  // written when not empty
  void Floats(Name name, const std::vector<float>& v);
  void Doubles(Name name, const std::vector<double>& v);
  void Ids(Name name, const std::vector<ElementBase*>& list);  // written when not empty
  void Id(Name name, const ElementBase* e);                     // written when set
  // An attribute as a file gave it, of a record kept as it stands: written
  // even when empty, whatever its name's length, and counted as it is.
  void Kept(std::string_view name, std::string_view value);
  // Whether name, as bytes, is a name of an attribute a file can carry: a
  // record whose names are not is no record a reader may keep.
  static bool Writable(std::string_view name);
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

  // The most an id takes in a list.
  static constexpr std::size_t kIdBytes = 10;
  // What a list of that many ids is counted as (Ids).
  static constexpr std::size_t IdsCounted(std::size_t ids) { return ids ? kNameBytes + 4 + ids * (kIdBytes + 1) : 0; }

 private:
  void Open(std::string_view name);
  // Counting: an attribute of that many bytes of value, its name of that
  // many bytes (a field's at its longest); true (and nothing to write) when
  // counting.
  bool Counted(std::size_t value, std::size_t name = kNameBytes) {
    if (!counted_) return false;
    // ' name="value"'
    *counted_ += name + 4 + value;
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
