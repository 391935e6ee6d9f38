#pragma once
// Value types and codes shared by the process-model interfaces.
#include "com/hresult.h"
#include "win/windef.h"

// Category of a tolerance.
enum APTolCategoryType : int {
  AP_TOL_CAT_LOC = 1,
  AP_TOL_CAT_ORT = 2,
  AP_TOL_CAT_FORM = 3,
  AP_TOL_CAT_SIZE = 4,
  AP_TOL_CAT_UNKNOWN = 5,
};

// Distribution of a feature's size, location-orientation or form variation.
enum APDistribType : int {
  AP_DISTRIB_TYPE_NORMAL = 1,
  AP_DISTRIB_TYPE_UNIFORM = 2,
  AP_DISTRIB_TYPE_EXTREME = 3,
  AP_DISTRIB_TYPE_PEARSON = 4,
  AP_DISTRIB_TYPE_UNKNOWN = 5,
};

// What a measurement operation measures.
enum APMeasureType : int {
  AP_MEASURE_GAPFLUSH = 1,
  AP_MEASURE_ABSDISTANCE = 2,
  AP_MEASURE_XCOORD = 3,
  AP_MEASURE_YCOORD = 4,
  AP_MEASURE_ZCOORD = 5,
  AP_MEASURE_ANGLE = 6,
  AP_MEASURE_GDT_SIZE = 7,
  AP_MEASURE_GDT_FORM = 8,
  AP_MEASURE_GDT_ORT = 9,
  AP_MEASURE_GDT_LOC = 10,
  AP_MEASURE_PT2LINE = 11,
  AP_MEASURE_PT2PLANE = 12,
  AP_MEASURE_MIN_VIRTCLEARANCE = 13,
  AP_MEASURE_MAX_VIRTCLEARANCE = 14,
  AP_MEASURE_VIRTSIZE = 15,
  AP_MEASURE_UNKNOWN = 16,
  AP_MEASURE_VIRTCLEARANCE = 17,
};

// Measurement annotation kinds (the document's default report kinds use 1 to 4).
enum MeasurementAnnType : int {
  BITMAP_MEAS_TXT = 0,
  BITMAP_BOX_WHISKER = 1,
  BITMAP_CONTROL_CHART = 2,
  BITMAP_PROCESS_ANN = 3,
  BITMAP_HISTOGRAM_ANN = 4,
  BITMAP_ALL = 5,
  BITMAP_MEAS_DESC = 21,
};

// Events that IAPDocEventSink::Notify receives. A delete is told once, for
// the node deleted: what is below it and what they own leave with it. What
// referred to them has heard it by then (a constraint on a deleted feature
// is off its operation, which is told as changed; a tolerance on a deleted
// DRF cites an empty one, and is told as changed).
enum APDocEvent : unsigned short {
  AP_EVENT_CHANGED = 1,    // the message holds the IID of the interface whose data changed
  AP_EVENT_REMOVED = 3,    // taken out of its parent (the element still exists)
  AP_EVENT_ADDED = 4,      // linked under its parent
  AP_EVENT_DELETED = 5,    // deleted from the process
};

// Codes of IAPUtilities::GetFeatureType and of a pattern's member kind.
enum APFeatureKind : int {
  AP_FEATURE_UNKNOWN = 0,
  AP_FEATURE_PIN = 1,
  AP_FEATURE_HOLE = 2,
  AP_FEATURE_TAB = 3,
  AP_FEATURE_SLOT = 4,
  AP_FEATURE_PLANE = 5,
  AP_FEATURE_POINT = 6,
  AP_FEATURE_GENERAL_SURFACE = 8,
  AP_FEATURE_PATTERN = 9,
  AP_FEATURE_TAPERED_PIN = 10,
  AP_FEATURE_TAPERED_HOLE = 11,
};

// Limits of texts that callers copy into fixed buffers.
inline constexpr long AP_NAME_BUFFER = 256;           // names, descriptions, file names
inline constexpr long AP_COMPOUND_NAME_BUFFER = 4100;  // compound (path) names

// Nodes nest at most this many levels deep, the top one included: a file
// nested deeper is refused, and so is a link that would nest them deeper.
// Far deeper than any real assembly, and shallow enough that a walk down
// the tree a call a level (in the views, the analysis, the simulation)
// stays well within a thread's stack.
inline constexpr int AP_MAX_NODE_DEPTH = 1000;
