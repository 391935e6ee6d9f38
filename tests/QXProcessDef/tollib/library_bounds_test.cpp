// One set of bounds on both sides of a library file: whatever library the
// window builds and writes, its reader reads back whole, however large the
// file; what the reader would refuse (a text past the bound, a class nested
// past the bound) the writer refuses before anything is written, naming
// the bound, and the file keeps what it held.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tollib/TolLibHeldMemory.h"
#include "tollib/TolLibText.h"
#include "tollib_file_fixture.h"

namespace {

using qx::afx::Agent;
using qx::afx::ShownKind;

class LibraryBoundsTest : public TolLibFileTest {
 protected:
  CTolLibDialog* ShowEmpty() {
    Open();
    CTolLibDialog* d = Show();
    Agent().ClearShown();
    return d;
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& e : Agent().Shown())
      if (e.kind == ShownKind::MessageBox) out.push_back(e.caption + ": " + e.text);
    return out;
  }
  IAPNode* Root() { return lib->root(); }
  // The window's library saved as path and opened again, each saying
  // nothing; the text saved.
  std::string SavedAndOpened(CTolLibDialog* d, const std::string& path) {
    Agent().ClearShown();
    Agent().AnswerFileDialog(path);
    EXPECT_TRUE(d->OnSaveAs(d->RootItem()));
    EXPECT_TRUE(Boxes().empty()) << Boxes().front();
    std::string saved = Read(path);
    Agent().AnswerFileDialog(path);
    EXPECT_TRUE(d->OnOpen(d->RootItem()));
    EXPECT_TRUE(Boxes().empty()) << Boxes().front();
    return saved;
  }
};

// Where two texts of megabytes part, with a little of each from there
// ("" when they are the same): a failure shows that much, not the texts.
std::string Parting(const std::string& a, const std::string& b) {
  if (a == b) return std::string();
  const std::size_t at = static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
  return "at byte " + std::to_string(at) + " of " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
         ": \"" + a.substr(at, 60) + "\" against \"" + b.substr(at, 60) + "\"";
}

// The installed library grown through the window's Import to well past
// 16 MiB, saved: the window's Open and the host's read of the file both
// give back the library saved, byte for byte, and it then differs from
// nothing.
TEST_F(LibraryBoundsTest, ALibraryGrownPastSixteenMebibytesIsSavedAndReadBackWhole) {
  Install();
  CTolLibDialog* d = ShowEmpty();
  ASSERT_TRUE(d);
  const std::string part = File("part.xml", LibraryOfHoles(3, 2, std::size_t{1} << 20));
  for (int i = 0; i < 3; ++i) {
    Agent().AnswerFileDialog(part);
    ASSERT_TRUE(d->OnImport(d->RootItem()));
  }
  const std::string saved = Path("grown.xml");
  Agent().AnswerFileDialog(saved);
  ASSERT_TRUE(d->OnSaveAs(d->RootItem()));
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  const std::string text = Read(saved);
  ASSERT_GT(text.size(), std::size_t{18} << 20);
  std::size_t classes = 0;
  for (std::size_t at = text.find("<featclass "); at != std::string::npos; at = text.find("<featclass ", at + 1))
    ++classes;
  EXPECT_EQ(23u + 18u, classes) << "the installed library's and three imports of six classes";

  Agent().ClearShown();
  Agent().AnswerFileDialog(saved);
  ASSERT_TRUE(d->OnOpen(d->RootItem()));
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  EXPECT_EQ("", Parting(text, Written(d))) << "the window's Open";
  EXPECT_FALSE(d->LibraryDiffers());

  // The host's way in: the view's library read without its window, then
  // shown.
  Tree().CloseToleranceLibrary();
  ASSERT_EQ(nullptr, Window());
  std::string why = "?";
  ASSERT_TRUE(CTolLibDialog::ReadViewLibrary(host->View(host->ActiveView()), saved.c_str(), &why)) << why;
  EXPECT_EQ("", why);
  CTolLibDialog* again = Show();
  ASSERT_TRUE(again);
  EXPECT_EQ("", Parting(text, Written(again))) << "the host's read";
  EXPECT_FALSE(again->LibraryDiffers());
}

// A group "G" of a hole class "H" with a point class nested under it.
struct Built {
  CComPtr<IAPNode> group, hole, point;
};
// A class id of its own, drawn as the window draws one.
void Identify(CTolLibDialog* d, IAPNode* featureClass, int kind) {
  std::uint32_t id = 0;
  ASSERT_TRUE(d->NextClassId(kind, &id));
  qxtest::As<IAPFeature3>(featureClass)->SetLibraryLink(0, static_cast<int>(id));
}
Built BuildGroup(qx::procmodel::Builder& lib, CTolLibDialog* d) {
  Built b;
  b.group = lib.Part(lib.root(), "G");
  b.hole = lib.Hole(b.group, "H", {0, 0, 0}, {0, 0, 1}, 2, 5);
  Identify(d, b.hole, 51);
  b.point = lib.Point(b.hole, "P1", {0, 0, 0}, {0, 0, 1});
  Identify(d, b.point, 55);
  return b;
}
// Point classes nested under the point until the deepest stands that
// many classes deep.
void NestTo(qx::procmodel::Builder& lib, CTolLibDialog* d, CComPtr<IAPNode> under, int depth) {
  for (int deep = 3; deep <= depth; ++deep) {
    under = lib.Point(under, ("P" + std::to_string(deep - 1)).c_str(), {0, 0, 0}, {0, 0, 1});
    Identify(d, under, 55);
  }
}
std::string Repeated(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// What the writer refuses, it refuses before anything is written, naming
// the bound and what passes it: the file keeps what it held, the library
// still differs from it. Each text is measured as the reader counts it.
TEST_F(LibraryBoundsTest, ALibraryPastABoundOfTheReaderIsNotWritten) {
  using Set = void (*)(const Built&, const std::string&);
  const struct {
    const char* name;
    Set set;
    std::string text;
    int depth;           // of the deepest class
    std::string reason;  // after "Unable to write ...\n<path>\n"
  } cases[] = {
      {"the notes of a class", [](const Built& b, const std::string& t) { qxtest::As<IAPNode>(b.hole.p)->SetNote(t.c_str()); },
       std::string(kTolLibMaxText + 1, 'n'), 2,
       "the notes of class \"H\" in group \"G\" holds 4194305 characters, more than the 4194304 a text of a "
       "tolerance library may hold"},
      {"the name of a group, in three-byte characters",
       [](const Built& b, const std::string& t) { qxtest::As<IAPElement>(b.group.p)->SetName(t.c_str()); },
       Repeated("\xE2\x82\xAC", kTolLibMaxText + 1), 2,
       "the name of group \"" + Repeated("\xE2\x82\xAC", 64) +
           "...\" holds 4194305 characters, more than the 4194304 a text of a tolerance library may hold"},
      {"the description of a class, in characters that read back as two",
       [](const Built& b, const std::string& t) { qxtest::As<IAPElement>(b.point.p)->SetDescription(t.c_str()); },
       Repeated("\xF0\x9F\x98\x80", kTolLibMaxText / 2 + 1), 2,
       "the description of class \"P1\" in group \"G\" holds 4194306 characters, more than the 4194304 a text of "
       "a tolerance library may hold"},
      {"a class nested too deep", nullptr, "", CTolLibFile::kMaxNesting + 1,
       "class \"P64\" in group \"G\" stands 65 classes deep, deeper than the 64 a tolerance library may nest"},
  };
  Install();
  CTolLibDialog* d = ShowEmpty();
  ASSERT_TRUE(d);
  const std::string path = Path("lib.xml");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(path, "what the file held");
    CComPtr<IAPNode> group;
    {
      const Built b = BuildGroup(*lib, d);
      group = b.group;
      if (c.set) c.set(b, c.text);
      NestTo(*lib, d, b.point, c.depth);
    }
    Agent().ClearShown();
    Agent().AnswerMessageBox(IDYES);  // to replace the file there
    Agent().AnswerFileDialog(path);
    EXPECT_FALSE(d->OnSaveAs(d->RootItem()));
    EXPECT_EQ((std::vector<std::string>{"Confirm Save As: " + path + " already exists.\nDo you want to replace it?",
                                        "Warning: Unable to write Tolerance Library file:\n" + path + "\n" + c.reason}),
              Boxes());
    EXPECT_EQ("what the file held", Read(path));
    EXPECT_TRUE(d->LibraryDiffers());
    Agent().DropAnswers();
    library->DeleteNodeFromProcess(group);
  }
}

// Two texts of one class at the bound (the most one start tag the writer
// writes holds), each with three quarters of a million characters the
// writer escapes and a few it measures otherwise, and classes nested as
// deep as the bound: written, then read back whole, the same text again.
TEST_F(LibraryBoundsTest, ALibraryAtTheBoundsIsWrittenAndReadBackWhole) {
  Install();
  CTolLibDialog* d = ShowEmpty();
  ASSERT_TRUE(d);
  const Built b = BuildGroup(*lib, d);
  // 16 characters a piece, 2 of them read back from one.
  const std::string piece = "a&bc<de\"fghij\xF0\x9F\x98\x80\xE2\x82\xAC\xC3\xA9";
  std::string text = Repeated("&<\"", 1 << 18) + Repeated(piece, 8);
  text += std::string(kTolLibMaxText - TolLibTextLength(text), 'x');
  ASSERT_EQ(kTolLibMaxText, TolLibTextLength(text));
  qxtest::As<IAPNode>(b.hole.p)->SetNote(text.c_str());
  qxtest::As<IAPElement>(b.hole.p)->SetDescription(text.c_str());
  NestTo(*lib, d, b.point, CTolLibFile::kMaxNesting);
  const std::string saved = SavedAndOpened(d, Path("bounds.xml"));
  EXPECT_EQ("", Parting(saved, Written(d)));
  EXPECT_FALSE(d->LibraryDiffers());
}

// What the writer counts of a library, the reader counts of the file it
// writes, to the byte: the installed library (classes of every kind, size
// and geometric tolerances, datums) with a pattern of composite frames and
// a group, a class and a datum whose texts are each of the rows.
TEST_F(LibraryBoundsTest, TheWriterCountsALibraryAsItsReaderCountsItsFile) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"plain", "Holes"},
      {"escaped", "a & b < c \"d\" &amp;"},
      {"line ends a return and a feed join", "one\r\ntwo\rthree\nfour\tfive\r\n\r\n"},
      {"characters of two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"bytes that are no UTF-8", "\xFF\xC3(\xE2\x82 \xED\xA0\x80"},
      {"characters XML cannot carry", std::string("a\x01b\x1F", 4) + "\xEF\xBF\xBE\xEF\xBF\xBF"},
      {"empty", ""},
  };
  Install();
  CTolLibDialog* d = ShowEmpty();
  ASSERT_TRUE(d);
  CComPtr<IAPNode> pins = lib->Part(Root(), "Pins");
  CComPtr<IAPDrf> frame = lib->Drf(pins, "F", {lib->Datum(pins, "A", {})});
  CComPtr<IAPNode> row = lib->Pattern(pins, "Row", 1);
  lib->GdtTolerance(row, "Pos", 10, 0.2, frame, 1, 3);
  MakeClass(row, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Built b = BuildGroup(*lib, d);
    for (IAPNode* node : {b.group.p, b.hole.p}) {
      qxtest::As<IAPElement>(node)->SetDescription(c.text.c_str());
      qxtest::As<IAPNode>(node)->SetNote(c.text.c_str());
    }
    qxtest::As<IAPElement>(b.point.p)->SetName(("P " + c.text).c_str());
    CComPtr<IAPDatum> datum = lib->Datum(b.group, ("D " + c.text).c_str(), {});
    lib->GdtTolerance(b.hole, "Pos", 10, 0.1, lib->Drf(b.group, "E", {datum}));
    CTolLibFile writer(d);
    std::string text;
    ASSERT_TRUE(writer.FormatLibrary(&text)) << writer.BoundRefusal();
    CTolLibFile reader(d);
    ASSERT_EQ(S_OK, reader.Parse(File("counted.xml", text).c_str()));
    EXPECT_EQ(writer.HeldBytes(), reader.HeldBytes());
    library->DeleteNodeFromProcess(b.group);
  }
}

// The library's memory at its bound: groups of notes as long as a text
// may be, the last one's as long as brings the library to the most it may
// take once read. The window writes it, and its Open and the host's read
// take it back whole; a character more, and the window's Save As refuses
// it before anything is written, and its Open and the host's read refuse
// the file, each naming the bound. At a budget set smaller, and at the
// real one.
class LibraryMemoryBoundTest : public LibraryBoundsTest, public ::testing::WithParamInterface<std::uint64_t> {
 protected:
  void SetUp() override {
    LibraryBoundsTest::SetUp();
    was = TolLibHeldMemory::SetBudget(GetParam());
  }
  void TearDown() override {
    TolLibHeldMemory::SetBudget(was);
    LibraryBoundsTest::TearDown();
  }
  std::uint64_t was = 0;
};

TEST_P(LibraryMemoryBoundTest, ALibraryAtItsMemoryBoundIsReadBackAndOneByteMoreIsRefused) {
  const std::uint64_t budget = GetParam();
#if defined(__SANITIZE_ADDRESS__)
  // Some 256 MB of notes read and written several times: more than a
  // minute under the sanitizers, some seconds in an optimised build.
  if (budget == TolLibHeldMemory::kBudget) GTEST_SKIP() << "too slow under the sanitizers";
#endif
  ASSERT_EQ(budget, TolLibHeldMemory::Budget());
  Install();
  CTolLibDialog* d = ShowEmpty();
  ASSERT_TRUE(d);
  // Each byte of a text is reckoned as the reader's copy and the model's.
  constexpr std::uint64_t kPerByte = 1 + TolLibHeldMemory::kPerTextByte;
  // Groups enough that the last one's notes take what the rest leave of
  // the budget (some 256 Ki characters) within a text's bound.
  const int groupCount = static_cast<int>(budget / kPerByte / kTolLibMaxText) + 5;
  const std::size_t notesEach = (budget / kPerByte - (std::size_t{1} << 18)) / groupCount;
  std::vector<CComPtr<IAPNode>> groups;
  for (int g = 0; g < groupCount; ++g) {
    groups.push_back(lib->Part(Root(), ("G" + std::to_string(g + 1)).c_str()));
    qxtest::As<IAPNode>(groups.back().p)->SetNote(std::string(notesEach, 'n').c_str());
  }
  // Each byte more of a text takes the library that much further.
  std::uint64_t reckoned = 0;
  {
    CTolLibFile file(d);
    std::string text;
    ASSERT_TRUE(file.FormatLibrary(&text)) << file.BoundRefusal();
    reckoned = file.HeldBytes();
  }
  ASSERT_LE(reckoned, budget);
  const std::size_t notes = notesEach + (budget - reckoned) / kPerByte;
  ASSERT_LE(notes, kTolLibMaxText);
  qxtest::As<IAPNode>(groups.back().p)->SetNote(std::string(notes, 'n').c_str());
  const std::uint64_t past = reckoned + (notes + 1 - notesEach) * kPerByte;
  ASSERT_GT(past, budget);
  const std::string last = "G" + std::to_string(groupCount);
  const std::string bound = "the library to group \"" + last + "\" takes " + std::to_string(past) +
                            " bytes in memory once read, more than the " +
                            std::to_string(budget) + " a tolerance library may take";

  const std::string path = Path("bound.xml");
  const std::string saved = SavedAndOpened(d, path);
  Tree().CloseToleranceLibrary();
  std::string why = "?";
  EXPECT_TRUE(CTolLibDialog::ReadViewLibrary(host->View(host->ActiveView()), path.c_str(), &why)) << why;

  d = Show();
  ASSERT_TRUE(d);
  Agent().ClearShown();
  CComPtr<IAPNode> lastGroup;
  ASSERT_EQ(S_OK, library->GetNodeWithCompoundName(("Tolerance Library:" + last).c_str(), &lastGroup));
  qxtest::As<IAPNode>(lastGroup.p)->SetNote(std::string(notes + 1, 'n').c_str());
  Agent().AnswerMessageBox(IDYES);  // to replace the file there
  Agent().AnswerFileDialog(path);
  EXPECT_FALSE(d->OnSaveAs(d->RootItem()));
  EXPECT_EQ((std::vector<std::string>{"Confirm Save As: " + path + " already exists.\nDo you want to replace it?",
                                      "Warning: Unable to write Tolerance Library file:\n" + path + "\n" + bound}),
            Boxes());
  EXPECT_EQ(saved.size(), Read(path).size()) << "the file keeps what it held";

  // The file with that character more, as another writer could make it.
  std::string more = saved;
  more.insert(more.rfind("notes=\"n") + 8, 1, 'n');
  const std::string over = File("over.xml", more);
  const std::string line = std::to_string(std::count(more.begin(), more.begin() + more.rfind("<featgroup"), '\n') + 1);
  const std::string refusal = over + ":" + line + ": the library to this element takes " +
                              std::to_string(past) + " bytes in memory once read, more than the " +
                              std::to_string(budget) + " a tolerance library may take";
  Agent().ClearShown();
  Agent().AnswerMessageBox(IDNO);  // the changed library is not saved
  Agent().AnswerFileDialog(over);
  EXPECT_FALSE(d->OnOpen(d->RootItem()));
  EXPECT_EQ((std::vector<std::string>{"Warning: Unable to read Tolerance Library file:\n" + over + "\n" + refusal}),
            Boxes());
  Agent().DropAnswers();
  Tree().CloseToleranceLibrary();
  EXPECT_FALSE(CTolLibDialog::ReadViewLibrary(host->View(host->ActiveView()), over.c_str(), &why));
  EXPECT_EQ(refusal, why);
}

INSTANTIATE_TEST_SUITE_P(Budgets, LibraryMemoryBoundTest,
                         ::testing::Values(std::uint64_t{4} << 20, TolLibHeldMemory::kBudget),
                         [](const ::testing::TestParamInfo<std::uint64_t>& info) {
                           return std::to_string(info.param >> 20) + "MiB";
                         });

// A name made unique under its parent keeps within the bound: the name
// is cut to leave room for its number, and the library can be written.
TEST_F(LibraryBoundsTest, ANameMadeUniqueStaysWithinTheBound) {
  Install();
  CTolLibDialog* d = ShowEmpty();
  ASSERT_TRUE(d);
  // Its last character but one takes three bytes: the cut goes before it.
  const std::string name = std::string(kTolLibMaxText - 2, 'n') + "\xE2\x82\xAC" + "n";
  lib->Part(lib->root(), name.c_str());
  CComPtr<IAPNode> second = lib->Part(lib->root(), name.c_str());
  const std::string renamed = qxtest::NameOf(qxtest::As<IAPElement>(second.p));
  EXPECT_EQ(kTolLibMaxText, TolLibTextLength(renamed));
  EXPECT_EQ(std::string(kTolLibMaxText - 2, 'n') + "_1", renamed);
  CTolLibFile file(d);
  std::string text;
  EXPECT_TRUE(file.FormatLibrary(&text)) << file.BoundRefusal();
}

}  // namespace
