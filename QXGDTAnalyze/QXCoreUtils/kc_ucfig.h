#pragma once
/*
 * Kc_UserConfig: the engine's table of named text settings, a four-column
 * string table (upper-cased key, key as first given, value, written mark
 * "Kc_TRUE"/"Kc_FALSE"). Keys compare without regard to case; rows keep the
 * order in which keys were first added.
 *
 * It can read one section of a configuration file and rewrite that section
 * so that it holds exactly the table's settings, every other line of the
 * file staying as it was. A rewrite goes to a temporary file in the same
 * folder, which then replaces the old one, so a failure never loses it.
 */
#include <cstdio>

#include "kc_strtb.h"

struct Kc_Report;
struct Kc_StrList;

#define KC_UCFIG_VALUE_MAX 256
#define KC_UCFIG_PIECE_MAX 255

// Kinds of configuration file lines.
enum KC_UCFIG_LINE_KINDS {
  KC_UCFIG_OTHER = 0,
  KC_UCFIG_BLANK = 1,
  KC_UCFIG_COMMENT = 2,
  KC_UCFIG_SECTION = 3,
  KC_UCFIG_SETTING = 4
};

struct Kc_UserConfig {
  Kc_StrTable table;  // one row per setting
};

int kc_ucfig_clear(Kc_UserConfig *cfg);
int kc_ucfig_print(const Kc_UserConfig *cfg);
int kc_ucfig_describe(const Kc_UserConfig *cfg, Kc_Report *sink);
int kc_ucfig_free(Kc_UserConfig *cfg);
int kc_ucfig_to_lists(const Kc_UserConfig *cfg, Kc_StrList *keys, Kc_StrList *values);
int kc_ucfig_get_first_key(const Kc_UserConfig *cfg, char key[KC_UCFIG_VALUE_MAX + 1], int *found);
int kc_ucfig_get_first_key_dup(const Kc_UserConfig *cfg, char **key, int *found);
int kc_ucfig_get_next_key(const Kc_UserConfig *cfg, const char *key,
                          char next[KC_UCFIG_VALUE_MAX + 1], int *found);
int kc_ucfig_get_next_key_dup(const Kc_UserConfig *cfg, const char *key, char **next, int *found);
// Adds every section name of the file to list; a missing file adds nothing.
int kc_ucfig_list_sections(const Kc_UserConfig *cfg, const char *path, Kc_StrList *list);
int kc_ucfig_get_count(const Kc_UserConfig *cfg, int *count);
// A missing key or a blank value gives found 0.
int kc_ucfig_get(const Kc_UserConfig *cfg, const char *key, char value[KC_UCFIG_VALUE_MAX + 1],
                 int *found);
int kc_ucfig_get_dup(const Kc_UserConfig *cfg, const char *key, char **value, int *found);
int kc_ucfig_get_default(const Kc_UserConfig *cfg, const char *key, const char *fallback,
                         char value[KC_UCFIG_VALUE_MAX + 1]);
int kc_ucfig_init(Kc_UserConfig *cfg);
int kc_ucfig_read_section(Kc_UserConfig *cfg, const char *path, const char *section,
                          int *file_found, int *section_found);
int kc_ucfig_remove(Kc_UserConfig *cfg, const char *key);
int kc_ucfig_set(Kc_UserConfig *cfg, const char *key, const char *value);
int kc_ucfig_write_section(Kc_UserConfig *cfg, const char *path, const char *section);
// Next piece of at most 255 characters; at the end got_line 0 and kind 0.
int kc_ucfig_read_line(FILE *file, char line[KC_UCFIG_VALUE_MAX + 1], int *kind, int *got_line);
int kc_ucfig_parse_section(const char *line, char name[KC_UCFIG_VALUE_MAX + 1]);
int kc_ucfig_parse_assignment(const char *line, char key[KC_UCFIG_VALUE_MAX + 1],
                              char value[KC_UCFIG_VALUE_MAX + 1]);
int kc_ucfig_classify_line(const char *line, int *kind);
int kc_ucfig_write_line(FILE *file, const char *text);
// value 1 for ON YES Y TRUE T 1, 0 for OFF NO N FALSE F 0 (any case);
// recognised 0 for any other word.
int kc_ucfig_get_bool(const Kc_UserConfig *cfg, const char *key, int *found, int *recognised,
                      int *value);
int kc_ucfig_get_bool_default(const Kc_UserConfig *cfg, const char *key, int fallback, int *value);
