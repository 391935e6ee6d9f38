/*
 * Exercises the message queue, the string queue and the string array through their C interfaces.
 * The message queue is one global object, so its fixture initialises and frees it around each
 * test, while the other two fixtures each own their structure as a member. Text handed out by the
 * string queue and the index map from wrapping belong to the caller and are released with kc_free.
 * Failing calls leave error codes that a test collects with TakeErrorCodes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kc_mes.h"
#include "kc_mesqu.h"
#include "kc_strar.h"
#include "kc_strqu.h"
#include "kc_test_util.h"

namespace {

using kctest::Capture;
using kctest::TakeErrorCodes;

// One message object, msg_, is reused for pushing and popping. The queue therefore has to keep its
// own copy of each message, or the ids would all read as the last one.
class MessageQueueTest : public kctest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    kc_mesqu_init();
    msg_ = new Kc_Message;
  }
  void TearDown() override {
    delete msg_;
    kc_mesqu_free();
    EngineTest::TearDown();
  }
  void Push(std::initializer_list<long> ids) {
    for (long id : ids) {
      kc_mes_init(msg_, id, "");
      ASSERT_EQ(0, kc_mesqu_push(msg_));
    }
  }
  // Pops until the queue reports nothing left and returns the ids oldest first. The queue is empty
  // afterwards, which lets the purge cases run one after another in a single test.
  std::vector<long> Drain() {
    std::vector<long> ids;
    for (;;) {
      int found = 0;
      kc_mesqu_pop(msg_, &found);
      if (!found) return ids;
      ids.push_back(msg_->id);
    }
  }
  Kc_Message *msg_ = nullptr;
};

// Purging 10 from 10, 20, 10, 30 removes both matches, 99 matches nothing, and 30 covers the last
// position.
TEST_F(MessageQueueTest, PurgeRemovesEveryMessageOfTheIdKeepingOrder) {
  struct Case { long purge; std::vector<long> left; } cases[] = {
      {10, {20, 30}}, {99, {10, 20, 10, 30}}, {30, {10, 20, 10}}};
  for (const Case &c : cases) {
    Push({10, 20, 10, 30});
    ASSERT_EQ(0, kc_mesqu_purge_id(c.purge));
    EXPECT_EQ(c.left, Drain()) << "purge " << c.purge;
  }
}

TEST_F(MessageQueueTest, GrowsPastFiveAndPopsOldestFirst) {
  Push({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  int count = 0;
  kc_mesqu_get_count(&count);
  EXPECT_EQ(11, count);
  EXPECT_EQ((std::vector<long>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), Drain());
  // The id 77 is a marker: a pop from an empty queue succeeds, sets found to 0 and must leave the
  // message alone.
  kc_mes_init(msg_, 77, "");
  int found = 1;
  EXPECT_EQ(0, kc_mesqu_pop(msg_, &found));
  EXPECT_EQ(0, found);
  EXPECT_EQ(77, msg_->id);  // untouched
}

TEST_F(MessageQueueTest, PushBeforeInitGrowsFromNothing) {
  // Undoes the init done in SetUp. The first push then has to allocate storage by itself, and
  // TearDown can free it as usual.
  kc_mesqu_free();
  Push({4});
  EXPECT_EQ((std::vector<long>{4}), Drain());
}

TEST_F(MessageQueueTest, DescribeCountLines) {
  Capture flush, all;
  // The two headings differ: the flushing version starts with a space, and the other prints an
  // empty line first.
  kc_mesqu_describe_flush(flush.Sink());
  kc_mesqu_describe_all(all.Sink());
  EXPECT_EQ((std::vector<std::string>{" 0 Messages in Queue"}), flush.Lines());
  EXPECT_EQ((std::vector<std::string>{"", "0 Messages in Queue"}), all.Lines());
  Push({12});
  Capture one;
  kc_mesqu_describe_flush(one.Sink());
  EXPECT_EQ(" 1 Messages in Queue", one.Lines()[0]);
  EXPECT_EQ("Message 12", one.Lines()[1]);
  int count = -1;
  kc_mesqu_get_count(&count);
  // Describing with flush also empties the queue.
  EXPECT_EQ(0, count);
}

class StringQueueTest : public kctest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(0, kc_strqu_init(&q_));
  }
  void TearDown() override {
    kc_strqu_free(&q_);
    EngineTest::TearDown();
  }
  // The popped string belongs to the caller, so it is copied into out before it is freed. Tests
  // must not use this helper when they want to see an untouched output pointer, because it passes
  // its own null one.
  std::string Pop(int *found) {
    char *s = nullptr;
    EXPECT_EQ(0, kc_strqu_pop(&q_, &s, found));
    std::string out = s ? s : "";
    kc_free(s);
    return out;
  }
  Kc_StrQueue q_{};
};

TEST_F(StringQueueTest, FirstInFirstOut) {
  int found = 0;
  kc_strqu_push(&q_, "a");
  kc_strqu_push(&q_, "b");
  EXPECT_EQ("a", Pop(&found));
  // Pushing between pops checks that the order holds when the front has already moved on.
  kc_strqu_push(&q_, "c");
  EXPECT_EQ("b", Pop(&found));
  EXPECT_EQ("c", Pop(&found));
  char marker[] = "untouched";
  // Points at a local array to detect any write. The direct call is needed here, since the helper
  // would hide the pointer.
  char *s = marker;
  ASSERT_EQ(0, kc_strqu_pop(&q_, &s, &found));
  EXPECT_EQ(0, found);
  EXPECT_EQ(marker, s);
  ASSERT_EQ(0, kc_strqu_front(&q_, &s, &found));
  EXPECT_EQ(0, found);
}

TEST_F(StringQueueTest, DescribeMarksFrontAndEnd) {
  struct Case { std::vector<const char *> entries; std::vector<std::string> body; } cases[] = {
      {{}, {"    \nQueue has 0 rows (empty).\n"}},
      {{"x"}, {"    \nQueue has 1 rows.\n", "    Front  x", "    \n"}},
      {{"x", "y", "z"},
       {"    \nQueue has 3 rows.\n", "    Front  x", "           y", "    End    z", "    \n"}},
  };
  for (const Case &c : cases) {
    // Entries of the case before would otherwise be counted again.
    kc_strqu_clear(&q_);
    for (const char *e : c.entries) kc_strqu_push(&q_, e);
    Capture cap;
    ASSERT_EQ(0, kc_strqu_describe(&q_, cap.Sink()));
    // These three lines are common to the cases; the bodies differ. A single entry is marked Front
    // only, and End appears from the last of several entries.
    std::vector<std::string> expected = {"\n", "String Queue", "------------"};
    expected.insert(expected.end(), c.body.begin(), c.body.end());
    EXPECT_EQ(expected, cap.Lines());
    int indent = -1;
    kc_rpt_get_indent(cap.Sink(), &indent);
    EXPECT_EQ(0, indent);
  }
  // A zeroed queue, unlike an empty one, is reported as not initialised, and freeing it is
  // allowed.
  Kc_StrQueue zero{};
  Capture cap;
  kc_strqu_describe(&zero, cap.Sink());
  EXPECT_EQ("    \nQueue was not initialized/allocated.\n", cap.Lines().back());
  EXPECT_EQ(0, kc_strqu_free(&zero));
}

// There is no init in SetUp because the tests choose their own size. TearDown still frees a_,
// which stays zeroed in tests that do not use it.
class StringArrayTest : public kctest::EngineTest {
 protected:
  void TearDown() override {
    kc_strar_free(&a_);
    EngineTest::TearDown();
  }
  std::string Get(const Kc_StrArray *a, int i) {
    const char *s = nullptr;
    EXPECT_EQ(0, kc_strar_get(a, i, &s));
    // The placeholder keeps a null result apart from an empty string, which is what unset entries
    // must give.
    return s ? s : "(null)";
  }
  Kc_StrArray a_{};
};

TEST_F(StringArrayTest, UnsetEntriesReadEmptyAndBuffersAreReused) {
  ASSERT_EQ(0, kc_strar_init(&a_, 5));
  EXPECT_EQ("", Get(&a_, 2));
  const char *s = nullptr;
  EXPECT_EQ(1, kc_strar_get(&a_, 5, &s));
  EXPECT_EQ((std::vector<long>{1}), TakeErrorCodes());
  kc_strar_set(&a_, 0, "longer");
  // The address is kept to show that a shorter text goes into the same buffer. The capacity stays
  // at 6, the length of "longer", until the 16 characters of the third text need more.
  char *buffer = a_.strings[0];
  kc_strar_set(&a_, 0, "short");
  EXPECT_EQ(buffer, a_.strings[0]);
  EXPECT_EQ(6, a_.capacities[0]);
  kc_strar_set(&a_, 0, "much longer text");
  EXPECT_EQ(16, a_.capacities[0]);
  EXPECT_EQ("much longer text", Get(&a_, 0));
  // Source and destination are the same memory, so the set must not release or overwrite the
  // buffer before it has read from it.
  ASSERT_EQ(0, kc_strar_set(&a_, 0, a_.strings[0]));  // its own text
  EXPECT_EQ("much longer text", Get(&a_, 0));
}

TEST_F(StringArrayTest, ResizeDownReleasesAndUpAddsEmptyEntries) {
  kc_strar_init(&a_, 5);
  for (int i = 0; i < 5; ++i) kc_strar_set(&a_, i, std::to_string(i).c_str());
  // Shrinking to 3 must discard entries 3 and 4 for good: after growing back they read empty, not
  // "3" and "4".
  ASSERT_EQ(0, kc_strar_resize(&a_, 3));
  ASSERT_EQ(0, kc_strar_resize(&a_, 5));
  EXPECT_EQ("2", Get(&a_, 2));
  EXPECT_EQ("", Get(&a_, 3));
  EXPECT_EQ("", Get(&a_, 4));
  EXPECT_EQ(1, kc_strar_resize(&a_, 0));
  Kc_StrArray zero{};
  EXPECT_EQ(1, kc_strar_resize(&zero, 2));
  EXPECT_EQ(1, kc_strar_init(&zero, 0));
  EXPECT_EQ((std::vector<long>{1, 1, 1}), TakeErrorCodes());
}

// The map gives, for each input entry, the index of its first piece. At width 3 "abcdefgh" becomes
// abc, def, gh, so "xy" starts at piece 3 and the map is 0, 3. In the last case the trailing empty
// entry adds no piece, and its map value of 3 equals the number of pieces, so it cannot be used as
// an index unchecked.
TEST_F(StringArrayTest, WrapSplitsIntoPiecesWithIndexMap) {
  struct Case { std::vector<std::string> in; int width; std::vector<std::string> out; std::vector<int> map; } cases[] = {
      {{"abcdefgh", "xy"}, 3, {"abc", "def", "gh", "xy"}, {0, 3}},
      {{"", "abc"}, 3, {"", "abc"}, {0, 1}},
      {{"abc", ""}, 1, {"a", "b", "c"}, {0, 3}},
  };
  for (const Case &c : cases) {
    Kc_StrArray in{}, out{};
    kc_strar_init(&in, static_cast<int>(c.in.size()));
    for (size_t i = 0; i < c.in.size(); ++i)
      if (!c.in[i].empty()) kc_strar_set(&in, static_cast<int>(i), c.in[i].c_str());
    int *map = nullptr, map_count = 0;
    ASSERT_EQ(0, kc_strar_wrap(&in, c.width, &out, &map, &map_count));
    std::vector<std::string> got;
    for (int i = 0; i < out.count; ++i) got.push_back(Get(&out, i));
    EXPECT_EQ(c.out, got);
    EXPECT_EQ(c.map, std::vector<int>(map, map + map_count));
    kc_free(map);
    kc_strar_free(&in);
    kc_strar_free(&out);
  }
  Kc_StrArray empty{}, out{};
  kc_strar_init(&empty, 2);
  int *map = nullptr, map_count = 0;
  // Two unset entries contain no text to split at width 1, and the call fails with code 1.
  EXPECT_EQ(1, kc_strar_wrap(&empty, 1, &out, &map, &map_count));
  EXPECT_EQ((std::vector<long>{1}), TakeErrorCodes());
  kc_free(map);
  kc_strar_free(&empty);
}

TEST_F(StringArrayTest, DescribeCutsEntriesAt80) {
  kc_strar_init(&a_, 2);
  // The entry of 100 characters is printed with 80. The second entry is unset and still takes a
  // line, blank and aligned under the first.
  kc_strar_set(&a_, 0, std::string(100, 'w').c_str());
  Capture cap;
  ASSERT_EQ(0, kc_strar_describe(&a_, cap.Sink()));
  EXPECT_EQ((std::vector<std::string>{"String Array", "------------",
                                      "    String array can hold 2 strings",
                                      "    Strings : " + std::string(80, 'w'), "              "}),
            cap.Lines());
}

}  // namespace
