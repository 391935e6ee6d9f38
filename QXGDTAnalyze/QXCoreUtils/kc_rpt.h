#pragma once
/*
 * Kc_Report: the engine's one text sink. Every line goes, in this order, to
 * each destination whose flag is set: the console (standard output), an open
 * file, a line function, a Kc_StrList (which copies it). The sink puts its
 * indent in blanks before every line and can drop blank lines.
 *
 * The record lives in caller storage. The line list and line function belong
 * to the caller and must outlive their use. kc_rpt_close closes a file the
 * sink opened and resets it; kc_rpt_init does not close a file.
 * Describe operations never open or close the sink they are given and
 * restore any indent they change.
 */
#include <cstdio>

#include "kc_str.h"

struct Kc_Message;
struct Kc_StrList;

enum KC_DEST_FLAGS {
  KC_DEST_CONSOLE = 1,
  KC_DEST_FILE = 2,
  KC_DEST_FUNCTION = 4,
  KC_DEST_STRLIST = 8
};

// Receives each line of the Function destination, without line end.
typedef void (*Kc_RptLineFunc)(const char *line);

#define KC_RPT_NAME_MAX 128

struct Kc_Report {
  int destinations;                  // KC_DEST_FLAGS; 0: lines go nowhere
  FILE *file;                        // open file of the File destination
  char file_name[KC_PATH_MAX + 1];   // its path whole; " " when none is open
  Kc_RptLineFunc line_func;          // Function destination
  Kc_StrList *line_list;             // Kc_StrList destination, not owned
  int indent;                        // blanks before every line, 0 or more
  int print_blank_lines;             // 0: blank texts are dropped
};

int kc_rpt_init_console(Kc_Report *rpt);
// Resets the sink and opens path: mode 0 appends, 1 replaces. Error 37 when
// the file cannot be opened (the sink then has no file).
int kc_rpt_open_file(Kc_Report *rpt, const char *path, int mode);
int kc_rpt_close(Kc_Report *rpt);
// Writes a blank line, then whatever describe writes, to a console sink of
// its own; the first failure is the result.
int kc_rpt_print_console(int (*describe)(Kc_Report *sink));
int kc_rpt_print(const Kc_Report *rpt);
int kc_rpt_describe(const Kc_Report *rpt, Kc_Report *sink);
// The open file's path (cut to 128 characters), else " ".
int kc_rpt_get_file_name(const Kc_Report *rpt, char name[KC_RPT_NAME_MAX + 1]);
int kc_rpt_get_indent(const Kc_Report *rpt, int *indent);
int kc_rpt_get_destinations(const Kc_Report *rpt, int *flags);
int kc_rpt_init(Kc_Report *rpt);
int kc_rpt_suppress_blank_lines(Kc_Report *rpt);
int kc_rpt_allow_blank_lines(Kc_Report *rpt);
// Sets the destinations; with File, opens path (mode 0 "a", 1 "w") unless
// that very path is already open. Bad mode: error 1; open failure: error 37;
// the flags then stay as they were.
int kc_rpt_set_destinations(Kc_Report *rpt, int flags, const char *path, int mode,
                            Kc_RptLineFunc func);
// Negative indent: error 1, unchanged.
int kc_rpt_set_indent(Kc_Report *rpt, int indent);
int kc_rpt_print_blank_lines(Kc_Report *rpt, int n);
int kc_rpt_init_strlist(Kc_Report *rpt, Kc_StrList *list);
int kc_rpt_print_line(Kc_Report *rpt, const char *text);
int kc_rpt_print_prefixed(Kc_Report *rpt, const char *text, const char *prefix);
// As print_line, without a line end on console and file.
int kc_rpt_print_raw(Kc_Report *rpt, const char *text);
int kc_rpt_print_underlined(Kc_Report *rpt, const char *text, char ch);
// Width below 1: error 1.
int kc_rpt_print_centered(Kc_Report *rpt, const char *text, int width);
// Every line of a text file, trailing blanks removed; a missing file prints
// nothing and succeeds.
int kc_rpt_print_file(Kc_Report *rpt, const char *path);
int kc_rpt_print_msg_detail(Kc_Report *rpt, const Kc_Message *msg);
int kc_rpt_print_msg_detail_centered(Kc_Report *rpt, const Kc_Message *msg, int width);
int kc_rpt_print_msg_detail_prefixed(Kc_Report *rpt, const Kc_Message *msg, const char *prefix);
int kc_rpt_print_msg_summary(Kc_Report *rpt, const Kc_Message *msg);
int kc_rpt_print_msg_summary_prefixed(Kc_Report *rpt, const Kc_Message *msg, const char *prefix);
int kc_rpt_print_msg_id_detail(Kc_Report *rpt, long id, const char *msg_file);
int kc_rpt_print_msg_id_summary(Kc_Report *rpt, long id, const char *msg_file);

// Console dumps of one object through its describe operation.
namespace kcrpt {

// An empty line, then describe's lines; describe's result, or 1 when the
// empty line or the close fails.
template <class T>
int PrintOnConsole(const T *obj, int (*describe)(const T *, Kc_Report *)) {
  Kc_Report rpt;
  if (kc_rpt_init_console(&rpt)) return 1;
  int rc = kc_rpt_print_line(&rpt, "");
  if (!rc) rc = describe(obj, &rpt);
  if (kc_rpt_close(&rpt)) rc = 1;
  return rc;
}

// One blank line always, then describe's lines; 1 when either fails.
template <class T>
int PrintOnConsoleAfterBlank(const T *obj, int (*describe)(const T *, Kc_Report *)) {
  Kc_Report rpt;
  if (kc_rpt_init_console(&rpt)) return 1;
  const int r = kc_rpt_print_blank_lines(&rpt, 1) || describe(obj, &rpt);
  kc_rpt_close(&rpt);
  return r;
}

}  // namespace kcrpt
