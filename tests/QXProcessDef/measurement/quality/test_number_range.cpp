// Numbers at the edge of the double range: read up to the largest double; a
// value past it missing, a limit past it refused with the file, the
// measurement's line and the number, and a figure computed beyond the range
// refused the same way, never written.
#include "quality_fixture.h"

namespace {

using NumberRange = QualityTest;

// The measurement stands on line 3 of the file.
std::string Lines(const std::string& measurement) {
  return "<?xml version='1.0'?>\n<zelquality>\n" + measurement + "\n</zelquality>\n";
}

TEST_F(NumberRange, ReadUpToTheLargestDoubleRefusedPastItWithFileLineAndNumber) {
  struct Case {
    const char* what;
    std::string measurement;
    std::string says;  // "" when the load succeeds
  } cases[] = {
      {"largest doubles as limits of rule 9",
       ValueXml("name='A' sgs='2' tipmin='-1.7e308' tipmax='1.7e308'", {"1 2", "2 4"}), ""},
      {"large values whose figures stay in range", ValueXml("name='A' sgs='2'", {"1e150 2e150", "3e150 1e150"}), ""},
      {"nan and inf are missing values", ValueXml("name='A' sgs='3'", {"1 nan 2", "2 inf 3", "1 2 4"}), ""},
      // A value past the range is no number: missing, as any other.
      {"a value past the range", ValueXml("name='A' sgs='2'", {"1 2", "1e400 3", "2 4"}), ""},
      {"a negative value past the range", ValueXml("name='A' sgs='2'", {"1 2", "2 -1.8e308"}), ""},
      {"a limit past the range", ValueXml("name='A' sgs='2' lsl='-1e400'", {"1 2", "2 4"}),
       "A: The number -1e400 in lsl is beyond the range of numbers."},
      {"a range beyond the range", ValueXml("name='A' sgs='2'", {"1 2", "1.7e308 -1.7e308"}),
       "A: The computed r of sg is inf: the values are too large to evaluate."},
      {"a mean beyond the range", ValueXml("name='A' sgs='2'", {"1.7e308 1.7e308", "1 2"}),
       "A: The computed mn of sg is inf: the values are too large to evaluate."},
      {"a coordinate component's limit past the range",
       "<spcxyz name='P'>" + ValueXml("name='X' sgs='2'", {"1 2"}) + ValueXml("name='Y' sgs='2'", {"1 2"}) +
           ValueXml("name='Z' sgs='2' usl='1e999'", {"1 2"}) + "</spcxyz>",
       "Z: The number 1e999 in usl is beyond the range of numbers."},
  };
  for (const Case& c : cases) {
    const HRESULT hr = Load(Lines(c.measurement));
    if (c.says.empty()) {
      EXPECT_EQ(hr, S_OK) << c.what;
      EXPECT_TRUE(Messages(0).empty()) << c.what << ": " << (Messages(0).empty() ? "" : Messages(0)[0]);
      continue;
    }
    EXPECT_EQ(hr, E_FAIL) << c.what;
    EXPECT_THAT(Messages(0), ::testing::Contains(Path("q.xml") + ", line 3: " + c.says)) << c.what;
  }
}

TEST_F(NumberRange, NoFigureIsWrittenAsAnInfinity) {
  // The load stops at the figure; what was written before it stays finite.
  ASSERT_EQ(Load(Lines(ValueXml("name='A' sgs='2'", {"1 2", "-1.7e308 1.7e308"}))), E_FAIL);
  for (int i = 0; Nth("sg", i); ++i)
    for (const char* attr : {"mn", "r", "sd"}) EXPECT_EQ(Attr("sg", i, attr).find("inf"), std::string::npos);
}

}  // namespace
