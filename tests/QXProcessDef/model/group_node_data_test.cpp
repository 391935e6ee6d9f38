// The group node record: texts read whole, stored in place or created under
// the parent, the note checked and the name and description not.
#include "model/CGroupNodeData.h"
#include "records_fixture.h"

namespace {

using modeltest::As;
using modeltest::ChildNames;
using modeltest::ModelTest;
using modeltest::NameOf;

// Exercises CGroupNodeData from loading to storing, with G1 behind the three holes of the part.
// Texts go in through the setters, StoreToModel writes them, and the recorded model calls are
// compared as one string, so their order matters as much as their values. The last test lets model
// calls fail during a store and checks that the part's tree text is unchanged.
struct GroupNodeTest : ModelTest {
  CComPtr<IAPNode> g1 = b.Group(part, "G1");
  CComPtr<IAPElement> partElement = As<IAPElement>(part.p);
};

TEST_F(GroupNodeTest, LoadsByMode) {
  // The 600 characters must all come back, so the load may not cut the description at a smaller
  // fixed size.
  As<IAPElement>(g1.p)->SetDescription(std::string(600, 'd').c_str());
  g1->SetNote("a note");
  struct Case {
    int mode;
    IAPElement* element;
    const char* name;
    size_t description;
    const char* notes;
  };
  // Mode 2 is given G1 and still yields empty texts, so the mode decides and not the presence of
  // an element.
  const Case cases[] = {{0, As<IAPElement>(g1.p), "G1", 600, "a note"},
                        {1, nullptr, "GroupNode", 0, ""},
                        {2, As<IAPElement>(g1.p), "", 0, ""}};
  for (const Case& c : cases) {
    CGroupNodeData record(c.mode, c.element, view, partElement);
    CString name, description, notes;
    ASSERT_EQ(S_OK, record.GetTexts(&name, &description, &notes));
    EXPECT_EQ(c.name, name.str()) << c.mode;
    EXPECT_EQ(c.description, description.str().size()) << c.mode;
    EXPECT_EQ(c.notes, notes.str()) << c.mode;
  }
}

TEST_F(GroupNodeTest, StoresInPlaceOrUnderTheParent) {
  // The edited element is a hole, in the middle of its siblings, so a wrong place would show. The
  // store removes it, writes the texts and inserts it again; the final 0 is the index of H1, the
  // sibling it follows.
  CGroupNodeData edit(0, As<IAPElement>(h2.p), view, partElement);
  ASSERT_EQ(S_OK, edit.SetTexts(CString("Holes: inner"), CString(""), CString("n")));
  EXPECT_EQ(
      "IAPDocument::RemoveChild(\"Part A\", \"H2\")\n"
      "IAPElement::SetName(\"Holes: inner\")\n"
      "IAPElement::SetDescription(\"\")\n"
      "IAPNode::SetNote(\"n\")\n"
      "IAPDocument::InsertChild(\"Part A\", \"Holes: inner\", 0)\n",
      recordtest::Changes([&] { EXPECT_EQ(S_OK, edit.StoreToModel()); }));
  EXPECT_EQ("H1 Holes: inner H3 G1", ChildNames(part));

  CGroupNodeData create(1, nullptr, view, partElement);
  // An empty name is written like any other and not replaced by the default "GroupNode".
  create.SetName(CString(""));
  EXPECT_EQ(
      "IAPDocument::CreateProcessElement({E2288136-CFAB-4638-8FA4-BA9673A22EE6}, "
      "{D1DB02AF-766B-46EF-97B2-071D5EB46A2E})\n"
      "IAPElement::SetName(\"\")\n"
      "IAPElement::SetDescription(\"\")\n"
      "IAPNode::SetNote(\"\")\n"
      "IAPDocument::AddChild(\"Part A\", \"\")\n",
      recordtest::Changes([&] { EXPECT_EQ(S_OK, create.StoreToModel()); }));
  ASSERT_TRUE(create.m_pElement);
  EXPECT_TRUE(As<IAPGroupNode>(create.m_pElement.p));
  // The trailing space belongs to the new last child, whose name is empty.
  EXPECT_EQ("H1 Holes: inner H3 G1 ", ChildNames(part));
}

TEST_F(GroupNodeTest, AFailingStoreLeavesTheTreeAsItWas) {
  // SetNote is not in this set: its failure must fail the store and undo it.
  const std::set<std::string> ignored = {"IAPElement::SetName", "IAPElement::SetDescription"};
  for (int mode : {0, 1}) {
    recordtest::FailEachCall(
        [&]() -> std::function<HRESULT()> {
          auto record =
              std::make_shared<CGroupNodeData>(mode, mode == 0 ? As<IAPElement>(g1.p).p : nullptr, view, partElement);
          // Only the note is changed, so an edit that was not undone would leave it behind.
          record->SetNotes(CString("changed"));
          return [record] { return record->StoreToModel(); };
        },
        [&] { return recordtest::TreeText(part); }, ignored);
  }
}

}  // namespace
