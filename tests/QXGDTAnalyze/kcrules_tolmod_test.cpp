// Rule running shared by the tolerance modules, and the rules catalogue.
#include <gtest/gtest.h>

#include <string>

#include "kc_core.h"
#include "kcrules_support.h"
#include "qxtest/paths.h"

namespace {

using kcrules::RulesTest;

// Counts each call of a stub rule, whether it fires, stays quiet or fails. The tests share it, so
// one that reads it sets it to 0 first.
int g_calls = 0;

// Fires by writing the message itself. Token numbers start at 1 here: the token set as 1 is read
// back by the test as tokens[0].
int FiresAs10(Kc_Tolerance *, Kc_Message *m, int *fired) {
  ++g_calls;
  *fired = 1;
  kc_tolmod_fire(m, 10);
  kc_mes_set_token(m, 1, "A");
  return 0;
}
int Quiet(Kc_Tolerance *, Kc_Message *, int *fired) {
  ++g_calls;
  *fired = 0;
  return 0;
}
// Fires through kc_tolmod_decide, which sets the id and the fired flag from the condition 1. It
// sets no token, so a token left over from an earlier rule would show in its message.
int FiresAs20(Kc_Tolerance *, Kc_Message *m, int *fired) {
  ++g_calls;
  return kc_tolmod_decide(1, m, 20, fired);
}
// The nonzero return is what marks the failure; fired stays 0, so this rule has no message to
// push.
int Fails(Kc_Tolerance *, Kc_Message *, int *fired) {
  ++g_calls;
  *fired = 0;
  return 1;
}

// Takes the queued messages out in queue order and leaves the queue empty, so a test can call it
// only once per run of rules.
std::vector<Kc_Message> Drain() {
  std::vector<Kc_Message> out;
  Kc_Message m;
  int found = 1;
  while (kc_mesqu_pop(&m, &found) == 0 && found) out.push_back(m);
  return out;
}

TEST_F(RulesTest, Runner_PushesOnlyFiredRulesInOrder) {
  g_calls = 0;
  const Kc_TolRule rules[] = {Quiet, FiresAs10, Quiet, FiresAs20, Quiet};
  // Starting at -1 tells a count the runner wrote from one it never touched.
  int count = -1;
  ASSERT_EQ(0, kc_tolmod_run_rules(nullptr, rules, 5, &count));
  EXPECT_EQ(5, g_calls);
  EXPECT_EQ(2, count);
  std::vector<Kc_Message> q = Drain();
  ASSERT_EQ(2u, q.size());
  EXPECT_EQ(10, q[0].id);
  EXPECT_STREQ("A", q[0].tokens[0]);
  EXPECT_EQ(20, q[1].id);
  EXPECT_STREQ("", q[1].tokens[0]) << "a firing rule starts from empty tokens";
  char *path = nullptr;
  kc_core_get_rules_msg_file(&path);
  EXPECT_STREQ(path, q[1].message_file) << "the rules catalogue the core located";
}

// The count is written on failure too: the rule before the failing one has already queued its
// message, so it is 1, and FiresAs20 is never reached.
TEST_F(RulesTest, Runner_StopsAtFailingRuleKeepingWhatItPushed) {
  g_calls = 0;
  const Kc_TolRule rules[] = {FiresAs10, Fails, FiresAs20};
  int count = -1;
  EXPECT_EQ(1, kc_tolmod_run_rules(nullptr, rules, 3, &count));
  EXPECT_EQ(2, g_calls) << "no rule runs after the failure";
  EXPECT_EQ(1, count);
  EXPECT_EQ(1u, Drain().size());
}

// The count covers only what this run pushed, so it is 0 although one message is queued. The
// runner neither clears the queue nor counts what was there before.
TEST_F(RulesTest, Runner_NothingFiredLeavesQueueUntouched) {
  Kc_Message kept;
  kc_mes_init(&kept, 99, "x");
  kc_mesqu_push(&kept);
  const Kc_TolRule rules[] = {Quiet, Quiet};
  int count = -1;
  ASSERT_EQ(0, kc_tolmod_run_rules(nullptr, rules, 2, &count));
  EXPECT_EQ(0, count);
  std::vector<Kc_Message> q = Drain();
  ASSERT_EQ(1u, q.size());
  EXPECT_EQ(99, q[0].id);
}

// Every rule a runner can raise has its entry in the shipped catalogue.
TEST(RulesCatalogue, HoldsAnEntryForEveryRule) {
  const long ids[] = {
      2000, 2040, 2050, 2100, 2102, 2110, 2120, 2130, 2140, 2150, 2500,
      3000, 3040, 3050, 3100, 3102, 3110, 3120, 3130, 3140, 3150, 3500,
      4000, 4040, 4050, 4100, 4102, 4110, 4120, 4130, 4140, 4150, 4500,
      7000, 7002, 7003, 7004, 7005, 7006, 7008, 7009, 7010, 7013, 7014, 7040, 7050, 7100, 7102, 7120, 7140,
      7150, 7500, 7505, 7506, 7509, 7520, 7522, 7523, 7530, 7531, 7532, 7533, 7534, 7536, 7537, 7538, 7651,
      7655, 7733,
      8000, 8002, 8003, 8004, 8005, 8006, 8008, 8009, 8010, 8013, 8014, 8040, 8050, 8102, 8120, 8140, 8150,
      8500, 8505, 8509, 8520, 8522, 8523, 8530, 8531, 8532, 8533, 8534, 8536, 8537, 8538, 8561, 8571, 8651,
      8655,
      9000, 9002, 9003, 9004, 9005, 9006, 9008, 9009, 9010, 9013, 9014, 9040, 9050, 9102, 9120, 9140, 9150,
      9500, 9505, 9509, 9520, 9522, 9523, 9530, 9531, 9532, 9533, 9534, 9536, 9537, 9538, 9651, 9653, 9655,
      10000, 10002, 10003, 10004, 10008, 10009, 10010, 10011, 10012, 10013, 10014, 10015, 10016, 10017, 10020,
      10021, 10022, 10023, 10024, 10025, 10040, 10041, 10120, 10140, 10500, 10501, 10502, 10503, 10504, 10505,
      10506, 10509, 10510, 10511, 10522, 10523, 10525, 10530, 10531, 10532, 10533, 10534, 10536, 10537, 10538,
      10561, 10571, 10710, 10711, 10751, 10752, 10753, 10851, 10971,
  };
  const std::string path = qxtest::DataPath("kc_rules.msg");
  for (long id : ids) {
    Kc_Message m;
    kc_mes_init(&m, id, path.c_str());
    int found = 0;
    // A failed lookup ends the test, while an id without an entry is only recorded, so one run
    // names every missing id.
    ASSERT_EQ(0, kc_mes_exists(&m, &found));
    EXPECT_TRUE(found) << "no entry for rule " << id << " in " << path;
  }
}

}  // namespace
