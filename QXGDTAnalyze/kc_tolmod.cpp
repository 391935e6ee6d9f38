// Rule running and the segment conditions shared by the tolerance modules.
#include "kc_tolmod.h"

#include "kc_core.h"
#include "kc_drf.h"
#include "kc_eps.h"
#include "kc_mes.h"
#include "kc_mesqu.h"
#include "kc_tol.h"

int kc_tolmod_run_rules(Kc_Tolerance *tol, const Kc_TolRule *rules, int rule_count, int *count) {
  *count = 0;
  // One record for the whole run; a rule that fires re-initialises it.
  Kc_Message message;
  kc_mes_init(&message, 0, "");
  for (int i = 0; i < rule_count; ++i) {
    int fired = 0;
    if (rules[i](tol, &message, &fired)) return 1;
    if (!fired) continue;
    if (kc_mesqu_push(&message)) return 1;
    ++*count;
  }
  return 0;
}

// Weak: a program that runs rules without the engine core (the module tests)
// names the catalogue as the core does before it has located the files.
int kc_core_get_rules_msg_file(char **path) __attribute__((weak));

int kc_tolmod_fire(Kc_Message *message, long id) {
  char *path = const_cast<char *>(KC_RULES_MSG_FILE);
  if (kc_core_get_rules_msg_file && kc_core_get_rules_msg_file(&path)) return 1;
  return kc_mes_init(message, id, path);
}

int kc_tolmod_decide(int condition, Kc_Message *message, long id, int *fired) {
  *fired = condition ? 1 : 0;
  return condition ? kc_tolmod_fire(message, id) : 0;
}

int kc_tolmod_seg_counts(const Kc_GdTolSegment *seg, int *primary, int *secondary, int *tertiary, int *other) {
  *primary = *secondary = *tertiary = *other = 0;
  const Kc_Drf *drf = seg->drf;
  if (!drf) return 0;
  if (kc_ptrls_get_count(&drf->primary.datums, primary)) return 1;
  if (kc_ptrls_get_count(&drf->secondary.datums, secondary)) return 1;
  if (kc_ptrls_get_count(&drf->tertiary.datums, tertiary)) return 1;
  return kc_ptrls_get_count(&drf->other_datums, other);
}

int kc_tolmod_seg_has_datums(const Kc_GdTolSegment *seg, int *res) {
  int p = 0, s = 0, t = 0, o = 0;
  *res = 0;
  if (kc_tolmod_seg_counts(seg, &p, &s, &t, &o)) return 1;
  *res = p > 0 || s > 0 || t > 0 || o > 0;
  return 0;
}

int kc_tolmod_seg_negative_size(const Kc_GdTolSegment *seg, int *res) {
  double zero = 0.0;
  kc_eps_get_zero(&zero);
  *res = seg->size_callout < -zero || seg->size_stat < -zero;
  return 0;
}
