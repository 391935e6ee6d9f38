#pragma once
/*
 * Total Runout (characteristic 13): the whole surface of a feature of
 * revolution, or a face normal to the axis, measured about one datum axis.
 * The rules check that the frame gives that axis and that the feature lies
 * on it (or, for a face, across it). The module keeps no state.
 */
#include "kc_line.h"
#include "kc_tolmod.h"

// The datum axis of the upper DRF; found 0 and the axis untouched when none.
int kc_totro_get_datum_axis(Kc_Tolerance *tol, Kc_Line *axis, int *found);

int kc_totro_rule_13000(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_totro_rule_13002(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_totro_rule_13003(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_totro_rule_13004(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_totro_rule_13008(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_totro_rule_13010(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_totro_rule_13011(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_totro_rule_13012(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_totro_rule_13040(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_totro_rule_13050(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_totro_rule_13100(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_totro_rule_13102(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_totro_rule_13110(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_totro_rule_13120(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_totro_rule_13130(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_totro_rule_13140(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_totro_rule_13150(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_totro_rule_13500(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_totro_rule_13530(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_totro_rule_13532(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_totro_rule_13533(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_totro_rule_13536(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_totro_rule_13537(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_totro_rule_13610(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_totro_rule_13710(Kc_Tolerance *tol, Kc_Message *message, int *fired);
