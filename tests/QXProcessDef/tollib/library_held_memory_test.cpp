// What a library takes in memory while the window's Open reads it, at the
// most, stays within what its reader reckons against the library's budget
// (TolLibHeldMemory), for libraries of each shape: many groups, long
// texts, classes of every kind with their tolerances and datums, classes
// nested in classes; and for the shape most libraries have the reckoning
// is close to it. (The parse's own memory has a bound of its own.) The
// memory is this program's own operator new (memory_limit.cpp).
#include <functional>
#include <string>

#include "memory_limit.h"
#include "tollib_file_fixture.h"

namespace {

using qx::afx::Agent;

class LibraryHeldMemoryTest : public TolLibFileTest {
 protected:
  static constexpr const char* kEmpty =
      "<?xml version=\"1.0\"?>\r\n<!DOCTYPE kyttollib SYSTEM \"tl_standard.dtd\">\r\n"
      "<kyttollib name=\"Tolerance Library\" groupcount=\"0\" holecount=\"0\" pincount=\"0\" planecount=\"0\" "
      "tabcount=\"0\" slotcount=\"0\" pointcount=\"0\">\r\n</kyttollib>\r\n";
  // The most the window's Open of the file takes at once, above what was
  // in use before it.
  static long long PeakOfOpen(CTolLibDialog* d, const std::string& path) {
    qxtest::PeakMark peak;
    Agent().AnswerFileDialog(path);
    EXPECT_TRUE(d->OnOpen(d->RootItem()));
    return peak.Taken();
  }
  // The window shown holding the empty library, read from its file; parse
  // gets the most that read takes, the parse's own memory.
  CTolLibDialog* ShowEmpty() {
    Install();
    Open();
    CTolLibDialog* d = Show();
    if (!d) return nullptr;
    empty = File("empty.xml", kEmpty);
    parse = PeakOfOpen(d, empty);
    return d;
  }
  struct Taken {
    long long peak = 0;
    long long reckoned = 0;
  };
  // The window's library saved as path, then read into the window holding
  // the empty library: the most that read takes, and what its reader
  // reckons. The window holds the empty library again after.
  Taken SavedAndReadAgain(CTolLibDialog* d, const std::string& path) {
    Taken taken;
    Agent().AnswerFileDialog(path);
    EXPECT_TRUE(d->OnSaveAs(d->RootItem()));
    Agent().AnswerFileDialog(empty);
    EXPECT_TRUE(d->OnOpen(d->RootItem()));
    taken.peak = PeakOfOpen(d, path);
    EXPECT_TRUE(Boxes().empty()) << Boxes().front().text;
    EXPECT_FALSE(d->LibraryDiffers());
    CTolLibFile file(d);
    EXPECT_EQ(S_OK, file.Parse(path.c_str()));
    taken.reckoned = static_cast<long long>(file.HeldBytes());
    Agent().AnswerFileDialog(empty);
    EXPECT_TRUE(d->OnOpen(d->RootItem()));
    return taken;
  }

  std::string empty;
  long long parse = 0;
};

TEST_F(LibraryHeldMemoryTest, ALibraryReadTakesNoMoreThanItsReaderReckons) {
  using Make = std::function<void(qx::procmodel::Builder&, IAPNode* group, int i)>;
  const std::string text(2000, 't');
  const std::string euros = [] {
    std::string out;
    for (int i = 0; i < 500; ++i) out += "\xE2\x82\xAC";
    return out;
  }();
  const struct {
    const char* name;
    Make make;  // into each of the groups
  } cases[] = {
      {"empty groups", [](qx::procmodel::Builder&, IAPNode*, int) {}},
      {"groups of long texts",
       [&](qx::procmodel::Builder&, IAPNode* group, int) {
         qxtest::As<IAPElement>(group)->SetDescription(text.c_str());
         qxtest::As<IAPNode>(group)->SetNote(euros.c_str());
       }},
      {"classes of every kind",
       [](qx::procmodel::Builder& lib, IAPNode* group, int i) {
         const std::string n = std::to_string(i);
         CComPtr<IAPDrf> frame = lib.Drf(group, "F", {lib.Datum(group, "A", {}), lib.Datum(group, "B", {})});
         CComPtr<IAPNode> made[] = {
             lib.Hole(group, ("H" + n).c_str(), {0, 0, 0}, {0, 0, 1}, 2, 5),
             lib.Pin(group, ("P" + n).c_str(), {0, 0, 0}, {0, 0, 1}, 2, 5),
             lib.Slot(group, ("S" + n).c_str(), {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10, 2, 3),
             lib.Tab(group, ("T" + n).c_str(), {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10, 2, 3),
             lib.Plane(group, ("F" + n).c_str(), {0, 0, 0}, {0, 0, 1}, 10, 10),
             lib.Point(group, ("X" + n).c_str(), {0, 0, 0}, {0, 0, 1})};
         for (IAPNode* c : made) {
           lib.SizeTolerance(c, "Size", 1, 2);
           lib.GdtTolerance(c, "Pos", 10, 0.1, frame);
           MakeClass(c, 0);
         }
       }},
      {"classes nested in classes",
       [](qx::procmodel::Builder& lib, IAPNode* group, int i) {
         CComPtr<IAPNode> under = group;
         for (int deep = 0; deep < 6; ++deep) {
           under = lib.Point(under, ("X" + std::to_string(i) + "." + std::to_string(deep)).c_str(), {0, 0, 0},
                             {0, 0, 1});
           MakeClass(under, 0);
         }
       }},
  };
  CTolLibDialog* d = ShowEmpty();
  ASSERT_TRUE(d);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 100; ++i) c.make(*lib, lib->Part(lib->root(), ("G" + std::to_string(i)).c_str()), i);
    const Taken taken = SavedAndReadAgain(d, Path(std::string(c.name) + ".xml"));
    EXPECT_LE(taken.peak - parse, taken.reckoned);
  }
}

// Libraries of the shipped library's shape at three sizes, each read and
// then written by the window, the written file read again: the reckoning
// covers the most the read takes at once (beyond the parse's own memory,
// which is that of reading an empty library) and is within 1.2 times it,
// so that the budget refuses only what would take that much.
TEST_F(LibraryHeldMemoryTest, TheReckoningOfALibraryOfHolesIsWithinAFifthOfItsPeak) {
  CTolLibDialog* d = ShowEmpty();
  ASSERT_TRUE(d);
  for (int groups : {10, 20, 40}) {
    SCOPED_TRACE(groups);
    const std::string n = std::to_string(groups);
    Agent().AnswerFileDialog(File("given" + n + ".xml", LibraryOfHoles(groups, 25, 0, true)));
    ASSERT_TRUE(d->OnOpen(d->RootItem()));
    const Taken taken = SavedAndReadAgain(d, Path("written" + n + ".xml"));
    EXPECT_LE(taken.peak - parse, taken.reckoned);
    EXPECT_LE(taken.reckoned, taken.peak * 6 / 5);
  }
}

}  // namespace
