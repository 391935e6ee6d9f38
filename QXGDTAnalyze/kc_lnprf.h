#pragma once
/*
 * Line Profile (characteristic 7): each line element of a feature within a
 * profile zone, with or without datums; one record holds both segments of a
 * composite callout. Its rules check the frame, the datum references and
 * the zone fields, and whether the datum levels constrain anything of the
 * feature. The module keeps no state.
 */
#include "kc_tolmod.h"

int kc_lnprf_rule_5002(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5003(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5004(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5005(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5006(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5008(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5009(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5010(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5013(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5014(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5040(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5050(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5100(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5102(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5110(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5120(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5130(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5150(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5500(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5522(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5523(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5530(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5531(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5532(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5533(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5534(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5536(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5537(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_lnprf_rule_5538(Kc_Tolerance *tol, Kc_Message *message, int *fired);
