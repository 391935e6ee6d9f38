// How a parse run through ParseWithin ends: parsed, out of memory (the
// system's or past the parse memory's limit, the parser's exception or the
// standard library's), or failed with the parser's message; a reader's own
// exception passes through to the reader. And the byte stream every reader
// hands the parser: within a bound it reads no further than allowed, so a
// huge first token is never taken in. The system's memory is this
// program's operator new (memory_limit.cpp).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>

#include "files/xml_file_source.h"
#include "files/xml_file_stream.h"
#include "files/xml_parse.h"
#include "files/xml_parse_memory.h"
#include "memory_limit.h"

namespace {

namespace fs = std::filesystem;
using qx::files::XmlParseEnd;
using Kind = qx::files::XmlParseEnd::Kind;

struct ParserLibrary {
  ParserLibrary() { xercesc::XMLPlatformUtils::Initialize(); }
  ~ParserLibrary() { xercesc::XMLPlatformUtils::Terminate(); }
  ParserLibrary(const ParserLibrary&) = delete;
  ParserLibrary& operator=(const ParserLibrary&) = delete;
};

class XmlParse : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("qx_xml_parse_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    qxtest::UnlimitMemory();
    fs::remove_all(folder_);
  }
  std::string Put(const std::string& name, const std::string& text) {
    const std::string path = (folder_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The text parsed into a document by a parser on the memory, its fatal
  // errors thrown (as the handler's base does).
  static void ParseText(qx::files::XmlParseMemory& memory, const std::string& text) {
    xercesc::HandlerBase errors;
    qx::files::XmlMemoryParser<xercesc::XercesDOMParser> parser(&memory);
    parser.setErrorHandler(&errors);
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "doc", false,
                                      &memory);
    parser.parse(source);
  }

  ParserLibrary library_;
  fs::path folder_;
};

struct ReadersOwn {};

TEST_F(XmlParse, EachEndOfAParseIsTakenWithItsReason) {
  std::string large = "<r>";
  for (int i = 0; i < 20000; ++i) large += "<e a=\"" + std::to_string(i) + "\"/>";
  large += "</r>";
  const struct {
    const char* what;
    std::size_t limit;
    std::function<void(qx::files::XmlParseMemory&)> parse;
    Kind kind;
    std::string why;  // part of the reason
  } cases[] = {
      {"a document", SIZE_MAX, [](auto& m) { ParseText(m, "<r><e/></r>"); }, Kind::kParsed, ""},
      {"malformed", SIZE_MAX, [](auto& m) { ParseText(m, "<r><e></r>"); }, Kind::kFailed, "expected end of tag 'e'"},
      {"past the memory's limit", std::size_t{1} << 20, [&](auto& m) { ParseText(m, large); }, Kind::kPastLimit,
       "reading the file would take more than 1048576 bytes of memory"},
      {"the system out of memory", SIZE_MAX,
       [&](auto& m) {
         qxtest::LimitMemory(256 << 10);
         ParseText(m, large);
       },
       Kind::kOutOfMemory, "out of memory"},
      {"the standard library out of memory", SIZE_MAX, [](auto&) { throw std::bad_alloc(); }, Kind::kOutOfMemory,
       "out of memory"},
      {"a document's fault", SIZE_MAX,
       [](auto&) { throw xercesc::DOMException(xercesc::DOMException::HIERARCHY_REQUEST_ERR); }, Kind::kFailed, ""},
      {"another fault", SIZE_MAX, [](auto&) { throw std::length_error("too long"); }, Kind::kFailed, "too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qx::files::XmlParseMemory memory(c.limit);
    const XmlParseEnd end = qx::files::ParseWithin(&memory, [&] { c.parse(memory); });
    qxtest::UnlimitMemory();
    EXPECT_EQ(c.kind, end.kind) << end.why;
    EXPECT_NE(std::string::npos, end.why.find(c.why)) << end.why;
    EXPECT_EQ(c.kind == Kind::kParsed, end.parsed());
    EXPECT_EQ(c.kind == Kind::kOutOfMemory || c.kind == Kind::kPastLimit, end.outOfMemory());
  }
  qx::files::XmlParseMemory memory;
  EXPECT_THROW(qx::files::ParseWithin(&memory, [] { throw ReadersOwn{}; }), ReadersOwn);
}

// Counts the elements the parser reports.
struct Counter : xercesc::DefaultHandler {
  int elements = 0;
  void startElement(const XMLCh*, const XMLCh*, const XMLCh*, const xercesc::Attributes&) override { ++elements; }
};

// A file whose first element name takes the whole file: within a bound the
// stream hands the parser no more than the bound and then stops the parse;
// lifted, the same file is read to its end. A read that fails is the
// parser's own failure.
TEST_F(XmlParse, AStreamWithinABoundReadsNoFurther) {
  const std::string path = Put("long.xml", "<" + std::string(4 << 20, 'x') + "/>");
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  for (const bool bounded : {true, false}) {
    SCOPED_TRACE(bounded ? "bounded" : "lifted");
    ASSERT_EQ(0, ::lseek(fd, 0, SEEK_SET));
    qx::files::XmlParseMemory memory;
    qx::files::XmlReadBound bound;
    bound.Allow(4096);
    if (!bounded) bound.Lift();
    Counter counter;
    const qxtest::PeakMark peak;
    bool reached = false;
    XmlParseEnd end;
    try {
      end = qx::files::ParseWithin(&memory, [&] {
        qx::files::XmlMemoryParser<xercesc::SAX2XMLReaderImpl> reader(&memory);
        reader.setContentHandler(&counter);
        qx::files::XmlFileSource source(path, fd, &memory, &bound);
        reader.parse(source);
      });
    } catch (const qx::files::XmlReadBound::Reached&) {
      reached = true;
    }
    EXPECT_EQ(bounded, reached);
    if (bounded) {
      EXPECT_EQ(4096u, bound.Read());
      EXPECT_LT(peak.Taken(), 1 << 20);
    } else {
      EXPECT_TRUE(end.parsed()) << end.why;
      EXPECT_EQ(1, counter.elements);
      EXPECT_EQ(fs::file_size(path), bound.Read());
    }
  }
  ::close(fd);
  // A folder opens, and its read fails.
  const int folder = ::open(folder_.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  qx::files::XmlParseMemory memory;
  const XmlParseEnd end = qx::files::ParseWithin(&memory, [&] {
    xercesc::DefaultHandler errors;  // throws a fatal error
    qx::files::XmlMemoryParser<xercesc::SAX2XMLReaderImpl> reader(&memory);
    reader.setErrorHandler(&errors);
    qx::files::XmlFileSource source(folder_.string(), folder, &memory);
    reader.parse(source);
  });
  ::close(folder);
  EXPECT_EQ(Kind::kFailed, end.kind);
  EXPECT_NE(std::string::npos, end.why.find("read")) << end.why;
}

// A token of each kind after the root's start tag, a few lines down, read
// by each kind of parser through the readers' one stream: one of the
// bound's length is read; one of twice it is refused once read that far,
// the bound and the token's line named, in memory of a few times the bound.
// (The bound here is one the parser's own blocks, up to the 160 KB of an
// entity's reader, stay below.)
TEST_F(XmlParse, ATokenPastTheBoundIsRefusedAtItsLine) {
  constexpr std::size_t kBound = std::size_t{64} << 10;
  const struct {
    const char* token;
    std::string head, tail;
    char fill;
  } tokens[] = {
      {"an element name", "<", "/>", 'n'},
      {"an attribute value", "<e a=\"", "\"/>", 'v'},
      {"a comment", "<!--", "-->", 'c'},
      {"a text", "", "", 't'},
      {"a CDATA section", "<![CDATA[", "]]>", 'd'},
      {"an instruction's data", "<?pi ", "?>", 'i'},
  };
  const struct {
    const char* parser;
    std::function<void(qx::files::XmlParseMemory&, const std::string&, qx::files::XmlReadBound&)> parse;
  } parsers[] = {
      {"SAX2",
       [](qx::files::XmlParseMemory& memory, const std::string& path, qx::files::XmlReadBound& bound) {
         qx::files::XmlMemoryParser<xercesc::SAX2XMLReaderImpl> parser(&memory);
         qx::files::XmlFileSource source(path, &memory, &bound);
         parser.parse(source);
       }},
      {"SAX",
       [](qx::files::XmlParseMemory& memory, const std::string& path, qx::files::XmlReadBound& bound) {
         qx::files::XmlMemoryParser<xercesc::SAXParser> parser(&memory);
         xercesc::HandlerBase handler;
         parser.setDocumentHandler(&handler);
         qx::files::XmlFileSource source(path, &memory, &bound);
         parser.parse(source);
       }},
      {"DOM",
       [](qx::files::XmlParseMemory& memory, const std::string& path, qx::files::XmlReadBound& bound) {
         qx::files::XmlMemoryParser<xercesc::XercesDOMParser> parser(&memory);
         qx::files::XmlFileSource source(path, &memory, &bound);
         parser.parse(source);
       }},
  };
  const ParserLibrary library;
  for (const auto& t : tokens)
    for (const std::size_t length : {kBound, 2 * kBound + 1}) {
      const std::string path = Put("token.xml", "<?xml version=\"1.0\"?>\n<r>\n<e/>" + t.head +
                                                    std::string(length, t.fill) + t.tail + "\n<e/>\n</r>\n");
      const bool refused = length > kBound;
      for (const auto& p : parsers) {
        SCOPED_TRACE(std::string(t.token) + " of " + std::to_string(length) + ", " + p.parser);
        qx::files::XmlParseMemory memory(SIZE_MAX, kBound);
        qx::files::XmlReadBound bound;
        const qxtest::PeakMark peak;
        const XmlParseEnd end = qx::files::ParseWithin(&memory, [&] { p.parse(memory, path, bound); });
        EXPECT_LT(peak.Taken(), static_cast<long long>(6 * kBound) + (1 << 20));
        if (!refused) {
          EXPECT_TRUE(end.parsed()) << end.why;
          continue;
        }
        EXPECT_EQ(Kind::kPastLimit, end.kind);
        EXPECT_TRUE(memory.TokenTooLong());
        EXPECT_EQ(3u, end.line);
        EXPECT_EQ(path + ":3: a name, value, comment or text longer than 65536 characters", memory.Refusal(path));
      }
    }
}

}  // namespace
