// The engine's number texts in a host whose numeric locale writes a
// decimal comma: the same as in "C".
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kc_cfmt.h"
#include "kc_dbltb.h"
#include "kc_test_util.h"
#include "kc_vec.h"
#include "qxtest/comma_locale.h"

namespace {

class CommaLocaleTest : public kctest::EngineTest {};

TEST_F(CommaLocaleTest, DescriptionsAndReadNumbersHaveAPoint) {
  // The process id keeps runs that share the temporary directory from using the same folder.
  const std::string folder = ::testing::TempDir() + "kc_comma_locale_" + std::to_string(::getpid());
  qxtest::CommaLocale comma(folder);
  // A host that cannot provide such a locale skips the test, since the checks would prove nothing
  // there.
  if (!comma.active()) GTEST_SKIP() << comma.why();
  kctest::Capture vector, table;
  const Kc_Vector v{0.5, -0.25, 1.0};
  ASSERT_EQ(0, kc_vec_describe(&v, vector.Sink()));
  EXPECT_EQ((std::vector<std::string>{" Vector  i, j, k :    0.5000   -0.2500    1.0000\n"}), vector.Lines());
  Kc_DoubleTable d{};
  kc_dbltb_init(&d, 1);
  double row[1] = {6.2};
  kc_dbltb_add_row(&d, row);
  kc_dbltb_describe(&d, table.Sink());
  kc_dbltb_free(&d);
  ASSERT_FALSE(table.Lines().empty());
  EXPECT_EQ("           6.200", table.Lines().back());
  char* end = nullptr;
  // A conversion that followed the locale would stop at the point, return 6 and leave end at
  // ".012"; hence both the value and the end position are checked.
  EXPECT_EQ(6.012, kc_cfmt_strtod("6.012", &end));
  EXPECT_EQ('\0', *end);
}

}  // namespace
