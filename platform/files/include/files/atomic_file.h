#pragma once
// Replacing a file whole: the text goes to a temporary file in the target's
// folder, is flushed to disk, renamed over the target, and the folder is
// flushed too, so after a crash the target holds either its old or its new
// text and no temporary is left by a failure. A temporary is named for its
// target and its writer's process (".<name>.saving-<pid>-XXXXXX") and locked
// while it is written, so one left by a writer that died is removed by the
// next save of that target; a file of any other name, of another user, or
// of a process still running is left alone.
#include <sys/types.h>

#include <cstddef>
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
};

// The calls of the running system.
const FileCalls& SystemFileCalls();

struct WriteOptions {
  // Mode of the new file; -1 keeps the permissions of the file replaced
  // (set-id bits dropped) and gives a new file the mode a newly created
  // file would get (0666 less the umask).
  int mode = -1;
  const FileCalls* calls = nullptr;  // null: SystemFileCalls()
};

// Writes text to path atomically (see above). 0 on success; else the errno
// of the failing step (EIO when the step set none), the target is as it was
// and *what (may be null) says "path: cannot <step>: <reason>". The folder
// must exist. Only a regular file is replaced: a folder (EISDIR), a device,
// a named pipe or a socket (EINVAL) is refused before anything is written.
// An existing file the caller may not write is not replaced
// (EACCES), though its folder would allow it. A file-size limit makes the
// write fail with EFBIG instead of ending the process. A path naming a
// symbolic link replaces the file the link (or its chain of links) ends at,
// in that file's folder, and the link stays; a link the kernel would not
// follow for this user (another user's, in a sticky folder anyone may write
// to, that the folder's owner did not make) is refused (EACCES). A failed
// folder sync after the
// rename is reported too: the new text is in place but not yet known to be
// on disk.
int WriteFileAtomically(const std::string& path, std::string_view text, const WriteOptions& options = {},
                        std::string* what = nullptr);

struct FileText {
  std::string path;
  std::string_view text;
};

// Writes several files as one save, each as above: every target is looked
// at before anything is written, and every text is in its temporary and on
// disk before the first target is replaced, so a save that fails in any of
// that (a target refused, a disk full, a file-size limit) leaves every file
// as it was. The renames follow in the order given; one failing there (the
// rename of a temporary beside its target) leaves the files renamed before
// it replaced. The result and *what are those of the first failure.
int WriteFilesAtomically(const std::vector<FileText>& files, const WriteOptions& options = {},
                         std::string* what = nullptr);

}  // namespace qx::files
