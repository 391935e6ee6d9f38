// The one open of every reader: a name swapped between a file and a pipe is
// read or refused, never waited on; a bounded read refuses a larger file
// before it reads it.
#include "files/regular_file.h"
#include "files/regular_file_stream.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "name_swap.h"

namespace {

// Gives each test a new temporary folder and tries the ways to open and read a regular file in it.
// The first test runs three readers on a path while a NameSwap on it lives; timing decides what
// each attempt meets, so the right text and kNotRegularFile both pass. The second holds
// ReadRegularFile to its size limit.
class RegularFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X's in place, so it needs a string it may
    // change.
    std::string pattern = (std::filesystem::temp_directory_path() / "qx_regular_XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string folder_;
};

TEST_F(RegularFiles, EachOpenBesideASwapReadsTheFileOrRefusesThePipe) {
  const std::string path = folder_ + "/swapped.txt";
  const std::string text = "the text\nof the file\n";
  // Each reader: "" when it read the text, else why it did not.
  const struct {
    const char* reader;
    std::function<std::string()> read;
  } readers[] = {
      {"OpenRegularFile",
       [&] {
         std::string why;
         const int fd = qx::files::OpenRegularFile(path, &why);
         // Closed on each attempt, or the many rounds of the loop below would use up the process's
         // descriptors.
         if (fd >= 0) ::close(fd);
         return fd >= 0 ? std::string() : why;
       }},
      {"ReadRegularFile",
       [&] {
         std::string got, why;
         if (!qx::files::ReadRegularFile(path, &got, &why)) return why;
         return got == text ? std::string() : "read \"" + got + "\"";
       }},
      {"RegularFileStream",
       [&] {
         qx::files::RegularFileStream in(path);
         if (!in.is_open()) return in.why();
         std::string line;
         std::getline(in, line);
         return line == "the text" ? std::string() : "read \"" + line + "\"";
       }},
  };
  for (const auto& r : readers) {
    const qxtest::NameSwap swap(path, text);
    for (int i = 0; i < qxtest::kSwapReads; ++i) {
      const std::string outcome = r.read();
      EXPECT_TRUE(outcome.empty() || outcome == qx::files::kNotRegularFile) << r.reader << ": " << outcome;
    }
  }
}

TEST_F(RegularFiles, ABoundedReadRefusesALargerFileUnread) {
  const std::string path = folder_ + "/sparse.bin";
  // The temporary stream only creates the file; truncate then stretches it to 1 GiB without any
  // data being written.
  ASSERT_EQ(0, ::truncate((std::ofstream(path), path).c_str(), off_t{1} << 30));
  std::string text = "left", why;
  EXPECT_FALSE(qx::files::ReadRegularFile(path, &text, &why, 1 << 20));
  EXPECT_EQ("larger than 1048576 bytes", why);
  // A refusal empties the output: the earlier "left" is gone.
  EXPECT_EQ("", text);
  const std::string small = folder_ + "/small.txt";
  std::ofstream(small) << "12345";
  // The limit is inclusive: five bytes pass a limit of 5 and are refused at 4.
  EXPECT_TRUE(qx::files::ReadRegularFile(small, &text, &why, 5));
  EXPECT_EQ("12345", text);
  EXPECT_FALSE(qx::files::ReadRegularFile(small, &text, &why, 4));
}

}  // namespace
