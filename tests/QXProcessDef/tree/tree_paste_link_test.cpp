// Paste Link: what the selected part takes over from the part in the
// slot, what it keeps, the question before a cut part is lost, and what
// each failing step leaves changed.
#include "tree_jt_fixture.h"

namespace tree_paste_link_test {

namespace {

constexpr const char* kLoses = "Continuing with this operation will cause \nloss of the previously cut item.";

// Process: Asm (Base (Hole), Cover [cover.jt, shown]), Source [source.jt,
// two placements, both JT names, colour, transparency].
class TreePasteLinkTest : public TreeJtTest {
 protected:
  void SetUp() override {
    TreeJtTest::SetUp();
    hole = b.Hole(base, "Hole", {0, 0, 0}, {0, 0, -1}, 1, 5);
    source = b.Part(nullptr, "Source", "source.jt");
    const float placements[32] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1,
                                  1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};
    As<IAPPart>(source.p)->SetInstanceTransforms(2, placements);
    SetProperty(source, "JtAssemblyFileName", "/parts/asm.jt");
    SetProperty(source, "JtInstanceName", "source.part;1");
    As<IAPPart>(source.p)->SetColor(0.5, 0.5, 0.5);
    As<IAPPart>(source.p)->SetTransparency(0.25);
    SetProperty(base, "JtInstanceName", "base.part;7");
    Tree().ShowElement(Find("Process/Asm/Cover"), FALSE);
  }
  int Placements(IAPNode* part) {
    int count = 0;
    float* m = nullptr;
    As<IAPPart>(part)->GetInstanceTransforms(&count, &m);
    CoTaskMemFree(m);
    return count;
  }
  double Transparency(IAPNode* part) {
    double t = -1;
    As<IAPPart>(part)->GetTransparency(&t);
    return t;
  }
  bool Annotated(IAPNode* part) {
    CComPtr<IProcessViewManager> view;
    LONG created = 0;
    if (Tree().TreeView()->GetProcessView(&view)) view->IsCreatedPDocElementAnn(El(part), &created);
    return created != 0;
  }
  CComPtr<IAPNode> hole, source;
};

TEST_F(TreePasteLinkTest, PartTakesOverTheLinkAndKeepsTheRest) {
  ASSERT_TRUE(Tree().OnCopy(Find("Process/Source")));
  HTREEITEM item = Find("Process/Asm/Base");
  EXPECT_EQ(Tree().OnPasteLink(item), 1);
  EXPECT_TRUE(Boxes().empty()) << "a copy in the slot is not lost";
  EXPECT_EQ(JtFile(base), "source.jt");
  EXPECT_EQ(Placements(base), 2);
  EXPECT_EQ(Placement(base), "1 2 3");
  EXPECT_EQ(Property(base, "JtAssemblyFileName"), "/parts/asm.jt");
  EXPECT_EQ(Property(base, "JtInstanceName"), "source.part;1");
  EXPECT_EQ(Colour(base), "0.5 0.5 0.5");
  EXPECT_EQ(Transparency(base), 0.25);
  // Name, place and features stay; the item is a linked part now.
  EXPECT_EQ(Children(asmNode), "Base,Cover");
  EXPECT_EQ(Children(base), "Hole");
  EXPECT_EQ(Tree().FindItem(90, El(base)), item);
  EXPECT_EQ(Image("Process/Asm/Base"), 25);
  // The slot is empty: a paste finds nothing to place.
  EXPECT_FALSE(Tree().ClipboardNode());
  EXPECT_EQ(Tree().CopyFlag(), 1) << "the copy flag stays";
  EXPECT_TRUE(Tree().OnPaste(Find("Process/Asm")));
  EXPECT_EQ(Children(asmNode), "Base,Cover");
  // The new properties are saved with the document.
  CComPtr<IAPPropertyKey> key;
  QORCoCreateInstance(CLSID_APPropertyKey, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPropertyKey,
                      reinterpret_cast<void**>(&key));
  key->SetKey("JtInstanceName");
  CComPtr<IAPProperty> property;
  ASSERT_TRUE(SUCCEEDED(As<IAPElement>(base.p)->GetProperty(key, &property)) && property);
  long persistent = 0;
  property->GetPersistanceFlag(&persistent);
  EXPECT_EQ(persistent, 1);
}

TEST_F(TreePasteLinkTest, NothingChangesWithoutAPartInTheSlot) {
  HTREEITEM item = Find("Process/Asm/Cover");
  EXPECT_EQ(Tree().OnPasteLink(item), 1) << "empty slot";
  EXPECT_EQ(Tree().OnPasteLink(nullptr), 0);
  ASSERT_TRUE(Tree().OnCopy(Find("Process/Asm/Base/Hole")));
  EXPECT_EQ(Tree().OnPasteLink(item), 0) << "a feature in the slot";
  ASSERT_TRUE(Tree().OnCopy(Find("Process/Asm")));
  EXPECT_EQ(Tree().OnPasteLink(item), 0) << "an assembly in the slot";
  EXPECT_TRUE(Tree().ClipboardNode());
  EXPECT_EQ(JtFile(cover), "cover.jt");
  EXPECT_TRUE(Annotated(cover)) << "refused before anything changed";
}

TEST_F(TreePasteLinkTest, SourceWithoutJtNamesLeavesTheTargetsOwn) {
  ASSERT_TRUE(Tree().OnCopy(Find("Process/Asm/Cover")));
  EXPECT_EQ(Tree().OnPasteLink(Find("Process/Asm/Base")), 1);
  EXPECT_EQ(JtFile(base), "cover.jt");
  EXPECT_EQ(Property(base, "JtInstanceName"), "base.part;7");
  EXPECT_EQ(Property(base, "JtAssemblyFileName"), "(none)");
}

TEST_F(TreePasteLinkTest, LinkWithoutFileLeavesAPartWithoutGeometry) {
  ASSERT_TRUE(Tree().OnCopy(Find("Process/Asm/Base")));
  HTREEITEM item = Find("Process/Asm/Cover");
  EXPECT_EQ(Tree().OnPasteLink(item), 1);
  EXPECT_EQ(JtFile(cover), "");
  EXPECT_FALSE(Annotated(cover));
  EXPECT_EQ(Tree().FindItem(91, El(cover)), item) << "the item follows the part";
  EXPECT_EQ(Image("Process/Asm/Cover"), 3);
  EXPECT_FALSE(Tree().ClipboardNode());
}

TEST_F(TreePasteLinkTest, CutPartIsOnlyLostWhenTheUserSaysSo) {
  ASSERT_TRUE(Tree().OnCut(Find("Process/Source")));
  HTREEITEM item = Find("Process/Asm/Base");
  qx::afx::Agent().AnswerMessageBox(IDCANCEL);
  EXPECT_EQ(Tree().OnPasteLink(item), 1);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kLoses);
  EXPECT_EQ(boxes[0].caption, "Paste Link Before Paste");
  EXPECT_EQ(boxes[0].flags, 0x2031u);
  EXPECT_EQ(Tree().ClipboardNode(), source.p);
  EXPECT_EQ(JtFile(base), "");
  // The cut part can still be pasted, or linked once the user agrees.
  qx::afx::Agent().AnswerMessageBox(IDOK);
  EXPECT_EQ(Tree().OnPasteLink(item), 1);
  EXPECT_EQ(JtFile(base), "source.jt");
  EXPECT_FALSE(Tree().ClipboardNode());
}

// One failing model call of a paste link onto the shown Cover: the result,
// and whether Cover took the link, all of it or none. A property that
// cannot be had counts as one the source does not have; the model reads a
// property's value once more when it is set. A colour that cannot be
// written comes after the slot is let go: Cover keeps its own link, and
// the slot is empty.
struct FailingStep {
  const char* method;
  int nth;
  int result;
  bool linked;        // file, placements, instance name, colour, transparency
  bool assemblyName;  // taken over
  bool slotKept;
};

class TreePasteLinkFailureTest : public TreePasteLinkTest, public ::testing::WithParamInterface<FailingStep> {};

TEST_P(TreePasteLinkFailureTest, TakesTheWholeLinkOrNoneOfIt) {
  const FailingStep& s = GetParam();
  ASSERT_TRUE(Tree().OnCopy(Find("Process/Source")));
  HTREEITEM item = Find("Process/Asm/Cover");
  qx::procmodel::InjectFault(s.method, s.nth, E_FAIL);
  EXPECT_EQ(Tree().OnPasteLink(item), s.result);
  qx::procmodel::ClearFaults();
  // The annotation is made anew for a link made, and stays for none.
  EXPECT_TRUE(Annotated(cover));
  EXPECT_EQ(JtFile(cover) == "source.jt", s.linked);
  EXPECT_EQ(Placements(cover) == 2, s.linked);
  EXPECT_EQ(Property(cover, "JtInstanceName") == "source.part;1", s.linked);
  EXPECT_EQ(Colour(cover) == "0.5 0.5 0.5", s.linked);
  EXPECT_EQ(Transparency(cover) == 0.25, s.linked);
  EXPECT_EQ(Property(cover, "JtAssemblyFileName") == "/parts/asm.jt", s.assemblyName);
  EXPECT_EQ(Tree().ClipboardNode() != nullptr, s.slotKept);
  EXPECT_EQ(Tree().FindItem(90, El(cover)), item);
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, TreePasteLinkFailureTest,
    ::testing::Values(FailingStep{"IAPPart::GetJtFileName", 1, 0, false, false, true},
                      FailingStep{"IAPPart::GetInstanceTransforms", 1, 0, false, false, true},
                      FailingStep{"IAPPropertyKey::SetKey", 1, 0, false, false, true},
                      FailingStep{"IAPElement::GetProperty", 1, 1, true, false, false},
                      FailingStep{"IAPPart::GetColor", 1, 0, false, false, true},
                      FailingStep{"IAPPart::GetTransparency", 1, 0, false, false, true},
                      // Cover's own link, read before anything is written.
                      FailingStep{"IAPPart::GetJtFileName", 2, 0, false, false, true},
                      FailingStep{"IAPPart::GetColor", 2, 0, false, false, true},
                      // The writes.
                      FailingStep{"IAPPart::SetJtFileName", 1, 0, false, false, true},
                      FailingStep{"IAPPart::SetInstanceTransforms", 1, 0, false, false, true},
                      FailingStep{"IAPElement::SetProperty", 2, 0, false, false, true},
                      FailingStep{"IAPStringProperty::GetValue", 3, 0, false, false, true},
                      FailingStep{"IAPPart::SetTransparency", 1, 0, false, false, true},
                      FailingStep{"IAPPart::SetColor", 1, 0, false, false, false}));

}  // namespace

}  // namespace tree_paste_link_test
