// The shared store steps of a record, through a record type as small as
// they allow.
#include <new>

#include "com/object.h"
#include "model/CRecordStore.h"
#include "model_fixture.h"

namespace {

using modeltest::As;
using modeltest::Calls;
using modeltest::ChildNames;
using modeltest::ModelTest;
using qx::procmodel::InjectFault;

// A record of a group node: the shared steps and nothing of its own.
class GroupRecord : public CNodeData {
 public:
  GroupRecord(int mode, IAPElement* element, IProcessViewManager* view, IAPElement* parent)
      : CNodeData(0, element, view, parent), m_mode(mode) {
    if (mode == QX_RECORD_EDIT) LoadTexts();
  }
  HRESULT StoreToModel() {
    CRecordStore store(*this, m_mode, CLSID_APGroupNode);
    if (FAILED(store.Begin()) || FAILED(store.WriteTexts()) || FAILED(store.Place())) return E_FAIL;
    store.Commit();
    return S_OK;
  }
  int m_mode;
};

struct RecordStoreTest : ModelTest {
  CComPtr<IAPElement> partElement = As<IAPElement>(part.p);
};

TEST_F(RecordStoreTest, AnEditGoesBackToItsOldPlace) {
  struct Case {
    IAPNode* node;
    const char* insert;
  };
  const Case cases[] = {
      {h1, "IAPDocument::InsertChild(\"Part A\", \"H1x\", -1)\n"},
      {h3, "IAPDocument::InsertChild(\"Part A\", \"H3x\", 1)\n"},
  };
  for (const Case& c : cases) {
    GroupRecord record(QX_RECORD_EDIT, As<IAPElement>(c.node), view, partElement);
    record.SetName(modeltest::NameOf(c.node) + "x");
    StartJournal();
    ASSERT_HRESULT_SUCCEEDED(record.StoreToModel());
    EXPECT_EQ(c.insert, Calls({"IAPDocument::InsertChild"}));
    record.SetName(modeltest::NameOf(c.node).substr(0, 2));
    ASSERT_HRESULT_SUCCEEDED(record.StoreToModel());
    EXPECT_EQ("H1 H2 H3", ChildNames(part));
  }
}

TEST_F(RecordStoreTest, AFailingEditNeverLeavesTheElementDetached) {
  struct Case {
    const char* method;
    HRESULT result;
    const char* name;  // what H2 is called afterwards
  };
  const Case cases[] = {
      {"IAPNode::FindChild", E_FAIL, "H2"},
      {"IAPNode::SetNote", E_FAIL, "New"},
      {"IAPDocument::InsertChild", E_FAIL, "New"},
      {"IAPElement::SetName", S_OK, "H2"},  // ignored: the store goes on
      // Not detached, so putting it back finds it still there.
      {"IAPDocument::RemoveChild", E_FAIL, "New"},
  };
  for (const Case& c : cases) {
    GroupRecord record(QX_RECORD_EDIT, As<IAPElement>(h2.p), view, partElement);
    record.SetName(CString("New"));
    InjectFault(c.method, 1, E_FAIL);
    EXPECT_EQ(c.result, record.StoreToModel()) << c.method;
    qx::procmodel::ClearFaults();
    EXPECT_EQ(std::string("H1 ") + c.name + " H3", ChildNames(part)) << c.method;
    As<IAPElement>(h2.p)->SetName("H2");
  }
}

TEST_F(RecordStoreTest, ACreationAppendsUnderTheParent) {
  GroupRecord record(QX_RECORD_CREATE, nullptr, view, partElement);
  record.SetName(CString("G"));
  record.SetNotes(CString("note"));
  ASSERT_HRESULT_SUCCEEDED(record.StoreToModel());
  EXPECT_EQ("H1 H2 H3 G", ChildNames(part));
  ASSERT_TRUE(record.m_pElement);
  EXPECT_EQ("G", modeltest::NameOf(record.m_pElement));
  CComPtr<IAPElement> first = record.m_pElement;
  ASSERT_HRESULT_SUCCEEDED(record.StoreToModel());
  EXPECT_EQ("H1 H2 H3 G G", ChildNames(part)) << "every store of a creating record makes one more";
  EXPECT_FALSE(record.m_pElement.IsEqualObject(first));
}

TEST_F(RecordStoreTest, AFailedCreationDeletesWhatItMade) {
  for (const char* method : {"IAPNode::SetNote", "IAPDocument::AddChild"}) {
    GroupRecord record(QX_RECORD_CREATE, nullptr, view, partElement);
    record.SetName(CString("G"));
    InjectFault(method, 1, E_FAIL);
    StartJournal();
    EXPECT_EQ(E_FAIL, record.StoreToModel()) << method;
    qx::procmodel::ClearFaults();
    EXPECT_EQ("IAPDocument::DeleteNodeFromProcess(\"G\")\n", Calls({"IAPDocument::DeleteNodeFromProcess"}));
    EXPECT_EQ(nullptr, record.m_pElement.p) << "the record has no element again";
    EXPECT_EQ("H1 H2 H3", ChildNames(part));
  }
}

// A document out of memory: every change it reports throws, as an
// allocation in the model would.
class StarvedSink final : public qx::ComObject<IAPDocEventSink> {
  QX_BEGIN_INTERFACE_MAP(StarvedSink)
  QX_INTERFACE_ENTRY(IAPDocEventSink)
  QX_END_INTERFACE_MAP()
 public:
  HRESULT Notify(unsigned short, IAPElement*, unsigned long, const unsigned char*) override { throw std::bad_alloc(); }
};

// The store runs out of memory and its guard's undo runs out again while
// the first exception unwinds: that exception reaches the caller (no
// terminate), the record has its old element and an edit is back in place.
TEST_F(RecordStoreTest, AnUndoThatRunsOutOfMemoryLetsTheFirstFailureThrough) {
  for (int mode : {QX_RECORD_CREATE, QX_RECORD_EDIT}) {
    SCOPED_TRACE(mode);
    GroupRecord record(mode, mode == QX_RECORD_EDIT ? As<IAPElement>(h2.p).p : nullptr, view, partElement);
    record.SetName(CString("G"));
    CComPtr<IAPElement> before = record.m_pElement;
    CComPtr<StarvedSink> sink = qx::MakeObject<StarvedSink>();
    ASSERT_HRESULT_SUCCEEDED(b.document()->RegisterEventSink(sink));
    EXPECT_THROW(record.StoreToModel(), std::bad_alloc);
    b.document()->UnregisterEventSink(sink);
    EXPECT_EQ(before.p, record.m_pElement.p);
    // The creation's element could not be deleted: it stays under no parent.
    EXPECT_EQ("H1 H2 H3", ChildNames(part));
  }
}

// Without a document or a parent in the process (none, or one deleted
// since the record was made) a store changes nothing: nothing is made.
TEST_F(RecordStoreTest, MissingDocumentOrAParentOutOfTheProcessEndsTheStore) {
  GroupRecord noView(QX_RECORD_CREATE, nullptr, nullptr, partElement);
  EXPECT_EQ(E_FAIL, noView.StoreToModel());
  GroupRecord noParent(QX_RECORD_CREATE, nullptr, view, nullptr);
  GroupRecord editNoParent(QX_RECORD_EDIT, As<IAPElement>(h1.p), view, nullptr);
  GroupRecord createUnderGone(QX_RECORD_CREATE, nullptr, view, partElement);
  GroupRecord editUnderGone(QX_RECORD_EDIT, As<IAPElement>(h1.p), view, partElement);
  EXPECT_EQ(E_FAIL, noParent.StoreToModel());
  EXPECT_EQ(E_FAIL, editNoParent.StoreToModel());
  ASSERT_EQ(S_OK, b.document()->DeleteNodeFromProcess(part));
  StartJournal();
  EXPECT_EQ(E_FAIL, createUnderGone.StoreToModel());
  EXPECT_EQ(E_FAIL, editUnderGone.StoreToModel());
  EXPECT_EQ("", Calls({"IAPDocument::CreateProcessElement", "IAPDocument::RemoveChild", "IAPDocument::InsertChild"}));
  EXPECT_EQ("H1 H2 H3", ChildNames(part));
}

// What left the document is not written into: an edit of an element taken
// out of the process, or one whose part was; a creation under such a part.
TEST_F(RecordStoreTest, NothingIsStoredIntoWhatLeftTheDocument) {
  struct Case {
    const char* what;
    int mode;
    bool partLeaves;  // else the element itself
  };
  const Case cases[] = {
      {"element deleted", QX_RECORD_EDIT, false},
      {"its part deleted", QX_RECORD_EDIT, true},
      {"created under a deleted part", QX_RECORD_CREATE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CComPtr<IAPNode> feature = b.Hole(part, "Kept", {3, 0, 0}, {0, 0, 1}, 1, 5);
    GroupRecord record(c.mode, c.mode == QX_RECORD_EDIT ? As<IAPElement>(feature.p) : nullptr, view, partElement);
    record.SetName(CString("Stored"));
    ASSERT_HRESULT_SUCCEEDED(b.document()->DeleteNodeFromProcess(c.partLeaves ? part.p : feature.p));
    const std::string before = ChildNames(part);
    StartJournal();
    EXPECT_EQ(E_FAIL, record.StoreToModel());
    EXPECT_EQ("", Calls({"IAPDocument::RemoveChild", "IAPDocument::InsertChild", "IAPDocument::AddChild",
                         "IAPDocument::CreateProcessElement", "IAPElement::SetName"}));
    EXPECT_EQ(before, ChildNames(part));
    EXPECT_EQ("Kept", modeltest::NameOf(feature));
    if (c.partLeaves) {
      ASSERT_HRESULT_SUCCEEDED(b.document()->AddChild(b.root(), part));
    }
  }
}

TEST_F(RecordStoreTest, ADefaultFeatureIsPlacedNowhere) {
  GroupRecord record(QX_RECORD_DEFAULT_FEATURE, nullptr, view, nullptr);
  record.SetName(CString("Default"));
  StartJournal();
  ASSERT_HRESULT_SUCCEEDED(record.StoreToModel());
  EXPECT_EQ("", Calls({"IAPDocument::AddChild", "IAPDocument::InsertChild"}));
  ASSERT_TRUE(record.m_pElement);
  EXPECT_EQ("Default", modeltest::NameOf(record.m_pElement));
}

// The two placements after a given child: only the second moves an edit.
enum class Placement { kCreationAfter, kAlwaysAfter };
struct PlacementCase {
  Placement placement;
  int mode;
  const char* children;  // the part's children after storing H3x (edit) or G (creation) after child 0
};

struct RecordPlacementTest : RecordStoreTest, ::testing::WithParamInterface<PlacementCase> {};

TEST_P(RecordPlacementTest, PlacesAfterTheChildOnlyWhatItSaysItDoes) {
  const PlacementCase& c = GetParam();
  const bool edit = c.mode == QX_RECORD_EDIT;
  GroupRecord record(c.mode, edit ? As<IAPElement>(h3.p).p : nullptr, view, partElement);
  record.SetName(CString(edit ? "H3x" : "G"));
  CRecordStore store(record, c.mode, CLSID_APGroupNode);
  ASSERT_HRESULT_SUCCEEDED(store.Begin());
  ASSERT_HRESULT_SUCCEEDED(store.WriteTexts());
  ASSERT_HRESULT_SUCCEEDED(c.placement == Placement::kCreationAfter ? store.PlaceCreationAfter(0)
                                                                     : store.PlaceAlwaysAfter(0));
  store.Commit();
  EXPECT_EQ(c.children, ChildNames(part));
}

INSTANTIATE_TEST_SUITE_P(
    EditAndCreation, RecordPlacementTest,
    ::testing::Values(PlacementCase{Placement::kCreationAfter, QX_RECORD_EDIT, "H1 H2 H3x"},
                      PlacementCase{Placement::kAlwaysAfter, QX_RECORD_EDIT, "H1 H3x H2"},
                      PlacementCase{Placement::kCreationAfter, QX_RECORD_CREATE, "H1 G H2 H3"},
                      PlacementCase{Placement::kAlwaysAfter, QX_RECORD_CREATE, "H1 G H2 H3"}));

}  // namespace
