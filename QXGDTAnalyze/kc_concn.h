#pragma once
/*
 * Concentricity (characteristic 4): the derived median points of a feature
 * of revolution within a diametral zone about one datum axis. The rules
 * check that the frame holds primary datums only, forming an axis, that the
 * zone is a plain diametral one and that the feature's axis lies on the
 * datum axis. The module keeps no state.
 */
#include "kc_tolmod.h"

int kc_concn_rule_11000(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_concn_rule_11006(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_concn_rule_11008(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_concn_rule_11009(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_concn_rule_11010(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_concn_rule_11040(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_concn_rule_11050(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_concn_rule_11100(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_concn_rule_11102(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_concn_rule_11110(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_concn_rule_11120(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_concn_rule_11130(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_concn_rule_11140(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_concn_rule_11150(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_concn_rule_11500(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_concn_rule_11509(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_concn_rule_11522(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_concn_rule_11523(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_concn_rule_11610(Kc_Tolerance *tol, Kc_Message *message, int *fired);
