// The entry of one feature in the functional-feature report: heading,
// tolerances with their rule findings, degrees of freedom, functional-
// feature findings and the subfeature block.
#include <cstdio>
#include <cstring>
#include <string>

#include "kc_cfmt.h"
#include "kc_datum.h"
#include "kc_dof.h"
#include "kc_drf.h"
#include "kc_dtrgt.h"
#include "kc_feat.h"
#include "kc_ffrpt_impl.h"
#include "kc_fncft.h"
#include "kc_gdtol.h"
#include "kc_mesqu.h"
#include "kc_mod.h"
#include "kc_part.h"
#include "kc_pmtol.h"
#include "kc_size.h"
#include "kc_tol.h"

namespace {

// Findings with this id are purged in kc_ffrpt_report_feature_rules for a pattern when
// ffrpt_all_patterns_symmetric is on.
const long kSymmetryRule = 20010;
const int kDescriptionMax = 80;  // characters of a tolerance's description line

int Option(Kc_FFReport *rpt, const char *key, int fallback, int *value) {
  return kc_ffrpt_get_option(rpt, key, fallback, value);
}

// "[A:B1]" from the datums and datum targets of the part that name f.
int DatumLabels(Kc_Feature *f, std::string *labels) {
  // Clearing first means that a feature no datum names, or one without a part, ends with an empty
  // string, so the heading shows no brackets at all.
  labels->clear();
  Kc_Part *part = nullptr;
  if (kc_fncft_get_part(f, &part)) return 1;
  if (!part) return 0;
  Kc_PtrList *datums = nullptr;
  int n = 0;
  if (kc_part_get_datums(part, &datums, &n)) return 1;
  // The first name opens the bracket and later ones follow a colon; the closing bracket comes
  // after the loop. The names A and then B1 give "[A", "[A:B1" and at last "[A:B1]".
  auto add = [labels](const char *name) {
    *labels += labels->empty() ? "[" : ":";
    *labels += name;
  };
  for (int i = 0; i < n; ++i) {
    void *p = nullptr;
    int kind = 0;
    if (kc_ptrls_get(datums, i, &p)) return 1;
    auto *datum = static_cast<Kc_Datum *>(p);
    Kc_Handle handle{0, 0};
    kc_datum_get_handle(datum, &handle);
    // A datum the analysis made from a feature (the frame of a Position
    // without datums) is none the user made.
    if (handle.element_id == 0) continue;
    kc_datum_get_kind(datum, &kind);
    Kc_PtrList *list = nullptr;
    int m = 0;
    // A feature datum names f when f is in its feature list, and adds the datum's name. A target
    // datum is searched target by target, since each target has its own feature and name. Other
    // kinds add nothing.
    if (kind == KC_DATUM_FEATURES) {
      int found = 0;
      if (kc_datum_get_datum_features(datum, &list, &m) || kc_ptrls_find(list, f, &found)) return 1;
      if (found) {
        char name[KC_DATUM_NAME_MAX + 1];
        kc_datum_get_name(datum, name);
        add(name);
      }
    } else if (kind == KC_DATUM_TARGETS) {
      if (kc_datum_get_targets(datum, &list, &m)) return 1;
      for (int j = 0; j < m; ++j) {
        Kc_Feature *on = nullptr;
        if (kc_ptrls_get(list, j, &p)) return 1;
        auto *target = static_cast<Kc_DatumTarget *>(p);
        kc_dtrgt_get_feature(target, &on);
        // Several targets of one datum can lie on f and each adds its own name, so B1 and B2 on
        // the same feature give "[B1:B2]".
        if (on != f) continue;
        char name[KC_DTRGT_NAME_MAX + 1];
        kc_dtrgt_get_name(target, name);
        add(name);
      }
    }
  }
  if (!labels->empty()) *labels += "]";
  return 0;
}

// These are the kinds kc_ffrpt_print_tolerance has a message for; it posts an error and fails for
// the others. Keep this test and that switch in step: a kind missing here loses its lines among
// the invalid tolerances, and one missing there makes the report fail.
bool KnownKind(int kind) {
  return kind == KC_TOLKIND_GEOMETRIC || kind == KC_TOLKIND_SIZE || kind == KC_TOLKIND_PLUSMINUS;
}

// Returns a text id rather than a string, because PrintFeatureDof hands it to TokenFromSummary. A
// value that is neither explicit nor implied reads as not controlled.
long ControlText(int control) {
  if (control == KC_CONTROL_EXPLICIT) return KC_FFRPT_MSG_EXPLICIT;
  if (control == KC_CONTROL_IMPLIED) return KC_FFRPT_MSG_IMPLIED;
  return KC_FFRPT_MSG_NOT_CONTROLLED;
}

// The dashes keep an unexpected shape apart from a non-diametral zone, whose text is empty on
// purpose.
const char *ShapeText(int shape) {
  switch (shape) {
    case KC_ZONE_DIAMETRAL: return "(DIA)";
    case KC_ZONE_NON_DIAMETRAL: return "";
    case KC_ZONE_SPHERICAL: return "(SPH)";
    default: return "(---)";
  }
}

// Returning a std::string keeps the text alive after the local buffer is gone, so a caller may
// pass c_str() of the temporary within the same expression. 1.5 with "%.4f" gives "1.5000".
std::string Format(const char *format, double value) {
  char text[64];
  kc_cfmt_snprintf(text, sizeof text, format, value);
  return text;
}

// Tokens 3, 4, 5, 6, 8 and 9 of a geometric line from one segment.
int ZoneTokens(KcFFRptMessage &m, Kc_Tolerance *tol, Kc_Feature *feature, int lower) {
  // Only fills tokens; the caller prints. The upper segment goes into the message
  // kc_ffrpt_print_tolerance has started, the lower one into a message of its own, and lower
  // selects both the zone getter and the frame getter so that the two cannot be mixed.
  double size = 0.0, rate = 0.0, height = 0.0, low = 0.0, high = 0.0;
  int shape = 0, modifier = 0, has_direction = 0, has_refinement = 0, projected = 0, unequal = 0;
  Kc_Vector direction{0, 0, 1};
  // Of these results only size, shape, modifier, projected and height reach the line; the others
  // are there to complete the argument list.
  const int r = lower ? kc_gdtol_get_lower_zone(tol, feature, &size, &shape, &modifier, &has_direction, &direction,
                                                &has_refinement, &rate, &projected, &height, &unequal, &low, &high)
                      : kc_gdtol_get_upper_zone(tol, feature, &size, &shape, &modifier, &has_direction, &direction,
                                                &has_refinement, &rate, &projected, &height, &unequal, &low, &high);
  if (r) return 1;
  Kc_Modifier mod{modifier};
  char symbol[32];
  if (kc_mod_get_symbol(&mod, symbol)) return 1;
  Kc_Drf *drf = nullptr;
  int has_drf = 0;
  if ((lower ? kc_gdtol_get_lower_drf(tol, &drf, &has_drf) : kc_gdtol_get_upper_drf(tol, &drf, &has_drf))) return 1;
  // Without a datum reference frame the name stays null and token 6 becomes empty text.
  char *drf_name = nullptr;
  if (has_drf && drf) kc_drf_get_name(drf, &drf_name);
  return m.Token(3, ShapeText(shape)) || m.Token(4, Format("%.4f", size).c_str()) || m.Token(5, symbol) ||
         m.Token(6, drf_name ? drf_name : "") || m.Token(8, projected ? " (P) " : "") ||
         m.Token(9, projected ? Format("%.2f", height).c_str() : "");
}

// Prints the upper segment, a second line for the lower segment of a composite tolerance, and then
// one text for each standard modifier that is set. Tokens 1, 2 and 7 of the first line were filled
// by kc_ffrpt_print_tolerance; the lower line carries zone tokens only.
int PrintGeometric(Kc_FFReport *rpt, KcFFRptMessage &m, Kc_Tolerance *tol, Kc_Feature *feature) {
  if (ZoneTokens(m, tol, feature, 0) || kc_rpt_print_msg_detail(&rpt->sink, m.get())) return 1;
  int composite = 0;
  if (kc_gdtol_is_composite(tol, &composite)) return 1;
  if (composite) {
    KcFFRptMessage lower;
    if (lower.Start(KC_FFRPT_MSG_LOWER_SEGMENT) || ZoneTokens(lower, tol, feature, 1) ||
        kc_rpt_print_msg_detail(&rpt->sink, lower.get()))
      return 1;
  }
  int flags[KC_STANDARD_MODIFIER_COUNT];
  if (kc_gdtol_get_modifiers(tol, flags)) return 1;
  // The text id follows from the index, so flag 0 prints text 1432 and flag 3 prints 1435. The
  // next id in use is 1451 for plus/minus, so an index above 18 would run into other texts.
  for (int i = 0; i < KC_STANDARD_MODIFIER_COUNT; ++i)
    if (flags[i] && kc_ffrpt_print_text(rpt, KC_FFRPT_MSG_FIRST_MODIFIER + i)) return 1;
  return 0;
}

// The first line of the description, at most 80 characters; a line that
// comes out blank is dropped.
int PrintDescription(Kc_FFReport *rpt, Kc_Tolerance *tol) {
  char *description = nullptr;
  kc_tol_get_description(tol, &description);
  char line[kDescriptionMax + 1];
  // The cut to 80 characters comes before the search for a line break. A first line of 100
  // characters therefore ends at 80, while a break after 20 characters shortens it to 20.
  kc_str_ncopy(line, description ? description : "", kDescriptionMax);
  if (char *end = std::strchr(line, '\n')) *end = '\0';
  KcFFRptMessage m;
  if (m.Start(KC_FFRPT_MSG_DESCRIPTION) || m.Token(1, line)) return 1;
  // Suppression covers this one print and is lifted before the result is returned, even after a
  // failure. Left on, it would also act on blank lines wanted elsewhere, such as those between
  // subfeatures.
  kc_rpt_suppress_blank_lines(&rpt->sink);
  const int r = kc_rpt_print_msg_detail(&rpt->sink, m.get());
  kc_rpt_allow_blank_lines(&rpt->sink);
  return r;
}

// Prints the first value only, and only for source 1. Other sources, an empty set or a null array
// are normal cases that add no line and return 0.
int PrintStatistics(Kc_FFReport *rpt, Kc_Tolerance *tol) {
  int source = 0, count = 0;
  double *values = nullptr;
  if (kc_tol_get_stats(tol, &source, &count, &values)) return 1;
  if (source != 1 || count < 1 || !values) return 0;
  KcFFRptMessage m;
  return m.Start(KC_FFRPT_MSG_STATISTICAL) || m.Token(8, Format("%.4f", values[0]).c_str()) ||
         kc_rpt_print_msg_detail(&rpt->sink, m.get());
}

// Prints the feature's own degrees of freedom and then, for each applied tolerance, the degrees it
// controls. The calls in the || chains run from left to right and stop at the first failure, so
// their order is also the order of the printed lines.
int PrintFeatureDof(Kc_FFReport *rpt, Kc_Feature *f) {
  Kc_DofMask base{0};
  int size_or_pattern = 0, second = 0;
  char trans[8], rot[8];
  KcFFRptMessage m;
  if (kc_ffrpt_print_text(rpt, KC_FFRPT_MSG_DOF) || kc_fncft_get_dof_base(f, &base, &size_or_pattern, &second) ||
      kc_ffrpt_format_dof(&base, trans, rot) || m.Start(KC_FFRPT_MSG_FEATURE_DOF) || m.Token(1, trans) ||
      m.Token(2, rot) || m.TokenFromSummary(3, size_or_pattern ? KC_FFRPT_MSG_YES : KC_FFRPT_MSG_NO) ||
      m.TokenFromSummary(4, second ? KC_FFRPT_MSG_YES : KC_FFRPT_MSG_NO) ||
      kc_rpt_print_msg_detail(&rpt->sink, m.get()) || kc_ffrpt_print_text(rpt, KC_FFRPT_MSG_APPLIED))
    return 1;
  Kc_PtrList *applied = nullptr;
  int n = 0;
  if (kc_fncft_get_applied_tols(f, &applied, &n)) return 1;
  if (n == 0) return kc_ffrpt_print_text(rpt, KC_FFRPT_MSG_NO_APPLIED);
  for (int i = 0; i < n; ++i) {
    void *p = nullptr;
    if (kc_ptrls_get(applied, i, &p)) return 1;
    auto *tol = static_cast<Kc_Tolerance *>(p);
    Kc_DofMask controlled{0};
    char category[32];
    std::string label;
    // All six controls are fetched together, but only size and form have a token in the line.
    int location = 0, orientation = 0, form = 0, size = 0, surface = 0, thin = 0;
    // The message object is shared with the feature line above. Start empties the tokens, so
    // nothing carries over from that line or from the previous tolerance.
    if (kc_tol_get_label(tol, &label) || kc_tol_get_category_text(tol, category) ||
        kc_fncft_get_tol_dof(f, tol, &controlled) || kc_ffrpt_format_dof(&controlled, trans, rot) ||
        kc_tol_get_controls(tol, &location, &orientation, &form, &size, &surface, &thin) ||
        m.Start(KC_FFRPT_MSG_APPLIED_TOL) || m.Token(1, label.c_str()) || m.Token(2, category) || m.Token(3, trans) ||
        m.Token(4, rot) || m.TokenFromSummary(5, ControlText(size)) || m.TokenFromSummary(6, ControlText(form)) ||
        kc_rpt_print_msg_detail(&rpt->sink, m.get()))
      return 1;
  }
  return 0;
}

// The entry with the feature's working mask in place.
int WriteEntry(Kc_FFReport *rpt, Kc_Feature *f, int only_problems) {
  // Settles whether there is a problem before printing anything. With only_problems set and no
  // problem found, the function returns without a line, a count or a list entry.
  int has = 0, subs = 1;
  if (kc_ffrpt_feature_has_problems(rpt, f, &has) ||
      Option(rpt, "ffrpt_show_pattern_subfeatures", 1, &subs))
    return 1;
  // Members are examined only when subfeatures are to be shown and the feature itself has no
  // problem. The first member with a problem marks the whole feature and ends the search.
  if (subs && !has) {
    Kc_PtrList *members = nullptr;
    int n = 0;
    if (kc_feat_get_members(f, &members, &n)) return 1;
    for (int i = 0; i < n && !has; ++i) {
      void *p = nullptr;
      if (kc_ptrls_get(members, i, &p) || kc_ffrpt_feature_has_problems(rpt, static_cast<Kc_Feature *>(p), &has))
        return 1;
    }
  }
  if (!has && only_problems) return 0;
  // Recorded whether or not only_problems is set, because kc_ffrpt_report_part takes its verdict
  // from this counter and the statistics section prints it.
  if (has) {
    if (kc_ptrls_add(&rpt->problem_features, f)) return 1;
    ++rpt->counters[KC_FFRPT_PROBLEMS];
  }
  // Both variables are set by calls inside the chain below and tested later in the same chain:
  // printed after kc_ffrpt_report_tolerances, dof after its option is read. Reordering the chain
  // would test them too early.
  int printed = 0, dof = 1;
  if (kc_ffrpt_print_feature_heading(rpt, f, 0) || kc_ffrpt_print_text(rpt, KC_FFRPT_MSG_TOLERANCES) ||
      kc_ffrpt_report_tolerances(rpt, f, &printed) ||
      (!printed && kc_ffrpt_print_text(rpt, KC_FFRPT_MSG_NO_TOLERANCES)) ||
      Option(rpt, "ffrpt_show_feature_dof", 1, &dof) || (dof && PrintFeatureDof(rpt, f)) ||
      kc_ffrpt_report_feature_rules(rpt, f, 1) || (subs && kc_ffrpt_report_subfeatures(rpt, f)))
    return 1;
  return kc_ffrpt_print_text(rpt, KC_FFRPT_MSG_END_OF_ENTRY);
}

}  // namespace

// Writes fixed columns, one character for X and three each for Y and Z, so that lines align
// whichever bits are set. X and Z without Y give an X, five blanks and an X. That is seven
// characters plus the terminator, which fills the array of 8.
int kc_ffrpt_format_dof(const Kc_DofMask *mask, char trans[8], char rot[8]) {
  const unsigned int w = mask->word;
  auto row = [w](char out[8], unsigned int x, unsigned int y, unsigned int z) {
    kc_cfmt_snprintf(out, 8, "%s%s%s", (w & x) ? "X" : " ", (w & y) ? "  X" : "   ", (w & z) ? "  X" : "   ");
  };
  row(trans, KC_DOF_TX, KC_DOF_TY, KC_DOF_TZ);
  row(rot, KC_DOF_RX, KC_DOF_RY, KC_DOF_RZ);
  return 0;
}

// Puts a working mask on the feature while WriteEntry runs and restores the kept one afterwards.
// The mask lives in the feature itself, so a return added between the two kc_feat_set_dof_mask
// calls would leave the change behind for later users of the feature.
int kc_ffrpt_report_feature(Kc_FFReport *rpt, Kc_Feature *feature, int only_problems) {
  if (kc_ffrpt_check_ready(rpt)) return 1;
  if (!feature) {
    KC_FFRPT_POST(KC_ERR_INVALID);
    return 1;
  }
  Kc_DofMask kept{0};
  kc_feat_get_dof_mask(feature, &kept);
  Kc_DofMask working = kept;
  int pattern = 0, symmetric = 0;
  // These calls can fail, so they come before the working mask is set; returning here leaves the
  // feature as it was.
  if (kc_feat_is_pattern(feature, &pattern) || Option(rpt, "ffrpt_all_patterns_symmetric", 0, &symmetric))
    return 1;
  // The rule checks read the mask: a symmetric pattern turns freely about its z.
  if (pattern && symmetric) working.word &= ~KC_DOF_RZ;
  kc_feat_set_dof_mask(feature, &working);
  const int r = WriteEntry(rpt, feature, only_problems);
  // Runs whatever WriteEntry returned, which is why the result is held in r instead of being
  // returned directly.
  kc_feat_set_dof_mask(feature, &kept);
  return r;
}

// Mode 1, used for the untoleranced list, puts the description into token 4 of the heading message
// even when it is empty. Other modes print the heading first and the description as a line of its
// own, left out when empty.
int kc_ffrpt_print_feature_heading(Kc_FFReport *rpt, Kc_Feature *feature, int mode) {
  if (kc_ffrpt_check_ready(rpt)) return 1;
  char name[KC_FEATURE_NAME_MAX + 1], type[KC_FEATURE_NAME_MAX + 1];
  char *description = nullptr;
  std::string labels;
  kc_feat_get_name(feature, name);
  if (DatumLabels(feature, &labels)) return 1;
  kc_feat_get_type_short_name(feature, type);
  kc_feat_get_description(feature, &description);
  const char *text = description ? description : "";
  KcFFRptMessage m;
  if (m.Start(mode == 1 ? KC_FFRPT_MSG_UNTOL_HEADING : KC_FFRPT_MSG_HEADING) || m.Token(1, name) ||
      m.Token(2, labels.c_str()) || m.Token(3, type))
    return 1;
  if (mode == 1) return m.Token(4, text) || kc_rpt_print_msg_detail(&rpt->sink, m.get());
  if (kc_rpt_print_msg_detail(&rpt->sink, m.get())) return 1;
  return *text ? kc_rpt_print_line(&rpt->sink, text) : 0;
}

// Clears the message queue, runs the feature's rules, removes suppressed messages and prints what
// remains. The mode only selects the heading: 1 for a feature's own entry, 0 for a subfeature.
int kc_ffrpt_report_feature_rules(Kc_FFReport *rpt, Kc_Feature *feature, int mode) {
  if (kc_ffrpt_check_ready(rpt) || kc_mesqu_clear()) return 1;
  int fired = 0;
  if (kc_fncft_run_rules(feature, &fired)) return 1;
  if (!fired) return 0;
  int pattern = 0, symmetric = 0, count = 0;
  if (kc_ffrpt_suppress_queued(rpt) || kc_feat_is_pattern(feature, &pattern) ||
      Option(rpt, "ffrpt_all_patterns_symmetric", 0, &symmetric) ||
      (pattern && symmetric && kc_mesqu_purge_id(kSymmetryRule)) || kc_mesqu_get_count(&count))
    return 1;
  // The fired flag dates from before suppression and purging, so the queue is counted again. If
  // two messages fired and both were removed, the count is 0 and no heading appears.
  if (count > 0 &&
      kc_ffrpt_print_text(rpt, mode == 1 ? KC_FFRPT_MSG_FINDINGS : KC_FFRPT_MSG_SUB_FINDINGS))
    return 1;
  return kc_ffrpt_print_queued_messages(rpt);
}

// Goes one level deep, and only for patterns and complex features. A subfeature does not pass
// through kc_ffrpt_report_feature, so its own mask is not replaced and its own subfeatures are not
// visited. One without tolerances gets a text, and its rules are not run.
int kc_ffrpt_report_subfeatures(Kc_FFReport *rpt, Kc_Feature *feature) {
  int pattern = 0, complex = 0;
  if (kc_ffrpt_check_ready(rpt) || kc_feat_is_pattern(feature, &pattern) || kc_feat_is_complex(feature, &complex))
    return 1;
  if (!pattern && !complex) return 0;
  Kc_PtrList *subs = nullptr;
  int n = 0;
  if (kc_ffrpt_print_text(rpt, KC_FFRPT_MSG_SUBFEATURES) || kc_feat_get_subfeatures(feature, &subs, &n)) return 1;
  for (int i = 0; i < n; ++i) {
    void *p = nullptr;
    int printed = 0;
    if (kc_ptrls_get(subs, i, &p)) return 1;
    auto *sub = static_cast<Kc_Feature *>(p);
    if (kc_ffrpt_print_feature_heading(rpt, sub, 0) || kc_ffrpt_report_tolerances(rpt, sub, &printed) ||
        (printed ? kc_ffrpt_report_feature_rules(rpt, sub, 0)
                 : kc_ffrpt_print_text(rpt, KC_FFRPT_MSG_SUB_NO_TOLERANCES)) ||
        kc_rpt_print_blank_lines(&rpt->sink, 1))
      return 1;
  }
  return 0;
}

// Prints the valid tolerances, each followed by its findings, and then the invalid ones, each
// followed by its reason. Either sort sets *printed, so a feature with only invalid tolerances
// does not get the text for having none.
int kc_ffrpt_report_tolerances(Kc_FFReport *rpt, Kc_Feature *feature, int *printed) {
  *printed = 0;
  if (kc_ffrpt_check_ready(rpt)) return 1;
  Kc_PtrList *tols = nullptr;
  int n = 0;
  if (kc_fncft_get_tolerances(feature, &tols, &n)) return 1;
  for (int i = 0; i < n; ++i) {
    void *p = nullptr;
    int fired = 0;
    *printed = 1;
    if (kc_ptrls_get(tols, i, &p)) return 1;
    auto *tol = static_cast<Kc_Tolerance *>(p);
    // The queue is cleared just before the rules run, so the messages printed under a tolerance
    // come from that tolerance and not from an earlier check.
    if (kc_ffrpt_print_tolerance(rpt, tol) || kc_mesqu_clear() || kc_tol_run_rules(tol, &fired) ||
        (fired && kc_ffrpt_print_queued_messages(rpt)))
      return 1;
  }
  Kc_PtrTable *invalid = nullptr;
  int rows = 0, long_msg = 0;
  if (kc_fncft_get_invalid_tols(feature, &invalid, &rows)) return 1;
  if (rows == 0) return 0;
  if (kc_ffrpt_print_text(rpt, KC_FFRPT_MSG_INVALID) || Option(rpt, "ffrpt_show_long_msg", 0, &long_msg)) return 1;
  // Why a tolerance is invalid is neither suppressed nor prefixed. A
  // tolerance of no known kind has no lines; its message names it.
  for (int i = 0; i < rows; ++i) {
    // A row holds the tolerance in cell 0 and the message with the reason in cell 1. Both are
    // tested for null before use.
    void *cells[2] = {nullptr, nullptr};
    int kind = 0;
    *printed = 1;
    if (kc_ptrtb_get_row(invalid, i, cells)) return 1;
    auto *tol = static_cast<Kc_Tolerance *>(cells[0]);
    if (tol) kc_tol_get_kind(tol, &kind);
    if (KnownKind(kind) && kc_ffrpt_print_tolerance(rpt, tol)) return 1;
    auto *why = static_cast<Kc_Message *>(cells[1]);
    if (!why) continue;
    if (long_msg ? kc_rpt_print_msg_detail(&rpt->sink, why) : kc_rpt_print_msg_summary(&rpt->sink, why)) return 1;
  }
  return 0;
}

// The kind selects the message and the source of the numbers, while label, type and category are
// common to all kinds. Geometric tolerances are finished by PrintGeometric, the other two here;
// the description and statistics lines then follow for each kind.
int kc_ffrpt_print_tolerance(Kc_FFReport *rpt, Kc_Tolerance *tol) {
  if (kc_ffrpt_check_ready(rpt)) return 1;
  if (!tol) {
    KC_FFRPT_POST(KC_ERR_INVALID);
    return 1;
  }
  int kind = 0;
  kc_tol_get_kind(tol, &kind);
  long id = 0;
  switch (kind) {
    case KC_TOLKIND_GEOMETRIC: id = KC_FFRPT_MSG_GEOMETRIC; break;
    case KC_TOLKIND_SIZE: id = KC_FFRPT_MSG_SIZE; break;
    case KC_TOLKIND_PLUSMINUS: id = KC_FFRPT_MSG_PLUSMINUS; break;
    default: KC_FFRPT_POST(KC_ERR_UNEXPECTED); return 1;
  }
  char type[KC_TOL_NAME_MAX + 1], category[32];
  std::string label;
  Kc_Feature *feature = nullptr;
  kc_tol_get_feature(tol, &feature);
  KcFFRptMessage m;
  if (kc_tol_get_label(tol, &label) || kc_tol_get_category_text(tol, category) || kc_tol_get_type_name(tol, type) ||
      m.Start(id) || m.Token(1, label.c_str()) || m.Token(7, category) || m.Token(2, type))
    return 1;
  // Used for size and plus/minus only. The upper limit goes into token 3 and the lower into token
  // 4, so limits of 9.9 and 10.1 appear as "10.1000" and then "9.9000".
  double low = 0.0, high = 0.0;
  int r = 0;
  if (kind == KC_TOLKIND_PLUSMINUS) {
    double nominal = 0.0;
    int has_direction = 0;
    Kc_Vector direction{0, 0, 1};
    r = kc_pmtol_get_limits_by_mode(tol, 1, &low, &high, &nominal, &has_direction, &direction);
  } else if (kind == KC_TOLKIND_SIZE) {
    r = kc_size_get_limits(tol, feature, 0, &low, &high);
  }
  if (r) return 1;
  if (kind == KC_TOLKIND_GEOMETRIC) {
    if (PrintGeometric(rpt, m, tol, feature)) return 1;
  } else if (m.Token(3, Format("%.4f", high).c_str()) || m.Token(4, Format("%.4f", low).c_str()) ||
             kc_rpt_print_msg_detail(&rpt->sink, m.get())) {
    return 1;
  }
  return PrintDescription(rpt, tol) || PrintStatistics(rpt, tol);
}
