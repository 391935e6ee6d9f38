// A library Open or Import that runs out of memory anywhere on its way
// does all it says or nothing: the window, its file name, its changed flag
// and its file are as they were, or the new library is there whole under
// its own name. One that did nothing tells the host it ran out of memory.
#include <xercesc/util/OutOfMemoryException.hpp>

#include <algorithm>
#include <new>
#include <ostream>
#include <string>

#include "common/OutOfMemory.h"
#include "memory_limit.h"
#include "tollib_file_fixture.h"

namespace {

using qx::afx::Agent;

class LibraryOpenMemoryTest : public TolLibFileTest {
 protected:
  static std::string Recorded(CTolLibDialog* d) {
    CString name;
    return d->GetLibraryFileName(&name) ? std::string(name.GetString()) : std::string("<none>");
  }
  // What a person sees and what a Save would write.
  struct State {
    std::string tree, text, recorded;
    bool differs;
    bool operator==(const State&) const = default;
    friend void PrintTo(const State& s, std::ostream* out) {
      *out << "recorded " << s.recorded << ", differs " << s.differs << ", " << s.text.size() << " bytes to save, "
           << std::count(s.tree.begin(), s.tree.end(), '\n') << " items";
    }
  };
  static State Now(CTolLibDialog* d) { return {TreeText(d), Written(d), Recorded(d), d->LibraryDiffers()}; }
};

TEST_F(LibraryOpenMemoryTest, AnOpenOrImportThatRunsOutOfMemoryLeavesTheLibraryAsItWas) {
  std::string text = Read(Fixture("sample.xml"));
  text.replace(text.find("name=\"Holes\""), 12, "name=\"Current\"");
  const std::string current = File("x.xml", text);
  const std::string other = File("lib.xml", Read(DataFile("tl_standard.xml")));
  Open();
  CTolLibDialog* d = Show();
  ASSERT_TRUE(d);
  d->SetLibraryFileName(current.c_str());
  ASSERT_TRUE(d->LoadLibraryFile());
  const std::string file = Read(current);
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open ? "Open" : "Import");
    // With memory running out from that allocation on (0: it does not).
    const auto run = [&](long long at) {
      Agent().AnswerFileDialog(other);
      [[maybe_unused]] const qxtest::LeaksUnchecked unchecked;
      if (at > 0) qxtest::LimitMemoryFrom(at);
      struct Lift {
        ~Lift() { qxtest::UnlimitMemory(); }
      } lift;
      // As the window's menu runs it: memory that runs out ends it with
      // the box.
      qx::RunCommand([&] {
        if (open)
          d->OnOpen(d->RootItem());
        else
          d->OnImport(d->RootItem());
      });
    };
    // Back to the current file alone, unchanged.
    const auto reset = [&] {
      Agent().AnswerFileDialog(current);
      if (d->LibraryDiffers()) Agent().AnswerMessageBox(IDNO);  // its changes are not saved
      d->OnOpen(d->RootItem());
    };
    const State start = Now(d);
    long long allocations = 0;
    {
      const qxtest::CountMark mark;
      run(0);
      allocations = mark.Taken();
    }
    const State whole = Now(d);
    ASSERT_NE(start.tree, whole.tree);
    EXPECT_EQ(!open, whole.differs);
    reset();
    // Sixty places spread over the command.
    const long long step = std::max<long long>(1, allocations / 60);
    for (long long at = 1; at <= allocations + step; at += step) {
      const State before = Now(d);
      Agent().ClearShown();
      try {
        run(at);
      } catch (const std::bad_alloc&) {
      } catch (const xercesc::OutOfMemoryException&) {
      }
      // An answer the command did not come to ask for.
      Agent().DropAnswers();
      // What the host hears: a command that did nothing ran out of memory.
      const std::string failure = Agent().TakeCommandFailure();
      const State after = Now(d);
      if (after.tree == whole.tree) {
        EXPECT_EQ(whole.recorded, after.recorded) << "from allocation " << at;
        // Imported, the library differs from its file. Opened, it is the
        // other file's, unless memory ran out before that could be known:
        // then it differs, and a close asks rather than loses it.
        if (!open) {
          EXPECT_TRUE(after.differs) << "from allocation " << at;
        }
        EXPECT_EQ("", failure) << "from allocation " << at;
        reset();
      } else {
        EXPECT_EQ(before, after) << "from allocation " << at;
        EXPECT_EQ("out of memory", failure) << "from allocation " << at;
      }
      EXPECT_EQ(file, Read(current)) << "from allocation " << at;
    }
  }
}

}  // namespace
