// The library window's Cut, Copy, Paste, Insert and the clipboard's
// release, each run out of memory at each of its allocations in turn (a
// stride over them when there are many), from a clipboard empty, holding a
// cut class or a copied group: each is whole, or the window's tree, what
// its Save writes (the id counters with it) and the clipboard are as
// before it, and the host hears that it ran out. A cut class waiting in
// the clipboard is never lost. The system's memory is this program's own
// operator new (memory_limit.cpp).
#include <xercesc/util/OutOfMemoryException.hpp>

#include <algorithm>
#include <functional>
#include <new>
#include <ostream>
#include <set>
#include <string>

#include "common/OutOfMemory.h"
#include "memory_limit.h"
#include "tollib/TolLibResources.h"
#include "tollib_file_fixture.h"

namespace {

using qx::afx::Agent;
using namespace qx::tollib;

class LibraryClipboardMemoryTest : public TolLibFileTest {
 protected:
  void SetUp() override {
    TolLibFileTest::SetUp();
    // M6 the default hole class.
    MakeClass(MakeHolesAndPins().m6, 1, true);
    startProcess = Path("process.pdo");
    startLibrary = Path("library.pdo");
    ASSERT_EQ(S_OK, process->document()->Save(startProcess.c_str()));
    ASSERT_EQ(S_OK, library->Save(startLibrary.c_str()));
  }
  void TearDown() override {
    qxtest::UnlimitMemory();
    d = nullptr;
    TolLibFileTest::TearDown();
  }
  // A fresh view of the start documents with the library window shown.
  void Reopen() {
    ASSERT_TRUE(ReopenView(startProcess, startLibrary));
    d = Window();
    ASSERT_TRUE(d);
  }
  // What the clipboard holds: each node below it with its library link
  // and default mark, and each tolerance's frame as one of the held
  // group's own or another's.
  std::string Held() const {
    IAPNode* top = d->ClipboardNode();
    if (!top) return "empty";
    std::set<IUnknown*> own;
    if (CComPtr<IAPPart> group = qxtest::As<IAPPart>(top)) {
      int frames = 0;
      group->GetNumDrfs(&frames);
      for (int i = 0; i < frames; ++i) {
        CComPtr<IAPDrf> frame;
        group->GetDrf(i, &frame);
        own.insert(qxtest::As<IUnknown>(frame.p).p);
      }
    }
    std::string out;
    std::function<void(IAPNode*, int)> describe = [&](IAPNode* node, int depth) {
      out += std::string(depth, ' ') + qxtest::NameOf(node);
      if (CComPtr<IAPFeature3> feature = qxtest::As<IAPFeature3>(node)) {
        const auto [flag, id] = LinkOf(node);
        long isDefault = 0;
        feature->GetLibraryDefault(&isDefault);
        out += " link " + std::to_string(flag) + ":" + std::to_string(id) + (isDefault ? " default" : "");
        CComPtr<IAPFeature> asFeature = qxtest::As<IAPFeature>(node);
        int count = 0;
        asFeature->GetNumTolerances(&count);
        for (int i = 0; i < count; ++i) {
          CComPtr<IAPTolerance> tolerance;
          asFeature->GetTolerance(i, &tolerance);
          CComPtr<IAPDrf> frame;
          if (CComPtr<IAPGdtTolerance> gdt = qxtest::As<IAPGdtTolerance>(tolerance.p)) gdt->GetDrf(&frame);
          out += frame ? (own.count(qxtest::As<IUnknown>(frame.p).p) ? " [own frame]" : " [other frame]") : " [-]";
        }
      }
      out += "\n";
      int children = 0;
      node->GetNumChildren(&children);
      for (int i = 0; i < children; ++i) {
        CComPtr<IAPNode> child;
        node->GetChild(i, &child);
        describe(child, depth + 1);
      }
    };
    describe(top, 0);
    return out;
  }
  // What the person sees, what the window's Save writes, what the
  // clipboard holds.
  struct State {
    std::string tree, saved, held;
    bool differs;
    bool operator==(const State&) const = default;
    friend void PrintTo(const State& s, std::ostream* out) {
      *out << "differs " << s.differs << "\nheld:\n" << s.held << "tree:\n" << s.tree << "saved:\n" << s.saved;
    }
  };
  State Now() const { return {TreeText(d), Written(d), Held(), d->LibraryDiffers()}; }

  std::string startProcess, startLibrary;
  CTolLibDialog* d = nullptr;
};

TEST_F(LibraryClipboardMemoryTest, EachClipboardCommandIsWholeOrLeavesTheWindowAsItWas) {
  using Step = std::function<void()>;
  const auto on = [this](const char* path, UINT command) { return [this, path, command] { Command(d, path, command); }; };
  const Step nothing = [] {};
  const struct {
    const char* name;
    Step fill, command;
  } cases[] = {
      {"a cut into the empty clipboard", nothing, on("Tolerance Library/Holes/M8", ID_TL_CUT)},
      {"a second cut while a cut class waits", on("Tolerance Library/Holes/M8", ID_TL_CUT),
       on("Tolerance Library/Pins/Dowel", ID_TL_CUT)},
      {"a cut over a copied group", on("Tolerance Library/Holes", ID_TL_COPY),
       on("Tolerance Library/Pins/Dowel", ID_TL_CUT)},
      {"a copy of a group with frames while a cut class waits", on("Tolerance Library/Pins/Dowel", ID_TL_CUT),
       on("Tolerance Library/Holes", ID_TL_COPY)},
      {"a copy over a copy", on("Tolerance Library/Pins", ID_TL_COPY), on("Tolerance Library/Holes/M6", ID_TL_COPY)},
      {"the release of a cut class", on("Tolerance Library/Holes/M8", ID_TL_CUT), [this] { d->ReleaseClipboard(); }},
      {"a copied group pasted on the root", on("Tolerance Library/Holes", ID_TL_COPY),
       on("Tolerance Library", ID_TL_PASTE)},
      {"a cut class pasted into another group", on("Tolerance Library/Holes/M6", ID_TL_CUT),
       on("Tolerance Library/Pins", ID_TL_PASTE)},
      {"a copied class inserted before another", on("Tolerance Library/Holes/M8", ID_TL_COPY),
       on("Tolerance Library/Holes/M6", ID_TL_INSERT_BEFORE)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto prepare = [&] {
      Reopen();
      c.fill();
      ASSERT_EQ(std::vector<std::string>{}, BoxTexts());
      Agent().ClearShown();
    };
    // The loss question answered OK; memory running out from that
    // allocation on (0: it does not).
    // What the host hears of it: "out of memory" for one that stopped,
    // unless it ran out even for the box (the host fails its line for
    // what comes back to it: ran false).
    bool ran = true;
    const auto run = [&](long long at) {
      Agent().AnswerMessageBox(IDOK);
      [[maybe_unused]] const qxtest::LeaksUnchecked unchecked;
      if (at > 0) qxtest::LimitMemoryFrom(at);
      ran = true;
      try {
        qx::RunCommand(c.command);
      } catch (const std::bad_alloc&) {
        ran = false;
      } catch (const xercesc::OutOfMemoryException&) {
        ran = false;
      }
      qxtest::UnlimitMemory();
      Agent().DropAnswers();
      return Agent().TakeCommandFailure();
    };
    prepare();
    const State before = Now();
    long long allocations = 0;
    {
      const qxtest::CountMark mark;
      ASSERT_EQ("", run(0));
      allocations = mark.Taken();
    }
    const State whole = Now();
    ASSERT_NE(before, whole);
    // A command that stops leaves the window as it was: the next runs on in
    // it. Only one that went through is followed by a fresh view (each
    // view opened after another closed gives the commands some allocations
    // more, which would move the stops).
    prepare();
    int stopped = 0, done = 0;
    const long long step = std::max<long long>(1, allocations / 300);
    // On past the count until one goes through: the view the count ran in
    // was an earlier one.
    for (long long at = 1; at <= 2 * allocations + 100; at += step) {
      CComPtr<IAPNode> held = d->ClipboardNode();
      const std::string failure = run(at);
      const State now = Now();
      if (now == whole) {
        ++done;
        if (at > allocations) break;
        prepare();
        continue;
      }
      ++stopped;
      EXPECT_EQ(before, now) << "from allocation " << at << " of " << allocations;
      EXPECT_EQ(held, d->ClipboardNode()) << "from allocation " << at << " of " << allocations;
      if (ran) {
        EXPECT_EQ("out of memory", failure) << "from allocation " << at << " of " << allocations;
      }
      if (now != before) prepare();
    }
    EXPECT_GT(stopped, 0);
    EXPECT_GT(done, 0);
  }
}

}  // namespace
