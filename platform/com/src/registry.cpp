/*
 * Keeps a registry in memory as two trees of keys and serves the Reg calls from it, with a text
 * file as its stored form. A call takes the one mutex, turns its handle into a key through Resolve
 * and then reads or changes that key, so calls from several threads run one after another. Handles
 * are numbers looked up in a table, and each entry shares ownership of its key. The Reg calls
 * change memory alone. LoadRegistryFile swaps in trees parsed beforehand, and SaveRegistryFile
 * writes the current ones out.
 */
#include "com/registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "files/atomic_file.h"
#include "files/c_number.h"
#include "files/file_descriptor.h"

namespace {

// Folds ASCII letters alone and ignores the locale, so bytes of a multi-byte character pass
// unchanged and accented letters that differ in case are different names.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Has to agree with NoCaseLess: both fold through Lower, so two names are the same here exactly
// when neither sorts before the other there.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Sets the order of subkeys in the map, which is also the order of RegEnumKey and of the file. A
// name sorts before a longer one that it begins: "Ab" comes before "abc".
struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
      // Compared as unsigned, so that bytes from 0x80 up sort after ASCII whether or not plain
      // char is signed.
      auto x = static_cast<unsigned char>(Lower(a[i])), y = static_cast<unsigned char>(Lower(b[i]));
      if (x != y) return x < y;
    }
    return a.size() < b.size();
  }
};

// For REG_DWORD, data holds exactly sizeof(DWORD) bytes in the machine's own byte order.
// RegSetValueEx and Parse both ensure this, and WriteValues copies that many bytes without
// checking.
struct Value {
  std::string name;
  DWORD type = REG_NONE;
  std::string data;  // text without its terminating zero, or raw bytes
};

// Held by shared pointer: the parent's map owns a key together with the handles open on it, so a
// key removed from the tree lives on until its last handle is closed.
struct Key {
  // The spelling given at creation. Later lookups may differ in case without changing it.
  std::string name;
  std::map<std::string, std::shared_ptr<Key>, NoCaseLess> subkeys;
  // In the order in which they were first set. The position is the index RegEnumValue takes, so a
  // deletion moves the later values down by one.
  std::vector<Value> values;
  // Set once when the key is made, as parent's depth plus one. Keys are not moved, so it stays
  // right.
  std::size_t depth = 0;  // levels below the root
  // Set when the key leaves the tree. Resolve tests it, so a handle still open on the key gets
  // ERROR_KEY_DELETED and cannot write into a detached branch.
  bool deleted = false;

  // The pointer leads into the vector, so adding or erasing a value makes it invalid.
  Value* FindValue(std::string_view n) {
    for (auto& v : values)
      if (SameName(v.name, n)) return &v;
    return nullptr;
  }
};
using KeyPtr = std::shared_ptr<Key>;

// What a handle stands for. The write right belongs to the handle, not the key: two handles on one
// key can differ in it.
struct Open {
  KeyPtr key;
  bool write = true;
};

// Marks the whole branch, because handles may be open on keys far below the one removed. The
// recursion goes no deeper than REG_MAX_KEY_DEPTH, which both ways of making keys enforce.
void MarkDeleted(Key& k) {
  k.deleted = true;
  for (auto& [n, sub] : k.subkeys) MarkDeleted(*sub);
}

// The mutex guards the roots, each key below them, the handle table and the counter.
struct Hive {
  std::mutex mutex;
  // Index 0 is HKEY_CLASSES_ROOT and 1 is HKEY_CURRENT_USER. RootIndex and kRootNames use the same
  // order and must change along with it.
  KeyPtr roots[2] = {std::make_shared<Key>(), std::make_shared<Key>()};
  std::unordered_map<std::uintptr_t, Open> handles;
  // Never reused, so a stale handle cannot reach a later key.
  std::uintptr_t next = 0x1000;
};

// A function-local static is built on first use, under the language's own lock, so a call made
// during another unit's static initialisation finds it ready.
Hive& TheHive() {
  static Hive h;
  return h;
}

int RootIndex(HKEY k) {
  if (k == HKEY_CLASSES_ROOT) return 0;
  if (k == HKEY_CURRENT_USER) return 1;
  return -1;
}

// The open key behind a handle; caller holds the mutex.
LONG Resolve(Hive& h, HKEY k, Open* out) {
  // The two predefined handles are not in the table. They lead to whatever root is current, so
  // they keep working after a load or a reset has replaced the trees.
  int r = RootIndex(k);
  if (r >= 0) {
    *out = Open{h.roots[r], true};
    return ERROR_SUCCESS;
  }
  auto it = h.handles.find(reinterpret_cast<std::uintptr_t>(k));
  if (it == h.handles.end()) return ERROR_INVALID_HANDLE;
  // A deleted key keeps its table entry, which tells this case from a handle that was closed or
  // never given out.
  if (it->second.key->deleted) return ERROR_KEY_DELETED;
  *out = it->second;
  return ERROR_SUCCESS;
}

// The caller holds the mutex. Handles go 0x1000, 0x1004 and so on, and opening a key twice gives
// two entries that are closed separately.
HKEY NewHandle(Hive& h, KeyPtr key, REGSAM sam) {
  std::uintptr_t id = h.next;
  h.next += 4;
  // Either flag gives the one write right, which covers both setting values and creating subkeys.
  h.handles[id] = Open{std::move(key), (sam & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) != 0};
  return reinterpret_cast<HKEY>(id);
}

// Empty parts are dropped, so doubled, leading and trailing backslashes do not matter. A null or
// empty path gives no parts, which the callers take as the key itself.
std::vector<std::string> SplitPath(LPCSTR path) {
  std::vector<std::string> parts;
  if (!path) return parts;
  std::string_view s(path);
  std::size_t i = 0;
  while (i <= s.size()) {
    std::size_t j = s.find('\\', i);
    if (j == std::string_view::npos) j = s.size();
    if (j > i) parts.emplace_back(s.substr(i, j - i));
    // Steps past the separator, or past the end after the last part. For A\B, i goes 0, 2, 4, and
    // 4 is beyond the size of 3, which ends the loop.
    i = j + 1;
  }
  return parts;
}

// Creates nothing: a missing part gives null, and an empty list gives back k itself.
KeyPtr Walk(KeyPtr k, const std::vector<std::string>& parts) {
  for (const auto& p : parts) {
    auto it = k->subkeys.find(p);
    if (it == k->subkeys.end()) return nullptr;
    k = it->second;
  }
  return k;
}

// A null name and an empty one mean the same value, the key's default one.
std::string_view NameOf(LPCSTR n) { return n ? std::string_view(n) : std::string_view(); }

// Size of a value as a query reports it.
DWORD QuerySize(const Value& v) { return static_cast<DWORD>(v.data.size() + (v.type == REG_SZ ? 1 : 0)); }

// Without a data buffer this answers the size. With one that is too small it stores the size
// needed and copies no data, though type has been set by then.
LONG CopyOut(const Value& v, DWORD* type, BYTE* data, DWORD* size) {
  if (data && !size) return ERROR_INVALID_PARAMETER;
  if (type) *type = v.type;
  if (!size) return ERROR_SUCCESS;
  DWORD need = QuerySize(v);
  if (!data) {
    *size = need;
    return ERROR_SUCCESS;
  }
  if (*size < need) {
    *size = need;
    return ERROR_MORE_DATA;
  }
  std::memcpy(data, v.data.data(), v.data.size());
  // Puts back the zero that RegSetValueEx took off. QuerySize counted it: the text "abc" needs 4
  // bytes.
  if (v.type == REG_SZ) data[v.data.size()] = 0;
  *size = need;
  return ERROR_SUCCESS;
}

// ---- hive file ----
//
//   QXHIVE 1
//   key HKCR "CLSID" "{...}"
//     sz "" "default text"
//     dword "Count" 42
//     binary "Blob" "00ff10"
//   end
//
// A key line names the whole path, so only keys that hold values or have
// no subkeys get one (an empty key must survive); the keys on the way are
// made by the lines below them. Values follow their key's line. Inside
// quotes, bytes other than printable ASCII, '"' and '\' are written \xHH;
// the "end" line tells a complete file from a truncated one.

constexpr std::string_view kHeader = "QXHIVE 1";
// Indexed like Hive::roots. These words are part of the file format.
const char* const kRootNames[2] = {"HKCR", "HKCU"};

// Tokenize undoes this. A line feed in a name or text becomes \x0a, so one value stays on one line
// of the file.
void Quote(std::string& out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  for (char ch : s) {
    // Through unsigned char, since a negative char would give an index outside the digit table.
    auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c >= 0x20 && c < 0x7F) {
      out += ch;
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  out += '"';
}

// Two digits a byte, high half first: the bytes 0 and 255 give "00ff". Parse reads them back in
// pairs.
std::string HexBytes(std::string_view s) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  return out;
}

void WriteValues(std::string& out, const Key& k) {
  for (const auto& v : k.values) {
    out += "  ";
    if (v.type == REG_SZ) {
      out += "sz ";
      Quote(out, v.name);
      out += ' ';
      Quote(out, v.data);
    } else if (v.type == REG_DWORD) {
      DWORD d = 0;
      // Copied rather than read through a cast pointer, because the string's buffer need not be
      // aligned for a DWORD.
      std::memcpy(&d, v.data.data(), sizeof d);
      out += "dword ";
      Quote(out, v.name);
      out += ' ';
      out += std::to_string(d);
    } else {
      // What is left is REG_BINARY, the third type that RegSetValueEx and Parse let in.
      out += "binary ";
      Quote(out, v.name);
      out += ' ';
      Quote(out, HexBytes(v.data));
    }
    out += '\n';
  }
}

// Depth first in name order, without recursion: the walk keeps one
// position per level.
void WriteRoot(std::string& out, const Key& root, int r) {
  using It = std::map<std::string, KeyPtr, NoCaseLess>::const_iterator;
  // While visit writes a key line, the stack holds just the ancestors of that key, root first. The
  // root has no name of its own, so the path starts at index 1.
  std::vector<std::pair<const Key*, It>> stack;
  auto visit = [&](const Key& k) {
    bool isRoot = stack.empty();
    // A root without values gets no line even when it is empty, since Parse makes both roots
    // anyway.
    if (!k.values.empty() || (!isRoot && k.subkeys.empty())) {
      out += "key ";
      out += kRootNames[r];
      for (std::size_t i = 1; i < stack.size(); ++i) {
        out += ' ';
        Quote(out, stack[i].first->name);
      }
      if (!isRoot) {
        out += ' ';
        Quote(out, k.name);
      }
      out += '\n';
      WriteValues(out, k);
    }
    // Pushed after the line is written, or the key would show up twice in its own path.
    stack.emplace_back(&k, k.subkeys.begin());
  };
  visit(root);
  while (!stack.empty()) {
    auto& [k, it] = stack.back();
    if (it == k->subkeys.end()) {
      stack.pop_back();
      continue;
    }
    // The iterator moves on before visit is called: visit pushes onto the stack, which can move
    // its elements and leave k and it dangling.
    const Key& next = *(it++)->second;
    visit(next);
  }
}

// The caller holds the mutex. Keys come out sorted and values in stored order, so an unchanged
// tree gives the same text each time.
std::string Serialize(const Hive& h) {
  std::string out(kHeader);
  out += '\n';
  for (int r = 0; r < 2; ++r) WriteRoot(out, *h.roots[r], r);
  out += "end\n";
  return out;
}

// Remembers the quotes, so that a quoted "end" is not taken for the keyword and an empty quoted
// string still counts as a token.
struct Token {
  std::string text;
  bool quoted = false;
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits one line into words and quoted strings; an empty result with a
// message means the line is malformed.
bool Tokenize(std::string_view line, std::vector<Token>& tokens, std::string& what) {
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    Token t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d != '\\') {
          t.text += d;
          continue;
        }
        // A backslash at the very end of the line leaves the string open, and the check after the
        // loop reports it.
        if (i >= line.size()) break;
        char e = line[i++];
        if (e == '\\' || e == '"') {
          // Both digits must be there and valid before they are read. For \x41 the sum is 4 * 16 +
          // 1 = 65, the letter A.
          t.text += e;
        } else if (e == 'x' && i + 1 < line.size() && HexValue(line[i]) >= 0 && HexValue(line[i + 1]) >= 0) {
          t.text += static_cast<char>(HexValue(line[i]) * 16 + HexValue(line[i + 1]));
          i += 2;
        } else {
          what = "bad escape in a quoted string";
          return false;
        }
      }
      if (!closed) {
        what = "unterminated quoted string";
        return false;
      }
      // Without this, two quoted strings written back to back would pass as two tokens.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
        what = "missing space after a quoted string";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
        if (line[i] == '"') {
          what = "stray quote";
          return false;
        }
        t.text += line[i++];
      }
    }
    tokens.push_back(std::move(t));
  }
  return true;
}

// A value's number, read whole as every number of a file is; why not,
// when it does not read.
std::optional<DWORD> ParseDword(std::string_view s, std::string* why) {
  DWORD v = 0;
  // The text behind why is replaced on failure alone, so a caller may fill it in beforehand.
  const qx::files::NumberField read = qx::files::ReadWholeNumberField(s, &v);
  if (read == qx::files::NumberField::kNumber) return v;
  *why = qx::files::NumberFieldFault(read, true);
  return std::nullopt;
}

struct ParseError {
  int line = 0;
  std::string what;
};

// Builds fresh roots from file text; the hive itself is not touched.
bool Parse(std::string_view text, KeyPtr roots[2], ParseError& err) {
  roots[0] = std::make_shared<Key>();
  roots[1] = std::make_shared<Key>();
  // A plain pointer is enough here: the trees own the key, and parsing removes none.
  Key* current = nullptr;
  bool header = false, ended = false;
  int lineNo = 0;
  std::size_t pos = 0;
  // Records the line and the reason and returns false, so each error can leave through a single
  // return.
  auto fail = [&](std::string what) {
    err.line = lineNo;
    err.what = std::move(what);
    return false;
  };
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    // The last line may lack its line feed.
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
    ++lineNo;
    // Accepts files with CR LF line ends.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!header) {
      // Must be the very first line. Blank lines and # lines are skipped from the second line on.
      if (line != kHeader) return fail("not a hive file (expected \"QXHIVE 1\")");
      header = true;
      continue;
    }
    std::vector<Token> tok;
    std::string what;
    if (!Tokenize(line, tok, what)) return fail(what);
    // Tested before the end check, so blank lines and # lines may also follow the end line.
    if (tok.empty() || (!tok[0].quoted && !tok[0].text.empty() && tok[0].text[0] == '#')) continue;
    if (ended) return fail("text after the end line");
    const Token& w = tok[0];
    if (w.quoted) return fail("line starts with a quoted string");
    if (w.text == "end") {
      if (tok.size() != 1) return fail("unexpected text after end");
      ended = true;
    } else if (w.text == "key") {
      if (tok.size() < 2 || tok[1].quoted) return fail("key line without a root");
      // The root words are matched exactly, unlike key names, where case does not count.
      int r = tok[1].text == "HKCR" ? 0 : tok[1].text == "HKCU" ? 1 : -1;
      if (r < 0) return fail("unknown root \"" + tok[1].text + "\"");
      // The word key and the root are not levels, hence the 2. The size was checked just before,
      // so the subtraction cannot wrap.
      if (tok.size() - 2 > REG_MAX_KEY_DEPTH)
        return fail("key path of " + std::to_string(tok.size() - 2) + " names is deeper than the limit of " +
                    std::to_string(REG_MAX_KEY_DEPTH));
      Key* k = roots[r].get();
      for (std::size_t i = 2; i < tok.size(); ++i) {
        if (!tok[i].quoted) return fail("key name is not quoted");
        const std::string& n = tok[i].text;
        // A backslash separates names in a path and a zero ends one, so no call could ever reach
        // such a key. The view is given its length because the set itself contains a zero.
        if (n.empty() || n.find_first_of(std::string_view("\\\0", 2)) != std::string::npos)
          return fail("invalid key name");
        if (qx::KeyNameLength(n) > REG_MAX_KEY_NAME)
          return fail("key name of " + std::to_string(qx::KeyNameLength(n)) +
                      " characters is longer than the limit of " + std::to_string(REG_MAX_KEY_NAME));
        // Finds the key or makes an empty slot for it. A path named again, even in other case,
        // leads to the same key and keeps the first spelling.
        auto& slot = k->subkeys[n];
        if (!slot) {
          slot = std::make_shared<Key>();
          slot->name = n;
          slot->depth = k->depth + 1;
        }
        k = slot.get();
      }
      current = k;
    } else if (w.text == "sz" || w.text == "dword" || w.text == "binary") {
      if (!current) return fail("value before any key line");
      if (tok.size() != 3 || !tok[1].quoted) return fail("value line needs a quoted name and one value");
      Value v;
      v.name = tok[1].text;
      // Callers pass value names as zero-terminated strings, so a name with a zero inside could
      // not be asked for.
      if (v.name.find('\0') != std::string::npos) return fail("invalid value name");
      if (w.text == "sz") {
        if (!tok[2].quoted) return fail("text value is not quoted");
        v.type = REG_SZ;
        v.data = tok[2].text;
      } else if (w.text == "dword") {
        // This text stands when the number is quoted, because ParseDword is not called then.
        std::string why = "is quoted";
        auto d = tok[2].quoted ? std::nullopt : ParseDword(tok[2].text, &why);
        if (!d) return fail("bad number: \"" + tok[2].text + "\" " + why);
        v.type = REG_DWORD;
        // Stores the number's own bytes, the same form in which RegSetValueEx receives it.
        v.data.assign(reinterpret_cast<const char*>(&*d), sizeof(DWORD));
      } else {
        const std::string& hx = tok[2].text;
        if (!tok[2].quoted || hx.size() % 2 != 0) return fail("bad binary data");
        v.type = REG_BINARY;
        for (std::size_t i = 0; i < hx.size(); i += 2) {
          int hi = HexValue(hx[i]), lo = HexValue(hx[i + 1]);
          if (hi < 0 || lo < 0) return fail("bad binary data");
          v.data += static_cast<char>(hi * 16 + lo);
        }
      }
      // Ignores case, so "Count" and "count" clash, also when they come from two key lines that
      // name the same key.
      if (current->FindValue(v.name)) return fail("value \"" + v.name + "\" given twice");
      current->values.push_back(std::move(v));
    } else if (tok.size() == 3 && tok[1].quoted) {
      return fail("unknown value type \"" + w.text + "\"");
    } else {
      return fail("unknown line \"" + w.text + "\"");
    }
  }
  if (!header) return fail("empty file (expected \"QXHIVE 1\")");
  if (!ended) {
    // Reports the line after the last one read, which is where end was expected.
    ++lineNo;
    return fail("file is truncated (no end line)");
  }
  return true;
}

// Set by ReadWholeFile for a path that names no regular file: a named pipe
// would keep the reader waiting for ever, a device might never end.
constexpr int kNotRegularFile = -1;

// On failure err is an errno value or kNotRegularFile, which is negative and so cannot be mistaken
// for one.
bool ReadWholeFile(const std::string& path, std::string& out, int& err) {
  // Opened without waiting for a pipe's writer, then looked at.
  const qx::files::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) {
    err = errno;
    return false;
  }
  struct stat st {};
  // Asks the open descriptor and not the path, so the file examined is the file that is read, even
  // if the path is replaced in between.
  const bool examined = ::fstat(fd.get(), &st) == 0;
  if (!examined || !S_ISREG(st.st_mode)) {
    err = examined ? kNotRegularFile : errno;
    return false;
  }
  out.clear();
  err = qx::files::ReadToEnd(fd.get(), &out);
  return err == 0;
}

std::string ReadFailure(const std::string& path, int err) {
  return err == kNotRegularFile ? path + ": not a regular file" : path + ": cannot read: " + std::strerror(err);
}

void SetMessage(std::string* m, std::string text) {
  if (m) *m = std::move(text);
}

// Makes missing parents first. For "/x/y" with neither there, it makes "/x" and then "/x/y". An
// existing path that is not a folder gives false.
bool MakeFolders(const std::string& dir) {
  if (dir.empty()) return true;
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  std::size_t slash = dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(dir.substr(0, slash))) return false;
  // EEXIST counts as success because another process may make the folder between the stat and this
  // call.
  return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM sam, void*, HKEY* result, DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Hive& h = TheHive();
  std::lock_guard lock(h.mutex);
  Open o;
  // ERROR_SUCCESS is zero, so the branch is taken for errors alone.
  if (LONG rc = Resolve(h, key, &o)) return rc;
  auto parts = SplitPath(subKey);
  // Depth and name lengths are checked for the whole path before anything is made, so a refused
  // call leaves no half-built path behind.
  if (o.key->depth + parts.size() > REG_MAX_KEY_DEPTH) return ERROR_INVALID_PARAMETER;
  for (const auto& p : parts)
    if (qx::KeyNameLength(p) > REG_MAX_KEY_NAME) return ERROR_INVALID_PARAMETER;
  KeyPtr k = o.key;
  bool created = false;
  for (const auto& p : parts) {
    auto it = k->subkeys.find(p);
    if (it != k->subkeys.end()) {
      k = it->second;
      continue;
    }
    // Existing keys open through a handle without the write right. The check comes before the
    // first new key is made, so a refusal changes nothing.
    if (!o.write) return ERROR_ACCESS_DENIED;
    auto sub = std::make_shared<Key>();
    sub->name = p;
    sub->depth = k->depth + 1;
    k->subkeys.emplace(p, sub);
    k = sub;
    created = true;
  }
  *result = NewHandle(h, k, sam);
  // Once one part is new, the parts below it are new too, so the flag tells whether the last key
  // was made by this call.
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM sam, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Hive& h = TheHive();
  std::lock_guard lock(h.mutex);
  Open o;
  if (LONG rc = Resolve(h, key, &o)) return rc;
  // A null or empty path gives a second handle on the same key, with rights taken from sam.
  KeyPtr k = Walk(o.key, SplitPath(subKey));
  if (!k) return ERROR_FILE_NOT_FOUND;
  *result = NewHandle(h, k, sam);
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  // The predefined handles are never in the table, so closing one succeeds and does nothing.
  if (RootIndex(key) >= 0) return ERROR_SUCCESS;
  Hive& h = TheHive();
  std::lock_guard lock(h.mutex);
  // Does not ask whether the key is deleted, so such handles can still be closed, which may free
  // the key. Closing twice gives ERROR_INVALID_HANDLE.
  return h.handles.erase(reinterpret_cast<std::uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
  if (!data && size) return ERROR_INVALID_PARAMETER;
  if (type != REG_SZ && type != REG_DWORD && type != REG_BINARY) return ERROR_INVALID_PARAMETER;
  // WriteValues relies on this size when it copies the number out.
  if (type == REG_DWORD && size != sizeof(DWORD)) return ERROR_INVALID_PARAMETER;
  Hive& h = TheHive();
  std::lock_guard lock(h.mutex);
  Open o;
  if (LONG rc = Resolve(h, key, &o)) return rc;
  if (!o.write) return ERROR_ACCESS_DENIED;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // One terminating zero is taken off, so "abc" passed with size 3 or 4 is stored alike. Zeros
  // before it stay part of the text.
  if (type == REG_SZ && !bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  std::string_view name = NameOf(valueName);
  if (Value* v = o.key->FindValue(name)) {
    // Replaces in place: the value keeps its index and the spelling of its name, while its type
    // may change.
    v->type = type;
    v->data = std::move(bytes);
  } else {
    o.key->values.push_back(Value{std::string(name), type, std::move(bytes)});
  }
  return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, LPCSTR valueName, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  Hive& h = TheHive();
  std::lock_guard lock(h.mutex);
  Open o;
  if (LONG rc = Resolve(h, key, &o)) return rc;
  const Value* v = o.key->FindValue(NameOf(valueName));
  if (!v) return ERROR_FILE_NOT_FOUND;
  // The copy is made under the lock, since v points into the key's own vector.
  return CopyOut(*v, type, data, size);
}

LONG RegDeleteValue(HKEY key, LPCSTR valueName) {
  Hive& h = TheHive();
  std::lock_guard lock(h.mutex);
  Open o;
  if (LONG rc = Resolve(h, key, &o)) return rc;
  if (!o.write) return ERROR_ACCESS_DENIED;
  auto& vs = o.key->values;
  for (auto it = vs.begin(); it != vs.end(); ++it) {
    if (SameName(it->name, NameOf(valueName))) {
      vs.erase(it);
      // Leaves at once, as erase has made the iterator invalid. Names are unique without regard to
      // case, so there is no second match.
      return ERROR_SUCCESS;
    }
  }
  return ERROR_FILE_NOT_FOUND;
}

// Takes the key out with everything below it. With a path the last part is deleted; with a null or
// empty one, the key of the handle itself.
LONG RegDeleteKey(HKEY key, LPCSTR subKey) {
  Hive& h = TheHive();
  std::lock_guard lock(h.mutex);
  Open o;
  if (LONG rc = Resolve(h, key, &o)) return rc;
  auto parts = SplitPath(subKey);
  if (parts.empty() && subKey && *subKey) return ERROR_INVALID_PARAMETER;  // only separators
  if (parts.empty()) {
    if (!o.write) return ERROR_ACCESS_DENIED;
    if (o.key == h.roots[0] || o.key == h.roots[1]) return ERROR_ACCESS_DENIED;
    // The key of the handle itself: find its parent from the roots.
    std::vector<Key*> stack{h.roots[0].get(), h.roots[1].get()};
    // Keys do not know their parent, so both trees are searched for the entry that holds this very
    // key. The time grows with the size of the trees.
    while (!stack.empty()) {
      Key* p = stack.back();
      stack.pop_back();
      for (auto it = p->subkeys.begin(); it != p->subkeys.end(); ++it) {
        if (it->second == o.key) {
          MarkDeleted(*o.key);
          p->subkeys.erase(it);
          return ERROR_SUCCESS;
        }
        stack.push_back(it->second.get());
      }
    }
    return ERROR_KEY_DELETED;
  }
  std::string last = parts.back();
  parts.pop_back();
  KeyPtr parent = Walk(o.key, parts);
  if (!parent) return ERROR_FILE_NOT_FOUND;
  auto it = parent->subkeys.find(last);
  if (it == parent->subkeys.end()) return ERROR_FILE_NOT_FOUND;
  // Marked before the erase, which may drop the last reference and free the key.
  MarkDeleted(*it->second);
  parent->subkeys.erase(it);
  return ERROR_SUCCESS;
}

LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD size) {
  if (!name) return ERROR_INVALID_PARAMETER;
  Hive& h = TheHive();
  std::lock_guard lock(h.mutex);
  Open o;
  if (LONG rc = Resolve(h, key, &o)) return rc;
  if (index >= o.key->subkeys.size()) return ERROR_NO_MORE_ITEMS;
  auto it = o.key->subkeys.begin();
  // Steps through the map one entry at a time. Creating or deleting subkeys between calls shifts
  // the indexes, so a loop that deletes as it goes should keep asking for index 0.
  std::advance(it, index);
  const std::string& n = it->second->name;
  // The size includes the terminating zero: a two-letter name needs 3. The caller is not told how
  // much is needed.
  if (size < n.size() + 1) return ERROR_MORE_DATA;
  std::memcpy(name, n.data(), n.size());
  name[n.size()] = 0;
  return ERROR_SUCCESS;
}

LONG RegEnumValue(HKEY key, DWORD index, LPSTR name, DWORD* nameSize, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  if ((name && !nameSize) || (data && !size)) return ERROR_INVALID_PARAMETER;
  Hive& h = TheHive();
  std::lock_guard lock(h.mutex);
  Open o;
  if (LONG rc = Resolve(h, key, &o)) return rc;
  if (index >= o.key->values.size()) return ERROR_NO_MORE_ITEMS;
  const Value& v = o.key->values[index];
  // Going in, *nameSize counts the terminating zero; coming out, it does not. "Count" needs 6 and
  // is reported as 5.
  bool shortName = name && *nameSize < v.name.size() + 1;
  bool shortData = data && *size < QuerySize(v);
  // Both buffers are judged before either is filled, so a short one leaves both untouched and the
  // caller learns both sizes in one call.
  if (shortName || shortData) {
    if (nameSize) *nameSize = static_cast<DWORD>(v.name.size());
    if (size) *size = QuerySize(v);
    return ERROR_MORE_DATA;
  }
  if (name) {
    std::memcpy(name, v.name.data(), v.name.size());
    name[v.name.size()] = 0;
  }
  if (nameSize) *nameSize = static_cast<DWORD>(v.name.size());
  return CopyOut(v, type, data, size);
}

namespace qx {

// Counts characters of UTF-8 by leaving out continuation bytes, which have the form 10xxxxxx. The
// two bytes C3 A9 count as one.
std::size_t KeyNameLength(std::string_view name) {
  std::size_t n = 0;
  for (char c : name)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

void ResetRegistry() {
  Hive& h = TheHive();
  std::lock_guard lock(h.mutex);
  for (auto& r : h.roots) {
    MarkDeleted(*r);
    r = std::make_shared<Key>();
  }
  // The counter is not set back, so an old handle stays unknown and cannot come to mean a key
  // opened later.
  h.handles.clear();
}

LONG LoadRegistryFile(const std::string& path, std::string* message) {
  std::string text;
  int err = 0;
  if (!ReadWholeFile(path, text, err)) {
    SetMessage(message, ReadFailure(path, err));
    if (err == ENOENT) return ERROR_FILE_NOT_FOUND;
    return err == EACCES ? ERROR_ACCESS_DENIED : ERROR_INVALID_DATA;
  }
  KeyPtr roots[2];
  ParseError pe;
  // Reading and parsing are done before the lock is taken, so a bad file leaves the registry as it
  // was and other threads are not held up.
  if (!Parse(text, roots, pe)) {
    SetMessage(message, path + ":" + std::to_string(pe.line) + ": " + pe.what);
    return ERROR_INVALID_DATA;
  }
  Hive& h = TheHive();
  std::lock_guard lock(h.mutex);
  for (int r = 0; r < 2; ++r) {
    // The handle table is kept. Handles open on the old trees answer ERROR_KEY_DELETED from here
    // on and still have to be closed.
    MarkDeleted(*h.roots[r]);
    h.roots[r] = roots[r];
  }
  return ERROR_SUCCESS;
}

LONG SaveRegistryFile(const std::string& path, std::string* message) {
  std::string existing;
  int err = 0;
  // A file already at the path is replaced only if it parses as a hive, so a mistaken path does
  // not destroy some other file. A missing file is fine.
  if (ReadWholeFile(path, existing, err)) {
    KeyPtr roots[2];
    ParseError pe;
    if (!Parse(existing, roots, pe)) {
      SetMessage(message, path + ":" + std::to_string(pe.line) + ": " + pe.what +
                              " (the file is not a readable hive file and was left unchanged)");
      return ERROR_INVALID_DATA;
    }
  } else if (err == kNotRegularFile) {
    SetMessage(message, ReadFailure(path, err) + " (it was left unchanged)");
    return ERROR_INVALID_DATA;
  } else if (err != ENOENT) {
    SetMessage(message, ReadFailure(path, err));
    return ERROR_ACCESS_DENIED;
  }

  std::string text;
  {
    Hive& h = TheHive();
    // Held just while the text is built, so slow disk work does not block the other calls.
    std::lock_guard lock(h.mutex);
    text = Serialize(h);
  }

  std::size_t slash = path.find_last_of('/');
  // A bare file name gives ".", and a file directly under the root gives "/" instead of an empty
  // string.
  std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
  if (!MakeFolders(dir)) {
    SetMessage(message, dir + ": cannot create folder: " + std::strerror(errno));
    return ERROR_ACCESS_DENIED;
  }
  // The hive may hold settings of the user's: the file stays private.
  qx::files::WriteOptions options;
  options.mode = 0600;
  std::string what;
  if (int error = qx::files::WriteFileAtomically(path, text, options, &what)) {
    SetMessage(message, what);
    return error == EACCES || error == EPERM ? ERROR_ACCESS_DENIED : ERROR_WRITE_FAULT;
  }
  return ERROR_SUCCESS;
}

// Tries XDG_CONFIG_HOME, then HOME, then the user database, then the current folder. With HOME=/h
// and nothing else set, the result is /h/.config/qxhost/registry.hive.
std::string DefaultRegistryFile() {
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative path here is ignored, as if the variable were not set.
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* pw = ::getpwuid(::getuid());
      home = pw ? pw->pw_dir : nullptr;
    }
    base = std::string(home && *home ? home : ".") + "/.config";
  }
  return base + "/qxhost/registry.hive";
}

}  // namespace qx
