#pragma once
/*
 * Kc_Input: the engine's line source, reading from exactly one of the
 * console, a text file, a line function or a Kc_StrList. Lines keep their
 * newline; a line buffer holds KC_INPUT_LINE_SIZE characters (256 of text, a
 * newline, the terminator); longer lines arrive in pieces.
 *
 * The record lives in caller storage; kc_input_close closes a file it opened
 * and resets it; kc_input_init does not close a file. The source list belongs
 * to the caller.
 */
#include <cstdio>

#include "kc_str.h"

struct Kc_Report;
struct Kc_StrList;

#define KC_INPUT_LINE_MAX 256
#define KC_INPUT_LINE_SIZE (KC_INPUT_LINE_MAX + 2)
#define KC_INPUT_NAME_MAX 128
#define KC_INPUT_MARKER_MAX 12

// Fills buffer (KC_INPUT_LINE_SIZE characters) with the next line and
// returns non-null, or returns null at the end of input.
typedef char *(*Kc_InputLineFunc)(char *buffer);

struct Kc_Input {
  int kind;                             // 0 none, or one KC_DEST_FLAGS value
  FILE *file;                           // open file of kind File
  char file_name[KC_PATH_MAX + 1];      // its path; empty when none
  Kc_InputLineFunc line_func;           // kind Function
  const Kc_StrList *source_list;        // kind Kc_StrList, not owned
  int line_count;                       // list size when it was opened
  int next_line;                        // index of the next list string
  int strip_comments;                   // 1 while a marker is set
  char comment_marker[KC_INPUT_MARKER_MAX + 1];
};

int kc_input_close(Kc_Input *in);
int kc_input_print(const Kc_Input *in);
int kc_input_describe(const Kc_Input *in, Kc_Report *sink);
// Error 37 when path cannot be opened (kind stays 0).
int kc_input_open_file(Kc_Input *in, const char *path);
int kc_input_get_kind(const Kc_Input *in, int *kind);
// The open file's path (cut to 128 characters), else "".
int kc_input_get_file_name(const Kc_Input *in, char name[KC_INPUT_NAME_MAX + 1]);
int kc_input_keep_blank_lines(Kc_Input *in);
int kc_input_set_comment_marker(Kc_Input *in, const char *marker);
int kc_input_clear_comment_marker(Kc_Input *in);
int kc_input_init(Kc_Input *in);
int kc_input_read_line(Kc_Input *in, char line[KC_INPUT_LINE_SIZE], int *eof);
// Lines up to one ending in ';', joined with single spaces, as a heap text
// (released with kc_free); null with eof 1 when nothing was gathered.
int kc_input_read_statement(Kc_Input *in, char **text, int *eof);
int kc_input_read_line_trimmed(Kc_Input *in, char line[KC_INPUT_LINE_SIZE], int *eof);
int kc_input_skip_to(Kc_Input *in, const char *text, int *eof);
int kc_input_find_line(Kc_Input *in, const char *text, char line[KC_INPUT_LINE_SIZE], int *eof);
// Kind 1 console, 2 file (path), 4 function; others: error 1.
int kc_input_set_source(Kc_Input *in, int kind, const char *path, Kc_InputLineFunc func);
int kc_input_open_strlist(Kc_Input *in, const Kc_StrList *list);
int kc_input_skip_lines(Kc_Input *in, int n, int *eof);
int kc_input_copy_to_report(Kc_Input *in, Kc_Report *rpt);
int kc_input_copy_raw_to_report(Kc_Input *in, Kc_Report *rpt);
