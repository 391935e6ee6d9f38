#pragma once
// Where the source tree is, so tests can read fixtures and data files.
#include <cstdlib>
#include <string>

namespace qxtest {

inline std::string SourceDir() {
  if (const char* env = std::getenv("QX_SOURCE_DIR")) return env;
#ifdef QX_SOURCE_DIR
  return QX_SOURCE_DIR;
#else
  return ".";
#endif
}

inline std::string FixturePath(const std::string& rel) { return SourceDir() + "/tests/fixtures/" + rel; }
inline std::string DataPath(const std::string& rel) { return SourceDir() + "/data/" + rel; }

}  // namespace qxtest
