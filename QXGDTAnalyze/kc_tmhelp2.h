#pragma once
/*
 * Conditions shared by the runout, concentricity, symmetry, straightness and
 * profile modules. Each reads the tolerance's upper segment unless it takes
 * a segment or DRF; a missing DRF or feature gives res 0. They return 1 only
 * when a query they make fails (that query has posted its error).
 */
#include "kc_line.h"

struct Kc_Drf;
struct Kc_Feature;
struct Kc_GdTolSegment;
struct Kc_Tolerance;

// The upper segment's own modifier value (Kc_ModifierValue).
int kc_tmhelp2_upper_modifier(const Kc_Tolerance *tol);
// The owning feature's type; 0 without a feature.
int kc_tmhelp2_feature_type(const Kc_Tolerance *tol);

// Which datum-reference modifiers a search accepts.
enum Kc_TmHelp2ModFilter { KC_TMH2_ANY_MODIFIER = 0, KC_TMH2_MMC_LMC = 1 };

// First datum reference (primary, then secondary, tertiary when all_levels)
// whose modifier the filter accepts; found 1 and its datum's name.
int kc_tmhelp2_first_modified_datum(const Kc_Drf *drf, int all_levels, int filter, const char **name, int *found);
// As above, restricted to references whose datum (by datum features) has a
// feature of size among its datum features that carries no size tolerance.
int kc_tmhelp2_first_unsized_datum(const Kc_Drf *drf, int filter, const char **name, int *found);
// The datum axis of a runout: from an axis primary alone or with a plane
// secondary normal to it, or from an axis secondary normal to a plane
// primary; none with tertiary or other datums. Axis untouched when found 0.
int kc_tmhelp2_runout_axis(const Kc_Tolerance *tol, Kc_Line *axis, int *found);
// The axis of an axial feature (types 2 to 7) or a coaxial pattern (13);
// has 0 for other types.
int kc_tmhelp2_feature_axis(const Kc_Tolerance *tol, Kc_Line *axis, int *has);
int kc_tmhelp2_axis_of(Kc_Feature *f, Kc_Line *axis, int *has);

struct Kc_Message;
// The rules Circular and Total Runout share, by their offset within the
// module's block (id = block + offset: 0, 2, 3, 4, 8, 10, 11, 12, 40, 50, 100,
// 102, 110, 120, 130, 140, 150, 500, 536, 537, 610, 710). Same protocol as a
// module's rule; another offset is error 1.
int kc_tmhelp2_runout_rule(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired);

// Rules of one shape in Concentricity and Symmetry, by the id each module
// gives them. Upper segment only; those about the DRF stay silent without one.
// A datum reference at the primary level with any modifier; token 1 its name.
int kc_tmhelp2_rule_primary_datum_modifier(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired);
// A datum reference (levels 1 to 3) whose modifier the filter accepts, to a
// datum by a feature of size without size tolerance; token 1 its name.
int kc_tmhelp2_rule_unsized_datum(Kc_Tolerance *tol, int filter, Kc_Message *message, long id, int *fired);
// The upper zone size is negative; with lower 1, also the lower size of a composite.
int kc_tmhelp2_rule_negative_size(Kc_Tolerance *tol, int lower, Kc_Message *message, long id, int *fired);
// The feature is of size, its upper modifier accepted by the filter, and it
// has no size tolerance.
int kc_tmhelp2_rule_unsized_feature(Kc_Tolerance *tol, int filter, Kc_Message *message, long id, int *fired);

// Rules of one shape in the plus/minus modules, by the id each gives them.
// The absolute high limit is not above the low one.
int kc_tmhelp2_rule_pm_limits_crossed(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired);
// The nominal lies outside the absolute limits.
int kc_tmhelp2_rule_pm_nominal_outside(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired);
// The toleranced feature (members 0) or one of its members (members 1) is
// among the collected features of the measured-from datum.
int kc_tmhelp2_rule_pm_feature_is_datum(Kc_Tolerance *tol, int members, Kc_Message *message, long id, int *fired);
// The measured-from DRF's primary contacts lie on one line or coincide.
int kc_tmhelp2_rule_pm_primary_contacts(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired);
// The measured-from DRF's primary level is a plane on more than three target contacts.
int kc_tmhelp2_rule_pm_too_many_targets(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired);
// The primary virtual geometry of the measured-from DRF; 0 without a DRF.
int kc_tmhelp2_pm_primary_kind(const Kc_Tolerance *tol);

// Profile rules on the upper DRF's levels against the feature's own degrees
// of freedom F (a feature with none is no finding).
// The primary level's free motions carried (20 degrees) leave all of F free.
int kc_tmhelp2_rule_primary_holds_nothing(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired);
// With a primary and a secondary datum: the secondary level's mask carried
// (49.5 degrees) holds nothing of F left by the primary's carried mask.
int kc_tmhelp2_rule_secondary_adds_nothing(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired);
// With a datum at each level, unless primary and secondary are a plane and
// an axis normal to it: the tertiary level's mask carried (49.5 degrees)
// holds nothing of F left by the primary's and the secondary's carried masks
// (the secondary's with both Rz flags when the two are parallel axes apart).
int kc_tmhelp2_rule_tertiary_adds_nothing(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired);

// Datum-simulation rules of one shape, on the upper segment's DRF (and on
// the lower one's too where `lower` is set and the tolerance is composite).
// The primary contacts lie on one line or coincide.
int kc_tmhelp2_rule_primary_contacts(Kc_Tolerance *tol, int lower, Kc_Message *message, long id, int *fired);
// On a primary plane, all secondary contacts coincide.
int kc_tmhelp2_rule_secondary_contacts(Kc_Tolerance *tol, int lower, Kc_Message *message, long id, int *fired);
// Level 1..3 is a plane with more target contacts than it takes (3, 2, 1);
// with lower, a composite tolerance whose upper DRF is absent or holds such a
// plane within its count has the lower DRF tested the same way.
int kc_tmhelp2_rule_too_many_targets(Kc_Tolerance *tol, int level, int lower, Kc_Message *message, long id, int *fired);
