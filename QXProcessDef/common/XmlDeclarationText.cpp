/*
 * Measures the content models and entity values of a document type from its raw bytes and refuses
 * it once a bound is passed. Read settles the width and byte order of a unit, Decode joins bytes
 * into units, and Unit drives a state machine that keeps a stack of open groups for the nesting of
 * a model. Everything between two units lives in members, so the text may arrive in pieces of any
 * size. Text the machine cannot follow ends the scan without a refusal. The total of names and the
 * lengths of parameter entities are kept in the shared record, not per declaration.
 */
#include "common/XmlDeclarationText.h"

#include <algorithm>
#include <utility>

#include "common/XmlEntityLimit.h"
#include "files/unicode_text.h"

namespace qx {

// Where the scan stands between two units. Comments and processing instructions occur both in the
// prolog and in the subset, so their states return to the one saved in m_after. The kEntity states
// measure a value, and the kElement states lead to kModel, which measures a content model.
enum class XmlDeclarationText::State : std::uint8_t {
  kDone,  // nothing more is measured
  kProlog,
  kPrologMarkup,
  kPrologDeclaration,
  kProcessingInstruction,
  kCommentOpening,
  kComment,
  kDoctype,
  kSubset,
  kSubsetMarkup,
  kSubsetDeclaration,
  kParameterReference,
  kSectionClose,
  kCondition,
  kConditionWord,
  kConditionOpen,
  kIgnored,
  kSkip,  // the rest of a declaration, to its '>'
  kEntity,
  kEntityPercent,
  kEntityGap,
  kEntityName,
  kEntityValue,
  kEntityLiteral,
  kEntityAmpersand,
  kEntityCharacter,
  kEntityReference,
  kElement,
  kElementName,
  kElementSpec,
  kModel,
};

namespace {

// What an item or a group is. A group stays kUnknown until its first ',' or '|', because "(a" may
// still become a sequence, a choice or just a.
enum : std::uint8_t { kUnknown, kName, kSequence, kChoice, kRepetition };

bool IsSpace(char32_t c) { return c == 0x20 || c == 0x09 || c == 0x0D || c == 0x0A; }
bool IsLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Every unit from 0x80 up passes, so the bytes of a UTF-8 character and the halves of a UTF-16
// pair stay in the name without being decoded.
bool IsNameUnit(char32_t c) {
  return c >= 0x80 || IsLetter(c) || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_' || c == ':';
}
bool IsQuote(char32_t c) { return c == '"' || c == '\''; }

// Below the model's node, a node of its own kind continues it; any other
// node, and every repetition, stands a level deeper.
std::uint32_t Below(const std::uint8_t parentKind, const std::uint32_t depth, const std::uint8_t kind) {
  // Inside a sequence, (b,c) of depth 1 adds 0 and (b|c) of depth 1 adds 1. The test of depth
  // keeps the unsigned subtraction from wrapping.
  return kind == parentKind && kind != kRepetition && depth > 0 ? depth - 1 : depth;
}

}  // namespace

XmlDeclarationText::XmlDeclarationText(Kind kind, Shared& shared)
    : m_shared(shared), m_state(kind == Kind::kDocument ? State::kProlog : State::kSubset) {}

// Returns the refusal so far, empty while there is none. The first four bytes wait in m_head until
// they show the width, and later bytes go straight to Decode. A text that ends before its fourth
// byte is therefore not scanned.
XmlDeclarationRefusal XmlDeclarationText::Read(const unsigned char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count && m_state != State::kDone; ++i) {
    if (m_width) {
      Decode(bytes[i]);
      continue;
    }
    m_head[m_headBytes++] = bytes[i];
    if (m_headBytes < 4) continue;
    // The width and order of a unit, from the first four bytes as XML has
    // them; a byte order mark is not read as text.
    const unsigned char* h = m_head;
    std::size_t skip = 0;
    // The four-byte forms must be tried before the two-byte ones: the UTF-32 mark FF FE 00 00 also
    // begins with the UTF-16 mark FF FE.
    if (h[0] == 0 && h[1] == 0 && ((h[2] == 0xFE && h[3] == 0xFF) || (h[2] == 0 && h[3] == '<'))) {
      m_width = 4, m_bigEndian = true, skip = h[2] ? 4 : 0;
    } else if ((h[0] == 0xFF && h[1] == 0xFE && h[2] == 0 && h[3] == 0) || (h[0] == '<' && h[1] == 0 && h[2] == 0)) {
      m_width = 4, skip = h[0] == 0xFF ? 4 : 0;
    } else if ((h[0] == 0xFE && h[1] == 0xFF) || (h[0] == 0 && h[1] == '<')) {
      m_width = 2, m_bigEndian = true, skip = h[0] ? 2 : 0;
    } else if ((h[0] == 0xFF && h[1] == 0xFE) || (h[0] == '<' && h[1] == 0)) {
      m_width = 2, skip = h[0] == 0xFF ? 2 : 0;
    } else if (h[0] == 0x4C && h[1] == 0x6F && h[2] == 0xA7 && h[3] == 0x94) {
      Stop();  // EBCDIC: not read here
    } else {
      m_width = 1, skip = h[0] == 0xEF && h[1] == 0xBB && h[2] == 0xBF ? 3 : 0;
    }
    // The bytes held back are now read, less the mark: after EF BB BF only the fourth is text. The
    // state test keeps EBCDIC bytes, for which no width was set, out of Decode.
    for (std::size_t b = skip; b < 4 && m_state != State::kDone; ++b) Decode(h[b]);
  }
  return m_refusal;
}

// Collects m_width bytes into one unit: 00 3C in big-endian order and 3C 00 in little-endian order
// both give 0x3C. UTF-8 bytes and surrogate halves are handed on singly, not joined into
// characters.
void XmlDeclarationText::Decode(unsigned char byte) {
  if (m_bigEndian)
    m_unit = (m_unit << 8) | byte;
  else
    m_unit |= static_cast<char32_t>(byte) << (8 * m_unitBytes);
  if (++m_unitBytes < m_width) return;
  const char32_t c = m_unit;
  m_unit = 0;
  m_unitBytes = 0;
  Unit(c);
}

// The reason is stored before the scan ends, and later calls of Read return it again.
void XmlDeclarationText::Refuse(std::string why, bool ofAll) {
  m_refusal = {std::move(why), ofAll};
  Stop();
}

// The name read so far as UTF-8, from the file's bytes, UTF-16 units or
// UTF-32 characters; what is no character shows as U+FFFD.
std::string XmlDeclarationText::ElementName() const {
  // With units of one byte, m_name holds the file's own bytes, so narrowing each one gives the
  // UTF-8 text back.
  if (m_width == 1) return std::string(m_name.begin(), m_name.end());
  if (m_width == 2) {
    std::u16string units;
    for (char32_t unit : m_name) units += static_cast<char16_t>(unit);
    return files::Utf8FromUtf16(units);
  }
  std::string name;
  for (char32_t c : m_name) files::AppendUtf8(name, c);
  return name;
}

// Exactly kXmlMaxModelNesting levels pass. False means that the refusal is made and the scan is
// over, so the caller has nothing left to do.
bool XmlDeclarationText::Deeper(std::uint32_t depth) {
  if (depth <= kXmlMaxModelNesting) return true;
  Refuse(XmlModelNestingRefusal(ElementName()));
  return false;
}

// A group opened inside an empty one joins its run: the model's nodes are
// known only once something stands in them.
void XmlDeclarationText::OpenGroup() {
  // "((((a" is kept as a single entry with a count of 4, so a long run of '(' does not make the
  // stack grow.
  if (!m_groups.empty() && m_groups.back().kind == kUnknown && m_groups.back().children == 0) {
    ++m_groups.back().count;
    return;
  }
  Group group{1, kUnknown, kUnknown, 0, 0, {}, 0};
  // The new group takes over the nearest known kind and level outside it; Separator adds a level
  // of its own once the kind shows.
  if (!m_groups.empty()) {
    group.outerKind = m_groups.back().outerKind;
    group.nesting = m_groups.back().nesting;
  }
  m_groups.push_back(group);
}

// The item just read joins the innermost group open.
bool XmlDeclarationText::TakeItem() {
  // An item belongs to the innermost group of a run only, so that group is split off. For "((a,"
  // the entry of count 2 becomes an empty outer group of count 1 with the group holding a above
  // it. The callers have made sure that a group is open.
  if (m_groups.back().count > 1) {
    Group inner = m_groups.back();
    --m_groups.back().count;
    inner.count = 1;
    m_groups.push_back(inner);
  }
  // Taken only after the push above, which may move the groups in memory.
  Group& group = m_groups.back();
  m_hasItem = false;
  // How much the first item adds depends on the group's kind, which is known only at the separator
  // after it. It is stored here and measured in Separator; later items can be measured at once.
  if (group.children++ == 0) {
    group.first = m_item;
    return true;
  }
  const std::uint32_t below = Below(group.kind, m_item.depth, m_item.kind);
  group.deepest = std::max(group.deepest, below);
  return Deeper(group.nesting + below);
}

// False means either that the text is no model or that a bound was passed; the caller ends the
// scan in both cases.
bool XmlDeclarationText::Separator(char32_t c) {
  if (m_groups.empty() || !m_hasItem || !TakeItem()) return false;
  const std::uint8_t kind = c == ',' ? kSequence : kChoice;
  Group& group = m_groups.back();
  // One group cannot mix separators: in "(a,b|c)" the '|' meets a sequence and gives false.
  if (group.kind != kUnknown) return group.kind == kind;
  // Its kind known, the group stands a level below the nearest enclosing
  // group known, unless that is of the same kind; enclosing groups still
  // unknown may only add to that.
  group.kind = kind;
  // In (a,(b|c)) the choice goes to level 2, while in (a,(b,c)) the inner sequence stays at level
  // 1.
  if (group.outerKind != kind) ++group.nesting;
  group.outerKind = kind;
  // The first item, put aside by TakeItem, can be measured now that the kind is set.
  group.deepest = Below(kind, group.first.depth, group.first.kind);
  return Deeper(group.nesting + group.deepest);
}

// Turns the innermost group into one item for the group around it. (a) hands on a itself, so extra
// parentheses add no depth, while (a|b) becomes a choice of depth 1.
bool XmlDeclarationText::CloseGroup() {
  if (m_groups.empty() || !m_hasItem || !TakeItem()) return false;
  // A copy, because the pop destroys the entry while its kind and depths are still needed.
  const Group group = m_groups.back();
  m_groups.pop_back();
  // A group of one item is that item.
  m_item = group.kind == kUnknown ? group.first : Item{group.kind, group.deepest + 1};
  m_hasItem = true;
  return true;
}

// A repetition is a level of its own: (a|b)* has depth 2, one for the choice and one for the '*'.
// The answer of Deeper needs no test, since a refusal has already ended the scan.
void XmlDeclarationText::Repeat() {
  m_item = Item{kRepetition, m_item.depth + 1};
  Deeper((m_groups.empty() ? 0 : m_groups.back().nesting) + m_item.depth);
}

// Called at the first unit after a name. #PCDATA becomes an item like a name, so separators and
// repetitions accept it, but it is not counted.
bool XmlDeclarationText::EndName() {
  m_inName = false;
  m_item = Item{kName, 0};
  m_hasItem = true;
  if (m_nameIsPcdata) return true;  // text, not an element
  ++m_shared.modelNames;
  // The model's own bound is tested before the shared one, so a model that passes both is refused
  // by its element's name.
  if (++m_names > kXmlMaxModelNames) {
    Refuse(XmlModelNamesRefusal(ElementName()));
    return false;
  }
  if (m_shared.modelNames > kXmlMaxModelNamesInAll) {
    Refuse(XmlModelNamesInAllRefusal(), true);
    return false;
  }
  return true;
}

void XmlDeclarationText::Unit(char32_t c) {
  // Characters of an entity value, counted as the parser keeps them: a
  // line end of two characters as one; in UTF-8 a character as one (two
  // where the parser keeps a pair would only make the count low).
  const auto count = [&](char32_t unit) {
    const bool lineEnd = unit == 0x0A && m_carriageReturn;
    m_carriageReturn = unit == 0x0D;
    // A unit of the form 10xxxxxx continues a UTF-8 character, so the bytes C3 A9 count as one.
    // The flag for the carriage return is set before this exit, so each unit updates it.
    if (lineEnd || (m_width == 1 && (unit & 0xC0) == 0x80)) return;
    if (++m_length > kXmlMaxEntityText) Refuse(XmlEntityTextRefusal(), true);
  };
  const auto declaration = [&](State next) {
    // kSkip is also entered at the end of an entity value, when m_quote still holds that value's
    // quote. Without the reset the '>' of the declaration would be taken for quoted text.
    m_quote = 0;
    m_state = next;
  };
  switch (m_state) {
    case State::kDone:
      return;
    case State::kProlog:
      if (c == '<') m_state = State::kPrologMarkup;
      return;
    case State::kPrologMarkup:
      m_after = State::kProlog;
      m_word.clear();
      if (c == '?')
        m_state = State::kProcessingInstruction, m_matched = 0;
      else if (c == '!')
        m_state = State::kPrologDeclaration;
      else
        Stop();  // the root element: no document type
      return;
    case State::kPrologDeclaration:
      if (m_word.empty() && c == '-') {
        m_state = State::kCommentOpening;
      } else if (IsLetter(c) && m_word.size() < 7) {
        m_word += static_cast<char>(c);
        if (m_word == "DOCTYPE") declaration(State::kDoctype);
      } else {
        Stop();
      }
      return;
    case State::kProcessingInstruction:
      if (c == '>' && m_matched)
        m_state = m_after;
      else
        m_matched = c == '?';
      return;
    case State::kCommentOpening:
      if (c != '-') return Stop();
      m_state = State::kComment;
      m_matched = 0;
      return;
    case State::kComment:
      // The run of dashes is held at 2, so "--->" closes the comment just as "-->" does.
      if (c == '>' && m_matched == 2)
        m_state = m_after;
      else
        m_matched = c == '-' ? std::min(m_matched + 1, 2) : 0;
      return;
    case State::kDoctype:
      // A quoted identifier may hold '[' or '>', which must not open the subset or end the
      // declaration.
      if (m_quote) {
        if (c == m_quote) m_quote = 0;
      } else if (IsQuote(c)) {
        m_quote = c;
      } else if (c == '[') {
        m_state = State::kSubset;
      } else if (c == '>') {
        Stop();  // no internal subset
      }
      return;
    case State::kSubset:
      if (IsSpace(c)) return;
      if (c == '<') {
        m_state = State::kSubsetMarkup;
      } else if (c == '%') {
        m_state = State::kParameterReference;  // what it holds is the parser's to read
      } else if (c == ']' && m_includes > 0) {
        // m_includes counts the open INCLUDE sections; only while one is open can a ']' here begin
        // the "]]>" that closes it.
        m_state = State::kSectionClose;
        m_matched = 0;
      } else {
        Stop();  // in a document, the end of its subset: nothing after it is measured
      }
      return;
    case State::kParameterReference:
      if (c == ';')
        m_state = State::kSubset;
      else if (!IsNameUnit(c))
        Stop();
      return;
    case State::kSectionClose:
      if (c == ']' && m_matched == 0) {
        m_matched = 1;
      } else if (c == '>' && m_matched == 1) {
        --m_includes;
        m_state = State::kSubset;
      } else {
        Stop();
      }
      return;
    case State::kSubsetMarkup:
      m_after = State::kSubset;
      m_word.clear();
      if (c == '?')
        m_state = State::kProcessingInstruction, m_matched = 0;
      else if (c == '!')
        m_state = State::kSubsetDeclaration;
      else
        Stop();
      return;
    case State::kSubsetDeclaration:
      if (m_word.empty() && c == '-') {
        m_state = State::kCommentOpening;
      } else if (m_word.empty() && c == '[') {
        m_state = State::kCondition;
      } else if (IsLetter(c) && m_word.size() < 8) {
        // Eight letters are enough for NOTATION, the longest keyword accepted; a ninth ends the
        // scan.
        m_word += static_cast<char>(c);
      } else if (IsSpace(c) && m_word == "ELEMENT") {
        declaration(State::kElement);
        m_name.clear();
        // m_names starts again for each element, while the total in m_shared runs on.
        m_names = 0;
        m_groups.clear();
        m_hasItem = m_inName = false;
      } else if (IsSpace(c) && m_word == "ENTITY") {
        declaration(State::kEntity);
        m_name.clear();
        m_parameter = false;
      } else if (IsSpace(c) && (m_word == "ATTLIST" || m_word == "NOTATION")) {
        declaration(State::kSkip);
      } else {
        Stop();
      }
      return;
    case State::kCondition:
      if (IsSpace(c)) return;
      if (!IsLetter(c)) return Stop();  // a keyword of a parameter entity
      m_word.assign(1, static_cast<char>(c));
      m_state = State::kConditionWord;
      return;
    case State::kConditionWord:
      if (IsLetter(c) && m_word.size() < 7) {
        m_word += static_cast<char>(c);
        return;
      }
      if (m_word != "INCLUDE" && m_word != "IGNORE") return Stop();
      m_state = State::kConditionOpen;
      // The unit that ended the word must be looked at again, as it may be the '[' itself, as in
      // "INCLUDE[".
      [[fallthrough]];
    case State::kConditionOpen:
      if (IsSpace(c)) return;
      if (c != '[') return Stop();
      if (m_word == "INCLUDE") {
        ++m_includes;
        m_state = State::kSubset;
      } else {
        m_ignores = 1;
        // From here m_word holds no keyword but the last two units of the ignored text, so it has
        // to start empty.
        m_word.clear();
        m_state = State::kIgnored;
      }
      return;
    case State::kIgnored:
    {
      // Only "<![" and "]]>" count inside an ignored section.
      const char ascii = c < 0x80 ? static_cast<char>(c) : '\0';
      // Each "<![" raises m_ignores and each "]]>" lowers it, so with one section nested inside,
      // the count goes 1, 2, 1, 0 and only the last "]]>" leaves. The decrement stands last in its
      // test so that it runs only on a full match.
      if (ascii == '[' && m_word == "<!") {
        ++m_ignores;
      } else if (ascii == '>' && m_word == "]]" && --m_ignores == 0) {
        m_state = State::kSubset;
        return;
      }
      m_word += ascii;
      if (m_word.size() > 2) m_word.erase(0, 1);
      return;
    }
    case State::kSkip:
      // A '>' inside quotes belongs to a value and does not end the declaration.
      if (m_quote) {
        if (c == m_quote) m_quote = 0;
      } else if (IsQuote(c)) {
        m_quote = c;
      } else if (c == '>') {
        m_state = State::kSubset;
      } else if (c == '%') {
        // The text a parameter entity brings in could hold a quote or the '>', so the end of the
        // declaration can no longer be told.
        Stop();
      }
      return;
    case State::kEntity:
      if (IsSpace(c)) return;
      if (c == '%') {
        m_state = State::kEntityPercent;
      } else if (IsNameUnit(c)) {
        m_name.assign(1, c);
        m_state = State::kEntityName;
      } else {
        Stop();
      }
      return;
    case State::kEntityPercent:
      if (!IsSpace(c)) return Stop();  // a reference, not a parameter entity's declaration
      m_parameter = true;
      m_state = State::kEntityGap;
      return;
    case State::kEntityGap:
      if (IsSpace(c)) return;
      if (!IsNameUnit(c)) return Stop();
      m_name.assign(1, c);
      m_state = State::kEntityName;
      return;
    case State::kEntityName:
      if (IsNameUnit(c))
        m_name += c;
      else if (IsSpace(c))
        m_state = State::kEntityValue;
      else
        Stop();
      return;
    case State::kEntityValue:
      if (IsSpace(c)) return;
      if (IsQuote(c)) {
        m_quote = c;
        m_length = 0;
        m_carriageReturn = false;
        m_state = State::kEntityLiteral;
      } else if (c == 'S' || c == 'P') {
        // An external entity: nothing of it is read here.
        if (m_parameter) m_shared.parameterLengths.try_emplace(m_name, 0);
        declaration(State::kSkip);
      } else {
        Stop();
      }
      return;
    case State::kEntityAmpersand:
      // Set first, so that the unit after a plain '&' is handled as ordinary text below: "&lt;"
      // counts as 4 characters, "&#60;" as 1.
      m_state = State::kEntityLiteral;
      if (c == '#') {
        m_state = State::kEntityCharacter;
        return;
      }
      count('&');  // a general entity's reference stays as written
      // Going on after a refusal could set a live state again, if this unit is the closing quote.
      if (m_state == State::kDone) return;
      [[fallthrough]];
    case State::kEntityLiteral:
      if (c == m_quote) {
        // The first declaration of a name is the one that holds.
        if (m_parameter) m_shared.parameterLengths.try_emplace(m_name, m_length);
        declaration(State::kSkip);
      } else if (c == '%') {
        m_reference.clear();
        m_state = State::kEntityReference;
      } else if (c == '&') {
        m_state = State::kEntityAmpersand;
      } else {
        count(c);
      }
      return;
    case State::kEntityCharacter:
      if (c == ';') {
        m_state = State::kEntityLiteral;
        count(' ');  // one character, whatever it is
      } else if (IsQuote(c)) {
        Stop();
      }
      return;
    case State::kEntityReference:
      if (IsNameUnit(c)) {
        m_reference += c;
        return;
      }
      if (c != ';') return Stop();
      m_state = State::kEntityLiteral;
      // A carriage return before the reference and a line feed after it are not one line end, so
      // both count.
      m_carriageReturn = false;
      if (const auto known = m_shared.parameterLengths.find(m_reference); known != m_shared.parameterLengths.end()) {
        // Adds the length recorded at the entity's declaration without expanding it: if b holds 10
        // characters, a value "%b;%b;" measures 20. Growth through a chain of entities thus shows
        // at each step. A name not recorded adds nothing.
        m_length += known->second;
        if (m_length > kXmlMaxEntityText) Refuse(XmlEntityTextRefusal(), true);
      }
      return;
    case State::kElement:
      if (IsSpace(c)) return;
      if (!IsNameUnit(c)) return Stop();
      m_name.assign(1, c);
      m_state = State::kElementName;
      return;
    case State::kElementName:
      if (IsNameUnit(c)) {
        m_name += c;
      } else if (IsSpace(c)) {
        m_state = State::kElementSpec;
      } else if (c == '(') {
        m_state = State::kModel;
        OpenGroup();
      } else {
        Stop();
      }
      return;
    case State::kElementSpec:
      if (IsSpace(c)) return;
      if (c == '(') {
        m_state = State::kModel;
        OpenGroup();
      } else if (IsLetter(c)) {
        declaration(State::kSkip);  // EMPTY or ANY
      } else {
        Stop();
      }
      return;
    // Take "(a,(b|c)*)". The ',' makes the outer group a sequence at level 1 and the '|' makes the
    // inner one a choice at level 2. The inner ')' leaves an item of depth 1, the '*' makes it a
    // repetition of depth 2, and 1 + 2 = 3 is compared with the bound.
    case State::kModel:
      if (m_inName && (IsNameUnit(c) || c == '#')) {
        if (c == '#') Stop();
        return;
      }
      // The unit that ends a name is also read for itself: the ',' in "(a,b)" first completes a
      // and then separates. False means that a bound was passed.
      if (m_inName && !EndName()) return;
      if (IsSpace(c)) return;
      if (IsNameUnit(c) || c == '#') {
        // Two items need a separator between them, and a name needs an open group; "(a b)" ends
        // the scan at b.
        if (m_hasItem || m_groups.empty()) return Stop();
        m_inName = true;
        m_nameIsPcdata = c == '#';
      } else if (c == '(') {
        if (m_hasItem) return Stop();
        OpenGroup();
      } else if (c == ',' || c == '|') {
        if (!Separator(c)) Stop();
      } else if (c == ')') {
        if (!CloseGroup()) Stop();
      } else if (c == '?' || c == '*' || c == '+') {
        if (!m_hasItem) return Stop();
        Repeat();
      } else if (c == '>' && m_groups.empty() && m_hasItem) {
        // Reached only with all groups closed and one item left, so the model has been measured
        // whole.
        m_state = State::kSubset;
      } else {
        Stop();  // a parameter entity, or no model
      }
      return;
  }
}

}  // namespace qx
