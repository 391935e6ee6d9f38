#pragma once
/*
 * Kc_FFReport: the functional-feature report, a report sink with the
 * report's own settings. Lives in caller storage for one run; the caller
 * keeps the configuration table alive until after kc_ffrpt_free.
 *
 * Every text is a message of kc_rpts.msg chosen by id, or a rule message of
 * kc_rules.msg raised by a rule check. Boolean and text options are read
 * from the configuration at every use (fixed default when missing or not
 * recognised); the three rule lists are parsed once, at set-up.
 *
 * Set-up either succeeds whole or leaves nothing behind: a failing
 * kc_ffrpt_init releases what it had made. kc_ffrpt_free is safe after a
 * failed set-up and when called twice. A report whose set-up failed refuses
 * every report operation with error 1.
 */
#include "kc_lngls.h"
#include "kc_ptrls.h"
#include "kc_rpt.h"
#include "kc_ucfig.h"

struct Kc_DofMask;
struct Kc_Feature;
struct Kc_Part;
struct Kc_Tolerance;

#define KC_FFRPT_TITLE_MAX 128
#define KC_FFRPT_WIDTH 80  // columns of every centred line

// Counter slots.
enum KC_FFRPT_COUNTERS {
  KC_FFRPT_FEATURES = 0,     // functional features seen
  KC_FFRPT_UNTOLERANCED = 1,
  KC_FFRPT_PROBLEMS = 2,     // features with problems
  KC_FFRPT_DRFS = 3          // datum reference frames of the part
};

struct Kc_FFReport {
  Kc_Report sink;
  Kc_UserConfig config;                  // shallow copy of the caller's descriptor
  Kc_LongList rules_to_suppress;         // no duplicates, in text order
  Kc_LongList explicit_errors;           // held, not consulted by the part report
  Kc_LongList explicit_warnings;         // held, not consulted by the part report
  Kc_PtrList untoleranced_features;      // Kc_Feature, no duplicates, not owned
  Kc_PtrList problem_features;           // Kc_Feature, no duplicates, not owned
  int counters[4];                       // features, untoleranced, with problems, DRFs
  char title[KC_FFRPT_TITLE_MAX + 1];
};

// Set-up and release (kc_ffrpt.cpp). Destinations, path, mode and line
// function are those of kc_rpt_set_destinations. A null configuration is
// error 1.
int kc_ffrpt_init(Kc_FFReport *rpt, const char *title, int destinations, const char *path, int mode,
                  Kc_RptLineFunc line_func, const Kc_UserConfig *config);
int kc_ffrpt_free(Kc_FFReport *rpt);

// Removes every queued message whose id is a rule to suppress.
int kc_ffrpt_suppress_queued(Kc_FFReport *rpt);
// Problem test: invalid tolerances, then the surviving findings of the own
// tolerances' rules, then of the functional-feature rules. The message queue
// is left holding what survived.
int kc_ffrpt_feature_has_problems(Kc_FFReport *rpt, Kc_Feature *feature, int *has_problems);
// Prints and empties the message queue (suppression, prefix, long messages
// and rule numbers as the options say).
int kc_ffrpt_print_queued_messages(Kc_FFReport *rpt);

// The report of a part and its sections (kc_ffrpt_part.cpp). problems is 1
// when a feature entry of the part found a problem, a feature or a datum of
// the part was set aside as invalid, or the part was not checked (kc_part_get_failure:
// then why and the engine's errors stand in place of the sections).
int kc_ffrpt_report_part(Kc_FFReport *rpt, Kc_Part *part, int *problems);
int kc_ffrpt_report_statistics(Kc_FFReport *rpt);
int kc_ffrpt_report_datum_features(Kc_FFReport *rpt, Kc_Part *part, int only_problems);
int kc_ffrpt_report_features(Kc_FFReport *rpt, Kc_Part *part, int only_problems);
// The features the part set aside as invalid, each with its message; count
// is how many. Prints nothing when there are none.
int kc_ffrpt_report_set_aside(Kc_FFReport *rpt, Kc_Part *part, int *count);
// The same for the datums the part set aside: a tolerance that cites one is
// checked without it.
int kc_ffrpt_report_set_aside_datums(Kc_FFReport *rpt, Kc_Part *part, int *count);
int kc_ffrpt_report_untoleranced(Kc_FFReport *rpt, Kc_Part *part);
int kc_ffrpt_report_suppressed_rules(Kc_FFReport *rpt);

// The entry of one feature (kc_ffrpt_feature.cpp). With only_problems 1 a
// feature without problems prints nothing. The feature's mask is the same
// afterwards, also on failure.
int kc_ffrpt_report_feature(Kc_FFReport *rpt, Kc_Feature *feature, int only_problems);
// Mode 0: message 1020 and the description as a line of its own; mode 1:
// message 1510 with the description as token 4.
int kc_ffrpt_print_feature_heading(Kc_FFReport *rpt, Kc_Feature *feature, int mode);
// The translation and rotation rows: "X" or blank, then "  X" or three
// blanks for y and for z; a cell shows X when either sense is constrained.
int kc_ffrpt_format_dof(const Kc_DofMask *mask, char trans[8], char rot[8]);
int kc_ffrpt_report_feature_rules(Kc_FFReport *rpt, Kc_Feature *feature, int mode);
int kc_ffrpt_report_subfeatures(Kc_FFReport *rpt, Kc_Feature *feature);
int kc_ffrpt_report_tolerances(Kc_FFReport *rpt, Kc_Feature *feature, int *printed);
// A tolerance of a kind other than geometric, size or plus/minus: error 5.
int kc_ffrpt_print_tolerance(Kc_FFReport *rpt, Kc_Tolerance *tol);
