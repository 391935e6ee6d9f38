// The functional-feature report record: set-up and release, the rule lists,
// suppression, the problem test and the printing of queued rule messages.
#include "kc_cfmt.h"
#include "kc_ffrpt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kc_core.h"
#include "kc_feat.h"
#include "kc_ffrpt_impl.h"
#include "kc_fncft.h"
#include "kc_mesqu.h"
#include "kc_str.h"
#include "kc_tol.h"

namespace {

// Sets up and releases a report record, and decides which queued rule messages count.
// kc_ffrpt_init opens the sink, copies the configuration and parses the rule lists; the list of
// rules to suppress then drives kc_ffrpt_suppress_queued. Both the problem test and the printing
// go through the shared message queue and purge it of suppressed rules before they count, so a
// suppressed rule neither marks a feature nor reaches the output. Report calls check first that
// set-up was completed.
const char kRuleSeparators[] = " ,;\t\n";
const long kSymmetryRule = 20010;  // disregarded for patterns counted as symmetric

// Initialises list (no duplicates) and adds every number of the key's value.
// A piece without leading digits adds 0.
int ParseRuleList(const Kc_UserConfig *cfg, const char *key, Kc_LongList *list) {
  if (kc_lngls_init(list, 0)) return 1;
  char *value = nullptr;
  int found = 0;
  if (kc_ucfig_get_dup(cfg, key, &value, &found)) return 1;
  int r = 0;
  if (found && value && !kc_str_is_blank(value)) {
    char *p = value;
    while (*p && !r) {
      // Skips a whole run of separators, so empty pieces add nothing: "20010, 7;;x" gives 20010, 7
      // and, for the x, 0.
      p += std::strspn(p, kRuleSeparators);
      if (!*p) break;
      const size_t len = std::strcspn(p, kRuleSeparators);
      const char end = p[len];
      p[len] = '\0';
      r = kc_lngls_add(list, std::strtol(p, nullptr, 10));
      // Puts back the separator that was cut off for strtol. Without it the loop would see the end
      // of the text after the first number.
      p[len] = end;
      p += len;
    }
  }
  kc_free(value);
  return r;
}

// A failed set-up leaves a record that frees cleanly and holds nothing of
// the caller's.
int FailSetUp(Kc_FFReport *rpt) {
  // Must come before the configuration is wiped only in the sense of order here; it relies on the
  // zeroed record, in which lists not yet made read as not allocated.
  kc_ffrpt_free(rpt);
  std::memset(&rpt->config, 0, sizeof rpt->config);
  return 1;
}

int QueueCount(int *count) { return kc_mesqu_get_count(count); }

// Suppression, then for a pattern counted as symmetric the symmetry rule.
int FilterFeatureFindings(Kc_FFReport *rpt, Kc_Feature *feature) {
  // Suppression applies to all features; the symmetry rule is purged only when the feature is a
  // pattern and the option is on.
  if (kc_ffrpt_suppress_queued(rpt)) return 1;
  int pattern = 0, symmetric = 0;
  if (kc_feat_is_pattern(feature, &pattern) ||
      kc_ffrpt_get_option(rpt, "ffrpt_all_patterns_symmetric", 0, &symmetric))
    return 1;
  if (pattern && symmetric) return kc_mesqu_purge_id(kSymmetryRule);
  return 0;
}

}  // namespace

// The five lists are the last things set-up makes, so finding them all allocated means it ran to
// its end. A null report is not ready.
int kc_ffrpt_is_ready(const Kc_FFReport *rpt) {
  return rpt && rpt->rules_to_suppress.allocated && rpt->explicit_errors.allocated &&
         rpt->explicit_warnings.allocated && rpt->untoleranced_features.allocated &&
         rpt->problem_features.allocated;
}

int kc_ffrpt_check_ready(const Kc_FFReport *rpt) {
  if (kc_ffrpt_is_ready(rpt)) return 0;
  KC_FFRPT_POST(KC_ERR_INVALID);
  return 1;
}

int kc_ffrpt_get_option(const Kc_FFReport *rpt, const char *key, int fallback, int *value) {
  *value = fallback;
  return kc_ucfig_get_bool_default(&rpt->config, key, fallback, value);
}

int KcFFRptMessage::Start(long id) {
  char *path = nullptr;
  kc_core_get_report_msg_file(&path);
  return StartIn(id, path);
}

int KcFFRptMessage::StartIn(long id, const char *path) {
  // The message is allocated on the first start and used again by later ones.
  if (!msg_) msg_ = static_cast<Kc_Message *>(kc_malloc(sizeof(Kc_Message)));
  if (!msg_) {
    KC_FFRPT_POST(KC_ERR_NO_MEMORY);
    return 1;
  }
  return kc_mes_init(msg_, id, path);
}

// Needs an earlier successful start, since it writes into the message that start allocated.
int KcFFRptMessage::TokenFromSummary(int n, long id) {
  char *path = nullptr;
  kc_core_get_report_msg_file(&path);
  return kc_mes_set_token_from_summary(msg_, n, id, path);
}

int kc_ffrpt_print_text(Kc_FFReport *rpt, long id) {
  KcFFRptMessage m;
  return m.Start(id) || kc_rpt_print_msg_detail(&rpt->sink, m.get());
}

int kc_ffrpt_init(Kc_FFReport *rpt, const char *title, int destinations, const char *path, int mode,
                  Kc_RptLineFunc line_func, const Kc_UserConfig *config) {
  if (!rpt) {
    KC_FFRPT_POST(KC_ERR_INVALID);
    return 1;
  }
  // Every list reads as not allocated until it is, so any failure below can
  // release exactly what exists.
  std::memset(rpt, 0, sizeof *rpt);
  // Done before the configuration is checked, so a record refused for a null configuration can
  // still be passed to kc_ffrpt_free.
  kc_rpt_init(&rpt->sink);
  if (!config) {
    KC_FFRPT_POST(KC_ERR_INVALID);
    return 1;
  }
  if (kc_rpt_set_destinations(&rpt->sink, destinations, path, mode, line_func)) return FailSetUp(rpt);
  rpt->config = *config;
  kc_str_ncopy(rpt->title, title ? title : "", KC_FFRPT_TITLE_MAX);
  // The chain stops at the first failure, and FailSetUp then releases the lists made so far.
  if (ParseRuleList(config, "ffrpt_rules_to_suppress", &rpt->rules_to_suppress) ||
      ParseRuleList(config, "ffrpt_explicit_errors", &rpt->explicit_errors) ||
      ParseRuleList(config, "ffrpt_explicit_warnings", &rpt->explicit_warnings) ||
      kc_ptrls_init(&rpt->untoleranced_features, 0) || kc_ptrls_init(&rpt->problem_features, 0))
    return FailSetUp(rpt);
  return 0;
}

int kc_ffrpt_free(Kc_FFReport *rpt) {
  if (!rpt) return 0;
  // Everything is released even when a step fails; the first failure is the result.
  int r = kc_rpt_close(&rpt->sink);
  // The call stands left of the || so that it runs even when r is already set.
  r = kc_lngls_free(&rpt->rules_to_suppress) || r;
  r = kc_lngls_free(&rpt->explicit_errors) || r;
  r = kc_lngls_free(&rpt->explicit_warnings) || r;
  r = kc_ptrls_free(&rpt->problem_features) || r;
  r = kc_ptrls_free(&rpt->untoleranced_features) || r;
  std::memset(rpt->counters, 0, sizeof rpt->counters);
  return r ? 1 : 0;
}

int kc_ffrpt_suppress_queued(Kc_FFReport *rpt) {
  int n = 0;
  if (kc_lngls_get_count(&rpt->rules_to_suppress, &n)) return 1;
  for (int i = 0; i < n; ++i) {
    long id = 0;
    if (kc_lngls_get(&rpt->rules_to_suppress, i, &id) || kc_mesqu_purge_id(id)) return 1;
  }
  return 0;
}

int kc_ffrpt_feature_has_problems(Kc_FFReport *rpt, Kc_Feature *feature, int *has_problems) {
  *has_problems = 0;
  // Emptied first, so that messages left from earlier work are not counted against this feature.
  if (kc_ffrpt_check_ready(rpt) || kc_mesqu_clear()) return 1;
  Kc_PtrTable *invalid = nullptr;
  int rows = 0;
  if (kc_fncft_get_invalid_tols(feature, &invalid, &rows)) return 1;
  // Invalid tolerances settle the answer before any rule is run, so the queue is empty in this
  // case.
  if (rows > 0) {
    *has_problems = 1;
    return 0;
  }
  Kc_PtrList *tols = nullptr;
  int n = 0, count = 0;
  if (kc_fncft_get_tolerances(feature, &tols, &n)) return 1;
  for (int i = 0; i < n; ++i) {
    void *tol = nullptr;
    int fired = 0;
    if (kc_ptrls_get(tols, i, &tol) || kc_tol_run_rules(static_cast<Kc_Tolerance *>(tol), &fired)) return 1;
    if (!fired) continue;
    // Fired rules count only if a message survives suppression. If a tolerance raises 2 messages
    // and both are suppressed, the count is 0 and the next tolerance is tried; the first survivor
    // ends the test.
    if (kc_ffrpt_suppress_queued(rpt) || QueueCount(&count)) return 1;
    if (count > 0) {
      *has_problems = 1;
      return 0;
    }
  }
  int fired = 0;
  if (kc_fncft_run_rules(feature, &fired)) return 1;
  if (!fired) return 0;
  // Only the feature's own rules get the symmetry filter; the tolerance findings above go through
  // plain suppression.
  if (FilterFeatureFindings(rpt, feature) || QueueCount(&count)) return 1;
  *has_problems = count > 0;
  return 0;
}

int kc_ffrpt_print_queued_messages(Kc_FFReport *rpt) {
  if (kc_ffrpt_check_ready(rpt)) return 1;
  int count = 0;
  if (QueueCount(&count)) return 1;
  if (count == 0) return 0;
  int long_msg = 0, numbers = 0;
  char prefix[KC_UCFIG_VALUE_MAX + 1];
  if (kc_ffrpt_get_option(rpt, "ffrpt_show_long_msg", 0, &long_msg) ||
      kc_ffrpt_get_option(rpt, "ffrpt_print_rule_nums", 0, &numbers) ||
      kc_ucfig_get_default(&rpt->config, "ffrpt_zel_des_string", "", prefix))
    return 1;
  // The count is taken again after the purge because the loop below pops exactly that many: with 3
  // queued and 1 suppressed it must run twice.
  if (kc_ffrpt_suppress_queued(rpt) || QueueCount(&count)) return 1;
  if (count == 0) return 0;
  // Messages are large; one on the heap serves every one popped.
  KcFFRptMessage m;
  if (m.StartIn(0, "")) return 1;
  for (int i = 0; i < count; ++i) {
    int found = 0;
    if (kc_mesqu_pop(m.get(), &found)) return 1;
    // The queue reported this many messages, so an empty pop means count and content disagree.
    if (!found) {
      KC_FFRPT_POST(KC_ERR_UNEXPECTED);
      return 1;
    }
    const int r = long_msg ? kc_rpt_print_msg_detail_prefixed(&rpt->sink, m.get(), prefix)
                           : kc_rpt_print_msg_summary_prefixed(&rpt->sink, m.get(), prefix);
    if (r) return 1;
    if (numbers) {
      long id = 0;
      kc_mes_get_id(m.get(), &id);
      // Room enough: two blanks, at most 20 characters for a 64-bit long with its sign, and the
      // terminator make 23.
      char line[32];
      kc_cfmt_snprintf(line, sizeof line, "  %ld", id);
      if (kc_rpt_print_prefixed(&rpt->sink, line, prefix)) return 1;
    }
  }
  return 0;
}
