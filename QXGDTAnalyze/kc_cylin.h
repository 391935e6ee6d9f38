#pragma once
/*
 * Cylindricity (characteristic 5): a form control without datums, no
 * controlled degree of freedom and no zone preparation. Its rules report
 * whatever such a frame must not carry; every rule reads the upper segment,
 * and a composite frame is reported as such. The module keeps no state.
 */
#include "kc_tolmod.h"

int kc_cylin_rule_4000(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_cylin_rule_4040(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_cylin_rule_4050(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_cylin_rule_4100(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_cylin_rule_4102(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_cylin_rule_4110(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_cylin_rule_4120(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_cylin_rule_4130(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_cylin_rule_4140(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_cylin_rule_4150(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_cylin_rule_4500(Kc_Tolerance *tol, Kc_Message *message, int *fired);
