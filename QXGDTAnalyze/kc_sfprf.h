#pragma once
/*
 * Surface Profile (characteristic 12): the whole surface of a feature within
 * a profile zone, with or without datums. A composite callout is two
 * records, one per segment; the lower one is paired with its upper partner
 * by the negated element id. Its rules check the frame, the datum
 * references, the zone fields, the pairing of the two segments and whether
 * the datum levels constrain the feature. The module keeps no state.
 */
#include "kc_tolmod.h"

int kc_sfprf_rule_6002(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6003(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6004(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6005(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6006(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6008(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6009(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6010(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6013(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6014(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6026(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6028(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6029(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6040(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6050(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6100(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6102(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6110(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6130(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6522(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6523(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6525(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6530(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6531(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6532(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6533(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6534(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6536(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6537(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_sfprf_rule_6538(Kc_Tolerance *tol, Kc_Message *message, int *fired);
