// Node creation: default names from the part counter, creations that
// find nothing to create under, and the creation sheets.
#include <functional>
#include <string>
#include <vector>

#include "procmodel/journal.h"
#include "tree_fixture.h"

namespace {

class TreeCreateTest : public TreeEditTest {
 protected:
  void SetUp() override {
    TreeEditTest::SetUp();
    asmA = b.Assembly(nullptr, "A");
    b.Part(nullptr, "Lone");
  }
  CComPtr<IAPNode> asmA;
};

TEST_F(TreeCreateTest, PartCounterNamesPartsAndAdvancesOnFixturesToo) {
  Open();
  struct Step {
    bool fixture;
    const char* expected;
  } steps[] = {{false, "Part0"}, {true, "Fixture"}, {false, "Part2"}, {true, "Fixture_1"}, {false, "Part4"}};
  std::string children;
  for (const Step& s : steps) {
    HTREEITEM item = Find("Process/A");
    ASSERT_TRUE(item);
    EXPECT_TRUE(s.fixture ? Tree().OnNewFixture(item) : Tree().OnNewPart(item));
    if (!children.empty()) children += ',';
    children += s.expected;
    EXPECT_EQ(Children(asmA), children);
    EXPECT_TRUE(Find(std::string("Process/A/") + s.expected)) << s.expected << ": the notification adds the item";
  }
  EXPECT_TRUE(Boxes().empty());
  // A second fixture was really made a fixture, and the counter survives deletes.
  long fixture = 0;
  As<IAPPart2>(Child(asmA, "Fixture_1").p)->IsFixture(&fixture);
  EXPECT_EQ(fixture, 1);
  ASSERT_EQ(S_OK, b.document()->DeleteNodeFromProcess(Child(asmA, "Part0")));
  Tree().OnNewPart(Find("Process/A"));
  EXPECT_TRUE(Child(asmA, "Part5"));
}

TEST_F(TreeCreateTest, NothingToCreateUnderStillAdvancesTheCounter) {
  Open();
  EXPECT_TRUE(Tree().OnNewPart(nullptr));
  EXPECT_EQ(Tree().PartCounter(), 1);
  IAPElement* made = reinterpret_cast<IAPElement*>(1);
  EXPECT_EQ(Tree().CreatePartNode("X", nullptr, &made, FALSE), nullptr);
  EXPECT_EQ(made, reinterpret_cast<IAPElement*>(1)) << "left untouched";
  EXPECT_FALSE(Tree().CreateAssemblyNode("X", nullptr, &made));
  EXPECT_FALSE(Tree().OnCreateNode(50, nullptr, FALSE));
  EXPECT_TRUE(sheets.empty());
}

// A node the model will not place is said, by its kind, and nothing of it
// stays; the counter advances all the same.
TEST_F(TreeCreateTest, ANodeTheModelRefusesIsSaidAndNotMade) {
  Open();
  const struct {
    const char* box;
    std::function<BOOL(HTREEITEM)> command;
  } cases[] = {
      {"The part could not be added.", [this](HTREEITEM item) { return Tree().OnNewPart(item); }},
      {"The fixture could not be added.", [this](HTREEITEM item) { return Tree().OnNewFixture(item); }},
      {"The assembly could not be added.", [this](HTREEITEM item) { return Tree().OnNewAssembly(item); }},
      {"The group node could not be added.", [this](HTREEITEM item) { return Tree().OnNewGroupNode(item); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    qx::afx::Agent().ClearShown();
    qx::procmodel::InjectFault("IAPDocument::AddChild", 1, E_FAIL);
    EXPECT_TRUE(c.command(Find("Process/A")));
    qx::procmodel::ClearFaults();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
    EXPECT_EQ(Children(asmA), "");
  }
  EXPECT_EQ(Tree().PartCounter(), 2);
}

TEST_F(TreeCreateTest, CreatePartNodeAnswersTheNewItemAndTheElement) {
  Open();
  IAPElement* made = nullptr;
  HTREEITEM item = Tree().CreatePartNode("Bolt", Find("Process/A"), &made, FALSE);
  ASSERT_TRUE(made);
  EXPECT_EQ(NameOf(made), "Bolt");
  EXPECT_EQ(item, Find("Process/A/Bolt"));
  // A fixture takes its own name whatever is passed.
  Tree().CreatePartNode("Ignored", Find("Process/A"), &made, TRUE);
  EXPECT_EQ(NameOf(made), "Fixture");
}

TEST_F(TreeCreateTest, AssemblyAndGroupNodeGoUnderTheItemsElement) {
  Open();
  IAPElement* made = nullptr;
  ASSERT_TRUE(Tree().CreateAssemblyNode("Sub", Find("Process/A"), &made));
  EXPECT_TRUE(As<IAPAssembly>(made));
  ASSERT_TRUE(Tree().CreateGroupNode("Checks", Find("Process/A"), &made));
  EXPECT_TRUE(As<IAPGroupNode>(made));
  EXPECT_EQ(Children(asmA), "Sub,Checks");
}

TEST_F(TreeCreateTest, CreateNodeOpensTheSheetOfItsTypeInCreateMode) {
  Open();
  ASSERT_TRUE(Tree().OnCreateNode(1, Find("Process/A"), TRUE));
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].sheet, "CAssemblyDialog");
  EXPECT_EQ(sheets[0].mode, 1);
  EXPECT_EQ(sheets[0].element, nullptr);
  EXPECT_EQ(sheets[0].parent, El(asmA));
}

// A node placed again among its siblings (as a sheet's store does) keeps
// its item's place, also when the child before it, or every child before
// it, is a measurement group, which has no item.
TEST_F(TreeCreateTest, ANodePlacedAgainKeepsItsPlaceBesideChildrenWithoutItems) {
  CComPtr<IAPNode> point = b.Point(b.Part(nullptr, "P"), "Pt", {0, 0, 0}, {0, 0, 1});
  CComPtr<IAPNode> first = b.Measurement(nullptr, "M1", AP_MEASURE_ZCOORD, {point}, {point}, 0, 1);
  CComPtr<IAPNode> second = b.Measurement(nullptr, "M2", AP_MEASURE_ZCOORD, {point}, {point}, 0, 1);
  b.MeasurementGroup(nullptr, "Between", {first, second});
  CComPtr<IAPNode> op = b.AssemblyOperation(nullptr, "Op");
  b.Part(nullptr, "Last");
  // A group first of all: the node after it has no item before it.
  CComPtr<IAPNode> lead = b.MeasurementGroup(nullptr, "Lead", {first, second});
  ASSERT_HRESULT_SUCCEEDED(b.document()->RemoveChild(b.root(), lead));
  ASSERT_HRESULT_SUCCEEDED(b.document()->InsertChild(b.root(), lead, -1));
  Open();
  auto shown = [&] {
    std::string out;
    for (HTREEITEM i = Tree().GetChildItem(Find("Process")); i; i = Tree().GetNextSiblingItem(i))
      out += std::string(Tree().GetItemText(i).GetString()) + ",";
    return out;
  };
  const std::string before = shown();
  ASSERT_EQ(before, "A,Lone,P,M1,M2,Op,Last,");
  for (IAPNode* node : {asmA.p, op.p}) {
    int index = -1;
    ASSERT_HRESULT_SUCCEEDED(b.root()->FindChild(node, &index));
    ASSERT_HRESULT_SUCCEEDED(b.document()->RemoveChild(b.root(), node));
    ASSERT_HRESULT_SUCCEEDED(b.document()->InsertChild(b.root(), node, index - 1));
    EXPECT_EQ(shown(), before) << NameOf(node);
  }
}
}  // namespace
