#pragma once
/*
 * Flatness (characteristic 6): a form control without datums. Its rules
 * report whatever a flatness frame must not carry; the one composite form
 * accepted is an overall zone refined by a plain lower segment. No zone
 * preparation; the module keeps no state.
 */
#include "kc_tolmod.h"

int kc_flatn_rule_2000(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_flatn_rule_2040(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_flatn_rule_2050(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_flatn_rule_2100(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_flatn_rule_2102(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_flatn_rule_2110(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_flatn_rule_2120(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_flatn_rule_2130(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_flatn_rule_2140(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_flatn_rule_2150(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_flatn_rule_2500(Kc_Tolerance *tol, Kc_Message *message, int *fired);
