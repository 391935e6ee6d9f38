// The entity bound of the XML readers at its edges: each limit just inside
// and just past.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/XmlEntityLimit.h"
#include "common/XmlSupport.h"

namespace {

std::string Repeat(const std::string& text, std::size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

class XmlEntityLimitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qx_entity_XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // A document whose internal subset holds these declarations.
  qx::XmlEntityBound BoundOf(const std::string& declarations) {
    const std::string path = (folder_ / "doc.xml").string();
    std::ofstream(path, std::ios::binary) << "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n" << declarations
                                          << "]>\n<r/>\n";
    return qx::XmlEntityExpansionLimit(path.c_str());
  }

  qx::XmlPlatform platform_;
  std::filesystem::path folder_;
};

TEST_F(XmlEntityLimitTest, EachLimitJustInsideAndJustPast) {
  constexpr std::size_t kText = qx::kXmlMaxEntityText;
  const std::string a4096 = "<!ENTITY a \"" + std::string(4096, 'x') + "\">\n";  // limit 1024
  const struct {
    const char* name;
    std::string declarations;
    XMLSize_t expansions;
    bool refused;
  } cases[] = {
      {"no entity", "", qx::kXmlMaxEntityExpansions, false},
      {"short values keep the count limit", "<!ENTITY a \"x\">\n", qx::kXmlMaxEntityExpansions, false},
      {"the count limit follows the longest value", a4096, kText / 4096, false},
      // One reference to b takes 1 + 1023 expansions: just inside.
      {"a nested reference inside the count", a4096 + "<!ENTITY b \"" + Repeat("&a;", 1023) + "\">\n", kText / 4096,
       false},
      {"a nested reference past the count", a4096 + "<!ENTITY b \"" + Repeat("&a;", 1024) + "\">\n", 0, false},
      {"a loop of references", "<!ENTITY a \"&b;\">\n<!ENTITY b \"&a;\">\n", 0, false},
      {"a declared value of the whole text", "<!ENTITY a \"" + std::string(kText, 'x') + "\">\n", 1, false},
      {"a declared value past the text", "<!ENTITY a \"" + std::string(kText + 1, 'x') + "\">\n", 0, true},
  };
  for (const auto& c : cases) {
    const qx::XmlEntityBound bound = BoundOf(c.declarations);
    EXPECT_EQ(c.expansions, bound.expansions) << c.name;
    EXPECT_EQ(c.refused, !bound.refusal.empty()) << c.name << ": " << bound.refusal;
  }
}

}  // namespace
