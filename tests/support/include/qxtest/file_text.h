#pragma once
// A file's bytes, read whole or written whole, for tests that set a file up
// or look at what a save left.
#include <fstream>
#include <iterator>
#include <string>

namespace qxtest {

// Empty when the file cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace qxtest
