#include "jt/JtPartition.h"

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

namespace {

constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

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

  bool File(Parsed& top) {
    Token t;
    if (!m_lexer.Next(t) || t.kind != Token::kWord || t.text != "jt-text") return false;
    if (!m_lexer.Next(t) || t.kind != Token::kWord || t.text != "1") return false;
    return Count() && Body(top, 0, true);
  }

 private:
  bool Count() { return --m_budget >= 0; }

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
        std::array<float, 4> rgba{};
        for (float& v : rgba)
          if (!Number(v)) return false;
        node.materials.push_back(rgba);
      } else if (t.text == "node") {
        if (depth + 1 > JtPartition::kMaxNesting || !Count()) return false;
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
};

bool ReadText(const std::string& path, std::string& text) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxFileBytes || !std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(static_cast<size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(size));
  return static_cast<std::uintmax_t>(in.gcount()) == size;
}

bool ReadFile(const std::string& path, Parsed& top, int& budget) {
  std::string text;
  if (path.empty() || !ReadText(path, text)) return false;
  return Parser(text, budget).File(top);
}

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

  static bool Load(JtPartition* partition, std::vector<std::string> chain, int& budget) {
    const std::string file = partition->m_fileName.c_str();
    const std::string canonical = Canonical(file);
    if (static_cast<int>(chain.size()) >= JtPartition::kMaxFileDepth) return false;
    for (const std::string& above : chain)
      if (above == canonical) return false;
    Parsed top;
    if (!ReadFile(file, top, budget)) return false;
    Fill(partition, top, file);
    chain.push_back(canonical);
    partition->m_chain = std::move(chain);
    partition->m_loaded = true;
    return true;
  }

  // The partitions under node (within its partition's contents), read
  // when not yet read; into their contents too with recurse.
  static bool LoadUnder(JtNode* node, const std::vector<std::string>& chain, bool recurse, int& budget) {
    bool all = true;
    for (int i = 0; i < node->numChildren(); ++i) {
      JtNode* child = node->child(i);
      if (!child->isOfType(JtPartition::classTypeID())) {
        all = LoadUnder(child, chain, recurse, budget) && all;
        continue;
      }
      auto* partition = static_cast<JtPartition*>(child);
      if (!partition->m_loaded) {
        if (!Load(partition, chain, budget)) {
          all = false;
          continue;
        }
        if (!recurse) continue;
      } else if (!recurse) {
        continue;
      }
      all = LoadUnder(partition, partition->m_chain, recurse, budget) && all;
    }
    return all;
  }

  static bool LoadAll(JtPartition* partition, bool recurse) {
    int budget = JtPartition::kMaxNodes;
    if (!partition->m_loaded && !Load(partition, {}, budget)) return false;
    return LoadUnder(partition, partition->m_chain, recurse, budget);
  }
};

int JtPartition::openPartition(const JtString& file, const JtString*, JtPartition*, JtPartition*& partition) {
  partition = nullptr;
  if (jt::Faults::Fails("JtPartition::openPartition")) return 0;
  auto* made = new JtPartition(file);
  int budget = kMaxNodes;
  if (!JtPartitionReader::Load(made, {}, budget)) {
    made->unref();
    return 0;
  }
  partition = made;
  return 1;
}

int JtPartition::openAllPartitions(JtPartition* partition, int recurse) {
  if (!partition || jt::Faults::Fails("JtPartition::openAllPartitions")) return 0;
  return JtPartitionReader::LoadAll(partition, recurse != 0) ? 1 : 0;
}
