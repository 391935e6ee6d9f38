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
  Install();
  Open();
  CTolLibDialog* d = Show();
  ASSERT_TRUE(d);
  const std::string empty = File("empty.xml", kEmpty);
  const long long parse = PeakOfOpen(d, empty);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 100; ++i) c.make(*lib, lib->Part(lib->root(), ("G" + std::to_string(i)).c_str()), i);
    const std::string path = Path(std::string(c.name) + ".xml");
    Agent().AnswerFileDialog(path);
    ASSERT_TRUE(d->OnSaveAs(d->RootItem()));
    // Each read into the window holding the empty library.
    Agent().AnswerFileDialog(empty);
    ASSERT_TRUE(d->OnOpen(d->RootItem()));
    const long long top = PeakOfOpen(d, path);
    ASSERT_TRUE(Boxes().empty()) << Boxes().front().text;
    CTolLibFile file(d);
    ASSERT_EQ(S_OK, file.Parse(path.c_str()));
    EXPECT_LE(top - parse, static_cast<long long>(file.HeldBytes()));
    Agent().AnswerFileDialog(empty);
    ASSERT_TRUE(d->OnOpen(d->RootItem()));
  }
}

// A library of groups of hole classes, each with a size and a positional
// tolerance, a datum and its distributions: the shape the shipped library's
// classes and most of a person's have.
std::string LibraryOfHoles(int groups, int classesPerGroup) {
  std::string t =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE kyttollib SYSTEM \"tl_standard.dtd\">\n<kyttollib name=\"L\" "
      "version=\"1.0\" groupcount=\"" +
      std::to_string(groups) + "\" holecount=\"" + std::to_string(groups * classesPerGroup) +
      "\" pincount=\"0\" planecount=\"0\" tabcount=\"0\" slotcount=\"0\" pointcount=\"0\">\n";
  int id = 0;
  for (int g = 0; g < groups; ++g) {
    t += "<featgroup name=\"G" + std::to_string(g) + "\" desc=\"\" notes=\"\">\n";
    for (int c = 0; c < classesPerGroup; ++c) {
      const std::string n = std::to_string(++id);
      t += "<featclass name=\"H" + n + "\" featid=\"" + n +
           "\" desc=\"d\" notes=\"\" type=\"hole\" default=\"false\">\n"
           "<holefeat x=\"0\" y=\"0\" z=\"0\" i=\"0\" j=\"0\" k=\"1\" radius=\"1.7\" height=\"10\"/>\n"
           "<tol type=\"size\" category=\"size\"><sizetol min=\"0\" max=\"0.14\" type=\"plusminus\"/></tol>\n"
           "<tol type=\"gdt\" category=\"location\"><gdttol shape=\"circular\" modifier=\"mmc\" size=\"0.2\" "
           "type=\"pos\"><drf><datum label=\"A\" type=\"pri\" modifier=\"none\"/></drf></gdttol></tol>\n"
           "<distinfo sizetype=\"normal\" sizeskew=\"0\" sizekurt=\"0\" ortloctype=\"normal\" ortlocskew=\"0\" "
           "ortlockurt=\"0\" formtype=\"normal\" formskew=\"0\" formkurt=\"0\"/>\n</featclass>\n";
    }
    t += "</featgroup>\n";
  }
  return t + "</kyttollib>\n";
}

// Libraries of the shipped library's shape at three sizes, each read and
// then written by the window, the written file read again: the reckoning
// covers the most the read takes at once (beyond the parse's own memory,
// which is that of reading an empty library) and is within 1.2 times it,
// so that the budget refuses only what would take that much.
TEST_F(LibraryHeldMemoryTest, TheReckoningOfALibraryOfHolesIsWithinAFifthOfItsPeak) {
  Install();
  Open();
  CTolLibDialog* d = Show();
  ASSERT_TRUE(d);
  const std::string empty = File("empty.xml", kEmpty);
  const long long parse = PeakOfOpen(d, empty);
  for (int groups : {20, 40, 80}) {
    SCOPED_TRACE(groups);
    const std::string n = std::to_string(groups);
    Agent().AnswerFileDialog(File("given" + n + ".xml", LibraryOfHoles(groups, 25)));
    ASSERT_TRUE(d->OnOpen(d->RootItem()));
    const std::string path = Path("written" + n + ".xml");
    Agent().AnswerFileDialog(path);
    ASSERT_TRUE(d->OnSaveAs(d->RootItem()));
    Agent().AnswerFileDialog(empty);
    ASSERT_TRUE(d->OnOpen(d->RootItem()));
    const long long top = PeakOfOpen(d, path);
    ASSERT_TRUE(Boxes().empty()) << Boxes().front().text;
    EXPECT_FALSE(d->LibraryDiffers());
    CTolLibFile file(d);
    ASSERT_EQ(S_OK, file.Parse(path.c_str()));
    const auto reckoned = static_cast<long long>(file.HeldBytes());
    EXPECT_LE(top - parse, reckoned);
    EXPECT_LE(reckoned, top * 6 / 5);
    Agent().AnswerFileDialog(empty);
    ASSERT_TRUE(d->OnOpen(d->RootItem()));
  }
}

}  // namespace
