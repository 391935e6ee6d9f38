#include "files/atomic_file.h"
#include "files/regular_file.h"
#include "qxtest/file_text.h"
#include "qxtest/replace_questions.h"
#include "qxtest/temp_folder.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

using qxtest::ReadFile;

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
const qx::files::FileCalls kFake = {&FakeMkstemp, &FakeWrite, &FakeFchmod,     &FakeFsync, &FakeClose,
                                    &FakeRename,  &::unlink,  &FakeOpenFolder, &::flock,   &::nanosleep};

class AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override { g_faults = Faults{}; }

  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    return out;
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

  qxtest::TempFolder folder_{"qx_atomic_"};
  const std::string dir_ = folder_.path();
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
  EXPECT_EQ(ReadFile(path), big);
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_EQ(Files(), std::vector<std::string>{"target.txt"}) << "no temporary left";

  ASSERT_EQ(Write(path, "", &what), 0) << what;
  EXPECT_EQ(ReadFile(path), "") << "an empty text empties the file";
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
    EXPECT_EQ(ReadFile(path), "old text\n");
    EXPECT_EQ(Files(), std::vector<std::string>{"target.txt"});
  }
}

// A text given in pieces of every size, from bytes to past the writer's
// buffer, is written as the same text would be whole; a write that fails
// part way, or a maker that throws, leaves the old text and no temporary.
TEST_F(AtomicFile, ATextInPiecesIsWrittenAsItComes) {
  std::vector<std::string> pieces;
  std::string whole;
  for (std::size_t size : {std::size_t{1}, std::size_t{7}, qx::files::kPieceBufferBytes - 3, std::size_t{0},
                           qx::files::kPieceBufferBytes, std::size_t{5}, 3 * qx::files::kPieceBufferBytes + 1}) {
    pieces.emplace_back(size, static_cast<char>('a' + pieces.size()));
    whole += pieces.back();
  }
  const qx::files::TextPieces made = [&](const qx::files::PutPiece& put) {
    for (const std::string& piece : pieces) put(piece);
  };
  const qx::files::TextPieces throwing = [&](const qx::files::PutPiece& put) {
    put(pieces[2]);
    throw std::bad_alloc();
  };
  const std::string path = dir_ + "/target.txt";
  const auto write = [&](const qx::files::TextPieces& text, std::string* what) {
    qx::files::FileText file{path, {}};
    file.pieces = &text;
    qx::files::WriteOptions o;
    o.calls = &kFake;
    return qx::files::WriteFilesAtomically({file}, o, what);
  };
  std::string what;
  g_faults.writeLimit = 4000;
  ASSERT_EQ(write(made, &what), 0) << what;
  EXPECT_EQ(ReadFile(path), whole);

  g_faults = Faults{};
  g_faults.step = "write";
  g_faults.nth = 2;
  g_faults.error = ENOSPC;
  ASSERT_EQ(qx::files::WriteFileAtomically(path, "old text\n", {}, &what), 0) << what;
  EXPECT_EQ(write(made, &what), ENOSPC);
  EXPECT_NE(what.find("cannot write: No space left on device"), std::string::npos) << what;
  EXPECT_EQ(ReadFile(path), "old text\n");
  EXPECT_EQ(Files(), std::vector<std::string>{"target.txt"});

  g_faults = Faults{};
  EXPECT_THROW(write(throwing, &what), std::bad_alloc);
  EXPECT_EQ(ReadFile(path), "old text\n");
  EXPECT_EQ(Files(), std::vector<std::string>{"target.txt"});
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
    EXPECT_EQ(ReadFile(path), c.step) << "the rename happened";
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
  EXPECT_EQ(ReadFile(longName), "long");
  EXPECT_EQ(Files().size(), 1u);

  // A bare name lands in the working folder.
  const fs::path cwd = fs::current_path();
  fs::current_path(dir_);
  EXPECT_EQ(qx::files::WriteFileAtomically("bare.txt", "here", {}, &what), 0) << what;
  fs::current_path(cwd);
  EXPECT_EQ(ReadFile(dir_ + "/bare.txt"), "here");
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
    EXPECT_EQ(ReadFile(c.end), "new");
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

// A save replaces a regular file, directly or through a link; a folder, a
// device, a named pipe or a socket in its place is refused with the reason
// before anything is written, and stays what it was.
TEST_F(AtomicFile, OnlyARegularFileOrALinkToOneIsReplaced) {
  const std::string d = dir_;
  struct Case {
    const char* name;
    std::function<bool(const std::string&)> make;  // false: cannot be made here
    int result;
    const char* kind;  // what the refusal names; null when it is replaced
  };
  auto socketAt = [](const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
  };
  const std::vector<Case> cases = {
      {"regular", [](const std::string& p) { return static_cast<bool>(std::ofstream(p) << "old"); }, 0, nullptr},
      {"link to regular",
       [d](const std::string& p) {
         std::ofstream(d + "/real.txt") << "old";
         return ::symlink("real.txt", p.c_str()) == 0;
       },
       0, nullptr},
      {"folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0700) == 0; }, EISDIR, "a folder"},
      {"link to folder",
       [d](const std::string& p) {
         return ::mkdir((d + "/realdir").c_str(), 0700) == 0 && ::symlink("realdir", p.c_str()) == 0;
       },
       EISDIR, "a folder"},
      {"named pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; }, EINVAL, "a named pipe"},
      // Only root may make a device node.
      {"device", [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; }, EINVAL,
       "a character device"},
      {"socket", socketAt, EINVAL, "a socket"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = d + "/target";
    if (!c.make(target)) {
      EXPECT_STREQ(c.name, "device") << "only a device node may be beyond this user";
      continue;
    }
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);
    std::string what;
    EXPECT_EQ(Write(target, "new", &what), c.result) << what;
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    if (c.kind) {
      EXPECT_EQ(what, target + ": cannot replace " + c.kind + ": only a regular file is replaced");
      EXPECT_TRUE(g_faults.lastTemp.empty()) << "nothing is written before the refusal";
      EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_rdev, before.st_rdev);
    } else {
      EXPECT_EQ(ReadFile(target), "new");
      EXPECT_TRUE(S_ISREG(after.st_mode));
    }
    g_faults.lastTemp.clear();
    fs::remove_all(d);
    fs::create_directory(d);
  }
}

// A save of several files replaces them all or none: a target refused, or
// a text that cannot be written or flushed, leaves every file as it was and
// no temporary beside any.
TEST_F(AtomicFile, SeveralFilesAreReplacedTogetherOrNotAtAll) {
  const std::string a = dir_ + "/a.txt", b = dir_ + "/b.txt";
  const struct {
    const char* name;
    const char* step;  // the call that fails, and on which file
    int nth;
    bool bFolder;  // b.txt is a folder
    int result;
  } cases[] = {
      {"both written", "", 0, false, 0},
      {"the second a folder", "", 0, true, EISDIR},
      {"the second text's write fails", "write", 2, false, EIO},
      {"the first text's flush fails", "fsync", 1, false, EIO},
      {"the second temporary cannot be made", "mkstemp", 2, false, ENOSPC},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(b);
    std::ofstream(a) << "old a";
    if (c.bFolder)
      fs::create_directory(b);
    else
      std::ofstream(b) << "old b";
    g_faults = Faults{};
    g_faults.step = c.step;
    g_faults.nth = c.nth;
    g_faults.error = c.result;
    qx::files::WriteOptions o;
    o.calls = &kFake;
    std::string what;
    EXPECT_EQ(qx::files::WriteFilesAtomically({{a, "new a"}, {b, "new b"}}, o, &what), c.result) << what;
    EXPECT_EQ(ReadFile(a), c.result ? "old a" : "new a");
    if (c.bFolder) {
      EXPECT_TRUE(g_faults.lastTemp.empty()) << "nothing is written before a target is refused";
    } else {
      EXPECT_EQ(ReadFile(b), c.result ? "old b" : "new b");
    }
    for (const std::string& name : Files()) EXPECT_EQ(name.find(".saving-"), std::string::npos) << name;
  }
}

// What a save over an existing file keeps of it, and what it refuses.
TEST_F(AtomicFile, AReplacedFileKeepsItsPermissionsAndOneTheCallerMayNotWriteIsRefused) {
  const bool root = ::geteuid() == 0;  // root may write any file
  struct Case {
    mode_t before;
    int asked;   // the writer's mode option
    int result;  // errno
    mode_t after;
  } cases[] = {
      {0600, -1, 0, 0600},  // private stays private
      {0640, -1, 0, 0640},
      {0755, -1, 0, 0755},
      {04755, -1, 0, 0755},  // set-id bits do not travel
      {0644, 0600, 0, 0600},  // an asked mode wins
      {0444, -1, root ? 0 : EACCES, 0444},
  };
  const std::string path = dir_ + "/target.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + " asked " + std::to_string(c.asked));
    fs::remove(path);
    std::ofstream(path) << "old text\n";
    ASSERT_EQ(::chmod(path.c_str(), c.before), 0);
    std::string what;
    EXPECT_EQ(Write(path, "new text\n", &what, c.asked), c.result) << what;
    EXPECT_EQ(ModeOf(path), c.after);
    EXPECT_EQ(ReadFile(path), c.result ? "old text\n" : "new text\n");
    if (c.result) {
      EXPECT_EQ(what, path + ": cannot replace the file: Permission denied");
    }
    EXPECT_EQ(Files(), std::vector<std::string>{"target.txt"});
  }
}

// Over the file-size limit the write fails as any write does, and the
// process lives on: the signal the kernel raises is not let through.
TEST_F(AtomicFile, AFileSizeLimitFailsTheWriteAndLeavesTheOldText) {
  const std::string path = dir_ + "/target.txt";
  ASSERT_EQ(qx::files::WriteFileAtomically(path, "old text\n"), 0);
  rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string what;
  const int result = qx::files::WriteFileAtomically(path, std::string(1 << 20, 'x'), {}, &what);
  ::setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_EQ(result, EFBIG);
  EXPECT_EQ(what, path + ": cannot write: File too large");
  EXPECT_EQ(ReadFile(path), "old text\n");
  EXPECT_EQ(Files(), std::vector<std::string>{"target.txt"});
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGXFSZ), 0) << "no signal left to end the process later";
}

// A writer that dies mid-save leaves its temporary; the next save of that
// target removes it, but never the temporary of a writer still at work.
TEST_F(AtomicFile, TheNextSaveRemovesTheTemporaryOfADeadWriterButNotOfALiveOne) {
  const std::string path = dir_ + "/target.txt";
  const std::string other = dir_ + "/other.txt";
  ASSERT_EQ(qx::files::WriteFileAtomically(path, "old text\n"), 0);
  int toParent[2], toChild[2];
  ASSERT_EQ(::pipe(toParent), 0);
  ASSERT_EQ(::pipe(toChild), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Half the text out, then wait, then die without a word.
    static int s_toParent, s_toChild;
    s_toParent = toParent[1];
    s_toChild = toChild[0];
    qx::files::FileCalls calls = qx::files::SystemFileCalls();
    calls.write = [](int fd, const void* data, std::size_t size) -> ssize_t {
      char c = 'w';
      if (::write(fd, data, size / 2) < 0 || ::write(s_toParent, &c, 1) != 1 || ::read(s_toChild, &c, 1) != 1)
        ::_exit(2);
      ::_exit(0);
    };
    qx::files::WriteOptions options;
    options.calls = &calls;
    qx::files::WriteFileAtomically(path, std::string(4096, 'n'), options);
    ::_exit(1);
  }
  char c = 0;
  ASSERT_EQ(::read(toParent[0], &c, 1), 1);
  ASSERT_EQ(Files().size(), 2u) << "the live writer's temporary";
  // A save of another file, then of this one, while the writer lives.
  ASSERT_EQ(qx::files::WriteFileAtomically(other, "other\n"), 0);
  ASSERT_EQ(qx::files::WriteFileAtomically(path, "second\n"), 0);
  EXPECT_EQ(Files().size(), 3u) << "kept: its writer holds it";
  ASSERT_EQ(::write(toChild[1], "x", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
  ASSERT_EQ(Files().size(), 3u) << "left behind by the dead writer";
  // Another file's save leaves it; this file's next save takes it away.
  ASSERT_EQ(qx::files::WriteFileAtomically(other, "other again\n"), 0);
  EXPECT_EQ(Files().size(), 3u);
  ASSERT_EQ(qx::files::WriteFileAtomically(path, "third\n"), 0);
  std::vector<std::string> files = Files();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"other.txt", "target.txt"}));
  EXPECT_EQ(ReadFile(path), "third\n");
}

// A pid no process has now: a child that has ended and been waited for.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// A save removes only what it can tell is a dead writer's temporary of its
// target: named with the writer's mark and process, that process gone, a
// plain file of this user, not locked. A user's files of a similar name
// stay, whatever they hold.
TEST_F(AtomicFile, ASaveRemovesOnlyADeadWritersOwnTemporary) {
  const std::string path = dir_ + "/doc.pdo";
  ASSERT_EQ(qx::files::WriteFileAtomically(path, "old\n"), 0);
  const std::string dead = std::to_string(EndedProcess());
  const std::string live = std::to_string(::getppid());
  const std::string mark = ".doc.pdo.saving-";
  struct Case {
    std::string name;
    bool removed;
    const char* why;
  };
  const std::vector<Case> cases = {
      {mark + dead + "-a1B2c3", true, "a dead writer's"},
      {mark + "backup", false, "the user's, six letters as the old temporaries had"},
      {mark + "2024v1", false, "the user's, six letters"},
      {mark + "old", false, "the user's"},
      {mark + live + "-a1B2c3", false, "a live writer's, maybe not locked yet"},
      {mark + dead + "-a1B2c", false, "one letter short"},
      {mark + dead + "-a1B2c3.bak", false, "a longer name"},
      {mark + "0" + dead + "-a1B2c3", false, "no process is written so"},
      {mark + dead + "_a1B2c3", false, "no separator"},
      {".other.pdo.saving-" + dead + "-a1B2c3", false, "another target's"},
      {mark + dead + "-linked", false, "a second name of another file"},
  };
  for (const Case& c : cases) std::ofstream(dir_ + "/" + c.name) << c.why;
  ASSERT_EQ(::link((dir_ + "/" + mark + dead + "-linked").c_str(), (dir_ + "/kept-copy").c_str()), 0);
  // A link of that name, to a file of the user's, is neither followed nor removed.
  std::ofstream(dir_ + "/precious") << "precious";
  fs::create_symlink("precious", dir_ + "/" + mark + dead + "-Link00");
  ASSERT_EQ(qx::files::WriteFileAtomically(path, "new\n"), 0);
  for (const Case& c : cases) EXPECT_EQ(!fs::exists(dir_ + "/" + c.name), c.removed) << c.name << ": " << c.why;
  EXPECT_TRUE(fs::is_symlink(dir_ + "/" + mark + dead + "-Link00"));
  EXPECT_EQ(ReadFile(dir_ + "/precious"), "precious");
  EXPECT_EQ(ReadFile(path), "new\n");
}

// Another user's leftover is not this writer's to remove.
TEST_F(AtomicFile, ASaveLeavesAnotherUsersTemporary) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  const std::string path = dir_ + "/doc.pdo";
  const std::string theirs = dir_ + "/.doc.pdo.saving-" + std::to_string(EndedProcess()) + "-x1y2z3";
  std::ofstream(theirs) << "theirs";
  ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  ASSERT_EQ(qx::files::WriteFileAtomically(path, "new\n"), 0);
  EXPECT_TRUE(fs::exists(theirs));
}

// Writers in several processes replacing one file at once: each save
// succeeds (none takes another's fresh temporary for a dead writer's), the
// file is one writer's whole text and no temporary is left.
TEST_F(AtomicFile, ConcurrentSavesOfOneFileAllSucceed) {
  const std::string path = dir_ + "/shared.pdo";
  constexpr int kWriters = 3;
  constexpr int kSaves = 100;
  auto text = [](int writer) { return std::string(2000, static_cast<char>('a' + writer)); };
  ASSERT_EQ(qx::files::WriteFileAtomically(path, text(0)), 0);
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int failed = 0;
      for (int i = 0; i < kSaves; ++i) failed += qx::files::WriteFileAtomically(path, text(w)) != 0;
      ::_exit(failed > 100 ? 100 : failed);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "saves failed in one writer";
  }
  const std::string got = ReadFile(path);
  bool whole = false;
  for (int w = 0; w < kWriters; ++w) whole = whole || got == text(w);
  EXPECT_TRUE(whole);
  EXPECT_EQ(Files(), std::vector<std::string>{"shared.pdo"});
}

// A link in a sticky folder anyone may write to is followed only as the
// kernel would follow it: for its owner, or when the folder's owner made it.
// Any other is refused with the reason and nothing is written; elsewhere a
// link is followed as before.
TEST_F(AtomicFile, AnotherUsersLinkInASharedFolderIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make another user's link and to save as a second user";
  constexpr uid_t kSaver = 65534;  // nobody
  constexpr uid_t kOther = 1;      // daemon
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  const std::string home = dir_ + "/home";
  fs::create_directory(home);
  ASSERT_EQ(::chown(home.c_str(), kSaver, kSaver), 0);
  struct Case {
    const char* name;
    mode_t folder;   // the link's folder, owned by root
    uid_t linkOwner;
    int result;
  } cases[] = {
      {"another user's in a shared folder", 01777, kOther, EACCES},
      {"the saver's own", 01777, kSaver, 0},
      {"the folder owner's", 01777, 0, 0},
      {"another user's in a folder without the sticky bit", 0777, kOther, 0},
      {"another user's in a sticky folder not everyone may write", 01775, kOther, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string shared = dir_ + "/shared" + std::to_string(n);
    const std::string victim = home + "/precious" + std::to_string(n++);
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), c.folder), 0);
    std::ofstream(victim) << "precious";
    ASSERT_EQ(::chown(victim.c_str(), kSaver, kSaver), 0);
    const std::string link = shared + "/report.pdo";
    fs::create_symlink(victim, link);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::setgid(kSaver) != 0 || ::setuid(kSaver) != 0) ::_exit(100);
      ::_exit(qx::files::WriteFileAtomically(link, "saved"));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.result);
    EXPECT_EQ(ReadFile(victim), c.result ? "precious" : "saved");
    EXPECT_TRUE(fs::is_symlink(link));
  }
  // The reason, as the saver reads it (root is no exception to the rule).
  const std::string shared = dir_ + "/shared0/report.pdo";
  std::string what;
  EXPECT_EQ(qx::files::WriteFileAtomically(shared, "saved", {}, &what), EACCES);
  EXPECT_EQ(what, shared + ": cannot follow another user's symbolic link in a shared folder: Permission denied");
  EXPECT_EQ(ReadFile(home + "/precious0"), "precious");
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

namespace {

// A save that another saver overtakes: the other's save runs from inside
// this one's, at a step of it (the temporary made, before the last look;
// or the rename about to happen, after it), as another window or host
// would. The other saver read the file when this one did.
struct Overtaken {
  std::string path;
  std::string step;  // "mkstemp" or "rename"
  std::string other;  // the other's text
  bool otherReplaces = false;  // the other's answer when it is asked
  bool fired = false;
  std::atomic<bool> otherWaits{false};
  std::atomic<bool> otherDone{false};
  int otherResult = -1;
  int otherAsked = 0;
  qx::files::FileIdentity read;
};
Overtaken* g_overtaken = nullptr;

int OtherLock(int fd, int operation) {
  g_overtaken->otherWaits = true;
  return ::flock(fd, operation);
}

// The other save, as its own saver would make it.
void OtherSave() {
  Overtaken& o = *g_overtaken;
  static qx::files::FileCalls calls = qx::files::SystemFileCalls();
  calls.lock = &OtherLock;
  qx::files::WriteOptions options;
  options.calls = &calls;
  options.replaceChanged = [&o](const std::string&) {
    ++o.otherAsked;
    return o.otherReplaces;
  };
  o.otherResult = qx::files::WriteFilesAtomically({{o.path, o.other, &o.read}}, options);
  o.otherDone = true;
}

// Between the look and the rename the other save is started and runs
// until it waits (on the lock, if this save holds one) or ends.
void Overtake(const char* step) {
  Overtaken* o = g_overtaken;
  if (!o || o->fired || o->step != step) return;
  o->fired = true;
  if (o->step == "mkstemp") {
    OtherSave();
    return;
  }
  std::thread([] { OtherSave(); }).detach();
  while (!o->otherWaits && !o->otherDone) std::this_thread::yield();
}

int OvertakenMkstemp(char* pattern) {
  Overtake("mkstemp");
  return ::mkstemp(pattern);
}
int OvertakenRename(const char* from, const char* to) {
  Overtake("rename");
  return ::rename(from, to);
}

// A save of a file another saver replaced since this one read it is asked
// about, wherever in the save the other's comes: before the last look this
// save asks; between the look and the rename the other waits for the
// rename, then it asks. Nothing is replaced unasked, no temporary stays,
// and a save nobody overtook asks nothing.
TEST_F(AtomicFile, ASaveOvertakenByAnotherIsAskedAboutAtEveryStep) {
  const struct {
    const char* step;  // where the other saver's save comes; "" none
    bool replaces;     // the answer of the one asked
    int asked;         // this save's questions
    int otherAsked;    // the other's
    const char* holds;
  } rows[] = {
      {"", false, 0, 0, "mine"},
      {"mkstemp", false, 1, 0, "other"},
      {"mkstemp", true, 1, 0, "mine"},
      {"rename", false, 0, 1, "mine"},
      {"rename", true, 0, 1, "other"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string("other at ") + row.step + (row.replaces ? ", replaced" : ", kept"));
    const std::string path = dir_ + "/shared.xml";
    ASSERT_EQ(qx::files::WriteFileAtomically(path, "read"), 0);
    Overtaken o;
    o.path = path;
    o.step = row.step;
    o.other = "other";
    o.otherReplaces = row.replaces;
    o.read = qx::files::IdentityOf(path);
    g_overtaken = &o;
    qx::files::FileCalls calls = qx::files::SystemFileCalls();
    calls.mkstemp = &OvertakenMkstemp;
    calls.rename = &OvertakenRename;
    qxtest::ReplaceQuestions save(&calls, path, row.replaces);
    qx::files::FileIdentity written;
    std::string what;
    const int result = qx::files::WriteFilesAtomically({{path, "mine", &o.read, &written}}, save.options, &what);
    while (*row.step && !o.otherDone) std::this_thread::yield();
    g_overtaken = nullptr;
    EXPECT_EQ(row.asked, save.asked);
    EXPECT_EQ(row.otherAsked, o.otherAsked);
    EXPECT_EQ(row.holds, ReadFile(path));
    const bool mineDeclined = row.asked > 0 && !row.replaces;
    EXPECT_EQ(mineDeclined ? ECANCELED : 0, result) << what;
    if (mineDeclined) {
      EXPECT_EQ(path + ": not replaced: it has been changed since it was read or last saved", what);
      EXPECT_FALSE(written.known);
    } else if (std::string(row.holds) == "mine") {
      EXPECT_TRUE(written.known);
      EXPECT_FALSE(qx::files::ChangedSince(written, qx::files::IdentityOf(path)));
    }
    if (*row.step) {
      EXPECT_EQ(row.otherAsked > 0 && !row.replaces ? ECANCELED : 0, o.otherResult);
    }
    EXPECT_EQ(Files(), std::vector<std::string>{"shared.xml"});
    fs::remove(path);
  }
}

// A file written in place (its size or time) counts as changed, as does a
// file replaced; another file at another place does not. A file that
// changes again while the person is asked is asked about again; one that
// was not there is made without a question.
TEST_F(AtomicFile, AChangeInPlaceAndOneWhileAskingAreAskedAbout) {
  const std::string path = dir_ + "/lib.xml";
  ASSERT_EQ(qx::files::WriteFileAtomically(path, "one"), 0);
  const qx::files::FileIdentity read = qx::files::IdentityOf(path);
  EXPECT_FALSE(qx::files::ChangedSince(read, qx::files::IdentityOf(path)));
  EXPECT_FALSE(qx::files::ChangedSince(read, qx::files::IdentityOf(dir_ + "/none.xml")));
  {
    std::ofstream(path, std::ios::app) << "more";
  }
  EXPECT_TRUE(qx::files::ChangedSince(read, qx::files::IdentityOf(path)));
  qx::files::WriteOptions options;
  int asked = 0;
  options.replaceChanged = [&](const std::string&) {
    // The first question finds the file changed once more while it is up.
    if (++asked == 1) std::ofstream(path, std::ios::app) << "again";
    return true;
  };
  ASSERT_EQ(qx::files::WriteFilesAtomically({{path, "mine", &read}}, options), 0);
  EXPECT_EQ(2, asked);
  EXPECT_EQ("mine", ReadFile(path));
  const std::string fresh = dir_ + "/fresh.xml";
  const qx::files::FileIdentity none = qx::files::IdentityOf(fresh);
  asked = 0;
  ASSERT_EQ(qx::files::WriteFilesAtomically({{fresh, "new", &none}}, options), 0);
  EXPECT_EQ(0, asked);
  // Two new files of one folder named two ways: one lock on the folder.
  ASSERT_EQ(qx::files::WriteFilesAtomically({{dir_ + "/x.dtd", "x"}, {dir_ + "/./y.xml", "y"}}), 0);
  EXPECT_EQ("y", ReadFile(dir_ + "/y.xml"));
  // Without anyone to ask, a changed file is kept.
  const qx::files::FileIdentity old = qx::files::IdentityOf(fresh);
  ASSERT_EQ(qx::files::WriteFileAtomically(fresh, "another's"), 0);
  EXPECT_EQ(ECANCELED, qx::files::WriteFilesAtomically({{fresh, "mine", &old}}, {}));
  EXPECT_EQ("another's", ReadFile(fresh));
}

}  // namespace
