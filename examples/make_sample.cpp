// Writes the sample process document and, beside it, the sample tolerance
// library: make_sample_document [path] (default examples/sample.pdo under
// the current folder; the library goes to sample_library.pdo in the same
// folder).
#include <cstdio>
#include <exception>
#include <string>

#include "procmodel/builder.h"
#include "sample_document.h"
#include "sample_library.h"

namespace {

bool Save(IAPDocument* document, const std::string& path) {
  if (SUCCEEDED(document->Save(path.c_str()))) return true;
  char error[512] = "";
  CComPtr<IAPDocument2> d2;
  if (SUCCEEDED(document->QueryInterface(&d2))) d2->GetLastError(error, sizeof error);
  std::fprintf(stderr, "make_sample_document: %s\n", error);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "examples/sample.pdo";
  const size_t slash = path.find_last_of('/');
  const std::string library = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
                              "sample_library.pdo";
  try {
    qx::procmodel::Builder b;
    qx::sample::BuildSampleDocument(b);
    if (!Save(b.document(), path)) return 1;
    if (!Save(qx::sample::MakeSampleLibrary(), library)) return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sample_document: %s\n", e.what());
    return 1;
  }
  std::printf("%s\n%s\n", path.c_str(), library.c_str());
  return 0;
}
