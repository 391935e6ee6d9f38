/*
 * Keeps queued messages in one process-wide heap array with the oldest record at index 0. A push
 * copies a record to the end and grows the array when it is full; a pop copies the first record
 * out and shifts the rest down. Purging by id and the flushing report are built on popping, while
 * the other report reads the records in place and leaves them queued. The shared state has no
 * lock, so calls from several threads need ordering from outside.
 */
#include "kc_cfmt.h"
#include "kc_mesqu.h"

#include <cstdio>
#include <cstring>

#include "kc_errqu.h"
#include "kc_mes.h"
#include "kc_rpt.h"

namespace {
constexpr int kGrowRecords = 5;

struct MessageQueue {
  int count;
  int capacity;
  Kc_Message *records;
};

MessageQueue kc_message_queue;  // zero at load: a push before init works

int post(int code, int line) {
  kc_errqu_post(code, __FILE__, line, "");
  return 1;
}
}  // namespace

int kc_mesqu_init(void) {
  // Releases an earlier array first, so a second init drops the queued messages rather than
  // leaking them, and count and capacity are 0 if the allocation fails.
  kc_mesqu_free();
  kc_message_queue.records = static_cast<Kc_Message *>(kc_malloc(sizeof(Kc_Message) * kGrowRecords));
  if (!kc_message_queue.records) return post(KC_ERR_NO_MEMORY, __LINE__);
  kc_message_queue.capacity = kGrowRecords;
  return 0;
}

int kc_mesqu_push(const Kc_Message *msg) {
  // Also true before init, when both are 0 and the array is null, so the first push allocates 5
  // records. Later, 5 of 5 grows to 10.
  if (kc_message_queue.count == kc_message_queue.capacity) {
    size_t bytes = sizeof(Kc_Message) * static_cast<size_t>(kc_message_queue.capacity + kGrowRecords);
    // Held apart so that a failed call does not overwrite the queue's only pointer to its records.
    void *grown = kc_realloc(kc_message_queue.records, bytes);
    if (!grown) return post(KC_ERR_NO_MEMORY, __LINE__);
    kc_message_queue.records = static_cast<Kc_Message *>(grown);
    kc_message_queue.capacity += kGrowRecords;
  }
  std::memcpy(&kc_message_queue.records[kc_message_queue.count], msg, sizeof(Kc_Message));
  kc_message_queue.count++;
  return 0;
}

int kc_mesqu_clear(void) {
  // The array and its capacity stay for reuse; the count alone decides which records are live.
  kc_message_queue.count = 0;
  return 0;
}

int kc_mesqu_free(void) {
  kc_message_queue.records = static_cast<Kc_Message *>(kc_free(kc_message_queue.records));
  kc_message_queue.count = 0;
  kc_message_queue.capacity = 0;
  return 0;
}

int kc_mesqu_pop(Kc_Message *out, int *found) {
  if (kc_message_queue.count == 0) {
    *found = 0;
    return 0;
  }
  std::memcpy(out, &kc_message_queue.records[0], sizeof(Kc_Message));
  // Source and target overlap, hence memmove. With 3 queued, 2 records move down; with 1 the size
  // is 0.
  std::memmove(&kc_message_queue.records[0], &kc_message_queue.records[1],
               sizeof(Kc_Message) * static_cast<size_t>(kc_message_queue.count - 1));
  kc_message_queue.count--;
  *found = 1;
  return 0;
}

int kc_mesqu_get_count(int *count) {
  *count = kc_message_queue.count;
  return 0;
}

int kc_mesqu_purge_id(long id) {
  int n = kc_message_queue.count;
  if (n == 0) return 0;
  // The tokens alone take 250 * 129 = 32250 bytes, so the scratch record goes on the heap, not the
  // stack.
  Kc_Message *msg = static_cast<Kc_Message *>(kc_malloc(sizeof(Kc_Message)));
  if (!msg) return post(KC_ERR_NO_MEMORY, __LINE__);
  int result = 0;
  // One full turn over the original n records: each is popped and, unless its id matches, pushed
  // to the back. Purging 2 from 1 2 3 passes through 2 3 1 and 3 1 to 1 3.
  for (int i = 0; i < n; ++i) {
    int found = 0;
    kc_mesqu_pop(msg, &found);
    if (!found) {
      result = post(KC_ERR_UNEXPECTED, __LINE__);
      break;
    }
    // Popping made room, so pushing back cannot need to grow.
    if (msg->id != id && kc_mesqu_push(msg)) {
      result = 1;
      break;
    }
  }
  kc_free(msg);
  return result;
}

int kc_mesqu_describe_flush(Kc_Report *sink) {
  char line[64];
  kc_cfmt_snprintf(line, sizeof line, " %d Messages in Queue", kc_message_queue.count);
  if (kc_rpt_print_line(sink, line)) return 1;
  Kc_Message *msg = static_cast<Kc_Message *>(kc_malloc(sizeof(Kc_Message)));
  if (!msg) return post(KC_ERR_NO_MEMORY, __LINE__);
  int result = 0;
  for (;;) {
    int found = 0;
    // The message leaves the queue before it is described, so if the report fails this one is gone
    // and the later ones stay queued.
    kc_mesqu_pop(msg, &found);
    if (!found) break;
    if (kc_mes_describe(msg, sink)) {
      result = 1;
      break;
    }
  }
  kc_free(msg);
  return result;
}

int kc_mesqu_describe_all(Kc_Report *sink) {
  char line[64];
  if (kc_rpt_print_line(sink, "")) return 1;
  kc_cfmt_snprintf(line, sizeof line, "%d Messages in Queue", kc_message_queue.count);
  if (kc_rpt_print_line(sink, line)) return 1;
  for (int i = 0; i < kc_message_queue.count; ++i) {
    if (kc_mes_describe(&kc_message_queue.records[i], sink)) return 1;
  }
  return 0;
}

int kc_mesqu_print_flush(void) { return kc_rpt_print_console(kc_mesqu_describe_flush); }
int kc_mesqu_print_all(void) { return kc_rpt_print_console(kc_mesqu_describe_all); }
