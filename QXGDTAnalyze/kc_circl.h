#pragma once
/*
 * Circularity (characteristic 2): a form control without datums, no
 * controlled degree of freedom and no zone preparation. Its rules report
 * whatever such a frame must not carry; every rule reads the upper segment,
 * and a composite frame is reported as such. The module keeps no state.
 */
#include "kc_tolmod.h"

int kc_circl_rule_3000(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_circl_rule_3040(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_circl_rule_3050(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_circl_rule_3100(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_circl_rule_3102(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_circl_rule_3110(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_circl_rule_3120(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_circl_rule_3130(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_circl_rule_3140(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_circl_rule_3150(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_circl_rule_3500(Kc_Tolerance *tol, Kc_Message *message, int *fired);
