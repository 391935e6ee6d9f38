// The parse memory's limit: a parse within it builds its document, one past
// it is stopped as when the system has no more memory, and says so. A
// parser's teardown is never refused, and the memory gives back what it
// keeps when the system has no more (the system's memory is this program's
// operator new, memory_limit.cpp).
#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <optional>

#include "files/xml_parse_memory.h"
#include "memory_limit.h"

namespace {

// The parser's library, started for the holder's lifetime.
struct XmlPlatform {
  XmlPlatform() { xercesc::XMLPlatformUtils::Initialize(); }
  ~XmlPlatform() { xercesc::XMLPlatformUtils::Terminate(); }
  XmlPlatform(const XmlPlatform&) = delete;
  XmlPlatform& operator=(const XmlPlatform&) = delete;
};

TEST(XmlParseMemory, AParsePastTheLimitIsStoppedAndTheLimitNamed) {
  std::string text = "<r>";
  for (int i = 0; i < 20000; ++i) text += "<e a=\"" + std::to_string(i) + "\">text</e>";
  text += "</r>";
  const XmlPlatform platform;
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
    qx::files::XmlParseMemory memory(c.limit);
    bool stopped = false;
    {
      xercesc::XercesDOMParser parser(nullptr, &memory);
      xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "doc");
      try {
        parser.parse(source);
      } catch (const xercesc::OutOfMemoryException&) {
        stopped = true;
      }
      if (!stopped) {
        ASSERT_NE(nullptr, parser.getDocument()) << c.what;
        EXPECT_EQ(20000u, parser.getDocument()->getElementsByTagName(u"e")->getLength()) << c.what;
      }
    }
    EXPECT_EQ(!c.parsed, stopped) << c.what;
    EXPECT_EQ(!c.parsed, memory.LimitReached()) << c.what;
    EXPECT_EQ(c.limit, memory.Limit()) << c.what;
    if (!c.parsed) {
      EXPECT_EQ("doc.xml: reading the file would take more than 1048576 bytes of memory", memory.Refusal("doc.xml"))
          << c.what;
    }
  }
}

// The system has no more memory while one lives.
struct SystemOutOfMemory {
  SystemOutOfMemory() { qxtest::LimitMemory(0); }
  SystemOutOfMemory(const SystemOutOfMemory&) = delete;
  SystemOutOfMemory& operator=(const SystemOutOfMemory&) = delete;
  ~SystemOutOfMemory() { qxtest::UnlimitMemory(); }
};

// Parses the text with a parser of that kind on the memory, then leaves no
// room for the parser's teardown: past the memory's limit and, with
// systemToo, in the system.
template <class Parser>
void TearDownWithNoRoom(const std::string& text, qx::files::XmlParseMemory& memory, bool systemToo) {
  auto parser = std::make_unique<qx::files::XmlMemoryParser<Parser>>(&memory);
  xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "doc");
  parser->parse(source);
  memory.SetLimit(0);
  std::optional<SystemOutOfMemory> none;
  if (systemToo) none.emplace();
  parser.reset();
}

// A parser whose memory has no room left when it goes is torn down whole
// (the grammar frees each content model through a stack it makes), and the
// limit holds again after it.
TEST(XmlParseMemory, AParserIsTornDownWithNoRoomLeft) {
  std::string model = "(y";
  for (int i = 1; i < 100; ++i) model += ",y";
  const std::string text =
      "<?xml version=\"1.0\"?><!DOCTYPE r [<!ELEMENT r ANY><!ELEMENT x " + model + ")><!ELEMENT y EMPTY>]><r/>";
  const XmlPlatform platform;
  const struct {
    const char* parser;
    void (*tearDown)(const std::string&, qx::files::XmlParseMemory&, bool);
  } parsers[] = {
      {"DOM", &TearDownWithNoRoom<xercesc::XercesDOMParser>},
      {"SAX", &TearDownWithNoRoom<xercesc::SAXParser>},
      {"SAX2", &TearDownWithNoRoom<xercesc::SAX2XMLReaderImpl>},
  };
  for (const auto& p : parsers)
    for (const bool systemToo : {false, true}) {
      SCOPED_TRACE(std::string(p.parser) + (systemToo ? ", the system out of memory" : ", past the limit"));
      qx::files::XmlParseMemory memory;
      p.tearDown(text, memory, systemToo);
      EXPECT_FALSE(memory.LimitReached());
      EXPECT_THROW(memory.allocate(16), xercesc::OutOfMemoryException);
      EXPECT_TRUE(memory.LimitReached());
    }
}

// While a teardown lasts, what the system refuses comes from the memory's
// reserve: a stack grown for a model of a thousand names (each block
// copied to the next, larger, before it goes), as often as a grammar has
// models. After it the memory refuses again.
TEST(XmlParseMemory, ATeardownTakesWhatTheSystemRefusesFromItsReserve) {
  qx::files::XmlParseMemory memory;
  bool whole = true;
  bool refusedAfter = false;
  {
    const SystemOutOfMemory none;
    {
      const qx::files::XmlParseMemory::Teardown teardown(memory);
      for (int model = 1; model <= 100; ++model) {
        unsigned char* stack = nullptr;
        std::size_t size = 0;
        for (std::size_t next = 80; next < 9000; next = next * 5 / 4) {
          auto* grown = static_cast<unsigned char*>(memory.allocate(next));
          std::memset(grown, model, next);
          if (stack) {
            for (std::size_t i = 0; i < size; ++i) whole = whole && stack[i] == model;
            memory.deallocate(stack);
          }
          stack = grown;
          size = next;
        }
        memory.deallocate(stack);
      }
    }
    try {
      memory.deallocate(memory.allocate(80));
    } catch (const xercesc::OutOfMemoryException&) {
      refusedAfter = true;
    }
  }
  EXPECT_TRUE(whole) << "no block overlaps another";
  EXPECT_TRUE(refusedAfter);
}

// A block kept for the next parse goes back to the system once it has no
// more, and serves what is asked for then.
TEST(XmlParseMemory, WhatIsKeptGoesBackWhenTheSystemHasNoMore) {
  qx::files::XmlParseMemory memory;
  memory.deallocate(memory.allocate(std::size_t{160} << 10));  // a reader's block, kept
  void* block = nullptr;
  {
    const SystemOutOfMemory none;
    try {
      block = memory.allocate(1000);
    } catch (const xercesc::OutOfMemoryException&) {
    }
  }
  EXPECT_NE(nullptr, block);
  memory.deallocate(block);
  EXPECT_FALSE(memory.LimitReached());
}

}  // namespace
