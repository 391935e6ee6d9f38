#pragma once
// The declarations of a document type measured from their text as the
// parser is handed it, before it builds anything from them. The parser
// builds a content model whole before it reports the declaration, with a
// call a level for a group inside a group (more than about a thousand
// levels and it gives up with a fault that names none of this), and it
// builds an entity value from the parameter entities inside it as the
// declaration is read. Here every content model is measured name by name
// and group by group against the bounds of XmlDeclarationLimit.h, and the
// length of every entity value is worked out from the lengths of the
// entities it names, so that a document type past a bound is refused where
// its text passes it.
//
// Only what the text shows is measured: where a declaration holds a
// parameter-entity reference, or the text is in an encoding not read here,
// the rest of that text is left to the checks made on what the parser
// reports, and to the memory the reading may take.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/XmlDeclarationLimit.h"

namespace qx {

class XmlDeclarationText {
 public:
  // What the texts of one document type share: the names of all its
  // content models so far, and the length of each parameter entity.
  struct Shared {
    std::size_t modelNames = 0;
    std::map<std::u32string, std::uint64_t> parameterLengths;
  };
  // A document: its prolog and internal subset are measured, nothing after
  // them. An external DTD (or another external entity): all of it.
  enum class Kind { kDocument, kExternal };

  XmlDeclarationText(Kind kind, Shared& shared);

  // Measures the next bytes of the text: why the document type is refused,
  // empty while every declaration is within the bounds. Once refused, the
  // rest of the text is not looked at.
  XmlDeclarationRefusal Read(const unsigned char* bytes, std::size_t count);

 private:
  enum class State : std::uint8_t;
  struct Item {
    std::uint8_t kind;   // a name, a sequence, a choice or a repetition
    std::uint32_t depth; // its groups, nested, counted as the parser's model has them
  };
  struct Group {
    std::uint32_t count;        // groups opened one inside the other with nothing in them yet
    std::uint8_t kind;          // unknown until its first separator
    std::uint8_t outerKind;     // the kind of the nearest enclosing group whose kind is known
    std::uint32_t nesting;      // how deep it stands at least (or the nearest known enclosing group)
    std::uint32_t children;
    Item first;                 // its first child, until its kind is known
    std::uint32_t deepest;      // the deepest child, counted from it
  };

  void Unit(char32_t c);
  void Decode(unsigned char byte);
  void Stop() { m_state = State{}; }
  void Refuse(std::string why, bool ofAll = false);
  // The content model's steps.
  void OpenGroup();
  bool TakeItem();
  bool Separator(char32_t c);
  bool CloseGroup();
  void Repeat();
  bool EndName();
  bool Deeper(std::uint32_t depth);
  std::string ElementName() const;

  Shared& m_shared;
  State m_state;
  State m_after{};  // where a comment or processing instruction returns to
  XmlDeclarationRefusal m_refusal;
  // How the bytes are read: the first four tell the width and order of a
  // unit.
  unsigned char m_head[4] = {};
  std::size_t m_headBytes = 0;
  int m_width = 0;
  bool m_bigEndian = false;
  char32_t m_unit = 0;
  int m_unitBytes = 0;
  // Matching of markup.
  std::string m_word;
  int m_matched = 0;
  char32_t m_quote = 0;
  bool m_carriageReturn = false;
  int m_includes = 0;  // conditional sections open
  int m_ignores = 0;   // ignored sections open, nested
  // The declaration being read.
  std::u32string m_name;
  std::u32string m_reference;
  bool m_parameter = false;
  std::uint64_t m_length = 0;
  std::size_t m_names = 0;
  std::vector<Group> m_groups;
  Item m_item{};
  bool m_hasItem = false;
  bool m_inName = false;
  bool m_nameIsPcdata = false;
};

}  // namespace qx
