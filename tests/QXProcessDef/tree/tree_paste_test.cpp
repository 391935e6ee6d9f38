// Paste and insert: where the node goes, the refusals, the three judgments
// of the references a new position would break, and what each failure
// leaves in the slot and the document.
#include <algorithm>

#include "tree_fixture.h"

namespace {

class TreePasteTest : public TreeAsmBaseTest {
 protected:
  void SetUp() override {
    TreeAsmBaseTest::SetUp();
    // Process: Asm (Base (Face [datum A], Hole), Sub, Mount: Pin on Hole,
    //   Checks (group node)), Cover (Pin, Tip: point with a size), Empty
    BuildAsmBase();
    datumA = b.Datum(base, "A", {face});
    sub = b.Assembly(asmNode, "Sub");
    mount = b.AssemblyOperation(asmNode, "Mount");
    b.Constraint(mount, 2, {pin = b.Pin(cover = b.Part(nullptr, "Cover"), "Pin", {1, 1, 0}, {0, 0, 1}, 0.9, 5)},
                 {hole});
    b.Group(asmNode, "Checks");
    tip = b.Point(cover, "Tip", {0, 0, 9}, {0, 0, 1});
    b.SizeTolerance(tip, "Tip Size", 0.1, 0.2);
    empty = b.Assembly(nullptr, "Empty");
    Open();
    watch.Start();
  }
  void TearDown() override {
    qx::procmodel::Journal::Enable(false);
    TreeAsmBaseTest::TearDown();
  }
  bool Cut(const std::string& path) { return Tree().OnCut(Find(path)); }
  std::string Journal() { return qx::procmodel::Journal::Text(); }
  void Record() {
    qx::procmodel::Journal::Enable(true);
    qx::procmodel::Journal::Clear();
  }
  CComPtr<IAPNode> sub, mount, cover, pin, tip, empty;
  CComPtr<IAPDatum> datumA;
  ConfirmationWatch watch;
};

TEST_F(TreePasteTest, PasteAndInsertPlaceTheNodeAndEmptyTheSlot) {
  struct Case {
    const char* what;
    int command;  // 0 paste, 1 before, 2 after
    const char* target;
    const char* parentPath;
    IAPNode* parent;
    const char* order;
  } cases[] = {
      {"paste appends after the last child", 0, "Process/Asm", "Process/Asm", asmNode.p, "Base,Sub,Mount,Checks,Sub2"},
      {"paste into an empty node", 0, "Process/Empty", "Process/Empty", empty.p, "Sub2"},
      {"before the first child", 1, "Process/Asm/Base", "Process/Asm", asmNode.p, "Sub2,Base,Sub,Mount,Checks"},
      {"after the last child", 2, "Process/Asm/Checks", "Process/Asm", asmNode.p, "Base,Sub,Mount,Checks,Sub2"},
      {"after a middle child", 2, "Process/Asm/Sub", "Process/Asm", asmNode.p, "Base,Sub,Sub2,Mount,Checks"},
  };
  for (const Case& c : cases) {
    CComPtr<IAPNode> made = b.Assembly(nullptr, "Sub2");
    ASSERT_TRUE(Cut("Process/Sub2")) << c.what;
    qx::afx::Agent().ClearShown();
    Record();
    HTREEITEM item = Find(c.target);
    EXPECT_TRUE(c.command == 0 ? Tree().OnPaste(item) : Tree().OnInsert(item, c.command == 2)) << c.what;
    EXPECT_EQ(Children(c.parent), c.order) << c.what;
    EXPECT_FALSE(Tree().ClipboardNode()) << c.what;
    EXPECT_TRUE(Boxes().empty()) << c.what;
    EXPECT_EQ(Journal().find("IAPDocument::CreateProcessElement"), std::string::npos)
        << c.what << ": no placeholder";
    if (c.command == 1) {
      EXPECT_NE(Journal().find("IAPDocument::InsertChild(\"Asm\", \"Sub2\", -1)"), std::string::npos) << Journal();
    }
    EXPECT_TRUE(Find(std::string(c.parentPath) + "/Sub2")) << c.what << ": the item follows the document";
    b.document()->DeleteNodeFromProcess(made);
  }
  // Nothing left to paste a second time.
  EXPECT_TRUE(Tree().OnPaste(Find("Process/Asm")));
  EXPECT_EQ(Children(asmNode), "Base,Sub,Mount,Checks");
}

TEST_F(TreePasteTest, RefusedChildStaysInTheSlotUnderItsNewName) {
  ASSERT_TRUE(Tree().OnCopy(Find("Process/Asm/Base/Hole")));
  qx::afx::Agent().ClearShown();
  EXPECT_TRUE(Tree().OnPaste(Find("Process/Asm")));
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Warning");
  EXPECT_EQ(boxes[0].text, "Cannot add Hole. A Feature cannot be a child of a Assembly ");
  EXPECT_TRUE(Tree().ClipboardNode());
  EXPECT_EQ(Tree().CopyFlag(), 1) << "still a copy";
  EXPECT_TRUE(Tree().RejectedNodes().empty()) << "the slot's node is no refused node of the document";
  // Under a part of the same name it is placed under the next free name.
  EXPECT_TRUE(Tree().OnPaste(Find("Process/Asm/Base")));
  EXPECT_EQ(Children(base), "Face,Hole,Hole_1");
  // Insert next to the root finds no parent.
  ASSERT_TRUE(Cut("Process/Empty"));
  EXPECT_FALSE(Tree().PasteInto(nullptr, El(b.root()), TRUE));
  EXPECT_TRUE(Tree().ClipboardNode());
}

TEST_F(TreePasteTest, DatumsFollowTheirFeatureOnlyUnderItsOwnPart) {
  ASSERT_TRUE(Cut("Process/Asm/Base/Face"));
  EXPECT_TRUE(Tree().OnPaste(Find("Process/Asm/Base")));
  EXPECT_TRUE(watch.shown.empty()) << "back under its own part";
  ASSERT_TRUE(Cut("Process/Asm/Base/Face"));
  watch.Answer(IDOK);
  EXPECT_TRUE(Tree().OnPaste(Find("Process/Cover")));
  ASSERT_EQ(watch.shown.size(), 1u);
  EXPECT_EQ(watch.shown[0], std::vector<std::string>{"Process:Asm:Base:A"});
  int features = -1;
  datumA->GetNumFeatures(&features);
  EXPECT_EQ(features, 0) << "the datum lost the feature";
  EXPECT_EQ(Children(cover), "Pin,Tip,Face");
}

// Mount (third child of Asm: Base, Sub, Mount, Checks) uses the cover's
// pin: a pasted cover breaks that use wherever Mount would come before it.
TEST_F(TreePasteTest, ConstraintsBrokenWhereTheirOperationEndsUpBeforeThePastedNode) {
  struct Case {
    const char* what;
    int command;  // 0 paste, 1 before, 2 after
    const char* target;
    bool broken;
    const char* placed;  // the cover's path once placed
  } cases[] = {
      {"after the operation itself", 2, "Process/Asm/Mount", true, nullptr},
      {"before the next sibling", 1, "Process/Asm/Checks", true, nullptr},
      {"after a later sibling", 2, "Process/Asm/Checks", true, nullptr},
      {"last child of the operation's parent", 0, "Process/Asm", true, nullptr},
      {"after the operation's parent", 0, "Process/Empty", true, nullptr},
      {"before the operation", 1, "Process/Asm/Mount", false, "Process/Asm/Cover"},
      {"after an earlier sibling", 2, "Process/Asm/Sub", false, "Process/Asm/Cover"},
      {"inside an empty earlier sibling", 0, "Process/Asm/Sub", false, "Process/Asm/Sub/Cover"},
      {"before the operation's parent", 1, "Process/Asm", false, "Process/Cover"},
  };
  // A declined paste leaves the cover in the slot for the next case.
  std::string at = "Process/Cover";
  for (const Case& c : cases) {
    if (!Tree().ClipboardNode()) {
      ASSERT_TRUE(Cut(at)) << c.what;
    }
    watch.shown.clear();
    if (c.broken) watch.Answer(IDCANCEL);
    HTREEITEM item = Find(c.target);
    EXPECT_TRUE(c.command == 0 ? Tree().OnPaste(item) : Tree().OnInsert(item, c.command == 2)) << c.what;
    if (c.broken) {
      ASSERT_EQ(watch.shown.size(), 1u) << c.what;
      EXPECT_EQ(watch.shown[0], std::vector<std::string>{"Process:Asm:Mount"}) << c.what;
      EXPECT_TRUE(Tree().ClipboardNode()) << c.what << ": declined, slot kept";
    } else {
      EXPECT_TRUE(watch.shown.empty()) << c.what;
      EXPECT_FALSE(Tree().ClipboardNode()) << c.what;
      at = c.placed;
      EXPECT_TRUE(Find(at)) << c.what;
    }
    EXPECT_EQ(Constraints(mount), "Cover/Pin>Base/Hole") << c.what;
  }
  // An operation that travels with the pasted node is never broken.
  ASSERT_TRUE(Cut("Process/Asm"));
  EXPECT_TRUE(Tree().OnInsert(Find("Process/Empty"), TRUE));
  EXPECT_TRUE(watch.shown.empty());
  EXPECT_EQ(Children(b.root()), "Cover,Empty,Asm");
  // Confirmed, the constraint goes.
  ASSERT_TRUE(Cut("Process/Cover"));
  watch.Answer(IDOK);
  EXPECT_TRUE(Tree().OnInsert(Find("Process/Asm/Checks"), TRUE));
  ASSERT_EQ(watch.shown.size(), 1u);
  EXPECT_EQ(Constraints(mount), "");
  EXPECT_EQ(Children(asmNode), "Base,Sub,Mount,Checks,Cover");
}

TEST_F(TreePasteTest, PastedOperationNeedsItsFeaturesBeforeThePosition) {
  ASSERT_TRUE(Cut("Process/Asm/Mount"));
  watch.Answer(IDCANCEL);
  // Before the base: neither the hole inside it nor the cover's pin precede.
  EXPECT_TRUE(Tree().OnInsert(Find("Process/Asm/Base"), FALSE));
  ASSERT_EQ(watch.shown.size(), 1u);
  std::vector<std::string> lines = watch.shown[0];
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"Process:Asm:Base:Hole", "Process:Cover:Pin"}));
  // After the base its hole comes first; the pin still does not.
  watch.shown.clear();
  watch.Answer(IDCANCEL);
  EXPECT_TRUE(Tree().OnInsert(Find("Process/Asm/Base"), TRUE));
  ASSERT_EQ(watch.shown.size(), 1u);
  EXPECT_EQ(watch.shown[0], std::vector<std::string>{"Process:Cover:Pin"});
  // After the cover everything it uses comes first.
  watch.shown.clear();
  EXPECT_TRUE(Tree().OnInsert(Find("Process/Cover"), TRUE));
  EXPECT_TRUE(watch.shown.empty());
  EXPECT_EQ(Children(b.root()), "Asm,Cover,Mount,Empty");
  EXPECT_EQ(Constraints(mount), "Cover/Pin>Base/Hole");
}

// A constraint listed once per feature is removed once, and leaves no
// trace that a later search would stumble on.
TEST_F(TreePasteTest, ConfirmedRemovalTakesEachConstraintAsAWhole) {
  ASSERT_TRUE(Cut("Process/Asm/Mount"));
  watch.Answer(IDOK);
  EXPECT_TRUE(Tree().OnInsert(Find("Process/Asm/Base"), FALSE));
  EXPECT_EQ(Children(asmNode), "Mount,Base,Sub,Checks");
  EXPECT_EQ(Constraints(mount), "");
  EXPECT_FALSE(Tree().ClipboardNode());
  ASSERT_TRUE(Cut("Process/Cover"));
  qx::afx::Agent().ClearShown();
  EXPECT_TRUE(Tree().OnPaste(Find("Process/Asm")));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Children(asmNode), "Mount,Base,Sub,Checks,Cover");
}

TEST_F(TreePasteTest, PointFeatureLosesItsTolerancesOnlyUnderAFeature) {
  ASSERT_TRUE(Cut("Process/Cover/Tip"));
  EXPECT_TRUE(Tree().OnPaste(Find("Process/Asm/Base")));
  int tolerances = 0;
  As<IAPFeature>(tip.p)->GetNumTolerances(&tolerances);
  EXPECT_EQ(tolerances, 1);
  ASSERT_TRUE(Cut("Process/Asm/Base/Tip"));
  EXPECT_TRUE(Tree().OnPaste(Find("Process/Asm/Base/Face")));
  As<IAPFeature>(tip.p)->GetNumTolerances(&tolerances);
  EXPECT_EQ(tolerances, 0);
  EXPECT_EQ(Path(tip), "Face/Tip");
}

TEST_F(TreePasteTest, FaultsLeaveTheNodeInTheSlot) {
  struct Case {
    const char* method;
    int nth;
    BOOL result;
    const char* box;  // "" for none
  } cases[] = {
      {"IAPElement::GetNumDependents", 1, FALSE,
       "Validation failured on paste/insert information.\nThe dependents of \"Pin\" cannot be read (error "
       "0x80004005)."},
      // Read by the collection, the judging, the list, then the removal:
      // a list that cannot be made is no answer of the user's.
      {"IAPConstraint::GetOperation", 1, FALSE,
       "Validation failured on paste/insert information.\nThe operation of a constraint on \"Pin\" cannot be read "
       "(error 0x80004005)."},
      {"IAPConstraint::GetOperation", 2, FALSE,
       "Validation failured on paste/insert information.\nThe operation of a constraint on \"Pin\" cannot be read "
       "(error 0x80004005)."},
      {"IAPConstraint::GetOperation", 3, FALSE,
       "Validation failured on paste/insert information.\nThe operation of a constraint on \"Pin\" cannot be read "
       "(error 0x80004005)."},
      {"IAPOperation::RemoveConstraint", 1, FALSE, ""},
      {"IAPConstraint::GetOperation", 4, FALSE, ""},
      {"IAPNode::FindChild", 1, FALSE, ""},
      {"IAPDocument::InsertChild", 1, FALSE, ""},
  };
  ASSERT_TRUE(Cut("Process/Cover"));
  for (const Case& c : cases) {
    qx::afx::Agent().ClearShown();
    watch.Answer(IDOK);
    qx::procmodel::InjectFault(c.method, c.nth, E_FAIL);
    EXPECT_EQ(Tree().PasteInto(Find("Process/Asm"), El(Child(asmNode, "Checks")), TRUE), c.result) << c.method;
    qx::procmodel::ClearFaults();
    EXPECT_EQ(NameOf(Tree().ClipboardNode()), "Cover") << c.method;
    EXPECT_EQ(Children(asmNode), "Base,Sub,Mount,Checks") << c.method;
    auto boxes = Boxes();
    if (*c.box) {
      ASSERT_EQ(boxes.size(), 1u) << c.method;
      EXPECT_EQ(boxes[0].text, c.box);
      EXPECT_EQ(boxes[0].caption, "Error");
    } else {
      EXPECT_TRUE(boxes.empty()) << c.method << ": " << boxes[0].text;
    }
    qx::afx::Agent().Reset();
    watch.Start();
  }
}

// A tree as deep as a document nests: the view fills, a copy of the chain
// pastes where the tree stays within the depth and is refused with the
// reason a level lower, and the chain deletes with its items.
TEST_F(TreeEditTest, AChainAsDeepAsADocumentNestsFillsCopiesAndDeletes) {
  // The process, assemblies down to the level above the last two, a part
  // holding a plane at the deepest.
  CComPtr<IAPNode> level = b.root(), top;
  std::string path = "Process";
  for (int l = 2; l <= AP_MAX_NODE_DEPTH - 2; ++l) {
    level = b.Assembly(level, "A");
    if (!top) top = level;
    path += "/A";
  }
  b.Plane(b.Part(level, "P"), "F", {0, 0, 0}, {0, 0, 1}, 1, 1);
  Open();
  ASSERT_TRUE(Find(path + "/P/F"));
  ASSERT_TRUE(Tree().OnCopy(Find("Process/A")));
  qx::afx::Agent().ClearShown();
  EXPECT_TRUE(Tree().OnPaste(Find("Process/A")));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The node cannot be pasted there: the process tree would nest more "
                                                 "than 1000 levels deep."});
  EXPECT_TRUE(Tree().ClipboardNode()) << "the copy waits in the slot";
  EXPECT_EQ(Children(top), "A");
  EXPECT_TRUE(Tree().OnPaste(Find("Process")));
  EXPECT_FALSE(Tree().ClipboardNode());
  ASSERT_EQ(Children(b.root()), "A,A_1");
  EXPECT_TRUE(Find("Process/A_1" + path.substr(std::string("Process/A").size()) + "/P/F"));
  const UINT items = Tree().GetCount();
  qx::afx::Agent().ScriptDialog({"Are you sure?", {{qx::afx::DialogAction::Press, IDOK}}});
  Tree().OnDelete(Find("Process/A"));
  EXPECT_EQ(Children(b.root()), "A_1");
  EXPECT_EQ(Tree().GetCount(), items - AP_MAX_NODE_DEPTH + 1) << "the chain's items went with it";
}

}  // namespace
