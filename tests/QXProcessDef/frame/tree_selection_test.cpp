// The two selection modes of the process tree: every kind of item marked
// and unmarked comes back with the image the fill gave it, and range
// selection over a run of siblings.
#include <functional>
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "procmodel/journal.h"

namespace {

using qx::procmodel::Builder;

constexpr UINT kSelectIndividual = 33066, kSelectRange = 33062, kCancel = 33063, kDelete = 33064;
constexpr int kMarked = 36;
constexpr int kNo = 376;  // the confirmation's "No"

template <class Itf>
CComPtr<Itf> As(IUnknown* u) {
  CComPtr<Itf> p;
  if (u) u->QueryInterface(qx::iid_of<Itf>(), reinterpret_cast<void**>(&p));
  return p;
}

class TreeSelectionTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
  }
  void TearDown() override {
    mgr = nullptr;
    FrameTest::TearDown();
  }
  void Open(IAPDocument* doc) {
    documents.emplace_back(doc);
    ULONG view = host->OpenView(doc);
    host->ActivateView(view);
    mgr = ManagerOf(view);
    ASSERT_TRUE(mgr);
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(static_cast<IQXProcessDefMgr*>(mgr.p)));
  }
  CQXProcessTreeCtrl& Tree() { return impl->TreeView()->Tree(); }
  HTREEITEM Find(const std::string& path) { return qx::afx::FindTreeItem(Tree().m_hWnd, TreePath(path)); }
  int Image(const std::string& path) {
    int image = -1, selected = -1;
    HTREEITEM item = Find(path);
    EXPECT_TRUE(item) << path;
    if (item) Tree().GetItemImage(item, image, selected);
    return image;
  }
  void Command(UINT id) { Tree().DispatchCommand(Find("Process"), id); }
  void Click(const std::string& path) { ASSERT_TRUE(qx::afx::ClickTreeItem(Tree().m_hWnd, Find(path), false)) << path; }

  CComPtr<IQXProcessDefMgr> mgr;
  CQXProcessDefMgr* impl = nullptr;
};

// Operations made inactive, or with their update mark, before the fill
// (custom operations carry no update mark in the model).
void Deactivate(IAPNode* op) {
  if (CComPtr<IAPOperation2> o = As<IAPOperation2>(op)) o->SetActive(0);
  if (CComPtr<IAPCustomOperation2> c = As<IAPCustomOperation2>(op)) c->SetActive(0);
}
void Flag(IAPNode* op) { As<IAPOperation3>(op)->SetUpdateMark(1); }

// A node of a class the builder has no maker for, under the root.
CComPtr<IAPNode> Make(Builder& b, REFCLSID clsid, const char* name) {
  CComPtr<IAPNode> node;
  b.document()->CreateProcessElement(clsid, IID_IAPNode, reinterpret_cast<void**>(&node));
  As<IAPElement>(node)->SetName(name);
  b.document()->AddChild(b.root(), node);
  return node;
}

CComPtr<IAPNode> Custom(Builder& b, const char* name, int kind) {
  CComPtr<IAPNode> op = Make(b, CLSID_APCustomOperation, name);
  As<IAPCustomOperation>(op)->SetKind(kind);
  return op;
}

CComPtr<IAPNode> Measurement(Builder& b, const char* name) {
  CComPtr<IAPNode> part = b.Part(nullptr, "Gauge", "gauge.jt");
  CComPtr<IAPNode> a = b.Point(part, "A", {0, 0, 0}, {0, 0, 1});
  CComPtr<IAPNode> c = b.Point(part, "B", {1, 0, 0}, {0, 0, 1});
  return b.Measurement(nullptr, name, AP_MEASURE_ABSDISTANCE, {a}, {c}, -1, 1);
}

CComPtr<IAPNode> Feature(Builder& b, const std::function<CComPtr<IAPNode>(IAPNode*)>& make) {
  return make(b.Part(nullptr, "Body", "body.jt"));
}

struct ImageCase {
  const char* name;
  const char* path;  // of the item, below the root
  std::function<void(Builder&)> make;
  int image;  // as the fill shows it
  bool taken = true;  // a kind the deletion run takes, so a click marks it
};

const ImageCase kImages[] = {
    {"assembly", "Process/Sub", [](Builder& b) { b.Assembly(nullptr, "Sub"); }, 1},
    {"part with JT file", "Process/Body", [](Builder& b) { b.Part(nullptr, "Body", "body.jt"); }, 25},
    {"part without JT file", "Process/Body", [](Builder& b) { b.Part(nullptr, "Body"); }, 3},
    {"fixture", "Process/Jig", [](Builder& b) { b.Fixture(nullptr, "Jig", "jig.jt"); }, 2},
    {"fixture without JT file", "Process/Jig", [](Builder& b) { b.Fixture(nullptr, "Jig"); }, 2},
    {"pin", "Process/Body/F",
     [](Builder& b) { Feature(b, [&](IAPNode* p) { return b.Pin(p, "F", {0, 0, 0}, {0, 0, 1}, 1, 2); }); }, 6},
    {"hole", "Process/Body/F",
     [](Builder& b) { Feature(b, [&](IAPNode* p) { return b.Hole(p, "F", {0, 0, 0}, {0, 0, 1}, 1, 2); }); }, 7},
    {"plane", "Process/Body/F",
     [](Builder& b) { Feature(b, [&](IAPNode* p) { return b.Plane(p, "F", {0, 0, 0}, {0, 0, 1}, 1, 1); }); }, 8},
    {"point", "Process/Body/F",
     [](Builder& b) { Feature(b, [&](IAPNode* p) { return b.Point(p, "F", {0, 0, 0}, {0, 0, 1}); }); }, 9},
    {"pattern", "Process/Body/F", [](Builder& b) { Feature(b, [&](IAPNode* p) { return b.Pattern(p, "F", 50); }); },
     31},
    {"assembly operation", "Process/Op", [](Builder& b) { b.AssemblyOperation(nullptr, "Op"); }, 4},
    {"inactive assembly operation", "Process/Op", [](Builder& b) { Deactivate(b.AssemblyOperation(nullptr, "Op")); },
     29},
    {"inactive assembly operation with its mark", "Process/Op",
     [](Builder& b) {
       CComPtr<IAPNode> op = b.AssemblyOperation(nullptr, "Op");
       Deactivate(op);
       Flag(op);
     },
     34},
    {"kinematic operation", "Process/Op", [](Builder& b) { Make(b, CLSID_APKinematicAssemblyOperation, "Op"); },
     39},
    {"inactive kinematic operation", "Process/Op",
     [](Builder& b) { Deactivate(Make(b, CLSID_APKinematicAssemblyOperation, "Op")); }, 38},
    {"inactive kinematic operation with its mark", "Process/Op",
     [](Builder& b) {
       CComPtr<IAPNode> op = Make(b, CLSID_APKinematicAssemblyOperation, "Op");
       Deactivate(op);
       Flag(op);
     },
     40},
    {"custom assembly operation", "Process/Op", [](Builder& b) { Custom(b, "Op", 2); }, 27, false},
    {"inactive custom assembly operation", "Process/Op", [](Builder& b) { Deactivate(Custom(b, "Op", 2)); }, 30,
     false},
    {"measurement operation", "Process/Gap", [](Builder& b) { Measurement(b, "Gap"); }, 5},
    {"measurement operation with its mark", "Process/Gap", [](Builder& b) { Flag(Measurement(b, "Gap")); }, 32},
    {"custom measurement operation", "Process/Op", [](Builder& b) { Custom(b, "Op", 1); }, 26, false},
    {"size tolerance", "Process/Body/F/T",
     [](Builder& b) { b.SizeTolerance(b.Plane(b.Part(nullptr, "Body"), "F", {0, 0, 0}, {0, 0, 1}, 1, 1), "T", 0, 1); },
     13, false},
    {"flatness", "Process/Body/F/T",
     [](Builder& b) { b.GdtTolerance(b.Plane(b.Part(nullptr, "Body"), "F", {0, 0, 0}, {0, 0, 1}, 1, 1), "T", 6, 1); },
     18, false},
    {"group node", "Process/G", [](Builder& b) { b.Group(nullptr, "G"); }, 37, false},
};

class ImageRestore : public TreeSelectionTest, public ::testing::WithParamInterface<ImageCase> {
 protected:
  void SetUp() override {
    TreeSelectionTest::SetUp();
    Builder b;
    GetParam().make(b);
    Open(b.document());
    ASSERT_EQ(Image(GetParam().path), GetParam().image) << "as filled";
    Command(kSelectIndividual);
    Click(GetParam().path);
    ASSERT_EQ(Image(GetParam().path), GetParam().taken ? kMarked : GetParam().image);
    ASSERT_EQ(Tree().IndividualSelection().size(), GetParam().taken ? 1u : 0u);
  }
};

TEST_P(ImageRestore, AClickOnTheMarkTakesItOff) {
  Click("Process");  // the root is never marked: it only moves the selection away
  Click(GetParam().path);
  EXPECT_EQ(Image(GetParam().path), GetParam().image);
  EXPECT_TRUE(Tree().IndividualSelection().empty());
}

TEST_P(ImageRestore, CancelTakesEveryMarkOff) {
  Command(kCancel);
  EXPECT_EQ(Image(GetParam().path), GetParam().image);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ImageRestore, ::testing::ValuesIn(kImages), [](const auto& info) {
  std::string n = info.param.name;
  for (char& c : n)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

// Two fixtures, the first one held by an operation's constraint on its
// seat: deleting it asks, and the answer decides what comes back marked.
class DeclinedDeletion : public TreeSelectionTest, public ::testing::WithParamInterface<int> {};

TEST_P(DeclinedDeletion, GivesTheFixturesTheirIconBack) {
  Builder b;
  CComPtr<IAPNode> jig = b.Fixture(nullptr, "Jig", "jig.jt");
  CComPtr<IAPNode> seat = b.Plane(jig, "Seat", {0, 0, 0}, {0, 0, 1}, 1, 1);
  b.Fixture(nullptr, "Stand", "stand.jt");
  CComPtr<IAPNode> body = b.Part(nullptr, "Body", "body.jt");
  CComPtr<IAPNode> face = b.Plane(body, "Face", {0, 0, 1}, {0, 0, -1}, 1, 1);
  b.Constraint(b.AssemblyOperation(nullptr, "Op"), 1, {face}, {seat});
  Open(b.document());
  Command(kSelectIndividual);
  // Each part is filed at the head of the parts: the jig, clicked last,
  // is asked about first.
  Click("Process/Stand");
  Click("Process/Jig");
  qx::afx::Agent().ScriptDialog({"Are you sure?", {{qx::afx::DialogAction::Press, GetParam()}}});
  Command(kDelete);
  EXPECT_EQ(Image("Process/Jig"), 2);
  // After Cancel the stand is only given its image back; after No it goes.
  if (GetParam() == IDCANCEL) EXPECT_EQ(Image("Process/Stand"), 2);
  else EXPECT_EQ(Find("Process/Stand"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Answers, DeclinedDeletion, ::testing::Values(kNo, IDCANCEL),
                         [](const auto& info) { return info.param == kNo ? "No" : "Cancel"; });

// What a deletion run leaves in the process leaves the selection too, and
// so loses its mark: here a fixture whose references could not be checked.
// While an operation waits on the deletion list its item keeps the mark,
// whatever "Inactive" or an activation walk does to the operation; taken
// off the list it shows the state it was left in, as it does unmarked. One
// an update brought in keeps its update mark: made inactive it shows it, as
// a reopen does.
TEST_F(TreeSelectionTest, InactiveAndActivationWalksLeaveTheMarkShown) {
  struct Case {
    const char* path;
    int active, inactive;
  } cases[] = {{"Process/Mount", 4, 29}, {"Process/Swing", 39, 38}, {"Process/Fitted", 4, 34},
               {"Process/Turned", 39, 40}};
  Builder b;
  b.AssemblyOperation(nullptr, "Mount");
  b.KinematicOperation(nullptr, "Swing");
  for (IAPNode* op : {b.AssemblyOperation(nullptr, "Fitted").p, b.KinematicOperation(nullptr, "Turned").p})
    CComQIPtr<IAPOperation3>(op)->SetUpdateMark(TRUE);
  Open(b.document());
  HTREEITEM root = Find("Process");
  struct Change {
    const char* what;
    std::function<void()> run;
    bool active;  // the operations' state afterwards
  };
  const Change changes[] = {
      {"Inactive", [&] { for (const Case& c : cases) Tree().OnToggleInactive(Find(c.path)); }, false},
      {"activate all", [&] { Tree().ActivateAllOperations(root); }, true},
      {"deactivate all", [&] { Tree().DeactivateAllOperations(root); }, false},
  };
  for (const auto& [what, change, active] : changes) {
    change();
    for (const Case& c : cases) EXPECT_EQ(Image(c.path), active ? c.active : c.inactive) << what << " " << c.path;
  }
  Tree().ActivateAllOperations(root);
  for (const auto& [what, change, active] : changes) {
    Command(kSelectIndividual);
    for (const Case& c : cases) Click(c.path);
    change();
    for (const Case& c : cases) EXPECT_EQ(Image(c.path), kMarked) << what << " " << c.path;
    Command(kCancel);
    for (const Case& c : cases) EXPECT_EQ(Image(c.path), active ? c.active : c.inactive) << what << " " << c.path;
  }
}

TEST_F(TreeSelectionTest, WhatADeletionRunKeepsIsNoLongerMarked) {
  Builder b;
  b.Fixture(nullptr, "Jig", "jig.jt");
  b.Part(nullptr, "Body", "body.jt");
  Open(b.document());
  Command(kSelectIndividual);
  Click("Process/Body");
  Click("Process/Jig");  // filed first, so searched first
  qx::procmodel::InjectFault("IAPElement::GetNumDependents", 1, E_FAIL);
  Command(kDelete);
  qx::procmodel::ClearFaults();
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "Validation failure on data to be deleted.\nThe dependents of \"Jig\" cannot be read (error 0x80004005).");
  // One edit: a search that fails deletes none of them.
  EXPECT_EQ(Image("Process/Jig"), 2);
  ASSERT_NE(Find("Process/Body"), nullptr);
  EXPECT_NE(Image("Process/Body"), kMarked);
}

// A range of tolerances: nothing to delete, nothing to ask, and the marks
// come off.
TEST_F(TreeSelectionTest, DeletingARangeOfTolerancesKeepsThemWithoutAWord) {
  Builder b;
  CComPtr<IAPNode> face = b.Plane(b.Part(nullptr, "Body", "body.jt"), "Face", {0, 0, 0}, {0, 0, 1}, 1, 1);
  b.SizeTolerance(face, "Thick", -0.1, 0.1);
  b.GdtTolerance(face, "Flat", 6, 0.05);
  Open(b.document());
  Command(kSelectRange);
  Click("Process/Body/Face/Thick");
  Click("Process/Body/Face/Flat");
  ASSERT_EQ(Image("Process/Body/Face/Flat"), kMarked);
  Command(kDelete);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Image("Process/Body/Face/Thick"), 13);
  EXPECT_EQ(Image("Process/Body/Face/Flat"), 18);
}

class RangeTest : public TreeSelectionTest {
 protected:
  void SetUp() override {
    TreeSelectionTest::SetUp();
    Builder b;
    b.Part(nullptr, "A", "a.jt");
    b.Fixture(nullptr, "B", "b.jt");
    CComPtr<IAPNode> op = b.AssemblyOperation(nullptr, "C");
    Deactivate(op);
    Flag(op);
    CComPtr<IAPNode> d = b.Part(nullptr, "D", "d.jt");
    b.Plane(d, "Face", {0, 0, 0}, {0, 0, 1}, 1, 1);
    Open(b.document());
    Command(kSelectRange);
  }
  std::vector<std::string> RangeNames() {
    std::vector<std::string> names;
    for (const CComPtr<IAPElement>& e : Tree().RangeSelection()) {
      char name[64] = {};
      e->GetName(name, sizeof name);
      names.emplace_back(name);
    }
    return names;
  }
  std::vector<int> Images() {
    std::vector<int> images;
    for (const char* path : {"Process/A", "Process/B", "Process/C", "Process/D"}) images.push_back(Image(path));
    return images;
  }
};

TEST_F(RangeTest, AnchorThenEndMarksTheRunOfSiblingsBetween) {
  Click("Process/A");
  EXPECT_TRUE(Tree().RangeSelection().empty());  // the anchor alone marks nothing
  Click("Process/C");
  EXPECT_EQ(RangeNames(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Images(), (std::vector<int>{kMarked, kMarked, kMarked, 25}));
  // A collected range stays as it is; further clicks add nothing.
  Click("Process/D");
  EXPECT_EQ(RangeNames().size(), 3u);
  Command(kCancel);
  EXPECT_EQ(Images(), (std::vector<int>{25, 2, 34, 25}));
  EXPECT_TRUE(Tree().RangeSelection().empty());
}

TEST_F(RangeTest, AnEndBeforeTheAnchorIsCollectedBackwards) {
  Click("Process/D");
  Click("Process/B");
  EXPECT_EQ(RangeNames(), (std::vector<std::string>{"D", "C", "B"}));
  EXPECT_EQ(Images(), (std::vector<int>{25, kMarked, kMarked, kMarked}));
}

TEST_F(RangeTest, AnEndAtAnotherLevelIsRefusedAndTheNextClickStartsAgain) {
  Click("Process/A");
  Click("Process/D/Face");
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].text, "Error. Elements must be at same level in tree.");
  EXPECT_TRUE(Tree().RangeSelection().empty());
  EXPECT_EQ(Images(), (std::vector<int>{25, 2, 34, 25}));
  Click("Process/B");
  Click("Process/C");
  EXPECT_EQ(RangeNames(), (std::vector<std::string>{"B", "C"}));
}

}  // namespace
