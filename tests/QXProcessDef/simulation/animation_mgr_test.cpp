// The animation manager: which commands it enables in which mode, the mode
// toggles and releases as the host sees them, and the simulation runs.
#include <string>

#include "animation_fixture.h"

namespace {

using qx::procmodel::Builder;
using Names = std::vector<std::string>;

// The command dispatcher shows this when a step fails without a message of its own. Steps that do
// show one, such as a failed model Init, are not followed by it, which is why tests compare the
// complete list of boxes.
constexpr const char* kFailed = "Failed to Handle Command in Animation.";

// Process: Plate (part), Sub (assembly: Cover (part)), Place and Mount
// (assembly operations), Gap (measurement). Preferences as a test sets them
// on the root before the view opens.
struct Sample {
  Builder b;
  CComPtr<IAPNode> plate, sub, cover, gap;
  // Cover sits one level down inside Sub, so that work on parts has to go through assemblies too.
  // Gap measures between the two points on Plate and is the measurement the high-low steps need.
  Sample() {
    plate = b.Part(nullptr, "Plate", "plate.jt");
    CComPtr<IAPNode> a = b.Point(plate, "A", {0, 0, 0}, {0, 0, 1});
    CComPtr<IAPNode> c = b.Point(plate, "C", {1, 0, 0}, {0, 0, 1});
    sub = b.Assembly(nullptr, "Sub");
    cover = b.Part(sub, "Cover", "cover.jt");
    b.AssemblyOperation(nullptr, "Place");
    b.AssemblyOperation(nullptr, "Mount");
    gap = b.Measurement(nullptr, "Gap", AP_MEASURE_GAPFLUSH, {a}, {c}, -1, 1);
  }
  // The pointer is also kept in root6, which holds a reference, so the raw pointer returned stays
  // valid as long as the sample does.
  IAPElement6* Root() {
    root6 = CComQIPtr<IAPElement6>(b.root());
    return root6;
  }
  CComPtr<IAPElement6> root6;
};

// Drives the manager through the same two entry points the host uses: UpdateUIHandler for button
// states and HandleMenuCommand for clicks. The sample is built together with the fixture, but its
// view opens just when a test calls OpenSample, so preferences can be set on the root first.
class AnimationMgrTest : public AnimationTest {
 protected:
  void OpenSample() { Open(sample.b.document()); }
  // Starts a mode through its command.
  void Build() {
    // The build command needs a selected element and fails without one. Monte Carlo needs none.
    Select(sample.b.root());
    ASSERT_EQ(anim->HandleMenuCommand(32863), S_OK);
    ASSERT_TRUE(anim->BuildAnimationOn());
  }
  void MonteCarlo() {
    ASSERT_EQ(anim->HandleMenuCommand(32864), S_OK);
    ASSERT_TRUE(anim->MonteCarloOn());
  }
  // High-low works on the model a Monte Carlo run leaves behind. So Monte Carlo is switched on
  // and, by the same command a second time, off again; the model survives that and 32865 can
  // start.
  void HighLow() {
    // A failed ASSERT in a helper just returns from the helper. The wrapper passes the stop on to
    // this function, and the tests do the same with Start.
    ASSERT_NO_FATAL_FAILURE(MonteCarlo());
    ASSERT_EQ(anim->HandleMenuCommand(32864), S_OK);
    ASSERT_EQ(anim->HandleMenuCommand(32865), S_OK);
    ASSERT_TRUE(anim->HighLowOn());
  }
  // The mode "none" matches no branch and leaves everything off. Journal and boxes are cleared at
  // the end, so a test sees just the calls and messages it causes itself.
  void Start(const std::string& mode) {
    if (mode == "build") Build();
    if (mode == "monte carlo") MonteCarlo();
    if (mode == "high-low") HighLow();
    ASSERT_FALSE(HasFatalFailure());
    host->GetJournal().Clear();
    qx::afx::Agent().ClearShown();
  }
  Sample sample;
};

// ---- enabling

struct EnableCase {
  const char* mode;  // "none", "build", "monte carlo", "high-low"
  int command;
  // The exact value expected from a query that starts at 0: 0x01 for an enabled button, 0x11 for
  // the enabled toggle of the running mode, and 0 for a disabled one.
  int flags;
};

class Enabling : public AnimationMgrTest, public ::testing::WithParamInterface<EnableCase> {};

TEST_P(Enabling, FollowsTheModeTable) {
  const EnableCase& c = GetParam();
  OpenSample();
  ASSERT_NO_FATAL_FAILURE(Start(c.mode));
  EXPECT_EQ(State(c.command), c.flags) << c.mode << " " << c.command;
}

// With no mode running, the three mode toggles and 32873 are enabled. 32865 is among them even
// though no model exists yet; pressing it then gives a message. While a mode runs, its own toggle
// stays enabled so that it can be ended, and the other toggles are disabled, so modes cannot
// overlap.
INSTANTIATE_TEST_SUITE_P(
    Table, Enabling,
    ::testing::Values(
        EnableCase{"none", 32863, 0x01}, EnableCase{"none", 32864, 0x01}, EnableCase{"none", 32865, 0x01},
        EnableCase{"none", 32873, 0x01}, EnableCase{"none", 32866, 0}, EnableCase{"none", 32875, 0},
        EnableCase{"none", 32879, 0}, EnableCase{"none", 32915, 0}, EnableCase{"none", 33089, 0},
        EnableCase{"none", 32926, 0},
        EnableCase{"build", 32863, 0x11}, EnableCase{"build", 32864, 0}, EnableCase{"build", 32865, 0},
        EnableCase{"build", 32873, 0}, EnableCase{"build", 32867, 0x01}, EnableCase{"build", 32871, 0x01},
        EnableCase{"build", 32869, 0}, EnableCase{"build", 32879, 0},
        EnableCase{"monte carlo", 32863, 0}, EnableCase{"monte carlo", 32864, 0x11},
        EnableCase{"monte carlo", 32865, 0}, EnableCase{"monte carlo", 32873, 0},
        EnableCase{"monte carlo", 32879, 0x01}, EnableCase{"monte carlo", 32880, 0x01},
        EnableCase{"monte carlo", 32915, 0x01}, EnableCase{"monte carlo", 33089, 0x01},
        EnableCase{"monte carlo", 32926, 0}, EnableCase{"monte carlo", 32875, 0}, EnableCase{"monte carlo", 32867, 0},
        EnableCase{"high-low", 32863, 0}, EnableCase{"high-low", 32864, 0}, EnableCase{"high-low", 32865, 0x11},
        EnableCase{"high-low", 32873, 0}, EnableCase{"high-low", 32875, 0x01}, EnableCase{"high-low", 32876, 0x01},
        EnableCase{"high-low", 32877, 0x01}, EnableCase{"high-low", 32879, 0}, EnableCase{"high-low", 32926, 0}));

TEST_F(AnimationMgrTest, RunDependentButtonsFollowTheModel) {
  // Set to 0 so that a run does not add the mean-shift analysis by itself, which would disable
  // 33089 before the test gets to it.
  sample.Root()->SetMSCWithMCSims(0);
  OpenSample();
  ASSERT_NO_FATAL_FAILURE(MonteCarlo());
  EXPECT_EQ(State(32926), 0);
  ASSERT_EQ(anim->HandleMenuCommand(32880), S_OK);  // one sample
  // The text report needs at least one run: it was disabled before the single sample and is
  // enabled after it.
  EXPECT_EQ(State(32926), 0x01);
  // An analysis the model already has is not offered again. The fake's flags are set by hand, so
  // no real analysis is needed.
  Model()->hlmDone = 1;
  EXPECT_EQ(State(32915), 0);
  Model()->meanShiftDone = 1;
  EXPECT_EQ(State(33089), 0);
  // Without a model the mode stays on, and what needs one is disabled.
  Model()->hlmDone = Model()->meanShiftDone = 0;
  // Both flags were put back to 0 first, so the zeros below come from the model being gone and not
  // from an analysis being done. Running all samples stays enabled even then.
  ASSERT_EQ(anim->NotifyAnimationFreeSim(), S_OK);
  EXPECT_TRUE(anim->MonteCarloOn());
  EXPECT_EQ(State(32915), 0);
  EXPECT_EQ(State(33089), 0);
  EXPECT_EQ(State(32926), 0);
  EXPECT_EQ(State(32879), 0x01);
}

TEST_F(AnimationMgrTest, MeanShiftIsDisabledForPartBasedCorrelatedData) {
  // Must be set before the view opens. Just 33089 is affected; 32915, the other analysis, stays
  // enabled in the same mode.
  sample.Root()->SetSimulationDataSource(6);
  OpenSample();
  ASSERT_NO_FATAL_FAILURE(MonteCarlo());
  EXPECT_EQ(State(33089), 0);
  EXPECT_EQ(State(32915), 0x01);
}

TEST_F(AnimationMgrTest, UnknownCommandsAndSetBitsAreLeftAlone) {
  OpenSample();
  // The handler adds bits to what it is given and clears none. A caller must therefore start from
  // 0, as State does, or an old bit reads as enabled: 0x10 goes in for an unknown command and
  // comes out as 0x10.
  int flags = 0x10;
  EXPECT_EQ(anim->UpdateUIHandler(32905, &flags), S_OK);
  EXPECT_EQ(flags, 0x10);
  flags = 0x01;
  anim->UpdateUIHandler(32875, &flags);  // disabled, but the bit stays
  EXPECT_EQ(flags, 0x01);
  // An unknown command counts as success and reaches neither the view nor the toolbar, so a caller
  // cannot tell from the result that it was ignored.
  EXPECT_EQ(anim->HandleMenuCommand(32905), S_OK);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(AnimationMgrTest, BuildButtonsFollowTheViewsStatusAndAFailingStatusDisablesThem) {
  OpenSample();
  ASSERT_NO_FATAL_FAILURE(Start("build"));
  EXPECT_EQ(State(32866), 0x01);  // explode: not all exploded
  EXPECT_EQ(State(32872), 0);     // nominal: all assembled already
  EXPECT_EQ(State(32870), 0);     // nothing to assemble next
  EXPECT_EQ(State(32868), 0x01);
  // Starting the build leaves everything assembled. Exploding flips all four buttons: there is
  // nothing left to explode, and assembling and the nominal state become possible.
  ASSERT_EQ(anim->HandleMenuCommand(32866), S_OK);  // explode all
  EXPECT_EQ(State(32866), 0);
  EXPECT_EQ(State(32872), 0x01);
  EXPECT_EQ(State(32870), 0x01);
  EXPECT_EQ(State(32868), 0);
  // The buttons ask the view for its status at each query. When that call fails, 32867, enabled in
  // a fresh build, shows as disabled and no error is raised.
  host->GetJournal().InjectFault("IProcessViewManager::AnimateStepByStepGetStatus", 1, E_FAIL);
  EXPECT_EQ(State(32867), 0);
}

// ---- the busy flag

TEST_F(AnimationMgrTest, WhileACommandRunsQueriesShowNothingAndCommandsAreDropped) {
  OpenSample();
  // Neither start value can come from the expected behaviour, so finding 0 and S_OK afterwards
  // also proves that the hook ran.
  int flags = -1;
  HRESULT nested = E_UNEXPECTED;
  // The hook is called from within the model's Init, so it runs in the middle of command 32864. A
  // query and a second command sent from there stand for messages that arrive while the first is
  // still working.
  fake::Model::OnInit() = [&] {
    flags = 0;
    anim->UpdateUIHandler(32864, &flags);
    nested = anim->HandleMenuCommand(32863);
  };
  ASSERT_EQ(anim->HandleMenuCommand(32864), S_OK);
  // The hook is static and captures locals of this test by reference, so it must be removed before
  // they go out of scope.
  fake::Model::OnInit() = nullptr;
  EXPECT_EQ(flags, 0);
  // The nested build command reports success but is dropped: the build mode is not on afterwards.
  // Once the outer command ends, the busy flag is cleared and 32864 shows its mode as running.
  EXPECT_EQ(nested, S_OK);
  EXPECT_FALSE(anim->BuildAnimationOn());
  EXPECT_FALSE(anim->Busy());
  EXPECT_EQ(State(32864), 0x11);
}

// ---- mode toggles against the journal

struct ToggleCase {
  const char* mode;
  int command;
  Names calls;  // on, then off
};

class Toggle : public AnimationMgrTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(Toggle, StartsAndEndsWithTheCallsOfItsMode) {
  const ToggleCase& c = GetParam();
  OpenSample();
  // High-low cannot start without a model, so a Monte Carlo round is made first. Its calls are
  // cleared from the journal below and do not count.
  if (std::string(c.mode) == "high-low") {
    ASSERT_NO_FATAL_FAILURE(MonteCarlo());
    ASSERT_EQ(anim->HandleMenuCommand(32864), S_OK);
  }
  Select(sample.b.root());
  host->GetJournal().Clear();
  const std::vector<UINT> before = Toolbar();
  ASSERT_EQ(anim->HandleMenuCommand(c.command), S_OK);
  // Copied while the mode runs, since the next command takes the group off again. The toolbar must
  // then equal the copy made before the start.
  std::vector<UINT> during = Toolbar();
  ASSERT_EQ(anim->HandleMenuCommand(c.command), S_OK);
  EXPECT_EQ(Calls(), c.calls) << c.mode;
  EXPECT_EQ(Toolbar(), before);
  EXPECT_EQ(std::vector<UINT>(during.begin(), during.begin() + 5), kStaticButtons);
  EXPECT_EQ(during[5], 0u);  // each group starts with a separator, at position 5
  EXPECT_TRUE(Boxes().empty());
}

// Each list holds the calls of switching on followed by those of switching off. Monte Carlo binds
// the model to the view before its Init, and switching off does not unbind it, which is what lets
// high-low start without binding again. The build assembles everything before it frees, so the
// view is not left exploded.
INSTANTIATE_TEST_SUITE_P(
    Modes, Toggle,
    ::testing::Values(
        ToggleCase{"build",
                   32863,
                   {"IProcessViewManager::AnimateStepByStepInit", "IProcessViewManager::AnimateStepByStepSetPrefs",
                    "IJWToolBarHost::AddToolBarButtons", "IProcessViewManager::AnimateStepByStepAssembleAll",
                    "IProcessViewManager::AnimateStepByStepFree", "IJWToolBarHost::RemoveToolBarButtons",
                    "IJWFrameBroker::SetStatusLineText"}},
        ToggleCase{"monte carlo",
                   32864,
                   {"IProcessViewManager::GetProcessDoc", "IProcessViewManager7::SetSkipResultsFlag",
                    "IProcessViewManager::BindIKytSimModel", "IProcessViewManager::AnimateMonteCarloInit",
                    "IProcessViewManager::AnimateMonteCarloNomSim", "IJWToolBarHost::AddToolBarButtons",
                    "IProcessViewManager::AnimateMonteCarloFree", "IJWToolBarHost::RemoveToolBarButtons",
                    "IJWFrameBroker::SetStatusLineText"}},
        ToggleCase{"high-low",
                   32865,
                   {"IProcessViewManager::AnimateHighLowInit", "IJWToolBarHost::AddToolBarButtons",
                    "IProcessViewManager::AnimateHighLowFree", "IJWToolBarHost::RemoveToolBarButtons",
                    "IJWFrameBroker::SetStatusLineText"}}));

// Checks the complete toolbar for each mode in turn. Each mode is ended before the next begins, so
// a group left behind would show up in the following comparison.
TEST_F(AnimationMgrTest, TheButtonGroupsAreTheModesOwn) {
  OpenSample();
  ASSERT_NO_FATAL_FAILURE(Build());
  EXPECT_EQ(Toolbar(), (std::vector<UINT>{32863, 32864, 32865, 0, 32873, 0, 32866, 32867, 32868, 32870, 32871,
                                           32872, 32869}));
  ASSERT_EQ(anim->HandleMenuCommand(32863), S_OK);
  ASSERT_NO_FATAL_FAILURE(MonteCarlo());
  EXPECT_EQ(Toolbar(), (std::vector<UINT>{32863, 32864, 32865, 0, 32873, 0, 32879, 32880, 32915, 33089, 32926}));
  ASSERT_EQ(anim->HandleMenuCommand(32864), S_OK);
  ASSERT_EQ(anim->HandleMenuCommand(32865), S_OK);
  EXPECT_EQ(Toolbar(), (std::vector<UINT>{32863, 32864, 32865, 0, 32873, 0, 32875, 32876, 32877}));
}

TEST_F(AnimationMgrTest, TheBuildAnimatesTheSelectedAssemblyElseTheRoot) {
  OpenSample();
  host->GetJournal().Clear();
  // No selection: the command fails with the dispatcher's message.
  EXPECT_EQ(anim->HandleMenuCommand(32863), E_FAIL);
  EXPECT_EQ(BoxTexts(), Names{kFailed});
  // Sub is an assembly and is animated itself. Plate is a part, so the build falls back to the
  // root, which appears as "Process" in the journal.
  for (auto [selected, animated] : {std::pair{sample.sub.p, "\"Sub\""}, std::pair{sample.plate.p, "\"Process\""}}) {
    Select(selected);
    host->GetJournal().Clear();
    ASSERT_EQ(anim->HandleMenuCommand(32863), S_OK);
    ASSERT_FALSE(host->GetJournal().Calls().empty());
    // Without this flag the loop would pass even if the Init call never came.
    bool seen = false;
    for (const auto& call : host->GetJournal().Calls())
      if (call.name == "IProcessViewManager::AnimateStepByStepInit") {
        EXPECT_EQ(call.args, animated);
        seen = true;
      }
    EXPECT_TRUE(seen);
    // Ends the build so that the same command starts it again in the next round and does not
    // switch it off.
    ASSERT_EQ(anim->HandleMenuCommand(32863), S_OK);
  }
}

TEST_F(AnimationMgrTest, StartingMonteCarloResetsEveryPartOfEveryAssembly) {
  // The first nine numbers are the rotation and the last three the shift, here 5, 6 and 7. Both
  // parts start from this, and after the start both must be back at the identity: Cover as well,
  // although it lies inside Sub.
  const double moved[12] = {0, 1, 0, 1, 0, 0, 0, 0, 1, 5, 6, 7};
  for (IAPNode* part : {sample.plate.p, sample.cover.p}) CComQIPtr<IAPPart>(part)->SetTransformation(moved);
  OpenSample();
  ASSERT_NO_FATAL_FAILURE(MonteCarlo());
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (IAPNode* part : {sample.plate.p, sample.cover.p}) {
    double now[12] = {};
    CComQIPtr<IAPPart>(part)->GetTransformation(now);
    EXPECT_TRUE(std::equal(now, now + 12, identity));
  }
}

TEST_F(AnimationMgrTest, HighLowBeforeAnyModelSaysSoOnce) {
  OpenSample();
  // A refused start is not a failure: the command returns S_OK after its own message, so the
  // dispatcher adds none, and the view is not called at all.
  EXPECT_EQ(anim->HandleMenuCommand(32865), S_OK);
  EXPECT_EQ(BoxTexts(), Names{"Must Initalize Model And Run Sims Before High-Low Animation."});
  EXPECT_FALSE(anim->HighLowOn());
  EXPECT_TRUE(Calls().empty());
}

// A step that fails: one message, the mode stays off, no group is left on
// the toolbar; the model of a failed Monte Carlo start is not kept.
struct StartFault {
  const char* mode;
  int command;
  const char* method;
};

class StartFailure : public AnimationMgrTest, public ::testing::WithParamInterface<StartFault> {};

TEST_P(StartFailure, LeavesTheModeOffWithOneMessage) {
  const StartFault& f = GetParam();
  OpenSample();
  if (std::string(f.mode) == "high-low") {
    ASSERT_NO_FATAL_FAILURE(MonteCarlo());
    ASSERT_EQ(anim->HandleMenuCommand(32864), S_OK);
  }
  Select(sample.b.root());
  qx::afx::Agent().ClearShown();
  // Fails the next call of the method and leaves the others working, so each row stops the start
  // at a different step. Any earlier step has then been carried out and must be undone or
  // harmless.
  host->GetJournal().InjectFault(f.method, 1, E_FAIL);
  EXPECT_EQ(anim->HandleMenuCommand(f.command), E_FAIL) << f.method;
  EXPECT_EQ(BoxTexts(), Names{kFailed}) << f.method;
  EXPECT_FALSE(anim->BuildAnimationOn() || anim->MonteCarloOn() || anim->HighLowOn()) << f.method;
  // The buttons are added late in each start, so this also covers the row where adding them is
  // what fails.
  EXPECT_EQ(Toolbar(), kStaticButtons) << f.method;
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, StartFailure,
    ::testing::Values(StartFault{"build", 32863, "IProcessViewManager::AnimateStepByStepInit"},
                      StartFault{"build", 32863, "IProcessViewManager::AnimateStepByStepSetPrefs"},
                      StartFault{"build", 32863, "IJWToolBarHost::AddToolBarButtons"},
                      StartFault{"monte carlo", 32864, "IProcessViewManager::GetProcessDoc"},
                      StartFault{"monte carlo", 32864, "IProcessViewManager::BindIKytSimModel"},
                      StartFault{"monte carlo", 32864, "IProcessViewManager::AnimateMonteCarloInit"},
                      StartFault{"monte carlo", 32864, "IProcessViewManager::AnimateMonteCarloNomSim"},
                      StartFault{"monte carlo", 32864, "IJWToolBarHost::AddToolBarButtons"},
                      StartFault{"high-low", 32865, "IProcessViewManager::AnimateHighLowInit"},
                      StartFault{"high-low", 32865, "IJWToolBarHost::AddToolBarButtons"}));

// A new model replaces the old one just after its Init has succeeded. Two failures are tried in
// turn, one in Init and one in creating the object, and after both the manager must still hold the
// first model, which high-low could go on using.
TEST_F(AnimationMgrTest, AModelThatCannotBeMadeOrInitialisedSaysSoOnceAndKeepsTheOldOne) {
  OpenSample();
  ASSERT_NO_FATAL_FAILURE(MonteCarlo());
  ASSERT_EQ(anim->HandleMenuCommand(32864), S_OK);
  IKytSimModel* first = anim->Model();
  qx::afx::Agent().ClearShown();
  fake::Arm("Init");
  EXPECT_EQ(anim->HandleMenuCommand(32864), E_FAIL);
  EXPECT_EQ(BoxTexts(), Names{"Failed KytSimModel Initialization."});
  EXPECT_EQ(anim->Model(), first);
  qx::afx::Agent().ClearShown();
  // With the fake's registration gone no object can be created, so the start fails one step
  // earlier than before and gives a different message.
  fake::RevokeModel();
  EXPECT_EQ(anim->HandleMenuCommand(32864), E_FAIL);
  EXPECT_EQ(BoxTexts(), Names{"Failed to Create New KytSimModel."});
  EXPECT_EQ(anim->Model(), first);
  EXPECT_FALSE(anim->MonteCarloOn());
}

// ---- releases

struct ReleaseCase {
  const char* what;
  const char* mode;
  // Picks between two ways of ending. One goes through the mode's normal switching off and then
  // drops the model; the other is the full clean-up, which uses a shorter sequence.
  bool full;  // NotifyAnimationCleanUp, else ReleaseSimulationModel(TRUE)
  Names calls;
};

class Release : public AnimationMgrTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(Release, EndsTheModeAndDropsTheModelInOrder) {
  const ReleaseCase& c = GetParam();
  OpenSample();
  ASSERT_NO_FATAL_FAILURE(Start(c.mode));
  // Both ways must leave the same final state, with no model, no mode and just the static buttons.
  // They differ in the calls on the way there.
  EXPECT_EQ(c.full ? anim->NotifyAnimationCleanUp() : anim->ReleaseSimulationModel(TRUE), S_OK);
  EXPECT_EQ(Calls(), c.calls) << c.what;
  EXPECT_FALSE(anim->HasModel());
  EXPECT_FALSE(anim->BuildAnimationOn() || anim->MonteCarloOn() || anim->HighLowOn());
  EXPECT_EQ(Toolbar(), kStaticButtons);
  // Done twice, nothing is left to do.
  host->GetJournal().Clear();
  // A second release must be harmless, because nothing stops a caller from asking twice. No call
  // may reach the view when mode and model are already gone.
  EXPECT_EQ(c.full ? anim->NotifyAnimationCleanUp() : anim->ReleaseSimulationModel(TRUE), S_OK);
  EXPECT_TRUE(Calls().empty());
}

// The first three rows repeat the off half of each mode's toggle and then unbind the model; the
// build row has no unbinding because it holds no model. The full clean-up unbinds first, does not
// touch the status line, skips assembling the build again, and ends Monte Carlo by
// EndMonteCarloAnimations.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Release,
    ::testing::Values(
        ReleaseCase{"toggles: build",
                    "build",
                    false,
                    {"IProcessViewManager::AnimateStepByStepAssembleAll", "IProcessViewManager::AnimateStepByStepFree",
                     "IJWToolBarHost::RemoveToolBarButtons", "IJWFrameBroker::SetStatusLineText"}},
        ReleaseCase{"toggles: monte carlo",
                    "monte carlo",
                    false,
                    {"IProcessViewManager::AnimateMonteCarloFree", "IJWToolBarHost::RemoveToolBarButtons",
                     "IJWFrameBroker::SetStatusLineText", "IProcessViewManager::BindIKytSimModel"}},
        ReleaseCase{"toggles: high-low",
                    "high-low",
                    false,
                    {"IProcessViewManager::AnimateHighLowFree", "IJWToolBarHost::RemoveToolBarButtons",
                     "IJWFrameBroker::SetStatusLineText", "IProcessViewManager::BindIKytSimModel"}},
        ReleaseCase{"full: build",
                    "build",
                    true,
                    {"IProcessViewManager::AnimateStepByStepFree", "IJWToolBarHost::RemoveToolBarButtons"}},
        ReleaseCase{"full: monte carlo",
                    "monte carlo",
                    true,
                    {"IProcessViewManager::BindIKytSimModel", "IProcessViewManager7::EndMonteCarloAnimations",
                     "IJWToolBarHost::RemoveToolBarButtons"}},
        ReleaseCase{"full: high-low",
                    "high-low",
                    true,
                    {"IProcessViewManager::BindIKytSimModel", "IProcessViewManager::AnimateHighLowFree",
                     "IJWToolBarHost::RemoveToolBarButtons"}}));

struct ReleaseFault {
  const char* mode;
  bool full;
  const char* method;
  // These two record how far the release got: whether the mode flag was still set, and whether the
  // manager still held the model, when the failing step ended it.
  bool modeStillOn;
  bool modelStillHeld;
};

class ReleaseFailure : public AnimationMgrTest, public ::testing::WithParamInterface<ReleaseFault> {};

TEST_P(ReleaseFailure, StopsAtTheFailingStep) {
  const ReleaseFault& f = GetParam();
  OpenSample();
  ASSERT_NO_FATAL_FAILURE(Start(f.mode));
  host->GetJournal().InjectFault(f.method, 1, E_FAIL);
  // The error goes back to the caller and no box is shown, unlike a failure inside a menu command,
  // where the dispatcher reports it.
  EXPECT_EQ(f.full ? anim->NotifyAnimationCleanUp() : anim->ReleaseSimulationModel(TRUE), E_FAIL) << f.method;
  const bool on = anim->BuildAnimationOn() || anim->MonteCarloOn() || anim->HighLowOn();
  EXPECT_EQ(on, f.modeStillOn) << f.mode << " " << f.method;
  EXPECT_EQ(anim->HasModel(), f.modelStillHeld) << f.mode << " " << f.method;
  EXPECT_TRUE(Boxes().empty());
}

// The rows show where the state changes. By toggle, the mode flag is cleared after the buttons are
// removed and before the status line is set: a failure at the buttons leaves the mode on, one at
// the status line finds it off. The model goes last there, so a failing unbind finds it already
// dropped. The full clean-up drops the model first, so its rows end with the mode on and the model
// gone.
INSTANTIATE_TEST_SUITE_P(
    EachStep, ReleaseFailure,
    ::testing::Values(
        ReleaseFault{"build", false, "IProcessViewManager::AnimateStepByStepAssembleAll", true, false},
        ReleaseFault{"build", false, "IProcessViewManager::AnimateStepByStepFree", true, false},
        ReleaseFault{"build", false, "IJWToolBarHost::RemoveToolBarButtons", true, false},
        ReleaseFault{"build", false, "IJWFrameBroker::SetStatusLineText", false, false},
        ReleaseFault{"monte carlo", false, "IProcessViewManager::AnimateMonteCarloFree", true, true},
        ReleaseFault{"monte carlo", false, "IJWToolBarHost::RemoveToolBarButtons", true, true},
        ReleaseFault{"monte carlo", false, "IJWFrameBroker::SetStatusLineText", false, true},
        ReleaseFault{"monte carlo", false, "IProcessViewManager::BindIKytSimModel", false, false},
        ReleaseFault{"high-low", false, "IProcessViewManager::AnimateHighLowFree", true, true},
        ReleaseFault{"high-low", false, "IJWToolBarHost::RemoveToolBarButtons", true, true},
        ReleaseFault{"build", true, "IProcessViewManager::AnimateStepByStepFree", true, false},
        ReleaseFault{"monte carlo", true, "IProcessViewManager::BindIKytSimModel", true, false},
        ReleaseFault{"monte carlo", true, "IProcessViewManager7::EndMonteCarloAnimations", true, false},
        ReleaseFault{"monte carlo", true, "IJWToolBarHost::RemoveToolBarButtons", true, false},
        ReleaseFault{"high-low", true, "IProcessViewManager::AnimateHighLowFree", true, false}));

TEST_F(AnimationMgrTest, ADocumentEventEndsTheModeAndDropsTheModel) {
  OpenSample();
  ASSERT_NO_FATAL_FAILURE(Start("build"));
  // Even renaming a measurement counts as a change to the document. The first call afterwards is
  // the one that assembles everything, so the mode ends the way its own toggle ends it, not by the
  // full clean-up.
  CComQIPtr<IAPElement>(sample.gap.p)->SetName("Gap 2");
  EXPECT_FALSE(anim->BuildAnimationOn());
  EXPECT_EQ(Toolbar(), kStaticButtons);
  ASSERT_FALSE(Calls().empty());
  EXPECT_EQ(Calls().front(), "IProcessViewManager::AnimateStepByStepAssembleAll");
  // The first rename left the manager usable, so a new mode can start at once. The second one
  // shows that the model is dropped too.
  ASSERT_NO_FATAL_FAILURE(MonteCarlo());
  CComQIPtr<IAPElement>(sample.gap.p)->SetName("Gap 3");
  EXPECT_FALSE(anim->MonteCarloOn());
  EXPECT_FALSE(anim->HasModel());
}

TEST_F(AnimationMgrTest, EndingMonteCarloKeepsTheModelForHighLow) {
  OpenSample();
  ASSERT_NO_FATAL_FAILURE(MonteCarlo());
  ASSERT_EQ(anim->HandleMenuCommand(32864), S_OK);
  EXPECT_TRUE(anim->HasModel());
  EXPECT_EQ(State(32865), 0x01);
  // The counters start at 9, so reading 0 shows that the call wrote them. The model exists, but no
  // sample has run and no HLM analysis has been made.
  LONG exists = 0, hlm = 9;
  int runs = 9;
  EXPECT_EQ(anim->CheckSimModelState(&exists, &runs, &hlm), S_OK);
  EXPECT_EQ(exists, 1);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(hlm, 0);
}

// ---- runs

TEST_F(AnimationMgrTest, RunAllRunsThePreferredSamplesThenTheFollowUpsOnce) {
  // Preferences for the run: 40 samples, both analyses afterwards, and no report of build
  // problems, which would add to the boxes and calls.
  sample.Root()->SetNumMCSims(40);
  sample.Root()->SetHLMWithMCSims(1);
  sample.Root()->SetMSCWithMCSims(1);
  sample.Root()->SetSBSAnimShowProbs(0);
  OpenSample();
  ASSERT_NO_FATAL_FAILURE(MonteCarlo());
  // Gives the fake model two values for Gap, so the step that reads the measurement statistics has
  // something to find.
  Model()->stats[fake::Model::Key(sample.gap)] = qx::MakeObject<fake::Stats>();
  Model()->stats[fake::Model::Key(sample.gap)]->values = {0.1, 0.2};
  host->GetJournal().Clear();
  ASSERT_EQ(anim->HandleMenuCommand(32879), S_OK);
  EXPECT_EQ(Model()->samples, 40);
  // The samples come first, since the analyses, reports and icons build on them. The skip flag is
  // asked for right after the samples and decides whether the rest follows.
  EXPECT_EQ(Calls(), (Names{"IProcessViewManager::AnimateMonteCarloSims", "IProcessViewManager7::GetSkipResultsFlag",
                            "IProcessViewManager7::PerformHlmAnalysisWithStatus",
                            "IProcessViewManager8::PerformMeanShiftAnalysis",
                            "IProcessViewManager::InitializeMeasurementReports",
                            "IProcessViewManager::CreateAllMeasIcons"}));
  host->GetJournal().Clear();
  ASSERT_EQ(anim->HandleMenuCommand(32879), S_OK);
  // The second run adds its 40 samples to the first 40. HLM and mean shift are not repeated,
  // because the model already has them, while reports and icons are renewed to take in the new
  // samples.
  EXPECT_EQ(Model()->samples, 80);
  EXPECT_EQ(Calls(), (Names{"IProcessViewManager::AnimateMonteCarloSims", "IProcessViewManager7::GetSkipResultsFlag",
                            "IProcessViewManager::InitializeMeasurementReports",
                            "IProcessViewManager::CreateAllMeasIcons"}));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(AnimationMgrTest, RunAllWithTheSkipFlagOnlyRuns) {
  sample.Root()->SetHLMWithMCSims(1);
  OpenSample();
  ASSERT_NO_FATAL_FAILURE(MonteCarlo());
  // Set after the mode has started, because starting Monte Carlo itself calls SetSkipResultsFlag
  // on the view.
  CComQIPtr<IProcessViewManager7>(host->View(view))->SetSkipResultsFlag(1);
  host->GetJournal().Clear();
  ASSERT_EQ(anim->HandleMenuCommand(32879), S_OK);
  // The problem report that follows asks again, and shows nothing either.
  EXPECT_EQ(Calls(), (Names{"IProcessViewManager::AnimateMonteCarloSims", "IProcessViewManager7::GetSkipResultsFlag",
                            "IProcessViewManager7::GetSkipResultsFlag"}));
  // HLM was asked for in the preferences, yet the flag wins and the analysis did not run.
  EXPECT_EQ(Model()->hlmDone, 0);
  EXPECT_TRUE(Boxes().empty());
}

struct RunFault {
  const char* what;
  int command;
  const char* method;  // the host's, or the fake model's
  HRESULT result;
  const char* box;
  // Together with the next field it separates failures that end the mode and release the model
  // from those that leave both usable for another try.
  bool modelKept;
  bool modeOn;
};

class RunFailure : public AnimationMgrTest, public ::testing::WithParamInterface<RunFault> {};

TEST_P(RunFailure, ShowsOneMessageAndReleasesWhereItMust) {
  const RunFault& f = GetParam();
  sample.Root()->SetHLMWithMCSims(1);
  sample.Root()->SetMSCWithMCSims(1);
  sample.Root()->SetSBSAnimShowProbs(0);
  OpenSample();
  ASSERT_NO_FATAL_FAILURE(MonteCarlo());
  qx::afx::Agent().ClearShown();
  if (std::string(f.method).rfind("I", 0) == 0)
    host->GetJournal().InjectFault(f.method, 1, E_FAIL);
  else
    fake::Arm(f.method);
  EXPECT_EQ(anim->HandleMenuCommand(f.command), f.result) << f.what;
  EXPECT_EQ(BoxTexts(), Names{f.box}) << f.what;
  EXPECT_EQ(anim->HasModel(), f.modelKept) << f.what;
  EXPECT_EQ(anim->MonteCarloOn(), f.modeOn) << f.what;
}

// Failing samples of a full run, or either analysis, release the model and end the mode. A failure
// of the single sample, the icons or the HLM query keeps both. The statistics row is special: it
// shows its own message but the command still returns S_OK, so the dispatcher adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, RunFailure,
    ::testing::Values(
        RunFault{"the samples", 32879, "IProcessViewManager::AnimateMonteCarloSims", E_FAIL,
                 "Failed while Running Simulations.", false, false},
        RunFault{"the HLM follow-up", 32879, "IProcessViewManager7::PerformHlmAnalysisWithStatus", E_FAIL, kFailed,
                 false, false},
        RunFault{"the mean-shift follow-up", 32879, "IProcessViewManager8::PerformMeanShiftAnalysis", E_FAIL, kFailed,
                 false, false},
        RunFault{"the statistics", 32879, "IProcessViewManager::InitializeMeasurementReports", S_OK,
                 "Failed in Reading Measurement Statistics.", true, true},
        RunFault{"the icons", 32879, "IProcessViewManager::CreateAllMeasIcons", E_FAIL, kFailed, true, true},
        RunFault{"whether HLM ran", 32879, "WasHlmAnalysisPerformed", E_FAIL, kFailed, true, true},
        RunFault{"one sample", 32880, "IProcessViewManager::AnimateMonteCarloSims", E_FAIL, kFailed, true, true},
        RunFault{"HLM", 32915, "IProcessViewManager7::PerformHlmAnalysisWithStatus", E_FAIL, kFailed, false, false},
        RunFault{"mean shift", 33089, "IProcessViewManager8::PerformMeanShiftAnalysis", E_FAIL, kFailed, false,
                 false}));

// With build problems shown, a failed run still ends at its own box: no
// problem report follows it.
TEST_F(AnimationMgrTest, AFailedRunEndsTheCommandAfterItsBox) {
  sample.Root()->SetSBSAnimShowProbs(1);
  OpenSample();
  ASSERT_NO_FATAL_FAILURE(MonteCarlo());
  qx::afx::Agent().ClearShown();
  host->GetJournal().InjectFault("IProcessViewManager::AnimateMonteCarloSims", 1, E_FAIL);
  EXPECT_EQ(anim->HandleMenuCommand(32879), E_FAIL);
  EXPECT_EQ(BoxTexts(), Names{"Failed while Running Simulations."});
}

// A display property is no change to what the model simulates.
TEST_F(AnimationMgrTest, TransparencyKeepsTheModeAndTheModel) {
  OpenSample();
  ASSERT_NO_FATAL_FAILURE(MonteCarlo());
  // Changes the part through the document just as the rename does in the test of document events,
  // but here neither the mode nor the model may go.
  CComQIPtr<IAPPart>(sample.plate.p)->SetTransparency(0.5);
  EXPECT_TRUE(anim->MonteCarloOn());
  EXPECT_TRUE(anim->HasModel());
}

TEST_F(AnimationMgrTest, HighLowBeforeHlmSaysThatHlmMustRunFirst) {
  OpenSample();
  ASSERT_NO_FATAL_FAILURE(HighLow());
  // Gap is selected so that the lack of an HLM analysis is the one thing in the way. The commands
  // are enabled in this mode all the same and answer with a message and S_OK.
  Select(sample.gap);
  qx::afx::Agent().ClearShown();
  host->GetJournal().Clear();
  for (int command : {32875, 32876, 32877}) EXPECT_EQ(anim->HandleMenuCommand(command), S_OK) << command;
  EXPECT_EQ(BoxTexts(), (Names{"Please run HLM simulations first.", "Please run HLM simulations first.",
                               "Please run HLM simulations first."}));
  EXPECT_EQ(Calls(), Names{}) << "the view is not asked";
}

TEST_F(AnimationMgrTest, TheTextReportIsDisabledWhileResultsAreSkipped) {
  OpenSample();
  ASSERT_NO_FATAL_FAILURE(MonteCarlo());
  ASSERT_EQ(anim->HandleMenuCommand(32880), S_OK);
  EXPECT_EQ(State(32926), 0x01);
  // Changed on the view while the mode runs, without telling the manager. The next query already
  // shows the button disabled, so the flag is read afresh and not remembered from the start of the
  // mode.
  CComQIPtr<IProcessViewManager7>(host->View(view))->SetSkipResultsFlag(1);
  EXPECT_EQ(State(32926), 0);
}

TEST_F(AnimationMgrTest, TheTextReportIgnoresTheViewsAnswer) {
  OpenSample();
  ASSERT_NO_FATAL_FAILURE(MonteCarlo());
  host->GetJournal().InjectFault("IProcessViewManager::WriteTextReportFile", 1, E_FAIL);
  // Had the injected failure been passed on, the result would be E_FAIL with the dispatcher's box,
  // as for the other commands.
  EXPECT_EQ(anim->HandleMenuCommand(32926), S_OK);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(AnimationMgrTest, HighLowStepsAnimateTheSelectedOrRememberedMeasurement) {
  OpenSample();
  ASSERT_NO_FATAL_FAILURE(HighLow());
  Model()->hlmDone = 1;
  qx::afx::Agent().ClearShown();
  // This has to come before Gap is ever used: a part is selected and no measurement is remembered
  // yet, so the step can do nothing but warn.
  Select(sample.plate);
  EXPECT_EQ(anim->HandleMenuCommand(32876), S_OK);
  EXPECT_EQ(BoxTexts(), Names{"Please Select a Measurement in Tree First."});
  EXPECT_EQ(Boxes()[0].caption, "Warning");
  Model()->hlmDone = 1;
  Select(sample.gap);
  host->GetJournal().Clear();
  anim->HandleMenuCommand(32876);
  // Selecting the part again takes Gap out of the selection. The next step still animates Gap,
  // because the step before it made the manager remember that measurement.
  Select(sample.plate);
  anim->HandleMenuCommand(32875);
  EXPECT_EQ(Calls(), (Names{"IProcessViewManager::AnimateHighLowHighForMeasOp",
                            "IProcessViewManager::AnimateHighLowSimsForMeasOp"}));
  ASSERT_FALSE(host->GetJournal().Calls().empty());
  // The last call names Gap although Plate is selected, which proves that the remembered
  // measurement was used.
  EXPECT_EQ(host->GetJournal().Calls().back().args, "\"Gap\", 3");
}

}  // namespace
