// The measurement group record: what it loads by mode, the model group
// holding exactly the members in list order after a store, the group
// placed at the insert position, and a failing store leaving the group
// where it was with its former members.
#include "model/CGroupMeasurementData.h"
#include "com/creation.h"
#include "procmodel/component.h"
#include "records_fixture.h"

namespace {

using modeltest::As;
using modeltest::ChildNames;
using modeltest::ModelTest;
using modeltest::NameOf;

// Runs CGroupMeasurementData against a root that holds a part, three measurements, a group of A
// and C, and a last part. Records are built with a mode, an insert position, the edited element or
// null, the view and the root; SetMembers then replaces the list and StoreToModel writes it. The
// helpers turn the model's state into short strings and indexes: Members reads a group's content,
// IndexOf its place. B starts outside the group, so storing it proves an addition, and the part
// behind the group makes a lost place visible.
struct GroupMeasurementTest : ModelTest {
  CComPtr<IAPNode> a = b.Measurement(nullptr, "A", AP_MEASURE_GAPFLUSH, {h1}, {h2}, -1, 1);
  CComPtr<IAPNode> bm = b.Measurement(nullptr, "B", AP_MEASURE_GAPFLUSH, {h2}, {h3}, -1, 1);
  CComPtr<IAPNode> c = b.Measurement(nullptr, "C", AP_MEASURE_GAPFLUSH, {h1}, {h3}, -1, 1);
  CComPtr<IAPNode> group = b.MeasurementGroup(nullptr, "G", {a, c});
  CComPtr<IAPNode> last = b.Part(nullptr, "Last");
  CComPtr<IAPElement> root = As<IAPElement>(b.root());

  // The member names of a model group, in order.
  static std::string Members(IAPNode* node) {
    CComQIPtr<IAPMeasurementGroup> g(node);
    std::string names;
    int count = 0;
    g->GetNumMeasurements(&count);
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPMeasurementOperation> m;
      g->GetMeasurement(i, &m);
      names += (i ? " " : "") + NameOf(m);
    }
    return names;
  }
  // Builds the COM list that SetMembers and GetMembers take; an empty initializer gives a valid
  // list of length 0, not null.
  static CComPtr<IAPPointerList> List(std::initializer_list<IAPNode*> nodes) {
    CComPtr<IAPPointerList> list;
    QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                        reinterpret_cast<void**>(&list));
    for (IAPNode* n : nodes) list->AppendElement(CComQIPtr<IAPMeasurementOperation>(n));
    return list;
  }
  // The group's own index among the root's children.
  int IndexOf(IAPNode* node) {
    // The start value -1 is returned if FindChild writes no index.
    int index = -1;
    b.root()->FindChild(node, &index);
    return index;
  }
};

TEST_F(GroupMeasurementTest, LoadsTheGroupOrTheDefaults) {
  group->SetNote("n");
  CGroupMeasurementData edit(0, 0, As<IAPElement>(group.p), view, root);
  EXPECT_EQ("G", edit.m_name.str());
  EXPECT_EQ("n", edit.m_notes.str());
  // GetMembers fills a list supplied by the caller, so an empty one is created first.
  CComPtr<IAPPointerList> out = List({});
  ASSERT_EQ(S_OK, edit.GetMembers(out));
  int length = 0;
  out->GetLength(&length);
  EXPECT_EQ(2, length);
  ASSERT_EQ(2u, edit.m_members.size());
  EXPECT_EQ("A", NameOf(edit.m_members[0]));
  EXPECT_EQ("C", NameOf(edit.m_members[1]));

  CGroupMeasurementData create(1, 0, nullptr, view, root);
  EXPECT_EQ("Group", create.m_name.str());
  EXPECT_TRUE(create.m_description.IsEmpty());
  EXPECT_TRUE(create.m_notes.IsEmpty());
  EXPECT_TRUE(create.m_members.empty());
}

TEST_F(GroupMeasurementTest, StoreLeavesExactlyTheMembersInListOrderAtItsPlace) {
  struct Case {
    std::initializer_list<IAPNode*> members;
    const char* stored;
  };
  // The rows build on each other, since all of them store into the same group: from A C to B A,
  // then to C B A, then to nothing. Together they cover adding, removing, reordering and emptying.
  const Case cases[] = {{{bm, a}, "B A"}, {{c, bm, a}, "C B A"}, {{}, ""}};
  for (const Case& k : cases) {
    const std::string before = ChildNames(b.root());
    // The insert position names the child that the group follows, so keeping its place takes its
    // own index less one. The group is at index 4 here, which gives 3, the index of C.
    CGroupMeasurementData edit(0, IndexOf(group) - 1, As<IAPElement>(group.p), view, root);
    ASSERT_EQ(S_OK, edit.SetMembers(List(k.members)));
    ASSERT_EQ(S_OK, edit.StoreToModel());
    EXPECT_EQ(k.stored, Members(group));
    EXPECT_EQ(before, ChildNames(b.root()));
  }
}

TEST_F(GroupMeasurementTest, ANewGroupGoesAfterTheChildAtTheInsertPosition) {
  int count = 0;
  b.root()->GetNumChildren(&count);
  // Six children give position 5, the last one, so the new group lands at index 6. That is why the
  // old count fetches it below.
  CGroupMeasurementData create(1, count - 1, nullptr, view, root);
  create.SetMembers(List({c, a}));
  ASSERT_EQ(S_OK, create.StoreToModel());
  EXPECT_EQ("Part A A B C G Last Group", ChildNames(b.root()));
  CComPtr<IAPNode> made;
  b.root()->GetChild(count, &made);
  EXPECT_EQ("C A", Members(made));
}

TEST_F(GroupMeasurementTest, AFailingStoreKeepsThePlaceAndTheFormerMembers) {
  // Name and description count like every other write.
  const std::set<std::string> ignored;
  for (int mode : {0, 1}) {
    // The snapshot adds the group's members to the tree text, so a member list left half replaced
    // counts as a change too.
    recordtest::FailEachCall(
        [&]() -> std::function<HRESULT()> {
          // Mode 0 edits the group in place; mode 1 creates one after the child at index 2, which
          // is B.
          auto record = std::make_shared<CGroupMeasurementData>(mode, mode == 0 ? IndexOf(group) - 1 : 2,
                                                                mode == 0 ? As<IAPElement>(group.p).p : nullptr,
                                                                view, root);
          record->SetMembers(List({bm}));
          return [record] { return record->StoreToModel(); };
        },
        [&] { return recordtest::TreeText(b.root()) + " | " + Members(group); }, ignored);
    // The passes that succeed store B alone.
    EXPECT_EQ("B", Members(group)) << mode;
  }
}

}  // namespace
