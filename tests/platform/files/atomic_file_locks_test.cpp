// The writer's locks and its last look when another program or another
// saver is at the same files: a lock held by another is waited on for a
// bounded time only, two saves never wait on each other whatever names
// they use, and a name taken since a save was asked for is asked about.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "files/atomic_file.h"
#include "qxtest/file_text.h"
#include "qxtest/replace_questions.h"
#include "qxtest/temp_folder.h"

namespace {

using qxtest::ReadFile;
using qxtest::WriteFile;

namespace fs = std::filesystem;

class AtomicFileLocks : public ::testing::Test {
 protected:
  std::vector<std::string> Temporaries() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().find(".saving-") != std::string::npos) out.push_back(e.path().string());
    return out;
  }

  qxtest::TempFolder folder_{"qx_locks_"};
  const std::string dir_ = folder_.path();
};

// Another program's lock, held on this process's own descriptor of the file
// (flock locks of two opens of one file meet as two programs' do), and a
// clock that only the writer's pauses move: a lock released once the
// writer has paused so long.
struct Holder {
  int fd = -1;
  long releaseAfter = -1;  // milliseconds of the writer's pauses; -1: never
  long paused = 0;
  int lockCalls = 0;
  bool blockingAsked = false;
};
Holder g_holder;

// A lock asked for blocking is noted and not waited on, so that the test
// fails rather than hangs.
int RecordingLock(int fd, int operation) {
  ++g_holder.lockCalls;
  if (!(operation & LOCK_NB)) g_holder.blockingAsked = true;
  return ::flock(fd, operation | LOCK_NB);
}
int ClockPause(const timespec* request, timespec*) {
  g_holder.paused += request->tv_sec * 1000 + request->tv_nsec / 1000000;
  if (g_holder.releaseAfter >= 0 && g_holder.paused >= g_holder.releaseAfter && g_holder.fd >= 0) {
    ::close(g_holder.fd);
    g_holder.fd = -1;
  }
  return 0;
}

// Each save as its caller makes it (a document over its file or to a new
// name, a library with its DTD beside it, the hive), with a lock held on
// what it locks: past the bound the save is refused, says so, and leaves
// every file as it was and no temporary; released within it, the save is
// made. A shared lock stops a save as an exclusive one does, and a lock on
// another file does not delay it at all.
TEST_F(AtomicFileLocks, ALockHeldByAnotherProgramIsWaitedOnForABoundedTimeOnly) {
  const long bound = qx::files::kLockWaitSeconds * 1000L;
  enum Save { kDocument, kNewDocument, kLibrary, kHive };
  const struct {
    const char* name;
    Save save;
    const char* locked;  // relative to the folder; "" the folder itself
    int how;
    long releaseAfter;
    const char* says;  // the refusal after the target's name; null: saved
  } rows[] = {
      {"document, held shared past the bound", kDocument, "doc.pdo", LOCK_SH, -1,
       ": cannot replace: the file is locked by another program"},
      {"document, held and let go within the bound", kDocument, "doc.pdo", LOCK_EX, bound / 2, nullptr},
      {"new document, its folder held past the bound", kNewDocument, "", LOCK_SH, -1,
       ": cannot create: its folder is locked by another program"},
      {"new document, its folder let go within the bound", kNewDocument, "", LOCK_SH, 30, nullptr},
      {"library, held shared past the bound", kLibrary, "lib.xml", LOCK_SH, -1,
       ": cannot replace: the file is locked by another program"},
      {"library, the folder of its new DTD held past the bound", kLibrary, "", LOCK_EX, -1,
       ": cannot create: its folder is locked by another program"},
      {"library, held and let go within the bound", kLibrary, "lib.xml", LOCK_SH, bound - 100, nullptr},
      {"hive, held past the bound", kHive, "hive", LOCK_SH, -1,
       ": cannot replace: the file is locked by another program"},
      {"hive, held and let go within the bound", kHive, "hive", LOCK_EX, 1, nullptr},
      {"document, a lock on another file", kDocument, "other", LOCK_EX, -1, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    const std::string d = dir_ + "/";
    WriteFile(d + "doc.pdo", "old document");
    WriteFile(d + "lib.xml", "old library");
    WriteFile(d + "hive", "old hive");
    WriteFile(d + "other", "another file");
    std::vector<std::string> paths;
    qx::files::WriteOptions options;
    switch (row.save) {
      case kDocument: paths = {d + "doc.pdo"}; break;
      case kNewDocument: paths = {d + "new.pdo"}; break;
      case kLibrary: paths = {d + "tl_standard.dtd", d + "lib.xml"}; break;
      case kHive:
        paths = {d + "hive"};
        options.mode = 0600;
        break;
    }
    std::vector<std::string> before;
    for (const std::string& p : paths) before.push_back(fs::exists(p) ? ReadFile(p) : "(none)");
    g_holder = Holder{};
    g_holder.fd = ::open((d + row.locked).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(g_holder.fd, 0);
    ASSERT_EQ(::flock(g_holder.fd, row.how | LOCK_NB), 0);
    g_holder.releaseAfter = row.releaseAfter;
    qx::files::FileCalls calls = qx::files::SystemFileCalls();
    calls.lock = &RecordingLock;
    calls.nanosleep = &ClockPause;
    options.calls = &calls;
    std::vector<std::string> texts;
    for (const std::string& p : paths) texts.push_back("new " + p);
    std::vector<qx::files::FileText> files;
    for (std::size_t i = 0; i < paths.size(); ++i) files.push_back({paths[i], texts[i]});
    std::string what;
    const int result = qx::files::WriteFilesAtomically(files, options, &what);
    if (g_holder.fd >= 0) ::close(g_holder.fd);
    EXPECT_FALSE(g_holder.blockingAsked) << "a lock was waited on";
    EXPECT_TRUE(Temporaries().empty());
    if (row.says) {
      EXPECT_EQ(EWOULDBLOCK, result);
      // Named for the target whose lock (or folder) is held: the first of
      // the save for a folder both need.
      const std::string target = *row.locked ? d + row.locked : paths.front();
      EXPECT_EQ(target + row.says, what);
      EXPECT_GE(g_holder.paused, bound);
      EXPECT_LT(g_holder.paused, bound + 100) << "tried for about the bound";
      for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(before[i], fs::exists(paths[i]) ? ReadFile(paths[i]) : "(none)") << paths[i];
    } else {
      EXPECT_EQ(0, result) << what;
      for (const std::string& p : paths) EXPECT_EQ("new " + p, ReadFile(p));
      if (row.releaseAfter < 0) {
        EXPECT_EQ(0, g_holder.paused);
      }
      if (row.save == kHive) {
        EXPECT_EQ(fs::perms(0600), fs::status(paths[0]).permissions() & fs::perms::all);
      }
    }
  }
}

// A lock call slowed so that two saves meet between their locks.
int SlowLock(int fd, int operation) {
  const int rc = ::flock(fd, operation);
  ::usleep(300);
  return rc;
}

// Runs each saver in a process of its own, saves times each; every save
// must succeed and no saver may still be waiting after a generous while.
void RunSavers(const std::vector<std::function<int()>>& savers, int saves) {
  std::vector<pid_t> children;
  for (const auto& save : savers) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int failed = 0;
      for (int i = 0; i < saves; ++i) failed += save() != 0;
      ::_exit(std::min(failed, 100));
    }
    children.push_back(child);
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (pid_t child : children) {
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (ended != child) {
      ADD_FAILURE() << "a saver still waits";
      for (pid_t c : children) ::kill(c, SIGKILL);
      for (pid_t c : children) ::waitpid(c, &status, 0);
      return;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "saves failed in one saver";
  }
}

// Two saves that lock the same things name them otherwise: a library by a
// relative and by its full name, with its DTD (that each save then takes
// away again, so each locks the folder for it); or one folder's files in
// two orders, a new file of each save locking the folder. No round waits
// for ever and every save is made.
TEST_F(AtomicFileLocks, TwoSavesNeverWaitOnEachOtherWhateverTheOrderOfTheirNames) {
  static qx::files::FileCalls calls = qx::files::SystemFileCalls();
  calls.lock = &SlowLock;
  static qx::files::WriteOptions options;
  options.calls = &calls;
  const std::string d = dir_ + "/";
  const std::string dtd = d + "tl_standard.dtd";
  WriteFile(d + "lib.xml", "x");
  const fs::path cwd = fs::current_path();
  fs::current_path(dir_);
  const std::string text(1000, 'x');
  auto saveLibrary = [&](const std::string& library) {
    return [&, library] {
      const int result = qx::files::WriteFilesAtomically({{library, text}, {dtd, text}}, options);
      ::unlink(dtd.c_str());
      return result;
    };
  };
  RunSavers({saveLibrary("lib.xml"), saveLibrary(d + "lib.xml")}, 150);
  fs::current_path(cwd);
  EXPECT_EQ(text, ReadFile(d + "lib.xml"));

  WriteFile(d + "m.dtd", "old");
  auto saveTwo = [&](const std::string& first, const std::string& second, const char* newOne) {
    return [&, first, second, newOne] {
      const int result = qx::files::WriteFilesAtomically({{d + first, text}, {d + second, text}}, options);
      ::unlink((d + newOne).c_str());
      return result;
    };
  };
  RunSavers({saveTwo("a.xml", "m.dtd", "a.xml"), saveTwo("m.dtd", "z.xml", "z.xml")}, 150);
  EXPECT_EQ(text, ReadFile(d + "m.dtd"));
  EXPECT_TRUE(Temporaries().empty());
}

// Two savers choose one name none has yet and save to it at one moment,
// each knowing it as none: whichever replaces second finds the other's
// file, is asked, and keeps it (No). Never are both saved unasked.
TEST_F(AtomicFileLocks, TwoSavesToOneNewNameAreNeverBothMadeUnasked) {
  const std::string path = dir_ + "/same.pdo";
  constexpr int kRounds = 30;
  int bothSaved = 0;
  for (int round = 0; round < kRounds; ++round) {
    fs::remove(path);
    int go[2], ready[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(ready), 0);
    std::vector<pid_t> children;
    for (int saver = 0; saver < 2; ++saver) {
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ::close(go[1]);
        ::close(ready[0]);
        const qx::files::FileIdentity chosen = qx::files::TargetAsKnown({}, path);
        // Both have chosen before either saves: a saver scheduled late would
        // otherwise choose the other's file, known, and rightly replace it.
        char c = 'c';
        if (::write(ready[1], &c, 1) != 1) ::_exit(9);
        if (::read(go[0], &c, 1) != 0) ::_exit(9);  // released together when the pipe closes
        int asked = 0;
        qx::files::WriteOptions options;
        options.replaceChanged = [&](const std::string&) { return ++asked, false; };
        const std::string text(5000, static_cast<char>('a' + saver));
        const int result = qx::files::WriteFilesAtomically({{path, text, &chosen}}, options);
        ::_exit(result == 0 && asked == 0 ? 0 : result == ECANCELED && asked == 1 ? 1 : 2);
      }
      children.push_back(child);
    }
    ::close(go[0]);
    ::close(ready[1]);
    char c = 0;
    int chosen = 0;
    for (int i = 0; i < 2; ++i) chosen += ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    ::close(go[1]);
    ASSERT_EQ(2, chosen) << "both savers have chosen";
    int saved = 0, kept = 0;
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(child, ::waitpid(child, &status, 0));
      ASSERT_TRUE(WIFEXITED(status));
      saved += WEXITSTATUS(status) == 0;
      kept += WEXITSTATUS(status) == 1;
    }
    bothSaved += saved == 2;
    EXPECT_EQ(1, saved) << "round " << round;
    EXPECT_EQ(1, kept) << "round " << round;
    const std::string held = ReadFile(path);
    EXPECT_TRUE(held == std::string(5000, 'a') || held == std::string(5000, 'b')) << "one saver's text whole";
  }
  EXPECT_EQ(0, bothSaved);
  EXPECT_TRUE(Temporaries().empty());
}

// What a save knows of its target decides what its last look asks: a file
// made where none was when the save was asked for, or one changed since it
// was chosen, is asked about; so is one made where the saver gave its old
// file's identity (another file), as the target the save itself found. A
// target left alone is replaced unasked.
struct Maker {
  std::string path;
  std::string text;
  bool fired = false;
};
Maker* g_maker = nullptr;
int MakingMkstemp(char* pattern) {
  if (g_maker && !g_maker->fired) {
    g_maker->fired = true;
    qx::files::WriteFileAtomically(g_maker->path, g_maker->text);
  }
  return ::mkstemp(pattern);
}

TEST_F(AtomicFileLocks, ANameTakenSinceTheSaveWasAskedForIsAskedAbout) {
  enum Since { kChosenNone, kChosenThere, kOldFile };
  const struct {
    const char* name;
    bool there;   // the target is there when the save is asked for
    Since since;  // what the save is given
    bool other;   // another makes or writes the target during the save
    bool yes;
    int asked;
    int result;
    const char* holds;
  } rows[] = {
      {"none there, none made", false, kChosenNone, false, false, 0, 0, "mine"},
      {"none there, made by another, kept", false, kChosenNone, true, false, 1, ECANCELED, "theirs"},
      {"none there, made by another, replaced", false, kChosenNone, true, true, 1, 0, "mine"},
      {"the old file's identity, made by another", false, kOldFile, true, false, 1, ECANCELED, "theirs"},
      {"there, left alone", true, kChosenThere, false, false, 0, 0, "mine"},
      {"there, written by another", true, kChosenThere, true, false, 1, ECANCELED, "theirs"},
      {"there, the old file's identity, written by another", true, kOldFile, true, false, 1, ECANCELED, "theirs"},
  };
  const std::string path = dir_ + "/target.pdo", old = dir_ + "/old.pdo";
  WriteFile(old, "old");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove(path);
    if (row.there) WriteFile(path, "there before");
    qx::files::FileIdentity since = qx::files::IdentityOf(old);
    if (row.since != kOldFile) since = qx::files::TargetAsKnown(since, path);
    EXPECT_EQ(row.there || row.since == kOldFile, since.known);
    Maker maker{path, "theirs"};
    g_maker = row.other ? &maker : nullptr;
    qx::files::FileCalls calls = qx::files::SystemFileCalls();
    calls.mkstemp = &MakingMkstemp;
    qxtest::ReplaceQuestions save(&calls, path, row.yes);
    std::string what;
    EXPECT_EQ(row.result, qx::files::WriteFilesAtomically({{path, "mine", &since}}, save.options, &what)) << what;
    g_maker = nullptr;
    EXPECT_EQ(row.asked, save.asked);
    EXPECT_EQ(row.holds, ReadFile(path));
    if (row.result == ECANCELED) {
      EXPECT_EQ(path + (row.there ? ": not replaced: it has been changed since it was read or last saved"
                                  : ": not replaced: it was made since the save was asked for"),
                what);
    }
    EXPECT_TRUE(Temporaries().empty());
  }
}

}  // namespace
