// The parse memory's limit: a parse within it builds its document, one past
// it is stopped as when the system has no more memory, and says so.
#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>

#include <limits>
#include <string>

#include "common/XmlParseMemory.h"
#include "common/XmlSupport.h"

namespace {

// Runs one document under three limits, each with a fresh memory object, so a limit reached in one
// case can't show in another.
TEST(XmlParseMemory, AParsePastTheLimitIsStoppedAndTheLimitNamed) {
  std::string text = "<r>";
  // At most 21 characters an element, about 400 KB in all: the text itself is under the smallest
  // limit, so it is what the parser builds from it that passes 1 MiB.
  for (int i = 0; i < 20000; ++i) text += "<e a=\"" + std::to_string(i) + "\">text</e>";
  text += "</r>";
  const qx::XmlPlatform platform;
  const struct {
    const char* what;
    std::size_t limit;
    bool parsed;
  } cases[] = {
      {"no limit", std::numeric_limits<std::size_t>::max(), true},
      {"room enough", std::size_t{64} << 20, true},
      {"too little room", std::size_t{1} << 20, false},
  };
  for (const auto& c : cases) {
    qx::XmlParseMemory memory(c.limit);
    bool stopped = false;
    {
      // The parser allocates through memory, so it lives in an inner block and is gone before
      // memory is; the checks after the block thus also cover its teardown.
      xercesc::XercesDOMParser parser(nullptr, &memory);
      xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "doc");
      try {
        parser.parse(source);
      } catch (const xercesc::OutOfMemoryException&) {
        stopped = true;
      }
      if (!stopped) {
        // The parser owns the document, so it is examined before the block ends.
        ASSERT_NE(nullptr, parser.getDocument()) << c.what;
        EXPECT_EQ(20000u, parser.getDocument()->getElementsByTagName(qx::XmlText("e"))->getLength()) << c.what;
      }
    }
    EXPECT_EQ(!c.parsed, stopped) << c.what;
    EXPECT_EQ(!c.parsed, memory.LimitReached()) << c.what;
    EXPECT_EQ(c.limit, memory.Limit()) << c.what;
    if (!c.parsed) {
      // 1048576 is the 1 << 20 of the last case.
      EXPECT_EQ("doc.xml: reading the file would take more than 1048576 bytes of memory", memory.Refusal("doc.xml"))
          << c.what;
    }
  }
}

}  // namespace
