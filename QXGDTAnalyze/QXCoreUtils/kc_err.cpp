/*
 * Starts and ends the message system and wraps a message with its place of origin as an error
 * record. The record functions hand code, token and text work to the embedded message, so only the
 * location is handled here. Start-up must run in its written order because the error queue reads
 * the path kept here.
 */
#include "kc_cfmt.h"
#include "kc_err.h"

#include <cstdio>
#include <cstring>

#include "kc_errqu.h"
#include "kc_mesqu.h"
#include "kc_rpt.h"
#include "kc_strar.h"

namespace {
char g_error_file[KC_PATH_MAX + 1];  // path of kc_error.msg, empty until init
}

const char *kc_msgsys_error_file(void) { return g_error_file; }

int kc_msgsys_init(const char *error_message_path) {
  const char *p = error_message_path ? error_message_path : "";
  if (std::strlen(p) > KC_PATH_MAX) {
    kc_errqu_post(KC_ERR_INVALID, __FILE__, __LINE__, "");
    return 1;
  }
  // Copied before the queues are set up: kc_errqu_init posts when it fails, and that post takes
  // its message file from g_error_file.
  kc_str_ncopy(g_error_file, p, KC_PATH_MAX);
  if (kc_errqu_init()) return 1;
  return kc_mesqu_init();
}

int kc_msgsys_terminate(void) {
  // The kept path is not cleared, so a later post still names the same message file.
  kc_mesqu_free();
  kc_errqu_free();
  return 0;
}

int kc_err_init(Kc_Error *error, long code, const char *message_file, const char *location) {
  kc_mes_init(&error->message, code, message_file);
  kc_str_ncopy(error->location, location ? location : "", KC_ERR_LOCATION_MAX);
  return 0;
}

int kc_err_set_token(Kc_Error *error, int n, const char *text) {
  return kc_mes_set_token(&error->message, n, text);
}

int kc_err_get_code(const Kc_Error *error, long *code) { return kc_mes_get_id(&error->message, code); }

int kc_err_get_location(const Kc_Error *error, char text[KC_ERR_LOCATION_MAX + 1]) {
  kc_str_ncopy(text, error->location, KC_ERR_LOCATION_MAX);
  return 0;
}

int kc_err_get_summary(const Kc_Error *error, char text[KC_MES_TEXT_MAX + 1]) {
  return kc_mes_get_summary(&error->message, text);
}

int kc_err_get_text(const Kc_Error *error, char text[KC_MES_TEXT_MAX + 1]) {
  return kc_err_get_summary(error, text);
}

int kc_err_get_detail(const Kc_Error *error, Kc_StrArray *out) {
  return kc_mes_get_detail(&error->message, out);
}

int kc_err_describe(const Kc_Error *error, Kc_Report *sink) {
  char line[KC_ERR_LOCATION_MAX + 48];
  kc_cfmt_snprintf(line, sizeof line, "Error %ld at %s", error->message.id, error->location);
  if (kc_rpt_print_line(sink, line)) return 1;
  // The message body sits 4 columns deeper than its heading. The old indent is put back even when
  // printing fails, since the sink is the caller's.
  int indent = 0;
  kc_rpt_get_indent(sink, &indent);
  kc_rpt_set_indent(sink, indent + 4);
  int result = kc_rpt_print_msg_summary(sink, &error->message);
  if (result == 0) result = kc_rpt_print_msg_detail(sink, &error->message);
  kc_rpt_set_indent(sink, indent);
  return result;
}

int kc_err_print(const Kc_Error *error) {
  Kc_Report rpt;
  kc_rpt_init_console(&rpt);
  int result = kc_rpt_print_line(&rpt, "");
  if (result == 0) result = kc_err_describe(error, &rpt);
  kc_rpt_close(&rpt);
  return result;
}
