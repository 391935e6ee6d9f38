// Partitions read from their text files: what a good file gives, every
// rule and limit that makes a file read as none, partitions read later,
// cycles and depth, and that nothing read is leaked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "jt/JtPartition.h"

namespace {

namespace fs = std::filesystem;

std::string Fixture(const std::string& name) { return std::string(QX_SOURCE_DIR) + "/tests/fixtures/jt/" + name; }

std::string Name(JtNode* node) {
  const JtPropAtom* atom = nullptr;
  return node && node->propValue(jtPropName, atom) ? atom->value().c_str() : "(none)";
}

class JtPartitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    live = JtRefCounted::liveCount();
    dir = fs::temp_directory_path() / ("qx_jt_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    jt::Faults::Clear();
    fs::remove_all(dir);
    EXPECT_EQ(JtRefCounted::liveCount(), live) << "toolkit objects leaked";
  }
  std::string Write(const std::string& name, const std::string& text) {
    const fs::path path = dir / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    return path.string();
  }
  // 1 when the file opens, 0 when it reads as none.
  int Opens(const std::string& path) {
    JtPartition* p = nullptr;
    const int opened = JtPartition::openPartition(JtString(path.c_str()), nullptr, nullptr, p);
    if (p) p->unref();
    return opened;
  }
  int live = 0;
  fs::path dir;
};

TEST_F(JtPartitionTest, ReadsNodesAttributesAndLaterPartitions) {
  JtPartition* top = nullptr;
  ASSERT_EQ(JtPartition::openPartition(JtString(Fixture("asm.jt").c_str()), nullptr, nullptr, top), 1);
  ASSERT_TRUE(top);
  EXPECT_EQ(Name(top), "asm");
  ASSERT_EQ(top->numChildren(), 3);
  JtNode* bracket = top->child(0);
  EXPECT_EQ(Name(bracket), "bracket.part;1");
  EXPECT_EQ(bracket->transform(), JtMatrix4<float>::translation(10, 0, 0));
  ASSERT_EQ(bracket->numChildren(), 1);
  auto* part = static_cast<JtPartition*>(bracket->child(0));
  ASSERT_TRUE(part->isOfType(JtPartition::classTypeID()));
  EXPECT_EQ(std::string(part->fileName().c_str()), Fixture("asm/bracket.part.jt"));
  EXPECT_FALSE(part->isLoaded()) << "read only when asked";
  EXPECT_EQ(part->numAttributes(), 0);
  // An unnamed node has no name property.
  EXPECT_EQ(Name(top->child(1)->child(0)), "(none)");

  EXPECT_EQ(JtPartition::openAllPartitions(top, 1), 1);
  EXPECT_TRUE(part->isLoaded());
  EXPECT_EQ(Name(part), "bracket.part");
  ASSERT_EQ(part->numAttributes(), 1);
  ASSERT_TRUE(part->attribute(0)->isOfType(JtMaterial::classTypeID()));
  const float* c = static_cast<JtMaterial*>(part->attribute(0))->color();
  EXPECT_EQ(std::vector<float>(c, c + 4), (std::vector<float>{0, 0, 1, 1}));
  top->unref();
}

TEST_F(JtPartitionTest, FileBreakingARuleReadsAsNone) {
  const std::string ok = "jt-text 1\n";
  std::string deep = ok, deeper = ok;
  for (int i = 0; i < JtPartition::kMaxNesting; ++i) deep += "node {";
  deep += std::string(JtPartition::kMaxNesting, '}');
  for (int i = 0; i <= JtPartition::kMaxNesting; ++i) deeper += "node {";
  deeper += std::string(JtPartition::kMaxNesting + 1, '}');
  struct Case {
    const char* what;
    std::string text;
    int opens;
  } cases[] = {
      {"header only", ok, 1},
      {"layout free, comments, escapes", ok + "name \"a \\\"b\\\" \\\\\" # c\nnode{material 1 2 3 4}", 1},
      {"nesting at the limit", deep, 1},
      {"empty file", "", 0},
      {"no header", "name \"a\"\n", 0},
      {"other version", "jt-text 2\n", 0},
      {"unknown statement", ok + "colour 1 1 1 1\n", 0},
      {"transform of 15 numbers", ok + "transform 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0\n", 0},
      {"material of 3 numbers then a node", ok + "material 1 1 1 node {}\n", 0},
      {"not a number", ok + "material 1 1 x 1\n", 0},
      {"number with trailing text", ok + "material 1 1 1 1q\n", 0},
      {"nan", ok + "material 1 1 nan 1\n", 0},
      {"too large for a float", ok + "material 1 1 1e999 1\n", 0},
      {"two names", ok + "name \"a\" name \"b\"\n", 0},
      {"node named twice", ok + "node \"a\" { name \"b\" }\n", 0},
      {"two transforms", ok + "node { transform 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 transform 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 }\n", 0},
      {"unclosed block", ok + "node {\n", 0},
      {"stray close", ok + "}\n", 0},
      {"unterminated text", ok + "name \"a\n", 0},
      {"unknown escape", ok + "name \"a\\n\"\n", 0},
      {"partition without a file", ok + "partition \"\"\n", 0},
      {"partition with a block", ok + "partition \"x.jt\" { }\n", 0},
      {"nesting past the limit", deeper, 0},
  };
  int n = 0;
  for (const Case& c : cases)
    EXPECT_EQ(Opens(Write("case" + std::to_string(n++) + ".jt", c.text)), c.opens) << c.what;
  EXPECT_EQ(Opens((dir / "missing.jt").string()), 0);
  EXPECT_EQ(Opens(dir.string()), 0) << "a folder is no file";
}

TEST_F(JtPartitionTest, NodeCountIsBounded) {
  auto file = [](int nodes) {
    std::string text = "jt-text 1\n";
    for (int i = 0; i < nodes; ++i) text += "node{}\n";
    return text;
  };
  // The partition itself counts.
  EXPECT_EQ(Opens(Write("most.jt", file(JtPartition::kMaxNodes - 1))), 1);
  EXPECT_EQ(Opens(Write("over.jt", file(JtPartition::kMaxNodes))), 0);
}

TEST_F(JtPartitionTest, CyclesAndDeepChainsStayUnread) {
  // A names B, B names A back (by another spelling); a chain of files one deeper than allowed.
  Write("a.jt", "jt-text 1\nname \"a\"\npartition \"b.jt\"\n");
  Write("b.jt", "jt-text 1\nname \"b\"\npartition \"./a.jt\"\n");
  JtPartition* a = nullptr;
  ASSERT_EQ(JtPartition::openPartition(JtString((dir / "a.jt").string().c_str()), nullptr, nullptr, a), 1);
  EXPECT_EQ(JtPartition::openAllPartitions(a, 1), 0);
  auto* b = static_cast<JtPartition*>(a->child(0));
  EXPECT_TRUE(b->isLoaded());
  EXPECT_FALSE(static_cast<JtPartition*>(b->child(0))->isLoaded()) << "a file is no partition of its own";
  a->unref();

  for (int i = 0; i <= JtPartition::kMaxFileDepth; ++i)
    Write("c" + std::to_string(i) + ".jt",
          "jt-text 1\npartition \"c" + std::to_string(i + 1) + ".jt\"\n");
  Write("c" + std::to_string(JtPartition::kMaxFileDepth + 1) + ".jt", "jt-text 1\n");
  JtPartition* c = nullptr;
  ASSERT_EQ(JtPartition::openPartition(JtString((dir / "c0.jt").string().c_str()), nullptr, nullptr, c), 1);
  EXPECT_EQ(JtPartition::openAllPartitions(c, 1), 0);
  JtNode* at = c;
  int read = 0;
  while (at->numChildren() && static_cast<JtPartition*>(at->child(0))->isLoaded()) {
    at = at->child(0);
    ++read;
  }
  EXPECT_EQ(read, JtPartition::kMaxFileDepth - 1) << "the top and seven below it";
  c->unref();

  // Without recurse only the file's own partitions are read.
  JtPartition* d = nullptr;
  ASSERT_EQ(JtPartition::openPartition(JtString((dir / "c0.jt").string().c_str()), nullptr, nullptr, d), 1);
  EXPECT_EQ(JtPartition::openAllPartitions(d, 0), 1);
  EXPECT_TRUE(static_cast<JtPartition*>(d->child(0))->isLoaded());
  EXPECT_FALSE(static_cast<JtPartition*>(d->child(0)->child(0))->isLoaded());
  d->unref();
}

TEST_F(JtPartitionTest, ArmedFaultsAndUnreadableChildren) {
  jt::Faults::Inject("JtPartition::openPartition", 1);
  JtPartition* p = nullptr;
  EXPECT_EQ(JtPartition::openPartition(JtString(Fixture("asm.jt").c_str()), nullptr, nullptr, p), 0);
  EXPECT_FALSE(p);
  // A child file that is broken or missing leaves its partition empty.
  Write("top.jt", "jt-text 1\npartition \"bad.jt\"\npartition \"none.jt\"\npartition \"good.jt\"\n");
  Write("bad.jt", "jt-text 1\nnode {\n");
  Write("good.jt", "jt-text 1\nname \"good\"\n");
  ASSERT_EQ(JtPartition::openPartition(JtString((dir / "top.jt").string().c_str()), nullptr, nullptr, p), 1);
  EXPECT_EQ(JtPartition::openAllPartitions(p, 1), 0);
  EXPECT_EQ(Name(p->child(0)), "(none)");
  EXPECT_EQ(p->child(0)->numChildren(), 0);
  EXPECT_EQ(Name(p->child(2)), "good");
  p->unref();
}

TEST(JtStringTest, CopiesWholeOrSaysItCut) {
  const JtString text("bolt.prt;2");
  EXPECT_TRUE(text.contains(".prt"));
  EXPECT_FALSE(text.contains(".part"));
  char whole[11], cut[5];
  EXPECT_EQ(text.stringToMbs(whole, sizeof whole), 1);
  EXPECT_STREQ(whole, "bolt.prt;2");
  EXPECT_EQ(text.stringToMbs(cut, sizeof cut), 0);
  EXPECT_STREQ(cut, "bolt");
}

}  // namespace
