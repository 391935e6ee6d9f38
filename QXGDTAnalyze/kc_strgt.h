#pragma once
/*
 * Straightness (characteristic 11): a form control without datums, applied
 * either to the derived axis or centre plane (the tolerance's axis flag) or
 * to surface elements. Its rules check the callout against the feature type
 * and against what it may carry for each of the two applications. Controls
 * no degree of freedom; the module keeps no state.
 */
#include "kc_tolmod.h"

int kc_strgt_rule_1000(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_strgt_rule_1040(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_strgt_rule_1050(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_strgt_rule_1051(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_strgt_rule_1102(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_strgt_rule_1120(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_strgt_rule_1130(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_strgt_rule_1140(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_strgt_rule_1150(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_strgt_rule_1500(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_strgt_rule_1509(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_strgt_rule_1550(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_strgt_rule_1551(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_strgt_rule_1555(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_strgt_rule_1560(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_strgt_rule_1650(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_strgt_rule_1651(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_strgt_rule_1655(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_strgt_rule_1660(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_strgt_rule_1751(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_strgt_rule_1760(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_strgt_rule_1850(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_strgt_rule_1851(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_strgt_rule_1860(Kc_Tolerance *tol, Kc_Message *message, int *fired);
