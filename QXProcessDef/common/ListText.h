#pragma once
// ListText: the text a number or verdict list of a quality-data file is
// read from, gathered from the list element's children in document order
// as a parser hands them over: the text children joined, every other child
// (a CDATA section, a comment, a processing instruction, an element)
// skipped. An element without any child holds no list at all. The
// evaluation gathers the DOM's children through it and the import the
// event parser's, so that both read the one list.
#include <string>
#include <string_view>

class ListText {
 public:
  void Clear();
  // A text child. Text that outlives the reading of the list (a DOM
  // node's) may be used in place; a parser's passing buffer is copied.
  void AddText(std::u16string_view text, bool lasting = false);
  // Any other child.
  void AddOther() { hasChild_ = true; }

  bool HasChild() const { return hasChild_; }
  std::u16string_view Text() const { return inPlace_ ? inPlaceText_ : joined_; }

 private:
  bool hasChild_ = false;
  bool inPlace_ = false;
  std::u16string_view inPlaceText_;
  std::u16string joined_;
};
