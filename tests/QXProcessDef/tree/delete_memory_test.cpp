// Delete Points and the deletion of a multiple selection run out of memory
// at each of their allocations in turn: each is whole or leaves the view
// and its save as they were, every point or node still there. The
// system's memory is this program's own operator new (memory_limit.cpp).
#include <xercesc/util/OutOfMemoryException.hpp>

#include <algorithm>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "common/OutOfMemory.h"
#include "import_files_fixture.h"

namespace {

using qx::afx::Agent;

class EveryDeleteOutOfMemory : public StartDocumentTest {
 protected:
  void SetUp() override {
    StartDocumentTest::SetUp();
    // Process: Base (Face: datum A, Bore, scan points S1..S4, S2 datum B's
    //   feature), Cover (Pin: a position on Base's A), Mount: Pin in Bore
    CComPtr<IAPNode> base = b.Part(nullptr, "Base");
    CComPtr<IAPNode> face = b.Plane(base, "Face", {0, 0, 0}, {0, 0, 1}, 10, 10);
    CComPtr<IAPDrf> frame = b.Drf(base, "A", {b.Datum(base, "A", {face})});
    CComPtr<IAPNode> bore = b.Hole(base, "Bore", {1, 1, 0}, {0, 0, -1}, 1, 5);
    for (int i = 1; i <= 4; ++i) {
      CComPtr<IAPNode> point = b.Point(base, ("S" + std::to_string(i)).c_str(), {1.0 * i, 0, 0}, {0, 0, 1});
      ASSERT_EQ(S_OK, As<IAPPointFeature2>(point.p)->SetScanPoint());
      if (i == 2) b.Datum(base, "B", {point});
    }
    CComPtr<IAPNode> cover = b.Part(nullptr, "Cover");
    CComPtr<IAPNode> pin = b.Pin(cover, "Pin", {1, 1, 0}, {0, 0, 1}, 0.9, 5);
    b.GdtTolerance(pin, "Pin Position", 3, 0.1, frame);
    b.Constraint(b.AssemblyOperation(nullptr, "Mount"), 2, {pin}, {bore});
    SaveStart();
  }
  // A command as the menus run it, its question answered OK, with memory
  // running out from allocation at on (0: it does not): memory that runs
  // out ends it with the box, or past it.
  void Run(const std::function<void()>& command, long long at = 0) {
    Agent().ScriptDialog({"Are you sure?", {{qx::afx::DialogAction::Press, IDOK}}});
    if (at > 0) qxtest::LimitMemoryFrom(at);
    try {
      qx::RunCommand(command);
    } catch (const std::bad_alloc&) {
    } catch (const xercesc::OutOfMemoryException&) {
    }
    qxtest::UnlimitMemory();
    Agent().DropAnswers();
    Agent().TakeCommandFailure();
  }
};

TEST_F(EveryDeleteOutOfMemory, EachIsWholeOrLeavesTheDocumentAsItWas) {
  const struct {
    const char* name;
    std::function<void(CQXProcessTreeCtrl&)> command;
    std::vector<const char*> gone;
  } cases[] = {
      {"Delete Points, one of them a datum's feature",
       [this](CQXProcessTreeCtrl& tree) { tree.OnDeleteScanPoints(Find("Process/Base")); },
       {"Process/Base/S1", "Process/Base/S2", "Process/Base/S4"}},
      {"Delete Multiple of a part, a feature and a point",
       [this](CQXProcessTreeCtrl& tree) {
         tree.OnSelectIndividualElements();
         for (const char* path : {"Process/Base", "Process/Cover/Pin", "Process/Base/S3"})
           tree.AddToMultipleSelection(Find(path));
         tree.OnDeleteMultipleSelection();
       },
       {"Process/Base", "Process/Cover/Pin"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reopen();
    const Shown before = Now();
    long long allocations = 0;
    {
      const qxtest::CountMark mark;
      Run([&] { c.command(Tree()); });
      allocations = mark.Taken();
    }
    for (const char* path : c.gone) ASSERT_FALSE(Find(path)) << path;
    const Shown whole = Now();
    ASSERT_NE(before, whole);
    int stopped = 0;
    // Each allocation in turn: a failure in the telling of one node of
    // several must not leave the others untold.
    const long long step = std::max<long long>(1, allocations / 4000);
    for (long long at = 1; at <= allocations + step; at += step) {
      Reopen();
      Run([&] { c.command(Tree()); }, at);
      const Shown now = Now();
      const bool gone = std::none_of(c.gone.begin(), c.gone.end(), [&](const char* path) { return Find(path); });
      stopped += gone ? 0 : 1;
      EXPECT_EQ(gone ? whole : before, now) << "from allocation " << at << " of " << allocations;
    }
    EXPECT_GT(stopped, 0);
  }
}

}  // namespace
