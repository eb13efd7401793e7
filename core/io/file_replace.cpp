// Writing a file so that nothing is lost: the temporary file beside the old
// one, written whole and on the disk, given the old one's mode, and renamed
// over it; a device or a pipe written through.
#include "io/file_replace.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "io/path_walk.hpp"
#include "io/system_fault.hpp"
#include "io/temporary_name.hpp"
#include "io/write_signals.hpp"

namespace pcb {

namespace {

// A device, a pipe or an open file: written as it is.
Expected<void> WriteThrough(const PathWalk& walk, const WriteTarget& target,
                            std::string_view bytes) {
  if (target.Descriptor >= 0) return WriteAll(target.Descriptor, bytes);
  // Only a link of the process file system is opened through.
  const int fd =
      openat(walk.Directory.Get(), walk.Name.c_str(),
             O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | (walk.OpenFileLink ? 0 : O_NOFOLLOW));
  if (fd < 0) return SystemFault(errno);
  const Expected<void> written = WriteAll(fd, bytes);
  const bool closed = close(fd) == 0;
  if (!written) return written;
  if (!closed) return SystemFault(errno);
  return {};
}

// The old file's owner, group and permission bits given to the new one.
// The owner and group are kept where the process may give them; the bits
// always, or the file is not written (a private file must stay private).
bool KeepOwnerAndMode(int fd, const struct stat& old) {
  if (fchown(fd, old.st_uid, old.st_gid) != 0 &&
      fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // Neither: the user's own owner and group stay.
  }
  return fchmod(fd, old.st_mode & 07777) == 0;
}

// A new temporary file in `directory`, the user's alone (`mode`) until it
// takes the old file's mode, with its name in `name` and marked for the
// signal handler; -1 with errno when none can be made.
int CreateTemporary(int directory, mode_t mode, std::string& name) {
  const SignalsBlocked blocked;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    name = TemporaryName();
    fd =
        openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd >= 0) SetPendingTemporary(directory, name);
  return fd;
}

// A regular file, new or old, replaced through a temporary file beside it,
// in the directory that the walk holds open, so that the rename is one step
// of the file system.
Expected<void> WriteReplacing(const PathWalk& walk, std::string_view bytes,
                              const std::function<void(const std::string&)>& hold) {
  const int directory = walk.Directory.Get();
  const char* const name = walk.Name.c_str();
  struct stat old {};
  if (walk.Exists) {
    if (fstatat(directory, name, &old, AT_SYMLINK_NOFOLLOW) != 0) return SystemFault(errno);
    // What the user may not write is not replaced either.
    if (faccessat(directory, name, W_OK, AT_EACCESS) != 0) return SystemFault(errno);
  }
  std::string temporary;
  const int fd = CreateTemporary(directory, walk.Exists ? 0600 : 0666, temporary);
  if (fd < 0) return SystemFault(errno);

  // The first step that fails gives the reason.
  Expected<void> written = WriteAll(fd, bytes);
  if (written && walk.Exists && !KeepOwnerAndMode(fd, old)) written = SystemFault(errno);
  if (written && fsync(fd) != 0) written = SystemFault(errno);
  if (close(fd) != 0 && written) written = SystemFault(errno);
  if (written && hold) hold(walk.DirectoryPath + temporary);

  const SignalsBlocked blocked;
  if (written && renameat(directory, temporary.c_str(), directory, name) != 0)
    written = SystemFault(errno);
  if (!written) unlinkat(directory, temporary.c_str(), 0);
  SetPendingTemporary(-1, {});
  return written;
}

}  // namespace

Expected<void> WriteAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t size = bytes.size();
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return SystemFault(n == 0 ? EIO : errno);
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return {};
}

Expected<void> ReplaceFile(const std::string& path, std::string_view bytes,
                           const std::function<void(const std::string& temporary)>& hold) {
  if (!path.empty() && path.back() == '/') return SystemFault(EISDIR);
  const PathWalk walk = WalkPath(path);
  const WriteTarget target = TargetOf(walk);
  if (target.Error != 0) return SystemFault(target.Error);
  const WriteSignalGuard guard;
  return target.Through ? WriteThrough(walk, target, bytes) : WriteReplacing(walk, bytes, hold);
}

}  // namespace pcb
