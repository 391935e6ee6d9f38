// The part and fixture record: what a load reads, how a link is split into
// the JT file name and the search path, what a store writes in each mode,
// and that a store failing at any call leaves the tree as it was.
#include "com/bstr.h"
#include "com/creation.h"
#include "frame_fixture.h"
#include "model/CPartData.h"
#include "records_fixture.h"

namespace {

using modeltest::As;
using modeltest::ChildNames;
using modeltest::ModelTest;

// Reads a string property by its key. The text "(absent)" tells a property that is missing from
// one that is there with an empty value, a difference the test of a new part depends on.
std::string Property(IAPNode* node, const char* key, long* persistent = nullptr) {
  CComPtr<IAPPropertyKey> k;
  QORCoCreateInstance(CLSID_APPropertyKey, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPropertyKey,
                      reinterpret_cast<void**>(&k));
  k->SetKey(key);
  CComPtr<IAPProperty> p;
  if (FAILED(As<IAPElement>(node)->GetProperty(k, &p))) return "(absent)";
  if (persistent) p->GetPersistanceFlag(persistent);
  char buffer[4096] = {};
  As<IAPStringProperty>(p.p)->GetValue(buffer, sizeof buffer);
  return buffer;
}

void SetProperty(IAPNode* node, const char* key, const std::string& value) {
  CComPtr<IAPPropertyKey> k;
  QORCoCreateInstance(CLSID_APPropertyKey, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPropertyKey,
                      reinterpret_cast<void**>(&k));
  k->SetKey(key);
  CComPtr<IAPStringProperty> v;
  QORCoCreateInstance(CLSID_APStringProperty, nullptr, CLSCTX_INPROC_SERVER, IID_IAPStringProperty,
                      reinterpret_cast<void**>(&v));
  v->SetValue(value.c_str());
  As<IAPElement>(node)->SetProperty(k, v);
}

std::string JtFile(IAPNode* node) {
  char buffer[1024] = {};
  As<IAPPart>(node)->GetJtFileName(buffer, sizeof buffer);
  return buffer;
}

// Adds two siblings behind Part A, so Part B has a neighbour on both sides and a change of its
// place shows in the child names.
struct PartDataTest : ModelTest {
  CComPtr<IAPNode> root = b.root();
  CComPtr<IAPElement> rootElement = As<IAPElement>(root.p);
  CComPtr<IAPNode> second = b.Part(nullptr, "Part B", "b.jt");
  CComPtr<IAPNode> third = b.Fixture(nullptr, "Fix C", "c.jt");
};

TEST(PartLink, SplitsAtTheLastSeparator) {
  struct Case {
    const char* link;
    const char* file;
    const char* entry;
  };
  // Both kinds of slash count, and the last of either one splits the link: in C:\mixed/sub\b.jt
  // that is the backslash after sub, giving b.jt and C:\mixed/sub\*. The entry keeps the separator
  // and gets a star. Without a separator there is no entry, and with nothing behind it the file
  // name is empty.
  const Case cases[] = {
      {"C:\\parts\\bracket.jt", "bracket.jt", "C:\\parts\\*"},
      {"bracket.jt", "bracket.jt", ""},
      {"C:\\parts\\", "", "C:\\parts\\*"},
      {"/data/parts/bracket.jt", "bracket.jt", "/data/parts/*"},
      {"C:\\mixed/sub\\b.jt", "b.jt", "C:\\mixed/sub\\*"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    CString file, entry;
    SplitPartLink(CString(c.link), &file, &entry);
    EXPECT_EQ(c.file, file.str()) << c.link;
    EXPECT_EQ(c.entry, entry.str()) << c.link;
  }
}

TEST_F(PartDataTest, LoadsWhatThePartHolds) {
  CComPtr<IAPPart> p = As<IAPPart>(second.p);
  p->SetColor(0.25, 0.5, 0.75);
  p->SetTransparency(0.4);
  float two[32] = {};
  // The 32 numbers make two matrices, 0 to 15 and 16 to 31, so the check further down can tell
  // which of them was loaded.
  for (int i = 0; i < 32; ++i) two[i] = static_cast<float>(i);
  p->SetInstanceTransforms(2, two);
  // 3000 characters exceed kJtNameLimit, so the load has to cut this name, while the 400 of the
  // element name and the 1500 of the other part's file name come through whole.
  std::string longName(3000, 'a');
  SetProperty(second, "JtAssemblyFileName", longName);
  SetProperty(second, "JtInstanceName", "bracket.part");
  As<IAPElement>(second.p)->SetName(std::string(400, 'n').c_str());
  As<IAPPart>(third.p)->SetJtFileName(std::string(1500, 'j').c_str());

  CPartData rich(0, As<IAPElement>(second.p), view, rootElement, 0, 0, nullptr, nullptr);
  EXPECT_EQ(400, rich.m_name.GetLength());
  EXPECT_EQ("b.jt", rich.m_linkFile.str());
  EXPECT_EQ(1, rich.m_bColorSet);
  EXPECT_EQ(0.75, rich.m_color[2]);
  EXPECT_EQ(0.4, rich.m_transparency);
  EXPECT_EQ(JtMatrix4<float>(two), rich.m_transform);  // the first placement only
  EXPECT_EQ(std::string(CPartData::kJtNameLimit, 'a'), rich.m_jtAssemblyFileName.str());
  EXPECT_EQ("bracket.part", rich.m_jtInstanceName.str());

  CPartData plain(0, As<IAPElement>(third.p), view, rootElement, 1, 0, nullptr, nullptr);
  EXPECT_EQ(1500, plain.m_linkFile.GetLength());
  EXPECT_EQ(0, plain.m_bColorSet);
  EXPECT_EQ(JtMatrix4<float>(), plain.m_transform);  // no placement: the identity
  EXPECT_EQ("", plain.m_jtAssemblyFileName.str());
  EXPECT_EQ("", plain.m_jtInstanceName.str());

  // In mode 1 there is no element to read, so the record holds its defaults. The fifth argument
  // chooses the kind: 1 gives the name Fixture, 0 gives Part.
  CPartData fresh(1, nullptr, view, rootElement, 1, 0, nullptr, nullptr);
  EXPECT_EQ("Fixture", fresh.m_name.str());
  EXPECT_EQ(1.0, fresh.m_transparency);
  EXPECT_EQ(0, fresh.m_bColorSet);
  EXPECT_EQ("Part", CPartData(1, nullptr, view, rootElement, 0, 0, nullptr, nullptr).m_name.str());
}

TEST_F(PartDataTest, ALoadStopsAtTheFirstFailingCallKeepingWhatItRead) {
  As<IAPPart>(second.p)->SetColor(0.1, 0.2, 0.3);
  SetProperty(second, "JtInstanceName", "inst");
  struct Case {
    const char* method;
    const char* name;
    const char* link;
    int colorSet;
    const char* instance;
  };
  // Two failures of the colour differ: if IsColorSet fails, the load goes on and still reads inst,
  // but if GetColor fails it ends there, leaving the colour unset and the instance name empty. A
  // failing GetProperty counts as an absent property, so only the first of the two names is lost
  // and inst is still read.
  const Case cases[] = {
      {"IAPElement::GetName", "", "", 0, ""},
      {"IAPPart::GetJtFileName", "Part B", "", 0, ""},
      {"IAPPart::IsColorSet", "Part B", "b.jt", 0, "inst"},  // skips the colour only
      {"IAPPart::GetColor", "Part B", "b.jt", 0, ""},
      {"IAPElement::GetProperty", "Part B", "b.jt", 1, "inst"},  // absent: empty, and on
  };
  for (const Case& c : cases) {
    // The fault has to be armed before the record is built, because the constructor does the load.
    qx::procmodel::InjectFault(c.method, 1, E_FAIL);
    CPartData record(0, As<IAPElement>(second.p), view, rootElement, 0, 0, nullptr, nullptr);
    qx::procmodel::ClearFaults();
    EXPECT_EQ(c.name, record.m_name.str()) << c.method;
    EXPECT_EQ(c.link, record.m_linkFile.str()) << c.method;
    EXPECT_EQ(c.colorSet, record.m_bColorSet) << c.method;
    EXPECT_EQ(c.instance, record.m_jtInstanceName.str()) << c.method;
  }
}

TEST_F(PartDataTest, CutsTheJtNamesAtTheirLimit) {
  CPartData record(1, nullptr, view, rootElement, 0, 0, nullptr, nullptr);
  // Over the limit the text is cut, at exactly the limit it is kept whole, and a null pointer
  // gives an empty name.
  record.SetJtAssemblyFileName(std::string(3000, 'x').c_str());
  record.SetJtInstanceName(std::string(CPartData::kJtNameLimit, 'y').c_str());
  EXPECT_EQ(CPartData::kJtNameLimit, record.m_jtAssemblyFileName.GetLength());
  EXPECT_EQ(CPartData::kJtNameLimit, record.m_jtInstanceName.GetLength());
  record.SetJtInstanceName(nullptr);
  EXPECT_EQ("", record.m_jtInstanceName.str());
}

TEST_F(PartDataTest, ANewPartIsWrittenWholeAndAppended) {
  CPartData record(1, nullptr, view, rootElement, 1, 0, nullptr, nullptr);
  // Only fix.jt reaches SetJtFileName in the journal below. The folder goes to the search path
  // instead, and this record was given no tree control to find one.
  record.SetLinkFileName(CString("C:\\parts\\fix.jt"));
  float m[16] = {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1};
  record.SetTransform(JtMatrix4<float>(m));
  // The node is filled completely before AddChild puts it into the tree as the last step, so a
  // failure on the way happens while it is still outside. No colour call appears, since none was
  // set, whereas both JT names are written even when empty, each with its persistence flag.
  EXPECT_EQ(
      "IAPDocument::CreateProcessElement({DEFFC74B-3E5C-4298-8C08-3900EAA70DDC}, "
      "{D1DB02AF-766B-46EF-97B2-071D5EB46A2E})\n"
      "IAPPart2::MakeFixture()\n"
      "IAPElement::SetName(\"Fixture\")\n"
      "IAPElement::SetDescription(\"\")\n"
      "IAPNode::SetNote(\"\")\n"
      "IAPPart::SetJtFileName(\"fix.jt\")\n"
      "IAPPart::SetInstanceTransforms(1)\n"
      "IAPPart::SetTransparency(1)\n"
      "IAPPropertyKey::SetKey(\"JtAssemblyFileName\")\n"
      "IAPStringProperty::SetValue(\"\")\n"
      "IAPProperty::SetPersistanceFlag(1)\n"
      "IAPElement::SetProperty(object, object)\n"
      "IAPPropertyKey::SetKey(\"JtInstanceName\")\n"
      "IAPStringProperty::SetValue(\"\")\n"
      "IAPProperty::SetPersistanceFlag(1)\n"
      "IAPElement::SetProperty(object, object)\n"
      "IAPDocument::AddChild(\"Process\", \"Fixture\")\n",
      recordtest::Changes([&] { EXPECT_EQ(S_OK, record.StoreToModel()); }));
  CComPtr<IAPNode> made = As<IAPNode>(record.m_pElement.p);
  ASSERT_TRUE(made);
  EXPECT_TRUE(As<IAPFixture>(made.p));
  // colorSet starts at 1 and persistent at 0, the opposite of what is expected, so the values have
  // to come from the calls.
  long persistent = 0, colorSet = 1;
  EXPECT_EQ("", Property(made, "JtAssemblyFileName", &persistent));
  EXPECT_EQ(1, persistent);
  EXPECT_EQ("", Property(made, "JtInstanceName"));
  As<IAPPart>(made.p)->IsColorSet(&colorSet);
  EXPECT_EQ(0, colorSet);
  int count = 0;
  float* placements = nullptr;
  As<IAPPart>(made.p)->GetInstanceTransforms(&count, &placements);
  EXPECT_EQ(1, count);
  EXPECT_EQ(JtMatrix4<float>(m), JtMatrix4<float>(placements));
  // The placements come in memory that the caller has to free with CoTaskMemFree, and only after
  // the comparison above has read them.
  CoTaskMemFree(placements);
  EXPECT_EQ("Part A Part B Fix C Fixture", ChildNames(root));
}

TEST_F(PartDataTest, AnEditGoesBackToItsPlaceAndAFixtureStaysOne) {
  // Part B was built as a plain part, but the fifth argument asks for a fixture, so this store
  // also turns the existing node into one.
  CPartData record(0, As<IAPElement>(second.p), view, rootElement, 1, 0, nullptr, nullptr);
  record.SetLinkFileName(CString("plain.jt"));
  record.SetColor(1, 0, 0);
  ASSERT_EQ(S_OK, record.StoreToModel());
  EXPECT_EQ("Part A Part B Fix C", ChildNames(root));
  EXPECT_EQ("plain.jt", JtFile(second));
  EXPECT_TRUE(As<IAPFixture>(second.p));
  double r = 0, g = 1, bl = 1;
  As<IAPPart>(second.p)->GetColor(&r, &g, &bl);
  EXPECT_EQ(1.0, r);

  // The index handed to InsertChild is that of the sibling before the node. Part A is child 0, so
  // it becomes 0 - 1 = -1, which puts it at the front.
  CPartData first(0, As<IAPElement>(part.p), view, rootElement, 0, 0, nullptr, nullptr);
  // Started only now, the journal leaves out the store of Part B above, and a single InsertChild
  // is expected.
  StartJournal();
  ASSERT_EQ(S_OK, first.StoreToModel());
  EXPECT_EQ("IAPDocument::InsertChild(\"Process\", \"Part A\", -1)\n", modeltest::Calls({"IAPDocument::InsertChild"}));
}

TEST_F(PartDataTest, AnEditOfANodeOutsideItsParentFailsBeforeAnyChange) {
  // Inner sits below Part A while the record names the root as parent, so its place among the
  // root's children can't be found. The empty journal shows that this is noticed before the first
  // write, even before the new name.
  CComPtr<IAPNode> elsewhere = b.Part(part, "Inner");
  CPartData record(0, As<IAPElement>(elsewhere.p), view, rootElement, 0, 0, nullptr, nullptr);
  record.SetName(CString("Renamed"));
  EXPECT_EQ("", recordtest::Changes([&] { EXPECT_EQ(E_FAIL, record.StoreToModel()); }));
  EXPECT_EQ("Inner", modeltest::NameOf(elsewhere));
}

TEST_F(PartDataTest, AFailingStoreLeavesTheTreeAsItWas) {
  const std::set<std::string> ignored = {"IAPElement::SetName", "IAPElement::SetDescription", "IAPPart::SetJtFileName",
                                         "IAPPart2::MakeFixture", "IAPElement5::SetIsLibraryElement",
                                         // asked by the model itself while it takes a property
                                         "IAPProperty::GetPersistanceFlag"};
  for (int mode : {0, 1}) {
    recordtest::FailEachCall(
        [&]() -> std::function<HRESULT()> {
          // The temporary smart pointer lives until the end of the whole statement, so the plain
          // pointer taken from it is still valid while the record is being built.
          auto record = std::make_shared<CPartData>(mode, mode == 0 ? As<IAPElement>(second.p).p : nullptr, view,
                                                    rootElement, 1, 0, nullptr, nullptr);
          record->SetLinkFileName(CString("/p/b.jt"));
          // A colour is set so that the colour call takes part in the store as well; without one
          // it would not be made at all.
          record->SetColor(0.5, 0.5, 0.5);
          return [record] { return record->StoreToModel(); };
        },
        [&] { return recordtest::TreeText(root); }, ignored);
  }
}

TEST_F(PartDataTest, ALibraryPartGoesIntoTheLibraryDocumentMarked) {
  qx::procmodel::Builder library("Library");
  // The view of the fixture was opened without a library, so this test opens another one that has
  // both documents.
  ULONG handle = host.OpenView(b.document(), library.document());
  CComPtr<IProcessViewManager> libraryView;
  host.Broker().GetInterface(handle, IID_IProcessViewManager, reinterpret_cast<void**>(&libraryView));
  // The sixth argument, 1, makes this a library part, and the parent is the root of the library
  // and not that of the process.
  CPartData record(1, nullptr, libraryView, As<IAPElement>(library.root()), 0, 1, nullptr, nullptr);
  record.SetName(CString("Lib part"));
  ASSERT_EQ(S_OK, record.StoreToModel());
  EXPECT_EQ("Lib part", ChildNames(library.root()));
  long marked = 0;
  As<IAPElement5>(record.m_pElement.p)->GetIsLibraryElement(&marked);
  EXPECT_EQ(1, marked);
  EXPECT_EQ("Part A Part B Fix C", ChildNames(root));
}

// With the process tree control, a link's folder joins the host's search path.
struct PartWithTreeTest : FrameTest {
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
    documents.emplace_back(b.document());
    handle = host->OpenView(b.document());
    host->ActivateView(handle);
    mgr = ManagerOf(handle);
    // impl is a plain pointer into the object that mgr holds, so it must not be used once mgr has
    // been released.
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(static_cast<IQXProcessDefMgr*>(mgr.p)));
    host->Broker().GetInterface(handle, IID_IProcessViewManager, reinterpret_cast<void**>(&view));
  }
  // Both interface pointers are released before the frame goes down, since the members themselves
  // would be destroyed only after this call.
  void TearDown() override {
    mgr = nullptr;
    view = nullptr;
    FrameTest::TearDown();
  }
  qx::procmodel::Builder b;
  ULONG handle = 0;
  CComPtr<IQXProcessDefMgr> mgr;
  CQXProcessDefMgr* impl = nullptr;
  CComPtr<IProcessViewManager> view;
};

TEST_F(PartWithTreeTest, MergesTheLinksFolderIntoTheSearchPath) {
  struct Case {
    const char* link;
    const char* path;  // the host's search path after the store
  };
  // The path grows from row to row on the same view. The first link adds its folder, the second
  // has none and changes nothing, and the third is appended straight after the star, with no
  // separator between the two entries.
  const Case cases[] = {{"C:\\parts\\bracket.jt", "C:\\parts\\*"},
                        {"bracket.jt", "C:\\parts\\*"},
                        {"/data/jt/", "C:\\parts\\*/data/jt/*"}};
  // An empty path to begin with makes the first row's result independent of the setting the view
  // came with.
  host->View3DOf(handle)->Settings().SetPath("");
  for (const Case& c : cases) {
    // The tree control is handed over as the seventh argument, where the other records in these
    // tests have a null pointer; the search path is merged only with it at hand.
    CPartData record(1, nullptr, view, As<IAPElement>(b.root()), 0, 0, &impl->TreeView()->Tree(), nullptr);
    record.SetLinkFileName(CString(c.link));
    ASSERT_EQ(S_OK, record.StoreToModel()) << c.link;
    EXPECT_EQ(c.path, host->View3DOf(handle)->Settings().FileSearchPath()) << c.link;
  }
}

}  // namespace

namespace {

// The tree's labels under the process root, in item order.
std::string TreeLabels(CQXProcessTreeCtrl& tree) {
  std::string text;
  HTREEITEM root = tree.GetRootItem();
  // Only the direct children of the root are visited, so labels further down don't appear in the
  // text.
  for (HTREEITEM item = tree.GetChildItem(root); item; item = tree.GetNextSiblingItem(item))
    text += (text.empty() ? "" : " ") + std::string(tree.GetItemText(item).str());
  return text;
}

TEST_F(PartWithTreeTest, AnEditedPartKeepsItsPlaceInTheTree) {
  CComPtr<IAPNode> first = b.Part(nullptr, "First");
  b.Part(nullptr, "Second");
  b.Part(nullptr, "Third");
  CQXProcessTreeCtrl& tree = impl->TreeView()->Tree();
  // The three names cover the front, the middle and the end. All use one tree, so an item that
  // slipped out of place in one round would also spoil the following ones.
  for (const char* name : {"First", "Second", "Third"}) {
    CComPtr<IAPNode> node;
    ASSERT_EQ(S_OK, b.document()->GetNodeWithCompoundName((std::string("Process:") + name).c_str(), &node));
    CPartData record(0, As<IAPElement>(node.p), view, As<IAPElement>(b.root()), 0, 0, &tree, nullptr);
    // Nothing in the record was changed, yet a store in mode 0 still inserts the node into its
    // parent again, which is why its place needs checking.
    ASSERT_EQ(S_OK, record.StoreToModel()) << name;
    EXPECT_EQ("First Second Third", TreeLabels(tree)) << name;
  }
}

}  // namespace
