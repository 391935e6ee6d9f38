#pragma once
/*
 * The engine's date source: the real clock, or a fixed date when switched
 * over. The real clock follows the C library (months 0 to 11, weekday
 * 0 = Sunday, day of year from 0). The fixed date is Wednesday 7 July 1993,
 * 03:30:00, daylight saving time.
 */

void kc_date_get_tm(int *sec, int *min, int *hour, int *mday, int *mon, int *year, int *wday,
                    int *yday, int *isdst);
void kc_date_get_strings(char sec[3], char min[3], char hour[3], char day[3], char month[4],
                         char year[5], char weekday[4]);
void kc_date_use_clock(void);
void kc_date_use_fixed(void);
