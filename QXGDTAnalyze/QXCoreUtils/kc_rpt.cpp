/*
 * Lays out lines of text and sends them to whichever outputs a Kc_Report has switched on. The
 * printing calls shape their text (underlined, centred, prefixed, read from a file or taken from a
 * message) and end in emit, which applies the blank-line rule and the indent and passes the line
 * on. Flags and targets live in the record, so it must be initialised before it is printed to or
 * redirected, and closed afterwards to release an open file. A reported failure comes back as 1,
 * and the checks made here post an error code first.
 */
#include "kc_cfmt.h"
#include "kc_rpt.h"

#include <cstring>

#include "kc_errqu.h"
#include "kc_mes.h"
#include "kc_strar.h"
#include "kc_strls.h"

namespace {

// The result is 1 whatever the code, so a caller can post and fail in one return statement. The
// line is passed in because __LINE__ here would name this helper.
int post(int code, int line) {
  kc_errqu_post(code, __FILE__, line, "");
  return 1;
}

void write_spaces(FILE *f, int n) {
  for (int i = 0; i < n; ++i) std::fputc(' ', f);
}

// One line of prefix and text to every destination; end is the line end
// written on console and file.
int emit(Kc_Report *rpt, const char *prefix, const char *text, const char *end) {
  // Blankness is judged on the text alone, so with blank lines off a blank text is dropped even
  // when it has a prefix.
  if (!rpt->print_blank_lines && kc_str_is_blank(text)) return 0;
  if (rpt->destinations & KC_DEST_CONSOLE) {
    write_spaces(stdout, rpt->indent);
    kc_cfmt_fprintf(stdout, "%s%s%s", prefix, text, end);
  }
  if ((rpt->destinations & KC_DEST_FILE) && rpt->file) {
    write_spaces(rpt->file, rpt->indent);
    kc_cfmt_fprintf(rpt->file, "%s%s%s", prefix, text, end);
  }
  int wants_func = (rpt->destinations & KC_DEST_FUNCTION) && rpt->line_func;
  int wants_list = (rpt->destinations & KC_DEST_STRLIST) && rpt->line_list;
  if (!wants_func && !wants_list) return 0;
  const char *line = text;
  char *built = nullptr;
  // A negative indent would turn into a huge size in the casts below, so it counts as 0 here.
  int indent = rpt->indent > 0 ? rpt->indent : 0;
  // Function and list take one finished string, so indent, prefix and text are joined first; with
  // neither indent nor prefix the text itself is passed on. Indent 4, prefix "> " and text "ab"
  // need 4 + 2 + 2 + 1 = 9 bytes.
  if (indent > 0 || *prefix) {
    size_t plen = std::strlen(prefix), tlen = std::strlen(text);
    built = static_cast<char *>(kc_malloc(static_cast<size_t>(indent) + plen + tlen + 1));
    if (!built) return post(KC_ERR_NO_MEMORY, __LINE__);
    std::memset(built, ' ', static_cast<size_t>(indent));
    std::memcpy(built + indent, prefix, plen);
    // The extra byte copies the terminator of text, which ends the joined line.
    std::memcpy(built + indent + plen, text, tlen + 1);
    line = built;
  }
  int result = 0;
  // The string may be freed just below, so a line function that wants to keep it must copy it.
  if (wants_func) rpt->line_func(line);
  if (wants_list && kc_strls_add(rpt->line_list, line)) result = 1;
  kc_free(built);
  return result;
}

void close_file(Kc_Report *rpt) {
  if (rpt->file) std::fclose(rpt->file);
  rpt->file = nullptr;
  std::strcpy(rpt->file_name, " ");
}

}  // namespace

int kc_rpt_init(Kc_Report *rpt) {
  rpt->destinations = 0;
  rpt->file = nullptr;
  std::strcpy(rpt->file_name, " ");
  rpt->line_func = nullptr;
  rpt->line_list = nullptr;
  rpt->indent = 0;
  rpt->print_blank_lines = 1;
  return 0;
}

int kc_rpt_init_console(Kc_Report *rpt) {
  kc_rpt_init(rpt);
  rpt->destinations = KC_DEST_CONSOLE;
  return 0;
}

int kc_rpt_init_strlist(Kc_Report *rpt, Kc_StrList *list) {
  kc_rpt_init(rpt);
  rpt->destinations = KC_DEST_STRLIST;
  rpt->line_list = list;
  return 0;
}

int kc_rpt_open_file(Kc_Report *rpt, const char *path, int mode) {
  // The old state is discarded without closing, so a sink that still holds an open file must go
  // through kc_rpt_close first. After the reset no path can match, so the file is really opened.
  kc_rpt_init(rpt);
  return kc_rpt_set_destinations(rpt, KC_DEST_FILE, path, mode, nullptr);
}

int kc_rpt_close(Kc_Report *rpt) {
  if ((rpt->destinations & KC_DEST_FILE) && rpt->file) std::fclose(rpt->file);
  rpt->file = nullptr;
  return kc_rpt_init(rpt);
}

int kc_rpt_print_console(int (*describe)(Kc_Report *sink)) {
  Kc_Report rpt;
  kc_rpt_init_console(&rpt);
  int result = kc_rpt_print_line(&rpt, "");
  // If the blank line fails, describe is not called and that failure is the result.
  if (result == 0) result = describe(&rpt);
  kc_rpt_close(&rpt);
  return result;
}

int kc_rpt_set_destinations(Kc_Report *rpt, int flags, const char *path, int mode,
                            Kc_RptLineFunc func) {
  if (flags & KC_DEST_FILE) {
    const char *p = path ? path : "";
    // Asking again for the open path keeps the stream as it is and ignores mode; reopening with
    // mode 1 would wipe what was already written.
    bool same = (rpt->destinations & KC_DEST_FILE) && rpt->file && std::strcmp(rpt->file_name, p) == 0;
    if (!same) {
      // The old file is closed before the new request is checked, so a refused or failed open
      // leaves the sink without a file. The File flag may then still be set, which is why emit
      // also tests the pointer.
      close_file(rpt);
      if (mode != 0 && mode != 1) return post(KC_ERR_INVALID, __LINE__);
      // A path too long to keep whole cannot be compared later; refuse it.
      if (std::strlen(p) > KC_PATH_MAX || *p == '\0') return post(KC_ERR_INVALID, __LINE__);
      FILE *f = std::fopen(p, mode == 0 ? "a" : "w");
      if (!f) return post(KC_ERR_FILE_OPEN, __LINE__);
      rpt->file = f;
      std::strcpy(rpt->file_name, p);
    }
  } else {
    close_file(rpt);
  }
  if (flags & KC_DEST_FUNCTION) rpt->line_func = func;
  // Stored last, so the error returns above leave the old flags in place.
  rpt->destinations = flags;
  return 0;
}

int kc_rpt_get_file_name(const Kc_Report *rpt, char name[KC_RPT_NAME_MAX + 1]) {
  if ((rpt->destinations & KC_DEST_FILE) && rpt->file)
    kc_str_ncopy(name, rpt->file_name, KC_RPT_NAME_MAX);
  else
    std::strcpy(name, " ");
  return 0;
}

int kc_rpt_get_indent(const Kc_Report *rpt, int *indent) {
  *indent = rpt->indent;
  return 0;
}

int kc_rpt_get_destinations(const Kc_Report *rpt, int *flags) {
  *flags = rpt->destinations;
  return 0;
}

int kc_rpt_suppress_blank_lines(Kc_Report *rpt) {
  rpt->print_blank_lines = 0;
  return 0;
}

int kc_rpt_allow_blank_lines(Kc_Report *rpt) {
  rpt->print_blank_lines = 1;
  return 0;
}

int kc_rpt_set_indent(Kc_Report *rpt, int indent) {
  // Refusing negatives here keeps the indent usable as a count of blanks.
  if (indent < 0) return post(KC_ERR_INVALID, __LINE__);
  rpt->indent = indent;
  return 0;
}

int kc_rpt_print_line(Kc_Report *rpt, const char *text) { return emit(rpt, "", text, "\n"); }

// The empty end matters to console and file alone; a function or list still gets each call as a
// separate line.
int kc_rpt_print_raw(Kc_Report *rpt, const char *text) { return emit(rpt, "", text, ""); }

int kc_rpt_print_prefixed(Kc_Report *rpt, const char *text, const char *prefix) {
  // emit reads the prefix unconditionally, so null becomes an empty string here.
  return emit(rpt, prefix ? prefix : "", text, "\n");
}

int kc_rpt_print_blank_lines(Kc_Report *rpt, int n) {
  for (int i = 0; i < n; ++i) {
    if (kc_rpt_print_line(rpt, " ")) return 1;
  }
  return 0;
}

int kc_rpt_print_underlined(Kc_Report *rpt, const char *text, char ch) {
  if (kc_rpt_print_line(rpt, text)) return 1;
  char *rule = kc_str_dup(text);
  if (!rule) return 0;  // the title stands without its underline
  // Each byte of the copy is overwritten, so the rule is as long as the title: "Report" with '-'
  // gives "------".
  for (char *p = rule; *p; ++p) *p = ch;
  int result = kc_rpt_print_line(rpt, rule);
  kc_free(rule);
  return result;
}

int kc_rpt_print_centered(Kc_Report *rpt, const char *text, int width) {
  if (width < 1) return post(KC_ERR_INVALID, __LINE__);
  char *line = static_cast<char *>(kc_malloc(static_cast<size_t>(width) + 1));
  if (!line) return post(KC_ERR_NO_MEMORY, __LINE__);
  std::memset(line, ' ', static_cast<size_t>(width));
  line[width] = '\0';
  int len = kc_str_len(text);
  // Both halves round down: width 20 and length 6 start at 10 - 3 = 7. Text wider than the field
  // gives a negative start, which becomes 0, and the loop then cuts it at width.
  int start = width / 2 - len / 2;
  if (start < 0) start = 0;
  for (int i = 0; text[i] && start + i < width; ++i) line[start + i] = text[i];
  int result = kc_rpt_print_line(rpt, line);
  kc_free(line);
  return result;
}

int kc_rpt_print_file(Kc_Report *rpt, const char *path) {
  FILE *f = path ? std::fopen(path, "r") : nullptr;
  if (!f) return 0;
  char piece[1025];
  // fgets takes at most 1024 characters at a time, so a longer line is printed as several lines.
  while (std::fgets(piece, sizeof piece, f)) {
    kc_str_trim_trailing(piece, piece);
    kc_rpt_print_line(rpt, piece);
  }
  std::fclose(f);
  return 0;
}

namespace {
enum DetailStyle { kPlain, kCentered, kPrefixed };

int print_detail(Kc_Report *rpt, const Kc_Message *msg, DetailStyle style, int width,
                 const char *prefix) {
  Kc_StrArray lines;
  if (kc_mes_get_detail(msg, &lines)) return 1;
  int count = 0, result = kc_strar_get_count(&lines, &count);
  // The first failure ends the loop, but the array is still freed below; line points to an entry
  // of that array and is used only before then.
  for (int i = 0; i < count && result == 0; ++i) {
    const char *line = nullptr;
    if (kc_strar_get(&lines, i, &line)) {
      result = 1;
    } else if (style == kCentered) {
      result = kc_rpt_print_centered(rpt, line, width);
    } else if (style == kPrefixed) {
      result = kc_rpt_print_prefixed(rpt, line, prefix);
    } else {
      result = kc_rpt_print_line(rpt, line);
    }
  }
  kc_strar_free(&lines);
  return result;
}
}  // namespace

int kc_rpt_print_msg_detail(Kc_Report *rpt, const Kc_Message *msg) {
  return print_detail(rpt, msg, kPlain, 0, "");
}

int kc_rpt_print_msg_detail_centered(Kc_Report *rpt, const Kc_Message *msg, int width) {
  return print_detail(rpt, msg, kCentered, width, "");
}

int kc_rpt_print_msg_detail_prefixed(Kc_Report *rpt, const Kc_Message *msg, const char *prefix) {
  return print_detail(rpt, msg, kPrefixed, 0, prefix);
}

int kc_rpt_print_msg_summary(Kc_Report *rpt, const Kc_Message *msg) {
  char text[KC_MES_TEXT_MAX + 1];
  if (kc_mes_get_summary(msg, text)) return 1;
  return kc_rpt_print_line(rpt, text);
}

int kc_rpt_print_msg_summary_prefixed(Kc_Report *rpt, const Kc_Message *msg, const char *prefix) {
  char text[KC_MES_TEXT_MAX + 1];
  if (kc_mes_get_summary(msg, text)) return 1;
  return kc_rpt_print_prefixed(rpt, text, prefix);
}

namespace {
// Messages are large; build them on the heap.
Kc_Message *new_message(long id, const char *file) {
  Kc_Message *msg = static_cast<Kc_Message *>(kc_malloc(sizeof(Kc_Message)));
  if (!msg) {
    post(KC_ERR_NO_MEMORY, __LINE__);
    return nullptr;
  }
  kc_mes_init(msg, id, file);
  return msg;
}
}  // namespace

// The message exists only for this call: new_message has already posted the error when it returns
// null, and otherwise the record is freed whether or not printing worked.
int kc_rpt_print_msg_id_detail(Kc_Report *rpt, long id, const char *msg_file) {
  Kc_Message *msg = new_message(id, msg_file);
  if (!msg) return 1;
  int result = kc_rpt_print_msg_detail(rpt, msg);
  kc_free(msg);
  return result;
}

int kc_rpt_print_msg_id_summary(Kc_Report *rpt, long id, const char *msg_file) {
  Kc_Message *msg = new_message(id, msg_file);
  if (!msg) return 1;
  int result = kc_rpt_print_msg_summary(rpt, msg);
  kc_free(msg);
  return result;
}

int kc_rpt_describe(const Kc_Report *rpt, Kc_Report *sink) {
  if (kc_rpt_print_underlined(sink, "Report", '-')) return 1;
  int indent = 0;
  kc_rpt_get_indent(sink, &indent);
  // Moves the body 4 blanks in from the title; the sink's own indent is put back before returning,
  // also when the line fails.
  kc_rpt_set_indent(sink, indent + 4);
  char name[KC_RPT_NAME_MAX + 1];
  kc_rpt_get_file_name(rpt, name);
  char line[512];
  size_t at = static_cast<size_t>(kc_cfmt_snprintf(line, sizeof line, "Destination: "));
  auto add = [&](const char *piece) {
    // at is the write position. The test keeps sizeof line - at from wrapping round to a huge
    // size; once the buffer is full, further pieces are dropped.
    if (at < sizeof line) at += static_cast<size_t>(kc_cfmt_snprintf(line + at, sizeof line - at, "%s", piece));
  };
  if (rpt->destinations == 0) add(" (none), ");
  if (rpt->destinations & KC_DEST_CONSOLE) add("Console, ");
  if (rpt->destinations & KC_DEST_FILE) {
    // The text around the name takes 9 characters and the terminator 1, so 16 spare bytes hold
    // even a name of 128.
    char file[KC_RPT_NAME_MAX + 16];
    kc_cfmt_snprintf(file, sizeof file, "File (%s), ", name);
    add(file);
  }
  if (rpt->destinations & KC_DEST_FUNCTION) add("Function, ");
  if (rpt->destinations & KC_DEST_STRLIST) add("Kc_StrList, ");
  char tail[48];
  // A console sink with indent 0 reads "Destination: Console,  (indenting  0 chars)"; the number
  // is padded to two places.
  kc_cfmt_snprintf(tail, sizeof tail, " (indenting %2d chars)", rpt->indent);
  add(tail);
  int result = kc_rpt_print_line(sink, line);
  kc_rpt_set_indent(sink, indent);
  return result;
}

int kc_rpt_print(const Kc_Report *rpt) {
  Kc_Report con;
  kc_rpt_init_console(&con);
  int result = kc_rpt_print_line(&con, "");
  if (result == 0) result = kc_rpt_describe(rpt, &con);
  // The console sink has no file, so closing it only resets the record and leaves standard output
  // open.
  kc_rpt_close(&con);
  return result;
}
