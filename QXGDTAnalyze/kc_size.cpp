// Size tolerances: absolute and relative limits against the feature's
// nominal size, statistical scaling on every query, describe and the six
// size rules.
#include <cmath>
#include <cstdio>

#include "kc_cfmt.h"
#include "kc_core.h"
#include "kc_eps.h"
#include "kc_errqu.h"
#include "kc_feat.h"
#include "kc_fncft.h"
#include "kc_ftype.h"
#include "kc_mes.h"
#include "kc_mesqu.h"
#include "kc_rpt.h"
#include "kc_size.h"

namespace {

// A macro and not a function, so that __LINE__ gives the place where the error is posted.
#define KC_SIZE_POST(code) kc_errqu_post((code), "kc_size", __LINE__, "")

double Scalar(const Kc_Tolerance *tol) {
  // The factor falls back to 1.0 when no statistics values are stored, so multiplying by it leaves
  // the limits as they are.
  return tol->stats_count > 0 && tol->stats_values ? tol->stats_values[0] : 1.0;
}

// Absolute limits of the active value set on one feature.
int AbsLimits(const Kc_Tolerance *tol, Kc_Feature *f, double *low, double *high) {
  // Mode 0 asks for limits as full sizes and mode 1 for deviations from the nominal size. Going
  // through kc_size_get_limits lets the rules see the same values as the other queries,
  // statistical scaling included.
  return kc_size_get_limits(tol, f, 0, low, high);
}

int Zero(double *eps) { return kc_eps_get_zero(eps); }

int FirstIfPattern(Kc_Feature *f, Kc_Feature **out) {
  int pattern = 0;
  *out = f;
  // The first member stands in for the whole pattern. That is only representative if all members
  // have the same nominal size, which rule 16520 checks.
  if (kc_feat_is_pattern(f, &pattern)) return 1;
  if (pattern) return kc_feat_get_first_subfeature(f, out);
  return 0;
}

// The features a size rule looks at: a pattern's subfeatures, a feature of
// size itself, nothing otherwise.
int RuleFeatures(Kc_Feature *owner, Kc_PtrList **list, int *count, Kc_Feature **single) {
  *list = nullptr;
  *count = 0;
  *single = nullptr;
  int pattern = 0, is_size = 0;
  if (kc_feat_is_pattern(owner, &pattern)) return 1;
  if (pattern) return kc_feat_get_subfeatures(owner, list, count);
  if (kc_szfet_is_size_feature(owner, &is_size)) return 1;
  // At most one of *list and *single is set. For a feature that is neither a pattern nor of size
  // the count stays 0, so the loops in the rules do nothing and the rule does not fire.
  if (is_size) {
    *single = owner;
    *count = 1;
  }
  return 0;
}

Kc_Feature *RuleFeatureAt(Kc_PtrList *list, Kc_Feature *single, int i) {
  // A single feature wins over the list and ignores i; the list may be null in that case.
  if (single) return single;
  void *p = nullptr;
  kc_ptrls_get(list, i, &p);
  return static_cast<Kc_Feature *>(p);
}

int Fire(Kc_Message *message, long id, int *fired) {
  char *path = nullptr;
  // *fired is set only once the message is initialised, so RunAll does not push a message that
  // failed to fill.
  if (kc_core_get_rules_msg_file(&path) || kc_mes_init(message, id, path)) return 1;
  *fired = 1;
  return 0;
}

using RuleFn = int (*)(Kc_Tolerance *, Kc_Message *, int *);

int RunAll(Kc_Tolerance *tol, int *fired) {
  static const RuleFn kRules[] = {kc_size_rule_16010, kc_size_rule_16020, kc_size_rule_16500,
                                  kc_size_rule_16510, kc_size_rule_16520, kc_size_rule_16530};
  *fired = 0;
  // One buffer serves all rules in turn, which works because each hit is pushed before the next
  // rule can fill the buffer again.
  auto *message = static_cast<Kc_Message *>(kc_malloc(sizeof(Kc_Message)));
  if (!message) {
    KC_SIZE_POST(KC_ERR_NO_MEMORY);
    return 1;
  }
  int r = 0;
  for (RuleFn rule : kRules) {
    int hit = 0;
    // Errors leave the loop with break instead of returning, so the buffer is still freed below.
    // *fired then holds the number of messages pushed up to that point.
    if (rule(tol, message, &hit)) {
      r = 1;
      break;
    }
    if (hit) {
      if (kc_mesqu_push(message)) {
        r = 1;
        break;
      }
      ++*fired;
    }
  }
  kc_free(message);
  return r;
}

}  // namespace

int kc_size_is_size_tol(const Kc_Tolerance *tol, int *res) { *res = tol->kind == KC_TOLKIND_SIZE; return 0; }
int kc_size_is_pm_tol(const Kc_Tolerance *tol, int *res) { *res = tol->kind == KC_TOLKIND_PLUSMINUS; return 0; }

int kc_size_classify(Kc_Tolerance *, int *location, int *orientation, int *form, int *size, int *surface) {
  *location = KC_CONTROL_NONE;
  *orientation = KC_CONTROL_NONE;
  *form = KC_CONTROL_IMPLIED;
  *size = KC_CONTROL_EXPLICIT;
  *surface = 0;
  return 0;
}

int kc_size_get_dof_mask(Kc_Tolerance *, Kc_DofMask *mask) { return kc_dof_clear(mask); }

int kc_size_get_direction(const Kc_Tolerance *tol, int *has_nominal, double *nominal, int *has_direction,
                          Kc_Vector *direction, Kc_Point *point) {
  *has_nominal = tol->sz.has_nominal;
  *nominal = tol->sz.nominal;
  *has_direction = tol->sz.has_direction;
  *direction = tol->sz.direction;
  *point = tol->sz.point;
  return 0;
}

// A missing feature or one without a size gives a nominal of 0 and success, so relative limits on
// it come out unshifted instead of failing.
int kc_size_get_limits_in_feature(const Kc_Tolerance *tol, Kc_Feature *feature, double *nominal) {
  *nominal = 0.0;
  if (!feature) return 0;
  Kc_Feature *f = nullptr;
  if (FirstIfPattern(feature, &f)) return 1;
  int pattern = 0, is_size = 0;
  if (kc_feat_is_pattern(feature, &pattern)) return 1;
  // The size check is made only for a single feature; for a pattern, the first member goes
  // straight to the geometry query.
  if (!pattern) {
    if (kc_szfet_is_size_feature(f, &is_size)) return 1;
    if (!is_size) return 0;
  }
  double size = 0.0, second = 0.0;
  int has_second = 0;
  if (kc_szfet_get_size_geometry(f, &size, &second, &has_second)) return 1;
  // An elongated hole has two sizes, and the tolerance's zone axes choose between them. With sizes
  // 10 and 30, a tolerance along the width gets 10 and one along the length gets 30; width wins if
  // both are set, and neither gives 0.
  if (f->type == KC_FT_ELONGATED_HOLE) {
    int along_length = 0, along_width = 0;
    if (kc_elhol_get_zone_axes(f, const_cast<Kc_Tolerance *>(tol), &along_length, &along_width)) return 1;
    *nominal = along_width ? size : along_length ? second : 0.0;
    return 0;
  }
  *nominal = size;
  return 0;
}

int kc_size_get_limits_callout(const Kc_Tolerance *tol, Kc_Feature *feature, int mode, double *low, double *high) {
  if (mode != 0 && mode != 1) {
    KC_SIZE_POST(KC_ERR_INVALID);
    return 1;
  }
  double n = 0.0;
  // The nominal is needed only when the stored form and the requested one differ. On a nominal of
  // 10, stored deviations -0.1 and +0.2 become 9.9 and 10.2 in mode 0, and stored sizes 9.9 and
  // 10.2 become -0.1 and +0.2 in mode 1; the other two cases return the stored values unchanged.
  const bool shift = (mode == 0) == (tol->sz.relative != 0);
  if (shift && kc_size_get_limits_in_feature(tol, feature, &n)) return 1;
  const double k = !shift ? 0.0 : mode == 0 ? n : -n;
  *low = tol->sz.low + k;
  *high = tol->sz.high + k;
  return 0;
}

int kc_size_get_limits_stat(const Kc_Tolerance *tol, Kc_Feature *feature, int mode, double *low, double *high) {
  if (tol->stats_source == 0) return kc_size_get_limits_callout(tol, feature, mode, low, high);
  if (tol->stats_source != 1) {
    KC_SIZE_POST(KC_ERR_UNEXPECTED);
    return 1;
  }
  // The deviations are fetched first so that the factor scales only them and not the nominal. With
  // a nominal of 10, deviations -0.1 and +0.2 and a factor of 0.5, they become -0.05 and +0.1, and
  // adding the nominal back gives 9.95 and 10.1.
  if (kc_size_get_limits_callout(tol, feature, 1, low, high)) return 1;
  const double s = Scalar(tol);
  *low *= s;
  *high *= s;
  if (mode != 1) {
    double n = 0.0;
    if (kc_size_get_limits_in_feature(tol, feature, &n)) return 1;
    *low += n;
    *high += n;
  }
  return 0;
}

int kc_size_get_limits(const Kc_Tolerance *tol, Kc_Feature *feature, int mode, double *low, double *high) {
  return tol->use_callout ? kc_size_get_limits_callout(tol, feature, mode, low, high)
                          : kc_size_get_limits_stat(tol, feature, mode, low, high);
}

int kc_size_get_range_callout(const Kc_Tolerance *tol, Kc_Feature *feature, double *range) {
  double low = 0.0, high = 0.0;
  // The nominal shifts both limits equally and cancels in the difference, so mode 1 would give the
  // same range: 10.2 minus 9.9 and 0.2 minus -0.1 are both 0.3.
  if (kc_size_get_limits_callout(tol, feature, 0, &low, &high)) return 1;
  *range = high - low;
  return 0;
}

int kc_size_get_range_stat(const Kc_Tolerance *tol, Kc_Feature *feature, double *range) {
  double low = 0.0, high = 0.0;
  if (kc_size_get_limits_stat(tol, feature, 0, &low, &high)) return 1;
  *range = high - low;
  return 0;
}

int kc_size_get_range(const Kc_Tolerance *tol, Kc_Feature *feature, double *range) {
  return tol->use_callout ? kc_size_get_range_callout(tol, feature, range)
                          : kc_size_get_range_stat(tol, feature, range);
}

int kc_size_describe(const Kc_Tolerance *tol, Kc_Report *rpt) {
  int indent = 0;
  double alow = 0.0, ahigh = 0.0, rlow = 0.0, rhigh = 0.0, nominal = 0.0, range = 0.0;
  // The order in this chain is the order of the report: the heading, type and statistics are
  // printed while the values for the later lines are being collected. The indent received here is
  // handed back at the end.
  if (kc_tol_describe_begin(tol, rpt, &indent) || kc_rpt_print_line(rpt, "Type: Size") ||
      kc_tol_describe_stats(tol, rpt) || kc_size_get_limits(tol, tol->feature, 0, &alow, &ahigh) ||
      kc_size_get_limits(tol, tol->feature, 1, &rlow, &rhigh) ||
      kc_size_get_limits_in_feature(tol, tol->feature, &nominal) || kc_size_get_range(tol, tol->feature, &range))
    return 1;
  char line[160];
  kc_cfmt_snprintf(line, sizeof line, "Absolute minimum size: %.4f, maximum: %.4f", alow, ahigh);
  if (kc_rpt_print_line(rpt, line)) return 1;
  kc_cfmt_snprintf(line, sizeof line, "Relative low: %.4f, high: %.4f, to nom: %.4f", rlow, rhigh, nominal);
  if (kc_rpt_print_line(rpt, line)) return 1;
  kc_cfmt_snprintf(line, sizeof line, "Total zone size: %.4f", range);
  if (kc_rpt_print_line(rpt, line)) return 1;
  if (tol->sz.has_nominal) {
    kc_cfmt_snprintf(line, sizeof line, "Size applies at nominal: %.4f", tol->sz.nominal);
    if (kc_rpt_print_line(rpt, line)) return 1;
  }
  if (tol->sz.has_direction) {
    const Kc_Vector &d = tol->sz.direction;
    const Kc_Point &p = tol->sz.point;
    kc_cfmt_snprintf(line, sizeof line, "Size applies along direction: %.2fi+%.2fj+%.2fk", d.i, d.j, d.k);
    if (kc_rpt_print_line(rpt, line)) return 1;
    kc_cfmt_snprintf(line, sizeof line, "                    at point: %.2f, %.2f, %.2f", p.x, p.y, p.z);
    if (kc_rpt_print_line(rpt, line)) return 1;
  }
  return kc_tol_describe_end(tol, rpt, indent);
}

// The three standards share one rule list; a rule that should differ between them would need a
// list of its own.
int kc_size_run_rules_ansi82(Kc_Tolerance *tol, int *fired) { return RunAll(tol, fired); }
int kc_size_run_rules_ansi94(Kc_Tolerance *tol, int *fired) { return RunAll(tol, fired); }
int kc_size_run_rules_iso(Kc_Tolerance *tol, int *fired) { return RunAll(tol, fired); }

int kc_size_rule_16010(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  Kc_Feature *f = nullptr;
  double low = 0.0, high = 0.0;
  if (FirstIfPattern(tol->feature, &f) || AbsLimits(tol, f, &low, &high)) return 1;
  // Equal limits fire as well, since they leave no zone: 10.0 and 10.0 is reported just like 10.2
  // and 9.9. For a pattern, only the first member is looked at.
  return low < high ? 0 : Fire(message, 16010, fired);
}

int kc_size_rule_16020(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  double eps = 0.0;
  // Relative limits are left out because a deviation such as -0.1 is perfectly normal; rule 16530
  // judges those after the nominal has been added.
  if (tol->sz.relative || Zero(&eps)) return 0;
  return (tol->sz.low <= eps || tol->sz.high <= eps) ? Fire(message, 16020, fired) : 0;
}

int kc_size_rule_16500(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  int applies = 0;
  if (kc_fncft_tol_applies(tol->feature, KC_TT_SIZE, &applies)) return 1;
  return applies ? 0 : Fire(message, 16500, fired);
}

int kc_size_rule_16510(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  Kc_PtrList *list = nullptr;
  Kc_Feature *single = nullptr;
  int n = 0;
  double eps = 0.0;
  if (RuleFeatures(tol->feature, &list, &n, &single) || Zero(&eps)) return 1;
  for (int i = 0; i < n; ++i) {
    Kc_Feature *f = RuleFeatureAt(list, single, i);
    double nominal = 0.0, low = 0.0, high = 0.0;
    if (kc_size_get_limits_in_feature(tol, f, &nominal) || AbsLimits(tol, f, &low, &high)) return 1;
    // The nominal may lie outside the limits by up to eps. For relative limits this comes down to
    // whether the deviations enclose zero: +0.1 and +0.2 on a nominal of 10 give 10.1 to 10.2,
    // which misses the nominal and fires. The first offending member ends the rule, so it gives
    // one message at most.
    if (nominal + eps < low || nominal - eps > high) return Fire(message, 16510, fired);
  }
  return 0;
}

int kc_size_rule_16520(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  int pattern = 0;
  if (kc_feat_is_pattern(tol->feature, &pattern)) return 1;
  if (!pattern) return 0;
  Kc_PtrList *list = nullptr;
  int n = 0;
  double eps = 0.0, first = 0.0;
  if (kc_feat_get_subfeatures(tol->feature, &list, &n) || Zero(&eps)) return 1;
  for (int i = 0; i < n; ++i) {
    double nominal = 0.0;
    if (kc_size_get_limits_in_feature(tol, RuleFeatureAt(list, nullptr, i), &nominal)) return 1;
    if (i == 0)
      first = nominal;
    else if (std::fabs(nominal - first) > eps)
      return Fire(message, 16520, fired);
  }
  return 0;
}

int kc_size_rule_16530(Kc_Tolerance *tol, Kc_Message *message, int *fired) {
  *fired = 0;
  if (!tol->sz.relative) return 0;
  Kc_PtrList *list = nullptr;
  Kc_Feature *single = nullptr;
  int n = 0;
  double eps = 0.0;
  if (RuleFeatures(tol->feature, &list, &n, &single) || Zero(&eps)) return 1;
  bool hit = false;
  for (int i = 0; i < n; ++i) {
    double low = 0.0, high = 0.0;
    if (AbsLimits(tol, RuleFeatureAt(list, single, i), &low, &high)) return 1;
    // The limits here already include the nominal: a deviation of -0.2 on a nominal of 0.1 gives
    // -0.1 and is a hit. The loop carries on after a hit, so a failed query on a later member is
    // still returned as an error, and one message covers all members.
    if (low < eps || high < eps) hit = true;
  }
  return hit ? Fire(message, 16530, fired) : 0;
}
