#include "jt/JtPartition.h"

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "files/regular_file.h"

namespace {

// A file's statements as read, checked whole before any node is made.
struct Parsed {
  bool partition = false;
  std::optional<std::string> name;
  std::optional<std::array<float, 16>> transform;
  std::vector<std::array<float, 4>> materials;
  std::vector<Parsed> children;
  std::string file;
};

struct Token {
  enum Kind { kWord, kText, kOpen, kClose, kEnd } kind = kEnd;
  std::string text;
};

class Lexer {
 public:
  explicit Lexer(std::string_view text) : m_text(text) {}
  // False on a text without its closing quote or with an unknown escape.
  bool Next(Token& token) {
    token = Token{};
    for (;;) {
      while (m_at < m_text.size() && IsSpace(m_text[m_at])) ++m_at;
      if (m_at < m_text.size() && m_text[m_at] == '#') {
        while (m_at < m_text.size() && m_text[m_at] != '\n') ++m_at;
        continue;
      }
      break;
    }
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
        token.text += d;
      }
      return false;
    }
    token.kind = Token::kWord;
    while (m_at < m_text.size() && !IsSpace(m_text[m_at]) && m_text[m_at] != '{' && m_text[m_at] != '}' &&
           m_text[m_at] != '"' && m_text[m_at] != '#')
      token.text += m_text[m_at++];
    return true;
  }

 private:
  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
  std::string_view m_text;
  size_t m_at = 0;
};

class Parser {
 public:
  Parser(std::string_view text, int& budget) : m_lexer(text), m_budget(budget) {}
  // Set when the file broke a limit rather than a rule: its text.
  const std::string& limit() const { return m_limit; }

  bool File(Parsed& top) {
    Token t;
    if (!m_lexer.Next(t) || t.kind != Token::kWord || t.text != "jt-text") return false;
    if (!m_lexer.Next(t) || t.kind != Token::kWord || t.text != "1") return false;
    return Count() && Body(top, 0, true);
  }

 private:
  bool Count() {
    if (--m_budget >= 0) return true;
    m_limit = "more than " + std::to_string(JtPartition::kMaxNodes) + " records";
    return false;
  }

  bool Number(float& value) {
    Token t;
    if (!m_lexer.Next(t) || t.kind != Token::kWord) return false;
    const char* end = t.text.data() + t.text.size();
    auto [at, ec] = std::from_chars(t.text.data(), end, value);
    return ec == std::errc() && at == end && std::isfinite(value);
  }

  bool Body(Parsed& node, int depth, bool top) {
    for (;;) {
      Token t;
      if (!m_lexer.Next(t)) return false;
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
      } else if (t.text == "node") {
        if (depth + 1 > JtPartition::kMaxNesting) {
          m_limit = "blocks nested more than " + std::to_string(JtPartition::kMaxNesting) + " deep";
          return false;
        }
        if (!Count()) return false;
        Parsed child;
        if (!m_lexer.Next(t)) return false;
        if (t.kind == Token::kText) {
          child.name = t.text;
          if (!m_lexer.Next(t)) return false;
        }
        if (t.kind != Token::kOpen || !Body(child, depth + 1, false)) return false;
        node.children.push_back(std::move(child));
      } else if (t.text == "partition") {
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
  std::string m_limit;
};

std::string Canonical(const std::string& path) {
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : canonical.string();
}

std::string Resolve(const std::string& referrer, const std::string& file) {
  if (!file.empty() && file.front() == '/') return file;
  const std::filesystem::path folder = std::filesystem::path(referrer).parent_path();
  return folder.empty() ? file : (folder / file).string();
}

std::string& Refusal() {
  static std::string refusal;
  return refusal;
}

// What one openPartition or openAllPartitions call may still read and make,
// and the files it read, each once.
struct ReadSession {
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
    if (std::string irregular; qx::files::IsNotRegularFile(path, &irregular)) {
      if (Refusal().empty()) Refusal() = irregular;
      return false;
    }
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return false;
    if (size > JtPartition::kMaxFileBytes)
      return Refuse(path, "larger than " + std::to_string(JtPartition::kMaxFileBytes) + " bytes");
    if (size > JtPartition::kMaxTotalBytes - bytes)
      return Refuse(path, "more than " + std::to_string(JtPartition::kMaxTotalBytes) + " bytes read in all");
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    bytes += size;
    return static_cast<std::uintmax_t>(in.gcount()) == size;
  }

  // The file's statements, read at its first use; its records counted
  // against the budget at every use.
  std::shared_ptr<const Parsed> Use(const std::string& path, const std::string& canonical) {
    if (auto at = read.find(canonical); at != read.end()) {
      if (!at->second.top) return nullptr;
      if (at->second.records > budget) {
        budget = -1;
        Refuse(path, "more than " + std::to_string(JtPartition::kMaxNodes) + " records");
        return nullptr;
      }
      budget -= at->second.records;
      return at->second.top;
    }
    File& file = read[canonical];
    std::string text;
    if (path.empty() || !ReadText(path, text)) return nullptr;
    auto top = std::make_shared<Parsed>();
    const int before = budget;
    Parser parser(text, budget);
    if (!parser.File(*top)) {
      if (!parser.limit().empty()) Refuse(path, parser.limit());
      return nullptr;
    }
    file.records = before - budget;
    file.top = top;
    return top;
  }
};

}  // namespace

class JtPartitionReader {
 public:
  static void Fill(JtNode* node, const Parsed& parsed, const std::string& file) {
    if (parsed.name) node->setName(*parsed.name);
    if (parsed.transform) node->setTransform(JtMatrix4<float>(parsed.transform->data()));
    for (const auto& rgba : parsed.materials) {
      JtMaterial* material = new JtMaterial(rgba.data());
      node->addAttribute(material);
      material->unref();
    }
    for (const Parsed& c : parsed.children) {
      JtNode* child = nullptr;
      if (c.partition) {
        child = new JtPartition(JtString(Resolve(file, c.file).c_str()));
      } else {
        child = new JtGroupNode;
        Fill(child, c, file);
      }
      node->addChild(child);
      child->unref();
    }
  }

  static bool Load(JtPartition* partition, std::vector<std::string> chain, ReadSession& session) {
    const std::string file = partition->m_fileName.c_str();
    const std::string canonical = Canonical(file);
    if (static_cast<int>(chain.size()) >= JtPartition::kMaxFileDepth)
      return session.Refuse(file, "partitions nested more than " + std::to_string(JtPartition::kMaxFileDepth) +
                                      " files deep");
    for (const std::string& above : chain)
      if (above == canonical) return false;
    const std::shared_ptr<const Parsed> top = session.Use(file, canonical);
    if (!top) return false;
    Fill(partition, *top, file);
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
        all = LoadUnder(child, chain, recurse, session) && all;
        continue;
      }
      auto* partition = static_cast<JtPartition*>(child);
      if (!partition->m_loaded) {
        if (!Load(partition, chain, session)) {
          all = false;
          continue;
        }
        if (!recurse) continue;
      } else if (!recurse) {
        continue;
      }
      all = LoadUnder(partition, partition->m_chain, recurse, session) && all;
    }
    return all;
  }

  static bool LoadAll(JtPartition* partition, bool recurse) {
    ReadSession session;
    if (!partition->m_loaded && !Load(partition, {}, session)) return false;
    // Its own file was read already; naming it again below is a cycle.
    return LoadUnder(partition, partition->m_chain, recurse, session);
  }

  static bool LoadOne(JtPartition* partition) {
    ReadSession session;
    return Load(partition, {}, session);
  }
};

int JtPartition::openPartition(const JtString& file, const JtString*, JtPartition*, JtPartition*& partition) {
  partition = nullptr;
  Refusal().clear();
  if (jt::Faults::Fails("JtPartition::openPartition")) return 0;
  auto* made = new JtPartition(file);
  if (!JtPartitionReader::LoadOne(made)) {
    made->unref();
    return 0;
  }
  partition = made;
  return 1;
}

int JtPartition::openAllPartitions(JtPartition* partition, int recurse) {
  Refusal().clear();
  if (!partition || jt::Faults::Fails("JtPartition::openAllPartitions")) return 0;
  return JtPartitionReader::LoadAll(partition, recurse != 0) ? 1 : 0;
}

const std::string& JtPartition::lastRefusal() { return Refusal(); }
