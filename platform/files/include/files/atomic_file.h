#pragma once
// Replacing a file whole: the text goes to a temporary file in the target's
// folder, is flushed to disk, renamed over the target, and the folder is
// flushed too, so after a crash the target holds either its old or its new
// text and no temporary is left by a failure. A temporary is named for its
// target and its writer's process (".<name>.saving-<pid>-XXXXXX") and locked
// while it is written, so one left by a writer that died is removed by the
// next save of that target; a file of any other name, of another user, or
// of a process still running is left alone.
//
// Before the rename the writer takes a last look at the target, under an
// advisory lock on it held from that look to the rename, so that a save
// never replaces unasked what another saver wrote since this one read or
// wrote the file: every save through this writer takes the same lock, and
// one that comes while another is between its look and its rename waits
// for that rename and then sees its text. A lock is never waited on without
// bound: each is asked for without blocking, all of a save's together in the
// order of what they lock (device and inode), and when one is held the save
// lets go of every lock it has, pauses and tries again, for kLockWaitSeconds
// in all; then it is refused. So no two saves wait on each other, and
// another program holding a lock on a target (a reader that locks what it
// reads) delays a save by seconds at most.
#include <sys/types.h>
#include <time.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qx::files {

// The system calls the writer makes, so a test can make any one of them
// fail. Each has the meaning and result of the call it is named for.
struct FileCalls {
  int (*mkstemp)(char* pattern);
  ssize_t (*write)(int fd, const void* data, std::size_t size);
  int (*fchmod)(int fd, mode_t mode);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*openFolder)(const char* path);  // an fd to sync the folder through
  int (*lock)(int fd, int operation);  // flock, on a target or its folder; never asked to block
  int (*nanosleep)(const timespec* request, timespec* remaining);  // the pause between attempts at the locks
};

// How long a save tries for the locks of its targets while another program
// holds one, counted in the pauses between its attempts.
inline constexpr int kLockWaitSeconds = 5;

// The calls of the running system.
const FileCalls& SystemFileCalls();
// The calls of a save whose options name none: the system's, unless a test
// set others (null sets the system's again). Gives the calls used before.
const FileCalls* SetDefaultFileCalls(const FileCalls* calls);

// What a save needs to know of a file to tell later whether anyone wrote it
// since: a save replaces it (a new inode), a writer in place changes its
// size or time.
struct FileIdentity {
  bool known = false;  // false: no file was there
  std::string path;    // with its folders and links resolved
  std::uint64_t device = 0, inode = 0;
  std::int64_t size = 0, seconds = 0, nanoseconds = 0;
};
// The file at path now; known false when there is none.
FileIdentity IdentityOf(const std::string& path);
// True when now names the place or the file that was names and that file
// has been written or replaced since; false for another file at another
// place, and when either is not known.
bool ChangedSince(const FileIdentity& was, const FileIdentity& now);
// What a saver that holds a file (held: as it last read or wrote it; known
// false: none) knows of the target path of a save, to give the save as its
// since: held when path names that file, else the target as it is now
// (known false: none is there), so that a file made or changed there from
// now on is a change. Taken when the save is asked for, before its text is
// made.
FileIdentity TargetAsKnown(const FileIdentity& held, const std::string& path);

struct WriteOptions {
  // Mode of the new file; -1 keeps the permissions of the file replaced
  // (set-id bits dropped) and gives a new file the mode a newly created
  // file would get (0666 less the umask).
  int mode = -1;
  const FileCalls* calls = nullptr;  // null: the default calls
  // Asked (with the target's path as named) when a target's last look finds
  // it changed since the identity its FileText gives, or made since when
  // none was there then: true replaces the file
  // as it was then found. Asked with no lock held, so that no other saver
  // waits on a person; after a yes the look is taken again under the lock,
  // and a file changed once more is asked about again. Null: a changed
  // target is not replaced.
  std::function<bool(const std::string& path)> replaceChanged;
};

// Writes text to path atomically (see above). 0 on success; else the errno
// of the failing step (EIO when the step set none), the target is as it was
// and *what (may be null) says "path: cannot <step>: <reason>". The folder
// must exist. Only a regular file is replaced: a folder (EISDIR), a device,
// a named pipe or a socket (EINVAL) is refused before anything is written.
// An existing file the caller may not write is not replaced
// (EACCES), though its folder would allow it. A target changed since the
// identity its FileText gives, that the caller would not replace, is left
// as it is found, with the temporary gone (ECANCELED, "path: not replaced:
// it has been changed since it was read or last saved", or "...: it was
// made since the save was asked for"). A target whose lock (or whose
// folder's, for a new file) another program holds for kLockWaitSeconds is
// not replaced either (EWOULDBLOCK, "path: cannot replace: the file is
// locked by another program", or "path: cannot create: its folder is locked
// by another program"): no file of the save is replaced and no temporary
// stays. A file-size limit makes the write fail with EFBIG instead of
// ending the process. A path naming a
// symbolic link replaces the file the link (or its chain of links) ends at,
// in that file's folder, and the link stays; a link the kernel would not
// follow for this user (another user's, in a sticky folder anyone may write
// to, that the folder's owner did not make) is refused (EACCES). A failed
// folder sync after the
// rename is reported too: the new text is in place but not yet known to be
// on disk.
int WriteFileAtomically(const std::string& path, std::string_view text, const WriteOptions& options = {},
                        std::string* what = nullptr);

// A text made as it is written: given put, hands it each piece in turn, so
// that a long text need never be whole in memory.
using PutPiece = std::function<void(std::string_view piece)>;
using TextPieces = std::function<void(const PutPiece& put)>;
// A text given in pieces reaches its file through a buffer of this size.
inline constexpr std::size_t kPieceBufferBytes = std::size_t{64} << 10;

struct FileText {
  std::string path;
  std::string_view text;
  // The target as this saver knows it (TargetAsKnown): as it last read or
  // wrote it, or as it was when the save was asked for, known false when
  // none was there; an identity of another file counts as the target as
  // this save finds it. Null: the last look only waits for a save in
  // progress and asks nothing.
  const FileIdentity* since = nullptr;
  // Set to the file put in place, once it is (may be null).
  FileIdentity* written = nullptr;
  // When set, the text is what pieces gives put, written as it comes, and
  // text is not read. What it throws leaves every file as it was, with no
  // temporary.
  const TextPieces* pieces = nullptr;
};

// Writes several files as one save, each as above: every target is looked
// at before anything is written, and every text is in its temporary and on
// disk before the first target is replaced, so a save that fails in any of
// that (a target refused, a disk full, a file-size limit) leaves every file
// as it was. The renames follow in the order given; one failing there (the
// rename of a temporary beside its target) leaves the files renamed before
// it replaced. The last looks of all the targets come before the first
// rename, and their locks are held together until the last one: a target
// the caller will not replace leaves every file as it was. The result and
// *what are those of the first failure.
int WriteFilesAtomically(const std::vector<FileText>& files, const WriteOptions& options = {},
                         std::string* what = nullptr);

// The first write that failed since the last call, as its *what said it
// ("path: cannot <step>: <reason>"), and forgets it; empty when none did.
// A target the caller chose not to replace (ECANCELED) is no failure. The
// host program asks after each command: a command whose save failed fails.
std::string TakeWriteFailure();
// Gives back a failure taken so that a step could be judged on its own (a
// save asked again after it failed is judged by its last attempt): it is
// again the first, ahead of any recorded since. Empty gives back nothing.
void RestoreWriteFailure(std::string failure) noexcept;

}  // namespace qx::files
