// JT import and link: names, link files, placements and colours taken from
// the fixture files, the collapsed form, the folder rules, the item's
// linked state, and what a bad file or path leaves behind.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "jt/JtPartition.h"
#include "jt/JtPath.h"
#include "tree_jt_fixture.h"

namespace {

constexpr UINT kImportAssembly = 32786;
constexpr UINT kImportCollapsed = 32821;
constexpr UINT kImportPart = 32787;
constexpr UINT kLink = 32777;

class TreeJtImportTest : public TreeJtTest {
 protected:
  void Import(UINT command, const std::string& file) {
    qx::afx::Agent().AnswerFileDialog(Fixture(file));
    Tree().DispatchCommand(Find("Process/Asm"), command);
  }
};

TEST_F(TreeJtImportTest, AssemblyCopiesTheFileStructure) {
  Import(kImportAssembly, "asm.jt");
  EXPECT_TRUE(Boxes().empty());
  CComPtr<IAPNode> top = Child(asmNode, "asm");
  ASSERT_TRUE(top);
  EXPECT_EQ(Children(top), "bracket,sub,plate");
  CComPtr<IAPNode> sub = Child(top, "sub");
  ASSERT_TRUE(sub);
  EXPECT_EQ(Children(sub), "bolt");
  struct Expected {
    const char* path;
    IAPNode* part;
    const char* jtFile;
    const char* instance;
    const char* placement;
    const char* colour;
    long itemType;
  } parts[] = {
      {"bracket", Child(top, "bracket"), "bracket.part.jt", "bracket.part;1", "10 0 0", "0.0 0.0 1.0", 90},
      // The unnamed grouping node's transform counts too.
      {"bolt", Child(sub, "bolt"), "bolt.jt", "bolt.prt.v2", "0 5 2", "0.0 1.0 0.0", 90},
      // Only its first child has a material: that colour is found. Its
      // identity transform leaves the part without a placement of its own.
      {"plate", Child(top, "plate"), "", "plate.part", "none", "1.0 0.0 0.0", 91},
  };
  for (const Expected& e : parts) {
    ASSERT_TRUE(e.part) << e.path;
    EXPECT_EQ(JtFile(e.part), e.jtFile) << e.path;
    EXPECT_EQ(Property(e.part, "JtInstanceName"), e.instance) << e.path;
    EXPECT_EQ(Property(e.part, "JtAssemblyFileName"), Fixture("asm.jt")) << e.path;
    EXPECT_EQ(Placement(e.part), e.placement) << e.path;
    EXPECT_EQ(Colour(e.part), e.colour) << e.path;
  }
  EXPECT_EQ(ItemType("Process/Asm/asm/sub/bolt"), 90);
  EXPECT_EQ(ItemType("Process/Asm/asm/plate"), 91);
  // The parts' files are looked for in the folder named after the file.
  EXPECT_NE(Tree().JtSearchPath().find(Fixture("asm/") + ";"), std::string::npos) << Tree().JtSearchPath();
  EXPECT_EQ(Tree().JtAssemblyPath(), Fixture("asm.jt"));
}

TEST_F(TreeJtImportTest, CollapsedPutsEveryNodeUnderTheSelectedOne) {
  Import(kImportCollapsed, "asm.jt");
  EXPECT_EQ(Children(asmNode), "Base,Cover,asm,bracket,sub,bolt,plate");
  EXPECT_EQ(Children(Child(asmNode, "asm")), "");
  EXPECT_EQ(Children(Child(asmNode, "sub")), "");
  EXPECT_EQ(Placement(Child(asmNode, "bolt")), "0 5 2") << "placed as in the nested form";
  EXPECT_EQ(ItemType("Process/Asm/bolt"), 90);
}

TEST_F(TreeJtImportTest, TopNodeDecidesTheFolderOfThePartFiles) {
  struct Case {
    const char* file;
    const char* part;      // the one part made
    const char* jtFile;
    const char* folder;    // where its file is looked for
  } cases[] = {
      // A part on top: one part, its own file beside the chosen one.
      {"asm/bracket.part.jt", "bracket", "bracket.part.jt", "asm/"},
      // No name on top: the chosen file's folder.
      {"loose.jt", "wheel", "bolt.jt", ""},
  };
  for (const Case& c : cases) {
    const std::string before = Children(asmNode);
    Import(kImportAssembly, c.file);
    EXPECT_EQ(Children(asmNode), before + "," + c.part) << c.file;
    CComPtr<IAPNode> part = Child(asmNode, c.part);
    ASSERT_TRUE(part) << c.file;
    EXPECT_EQ(JtFile(part), c.jtFile) << c.file;
    EXPECT_NE(Tree().JtSearchPath().find(Fixture(c.folder) + ";"), std::string::npos) << c.file;
  }
  EXPECT_EQ(Tree().JtSearchPath().find(Fixture("loose/")), std::string::npos);
}

TEST_F(TreeJtImportTest, LongNamesAndFoldersAreKeptWhole) {
  // A folder path past 250 characters and a part name past 255.
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("qx_jt_long_" + std::to_string(::getpid())) /
                       std::string(200, 'f') / std::string(200, 'g');
  fs::create_directories(dir / "asm");
  const std::string name = std::string(300, 'n') + ".part.x";
  std::ofstream(dir / "asm.jt") << "jt-text 1\nname \"asm\"\nnode \"" << name
                                << "\" { partition \"asm/long.jt\" }\n";
  qx::afx::Agent().AnswerFileDialog((dir / "asm.jt").string());
  EXPECT_TRUE(Tree().OnImportJtAssembly(Find("Process/Asm"), TRUE));
  CComPtr<IAPNode> part = Child(asmNode, std::string(300, 'n'));
  ASSERT_TRUE(part);
  EXPECT_EQ(Property(part, "JtInstanceName"), name);
  EXPECT_EQ(JtFile(part), "long.jt");
  EXPECT_NE(Tree().JtSearchPath().find((dir / "asm").string() + "/;"), std::string::npos);
  fs::remove_all(dir.parent_path().parent_path());
}

TEST_F(TreeJtImportTest, BadFilesAndPathsImportNothing) {
  const std::string longPath = "/" + std::string(CQXProcessTreeCtrl::kMaxJtAssemblyPath, 'x') + ".jt";
  // Made here: a named pipe, and a file of more records than the reader makes.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qx_tree_jt_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string pipe = (dir / "pipe.jt").string(), many = (dir / "many.jt").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  {
    std::ofstream out(many);
    out << "jt-text 1\nname \"many\"\n";
    for (int i = 0; i < JtPartition::kMaxNodes; ++i) out << "material 1 0 0 1\n";
  }
  const std::string pipeBox = pipe + ": not a regular file", manyBox = many + ": more than 100000 records";
  const std::string missingBox = "Could not open requested file.\n" + Fixture("missing.jt") + ": No such file or directory";
  struct Case {
    const char* what;
    std::string path;
    bool result;
    const char* box;
    const char* caption;
  } cases[] = {
      {"named pipe", pipe, false, pipeBox.c_str(), "Error"},
      {"too many records", many, false, manyBox.c_str(), "Error"},
      {"missing file", Fixture("missing.jt"), false, missingBox.c_str(), "Error"},
      {"malformed file", Fixture("broken.jt"), false, nullptr, nullptr},
      {"path above the limit", longPath, false, "The Directory length is to long.", "Warning"},
  };
  for (const Case& c : cases) {
    qx::afx::Agent().ClearShown();
    qx::afx::Agent().AnswerFileDialog(c.path);
    EXPECT_EQ(Tree().OnImportJtAssembly(Find("Process/Asm"), FALSE), c.result ? TRUE : FALSE) << c.what;
    EXPECT_EQ(Children(asmNode), "Base,Cover") << c.what;
    auto boxes = Boxes();
    if (c.box) {
      ASSERT_EQ(boxes.size(), 1u) << c.what;
      EXPECT_EQ(boxes[0].text, c.box);
      EXPECT_EQ(boxes[0].caption, c.caption);
      EXPECT_EQ(boxes[0].flags, 0x2030u);
    } else {
      EXPECT_TRUE(boxes.empty()) << c.what;
    }
  }
  std::filesystem::remove_all(dir);
  EXPECT_EQ(Tree().JtAssemblyPath(), Fixture("broken.jt")) << "a path above the limit is not taken";
  // A path just at the limit is taken (and then fails to open).
  const std::string atLimit = longPath.substr(0, CQXProcessTreeCtrl::kMaxJtAssemblyPath);
  qx::afx::Agent().AnswerFileDialog(atLimit);
  Tree().OnImportJtAssembly(Find("Process/Asm"), FALSE);
  EXPECT_EQ(Tree().JtAssemblyPath(), atLimit);
  // A cancelled dialog answers TRUE and changes nothing.
  qx::afx::Agent().AnswerFileDialog(std::nullopt);
  EXPECT_TRUE(Tree().OnImportJtAssembly(Find("Process/Asm"), TRUE));
  EXPECT_EQ(Tree().JtAssemblyPath(), atLimit);
}

// A part file with a face the reader cannot make reads as none: the
// import makes its part all the same and says the file, line and face.
TEST_F(TreeJtImportTest, APartFileWithABadFaceIsNamed) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("qx_tree_jt_face_" + std::to_string(::getpid()));
  fs::create_directories(dir / "asm");
  std::ofstream(dir / "asm.jt") << "jt-text 1\nname \"asm\"\nnode \"flat.part;1\" { partition \"asm/flat.part.jt\" }\n";
  std::ofstream(dir / "asm" / "flat.part.jt")
      << "jt-text 1\npart {\nface \"Top\" plane origin 0 0 0 normal 0 0 0 size 1 1\n}\n";
  qx::afx::Agent().AnswerFileDialog((dir / "asm.jt").string());
  EXPECT_TRUE(Tree().OnImportJtAssembly(Find("Process/Asm"), TRUE));
  EXPECT_TRUE(Child(asmNode, "flat"));
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, (dir / "asm" / "flat.part.jt").string() + ": line 3: face \"Top\": a zero normal");
  EXPECT_EQ(boxes[0].caption, "Error");
  fs::remove_all(dir);
}

// Transforms that each read, whose product on a part's path leaves the
// finite numbers: the import is refused naming the file and the part, and
// makes nothing, not even the parts placed within them; a product that
// stays within is imported.
TEST_F(TreeJtImportTest, APlacementPastTheNumbersRefusesTheWholeImport) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("qx_tree_jt_far_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string scale = "transform 1e20 0 0 0  0 1e20 0 0  0 0 1e20 0  0 0 0 1";
  const struct {
    const char* what;
    std::string text;
    const char* unplaced;  // null: imported
  } cases[] = {
      {"scaled twice past them",
       "node \"near.part\" { }\nnode \"big\" { " + scale + " node \"far.part\" { " + scale + " } }\n", "far.part"},
      {"moved past them", "node \"near.part\" { }\nnode \"big\" { " + scale +
                              " node \"far.part\" { transform 1 0 0 0  0 1 0 0  0 0 1 0  3e38 0 0 1 } }\n",
       "far.part"},
      {"scaled once", "node \"near.part\" { }\nnode \"big\" { " + scale + " node \"far.part\" { } }\n", nullptr},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = (dir / ("far" + std::to_string(n++) + ".jt")).string();
    std::ofstream(file) << "jt-text 1\nname \"top\"\n" << c.text;
    qx::afx::Agent().ClearShown();
    qx::afx::Agent().AnswerFileDialog(file);
    EXPECT_TRUE(Tree().OnImportJtAssembly(Find("Process/Asm"), TRUE));
    const auto boxes = Boxes();
    if (c.unplaced) {
      EXPECT_EQ(Children(asmNode), "Base,Cover");
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, file + ": the placement of \"" + c.unplaced +
                                   "\" lies beyond the numbers a process document holds. The JT assembly cannot be "
                                   "imported.");
    } else {
      EXPECT_EQ(Children(asmNode), "Base,Cover,top,near,big,far");
      EXPECT_TRUE(boxes.empty());
    }
  }
  fs::remove_all(dir);
}

TEST_F(TreeJtImportTest, PartTakesTheFileTitleAndItsColourWhenReadable) {
  struct Case {
    const char* file;
    const char* name;
    const char* jtFile;
    const char* colour;
  } cases[] = {
      {"asm/bolt.jt", "bolt", "bolt.jt", "0.0 1.0 0.0"},
      {"missing.jt", "missing", "missing.jt", "none"},
      {"broken.jt", "broken", "broken.jt", "none"},
  };
  for (const Case& c : cases) {
    Import(kImportPart, c.file);
    CComPtr<IAPNode> part = Child(asmNode, c.name);
    ASSERT_TRUE(part) << c.file;
    EXPECT_EQ(JtFile(part), c.jtFile) << c.file;
    EXPECT_EQ(Colour(part), c.colour) << c.file;
    EXPECT_EQ(ItemType(std::string("Process/Asm/") + c.name), 90) << c.file;
  }
  std::vector<std::string> dialogs;
  for (const auto& e : qx::afx::Agent().Shown())
    if (e.kind == qx::afx::ShownKind::FileDialog) dialogs.push_back(e.lines.at(1) + "|" + std::to_string(e.flags));
  EXPECT_EQ(dialogs, std::vector<std::string>(3, " (*.jt)|*.jt|||6"));
}

TEST_F(TreeJtImportTest, LinkAndUnlinkFollowTheFile) {
  CComPtr<IProcessViewManager> view;
  ASSERT_TRUE(Tree().TreeView()->GetProcessView(&view));
  auto annotated = [&](IAPNode* part) {
    LONG created = 0;
    view->IsCreatedPDocElementAnn(El(part), &created);
    return created != 0;
  };
  // A shown linked part: Link unlinks it without asking, and its
  // annotation goes.
  Tree().ShowElement(Find("Process/Asm/Cover"), FALSE);
  ASSERT_TRUE(annotated(cover));
  Tree().DispatchCommand(Find("Process/Asm/Cover"), kLink);
  EXPECT_EQ(JtFile(cover), "");
  EXPECT_FALSE(annotated(cover));
  EXPECT_EQ(ItemType("Process/Asm/Cover"), 91);
  EXPECT_EQ(Children(asmNode), "Base,Cover") << "in its place";
  // Linked again it asks for the file and takes its colour.
  qx::afx::Agent().AnswerFileDialog(Fixture("asm/bolt.jt"));
  Tree().DispatchCommand(Find("Process/Asm/Cover"), kLink);
  EXPECT_EQ(JtFile(cover), "bolt.jt");
  EXPECT_EQ(Colour(cover), "0.0 1.0 0.0");
  EXPECT_EQ(ItemType("Process/Asm/Cover"), 90);
  EXPECT_TRUE(Tree().FindItem(90, El(cover)));

  // A cancelled dialog changes nothing; a missing file is linked all the
  // same, without colour.
  qx::afx::Agent().AnswerFileDialog(std::nullopt);
  EXPECT_TRUE(Tree().OnLinkJt(Find("Process/Asm/Base"), TRUE));
  EXPECT_EQ(JtFile(base), "");
  EXPECT_EQ(ItemType("Process/Asm/Base"), 91);
  qx::afx::Agent().AnswerFileDialog(Fixture("missing.jt"));
  EXPECT_TRUE(Tree().OnLinkJt(Find("Process/Asm/Base"), TRUE));
  EXPECT_EQ(JtFile(base), "missing.jt");
  EXPECT_EQ(Colour(base), "none");
  EXPECT_EQ(ItemType("Process/Asm/Base"), 90);
}

TEST_F(TreeJtImportTest, ItemSwitchesBetweenLinkedAndWithoutGeometry) {
  CComPtr<IProcessViewManager> view;
  ASSERT_TRUE(Tree().TreeView()->GetProcessView(&view));
  HTREEITEM item = Find("Process/Asm/Cover");
  Tree().ShowElement(item, FALSE);
  Tree().DeleteItemAnnotation(item);
  ASSERT_TRUE(Tree().SetPartItemLinked(item, FALSE));
  EXPECT_EQ(Image("Process/Asm/Cover"), 3);
  EXPECT_EQ(Tree().FindItem(91, El(cover)), item);
  EXPECT_FALSE(Tree().FindItem(90, El(cover)));
  // Linked while its box is checked: the annotation is shown again.
  ASSERT_TRUE(Tree().SetPartItemLinked(item, TRUE));
  EXPECT_EQ(Image("Process/Asm/Cover"), 25);
  EXPECT_EQ(Tree().FindItem(90, El(cover)), item);
  LONG created = 0;
  view->IsCreatedPDocElementAnn(El(cover), &created);
  EXPECT_TRUE(created);
  // A hidden part stays hidden.
  HTREEITEM baseItem = Find("Process/Asm/Base");
  ASSERT_TRUE(Tree().SetPartItemLinked(baseItem, TRUE));
  created = 0;
  view->IsCreatedPDocElementAnn(El(base), &created);
  EXPECT_FALSE(created);
  EXPECT_EQ(Tree().FindItem(90, El(base)), baseItem);
  // A fixture shows a fixture's image either way, as after a reopen.
  b.Fixture(asmNode, "Jig", "");
  for (BOOL linked : {TRUE, FALSE}) {
    ASSERT_TRUE(Tree().SetPartItemLinked(Find("Process/Asm/Jig"), linked));
    EXPECT_EQ(Image("Process/Asm/Jig"), 2) << linked;
  }
}

TEST_F(TreeJtImportTest, ItemLinkStateNeedsAnItem) {
  EXPECT_FALSE(Tree().SetPartItemLinked(nullptr, TRUE));
  EXPECT_FALSE(Tree().OnLinkJt(nullptr, TRUE));
  EXPECT_FALSE(Tree().OnImportJtPart(nullptr));
  EXPECT_FALSE(Tree().OnImportJtAssembly(nullptr, FALSE));
  JtPath* empty = new JtPath;
  EXPECT_FALSE(Tree().ImportJtNode(nullptr, "", Find("Process/Asm"), FALSE, *empty));
  empty->unref();
}

}  // namespace
