#include "files/regular_file.h"

#include <sys/stat.h>

namespace qx::files {

bool IsNotRegularFile(const std::string& path, std::string* what) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return false;
  if (what) *what = path + ": not a regular file";
  return true;
}

}  // namespace qx::files
