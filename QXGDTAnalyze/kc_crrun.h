#pragma once
/*
 * Circular Runout (characteristic 3): each circular element of a feature of
 * revolution, or of a face normal to the axis, measured about one datum
 * axis. The rules check that the frame gives that axis and that the feature
 * lies on it (or, for a face, across it). The module keeps no state.
 */
#include "kc_line.h"
#include "kc_tolmod.h"

// The datum axis of the upper DRF; found 0 and the axis untouched when none.
int kc_crrun_get_datum_axis(Kc_Tolerance *tol, Kc_Line *axis, int *found);

int kc_crrun_rule_12000(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_crrun_rule_12002(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_crrun_rule_12003(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_crrun_rule_12004(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_crrun_rule_12008(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_crrun_rule_12010(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_crrun_rule_12011(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_crrun_rule_12012(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_crrun_rule_12040(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_crrun_rule_12050(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_crrun_rule_12100(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_crrun_rule_12102(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_crrun_rule_12110(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_crrun_rule_12120(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_crrun_rule_12130(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_crrun_rule_12140(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_crrun_rule_12150(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_crrun_rule_12500(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_crrun_rule_12530(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_crrun_rule_12532(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_crrun_rule_12533(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_crrun_rule_12536(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_crrun_rule_12537(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_crrun_rule_12610(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_crrun_rule_12710(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_crrun_rule_12810(Kc_Tolerance *tol, Kc_Message *message, int *fired);
