// The functional-feature report of a part: header, statistics, datum
// features, features, features set aside, untoleranced features and
// suppressed rules; or, for a part that was not checked, why not.
#include <cstdio>
#include <cstring>
#include <string>

#include "kc_cfmt.h"
#include "kc_core.h"
#include "kc_date.h"
#include "kc_feat.h"
#include "kc_ffrpt_impl.h"
#include "kc_fncft.h"
#include "kc_part.h"
#include "kc_tol.h"

namespace {

// Held in the code because it is printed exactly when the file with the report texts cannot be
// opened.
const char kNoReportTexts[] = "(Message file kc_rpts.msg could not be found)";

// Callers must keep i below the count they got with the list, since the status of the fetch is not
// passed on.
Kc_Feature *FeatureAt(const Kc_PtrList *list, int i) {
  void *p = nullptr;
  kc_ptrls_get(list, i, &p);
  return static_cast<Kc_Feature *>(p);
}

// Whether the feature has a valid tolerance of its own.
int HasValidTolerance(Kc_Feature *f, int *has) {
  // Invalid tolerances are kept in a separate table that is not consulted here, so a feature with
  // nothing but invalid ones yields 0.
  Kc_PtrList *tols = nullptr;
  int n = 0;
  if (kc_fncft_get_tolerances(f, &tols, &n)) return 1;
  *has = n > 0;
  return 0;
}

// Whether a direct subfeature has a valid tolerance of its own.
int SubfeatureHasValidTolerance(Kc_Feature *f, int *has) {
  *has = 0;
  Kc_PtrList *subs = nullptr;
  int n = 0;
  if (kc_feat_get_subfeatures(f, &subs, &n)) return 1;
  // HasValidTolerance overwrites *has on each pass. The test in the loop condition ends the search
  // at the first hit, before a later subfeature could reset it to 0.
  for (int i = 0; i < n && !*has; ++i) {
    void *p = nullptr;
    if (kc_ptrls_get(subs, i, &p) || HasValidTolerance(static_cast<Kc_Feature *>(p), has)) return 1;
  }
  return 0;
}

// Part title and header (messages 1110 and 1010).
int PrintHeader(Kc_FFReport *rpt, Kc_Part *part) {
  char name[KC_PART_NAME_MAX + 1];
  kc_part_get_name(part, name);
  KcFFRptMessage m;
  if (m.Start(KC_FFRPT_MSG_PART_TITLE) || m.Token(1, name) ||
      kc_rpt_print_msg_detail_centered(&rpt->sink, m.get(), KC_FFRPT_WIDTH))
    return 1;

  long standard_text = 0;
  int mode = -1;
  // The standard selects the text for token 5. One without a text is an error, and by then the
  // title line has already been printed.
  kc_tol_get_standard(&mode);
  switch (mode) {
    case KC_STANDARD_ANSI82: standard_text = KC_FFRPT_MSG_ANSI82; break;
    case KC_STANDARD_ANSI94: standard_text = KC_FFRPT_MSG_ANSI94; break;
    case KC_STANDARD_ISO: standard_text = KC_FFRPT_MSG_ISO; break;
    default: KC_FFRPT_POST(KC_ERR_INVALID); return 1;
  }
  char sec[3], min[3], hour[3], day[3], month[4], year[5], weekday[4];
  kc_date_get_strings(sec, min, hour, day, month, year, weekday);
  // At the sizes above, the date takes at most 3+1+3+1+2+1+4 = 15 characters and the time
  // 2+1+2+1+2 = 8, so both fit with their terminators.
  char date[32], time[16];
  kc_cfmt_snprintf(date, sizeof date, "%s %s %s %s", weekday, month, day, year);
  kc_cfmt_snprintf(time, sizeof time, "%s:%s:%s", hour, min, sec);
  int suppressed = 0;
  if (kc_lngls_get_count(&rpt->rules_to_suppress, &suppressed)) return 1;
  return m.Start(KC_FFRPT_MSG_HEADER) || m.Token(1, name) || m.Token(2, date) || m.Token(3, time) ||
         m.TokenFromSummary(4, suppressed > 0 ? KC_FFRPT_MSG_SUPPRESSING : KC_FFRPT_MSG_NOT_SUPPRESSING) ||
         m.TokenFromSummary(5, standard_text) ||
         kc_rpt_print_msg_detail_centered(&rpt->sink, m.get(), KC_FFRPT_WIDTH);
}

// The counting pass: both feature sections on a silent report with every
// option at its default and nothing suppressed; its counters become ours.
int CountFeatures(Kc_FFReport *rpt, Kc_Part *part) {
  // Running the real section code on a second report lets the totals be printed ahead of the
  // sections they count. The default options make the totals independent of the user's settings,
  // so hiding the datum section, for instance, does not change them.
  Kc_UserConfig defaults;
  if (kc_ucfig_init(&defaults)) return 1;
  Kc_FFReport silent;
  int r = kc_ffrpt_init(&silent, "", 0, nullptr, 0, nullptr, &defaults);
  if (!r) {
    r = kc_ffrpt_report_datum_features(&silent, part, 1) || kc_ffrpt_report_features(&silent, part, 1);
    std::memcpy(rpt->counters, silent.counters, sizeof rpt->counters);
  }
  // The call stands to the left of || so that it runs even when r is already 1; the other way
  // round, a failure would skip the release. The same pattern is used wherever a local list is
  // freed below.
  r = kc_ffrpt_free(&silent) || r;
  r = kc_ucfig_free(&defaults) || r;
  return r;
}

// A message of another file in the report: its detail lines with long
// messages, else its summary.
int PrintWhy(Kc_FFReport *rpt, const Kc_Message *why) {
  int long_msg = 0;
  if (kc_ffrpt_get_option(rpt, "ffrpt_show_long_msg", 0, &long_msg)) return 1;
  return long_msg ? kc_rpt_print_msg_detail(&rpt->sink, why) : kc_rpt_print_msg_summary(&rpt->sink, why);
}

// In place of the sections of a part that was not checked: why, then every
// error the engine reported for it. The heading needs the report texts.
int ReportNotChecked(Kc_FFReport *rpt, Kc_Part *part, int heading) {
  // Called only when the part has a failure message. The list of errors may be null, in which case
  // n stays 0 and the failure alone is printed.
  Kc_Message *failure = nullptr;
  Kc_StrList *errors = nullptr;
  if (kc_part_get_failure(part, &failure, &errors)) return 1;
  if ((heading && kc_ffrpt_print_text(rpt, KC_FFRPT_MSG_NOT_CHECKED)) || PrintWhy(rpt, failure)) return 1;
  int n = 0;
  if (errors && kc_strls_get_count(errors, &n)) return 1;
  for (int i = 0; i < n; ++i) {
    char *text = nullptr;
    if (kc_strls_get(errors, i, &text)) return 1;
    // Each error is indented by four blanks under the failure; a null entry leaves just the
    // indentation.
    const std::string line = std::string("    ") + (text ? text : "");
    if (kc_rpt_print_line(&rpt->sink, line.c_str())) return 1;
  }
  return 0;
}

int PrintCounter(Kc_FFReport *rpt, long id, int value) {
  // A 32-bit int needs at most 12 characters: a sign, ten digits and the terminator.
  char text[16];
  kc_cfmt_snprintf(text, sizeof text, "%d", value);
  KcFFRptMessage m;
  return m.Start(id) || m.Token(1, text) || kc_rpt_print_msg_detail(&rpt->sink, m.get());
}

}  // namespace

// Writes the title and header, counts silently, prints the statistics and then runs the sections
// in a fixed order. The return value tells only whether the report could be written; findings are
// passed through *problems, so a part with problems still returns 0.
int kc_ffrpt_report_part(Kc_FFReport *rpt, Kc_Part *part, int *problems) {
  *problems = 0;
  if (kc_ffrpt_check_ready(rpt)) return 1;
  if (!part) {
    KC_FFRPT_POST(KC_ERR_INVALID);
    return 1;
  }
  // The lists and counters belong to the report, not to the part, and would otherwise still hold
  // the entries of the part reported before.
  if (kc_ptrls_clear(&rpt->untoleranced_features) || kc_ptrls_clear(&rpt->problem_features)) return 1;
  std::memset(rpt->counters, 0, sizeof rpt->counters);
  if (kc_rpt_print_blank_lines(&rpt->sink, 1) || kc_rpt_print_centered(&rpt->sink, rpt->title, KC_FFRPT_WIDTH))
    return 1;

  // Without its texts the report says so in a line of its own; that is no failure.
  // A part that was not checked has problems whatever else can be printed.
  Kc_Message *failure = nullptr;
  Kc_StrList *errors = nullptr;
  if (kc_part_get_failure(part, &failure, &errors)) return 1;
  char *path = nullptr;
  kc_core_get_report_msg_file(&path);
  // Opened only to learn whether the texts can be read; it is closed again at once and the handle
  // is not used for reading.
  std::FILE *texts = path ? std::fopen(path, "r") : nullptr;
  if (!texts) {
    if (kc_rpt_print_centered(&rpt->sink, kNoReportTexts, KC_FFRPT_WIDTH)) return 1;
    if (!failure) return 0;
    if (ReportNotChecked(rpt, part, 0)) return 1;
    *problems = 1;
    return 0;
  }
  std::fclose(texts);

  if (PrintHeader(rpt, part)) return 1;
  // An unchecked part still gets its header, but the counting pass, the statistics and the
  // sections are all skipped.
  if (failure) {
    if (ReportNotChecked(rpt, part, 1)) return 1;
    *problems = 1;
    return 0;
  }
  if (CountFeatures(rpt, part) || kc_ffrpt_report_statistics(rpt)) return 1;
  // The totals have been printed, and the sections below count again from zero. Without this reset
  // five features would end as ten, and problems found in the silent pass would enter the verdict.
  std::memset(rpt->counters, 0, sizeof rpt->counters);
  // Objects set aside count towards the verdict on their own: a single one sets *problems to 1
  // even if no reported feature has a problem.
  int set_aside = 0, datums_set_aside = 0;
  if (kc_ffrpt_report_datum_features(rpt, part, 1) || kc_ffrpt_report_features(rpt, part, 1) ||
      kc_ffrpt_report_set_aside(rpt, part, &set_aside) ||
      kc_ffrpt_report_set_aside_datums(rpt, part, &datums_set_aside) || kc_ffrpt_report_untoleranced(rpt, part) ||
      kc_ffrpt_report_suppressed_rules(rpt))
    return 1;
  *problems = rpt->counters[KC_FFRPT_PROBLEMS] != 0 || set_aside > 0 || datums_set_aside > 0;
  return 0;
}

namespace {

// One section of the objects the part set aside, each with its message.
int ReportSetAside(Kc_FFReport *rpt, Kc_Part *part, int (*table)(Kc_Part *, Kc_PtrTable **, int *), long heading,
                   int *count) {
  *count = 0;
  // The table argument is the part's getter for the invalid features or datums, which is all that
  // differs between the two public functions besides the heading. An empty table prints nothing,
  // not even the heading.
  if (kc_ffrpt_check_ready(rpt)) return 1;
  Kc_PtrTable *invalid = nullptr;
  int rows = 0;
  if (table(part, &invalid, &rows)) return 1;
  if (rows == 0) return 0;
  if (kc_ffrpt_print_text(rpt, heading)) return 1;
  for (int i = 0; i < rows; ++i) {
    void *cells[2] = {nullptr, nullptr};
    if (kc_ptrtb_get_row(invalid, i, cells)) return 1;
    // Cell 1 holds the message. A row without one prints nothing but still counts, so three rows
    // with two messages give a count of 3.
    if (cells[1] && PrintWhy(rpt, static_cast<Kc_Message *>(cells[1]))) return 1;
  }
  *count = rows;
  return 0;
}

}  // namespace

int kc_ffrpt_report_set_aside(Kc_FFReport *rpt, Kc_Part *part, int *count) {
  return ReportSetAside(rpt, part, kc_part_get_invalid_features, KC_FFRPT_MSG_SET_ASIDE, count);
}

int kc_ffrpt_report_set_aside_datums(Kc_FFReport *rpt, Kc_Part *part, int *count) {
  return ReportSetAside(rpt, part, kc_part_get_invalid_datums, KC_FFRPT_MSG_DATUMS_SET_ASIDE, count);
}

// Prints the counters as they stand at the moment of the call. It therefore has to come after
// CountFeatures has filled them and before kc_ffrpt_report_part sets them back to zero.
int kc_ffrpt_report_statistics(Kc_FFReport *rpt) {
  int show = 1;
  if (kc_ffrpt_check_ready(rpt) || kc_ffrpt_get_option(rpt, "ffrpt_show_feature_stats", 1, &show)) return 1;
  if (!show) return 0;
  return kc_ffrpt_print_text(rpt, KC_FFRPT_MSG_STATISTICS) ||
         PrintCounter(rpt, KC_FFRPT_MSG_STAT_FEATURES, rpt->counters[KC_FFRPT_FEATURES]) ||
         PrintCounter(rpt, KC_FFRPT_MSG_STAT_UNTOLERANCED, rpt->counters[KC_FFRPT_UNTOLERANCED]) ||
         PrintCounter(rpt, KC_FFRPT_MSG_STAT_PROBLEMS, rpt->counters[KC_FFRPT_PROBLEMS]) ||
         PrintCounter(rpt, KC_FFRPT_MSG_STAT_DRFS, rpt->counters[KC_FFRPT_DRFS]);
}

// Walks the functional features in the part's order and uses the collected datum features only as
// a lookup list. A datum feature that is a member of another feature is thus reported right after
// its owner. With the option off nothing is printed here, and kc_ffrpt_report_features takes the
// datum features along with the rest.
int kc_ffrpt_report_datum_features(Kc_FFReport *rpt, Kc_Part *part, int only_problems) {
  int first = 1;
  if (kc_ffrpt_check_ready(rpt) || kc_ffrpt_get_option(rpt, "ffrpt_show_datums_first", 1, &first)) return 1;
  if (!first) return 0;
  if (kc_ffrpt_print_text(rpt, KC_FFRPT_MSG_DATUMS)) return 1;
  Kc_PtrList datum_features;
  if (kc_ptrls_init(&datum_features, 1)) return 1;
  int n = 0;
  // From here on a failure is carried in r instead of being returned, because datum_features has
  // to be freed on every path.
  int r = kc_part_collect_datum_features(part, &datum_features, &n);
  if (!r && n == 0) r = kc_ffrpt_print_text(rpt, KC_FFRPT_MSG_NO_DATUMS);
  Kc_PtrList *features = nullptr;
  int count = 0;
  if (!r && n > 0) r = kc_part_get_functional_features(part, &features, &count);
  for (int i = 0; !r && n > 0 && i < count; ++i) {
    Kc_Feature *f = FeatureAt(features, i);
    int is_datum = 0;
    r = kc_ptrls_find(&datum_features, f, &is_datum);
    if (!r && is_datum) r = kc_ffrpt_report_feature(rpt, f, only_problems);
    Kc_PtrList *members = nullptr;
    int m = 0;
    if (!r) r = kc_feat_get_members(f, &members, &m);
    // Members are examined whether or not their owner is a datum feature itself.
    for (int j = 0; !r && j < m; ++j) {
      Kc_Feature *member = FeatureAt(members, j);
      r = kc_ptrls_find(&datum_features, member, &is_datum);
      if (!r && is_datum) r = kc_ffrpt_report_feature(rpt, member, only_problems);
    }
  }
  r = kc_ptrls_free(&datum_features) || r;
  return r;
}

// Sorts each functional feature one of three ways: untoleranced, to the list and its counter;
// already reported as a datum feature, skipped; otherwise, handed on for an entry. The feature
// counter includes all three.
int kc_ffrpt_report_features(Kc_FFReport *rpt, Kc_Part *part, int only_problems) {
  int first = 1, subs = 1;
  if (kc_ffrpt_check_ready(rpt) || kc_ffrpt_print_text(rpt, KC_FFRPT_MSG_FEATURES) ||
      kc_ffrpt_get_option(rpt, "ffrpt_show_datums_first", 1, &first) ||
      kc_ffrpt_get_option(rpt, "ffrpt_show_pattern_subfeatures", 1, &subs))
    return 1;
  Kc_PtrList *drfs = nullptr, *features = nullptr;
  int drf_count = 0, count = 0;
  if (kc_part_get_drfs(part, &drfs, &drf_count) || kc_part_get_functional_features(part, &features, &count))
    return 1;
  // Assigned rather than added to, since the count covers the whole part.
  rpt->counters[KC_FFRPT_DRFS] = drf_count;

  // Datum features are recognised only when they had a section of their own.
  Kc_PtrList datum_features;
  if (kc_ptrls_init(&datum_features, 1)) return 1;
  int n = 0;
  int r = first ? kc_part_collect_datum_features(part, &datum_features, &n) : 0;
  int handed = 0;
  for (int i = 0; !r && i < count; ++i) {
    Kc_Feature *f = FeatureAt(features, i);
    ++rpt->counters[KC_FFRPT_FEATURES];
    Kc_PtrList *tols = nullptr;
    Kc_PtrTable *invalid = nullptr;
    int valid = 0, rows = 0, toleranced = 0;
    r = kc_fncft_get_tolerances(f, &tols, &valid) || kc_fncft_get_invalid_tols(f, &invalid, &rows);
    if (r) break;
    // Invalid tolerances count too: with 0 valid and 2 invalid the feature gets an entry, which is
    // where the reasons for the invalid ones are printed.
    toleranced = valid + rows > 0;
    // Lets a pattern stay in the section when its tolerances sit on its subfeatures. Skipped when
    // the feature has tolerances of its own or subfeatures are not shown.
    if (!toleranced && subs && SubfeatureHasValidTolerance(f, &toleranced)) r = 1;
    if (r) break;
    if (!toleranced) {
      ++rpt->counters[KC_FFRPT_UNTOLERANCED];
      r = kc_ptrls_add(&rpt->untoleranced_features, f);
      continue;
    }
    int is_datum = 0;
    if (first && kc_ptrls_find(&datum_features, f, &is_datum)) r = 1;
    if (r || is_datum) continue;
    r = kc_ffrpt_report_feature(rpt, f, only_problems);
    // Set once a feature is handed over, even if only_problems then keeps its entry silent. The
    // closing text for no features therefore appears only when each feature was untoleranced or
    // had its place in the datum section, or when there were none.
    handed = 1;
  }
  if (!r && !handed) r = kc_ffrpt_print_text(rpt, KC_FFRPT_MSG_NO_FEATURES);
  r = kc_ptrls_free(&datum_features) || r;
  return r;
}

// Prints headings only, in mode 1, and runs no rules. It goes through the part's features again
// instead of reading the list that kc_ffrpt_report_features filled.
int kc_ffrpt_report_untoleranced(Kc_FFReport *rpt, Kc_Part *part) {
  int show = 1, subs = 1;
  if (kc_ffrpt_check_ready(rpt) || kc_ffrpt_get_option(rpt, "ffrpt_show_untoleranced_features", 1, &show))
    return 1;
  if (!show) return 0;
  if (kc_ffrpt_get_option(rpt, "ffrpt_show_pattern_subfeatures", 1, &subs) ||
      kc_ffrpt_print_text(rpt, KC_FFRPT_MSG_UNTOLERANCED))
    return 1;
  Kc_PtrList *features = nullptr;
  int count = 0;
  if (kc_part_get_functional_features(part, &features, &count)) return 1;
  for (int i = 0; i < count; ++i) {
    Kc_Feature *f = FeatureAt(features, i);
    // Invalid tolerances do not count here.
    int has = 0;
    if (HasValidTolerance(f, &has)) return 1;
    if (!has && subs && SubfeatureHasValidTolerance(f, &has)) return 1;
    if (!has && kc_ffrpt_print_feature_heading(rpt, f, 1)) return 1;
  }
  // This counter is filled by kc_ffrpt_report_features, which must have run on the same report
  // first.
  if (rpt->counters[KC_FFRPT_UNTOLERANCED] == 0) return kc_ffrpt_print_text(rpt, KC_FFRPT_MSG_NO_UNTOLERANCED);
  return 0;
}

// Lists each suppressed rule by its number, followed by its text from the rules message file. An
// empty list gets a text of its own, and long messages are chosen by the same option as in the
// other sections.
int kc_ffrpt_report_suppressed_rules(Kc_FFReport *rpt) {
  int show = 0;
  if (kc_ffrpt_check_ready(rpt) || kc_ffrpt_get_option(rpt, "ffrpt_show_suppressed_rules", 0, &show)) return 1;
  if (!show) return 0;
  if (kc_ffrpt_print_text(rpt, KC_FFRPT_MSG_SUPPRESSED)) return 1;
  int n = 0, long_msg = 0;
  if (kc_lngls_get_count(&rpt->rules_to_suppress, &n)) return 1;
  if (n == 0) return kc_ffrpt_print_text(rpt, KC_FFRPT_MSG_NONE_SUPPRESSED);
  if (kc_ffrpt_get_option(rpt, "ffrpt_show_long_msg", 0, &long_msg)) return 1;
  char *rules = nullptr;
  kc_core_get_rules_msg_file(&rules);
  KcFFRptMessage m;
  for (int i = 0; i < n; ++i) {
    long id = 0;
    if (kc_lngls_get(&rpt->rules_to_suppress, i, &id)) return 1;
    char line[32];
    kc_cfmt_snprintf(line, sizeof line, "%ld", id);
    int exists = 0;
    // The number is printed before the text is looked up, so an id that has no message in the file
    // still shows up, followed by the text saying so.
    if (kc_rpt_print_line(&rpt->sink, line) || m.StartIn(id, rules) || kc_mes_exists(m.get(), &exists)) return 1;
    int r = 0;
    if (!exists)
      r = kc_ffrpt_print_text(rpt, KC_FFRPT_MSG_NO_RULE_TEXT);
    else if (long_msg)
      r = kc_rpt_print_msg_detail(&rpt->sink, m.get());
    else
      r = kc_rpt_print_msg_summary(&rpt->sink, m.get());
    if (r) return 1;
  }
  return 0;
}
