/*
 * Declares the perpendicularity rules, one function per message id, all with the same signature so
 * that they can stand in the Kc_TolRule tables of kc_perpn.cpp. A runner passes such a table with
 * its length to kc_tolmod_run_rules, and each rule works out its condition from the tolerance,
 * mostly through a shared kc_tolmod helper. The outcome travels in two ways: the return value
 * tells whether the check itself succeeded, while fired tells whether the rule applies. The types
 * used here come in through kc_tolmod.h.
 */
#pragma once
/*
 * Perpendicularity (characteristic 9): an orientation control relative to the
 * datums. Classification, the rotations the zone controls, the zone
 * direction of a non-diametral zone, and the rules of the three standards;
 * every rule reads the upper segment (the lower one only for its refinement). The module keeps no state.
 */
#include "kc_tolmod.h"

/* A nonzero return means the check could not be carried out, not that the rule was broken; read
   fired only after a return of 0. */
int kc_perpn_rule_8000(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8002(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8003(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8004(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8005(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8006(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8008(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8009(Kc_Tolerance *tol, Kc_Message *message, int *fired);
/* The only rule declared here that the ISO table leaves out. */
int kc_perpn_rule_8010(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8013(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8014(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8040(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8050(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8102(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8120(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8140(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8150(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8500(Kc_Tolerance *tol, Kc_Message *message, int *fired);
/* Stays silent when the relation to the primary datum could not be judged. */
int kc_perpn_rule_8505(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8509(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8520(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8522(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8523(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8530(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8531(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8532(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8533(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8534(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8536(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8537(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8538(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8561(Kc_Tolerance *tol, Kc_Message *message, int *fired);
/* Covers tolerances without a feature as well: they count as not axial, so the condition is false. */
int kc_perpn_rule_8571(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8651(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_perpn_rule_8655(Kc_Tolerance *tol, Kc_Message *message, int *fired);
