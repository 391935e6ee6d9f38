#pragma once
/*
 * Error records and the start and end of the engine's message system.
 *
 * A Kc_Error is a message of "kc_error.msg" (id = the error code) plus the
 * place it was posted. It is a plain value record, copied whole into and out
 * of the error queue (kc_errqu.h).
 */
#include "kc_mes.h"

struct Kc_Report;
struct Kc_StrArray;

#define KC_ERR_LOCATION_MAX 128

struct Kc_Error {
  Kc_Message message;                       // id = code, file = kc_error.msg
  char location[KC_ERR_LOCATION_MAX + 1];   // "file(line)" or "file"
};

int kc_err_print(const Kc_Error *error);
int kc_err_describe(const Kc_Error *error, Kc_Report *sink);
// Initialises out with the detail lines; the caller frees it.
int kc_err_get_detail(const Kc_Error *error, Kc_StrArray *out);
int kc_err_get_code(const Kc_Error *error, long *code);
int kc_err_get_location(const Kc_Error *error, char text[KC_ERR_LOCATION_MAX + 1]);
int kc_err_get_summary(const Kc_Error *error, char text[KC_MES_TEXT_MAX + 1]);
int kc_err_get_text(const Kc_Error *error, char text[KC_MES_TEXT_MAX + 1]);
int kc_err_init(Kc_Error *error, long code, const char *message_file, const char *location);
int kc_err_set_token(Kc_Error *error, int n, const char *text);

// Keeps the path of "kc_error.msg", then sets up the error and message
// queues; stops at the first failure. A path longer than KC_PATH_MAX is
// error 1 and nothing is set up.
int kc_msgsys_init(const char *error_message_path);
// Frees the message queue, then the error queue; returns 0.
int kc_msgsys_terminate(void);
// The path kept by kc_msgsys_init (empty before it).
const char *kc_msgsys_error_file(void);
