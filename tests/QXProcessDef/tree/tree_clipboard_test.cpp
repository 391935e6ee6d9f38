// Cut and copy: the slot's states, the questions before a held node is
// lost, and what the fix-ups of a copy rebuild.
#include <filesystem>
#include <cstdio>
#include <functional>

#include "procmodel/references.h"
#include "qxtest/constraints.h"
#include "tree_fixture.h"

namespace tree_clipboard_test {

namespace {

// Compared character by character with the box's text, so the space before the line break belongs
// to it.
constexpr const char* kLoses = "Continuing with this operation will cause \nloss of the previously cut item.";

// The members keep the source nodes alive and comparable by pointer, even after a command has
// taken one out of the tree.
class TreeClipboardTest : public TreeAsmBaseTest {
 protected:
  void SetUp() override {
    TreeAsmBaseTest::SetUp();
    // Process: Asm (Base (Face, Hole [A on Face; DRF "A", DRF "A|B"]),
    //   Sub (Deep (Deep Face)), Mount: Pin on Hole, Check in a group),
    //   Cover (Pin [B])
    BuildAsmBase();
    CComPtr<IAPDatum> da = b.Datum(base, "A", {face});
    CComPtr<IAPDatum> db = b.Datum(base, "B", {hole});
    // The order of creation counts: the tests look up a copied part's frames by index, so "A" must
    // stay at 0 and "A|B" at 1.
    drfA = b.Drf(base, "A", {da});
    drfAb = b.Drf(base, "A|B", {da}, {db});
    holePosition = b.GdtTolerance(hole, "Position", 10, 0.1, drfAb);
    sub = b.Assembly(asmNode, "Sub");
    deep = b.Part(sub, "Deep");
    // Deep carries a frame and a tolerance of its own two levels below Asm, so a fix-up that
    // looked only at the direct children of a copied assembly would miss it.
    CComPtr<IAPNode> deepFace = b.Plane(deep, "Deep Face", {0, 0, 0}, {0, 0, 1}, 1, 1);
    CComPtr<IAPDrf> deepDrf = b.Drf(deep, "D", {b.Datum(deep, "D", {deepFace})});
    b.GdtTolerance(deepFace, "Flat", 6, 0.1, deepDrf);
    // A null parent puts Cover directly under the process, outside Asm. Mount therefore joins a
    // feature outside Asm to one inside it, and cutting Cover leaves Mount with a user's claim on
    // the cut node.
    cover = b.Part(nullptr, "Cover");
    pin = b.Pin(cover, "Pin", {1, 1, 0}, {0, 0, 1}, 0.9, 5);
    mount = b.AssemblyOperation(asmNode, "Mount");
    b.Constraint(mount, 2, {pin}, {hole});
    // The measurement sits one level below its group node, so a copy of the group has to look
    // beneath the copied node to find a constraint to rebuild.
    groupNode = b.Group(asmNode, "Checks");
    check = b.Measurement(groupNode, "Check", AP_MEASURE_ZCOORD, {face}, {hole}, 0, 1);
    custom = b.CustomOperation(asmNode, "Custom", 2);
    Open();
  }
  CComPtr<IAPNode> sub, deep, cover, pin, mount, groupNode, check, custom;
  CComPtr<IAPDrf> drfA, drfAb;
  CComPtr<IAPTolerance> holePosition;
};

// The rows share one slot and run in order, each starting from what the row before left. Cover is
// cut in row 1, survives the Cancel in row 2 and is lost in row 3. That is the one row that lists
// users, because Mount still uses Cover's pin; a copy that is let go of has none to list.
TEST_F(TreeClipboardTest, SlotFollowsCutsAndCopiesWithTheirQuestions) {
  struct Step {
    const char* what;
    bool cut;             // else copy
    const char* path;
    int answer;           // to the question, when one is asked
    bool asks;
    const char* held;     // the node in the slot afterwards, "" for none
    int copyFlag;
    bool lists = false;   // the lost cut node's users are listed (and accepted)
  } steps[] = {
      {"cut with an empty slot asks nothing", true, "Process/Cover", IDOK, false, "Cover", 0},
      {"copy over a cut node asks; Cancel keeps it", false, "Process/Asm/Base", IDCANCEL, true, "Cover", 0},
      {"copy over a cut node asks; OK replaces it", false, "Process/Asm/Base", IDOK, true, "Base", 1, true},
      {"a second copy replaces the first silently", false, "Process/Asm/Sub", IDOK, false, "Sub", 1},
      {"cut over a copy asks; Cancel changes nothing", true, "Process/Asm/Mount", IDCANCEL, true, "Sub", 1},
      {"cut over a copy asks; OK cuts", true, "Process/Asm/Mount", IDOK, true, "Mount", 0},
  };
  ConfirmationWatch watch;
  watch.Start();
  for (const Step& s : steps) {
    HTREEITEM item = Find(s.path);
    ASSERT_TRUE(item) << s.what;
    // Both records are emptied for each row, so the counts below belong to this command alone.
    qx::afx::Agent().ClearShown();
    watch.shown.clear();
    // The answer is queued beforehand because the question comes up inside the command call.
    if (s.asks) qx::afx::Agent().AnswerMessageBox(s.answer);
    if (s.lists) watch.Answer(IDOK);
    // A Cancel also returns true: the result says that the command was handled, not that the slot
    // changed. Only the checks of the slot and its flag below tell the two apart.
    EXPECT_TRUE(s.cut ? Tree().OnCut(item) : Tree().OnCopy(item)) << s.what;
    EXPECT_EQ(watch.shown.size(), s.lists ? 1u : 0u) << s.what;
    auto boxes = Boxes();
    if (s.asks) {
      ASSERT_EQ(boxes.size(), 1u) << s.what;
      EXPECT_EQ(boxes[0].text, kLoses);
      EXPECT_EQ(boxes[0].caption, "Second Cut Before Paste");
      EXPECT_EQ(boxes[0].flags, 0x2031u);
    } else {
      EXPECT_TRUE(boxes.empty()) << s.what;
    }
    EXPECT_EQ(NameOf(Tree().ClipboardNode()), s.held) << s.what;
    EXPECT_EQ(Tree().CopyFlag(), s.copyFlag) << s.what;
  }
  // The cut nodes left the document; the copies' sources stayed.
  EXPECT_EQ(Children(b.root()), "Asm");
  // Mount is missing because it now waits in the slot as a cut node, while Base and Sub were only
  // copied and keep their places.
  EXPECT_EQ(Children(asmNode), "Base,Sub,Checks,Custom");
  EXPECT_FALSE(Find("Process/Asm/Mount"));
}

// Unlike a question answered with Cancel, a refusal for the root returns false, and neither the
// held node nor its remembered parent is set.
TEST_F(TreeClipboardTest, RootHasNoParentToCutOrCopyFrom) {
  EXPECT_FALSE(Tree().OnCut(Find("Process")));
  EXPECT_FALSE(Tree().OnCopy(Find("Process")));
  EXPECT_FALSE(Tree().ClipboardNode());
  EXPECT_FALSE(Tree().ClipboardParent());
}

// Every way of losing a cut node lists the operations that use it after
// the loss question: Cancel keeps the node and stops the command, OK takes
// the references along, so nothing names an element of no part.
TEST_F(TreeClipboardTest, LosingACutNodeTakesTheReferencesToItAlong) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("clipboard_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(dir);
  const std::string saved = (dir / "lost.pdo").string();
  // Each command runs twice on the same held node, first with Cancel and then with OK, so done()
  // must be false after the first run and true after the second.
  struct Case {
    const char* what;
    std::function<void()> command;
    std::function<bool()> done;  // the command had its effect
  } cases[] = {
      {"second cut", [&] { Tree().OnCut(Find("Process/Asm/Sub")); }, [&] { return !Find("Process/Asm/Sub"); }},
      {"copy", [&] { Tree().OnCopy(Find("Process/Asm/Sub")); }, [&] { return Tree().CopyFlag() == 1; }},
      {"paste link", [&] { Tree().OnPasteLink(Find("Process/Asm/Base")); },
       [&] {
         // The pasted link shows in Base taking on the colour given to Lid below. The three values
         // are exact in binary, so comparing with == holds.
         double red = 0, green = 0, blue = 0;
         As<IAPPart>(base.p)->GetColor(&red, &green, &blue);
         return red == 0.25 && green == 0.5 && blue == 0.75;
       }},
      {"save",
       [&] {
         // Queued inside the command so that each of the two runs brings its own file name.
         qx::afx::Agent().AnswerFileDialog(saved);
         Tree().OnSave(FALSE);
       },
       [&] { return std::filesystem::exists(saved); }},
  };
  ConfirmationWatch watch;
  watch.Start();
  for (const Case& c : cases) {
    // A fresh part that Mount uses.
    CComPtr<IAPNode> part = b.Part(nullptr, "Lid");
    As<IAPPart>(part.p)->SetColor(0.25, 0.5, 0.75);
    CComPtr<IAPNode> used = b.Pin(part, "Pin", {1, 1, 0}, {0, 0, 1}, 0.9, 5);
    b.Constraint(mount, 2, {used}, {hole});
    // This cut must meet an empty slot, or it would raise the loss question itself; the paste at
    // the end of each round sees to that.
    ASSERT_TRUE(Tree().OnCut(Find("Process/Lid"))) << c.what;
    ASSERT_EQ(Tree().ClipboardNode(), part.p) << c.what;
    // Cancel has to come first: it leaves the node in the slot, so the same command can be tried
    // again with OK.
    for (int answer : {IDCANCEL, IDOK}) {
      watch.shown.clear();
      qx::afx::Agent().ClearShown();
      // The loss question is accepted in both runs; the answer that varies goes to the list of
      // users that follows it.
      qx::afx::Agent().AnswerMessageBox(IDOK);
      watch.Answer(answer);
      c.command();
      ASSERT_EQ(Boxes().size(), 1u) << c.what << ": the loss question first";
      ASSERT_EQ(watch.shown.size(), 1u) << c.what;
      EXPECT_EQ(watch.shown[0], std::vector<std::string>{"Process:Asm:Mount"}) << c.what;
      if (answer == IDCANCEL) {
        EXPECT_EQ(Tree().ClipboardNode(), part.p) << c.what << ": kept";
        EXPECT_FALSE(c.done()) << c.what << ": stopped";
        // The held node is passed along as a place where references may lead. Mount still names
        // Lid's pin after the Cancel, and that counts as outside only if Lid is neither in the
        // document nor in the list.
        EXPECT_TRUE(Tree().ClipboardNode() &&
                    qx::procmodel::FindOutsideReferences(b.document(), {Tree().ClipboardNode()}).empty())
            << c.what;
      } else {
        // The local pointer still holds the lost part, so its address cannot be reused by a new
        // node and make this comparison misleading.
        EXPECT_NE(Tree().ClipboardNode(), part.p) << c.what << ": lost";
        EXPECT_TRUE(c.done()) << c.what;
        // Depending on the command, the slot now holds a new node or nothing; a held node is again
        // allowed as a target.
        const std::vector<IAPNode*> held =
            Tree().ClipboardNode() ? std::vector<IAPNode*>{Tree().ClipboardNode()} : std::vector<IAPNode*>{};
        EXPECT_TRUE(qx::procmodel::FindOutsideReferences(b.document(), held).empty()) << c.what;
      }
    }
    // Put back what the command took.
    if (Tree().ClipboardNode()) Tree().OnPaste(Find("Process/Asm"));
  }
  // Reopened, the saved file names nothing outside its process.
  CComPtr<IAPDocument> back = qx::procmodel::NewDocument();
  ASSERT_EQ(S_OK, back->OpenDocument(saved.c_str()));
  EXPECT_TRUE(qx::procmodel::FindOutsideReferences(back).empty());
  std::filesystem::remove_all(dir);
}

// A search for what refers to the cut node that meets a failing model call
// is no answer of the user's: each command that would lose the node says
// why, does nothing, and keeps the node; the save writes nothing.
TEST_F(TreeClipboardTest, AFailedSearchBeforeLosingACutNodeIsToldAndStopsTheCommand) {
  const std::string saved = testing::TempDir() + "search_failed.pdo";
  // A file left by an earlier run would defeat the check at the end that nothing was written.
  std::remove(saved.c_str());
  struct Case {
    const char* what;
    std::function<void()> command;
    const char* first;  // the box's first line
  } cases[] = {
      {"second cut", [&] { Tree().OnCut(Find("Process/Asm/Sub")); }, "Validation failure on data to be deleted."},
      {"copy", [&] { Tree().OnCopy(Find("Process/Asm/Sub")); }, "Validation failure on data to be deleted."},
      {"paste link", [&] { Tree().OnPasteLink(Find("Process/Asm/Base")); },
       "Validation failure on data to be deleted."},
      {"save",
       [&] {
         qx::afx::Agent().AnswerFileDialog(saved);
         EXPECT_EQ(Tree().OnSave(FALSE), E_FAIL);
       },
       "Unable to save the process document."},
  };
  // Cover is the node to hold because Mount uses its pin, which gives the search something to
  // read.
  ASSERT_TRUE(Tree().OnCut(Find("Process/Cover")));
  for (const Case& c : cases) {
    qx::afx::Agent().ClearShown();
    qx::afx::Agent().AnswerMessageBox(IDOK);
    // The fault is set just before the command and cleared right after it, so the model calls of
    // the checks do not run into it. Dropping the answers discards the file name that a stopped
    // save may not have used.
    qx::procmodel::InjectFault("IAPElement::GetNumDependents", 1, E_FAIL);
    c.command();
    qx::procmodel::ClearFaults();
    qx::afx::Agent().DropAnswers();
    const std::vector<std::string> texts = BoxTexts();
    ASSERT_EQ(texts.size(), 2u) << c.what << ": the loss question, then why it stopped";
    // Only the first line is compared; without a line break, find gives npos and substr returns
    // the whole text.
    EXPECT_EQ(texts[1].substr(0, texts[1].find('\n')), c.first) << c.what;
    EXPECT_NE(texts[1].find("The dependents of \"Pin\" cannot be read"), std::string::npos) << c.what << ": "
                                                                                               << texts[1];
    EXPECT_EQ(Tree().ClipboardNode(), cover.p) << c.what << ": kept";
    EXPECT_TRUE(Find("Process/Asm/Sub")) << c.what;
    EXPECT_EQ(Tree().CopyFlag(), 0) << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists(saved));
}

// A copy let go of from the slot before it is placed takes its constraints
// and references on the document's features along: none is left naming
// them from nowhere.
TEST_F(TreeClipboardTest, ACopyLetGoOfNamesNothing) {
  // Each source holds one use of the hole by a different route: a constraint of its own, a
  // measurement inside a group, and a custom operation's reference.
  for (const char* source : {"Process/Asm/Mount", "Process/Asm/Checks", "Process/Asm/Custom"}) {
    // Setting the same key again in each round does not add a user, which is why the expected
    // count below stays the same for all three sources.
    ASSERT_EQ(S_OK, As<IAPCustomOperation>(custom.p)->SetReference("R", El(hole))) << source;
    ASSERT_TRUE(Tree().OnCopy(Find(source))) << source;
    // While the copy waits, its constraints are legitimate, so the held node is named as an
    // allowed owner. The later call without it must come out clean too.
    EXPECT_EQ(qxtest::LooseConstraints(b.document(), {Tree().ClipboardNode()}), "") << source;
    int before = 0;
    As<IAPElement>(hole.p)->GetNumDependents(&before);
    // A copy over a copy asks nothing, so this lets go of the first one without an answer being
    // queued.
    ASSERT_TRUE(Tree().OnCopy(Find("Process/Cover"))) << source;
    EXPECT_EQ(qxtest::LooseConstraints(b.document()), "") << source;
    int after = 0;
    As<IAPElement>(hole.p)->GetNumDependents(&after);
    // Mount's, Check's, Custom's and datum B's stay; the copy's went.
    EXPECT_EQ(after, 4) << source;
    EXPECT_LT(after, before) << source;
  }
}

TEST_F(TreeClipboardTest, FailedDetachLeavesTheSlotAsItWas) {
  // A cut has to detach the node from its parent first. When that fails, the node is still in the
  // tree, and holding it as well would give it two places.
  qx::procmodel::InjectFault("IAPDocument::RemoveChild", 1, E_FAIL);
  EXPECT_FALSE(Tree().OnCut(Find("Process/Cover")));
  EXPECT_FALSE(Tree().ClipboardNode()) << "an attached node must not wait for a paste";
  EXPECT_TRUE(Find("Process/Cover"));
  // Here the copy itself cannot be made, so there is nothing to hold and the flag must not
  // announce a copy.
  qx::procmodel::InjectFault("IAPDocument::CopyNode", 1, E_FAIL);
  EXPECT_FALSE(Tree().OnCopy(Find("Process/Cover")));
  EXPECT_FALSE(Tree().ClipboardNode());
  EXPECT_EQ(Tree().CopyFlag(), 0);
}

// The cut node held so far cannot be released (the model refuses its
// delete): a second Cut puts its node back in its place, a Copy drops the
// copy it made, and the slot keeps the cut node.
TEST_F(TreeClipboardTest, AFailedReleaseLeavesTheSlotAndTheTreeAsTheyWere) {
  ASSERT_TRUE(Tree().OnCut(Find("Process/Cover")));
  // Taken after the cut of Cover and compared as an ordered list, so Base has to return to its
  // first position and not merely to Asm.
  const std::string before = Children(asmNode);
  const struct {
    const char* what;
    std::function<BOOL()> command;
  } cases[] = {
      {"second cut", [&] { return Tree().OnCut(Find("Process/Asm/Base")); }},
      {"copy", [&] { return Tree().OnCopy(Find("Process/Asm/Mount")); }},
  };
  for (const auto& c : cases) {
    qx::afx::Agent().AnswerMessageBox(IDOK);
    // Mount uses the held Cover, so the list of users must be accepted before the command gets as
    // far as the failing delete.
    qx::afx::Agent().ScriptDialog({"Are you sure?", {{qx::afx::DialogAction::Press, IDOK}}});
    qx::procmodel::InjectFault("IAPDocument::DeleteNodeFromProcess", 1, E_FAIL);
    EXPECT_FALSE(c.command()) << c.what;
    qx::procmodel::ClearFaults();
    qx::afx::Agent().DropAnswers();
    EXPECT_EQ(Tree().ClipboardNode(), cover.p) << c.what;
    EXPECT_EQ(Tree().CopyFlag(), 0) << c.what;
    EXPECT_EQ(Children(asmNode), before) << c.what << ": in its place";
    EXPECT_TRUE(Find("Process/Asm/Base")) << c.what << ": shown";
    // The user agreed to lose this constraint, but since Cover was not deleted it must still
    // stand.
    EXPECT_EQ(Constraints(mount), "Cover/Pin>Base/Hole") << c.what;
    EXPECT_EQ(qxtest::LooseConstraints(b.document(), {Tree().ClipboardNode()}), "") << c.what;
  }
}

TEST_F(TreeClipboardTest, CopiedAssemblyPointsTolerancesAtItsOwnDrfsAtEveryDepth) {
  // The hole's frame is composite, its lower segment on the first DRF.
  CComPtr<IAPGdtTolerance2> composite = As<IAPGdtTolerance2>(holePosition.p);
  // The two segments cite different frames, so a fix-up that mapped both to the same index, or
  // only the upper one, would show.
  ASSERT_EQ(S_OK, composite->SetCompositeType(3));
  ASSERT_EQ(S_OK, composite->SetLowerDrf(drfA));
  ASSERT_TRUE(Tree().OnCopy(Find("Process/Asm")));
  CComPtr<IAPNode> copy = Tree().ClipboardNode();
  CComPtr<IAPNode> copyBase = Child(copy, "Base"), copyDeep = Child(Child(copy, "Sub"), "Deep");
  auto drfOf = [&](IAPNode* part, int index) {
    CComPtr<IAPDrf> drf;
    As<IAPPart>(part)->GetDrf(index, &drf);
    return drf;
  };
  CComPtr<IAPTolerance> tol;
  As<IAPFeature>(Child(copyBase, "Hole").p)->GetTolerance(0, &tol);
  CComPtr<IAPDrf> upper, lower;
  As<IAPGdtTolerance>(tol.p)->GetDrf(&upper);
  As<IAPGdtTolerance2>(tol.p)->GetLowerDrf(&lower);
  EXPECT_EQ(upper.p, drfOf(copyBase, 1).p);
  EXPECT_EQ(lower.p, drfOf(copyBase, 0).p);
  // CComPtr's address operator expects an empty pointer; passing a filled one would trip its debug
  // assertion or leak the reference.
  tol = nullptr;
  upper = nullptr;
  As<IAPFeature>(Child(copyDeep, "Deep Face").p)->GetTolerance(0, &tol);
  As<IAPGdtTolerance>(tol.p)->GetDrf(&upper);
  EXPECT_EQ(upper.p, drfOf(copyDeep, 0).p) << "a part in a sub-assembly";
  // A single feature's copy keeps the source part's DRFs.
  ASSERT_TRUE(Tree().OnCopy(Find("Process/Asm/Base/Hole")));
  tol = nullptr;
  upper = nullptr;
  As<IAPFeature>(Tree().ClipboardNode())->GetTolerance(0, &tol);
  As<IAPGdtTolerance>(tol.p)->GetDrf(&upper);
  // Frames belong to parts, and a copied feature brings no part with it, so the source's frame is
  // the only one it can cite.
  EXPECT_EQ(upper.p, drfAb.p);
}

TEST_F(TreeClipboardTest, CopiedOperationGetsItsConstraintsRebuilt) {
  CComPtr<IAPNode> kinematic = b.KinematicOperation(asmNode, "Slide");
  // Kinematic type 4, dimension 2.5 and weight 60 are distinct values, so the checks below would
  // notice two of them swapped.
  CComPtr<IAPConstraint> k = b.KinematicConstraint(kinematic, 4, 2.5, 60, pin, hole);
  ASSERT_EQ(S_OK, k->SetValue(0.0));
  // Two object features, Face and Pin, of which the copy keeps Face: the source's {Face, Pin} >
  // Hole becomes Face > Hole.
  CComPtr<IAPConstraint> two = b.Constraint(kinematic, 3, {face, pin}, {hole});
  ASSERT_EQ(S_OK, two->SetValue(1.5));
  HTREEITEM item = Find("Process/Asm/Slide");
  ASSERT_TRUE(item);
  // Set after the item was looked up, so the lookup cannot use up the fault. The second constraint
  // was made with type 3, so the 4 found in its copy can only be the fallback.
  qx::procmodel::InjectFault("IAPConstraint::GetConstraintType", 2, E_FAIL);
  ASSERT_TRUE(Tree().OnCopy(item));
  CComPtr<IAPNode> copy = Tree().ClipboardNode();
  EXPECT_EQ(Constraints(copy), "Cover/Pin>Base/Hole,Base/Face>Base/Hole") << "first object feature only";
  CComPtr<IAPConstraint> c0, c1;
  As<IAPOperation>(copy.p)->GetConstraint(0, &c0);
  As<IAPOperation>(copy.p)->GetConstraint(1, &c1);
  // Starts at 1 so that the 0 expected next has to come from the call.
  long set = 1;
  c0->IsValueSet(&set);
  EXPECT_EQ(set, 0) << "a value of 0 is not carried";
  int type = 0, kinematicType = 0, weight = 0;
  double value = 0, dimension = 0;
  As<IAPConstraint2>(c0.p)->GetKinematicType(&kinematicType);
  As<IAPConstraint2>(c0.p)->GetDimension(&dimension);
  As<IAPConstraint2>(c0.p)->GetWeight(&weight);
  EXPECT_EQ(kinematicType, 4);
  EXPECT_EQ(dimension, 2.5);
  EXPECT_EQ(weight, 60);
  c1->GetConstraintType(&type);
  c1->GetValue(&value);
  EXPECT_EQ(type, 4) << "an unreadable type becomes 4";
  EXPECT_EQ(value, 1.5);
}

TEST_F(TreeClipboardTest, CopiedCustomOperationKeepsReferencesAndValues) {
  CComPtr<IAPCustomOperation> c = As<IAPCustomOperation>(custom.p);
  ASSERT_EQ(S_OK, c->SetReference("hole", El(hole)));
  // Asm is an ancestor of the operation and is set through the newer interface; the journal check
  // below expects the copy to use that same interface for it.
  ASSERT_EQ(S_OK, As<IAPCustomOperation4>(custom.p)->SetReference("scope", El(asmNode)));
  // A key of 300 and a value of 400 characters would be cut short by a 256-character buffer
  // anywhere on the way to the copy.
  const std::string longKey(300, 'k');
  ASSERT_EQ(S_OK, c->AddValue(longKey.c_str(), "label", std::string(400, 'v').c_str()));
  // Recording covers the copy alone, so the "scope" entry found in the journal cannot be the one
  // set on the source above.
  qx::procmodel::Journal::Enable(true);
  qx::procmodel::Journal::Clear();
  ASSERT_TRUE(Tree().OnCopy(Find("Process/Asm/Custom")));
  const std::string journal = qx::procmodel::Journal::Text();
  qx::procmodel::Journal::Enable(false);
  CComPtr<IAPCustomOperation> copy = As<IAPCustomOperation>(Tree().ClipboardNode());
  int references = 0;
  copy->GetNumReferences(&references);
  EXPECT_EQ(references, 2);
  EXPECT_NE(journal.find("IAPCustomOperation4::SetReference(\"scope\""), std::string::npos) << journal;
  // The one size passed to GetValue applies to all three buffers, so they must be equally long,
  // and 512 leaves room for the 400 characters and the terminator.
  char key[512], label[512], value[512];
  ASSERT_EQ(S_OK, copy->GetValue(0, key, label, value, sizeof key));
  EXPECT_EQ(std::string(key), longKey) << "kept whole";
  EXPECT_EQ(std::string(value), std::string(400, 'v'));
}

TEST_F(TreeClipboardTest, CopiedGroupNodeRebuildsItsMeasurements) {
  ASSERT_TRUE(Tree().OnCopy(Find("Process/Asm/Checks")));
  EXPECT_EQ(Constraints(Child(Tree().ClipboardNode(), "Check")), "Base/Face>Base/Hole");
}

TEST_F(TreeClipboardTest, CopiedAssemblyHoldsItsOperationsConstraintsOnItsOwnFeatures) {
  ASSERT_TRUE(Tree().OnCopy(Find("Process/Asm")));
  CComPtr<IAPNode> copy = Tree().ClipboardNode();
  CComPtr<IAPConstraint> constraint;
  ASSERT_EQ(S_OK, As<IAPOperation>(Child(copy, "Mount").p)->GetConstraint(0, &constraint));
  CComPtr<IAPFeature> target;
  constraint->GetTargetFeature(0, &target);
  // Names cannot settle this, since the copy's Base/Hole reads like the source's. Feature and node
  // are also different interfaces of one object, and COM guarantees equal pointers for the same
  // object only through IUnknown.
  EXPECT_EQ(As<IUnknown>(target.p), As<IUnknown>(Child(Child(copy, "Base"), "Hole").p)) << "the copy's own hole";
  EXPECT_EQ(Constraints(Child(Child(copy, "Checks"), "Check")), "Base/Face>Base/Hole");
}

}  // namespace

}  // namespace tree_clipboard_test
