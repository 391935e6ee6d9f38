// Every command that makes or moves nodes keeps the two limits a read of
// the document keeps: inside them it makes its nodes, and the document then
// saved opens again; past either it is refused with the reason, in its own
// words, before anything changes. An import comes in whole or not at all.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tree/TreeModel.h"
#include "tree_fixture.h"

namespace {

namespace fs = std::filesystem;

// How a command is run on the item of the node it brings its nodes under,
// and what it brings there.
struct Command {
  const char* name;
  std::uint64_t levels;  // nodes on its longest path down
  std::uint64_t nodes;
  const char* refused;   // the start of its refusal
  bool underPart;        // it brings them under a part, else an assembly
  // Runs the command with the parent's item; child is an item below it.
  std::function<void(HTREEITEM parent, HTREEITEM child)> run;
};

class TreeLimitsTest : public TreeEditTest {
 protected:
  void SetUp() override {
    TreeEditTest::SetUp();
    dir = fs::temp_directory_path() / ("qx_tree_limits_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // What the paste and the import bring: an assembly holding a part.
    qx::procmodel::Builder kit("Kit");
    kit.Part(nullptr, "Kit part");
    kitFile = (dir / "kit.pdo").string();
    ASSERT_EQ(S_OK, kit.document()->Save(kitFile.c_str()));
    pointFile = (dir / "two.pts").string();
    std::ofstream(pointFile) << "0 0 0 0 0 1\n1 0 0 0 0 1\n";
  }
  void TearDown() override {
    TreeEditTest::TearDown();
    fs::remove_all(dir);
  }

  // The commands, each run as a person would: the file it asks for and the
  // node it copies are queued first.
  std::vector<Command> Commands() {
    const std::string jt = std::string(QX_SOURCE_DIR) + "/tests/fixtures/jt/asm.jt";
    const auto dispatch = [this](UINT command, const std::string& file = "") {
      return [this, command, file](HTREEITEM parent, HTREEITEM) {
        if (!file.empty()) qx::afx::Agent().AnswerFileDialog(file);
        Tree().DispatchCommand(parent, command);
      };
    };
    const auto copyKit = [this] { ASSERT_TRUE(Tree().OnCopy(Find("Process/Kit"))); };
    return {
        {"Add Assembly", 1, 1, "The assembly cannot be added there", false, dispatch(32779)},
        {"Add Group Node", 1, 1, "The group node cannot be added there", false, dispatch(33090)},
        {"Part", 1, 1, "The part cannot be added there", false, dispatch(32781)},
        {"Fixture", 1, 1, "The fixture cannot be added there", false, dispatch(32780)},
        // asm, then bracket, sub (holding bolt) and plate.
        {"Import JT Assembly", 3, 5, "The JT assembly cannot be imported there", false, dispatch(32786, jt)},
        {"Import JT Assembly, collapsed", 1, 5, "The JT assembly cannot be imported there", false, dispatch(32821, jt)},
        {"Import JT Part", 1, 1, "The JT part cannot be imported there", false, dispatch(32787, jt)},
        {"Import", 2, 2, "The document cannot be imported there", false, dispatch(32818, kitFile)},
        {"Points", 1, 2, "The points cannot be imported there", true, dispatch(32903, pointFile)},
        {"Paste", 2, 2, "The node cannot be pasted there", false,
         [this, copyKit](HTREEITEM parent, HTREEITEM) {
           copyKit();
           Tree().DispatchCommand(parent, 32796);
         }},
        {"Insert", 2, 2, "The node cannot be pasted there", false,
         [this, copyKit](HTREEITEM, HTREEITEM child) {
           copyKit();
           Tree().DispatchCommand(child, 32794);
         }},
    };
  }

  // What the document saves as.
  std::string Saved(const char* name = "saved.pdo") {
    const std::string path = (dir / name).string();
    EXPECT_EQ(S_OK, b.document()->Save(path.c_str()));
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The nodes below node, itself not counted.
  static std::uint64_t Below(IAPNode* node) {
    std::uint64_t count = 0;
    qx::tree::ForEachDescendant(node, [&](IAPNode*) { ++count; });
    return count;
  }
  static std::vector<CComPtr<IUnknown>> ChildrenOf(IAPNode* node) {
    std::vector<CComPtr<IUnknown>> out;
    int count = 0;
    node->GetNumChildren(&count);
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPNode> child;
      node->GetChild(i, &child);
      out.push_back(As<IUnknown>(child.p));
    }
    return out;
  }
  // The children node gained since it had those: deleted again.
  void DeleteNew(IAPNode* node, const std::vector<CComPtr<IUnknown>>& had) {
    for (const CComPtr<IUnknown>& child : ChildrenOf(node)) {
      if (std::find(had.begin(), had.end(), child) == had.end()) {
        ASSERT_EQ(S_OK, b.document()->DeleteNodeFromProcess(As<IAPNode>(child.p)));
      }
    }
  }

  // One command under a parent: made inside the limits, the document then
  // saved opening again; refused past them with the reason, the document
  // as it was. Whatever it made is taken away again.
  void Expect(const Command& c, IAPNode* parent, HTREEITEM parentItem, HTREEITEM childItem, bool inside,
              const std::string& limit) {
    SCOPED_TRACE(std::string(c.name) + (inside ? ", inside" : ", past"));
    const std::vector<CComPtr<IUnknown>> children = ChildrenOf(parent);
    const std::uint64_t below = Below(parent);
    const std::string before = Saved();
    qx::afx::Agent().ClearShown();
    c.run(parentItem, childItem);
    if (inside) {
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
      EXPECT_EQ(Below(parent), below + c.nodes) << "made whole";
      Saved("limit.pdo");
      CComPtr<IAPDocument> again = qx::procmodel::NewDocument();
      char error[512] = "";
      EXPECT_EQ(S_OK, again->OpenDocument((dir / "limit.pdo").c_str()));
      CComQIPtr<IAPDocument2>(again.p)->GetLastError(error, sizeof error);
      EXPECT_STREQ("", error) << "what the command made at the limit reads again";
      DeleteNew(parent, children);
    } else {
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{std::string(c.refused) + ": " + limit});
      EXPECT_EQ(Saved(), before) << "nothing changed";
    }
  }

  fs::path dir;
  std::string kitFile, pointFile;
};

constexpr const char* kDeep = "the process tree would nest more than 1000 levels deep.";
constexpr const char* kShared =
    "nodes shared by several parents would show as more than 1000000 tree items beyond the nodes themselves.";

// A chain of assemblies down to the deepest level a document nests, a part
// beside the deepest: each command brings its nodes under the assembly
// whose level leaves them the last levels, and under the one below.
TEST_F(TreeLimitsTest, EveryCommandThatMakesNodesKeepsTheDepthLimit) {
  b.Part(b.Assembly(nullptr, "Kit"), "Kit part");
  std::vector<CComPtr<IAPNode>> chain{b.root()};
  std::vector<std::string> paths{"Process"};
  for (int level = 2; level <= AP_MAX_NODE_DEPTH; ++level) {
    chain.push_back(b.Assembly(chain.back(), ("A" + std::to_string(level)).c_str()));
    paths.push_back(paths.back() + "/A" + std::to_string(level));
  }
  // Parts at the last two levels, for what goes under a part.
  CComPtr<IAPNode> parts[2] = {b.Part(chain[AP_MAX_NODE_DEPTH - 3], "P"), b.Part(chain[AP_MAX_NODE_DEPTH - 2], "P")};
  Open();
  for (const Command& c : Commands()) {
    for (const bool inside : {true, false}) {
      // The new nodes' deepest at the last level, or one past it.
      const std::size_t level = AP_MAX_NODE_DEPTH - c.levels + (inside ? 0 : 1);
      if (c.underPart)
        Expect(c, parts[inside ? 0 : 1], Find(paths[level - 2] + "/P"), nullptr, inside, kDeep);
      else
        Expect(c, chain[level - 1], Find(paths[level - 1]), Find(paths[level]), inside, kDeep);
    }
  }
  // Paste Link makes no node: the deepest part takes a link as any part does.
  ASSERT_TRUE(Tree().OnCopy(Find(paths[AP_MAX_NODE_DEPTH - 3] + "/P")));
  qx::afx::Agent().ClearShown();
  Tree().DispatchCommand(Find(paths[AP_MAX_NODE_DEPTH - 2] + "/P"), 32824);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
  EXPECT_FALSE(Tree().ClipboardNode());
}

// Every tree item counts, the document's other roots' too, though a view
// shows the process only. Beside the process, a root holds Heavy under
// 1001 assemblies with 998 parts (999,000 tree items beyond the nodes) and
// Light under two with k parts (k + 1 more); in the process S, holding F,
// stands under Left and Right (two more), and every node brought under S
// shows once more. Each command brings its nodes there where they reach the limit
// exactly, and where they pass it by one. The document is read from a
// file: made link by link, each link under a shared node would measure
// the whole tree.
TEST_F(TreeLimitsTest, EveryCommandThatMakesNodesKeepsTheSharedItemLimit) {
  std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<pdo version=\"1\" roots=\"1 2\">\n"
                     "<e k=\"assembly\" id=\"1\" name=\"Process\" children=\"3 4 5\"/>\n"
                     "<e k=\"assembly\" id=\"3\" name=\"Kit\" children=\"6\"/>\n<e k=\"part\" id=\"6\" name=\"Kit part\"/>\n"
                     "<e k=\"assembly\" id=\"4\" name=\"Left\" children=\"7\"/>\n"
                     "<e k=\"assembly\" id=\"5\" name=\"Right\" children=\"7\"/>\n"
                     "<e k=\"assembly\" id=\"7\" name=\"S\" children=\"9000\"/>\n<e k=\"part\" id=\"9000\" name=\"F\"/>\n";
  const auto list = [](int first, int count) {
    std::string ids;
    for (int i = 0; i < count; ++i) ids += (i ? " " : "") + std::to_string(first + i);
    return ids;
  };
  text += "<e k=\"assembly\" id=\"2\" name=\"Ballast\" children=\"" + list(10, 1003) + "\"/>\n";
  for (int i = 0; i < 1003; ++i)
    text += "<e k=\"assembly\" id=\"" + std::to_string(10 + i) + "\" name=\"B" + std::to_string(i) + "\" children=\"" +
            (i < 1001 ? "8" : "9") + "\"/>\n";
  constexpr int kLight = 996;
  text += "<e k=\"assembly\" id=\"8\" name=\"Heavy\" children=\"" + list(2000, 998) + "\"/>\n";
  text += "<e k=\"assembly\" id=\"9\" name=\"Light\" children=\"" + list(4000, kLight) + "\"/>\n";
  for (int i = 0; i < 998; ++i) text += "<e k=\"part\" id=\"" + std::to_string(2000 + i) + "\" name=\"H\"/>\n";
  for (int i = 0; i < kLight; ++i) text += "<e k=\"part\" id=\"" + std::to_string(4000 + i) + "\" name=\"L\"/>\n";
  text += "</pdo>\n";
  const std::string file = (dir / "shared.pdo").string();
  std::ofstream(file, std::ios::binary) << text;
  IAPDocument* doc = b.document();
  ASSERT_EQ(S_OK, doc->OpenDocument(file.c_str()));
  CComPtr<IAPNode> shared, light;
  ASSERT_EQ(S_OK, doc->GetNodeWithCompoundName("Process:Left:S", &shared));
  ASSERT_EQ(S_OK, doc->GetNodeWithCompoundName("Ballast:B1001:Light", &light));
  std::vector<CComPtr<IAPNode>> parts;
  for (int i = 0; i < kLight; ++i) {
    CComPtr<IAPNode> part;
    light->GetChild(i, &part);
    parts.push_back(part);
  }
  const auto fill = [&](std::size_t count) {
    while (parts.size() > count) {
      ASSERT_EQ(S_OK, doc->DeleteNodeFromProcess(parts.back()));
      parts.pop_back();
    }
    while (parts.size() < count) parts.push_back(b.Part(light, "L"));
  };
  Open();
  for (const Command& c : Commands()) {
    if (c.underPart) continue;
    for (const bool inside : {true, false}) {
      fill((inside ? 997 : 998) - c.nodes);
      Expect(c, shared, Find("Process/Left/S"), Find("Process/Left/S/F"), inside, kShared);
    }
  }
}

}  // namespace
