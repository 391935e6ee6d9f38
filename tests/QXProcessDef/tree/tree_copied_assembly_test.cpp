// A copied assembly holds, from the Copy on, its operations' constraints
// and its custom operations' references on the copy's own features (inside
// group nodes and sub-assemblies too); what lies outside the copied
// subtree stays the source's. Whatever happens to the source between the
// Copy and the Paste does not reach the copy; the removal rule reaches
// what it names of the document. The Paste only places it.
#include <algorithm>

#include "procmodel/journal.h"
#include "qxtest/constraints.h"
#include "tree_fixture.h"

namespace {

class TreeCopiedAssemblyTest : public TreeAsmBaseTest {
 protected:
  void SetUp() override {
    TreeAsmBaseTest::SetUp();
    // Process: Asm (Base (Face [A], Hole), Cover (Pin [on A], Mating), Mount,
    //   Checks (Gap), Custom, Cross, Sub (Lid (Rim), Fit)), Other (Far)
    BuildAsmBase();
    cover = b.Part(asmNode, "Cover");
    pin = b.Pin(cover, "Pin", {1, 1, 0}, {0, 0, 1}, 0.9, 5);
    mating = b.Plane(cover, "Mating", {0, 0, 0}, {0, 0, -1}, 10, 10);
    // Cover's pin placed on Base's frame.
    b.GdtTolerance(pin, "Pin Position", 3, 0.1, b.Drf(base, "A", {b.Datum(base, "A", {face})}));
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
    As<IAPCustomOperation4>(custom.p)->SetReference("scope", El(asmNode));
    c->AddValue("k", "Label", "Value");
    cross = b.AssemblyOperation(asmNode, "Cross");
    b.Constraint(cross, 1, {pin}, {far});
    b.Constraint(cross, 1, {mating}, {face});
    // An operation of a sub-assembly on a feature beside it in the copy.
    CComPtr<IAPNode> sub = b.Assembly(asmNode, "Sub");
    rim = b.Plane(b.Part(sub, "Lid"), "Rim", {0, 0, 5}, {0, 0, 1}, 2, 2);
    b.Constraint(b.AssemblyOperation(sub, "Fit"), 1, {rim}, {face});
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
    return Constraints(operation, [this](IUnknown* feature) { return Compound(feature); }, " ");
  }
  // The custom operation's references as "key=compound name", sorted.
  std::vector<std::string> References(IAPNode* operation) {
    std::vector<std::string> refs;
    CComPtr<IAPCustomOperation> c = As<IAPCustomOperation>(operation);
    int count = 0;
    c->GetNumReferences(&count);
    for (int i = 0; i < count; ++i) {
      char key[256];
      CComPtr<IAPElement> target;
      c->GetReference(i, key, sizeof key, &target);
      refs.push_back(std::string(key) + "=" + Compound(target));
    }
    std::sort(refs.begin(), refs.end());
    return refs;
  }
  // Whether the feature is the slot's node or below it.
  bool InSlot(IUnknown* feature) {
    CComPtr<IUnknown> held = As<IUnknown>(Tree().ClipboardNode());
    for (CComPtr<IAPNode> at = As<IAPNode>(feature); at;) {
      if (As<IUnknown>(at.p) == held) return true;
      CComPtr<IAPNode> parent;
      if (FAILED(at->GetParent(0, &parent))) break;
      at = parent;
    }
    return false;
  }
  // The copy's constraints: "own" for a feature of the copy, else its name.
  std::string SlotUses(const std::string& path) {
    CComPtr<IAPNode> op = Tree().ClipboardNode();
    for (size_t from = 0, to; from <= path.size(); from = to + 1) {
      to = std::min(path.find('/', from), path.size());
      op = Child(op, path.substr(from, to - from));
    }
    return Constraints(op, [this](IUnknown* feature) { return InSlot(feature) ? "own" : NameOf(feature); }, " ");
  }
  // The pasted copy as the source stood at the Copy.
  void ExpectWholeCopy(IAPNode* copy, const std::string& what) {
    EXPECT_EQ(Uses(Child(copy, "Mount")), "Process:Asm_1:Cover:Pin>Process:Asm_1:Base:Hole "
                                          "Process:Asm_1:Cover:Mating>Process:Asm_1:Base:Face")
        << what;
    EXPECT_EQ(Uses(Child(Child(copy, "Checks"), "Gap")), "Process:Asm_1:Cover:Pin>Process:Asm_1:Base:Face")
        << what << ": a group node's measurement";
    EXPECT_EQ(Uses(Child(Child(copy, "Sub"), "Fit")), "Process:Asm_1:Sub:Lid:Rim>Process:Asm_1:Base:Face")
        << what << ": beside its sub-assembly, inside the copy";
    EXPECT_EQ(References(Child(copy, "Custom")),
              (std::vector<std::string>{"hole=Process:Asm_1:Base:Hole", "outside=Process:Other:Far",
                                        "scope=Process:Asm_1"}))
        << what;
    int values = 0;
    As<IAPCustomOperation>(Child(copy, "Custom").p)->GetNumValues(&values);
    EXPECT_EQ(values, 1) << what;
  }
  CComPtr<IAPNode> cover, pin, mating, mount, custom, other, far, cross, rim;
};

TEST_F(TreeCopiedAssemblyTest, TheCopyHoldsItsOwnConstraintsFromTheCopyOn) {
  qx::procmodel::Journal::Enable(true);
  qx::procmodel::Journal::Clear();
  ASSERT_TRUE(Tree().OnCopy(Find("Process/Asm")));
  const std::string journal = qx::procmodel::Journal::Text();
  qx::procmodel::Journal::Enable(false);
  EXPECT_EQ(Tree().CopyFlag(), 1);
  EXPECT_EQ(SlotUses("Mount"), "own>own own>own");
  EXPECT_EQ(SlotUses("Checks/Gap"), "own>own");
  EXPECT_EQ(SlotUses("Cross"), "own>Far own>own") << "outside the copied subtree: the source's";
  EXPECT_EQ(SlotUses("Sub/Fit"), "own>own");
  EXPECT_NE(journal.find("IAPCustomOperation4::SetReference(\"scope\""), std::string::npos)
      << "a reference to an ancestor stays one";
  // A refused paste keeps the copy a copy.
  EXPECT_TRUE(Tree().OnPaste(Find("Process/Asm/Base")));
  EXPECT_EQ(Tree().CopyFlag(), 1);
  ASSERT_TRUE(Tree().OnPaste(Find("Process")));
  CComPtr<IAPNode> copy = Child(b.root(), "Asm_1");
  ASSERT_TRUE(copy);
  ExpectWholeCopy(copy, "pasted");
  CComPtr<IAPConstraint> first;
  As<IAPOperation>(Child(copy, "Mount").p)->GetConstraint(0, &first);
  double value = 0;
  int type = 0;
  first->GetValue(&value);
  first->GetConstraintType(&type);
  EXPECT_EQ(value, 2.5);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(Uses(Child(copy, "Cross")), "Process:Asm_1:Cover:Pin>Process:Other:Far "
                                        "Process:Asm_1:Cover:Mating>Process:Asm_1:Base:Face");
  // The source keeps its own.
  EXPECT_EQ(Uses(mount), "Process:Asm:Cover:Pin>Process:Asm:Base:Hole Process:Asm:Cover:Mating>Process:Asm:Base:Face");
  EXPECT_FALSE(Tree().ClipboardNode());
  EXPECT_EQ(qxtest::LooseConstraints(b.document()), "");
}

// A tolerance of one copied part on another's frame cites the copy's frame.
TEST_F(TreeCopiedAssemblyTest, AFrameOfAnotherPartOfTheCopyIsTheCopys) {
  ASSERT_TRUE(Tree().OnCopy(Find("Process/Asm")));
  CComPtr<IAPNode> copy = Tree().ClipboardNode();
  CComPtr<IAPTolerance> tolerance;
  ASSERT_EQ(S_OK, As<IAPFeature>(Child(Child(copy, "Cover"), "Pin").p)->GetTolerance(0, &tolerance));
  CComPtr<IAPDrf> cited, own;
  As<IAPGdtTolerance>(tolerance.p)->GetDrf(&cited);
  As<IAPPart>(Child(copy, "Base").p)->GetDrf(0, &own);
  ASSERT_TRUE(own);
  EXPECT_EQ(As<IUnknown>(cited.p), As<IUnknown>(own.p));
}

// Each edit of the source between the Copy and the Paste: the pasted copy
// is the source as it stood at the Copy.
enum SourceEdit { kSourceDeleted, kHoleDeleted, kFaceRenamed, kConstraintTakenOff, kCustomChanged };

class SourceEditedBeforeThePaste : public TreeCopiedAssemblyTest, public ::testing::WithParamInterface<SourceEdit> {};

TEST_P(SourceEditedBeforeThePaste, DoesNotReachTheCopy) {
  ASSERT_TRUE(Tree().OnCopy(Find("Process/Asm")));
  qx::afx::Agent().ScriptDialog({"Are you sure?", {{qx::afx::DialogAction::Press, IDOK}}});
  switch (GetParam()) {
    case kSourceDeleted: Tree().OnDelete(Find("Process/Asm")); break;
    case kHoleDeleted: Tree().OnDelete(Find("Process/Asm/Base/Hole")); break;
    case kFaceRenamed: As<IAPElement>(face.p)->SetName("Face X"); break;
    case kConstraintTakenOff: As<IAPOperation>(mount.p)->RemoveConstraintByIndex(0); break;
    case kCustomChanged:
      As<IAPCustomOperation>(custom.p)->SetReference("hole", El(face));
      As<IAPCustomOperation>(custom.p)->RemoveValue(0);
      break;
  }
  qx::afx::Agent().DropAnswers();
  EXPECT_EQ(SlotUses("Mount"), "own>own own>own");
  ASSERT_TRUE(Tree().OnPaste(Find("Process")));
  // Pasted beside the source, or in its place.
  CComPtr<IAPNode> copy = Child(b.root(), GetParam() == kSourceDeleted ? "Asm" : "Asm_1");
  ASSERT_TRUE(copy);
  if (GetParam() == kSourceDeleted) As<IAPElement>(copy.p)->SetName("Asm_1");
  ExpectWholeCopy(copy, "");
  EXPECT_EQ(qxtest::LooseConstraints(b.document()), "");
}

INSTANTIATE_TEST_SUITE_P(Edits, SourceEditedBeforeThePaste,
                         ::testing::Values(kSourceDeleted, kHoleDeleted, kFaceRenamed, kConstraintTakenOff,
                                           kCustomChanged));

// What the copy names of the document hears its removal as the process
// does: the constraint on it leaves its operation whole, the reference is
// cleared.
TEST_F(TreeCopiedAssemblyTest, TheRemovalRuleReachesWhatTheCopyNamesOfTheDocument) {
  ASSERT_TRUE(Tree().OnCopy(Find("Process/Asm")));
  ConfirmationWatch watch;
  watch.Start();
  watch.Answer(IDOK);
  Tree().OnDelete(Find("Process/Other"));
  EXPECT_FALSE(Find("Process/Other"));
  ASSERT_EQ(watch.shown.size(), 1u) << "the copy's users are asked about";
  EXPECT_EQ(SlotUses("Cross"), "own>own");
  EXPECT_EQ(qxtest::LooseConstraints(b.document(), {Tree().ClipboardNode()}), "");
  ASSERT_TRUE(Tree().OnPaste(Find("Process")));
  CComPtr<IAPNode> copy = Child(b.root(), "Asm_1");
  EXPECT_EQ(Uses(Child(copy, "Cross")), "Process:Asm_1:Cover:Mating>Process:Asm_1:Base:Face");
  EXPECT_EQ(Uses(Child(copy, "Mount")),
            "Process:Asm_1:Cover:Pin>Process:Asm_1:Base:Hole Process:Asm_1:Cover:Mating>Process:Asm_1:Base:Face");
}

// The copy flag says what the slot holds: a save's question leaves the
// copy a copy, whole.
TEST_F(TreeCopiedAssemblyTest, SaveQuestionLeavesTheCopyACopy) {
  ASSERT_TRUE(Tree().OnCopy(Find("Process/Asm")));
  qx::afx::Agent().AnswerMessageBox(IDOK);
  qx::afx::Agent().AnswerFileDialog(std::nullopt);
  EXPECT_EQ(Tree().OnSave(FALSE), S_FALSE);
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Save Before Paste");
  EXPECT_EQ(Tree().CopyFlag(), 1);
  ASSERT_TRUE(Tree().OnPaste(Find("Process")));
  ExpectWholeCopy(Child(b.root(), "Asm_1"), "after the save's question");
}

TEST_F(TreeCopiedAssemblyTest, CutAssemblyKeepsItsOperationsAsTheyAre) {
  ASSERT_TRUE(Tree().OnCut(Find("Process/Asm")));
  ASSERT_TRUE(Tree().OnInsert(Find("Process/Other"), TRUE));
  EXPECT_EQ(Children(b.root()), "Other,Asm");
  EXPECT_EQ(Uses(mount), "Process:Asm:Cover:Pin>Process:Asm:Base:Hole Process:Asm:Cover:Mating>Process:Asm:Base:Face");
}

}  // namespace
