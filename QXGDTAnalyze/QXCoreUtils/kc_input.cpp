/*
 * Reads text line by line from the console, a file, a callback or a string list, behind one record
 * that says which source is active. The opening functions choose the source, and the searching,
 * skipping, copying and statement functions all draw on kc_input_read_line, which also cuts
 * comments. They share one forward position, so a line taken by one is not seen by the next. End
 * of input is reported through eof with result 0; result 1 means failure.
 */
#include "kc_cfmt.h"
#include "kc_input.h"

#include <cstring>

#include "kc_errqu.h"
#include "kc_rpt.h"
#include "kc_strls.h"

namespace {
// Takes the caller's line so the error names the failing place, and returns 1 so a caller can post
// and leave in one statement.
int post(int code, int line) {
  kc_errqu_post(code, __FILE__, line, "");
  return 1;
}

// Leaves kind, the callback and the comment settings alone. Only a file is closed; a string list
// is merely forgotten, as it belongs to the caller.
void close_source(Kc_Input *in) {
  if (in->kind == KC_DEST_FILE && in->file) std::fclose(in->file);
  in->file = nullptr;
  in->file_name[0] = '\0';
  in->source_list = nullptr;
  in->line_count = 0;
  in->next_line = 0;
}

// Opens path for reading as the input's file; error 37 when it cannot.
int open_path(Kc_Input *in, const char *path) {
  const char *p = path ? path : "";
  if (*p == '\0' || std::strlen(p) > KC_PATH_MAX) return post(KC_ERR_INVALID, __LINE__);
  FILE *f = std::fopen(p, "r");
  if (!f) return post(KC_ERR_FILE_OPEN, __LINE__);
  in->file = f;
  std::strcpy(in->file_name, p);
  in->kind = KC_DEST_FILE;
  return 0;
}

// Reads and drops lines until one holds text; copies it into out when given.
int find_text(Kc_Input *in, const char *text, char *out, int *eof) {
  char line[KC_INPUT_LINE_SIZE];
  for (;;) {
    // The matching line is consumed, so the next read starts after it.
    if (kc_input_read_line(in, line, eof)) return 1;
    if (*eof) return 0;
    if (std::strstr(line, text)) {
      if (out) std::memcpy(out, line, std::strlen(line) + 1);
      return 0;
    }
  }
}

int copy_lines(Kc_Input *in, Kc_Report *rpt, int raw) {
  char line[KC_INPUT_LINE_SIZE];
  for (;;) {
    int eof = 0;
    // Both modes read through kc_input_read_line, so a comment marker applies to raw copies too.
    if (kc_input_read_line(in, line, &eof)) return 1;
    if (eof) return 0;
    if ((raw ? kc_rpt_print_raw(rpt, line) : kc_rpt_print_line(rpt, line))) return 1;
  }
}
}  // namespace

int kc_input_init(Kc_Input *in) {
  in->kind = 0;
  in->file = nullptr;
  in->file_name[0] = '\0';
  in->line_func = nullptr;
  in->source_list = nullptr;
  in->line_count = 0;
  in->next_line = 0;
  in->strip_comments = 0;
  in->comment_marker[0] = '\0';
  return 0;
}

int kc_input_close(Kc_Input *in) {
  if (in->kind == KC_DEST_FILE && in->file) std::fclose(in->file);
  in->file = nullptr;
  return kc_input_init(in);
}

// Resets the record without closing anything, so an input that still has a file open must go
// through kc_input_close first. Comment settings are reset as well.
int kc_input_open_file(Kc_Input *in, const char *path) {
  kc_input_init(in);
  return open_path(in, path);
}

int kc_input_open_strlist(Kc_Input *in, const Kc_StrList *list) {
  // This looks at the old kind and file, so the record must already be initialised, unlike for
  // kc_input_open_file.
  close_source(in);
  int count = 0;
  if (kc_strls_get_count(list, &count)) return 1;
  in->kind = KC_DEST_STRLIST;
  // The list is borrowed and must outlive the reading. Its count is taken once, so lines added
  // later are not read.
  in->source_list = list;
  in->line_count = count;
  in->next_line = 0;
  return 0;
}

int kc_input_set_source(Kc_Input *in, int kind, const char *path, Kc_InputLineFunc func) {
  int was_file = in->kind == KC_DEST_FILE;
  close_source(in);
  // If the new source is refused, a former file input is left with kind 0, as after kc_input_init.
  if (was_file) in->kind = 0;  // its file is closed whatever follows
  switch (kind) {
    case KC_DEST_CONSOLE:
      in->kind = KC_DEST_CONSOLE;
      return 0;
    case KC_DEST_FILE:
      return open_path(in, path);
    case KC_DEST_FUNCTION:
      in->kind = KC_DEST_FUNCTION;
      in->line_func = func;
      return 0;
    default:
      return post(KC_ERR_INVALID, __LINE__);
  }
}

int kc_input_get_kind(const Kc_Input *in, int *kind) {
  *kind = in->kind;
  return 0;
}

int kc_input_get_file_name(const Kc_Input *in, char name[KC_INPUT_NAME_MAX + 1]) {
  if (in->kind == KC_DEST_FILE && in->file)
    kc_str_ncopy(name, in->file_name, KC_INPUT_NAME_MAX);
  else
    name[0] = '\0';
  return 0;
}

int kc_input_keep_blank_lines(Kc_Input *) { return 0; }

int kc_input_set_comment_marker(Kc_Input *in, const char *marker) {
  in->strip_comments = 1;
  // A null marker is stored as empty text, and the reader then cuts nothing although stripping is
  // on.
  kc_str_ncopy(in->comment_marker, marker ? marker : "", KC_INPUT_MARKER_MAX);
  return 0;
}

int kc_input_clear_comment_marker(Kc_Input *in) {
  in->strip_comments = 0;
  return 0;
}

int kc_input_read_line(Kc_Input *in, char line[KC_INPUT_LINE_SIZE], int *eof) {
  *eof = 0;
  bool ended = false;
  switch (in->kind) {
    case KC_DEST_CONSOLE:
      // At most KC_INPUT_LINE_MAX characters are taken per call, so a longer line arrives in
      // pieces over several reads and only the last piece carries the newline.
      ended = std::fgets(line, KC_INPUT_LINE_MAX + 1, stdin) == nullptr;
      break;
    case KC_DEST_FILE:
      ended = !in->file || std::fgets(line, KC_INPUT_LINE_MAX + 1, in->file) == nullptr;
      break;
    case KC_DEST_FUNCTION:
      ended = !in->line_func || in->line_func(line) == nullptr;
      if (!ended) line[KC_INPUT_LINE_SIZE - 1] = '\0';  // a function that overfilled is cut
      break;
    case KC_DEST_STRLIST: {
      if (in->next_line >= in->line_count) {
        ended = true;
        break;
      }
      char *text = nullptr;
      if (kc_strls_get(in->source_list, in->next_line, &text)) return 1;
      in->next_line++;
      kc_str_ncopy(line, text, KC_INPUT_LINE_MAX);
      // Gives a list entry the newline that a line read from a file has.
      std::strcat(line, "\n");
      break;
    }
    default:
      return post(KC_ERR_INVALID, __LINE__);
  }
  if (ended) {
    *eof = 1;
    return 0;
  }
  // With marker "#", "a # b\n" becomes "a \n", but "# b\n" becomes empty text without a newline.
  // Putting the newline back always fits, since at least one marker character was cut.
  if (in->strip_comments && in->comment_marker[0]) {
    char *at = std::strstr(line, in->comment_marker);
    if (at == line) {
      line[0] = '\0';
    } else if (at) {
      size_t len = std::strlen(line);
      bool had_newline = len > 0 && line[len - 1] == '\n';
      *at = '\0';
      if (had_newline) std::strcat(line, "\n");
    }
  }
  return 0;
}

int kc_input_read_line_trimmed(Kc_Input *in, char line[KC_INPUT_LINE_SIZE], int *eof) {
  if (kc_input_read_line(in, line, eof)) return 1;
  if (*eof) return 0;
  size_t len = std::strlen(line);
  // Only the newline goes; other trailing blanks stay.
  if (len > 0 && line[len - 1] == '\n') line[len - 1] = '\0';
  return 0;
}

// Gathers non-blank lines until one ends in a semicolon, then joins them with single spaces: "a =
// 1", a blank line and "b;" give "a = 1 b". A semicolon inside a line does not end the statement.
// Input that ends early can give both text and eof 1, so check text before acting on eof. The
// caller releases text with kc_free.
int kc_input_read_statement(Kc_Input *in, char **text, int *eof) {
  *text = nullptr;
  *eof = 0;
  Kc_StrList lines;
  if (kc_strls_init(&lines, 1)) return 1;
  int result = 0;
  char line[KC_INPUT_LINE_SIZE];
  for (;;) {
    int ended = 0;
    if (kc_input_read_line(in, line, &ended)) {
      result = 1;
      break;
    }
    if (ended) {
      *eof = 1;
      break;
    }
    if (kc_str_is_blank(line)) continue;
    kc_str_trim(line, line);
    size_t len = std::strlen(line);
    bool last = len > 0 && line[len - 1] == ';';
    if (last) line[len - 1] = '\0';
    if (kc_strls_add(&lines, line)) {
      result = 1;
      break;
    }
    if (last) break;
  }
  int count = 0;
  if (result == 0) result = kc_strls_get_count(&lines, &count);
  if (result == 0 && count == 0) *eof = 1;
  if (result == 0 && count > 0) {
    // One for the terminator plus each length and a separator: "ab" and "c" reserve 1 + 3 + 2 = 6,
    // one more than "ab c" needs.
    size_t total = 1;
    for (int i = 0; i < count; ++i) {
      char *s = nullptr;
      kc_strls_get(&lines, i, &s);
      total += std::strlen(s) + 1;
    }
    char *joined = static_cast<char *>(kc_malloc(total));
    if (!joined) {
      result = post(KC_ERR_NO_MEMORY, __LINE__);
    } else {
      joined[0] = '\0';
      for (int i = 0; i < count; ++i) {
        char *s = nullptr;
        kc_strls_get(&lines, i, &s);
        if (i > 0) std::strcat(joined, " ");
        std::strcat(joined, s);
      }
      *text = joined;
    }
  }
  kc_strls_free(&lines);
  return result;
}

int kc_input_skip_to(Kc_Input *in, const char *text, int *eof) {
  return find_text(in, text, nullptr, eof);
}

int kc_input_find_line(Kc_Input *in, const char *text, char line[KC_INPUT_LINE_SIZE], int *eof) {
  return find_text(in, text, line, eof);
}

// Skipping exactly the last line leaves eof 0; the next read reports the end. An n of 0 or less
// reads nothing.
int kc_input_skip_lines(Kc_Input *in, int n, int *eof) {
  *eof = 0;
  char line[KC_INPUT_LINE_SIZE];
  for (int i = 0; i < n; ++i) {
    if (kc_input_read_line(in, line, eof)) return 1;
    if (*eof) return 0;
  }
  return 0;
}

int kc_input_copy_to_report(Kc_Input *in, Kc_Report *rpt) { return copy_lines(in, rpt, 0); }

int kc_input_copy_raw_to_report(Kc_Input *in, Kc_Report *rpt) { return copy_lines(in, rpt, 1); }

int kc_input_describe(const Kc_Input *in, Kc_Report *sink) {
  if (kc_rpt_print_underlined(sink, "Input", '-')) return 1;
  char name[KC_INPUT_NAME_MAX + 1];
  kc_input_get_file_name(in, name);
  // The fixed text around a file name takes 16 characters and the terminator 1, so the 32 extra
  // are enough.
  char line[KC_INPUT_NAME_MAX + 32];
  switch (in->kind) {
    case KC_DEST_CONSOLE: kc_cfmt_snprintf(line, sizeof line, "Source: Console."); break;
    case KC_DEST_FILE: kc_cfmt_snprintf(line, sizeof line, "Source: File (%s).", name); break;
    case KC_DEST_FUNCTION: kc_cfmt_snprintf(line, sizeof line, "Source: Function."); break;
    case KC_DEST_STRLIST: kc_cfmt_snprintf(line, sizeof line, "Source: Kc_StrList."); break;
    default: kc_cfmt_snprintf(line, sizeof line, "Source:  (none)."); break;
  }
  return kc_rpt_print_line(sink, line);
}

int kc_input_print(const Kc_Input *in) {
  Kc_Report rpt;
  kc_rpt_init_console(&rpt);
  int result = kc_rpt_print_line(&rpt, "");
  if (result == 0) result = kc_input_describe(in, &rpt);
  kc_rpt_close(&rpt);
  return result;
}
