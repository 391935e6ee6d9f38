/*
 * Declares 36 functions that share one signature: a tolerance to read, a message record and an int
 * output named fired, with a separate int as the return value. Outcome and finding therefore
 * travel apart, and a caller has to look at both. Because the signatures are identical, the
 * functions can be held in one table of function pointers and called in a loop. Neither the
 * tolerance nor the message is const, so the types do not promise that a call leaves them
 * unchanged.
 */
#pragma once
/*
 * Angularity (characteristic 1): an orientation control relative to the
 * datums. Classification, the rotations the zone controls, the zone
 * direction of a non-diametral zone, and the rules of the three standards;
 * every rule reads the upper segment (the lower one only for its refinement). The module keeps no state.
 */
#include "kc_tolmod.h"

/* The number in the name is the only thing that tells these declarations apart. They stand in
   ascending order with gaps, so code that walks the numbers must list them and cannot count from
   7000 to 7733. A change to the signature has to be made to every declaration at once, or the
   functions stop being interchangeable. */
int kc_angul_rule_7000(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7002(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7003(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7004(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7005(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7006(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7008(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7009(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7010(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7013(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7014(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7040(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7050(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7100(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7102(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7120(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7140(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7150(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7500(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7505(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7506(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7509(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7520(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7522(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7523(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7530(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7531(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7532(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7533(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7534(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7536(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7537(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7538(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7651(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7655(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_angul_rule_7733(Kc_Tolerance *tol, Kc_Message *message, int *fired);
