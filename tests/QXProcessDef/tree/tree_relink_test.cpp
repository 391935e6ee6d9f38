// A pasted assembly copy: its operations are paired with the recorded
// source operations and rebuilt on the copy's own features, inside group
// nodes too; what lies outside an operation's scope stays the source's.
#include <algorithm>

#include "tree_fixture.h"

namespace {

class TreeRelinkTest : public TreeEditTest {
 protected:
  void SetUp() override {
    TreeEditTest::SetUp();
    // Process: Asm (Base (Face, Hole), Cover (Pin, Mating), Mount,
    //   Checks (Gap), Custom, Cross), Other (Far)
    asmNode = b.Assembly(nullptr, "Asm");
    base = b.Part(asmNode, "Base");
    face = b.Plane(base, "Face", {0, 0, 0}, {0, 0, 1}, 10, 10);
    hole = b.Hole(base, "Hole", {1, 1, 0}, {0, 0, -1}, 1, 5);
    cover = b.Part(asmNode, "Cover");
    pin = b.Pin(cover, "Pin", {1, 1, 0}, {0, 0, 1}, 0.9, 5);
    mating = b.Plane(cover, "Mating", {0, 0, 0}, {0, 0, -1}, 10, 10);
    mount = b.AssemblyOperation(asmNode, "Mount");
    b.Constraint(mount, 2, {pin}, {hole})->SetValue(2.5);
    b.Constraint(mount, 1, {mating}, {face});
    CComPtr<IAPNode> checks = b.Group(asmNode, "Checks");
    b.Measurement(checks, "Gap", AP_MEASURE_GAPFLUSH, {pin}, {face}, 0, 1);
    custom = b.CustomOperation(asmNode, "Custom", 2);
    other = b.Part(nullptr, "Other");
    far = b.Plane(other, "Far", {0, 0, 0}, {0, 0, 1}, 1, 1);
    CComPtr<IAPCustomOperation> c = As<IAPCustomOperation>(custom.p);
    c->SetReference("hole", El(hole));
    c->SetReference("outside", El(far));
    c->AddValue("k", "Label", "Value");
    cross = b.AssemblyOperation(asmNode, "Cross");
    b.Constraint(cross, 1, {pin}, {far});
    b.Constraint(cross, 1, {mating}, {face});
    Open();
  }
  std::string Compound(IUnknown* element) {
    CComPtr<IAPNode> node = As<IAPNode>(element);
    char name[1024] = {};
    if (node) b.document()->GetCompoundNameForNode(node, name, sizeof name);
    return name;
  }
  // Each constraint as "object>target" compound names.
  std::string Uses(IAPNode* operation) {
    std::string out;
    CComPtr<IAPOperation> op = As<IAPOperation>(operation);
    int count = 0;
    op->GetNumConstraints(&count);
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPConstraint> c;
      op->GetConstraint(i, &c);
      CComPtr<IAPFeature> object, target;
      c->GetObjectFeature(0, &object);
      c->GetTargetFeature(0, &target);
      if (i) out += ' ';
      out += Compound(object) + ">" + Compound(target);
    }
    return out;
  }
  CComPtr<IAPNode> asmNode, base, face, hole, cover, pin, mating, mount, custom, other, far, cross;
};

TEST_F(TreeRelinkTest, PastedCopyUsesItsOwnFeaturesInsideEachScope) {
  ASSERT_TRUE(Tree().OnCopy(Find("Process/Asm")));
  // A refused paste keeps the copy a copy.
  EXPECT_TRUE(Tree().OnPaste(Find("Process/Asm/Base")));
  EXPECT_EQ(Tree().CopyFlag(), 1);
  ASSERT_TRUE(Tree().OnPaste(Find("Process")));
  CComPtr<IAPNode> copy = Child(b.root(), "Asm_1");
  ASSERT_TRUE(copy);
  EXPECT_EQ(Uses(Child(copy, "Mount")), "Process:Asm_1:Cover:Pin>Process:Asm_1:Base:Hole "
                                        "Process:Asm_1:Cover:Mating>Process:Asm_1:Base:Face");
  CComPtr<IAPConstraint> first;
  As<IAPOperation>(Child(copy, "Mount").p)->GetConstraint(0, &first);
  double value = 0;
  int type = 0;
  first->GetValue(&value);
  first->GetConstraintType(&type);
  EXPECT_EQ(value, 2.5);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(Uses(Child(Child(copy, "Checks"), "Gap")), "Process:Asm_1:Cover:Pin>Process:Asm_1:Base:Face")
      << "a group node's measurement maps against the assembly holding the group";
  // Out of scope: that feature stays the source's, the rest is rebuilt.
  EXPECT_EQ(Uses(Child(copy, "Cross")), "Process:Asm_1:Cover:Pin>Process:Other:Far "
                                        "Process:Asm_1:Cover:Mating>Process:Asm_1:Base:Face");
  // The source keeps its own.
  EXPECT_EQ(Uses(mount), "Process:Asm:Cover:Pin>Process:Asm:Base:Hole Process:Asm:Cover:Mating>Process:Asm:Base:Face");
  CComPtr<IAPCustomOperation> c = As<IAPCustomOperation>(Child(copy, "Custom").p);
  std::vector<std::string> refs;
  int count = 0;
  c->GetNumReferences(&count);
  for (int i = 0; i < count; ++i) {
    char key[256];
    CComPtr<IAPElement> target;
    c->GetReference(i, key, sizeof key, &target);
    refs.push_back(std::string(key) + "=" + Compound(target));
  }
  std::sort(refs.begin(), refs.end());
  EXPECT_EQ(refs, (std::vector<std::string>{"hole=Process:Asm_1:Base:Hole", "outside=Process:Other:Far"}));
  c->GetNumValues(&count);
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(Tree().ClipboardNode());
  EXPECT_TRUE(Tree().SourceOperations().empty());
}

// The copy flag says what the slot holds: a save's question leaves the
// copy a copy, and its paste still re-links.
TEST_F(TreeRelinkTest, SaveQuestionLeavesTheCopyACopy) {
  ASSERT_TRUE(Tree().OnCopy(Find("Process/Asm")));
  qx::afx::Agent().AnswerMessageBox(IDOK);
  qx::afx::Agent().AnswerFileDialog(std::nullopt);
  EXPECT_EQ(Tree().OnSave(FALSE), S_FALSE);
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Save Before Paste");
  EXPECT_EQ(Tree().CopyFlag(), 1);
  ASSERT_TRUE(Tree().OnPaste(Find("Process")));
  EXPECT_EQ(Uses(Child(Child(b.root(), "Asm_1"), "Mount")),
            "Process:Asm_1:Cover:Pin>Process:Asm_1:Base:Hole Process:Asm_1:Cover:Mating>Process:Asm_1:Base:Face");
}

// Compound names escape a ':' inside a name, so such a feature still finds
// its copy; a place holding no feature keeps the source's.
TEST_F(TreeRelinkTest, NamesHoldingTheSeparatorStillMap) {
  ASSERT_EQ(S_OK, As<IAPElement>(pin.p)->SetName("Pin:1"));
  ASSERT_TRUE(Tree().OnCopy(Find("Process/Asm")));
  // The copy's hole is gone: its place holds nothing.
  CComPtr<IAPNode> copiedBase = Child(Tree().ClipboardNode(), "Base");
  ASSERT_EQ(S_OK, b.document()->RemoveChild(copiedBase, Child(copiedBase, "Hole")));
  ASSERT_TRUE(Tree().OnPaste(Find("Process")));
  EXPECT_EQ(Uses(Child(Child(b.root(), "Asm_1"), "Mount")),
            "Process:Asm_1:Cover:Pin\\:1>Process:Asm:Base:Hole Process:Asm_1:Cover:Mating>Process:Asm_1:Base:Face");
}

TEST_F(TreeRelinkTest, OperationsBeyondTheRecordedListAreLeftAlone) {
  ASSERT_TRUE(Tree().OnCopy(Find("Process/Asm")));
  CComPtr<IAPNode> extra;
  ASSERT_EQ(S_OK, b.document()->CreateProcessElement(CLSID_APAssemblyOperation, IID_IAPNode,
                                                     reinterpret_cast<void**>(&extra)));
  As<IAPElement>(extra.p)->SetName("Extra");
  ASSERT_EQ(S_OK, b.document()->AddChild(Tree().ClipboardNode(), extra));
  ASSERT_TRUE(Tree().OnPaste(Find("Process")));
  CComPtr<IAPNode> copy = Child(b.root(), "Asm_1");
  EXPECT_EQ(Uses(Child(copy, "Extra")), "");
  EXPECT_EQ(Uses(Child(copy, "Cross")), "Process:Asm_1:Cover:Pin>Process:Other:Far "
                                        "Process:Asm_1:Cover:Mating>Process:Asm_1:Base:Face");
}

TEST_F(TreeRelinkTest, CutAssemblyKeepsItsOperationsAsTheyAre) {
  ASSERT_TRUE(Tree().OnCut(Find("Process/Asm")));
  ASSERT_TRUE(Tree().OnInsert(Find("Process/Other"), TRUE));
  EXPECT_EQ(Children(b.root()), "Other,Asm");
  EXPECT_EQ(Uses(mount), "Process:Asm:Cover:Pin>Process:Asm:Base:Hole Process:Asm:Cover:Mating>Process:Asm:Base:Face");
}

}  // namespace
