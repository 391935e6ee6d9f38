#pragma once
/*
 * The process-wide message queue through which rules hand their findings to
 * the report: Kc_Message records held by value, oldest first. Capacity 5
 * after kc_mesqu_init, growing by 5 records; a push before init works.
 * Set up and released by kc_msgsys_init and kc_msgsys_terminate (kc_err.h).
 */
struct Kc_Message;
struct Kc_Report;

int kc_mesqu_push(const Kc_Message *msg);
int kc_mesqu_clear(void);
int kc_mesqu_print_flush(void);
int kc_mesqu_describe_flush(Kc_Report *sink);
int kc_mesqu_print_all(void);
int kc_mesqu_describe_all(Kc_Report *sink);
int kc_mesqu_free(void);
// Empty queue: found 0 and out untouched; else the oldest is moved out.
int kc_mesqu_pop(Kc_Message *out, int *found);
int kc_mesqu_get_count(int *count);
int kc_mesqu_init(void);
// Removes every queued message with this id, keeping the others' order.
int kc_mesqu_purge_id(long id);
