// The pick listener owns at most one actor of each kind: a start ends the
// running one, and the listener's end ends both.
#include "pick_fixture.h"

namespace {

using picktest::PickTest;
using picktest::RecordingListener;

TEST_F(PickTest, AStartEndsTheRunningPickOfItsKindFirst) {
  RecordingListener listener;
  ASSERT_EQ(1, listener.StartJtPick(11, view));
  CComPtr<IJtPickActor> first = listener.JtActor();
  ASSERT_EQ(1, listener.StartJtPick(8, view));
  EXPECT_NE(first.p, listener.JtActor());
  ASSERT_EQ(1u, pv->JtPickSinks().size());
  EXPECT_FALSE(static_cast<CJtPickActor*>(static_cast<IJtPickActor2*>(first.p))->IsRegistered());
  // Only the new pick hears the next one.
  pv->ScriptShapes(std::vector<qx::host::ScriptedShape>{});
  pv->PickDisplay(picktest::E(top));
  EXPECT_EQ("8", listener.Types());
}

// A view gives its pick to one window at a time, so both kinds run side by
// side in two views.
TEST_F(PickTest, AListenerGoingAwayEndsBothPicks) {
  qx::host::ProcessView* other = host.View(host.OpenView(b.document()));
  {
    RecordingListener listener;
    int types[] = {51};
    ASSERT_EQ(1, listener.StartJtPick(11, other));
    ASSERT_EQ(1, listener.StartFeaturePick(types, 1, view));
    EXPECT_EQ(1u, other->JtPickSinks().size());
    EXPECT_EQ(1u, pv->PickSinks().size());
  }
  EXPECT_TRUE(other->JtPickSinks().empty());
  EXPECT_TRUE(pv->PickSinks().empty());
  // Picks after it left reach nobody.
  pv->PickDisplay(picktest::E(hole));
  other->PickDisplay(picktest::E(hole));
}

TEST_F(PickTest, AListenerThatOverridesNothingIgnoresEveryReport) {
  struct Quiet : CPickListener {};
  Quiet listener;
  int types[] = {51};
  ASSERT_EQ(1, listener.StartJtPick(11, view));
  ASSERT_EQ(1, listener.StartFeaturePick(types, 1, view));
  pv->PickDisplay(picktest::E(hole));
  pv->ForceUnregisterPick();
  pv->ForceUnregisterJtPick();
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
