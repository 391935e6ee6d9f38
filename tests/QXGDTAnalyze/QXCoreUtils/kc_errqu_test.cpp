/*
 * Drives the engine's error queue from posting to reading: a post records a code, a source
 * location and an optional token, pops return the oldest first, and descriptions look the code up
 * in a message catalogue. Queue, catalogue and line-number switch are shared by the process, so a
 * test reads out what it posted or restores what it switched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kc_err.h"
#include "kc_errqu.h"
#include "kc_mesqu.h"
#include "kc_test_util.h"
#include "qxtest/paths.h"

namespace {

using kctest::Capture;
using kctest::TakeErrors;

class ErrorQueueTest : public kctest::EngineTest {};

// The name starts after the last slash or backslash, whichever comes later. A path ending in a
// separator leaves an empty name, giving "1@(797)".
TEST_F(ErrorQueueTest, LocationIsFileNameAfterLastSeparator) {
  struct Case { const char *path; int lines; const char *expected; } cases[] = {
      {"C:\\src\\engine/utils\\kc_vec.c", 1, "1@kc_vec.c(797)"},
      {"/a/b/kc_line.c", 0, "1@kc_line.c"},
      {"plain.c", 1, "1@plain.c(797)"},
      {"dir/", 1, "1@(797)"},
  };
  for (const Case &c : cases) {
    c.lines ? kc_errqu_lines_on() : kc_errqu_lines_off();
    ASSERT_EQ(0, kc_errqu_post(1, c.path, 797, ""));
    EXPECT_EQ((std::vector<std::string>{c.expected}), TakeErrors()) << c.path;
  }
  // Other tests expect line numbers in their locations, so the switch goes back on.
  kc_errqu_lines_on();
}

TEST_F(ErrorQueueTest, BlankTokenIsNotStored) {
  Kc_Error *e = new Kc_Error;
  int found = 0;
  kc_errqu_post(5, "x.c", 1, "   ");
  kc_errqu_post(5, "x.c", 2, "abc");
  kc_errqu_pop(e, &found);
  EXPECT_STREQ("", e->message.tokens[0]);
  kc_errqu_pop(e, &found);
  EXPECT_STREQ("abc", e->message.tokens[0]);
  delete e;
}

TEST_F(ErrorQueueTest, QueueIsFirstInFirstOutAcrossGrowth) {
  for (int code = 1; code <= 12; ++code) kc_errqu_post(code, "q.c", code, "");
  int count = 0;
  kc_errqu_get_count(&count);
  EXPECT_EQ(12, count);
  std::vector<long> codes = kctest::TakeErrorCodes();
  EXPECT_EQ((std::vector<long>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), codes);
  Kc_Error *e = new Kc_Error;
  e->message.id = 42;
  int found = 1;
  // Popping an empty queue is not an error: it returns 0, clears found and leaves the record
  // alone, so the 42 survives.
  EXPECT_EQ(0, kc_errqu_pop(e, &found));
  EXPECT_EQ(0, found);
  EXPECT_EQ(42, e->message.id);
  delete e;
}

// Posting must work even after the message system has shut down, so errors from that phase are not
// lost.
TEST_F(ErrorQueueTest, PostAfterTerminateGrowsFromNothing) {
  kc_msgsys_terminate();
  kc_errqu_post(11, "m.c", 3, "");
  EXPECT_EQ((std::vector<std::string>{"11@m.c(3)"}), TakeErrors());
}

// The first description leaves the record queued; the flushing one prints it without the leading
// blank line and empties the queue, as the final zero count shows.
TEST_F(ErrorQueueTest, DescribeUsesTheErrorCatalogue) {
  std::string path = qxtest::DataPath("kc_error.msg");
  ASSERT_EQ(0, kc_msgsys_init(path.c_str()));
  kc_errqu_post(37, "rpt.c", 9, "");
  Capture all;
  ASSERT_EQ(0, kc_errqu_describe_all(all.Sink()));
  EXPECT_EQ((std::vector<std::string>{"", "1 Errors in Queue", "Error 37 at rpt.c(9)",
                                      "    File could not be opened",
                                      "    A file could not be opened."}),
            all.Lines());
  Capture flush;
  ASSERT_EQ(0, kc_errqu_describe_flush(flush.Sink()));
  EXPECT_EQ("1 Errors in Queue", flush.Lines()[0]);
  EXPECT_EQ(4u, flush.Lines().size());
  Capture empty;
  kc_errqu_describe_flush(empty.Sink());
  EXPECT_EQ((std::vector<std::string>{"0 Errors in Queue"}), empty.Lines());
}

// Without a readable catalogue the summary falls back to a fixed text, while code and location
// still read back from the record.
TEST_F(ErrorQueueTest, RecordsBeforeInitReadAsUnreadableFile) {
  kc_msgsys_terminate();
  kc_msgsys_init("");
  kc_errqu_post(1, "a.c", 1, "");
  Kc_Error *e = new Kc_Error;
  int found = 0;
  kc_errqu_pop(e, &found);
  char text[KC_MES_TEXT_MAX + 1];
  kc_err_get_summary(e, text);
  EXPECT_STREQ("(Message file could not be read)", text);
  long code = 0;
  kc_err_get_code(e, &code);
  EXPECT_EQ(1, code);
  kc_err_get_location(e, text);
  EXPECT_STREQ("a.c(1)", text);
  delete e;
}

// kc_free returns null for null and real pointers alike, so a caller can free and clear a pointer
// in one assignment.
TEST_F(ErrorQueueTest, MemoryWrappers) {
  EXPECT_EQ(nullptr, kc_malloc(0));
  EXPECT_EQ(nullptr, kc_free(nullptr));
  void *p = kc_malloc(16);
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(nullptr, kc_free(p));
}

TEST_F(ErrorQueueTest, MessageSystemStartsBothQueues) {
  ASSERT_EQ(0, kc_msgsys_init("kc_error.msg"));
  int count = -1;
  kc_mesqu_get_count(&count);
  EXPECT_EQ(0, count);
  // One character over the limit is refused with code 1, and that error can still be read from the
  // queue.
  std::string too_long(KC_PATH_MAX + 1, 'p');
  EXPECT_EQ(1, kc_msgsys_init(too_long.c_str()));
  EXPECT_EQ((std::vector<long>{1}), kctest::TakeErrorCodes());
  EXPECT_EQ(0, kc_msgsys_terminate());
}

}  // namespace
