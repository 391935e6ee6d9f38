/*
 * Declares the parallelism rules, whose common signature lets kc_parll.cpp list them in tables and
 * hand those to kc_tolmod_run_rules. A rule takes the tolerance and a message to fill, and gives
 * its verdict in *fired. The return value is separate: non-zero means that the check itself
 * failed, not that the tolerance breaks the rule. Most bodies forward to a shared kc_tolmod helper
 * with their own number, and a few first query datum geometry or degrees of freedom.
 */
#pragma once
/*
 * Parallelism (characteristic 8): an orientation control relative to the
 * datums. Classification, the rotations the zone controls, the zone
 * direction of a non-diametral zone, and the rules of the three standards;
 * every rule reads the upper segment (the lower one only for its refinement). The module keeps no state.
 */
#include "kc_tolmod.h"

/* The parameter list must stay convertible to Kc_TolRule, or the tables in kc_parll.cpp no longer
   compile. */
int kc_parll_rule_9000(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9002(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9003(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9004(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9005(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9006(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9008(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9009(Kc_Tolerance *tol, Kc_Message *message, int *fired);
/* Runs under the two ANSI standards but not under ISO, the one difference between the tables. */
int kc_parll_rule_9010(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9013(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9014(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9040(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9050(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9102(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9120(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9140(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9150(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9500(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9505(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9509(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9520(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9522(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9523(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9530(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9531(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9532(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9533(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9534(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9536(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9537(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9538(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9651(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9653(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_parll_rule_9655(Kc_Tolerance *tol, Kc_Message *message, int *fired);
