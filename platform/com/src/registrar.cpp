/*
 * Runs a registration script against the registry, either writing the keys and values it names or
 * taking them out again. The text passes through three stages: Lex cuts it into tokens and fills
 * in variables, Parser turns the tokens into a tree of KeySpec per root, and RegisterKey or
 * UnregisterKey walks that tree recursively. The hive is touched only after the whole script has
 * parsed, so a syntax error changes nothing there. Lex and Parser report errors by throwing
 * Failure, which ApplyRegistryScript turns into a result code and a message kept per thread.
 */
#include "com/registrar.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "com/guid.h"
#include "com/registry.h"

namespace {

// Compares without regard to ASCII case; bytes outside A to Z must match exactly.
bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Thrown by Lex and Parser, with the script line the message is to name.
struct Failure {
  int line;
  std::string what;
};

enum class Tok { Word, String, Open, Close, Equals, End };

struct Token {
  Tok kind = Tok::End;
  std::string text;  // unquoted and substituted
  int line = 0;
};

// Replaces %NAME% from the variables; %% is one %.
std::string Substitute(std::string_view s, int line, const qx::RegistrarVariables& vars) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    std::size_t end = s.find('%', i + 1);
    // A lone percent sign must be written as %%, so "100%" is refused while "100%%" gives "100%".
    if (end == std::string_view::npos) throw Failure{line, "a '%' without its closing '%'"};
    std::string name(s.substr(i + 1, end - i - 1));
    if (name.empty()) {
      out += '%';
    } else {
      auto it = vars.find(name);
      if (it == vars.end()) throw Failure{line, "unknown variable %" + name + "%"};
      // The inserted text is not scanned again, so a value that holds '%' goes in unchanged.
      out += it->second;
    }
    i = end;
  }
  return out;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::vector<Token> Lex(std::string_view s, const qx::RegistrarVariables& vars) {
  std::vector<Token> out;
  int line = 1;
  std::size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == '\n') {
      ++line;
      ++i;
      continue;
    }
    if (IsSpace(c)) {
      ++i;
      continue;
    }
    Token t;
    t.line = line;
    // Tried before the brace case, since a GUID such as a key name begins with '{' too. With
    // braces and hyphens it is 32 + 4 + 2 = 38 characters; anything else leaves '{' to open a
    // block.
    if (c == '{' && i + 38 <= s.size() && qx::ParseGuid(s.substr(i, 38))) {
      t.kind = Tok::Word;
      t.text = std::string(s.substr(i, 38));
      i += 38;
    } else if (c == '{' || c == '}' || c == '=') {
      t.kind = c == '{' ? Tok::Open : c == '}' ? Tok::Close : Tok::Equals;
      ++i;
    } else if (c == '\'') {
      std::string raw;
      ++i;
      bool closed = false;
      while (i < s.size()) {
        if (s[i] == '\'') {
          // A doubled quote stands for one quote inside the string: 'it''s' gives it's.
          if (i + 1 < s.size() && s[i + 1] == '\'') {
            raw += '\'';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        // Strings may span lines; counting here keeps the line numbers of later tokens right,
        // while this token keeps the line of its opening quote.
        if (s[i] == '\n') ++line;
        raw += s[i++];
      }
      if (!closed) throw Failure{t.line, "quoted string is not closed"};
      t.kind = Tok::String;
      // Variables are filled in after the token's bounds are known, so a path holding quotes,
      // spaces or braces stays one token.
      t.text = Substitute(raw, t.line, vars);
    } else {
      // The first character is none of the stop characters, so j moves at least once and the outer
      // loop cannot stall.
      std::size_t j = i;
      while (j < s.size() && !IsSpace(s[j]) && s[j] != '{' && s[j] != '}' && s[j] != '=' && s[j] != '\'') ++j;
      t.kind = Tok::Word;
      t.text = Substitute(s.substr(i, j - i), line, vars);
      i = j;
    }
    out.push_back(std::move(t));
  }
  // The closing End token lets the parser look ahead without testing for the end of the list, and
  // carries the last line for messages.
  Token end;
  end.line = line;
  out.push_back(end);
  return out;
}

struct ValueSpec {
  std::string name;  // empty: the default value
  DWORD type = REG_SZ;
  std::string data;
};

enum class Mark { Plain, NoRemove, ForceRemove };

// One key of the script with all that is below it. The name may be a path such as A\B, which then
// stands for two levels.
struct KeySpec {
  std::string name;
  Mark mark = Mark::Plain;
  std::optional<ValueSpec> defaultValue;
  std::vector<ValueSpec> values;
  std::vector<KeySpec> keys;
};

struct RootBlock {
  HKEY root;
  std::vector<KeySpec> keys;
};

class Parser {
 public:
  explicit Parser(std::vector<Token> t) : toks_(std::move(t)) {}

  std::vector<RootBlock> Script() {
    std::vector<RootBlock> roots;
    while (Peek().kind != Tok::End) {
      const Token& r = Next();
      if (r.kind != Tok::Word) throw Failure{r.line, "expected a root key (HKCR or HKCU)"};
      RootBlock block;
      if (SameWord(r.text, "HKCR") || SameWord(r.text, "HKEY_CLASSES_ROOT"))
        block.root = HKEY_CLASSES_ROOT;
      else if (SameWord(r.text, "HKCU") || SameWord(r.text, "HKEY_CURRENT_USER"))
        block.root = HKEY_CURRENT_USER;
      else
        throw Failure{r.line, "unknown root key '" + r.text + "'"};
      const Token& open = Next();
      if (open.kind != Tok::Open) throw Failure{open.line, "expected '{' after " + r.text};
      KeySpec body;
      // The root's items are collected in a throwaway KeySpec so that Block serves roots and keys
      // alike; only its keys are taken, as isRoot refuses values.
      Block(body, open.line, true);
      block.keys = std::move(body.keys);
      roots.push_back(std::move(block));
    }
    return roots;
  }

 private:
  const Token& Peek() const { return toks_[pos_]; }
  // Never moves past the End token, so reading on at the end keeps answering End. It needs at
  // least one token in the list. The references stay good because the list is not changed after
  // construction.
  const Token& Next() { return toks_[pos_ < toks_.size() - 1 ? pos_++ : pos_]; }

  // Items up to the '}' that closes the '{' on openLine.
  void Block(KeySpec& into, int openLine, bool isRoot) {
    // Bounds the recursion here and in the later walks over the tree. The root's own block counts
    // as one, so keys with blocks can nest 63 deep.
    if (++depth_ > kMaxDepth) throw Failure{openLine, "keys nested too deep"};
    for (;;) {
      const Token& t = Next();
      if (t.kind == Tok::Close) {
        --depth_;
        return;
      }
      if (t.kind == Tok::End) throw Failure{openLine, "'{' is not closed"};
      // Only the bare word is a keyword; a quoted 'val' is a key name. The same holds for NoRemove
      // and ForceRemove below.
      if (t.kind == Tok::Word && SameWord(t.text, "val")) {
        if (isRoot) throw Failure{t.line, "a root key cannot hold values"};
        const Token& n = Next();
        if (n.kind != Tok::Word && n.kind != Tok::String) throw Failure{n.line, "expected a value name after val"};
        const Token& eq = Next();
        if (eq.kind != Tok::Equals) throw Failure{eq.line, "expected '=' after the value name"};
        // Names go to the registry as zero-terminated text, so an inner zero would silently cut
        // the name short.
        if (n.text.find('\0') != std::string::npos)
          throw Failure{n.line, "invalid value name '" + Shown(n.text) + "'"};
        ValueSpec v = Data();
        v.name = n.text;
        into.values.push_back(std::move(v));
        continue;
      }
      KeySpec k;
      const Token* name = &t;
      if (t.kind == Tok::Word && SameWord(t.text, "NoRemove")) {
        k.mark = Mark::NoRemove;
        name = &Next();
      } else if (t.kind == Tok::Word && SameWord(t.text, "ForceRemove")) {
        k.mark = Mark::ForceRemove;
        name = &Next();
      }
      // An s before a quoted string is a type marker and is skipped; without a string after it, s
      // is itself the key's name.
      if (name->kind == Tok::Word && SameWord(name->text, "s") && Peek().kind == Tok::String) name = &Next();
      if (name->kind != Tok::Word && name->kind != Tok::String) throw Failure{name->line, "expected a key name"};
      if (name->text.empty()) throw Failure{name->line, "empty key name"};
      // A path part left empty would make the key its own parent.
      const std::string& n = name->text;
      if (n.front() == '\\' || n.back() == '\\' || n.find("\\\\") != std::string::npos)
        throw Failure{name->line, "invalid key name '" + Shown(n) + "'"};
      // The hive's calls take names up to their first zero byte.
      if (n.find('\0') != std::string::npos) throw Failure{name->line, "invalid key name '" + Shown(n) + "'"};
      // Counted from the enclosing key, before keyDepth_ grows for this key's own block.
      std::size_t levels = CheckLimits(n, name->line);
      k.name = name->text;
      if (Peek().kind == Tok::Equals) {
        Next();
        k.defaultValue = Data();
      }
      if (Peek().kind == Tok::Open) {
        int line = Next().line;
        // Keys inside the block are measured from this key: below A\B at the root, keyDepth_ is 2
        // and a subkey C lies at level 3. Subtracting afterwards restores the count for the
        // siblings.
        keyDepth_ += levels;
        Block(k, line, false);
        keyDepth_ -= levels;
      }
      into.keys.push_back(std::move(k));
    }
  }

  // `s 'text'`, `d 'n'` or `b 'hex'`.
  ValueSpec Data() {
    const Token& type = Next();
    if (type.kind != Tok::Word) throw Failure{type.line, "expected a value type (s, d or b)"};
    const Token& val = Next();
    if (val.kind != Tok::String) throw Failure{val.line, "expected a quoted value after " + type.text};
    ValueSpec v;
    if (SameWord(type.text, "s")) {
      v.type = REG_SZ;
      v.data = val.text;
    } else if (SameWord(type.text, "d")) {
      v.type = REG_DWORD;
      // The value's bytes are copied as they lie in memory, giving exactly the 4 bytes
      // RegSetValueEx wants for REG_DWORD.
      DWORD d = Number(val);
      v.data.assign(reinterpret_cast<const char*>(&d), sizeof d);
    } else if (SameWord(type.text, "b")) {
      v.type = REG_BINARY;
      const std::string& h = val.text;
      if (h.size() % 2) throw Failure{val.line, "binary value needs pairs of hex digits"};
      for (std::size_t i = 0; i < h.size(); i += 2) {
        int hi = qx::detail::HexDigit(h[i]), lo = qx::detail::HexDigit(h[i + 1]);
        if (hi < 0 || lo < 0) throw Failure{val.line, "binary value needs pairs of hex digits"};
        // Two digits make one byte: "1F" gives 1 * 16 + 15 = 31. An empty string gives an empty
        // value.
        v.data += static_cast<char>(hi * 16 + lo);
      }
    } else {
      throw Failure{type.line, "unknown value type '" + type.text + "'"};
    }
    return v;
  }

  static DWORD Number(const Token& t) {
    std::string_view s = t.text;
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
      base = 16;
      s.remove_prefix(2);
    }
    if (s.empty()) throw Failure{t.line, "bad number '" + t.text + "'"};
    std::uint64_t v = 0;
    for (char c : s) {
      int d = qx::detail::HexDigit(c);
      // A hex letter without the 0x prefix fails here: in "1F" the digit 15 is not below base 10.
      if (d < 0 || d >= base) throw Failure{t.line, "bad number '" + t.text + "'"};
      v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
      // Tested after each digit, so v is at most 0xFFFFFFFF before the next multiplication and
      // cannot overflow 64 bits however long the text is.
      if (v > 0xFFFFFFFFu) throw Failure{t.line, "number out of range '" + t.text + "'"};
    }
    return static_cast<DWORD>(v);
  }

  // The levels a key name adds, refused past the registry's limits.
  std::size_t CheckLimits(const std::string& n, int line) const {
    std::size_t levels = 0;
    // For "A\BC" the parts are 0 to 1 and 2 to 4; i then becomes 5, past the size, and levels is
    // 2. The caller has already refused empty names and empty parts.
    for (std::size_t i = 0; i <= n.size();) {
      std::size_t j = std::min(n.find('\\', i), n.size());
      std::string_view part(n.data() + i, j - i);
      if (qx::KeyNameLength(part) > REG_MAX_KEY_NAME)
        throw Failure{line, "key name '" + Shown(std::string(part)) + "' is longer than " +
                                std::to_string(REG_MAX_KEY_NAME) + " characters"};
      ++levels;
      i = j + 1;
    }
    // Uses the hive's own limit, so a key too deep is reported with its line before anything is
    // written.
    if (keyDepth_ + levels > REG_MAX_KEY_DEPTH)
      throw Failure{line, "key '" + Shown(n) + "' lies deeper than " + std::to_string(REG_MAX_KEY_DEPTH) +
                              " levels"};
    return levels;
  }

  // A name as a message shows it: control bytes escaped, long ones cut.
  static std::string Shown(const std::string& n) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (char ch : n) {
      // The length is tested before each character, so an escape that starts at 59 can carry the
      // text to 63 before the dots.
      if (out.size() >= 60) return out + "...";
      auto c = static_cast<unsigned char>(ch);
      if (c < 0x20 || c == 0x7F) {
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
      } else {
        out += ch;
      }
    }
    return out;
  }

  static constexpr int kMaxDepth = 64;
  std::vector<Token> toks_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  std::size_t keyDepth_ = 0;  // levels below the root of the key being read
};

LONG SetValue(HKEY k, const ValueSpec& v) {
  return RegSetValueEx(k, v.name.c_str(), 0, v.type, reinterpret_cast<const BYTE*>(v.data.data()),
                       static_cast<DWORD>(v.data.size()));
}

LONG RegisterKey(HKEY parent, const KeySpec& k) {
  // Clears the key with all its subkeys first, so nothing from an earlier registration survives; a
  // key that was not there is no error.
  if (k.mark == Mark::ForceRemove) {
    LONG rc = RegDeleteKey(parent, k.name.c_str());
    if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) return rc;
  }
  HKEY h = nullptr;
  LONG rc =
      RegCreateKeyEx(parent, k.name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &h, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  // From here the first failure skips the remaining steps, but control still reaches RegCloseKey.
  if (k.defaultValue) rc = SetValue(h, *k.defaultValue);
  for (const auto& v : k.values)
    if (rc == ERROR_SUCCESS) rc = SetValue(h, v);
  for (const auto& sub : k.keys)
    if (rc == ERROR_SUCCESS) rc = RegisterKey(h, sub);
  RegCloseKey(h);
  return rc;
}

bool IsEmpty(HKEY h) {
  char name[2];
  DWORD n = 0;
  // Only ERROR_NO_MORE_ITEMS means empty. A subkey whose name does not fit the tiny buffer gives
  // ERROR_MORE_DATA, which rightly counts as present.
  return RegEnumKey(h, 0, name, sizeof name) == ERROR_NO_MORE_ITEMS &&
         RegEnumValue(h, 0, nullptr, &n, nullptr, nullptr, nullptr, nullptr) == ERROR_NO_MORE_ITEMS;
}

// Undoes RegisterKey from the leaves up. ForceRemove deletes the whole subtree, NoRemove keeps the
// key but drops the listed values and subkeys, and a plain key goes only when nothing else is left
// in it. Missing keys and values count as done, so a second run succeeds.
LONG UnregisterKey(HKEY parent, const KeySpec& k) {
  if (k.mark == Mark::ForceRemove) {
    LONG rc = RegDeleteKey(parent, k.name.c_str());
    return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
  }
  HKEY h = nullptr;
  LONG rc = RegOpenKeyEx(parent, k.name.c_str(), 0, KEY_ALL_ACCESS, &h);
  if (rc == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (rc != ERROR_SUCCESS) return rc;
  // Reverse order lets a key listed as A and later as A\B disappear: B goes first, and A is then
  // empty.
  for (auto it = k.keys.rbegin(); it != k.keys.rend() && rc == ERROR_SUCCESS; ++it) rc = UnregisterKey(h, *it);
  auto drop = [&](const ValueSpec& v) {
    LONG r = RegDeleteValue(h, v.name.c_str());
    // Each listed value is tried even after a failure, while rc keeps the first error.
    if (rc == ERROR_SUCCESS && r != ERROR_FILE_NOT_FOUND) rc = r;
  };
  for (const auto& v : k.values) drop(v);
  if (k.defaultValue) drop(*k.defaultValue);
  // Emptiness is tested after the subkeys and values are dropped, so a key where others have added
  // entries stays.
  bool remove = rc == ERROR_SUCCESS && k.mark == Mark::Plain && IsEmpty(h);
  RegCloseKey(h);
  if (remove) rc = RegDeleteKey(parent, k.name.c_str());
  return rc;
}

}  // namespace

namespace qx {

HRESULT ApplyRegistryScript(std::string_view script, BOOL doRegister, const RegistrarVariables& vars,
                            std::string* error) {
  std::vector<RootBlock> roots;
  try {
    roots = Parser(Lex(script, vars)).Script();
  } catch (const Failure& f) {
    std::string what = "line " + std::to_string(f.line) + ": " + f.what;
    NoteRegistrationError(what);
    if (error) *error = std::move(what);
    return DISP_E_EXCEPTION;
  }
  LONG rc = ERROR_SUCCESS;
  for (const auto& r : roots) {
    if (doRegister) {
      for (const auto& k : r.keys)
        if (rc == ERROR_SUCCESS) rc = RegisterKey(r.root, k);
    } else {
      for (auto it = r.keys.rbegin(); it != r.keys.rend(); ++it) {
        // Unlike registering, removal goes on after a failure to clear as much as it can, and
        // reports the first error.
        LONG one = UnregisterKey(r.root, *it);
        if (rc == ERROR_SUCCESS) rc = one;
      }
    }
  }
  if (rc != ERROR_SUCCESS) {
    std::string what = "registry error " + std::to_string(rc);
    NoteRegistrationError(what);
    if (error) *error = std::move(what);
    return REGDB_E_WRITEREGDB;
  }
  return S_OK;
}

namespace {
thread_local std::string t_registrationError;
}

void NoteRegistrationError(std::string what) {
  // Keeps the first message until it is taken, so a later, more general error does not hide the
  // cause.
  if (t_registrationError.empty()) t_registrationError = std::move(what);
}

// Hands over this thread's message and empties the slot, which lets the next error be noted.
std::string TakeRegistrationError() { return std::exchange(t_registrationError, std::string()); }

}  // namespace qx
