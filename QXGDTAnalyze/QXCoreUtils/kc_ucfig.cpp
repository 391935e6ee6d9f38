/*
 * Keeps key and value settings in a string table and moves them to and from text files divided by
 * [name] header lines. Lookups ignore case because each row also holds its key in upper case.
 * Reading goes through a file piece by piece, classifies each, parses the settings of one section
 * and merges them with kc_ucfig_set. Writing loads the old file, rewrites the wanted section from
 * the table into a temporary file and renames that over the old one; a mark in each row tells
 * which settings are already out. An absent key or section is reported through a found flag, not
 * as a failure.
 */
#include "kc_cfmt.h"
#include "kc_ucfig.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kc_errqu.h"
#include "kc_rpt.h"
#include "kc_str.h"
#include "kc_strls.h"

namespace {

// Column numbers of the settings table; the values kc_ucfig_set passes to kc_strtb_add_row must
// stand in this order. Lookups search kUpperKey, kKey keeps the spelling first given, and kMark
// tells the rewrite whether the row has been written.
enum Column { kUpperKey = 0, kKey = 1, kValue = 2, kMark = 3 };
const char kTrue[] = "Kc_TRUE";
const char kFalse[] = "Kc_FALSE";

int post(int code, int line) {
  kc_errqu_post(code, __FILE__, line, "");
  return 1;
}

bool is_trim_space(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The row of key (any case); found 0 when absent.
int find_key(const Kc_UserConfig *cfg, const char *key, int *row, int *found) {
  *found = 0;
  // The key is put in upper case like the column searched, so Path and PATH find the same row. A
  // null key is looked up as an empty one.
  char *upper = kc_str_dup(key ? key : "");
  if (!upper) return post(KC_ERR_NO_MEMORY, __LINE__);
  kc_str_upper(upper, upper);
  int result = kc_strtb_find_from(&cfg->table, kUpperKey, 0, upper, row, found);
  kc_free(upper);
  return result;
}

// Gives the table's own string, not a copy: do not free it, and do not use it once that cell is
// set or its row removed.
int cell(const Kc_UserConfig *cfg, int column, int row, char **text) {
  return kc_strtb_get_cell(&cfg->table, column, row, text);
}

int row_count(const Kc_UserConfig *cfg, int *rows) {
  int columns = 0;
  return kc_strtb_get_size(&cfg->table, &columns, rows);
}

int dup_out(const char *text, char **out) {
  *out = kc_str_dup(text);
  return *out ? 0 : post(KC_ERR_NO_MEMORY, __LINE__);
}

int set_marks(Kc_UserConfig *cfg, const char *mark) {
  int rows = 0;
  if (row_count(cfg, &rows)) return 1;
  for (int r = 0; r < rows; ++r)
    if (kc_strtb_set_cell(&cfg->table, kMark, r, mark)) return 1;
  return 0;
}

}  // namespace

int kc_ucfig_init(Kc_UserConfig *cfg) { return kc_strtb_init(&cfg->table, 4); }
int kc_ucfig_free(Kc_UserConfig *cfg) { return kc_strtb_free(&cfg->table); }
int kc_ucfig_clear(Kc_UserConfig *cfg) { return kc_strtb_clear(&cfg->table); }
int kc_ucfig_get_count(const Kc_UserConfig *cfg, int *count) { return row_count(cfg, count); }

int kc_ucfig_set(Kc_UserConfig *cfg, const char *key, const char *value) {
  int row = 0, found = 0;
  if (find_key(cfg, key, &row, &found)) return 1;
  // An existing key gets only the new value; its first spelling and its mark stay, and no second
  // row is made.
  if (found) return kc_strtb_set_cell(&cfg->table, kValue, row, value ? value : "");
  char *upper = kc_str_dup(key ? key : "");
  if (!upper) return post(KC_ERR_NO_MEMORY, __LINE__);
  kc_str_upper(upper, upper);
  const char *values[4] = {upper, key ? key : "", value ? value : "", kFalse};
  int result = kc_strtb_add_row(&cfg->table, values);
  kc_free(upper);
  return result;
}

int kc_ucfig_remove(Kc_UserConfig *cfg, const char *key) {
  int row = 0, found = 0;
  if (find_key(cfg, key, &row, &found)) return 1;
  return found ? kc_strtb_delete_row(&cfg->table, row) : 0;
}

int kc_ucfig_get(const Kc_UserConfig *cfg, const char *key, char value[KC_UCFIG_VALUE_MAX + 1],
                 int *found) {
  int row = 0, hit = 0;
  *found = 0;
  if (find_key(cfg, key, &row, &hit)) return 1;
  if (!hit) return 0;
  char *text = nullptr;
  if (cell(cfg, kValue, row, &text)) return 1;
  // A stored but blank value counts as not found and leaves the caller's buffer untouched. The
  // functions built on this one inherit that, so kc_ucfig_get_default gives its fallback here too.
  if (kc_str_is_blank(text)) return 0;
  kc_str_ncopy(value, text, KC_UCFIG_VALUE_MAX);
  *found = 1;
  return 0;
}

int kc_ucfig_get_dup(const Kc_UserConfig *cfg, const char *key, char **value, int *found) {
  char text[KC_UCFIG_VALUE_MAX + 1];
  if (kc_ucfig_get(cfg, key, text, found)) return 1;
  if (!*found) return 0;
  return dup_out(text, value);
}

int kc_ucfig_get_default(const Kc_UserConfig *cfg, const char *key, const char *fallback,
                         char value[KC_UCFIG_VALUE_MAX + 1]) {
  int found = 0;
  if (kc_ucfig_get(cfg, key, value, &found)) return 1;
  if (!found) kc_str_ncopy(value, fallback ? fallback : "", KC_UCFIG_VALUE_MAX);
  return 0;
}

// Has three outcomes besides failure: found 0 for no value, found 1 with recognised 0 for a word
// in neither list, and both 1 for a listed word. So maybe gives found 1, recognised 0 and value 0,
// while On matches ON because the text is put in upper case first.
int kc_ucfig_get_bool(const Kc_UserConfig *cfg, const char *key, int *found, int *recognised,
                      int *value) {
  static const char *const kTrueWords[] = {"ON", "YES", "Y", "TRUE", "T", "1"};
  static const char *const kFalseWords[] = {"OFF", "NO", "N", "FALSE", "F", "0"};
  *value = 0;
  *recognised = 0;
  char text[KC_UCFIG_VALUE_MAX + 1];
  if (kc_ucfig_get(cfg, key, text, found)) return 1;
  if (!*found) return 0;
  kc_str_upper(text, text);
  for (const char *w : kTrueWords) {
    if (std::strcmp(text, w) == 0) {
      *value = 1;
      *recognised = 1;
      return 0;
    }
  }
  for (const char *w : kFalseWords) {
    if (std::strcmp(text, w) == 0) {
      *recognised = 1;
      return 0;
    }
  }
  return 0;
}

int kc_ucfig_get_bool_default(const Kc_UserConfig *cfg, const char *key, int fallback, int *value) {
  int found = 0, recognised = 0, v = 0;
  if (kc_ucfig_get_bool(cfg, key, &found, &recognised, &v)) return 1;
  *value = (found && recognised) ? v : fallback;
  return 0;
}

int kc_ucfig_get_first_key(const Kc_UserConfig *cfg, char key[KC_UCFIG_VALUE_MAX + 1], int *found) {
  int rows = 0;
  *found = 0;
  if (row_count(cfg, &rows)) return 1;
  if (rows == 0) return 0;
  char *text = nullptr;
  if (cell(cfg, kKey, 0, &text)) return 1;
  kc_str_ncopy(key, text, KC_UCFIG_VALUE_MAX);
  *found = 1;
  return 0;
}

int kc_ucfig_get_first_key_dup(const Kc_UserConfig *cfg, char **key, int *found) {
  char text[KC_UCFIG_VALUE_MAX + 1];
  if (kc_ucfig_get_first_key(cfg, text, found)) return 1;
  return *found ? dup_out(text, key) : 0;
}

// Walks the keys in table order after kc_ucfig_get_first_key, by looking up key and returning the
// row behind it. A key that has been removed ends the walk with found 0, so fetch the next key
// before removing the current one. The lookup is over before next is written, so both may be one
// buffer.
int kc_ucfig_get_next_key(const Kc_UserConfig *cfg, const char *key,
                          char next[KC_UCFIG_VALUE_MAX + 1], int *found) {
  int row = 0, hit = 0, rows = 0;
  *found = 0;
  if (find_key(cfg, key, &row, &hit) || row_count(cfg, &rows)) return 1;
  if (!hit || row + 1 >= rows) return 0;
  char *text = nullptr;
  if (cell(cfg, kKey, row + 1, &text)) return 1;
  kc_str_ncopy(next, text, KC_UCFIG_VALUE_MAX);
  *found = 1;
  return 0;
}

int kc_ucfig_get_next_key_dup(const Kc_UserConfig *cfg, const char *key, char **next, int *found) {
  char text[KC_UCFIG_VALUE_MAX + 1];
  if (kc_ucfig_get_next_key(cfg, key, text, found)) return 1;
  return *found ? dup_out(text, next) : 0;
}

int kc_ucfig_to_lists(const Kc_UserConfig *cfg, Kc_StrList *keys, Kc_StrList *values) {
  int rows = 0;
  if (row_count(cfg, &rows)) return 1;
  for (int r = 0; r < rows; ++r) {
    char *k = nullptr, *v = nullptr;
    if (cell(cfg, kKey, r, &k) || cell(cfg, kValue, r, &v)) return 1;
    if (kc_strls_add(keys, k) || kc_strls_add(values, v)) return 1;
  }
  return 0;
}

// Line handling.

int kc_ucfig_classify_line(const char *line, int *kind) {
  *kind = KC_UCFIG_OTHER;
  const char *s = line ? line : "";
  while (is_trim_space(*s)) ++s;
  size_t len = std::strlen(s);
  while (len > 0 && is_trim_space(s[len - 1])) --len;
  if (len == 0) {
    *kind = KC_UCFIG_BLANK;
    return 0;
  }
  if (s[0] == ';' || s[0] == '!' || s[0] == '#' || (len >= 2 && s[0] == '/' && s[1] == '/')) {
    *kind = KC_UCFIG_COMMENT;
    return 0;
  }
  if (s[0] == '[') {
    // The name runs to the first ']' or the end of the trimmed text.
    const char *start = s + 1, *end = s + len;
    const char *close = static_cast<const char *>(std::memchr(start, ']', static_cast<size_t>(end - start)));
    if (close) end = close;
    // An unclosed [Data is still a section, but [ ] has a blank name and counts as KC_UCFIG_OTHER.
    bool blank = true;
    for (const char *p = start; p < end; ++p)
      if (!std::isspace(static_cast<unsigned char>(*p))) blank = false;
    *kind = blank ? KC_UCFIG_OTHER : KC_UCFIG_SECTION;
    return 0;
  }
  if (s[0] == '=') return 0;
  const char *eq = static_cast<const char *>(std::memchr(s, '=', len));
  size_t key_len = eq ? static_cast<size_t>(eq - s) : len;
  for (size_t i = 0; i < key_len; ++i) {
    if (!std::isspace(static_cast<unsigned char>(s[i]))) {
      *kind = KC_UCFIG_SETTING;
      return 0;
    }
  }
  return 0;
}

// Takes the text from the first [ to the next ], or to the end if there is none, and trims it: [
// Data ] gives Data. Text without a [ is taken as the name itself. A name over KC_UCFIG_VALUE_MAX
// is cut to fit the buffer.
int kc_ucfig_parse_section(const char *line, char name[KC_UCFIG_VALUE_MAX + 1]) {
  const char *s = line ? line : "";
  while (is_trim_space(*s)) ++s;
  if (*s == '\0' || *s == ']') return post(KC_ERR_INVALID, __LINE__);
  const char *open = std::strchr(s, '[');
  const char *start = open ? open + 1 : s;
  const char *close = std::strchr(start, ']');
  size_t len = close ? static_cast<size_t>(close - start) : std::strlen(start);
  while (len > 0 && is_trim_space(*start)) {
    ++start;
    --len;
  }
  while (len > 0 && is_trim_space(start[len - 1])) --len;
  if (len > KC_UCFIG_VALUE_MAX) len = KC_UCFIG_VALUE_MAX;
  std::memcpy(name, start, len);
  name[len] = '\0';
  return 0;
}

// Splits at the first equals sign and trims both halves: a = b = c gives key a and value b = c.
// Without a sign the value is empty. Blank text or a leading sign is an error, which the callers
// here avoid by passing only KC_UCFIG_SETTING lines.
int kc_ucfig_parse_assignment(const char *line, char key[KC_UCFIG_VALUE_MAX + 1],
                              char value[KC_UCFIG_VALUE_MAX + 1]) {
  const char *s = line ? line : "";
  while (is_trim_space(*s)) ++s;
  if (*s == '\0' || *s == '=') return post(KC_ERR_INVALID, __LINE__);
  const char *eq = std::strchr(s, '=');
  size_t key_len = eq ? static_cast<size_t>(eq - s) : std::strlen(s);
  while (key_len > 0 && is_trim_space(s[key_len - 1])) --key_len;
  if (key_len > KC_UCFIG_VALUE_MAX) key_len = KC_UCFIG_VALUE_MAX;
  std::memcpy(key, s, key_len);
  key[key_len] = '\0';
  value[0] = '\0';
  if (eq) {
    const char *v = eq + 1;
    while (is_trim_space(*v)) ++v;
    size_t vlen = std::strlen(v);
    while (vlen > 0 && is_trim_space(v[vlen - 1])) --vlen;
    if (vlen > KC_UCFIG_VALUE_MAX) vlen = KC_UCFIG_VALUE_MAX;
    std::memcpy(value, v, vlen);
    value[vlen] = '\0';
  }
  return 0;
}

// Reads at most KC_UCFIG_PIECE_MAX characters, so a longer line arrives in pieces, each classified
// by itself. The end of the file returns 0 with got_line 0, so loops must test got_line as well.
int kc_ucfig_read_line(FILE *file, char line[KC_UCFIG_VALUE_MAX + 1], int *kind, int *got_line) {
  *kind = KC_UCFIG_OTHER;
  *got_line = 0;
  if (!std::fgets(line, KC_UCFIG_PIECE_MAX + 1, file)) return 0;
  *got_line = 1;
  return kc_ucfig_classify_line(line, kind);
}

// No newline is added, so text must bring its own.
int kc_ucfig_write_line(FILE *file, const char *text) {
  if (std::fputs(text, file) < 0) return post(KC_ERR_INVALID, __LINE__);
  return 0;
}

int kc_ucfig_list_sections(const Kc_UserConfig *, const char *path, Kc_StrList *list) {
  FILE *f = path ? std::fopen(path, "r") : nullptr;
  if (!f) return 0;
  char line[KC_UCFIG_VALUE_MAX + 1], name[KC_UCFIG_VALUE_MAX + 1];
  int kind = 0, got = 0, result = 0;
  while (result == 0 && kc_ucfig_read_line(f, line, &kind, &got) == 0 && got) {
    if (kind != KC_UCFIG_SECTION) continue;
    result = kc_ucfig_parse_section(line, name);
    if (result == 0) result = kc_strls_add(list, name);
  }
  std::fclose(f);
  return result;
}

int kc_ucfig_read_section(Kc_UserConfig *cfg, const char *path, const char *section,
                          int *file_found, int *section_found) {
  *file_found = 0;
  *section_found = 0;
  FILE *f = path ? std::fopen(path, "r") : nullptr;
  if (!f) return 0;
  *file_found = 1;
  const char *want = section ? section : "";
  // A blank section name asks for the settings before the first header; section_found then stays
  // 0.
  bool named = !kc_str_is_blank(want);
  char line[KC_UCFIG_VALUE_MAX + 1], name[KC_UCFIG_VALUE_MAX + 1], value[KC_UCFIG_VALUE_MAX + 1];
  int kind = 0, got = 0, result = 0;
  if (named) {
    bool hit = false;
    // Leaves the file position just behind the wanted header, where the second loop goes on.
    while (!hit && result == 0 && kc_ucfig_read_line(f, line, &kind, &got) == 0 && got) {
      if (kind != KC_UCFIG_SECTION) continue;
      result = kc_ucfig_parse_section(line, name);
      if (result == 0 && kc_str_casecmp(name, want) == 0) hit = true;
    }
    if (!hit) {
      std::fclose(f);
      return result;
    }
    *section_found = 1;
  }
  while (result == 0 && kc_ucfig_read_line(f, line, &kind, &got) == 0 && got) {
    if (kind == KC_UCFIG_SECTION) break;
    if (kind != KC_UCFIG_SETTING) continue;
    result = kc_ucfig_parse_assignment(line, name, value);
    // Merges into what cfg already holds; if a key occurs twice in the section, the later value
    // wins.
    if (result == 0) result = kc_ucfig_set(cfg, name, value);
  }
  std::fclose(f);
  return result;
}

namespace {

// Writes one "key = value" line for row r and marks it written.
int write_setting(Kc_UserConfig *cfg, FILE *out, int r) {
  char *k = nullptr, *v = nullptr;
  if (cell(cfg, kKey, r, &k) || cell(cfg, kValue, r, &v)) return 1;
  if (kc_cfmt_fprintf(out, "%s = %s\n", k, v) < 0) return post(KC_ERR_INVALID, __LINE__);
  // Marked only after the line was written; rewrite and write_pending pass over marked rows, so no
  // setting goes out twice.
  return kc_strtb_set_cell(&cfg->table, kMark, r, kTrue);
}

// Writes every setting not yet written; before the first one, the text in
// lead (when not null).
int write_pending(Kc_UserConfig *cfg, FILE *out, const char *lead) {
  int rows = 0;
  if (row_count(cfg, &rows)) return 1;
  for (int r = 0; r < rows; ++r) {
    char *mark = nullptr;
    if (cell(cfg, kMark, r, &mark)) return 1;
    if (std::strcmp(mark, kFalse) != 0) continue;
    if (lead) {
      if (kc_ucfig_write_line(out, lead)) return 1;
      lead = nullptr;
    }
    if (write_setting(cfg, out, r)) return 1;
  }
  return 0;
}

// Reads every piece of path into lines; a missing file gives no lines.
int read_all(const char *path, Kc_StrList *lines, int *exists) {
  *exists = 0;
  FILE *f = std::fopen(path, "r");
  // Only a missing file counts as empty. One that exists but cannot be opened must fail, or the
  // rewrite would replace it with the settings alone.
  if (!f) return errno == ENOENT ? 0 : post(KC_ERR_INVALID, __LINE__);
  *exists = 1;
  // The file is replaced, not written in place: keep a read-only file so.
  if (access(path, W_OK) != 0) {
    std::fclose(f);
    return post(KC_ERR_INVALID, __LINE__);
  }
  char line[KC_UCFIG_VALUE_MAX + 1];
  int result = 0;
  while (result == 0 && std::fgets(line, KC_UCFIG_PIECE_MAX + 1, f)) result = kc_strls_add(lines, line);
  // A null from fgets means either the end or a read error; without this test a half-read file
  // would pass for the whole.
  if (result == 0 && std::ferror(f)) result = post(KC_ERR_INVALID, __LINE__);
  std::fclose(f);
  return result;
}

// The rewrite proper, from the stored pieces into out.
int rewrite(Kc_UserConfig *cfg, const Kc_StrList *lines, const char *section, FILE *out) {
  // Copies the file through and changes only the wanted section: a setting there gets the table's
  // value, one the table lacks is dropped, and those the file lacks follow before the next header.
  // With a = 1 and b = 2 in the table, the lines [S], a = 0, c = 3, [T] become [S], a = 1, b = 2,
  // [T].
  bool named = !kc_str_is_blank(section);
  bool inside = !named;
  bool header_pending = named;
  int count = 0;
  if (kc_strls_get_count(lines, &count)) return 1;
  bool ends_in_newline = true;
  char key[KC_UCFIG_VALUE_MAX + 1], value[KC_UCFIG_VALUE_MAX + 1];
  for (int i = 0; i < count; ++i) {
    char *line = nullptr;
    int kind = 0;
    if (kc_strls_get(lines, i, &line) || kc_ucfig_classify_line(line, &kind)) return 1;
    size_t len = std::strlen(line);
    ends_in_newline = len > 0 && line[len - 1] == '\n';
    if (kind == KC_UCFIG_SECTION) {
      if (inside) {
        // The section ends at this header, so its remaining settings must go out first, or they
        // would land in the next section.
        if (write_pending(cfg, out, nullptr)) return 1;
        inside = false;
      } else if (named) {
        if (kc_ucfig_parse_section(line, key)) return 1;
        if (kc_str_casecmp(key, section) == 0) {
          inside = true;
          header_pending = false;
        }
      }
      if (kc_ucfig_write_line(out, line)) return 1;
    } else if (kind == KC_UCFIG_SETTING && inside) {
      int row = 0, found = 0;
      if (kc_ucfig_parse_assignment(line, key, value) || find_key(cfg, key, &row, &found)) return 1;
      if (!found) continue;  // a key the table does not hold is dropped
      char *mark = nullptr;
      if (cell(cfg, kMark, row, &mark)) return 1;
      // A repeated key is written at its first place only; at the second its row is marked and the
      // line is left out.
      if (std::strcmp(mark, kFalse) == 0 && write_setting(cfg, out, row)) return 1;
    } else {
      if (kc_ucfig_write_line(out, line)) return 1;
    }
  }
  // If the last piece has no newline, text added after it needs one first, or the two would run
  // together.
  const char *lead = ends_in_newline ? nullptr : "\n";
  // The section was not in the file, so its header goes at the end. The blanks inside the brackets
  // are trimmed again by kc_ucfig_parse_section on reading.
  if (header_pending) {
    if (lead && kc_ucfig_write_line(out, lead)) return 1;
    lead = nullptr;
    if (kc_cfmt_fprintf(out, "[ %s ]\n\n", section) < 0) return post(KC_ERR_INVALID, __LINE__);
  }
  return write_pending(cfg, out, lead);
}

}  // namespace

int kc_ucfig_write_section(Kc_UserConfig *cfg, const char *path, const char *section) {
  // The temporary name adds 7 characters and a terminator to path, hence the 8.
  if (!path || kc_str_is_blank(path) || std::strlen(path) > KC_PATH_MAX - 8)
    return post(KC_ERR_INVALID, __LINE__);
  const char *name = section ? section : "";
  Kc_StrList lines;
  if (kc_strls_init(&lines, 1)) return 1;
  int exists = 0;
  int result = read_all(path, &lines, &exists);

  // The new content goes to a temporary file beside the old one, which it
  // replaces only once it is complete: a failure leaves the old file whole.
  char temp[KC_PATH_MAX + 1];
  FILE *out = nullptr;
  if (result == 0) {
    kc_cfmt_snprintf(temp, sizeof temp, "%s.XXXXXX", path);
    int fd = mkstemp(temp);
    if (fd < 0) {
      result = post(KC_ERR_INVALID, __LINE__);
    } else {
      struct stat st;
      mode_t mode = 0644;
      // mkstemp gives access to the owner alone, so the old file's permissions are carried over; a
      // new file gets 0644.
      if (exists && stat(path, &st) == 0) mode = st.st_mode & 07777;
      fchmod(fd, mode);
      out = fdopen(fd, "w");
      if (!out) {
        close(fd);
        std::remove(temp);
        result = post(KC_ERR_INVALID, __LINE__);
      }
    }
  }
  if (out) {
    result = rewrite(cfg, &lines, name, out);
    // Write errors may show only when the buffer is flushed or the file closed, so the rename
    // waits for both. On a failure the temporary file is removed.
    if (std::fflush(out) != 0 || std::ferror(out)) {
      if (result == 0) result = post(KC_ERR_INVALID, __LINE__);
    }
    if (std::fclose(out) != 0 && result == 0) result = post(KC_ERR_INVALID, __LINE__);
    if (result == 0 && std::rename(temp, path) != 0) result = post(KC_ERR_INVALID, __LINE__);
    if (result != 0) std::remove(temp);
  }
  kc_strls_free(&lines);
  // Marks are reset after a failure too, so that the next write starts with each setting
  // unwritten.
  if (set_marks(cfg, kFalse) && result == 0) result = 1;
  return result;
}

int kc_ucfig_describe(const Kc_UserConfig *cfg, Kc_Report *sink) {
  if (kc_rpt_print_underlined(sink, "User Configuration", '-')) return 1;
  int indent = 0;
  kc_rpt_get_indent(sink, &indent);
  kc_rpt_set_indent(sink, indent + 2);
  int rows = 0;
  int result = row_count(cfg, &rows);
  if (result == 0 && rows == 0) result = kc_rpt_print_line(sink, "No settings found...");
  if (result == 0 && rows > 0) {
    // The widths start at the lengths of the headings, 8 and 5, grow to the longest entry and stop
    // at 35. A key of 50 characters is shown by its first 35, which keeps a row well within the
    // 128 characters of line.
    int kw = 8, vw = 5;
    for (int r = 0; r < rows && result == 0; ++r) {
      char *k = nullptr, *v = nullptr;
      result = cell(cfg, kKey, r, &k) || cell(cfg, kValue, r, &v);
      if (result) break;
      if (kc_str_len(k) > kw) kw = kc_str_len(k);
      if (kc_str_len(v) > vw) vw = kc_str_len(v);
    }
    if (kw > 35) kw = 35;
    if (vw > 35) vw = 35;
    char line[128];
    kc_cfmt_snprintf(line, sizeof line, "%-*s  %-*s   %-*s", kw, "Variable", vw, "Value", 1, "To File");
    if (result == 0) result = kc_rpt_print_line(sink, line);
    for (int r = 0; r < rows && result == 0; ++r) {
      char *k = nullptr, *v = nullptr, *m = nullptr;
      result = cell(cfg, kKey, r, &k) || cell(cfg, kValue, r, &v) || cell(cfg, kMark, r, &m);
      if (result) break;
      kc_cfmt_snprintf(line, sizeof line, "%-*.35s  %-*.35s   %-*s", kw, k, vw, v, 1,
                    std::strcmp(m, kTrue) == 0 ? "X" : " ");
      result = kc_rpt_print_line(sink, line);
    }
  }
  // Reached after a failure as well, since the loops break instead of returning, so the sink gets
  // its indent back.
  kc_rpt_set_indent(sink, indent);
  return result;
}

int kc_ucfig_print(const Kc_UserConfig *cfg) {
  Kc_Report rpt;
  kc_rpt_init_console(&rpt);
  int result = kc_rpt_print_line(&rpt, "");
  if (result == 0) result = kc_ucfig_describe(cfg, &rpt);
  kc_rpt_close(&rpt);
  return result;
}
