// The feature pick actor: which picked elements reach the listener, the
// message for the others, ending and dropping the pick.
#include "pick_fixture.h"

namespace feature_pick_actor_test {

namespace {

using picktest::PickTest;
using picktest::RecordingListener;

// The order must match the array named all in the test below, since picked is used as its index:
// kSlotEl is 4 and all[4] is the slot.
enum Kind { kHoleEl, kPinEl, kTaperedPinEl, kTaperedHoleEl, kSlotEl, kTabEl, kTopEl, kPointEl, kPartEl };

struct Case {
  const char* name;
  std::vector<int> types;
  Kind picked;
  // True means the element must reach the listener, false that the error box must appear instead.
  bool accepted;
};

const Case kCases[] = {
    {"a hole for holes", {51}, kHoleEl, true},
    {"a pin for holes", {51}, kPinEl, false},
    {"every type of the edit list", {50, 51, 52, 53, 54, 55, 59, 60}, kTabEl, true},
    {"a plane", {54}, kTopEl, true},
    {"a point", {55}, kPointEl, true},
    {"a tapered hole", {60}, kTaperedHoleEl, true},
    {"a slot for tabs", {52}, kSlotEl, false},
    {"subfeature, general surface and pattern codes accept nothing", {56, 57, 58}, kHoleEl, false},
    {"an empty list", {}, kHoleEl, false},
    {"a part", {50, 51, 52, 53, 54, 55, 59, 60}, kPartEl, false},
};

class FeaturePick : public PickTest, public ::testing::WithParamInterface<Case> {};

// Each case starts a pick with its type list, hands one element straight to the actor's sink and
// checks that just one of two outcomes happened: one picked element and no box, or one box and no
// picked element.
TEST_P(FeaturePick, HandsOnlyListedTypesToTheListener) {
  const Case& c = GetParam();
  IUnknown* const all[] = {hole, pin, taperedPin, taperedHole, slot, tab, top, point, part};
  RecordingListener listener;
  std::vector<int> types = c.types;
  // The empty list has to start as well: a count of 0 still returns 1, and the pick then refuses
  // its element.
  ASSERT_EQ(1, listener.StartFeaturePick(types.data(), static_cast<int>(types.size()), view));
  types.assign(types.size(), 0);  // the actor keeps its own copy
  CComPtr<IAPElement> element = picktest::E(all[c.picked]);
  EXPECT_EQ(S_OK, CComQIPtr<IAPPViewPickSink>(listener.FeatureActor())->NotifyPick(element));
  if (c.accepted) {
    ASSERT_EQ(1u, listener.picked.size());
    EXPECT_EQ(element.p, listener.picked[0]);
    EXPECT_TRUE(Boxes().empty());
  } else {
    EXPECT_TRUE(listener.picked.empty());
    EXPECT_EQ(std::vector<std::string>{"Error: IncorrectPick."}, Boxes());
  }
  // Neither outcome ends the pick, so a wrong element can be followed by another try.
  EXPECT_TRUE(listener.Feature()->IsRegistered());
}

INSTANTIATE_TEST_SUITE_P(Elements, FeaturePick, ::testing::ValuesIn(kCases));

TEST_F(PickTest, AnElementAnsweringTwoListedTypesReachesTheListenerOnce) {
  RecordingListener listener;
  int types[] = {50, 59};
  ASSERT_EQ(1, listener.StartFeaturePick(types, 2, view));
  EXPECT_EQ(50, CFeaturePickActor::AcceptedType(picktest::E(pin), listener.Feature()->Types()));
  // The tapered pin must not be reported once for each list entry it matches, hence the count of
  // 1.
  pv->Pick(picktest::E(taperedPin));
  EXPECT_EQ(1u, listener.picked.size());
}

TEST_F(PickTest, EndingTwiceAndAfterTheViewDroppedThePickUnregistersOnce) {
  RecordingListener listener;
  int types[] = {51};
  ASSERT_EQ(1, listener.StartFeaturePick(types, 1, view));
  // Cleared after the start, so that the journal holds just what the two EndPick calls cause.
  host.GetJournal().Clear();
  host.GetJournal().Enable(true);
  EXPECT_EQ(S_OK, listener.FeatureActor()->EndPick());
  EXPECT_EQ(S_OK, listener.FeatureActor()->EndPick());
  EXPECT_EQ(1u, host.GetJournal().Names("IProcessViewManager::UnregisterPViewPickSink").size());
  EXPECT_TRUE(listener.Feature()->Types().empty());

  ASSERT_EQ(1, listener.StartFeaturePick(types, 1, view));
  host.GetJournal().Clear();
  pv->ForceUnregisterPick();
  // The counter is not reset between the two picks, so 1 also shows that the earlier EndPick calls
  // sent no ended report.
  EXPECT_EQ(1, listener.featureEnded);
  listener.FeatureActor()->EndPick();
  EXPECT_TRUE(host.GetJournal().Names("IProcessViewManager::UnregisterPViewPickSink").empty());
  host.GetJournal().Enable(false);
}

TEST_F(PickTest, ARefusedPickSinkStartsNoFeaturePick) {
  RecordingListener listener;
  int types[] = {51};
  host.GetJournal().InjectFault("IProcessViewManager::RegisterPViewPickSink", 1, E_FAIL);
  EXPECT_EQ(0, listener.StartFeaturePick(types, 1, view));
  EXPECT_FALSE(listener.Feature()->IsRegistered());
  EXPECT_TRUE(pv->PickSinks().empty());
}

TEST_F(PickTest, RestartingTheFeaturePickFromItsCallbackIsSafe) {
  RecordingListener listener;
  int types[] = {51};
  ASSERT_EQ(1, listener.StartFeaturePick(types, 1, view));
  // The start replaces the actor that is making this very call, so that actor has to survive until
  // the callback returns.
  listener.onPicked = [&](IAPElement*) { listener.StartFeaturePick(types, 1, view); };
  pv->Pick(picktest::E(hole));
  EXPECT_EQ(1u, listener.picked.size());
  EXPECT_EQ(1u, pv->PickSinks().size()) << "only the new actor listens";
  // Otherwise the second pick would restart the actor again. The picked list keeps its first
  // entry, which makes the final count 2.
  listener.onPicked = nullptr;
  pv->Pick(picktest::E(hole));
  EXPECT_EQ(2u, listener.picked.size());
}

}  // namespace

}  // namespace feature_pick_actor_test
