// The JT pick actor: pick modes, registration, single selection, the part
// node of a path, the view dropping the sink, and listeners that restart
// their pick from a record.
#include "jt/JtPath.h"
#include "pick_fixture.h"

namespace {

using picktest::PickTest;
using picktest::RecordingListener;

struct ModeCase {
  int pickType;
  std::array<int, 5> switches;
  int filter;  // 0: left as it was
};

const ModeCase kModes[] = {
    {1, {1, 1, 0, 0, 0}, 1},  {15, {1, 1, 0, 0, 0}, 1}, {2, {1, 1, 1, 1, 0}, 1},  {3, {1, 1, 1, 1, 0}, 1},
    {4, {0, 0, 1, 1, 0}, 4},  {6, {0, 0, 1, 1, 0}, 4},  {7, {0, 0, 1, 1, 0}, 4},  {8, {0, 0, 1, 1, 0}, 4},
    {10, {0, 0, 1, 1, 0}, 8}, {11, {0, 0, 1, 1, 0}, 8}, {12, {0, 0, 0, 1, 0}, 8}, {13, {0, 0, 0, 1, 0}, 8},
    {14, {0, 0, 0, 1, 0}, 8}, {16, {0, 0, 0, 1, 0}, 8}, {5, {0, 0, 0, 0, 0}, 0},  {42, {0, 0, 0, 0, 0}, 0},
};

TEST_F(PickTest, EachPickTypeSetsItsPickModeAndTurnsSingleSelectionOff) {
  for (const ModeCase& c : kModes) {
    SCOPED_TRACE(c.pickType);
    RecordingListener listener;
    pv->SetPickFilterState(99);
    ASSERT_EQ(1, listener.StartJtPick(c.pickType, view));
    EXPECT_EQ(c.switches, pv->Picking().switches);
    EXPECT_EQ(c.filter ? c.filter : 99, *pv->Picking().filter);
    EXPECT_FALSE(host.View3DOf(handle)->Selection().SingleSelection());
    EXPECT_EQ(1u, pv->JtPickSinks().size());
  }
  // Each listener ended its pick as it went: pick mode 9, selection back on.
  EXPECT_TRUE(pv->JtPickSinks().empty());
  EXPECT_EQ((std::array<int, 5>{0, 0, 0, 0, 1}), pv->Picking().switches);
  EXPECT_EQ(16, *pv->Picking().filter);
  EXPECT_TRUE(host.View3DOf(handle)->Selection().SingleSelection());
}

TEST_F(PickTest, ARefusedSinkIsNoPick) {
  RecordingListener listener;
  host.GetJournal().InjectFault("IProcessViewManager::RegisterPViewJtPickSink", 1, E_FAIL);
  EXPECT_EQ(0, listener.StartJtPick(11, view));
  ASSERT_TRUE(listener.JtActor()) << "the actor stays until the next start";
  EXPECT_FALSE(listener.Jt()->IsRegistered());
  EXPECT_TRUE(pv->JtPickSinks().empty());
  EXPECT_FALSE(pv->Picking().switchesSet) << "nothing else was touched";
  // The next start works.
  EXPECT_EQ(1, listener.StartJtPick(11, view));
  EXPECT_EQ(1u, pv->JtPickSinks().size());
}

TEST_F(PickTest, ANullViewFailsTheBindAndKeepsTheActor) {
  RecordingListener listener;
  EXPECT_EQ(0, listener.StartJtPick(11, nullptr));
  EXPECT_TRUE(listener.JtActor());
  EXPECT_EQ(E_FAIL, listener.JtActor()->EndPick());
  EXPECT_EQ(E_FAIL, listener.JtActor()->DoPick(11));
}

TEST_F(PickTest, TheViewDroppingTheSinkTellsTheListenerOnce) {
  RecordingListener listener;
  ASSERT_EQ(1, listener.StartJtPick(11, view));
  ASSERT_TRUE(SUCCEEDED(pv->ForceUnregisterJtPick()));
  EXPECT_EQ(1, listener.jtEnded);
  EXPECT_FALSE(listener.Jt()->IsRegistered());
  EXPECT_EQ(16, *pv->Picking().filter);
  EXPECT_TRUE(host.View3DOf(handle)->Selection().SingleSelection());
  host.GetJournal().Clear();
  host.GetJournal().Enable(true);
  listener.JtActor()->EndPick();
  host.GetJournal().Enable(false);
  EXPECT_TRUE(host.GetJournal().Names("IProcessViewManager::UnregisterPViewJtPickSink").empty());
}

// A pick another window took over is no longer its to end: the view keeps
// the newer pick's mode and selection.
TEST_F(PickTest, EndingAPickTheViewDroppedLeavesTheNewerPicksMode) {
  RecordingListener tool, sheet;
  ASSERT_EQ(1, tool.StartJtPick(12, view));
  ASSERT_EQ(1, sheet.StartJtPick(1, view));
  EXPECT_EQ(1, tool.jtEnded);
  tool.JtActor()->EndPick();
  EXPECT_EQ(1, *pv->Picking().filter);
  EXPECT_EQ((std::array<int, 5>{1, 1, 0, 0, 0}), pv->Picking().switches);
  EXPECT_FALSE(host.View3DOf(handle)->Selection().SingleSelection());
  EXPECT_EQ(1u, pv->JtPickSinks().size());
}

// Whichever window takes the pick over, the view's selection is as that
// window's pick leaves it: on for an element pick, off for a JT pick.
TEST_F(PickTest, APickTakenOverLeavesTheSelectionToTheNewerPick) {
  for (const bool newerIsJt : {false, true}) {
    SCOPED_TRACE(newerIsJt ? "JT pick" : "element pick");
    RecordingListener tool, sheet;
    ASSERT_EQ(1, tool.StartJtPick(12, view));
    int types[] = {1};
    ASSERT_EQ(1, newerIsJt ? sheet.StartJtPick(1, view) : sheet.StartFeaturePick(types, 1, view));
    EXPECT_EQ(1, tool.jtEnded);
    EXPECT_EQ(!newerIsJt, host.View3DOf(handle)->Selection().SingleSelection());
    tool.JtActor()->EndPick();
    EXPECT_EQ(!newerIsJt, host.View3DOf(handle)->Selection().SingleSelection());
    if (newerIsJt) sheet.JtActor()->EndPick();
    if (!newerIsJt) sheet.FeatureActor()->EndPick();
    EXPECT_TRUE(host.View3DOf(handle)->Selection().SingleSelection());
  }
}

TEST_F(PickTest, NothingHitReachesNoListener) {
  RecordingListener listener;
  ASSERT_EQ(1, listener.StartJtPick(11, view));
  EXPECT_EQ(S_OK, pv->PickNothing());
  EXPECT_TRUE(listener.records.empty());
  EXPECT_TRUE(Boxes().empty());
  CComQIPtr<IAPPViewJtPickSink> sink(listener.JtActor());
  EXPECT_EQ(E_FAIL, sink->NotifyJtPick(nullptr));
}

// Paths: the part node nearest the leaf, else a node flagged 2, else the leaf.
TEST(JtPickActorPath, FindsThePartNodeNearestTheLeaf) {
  struct Node {
    bool part;
    bool flag2;
  };
  struct Case {
    const char* name;
    std::vector<Node> nodes;
    int expected;
  };
  const Case cases[] = {
      {"no part, no flag: the leaf", {{false, false}, {false, false}, {false, false}}, 2},
      {"two parts: the lower", {{false, false}, {true, false}, {true, false}, {false, false}}, 2},
      {"a flag but a part above it", {{true, false}, {false, true}, {false, false}}, 0},
      {"flags only: the lower", {{false, true}, {false, true}, {false, false}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* path = new JtPath;
    std::vector<JtNode*> made;
    for (const Node& n : c.nodes) {
      JtNode* node = n.part ? static_cast<JtNode*>(new ZelPartNode) : new JtGroupNode;
      // Node flag 2 lives in the upper half of the flag word.
      if (n.flag2) node->setFlags(0x2 << 16 | 0x2);
      path->append(node);
      made.push_back(node);
      node->unref();
    }
    EXPECT_EQ(made[c.expected], CJtPickActor::FindPartNode(*path));
    path->unref();
  }
}

TEST(JtPickActorVectors, PerpendicularAndUnitVectors) {
  struct Case {
    std::array<double, 3> v, expected;
  };
  const double r = 1 / std::sqrt(2.0);
  const Case cases[] = {{{0, 0, 1}, {1, 0, 0}}, {{1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}},
                        {{1, 1, 1}, {r, 0, -r}}, {{0, 0, -3}, {1, 0, 0}}};
  for (const Case& c : cases) {
    double out[3];
    ASSERT_EQ(1, CJtPickActor::PerpendicularVector(c.v.data(), out));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(c.expected[i], out[i], 1e-12);
  }
  double out[3] = {7, 7, 7};
  const double zero[3] = {0, 0, 0};
  EXPECT_EQ(0, CJtPickActor::PerpendicularVector(zero, out));
  EXPECT_EQ(0, CJtPickActor::NormalizeVector(zero, out));
  EXPECT_EQ(7, out[0]) << "left as it was";
  const double nan[3] = {std::nan(""), 0, 0};
  EXPECT_EQ(0, CJtPickActor::NormalizeVector(nan, out));
}

// A listener that starts its pick again from inside a record releases the
// actor that is notifying: that actor lives on until the call returns and
// sends nothing more.
TEST_F(PickTest, RestartingThePickFromARecordStopsTheOldPicksRecords) {
  RecordingListener listener;
  ASSERT_EQ(1, listener.StartJtPick(11, view));
  int restarts = 0;
  listener.onResult = [&](const picktest::Record&) {
    if (restarts++ == 0) listener.StartJtPick(11, view);
  };
  pv->ScriptShapes(std::vector<qx::host::ScriptedShape>{});
  pv->PickDisplay(picktest::E(hole));
  EXPECT_EQ("2", listener.Types()) << "the ended pick sent nothing after its first record";
  EXPECT_EQ(1u, pv->JtPickSinks().size());
  // The new pick runs as any other.
  listener.onResult = nullptr;
  listener.Clear();
  pv->PickDisplay(picktest::E(hole));
  EXPECT_EQ("2 1 4 6", listener.Types());
}

// The released actor goes only once its call returns: it must not reset
// the view's pick state the new pick has set by then.
TEST_F(PickTest, APickRestartedFromARecordKeepsItsOwnPickMode) {
  RecordingListener listener;
  ASSERT_EQ(1, listener.StartJtPick(12, view));
  listener.onResult = [&](const picktest::Record&) { listener.StartJtPick(3, view); };
  pv->PickFace(picktest::E(part), pv->Scene().Faces(picktest::E(part)).front().tag);
  ASSERT_TRUE(pv->Picking().filter);
  EXPECT_EQ(1, *pv->Picking().filter);
  EXPECT_EQ((std::array<int, 5>{1, 1, 1, 1, 0}), pv->Picking().switches);
  listener.onResult = nullptr;
  listener.Clear();
  pv->PickFace(picktest::E(part), pv->Scene().Faces(picktest::E(part)).front().tag);
  EXPECT_EQ("3", listener.Types());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(PickTest, EndingThePickFromARecordStopsTheRest) {
  RecordingListener listener;
  ASSERT_EQ(1, listener.StartJtPick(13, view));
  listener.onResult = [&](const picktest::Record& r) {
    if (r.type == 1) listener.JtActor()->EndPick();
  };
  pv->ScriptShapes(std::vector<qx::host::ScriptedShape>{});
  pv->PickDisplay(picktest::E(slot));
  EXPECT_EQ("2 1", listener.Types());
}

}  // namespace
