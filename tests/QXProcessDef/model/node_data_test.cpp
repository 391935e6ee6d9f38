#include <string>

#include "model/CNodeData.h"
#include "model/ModelLookup.h"
#include "model_fixture.h"

namespace {

using modeltest::As;
using modeltest::ModelTest;

TEST_F(ModelTest, TextsAreReadWholeWhateverTheirLength) {
  for (size_t length : {size_t{0}, size_t{255}, size_t{256}, size_t{1500}}) {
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
  const Case cases[] = {
      {"IAPElement::GetName", "", ""},
      {"IAPElement::GetDescription", "H1", ""},
      {"IAPNode::GetNoteSize", "H1", "hole"},
      {"IAPNode::GetNote", "H1", "hole"},
  };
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
      EXPECT_EQ(nullptr, found.p) << c.what;
    }
  }
}

}  // namespace
