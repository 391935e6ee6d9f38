#include "kc_cfmt.h"

#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

// newlocale cannot fail for "C"; the object lives as long as the process.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

// The C locale for this thread while it lives, the thread's own after.
class CLocaleScope {
 public:
  CLocaleScope() : m_before(CLocale() ? uselocale(CLocale()) : static_cast<locale_t>(nullptr)) {}
  ~CLocaleScope() {
    if (m_before) uselocale(m_before);
  }
  CLocaleScope(const CLocaleScope &) = delete;
  CLocaleScope &operator=(const CLocaleScope &) = delete;

 private:
  locale_t m_before;
};

}  // namespace

int kc_cfmt_vsnprintf(char *out, std::size_t size, const char *format, va_list args) {
  CLocaleScope c;
  return std::vsnprintf(out, size, format, args);
}

int kc_cfmt_snprintf(char *out, std::size_t size, const char *format, ...) {
  va_list args;
  va_start(args, format);
  const int n = kc_cfmt_vsnprintf(out, size, format, args);
  va_end(args);
  return n;
}

int kc_cfmt_printf(const char *format, ...) {
  CLocaleScope c;
  va_list args;
  va_start(args, format);
  const int n = std::vprintf(format, args);
  va_end(args);
  return n;
}

int kc_cfmt_fprintf(std::FILE *file, const char *format, ...) {
  CLocaleScope c;
  va_list args;
  va_start(args, format);
  const int n = std::vfprintf(file, format, args);
  va_end(args);
  return n;
}

double kc_cfmt_strtod(const char *text, char **end) {
  CLocaleScope c;
  return std::strtod(text, end);
}
