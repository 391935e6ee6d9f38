// Where the module registers: the product key's precedence and the line
// of DLLPROD.TXT; where the resource library may come from.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ProductKey.h"
#include "name_swap.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary folder. The module path names a library that is never created,
// since only its folder matters: DLLPROD.TXT is looked for there.
class ProductKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The variable takes precedence over the file, so a value inherited from the shell would spoil
    // the file tests.
    unsetenv("QOR_DEVELOPER_ENV");
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a string literal.
    char pattern[] = "/tmp/qx_product_key_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    module = folder + "/libQXProcessDef.so";
  }
  void TearDown() override {
    // The environment belongs to the whole process and would carry over into later tests.
    unsetenv("QOR_DEVELOPER_ENV");
    fs::remove_all(folder);
  }
  void WriteProductFile(const std::string& text) {
    // Binary mode writes line ends and zero bytes exactly as the cases give them.
    std::ofstream out(folder + "/DLLPROD.TXT", std::ios::binary);
    out << text;
  }
  std::string folder, module;
};

struct FileCase {
  const char* what;
  const char* content;  // null: no file
  const char* key;
};

// Without a usable first line the key falls back to "CLSID". Blanks inside the text stay, as in
// "Soft Ware\Product"; those around it and the line end go.
TEST_F(ProductKeyTest, FirstLineOfTheProductFileTrimmed) {
  const FileCase cases[] = {
      {"no file", nullptr, "CLSID"},
      {"empty file", "", "CLSID"},
      {"only a line end", "\n", "CLSID"},
      {"only blanks", "  \t \r\n", "CLSID"},
      {"line end dropped", "Product\n", "Product"},
      {"CR LF dropped", "Product\r\n", "Product"},
      {"surrounding blanks dropped", "  Soft Ware\\Product \t\r\nsecond line\n", "Soft Ware\\Product"},
      {"no final line end", "Product", "Product"},
      {"only the first line", "First\nSecond\n", "First"},
  };
  for (const FileCase& c : cases) {
    // The previous case's file must go, or the case without a file would read it. Removing a file
    // that does not exist is no error here.
    fs::remove(folder + "/DLLPROD.TXT");
    if (c.content) WriteProductFile(c.content);
    // Filled beforehand to show that a successful read empties the text and does not merely leave
    // it alone.
    std::string fault = "stale";
    EXPECT_EQ(qx::module::ProductKey(module, &fault), c.key) << c.what;
    EXPECT_EQ(fault, "") << c.what;
  }
}

TEST_F(ProductKeyTest, ControlCharacterInTheKeyIsAFault) {
  struct Case {
    const char* what;
    // A std::string, because a zero byte would end a plain C string. The explicit lengths count
    // that byte: "Wyx", the zero, "Product" and the line end make 12.
    std::string content;
    std::string says;  // empty: no fault
  } cases[] = {
      {"zero byte", std::string("Wyx\0Product\n", 12), "holds the control character 0x00 after \"Wyx\""},
      {"zero byte first", std::string("\0Product\n", 9), "holds the control character 0x00 at its start"},
      {"tab inside", "Soft\tWare\n", "0x09 after \"Soft\""},
      {"escape", "Soft\x1bWare\n", "0x1B"},
      {"delete", "Soft\x7fWare\n", "0x7F"},
      {"long text before it", std::string(50, 'p') + "\x01\n", "after \"" + std::string(40, 'p') + "...\""},
      {"blanks around are trimmed, not faults", " \tProduct\t\r\n", ""},
      {"text past eight bits is kept", "Produkt \xc3\xa9\n", ""},
  };
  for (const Case& c : cases) {
    WriteProductFile(c.content);
    std::string fault;
    qx::module::ProductKey(module, &fault);
    if (c.says.empty()) {
      EXPECT_EQ(fault, "") << c.what;
    } else {
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix.
      EXPECT_EQ(fault.rfind("the product key in " + folder + "/DLLPROD.TXT holds", 0), 0u) << c.what << ": " << fault;
      EXPECT_NE(fault.find(c.says), std::string::npos) << c.what << ": " << fault;
    }
  }
  // The literal is split because E is a hex digit: written in one piece, \x02E would be the single
  // character 0x2E.
  setenv("QOR_DEVELOPER_ENV", "From\x02" "Env", 1);
  std::string fault;
  // The key comes back unchanged despite the fault, so a caller has to look at the fault text and
  // not at the key alone.
  EXPECT_EQ(qx::module::ProductKey(module, &fault), "From\x02" "Env");
  EXPECT_NE(fault.find("the product key in QOR_DEVELOPER_ENV holds the control character 0x02"), std::string::npos)
      << fault;
}

// A pipe in the file's place would keep the registration waiting for ever;
// it, like a folder of that name, is no key.
TEST_F(ProductKeyTest, AProductFileThatIsNoRegularFileIsAFault) {
  ::alarm(20);  // a reader that waits ends the test instead of the run
  ASSERT_EQ(::mkfifo((folder + "/DLLPROD.TXT").c_str(), 0600), 0);
  std::string fault;
  qx::module::ProductKey(module, &fault);
  EXPECT_EQ(fault, "the product key cannot be read: " + folder + "/DLLPROD.TXT: not a regular file");
  // The pipe has to go first, as a folder cannot be created under a name already taken.
  fs::remove(folder + "/DLLPROD.TXT");
  fs::create_directory(folder + "/DLLPROD.TXT");
  qx::module::ProductKey(module, &fault);
  EXPECT_EQ(fault, "the product key cannot be read: " + folder + "/DLLPROD.TXT: not a regular file");
  ::alarm(0);
}

// The file swapped with a pipe between any look and the open: the key is
// read, or the pipe is the fault; the registration never waits.
TEST_F(ProductKeyTest, AProductFileSwappedWithAPipeIsReadOrAFault) {
  // Declared in the test body, so the swapping ends before TearDown deletes the folder.
  const qxtest::NameSwap swap(folder + "/DLLPROD.TXT", "Product\n");
  // Which of the two a single read meets is a matter of timing, so many reads are made to hit
  // both.
  for (int i = 0; i < qxtest::kSwapReads; ++i) {
    std::string fault;
    const std::string key = qx::module::ProductKey(module, &fault);
    if (key == "Product") {
      EXPECT_EQ(fault, "");
    } else {
      // A read that meets the pipe must give the fallback together with the fault; an empty or
      // partial key fails the test.
      EXPECT_EQ(key, "CLSID");
      EXPECT_EQ(fault, "the product key cannot be read: " + folder + "/DLLPROD.TXT: not a regular file");
    }
  }
}

// The file stays in place throughout, so each result shows which source won: the variable, even
// when too long, or the file once the variable is empty.
TEST_F(ProductKeyTest, DeveloperVariableWinsOverTheFileAndIsCutAtItsLimit) {
  WriteProductFile("FromFile\n");
  setenv("QOR_DEVELOPER_ENV", "FromEnvironment", 1);
  EXPECT_EQ(qx::module::ProductKey(module), "FromEnvironment");
  setenv("QOR_DEVELOPER_ENV", std::string(2000, 'k').c_str(), 1);
  EXPECT_EQ(qx::module::ProductKey(module), std::string(qx::module::kMaxProductKey, 'k'));
  // An empty value names no key: the file is used.
  setenv("QOR_DEVELOPER_ENV", "", 1);
  EXPECT_EQ(qx::module::ProductKey(module), "FromFile");
}

TEST_F(ProductKeyTest, LongFirstLineIsCutAtTheLimit) {
  WriteProductFile(std::string(1500, 'p') + "\n");
  // The limit must not exceed 1500, or this line would be too short to be cut and the comparison
  // would fail.
  EXPECT_EQ(qx::module::ProductKey(module), std::string(qx::module::kMaxProductKey, 'p'));
}

// Null, empty and relative values give no path, so the library is never looked up relative to the
// current folder. A trailing slash makes no difference: "/opt/res" and "/opt/res/" give the same
// path.
TEST(ResourceLibraryPath, OnlyAnAbsoluteFolderIsAccepted) {
  struct Case {
    const char* value;
    const char* path;  // null: no library
  };
  const Case cases[] = {
      {nullptr, nullptr},
      {"", nullptr},
      {"res/", nullptr},
      {"./res", nullptr},
      {"/opt/res/", "/opt/res/QXProcessDef_res.dll"},
      {"/opt/res", "/opt/res/QXProcessDef_res.dll"},
  };
  for (const Case& c : cases) {
    auto path = qx::module::ResourceLibraryPath(c.value);
    if (c.path) {
      // ASSERT stops the test here, as the next line reads the optional's value.
      ASSERT_TRUE(path.has_value()) << (c.value ? c.value : "(unset)");
      EXPECT_EQ(*path, c.path);
    } else {
      EXPECT_FALSE(path.has_value()) << (c.value ? c.value : "(unset)");
    }
  }
}

}  // namespace
