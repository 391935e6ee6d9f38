// Results linked through the XML library's node classes and through its
// public calls give the same file, byte for byte.
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>

#include <fstream>
#include <sstream>

#include "common/DomHelpers.h"
#include "qxtest/paths.h"
#include "quality_fixture.h"

namespace {

class ResultLinking : public QualityTest {
 protected:
  void TearDown() override {
    DomUseLibraryInternals(true);
    QualityTest::TearDown();
  }

  // The evaluated file as the library writes it out.
  std::string Evaluated(const std::string& xml, bool internals) {
    DomUseLibraryInternals(internals);
    EXPECT_EQ(Load(xml), S_OK);
    EXPECT_TRUE(Messages(0).empty());
    if (!doc_) return {};
    auto* impl = xercesc::DOMImplementationRegistry::getDOMImplementation(qx::XmlText("LS"));
    xercesc::DOMLSSerializer* writer = impl->createLSSerializer();
    xercesc::DOMLSOutput* out = impl->createLSOutput();
    xercesc::MemBufFormatTarget target;
    out->setByteStream(&target);
    writer->write(doc_.get(), out);
    std::string text(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
    out->release();
    writer->release();
    return text;
  }
};

TEST_F(ResultLinking, BothPathsWriteTheSameFile) {
  if (!DomLibraryInternalsBuilt()) GTEST_SKIP() << "this build links results through the public calls only";
  std::ifstream in(qxtest::FixturePath("quality/line_a.xml"));
  std::stringstream sample;
  sample << in.rdbuf();
  ASSERT_FALSE(sample.str().empty());

  const std::string fast = Evaluated(sample.str(), true);
  const std::string plain = Evaluated(sample.str(), false);
  ASSERT_NE(fast.find("cpk="), std::string::npos);
  EXPECT_EQ(fast, plain);

  // An evaluated file evaluated again rewrites every result in place.
  EXPECT_EQ(Evaluated(plain, true), Evaluated(plain, false));
}

}  // namespace
