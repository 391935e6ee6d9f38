// Whatever name a save was given, every reader opens that very file: here a
// name (and a folder, where the library's DTD lies) that is not UTF-8, as a
// Latin-1 system writes it. Each file is written by the one writer behind
// every save and read back by each reader of its kind.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "common/XmlEntityLimit.h"
#include "common/XmlErrorHandler.h"
#include "common/XmlSupport.h"
#include "curvefit/CurveFit.h"
#include "files/atomic_file.h"
#include "measurement/SpcSaxHandler.h"
#include "measurement/quality/QualityDataDoc.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "procmodel/document.h"
#include "tollib/CTolLibFile.h"

namespace exact_names {

namespace fs = std::filesystem;

// "Prüf" in Latin-1: the ü is the byte 0xFC, which is no UTF-8.
const std::string kLatin1 = "Pr\xfc" "f";

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A quality-data file whose internal subset declares an entity of 64
// characters, so that the declaration measure lowers the expansion limit.
const std::string kQuality =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE zelquality [<!ELEMENT zelquality ANY><!ELEMENT spcvalue ANY>"
    "<!ELEMENT sg ANY><!ELEMENT vals ANY>"
    "<!ATTLIST spcvalue name CDATA #IMPLIED sgs CDATA #IMPLIED nocurvefit CDATA #IMPLIED>"
    "<!ENTITY note \"" + std::string(64, 'n') + "\">]>\n"
    "<zelquality><spcvalue name=\"A\" sgs=\"2\" nocurvefit=\"t\"><sg><vals>1 2</vals></sg>"
    "<sg><vals>2 3</vals></sg></spcvalue></zelquality>\n";

const std::string kLibrary =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE kyttollib SYSTEM \"tl_standard.dtd\">\n"
    "<kyttollib name=\"L\" version=\"1.0\" groupcount=\"1\" holecount=\"0\" pincount=\"0\" planecount=\"0\" "
    "tabcount=\"0\" slotcount=\"0\" pointcount=\"0\"><featgroup name=\"G\" desc=\"\" notes=\"\"/></kyttollib>\n";

std::string FirstError(const CXmlErrorHandler& errors) {
  for (long i = 0; i < errors.GetCount(); ++i) {
    const char* text = nullptr;
    long flag = 1;
    if (SUCCEEDED(errors.GetMessage(i, &text, &flag)) && flag == 0 && text) return text;
  }
  return std::string();
}

class ExactFileNames : public ::testing::Test {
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
    std::string pattern = (fs::temp_directory_path() / "qx_names_XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
    top_ = pattern;
    folder_ = (top_ / kLatin1).string() + "/";
    fs::create_directory(folder_);
  }
  void TearDown() override { fs::remove_all(top_); }

  // Written as every save writes.
  std::string Save(const std::string& name, const std::string& text) const {
    const std::string path = folder_ + name;
    std::string what;
    EXPECT_EQ(0, qx::files::WriteFileAtomically(path, text, {}, &what)) << what;
    return path;
  }

  static qx::XmlPlatform* platform_;
  fs::path top_;
  std::string folder_;
};

qx::XmlPlatform* ExactFileNames::platform_ = nullptr;

TEST_F(ExactFileNames, EveryReaderOpensTheFileASaveNamed) {
  ASSERT_EQ(0, qx::files::WriteFileAtomically(folder_ + "tl_standard.dtd",
                                              ReadText(std::string(QX_SOURCE_DIR) + "/data/tl_standard.dtd")));
  const struct {
    const char* reader;
    std::function<std::string()> roundTrip;  // "" when the reader read the file saved, else why not
  } cases[] = {
      {"the document reader",
       [this] {
         qx::procmodel::Builder b;
         b.Part(nullptr, "Plate", "");
         const std::string path = folder_ + kLatin1 + ".pdo";
         if (FAILED(b.document()->Save(path.c_str()))) return std::string("not saved");
         CComPtr<IAPDocument> reopened = qx::procmodel::NewDocument();
         if (FAILED(reopened->OpenDocument(path.c_str()))) {
           char error[512] = "";
           CComQIPtr<IAPDocument2>(reopened.p)->GetLastError(error, sizeof error);
           return std::string(error);
         }
         // Saved again, the reopened document is the one saved.
         const std::string again = (top_ / "again.pdo").string();
         reopened->Save(again.c_str());
         return ReadText(again) == ReadText(path) ? std::string() : std::string("read otherwise");
       }},
      {"the library, with the DTD beside it",
       [this] {
         CTolLibFile file(nullptr);
         return SUCCEEDED(file.Parse(Save(kLatin1 + ".xml", kLibrary).c_str())) ? std::string()
                                                                                : FirstError(file.Errors());
       }},
      {"the quality data",
       [this] {
         CXmlErrorHandler errors;
         CQualityDataDoc doc;
         return SUCCEEDED(doc.LoadAndAnalyze(Save(kLatin1 + ".xml", kQuality).c_str(), &errors)) ? std::string()
                                                                                                 : FirstError(errors);
       }},
      {"the SPC import",
       [this] {
         CSpcSaxHandler handler;
         handler.Reset();
         testing::internal::CaptureStderr();  // where the import also reports
         const HRESULT hr = SpcParseFile(Save(kLatin1 + ".xml", kQuality).c_str(), &handler);
         testing::internal::GetCapturedStderr();
         if (FAILED(hr)) return handler.Messages().empty() ? std::string("refused") : handler.Messages()[0];
         return handler.Messages().empty() ? std::string() : handler.Messages()[0];
       }},
      {"the declaration measure",
       [this] {
         const qx::XmlEntityBound bound = qx::XmlEntityExpansionLimit(Save(kLatin1 + ".xml", kQuality).c_str());
         // Read: the subset is seen and its entity lowers the limit.
         return bound.ValidatesAgainstSubset() && bound.expansions == qx::kXmlMaxEntityText / 64
                    ? std::string()
                    : "the prolog was not read: " + std::to_string(bound.expansions) + " expansions";
       }},
  };
  for (const auto& c : cases) EXPECT_EQ("", c.roundTrip()) << c.reader;
}

}  // namespace exact_names
