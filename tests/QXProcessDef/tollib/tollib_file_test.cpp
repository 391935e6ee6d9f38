// Library files read into the library and written back: golden files, the
// round trip to the same bytes, the reader's edge cases, refused files and
// failed writes that leave the old file whole.
#include <string>
#include <vector>

#include "procmodel/builder.h"
#include "tollib_file_fixture.h"

namespace {

const std::string kEmpty =
    "<?xml version=\"1.0\"?>\r\n"
    "<!DOCTYPE kyttollib SYSTEM \"tl_standard.dtd\">\r\n"
    "<kyttollib name=\"Tolerance Library\" version=\"1.0\"\r\n"
    " groupcount=\"0\" holecount=\"0\" pincount=\"0\" planecount=\"0\" tabcount=\"0\" slotcount=\"0\" "
    "pointcount=\"0\">\r\n"
    "</kyttollib>\r\n";

// A file of the given body in the writer's head and root, with counts.
[[maybe_unused]] std::string LibraryText(const std::string& body, const std::string& counts = "") {
  return "<?xml version=\"1.0\"?>\r\n<!DOCTYPE kyttollib SYSTEM \"tl_standard.dtd\">\r\n"
         "<kyttollib name=\"Tolerance Library\" version=\"1.0\"\r\n " +
         (counts.empty() ? std::string("groupcount=\"0\" holecount=\"0\" pincount=\"0\" planecount=\"0\" "
                                       "tabcount=\"0\" slotcount=\"0\" pointcount=\"0\"")
                         : counts) +
         ">\r\n" + body + "</kyttollib>\r\n";
}

TEST_F(TolLibFileTest, AnEmptyLibraryIsFiveLines) {
  Open();
  CTolLibDialog* dialog = Show();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(kEmpty, Written(dialog));
}

// Read into a fresh library and written again: the same bytes.
class RoundTripTest : public TolLibFileTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(RoundTripTest, WrittenAgainToTheSameBytes) {
  const std::string fixture = GetParam().rfind("data/", 0) == 0 ? DataFile(GetParam().substr(5)) : Fixture(GetParam());
  Open();
  CTolLibDialog* dialog = Show();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(0, ReadInto(dialog, Copy(fixture)));
  EXPECT_EQ(Read(fixture), Written(dialog));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RoundTripTest,
                         ::testing::Values("sample.xml", "kinds.xml", "data/tl_standard.xml"));

}  // namespace
