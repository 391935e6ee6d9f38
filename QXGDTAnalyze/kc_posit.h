#pragma once
/*
 * Position (characteristic 10): a location control. Its zone preparation
 * derives the direction of a non-diametral zone from the datum that locates
 * the feature; its controlled mask depends on the zone shape and the feature
 * type; its classification on what the DRF, the feature and the zone control
 * together. Rules examine both segments of a composite frame unless their
 * row says otherwise. The module keeps no state.
 */
#include "kc_tolmod.h"

struct Kc_Drf;
struct Kc_Line;

// The direction across the zone of a feature with axis A, from the primary
// or secondary level of the DRF: from the axis towards a datum point, a
// parallel datum axis or a parallel datum plane. has_direction 0 when the
// tertiary level is usable, when neither level locates the axis, when both
// do, or when a parallel datum axis or plane passes through the axis (no
// single direction across it).
int kc_posit_zone_from_axis(const Kc_Line *axis, const Kc_Drf *drf, Kc_Vector *direction, int *has_direction);

int kc_posit_rule_10000(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10002(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10003(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10004(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10008(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10009(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10010(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10011(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10012(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10015(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10013(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10014(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10016(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10017(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10020(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10021(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10022(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10023(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10024(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10025(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10040(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10041(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10120(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10140(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10500(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10501(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10502(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10503(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10504(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10505(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10506(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10509(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10510(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10511(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10522(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10523(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10525(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10530(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10531(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10532(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10533(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10534(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10536(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10537(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10538(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10561(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10571(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10710(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10711(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10751(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10752(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10753(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10851(Kc_Tolerance *tol, Kc_Message *message, int *fired);
int kc_posit_rule_10971(Kc_Tolerance *tol, Kc_Message *message, int *fired);
