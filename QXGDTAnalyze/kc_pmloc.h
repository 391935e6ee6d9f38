#pragma once
/*
 * (+/-) Location (characteristic 18): a distance between the toleranced
 * feature (its plane, axis or centre) and the measured-from datum (a point,
 * axis or plane). The module derives the nominal distance and, when the
 * frame gives none, the direction it is measured along, and checks the
 * callout. It keeps no state.
 */
#include "kc_tolmod.h"

int kc_pmloc_rule_18010(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmloc_rule_18075(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmloc_rule_18510(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmloc_rule_18520(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmloc_rule_18525(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmloc_rule_18529(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmloc_rule_18530(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmloc_rule_18531(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmloc_rule_18532(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmloc_rule_18540(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmloc_rule_18550(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmloc_rule_18555(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmloc_rule_18560(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmloc_rule_18561(Kc_Tolerance *tol, Kc_Message *message, int *fired);
