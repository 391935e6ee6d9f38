#pragma once
// What the three source files of the functional-feature report share: the
// option reading, the readiness test and report messages on the heap.
// Only kc_ffrpt*.cpp include this header.
#include "kc_errqu.h"
#include "kc_ffrpt.h"
#include "kc_mes.h"

#define KC_FFRPT_POST(code) kc_errqu_post((code), "kc_ffrpt", __LINE__, "")

// Report texts (kc_rpts.msg ids) the report prints.
enum KC_FFRPT_TEXTS {
  KC_FFRPT_MSG_HEADER = 1010,
  KC_FFRPT_MSG_SUPPRESSING = 1011,
  KC_FFRPT_MSG_NOT_SUPPRESSING = 1012,
  KC_FFRPT_MSG_ANSI82 = 1013,
  KC_FFRPT_MSG_ANSI94 = 1014,
  KC_FFRPT_MSG_ISO = 1015,
  KC_FFRPT_MSG_HEADING = 1020,
  KC_FFRPT_MSG_PART_TITLE = 1110,
  KC_FFRPT_MSG_DATUMS = 1300,
  KC_FFRPT_MSG_NO_DATUMS = 1310,
  KC_FFRPT_MSG_FEATURES = 1400,
  KC_FFRPT_MSG_NO_FEATURES = 1405,
  KC_FFRPT_MSG_TOLERANCES = 1410,
  KC_FFRPT_MSG_DOF = 1411,
  KC_FFRPT_MSG_APPLIED = 1412,
  KC_FFRPT_MSG_FINDINGS = 1413,
  KC_FFRPT_MSG_SUBFEATURES = 1414,
  KC_FFRPT_MSG_SUB_FINDINGS = 1415,
  KC_FFRPT_MSG_INVALID = 1420,
  KC_FFRPT_MSG_NO_TOLERANCES = 1421,
  KC_FFRPT_MSG_SUB_NO_TOLERANCES = 1422,
  KC_FFRPT_MSG_NO_APPLIED = 1423,
  KC_FFRPT_MSG_GEOMETRIC = 1430,
  KC_FFRPT_MSG_LOWER_SEGMENT = 1431,
  KC_FFRPT_MSG_FIRST_MODIFIER = 1432,  // 1432 + i for standard modifier i
  KC_FFRPT_MSG_PLUSMINUS = 1451,
  KC_FFRPT_MSG_SIZE = 1453,
  KC_FFRPT_MSG_STATISTICAL = 1457,
  KC_FFRPT_MSG_FEATURE_DOF = 1460,
  KC_FFRPT_MSG_YES = 1461,
  KC_FFRPT_MSG_NO = 1462,
  KC_FFRPT_MSG_APPLIED_TOL = 1470,
  KC_FFRPT_MSG_IMPLIED = 1471,
  KC_FFRPT_MSG_EXPLICIT = 1472,
  KC_FFRPT_MSG_NOT_CONTROLLED = 1473,
  KC_FFRPT_MSG_DESCRIPTION = 1480,
  KC_FFRPT_MSG_END_OF_ENTRY = 1490,
  KC_FFRPT_MSG_UNTOLERANCED = 1500,
  KC_FFRPT_MSG_UNTOL_HEADING = 1510,
  KC_FFRPT_MSG_NO_UNTOLERANCED = 1505,
  KC_FFRPT_MSG_STATISTICS = 1600,
  KC_FFRPT_MSG_STAT_FEATURES = 1610,
  KC_FFRPT_MSG_STAT_UNTOLERANCED = 1620,
  KC_FFRPT_MSG_STAT_PROBLEMS = 1630,
  KC_FFRPT_MSG_STAT_DRFS = 1640,
  KC_FFRPT_MSG_SUPPRESSED = 1700,
  KC_FFRPT_MSG_NONE_SUPPRESSED = 1705,
  KC_FFRPT_MSG_NO_RULE_TEXT = 1710,
  KC_FFRPT_MSG_NOT_CHECKED = 1800,
  KC_FFRPT_MSG_SET_ASIDE = 1820,
  KC_FFRPT_MSG_DATUMS_SET_ASIDE = 1821
};

// 1 between a successful kc_ffrpt_init and kc_ffrpt_free.
int kc_ffrpt_is_ready(const Kc_FFReport *rpt);
// Posts error 1 and returns 1 for a report that is not set up, else 0.
int kc_ffrpt_check_ready(const Kc_FFReport *rpt);
// A boolean option: fallback when absent, blank or not a recognised word.
int kc_ffrpt_get_option(const Kc_FFReport *rpt, const char *key, int fallback, int *value);

// A report message of kc_rpts.msg on the heap, freed when the holder goes.
class KcFFRptMessage {
 public:
  KcFFRptMessage() = default;
  KcFFRptMessage(const KcFFRptMessage &) = delete;
  KcFFRptMessage &operator=(const KcFFRptMessage &) = delete;
  ~KcFFRptMessage() { kc_free(msg_); }
  // Starts message id of the report file with empty tokens; error 11 when
  // no memory is left.
  int Start(long id);
  // As Start, for a message of another file.
  int StartIn(long id, const char *path);
  Kc_Message *get() { return msg_; }
  int Token(int n, const char *text) { return kc_mes_set_token(msg_, n, text); }
  // Token n = the summary of report text id.
  int TokenFromSummary(int n, long id);

 private:
  Kc_Message *msg_ = nullptr;
};

// Prints the detail lines of report text id (no tokens), plain.
int kc_ffrpt_print_text(Kc_FFReport *rpt, long id);
