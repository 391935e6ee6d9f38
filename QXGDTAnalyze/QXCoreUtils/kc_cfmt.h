#pragma once
/*
 * Number texts of the engine: formatted and read in the C locale, whatever
 * locale the program the engine runs in has chosen, so that reports,
 * descriptions and configuration values always have a point before their
 * decimals. The calls are those of the C library otherwise.
 */
#include <cstdarg>
#include <cstddef>
#include <cstdio>

int kc_cfmt_snprintf(char *out, std::size_t size, const char *format, ...) __attribute__((format(printf, 3, 4)));
int kc_cfmt_vsnprintf(char *out, std::size_t size, const char *format, va_list args)
    __attribute__((format(printf, 3, 0)));
// To standard output, or to file.
int kc_cfmt_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
int kc_cfmt_fprintf(std::FILE *file, const char *format, ...) __attribute__((format(printf, 2, 3)));
double kc_cfmt_strtod(const char *text, char **end);
