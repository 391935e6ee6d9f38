// The engine core: message-file lookup (present, missing, malformed, under
// the installation folder), settings applied and echoed, description,
// version, an empty model, and tear-down with a new set-up after it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "kc_assem.h"
#include "kc_core.h"
#include "kc_hlpin.h"
#include "kc_ptrls.h"
#include "kc_rpt.h"
#include "kc_strls.h"
#include "kc_support.h"
#include "kc_tol.h"
#include "kc_ucfig.h"

namespace fs = std::filesystem;
using kctest::DrainErrors;
using kctest::EngineTest;
using qx::procmodel::Builder;

namespace {

// Takes the engine core through its life: finding the message files, loading settings, building a
// model and tearing down. The fixture makes a temporary folder the current directory and points
// QOR_INSTALL at an install tree below it, which does not exist until a test writes files there.
// Tests write their message files first and then call kc_core_find_message_files, and only after
// that load settings, describe or build. The core keeps its state between calls, so TearDown
// terminates it even when a test has stopped early.
class Core : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The process id keeps test processes that run side by side out of each other's folder, and
    // the removal clears what an earlier process with the same id may have left.
    dir_ = fs::temp_directory_path() / ("kccore_core_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    old_cwd_ = fs::current_path();
    fs::current_path(dir_);
    const char *install = std::getenv("QOR_INSTALL");
    // Remembered apart from the value, so that TearDown can tell a variable that was unset from
    // one that was set to an empty text.
    had_install_ = install != nullptr;
    if (install) saved_install_ = install;
    installed_ = dir_ / "install" / "Program" / "ZurEru";
    ::setenv("QOR_INSTALL", (dir_ / "install").c_str(), 1);
  }
  // Goes back to the old directory before deleting dir_, so that the process never stands in a
  // folder that is gone. The environment is restored as well, because it belongs to the whole
  // process and later tests would see the change.
  void TearDown() override {
    kc_core_terminate();
    fs::current_path(old_cwd_);
    fs::remove_all(dir_);
    if (had_install_)
      ::setenv("QOR_INSTALL", saved_install_.c_str(), 1);
    else
      ::unsetenv("QOR_INSTALL");
    EngineTest::TearDown();
  }
  // The settings load resets every module's settings; while a module that
  // holds one is not built yet the load cannot succeed, and these tests wait.
  static void Write(const fs::path &path, const std::string &text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  // Gives the three message files the same small content, one message with the number 1, which is
  // enough for the start to accept them.
  void WriteAll(const fs::path &folder) {
    for (const char *name : {KC_ERROR_MSG_FILE, KC_RULES_MSG_FILE, KC_REPORT_MSG_FILE})
      Write(folder / name, "Messages.\n\n#1\n*One\n&Detail\n");
  }
  fs::path dir_;
  fs::path installed_;  // the installation's folder of message files
  fs::path old_cwd_;
  bool had_install_ = false;
  std::string saved_install_;
};

TEST_F(Core, MessageFilesAreTakenFromTheInstallationOnlyNeverFromTheCurrentFolder) {
  // Files of the same names where the user works, one a pipe that would
  // keep a reader waiting: none of them is read in place of the installed.
  ::alarm(20);  // a reader that waits ends the test instead of the run
  WriteAll(dir_);
  fs::remove(dir_ / KC_RULES_MSG_FILE);
  // Opening a pipe for reading blocks until somebody opens it for writing, and nobody does here.
  // An engine that tried this file would hang until the alarm ends the process.
  ASSERT_EQ(0, ::mkfifo((dir_ / KC_RULES_MSG_FILE).c_str(), 0600));
  WriteAll(installed_);
  ASSERT_EQ(0, kc_core_find_message_files());
  char *path = nullptr;
  kc_core_get_rules_msg_file(&path);
  EXPECT_EQ((installed_ / KC_RULES_MSG_FILE).string(), path);
  EXPECT_TRUE(DrainErrors().empty());
  kc_core_terminate();

  // Not installed: missing, though the current folder has them all.
  fs::remove_all(installed_);
  EXPECT_EQ(1, kc_core_find_message_files());
  EXPECT_EQ(std::vector<long>{KC_CORE_ERR_MSG_FILE_MISSING}, DrainErrors());
  kc_core_get_error_msg_file(&path);
  EXPECT_STREQ("", path);

  // An installed pipe is no message file either.
  WriteAll(installed_);
  // The regular file has to go first, since mkfifo fails on a path that exists.
  fs::remove(installed_ / KC_REPORT_MSG_FILE);
  ASSERT_EQ(0, ::mkfifo((installed_ / KC_REPORT_MSG_FILE).c_str(), 0600));
  EXPECT_EQ(1, kc_core_find_message_files());
  EXPECT_EQ(std::vector<long>{KC_CORE_ERR_MSG_FILE_MISSING}, DrainErrors());
  ::alarm(0);
}

TEST_F(Core, AMissingMessageFileFailsTheStartWithItsNameButSetsUpTheRest) {
  Write(installed_ / KC_ERROR_MSG_FILE, "#1\n*One\n");
  Write(installed_ / KC_REPORT_MSG_FILE, "#1\n*One\n");
  EXPECT_EQ(1, kc_core_find_message_files());
  Kc_Error e;
  int found = 0;
  // Popped singly instead of drained, because the test needs the message's token, the missing
  // file's name, and not just its id. The empty drain further down shows that the two files
  // present raised no error.
  ASSERT_EQ(0, kc_errqu_pop(&e, &found));
  ASSERT_EQ(1, found);
  EXPECT_EQ(KC_CORE_ERR_MSG_FILE_MISSING, e.message.id);
  EXPECT_STREQ(KC_RULES_MSG_FILE, e.message.tokens[0]);
  EXPECT_TRUE(DrainErrors().empty());
  // An empty name stands in, and the lists and settings are usable.
  char *path = nullptr;
  kc_core_get_rules_msg_file(&path);
  EXPECT_STREQ("", path);
  Kc_PtrList *parts = nullptr;
  // Starts at a value that cannot be right, so the check for 0 proves that the call wrote the
  // count even though the start had failed.
  int count = 7;
  EXPECT_EQ(0, kc_core_get_parts(&parts, &count));
  EXPECT_EQ(0, count);
}

TEST_F(Core, AMessageFileWithoutMessagesFailsTheStart) {
  WriteAll(installed_);
  // Overwrites one of the three good files. Its second line begins with an asterisk, as message
  // text does, but no line with a number sign comes before it, so the file holds no message.
  Write(installed_ / KC_REPORT_MSG_FILE, "This is not a message file.\n* nor is this\n");
  EXPECT_EQ(1, kc_core_find_message_files());
  EXPECT_EQ(std::vector<long>{KC_CORE_ERR_MSG_FILE_MALFORMED}, DrainErrors());
}

// One row of the settings test: the keys to set, the four values the modules must then report, and
// the keys the active settings must hold. The texts in echoed are compared as read, so " -5" keeps
// its blank and its sign although the epsilon in use becomes 5.
struct SettingCase {
  const char *what;
  std::vector<std::pair<const char *, const char *>> settings;
  double angle_eps;
  // The rows show 0 for the default and for an unknown name, 1 for GDT94 and 2 for ISO in either
  // case of letters.
  int standard;
  double ort_angle;
  double perp_angle;
  std::vector<std::pair<const char *, const char *>> echoed;
};

class CoreSettings : public Core, public ::testing::WithParamInterface<SettingCase> {};

// Loads the row's settings and then looks at them from two sides: the values the modules work
// with, and the texts kept in the active settings.
TEST_P(CoreSettings, AreAppliedAndEchoedAsRead) {
  const SettingCase &c = GetParam();
  WriteAll(installed_);
  ASSERT_EQ(0, kc_core_find_message_files());
  Kc_UserConfig cfg;
  kc_ucfig_init(&cfg);
  for (const auto &[k, v] : c.settings) kc_ucfig_set(&cfg, k, v);
  ASSERT_EQ(0, kc_core_load_settings(&cfg));
  // Freed before the checks, so what they read must come from the engine's own state and not from
  // this record.
  kc_ucfig_free(&cfg);

  double angle = 0;
  kc_eps_get_angle(&angle);
  EXPECT_DOUBLE_EQ(c.angle_eps, angle);
  int mode = -1;
  kc_tol_get_standard(&mode);
  EXPECT_EQ(c.standard, mode);
  double ort = 0, perp = 0;
  kc_tol_get_ort_control_angle(&ort);
  kc_assem_get_perp_axis_angle(&perp);
  EXPECT_DOUBLE_EQ(c.ort_angle, ort);
  EXPECT_DOUBLE_EQ(c.perp_angle, perp);

  Kc_UserConfig *active = nullptr;
  kc_core_get_settings(&active);
  int n = -1;
  kc_ucfig_get_count(active, &n);
  // The count catches keys that should not be there: a blank value leaves 0 entries, and the
  // report key leaves 1, under Tol_Standard.
  EXPECT_EQ(static_cast<int>(c.echoed.size()), n);
  for (const auto &[k, v] : c.echoed) {
    char value[KC_UCFIG_VALUE_MAX + 1] = "";
    int found = 0;
    kc_ucfig_get(active, k, value, &found);
    EXPECT_EQ(1, found) << k;
    EXPECT_STREQ(v, value) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CoreSettings,
    ::testing::Values(
        SettingCase{"defaults", {}, 10.0, 0, 15.0, 10.0, {}},
        SettingCase{"iso in lower case", {{"Tol_Standard", "iso"}}, 10.0, 2, 15.0, 10.0, {{"Tol_Standard", "iso"}}},
        SettingCase{"unknown standard kept, still echoed", {{"Tol_Standard", "DIN"}}, 10.0, 0, 15.0, 10.0,
                    {{"Tol_Standard", "DIN"}}},
        SettingCase{"report key stands in", {{"ffrpt_standard_to_apply", "GDT94"}}, 10.0, 1, 15.0, 10.0,
                    {{"Tol_Standard", "GDT94"}}},
        SettingCase{"negative epsilon made positive", {{"Angle_Eps", " -5"}}, 5.0, 0, 15.0, 10.0,
                    {{"Angle_Eps", " -5"}}},
        SettingCase{"text that is no number", {{"Angle_Eps", "abc"}}, 0.0, 0, 15.0, 10.0, {{"Angle_Eps", "abc"}}},
        SettingCase{"blank value is absent", {{"Angle_Eps", "   "}}, 10.0, 0, 15.0, 10.0, {}},
        SettingCase{"orientation angle made positive", {{"Ort_Control_Angle", "-30"}}, 10.0, 0, 30.0, 10.0,
                    {{"Ort_Control_Angle", "-30"}}},
        SettingCase{"orientation angle capped", {{"Ort_Control_Angle", "120"}}, 10.0, 0, 90.0, 10.0,
                    {{"Ort_Control_Angle", "120"}}},
        SettingCase{"perpendicular-axis angle keeps its sign", {{"Perp_Axis_Angle", "-5"}}, 10.0, 0, 15.0, -5.0,
                    {{"Perp_Axis_Angle", "-5"}}}),
    [](const auto &info) {
      // Test names may hold only letters, digits and underscores, so "iso in lower case" becomes
      // iso_in_lower_case. The cast is needed because isalnum is undefined for negative char
      // values.
      std::string name;
      for (const char *p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// Loads ISO and a point epsilon of 0.5, then loads again from the emptied record. The standard
// must be back at 0 and the epsilon at 0.01, so a key that is absent means its default and not the
// value of the load before.
TEST_F(Core, ALoadStartsFromTheDefaults) {
  WriteAll(installed_);
  ASSERT_EQ(0, kc_core_find_message_files());
  Kc_UserConfig cfg;
  kc_ucfig_init(&cfg);
  kc_ucfig_set(&cfg, "Tol_Standard", "ISO");
  kc_ucfig_set(&cfg, "Point_Eps", "0.5");
  ASSERT_EQ(0, kc_core_load_settings(&cfg));
  kc_ucfig_clear(&cfg);
  ASSERT_EQ(0, kc_core_load_settings(&cfg));
  kc_ucfig_free(&cfg);
  int mode = -1;
  kc_tol_get_standard(&mode);
  EXPECT_EQ(0, mode);
  double point = 0;
  kc_eps_get_point(&point);
  EXPECT_DOUBLE_EQ(0.01, point);
}

TEST_F(Core, DescribeWithoutSettingsOrPartsAndTheVersion) {
  WriteAll(installed_);
  ASSERT_EQ(0, kc_core_find_message_files());
  Kc_StrList lines;
  kc_strls_init(&lines, 1);
  Kc_Report rpt;
  kc_rpt_init_strlist(&rpt, &lines);
  ASSERT_EQ(0, kc_core_describe(&rpt));
  int n = 0;
  kc_strls_get_count(&lines, &n);
  // The lines are copied into strings because the pointers from kc_strls_get lead into the list,
  // which is freed before the comparison.
  std::vector<std::string> got;
  for (int i = 0; i < n; ++i) {
    char *line = nullptr;
    kc_strls_get(&lines, i, &line);
    got.emplace_back(line);
  }
  kc_strls_free(&lines);
  EXPECT_EQ((std::vector<std::string>{"Core", "====", "    Parts: 0 identified"}), got);

  char name[21], version[32], extra[21];
  int major = 0, minor = 0;
  kc_core_get_version(name, version, &major, &minor, extra);
  EXPECT_STREQ("KYT-CORE", name);
  EXPECT_STREQ("R6.7 06/06/00", version);
  EXPECT_EQ(6, major);
  EXPECT_EQ(7, minor);
  EXPECT_STREQ("", extra);
}

// An assembly without parts is a valid model with a count of 0, and the build succeeds. The
// handle's element 77 was never given out, so the rebuild fails with a single error and leaves the
// engine fit for a normal tear-down.
TEST_F(Core, ANodeWithoutPartsGivesAnEmptyModelAndRebuildOfAnUnknownPartFails) {
  WriteAll(installed_);
  Builder b;
  b.Assembly(nullptr, "Empty");
  Attach(b);
  ASSERT_EQ(0, kc_core_find_message_files());
  Kc_UserConfig cfg;
  kc_ucfig_init(&cfg);
  EXPECT_EQ(0, kc_core_init(&cfg));
  Kc_PtrList *parts = nullptr;
  int count = 9;
  kc_core_get_parts(&parts, &count);
  EXPECT_EQ(0, count);
  const Kc_Handle unknown{1, 77};
  EXPECT_EQ(1, kc_core_rebuild_part(&unknown));
  EXPECT_EQ(std::vector<long>{KC_ERR_INVALID}, DrainErrors());
  EXPECT_EQ(0, kc_core_terminate());
  kc_ucfig_free(&cfg);
}

// Finding the message files needs no host, so that step succeeds; the failure comes only when the
// model build asks the host for parts and no node is attached.
TEST_F(Core, WithoutAnAttachedNodeTheModelBuildFails) {
  WriteAll(installed_);
  ASSERT_EQ(0, kc_core_find_message_files());
  EXPECT_EQ(1, kc_core_init_defaults());
  EXPECT_EQ(std::vector<long>{KC_ERR_HOST_QUERY}, DrainErrors());
}

TEST_F(Core, ANewSetUpAfterAnAbandonedRunStartsOver) {
  WriteAll(installed_);
  ASSERT_EQ(0, kc_core_find_message_files());
  Kc_UserConfig cfg;
  kc_ucfig_init(&cfg);
  kc_ucfig_set(&cfg, "Tol_Standard", "ISO");
  ASSERT_EQ(0, kc_core_load_settings(&cfg));
  kc_ucfig_free(&cfg);
  // No tear-down: the next run sets up afresh.
  ASSERT_EQ(0, kc_core_find_message_files());
  // The first run left Tol_Standard in the active settings. A count of 0 shows that finding the
  // message files is itself the set-up that drops them, without a load in between.
  Kc_UserConfig *active = nullptr;
  kc_core_get_settings(&active);
  int n = -1;
  kc_ucfig_get_count(active, &n);
  EXPECT_EQ(0, n);
  EXPECT_EQ(0, kc_core_terminate());
  // A second tear-down finds nothing to release.
  EXPECT_EQ(0, kc_core_terminate());
}

}  // namespace
