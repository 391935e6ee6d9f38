// The JT partition reader on a file and one it may name. An input is the
// text of top.jt, then, after a NUL byte, the text of part.jt beside it.
//
// Promises: no crash and no hang (the fuzzer's own checks), no more records
// made than the two calls' budgets allow, and nothing left alive once the
// partition is released.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "jt/JtPartition.h"

namespace {

// Made once, removed at exit; never destroyed, so the removal can name it.
const std::string& Folder() {
  static const std::string* folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "qx_fuzz_jt_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    auto* made = new std::string(pattern + "/");
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return made;
  }();
  return *folder;
}

void Put(const std::string& path, std::string_view text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
}

long long Records(JtNode* node) {
  long long n = 1 + node->numAttributes();
  for (int i = 0; i < node->numChildren(); ++i) n += Records(node->child(i));
  return n;
}

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string top = Folder() + "top.jt";
  Put(top, input.substr(0, nul));
  Put(Folder() + "part.jt", nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1));
  const int live = JtRefCounted::liveCount();
  JtPartition* partition = nullptr;
  if (JtPartition::openPartition(JtString(top.c_str()), nullptr, nullptr, partition) && partition) {
    if (Records(partition) > JtPartition::kMaxNodes) Fail("more records than one call may make");
    JtPartition::openAllPartitions(partition, 1);
    if (Records(partition) > 2LL * JtPartition::kMaxNodes) Fail("more records than two calls may make");
    partition->unref();
  } else if (partition) {
    Fail("a partition from a failed open");
  }
  if (JtRefCounted::liveCount() != live) Fail("toolkit objects left alive");
  return 0;
}
