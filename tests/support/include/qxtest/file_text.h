#pragma once
// A file's bytes, read whole or written whole, for tests that set a file up
// or look at what a save left.
#include <fstream>
#include <sstream>
#include <string>

namespace qxtest {

// Empty when the file cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  // In blocks, not character by character: some files are large.
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace qxtest
