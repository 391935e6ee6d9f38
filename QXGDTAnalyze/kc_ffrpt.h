#pragma once
/*
 * Kc_FFReport: the functional-feature report, a report sink with the
 * report's own settings. Lives in caller storage for one run; the caller
 * keeps the configuration table alive until after kc_ffrpt_free.
 */
#include "kc_lngls.h"
#include "kc_ptrls.h"
#include "kc_rpt.h"
#include "kc_ucfig.h"

struct Kc_Part;

#define KC_FFRPT_TITLE_MAX 128

struct Kc_FFReport {
  Kc_Report sink;
  Kc_UserConfig config;                  // shallow copy of the caller's descriptor
  Kc_LongList rules_to_suppress;
  Kc_LongList explicit_errors;
  Kc_LongList explicit_warnings;
  Kc_PtrList untoleranced_features;
  Kc_PtrList problem_features;
  int counters[4];                       // features, untoleranced, with problems, DRFs
  char title[KC_FFRPT_TITLE_MAX + 1];
};

int kc_ffrpt_init(Kc_FFReport *rpt, const char *title, int destinations, const char *path, int mode,
                  Kc_RptLineFunc line_func, const Kc_UserConfig *config);
int kc_ffrpt_report_part(Kc_FFReport *rpt, Kc_Part *part, int *problems);
int kc_ffrpt_free(Kc_FFReport *rpt);
