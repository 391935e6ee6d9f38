// The entity bound of the XML readers at its edges: each limit just inside
// and just past.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/XmlDeclarationLimit.h"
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

  // A document whose internal subset holds these declarations, in UTF-8
  // or in UTF-16 (little-endian, after a byte order mark).
  qx::XmlEntityBound BoundOf(const std::string& declarations, bool utf16 = false) {
    const std::string path = (folder_ / "doc.xml").string();
    const std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n" + declarations + "]>\n<r/>\n";
    std::ofstream out(path, std::ios::binary);
    if (!utf16) {
      out << text;
    } else {
      out << "\xFF\xFE";
      for (char c : text) out << c << '\0';
    }
    out.close();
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

// A content model of names joined by the separator, each wrapped as given.
std::string Model(std::size_t names, const char* separator, const char* name = "y") {
  std::string out = "(";
  for (std::size_t i = 0; i < names; ++i) out += (i ? separator : "") + std::string(name);
  return out + ")";
}

// An element x of that content model, and the elements it names.
std::string ElementX(const std::string& model) {
  return "<!ELEMENT x " + model + ">\n<!ELEMENT y EMPTY>\n<!ELEMENT z EMPTY>\n";
}

// The model y wrapped in that many groups, each repeated.
std::string Nested(std::size_t groups) {
  std::string model = "y";
  for (std::size_t i = 0; i < groups; ++i) model = "(" + model + ")*";
  return model;
}

// The model y wrapped in that many groups, a sequence and a choice in turn,
// each with a name before the group inside it (z and y in turn, so that
// the model stays deterministic).
std::string Alternating(std::size_t groups) {
  std::string model = "y";
  for (std::size_t i = 0; i < groups; ++i) model = (i % 2 ? "(y|" : "(z,") + model + ")";
  return model;
}

// Mixed content: text and that many elements, each declared.
std::string Mixed(std::size_t names) {
  std::string model = "(#PCDATA", elements;
  for (std::size_t i = 0; i < names; ++i) {
    model += "|a" + std::to_string(i);
    elements += "<!ELEMENT a" + std::to_string(i) + " EMPTY>\n";
  }
  return "<!ELEMENT x " + model + ")*>\n" + elements;
}

// An enumeration of that many values, each that long.
std::string Enumeration(std::size_t values, std::size_t length) {
  std::string out = "<!ATTLIST r kind (";
  for (std::size_t i = 0; i < values; ++i) {
    const std::string number = std::to_string(i);
    out += (i ? "|" : "") + number + std::string(length - number.size(), 'v');
  }
  return out + ") #IMPLIED>\n";
}

TEST_F(XmlEntityLimitTest, DeclarationsJustInsideAndJustPastEachBound) {
  const std::string x = "the content model of element \"x\" ";
  const std::string ambiguous = x + "is not deterministic: an element \"y\" can match more than one place in it";
  std::string tenModels;
  for (int i = 0; i < 10; ++i) tenModels += "<!ELEMENT m" + std::to_string(i) + " " + Model(1000, ",") + ">\n";
  const std::string names = x + "names more than 1000 elements";
  const std::string deep = x + "nests its groups more than 64 deep";
  const struct {
    const char* name;
    std::string declarations;
    std::string refusal;  // empty: taken
    bool utf16 = false;
  } cases[] = {
      {"the most names", ElementX(Model(qx::kXmlMaxModelNames, ",")), ""},
      {"a name more", ElementX(Model(qx::kXmlMaxModelNames + 1, ",")), names},
      // Refused as the names are read, long before the parser's model of
      // them would take the scan's memory.
      {"200,000 names", ElementX(Model(200000, ",")), names},
      {"mixed content of the most names", Mixed(qx::kXmlMaxModelNames), ""},
      {"mixed content of a name more", Mixed(qx::kXmlMaxModelNames + 1), names},
      {"a model declared again", ElementX("(y)") + "<!ELEMENT x " + Model(qx::kXmlMaxModelNames + 1, ",") + ">\n",
       names},
      // The parser reads a group inside a group after a separator with a
      // call a level, and gives up a thousand levels down.
      {"sequences and choices in turn, the deepest", ElementX(Alternating(qx::kXmlMaxModelNesting)), ""},
      {"sequences and choices in turn, a group deeper", ElementX(Alternating(qx::kXmlMaxModelNesting + 1)), deep},
      {"sequences and choices in turn, 2000 deep", ElementX(Alternating(2000)), deep},
      {"sequences and choices in turn, 2000 deep, in UTF-16", ElementX(Alternating(2000)), deep, true},
      {"a sequence in a sequence, 900 deep", ElementX("(y," + Repeat("(z,", 899) + "y" + Repeat(")", 900)), ""},
      // What the declarations' text does not show, the parser's model
      // shows, or the scan's memory bounds.
      {"a model of a parameter entity", "<!ENTITY % m \"" + ElementX(Model(qx::kXmlMaxModelNames + 1, ",")) +
                                            "\">\n%m;\n", names},
      {"200,000 names of a parameter entity",
       "<!ENTITY % m \"" + ElementX(Model(200000, ",")) + "\">\n%m;\n",
       "reading its document type would take more than 50331648 bytes of memory"},
      {"a choice of one name a thousand times", ElementX(Model(qx::kXmlMaxModelNames, "|") + "*"), ambiguous},
      {"the deepest groups", ElementX(Nested(qx::kXmlMaxModelNesting)), ""},
      {"a group deeper", ElementX(Nested(qx::kXmlMaxModelNesting + 1)), x + "nests its groups more than 64 deep"},
      {"the most names in all", tenModels, ""},
      {"a name more in all", tenModels + ElementX("(y)"),
       "the content models of its document type name more than 10000 elements"},
      // Deterministic: each element of the content matches one place, known
      // at once.
      {"a repeated choice", ElementX("((y|z)*,y?)"), ambiguous},
      {"a sequence of options", ElementX("(y?,z?,y)"), ambiguous},
      {"a repeated sequence", ElementX("(y,z)*"), ""},
      {"options then a different name", ElementX("(y?,z)"), ""},
      {"the choice of the same name twice", ElementX("(y|y)"), ambiguous},
      {"mixed content, in any order", "<!ELEMENT x (#PCDATA|y|z)*>\n<!ELEMENT y EMPTY>\n<!ELEMENT z EMPTY>\n", ""},
      {"the model of 2^16 states",
       ElementX("((y|z)*,y" + [] {
         std::string tail;
         for (int i = 0; i < 16; ++i) tail += ",(y|z)";
         return tail;
       }() + ")"),
       ambiguous},
      {"the most values", Enumeration(qx::kXmlMaxEnumerationValues, 4), ""},
      {"a value more", Enumeration(qx::kXmlMaxEnumerationValues + 1, 4),
       "the enumeration of attribute \"kind\" of element \"r\" holds more than 1000 values"},
      {"the whole text in one value", Enumeration(1, qx::kXmlMaxEnumerationText), ""},
      {"a character more", Enumeration(1, qx::kXmlMaxEnumerationText + 1),
       "the enumerations of its document type hold more than 65536 characters"},
  };
  const std::string path = (folder_ / "doc.xml").string();
  for (const auto& c : cases) {
    const qx::XmlEntityBound bound = BoundOf(c.declarations, c.utf16);
    EXPECT_EQ(c.refusal.empty() ? "" : path + ": " + c.refusal, bound.refusal) << c.name;
    EXPECT_EQ(c.refusal.empty() ? qx::kXmlMaxEntityExpansions : 0, bound.expansions) << c.name;
  }
}

}  // namespace
