#pragma once
/*
 * (+/-) Angle (characteristic 17): the angle between the toleranced feature
 * (its plane or axis) and the measured-from datum (an axis or plane). The
 * module derives the nominal angle in degrees and the zone direction, and
 * checks the callout. It keeps no state.
 */
#include "kc_tolmod.h"

int kc_pmang_rule_17010(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmang_rule_17075(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmang_rule_17510(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmang_rule_17520(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmang_rule_17530(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmang_rule_17531(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmang_rule_17532(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmang_rule_17540(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmang_rule_17541(Kc_Tolerance *tol, Kc_Message *message, int *fired);
