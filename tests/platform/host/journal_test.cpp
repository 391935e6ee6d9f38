/*
 * Tests the journal, which logs named calls and can make a chosen one fail. Enter takes a call's
 * name and arguments and returns S_OK or the fault armed for that name; the entry is kept only
 * while recording is on. The first tests use a bare Journal. The last two go through a Host, where
 * a fault must stop a frame call before it changes anything and logged objects must be named
 * without addresses.
 */
#include "hostimpl/journal.h"

#include <gtest/gtest.h>

#include "fakes.h"
#include "hostimpl/host.h"

namespace {

using qx::host::Journal;

// Differs from E_FAIL, so the tests can tell that the very code armed comes back.
constexpr HRESULT E_BROKEN = QX_HR(0x80040200u);

TEST(Journal, ArmedFaultsFailExactlyTheirCalls) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, HRESULT>> armed;  // (nth, result) on "A::F"
    int calls;
    std::vector<HRESULT> expected;  // per call of A::F
  };
  // Calls are counted from 1, and a name holds one fault at a time: after {1, E_FAIL} and {2,
  // E_BROKEN} the first call passes and only the second fails.
  const Case cases[] = {
      {"first call", {{1, E_FAIL}}, 3, {E_FAIL, S_OK, S_OK}},
      {"third call only", {{3, E_BROKEN}}, 4, {S_OK, S_OK, E_BROKEN, S_OK}},
      {"arming again replaces the earlier fault", {{1, E_FAIL}, {2, E_BROKEN}}, 3, {S_OK, E_BROKEN, S_OK}},
      {"nth below one arms nothing", {{0, E_FAIL}}, 2, {S_OK, S_OK}},
  };
  for (const auto& c : cases) {
    Journal j;
    for (auto [n, hr] : c.armed) j.InjectFault("A::F", n, hr);
    std::vector<HRESULT> got;
    for (int i = 0; i < c.calls; ++i) {
      // Entered before every A::F, so a count shared between names would hit the wrong call.
      EXPECT_EQ(j.Enter("B::G"), S_OK) << c.what << ": another name is never hit";
      got.push_back(j.Enter("A::F"));
    }
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST(Journal, RecordsCallsInOrderWithArguments) {
  Journal j;
  j.Enter("IJWFrameBroker::SetStatusLineText", "before it is on");
  EXPECT_TRUE(j.Calls().empty());
  j.Enable(true);
  // Counting starts here: the call made before recording was on does not count, so "Ready" is the
  // first and the null text the second, which fails.
  j.InjectFault("IJWFrameBroker::SetStatusLineText", 2, E_FAIL);
  j.Enter("IJWFrameBroker::SetStatusLineText", qx::host::FormatArgs(u"Ready"));
  j.Enter("IJWToolBarHost::AddToolBar", qx::host::FormatArgs(7u, 417, 0, u"ZurEru"));
  // The cast gives the null a string type; it is logged as null without quotes.
  j.Enter("IJWFrameBroker::SetStatusLineText", qx::host::FormatArgs(static_cast<const OLECHAR*>(nullptr)));
  j.Record("IJWBrokeredObject::Notify", qx::host::FormatArgs(7u, USHORT{1}, 7u));

  // A result is written only for the failed call, as the hex value of E_FAIL.
  EXPECT_EQ(j.Text(),
            "IJWFrameBroker::SetStatusLineText(\"Ready\")\n"
            "IJWToolBarHost::AddToolBar(7, 417, 0, \"ZurEru\")\n"
            "IJWFrameBroker::SetStatusLineText(null) -> 0x80004005\n"
            "IJWBrokeredObject::Notify(7, 1, 7)\n");
  // The argument is a name prefix; repeated calls are each listed.
  EXPECT_EQ(j.Names("IJWFrameBroker::"),
            (std::vector<std::string>{"IJWFrameBroker::SetStatusLineText", "IJWFrameBroker::SetStatusLineText"}));
}

TEST(Journal, FaultsApplyWhileRecordingIsOff) {
  Journal j;
  j.Enable(true);
  j.Enable(false);
  j.InjectFault("A::F", 1, E_FAIL);
  EXPECT_EQ(j.Enter("A::F"), E_FAIL);
  EXPECT_TRUE(j.Calls().empty());
}

// A failing host call changes nothing and clears its out-parameters.
TEST(Journal, InjectedFailureLeavesHostStateUnchanged) {
  qx::host::Host host;
  IJWFrameBroker2* frame = &host.Frame();
  // The fault goes by the name IJWFrameBroker although the call below is made through
  // IJWFrameBroker2.
  host.GetJournal().InjectFault("IJWFrameBroker::CreateSecondaryWindow", 2, E_BROKEN);

  ULONG key = 99;
  EXPECT_EQ(frame->CreateSecondaryWindow(1, 1, 3, u"First", 337, &key, u"First", 0), S_OK);
  ULONG first = key;
  // Set to nonzero again so that the clearing by the failed call shows.
  key = 99;
  EXPECT_EQ(frame->CreateSecondaryWindow(1, 1, 3, u"Second", 337, &key, u"Second", 0), E_BROKEN);
  EXPECT_EQ(key, 0u);
  ASSERT_EQ(host.Frame().SecondaryWindows().size(), 1u);
  EXPECT_EQ(host.Frame().SecondaryWindows()[0].key, first);
  // The fault hit only the second call. The third succeeds, leaving two windows, First and Third.
  EXPECT_EQ(frame->CreateSecondaryWindow(1, 1, 3, u"Third", 337, &key, u"Third", 0), S_OK);
  EXPECT_EQ(host.Frame().SecondaryWindows().size(), 2u);
}

// Transcripts must not depend on addresses: elements go by name, other
// objects are numbered, or everything is named by the describer the host
// program sets.
TEST(Journal, ObjectArgumentsAreDescribedWithoutAddresses) {
  qx::host::Host host;
  IProcessViewManager* view = host.View(host.AddView());
  CComPtr<IAPElement> e1 = hosttest::MakeElement("Hole 1");
  CComPtr<hosttest::RecordingSinks> s1 = qx::MakeObject<hosttest::RecordingSinks>();
  CComPtr<hosttest::RecordingSinks> s2 = qx::MakeObject<hosttest::RecordingSinks>();
  view->RegisterPViewVisibilitySink(s2);  // before the journal is on: numbers nothing
  host.GetJournal().Enable(true);
  view->RegisterPViewVisibilitySink(s1);
  // Numbers go by first appearance in the journal, so s2 becomes #2 here despite its earlier
  // registration, and s1 is still #1 when it is unregistered.
  view->RegisterPViewVisibilitySink(s2);
  view->UnregisterPViewVisibilitySink(s1);
  view->CreatePDocElementAnn(e1);
  // Asked through another of its interfaces, an element keeps its name.
  view->AnimateStepByStepInit(CComQIPtr<IAPGeometryNode>(e1.p));
  // Affects only later entries; those already logged keep their names and numbers. A null argument
  // is still written as null, not x.
  host.GetJournal().SetDescriber([](IUnknown*) { return std::string("x"); });
  view->ShowPDocElementAnn(e1);
  view->CreatePDocElementAnn(nullptr);

  EXPECT_EQ(host.GetJournal().Text(),
            "IProcessViewManager::RegisterPViewVisibilitySink(#1)\n"
            "IProcessViewManager::RegisterPViewVisibilitySink(#2)\n"
            "IProcessViewManager::UnregisterPViewVisibilitySink(#1)\n"
            "IProcessViewManager::CreatePDocElementAnn(\"Hole 1\")\n"
            "IProcessViewManager::AnimateStepByStepInit(\"Hole 1\")\n"
            "IProcessViewManager::ShowPDocElementAnn(x)\n"
            "IAPPViewVisibilitySink::NotifyVisible(x)\n"
            "IProcessViewManager::CreatePDocElementAnn(null)\n");
}

}  // namespace
