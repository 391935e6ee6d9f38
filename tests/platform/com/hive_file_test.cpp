/*
 * Tests of keeping the registry in a text file. Most of them fill the process-wide hive, save it,
 * reset or replace it, load the file and compare dumps of the hive. The failure tests check the
 * error code and message, and also that the side which must not change, hive or file, is as it
 * was. The fixture gives each test a folder of its own and lists its contents, which shows whether
 * a save left a temporary file behind. The last test covers only how the default path is derived
 * from the environment.
 */
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "com/registry.h"
#include "files/atomic_file.h"
#include "hive_dump.h"
#include "qxtest/file_text.h"

namespace {

using qxtest::ReadFile;
using qxtest::WriteFile;

class HiveFile : public ::testing::Test {
 protected:
  void SetUp() override {
    qx::ResetRegistry();
    // mkdtemp replaces the six X characters in place, so it needs this writable string, and the
    // real folder name is known only after the call.
    std::string tmpl =
        (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) + "/qx_hive_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    qx::ResetRegistry();
    // The subfolder has to be emptied and removed first, because rmdir takes only an empty folder.
    // In tests that never made it the list is empty and the failed rmdir does no harm.
    for (const auto& f : Files(dir_ + "/sub")) ::unlink((dir_ + "/sub/" + f).c_str());
    ::rmdir((dir_ + "/sub").c_str());
    for (const auto& f : Files(dir_)) ::unlink((dir_ + "/" + f).c_str());
    ::rmdir(dir_.c_str());
  }

  // A folder that cannot be opened gives an empty list. The order is whatever readdir delivers,
  // which is why the callers compare with a list of a single name.
  static std::vector<std::string> Files(const std::string& d) {
    std::vector<std::string> out;
    if (DIR* dp = ::opendir(d.c_str())) {
      while (dirent* e = ::readdir(dp))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
      ::closedir(dp);
    }
    return out;
  }
  // Passes exactly the given bytes, with no terminator added as comtest::Put does, so a test
  // decides what is stored. A failed ASSERT here leaves only this function, and the calling test
  // goes on.
  static void SetRaw(HKEY root, const std::string& path, const std::string& name, DWORD type,
                     const std::string& bytes) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyEx(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(k, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                            static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(k);
  }

  std::string dir_;
};

TEST_F(HiveFile, RoundTripKeepsEveryByteOfNamesAndValues) {
  const std::string odd = "q\"uo\\te \x01\x7f\xff\t\r\nend";
  SetRaw(HKEY_CLASSES_ROOT, "CLSID\\{B5072F46-9641-41CB-AFF2-F2073B376723}\\InprocServer32", "", REG_SZ,
         "/opt/q x/libQ.so");
  SetRaw(HKEY_CLASSES_ROOT, "CLSID\\{B5072F46-9641-41CB-AFF2-F2073B376723}\\InprocServer32", "ThreadingModel", REG_SZ,
         "Apartment");
  // The value name takes all of the odd bytes, and the data has a zero byte in the middle as well.
  // The explicit length 3 is needed, since a plain literal would end at that zero.
  SetRaw(HKEY_CLASSES_ROOT, "Odd " + std::string("\"\x02\xc3\xa9") + "\\" + odd.substr(0, 5), odd, REG_SZ,
         std::string("a\0b", 3) + odd);
  // Four 0xff bytes are 4294967295, the largest DWORD.
  SetRaw(HKEY_CURRENT_USER, "Software\\Wyx", "n", REG_DWORD, std::string("\xff\xff\xff\xff", 4));
  SetRaw(HKEY_CURRENT_USER, "Software\\Wyx", "blob", REG_BINARY, std::string("\0\x80\xff\n", 4));
  SetRaw(HKEY_CURRENT_USER, "Software\\Wyx", "empty", REG_BINARY, "");
  // An empty path puts the value on the root key itself.
  SetRaw(HKEY_CURRENT_USER, "", "on the root", REG_SZ, "");
  // A key with neither values nor subkeys has to survive the round trip too.
  HKEY empty = nullptr;
  RegCreateKeyEx(HKEY_CURRENT_USER, "Empty\\Key", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &empty, nullptr);
  RegCloseKey(empty);
  const std::string before = comtest::Dump();

  // The sub folder does not exist yet, so this also shows that saving creates it.
  const std::string path = dir_ + "/sub/registry.hive";
  std::string msg;
  ASSERT_EQ(qx::SaveRegistryFile(path, &msg), ERROR_SUCCESS) << msg;
  EXPECT_EQ(Files(dir_ + "/sub"), std::vector<std::string>{"registry.hive"}) << "no temporary file left behind";
  const std::string text = ReadFile(path);
  EXPECT_NE(text.find("sz \"ThreadingModel\" \"Apartment\""), std::string::npos) << text;
  // The odd bytes above can reach the file only in escaped form: anything but a newline or
  // printable ASCII fails here.
  for (char c : text) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << "file is plain text";

  qx::ResetRegistry();
  ASSERT_EQ(qx::LoadRegistryFile(path, &msg), ERROR_SUCCESS) << msg;
  EXPECT_EQ(comtest::Dump(), before);
  ASSERT_EQ(qx::SaveRegistryFile(path, &msg), ERROR_SUCCESS) << msg;
  EXPECT_EQ(ReadFile(path), text) << "saving again writes the same file";
}

TEST_F(HiveFile, DamagedFileIsReportedAndNeitherLoadedNorOverwritten) {
  const std::string good =
      "QXHIVE 1\n"
      "key HKCR \"A\"\n"
      "  sz \"\" \"x\"\n"
      "  dword \"n\" 7\n"
      "end\n";
  std::string tooDeep = "QXHIVE 1\nkey HKCR \"A\"\nkey HKCU";
  for (int i = 0; i < 513; ++i) tooDeep += " \"k\"";
  tooDeep += "\nend\n";
  struct Case {
    const char* what;
    std::string text;
    int line;
    const char* says;
  } cases[] = {
      {"truncated", good.substr(0, good.size() - 4), 5, "truncated"},
      {"cut inside a line", good.substr(0, 31), 3, "unterminated"},
      {"bad escape", "QXHIVE 1\nkey HKCR \"A\\q\"\nend\n", 2, "escape"},
      {"half a hex escape", "QXHIVE 1\nkey HKCR \"A\\x4\"\nend\n", 2, "escape"},
      {"bad type", "QXHIVE 1\nkey HKCR \"A\"\n  qword \"n\" 7\nend\n", 3, "unknown value type"},
      {"bad number", "QXHIVE 1\nkey HKCR \"A\"\n  dword \"n\" 4294967296\nend\n", 3, "bad number"},
      {"bad binary", "QXHIVE 1\nkey HKCR \"A\"\n  binary \"b\" \"0g\"\nend\n", 3, "binary"},
      {"unknown line", "QXHIVE 1\nkey HKCR \"A\"\nhello\nend\n", 3, "unknown line"},
      {"zero byte in a key name", "QXHIVE 1\nkey HKCR \"A\\x00B\"\nend\n", 2, "invalid key name"},
      {"separator in a key name", "QXHIVE 1\nkey HKCR \"A\\\\B\"\nend\n", 2, "invalid key name"},
      {"zero byte in a value name", "QXHIVE 1\nkey HKCR \"A\"\n  sz \"\\x00\" \"\"\nend\n", 3, "invalid value name"},
      {"unknown root", "QXHIVE 1\nkey HKLM \"A\"\nend\n", 2, "root"},
      {"value before key", "QXHIVE 1\n  sz \"a\" \"b\"\nend\n", 2, "before any key"},
      {"text after end", good + "key HKCR \"B\"\n", 6, "after the end"},
      {"not a hive", "hello\n", 1, "not a hive file"},
      {"key path past the hive's depth", tooDeep, 3, "key path of 513 names is deeper than the limit of 512"},
      {"key name past the hive's length", "QXHIVE 1\nkey HKCR \"" + std::string(256, 'n') + "\"\nend\n", 2,
       "key name of 256 characters is longer than the limit of 255"},
      {"empty", "", 0, "empty"},
  };
  const std::string path = dir_ + "/registry.hive";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qx::ResetRegistry();
    // Gives the hive something to lose, so that a failed load which cleared it would show in the
    // dump.
    SetRaw(HKEY_CURRENT_USER, "Kept", "v", REG_SZ, "as it was");
    const std::string before = comtest::Dump();
    WriteFile(path, c.text);

    std::string msg;
    EXPECT_EQ(qx::LoadRegistryFile(path, &msg), ERROR_INVALID_DATA);
    // rfind from position 0 matches only at the start, so the message must begin with the path and
    // line number.
    EXPECT_EQ(msg.rfind(path + ":" + std::to_string(c.line) + ": ", 0), 0u) << msg;
    EXPECT_NE(msg.find(c.says), std::string::npos) << msg;
    EXPECT_EQ(comtest::Dump(), before) << "the hive is left as it was";

    // A save looks at the file already there and refuses with the same code when that file is
    // damaged.
    EXPECT_EQ(qx::SaveRegistryFile(path, &msg), ERROR_INVALID_DATA);
    EXPECT_EQ(ReadFile(path), c.text) << "a damaged file is not overwritten";
  }
  WriteFile(path, good);
  std::string msg;
  EXPECT_EQ(qx::LoadRegistryFile(path, &msg), ERROR_SUCCESS) << msg;
  // The file says "A" and the lookup says "a": key names are found without regard to case.
  EXPECT_EQ(comtest::Get(HKEY_CLASSES_ROOT, "a", ""), "x");
  EXPECT_FALSE(comtest::Exists(HKEY_CURRENT_USER, "Kept")) << "a good file replaces the hive";
}

TEST_F(HiveFile, OnlyKeysWithValuesOrWithoutSubkeysGetALine) {
  SetRaw(HKEY_CLASSES_ROOT, "A", "v", REG_SZ, "1");
  SetRaw(HKEY_CLASSES_ROOT, "A\\B\\C", "", REG_SZ, "x");
  HKEY k = nullptr;
  RegCreateKeyEx(HKEY_CLASSES_ROOT, "A\\D", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
  RegCloseKey(k);
  // The deepest key the hive takes: its path is written once, not once per level.
  std::string deep = "Deep";
  // Counting starts at 1 because "Deep" is the first name, which makes the path exactly
  // REG_MAX_KEY_DEPTH names long.
  for (std::size_t i = 1; i < REG_MAX_KEY_DEPTH; ++i) deep += "\\k";
  // The bytes 01 00 00 00 are the number 1 with the low byte first, as the file shows it below.
  SetRaw(HKEY_CURRENT_USER, deep, "at the bottom", REG_DWORD, std::string("\x01\0\0\0", 4));
  const std::string before = comtest::Dump();

  const std::string path = dir_ + "/registry.hive";
  std::string msg;
  ASSERT_EQ(qx::SaveRegistryFile(path, &msg), ERROR_SUCCESS) << msg;
  std::string deepLine = "key HKCU \"Deep\"";
  for (std::size_t i = 1; i < REG_MAX_KEY_DEPTH; ++i) deepLine += " \"k\"";
  // B has no line of its own, since it holds no value and C's line already names it. A is written
  // for its value, and D because nothing else would mention it.
  EXPECT_EQ(ReadFile(path),
            "QXHIVE 1\n"
            "key HKCR \"A\"\n"
            "  sz \"v\" \"1\"\n"
            "key HKCR \"A\" \"B\" \"C\"\n"
            "  sz \"\" \"x\"\n"
            "key HKCR \"A\" \"D\"\n" +
                deepLine +
                "\n"
                "  dword \"at the bottom\" 1\n"
                "end\n");
  qx::ResetRegistry();
  ASSERT_EQ(qx::LoadRegistryFile(path, &msg), ERROR_SUCCESS) << msg;
  EXPECT_EQ(comtest::Dump(), before) << "the keys on the way come back from the lines below them";
}

TEST_F(HiveFile, MissingFileLeavesTheHiveAlone) {
  SetRaw(HKEY_CLASSES_ROOT, "Kept", "", REG_SZ, "1");
  HKEY k = nullptr;
  // This handle is kept open across both loads: the failed one must leave the hive in place, and
  // the successful one must cut the handle off.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "Kept", 0, KEY_READ, &k), ERROR_SUCCESS);
  EXPECT_EQ(qx::LoadRegistryFile(dir_ + "/none.hive"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(comtest::Get(HKEY_CLASSES_ROOT, "Kept", ""), "1");

  ASSERT_EQ(qx::SaveRegistryFile(dir_ + "/h.hive"), ERROR_SUCCESS);
  // The file holds the same content, yet loading it still replaces the hive, so a key of the same
  // name does not revive the old handle.
  ASSERT_EQ(qx::LoadRegistryFile(dir_ + "/h.hive"), ERROR_SUCCESS);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueEx(k, "", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED)
      << "handles into the replaced hive fail cleanly";
  RegCloseKey(k);
}

// A pipe or a folder in the hive's place is refused at once, read or
// written: a pipe would keep the reader waiting for ever.
TEST_F(HiveFile, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
  ::alarm(20);  // a reader that waits ends the test instead of the run
  const std::string pipe = dir_ + "/pipe.hive";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // A pipe with no writer and the test folder itself get the same code and wording; a save adds
  // that the file was left unchanged.
  for (const std::string& path : {pipe, dir_}) {
    std::string msg;
    EXPECT_EQ(qx::LoadRegistryFile(path, &msg), ERROR_INVALID_DATA);
    EXPECT_EQ(msg, path + ": not a regular file");
    EXPECT_EQ(qx::SaveRegistryFile(path, &msg), ERROR_INVALID_DATA);
    EXPECT_EQ(msg, path + ": not a regular file (it was left unchanged)");
  }
  ::alarm(0);
  // Shows that the refused save did not put a regular file in the pipe's place. lstat looks at the
  // entry itself and does not open it.
  struct stat st {};
  ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Another program's lock on the hive file (held here through a descriptor
// of its own) and a clock that only the writer's pauses move.
int g_hiveHolder = -1;
// Both are in milliseconds; a negative release time means the lock is never let go.
long g_hivePaused = 0, g_hiveReleaseAfter = -1;
// Takes the place of nanosleep in the writer's calls. It does not sleep but adds the requested
// time to the clock, so a request of 0 s and 50000000 ns adds 50. Once the clock reaches the
// release time it closes the holder, which drops the lock. Returning 0 reports a full sleep.
int HivePause(const timespec* request, timespec*) {
  g_hivePaused += request->tv_sec * 1000 + request->tv_nsec / 1000000;
  if (g_hiveReleaseAfter >= 0 && g_hivePaused >= g_hiveReleaseAfter && g_hiveHolder >= 0) {
    ::close(g_hiveHolder);
    g_hiveHolder = -1;
  }
  return 0;
}

// The hive's save never hangs on a lock another program holds on the file:
// past the writer's bound it is refused with the reason and the file stays
// as it was; a lock let go within it only delays the save.
TEST_F(HiveFile, ALockHeldOnTheFileDelaysTheSaveForABoundedTimeOnly) {
  const std::string path = dir_ + "/registry.hive";
  SetRaw(HKEY_CURRENT_USER, "Software\\Wyx", "n", REG_SZ, "new");
  // Static storage keeps the table valid for as long as its address is installed, even if an
  // ASSERT ends the test before the old table is put back.
  static qx::files::FileCalls calls = qx::files::SystemFileCalls();
  calls.nanosleep = &HivePause;
  const qx::files::FileCalls* was = qx::files::SetDefaultFileCalls(&calls);
  // The first run never lets go; the second does so once the writer's pauses add up to at least
  // 500 ms.
  for (const long releaseAfter : {-1L, 500L}) {
    SCOPED_TRACE(releaseAfter < 0 ? "held past the bound" : "let go within it");
    WriteFile(path, "QXHIVE 1\nend\n");
    // A flock belongs to the open file and not to the process, so a lock taken through this
    // separate open stands against the writer's even though both run in one program.
    g_hiveHolder = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(g_hiveHolder, LOCK_SH), 0);
    g_hivePaused = 0;
    g_hiveReleaseAfter = releaseAfter;
    std::string msg;
    const LONG result = qx::SaveRegistryFile(path, &msg);
    // When the lock was let go during the save, HivePause has already closed the descriptor and
    // set it to -1, so it must not be closed again.
    if (g_hiveHolder >= 0) ::close(g_hiveHolder);
    g_hiveHolder = -1;
    if (releaseAfter < 0) {
      EXPECT_EQ(ERROR_WRITE_FAULT, result);
      EXPECT_EQ(path + ": cannot replace: the file is locked by another program", msg);
      EXPECT_EQ("QXHIVE 1\nend\n", ReadFile(path));
      // The writer has to use up its whole bound before giving up. The time is counted only in
      // HivePause, so the test itself does not wait for it.
      EXPECT_GE(g_hivePaused, qx::files::kLockWaitSeconds * 1000L);
    } else {
      EXPECT_EQ(ERROR_SUCCESS, result) << msg;
      EXPECT_NE(std::string::npos, ReadFile(path).find("\"new\""));
    }
    EXPECT_EQ(Files(dir_), std::vector<std::string>{"registry.hive"}) << "no temporary left";
  }
  qx::files::SetDefaultFileCalls(was);
}

TEST(HiveFilePath, FollowsTheConfigurationFolder) {
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  const char* oldHome = std::getenv("HOME");
  // The values are copied before the first setenv, which may invalidate the pointers from getenv.
  // After that the old pointers serve only to tell whether each variable was set.
  std::string xdg = oldXdg ? oldXdg : "", home = oldHome ? oldHome : "";

  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(qx::DefaultRegistryFile(), "/cfg/qxhost/registry.hive");
  ::setenv("XDG_CONFIG_HOME", "relative", 1);
  ::setenv("HOME", "/home/u", 1);
  EXPECT_EQ(qx::DefaultRegistryFile(), "/home/u/.config/qxhost/registry.hive") << "a relative folder is ignored";
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(qx::DefaultRegistryFile(), "/home/u/.config/qxhost/registry.hive");

  // XDG_CONFIG_HOME is unset at this point, so it needs work only if it had a value. HOME still
  // has the test's value and must be either restored or removed.
  if (oldXdg) ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
  if (oldHome)
    ::setenv("HOME", home.c_str(), 1);
  else
    ::unsetenv("HOME");
}

}  // namespace
