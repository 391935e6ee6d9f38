// Library files read into the library and written back: golden files, the
// round trip to the same bytes, the reader's edge cases, refused files and
// failed writes that leave the old file whole.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "procmodel/builder.h"
#include "tollib_file_fixture.h"

namespace {

// The text the writer gives a library with no groups, byte for byte: CRLF line ends, and a root
// tag broken over two lines whose second begins with a space. A change in the writer's head or
// root shows up here first.
const std::string kEmpty =
    "<?xml version=\"1.0\"?>\r\n"
    "<!DOCTYPE kyttollib SYSTEM \"tl_standard.dtd\">\r\n"
    "<kyttollib name=\"Tolerance Library\" version=\"1.0\"\r\n"
    " groupcount=\"0\" holecount=\"0\" pincount=\"0\" planecount=\"0\" tabcount=\"0\" slotcount=\"0\" "
    "pointcount=\"0\">\r\n"
    "</kyttollib>\r\n";

// A file of the given body in the writer's head and root, with counts.
std::string LibraryText(const std::string& body, const std::string& counts = "") {
  // counts replaces the whole run of counter attributes, so a caller must pass all seven, as
  // Counts does. Left empty, all seven are zero. The body must end in its own line break, since
  // the closing tag follows it directly.
  return "<?xml version=\"1.0\"?>\r\n<!DOCTYPE kyttollib SYSTEM \"tl_standard.dtd\">\r\n"
         "<kyttollib name=\"Tolerance Library\" version=\"1.0\"\r\n " +
         (counts.empty() ? std::string("groupcount=\"0\" holecount=\"0\" pincount=\"0\" planecount=\"0\" "
                                       "tabcount=\"0\" slotcount=\"0\" pointcount=\"0\"")
                         : counts) +
         ">\r\n" + body + "</kyttollib>\r\n";
}

// Written formats into memory, so this checks the head and root alone, with neither a file nor a
// DTD in play.
TEST_F(TolLibFileTest, AnEmptyLibraryIsFiveLines) {
  Open();
  CTolLibDialog* dialog = Show();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(kEmpty, Written(dialog));
}

// Read into a fresh library and written again: the same bytes.
class RoundTripTest : public TolLibFileTest, public ::testing::WithParamInterface<std::string> {};

// GetParam names a golden file already in the writer's form. The test reads it under the root of a
// fresh library, then formats the library and compares the whole text, so a lost element, a
// changed number format or a moved counter fails it.
TEST_P(RoundTripTest, WrittenAgainToTheSameBytes) {
  // rfind with position 0 is a test for a prefix. "data/tl_standard.xml" loses its first five
  // characters and is looked up among the shipped data, while "kinds.xml" is looked up among the
  // fixtures.
  const std::string fixture = GetParam().rfind("data/", 0) == 0 ? DataFile(GetParam().substr(5)) : Fixture(GetParam());
  Open();
  CTolLibDialog* dialog = Show();
  ASSERT_TRUE(dialog);
  // Copy puts the DTD beside the file, which the DOCTYPE's relative name needs. Zero means both
  // that the read succeeded and that nothing was given up, because ReadInto returns -1 for a
  // failed read.
  EXPECT_EQ(0, ReadInto(dialog, Copy(fixture)));
  // The comparison is with the fixture in the source tree, not with the copy that was read.
  EXPECT_EQ(Read(fixture), Written(dialog));
}

// A file added here must already be in the form the writer produces, with six decimals, lower case
// words and the writer's line breaks, or the round trip cannot give the same bytes.
INSTANTIATE_TEST_SUITE_P(Fixtures, RoundTripTest,
                         ::testing::Values("sample.xml", "kinds.xml", "data/tl_standard.xml"));


// Already in the writer's form, so the same text serves in a case's input and in its expected
// output, and the distribution never causes a difference between the two.
const std::string kDist =
    "<distinfo\r\nsizetype=\"normal\" sizeskew=\"0.000000\" sizekurt=\"0.000000\"\r\n"
    "ortloctype=\"normal\" ortlocskew=\"0.000000\" ortlockurt=\"0.000000\"\r\n"
    "formtype=\"normal\" formskew=\"0.000000\" formkurt=\"0.000000\"\r\n/>\r\n";

// The attributes go in unchecked, which lets a case leave out a name or give an id that cannot be
// used. The content, usually tolerances, goes between the feature and the distribution, the order
// in which the writer puts them.
std::string HoleClass(const std::string& attributes, const std::string& content = "") {
  return "<featclass " + attributes +
         ">\r\n<holefeat\r\nx=\"0.000000\" y=\"0.000000\" z=\"0.000000\"\r\ni=\"0.000000\" j=\"0.000000\" "
         "k=\"1.000000\"\r\nradius=\"1.000000\"\r\nheight=\"2.000000\"\r\n/>\r\n" +
         content + kDist + "</featclass>\r\n";
}
// The name is pasted in as XML text, so a caller must escape it; that also lets a case pass an
// entity reference such as "&c;" as the name.
std::string Group(const std::string& classes, const std::string& name = "G") {
  return "<featgroup name=\"" + name + "\" desc=\"\" notes=\"\">\r\n" + classes + "</featgroup>\r\n";
}

// Each case: a file, what the library then writes, and how many elements
// the read gave up.
struct ReadCase {
  // Becomes the last part of the test's name, so it must be unique within the suite and hold only
  // letters and digits, as GoogleTest requires.
  const char* name;
  std::string file;
  // The whole text of the library after the read, counters included, not an excerpt.
  std::string written;
  // Counts classes nested in a class given up as well as that class itself, and groups that could
  // not be read. A tolerance or datum that is dropped or replaced by a fall-back does not count.
  int abandoned;
};

class ReadCaseTest : public TolLibFileTest, public ::testing::WithParamInterface<ReadCase> {};

// Each case runs in a fresh library. The count alone would not show which element was lost, and
// the text alone would not show that the loss was reported, so both are checked.
TEST_P(ReadCaseTest, ReadsAsTheFormatSays) {
  const ReadCase& c = GetParam();
  Open();
  CTolLibDialog* dialog = Show();
  ASSERT_TRUE(dialog);
  // File places the DTD beside every case, even the one that has no DOCTYPE and so does not use
  // it. A refused file gives -1 here, which no case expects.
  EXPECT_EQ(c.abandoned, ReadInto(dialog, File("case.xml", c.file)));
  EXPECT_EQ(c.written, Written(dialog));
}

// Five holes are claimed whatever the file really holds. This shows that the counter is taken from
// the file and not found by counting classes, and it makes 6 the first id to be drawn.
const std::string kHoleCounts =
    "groupcount=\"0\" holecount=\"5\" pincount=\"0\" planecount=\"0\" tabcount=\"0\" slotcount=\"0\" pointcount=\"0\"";
// For expected texts, where the counter is the highest hole id the library has kept or drawn, not
// the number of holes: ids 6, 7 and 9 give Counts(9).
std::string Counts(int holes) {
  return "groupcount=\"0\" holecount=\"" + std::to_string(holes) +
         "\" pincount=\"0\" planecount=\"0\" tabcount=\"0\" slotcount=\"0\" pointcount=\"0\"";
}
// Its id is 1, so reading it in a file whose counters are zero raises the hole counter to 1. Two
// or three classes with these attributes keep the same id on a plain read; only their names are
// made distinct.
const std::string kA = "name=\"A\" featid=\"1\" desc=\"\" notes=\"\" type=\"hole\" default=\"false\"";

// One datum at two levels of a frame: only a repeat within a level is refused.
const std::string kTwoLevels =
    "<tol type=\"gdt\" category=\"location\">\r\n<gdttol shape=\"circular\" modifier=\"none\" size=\"0.100000\" "
    "type=\"pos\">\r\n<drf>\r\n<datum label=\"A\" type=\"pri\" modifier=\"none\" />\r\n<datum label=\"A\" "
    "type=\"sec\" modifier=\"none\" />\r\n</drf>\r\n</gdttol>\r\n</tol>\r\n";

// Builds point classes one inside the next, with ids 1 to depth. Each holds its own feature and
// distribution before the class nested in it. The outermost classes come first, so Nested(64) is
// what remains of Nested(70) when the six innermost are cut off.
std::string Nested(int depth) {
  std::string open, close;
  // The closing tags are all alike, so they can be gathered in the same loop without being
  // reversed.
  for (int i = 0; i < depth; ++i) {
    open += "<featclass name=\"P" + std::to_string(i) + "\" featid=\"" + std::to_string(i + 1) +
            "\" desc=\"\" notes=\"\" type=\"point\" default=\"false\">\r\n<pointfeat\r\nx=\"0.000000\" "
            "y=\"0.000000\" z=\"0.000000\"\r\ni=\"0.000000\" j=\"0.000000\" k=\"1.000000\"\r\n/>\r\n" +
            kDist;
    close += "</featclass>\r\n";
  }
  // All the opening parts come before all the closing tags; this is what nests the classes instead
  // of setting them side by side.
  return open + close;
}

// Ids at the limit, traced: the counter starts at 5, so A with 2147483648 is drawn anew as 6. B
// keeps 2147483647, which moves the counter to the end. C with 0 needs a new id, none is left, and
// it is the one class given up. A pattern left out counts 2, itself and its hole. In the notes,
// XML normalisation turns a tab into a space and CRLF first into a single line feed, hence into
// one space and not two.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadCaseTest,
    ::testing::Values(
        ReadCase{"NoGroupsSetsTheCounters", LibraryText("", kHoleCounts), LibraryText("", kHoleCounts), 0},
        ReadCase{"WordsInAnyCase",
                 LibraryText(Group(HoleClass(
                     "name=\"A\" featid=\"1\" desc=\"\" notes=\"\" type=\"HOLE\" default=\"TRUE\"",
                     "<tol type=\"GDT\" category=\"Location\">\r\n<gdttol shape=\"CIRCULAR\" modifier=\"Mmc\" "
                     "size=\"0.1\" type=\"POS\">\r\n</gdttol>\r\n</tol>\r\n"))),
                 LibraryText(Group(HoleClass(
                     "name=\"A\" featid=\"1\" desc=\"\" notes=\"\" type=\"hole\" default=\"true\"",
                     "<tol type=\"gdt\" category=\"location\">\r\n<gdttol shape=\"circular\" modifier=\"mmc\" "
                     "size=\"0.100000\" type=\"pos\">\r\n</gdttol>\r\n</tol>\r\n")),
                             Counts(1)),
                 0},
        ReadCase{"WordsOutsideTheTablesTakeTheFallBacks",
                 LibraryText(Group(HoleClass(
                     kA,
                     "<tol type=\"size\" category=\"size\">\r\n<sizetol min=\"1\" max=\"2\" type=\"wide\"/>\r\n"
                     "</tol>\r\n<tol type=\"gdt\" category=\"form\">\r\n<gdttol shape=\"round\" modifier=\"max\" "
                     "size=\"0.1\" type=\"wobble\">\r\n<drf>\r\n<datum label=\"A\" type=\"pri\" modifier=\"big\" />\r\n"
                     "<datum label=\"X\" type=\"other\" modifier=\"none\" />\r\n</drf>\r\n</gdttol>\r\n</tol>\r\n"))),
                 LibraryText(Group(HoleClass(
                     kA,
                     "<tol type=\"size\" category=\"size\">\r\n<sizetol min=\"1.000000\" max=\"2.000000\" "
                     "type=\"bilateral\"/>\r\n</tol>\r\n<tol type=\"gdt\" category=\"form\">\r\n<gdttol "
                     "shape=\"surface\" modifier=\"none\" size=\"0.100000\" type=\"angul\">\r\n<drf>\r\n<datum "
                     "label=\"A\" type=\"pri\" modifier=\"none\" />\r\n</drf>\r\n</gdttol>\r\n</tol>\r\n")),
                             Counts(1)),
                 0},
        ReadCase{"ThirdDatumOfALevelDropped",
                 LibraryText(Group(HoleClass(
                     kA, "<tol type=\"gdt\" category=\"location\">\r\n<gdttol shape=\"circular\" modifier=\"none\" "
                         "size=\"0.1\" type=\"pos\">\r\n<drf>\r\n<datum label=\"A\" type=\"pri\" modifier=\"none\" />\r\n"
                         "<datum label=\"B\" type=\"pri\" modifier=\"none\" />\r\n<datum label=\"C\" type=\"pri\" "
                         "modifier=\"none\" />\r\n</drf>\r\n</gdttol>\r\n</tol>\r\n"))),
                 LibraryText(Group(HoleClass(
                                 kA, "<tol type=\"gdt\" category=\"location\">\r\n<gdttol shape=\"circular\" "
                                     "modifier=\"none\" size=\"0.100000\" type=\"pos\">\r\n<drf>\r\n<datum label=\"A\" "
                                     "type=\"pri\" modifier=\"none\" />\r\n<datum label=\"B\" type=\"pri\" "
                                     "modifier=\"none\" />\r\n</drf>\r\n</gdttol>\r\n</tol>\r\n")),
                             Counts(1)),
                 0},
        ReadCase{"OneDatumInTwoLevelsIsRead", LibraryText(Group(HoleClass(kA, kTwoLevels)), Counts(1)),
                 LibraryText(Group(HoleClass(kA, kTwoLevels)), Counts(1)), 0},
        // A number is its attribute's whole text or none: a class with one
        // that does not read is not read, as one lacking it; no default
        // stands in for it.
        ReadCase{"UnusableNumbersLeaveTheirClassUnreadAndUnusableIdsAreDrawnAnew",
                 LibraryText(Group(HoleClass("name=\"A\" featid=\"1\" desc=\"\" notes=\"\" type=\"hole\" "
                                             "default=\"false\"",
                                             "<tol type=\"size\" category=\"size\">\r\n<sizetol min=\"1e400\" "
                                             "max=\"nan\" type=\"limits\"/>\r\n</tol>\r\n") +
                                   HoleClass("name=\"B\" featid=\"-5\" desc=\"\" notes=\"\" type=\"hole\" "
                                             "default=\"false\"") +
                                   HoleClass("name=\"C\" featid=\"4294967296\" desc=\"\" notes=\"\" type=\"hole\" "
                                             "default=\"false\"") +
                                   HoleClass("name=\"D\" featid=\"9\" desc=\"\" notes=\"\" type=\"hole\" "
                                             "default=\"false\"")),
                             kHoleCounts),
                 LibraryText(Group(HoleClass("name=\"B\" featid=\"6\" desc=\"\" notes=\"\" type=\"hole\" "
                                             "default=\"false\"") +
                                   HoleClass("name=\"C\" featid=\"7\" desc=\"\" notes=\"\" type=\"hole\" "
                                             "default=\"false\"") +
                                   HoleClass("name=\"D\" featid=\"9\" desc=\"\" notes=\"\" type=\"hole\" "
                                             "default=\"false\"")),
                             Counts(9)),
                 1},
        // A link holds an id as int: one past that is drawn anew, and a
        // counter at the end draws none (the class is left out).
        ReadCase{"IdsPastWhatALinkHoldsAreDrawnAnewOrNotAtAll",
                 LibraryText(Group(HoleClass("name=\"A\" featid=\"2147483648\" desc=\"\" notes=\"\" type=\"hole\" "
                                             "default=\"false\"") +
                                   HoleClass("name=\"B\" featid=\"2147483647\" desc=\"\" notes=\"\" type=\"hole\" "
                                             "default=\"false\"") +
                                   HoleClass("name=\"C\" featid=\"0\" desc=\"\" notes=\"\" type=\"hole\" "
                                             "default=\"false\"")),
                             kHoleCounts),
                 LibraryText(Group(HoleClass("name=\"A\" featid=\"6\" desc=\"\" notes=\"\" type=\"hole\" "
                                             "default=\"false\"") +
                                   HoleClass("name=\"B\" featid=\"2147483647\" desc=\"\" notes=\"\" type=\"hole\" "
                                             "default=\"false\"")),
                             Counts(2147483647)),
                 1},
        ReadCase{"APatternBetweenTwoHolesIsLeftOut",
                 LibraryText(Group(HoleClass(kA) +
                                   "<featclass name=\"Row\" featid=\"1\" desc=\"\" notes=\"\" type=\"pattern\" "
                                   "default=\"false\">\r\n" +
                                   kDist + HoleClass(kA) + "</featclass>\r\n" +
                                   HoleClass("name=\"B\" featid=\"2\" desc=\"\" notes=\"\" type=\"hole\" "
                                             "default=\"false\""))),
                 LibraryText(Group(HoleClass(kA) + HoleClass("name=\"B\" featid=\"2\" desc=\"\" notes=\"\" "
                                                             "type=\"hole\" default=\"false\"")),
                             Counts(2)),
                 2},
        // Without a DTD nothing checks what is there; the reader does.
        ReadCase{"ElementsLackingWhatTheyNeedAreSkippedWithoutADtd",
                 "<?xml version=\"1.0\"?>\r\n<kyttollib " + Counts(0) + ">\r\n" +
                     Group(HoleClass("featid=\"1\" type=\"hole\" default=\"false\"") +
                           HoleClass("name=\"B\" type=\"hole\" default=\"false\"")) +
                     "<featgroup>\r\n</featgroup>\r\n</kyttollib>\r\n",
                 LibraryText(Group(HoleClass("name=\"B\" featid=\"1\" desc=\"\" notes=\"\" type=\"hole\" "
                                             "default=\"false\"")),
                             Counts(1)),
                 2},
        ReadCase{"NamesTakenInTheirGroupGetASuffix",
                 LibraryText(Group(HoleClass(kA) + HoleClass(kA) + HoleClass(kA)) + Group("") + Group("")),
                 LibraryText(Group(HoleClass(kA) +
                                   HoleClass("name=\"A_1\" featid=\"1\" desc=\"\" notes=\"\" type=\"hole\" "
                                             "default=\"false\"") +
                                   HoleClass("name=\"A_2\" featid=\"1\" desc=\"\" notes=\"\" type=\"hole\" "
                                             "default=\"false\"")) +
                                 Group("", "G_1") + Group("", "G_2"),
                             Counts(1)),
                 0},
        // Each class left out is counted, those nested in it too.
        ReadCase{"ClassesNestDeeperThan64AreLeftOut", LibraryText(Group(Nested(70))),
                 LibraryText(Group(Nested(64)),
                             "groupcount=\"0\" holecount=\"0\" pincount=\"0\" planecount=\"0\" tabcount=\"0\" "
                             "slotcount=\"0\" pointcount=\"64\""),
                 6},
        ReadCase{"TextsWholeAndEscaped",
                 LibraryText(Group(HoleClass("name=\"&lt;A&amp;B&quot; \xC3\xA9t\xC3\xA9\" featid=\"1\" "
                                             "desc=\"" + std::string(3000, 'd') + "\" notes=\"tab\tand line\r\nend\" "
                                             "type=\"hole\" default=\"false\""),
                                   "R&amp;D \xE2\x82\xAC")),
                 LibraryText(Group(HoleClass("name=\"&lt;A&amp;B&quot; \xC3\xA9t\xC3\xA9\" featid=\"1\" "
                                             "desc=\"" + std::string(3000, 'd') + "\" notes=\"tab and line end\" "
                                             "type=\"hole\" default=\"false\""),
                                   "R&amp;D \xE2\x82\xAC"),
                             Counts(1)),
                 0}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Files that cannot be read change nothing and say why.
struct RefusedCase {
  // Used as the test's name, under the same limits as the name of a ReadCase.
  const char* name;
  std::string file;
  // False leaves the folder without tl_standard.dtd, so a file that names it in its DOCTYPE cannot
  // be validated.
  bool withDtd;
  // Null means that only some recorded error is required, for cases whose wording comes from the
  // parser.
  const char* why = nullptr;  // part of the recorded reason
  // Takes effect only together with withDtd: without the shipped DTD beneath it, the append would
  // create a DTD holding nothing but this text.
  std::string dtdTail = "";    // declarations added to the DTD beside the file
  // A name within the test's folder, either the library file or its DTD.
  const char* pipe = nullptr;  // a file made a named pipe instead
};
class RefusedFileTest : public TolLibFileTest, public ::testing::WithParamInterface<RefusedCase> {};

// Takes the library's text before the read, sets up the folder, reads, and then checks three
// things: that the read failed with a recorded reason, that the library's text is unchanged, and
// that the file's counters were not taken over either.
TEST_P(RefusedFileTest, LeavesTheLibraryAsItWas) {
  const RefusedCase& c = GetParam();
  Open();
  CTolLibDialog* dialog = Show();
  ASSERT_TRUE(dialog);
  const std::string before = Written(dialog);
  // Two cases name this file, one as the DTD and one as an external entity. It has to exist, so
  // that those reads fail because the reference is refused and not because nothing is there to
  // open.
  Write(Path("secret.txt"), "secret");
  if (c.withDtd) PlaceDtd();
  // The stream is a temporary, closed at the end of this statement, so the added declarations are
  // on disk before the read begins.
  if (!c.dtdTail.empty()) std::ofstream(Path("tl_standard.dtd"), std::ios::app) << c.dtdTail;
  Write(Path("case.xml"), c.file);
  // The pipe comes last, after the DTD and the library file are written; written to afterwards, it
  // would block the test, as a pipe nobody reads holds up whoever opens it for writing.
  if (c.pipe) {
    // The regular file of that name must go first, because mkfifo fails when the path exists.
    std::filesystem::remove(Path(c.pipe));
    // Nobody writes to this pipe, so a plain blocking open for reading would wait forever. The
    // reader has to look at the kind of file before opening it, or the test hangs instead of
    // failing.
    ASSERT_EQ(0, ::mkfifo(Path(c.pipe).c_str(), 0600));
  }
  // Used directly and not through ReadInto, which would report each recorded error as a test
  // failure, while here the errors are what is wanted.
  CTolLibFile file(dialog);
  EXPECT_FALSE(file.ReadFile(Path("case.xml").c_str(), dialog->RootItem(), false));
  EXPECT_TRUE(file.Errors().HasErrors());
  if (c.why) {
    // The messages are joined so that the reason may stand in any of them, and so that a mismatch
    // prints them all.
    std::string all;
    for (long i = 0; i < file.Errors().GetCount(); ++i) {
      const char* text = nullptr;
      long flag = 0;
      file.Errors().GetMessage(i, &text, &flag);
      all += std::string(text) + "\n";
    }
    EXPECT_NE(std::string::npos, all.find(c.why)) << all;
  }
  EXPECT_EQ(before, Written(dialog));
  // Starts at 99 so that the zero below can only have been written by GetClassCounter. The cases'
  // library files claim five holes, so a reader that set counters before it had accepted the file
  // would leave 5 here.
  std::uint32_t holes = 99;
  EXPECT_TRUE(dialog->GetClassCounter(51, &holes));
  EXPECT_EQ(0u, holes);
}

// A file the reader accepts when the unchanged DTD lies beside it. Cases built on it therefore
// fail for what was done around it: half its text cut off, no DTD, a DTD with too much in it, or a
// pipe in place of a file.
const std::string kGood = LibraryText(Group(HoleClass(kA)), kHoleCounts);

// Zero times gives an empty text.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}
// Entities <name>1 .. <name><depth>, each ten references to the one before.
std::string Nest(const std::string& name, int depth) {
  // The caller must declare <name>0 itself, since the first entity made here refers to it. Each
  // level multiplies the length by ten: over an a0 of 70 characters, a4 stands for 70 x 10^4 =
  // 700,000 characters and a7 for 70 x 10^7 = 700,000,000.
  std::string out;
  for (int i = 1; i <= depth; ++i)
    out += "<!ENTITY " + name + std::to_string(i) + " \"" + Repeat("&" + name + std::to_string(i - 1) + ";", 10) +
           "\">\r\n";
  return out;
}
// Declarations of an internal subset, so that only the entities fail.
const std::string kSubset =
    "<!ELEMENT kyttollib (featgroup*)>\r\n<!ATTLIST kyttollib groupcount CDATA #IMPLIED holecount CDATA #IMPLIED "
    "pincount CDATA #IMPLIED planecount CDATA #IMPLIED tabcount CDATA #IMPLIED slotcount CDATA #IMPLIED pointcount "
    "CDATA #IMPLIED>\r\n<!ELEMENT featgroup ANY>\r\n<!ATTLIST featgroup name CDATA #REQUIRED>\r\n";

// Sizes reached: in AnEntityBomb, a is 32 characters and five levels of sixteen make f 33,554,432,
// used four times for 134,217,728. In ParameterEntitiesOfTheDtd, p1 holds 1,000,000 characters,
// still under 4,194,304, and p2 would hold 100,000,000. The place in a reason is that of the
// repeated datum: for Dup, four lines of head and root, one of group, thirteen of class A, and the
// twelfth of Dup itself make 30. Changing HoleClass, kDist or the head of LibraryText moves these
// numbers.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFileTest,
    ::testing::Values(
        RefusedCase{"Truncated", kGood.substr(0, kGood.size() / 2), true},
        RefusedCase{"DtdMissing", kGood, false},
        RefusedCase{"InvalidAgainstTheDtd", LibraryText(Group("<bogus/>\r\n"), kHoleCounts), true},
        RefusedCase{"AnotherDtd",
                    "<?xml version=\"1.0\"?>\r\n<!DOCTYPE kyttollib SYSTEM \"secret.txt\">\r\n<kyttollib " +
                        kHoleCounts + ">\r\n</kyttollib>\r\n",
                    true, "refused"},
        RefusedCase{"AnExternalEntity",
                    "<?xml version=\"1.0\"?>\r\n<!DOCTYPE kyttollib [\r\n" + kSubset +
                        "<!ENTITY s SYSTEM \"secret.txt\">\r\n]>\r\n<kyttollib " + kHoleCounts +
                        ">\r\n<featgroup name=\"g\">&s;</featgroup>\r\n</kyttollib>\r\n",
                    true, "refused"},
        RefusedCase{"AnEntityBomb",
                    "<?xml version=\"1.0\"?>\r\n<!DOCTYPE kyttollib [\r\n" + kSubset +
                    "<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\r\n"
                    "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\r\n"
                    "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\r\n"
                    "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\r\n"
                    "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">\r\n"
                    "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">\r\n]>\r\n"
                    "<kyttollib " + kHoleCounts + ">\r\n<featgroup name=\"&f;&f;&f;&f;\"/>\r\n</kyttollib>\r\n",
                    true, "entity expansions"},
        // The DTD beside the file counts as much as the file's own subset;
        // one group name of 40 MB.
        RefusedCase{"AnEntityBombInTheDtd", LibraryText(Group("", "&c;"), kHoleCounts), true,
                    "entity expansions",
                    "<!ENTITY a \"" + std::string(10000, 'x') + "\">\r\n<!ENTITY b \"" + Repeat("&a;", 1000) +
                        "\">\r\n<!ENTITY c \"&b;&b;&b;&b;\">\r\n"},
        // Parameter entities build their values while the DTD is read.
        RefusedCase{"ParameterEntitiesOfTheDtd", kGood, true, "hold more than 4194304 characters",
                    "<!ENTITY % p0 \"" + std::string(10000, 'x') + "\">\r\n<!ENTITY % p1 \"" +
                        Repeat("%p0;", 100) + "\">\r\n<!ENTITY % p2 \"" + Repeat("%p1;", 100) + "\">\r\n"},
        // Inside an attribute value the parser cannot stop an expansion
        // early: nested entities of 700 MB there are refused at once.
        RefusedCase{"AnEntityBombInAnAttribute",
                    "<?xml version=\"1.0\"?>\r\n<!DOCTYPE kyttollib SYSTEM \"tl_standard.dtd\" [\r\n"
                    "<!ENTITY a0 \"" + std::string(70, 'x') + "\">\r\n" + Nest("a", 7) + "]>\r\n<kyttollib name=\"&a7;\" " +
                        kHoleCounts + ">\r\n</kyttollib>\r\n",
                    true, "more than '0' entity expansions"},
        RefusedCase{"ANamedPipe", kGood, true, "case.xml: not a regular file", "", "case.xml"},
        RefusedCase{"ANamedPipeForTheDtd", kGood, true, "tl_standard.dtd: not a regular file", "", "tl_standard.dtd"},
        // As the process model refuses such a frame: the line of the repeat
        // and the class, whichever frame of the class holds it.
        RefusedCase{"ADatumTwiceInOneLevel",
                    LibraryText(Group(HoleClass(kA) +
                                      HoleClass("name=\"Dup\" featid=\"2\" desc=\"\" notes=\"\" type=\"hole\" "
                                                "default=\"false\"",
                                                "<tol type=\"gdt\" category=\"location\">\r\n<gdttol shape=\"circular\" "
                                                "modifier=\"mmc\" size=\"0.2\" type=\"pos\">\r\n<drf>\r\n<datum "
                                                "label=\"B\" type=\"pri\" modifier=\"none\" />\r\n<datum label=\"B\" "
                                                "type=\"PRI\" modifier=\"mmc\" />\r\n</drf>\r\n</gdttol>\r\n</tol>\r\n")),
                                kHoleCounts),
                    true, "case.xml:30: class \"Dup\" names datum \"B\" twice in one level of a DRF"},
        RefusedCase{"ADatumTwiceInALevelOfTheCompositeSegment",
                    LibraryText(Group(HoleClass(
                                    kA, "<tol type=\"gdt\" category=\"form\">\r\n<gdttol shape=\"surface\" "
                                        "modifier=\"none\" size=\"0.2\" type=\"surfprof\">\r\n<drf>\r\n<datum "
                                        "label=\"C\" type=\"sec\" modifier=\"none\" />\r\n</drf>\r\n<composite "
                                        "type=\"composite\" size=\"0.1\" >\r\n<drf>\r\n<datum label=\"C\" "
                                        "type=\"sec\" modifier=\"none\" />\r\n<datum label=\"C\" type=\"sec\" "
                                        "modifier=\"none\" />\r\n</drf>\r\n</composite>\r\n</gdttol>\r\n</tol>\r\n")),
                                kHoleCounts),
                    true, "case.xml:21: class \"A\" names datum \"C\" twice in one level of a DRF"},
        RefusedCase{"NoLibraryElement", "<?xml version=\"1.0\"?>\r\n<other holecount=\"5\"/>\r\n", true},
        RefusedCase{"EmptyFile", "", false}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// Entities under the bound are expanded whole, in an attribute value too:
// ten thousand expansions make a name of 700,000 characters.
TEST_F(TolLibFileTest, EntitiesUnderTheBoundExpandWholeInANameOfTheFile) {
  // The counterpart of the refused bombs: a bound set too low, or an expansion cut short without a
  // word, fails here.
  Open();
  CTolLibDialog* dialog = Show();
  ASSERT_TRUE(dialog);
  // The DOCTYPE names the DTD and adds the entities in an internal subset, so the file is still
  // validated while it defines a4.
  const std::string file =
      File("named.xml", "<?xml version=\"1.0\"?>\r\n<!DOCTYPE kyttollib SYSTEM \"tl_standard.dtd\" [\r\n"
                        "<!ENTITY a0 \"" + std::string(70, 'x') + "\">\r\n" + Nest("a", 4) + "]>\r\n<kyttollib " +
                            kHoleCounts + ">\r\n<featgroup name=\"&a4;\" desc=\"\" notes=\"\">\r\n</featgroup>\r\n"
                            "</kyttollib>\r\n");
  EXPECT_EQ(0, ReadInto(dialog, file, false));
  // The quotes on both sides make this a check of the exact length: a name one character shorter
  // or longer would not match.
  EXPECT_NE(std::string::npos, Written(dialog).find("name=\"" + std::string(700000, 'x') + "\""));
}

TEST_F(TolLibFileTest, ImportDrawsNewIdsAfterTheFileCountsAndTheCurrentCounters) {
  Open();
  CTolLibDialog* dialog = Show();
  ASSERT_TRUE(dialog);
  // The file's own ids are 1 and 2 and its hole counter is 5, so ids kept, ids drawn from a
  // counter of zero and ids drawn after the file's count can all be told apart.
  const std::string file =
      File("import.xml", LibraryText(Group(HoleClass(kA) + HoleClass("name=\"B\" featid=\"2\" desc=\"\" notes=\"\" "
                                                                     "type=\"hole\" default=\"false\"")),
                                     kHoleCounts));
  // With renumber set, the ids 1 and 2 are dropped and new ones are drawn after the larger of the
  // file's count, 5, and the library's, 0: A gets 6 and B gets 7.
  EXPECT_EQ(0, ReadInto(dialog, file, true));
  std::uint32_t holes = 0;
  dialog->GetClassCounter(51, &holes);
  EXPECT_EQ(7u, holes);
  // Again: the counter stands above the file's count, so no id repeats.
  EXPECT_EQ(0, ReadInto(dialog, file, true));
  // This time the library's 7 is larger than the file's 5, so the same two classes get 8 and 9.
  // Taking the file's count over as it stands would have drawn 6 and 7 a second time.
  dialog->GetClassCounter(51, &holes);
  EXPECT_EQ(9u, holes);
  const std::string text = Written(dialog);
  // The closing quote is part of each pattern, so that id 6 is not found in an id such as 60.
  for (const char* id : {"featid=\"6\"", "featid=\"7\"", "featid=\"8\"", "featid=\"9\""})
    EXPECT_NE(std::string::npos, text.find(id)) << id;
}

TEST_F(TolLibFileTest, APatternWithMembersIsWrittenWithCompositesAndDropsOutOnReading) {
  // The content is built through the model and not read from a file, because the reader leaves out
  // a pattern with members and so could never put one into the library.
  IAPNode* root = lib->root();
  CComPtr<IAPNode> group = lib->Part(root, "Pins");
  CComPtr<IAPNode> pattern = lib->Pattern(group, "Row", 1);
  CComPtr<IAPDatum> a = lib->Datum(group, "A", {});
  CComPtr<IAPDrf> drf = lib->Drf(group, "F", {a});
  lib->GdtTolerance(pattern, "Pos", 10, 0.2, drf, 1, 3);
  CComPtr<IAPNode> one = lib->Pin(pattern, "One", {0, 0, 0}, {0, 0, 1}, 1, 5);
  lib->GdtTolerance(one, "Pos", 10, 0.1, drf, 0, 3);
  lib->Pin(pattern, "Two", {10, 0, 0}, {0, 0, 1}, 1, 5);
  lib->TaperedHole(group, "Taper", {0, 0, 0}, {0, 0, 1}, 2, 5, 0.1, 3);
  MakeClass(pattern, 0);
  MakeClass(one, 1);
  Open();
  CTolLibDialog* dialog = Show();
  ASSERT_TRUE(dialog);
  // Written before the library is cleared; this text is both compared with the golden file and
  // read back below.
  const std::string text = Written(dialog);
  EXPECT_EQ(Read(Fixture("pattern.xml")), text);
  // Written directly and not through File, so the DTD has to be placed separately before the read.
  Write(Path("pattern.xml"), text);

  // Read back into an empty library: only the tapered hole's "unknown"
  // class and the pattern with its two members go, each counted.
  dialog->ClearLibrary();
  // The file's DOCTYPE names the DTD by a relative path; without it beside the file the read would
  // be refused and give -1 instead of 4.
  PlaceDtd();
  EXPECT_EQ(4, ReadInto(dialog, Path("pattern.xml")));
  EXPECT_EQ(LibraryText(Group("", "Pins"),
                        "groupcount=\"0\" holecount=\"0\" pincount=\"1\" planecount=\"0\" tabcount=\"0\" "
                        "slotcount=\"0\" pointcount=\"0\""),
            Written(dialog));
}

// A tolerance of none of the four categories (one of no characteristic) is
// written as a tol with nothing in it; the window reads that file back
// whole, its class with the tolerances a class can carry.
TEST_F(TolLibFileTest, AToleranceOfNoCategoryIsWrittenEmptyAndItsClassReadsBack) {
  // The hole carries one ordinary size tolerance and one geometric tolerance that fits no
  // category, so the test shows that the second is lost without taking the first, or the class,
  // with it.
  IAPNode* root = lib->root();
  CComPtr<IAPNode> group = lib->Part(root, "Holes");
  CComPtr<IAPNode> hole = lib->Hole(group, "M6", {0, 0, 0}, {0, 0, 1}, 3, 10);
  lib->SizeTolerance(hole, "Size", 6.4, 6.6, 3);
  lib->GdtTolerance(hole, "Odd", 15, 0.2);
  MakeClass(hole, 1);
  Open();
  CTolLibDialog* dialog = Show();
  ASSERT_TRUE(dialog);
  const std::string text = Written(dialog);
  const std::string empty = "<tol type=\"unknown\" category=\"unknown\">\r\n</tol>\r\n";
  // An assertion and not an expectation, because the erase further down uses the position of this
  // text and would throw if it were not there.
  ASSERT_NE(std::string::npos, text.find(empty)) << text;
  const std::string path = File("odd.xml", text);

  // Without this the group read back would meet its own name in the library and get a suffix, and
  // the texts would differ for that reason.
  dialog->ClearLibrary();
  CTolLibFile file(dialog);
  ASSERT_TRUE(file.ReadFile(path.c_str(), dialog->RootItem(), false));
  EXPECT_EQ(0, file.Abandoned());
  // Not even a fault is noted: an empty tolerance is passed over as something the format allows,
  // not reported as something wrong with the class.
  EXPECT_EQ(std::vector<std::string>{}, file.Faults());
  // What is expected is the first text less the empty element: the reader makes no tolerance from
  // it, so the second writing has nothing to put there, and all else must match byte for byte.
  std::string without = text;
  without.erase(without.find(empty), empty.size());
  EXPECT_EQ(without, Written(dialog));
}

// A failing model read fails the write; the file that was there stays whole.
TEST_F(TolLibFileTest, AFaultAtAnyModelReadLeavesTheOldFileWhole) {
  Open();
  CTolLibDialog* dialog = Show();
  ASSERT_TRUE(dialog);
  // The fixture must lead the writer through each method listed below. If one were not called, its
  // fault would never strike, the write would succeed, and the expectation of failure would show
  // the gap.
  ASSERT_EQ(0, ReadInto(dialog, Copy(Fixture("kinds.xml"))));
  const std::string target = Path("old.xml");
  const char* methods[] = {"IAPDocument::GetRoots",          "IAPElement::GetName",
                           "IAPElement::GetDescription",     "IAPNode::GetNote",
                           "IAPUtilities::GetElementsByInterface", "IAPUtilities::GetChildFeatures",
                           "IAPUtilities::GetFeatureType",   "IAPFeature3::GetLibraryLink",
                           "IAPFeature3::GetLibraryDefault", "IAPFeature::GetNumTolerances",
                           "IAPFeature::GetTolerance",       "IAPTolerance::GetCategory",
                           "IAPGdtTolerance::GetDrf",        "IAPDrf::GetNumSecondaryDatums",
                           "IAPDrf::GetPrimaryDatum",        "IAPPointerList::GetElement"};
  for (const char* method : methods) {
    SCOPED_TRACE(method);
    // Set anew on each pass, so that a write that did replace the file fails for its own method
    // and does not spoil the passes after it.
    Write(target, "old text");
    qx::procmodel::InjectFault(method, 1, E_FAIL);
    CTolLibFile file(dialog);
    EXPECT_FALSE(file.WriteFile(target.c_str()));
    // Cleared before the next pass, so that each failure belongs to the one method named in the
    // trace, and so that the last write runs without faults.
    qx::procmodel::ClearFaults();
    EXPECT_EQ("old text", Read(target));
  }
  // Nothing but the file, the copied fixture and its DTD.
  EXPECT_EQ(3, std::distance(std::filesystem::directory_iterator(folder), {}));
  // The same write to the same path now succeeds and replaces the old text, which shows that the
  // failures came from the faults and not from the target or the library.
  CTolLibFile file(dialog);
  EXPECT_TRUE(file.WriteFile(target.c_str()));
  EXPECT_EQ(Read(Fixture("kinds.xml")), Read(target));
}

// A model call failing while a class is built gives that class up; the read
// goes on, counts it and reports the file read.
TEST_F(TolLibFileTest, AFaultWhileBuildingGivesUpThatClassAndCountsIt) {
  Open();
  CTolLibDialog* dialog = Show();
  ASSERT_TRUE(dialog);
  const std::string path = Copy(Fixture("kinds.xml"));
  for (const char* method : {"IAPDocument::CreateProcessElement", "IAPDocument::AddChild"}) {
    SCOPED_TRACE(method);
    // The second pass starts empty again, so that classes left from the first cannot stand in for
    // ones the second should have read.
    dialog->ClearLibrary();
    qx::procmodel::InjectFault(method, 1, E_FAIL);
    // Passing ok also keeps ReadInto from turning recorded errors into test failures; the result
    // is checked here instead.
    bool ok = false;
    // At least one, not exactly one, since a class given up takes those nested in it along. A
    // failed read gives -1 and fails this too.
    EXPECT_LE(1, ReadInto(dialog, path, false, &ok));
    // Must come before Written, which goes through the model itself and should meet no fault of
    // this test's making.
    qx::procmodel::ClearFaults();
    EXPECT_TRUE(ok);
    // The classes after it are all there.
    EXPECT_NE(std::string::npos, Written(dialog).find("name=\"Tab T\""));
  }
}

TEST_F(TolLibFileTest, AFolderThatIsNotThereFailsTheWriteWithItsMessage) {
  Open();
  CTolLibDialog* dialog = Show();
  ASSERT_TRUE(dialog);
  // Forgets the boxes shown while the window opened, so that the single box counted below is the
  // one from the write.
  qx::afx::Agent().ClearShown();
  CTolLibFile file(dialog);
  // The temporary file is made in the target's own folder before anything else, so a missing
  // folder is noticed there, and the message names the target and not the temporary file.
  EXPECT_FALSE(file.WriteFile(Path("missing/lib.xml").c_str()));
  const auto boxes = Boxes();
  // An assertion, because the lines below index the first box.
  ASSERT_EQ(1u, boxes.size());
  // The last part is the system's text for the error of the failed creation, after the path
  // exactly as it was passed to WriteFile.
  EXPECT_EQ("Unable to Open File\n" + Path("missing/lib.xml") +
                ": cannot create a temporary file: No such file or directory",
            boxes[0].text);
  EXPECT_EQ("ERROR", boxes[0].caption);
  EXPECT_EQ(static_cast<UINT>(MB_OK | MB_TASKMODAL), boxes[0].flags);
  // The writer must not create the folder on its own, nor leave one behind when it fails.
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}
}  // namespace
