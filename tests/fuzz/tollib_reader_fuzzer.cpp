// The library reader on a library file and the DTD beside it. An input is
// the library text, then, after a NUL byte, the DTD's text; without a NUL
// the installed DTD lies beside the file.
//
// Promises: no crash and no hang (the fuzzer's own checks, with -timeout
// and -rss_limit_mb), and a file that is refused says why.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "tollib/CTolLibFile.h"

namespace {

// Made once, removed at exit; never destroyed, so the removal can name it.
const std::string& Folder() {
  static const std::string* folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "qx_fuzz_tollib_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    auto* made = new std::string(pattern + "/");
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return made;
  }();
  return *folder;
}

const std::string& InstalledDtd() {
  static const std::string text = [] {
    std::ifstream in(std::string(QX_SOURCE_DIR) + "/data/tl_standard.dtd", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }();
  return text;
}

void Put(const std::string& path, std::string_view text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string library = Folder() + "lib.xml";
  Put(library, input.substr(0, nul));
  Put(Folder() + "tl_standard.dtd", nul == std::string_view::npos ? std::string_view(InstalledDtd()) : input.substr(nul + 1));
  CTolLibFile file(nullptr);
  if (FAILED(file.Parse(library.c_str())) && file.Errors().GetCount() == 0) {
    std::fprintf(stderr, "refused without a reason\n");
    std::abort();
  }
  return 0;
}
