#pragma once
/*
 * Numbered messages read from message files.
 *
 * A Kc_Message names a message by id and file and carries 250 tokens that
 * fill the %T placeholders of its lines. It holds no text of its own: the
 * summary and detail lines are read from the file on every request, with
 * fixed fallback texts when the file or the entry is missing.
 *
 * File format, by the first character of each line (read in pieces of at
 * most 256 characters): '#' opens an entry whose id is the first word
 * (strtol base 0), '*' is a summary line, '&' a detail line, anything else
 * is ignored.
 */
#include "kc_str.h"

struct Kc_Report;
struct Kc_StrArray;

#define KC_MES_TOKEN_COUNT 250
#define KC_MES_TEXT_MAX 128

struct Kc_Message {
  long id;                                         // message id in its file
  char message_file[KC_PATH_MAX + 1];              // path of the message file
  char tokens[KC_MES_TOKEN_COUNT][KC_MES_TEXT_MAX + 1];  // token n at [n - 1]
};

// found 1 when the file holds an entry line for the id; an unreadable file
// gives found 0 and result 0.
int kc_mes_exists(const Kc_Message *msg, int *found);
int kc_mes_print(const Kc_Message *msg);
int kc_mes_describe(const Kc_Message *msg, Kc_Report *sink);
// Initialises out and fills it with the detail lines or one fallback line;
// the caller frees it with kc_strar_free.
int kc_mes_get_detail(const Kc_Message *msg, Kc_StrArray *out);
int kc_mes_get_id(const Kc_Message *msg, long *id);
int kc_mes_get_summary(const Kc_Message *msg, char text[KC_MES_TEXT_MAX + 1]);
// Token n (1..250), else error 1.
int kc_mes_get_token(const Kc_Message *msg, int n, char text[KC_MES_TEXT_MAX + 1]);
// Id, path and empty tokens; never fails. A path longer than KC_PATH_MAX is
// not kept (the message then reads as from an unreadable file).
int kc_mes_init(Kc_Message *msg, long id, const char *path);
// Token n = text cut to 128 characters; n outside 1..250: error 1, unchanged.
int kc_mes_set_token(Kc_Message *msg, int n, const char *text);
// Replaces the placeholders of line (an array of 129) in place.
int kc_mes_substitute_tokens(const Kc_Message *msg, char line[KC_MES_TEXT_MAX + 1]);
// Token n = summary of message id of that file, read with empty tokens.
int kc_mes_set_token_from_summary(Kc_Message *msg, int n, long id, const char *path);
