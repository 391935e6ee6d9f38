#include "files/atomic_file.h"
#include "files/regular_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// System calls that fail on demand: the n-th call of one step answers an
// errno; writes may be cut short or interrupted first.
struct Faults {
  std::string step;  // "mkstemp", "write", "fchmod", "fsync", "close", "rename", "openFolder", "fsyncFolder"
  int nth = 1;
  int error = EIO;
  int seen = 0;
  std::size_t writeLimit = 0;  // >0: each write takes at most this many bytes
  int interrupts = 0;          // writes answering EINTR before any succeeds
  int folderFd = -1;
  std::string lastTemp;  // the pattern of the last temporary made

  bool Hit(const char* name) {
    if (step != name) return false;
    return ++seen == nth;
  }
};
Faults g_faults;

int FakeMkstemp(char* pattern) {
  g_faults.lastTemp = pattern;
  if (g_faults.Hit("mkstemp")) return errno = g_faults.error, -1;
  return ::mkstemp(pattern);
}
ssize_t FakeWrite(int fd, const void* data, std::size_t size) {
  if (g_faults.interrupts > 0) return --g_faults.interrupts, errno = EINTR, -1;
  if (g_faults.Hit("write")) return errno = g_faults.error, -1;
  if (g_faults.writeLimit && size > g_faults.writeLimit) size = g_faults.writeLimit;
  return ::write(fd, data, size);
}
int FakeFchmod(int fd, mode_t mode) {
  if (g_faults.Hit("fchmod")) return errno = g_faults.error, -1;
  return ::fchmod(fd, mode);
}
int FakeFsync(int fd) {
  if (fd == g_faults.folderFd ? g_faults.Hit("fsyncFolder") : g_faults.Hit("fsync"))
    return errno = g_faults.error, -1;
  return ::fsync(fd);
}
int FakeClose(int fd) {
  int rc = ::close(fd);
  if (fd != g_faults.folderFd && g_faults.Hit("close")) return errno = g_faults.error, -1;
  return rc;
}
int FakeRename(const char* from, const char* to) {
  if (g_faults.Hit("rename")) return errno = g_faults.error, -1;
  return ::rename(from, to);
}
int FakeOpenFolder(const char* path) {
  if (g_faults.Hit("openFolder")) return errno = g_faults.error, -1;
  g_faults.folderFd = qx::files::SystemFileCalls().openFolder(path);
  return g_faults.folderFd;
}
const qx::files::FileCalls kFake = {&FakeMkstemp, &FakeWrite, &FakeFchmod,  &FakeFsync,
                                    &FakeClose,   &FakeRename, &::unlink,   &FakeOpenFolder};

class AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override {
    g_faults = Faults{};
    char pattern[] = "/tmp/qx_atomic_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    return out;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static mode_t ModeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
  }
  int Write(const std::string& path, std::string_view text, std::string* what, int mode = -1) {
    qx::files::WriteOptions o;
    o.calls = &kFake;
    o.mode = mode;
    return qx::files::WriteFileAtomically(path, text, o, what);
  }

  std::string dir_;
};

TEST_F(AtomicFile, ReplacesTheTargetWholeWithTheAskedMode) {
  const std::string path = dir_ + "/target.txt";
  std::string what;
  ASSERT_EQ(qx::files::WriteFileAtomically(path, "first\n", {}, &what), 0) << what;
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(ModeOf(path), 0666 & ~mask) << "the mode of a newly created file";

  std::string big(1 << 20, 'x');
  big[12345] = '\0';
  g_faults.writeLimit = 4000;  // short writes are continued
  g_faults.interrupts = 2;     // and interrupted ones retried
  ASSERT_EQ(Write(path, big, &what, 0600), 0) << what;
  EXPECT_EQ(Read(path), big);
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_EQ(Files(), std::vector<std::string>{"target.txt"}) << "no temporary left";

  ASSERT_EQ(Write(path, "", &what), 0) << what;
  EXPECT_EQ(Read(path), "") << "an empty text empties the file";
}

TEST_F(AtomicFile, EveryFailingStepLeavesTheOldTextAndNoTemporary) {
  struct Case {
    const char* step;
    int error;
    const char* says;
  } cases[] = {
      {"mkstemp", EACCES, "cannot create a temporary file: Permission denied"},
      {"write", ENOSPC, "cannot write: No space left on device"},
      {"fchmod", EPERM, "cannot set the mode"},
      {"fsync", EIO, "cannot flush: Input/output error"},
      {"close", EDQUOT, "cannot close: Disk quota exceeded"},
      {"rename", EXDEV, "cannot replace: Invalid cross-device link"},
  };
  const std::string path = dir_ + "/target.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    std::string what;
    ASSERT_EQ(qx::files::WriteFileAtomically(path, "old text\n", {}, &what), 0) << what;
    g_faults = Faults{};
    g_faults.step = c.step;
    g_faults.error = c.error;
    g_faults.writeLimit = 3;
    g_faults.nth = std::string(c.step) == "write" ? 2 : 1;  // a write fails after a part went out
    EXPECT_EQ(Write(path, "new text that is longer\n", &what), c.error);
    EXPECT_EQ(what.rfind(path + ": ", 0), 0u) << what;
    EXPECT_NE(what.find(c.says), std::string::npos) << what;
    EXPECT_EQ(Read(path), "old text\n");
    EXPECT_EQ(Files(), std::vector<std::string>{"target.txt"});
  }
}

TEST_F(AtomicFile, FolderSyncFailureIsReportedUnlessTheFolderCannotTakeOne) {
  struct Case {
    const char* step;
    int error;
    int result;
  } cases[] = {
      {"fsyncFolder", EIO, EIO},
      {"fsyncFolder", EINVAL, 0},  // a file system without folder syncs
      {"openFolder", EACCES, 0},   // a folder the writer may not read
  };
  const std::string path = dir_ + "/target.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " " + std::strerror(c.error));
    g_faults = Faults{};
    g_faults.step = c.step;
    g_faults.error = c.error;
    std::string what;
    EXPECT_EQ(Write(path, c.step, &what), c.result) << what;
    if (c.result) {
      EXPECT_NE(what.find("flush the folder (the new text is in place)"), std::string::npos) << what;
    }
    EXPECT_EQ(Read(path), c.step) << "the rename happened";
    EXPECT_EQ(Files(), std::vector<std::string>{"target.txt"});
  }
}

TEST_F(AtomicFile, MissingFolderAndLongNames) {
  std::string what;
  EXPECT_EQ(qx::files::WriteFileAtomically(dir_ + "/none/target.txt", "x", {}, &what), ENOENT);
  EXPECT_NE(what.find("cannot create a temporary file"), std::string::npos) << what;

  // A name of the longest length still gets a temporary beside it.
  const std::string longName = dir_ + "/" + std::string(NAME_MAX, 'n');
  ASSERT_EQ(qx::files::WriteFileAtomically(longName, "long", {}, &what), 0) << what;
  EXPECT_EQ(Read(longName), "long");
  EXPECT_EQ(Files().size(), 1u);

  // A bare name lands in the working folder.
  const fs::path cwd = fs::current_path();
  fs::current_path(dir_);
  EXPECT_EQ(qx::files::WriteFileAtomically("bare.txt", "here", {}, &what), 0) << what;
  fs::current_path(cwd);
  EXPECT_EQ(Read(dir_ + "/bare.txt"), "here");
}

TEST_F(AtomicFile, ASaveThroughALinkReplacesTheFileItNamesAndKeepsTheLink) {
  fs::create_directory(dir_ + "/real");
  fs::create_directory(dir_ + "/links");
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link path, what it holds
    std::string end;                                        // the file the save must land in
  };
  const std::string d = dir_;
  const std::vector<Case> cases = {
      {"relative", {{d + "/links/a", "../real/a.txt"}}, d + "/real/a.txt"},
      {"absolute chain", {{d + "/links/b", d + "/links/b2"}, {d + "/links/b2", d + "/real/b.txt"}}, d + "/real/b.txt"},
      {"dangling", {{d + "/links/c", "../real/new.txt"}}, d + "/real/new.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [link, to] : c.links) fs::create_symlink(to, link);
    if (std::string(c.name) != "dangling") std::ofstream(c.end) << "old";
    std::string what;
    ASSERT_EQ(Write(c.links.front().first, "new", &what), 0) << what;
    EXPECT_EQ(Read(c.end), "new");
    for (const auto& [link, to] : c.links) EXPECT_TRUE(fs::is_symlink(link)) << link;
    // The temporary was made beside the real file, so the rename stayed in one folder.
    EXPECT_TRUE(fs::equivalent(fs::path(g_faults.lastTemp).parent_path(), fs::path(c.end).parent_path()));
  }

  // A loop of links ends nowhere: refused, nothing written.
  fs::create_symlink("loop2", dir_ + "/links/loop1");
  fs::create_symlink("loop1", dir_ + "/links/loop2");
  std::string what;
  EXPECT_EQ(Write(dir_ + "/links/loop1", "x", &what), ELOOP);
  EXPECT_NE(what.find("loop1: cannot follow the symbolic link"), std::string::npos) << what;
  std::size_t n = 0;
  for (const auto& e : fs::directory_iterator(dir_ + "/real")) n += e.is_regular_file();
  EXPECT_EQ(n, 3u);
}

TEST_F(AtomicFile, OnlyRegularFilesAreTakenForReading) {
  const std::string d = dir_;
  std::ofstream(d + "/plain") << "x";
  ASSERT_EQ(::mkfifo((d + "/pipe").c_str(), 0600), 0);
  fs::create_symlink("pipe", d + "/to_pipe");
  fs::create_symlink("plain", d + "/to_plain");
  const struct {
    std::string path;
    bool refused;
  } cases[] = {{d + "/plain", false},  {d + "/to_plain", false}, {d + "/missing", false},
               {d + "/pipe", true},    {d + "/to_pipe", true},   {d, true},
               {"/dev/null", true}};
  for (const auto& c : cases) {
    std::string what;
    EXPECT_EQ(qx::files::IsNotRegularFile(c.path, &what), c.refused) << c.path;
    EXPECT_EQ(what, c.refused ? c.path + ": not a regular file" : "") << c.path;
  }
}

}  // namespace
