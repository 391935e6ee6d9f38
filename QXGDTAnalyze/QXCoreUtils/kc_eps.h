#pragma once
/*
 * Engine epsilons: the three process-wide tolerances every geometric and
 * numeric comparison of the analysis engine is made against, and a bounded
 * read of an environment variable.
 *
 * Invariant: the values are never negative; setters store the absolute value.
 * Defaults: angle 10.0 degrees, point 0.01 length units, zero 1e-9.
 * All operations return 0 and cannot fail.
 */

int kc_eps_get_all(double *angle, double *point, double *zero);
int kc_eps_get_defaults(double *angle, double *point, double *zero);
int kc_eps_get_angle(double *angle);
int kc_eps_get_point(double *point);
int kc_eps_get_zero(double *zero);
// The same values, for use inside expressions.
double kc_eps_angle(void);
double kc_eps_point(void);
double kc_eps_zero(void);
int kc_eps_set_all(double angle, double point, double zero);
int kc_eps_set_angle(double angle);
int kc_eps_set_point(double point);
int kc_eps_set_zero(double zero);
int kc_eps_reset(void);
// Writes the three values to standard output (newline first, none after).
int kc_eps_print(void);

// Copies at most n characters of the variable's value into dest (which holds
// n + 1), zero-filling up to position n; found 1 and returns dest. An unset
// variable gives found 0, leaves dest untouched and returns null.
char *kc_getenv_copy(const char *name, char *dest, int n, int *found);
