#pragma once
// Codes that every feature object shares.

// The node type of a feature object.
enum QXFeatureType : int {
  QX_FEATURE_PIN = 50,
  QX_FEATURE_HOLE = 51,
  QX_FEATURE_TAB = 52,
  QX_FEATURE_SLOT = 53,
  QX_FEATURE_PLANE = 54,
  QX_FEATURE_POINT = 55,
  QX_FEATURE_POINT_SUBFEATURE = 56,
  QX_FEATURE_GENERAL_SURFACE = 57,
  QX_FEATURE_PATTERN = 58,
  QX_FEATURE_TAPERED_PIN = 59,
  QX_FEATURE_TAPERED_HOLE = 60,
};

// Where a feature's variation comes from.
enum QXFeatureDataSource : int {
  QX_SOURCE_GLOBAL_PREFERENCES = 1,
  QX_SOURCE_GDT_TOLERANCES = 2,
  QX_SOURCE_SYNCHRONIZED_MEASUREMENTS = 3,
  QX_SOURCE_STATISTICAL_MEASUREMENTS = 4,
};

// The preference page shows the data source as a radio (-1 none) and an
// override flag; the model keeps the code.
void DataSourceToPreference(int code, int* radio, int* override);
int PreferenceToDataSource(int radio, int override);
