/*
 * Checks the engine's tolerances, its bounded copy of environment variables and its date source,
 * which can be fixed or follow the clock. Tolerances and date source are process-wide settings, so
 * the tests that change them put them back before they end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "kc_date.h"
#include "kc_eps.h"

namespace {

// Signs are dropped when values are stored: -1, -2, -3 read back as 1, 2, 3.
TEST(Epsilons, SettersStoreAbsoluteValuesAndResetRestores) {
  kc_eps_set_point(-0.5);
  double v = 0;
  kc_eps_get_point(&v);
  EXPECT_EQ(0.5, v);
  kc_eps_set_all(-1, -2, -3);
  double a = 0, p = 0, z = 0;
  kc_eps_get_all(&a, &p, &z);
  EXPECT_EQ(1, a);
  EXPECT_EQ(2, p);
  EXPECT_EQ(3, z);
  kc_eps_reset();
  kc_eps_get_all(&a, &p, &z);
  EXPECT_EQ(10.0, a);
  EXPECT_EQ(0.01, p);
  EXPECT_EQ(1e-9, z);
  kc_eps_get_defaults(&a, &p, &z);
  EXPECT_EQ(10.0, a);
}

TEST(Epsilons, EnvironmentCopyIsBounded) {
  setenv("KC_COREUTILS_TEST_VAR", "0123456789", 1);
  unsetenv("KC_COREUTILS_TEST_UNSET");
  char dest[8];
  std::memset(dest, 'z', sizeof dest);
  int found = 0;
  // The limit of 4 counts characters without the terminator, so the copy fills five bytes and the
  // destination needs room for limit + 1.
  EXPECT_EQ(dest, kc_getenv_copy("KC_COREUTILS_TEST_VAR", dest, 4, &found));
  EXPECT_EQ(1, found);
  EXPECT_STREQ("0123", dest);
  EXPECT_EQ('z', dest[5]);
  std::strcpy(dest, "keep");
  EXPECT_EQ(nullptr, kc_getenv_copy("KC_COREUTILS_TEST_UNSET", dest, 4, &found));
  EXPECT_EQ(0, found);
  EXPECT_STREQ("keep", dest);
}

// Each size includes the terminator: a four-digit year takes five bytes.
struct Strings {
  char sec[3], min[3], hour[3], day[3], month[4], year[5], weekday[4];
};
Strings GetStrings() {
  Strings s;
  kc_date_get_strings(s.sec, s.min, s.hour, s.day, s.month, s.year, s.weekday);
  return s;
}

TEST(DateSource, FixedDateIsOneRealDate) {
  kc_date_use_fixed();
  Strings s = GetStrings();
  EXPECT_STREQ("00", s.sec);
  EXPECT_STREQ("30", s.min);
  EXPECT_STREQ("03", s.hour);
  EXPECT_STREQ("07", s.day);
  EXPECT_STREQ("Jul", s.month);
  EXPECT_STREQ("1993", s.year);
  EXPECT_STREQ("Wed", s.weekday);
  int f[9];
  kc_date_get_tm(&f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7], &f[8]);
  // Every field agrees with what the C library makes of that date.
  std::tm t{};
  t.tm_mday = f[3];
  t.tm_mon = f[4];
  t.tm_year = f[5];
  // Noon keeps a daylight saving shift from moving the date; mktime then works out the weekday and
  // day of the year itself.
  t.tm_hour = 12;
  t.tm_isdst = -1;
  std::mktime(&t);
  EXPECT_EQ(t.tm_wday, f[6]);
  EXPECT_EQ(t.tm_yday, f[7]);
  // Months count from 0, so July is 6; years count from 1900, so 1993 is 93.
  EXPECT_EQ(6, f[4]);
  EXPECT_EQ(93, f[5]);
  EXPECT_EQ(1, f[8]);
  // Later tests would otherwise still read the fixed date.
  kc_date_use_clock();
}

TEST(DateSource, ClockFollowsTheCLibrary) {
  kc_date_use_clock();
  std::time_t before = std::time(nullptr);
  int f[9];
  kc_date_get_tm(&f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7], &f[8]);
  Strings s = GetStrings();
  std::time_t after = std::time(nullptr);
  std::tm local = *std::localtime(&after);
  if (before / 60 == after / 60) {  // not across a minute boundary
    EXPECT_EQ(local.tm_mon, f[4]);
    EXPECT_EQ(local.tm_wday, f[6]);
    EXPECT_EQ(local.tm_yday, f[7]);
  }
  char day[3];
  std::snprintf(day, sizeof day, "%2d", local.tm_mday);
  EXPECT_STREQ(day, s.day);  // a space before days 1 to 9
  EXPECT_EQ(4u, std::strlen(s.year));
}

}  // namespace
