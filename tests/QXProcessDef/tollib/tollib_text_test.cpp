// The library file's value words, number forms and file names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tollib/TolLibPaths.h"
#include "tollib/TolLibText.h"
#include "tollib/TolLibWords.h"

namespace {

// Reference text for the comparison below. The decimal mark of %f follows LC_NUMERIC at the moment
// of the call. The longest finite double takes 309 digits, a sign, a mark and six decimals, so 512
// bytes hold it.
std::string CFormat(double v) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%f", v);
  return buffer;
}

TEST(TolLibText, RealsMatchCLocalePrintfWhateverTheLocale) {
  const double values[] = {0.0,       -0.0,      3.0,       -0.05,   0.0078125, -0.0078125, 2.5e-7, 5e-7,
                           -1e-7,     1e20,      -1e20,     0.1 + 0.2, 1234567.8901235, 1e-300, 0.0000015,
                           123.4565};
  // Expected under "C", the output then formed under a locale with a comma.
  std::setlocale(LC_NUMERIC, "C");
  // Filled before the locale changes, since CFormat would otherwise write the comma itself and the
  // two sides would no longer be independent.
  std::vector<std::string> expected;
  for (double v : values) expected.push_back(CFormat(v));
  // setlocale returns null and leaves the locale alone when the name is not installed, so on a
  // machine with neither locale the loop still runs, but under "C".
  const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  for (std::size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(expected[i], TolLibReal(values[i])) << values[i];
  // Proves the premise where a locale was found: 0.5 must really print with a comma, or the loop
  // above has shown nothing about locales.
  if (comma) {
    EXPECT_NE(std::string::npos, CFormat(0.5).find(','));
  }
  // The locale belongs to the whole process, so it is put back for the tests that follow. The
  // literals below do not lean on CFormat: -1e-7 rounds to zero at six decimals yet keeps its
  // sign.
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ("-0.000000", TolLibReal(-1e-7));
  EXPECT_EQ("100000000000000000000.000000", TolLibReal(1e20));
  EXPECT_EQ("4294967295", TolLibCount(4294967295u));
}

TEST(TolLibText, AttributeTextEscapesThreeCharactersAndKeepsTheFileReadable) {
  // The control-character input needs its explicit length of 6, or the embedded NUL would end it
  // after "a". Its literal is split before "c" because a hex escape would take that letter as
  // another digit. The last case is U+FFFF, which XML excludes: its three bytes become one space.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"A & B < C > D \"E\" 'F'", "A &amp; B &lt; C > D &quot;E&quot; 'F'"},
      {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"},  // UTF-8 kept
      {"caf\xE9", "caf\xC3\xA9"},                                             // Latin-1 byte
      {"\xC3", "\xC3\x83"},                                                   // cut sequence
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},                           // encoded surrogate
      {std::string("a\0b\x01" "c\x1F", 6), "a b c "},                        // controls XML cannot carry
      {"tab\tline\r\nend", "tab\tline\r\nend"},
      {"\xEF\xBF\xBF", " "},
  };
  for (const Case& c : cases) EXPECT_EQ(c.out, TolLibAttributeText(c.in)) << c.in;
}

// A text is measured in the characters the reader takes back for it (as
// the parser counts them): one for each character of the plane most texts
// use, and for each byte that is no UTF-8; two past it. A start is cut
// between characters.
TEST(TolLibText, ATextIsMeasuredAsItReadsBack) {
  // Lengths are of the raw text, so "&" counts as one and not as its escape. In the mixed
  // four-byte case, "a" (1) and the next character (2) fill the limit of 3, giving a cut at 1 + 4
  // = 5 bytes; with two such characters the second would reach 4, so the cut stays at byte 4.
  struct Case {
    std::string text;
    std::size_t length;
    std::size_t cut;  // the start of at most 3 characters, in bytes
  } cases[] = {
      {"", 0, 0},
      {"A&B<\"", 5, 3},
      {"\xC3\xA9t\xC3\xA9", 3, 5},              // two-byte characters
      {"\xE2\x82\xAC\xE2\x82\xAC", 2, 6},          // three-byte
      {"a\xF0\x9F\x98\x80" "b", 4, 5},             // four-byte: two characters read back
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 4, 4},  // the second does not fit in three
      {"caf\xE9!", 5, 3},                          // a byte that is no UTF-8: one Latin-1 character
      {"line\r\n", 6, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.length, TolLibTextLength(c.text)) << c.text;
    EXPECT_EQ(c.text.substr(0, c.cut), TolLibTextStart(c.text, 3)) << c.text;
  }
}

// A number of a library file is its attribute's whole text, in the C
// locale's form whatever the user's, or none; every number the writer
// writes reads back as it.
TEST(TolLibText, NumbersReadWholeOrNotAtAll) {
  // Blanks around a number are accepted, but trailing letters, overflow, "nan" and "inf" give no
  // value. The "-0.000000" case does not check the sign, as -0.0 compares equal to 0.
  struct Real {
    const char* in;
    std::optional<double> out;
  } reals[] = {{"abc", std::nullopt},   {"", std::nullopt},     {" 2.5xyz", std::nullopt}, {"-0.5", -0.5},
               {"1e400", std::nullopt}, {"-1e400", std::nullopt}, {"nan", std::nullopt},   {"inf", std::nullopt},
               {"+4", 4},               {"1,5", std::nullopt},  {" 0.020000 ", 0.02},      {"-0.000000", 0}};
  // Where this locale is installed, "1,5" must still be refused and "-0.5" still read whole.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  for (const Real& r : reals) EXPECT_EQ(r.out, TolLibReadReal(r.in)) << r.in;
  for (double v : {0.0, -0.0, 0.02, -12.5, 1e-7, 123456789.123456, 1.7976931348623157e308})
    EXPECT_EQ(TolLibReadReal(TolLibReal(v)), std::stod(TolLibReal(v))) << TolLibReal(v);
  std::setlocale(LC_NUMERIC, "C");

  // The limits are those of an unsigned 32-bit number: 4294967295 is read and one more is refused.
  // A negative count is refused, not wrapped round, though "-0" passes as 0.
  struct Count {
    const char* in;
    bool valid;
    std::uint32_t out;
  } counts[] = {{"abc", false, 0},         {"-5", false, 0},       {"4294967296", false, 0},
                {"4294967295", true, 4294967295u}, {" 7", true, 7}, {"+3", true, 3},
                {"12abc", false, 0},       {"-0", true, 0},        {"", false, 0},
                {"99999999999999999999", false, 0}, {"7.0", false, 0}};
  for (const Count& c : counts) {
    const auto v = TolLibReadCount(c.in);
    EXPECT_EQ(c.valid, v.has_value()) << c.in;
    // An empty optional must not be dereferenced, so the number is compared only where one was
    // read.
    if (v) {
      EXPECT_EQ(c.out, *v) << c.in;
    }
  }
  for (std::uint32_t v : {0u, 7u, 4294967295u}) EXPECT_EQ(TolLibReadCount(TolLibCount(v)), v);
}

TEST(TolLibWords, EveryWordReadsBackToItsCodeInAnyCase) {
  // Lists the codes that must survive a round trip. Characteristic skips 15 and zone shape starts
  // at 2; the fallback test below covers 15 and 1.
  struct Vocab {
    TolLibVocabulary v;
    std::vector<int> codes;
  } vocabularies[] = {
      {TolLibVocabulary::kSizeForm, {1, 2, 3}},
      {TolLibVocabulary::kCharacteristic, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16}},
      {TolLibVocabulary::kZoneShape, {2, 3, 4, 5}},
      {TolLibVocabulary::kModifier, {1, 2, 3, 4}},
      {TolLibVocabulary::kFrameKind, {1, 2, 3}},
      {TolLibVocabulary::kDistribution, {1, 2, 3, 4}},
      {TolLibVocabulary::kLevel, {1, 2, 3}},
      {TolLibVocabulary::kCategory, {1, 2, 3, 4}},
  };
  for (const Vocab& voc : vocabularies) {
    for (int code : voc.codes) {
      std::string word = TolLibWord(voc.v, code);
      EXPECT_EQ(code, TolLibCode(voc.v, word)) << word;
      // toupper is undefined for negative values other than EOF, and char may be signed, hence the
      // cast through unsigned char.
      for (char& ch : word) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      EXPECT_EQ(code, TolLibCode(voc.v, word)) << word;
    }
  }
}

TEST(TolLibWords, CodesAndWordsOutsideTheTablesGetTheFormatsFallBacks) {
  // The two directions fall back separately and need not agree: modifier 0 is written as "none",
  // while an unknown word reads as 4.
  struct Case {
    TolLibVocabulary v;
    int code;
    const char* written;
    int read;  // of an unknown word
  } cases[] = {
      {TolLibVocabulary::kSizeForm, 4, "bilateral", 4},     {TolLibVocabulary::kCharacteristic, 15, "angul", 15},
      {TolLibVocabulary::kZoneShape, 1, "surface", 5},      {TolLibVocabulary::kModifier, 0, "none", 4},
      {TolLibVocabulary::kFrameKind, 0, "composite", 1},    {TolLibVocabulary::kDistribution, 5, "normal", 1},
      {TolLibVocabulary::kLevel, 4, "other", 0},            {TolLibVocabulary::kCategory, 5, "unknown", 0},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.written, TolLibWord(c.v, c.code));
    EXPECT_EQ(c.read, TolLibCode(c.v, "bogus"));
  }
  // The word written for level 4 reads back as 0, so an out-of-table level does not survive a save
  // and a load.
  EXPECT_EQ(0, TolLibCode(TolLibVocabulary::kLevel, "other"));
  EXPECT_STREQ("unknown", TolLibToleranceTypeWord(5));
  EXPECT_STREQ("gdt", TolLibToleranceTypeWord(2));
  const std::pair<int, const char*> kinds[] = {{1, "pin"},   {2, "hole"},    {3, "tab"},     {4, "slot"},
                                               {5, "plane"}, {6, "point"},   {8, "gensurf"}, {9, "pattern"},
                                               {10, "unknown"}, {11, "unknown"}, {7, "unknown"}};
  for (const auto& [kind, word] : kinds) EXPECT_STREQ(word, TolLibKindWord(kind));
  // Reading a kind word gives an item type, not the kind number: kind 2 writes "hole", but "HOLE"
  // reads as 51. "pattern" and "gensurf" can be written yet have no item type, so they give 0.
  EXPECT_EQ(51, TolLibKindItemType("HOLE"));
  EXPECT_EQ(55, TolLibKindItemType("Point"));
  EXPECT_EQ(0, TolLibKindItemType("pattern"));
  EXPECT_EQ(0, TolLibKindItemType("gensurf"));
}

struct PathsTest : ::testing::Test {
  void SetUp() override {
    // Process id and test name keep parallel runs apart. The folder is removed before it is made,
    // in case an earlier run left one under the same name.
    root = std::filesystem::temp_directory_path() /
           ("tollib_paths_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "a");
    std::filesystem::create_directories(root / "b");
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next call looks at it. An existing file is replaced.
  static void Write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p) << text; }
  static std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path root;
};

TEST_F(PathsTest, FoldersAndTheInstallation) {
  EXPECT_EQ("/x/y/", TolLibFolderOf("/x/y/lib.xml"));
  EXPECT_EQ("", TolLibFolderOf("lib.xml"));
  EXPECT_EQ("/", TolLibFolderOf("/lib.xml"));
  const char* saved = std::getenv("QOR_INSTALL");
  // Copied because changing the environment may invalidate the pointer getenv returned.
  const std::string keep = saved ? saved : "";
  ::setenv("QOR_INSTALL", "/opt/q", 1);
  EXPECT_EQ("/opt/q/Program/ZurEru/tl_standard.xml", TolLibDefaultFile().value_or(""));
  ::unsetenv("QOR_INSTALL");
  EXPECT_FALSE(TolLibDefaultFile());
  EXPECT_FALSE(TolLibInstallFolder());
  // If the variable was not set at the start, the unsetenv above has already restored that state.
  if (saved) ::setenv("QOR_INSTALL", keep.c_str(), 1);
}

TEST_F(PathsTest, OneFileByTwoPathsIsTheSameFile) {
  // Both files hold the same text, so equal content alone must not make them one file.
  Write(root / "a" / "lib.xml", "x");
  Write(root / "b" / "lib.xml", "x");
  std::filesystem::create_symlink(root / "a" / "lib.xml", root / "b" / "link.xml");
  EXPECT_TRUE(TolLibSameFile((root / "a" / "lib.xml").string(), (root / "b" / ".." / "a" / "lib.xml").string()));
  EXPECT_TRUE(TolLibSameFile((root / "a" / "lib.xml").string(), (root / "b" / "link.xml").string()));
  // Same bare name in two folders: two files.
  EXPECT_FALSE(TolLibSameFile((root / "a" / "lib.xml").string(), (root / "b" / "lib.xml").string()));
  // A path with no file behind it matches nothing, and two empty paths are not the same file
  // either, equal as they are.
  EXPECT_FALSE(TolLibSameFile((root / "a" / "lib.xml").string(), (root / "a" / "none.xml").string()));
  EXPECT_FALSE(TolLibSameFile("", ""));
}

TEST_F(PathsTest, TheDtdIsCopiedWholeAndNeverOntoItself) {
  // The folders carry a trailing slash, the form TolLibFolderOf returns.
  const std::string a = (root / "a").string() + "/", b = (root / "b").string() + "/";
  // With no DTD in the source folder yet, there is nothing to copy.
  EXPECT_FALSE(TolLibDtdCopyInto(a, b).found);
  Write(root / "a" / "tl_standard.dtd", "<!ELEMENT kyttollib ANY>\n");
  Write(root / "b" / "tl_standard.dtd", "old");
  // The result only carries the text to be written; writing it is left to the caller.
  const TolLibDtdCopy copy = TolLibDtdCopyInto(a, b);
  EXPECT_TRUE(copy.found);
  EXPECT_EQ(std::optional<std::string>("<!ELEMENT kyttollib ANY>\n"), copy.text);
  // Nothing is written by it.
  EXPECT_EQ("old", Read(root / "b" / "tl_standard.dtd"));
  // Source and target are one folder here, so the answer is "not found" although the file exists.
  EXPECT_FALSE(TolLibDtdCopyInto(a, a).found);
  // A target that holds the text already needs nothing written.
  Write(root / "b" / "tl_standard.dtd", "<!ELEMENT kyttollib ANY>\n");
  EXPECT_TRUE(TolLibDtdCopyInto(a, b).found);
  // Found without a text means the target is already up to date, which differs from a source with
  // no DTD, where found is false.
  EXPECT_FALSE(TolLibDtdCopyInto(a, b).text);
}

}  // namespace
