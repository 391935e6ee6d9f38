// Partitions read from their text files: what a good file gives, every
// rule and limit that makes a file read as none, partitions read later,
// cycles and depth, and that nothing read is leaked.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "jt/JtPartition.h"
#include "name_swap.h"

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

// A part's faces make its B-rep, loaded on ensureBrep: tags in file order,
// each face labelled and shaped as written, the surface's entities as the
// face copy reads them.
TEST_F(JtPartitionTest, APartsFacesMakeItsBrep) {
  JtPartition* top = nullptr;
  ASSERT_EQ(JtPartition::openPartition(JtString(Fixture("faced.part.jt").c_str()), nullptr, nullptr, top), 1);
  ASSERT_EQ(top->numChildren(), 1);
  ASSERT_TRUE(top->child(0)->isOfType(ZelPartNode::classTypeID()));
  auto* part = static_cast<ZelPartNode*>(top->child(0));
  EXPECT_EQ(Name(part), "bracket");
  EXPECT_EQ(part->transform(), JtMatrix4<float>::translation(0, 0, 5));
  EXPECT_EQ(part->brep(), nullptr) << "loaded only when asked";
  ASSERT_EQ(part->ensureBrep(), 1);
  const JtBrep* brep = part->brep();
  ASSERT_TRUE(brep);
  ASSERT_EQ(brep->numFaces(), 3);
  const struct {
    int tag;
    JtFaceShape::Kind kind;
    const char* label;
  } faces[] = {{1, JtFaceShape::Planar, "Top"}, {2, JtFaceShape::Cylinder, "Bore"}, {3, JtFaceShape::Other, "Blend"}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(faces[i].label);
    EXPECT_EQ(brep->faceAt(i)->tag(), faces[i].tag);
    EXPECT_EQ(brep->faceAt(i)->shape().kind, faces[i].kind);
    EXPECT_EQ(brep->faceAt(i)->shape().label, faces[i].label);
  }
  // The plane: a 40 by 20 rectangle about its origin.
  int ou = 0, ov = 0, cu = 0, cv = 0, values = 0;
  const double *ku = nullptr, *kv = nullptr, *points = nullptr;
  auto* plane = static_cast<JtBrepNURBSSurface*>(brep->surface(brep->faceAt(0)->surfaceIndex()));
  ASSERT_EQ(plane->getInternals(ou, ov, cu, cv, ku, kv, points, values), 1);
  EXPECT_EQ(std::vector<double>(points, points + 12), (std::vector<double>{0, 0, 5, 40, 0, 5, 0, 20, 5, 40, 20, 5}));
  // The cylinder: its axis made unit, from its origin over its length.
  const JtFaceShape& bore = brep->faceAt(1)->shape();
  EXPECT_EQ(bore.axis, (std::array<double, 3>{0, 0, -1}));
  EXPECT_EQ(bore.radius, 3);
  EXPECT_EQ(bore.t1 - bore.t0, 5);
  // The surface as written, with its flags.
  JtBrepFace* blend = brep->faceAt(2);
  EXPECT_TRUE(blend->isNormalReversed());
  auto* surface = static_cast<JtBrepNURBSSurface*>(brep->surface(blend->surfaceIndex()));
  ASSERT_EQ(surface->getInternals(ou, ov, cu, cv, ku, kv, points, values), 1);
  EXPECT_EQ((std::vector<int>{ou, ov, cu, cv, values}), (std::vector<int>{2, 2, 2, 2, 4}));
  EXPECT_EQ(std::vector<double>(points, points + 16),
            (std::vector<double>{0, 0, 0, 1, 10, 0, 0, 1, 0, 20, 4, 2, 20, 40, 8, 2}));
  ASSERT_EQ(blend->lastLoopIndex() - blend->firstLoopIndex(), 0);
  JtBrepLoop* loop = brep->loop(blend, 0);
  EXPECT_TRUE(loop->isAntiHoleLoop());
  ASSERT_EQ(loop->lastCoedgeIndex() - loop->firstCoedgeIndex(), 0);
  JtBrepCoedge* coedge = brep->coedge(loop, 0);
  EXPECT_TRUE(coedge->isXYZReversed());
  int order = 0, count = 0;
  const double* knots = nullptr;
  auto* xyz = static_cast<JtBrepNURBSXYZCurve*>(brep->xyzCurve(brep->edge(coedge)->xyzCurveIndex()));
  ASSERT_EQ(xyz->getInternals(order, count, knots, points, values), 1);
  EXPECT_EQ(std::vector<double>(points, points + 6), (std::vector<double>{0, 0, 0, 10, 0, 0}));
  auto* uv = static_cast<JtBrepNURBSUVCurve*>(brep->uvCurve(coedge->uvCurveIndex()));
  ASSERT_EQ(uv->getInternals(order, count, knots, points, values), 1);
  EXPECT_EQ(values, 2);
  top->unref();
}

// A face the file cannot make reads the file as none, and the refusal names
// the file, the line and the face.
TEST_F(JtPartitionTest, AFaceBreakingARuleIsToldWithItsLine) {
  const std::string head = "jt-text 1\npart {\n";  // the face on line 3
  const std::string nurbs = "face \"S\" surface { nurbs ";
  const std::string line = " uv 2 2 2 knots 0 0 1 1 points 0 0 1 0 } } } }";
  const std::string patch = "2 2 2 2 3 knots 0 0 1 1 knots 0 0 1 1 points 0 0 0 1 0 0 0 1 0 1 1 0 ";
  struct Case {
    const char* what;
    std::string text;
    const char* told;
  } cases[] = {
      {"outside a part", "jt-text 1\nnode {\nface plane", "line 3: a face outside a part"},
      {"no kind", head + "face \"A\" sphere", "line 3: face \"A\": expected plane, cylinder or surface"},
      {"a plane without its size", head + "face plane origin 0 0 0 normal 0 0 1 }",
       "line 3: face: expected origin x y z normal i j k size length width"},
      {"a zero normal", head + "face \"A\" plane origin 0 0 0 normal 0 0 0 size 1 1 }", "line 3: face \"A\": a zero normal"},
      {"a plane of width 0", head + "face \"A\" plane origin 0 0 0 normal 0 0 1 size 1 0 }",
       "line 3: face \"A\": a length or width not above 0"},
      {"a zero axis", head + "face \"B\" cylinder origin 0 0 0 axis 0 0 0 radius 1 length 1 }",
       "line 3: face \"B\": a zero axis"},
      {"a negative radius", head + "face \"B\" cylinder origin 0 0 0 axis 0 0 1 radius -1 length 1 }",
       "line 3: face \"B\": a radius or length not above 0"},
      {"fewer points than the order", head + nurbs + "3 2 2 2 3", "line 3: face \"S\": surface: an order below 1, or fewer points than the order"},
      {"five values a point", head + nurbs + "2 2 2 2 5", "line 3: face \"S\": surface: 3 or 4 values per point"},
      {"knots that decrease", head + nurbs + "2 2 2 2 3 knots 0 1 0 1", "line 3: face \"S\": surface: knots that decrease"},
      {"points missing", head + nurbs + "2 2 2 2 3 knots 0 0 1 1 knots 0 0 1 1 points 0 0 0 }",
       "line 3: face \"S\": surface: expected 12 point values"},
      {"a weight of 0", head + nurbs + "2 2 2 2 4 knots 0 0 1 1 knots 0 0 1 1 points 0 0 0 0",
       "line 3: face \"S\": surface: a weight not above 0"},
      {"a loop without a coedge", head + nurbs + patch + "loop { } } }", "line 3: face \"S\": a loop without a coedge"},
      {"a uv curve of 3-D points",
       head + nurbs + patch + "loop { coedge { xyz 2 2 3 knots 0 0 1 1 points 0 0 0 1 0 0 uv 2 2 4",
       "line 3: face \"S\": uv curve: 2 or 3 values per point"},
      {"a coedge without its uv curve",
       head + nurbs + patch + "loop { coedge { xyz 2 2 3 knots 0 0 1 1 points 0 0 0 1 0 0 } } } }",
       "line 3: face \"S\": expected uv"},
      // Control points count against the budget before any is read.
      {"more control points than the budget", head + nurbs + "1 1 100000 1 3", "more than 100000 records"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Write("face" + std::to_string(n++) + ".jt", c.text);
    EXPECT_EQ(Opens(path), 0);
    EXPECT_EQ(JtPartition::lastRefusal(), path + ": " + c.told);
  }
  // The same faces, whole, read.
  EXPECT_EQ(Opens(Write("whole.jt", head + nurbs + patch + "loop { coedge { xyz 2 2 3 knots 0 0 1 1 points 0 0 0 1 0 0" + line)), 1);
  EXPECT_EQ(JtPartition::lastRefusal(), "");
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

// Records of every kind count against the budget, a file is read once per
// call however often it is named, and every file and byte limit names the
// file and the limit; each just inside and just past.
TEST_F(JtPartitionTest, LimitsNameTheFileAndTheLimit) {
  const int most = JtPartition::kMaxNodes;
  const std::uintmax_t file = JtPartition::kMaxFileBytes;
  auto materials = [](int n) {
    std::string text = "jt-text 1\n";
    for (int i = 0; i < n; ++i) text += "material 1 1 1 1\n";
    return text;
  };
  // A sparse file of the given size: a valid one with its name and a
  // comment of zeros, or one that breaks the first rule.
  auto sized = [&](const std::string& name, std::uintmax_t size, bool valid) {
    const std::string path = Write(name, valid ? "jt-text 1 name \"big\" #" : "jt-text 2\n");
    fs::resize_file(path, size);
    return path;
  };
  auto links = [&](const std::string& name, int n) {
    for (int i = 1; i < n; ++i) fs::create_hard_link(dir / name, dir / (std::to_string(i) + name));
  };
  auto names = [](const std::string& name, int n, bool linked) {
    std::string text = "jt-text 1\n";
    for (int i = 0; i < n; ++i)
      text += "partition \"" + (linked && i ? std::to_string(i) : std::string()) + name + "\"\n";
    return text;
  };
  sized("full.jt", file, true);
  sized("over.jt", file + 1, true);
  sized("bad.jt", file, false);
  links("bad.jt", 5);
  Write("small.jt", "jt-text 1 name \"small\"");
  // Named four times, 25,000 records each (the file's partition counts
  // one), or 25,001.
  Write("quarter.jt", materials(most / 4 - 1));
  Write("more.jt", materials(most / 4));
  struct Case {
    const char* what;
    std::string top;
    int all;
    std::string refusal;  // the file named, then the limit
  } cases[] = {
      // The top file's own materials: the top partition counts one.
      {"materials at the budget", materials(most - 1), 1, ""},
      {"materials past the budget", materials(most), -1, "top.jt: more than 100000 records"},
      // Its records are made for each partition naming the file.
      {"a file named to the budget", names("quarter.jt", 4, false), 1, ""},
      {"a file named past the budget", names("more.jt", 4, false), 0, "more.jt: more than 100000 records"},
      {"a file of 16 MiB", names("full.jt", 1, false), 1, ""},
      {"a file past 16 MiB", names("over.jt", 1, false), 0, "over.jt: larger than 16777216 bytes"},
      // Read once however often it is named, so within the bytes in all.
      {"the same file named five times", names("full.jt", 5, false), 1, ""},
      {"64 MiB read in all", names("bad.jt", 4, true), 0, ""},
      {"past 64 MiB in all", names("bad.jt", 4, true) + "partition \"small.jt\"", 0,
       "small.jt: more than 67108864 bytes read in all"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string top = Write("top.jt", c.top);
    JtPartition* p = nullptr;
    const int opened = JtPartition::openPartition(JtString(top.c_str()), nullptr, nullptr, p);
    ASSERT_EQ(opened, c.all >= 0 ? 1 : 0);
    if (opened) {
      EXPECT_EQ(JtPartition::openAllPartitions(p, 1), c.all);
    }
    const std::string& refusal = JtPartition::lastRefusal();
    EXPECT_EQ(refusal, c.refusal.empty() ? "" : (dir / c.refusal).string());
    if (p && c.all == 1 && c.top.find("full.jt") != std::string::npos) {
      for (int i = 0; i < p->numChildren(); ++i) EXPECT_EQ(Name(p->child(i)), "big");
    }
    if (p) p->unref();
  }
}

// Files shaped to hurt a reader at its first token: each reads as none,
// with no more of it read than its size allows (a /proc file shows none),
// and one past the size a file may have is refused naming the file.
TEST_F(JtPartitionTest, FilesShapedToHurtReadAsNone) {
  const std::string zeros = Write("zeros.jt", "");
  fs::resize_file(zeros, std::uintmax_t{1} << 30);
  const struct {
    const char* shape;
    std::string path;
    std::string refusal;  // after the path and ": "; "" none
  } cases[] = {
      {"a first word of 8 MiB, no separator", Write("word.jt", std::string(8 << 20, 'x')), ""},
      {"a sparse gibibyte", zeros, "larger than 16777216 bytes"},
      {"/proc/self/pagemap", "/proc/self/pagemap", ""},
      {"/proc/self/status", "/proc/self/status", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    EXPECT_EQ(Opens(c.path), 0);
    EXPECT_EQ(JtPartition::lastRefusal(), c.refusal.empty() ? "" : c.path + ": " + c.refusal);
  }
}

TEST_F(JtPartitionTest, NamedPipeIsRefusedUnread) {
  const std::string pipe = (dir / "pipe.jt").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(Opens(pipe), 0);
  EXPECT_EQ(JtPartition::lastRefusal(), pipe + ": not a regular file");
  Write("top.jt", "jt-text 1\npartition \"pipe.jt\"\n");
  JtPartition* p = nullptr;
  ASSERT_EQ(JtPartition::openPartition(JtString((dir / "top.jt").string().c_str()), nullptr, nullptr, p), 1);
  EXPECT_EQ(JtPartition::openAllPartitions(p, 1), 0);
  EXPECT_EQ(JtPartition::lastRefusal(), pipe + ": not a regular file");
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

namespace {

// The partition file's name swapped between the file and a pipe: each open
// reads the partition or refuses the pipe, and the test ends.
TEST_F(JtPartitionTest, ANameSwappedWithAPipeIsReadOrRefusedNeverWaitedOn) {
  const std::string path = (dir / "swapped.jt").string();
  const qxtest::NameSwap swap(path, "jt-text 1\nname \"top\"\npart \"p\" {\nface \"F\" plane origin 0 0 0 normal 0 0 1 size 1 1\n}\n");
  for (int i = 0; i < qxtest::kSwapReads; ++i) {
    if (Opens(path)) continue;
    EXPECT_NE(std::string::npos, JtPartition::lastRefusal().find("swapped.jt: not a regular file"))
        << JtPartition::lastRefusal();
  }
}

}  // namespace
