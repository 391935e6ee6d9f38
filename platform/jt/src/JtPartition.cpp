/*
 * Turns jt-text files into node trees in two stages: a file's statements are read whole into plain
 * structs, and nodes are made from them once the file has been accepted, so a refused file leaves
 * its partition empty. An open call creates a session with its record budget, byte total and files
 * read. Loading a partition asks the session for the file's statements, which runs the lexer and
 * parser at first use, then fills the partition and stores its chain of files. Opening the rest
 * walks the tree and loads unread partitions. Refusal reasons go to one process-wide string,
 * cleared as an open call begins, which keeps the first reason given.
 */
#include "jt/JtPartition.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

#include "files/c_number.h"
#include "files/file_descriptor.h"
#include "files/regular_file.h"
#include "jt/JtBrepBuild.h"
#include "jt/JtFaceData.h"

namespace {

using ParsedNurbs = jt::NurbsData;
using ParsedCoedge = jt::CoedgeData;
using ParsedLoop = jt::LoopData;

// Planes and cylinders use origin, direction, first and second and leave surface empty; a kSurface
// face fills surface and leaves those four at zero. MakeBrep chooses the toolkit call by kind.
struct ParsedFace {
  enum Kind { kPlane, kCylinder, kSurface } kind = kPlane;
  std::string name;
  std::array<double, 3> origin{}, direction{};  // the plane's normal, the cylinder's axis
  double first = 0, second = 0;                 // length and width; radius and length
  jt::FaceData surface;                         // any other face
};

// A file's statements as read, checked whole before any node is made.
struct Parsed {
  // With partition set, Body fills in file alone, and Fill makes an empty partition node from it
  // without descending.
  bool partition = false;
  bool part = false;
  // Optional rather than merely empty: name "" counts as given, so a second name is still refused.
  std::optional<std::string> name;
  std::optional<std::array<float, 16>> transform;
  std::vector<std::array<float, 4>> materials;
  std::vector<ParsedFace> faces;
  std::vector<Parsed> children;
  // Kept as written and resolved in Fill, since the same statements may serve partitions that
  // reached this file under different names.
  std::string file;
};

// The kind is compared along with the text, because the quoted text "node" carries the same
// characters as the word node.
struct Token {
  enum Kind { kWord, kText, kOpen, kClose, kEnd } kind = kEnd;
  std::string text;
};

// Cuts the text into tokens on demand, moving forward without lookahead. It holds a view, so the
// text must outlive it; ReadSession::Use declares the text before the parser.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : m_text(text) {}
  // False on a text without its closing quote or with an unknown escape.
  bool Next(Token& token) {
    // Text is appended character by character below, so a token the caller reuses has to be
    // emptied first.
    token = Token{};
    // Repeats because a comment may be followed by more blanks and further comments.
    for (;;) {
      while (m_at < m_text.size() && IsSpace(m_text[m_at])) Skip();
      // Stops at the newline without taking it, so that Skip consumes it in the next round and
      // counts the line.
      if (m_at < m_text.size() && m_text[m_at] == '#') {
        while (m_at < m_text.size() && m_text[m_at] != '\n') ++m_at;
        continue;
      }
      break;
    }
    // Noted before the token is read: a text that spans lines is reported at the line of its
    // opening quote.
    m_tokenLine = m_line;
    // The end is a token and not an error. Further calls give kEnd again, and the caller decides
    // whether the file may stop here.
    if (m_at >= m_text.size()) return true;
    const char c = m_text[m_at];
    if (c == '{' || c == '}') {
      token.kind = c == '{' ? Token::kOpen : Token::kClose;
      ++m_at;
      return true;
    }
    if (c == '"') {
      token.kind = Token::kText;
      for (++m_at; m_at < m_text.size(); ++m_at) {
        char d = m_text[m_at];
        if (d == '"') {
          ++m_at;
          return true;
        }
        if (d == '\\') {
          if (++m_at >= m_text.size()) return false;
          d = m_text[m_at];
          if (d != '"' && d != '\\') return false;
        }
        if (d == '\n') ++m_line;
        token.text += d;
      }
      return false;
    }
    token.kind = Token::kWord;
    // Whatever ends the word is left for the next call, so node{ gives two tokens. The current
    // character has already been found to be no blank, brace, quote or #, so the word gets at
    // least one character and the position moves on.
    while (m_at < m_text.size() && !IsSpace(m_text[m_at]) && m_text[m_at] != '{' && m_text[m_at] != '}' &&
           m_text[m_at] != '"' && m_text[m_at] != '#')
      token.text += m_text[m_at++];
    return true;
  }
  // The line the last token began on, from 1.
  int line() const { return m_tokenLine; }

 private:
  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
  void Skip() {
    if (m_text[m_at++] == '\n') ++m_line;
  }
  std::string_view m_text;
  size_t m_at = 0;
  int m_line = 1, m_tokenLine = 1;
};

// A recursive descent with a method for each construct; the first mistake returns false through
// all callers and abandons the file. The budget is the session's own, held by reference, so
// records counted for one file reduce what the next may hold.
class Parser {
 public:
  Parser(std::string_view text, int& budget) : m_lexer(text), m_budget(budget) {}
  // Set when the file broke a limit, or a rule of its faces: what it broke.
  const std::string& reason() const { return m_reason; }

  bool File(Parsed& top) {
    Token t;
    if (!m_lexer.Next(t) || t.kind != Token::kWord || t.text != "jt-text") return false;
    if (!m_lexer.Next(t) || t.kind != Token::kWord || t.text != "1") return false;
    // The record counted here stands for the partition the file fills; its body is depth 0.
    return Count() && Body(top, 0, true);
  }

 private:
  // Takes a long long because a surface's point count can exceed an int. The cast is reached only
  // when the number fits in the remaining budget.
  bool Count(long long records = 1) {
    if (records <= m_budget) {
      m_budget -= static_cast<int>(records);
      return true;
    }
    // A negative budget makes later counts in the same session fail as well, even for a small
    // file.
    m_budget = -1;
    m_reason = "more than " + std::to_string(JtPartition::kMaxNodes) + " records";
    return false;
  }

  // A broken rule of a face: told with its line and the face, after the
  // word that was to be a number and is none.
  bool Bad(const std::string& what) {
    // Replaces what Number may have put in m_reason. m_notNumber is empty unless the latest Number
    // failed on a word, so other mistakes are told by what alone.
    m_reason = "line " + std::to_string(m_lexer.line()) + ": " + (m_face.empty() ? "" : m_face + ": ") +
               (m_notNumber.empty() ? what : m_notNumber + ": " + what);
    return false;
  }

  // A number whole to the end of its word, as every number of a file is
  // read; floating ones finite. A word that is none is said so.
  template <class T>
  bool Number(T& value) {
    m_notNumber.clear();
    Token t;
    // A brace, a quoted text or the end is no word: m_notNumber stays empty and Bad tells just
    // what was expected.
    if (!m_lexer.Next(t) || t.kind != Token::kWord) return false;
    qx::files::NumberField read;
    // The type of the field picks the reader, so orders and counts go to the whole-number one.
    if constexpr (std::is_floating_point_v<T>) {
      read = qx::files::ReadNumberField(t.text, &value);
    } else {
      read = qx::files::ReadWholeNumberField(t.text, &value);
    }
    if (read == qx::files::NumberField::kNumber) return true;
    m_notNumber = "\"" + t.text.substr(0, 40) + "\" " + qx::files::NumberFieldFault(read, std::is_integral_v<T>);
    // Said so where no broken rule of a face says more.
    m_reason = "line " + std::to_string(m_lexer.line()) + ": " + m_notNumber;
    return false;
  }
  bool Word(const char* word) {
    Token t;
    return m_lexer.Next(t) && t.kind == Token::kWord && t.text == word;
  }
  bool Point(std::array<double, 3>& p) { return Number(p[0]) && Number(p[1]) && Number(p[2]); }

  // A direction scaled so that its largest component is 1 in size, which
  // no later square overflows; false for the zero vector.
  static bool Direction(std::array<double, 3>& d) {
    // 3 4 0 becomes 0.75 1 0: the direction is kept, but the result is not a unit vector.
    const double scale = std::max({std::fabs(d[0]), std::fabs(d[1]), std::fabs(d[2])});
    if (!(scale > 0)) return false;
    for (double& c : d) c /= scale;
    return true;
  }

  // dims 1 (a curve) or 2 (a surface): orders, counts, values per point,
  // then each knot vector and the control points. Weights, the last value
  // of a weighted point, are above 0.
  bool Nurbs(ParsedNurbs& n, int dims, int plain, const char* what) {
    // Orders 3 2, counts 3 2 and 4 values per point make 6 points, so the text must give 3 + 3 = 6
    // knots for u, 2 + 2 = 4 for v and 6 x 4 = 24 point values.
    const std::string form = std::string(what) + ": expected " + (dims == 2 ? "orders, counts" : "order, count") +
                             " and values per point";
    for (int d = 0; d < dims; ++d)
      if (!Number(n.order[d])) return Bad(form);
    for (int d = 0; d < dims; ++d)
      if (!Number(n.count[d])) return Bad(form);
    if (!Number(n.values)) return Bad(form);
    // plain is the size of a point without a weight: 3 for surfaces and xyz curves, 2 for uv
    // curves. One value more means a weight follows.
    if (n.values != plain && n.values != plain + 1)
      return Bad(std::string(what) + ": " + std::to_string(plain) + " or " + std::to_string(plain + 1) +
                 " values per point");
    long long points = 1;
    for (int d = 0; d < dims; ++d) {
      if (n.order[d] < 1 || n.count[d] < n.order[d])
        return Bad(std::string(what) + ": an order below 1, or fewer points than the order");
      points *= n.count[d];
      // Leaving early skips the checks of v, but Count then refuses the points, as the budget is
      // at most kMaxNodes. It also keeps the product small enough that the next multiplication
      // fits a long long.
      if (points > JtPartition::kMaxNodes) break;
    }
    // Each control point is a record: the budget bounds what a file makes.
    if (!Count(points)) return false;
    for (int d = 0; d < dims; ++d) {
      if (!Word("knots")) return Bad(std::string(what) + ": expected knots");
      // Sized after Count has accepted the points: a count is at most the number of points and an
      // order at most its count, so a knot vector stays within 200,000 numbers.
      n.knots[d].resize(static_cast<size_t>(n.count[d]) + static_cast<size_t>(n.order[d]));
      for (size_t k = 0; k < n.knots[d].size(); ++k) {
        if (!Number(n.knots[d][k]))
          return Bad(std::string(what) + ": expected " + std::to_string(n.knots[d].size()) + " knots");
        // Equal neighbours pass, since repeated knots such as 0 0 0 1 1 1 are usual at the ends.
        if (k && n.knots[d][k] < n.knots[d][k - 1]) return Bad(std::string(what) + ": knots that decrease");
      }
    }
    if (!Word("points")) return Bad(std::string(what) + ": expected points");
    n.points.resize(static_cast<size_t>(points) * static_cast<size_t>(n.values));
    for (size_t k = 0; k < n.points.size(); ++k) {
      if (!Number(n.points[k]))
        return Bad(std::string(what) + ": expected " + std::to_string(n.points.size()) + " point values");
      // With 4 values per point and plain 3, the weights are at k = 3, 7, 11 and so on.
      if (n.values == plain + 1 && k % n.values == static_cast<size_t>(plain) && !(n.points[k] > 0))
        return Bad(std::string(what) + ": a weight not above 0");
    }
    return true;
  }

  // A coedge with two xyz points and two uv points costs 1 + 2 + 2 = 5 records.
  bool Coedge(ParsedCoedge& c) {
    Token t;
    if (!Count()) return false;
    if (!m_lexer.Next(t) || t.kind != Token::kOpen) return Bad("expected a coedge's {");
    if (!m_lexer.Next(t) || t.kind != Token::kWord) return Bad("expected xyz");
    if (t.text == "reversed") {
      c.reversed = true;
      if (!m_lexer.Next(t) || t.kind != Token::kWord) return Bad("expected xyz");
    }
    if (t.text != "xyz") return Bad("expected xyz");
    if (!Nurbs(c.xyz, 1, 3, "xyz curve")) return false;
    if (!Word("uv")) return Bad("expected uv");
    if (!Nurbs(c.uv, 1, 2, "uv curve")) return false;
    if (!m_lexer.Next(t) || t.kind != Token::kClose) return Bad("expected a coedge's }");
    return true;
  }

  bool Loop(ParsedLoop& loop) {
    Token t;
    if (!Count()) return false;
    if (!m_lexer.Next(t) || t.kind != Token::kOpen) return Bad("expected a loop's {");
    // first holds for the opening token alone, so antihole is accepted there and refused after a
    // coedge or another antihole.
    for (bool first = true;; first = false) {
      if (!m_lexer.Next(t)) return Bad("expected coedge or }");
      if (t.kind == Token::kClose) break;
      if (t.kind == Token::kWord && t.text == "antihole" && first) {
        loop.antiHole = true;
        continue;
      }
      if (t.kind != Token::kWord || t.text != "coedge") return Bad("expected coedge or }");
      // Read in place. A failure leaves a half-filled coedge behind, but Use then drops the file's
      // whole tree.
      loop.coedges.emplace_back();
      if (!Coedge(loop.coedges.back())) return false;
    }
    if (loop.coedges.empty()) return Bad("a loop without a coedge");
    return true;
  }

  bool Surface(ParsedFace& face) {
    Token t;
    if (!m_lexer.Next(t) || t.kind != Token::kOpen) return Bad("expected {");
    if (!m_lexer.Next(t) || t.kind != Token::kWord) return Bad("expected nurbs");
    if (t.text == "reversed") {
      face.surface.reversed = true;
      if (!m_lexer.Next(t) || t.kind != Token::kWord) return Bad("expected nurbs");
    }
    if (t.text != "nurbs") return Bad("expected nurbs");
    if (!Nurbs(face.surface.surface, 2, 3, "surface")) return false;
    // A surface may close without a loop, whereas a loop needs at least one coedge.
    for (;;) {
      if (!m_lexer.Next(t)) return Bad("expected loop or }");
      if (t.kind == Token::kClose) return true;
      if (t.kind != Token::kWord || t.text != "loop") return Bad("expected loop or }");
      face.surface.loops.emplace_back();
      if (!Loop(face.surface.loops.back())) return false;
    }
  }

  bool Face(ParsedFace& face) {
    // Set before the first possible Bad and completed once the name is known. It also prefixes
    // messages from the nested surface, loop, coedge and curve.
    m_face = "face";
    Token t;
    if (!m_lexer.Next(t)) return Bad("expected plane, cylinder or surface");
    if (t.kind == Token::kText) {
      face.name = t.text;
      m_face = "face \"" + t.text + "\"";
      if (!m_lexer.Next(t)) return Bad("expected plane, cylinder or surface");
    }
    if (t.kind == Token::kWord && t.text == "plane") {
      face.kind = ParsedFace::kPlane;
      // The chain reads tokens from left to right, so the order of the operands is the order the
      // file must use.
      if (!Word("origin") || !Point(face.origin) || !Word("normal") || !Point(face.direction) || !Word("size") ||
          !Number(face.first) || !Number(face.second))
        return Bad("expected origin x y z normal i j k size length width");
      if (!Direction(face.direction)) return Bad("a zero normal");
      if (!(face.first > 0 && face.second > 0)) return Bad("a length or width not above 0");
      return true;
    }
    if (t.kind == Token::kWord && t.text == "cylinder") {
      face.kind = ParsedFace::kCylinder;
      if (!Word("origin") || !Point(face.origin) || !Word("axis") || !Point(face.direction) || !Word("radius") ||
          !Number(face.first) || !Word("length") || !Number(face.second))
        return Bad("expected origin x y z axis i j k radius r length l");
      if (!Direction(face.direction)) return Bad("a zero axis");
      if (!(face.first > 0 && face.second > 0)) return Bad("a radius or length not above 0");
      return true;
    }
    if (t.kind == Token::kWord && t.text == "surface") {
      face.kind = ParsedFace::kSurface;
      return Surface(face);
    }
    return Bad("expected plane, cylinder or surface");
  }

  // Plain syntax mistakes, such as an unknown statement or a second name, return false without a
  // reason, so lastRefusal stays empty for them. Limits, face rules and words that are no number
  // do set one.
  bool Body(Parsed& node, int depth, bool top) {
    for (;;) {
      Token t;
      if (!m_lexer.Next(t)) return false;
      // The file's own body must finish with the text and a nested one with its brace, so an
      // unclosed block and a stray } both fail.
      if (t.kind == Token::kEnd) return top;
      if (t.kind == Token::kClose) return !top;
      if (t.kind != Token::kWord) return false;
      if (t.text == "name") {
        if (!m_lexer.Next(t) || t.kind != Token::kText || node.name) return false;
        node.name = t.text;
      } else if (t.text == "transform") {
        if (node.transform) return false;
        std::array<float, 16> m{};
        for (float& v : m)
          if (!Number(v)) return false;
        node.transform = m;
      } else if (t.text == "material") {
        if (!Count()) return false;
        std::array<float, 4> rgba{};
        for (float& v : rgba)
          if (!Number(v)) return false;
        node.materials.push_back(rgba);
      } else if (t.text == "node" || t.text == "part") {
        // Tested before recursing, which also bounds the call stack. With the file's body at depth
        // 0, 32 nested blocks pass and the 33rd is refused.
        if (depth + 1 > JtPartition::kMaxNesting) {
          m_reason = "blocks nested more than " + std::to_string(JtPartition::kMaxNesting) + " deep";
          return false;
        }
        if (!Count()) return false;
        Parsed child;
        child.part = t.text == "part";
        if (!m_lexer.Next(t)) return false;
        if (t.kind == Token::kText) {
          // Fills the same field as a name statement, so one inside the block then counts as a
          // second name and is refused.
          child.name = t.text;
          if (!m_lexer.Next(t)) return false;
        }
        if (t.kind != Token::kOpen || !Body(child, depth + 1, false)) return false;
        node.children.push_back(std::move(child));
      } else if (t.text == "face") {
        // Emptied so that a face outside a part is not reported under the name of an earlier face.
        m_face.clear();
        if (!node.part) return Bad("a face outside a part");
        if (!Count()) return false;
        ParsedFace face;
        if (!Face(face)) return false;
        node.faces.push_back(std::move(face));
      } else if (t.text == "partition") {
        // This counts the partition node; the file it names counts its own records when it is
        // used.
        if (!Count() || !m_lexer.Next(t) || t.kind != Token::kText || t.text.empty()) return false;
        Parsed child;
        child.partition = true;
        child.file = t.text;
        node.children.push_back(std::move(child));
      } else {
        return false;
      }
    }
  }

  Lexer m_lexer;
  int& m_budget;
  std::string m_reason;
  std::string m_notNumber;  // the word a number was read from, and why it is none
  std::string m_face;
};

// Gives different spellings of a path one key, for finding files already read and for detecting
// cycles. A path that does not exist is accepted too; on an error the spelling itself serves as
// the key.
std::string Canonical(const std::string& path) {
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : canonical.string();
}

// From /jobs/top.jt, the name assembly/bracket.part.jt gives /jobs/assembly/bracket.part.jt. An
// absolute name is kept, as is a name whose referrer has no folder part.
std::string Resolve(const std::string& referrer, const std::string& file) {
  if (!file.empty() && file.front() == '/') return file;
  const std::filesystem::path folder = std::filesystem::path(referrer).parent_path();
  return folder.empty() ? file : (folder / file).string();
}

std::string& Refusal() {
  // lastRefusal hands out a reference to this string, so a caller who needs the reason after the
  // next open call must copy it.
  static std::string refusal;
  return refusal;
}

// What one openPartition or openAllPartitions call may still read and make,
// and the files it read, each once.
struct ReadSession {
  // A null top marks a file that was tried in this session and could not be used.
  struct File {
    std::shared_ptr<const Parsed> top;
    int records = 0;
  };
  int budget = JtPartition::kMaxNodes;
  std::uintmax_t bytes = 0;
  std::map<std::string, File> read;

  // The first file refused over a limit is the one reported.
  bool Refuse(const std::string& file, const std::string& limit) {
    if (Refusal().empty()) Refusal() = file + ": " + limit;
    return false;
  }

  bool ReadText(const std::string& path, std::string& text) {
    // Opened first, then measured: what is read is the file looked at.
    std::string why;
    const qx::files::FileDescriptor fd(qx::files::OpenRegularFile(path, &why));
    if (!fd) {
      // Other failures to open, such as a missing file, return false without leaving a reason.
      if (why == qx::files::kNotRegularFile && Refusal().empty()) Refusal() = path + ": " + why;
      return false;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return false;
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (size > JtPartition::kMaxFileBytes)
      return Refuse(path, "larger than " + std::to_string(JtPartition::kMaxFileBytes) + " bytes");
    // This test keeps bytes at or below the total limit, so the subtraction cannot wrap around.
    if (size > JtPartition::kMaxTotalBytes - bytes)
      return Refuse(path, "more than " + std::to_string(JtPartition::kMaxTotalBytes) + " bytes read in all");
    text.assign(static_cast<size_t>(size), '\0');
    const std::size_t got = qx::files::ReadUpTo(fd.get(), text.data(), text.size());
    bytes += size;
    // Fewer bytes than measured, as when the file shrank meanwhile, refuses the file without a
    // reason.
    return got == size;
  }

  // The file's statements, read at its first use; its records counted
  // against the budget at every use.
  std::shared_ptr<const Parsed> Use(const std::string& path, const std::string& canonical) {
    if (auto at = read.find(canonical); at != read.end()) {
      if (!at->second.top) return nullptr;
      // A file of 13 records named by three partitions is parsed once but takes 39 from the
      // budget, because its nodes are made three times.
      if (at->second.records > budget) {
        budget = -1;
        Refuse(path, "more than " + std::to_string(JtPartition::kMaxNodes) + " records");
        return nullptr;
      }
      budget -= at->second.records;
      return at->second.top;
    }
    // The entry is made before reading, so the failing returns below leave a null top and the file
    // is not tried again.
    File& file = read[canonical];
    std::string text;
    if (path.empty() || !ReadText(path, text)) return nullptr;
    auto top = std::make_shared<Parsed>();
    const int before = budget;
    Parser parser(text, budget);
    if (!parser.File(*top)) {
      if (!parser.reason().empty()) Refuse(path, parser.reason());
      return nullptr;
    }
    // The parser lowered the session's budget directly; the difference is the price of later uses.
    // Records counted before a parse failed stay spent.
    file.records = before - budget;
    file.top = top;
    return top;
  }
};

// A face bounded by the loops as written; its tag, or 0 when the toolkit
// refused a step.
int AddSurfaceFace(JtBrep& b, const ParsedFace& f) {
  JtBrepFace* face = jt::NewShellFace(b);
  return face && jt::FillFace(b, face, f.surface) ? face->tag() : 0;
}

// A part's B-rep, its faces in the file's order (tags 1, 2, ...), each
// labelled with its name; one reference, the caller's.
// An object's first reference, given up however the step that hands it on
// ends: memory that runs out part way through a read leaks nothing.
struct Unref {
  // Deletion has to go through unref, as the node classes keep their destructors out of public
  // reach. An empty unique_ptr does not call this.
  void operator()(JtRefCounted* object) const { object->unref(); }
};
template <class T>
using Made = std::unique_ptr<T, Unref>;

// A face that yields tag 0 goes without a label and the loop carries on, so the part still gets
// its B-rep.
Made<JtBrep> MakeBrep(const std::vector<ParsedFace>& faces) {
  Made<JtBrep> brep(new JtBrep);
  for (const ParsedFace& f : faces) {
    int tag = 0;
    if (f.kind == ParsedFace::kPlane)
      tag = jt::AddPlanarFace(*brep, f.origin.data(), f.direction.data(), f.first, f.second);
    else if (f.kind == ParsedFace::kCylinder)
      tag = jt::AddCylinderFace(*brep, f.origin.data(), f.direction.data(), f.first, 0, f.second);
    else
      tag = AddSurfaceFace(*brep, f);
    // The face just added is taken to be the last in the B-rep.
    if (JtBrepFace* made = tag ? brep->faceAt(brep->numFaces() - 1) : nullptr) {
      // Changes a copy and stores it back, so the rest of the shape is kept while the label is
      // set.
      JtFaceShape shape = made->shape();
      shape.label = f.name;
      made->setShape(shape);
    }
  }
  return brep;
}

}  // namespace

// Stands outside the unnamed namespace because JtPartition befriends the global class of this
// name; inside, it would be another class without access to m_loaded and m_chain.
class JtPartitionReader {
 public:
  // Adds to whatever the node already holds, so Load calls it once for a partition. file is the
  // referrer's name, passed down unchanged through nested nodes because they belong to the same
  // file.
  static void Fill(JtNode* node, const Parsed& parsed, const std::string& file) {
    if (parsed.name) node->setName(*parsed.name);
    if (parsed.transform) node->setTransform(JtMatrix4<float>(parsed.transform->data()));
    for (const auto& rgba : parsed.materials) {
      // Created with one reference, raised to two by addAttribute and back to one when material
      // goes out of scope, which leaves the node as the owner.
      const Made<JtMaterial> material(new JtMaterial(rgba.data()));
      node->addAttribute(material.get());
    }
    for (const Parsed& c : parsed.children) {
      Made<JtNode> child;
      if (c.partition) {
        // Stays empty here: its file is first looked at when LoadUnder reaches it.
        child.reset(new JtPartition(JtString(Resolve(file, c.file).c_str())));
      } else if (c.part) {
        Made<ZelPartNode> part(new ZelPartNode);
        // setStoredBrep takes its own reference before the temporary gives up the first. A part
        // without faces stores no B-rep, so its ensureBrep returns 0.
        if (!c.faces.empty()) part->setStoredBrep(MakeBrep(c.faces).get());
        Fill(part.get(), c, file);
        child.reset(part.release());
      } else {
        child.reset(new JtGroupNode);
        Fill(child.get(), c, file);
      }
      // The node takes its own reference; child drops the first at the end of the round.
      node->addChild(child.get());
    }
  }

  static bool Load(JtPartition* partition, std::vector<std::string> chain, ReadSession& session) {
    const std::string file = partition->m_fileName.c_str();
    const std::string canonical = Canonical(file);
    // The chain holds the files above this one: the eighth file has seven and is read, the ninth
    // has eight and is refused.
    if (static_cast<int>(chain.size()) >= JtPartition::kMaxFileDepth)
      return session.Refuse(file, "partitions nested more than " + std::to_string(JtPartition::kMaxFileDepth) +
                                      " files deep");
    // Checked before the session is asked, so a cycle costs neither bytes nor records. It fails
    // without a reason.
    for (const std::string& above : chain)
      if (above == canonical) return false;
    const std::shared_ptr<const Parsed> top = session.Use(file, canonical);
    if (!top) return false;
    // Reached after the last step that can refuse the file, so a refused partition gets no
    // children.
    Fill(partition, *top, file);
    // chain is this call's own copy, so siblings do not see each other's files. With its own name
    // added, it is what LoadUnder passes on to the partitions below.
    chain.push_back(canonical);
    partition->m_chain = std::move(chain);
    partition->m_loaded = true;
    return true;
  }

  // The partitions under node (within its partition's contents), read
  // when not yet read; into their contents too with recurse.
  static bool LoadUnder(JtNode* node, const std::vector<std::string>& chain, bool recurse, ReadSession& session) {
    bool all = true;
    for (int i = 0; i < node->numChildren(); ++i) {
      JtNode* child = node->child(i);
      if (!child->isOfType(JtPartition::classTypeID())) {
        // The call stands before && so that later partitions are still tried after one has failed.
        // The chain is unchanged because this node lies in the same file.
        all = LoadUnder(child, chain, recurse, session) && all;
        continue;
      }
      auto* partition = static_cast<JtPartition*>(child);
      if (!partition->m_loaded) {
        if (!Load(partition, chain, session)) {
          all = false;
          continue;
        }
        // Without recurse the walk stops at this partition, whether it was read just now or
        // earlier.
        if (!recurse) continue;
      } else if (!recurse) {
        continue;
      }
      // Goes on with the partition's own chain, which includes its file, so depth and cycles are
      // judged along this branch.
      all = LoadUnder(partition, partition->m_chain, recurse, session) && all;
    }
    return all;
  }

  static bool LoadAll(JtPartition* partition, bool recurse) {
    // A fresh session for the call: the limits start anew, and files read by earlier calls are
    // read again.
    ReadSession session;
    if (!partition->m_loaded && !Load(partition, {}, session)) return false;
    // Its own file was read already; naming it again below is a cycle.
    return LoadUnder(partition, partition->m_chain, recurse, session);
  }

  static bool LoadOne(JtPartition* partition) {
    ReadSession session;
    // Does not look below the partition, so those its file names stay unread until
    // openAllPartitions.
    return Load(partition, {}, session);
  }
};

int JtPartition::openPartition(const JtString& file, const JtString*, JtPartition*, JtPartition*& partition) {
  // Set before the first step that can fail, so the caller gets null with every 0.
  partition = nullptr;
  Refusal().clear();
  if (jt::Faults::Fails("JtPartition::openPartition")) return 0;
  // A failed load deletes the partition through made; on success release passes its one reference
  // to the caller.
  Made<JtPartition> made(new JtPartition(file));
  if (!JtPartitionReader::LoadOne(made.get())) return 0;
  partition = made.release();
  return 1;
}

int JtPartition::openAllPartitions(JtPartition* partition, int recurse) {
  Refusal().clear();
  if (!partition || jt::Faults::Fails("JtPartition::openAllPartitions")) return 0;
  return JtPartitionReader::LoadAll(partition, recurse != 0) ? 1 : 0;
}

const std::string& JtPartition::lastRefusal() { return Refusal(); }
