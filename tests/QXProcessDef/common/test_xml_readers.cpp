// What an internal subset can add, reader by reader: every reader of the
// module that meets a document type either reads the file within bounds or
// refuses it and says why. And every reader opens the file a save named.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <xercesc/util/OutOfMemoryException.hpp>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <optional>
#include <string>

#include "common/UnreadableFile.h"
#include "common/XmlEntityLimit.h"
#include "common/XmlErrorHandler.h"
#include "files/xml_file_source.h"
#include "files/xml_parse_memory.h"
#include "common/XmlSupport.h"
#include "curvefit/CurveFit.h"
#include "files/atomic_file.h"
#include "measurement/SpcSaxHandler.h"
#include "measurement/quality/QualityDataDoc.h"
#include "measurement/quality/QualityFileLimits.h"
#include "memory_limit.h"
#include "name_swap.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "procmodel/document.h"
#include "tollib/CTolLibFile.h"
#include "tollib/TolLibPaths.h"
#include "tollib/TolLibText.h"

namespace {

enum Reader { kLibrary, kQualityDocument, kSpcImport, kProcessDocument, kReaders };
const char* const kReaderNames[kReaders] = {"library", "quality document", "SPC import", "process document"};

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Every name %E in text replaced by the element.
std::string For(std::string text, const std::string& element) {
  for (std::size_t at = 0; (at = text.find("%E", at)) != std::string::npos; at += element.size())
    text.replace(at, 2, element);
  return text;
}

// The quality-data elements, for a subset that is validated against.
const std::string kQualityDeclarations =
    "<!ELEMENT zelquality ANY><!ELEMENT spcvalue ANY><!ELEMENT sg ANY><!ELEMENT vals ANY>"
    "<!ATTLIST spcvalue name CDATA #IMPLIED sgs CDATA #IMPLIED nocurvefit CDATA #IMPLIED>";

// Memory that runs out in a read from that allocation of it on (0: it does
// not), and the allocations the read made.
class MemoryFrom {
 public:
  explicit MemoryFrom(long long refuseFrom, long long* taken = nullptr) : refuseFrom_(refuseFrom), taken_(taken) {}
  // The read, with the limit lifted however it ends.
  template <class Read>
  auto Run(Read read) {
    const qxtest::CountMark mark;
    if (refuseFrom_ > 0) qxtest::LimitMemoryFrom(refuseFrom_);
    struct Lift {
      const qxtest::CountMark& mark;
      long long* taken;
      ~Lift() {
        qxtest::UnlimitMemory();
        if (taken) *taken = mark.Taken();
      }
    } lift{mark, taken_};
    return read();
  }

 private:
  long long refuseFrom_;
  long long* taken_;
};

class XmlReaders : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform_ = new qx::XmlPlatform;
    ASSERT_EQ(S_OK, RegisterCurveFit());
  }
  static void TearDownTestSuite() {
    RevokeCurveFit();
    delete platform_;
  }
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qx_readers_XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
    folder_ = pattern;
    std::filesystem::copy_file(std::string(QX_SOURCE_DIR) + "/data/tl_standard.dtd", folder_ / "tl_standard.dtd");
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Put(const std::string& name, const std::string& text) {
    const std::string path = (folder_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // The file the reader takes, with the subset, its own declarations when
  // asked for, and that many repeated elements carrying the attributes
  // given. "" when the reader read it, else its first error.
  std::string Read(Reader reader, const std::string& subset, bool declarations, int elements,
                   const std::string& given) {
    switch (reader) {
      case kLibrary: {
        const std::string path =
            Put("lib.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE kyttollib SYSTEM \"tl_standard.dtd\" [" +
                               For(subset, "featgroup") +
                               "]>\n<kyttollib groupcount=\"0\" holecount=\"0\" pincount=\"0\" planecount=\"0\" "
                               "tabcount=\"0\" slotcount=\"0\" pointcount=\"0\">" +
                               Repeat("<featgroup name=\"G\"" + given + "/>", elements) + "</kyttollib>\n");
        return ReadFile(reader, path);
      }
      case kQualityDocument:
      case kSpcImport: {
        const std::string path =
            Put("q.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE zelquality [" +
                             (declarations ? kQualityDeclarations : std::string()) + For(subset, "sg") +
                             "]>\n<zelquality><spcvalue name=\"A\" sgs=\"2\" nocurvefit=\"t\">" +
                             Repeat("<sg" + given + "><vals>1 2</vals></sg>", elements) +
                             "</spcvalue></zelquality>\n");
        return ReadFile(reader, path);
      }
      default: {
        const std::string path = Put("doc.pdo", "<?xml version=\"1.0\"?>\n<!DOCTYPE pdo [" + For(subset, "e") +
                                                    "]>\n<pdo version=\"1\"/>\n");
        return ReadFile(reader, path);
      }
    }
  }

  // The file read by the reader: "" when it was read, else the first error.
  // With a memory given, memory runs out in the read from that allocation
  // on, as far as memory_limit.cpp has it; memory counts the allocations of
  // the read.
  static std::string ReadFile(Reader reader, const std::string& path, MemoryFrom memory = MemoryFrom(0)) {
    switch (reader) {
      case kLibrary: {
        CTolLibFile file(nullptr);
        if (SUCCEEDED(memory.Run([&] { return file.Parse(path.c_str()); }))) return "";
        return First(file.Errors());
      }
      case kQualityDocument: {
        CXmlErrorHandler errors;
        const HRESULT hr = memory.Run([&] { return CQualityDataDoc().LoadAndAnalyze(path.c_str(), &errors); });
        if (SUCCEEDED(hr)) return "";
        return First(errors);
      }
      case kSpcImport: {
        CSpcSaxHandler handler;
        handler.Reset();
        // Where the import also reports.
        struct Quiet {
          Quiet() { testing::internal::CaptureStderr(); }
          ~Quiet() { testing::internal::GetCapturedStderr(); }
        };
        const Quiet quiet;
        const HRESULT hr = memory.Run([&] { return SpcParseFile(path.c_str(), &handler); });
        if (SUCCEEDED(hr)) return "";
        return handler.Messages().empty() ? "refused without a reason" : handler.Messages()[0];
      }
      default: {
        qx::procmodel::Builder b;
        if (SUCCEEDED(memory.Run([&] { return b.document()->OpenDocument(path.c_str()); }))) return "";
        char error[512] = "";
        CComQIPtr<IAPDocument2>(b.document())->GetLastError(error, sizeof error);
        return *error ? error : "refused without a reason";
      }
    }
  }

  static std::string First(const CXmlErrorHandler& errors) {
    for (long i = 0; i < errors.GetCount(); ++i) {
      const char* text = nullptr;
      long flag = 1;
      if (SUCCEEDED(errors.GetMessage(i, &text, &flag)) && flag == 0 && text) return text;
    }
    return errors.MessagesLost() ? "out of memory, its words lost" : "refused without a reason";
  }

  static qx::XmlPlatform* platform_;
  std::filesystem::path folder_;
};

qx::XmlPlatform* XmlReaders::platform_ = nullptr;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The model ((y|z)*, y, (y|z), ...) of x, whose automaton would have 2^16
// states, and the elements it names.
std::string ModelOfManyStates() {
  std::string model = "((y|z)*,y";
  for (int i = 0; i < 16; ++i) model += ",(y|z)";
  return "<!ELEMENT x " + model + ")><!ELEMENT y EMPTY><!ELEMENT z EMPTY>";
}

// The model of x: that many names y in a sequence.
std::string ModelOfNames(int names) {
  std::string model = "(y";
  for (int i = 1; i < names; ++i) model += ",y";
  return "<!ELEMENT x " + model + ")><!ELEMENT y EMPTY>";
}

// The model of x: sequences and choices in turn, that many deep.
std::string ModelOfGroups(int groups) {
  std::string model = "y";
  for (int i = 0; i < groups; ++i) model = (i % 2 ? "(y|" : "(z,") + model + ")";
  return "<!ELEMENT x " + model + "><!ELEMENT y EMPTY><!ELEMENT z EMPTY>";
}

// Attributes b0 .. b<n-1>: declared for the element, or given.
std::string DeclaredAttributes(int n) {
  std::string out = "<!ATTLIST %E";
  for (int i = 0; i < n; ++i) out += " b" + std::to_string(i) + " CDATA #IMPLIED";
  return out + ">";
}
std::string GivenAttributes(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += " b" + std::to_string(i) + "=\"x\"";
  return out;
}

TEST_F(XmlReaders, EachSubsetShapeIsReadWithinBoundsOrRefusedWithAReason) {
  const std::string megabyte(1 << 20, 'x');
  const std::string pdo = "document type declarations are not allowed";
  const std::string text = "attribute defaults its document type declares add more than 4194304 characters";
  const std::string states = "the content model of element \"x\" is not deterministic";
  const std::string names = "the content model of element \"x\" names more than 1000 elements";
  const std::string deep = "the content model of element \"x\" nests its groups more than 64 deep";
  std::string mixed = "<!ELEMENT x (#PCDATA";
  for (int i = 0; i < 1000; ++i) mixed += "|a" + std::to_string(i);
  mixed += ")*>";
  for (int i = 0; i < 1000; ++i) mixed += "<!ELEMENT a" + std::to_string(i) + " EMPTY>";
  std::string values;
  for (int i = 0; i <= 1000; ++i) values += (i ? "|v" : "v") + std::to_string(i);
  const std::string enumeration = "holds more than 1000 values";
  const std::string declared = "the attribute list of element \"sg\" declares more than 256 attributes";
  const std::string libraryDeclared = "the attribute list of element \"featgroup\" declares more than 256 attributes";
  const struct {
    const char* shape;
    std::string subset;
    bool declarations;  // the reader's own element declarations first
    int elements;
    std::string given;                        // attributes of every repeated element
    std::array<std::string, kReaders> error;  // part of the reader's first error; "" read
  } cases[] = {
      {"the readers' own declarations", "", true, 5, "", {"", "", "", pdo}},
      {"short defaults on many elements", "<!ATTLIST %E unit CDATA \"mm\">", true, 2000, "", {"", "", "", pdo}},
      {"a default of a megabyte", "<!ATTLIST %E pad CDATA \"" + megabyte + "\">", true, 5, "",
       {text, text, text, pdo}},
      // The document copies the declared default into each element even
      // where the element gives its own value.
      {"a default of a megabyte, given in every element", "<!ATTLIST %E pad CDATA \"" + megabyte + "\">", true, 5,
       " pad=\"x\"", {text, text, text, pdo}},
      // One rule for both readers of a quality-data file: a subset alone is
      // validated against, and one that declares nothing fits no file.
      {"a subset that declares nothing", "", false, 1, "",
       {"", "no declaration found for element 'zelquality'", "no declaration found for element 'zelquality'", pdo}},
      // Refused before the parser builds the automaton, used or not.
      {"a content model of 2^16 states", ModelOfManyStates(), true, 1, "", {states, states, states, pdo}},
      {"a content model of 200,000 names", ModelOfNames(200000), true, 1, "", {names, names, names, pdo}},
      {"groups 2000 deep", ModelOfGroups(2000), true, 1, "", {deep, deep, deep, pdo}},
      {"mixed content of 1000 elements", mixed, true, 1, "", {"", "", "", pdo}},
      {"an enumeration of 1001 values", "<!ATTLIST %E kind (" + values + ") #IMPLIED>", true, 1, "",
       {enumeration, enumeration, enumeration, pdo}},
      // The library's own DTD declares three more: 256 there.
      {"253 attributes declared and given on each element", DeclaredAttributes(253), true, 50, GivenAttributes(253),
       {"", "", "", pdo}},
      // Every start tag of the element walks every attribute declared for
      // it, given or not.
      {"257 attributes declared for an element", DeclaredAttributes(257), true, 1, "",
       {libraryDeclared, declared, declared, pdo}},
      {"20,000 attributes declared for an element of 80,000", DeclaredAttributes(20000), true, 80000, "",
       {libraryDeclared, declared, declared, pdo}},
  };
  for (const auto& c : cases)
    for (int r = 0; r < kReaders; ++r) {
      const std::string error = Read(static_cast<Reader>(r), c.subset, c.declarations, c.elements, c.given);
      if (c.error[r].empty()) {
        EXPECT_EQ("", error) << c.shape << ", " << kReaderNames[r];
      } else {
        EXPECT_NE(std::string::npos, error.find(c.error[r]))
            << c.shape << ", " << kReaderNames[r] << ": " << error.substr(0, 300);
      }
    }
}

// Entities that each name the next, e0 = "&e1;" ... eN = "x": the measure
// of what a reference comes to walks the chain without the stack, however
// long the file makes it, so each reader reads the file or refuses it with
// a reason. The shorter chains are referenced once, in an attribute.
TEST_F(XmlReaders, AChainOfEntitiesIsReadOrRefusedAtAnyLength) {
  const auto chain = [](int n) {
    std::string out = "<!ATTLIST %E b CDATA #IMPLIED>";
    out.reserve(std::size_t(n) * 28);
    for (int i = 0; i < n; ++i) out += "<!ENTITY e" + std::to_string(i) + " \"&e" + std::to_string(i + 1) + ";\">";
    return out + "<!ENTITY e" + std::to_string(n) + " \"x\">";
  };
  const std::string type = "reading its document type would take more than 50331648 bytes of memory";
  const std::string size = "more than the 4194304 bytes a quality-data file may hold";
  // Each expansion inside another is a reader of the parser's: a deep chain
  // referenced takes the parse's memory first.
  const std::string memory = "the file would take more than";
  const std::string e0 = " b=\"&e0;\"";
  const struct {
    int entities;
    std::string given;
    std::array<std::string, 3> error;  // part of the library's and the quality readers' first error; "" read
  } cases[] = {
      {1000, e0, {"", "", ""}},
      {60000, "", {"", "", ""}},
      {60000, e0, {memory, memory, memory}},
      {150000, "", {type, type, type}},
      // Past the memory a document type may take; a quality-data file of
      // them is past its size first.
      {400000, "", {type, size, size}},
  };
  const Reader readers[] = {kLibrary, kQualityDocument, kSpcImport};
  for (const auto& c : cases) {
    const std::string subset = chain(c.entities);
    for (int r = 0; r < 3; ++r) {
      const std::string error = Read(readers[r], subset, true, 1, c.given);
      if (c.error[r].empty())
        EXPECT_EQ("", error) << c.entities << c.given << ", " << kReaderNames[readers[r]];
      else
        EXPECT_NE(std::string::npos, error.find(c.error[r]))
            << c.entities << c.given << ", " << kReaderNames[readers[r]] << ": " << error.substr(0, 300);
    }
  }
}

// The DTD beside a library is bounded as its subset is. A declaration past
// a bound is the DTD's; a bound of them all the file's.
TEST_F(XmlReaders, ALibrarysOwnDocumentTypeIsBoundedAsASubsetIs) {
  const std::string dtd = (folder_ / "tl_standard.dtd").string() + ": ";
  const std::string file = (folder_ / "lib.xml").string() + ": ";
  const std::string text = "the entities its document type declares hold more than 4194304 characters";
  // Parameter entities build their values as the DTD is read: 2^19 line
  // ends of two characters, each kept as one, eight times over make the
  // whole entity text.
  const std::string lineEnds = "<!ENTITY % p0 \"" + Repeat("\r\n", 1 << 19) + "\">";
  const struct {
    const char* shape;
    std::string declarations;
    std::string error;  // the first error, from its start; "" read
  } cases[] = {
      {"a content model of 2^16 states", ModelOfManyStates(),
       dtd + "the content model of element \"x\" is not deterministic"},
      {"a content model of 300,000 names", ModelOfNames(300000),
       dtd + "the content model of element \"x\" names more than 1000 elements"},
      {"groups 5000 deep", ModelOfGroups(5000),
       dtd + "the content model of element \"x\" nests its groups more than 64 deep"},
      {"parameter entities of the whole entity text", lineEnds + "<!ENTITY % p1 \"" + Repeat("%p0;", 8) + "\">", ""},
      {"parameter entities of a character more", lineEnds + "<!ENTITY % p1 \"" + Repeat("%p0;", 8) + "x\">",
       file + text},
      // Only what the parser reads as a declaration is measured.
      {"a model in a comment, a literal and an ignored section",
       "<!-- " + ModelOfNames(2000) + " --><!ENTITY e \"" + ModelOfNames(2000) + "\"><![IGNORE[" + ModelOfNames(2000) +
           "<![INCLUDE[ ]]>]]>",
       ""},
      {"a model in an included section", "<![INCLUDE[" + ModelOfNames(2000) + "]]>",
       dtd + "the content model of element \"x\" names more than 1000 elements"},
  };
  const std::string standard = (folder_ / "tl_standard.dtd").string();
  std::filesystem::copy_file(standard, folder_ / "standard.dtd");
  for (const auto& c : cases) {
    std::filesystem::copy_file(folder_ / "standard.dtd", standard, std::filesystem::copy_options::overwrite_existing);
    std::ofstream(standard, std::ios::app) << c.declarations << "\n";
    const std::string error = Read(kLibrary, "", true, 1, "");
    if (c.error.empty())
      EXPECT_EQ("", error) << c.shape;
    else
      EXPECT_EQ(0u, error.find(c.error)) << c.shape << ": " << error.substr(0, 300);
  }
}

// The two readers of a quality-data file take the same files: the import
// makes no node of a file the document then refuses.
TEST_F(XmlReaders, BothQualityReadersTakeTheSameFiles) {
  const std::string body = "<zelquality><spcvalue name=\"A\" sgs=\"2\" nocurvefit=\"t\"><sg><vals>1 2</vals></sg>"
                           "</spcvalue></zelquality>\n";
  const std::string head = "<?xml version=\"1.0\"?>\n<!--";
  // A comment fills the file to the size wanted.
  const auto sized = [&](std::uintmax_t bytes) {
    return head + std::string(bytes - head.size() - 3 - body.size(), 'x') + "-->" + body;
  };
  const std::string tooLarge = "more than the 4194304 bytes a quality-data file may hold";
  const struct {
    const char* what;
    std::string text;
    const char* error;  // part of both readers' first error; nullptr read
  } cases[] = {
      {"a file of the largest size read", sized(qx::spc::kMaxQualityFileBytes), nullptr},
      {"a byte more", sized(qx::spc::kMaxQualityFileBytes + 1), tooLarge.c_str()},
      {"an external DTD, neither loaded nor validated against",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE zelquality SYSTEM \"none.dtd\" [<!ELEMENT zelquality EMPTY>]>" + body,
       nullptr},
      {"a subset alone, validated against", "<?xml version=\"1.0\"?>\n<!DOCTYPE zelquality [<!ELEMENT zelquality EMPTY>]>" + body,
       "no declaration found for element 'spcvalue'"},
  };
  for (const auto& c : cases) {
    const std::string path = Put("q.xml", c.text);
    for (Reader reader : {kQualityDocument, kSpcImport}) {
      const std::string error = ReadFile(reader, path);
      if (!c.error) {
        EXPECT_EQ("", error) << c.what << ", " << kReaderNames[reader];
      } else {
        EXPECT_NE(std::string::npos, error.find(c.error)) << c.what << ", " << kReaderNames[reader] << ": " << error;
      }
    }
  }
}

// Each reader of a file a person or a document names, with the name
// swapped between the file and a pipe as it reads: the file is read, or the
// pipe is refused as no regular file; no open waits on it. For the library,
// the name swapped is its DTD's.
TEST_F(XmlReaders, EachReaderOfANameSwappedWithAPipeReadsOrRefusesIt) {
  const std::string quality = "<?xml version=\"1.0\"?>\n<zelquality><spcvalue name=\"A\" sgs=\"2\" nocurvefit=\"t\">"
                              "<sg><vals>1 2</vals></sg><sg><vals>2 3</vals></sg></spcvalue></zelquality>\n";
  const std::string library = Put("lib.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE kyttollib SYSTEM \"tl_standard.dtd\">\n"
                                             "<kyttollib groupcount=\"1\" holecount=\"0\" pincount=\"0\" planecount=\"0\" "
                                             "tabcount=\"0\" slotcount=\"0\" pointcount=\"0\"><featgroup name=\"G\"/>"
                                             "</kyttollib>\n");
  const std::string dtd = (folder_ / "tl_standard.dtd").string();
  const std::string dtdText = ReadText(dtd);
  std::filesystem::remove(dtd);
  const std::string notRegular = "not a regular file";
  const struct {
    Reader reader;
    std::string swapped, text;
    std::string read;  // the path each read takes
  } cases[] = {
      {kLibrary, dtd, dtdText, library},
      {kQualityDocument, (folder_ / "q.xml").string(), quality, (folder_ / "q.xml").string()},
      {kSpcImport, (folder_ / "q.xml").string(), quality, (folder_ / "q.xml").string()},
      {kProcessDocument, (folder_ / "doc.pdo").string(), "<?xml version=\"1.0\"?>\n<pdo version=\"1\"/>\n",
       (folder_ / "doc.pdo").string()},
  };
  for (const auto& c : cases) {
    const qxtest::NameSwap swap(c.swapped, c.text);
    for (int i = 0; i < qxtest::kSwapReads / 3; ++i) {
      const std::string error = ReadFile(c.reader, c.read);
      // Met at the parser's own open, the pipe is a file it is unable to open.
      EXPECT_TRUE(error.empty() || error.find(notRegular) != std::string::npos ||
                  error.find("unable to open") != std::string::npos)
          << kReaderNames[c.reader] << ": " << error;
    }
  }
  // The look at a file before a reader takes it, and at a library's form.
  const std::string named = (folder_ / "named.txt").string();
  const qxtest::NameSwap swap(named, quality);
  for (int i = 0; i < qxtest::kSwapReads; ++i) {
    const std::string why = qx::UnreadableFileReason(named);
    EXPECT_TRUE(why.empty() || why == named + ": " + notRegular) << why;
    CTolLibFile::HoldsOtherForm(named);
  }
}

// A file that is no document, of a gibibyte (sparse: no disk taken), read
// with memory that could not hold a quarter of it: each reader refuses it
// at its first bytes, the memory it takes bounded whatever the file's size.
// So is a DTD of that size when a library's Save As would copy it.
TEST_F(XmlReaders, AGibibyteThatIsNoDocumentIsRefusedUnread) {
  const std::string path = (folder_ / "zeros.pdo").string();
  std::ofstream(path).close();
  ASSERT_EQ(0, ::truncate(path.c_str(), off_t{1} << 30));
  constexpr long long kCap = 256ll << 20;
  for (Reader reader : {kProcessDocument, kLibrary, kQualityDocument, kSpcImport}) {
    const qxtest::PeakMark peak;
    qxtest::LimitMemory(kCap);
    const std::string error = ReadFile(reader, path);
    qxtest::UnlimitMemory();
    EXPECT_NE("", error) << kReaderNames[reader];
    EXPECT_EQ(std::string::npos, error.find("out of memory")) << kReaderNames[reader] << ": " << error;
    EXPECT_LT(peak.Taken(), 64ll << 20) << kReaderNames[reader] << ": " << error;
  }
  const std::string source = (folder_ / "from").string() + "/", target = (folder_ / "to").string() + "/";
  std::filesystem::create_directory(source);
  std::filesystem::create_directory(target);
  std::filesystem::rename(path, source + kTolLibDtdName);
  qxtest::LimitMemory(kCap);
  const TolLibDtdCopy copy = TolLibDtdCopyInto(source, target);
  qxtest::UnlimitMemory();
  EXPECT_FALSE(copy.found);
  EXPECT_FALSE(copy.text);
  EXPECT_EQ(source + kTolLibDtdName + ": larger than " + std::to_string(kTolLibMaxDtdBytes) + " bytes", copy.refusal);
}

// Files shaped to hurt a reader at its first token, read with memory that
// could not hold a gibibyte: a first element name or a root's attribute of
// megabytes, a root running into a gibibyte of zeros (sparse), a /proc
// file that reads on and on. Each reader refuses each, with its reason,
// after a small part of the file and in a few megabytes: the root's start
// tag is bounded as it is read.
TEST_F(XmlReaders, AFirstTokenOfAnyLengthIsRefusedInBoundedMemory) {
  const std::string head = "<?xml version=\"1.0\"?>\n";
  const std::string tag = "the root element's start tag is longer than 1048576 bytes";
  const std::string zeros = Put("zeros.xml", head + "<pdo version=\"");
  ASSERT_EQ(0, ::truncate(zeros.c_str(), off_t{1} << 30));
  const struct {
    const char* shape;
    std::string path;
    std::string error;  // part of every reader's first error; "" any
  } cases[] = {
      {"a first element name of 3 MiB", Put("name.xml", head + "<" + std::string(3 << 20, 'n') + "/>\n"), tag},
      {"a root's attribute of 3 MiB", Put("value.xml", head + "<pdo version=\"" + std::string(3 << 20, '1') + "\"/>\n"),
       tag},
      {"a root running into a gibibyte of zeros", zeros, ""},
      {"/proc/self/pagemap", "/proc/self/pagemap", ""},
  };
  constexpr long long kCap = 256ll << 20;
  for (const auto& c : cases)
    for (Reader reader : {kProcessDocument, kLibrary, kQualityDocument, kSpcImport}) {
      SCOPED_TRACE(std::string(c.shape) + ", " + kReaderNames[reader]);
      const qxtest::PeakMark peak;
      qxtest::LimitMemory(kCap);
      const std::string error = ReadFile(reader, c.path);
      qxtest::UnlimitMemory();
      EXPECT_NE("", error);
      EXPECT_EQ(std::string::npos, error.find("memory")) << error.substr(0, 300);
      if (!c.error.empty()) {
        EXPECT_NE(std::string::npos, error.find(c.error)) << error.substr(0, 300);
      }
      EXPECT_LT(peak.Taken(), 32ll << 20) << error.substr(0, 300);
    }
}

// A token past the root's start tag of twice the longest the parse memory
// takes, in each reader (the kinds of token, one by one, at the parse
// memory: xml_parse_test.cpp): the document reader and the library reader
// refuse it once they have read that far, naming the line and the bound,
// in memory of a few times the bound. A library's text past its own bound
// is refused, named, and its longest text is read. After each, the reader
// reads a good file.
TEST_F(XmlReaders, ATokenPastTheRootIsRefusedOrReadInBoundedMemory) {
  const std::size_t longest = qx::files::XmlParseMemory::kLongestToken;
  const std::string bound = "a name, value, comment or text longer than " + std::to_string(longest) + " characters";
  const std::string doc = "<?xml version=\"1.0\"?>\n<pdo version=\"1\" roots=\"1\">\n";
  const std::string lib =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE kyttollib SYSTEM \"tl_standard.dtd\">\n<kyttollib groupcount=\"1\" "
      "holecount=\"0\" pincount=\"0\" planecount=\"0\" tabcount=\"0\" slotcount=\"0\" pointcount=\"0\">\n";
  const std::string text = " characters, more than the " + std::to_string(kTolLibMaxText) +
                           " a text of a tolerance library may hold";
  const struct {
    const char* shape;
    Reader reader;
    std::string head;
    std::size_t length;  // of the token, as many more (unwritten) bytes where fill is 0
    char fill;
    std::string tail;
    std::string error;  // part of the reader's error; "" read
  } cases[] = {
      {"an assembly's name", kProcessDocument, doc + "<e k=\"assembly\" id=\"1\" name=\"", 2 * longest + 1, 'x',
       "\"/>\n</pdo>\n", ":3: " + bound},
      {"a library group's name", kLibrary, lib + "<featgroup name=\"", 2 * longest + 1, 'g', "\"/>\n</kyttollib>\n",
       ":4: " + bound},
      {"a library group's name past its texts' bound", kLibrary, lib + "<featgroup name=\"", kTolLibMaxText + 1, 'g',
       "\"/>\n</kyttollib>\n", ":4: the value of name in featgroup holds " + std::to_string(kTolLibMaxText + 1) + text},
      {"a library group's name of its longest text", kLibrary, lib + "<featgroup name=\"", kTolLibMaxText, 'g',
       "\"/>\n</kyttollib>\n", ""},
  };
  const std::string good = Put("good.pdo", doc + "<e k=\"assembly\" id=\"1\" name=\"A\"/>\n</pdo>\n");
  const std::string goodLibrary = Put("good.xml", lib + "<featgroup name=\"G\"/>\n</kyttollib>\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    std::string text = c.head;
    if (c.fill) text.append(c.length, c.fill);
    text += c.tail;
    const std::string path = Put(c.reader == kLibrary ? "token.xml" : "token.pdo", text);
    text = std::string();
    if (!c.fill) {
      ASSERT_EQ(0, ::truncate(path.c_str(), static_cast<off_t>(c.head.size() + c.length)));
    }
    const qxtest::PeakMark peak;
    const std::string error = ReadFile(c.reader, path);
    if (c.error.empty()) {
      EXPECT_EQ("", error);
    } else {
      EXPECT_NE(std::string::npos, error.find(c.error)) << error.substr(0, 300);
    }
    EXPECT_LT(peak.Taken(), static_cast<long long>(6 * longest)) << error.substr(0, 300);
    std::filesystem::remove(path);
    EXPECT_EQ("", ReadFile(c.reader, c.reader == kLibrary ? goodLibrary : good));
  }
}

// The longest token the system writes: a million stored samples, each of
// the longest text a number is written in, saved and opened again: all of
// them come back. (Larger documents of many elements: bench_procmodel.)
TEST_F(XmlReaders, AMillionStoredSamplesAreSavedAndOpened) {
  constexpr int kSamples = 1000000;
  qx::procmodel::Builder b;
  CComQIPtr<IAPCustomOperation2> op(b.CustomOperation(nullptr, "Gap", 1).p);
  ASSERT_EQ(S_OK, op->SetNumResultValues(kSamples));
  double v = -1.2345678901234567e-100;
  for (int i = 0; i < kSamples; ++i, v = std::nextafter(v, 0.0)) ASSERT_EQ(S_OK, op->SetResultValue(i, v));
  const double last = std::nextafter(v, -1.0);
  const std::string path = (folder_ / "samples.pdo").string();
  ASSERT_EQ(S_OK, b.document()->Save(path.c_str()));
  ASSERT_GT(std::filesystem::file_size(path), std::uintmax_t{24} * kSamples);
  CComPtr<IAPDocument> reopened = qx::procmodel::NewDocument();
  ASSERT_EQ(S_OK, reopened->OpenDocument(path.c_str())) << ReadFile(kProcessDocument, path);
  CComPtr<IAPNode> gap;
  ASSERT_EQ(S_OK, reopened->GetNodeWithCompoundName("Process:Gap", &gap));
  CComQIPtr<IAPCustomOperation2> read(gap.p);
  int count = 0;
  double first = 0, end = 0;
  read->GetNumResultValues(&count);
  read->GetResultValue(0, &first);
  read->GetResultValue(kSamples - 1, &end);
  EXPECT_EQ(kSamples, count);
  EXPECT_EQ(-1.2345678901234567e-100, first);
  EXPECT_EQ(last, end);
}

// Whatever name a save was given, every reader opens that very file: here a
// name (and a folder, where the library's DTD lies) that is not UTF-8, as a
// Latin-1 system writes it, "Prüf" with the ü as the byte 0xFC. Each file is
// written by the one writer behind every save and read back by each reader
// of its kind.
TEST_F(XmlReaders, EveryReaderOpensTheFileASaveNamed) {
  const std::string latin1 = "Pr\xfc" "f";
  const std::string folder = (folder_ / latin1).string() + "/";
  std::filesystem::create_directory(folder);
  const auto saved = [&](const std::string& name, const std::string& text) {
    std::string what;
    EXPECT_EQ(0, qx::files::WriteFileAtomically(folder + name, text, {}, &what)) << what;
    return folder + name;
  };
  saved("tl_standard.dtd", ReadText((folder_ / "tl_standard.dtd").string()));
  // Its internal subset declares an entity of 64 characters, which lowers
  // the declaration measure's expansion limit.
  const std::string quality =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE zelquality [" + kQualityDeclarations + "<!ENTITY note \"" +
      std::string(64, 'n') + "\">]>\n<zelquality><spcvalue name=\"A\" sgs=\"2\" nocurvefit=\"t\">"
      "<sg><vals>1 2</vals></sg><sg><vals>2 3</vals></sg></spcvalue></zelquality>\n";
  const std::string library =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE kyttollib SYSTEM \"tl_standard.dtd\">\n<kyttollib groupcount=\"1\" "
      "holecount=\"0\" pincount=\"0\" planecount=\"0\" tabcount=\"0\" slotcount=\"0\" pointcount=\"0\">"
      "<featgroup name=\"G\"/></kyttollib>\n";
  const struct {
    const char* reader;
    std::function<std::string()> roundTrip;  // "" when the reader read the file saved, else why not
  } cases[] = {
      {"the document reader",
       [&] {
         qx::procmodel::Builder b;
         b.Part(nullptr, "Plate", "");
         const std::string path = folder + latin1 + ".pdo";
         if (FAILED(b.document()->Save(path.c_str()))) return std::string("not saved");
         CComPtr<IAPDocument> reopened = qx::procmodel::NewDocument();
         if (FAILED(reopened->OpenDocument(path.c_str()))) {
           char error[512] = "";
           CComQIPtr<IAPDocument2>(reopened.p)->GetLastError(error, sizeof error);
           return std::string(error);
         }
         // Saved again, the document reopened is the one saved.
         const std::string again = (folder_ / "again.pdo").string();
         reopened->Save(again.c_str());
         return ReadText(again) == ReadText(path) ? std::string() : std::string("read otherwise");
       }},
      {"the library, with the DTD beside it",
       [&] {
         CTolLibFile file(nullptr);
         return SUCCEEDED(file.Parse(saved(latin1 + ".xml", library).c_str())) ? std::string() : First(file.Errors());
       }},
      {"the quality data", [&] { return ReadFile(kQualityDocument, saved(latin1 + ".xml", quality)); }},
      {"the SPC import", [&] { return ReadFile(kSpcImport, saved(latin1 + ".xml", quality)); }},
      {"the declaration measure",
       [&] {
         const qx::XmlEntityBound bound = qx::XmlEntityExpansionLimit(saved(latin1 + ".xml", quality).c_str());
         // Read: the subset is seen, and its entity lowers the limit.
         return bound.ValidatesAgainstSubset() && bound.expansions == qx::kXmlMaxEntityText / 64
                    ? std::string()
                    : "the prolog was not read: " + std::to_string(bound.expansions) + " expansions";
       }},
  };
  for (const auto& c : cases) EXPECT_EQ("", c.roundTrip()) << c.reader;
}

// A file source made as memory runs out, at each allocation of its making,
// leaves nothing once the memory of its parse goes: the library's own
// source loses its copy of the name when it cannot set its system id.
TEST_F(XmlReaders, ASourceMadeAsMemoryRunsOutLeavesNothing) {
  const std::string path = Put("q.xml", "<r/>");
  for (long long at = 1; at <= 8; ++at) {
    const long long before = qxtest::MemoryInUse();
    {
      qx::files::XmlParseMemory memory;
      try {
        MemoryFrom(at).Run([&] { return qx::files::XmlFileSource(path, &memory).getSystemId() != nullptr; });
      } catch (const xercesc::OutOfMemoryException&) {
      } catch (const std::bad_alloc&) {
      }
    }
    EXPECT_EQ(before, qxtest::MemoryInUse()) << "memory running out from allocation " << at;
  }
}

// The files this program has open.
int OpenFiles() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// Memory that runs out anywhere in a read, in the declaration measure and
// in the parser's teardown as well: the reader says so (or lets the
// standard library's exception go, which its command turns into "Out of
// memory.", never the parser's own), leaves no file open, and a later read
// is whole. The files declare content models,
// which the parser's teardown takes memory to free.
TEST_F(XmlReaders, AReadThatRunsOutOfMemorySaysSo) {
  const std::string models = ModelOfNames(100);
  const std::string quality = Put("q.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE zelquality [" + kQualityDeclarations +
                                               models + "]>\n<zelquality><spcvalue name=\"A\" sgs=\"2\" "
                                               "nocurvefit=\"t\"><sg><vals>1 2</vals></sg><sg><vals>2 3</vals></sg>"
                                               "</spcvalue></zelquality>\n");
  const std::string library =
      Put("lib.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE kyttollib SYSTEM \"tl_standard.dtd\" [" + models +
                         "]>\n<kyttollib groupcount=\"1\" holecount=\"0\" pincount=\"0\" planecount=\"0\" "
                         "tabcount=\"0\" slotcount=\"0\" pointcount=\"0\"><featgroup name=\"G\"/></kyttollib>\n");
  const std::string document = Put("doc.pdo", "<?xml version=\"1.0\"?>\n<pdo version=\"1\" roots=\"1\">"
                                               "<e k=\"part\" id=\"1\" name=\"Plate\" children=\"2\"/>"
                                               "<e k=\"plane\" id=\"2\" name=\"Top\" loc=\"0 0 1\" dir=\"0 0 1\"/>"
                                               "</pdo>\n");
  const struct {
    Reader reader;
    std::string path;
  } cases[] = {
      {kLibrary, library},
      {kQualityDocument, quality},
      {kSpcImport, quality},
      {kProcessDocument, document},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(kReaderNames[c.reader]);
    long long allocations = 0;
    ASSERT_EQ("", ReadFile(c.reader, c.path, MemoryFrom(0, &allocations)));
    const int files = OpenFiles();
    // Two hundred places spread over the read.
    const long long step = std::max<long long>(1, allocations / 200);
    for (long long at = 1; at <= allocations; at += step) {
      std::string error;
      try {
        error = ReadFile(c.reader, c.path, MemoryFrom(at));
      } catch (const std::bad_alloc&) {
        error = "out of memory, to the command";
      } catch (const xercesc::OutOfMemoryException&) {
        ADD_FAILURE() << "from allocation " << at << ": the parser's own out of memory left the reader";
        continue;
      } catch (...) {
        ADD_FAILURE() << "from allocation " << at << ": an exception the command does not take";
        continue;
      }
      if (!error.empty()) {
        EXPECT_NE(std::string::npos, error.find("memory")) << "from allocation " << at << ": " << error;
      }
    }
    EXPECT_EQ(files, OpenFiles()) << "files left open";
    EXPECT_EQ("", ReadFile(c.reader, c.path)) << "a later read";
  }
}

}  // namespace
