#pragma once
/*
 * The engine core: the analysis engine's process-wide state and lifecycle.
 * It locates the three message files, applies the engine settings from a
 * configuration table (echoing what it applied), builds the GD&T model of
 * every part under the node attached to the host adapter, and tears it all
 * down again. One analysis runs at a time, on the caller's thread.
 *
 * Run order: attach the node (CKcHostAdapter), kc_core_find_message_files,
 * kc_core_init, report on kc_core_get_parts, kc_core_terminate, detach.
 * Either of the first two failing leaves an error posted and returns 1; the
 * caller reports that and does not analyse.
 *
 * A part that cannot be built, linked or analysed is no failure of the
 * model build: it is listed in host order all the same, carrying why and
 * the errors it posted (kc_part_get_failure), so that the report says it was
 * not checked. Only a part that cannot even be recorded (memory) makes the
 * build return 1, after the other parts are built.
 */
#include "kc_handle.h"

struct Kc_PtrList;
struct Kc_Report;
struct Kc_UserConfig;

// Message files, in lookup order.
#define KC_ERROR_MSG_FILE "kc_error.msg"
#define KC_RULES_MSG_FILE "kc_rules.msg"
#define KC_REPORT_MSG_FILE "kc_rpts.msg"

// kc_error.msg ids of a message file that is found nowhere, or that holds
// no message (token 1: the file).
#define KC_CORE_ERR_MSG_FILE_MISSING 38
#define KC_CORE_ERR_MSG_FILE_MALFORMED 39

// 1 with error 38 or 39 when a message file is missing or holds no message;
// the lists, settings and message system are set up all the same.
int kc_core_find_message_files(void);
int kc_core_init(const Kc_UserConfig *settings);
int kc_core_init_defaults(void);
int kc_core_reset_settings(void);
int kc_core_load_settings(const Kc_UserConfig *settings);
int kc_core_build_model(void);
int kc_core_add_part(const Kc_Handle *handle);
int kc_core_free_parts(void);
int kc_core_rebuild_part(const Kc_Handle *handle);
int kc_core_terminate(void);

int kc_core_get_parts(Kc_PtrList **list, int *count);
// Visits every feature of every part (kc_part_get_all_features order), then
// every tolerance of those features, in part order; visit answers 0 to go on,
// 1 on failure (the walk fails) or 2 to stop there.
struct Kc_Feature;
struct Kc_Tolerance;
int kc_core_visit_features(int (*visit)(Kc_Feature *f, void *context), void *context);
int kc_core_visit_tolerances(int (*visit)(Kc_Tolerance *tol, void *context), void *context);
int kc_core_get_aux_list(Kc_PtrList **list, int *count);
int kc_core_get_settings(Kc_UserConfig **settings);
int kc_core_get_error_msg_file(char **path);
int kc_core_get_rules_msg_file(char **path);
int kc_core_get_report_msg_file(char **path);
int kc_core_get_version(char name[21], char version[32], int *major, int *minor, char extra[21]);
int kc_core_describe(Kc_Report *rpt);
int kc_core_print(void);
int kc_core_use_callout_values(void);
int kc_core_use_statistical_values(void);
int kc_core_noop(void);
