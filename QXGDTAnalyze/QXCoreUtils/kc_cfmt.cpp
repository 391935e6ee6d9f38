/*
 * Wraps the C library's formatted output in a CLocaleScope object that lives until the call
 * returns; kc_cfmt_snprintf gets its scope through kc_cfmt_vsnprintf. Reading a number is left to
 * ReadCNumber.
 */
#include "kc_cfmt.h"

#include <cstdio>

#include "files/c_number.h"

int kc_cfmt_vsnprintf(char *out, std::size_t size, const char *format, va_list args) {
  qx::files::CLocaleScope c;
  return std::vsnprintf(out, size, format, args);
}

int kc_cfmt_snprintf(char *out, std::size_t size, const char *format, ...) {
  va_list args;
  va_start(args, format);
  // As with vsnprintf, n is the length of the full text, so n >= size means it was cut.
  const int n = kc_cfmt_vsnprintf(out, size, format, args);
  va_end(args);
  return n;
}

int kc_cfmt_printf(const char *format, ...) {
  qx::files::CLocaleScope c;
  va_list args;
  va_start(args, format);
  const int n = std::vprintf(format, args);
  va_end(args);
  return n;
}

int kc_cfmt_fprintf(std::FILE *file, const char *format, ...) {
  qx::files::CLocaleScope c;
  va_list args;
  va_start(args, format);
  const int n = std::vfprintf(file, format, args);
  va_end(args);
  return n;
}

double kc_cfmt_strtod(const char *text, char **end) { return qx::files::ReadCNumber(text, end); }
