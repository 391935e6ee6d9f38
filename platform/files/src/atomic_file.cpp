#include "files/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qx::files {

namespace {

int OpenFolder(const char* path) { return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }
int Close(int fd) { return ::close(fd); }
int Rename(const char* from, const char* to) { return std::rename(from, to); }

const FileCalls kSystem = {&::mkstemp, &::write, &::fchmod, &::fsync, &Close, &Rename, &::unlink, &OpenFolder};

int ErrnoOr(int fallback) { return errno ? errno : fallback; }

int Fail(int error, const std::string& path, const char* step, std::string* what) {
  if (what) *what = path + ": cannot " + step + ": " + std::strerror(error);
  return error;
}

mode_t NewFileMode() {
  // umask can only be read by setting it; the process has one UI thread.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

const FileCalls& SystemFileCalls() { return kSystem; }

int WriteFileAtomically(const std::string& path, std::string_view text, const WriteOptions& options,
                        std::string* what) {
  const FileCalls& sys = options.calls ? *options.calls : kSystem;
  std::size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // The temporary's name must fit where the target's did.
  constexpr std::size_t kSuffix = 7;  // ".XXXXXX"
  if (base.size() + kSuffix > NAME_MAX) base.resize(NAME_MAX - kSuffix);
  std::string temp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + base + ".XXXXXX";

  errno = 0;
  int fd = sys.mkstemp(temp.data());
  if (fd < 0) return Fail(ErrnoOr(EIO), path, "create a temporary file", what);

  auto abandon = [&](int error, const char* step) {
    sys.unlink(temp.c_str());
    return Fail(error, path, step, what);
  };
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    errno = 0;
    ssize_t n = sys.write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int error = ErrnoOr(EIO);
      sys.close(fd);
      return abandon(error, "write");
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  errno = 0;
  mode_t mode = options.mode >= 0 ? static_cast<mode_t>(options.mode) : NewFileMode();
  if (sys.fchmod(fd, mode) != 0) {
    int error = ErrnoOr(EIO);
    sys.close(fd);
    return abandon(error, "set the mode of the temporary file");
  }
  errno = 0;
  if (sys.fsync(fd) != 0) {
    int error = ErrnoOr(EIO);
    sys.close(fd);
    return abandon(error, "flush");
  }
  errno = 0;
  // Not retried on EINTR: the descriptor is gone either way.
  if (sys.close(fd) != 0) return abandon(ErrnoOr(EIO), "close");
  errno = 0;
  if (sys.rename(temp.c_str(), path.c_str()) != 0) return abandon(ErrnoOr(EIO), "replace");

  // The rename itself is durable only once the folder is flushed. A folder
  // that cannot be opened or does not take a sync is as durable as it gets.
  errno = 0;
  int dfd = sys.openFolder(folder.c_str());
  if (dfd < 0) return 0;
  errno = 0;
  int rc = sys.fsync(dfd);
  int error = ErrnoOr(EIO);
  sys.close(dfd);
  if (rc != 0 && error != EINVAL && error != ENOTSUP && error != EROFS)
    return Fail(error, path, "flush the folder (the new text is in place)", what);
  return 0;
}

}  // namespace qx::files
