// Writes the sample process document: make_sample_document [path]
// (default examples/sample.pdo under the current folder).
#include <cstdio>
#include <exception>

#include "procmodel/builder.h"
#include "sample_document.h"

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "examples/sample.pdo";
  try {
    qx::procmodel::Builder b;
    qx::sample::BuildSampleDocument(b);
    if (FAILED(b.document()->Save(path))) {
      char error[512] = "";
      CComPtr<IAPDocument2> d2;
      if (SUCCEEDED(b.document()->QueryInterface(&d2))) d2->GetLastError(error, sizeof error);
      std::fprintf(stderr, "make_sample_document: %s\n", error);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sample_document: %s\n", e.what());
    return 1;
  }
  std::printf("%s\n", path);
  return 0;
}
