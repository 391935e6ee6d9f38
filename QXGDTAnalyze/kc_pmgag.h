#pragma once
/*
 * (+/-) Gage (characteristic 19): the distance from a datum plane to the
 * gage point of a tapered hole or pin, where the taper's diameter equals the
 * gage size. The module derives that nominal and the zone direction, and
 * checks the callout. It keeps no state.
 */
#include "kc_tolmod.h"

int kc_pmgag_rule_19010(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmgag_rule_19075(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmgag_rule_19510(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmgag_rule_19520(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmgag_rule_19530(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmgag_rule_19531(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmgag_rule_19532(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_pmgag_rule_19540(Kc_Tolerance *tol, Kc_Message *message, int *fired);
