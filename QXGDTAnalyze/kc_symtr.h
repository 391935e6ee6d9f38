#pragma once
/*
 * Symmetry (characteristic 14): the median points of a slot or tab (under
 * ISO also of an axial feature) located on one datum axis or plane. Not
 * accepted under ANSI82, whose runner reports that alone. The rules check
 * that the frame has a primary axis or plane and nothing after it, and that
 * the feature's mid-plane or axis lies on the datum. The module keeps no
 * state.
 */
#include "kc_tolmod.h"

int kc_symtr_rule_14000(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_symtr_rule_14002(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_symtr_rule_14004(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_symtr_rule_14006(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_symtr_rule_14008(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_symtr_rule_14009(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_symtr_rule_14010(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_symtr_rule_14040(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_symtr_rule_14050(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_symtr_rule_14100(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_symtr_rule_14101(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_symtr_rule_14102(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_symtr_rule_14103(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_symtr_rule_14120(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_symtr_rule_14130(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_symtr_rule_14140(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_symtr_rule_14150(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_symtr_rule_14500(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_symtr_rule_14509(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_symtr_rule_14522(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_symtr_rule_14523(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_symtr_rule_14610(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_symtr_rule_14611(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_symtr_rule_14999(Kc_Tolerance *tol, Kc_Message *message, int *fired);
