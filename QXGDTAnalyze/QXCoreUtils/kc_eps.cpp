/*
 * Keeps three tolerances in file-level variables that start at compiled-in defaults, so they can
 * be read before any set-up call. A setter changes the value for every later reader in the
 * process; code that needs a temporary value has to read the old one first and store it back
 * afterwards. The environment reader at the end shares none of this state.
 */
#include "kc_cfmt.h"
#include "kc_eps.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr double kDefaultAngle = 10.0;
constexpr double kDefaultPoint = 0.01;
constexpr double kDefaultZero = 1e-9;

double g_angle = kDefaultAngle;
double g_point = kDefaultPoint;
double g_zero = kDefaultZero;
}  // namespace

int kc_eps_get_all(double *angle, double *point, double *zero) {
  *angle = g_angle;
  *point = g_point;
  *zero = g_zero;
  return 0;
}

int kc_eps_get_defaults(double *angle, double *point, double *zero) {
  *angle = kDefaultAngle;
  *point = kDefaultPoint;
  *zero = kDefaultZero;
  return 0;
}

int kc_eps_get_angle(double *angle) { *angle = g_angle; return 0; }
int kc_eps_get_point(double *point) { *point = g_point; return 0; }
int kc_eps_get_zero(double *zero) { *zero = g_zero; return 0; }

double kc_eps_angle(void) { return g_angle; }
double kc_eps_point(void) { return g_point; }
double kc_eps_zero(void) { return g_zero; }

int kc_eps_set_all(double angle, double point, double zero) {
  g_angle = std::fabs(angle);
  g_point = std::fabs(point);
  g_zero = std::fabs(zero);
  return 0;
}

int kc_eps_set_angle(double angle) { g_angle = std::fabs(angle); return 0; }
int kc_eps_set_point(double point) { g_point = std::fabs(point); return 0; }
int kc_eps_set_zero(double zero) { g_zero = std::fabs(zero); return 0; }

int kc_eps_reset(void) {
  g_angle = kDefaultAngle;
  g_point = kDefaultPoint;
  g_zero = kDefaultZero;
  return 0;
}

int kc_eps_print(void) {
  kc_cfmt_printf("\n Angle Eps = %10.4e, Point Eps = %10.4e, Zero Eps = %10.4e", g_angle, g_point,
              g_zero);
  return 0;
}

char *kc_getenv_copy(const char *name, char *dest, int n, int *found) {
  const char *value = name ? std::getenv(name) : nullptr;
  // A null name counts as unset. A variable set to empty text does not: it gives found 1 and an
  // empty dest.
  if (!value) {
    *found = 0;
    return nullptr;
  }
  // Even a negative n writes the terminator at dest[0]. With n = 3 the value "abcdef" becomes
  // "abc", ended at dest[3].
  if (n < 0) n = 0;
  // strncpy zero-fills the rest of the first n positions.
  std::strncpy(dest, value, static_cast<size_t>(n));
  dest[n] = '\0';
  *found = 1;
  return dest;
}
