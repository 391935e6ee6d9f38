#include "kc_date.h"

#include <cstring>
#include <ctime>

#include "kc_str.h"

namespace {
int g_use_clock = 1;

// The fixed date: Wednesday 7 July 1993, 03:30:00, daylight saving time,
// in the C library's conventions (month 6 = July, weekday 3 = Wednesday,
// day of year 187 counted from 0).
const std::tm kFixed = [] {
  std::tm t{};
  t.tm_sec = 0;
  t.tm_min = 30;
  t.tm_hour = 3;
  t.tm_mday = 7;
  t.tm_mon = 6;
  t.tm_year = 93;
  t.tm_wday = 3;
  t.tm_yday = 187;
  t.tm_isdst = 1;
  return t;
}();
const char kFixedText[] = "Wed Jul 07 03:30:00 1993";
}  // namespace

void kc_date_get_tm(int *sec, int *min, int *hour, int *mday, int *mon, int *year, int *wday,
                    int *yday, int *isdst) {
  std::tm t = kFixed;
  if (g_use_clock) {
    std::time_t now = std::time(nullptr);
    std::tm *local = std::localtime(&now);
    if (local) t = *local;  // copied out of the shared buffer at once
  }
  *sec = t.tm_sec;
  *min = t.tm_min;
  *hour = t.tm_hour;
  *mday = t.tm_mday;
  *mon = t.tm_mon;
  *year = t.tm_year;
  *wday = t.tm_wday;
  *yday = t.tm_yday;
  *isdst = t.tm_isdst;
}

void kc_date_get_strings(char sec[3], char min[3], char hour[3], char day[3], char month[4],
                         char year[5], char weekday[4]) {
  // ctime layout: "Www Mmm dd hh:mm:ss yyyy\n", day with a leading space below 10.
  char text[32];
  kc_str_ncopy(text, kFixedText, 31);
  if (g_use_clock) {
    std::time_t now = std::time(nullptr);
    const char *c = std::ctime(&now);
    if (c && std::strlen(c) >= 24) kc_str_ncopy(text, c, 31);
  }
  kc_str_ncopy(weekday, text + 0, 3);
  kc_str_ncopy(month, text + 4, 3);
  kc_str_ncopy(day, text + 8, 2);
  kc_str_ncopy(hour, text + 11, 2);
  kc_str_ncopy(min, text + 14, 2);
  kc_str_ncopy(sec, text + 17, 2);
  kc_str_ncopy(year, text + 20, 4);
}

void kc_date_use_clock(void) { g_use_clock = 1; }
void kc_date_use_fixed(void) { g_use_clock = 0; }
