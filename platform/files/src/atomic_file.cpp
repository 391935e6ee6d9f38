#include "files/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "files/file_descriptor.h"

namespace qx::files {

namespace {

int OpenFolder(const char* path) { return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }
int Close(int fd) { return ::close(fd); }
int Rename(const char* from, const char* to) { return std::rename(from, to); }

int Lock(int fd, int operation) { return ::flock(fd, operation); }
int Sleep(const timespec* request, timespec* remaining) { return ::nanosleep(request, remaining); }

const FileCalls kSystem = {&::mkstemp, &::write,  &::fchmod,    &::fsync, &Close,
                           &Rename,    &::unlink, &OpenFolder, &Lock,   &Sleep};
std::atomic<const FileCalls*> g_defaultCalls{&kSystem};

int ErrnoOr(int fallback) { return errno ? errno : fallback; }

int Fail(int error, const std::string& path, const char* step, std::string* what) {
  if (what) *what = path + ": cannot " + step + ": " + std::strerror(error);
  return error;
}

// The kernel's rule for links in a sticky folder anyone may write to: such
// a link is followed only for its owner, or when the folder's owner made it.
bool MayFollowLink(const struct stat& link, const std::string& folder) {
  if (link.st_uid == ::geteuid()) return true;
  struct stat dir {};
  if (::stat(folder.c_str(), &dir) != 0) return true;
  if ((dir.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
  return dir.st_uid == link.st_uid;
}

// Where a save through path lands: a rename over a symbolic link would put
// a regular file in the link's place and leave the file it names stale, so
// the chain of links is followed to its end (which need not exist yet).
// A link the kernel would not follow for this user is not followed here
// either: in a sticky folder anyone may write to, another user's link could
// otherwise send the save into a file of the saver's that it never named.
int ResolveLinks(const std::string& path, std::string* target, const char** step) {
  *step = "follow the symbolic link";
  std::string at = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *target = at;
      return 0;
    }
    const std::size_t slash = at.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : at.substr(0, slash == 0 ? 1 : slash);
    if (!MayFollowLink(st, folder)) {
      *step = "follow another user's symbolic link in a shared folder";
      return EACCES;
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
    at = link[0] == '/' || slash == std::string::npos ? link : at.substr(0, slash + 1) + link;
  }
  return ELOOP;
}

// What a file that is not a regular one is, as a person would name it.
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "what is not a regular file";
}

mode_t NewFileMode() {
  // umask can only be read by setting it; the process has one UI thread.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A write past the file-size limit raises SIGXFSZ, which ends the process
// unless it is blocked; blocked, the write fails with EFBIG. Held for one
// save: the signal the save raised is taken back before the mask returns.
class SizeLimitSignalHeld {
 public:
  SizeLimitSignalHeld() {
    sigemptyset(&signal_);
    sigaddset(&signal_, SIGXFSZ);
    held_ = ::pthread_sigmask(SIG_BLOCK, &signal_, &before_) == 0;
    sigset_t pending;
    pendingBefore_ = held_ && ::sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1;
  }
  ~SizeLimitSignalHeld() {
    if (!held_) return;
    sigset_t pending;
    if (!pendingBefore_ && ::sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1) {
      const timespec now{};
      while (::sigtimedwait(&signal_, nullptr, &now) < 0 && errno == EINTR) {
      }
    }
    ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  SizeLimitSignalHeld(const SizeLimitSignalHeld&) = delete;
  SizeLimitSignalHeld& operator=(const SizeLimitSignalHeld&) = delete;

 private:
  sigset_t signal_{};
  sigset_t before_{};
  bool held_ = false;
  bool pendingBefore_ = false;
};

constexpr const char kTemporaryMark[] = ".saving-";
constexpr std::size_t kRandom = 6;  // mkstemp's XXXXXX

// ".<base>.saving-": hidden, and named for its target so that the target's
// next save knows it.
std::string TemporaryPrefix(const std::string& base) { return "." + base + kTemporaryMark; }

// What follows the prefix in a temporary's name: the writer's process, so
// that a later save can tell a live writer's temporary from a dead one's
// without relying on the lock alone (a sweep may see the file before its
// writer has locked it).
std::string ProcessMark(pid_t pid) { return std::to_string(pid) + "-"; }

// The writer of a temporary named prefix + "<pid>-" + six of mkstemp's
// letters; 0 for any other name (a user's file that merely looks alike).
pid_t WriterOf(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() + 1 + kRandom || name.compare(0, prefix.size(), prefix) != 0) return 0;
  const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 1 - kRandom);
  if (name[name.size() - 1 - kRandom] != '-' || digits.empty() || digits.size() > 9 || digits[0] == '0') return 0;
  for (char c : digits)
    if (c < '0' || c > '9') return 0;
  for (std::size_t i = name.size() - kRandom; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return 0;
  return static_cast<pid_t>(std::stol(digits));
}

bool ProcessLives(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// Removes temporaries of earlier saves of this target whose writer is gone.
// Only a file this writer can tell is one of its own kind goes: named for
// the target and for a process that no longer runs, a regular file of this
// user with no other name, and not locked (a live writer holds a lock on
// its temporary until the rename). Anything else is left alone.
void RemoveStaleTemporaries(const std::string& folder, const std::string& prefix) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    const pid_t writer = WriterOf(name, prefix);
    if (writer <= 0 || writer == ::getpid() || ProcessLives(writer)) continue;
    const std::string path = folder + "/" + name;
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd) continue;
    struct stat st {};
    struct stat named {};
    // Looked at again once locked: the name must still be this file.
    if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 &&
        ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
        named.st_dev == st.st_dev && named.st_ino == st.st_ino)
      ::unlink(path.c_str());
  }
  ::closedir(dir);
}

// One file on its way to being replaced: where the save lands, what the
// new file keeps of the old, and its temporary once that is written.
struct Replacement {
  std::string named;   // as the caller named it
  std::string path;    // at the end of its links
  std::string folder;  // path's folder
  std::string base;    // path's name in it
  bool replacing = false;
  mode_t mode = 0;
  gid_t group = 0;
  std::string temp;
  FileDescriptor lock;  // held on the temporary until the rename
  bool looked = false;     // the caller gave a since: the last look compares with reference
  FileIdentity reference;  // the target as the saver knows it (known false: none was there)
  FileIdentity accepted;   // as found when the caller chose to replace it
  FileIdentity* written = nullptr;
};

// Where the save of named lands and whether the file there may be
// replaced; nothing is written.
int Examine(const std::string& named, const WriteOptions& options, Replacement* r, std::string* what) {
  r->named = named;
  const char* step = nullptr;
  if (int error = ResolveLinks(named, &r->path, &step); error != 0) return Fail(error, named, step, what);
  const std::string& path = r->path;
  const std::size_t slash = path.find_last_of('/');
  r->folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
  r->base = slash == std::string::npos ? path : path.substr(slash + 1);

  // What is replaced keeps its permissions; a file the caller may not write
  // is not replaced behind its back, though its folder would let the
  // rename through.
  r->mode = options.mode >= 0 ? static_cast<mode_t>(options.mode) : NewFileMode();
  struct stat existing {};
  r->replacing = ::stat(path.c_str(), &existing) == 0;
  // A rename would put a regular file in the place of a folder, a device,
  // a pipe or a socket: only a regular file is replaced.
  if (r->replacing && !S_ISREG(existing.st_mode)) {
    if (what) *what = named + ": cannot replace " + KindOf(existing.st_mode) + ": only a regular file is replaced";
    return S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
  }
  if (r->replacing) {
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
      return Fail(errno == EROFS ? EROFS : EACCES, named, "replace the file", what);
    if (options.mode < 0) r->mode = existing.st_mode & 0777;
    r->group = existing.st_gid;
  }
  return 0;
}

// The temporary goes; the target stays as it was.
void Abandon(Replacement& r, const FileCalls& sys) {
  if (!r.temp.empty()) sys.unlink(r.temp.c_str());
  r.temp.clear();
  r.lock.reset();
}

// Bytes to fd whole: 0, or the errno of the write that failed.
int WriteWhole(int fd, const char* p, std::size_t left, const FileCalls& sys) {
  while (left > 0) {
    errno = 0;
    ssize_t n = sys.write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return ErrnoOr(EIO);
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

// The text of file to fd, as it comes: 0, or the errno of the write that
// failed (the pieces after it are not written).
int WriteText(int fd, const FileText& file, const FileCalls& sys) {
  if (!file.pieces) return WriteWhole(fd, file.text.data(), file.text.size(), sys);
  const std::unique_ptr<char[]> buffer(new char[kPieceBufferBytes]);
  std::size_t held = 0;
  int error = 0;
  const auto flush = [&] {
    if (error == 0) error = WriteWhole(fd, buffer.get(), held, sys);
    held = 0;
  };
  (*file.pieces)([&](std::string_view piece) {
    if (error != 0) return;
    if (held + piece.size() > kPieceBufferBytes) flush();
    if (piece.size() >= kPieceBufferBytes) {
      if (error == 0) error = WriteWhole(fd, piece.data(), piece.size(), sys);
      return;
    }
    std::memcpy(buffer.get() + held, piece.data(), piece.size());
    held += piece.size();
  });
  flush();
  return error;
}

// The text in a temporary beside the target, flushed to disk and closed.
int WriteTemporary(Replacement& r, const FileText& file, const WriteOptions& options, const FileCalls& sys,
                   std::string* what) {
  const std::string& named = r.named;
  // The temporary's name must fit where the target's did.
  const std::string mark = ProcessMark(::getpid());
  const std::size_t affixes = TemporaryPrefix(std::string()).size() + mark.size() + kRandom;
  std::string base = r.base;
  if (base.size() + affixes > NAME_MAX) base.resize(NAME_MAX - affixes);
  const std::string prefix = TemporaryPrefix(base);
  RemoveStaleTemporaries(r.folder, prefix);
  const std::size_t slash = r.path.find_last_of('/');
  std::string temp = (slash == std::string::npos ? std::string() : r.path.substr(0, slash + 1)) + prefix + mark +
                     std::string(kRandom, 'X');

  errno = 0;
  int fd = sys.mkstemp(temp.data());
  if (fd < 0) return Fail(ErrnoOr(EIO), named, "create a temporary file", what);
  r.temp = temp;
  // The lock tells a later save that a writer is at work; it lives on a
  // second descriptor, so that it lasts until the rename.
  r.lock.reset(::dup(fd));
  if (r.lock) ::flock(r.lock.get(), LOCK_EX | LOCK_NB);
  auto abandon = [&](int error, const char* step) {
    Abandon(r, sys);
    return Fail(error, named, step, what);
  };
  int written = 0;
  try {
    written = WriteText(fd, file, sys);
  } catch (...) {
    sys.close(fd);
    Abandon(r, sys);
    throw;
  }
  if (written != 0) {
    sys.close(fd);
    return abandon(written, "write");
  }
  // The replaced file's group goes with its permissions; where it cannot,
  // the group's permissions stay behind rather than reach another group.
  mode_t mode = r.mode;
  if (r.replacing && options.mode < 0 && ::fchown(fd, static_cast<uid_t>(-1), r.group) != 0) mode &= ~mode_t{070};
  errno = 0;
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
  return 0;
}

// The identity of the file st describes, found at path.
FileIdentity IdentityOfStat(const struct stat& st, const std::string& path) {
  FileIdentity id;
  const std::unique_ptr<char, void (*)(void*)> resolved(::realpath(path.c_str(), nullptr), &::free);
  id.known = true;
  id.path = resolved ? resolved.get() : path;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  id.size = st.st_size;
  id.seconds = st.st_mtim.tv_sec;
  id.nanoseconds = st.st_mtim.tv_nsec;
  return id;
}

// The file a descriptor is open on, found at path.
FileIdentity IdentityOfOpen(int fd, const std::string& path) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return IdentityOf(path);
  return IdentityOfStat(st, path);
}

bool SameState(const FileIdentity& a, const FileIdentity& b) {
  return a.known == b.known && a.path == b.path && a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.seconds == b.seconds && a.nanoseconds == b.nanoseconds;
}

// The temporary renamed over the target.
int Replace(Replacement& r, const FileCalls& sys, std::string* what) {
  errno = 0;
  if (sys.rename(r.temp.c_str(), r.path.c_str()) != 0) {
    const int error = ErrnoOr(EIO);
    Abandon(r, sys);
    return Fail(error, r.named, "replace", what);
  }
  r.temp.clear();
  // The temporary's descriptor is the new file's: what another save finds
  // there from now on, unless someone writes it.
  if (r.written) *r.written = IdentityOfOpen(r.lock.get(), r.path);
  r.lock.reset();
  return 0;
}

// The pauses between a save's attempts at its locks: short at first, since
// another save holds its locks only from its last look to its renames, and
// never longer than the last.
constexpr long kFirstPauseMilliseconds = 1;
constexpr long kLongestPauseMilliseconds = 64;
// A lock taken on a file a save renamed over the target in between is
// taken again at once, so many times before the save pauses as for a busy
// lock.
constexpr int kRetakesWithoutPause = 100;

// The advisory locks of one save's targets: on each target, or on its
// folder while it has none (a save that makes the file waits for another
// that makes it too). One lock serves every target of the save that shares
// it. They are asked for without blocking, in the order of what they lock,
// and all are let go when one is held by another, so that a save never
// holds a lock while it waits for one.
class TargetLocks {
 public:
  explicit TargetLocks(const FileCalls& sys) : sys_(sys) {}
  ~TargetLocks() { Release(); }
  TargetLocks(const TargetLocks&) = delete;
  TargetLocks& operator=(const TargetLocks&) = delete;

  // 0 with every lock held; EWOULDBLOCK when another still held one after
  // kLockWaitSeconds of pauses, *what then naming the target it stands for.
  // A target that cannot be opened or locked (a file system without locks)
  // is looked at unlocked.
  int Take(const std::vector<Replacement>& all, std::string* what) {
    long waited = 0;
    long pause = kFirstPauseMilliseconds;
    int retakes = 0;
    for (;;) {
      const Wanted* busy = nullptr;
      const Attempt attempt = TryAll(all, &busy);
      if (attempt == Attempt::kTaken) return 0;
      if (attempt == Attempt::kMoved && ++retakes < kRetakesWithoutPause) continue;
      if (waited >= kLockWaitSeconds * 1000L)
        return Refuse(busy ? busy->first : &all.front(), busy && busy->folder, what);
      const timespec request{pause / 1000, (pause % 1000) * 1000000L};
      sys_.nanosleep(&request, nullptr);
      waited += pause;
      pause = std::min(pause * 2, kLongestPauseMilliseconds);
    }
  }
  void Release() { held_.clear(); }

 private:
  struct Held {
    dev_t device;
    ino_t inode;
    FileDescriptor fd;
  };
  // What one lock goes on, opened but not locked yet: the same folder or
  // file may be named in two ways, and a second lock on it would find the
  // first.
  struct Wanted {
    dev_t device;
    ino_t inode;
    FileDescriptor fd;
    const Replacement* first;  // the first target it stands for
    bool folder;               // the target is not there yet
  };
  // A target as it was when its lock was taken: the lock holds only while
  // the name still stands for what was locked.
  struct Placed {
    const Replacement* target;
    bool present;
    dev_t device;
    ino_t inode;
  };
  enum class Attempt { kTaken, kBusy, kMoved };

  Attempt TryAll(const std::vector<Replacement>& all, const Wanted** busy) {
    Release();
    wanted_.clear();
    std::vector<Placed> placed;
    for (const Replacement& r : all) {
      struct stat at {};
      const bool present = ::lstat(r.path.c_str(), &at) == 0;
      FileDescriptor fd(present ? ::open(r.path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                                : ::open(r.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      if (!fd && present) fd.reset(::open(r.path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
      if (!fd) continue;
      struct stat locked {};
      if (::fstat(fd.get(), &locked) != 0 || (present && !S_ISREG(locked.st_mode))) continue;
      placed.push_back({&r, present, locked.st_dev, locked.st_ino});
      const bool shared = std::any_of(wanted_.begin(), wanted_.end(), [&](const Wanted& w) {
        return w.device == locked.st_dev && w.inode == locked.st_ino;
      });
      if (shared) continue;
      wanted_.push_back({locked.st_dev, locked.st_ino, std::move(fd), &r, !present});
    }
    // One order for every save, whatever the names: by what is locked.
    std::sort(wanted_.begin(), wanted_.end(), [](const Wanted& a, const Wanted& b) {
      return a.device != b.device ? a.device < b.device : a.inode < b.inode;
    });
    for (std::size_t i = 0; i < wanted_.size(); ++i) {
      Wanted& w = wanted_[i];
      errno = 0;
      if (sys_.lock(w.fd.get(), LOCK_EX | LOCK_NB) == 0) {
        held_.push_back({w.device, w.inode, std::move(w.fd)});
        continue;
      }
      const int error = errno;
      if (error == EWOULDBLOCK || error == EINTR) {
        *busy = &w;
        for (std::size_t j = i; j < wanted_.size(); ++j) wanted_[j].fd.reset();
        Release();
        return Attempt::kBusy;
      }
      w.fd.reset();
    }
    // A file renamed over a target between its open and its lock leaves the
    // lock on a file gone; a file made where a folder was locked, the lock
    // on the wrong thing.
    for (const Placed& p : placed) {
      struct stat now {};
      const bool still = p.present ? ::lstat(p.target->path.c_str(), &now) == 0 && now.st_dev == p.device &&
                                         now.st_ino == p.inode
                                   : ::lstat(p.target->path.c_str(), &now) != 0 && errno == ENOENT;
      if (!still) {
        Release();
        return Attempt::kMoved;
      }
    }
    return Attempt::kTaken;
  }

  static int Refuse(const Replacement* r, bool folder, std::string* what) {
    if (what)
      *what = r->named + (folder ? ": cannot create: its folder is locked by another program"
                                 : ": cannot replace: the file is locked by another program");
    return EWOULDBLOCK;
  }

  const FileCalls& sys_;
  std::vector<Wanted> wanted_;
  std::vector<Held> held_;
};

// A target the saver knew as none is changed once there is one; one it
// knew, once it is written or replaced.
bool ChangedFrom(const FileIdentity& reference, const FileIdentity& now) {
  return reference.known ? ChangedSince(reference, now) : now.known;
}

// The last look at every target and the renames, under the targets' locks.
// A target changed since its saver knew it is asked about with the locks
// let go; a yes takes the locks and the looks again.
int LookAndReplace(std::vector<Replacement>& all, const WriteOptions& options, const FileCalls& sys,
                   std::string* what) {
  for (;;) {
    TargetLocks locks(sys);
    if (int error = locks.Take(all, what); error != 0) return error;
    Replacement* changed = nullptr;
    FileIdentity found;
    for (Replacement& r : all) {
      if (!r.looked) continue;
      found = IdentityOf(r.path);
      if (ChangedFrom(r.reference, found) && !SameState(r.accepted, found)) {
        changed = &r;
        break;
      }
    }
    if (!changed) {
      for (Replacement& r : all)
        if (int error = Replace(r, sys, what); error != 0) return error;
      return 0;
    }
    locks.Release();
    if (!options.replaceChanged || !options.replaceChanged(changed->named)) {
      if (what)
        *what = changed->named + (changed->reference.known
                                      ? ": not replaced: it has been changed since it was read or last saved"
                                      : ": not replaced: it was made since the save was asked for");
      return ECANCELED;
    }
    changed->accepted = found;
  }
}

// The rename itself is durable only once the folder is flushed. A folder
// that cannot be opened or does not take a sync is as durable as it gets.
int FlushFolder(const Replacement& r, const FileCalls& sys, std::string* what) {
  errno = 0;
  int dfd = sys.openFolder(r.folder.c_str());
  if (dfd < 0) return 0;
  errno = 0;
  int rc = sys.fsync(dfd);
  int error = ErrnoOr(EIO);
  sys.close(dfd);
  if (rc != 0 && error != EINVAL && error != ENOTSUP && error != EROFS)
    return Fail(error, r.named, "flush the folder (the new text is in place)", what);
  return 0;
}

}  // namespace

const FileCalls& SystemFileCalls() { return kSystem; }

const FileCalls* SetDefaultFileCalls(const FileCalls* calls) { return g_defaultCalls.exchange(calls ? calls : &kSystem); }

FileIdentity IdentityOf(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return FileIdentity{};
  return IdentityOfStat(st, path);
}

FileIdentity TargetAsKnown(const FileIdentity& held, const std::string& path) {
  FileIdentity at = IdentityOf(path);
  if (held.known && at.known && (at.path == held.path || (at.device == held.device && at.inode == held.inode)))
    return held;
  return at;
}

bool ChangedSince(const FileIdentity& was, const FileIdentity& now) {
  if (!was.known || !now.known) return false;
  const bool samePlace = now.path == was.path;
  const bool sameFile = now.device == was.device && now.inode == was.inode;
  if (!samePlace && !sameFile) return false;
  return !(samePlace && sameFile && now.size == was.size && now.seconds == was.seconds &&
           now.nanoseconds == was.nanoseconds);
}

int WriteFileAtomically(const std::string& path, std::string_view text, const WriteOptions& options,
                        std::string* what) {
  return WriteFilesAtomically({FileText{path, text}}, options, what);
}

namespace {

std::mutex g_failureLock;
std::string g_failure;  // the first write that failed and was not taken

int WriteAll(const std::vector<FileText>& files, const WriteOptions& options, std::string* what);

}  // namespace

std::string TakeWriteFailure() {
  const std::lock_guard<std::mutex> hold(g_failureLock);
  std::string failure;
  failure.swap(g_failure);
  return failure;
}

void RestoreWriteFailure(std::string failure) noexcept {
  if (failure.empty()) return;
  const std::lock_guard<std::mutex> hold(g_failureLock);
  g_failure = std::move(failure);
}

int WriteFilesAtomically(const std::vector<FileText>& files, const WriteOptions& options, std::string* what) {
  std::string why;
  const int error = WriteAll(files, options, &why);
  if (error != 0 && error != ECANCELED) {
    const std::lock_guard<std::mutex> hold(g_failureLock);
    if (g_failure.empty()) g_failure = why.empty() ? std::strerror(error) : why;
  }
  if (what && error != 0) *what = std::move(why);
  return error;
}

namespace {

int WriteAll(const std::vector<FileText>& files, const WriteOptions& options, std::string* what) {
  const FileCalls& sys = options.calls ? *options.calls : *g_defaultCalls.load();
  std::vector<Replacement> replacements(files.size());
  // However the save ends (memory may run out on the way too), no
  // temporary of it is left.
  struct Leftovers {
    std::vector<Replacement>& all;
    const FileCalls& sys;
    ~Leftovers() {
      for (Replacement& r : all) Abandon(r, sys);
    }
  } leftovers{replacements, sys};
  // Every target is looked at before anything is written.
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (int error = Examine(files[i].path, options, &replacements[i], what); error != 0) return error;
    if (const FileIdentity* since = files[i].since) {
      replacements[i].looked = true;
      // None there when the save was asked for is what the saver knows.
      replacements[i].reference = since->known ? TargetAsKnown(*since, replacements[i].path) : *since;
    }
    replacements[i].written = files[i].written;
  }
  const SizeLimitSignalHeld sizeLimit;
  // Every text is on disk before any target is replaced.
  for (std::size_t i = 0; i < files.size(); ++i)
    if (int error = WriteTemporary(replacements[i], files[i], options, sys, what); error != 0) return error;
  if (int error = LookAndReplace(replacements, options, sys, what); error != 0) return error;
  int result = 0;
  std::vector<std::string> flushed;
  for (const Replacement& r : replacements) {
    if (std::find(flushed.begin(), flushed.end(), r.folder) != flushed.end()) continue;
    flushed.push_back(r.folder);
    if (int error = FlushFolder(r, sys, result ? nullptr : what); error != 0 && result == 0) result = error;
  }
  return result;
}

}  // namespace

}  // namespace qx::files
