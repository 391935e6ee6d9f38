#pragma once
/*
 * String helpers shared by every module of the analysis engine.
 *
 * Fixed text fields hold at most N characters in an array of N + 1 and are
 * filled through kc_str_ncopy, which cuts what does not fit. Heap strings
 * come from kc_malloc and are released with kc_free (kc_errqu.h).
 * Trimming removes exactly space, tab and newline; blankness uses isspace.
 */

struct Kc_StrList;

// Longest path the engine keeps whole in its records; longer paths cannot
// be opened on this system and are refused where a record would hold them.
#define KC_PATH_MAX 4095

// Replaces every occurrence of from by to, in place.
void kc_str_replace_char(char *text, char from, char to);
// A heap copy owned by the caller; null when memory is exhausted (posts nothing).
char *kc_str_dup(const char *text);
int kc_str_len(const char *text);
// -1, 0 or 1 comparing upper-cased characters as signed 8-bit values.
int kc_str_casecmp(const char *a, const char *b);
// 1 when empty or only isspace characters, else 0.
int kc_str_is_blank(const char *text);
// Copies at most n characters and always terminates at position n; the rest
// of the first n positions is zero-filled. dst holds n + 1. Returns dst.
char *kc_str_ncopy(char *dst, const char *src, int n);
// Upper-cased copy; dst may be src. Returns dst.
char *kc_str_upper(const char *src, char *dst);
// Copy without leading and trailing spaces, tabs and newlines; dst may be src.
void kc_str_trim(const char *src, char *dst);
char *kc_str_trim_leading(const char *src, char *dst);
char *kc_str_trim_trailing(const char *src, char *dst);
// Inserts ins before position pos (0..length); text must have room for both.
// A position outside 0..length leaves the text unchanged. Returns text.
char *kc_str_insert(char *text, int pos, const char *ins);
// "%X" of the 32-bit value; dst holds at least 9 characters. Returns 0.
int kc_str_format_hex(char *dst, int value);
// Hexadecimal digits read from the last character to the first; '-' negates
// what was read so far. Any other character: error 1, value holds the partial.
int kc_str_parse_hex(const char *text, int *value);
// Left, separator and right squeezed into width characters, left giving way
// first down to min_left. dst holds width + 1. Width < 1 or min_left < 0:
// error 1, dst unchanged.
int kc_str_fit_columns(const char *left, const char *right, const char *sep,
                       int width, int min_left, char *dst);
// Initialises out (duplicates allowed; an earlier list in it is not freed)
// and adds every non-empty piece of text between separator characters;
// quoted stretches keep their separators.
int kc_str_tokenize(const char *text, const char *separators, const char *quotes,
                    Kc_StrList *out);
