/*
 * Drives the text input stream over small files it writes to the test temporary directory. The
 * fixture writes a text, opens a stream on it and removes both at the end; the field tests then
 * read tokens and numbers until the stream fails. The last two tests build streams of their own,
 * to check that a failed open shows up as a stream failure and not as an empty field.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "files/regular_file.h"
#include "measurement/TextInputStream.h"
#include "name_swap.h"

namespace {

// Holds one file and one stream at a time. The path comes from the running test's name, so a
// second Open in the same test rewrites the same file and replaces the stream, which ends the
// earlier reference.
class TextStream : public ::testing::Test {
 protected:
  CTextInputStream& Open(const std::string& text) {
    path_ = ::testing::TempDir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".pcf";
    // The temporary writer closes at the end of this statement, so the whole text is on disk
    // before the stream opens it.
    std::ofstream(path_, std::ios::binary) << text;
    stream_ = std::make_unique<CTextInputStream>(path_.c_str(), std::ios::in, ',');
    return *stream_;
  }
  void TearDown() override {
    // The stream goes first, because an open file cannot be removed on every platform.
    stream_.reset();
    std::remove(path_.c_str());
  }
  std::string path_;
  std::unique_ptr<CTextInputStream> stream_;
};

TEST_F(TextStream, ReadsANameAndNumbersSplitByAnyMixOfSeparators) {
  CTextInputStream& in = Open("P12,10.5,-3,7 0,0,1\n");
  std::string name;
  double v[6] = {};
  in.ReadToken(name).ReadDouble(v[0]).ReadDouble(v[1]).ReadDouble(v[2]).ReadDouble(v[3]).ReadDouble(v[4]).ReadDouble(v[5]);
  ASSERT_FALSE(in.fail());
  EXPECT_EQ(name, "P12");
  EXPECT_EQ(v[0], 10.5);
  EXPECT_EQ(v[1], -3);
  EXPECT_EQ(v[2], 7);
  EXPECT_EQ(v[5], 1);
  in.ReadDouble(v[0]);
  EXPECT_TRUE(in.fail());  // after the last field
}

TEST_F(TextStream, FieldEdges) {
  struct Case {
    const char* text;
    const char* reads;  // t token, i integer
    std::string expect;  // fields joined by '|', "!" when the stream fails at the last read
  } cases[] = {
      {"1,,2", "ii", "1|2"},
      {",A", "tt", "|A"},  // an opening delimiter ends an empty first name
      {",1", "i", "!"},
      {"word", "t", "word"},
      {"A,B C", "ttt", "A|B|C"},
      {"A", "tt", "A|!"},
      {"x,1", "i", "!"},
  };
  for (const auto& c : cases) {
    CTextInputStream& in = Open(c.text);
    std::string got;
    bool first = true;
    for (const char* r = c.reads; *r; ++r) {
      std::string field;
      if (*r == 't') {
        in.ReadToken(field);
      } else {
        int i = 0;
        in.ReadInt(i);
        field = std::to_string(i);
      }
      got += first ? "" : "|";
      first = false;
      // The separator is added before this check and the field after it, so "A" read as "tt" gives
      // "A|!" and the failed field's content never shows.
      if (in.fail()) {
        got += "!";
        break;
      }
      got += field;
    }
    EXPECT_EQ(got, c.expect) << c.text;
  }
}

TEST(TextStreamOpen, MissingFileLeavesTheStreamFailed) {
  CTextInputStream in("/nonexistent/dir/none.pcf", std::ios::in, ',');
  EXPECT_TRUE(in.fail());
  std::string s;
  EXPECT_TRUE(in.ReadToken(s).fail());
}

TEST(TextStreamOpen, ANameSwappedWithAPipeIsReadOrLeavesTheStreamFailed) {
  const std::string path = ::testing::TempDir() + "/swapped.pcf";
  const qxtest::NameSwap swap(path, "P1,1,2,3\n");
  for (int i = 0; i < qxtest::kSwapReads; ++i) {
    CTextInputStream in(path.c_str(), std::ios::in, ',');
    std::string name;
    if (in.ReadToken(name).fail()) {
      // A failure is accepted only with this reason; a read that succeeds must give the whole
      // name.
      EXPECT_EQ(qx::files::kNotRegularFile, in.why());
      continue;
    }
    EXPECT_EQ("P1", name);
  }
}

}  // namespace
