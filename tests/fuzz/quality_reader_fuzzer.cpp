// The measured-data readers of a point on one quality-data file: the
// import's event reader (names, targets, anchors), the evaluated document
// of the point's geometry page (what the page reads of every measurement)
// and, on inputs of up to 64 KB, the whole evaluation of every measurement.
//
// Promises: no crash and no hang (the fuzzer's own checks, with -timeout
// and -rss_limit_mb); a file that is refused says why; no number that the
// import keeps and no figure that the evaluation writes is an infinity or NaN.
#include <stdlib.h>
#include <strings.h>

#include <xercesc/dom/DOM.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "common/XmlErrorHandler.h"
#include "curvefit/CurveFit.h"
#include "common/XmlSupport.h"
#include "measurement/SpcSaxHandler.h"
#include "measurement/quality/QualityDataDoc.h"

namespace {

// Made once, removed at exit; never destroyed, so the removal can name it.
const std::string& Folder() {
  static const std::string* folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "qx_fuzz_quality_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    auto* made = new std::string(pattern + "/");
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return made;
  }();
  return *folder;
}

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

bool HasErrorLine(const CXmlErrorHandler& errors) {
  for (long i = 0; i < errors.GetCount(); ++i) {
    const char* text = nullptr;
    long flag = 1;
    if (SUCCEEDED(errors.GetMessage(i, &text, &flag)) && flag == 0 && text && *text) return true;
  }
  return false;
}

bool NonFiniteText(std::string_view text) {
  for (std::string_view word : {"inf", "nan"})
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i)
      if (strncasecmp(text.data() + i, word.data(), word.size()) == 0) return true;
  return false;
}

// An attribute spelling an infinity or NaN that the file itself did not hold.
bool WritesNonFinite(xercesc::DOMNode* node, std::string_view input) {
  for (; node != nullptr; node = node->getNextSibling()) {
    if (xercesc::DOMNamedNodeMap* attributes = node->getAttributes())
      for (XMLSize_t i = 0; i < attributes->getLength(); ++i) {
        const std::string value = qx::XmlToUtf8(attributes->item(i)->getNodeValue());
        if (NonFiniteText(value) && input.find(value) == std::string_view::npos) return true;
      }
    if (WritesNonFinite(node->getFirstChild(), input)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Kept for the run: the parser's platform and the histogram's curve fit.
  static const qx::XmlPlatform platform;
  static const bool ready = SUCCEEDED(RegisterCurveFit());
  if (!ready) Fail("no curve fit");
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string path = Folder() + "quality.xml";
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(input.data(), static_cast<std::streamsize>(size));

  CSpcSaxHandler reader;
  reader.Reset();
  std::fflush(stderr);
  if (FAILED(SpcParseFile(path.c_str(), &reader))) {
    if (reader.Messages().empty()) Fail("import refused without a reason");
  } else {
    int count = 0;
    reader.GetCount(&count);
    for (int i = 0; i < count; ++i) {
      std::string name;
      int kind = 0, anchors = 0;
      double values[6] = {};
      if (FAILED(reader.GetName(i, &name)) || FAILED(reader.GetKind(i, &kind)) ||
          FAILED(reader.GetAnchorKind(i, &anchors)) || FAILED(reader.GetValues(i, values)))
        Fail("import lists not parallel");
      for (double v : values)
        if (!std::isfinite(v)) Fail("import kept a number that is no finite number");
    }
  }

  // The whole evaluation writes hundreds of bytes for each byte of a large
  // file of subgroups; the page's reads every file of the bound.
  constexpr std::size_t kWholeEvaluationBytes = 64 << 10;
  for (const bool whole : {false, true}) {
    if (whole && size > kWholeEvaluationBytes) break;
    CXmlErrorHandler errors;
    CQualityDataDoc doc;
    if (FAILED(whole ? doc.LoadAndAnalyze(path.c_str(), &errors) : doc.LoadMeasuredData(path.c_str(), &errors))) {
      if (!HasErrorLine(errors)) Fail("evaluation refused without a reason");
    } else {
      qx::XmlDocumentPtr dom;
      doc.GetDocument(&dom);
      if (dom && WritesNonFinite(dom.get(), input)) Fail("evaluation wrote a figure that is no finite number");
    }
  }
  return 0;
}
