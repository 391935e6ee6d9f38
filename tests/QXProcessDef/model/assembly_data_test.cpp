// The assembly record: texts by mode, stored in place or appended under the
// parent, and a failing store leaving the tree as it was.
#include "model/CAssemblyData.h"
#include "records_fixture.h"

namespace {

using modeltest::As;
using modeltest::ChildNames;
using modeltest::ModelTest;

// Sub stands between Part A and After, so an edit that put it back at the end would change the
// order of the children.
struct AssemblyDataTest : ModelTest {
  CComPtr<IAPNode> sub = b.Assembly(nullptr, "Sub");
  CComPtr<IAPNode> after = b.Part(nullptr, "After");
  CComPtr<IAPElement> root = As<IAPElement>(b.root());
};

TEST_F(AssemblyDataTest, LoadsTheElementsTextsOrTheDefaults) {
  As<IAPElement>(sub.p)->SetDescription("d");
  sub->SetNote("n");
  // The texts are set on the element beforehand, because the constructor already loads them.
  CAssemblyData edit(0, As<IAPElement>(sub.p), view, root);
  EXPECT_EQ("Sub", edit.m_name.str());
  EXPECT_EQ("d", edit.m_description.str());
  EXPECT_EQ("n", edit.m_notes.str());
  CAssemblyData create(1, nullptr, view, root);
  EXPECT_EQ("Assembly", create.m_name.str());
  EXPECT_TRUE(create.m_description.IsEmpty());
  EXPECT_TRUE(create.m_notes.IsEmpty());
}

TEST_F(AssemblyDataTest, EditKeepsItsPlaceAndCreationAppends) {
  CAssemblyData edit(0, As<IAPElement>(sub.p), view, root);
  // An empty name is accepted and stored as it is, which is why two spaces stand between "Part A"
  // and "After" below.
  ASSERT_EQ(S_OK, edit.SetTexts(CString(""), CString("d2"), CString("n2")));
  ASSERT_EQ(S_OK, edit.StoreToModel());
  EXPECT_EQ("Part A  After", ChildNames(b.root()));

  CAssemblyData create(1, nullptr, view, root);
  ASSERT_EQ(S_OK, create.StoreToModel());
  EXPECT_EQ("Part A  After Assembly", ChildNames(b.root()));
  // After a creation the record holds the element it made, and that element must be an assembly,
  // not merely a node with the default name.
  ASSERT_TRUE(create.m_pElement);
  EXPECT_TRUE(As<IAPAssembly>(create.m_pElement.p));
}

TEST_F(AssemblyDataTest, AFailingStoreLeavesTheTreeAsItWas) {
  const std::set<std::string> ignored = {"IAPElement::SetName", "IAPElement::SetDescription"};
  for (int mode : {0, 1}) {
    recordtest::FailEachCall(
        [&]() -> std::function<HRESULT()> {
          // A new record for each attempt, so changes from a failed store do not carry over. The
          // temporary smart pointer behind the raw element pointer lives until the end of this
          // statement, which covers the constructor call.
          auto record =
              std::make_shared<CAssemblyData>(mode, mode == 0 ? As<IAPElement>(sub.p).p : nullptr, view, root);
          record->SetNotes(CString("changed"));
          return [record] { return record->StoreToModel(); };
        },
        [&] { return recordtest::TreeText(b.root()); }, ignored);
  }
}

}  // namespace
