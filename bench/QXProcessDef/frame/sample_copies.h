#pragma once
// The sample's process repeated to a size, in a file, for the programs that
// open, save and import a large document.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "sample_document.h"

namespace qxbench {

// Copies of the sample's process to about that many elements (63 a copy,
// each under an assembly of its own), saved once a size to a file that
// goes when the program ends.
inline const std::string& SampleCopiesFile(std::int64_t elements) {
  static std::int64_t made = -1;
  static std::string path;
  if (made == elements) return path;
  qx::procmodel::Builder sample;
  qx::sample::BuildSampleDocument(sample);
  qx::procmodel::Builder b;
  const std::int64_t copies = std::max<std::int64_t>(1, elements / 63);
  for (std::int64_t c = 0; c < copies; ++c)
    if (FAILED(b.document()->ImportDocument(sample.document(),
                                            b.Assembly(nullptr, ("Copy " + std::to_string(c)).c_str()))))
      std::abort();
  path = (std::filesystem::temp_directory_path() / ("bench_copies_" + std::to_string(::getpid()) + ".pdo")).string();
  if (FAILED(b.document()->Save(path.c_str()))) std::abort();
  made = elements;
  static const struct Cleanup {
    ~Cleanup() { std::filesystem::remove(path); }
  } cleanup;
  return path;
}

// The document a file holds; null when it does not read.
inline CComPtr<IAPDocument> ReadDocument(const std::string& path) {
  CComPtr<IAPDocument> doc = qx::procmodel::NewDocument();
  if (FAILED(doc->OpenDocument(path.c_str()))) return nullptr;
  return doc;
}

}  // namespace qxbench
