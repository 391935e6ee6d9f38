/*
 * Converts the stored data source code into the page's radio and override pair and back; an
 * unknown code gives -1 and 0, and so returns as global preferences.
 */
#include "model/QXFeatureCodes.h"

void DataSourceToPreference(int code, int* radio, int* override) {
  int r = -1, o = 0;
  switch (code) {
    // Radio order differs from code order: code 3 is radio 2, code 4 is radio 1.
    case QX_SOURCE_GDT_TOLERANCES: r = 0; o = 1; break;
    case QX_SOURCE_SYNCHRONIZED_MEASUREMENTS: r = 2; o = 1; break;
    case QX_SOURCE_STATISTICAL_MEASUREMENTS: r = 1; o = 1; break;
    default: break;  // global preferences, and any unknown code
  }
  if (radio) *radio = r;
  if (override) *override = o;
}

int PreferenceToDataSource(int radio, int override) {
  if (override == 0) return QX_SOURCE_GLOBAL_PREFERENCES;
  switch (radio) {
    case 0: return QX_SOURCE_GDT_TOLERANCES;
    case 1: return QX_SOURCE_STATISTICAL_MEASUREMENTS;
    case 2: return QX_SOURCE_SYNCHRONIZED_MEASUREMENTS;
    default: return QX_SOURCE_GLOBAL_PREFERENCES;
  }
}
