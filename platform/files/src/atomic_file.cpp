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

// Where a save through path lands: a rename over a symbolic link would put
// a regular file in the link's place and leave the file it names stale, so
// the chain of links is followed to its end (which need not exist yet).
int ResolveLinks(const std::string& path, std::string* target) {
  std::string at = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *target = at;
      return 0;
    }
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
    errno = 0;
    const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
    if (n < 0) return ErrnoOr(EIO);
    // A link that grew since lstat: read it again with room to spare.
    if (static_cast<std::size_t>(n) == link.size() && st.st_size > 0) {
      link.assign(PATH_MAX, '\0');
      const ssize_t m = ::readlink(at.c_str(), link.data(), link.size());
      if (m < 0 || static_cast<std::size_t>(m) == link.size()) return ENAMETOOLONG;
      link.resize(static_cast<std::size_t>(m));
    } else {
      link.resize(static_cast<std::size_t>(n));
    }
    if (link.empty()) return ENOENT;
    const std::size_t slash = at.find_last_of('/');
    at = link[0] == '/' || slash == std::string::npos ? link : at.substr(0, slash + 1) + link;
  }
  return ELOOP;
}

mode_t NewFileMode() {
  // umask can only be read by setting it; the process has one UI thread.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

const FileCalls& SystemFileCalls() { return kSystem; }

int WriteFileAtomically(const std::string& named, std::string_view text, const WriteOptions& options,
                        std::string* what) {
  const FileCalls& sys = options.calls ? *options.calls : kSystem;
  std::string path;
  if (int error = ResolveLinks(named, &path); error != 0) return Fail(error, named, "follow the symbolic link", what);
  std::size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // The temporary's name must fit where the target's did.
  constexpr std::size_t kSuffix = 7;  // ".XXXXXX"
  if (base.size() + kSuffix > NAME_MAX) base.resize(NAME_MAX - kSuffix);
  std::string temp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + base + ".XXXXXX";

  errno = 0;
  int fd = sys.mkstemp(temp.data());
  if (fd < 0) return Fail(ErrnoOr(EIO), named, "create a temporary file", what);

  auto abandon = [&](int error, const char* step) {
    sys.unlink(temp.c_str());
    return Fail(error, named, step, what);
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
    return Fail(error, named, "flush the folder (the new text is in place)", what);
  return 0;
}

}  // namespace qx::files
