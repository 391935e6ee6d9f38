/*
 * Runs XML texts through CQualityDataDoc by way of a temporary file and answers questions about
 * the outcome. Load replaces the fixture's document and messages, so Nth, Attr, Number and
 * Messages describe the latest load. ValueXml and Wrap build the texts that Load takes.
 */
#include "quality_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <unistd.h>

#include "curvefit/CurveFit.h"

namespace {
qx::XmlPlatform* g_platform = nullptr;
}

void QualityTest::SetUpTestSuite() {
  // Created once and kept until the process ends, because this setup runs again for each suite
  // built on the fixture.
  if (!g_platform) g_platform = new qx::XmlPlatform;
  ASSERT_EQ(RegisterCurveFit(), S_OK);
}

void QualityTest::TearDownTestSuite() { RevokeCurveFit(); }

// The process id keeps two runs of the suite on one machine apart.
std::string QualityTest::Path(const std::string& file) const {
  return ::testing::TempDir() + "/" + std::to_string(getpid()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + file;
}

HRESULT QualityTest::Load(const std::string& xml, const std::string& file, bool pointPage) {
  const std::string path = Path(file);
  {
    // The inner block closes the stream, so the whole text is on disk before the loader opens the
    // file.
    std::ofstream out(path, std::ios::binary);
    out << xml;
  }
  errors_.Clear();
  doc_.reset();
  CQualityDataDoc doc;
  HRESULT hr = pointPage ? doc.LoadMeasuredData(path.c_str(), &errors_) : doc.LoadAndAnalyze(path.c_str(), &errors_);
  // Fetched whatever hr says, so tests can see what was evaluated before a failure; doc_ outlives
  // the local loader.
  doc.GetDocument(&doc_);
  std::remove(path.c_str());
  return hr;
}

xercesc::DOMElement* QualityTest::Nth(const char* tag, int n) const {
  if (!doc_) return nullptr;
  xercesc::DOMNodeList* list = doc_->getElementsByTagName(qx::XmlText(tag));
  // A negative n turns into a huge unsigned index and so also gives null.
  if (static_cast<XMLSize_t>(n) >= list->getLength()) return nullptr;
  return static_cast<xercesc::DOMElement*>(list->item(static_cast<XMLSize_t>(n)));
}

std::string QualityTest::Attr(const char* tag, int n, const char* attr) const {
  xercesc::DOMElement* e = Nth(tag, n);
  if (!e) return "<no " + std::string(tag) + ">";
  const xercesc::DOMAttr* a = e->getAttributeNode(qx::XmlText(attr));
  return a ? qx::XmlToUtf8(a->getValue()) : "<absent>";
}

double QualityTest::Number(const char* tag, int n, const char* attr) const {
  std::string s = Attr(tag, n, attr);
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // "<absent>" holds no number, so strtod stops at the start: the test is marked failed, but goes
  // on with 0.
  EXPECT_NE(end, s.c_str()) << tag << "[" << n << "]/@" << attr << " is " << s;
  return v;
}

std::vector<std::string> QualityTest::Messages(long flag) const {
  std::vector<std::string> out;
  for (long i = 0; i < errors_.GetCount(); ++i) {
    const char* text = nullptr;
    long f = 0;
    errors_.GetMessage(i, &text, &f);
    if (flag < 0 || f == flag) out.emplace_back(text);
  }
  return out;
}

std::string ValueXml(const std::string& attrs, const std::vector<std::string>& subgroups, const std::string& children) {
  std::string s = "<spcvalue " + attrs + ">";
  for (const auto& v : subgroups) s += "<sg><vals>" + v + "</vals></sg>";
  return s + children + "</spcvalue>";
}

std::string Wrap(const std::string& body) { return "<?xml version='1.0'?><zelquality>" + body + "</zelquality>"; }
