/*
 * Checks the record that holds an element's name, description and notes, and the lookups that tell
 * which part an element belongs to and whether it is still in the process. The record tests wrap a
 * hole of the shared fixture and call LoadTexts themselves. The lookup tests first shape a tree by
 * linking, cutting and deleting nodes, keep references to what was taken out, and then put a table
 * of cases to the lookups. Faults are armed by method name right before the call under test and
 * cleared right after it, so that they don't reach into the checks or the next case.
 */
#include <string>

#include "model/CNodeData.h"
#include "model/ModelLookup.h"
#include "model_fixture.h"

namespace {

using modeltest::As;
using modeltest::ModelTest;

TEST_F(ModelTest, TextsAreReadWholeWhateverTheirLength) {
  // 255 characters and the closing zero just fill 256 bytes, 256 characters need one more, and
  // 1500 go far beyond, so a fixed buffer of that size would cut the last two. Length 0 covers the
  // empty text.
  for (size_t length : {size_t{0}, size_t{255}, size_t{256}, size_t{1500}}) {
    // A different letter for each text makes a mix-up between them show even though the lengths
    // are equal.
    std::string name(length, 'n'), description(length, 'd'), note(length, 'o');
    CComPtr<IAPElement> element = As<IAPElement>(h1.p);
    element->SetName(name.c_str());
    element->SetDescription(description.c_str());
    As<IAPNode>(h1.p)->SetNote(note.c_str());
    CNodeData record(0, element, view, As<IAPElement>(part.p));
    ASSERT_HRESULT_SUCCEEDED(record.LoadTexts()) << length;
    EXPECT_EQ(name, record.m_name.str()) << length;
    EXPECT_EQ(description, record.m_description.str()) << length;
    EXPECT_EQ(note, record.m_notes.str()) << length;
  }
}

TEST_F(ModelTest, TextLoadStopsAtTheFirstFailingCall) {
  struct Case {
    const char* method;
    const char* name;
    const char* description;
  };
  // The rows follow the order of the load: name, description, size of the note, note. Each text
  // read before the failing call stays, so a fault in GetDescription leaves H1 as the name and an
  // empty description, and one in GetNoteSize leaves both filled.
  const Case cases[] = {
      {"IAPElement::GetName", "", ""},
      {"IAPElement::GetDescription", "H1", ""},
      {"IAPNode::GetNoteSize", "H1", "hole"},
      {"IAPNode::GetNote", "H1", "hole"},
  };
  // The description needs a text of its own here, otherwise one that was read could not be told
  // from one that was not.
  As<IAPElement>(h1.p)->SetDescription("hole");
  for (const Case& c : cases) {
    CNodeData record(0, As<IAPElement>(h1.p), view, nullptr);
    qx::procmodel::InjectFault(c.method, 1, E_FAIL);
    EXPECT_EQ(E_FAIL, record.LoadTexts()) << c.method;
    qx::procmodel::ClearFaults();
    EXPECT_STREQ(c.name, record.m_name) << c.method;
    EXPECT_STREQ(c.description, record.m_description) << c.method;
  }
}

TEST_F(ModelTest, ReplacingAReferenceKeepsTheCountsRight) {
  CComPtr<IAPElement> element = As<IAPElement>(h1.p);
  {
    // The inner block ends the record's life before the name is read below, so its destructor has
    // run by the time the element is used again.
    CNodeData record(0, element, view, nullptr);
    record.SetElement(As<IAPElement>(h2.p));
    record.SetParent(As<IAPElement>(part.p));
    record.SetView(nullptr);
    EXPECT_EQ(nullptr, record.m_pView.p);
    EXPECT_TRUE(record.m_pElement.IsEqualObject(h2));
  }
  // The record released what it held: a second release would underflow.
  EXPECT_EQ("H1", modeltest::NameOf(element));
}

TEST_F(ModelTest, PartWalkStopsAtThePartOrFailsWithoutParent) {
  CComPtr<IAPNode> point = b.Point(h1, "P1", {0, 0, 0}, {0, 0, 1});
  CComPtr<IAPNode> group = b.Group(nullptr, "Group");
  CComPtr<IAPNode> loose;
  // Creating an element through the document gives it no parent, so the walk upwards from this one
  // has nowhere to go.
  b.document()->CreateProcessElement(CLSID_APGroupNode, IID_IAPNode, reinterpret_cast<void**>(&loose));
  struct Case {
    const char* what;
    IAPNode* start;
    bool found;
  };
  const Case cases[] = {
      {"the part itself", part, true},
      {"a feature of the part", h1, true},
      {"a subfeature two levels down", point, true},
      {"a group under the root, no part above", group, false},
      {"an element outside the tree", loose, false},
  };
  for (const Case& c : cases) {
    CComPtr<IAPPart> found;
    HRESULT hr = FindPartAbove(b.document(), As<IAPElement>(c.start).p, &found);
    if (c.found) {
      EXPECT_HRESULT_SUCCEEDED(hr) << c.what;
      EXPECT_TRUE(found.IsEqualObject(part)) << c.what;
    } else {
      EXPECT_EQ(E_FAIL, hr) << c.what;
      // On failure the output stays null, so a caller has nothing to release.
      EXPECT_EQ(nullptr, found.p) << c.what;
    }
  }
}

// Whether an element is in the process, asked of each kind of element and
// each way it leaves; a model call that fails is no answer, so it is never
// taken for "left".
TEST_F(ModelTest, AnElementIsInTheProcessThroughAnyParentAndAFailingCallIsNoAnswer) {
  IAPDocument* doc = b.document();
  auto remove = [&](IAPNode* node) { EXPECT_HRESULT_SUCCEEDED(doc->DeleteNodeFromProcess(node)); };
  // The smart pointer keeps the node object alive after its deletion, which is what allows the
  // question to be asked about it later.
  CComPtr<IAPNode> gone = b.Hole(part, "Gone", {3, 0, 0}, {0, 0, 1}, 1, 5);
  remove(gone);
  CComPtr<IAPNode> doomed = b.Part(nullptr, "Doomed");
  CComPtr<IAPNode> under = b.Point(b.Hole(doomed, "Under", {0, 0, 0}, {0, 0, 1}, 1, 5), "Deep", {0, 0, 0}, {0, 0, 1});
  remove(doomed);
  // Linked under H2 and a group; the group deleted, H2 stays.
  CComPtr<IAPNode> shared = b.Point(h2, "Shared", {0, 0, 0}, {0, 0, 1});
  CComPtr<IAPNode> bin = b.Group(nullptr, "Bin");
  EXPECT_HRESULT_SUCCEEDED(doc->AddChild(bin, shared));
  remove(bin);
  CComPtr<IAPNode> both = b.Point(h3, "Both", {0, 0, 0}, {0, 0, 1});
  CComPtr<IAPNode> bin2 = b.Group(nullptr, "Bin 2");
  EXPECT_HRESULT_SUCCEEDED(doc->AddChild(bin2, both));
  // Unlinked from H3 and then robbed of its group, this point has no way up left, unlike the one
  // above that keeps H2. H3 is still needed as a parent here, so it is deleted only further down.
  EXPECT_HRESULT_SUCCEEDED(doc->RemoveChild(h3, both));
  remove(bin2);
  // Cut out (taken from its only parent, still held), under the name of
  // the root: the root of that name is another node.
  CComPtr<IAPNode> cut = b.Part(nullptr, "Process");
  EXPECT_HRESULT_SUCCEEDED(doc->RemoveChild(b.root(), cut));
  CComPtr<IAPTolerance> size = b.SizeTolerance(h1, "Size", 0.9, 1.1);
  CComPtr<IAPTolerance> ofGone = b.SizeTolerance(h3, "Size 3", 0.9, 1.1);
  remove(h3);
  CComPtr<IAPTolerance> takenOff = b.SizeTolerance(h2, "Size 2", 0.9, 1.1);
  EXPECT_HRESULT_SUCCEEDED(As<IAPFeature>(h2.p)->RemoveTolerance(takenOff));
  CComPtr<IAPNode> mount = b.AssemblyOperation(nullptr, "Mount");
  CComPtr<IAPConstraint> held = b.Constraint(mount, 2, {h1}, {h2});
  CComPtr<IAPConstraint> dropped = b.Constraint(mount, 2, {h2}, {h1});
  // Both constraints hang on the same operation, which stays in the process, so only the
  // membership in its list tells them apart.
  EXPECT_HRESULT_SUCCEEDED(As<IAPOperation>(mount.p)->RemoveConstraint(dropped));
  CComPtr<IAPNode> old = b.AssemblyOperation(nullptr, "Old");
  CComPtr<IAPConstraint> ofDeleted = b.Constraint(old, 2, {h1}, {h2});
  remove(old);

  struct Case {
    const char* what;
    IUnknown* element;
    const char* failing;  // the model call that fails, or none
    HRESULT fault;        // what it answers: for a few, E_FAIL is "none"
    HRESULT expected;     // a failure: any failure
  };
  const Case cases[] = {
      {"a feature of a part", h1, nullptr, S_OK, S_OK},
      {"a deleted feature", gone, nullptr, S_OK, S_FALSE},
      {"a feature two levels below a deleted part", under, nullptr, S_OK, S_FALSE},
      {"linked under two parents, one deleted", shared, nullptr, S_OK, S_OK},
      {"linked under two parents, one deleted and one left", both, nullptr, S_OK, S_FALSE},
      {"cut out, named as the root", cut, nullptr, S_OK, S_FALSE},
      {"a tolerance of a feature in it", size, nullptr, S_OK, S_OK},
      {"a tolerance of a deleted feature", ofGone, nullptr, S_OK, S_FALSE},
      {"a tolerance taken off its feature", takenOff, nullptr, S_OK, S_FALSE},
      {"a constraint of an operation in it", held, nullptr, S_OK, S_OK},
      {"a constraint taken off its operation", dropped, nullptr, S_OK, S_FALSE},
      {"a constraint of a deleted operation", ofDeleted, nullptr, S_OK, S_FALSE},
      {"parents not told", h1, "IAPNode::GetNumParents", E_FAIL, E_FAIL},
      {"a parent not told", under, "IAPNode::GetParent", E_FAIL, E_FAIL},
      {"a root's name not told", gone, "IAPDocument::GetCompoundNameForNode2", E_FAIL, E_FAIL},
      {"the root's namesake not looked up for want of memory", h1, "IAPDocument::GetNodeWithCompoundName",
       E_OUTOFMEMORY, E_FAIL},
      {"a tolerance's feature not told for want of memory", size, "IAPTolerance::GetToleranceFeature", E_OUTOFMEMORY,
       E_FAIL},
      {"a constraint's operation not told", held, "IAPConstraint::GetOperation", E_FAIL, E_FAIL},
      {"an operation's constraints not counted", held, "IAPOperation::GetNumConstraints", E_FAIL, E_FAIL},
      {"an operation's constraint not told", held, "IAPOperation::GetConstraint", E_FAIL, E_FAIL},
  };
  for (const Case& c : cases) {
    // Each lookup below gets its fault armed afresh, since the faults are cleared after every
    // question. A row without a failing method arms nothing.
    auto arm = [&] {
      if (c.failing) qx::procmodel::InjectFault(c.failing, 1, c.fault);
    };
    arm();
    const HRESULT hr = IsInProcess(doc, c.element);
    qx::procmodel::ClearFaults();
    if (FAILED(c.expected))
      EXPECT_TRUE(FAILED(hr)) << c.what << ": " << hr;
    else
      EXPECT_EQ(c.expected, hr) << c.what;
    arm();
    // Only a clear S_FALSE counts as having left. With GetNumParents failing for H1, IsInProcess
    // answers a failure and this one false.
    EXPECT_EQ(c.expected == S_FALSE, HasElementLeftDocument(As<IAPElement>(c.element).p)) << c.what;
    qx::procmodel::ClearFaults();
    // Tolerances and constraints give no IAPNode here, so the two node lookups are put only to
    // elements that do.
    if (CComQIPtr<IAPNode> node{c.element}) {
      arm();
      EXPECT_EQ(c.expected == S_FALSE, HasLeftDocument(doc, node)) << c.what;
      qx::procmodel::ClearFaults();
      arm();
      // This is not the opposite of HasLeftDocument: when a model call fails both answer false, so
      // neither may be derived by negating the other.
      EXPECT_EQ(c.expected == S_OK, IsNodeInDocument(doc, node)) << c.what;
      qx::procmodel::ClearFaults();
    }
  }
}

}  // namespace
