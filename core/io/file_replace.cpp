// Writing a file so that nothing is lost: the target behind the links, the
// temporary file and its rename, the old file's mode, and the signals that
// may end the run meanwhile.
#include "file_replace.hpp"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "console.hpp"
#include "cp866.hpp"
#include "shown_text.hpp"

namespace pcb {

namespace {

// As many links as the kernel follows in one path.
constexpr int MaxLinks = 40;

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// "dir/" of "dir/name", "" of "name".
std::string DirectoryPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NamePart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The kernel's rule for links in sticky directories that anybody may write
// to: such a link is followed only by its owner, or when it belongs to the
// directory's owner.
bool MayFollow(const struct stat& link, const struct stat& directory) {
  const bool shared = (directory.st_mode & S_ISVTX) != 0 &&
                      (directory.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == geteuid() ||
         link.st_uid == directory.st_uid;
}

// ---- the signals that end a run while a file is being written

constexpr std::array<int, 3> InterruptSignals = {SIGINT, SIGTERM, SIGHUP};

// The temporary file that a signal handler removes; set and cleared only
// while the signals are blocked.
const char* volatile pending_temporary = nullptr;

extern "C" void RemoveTemporaryAndEnd(int signal_number) {
  if (pending_temporary != nullptr) unlink(pending_temporary);
  // Ends the process as the signal would have without the handler.
  std::signal(signal_number, SIG_DFL);
  raise(signal_number);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

sigset_t InterruptSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : InterruptSignals) sigaddset(&set, s);
  return set;
}

// While it lives, the interrupt signals remove the temporary file before
// they end the process; a signal that was ignored stays ignored.  Only one
// file is written at a time.
class InterruptGuard {
 public:
  InterruptGuard() {
    struct sigaction handler {};
    handler.sa_handler = RemoveTemporaryAndEnd;
    handler.sa_mask = InterruptSet();
    for (std::size_t i = 0; i < InterruptSignals.size(); ++i) {
      sigaction(InterruptSignals[i], nullptr, &previous_[i]);
      if (previous_[i].sa_handler != SIG_IGN)
        sigaction(InterruptSignals[i], &handler, nullptr);
    }
  }
  ~InterruptGuard() {
    for (std::size_t i = 0; i < InterruptSignals.size(); ++i)
      sigaction(InterruptSignals[i], &previous_[i], nullptr);
  }
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

 private:
  std::array<struct sigaction, InterruptSignals.size()> previous_{};
};

// Blocks the interrupt signals for as long as it lives.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    const sigset_t set = InterruptSet();
    sigprocmask(SIG_BLOCK, &set, &previous_);
  }
  ~SignalsBlocked() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t previous_{};
};

std::string Reason(int error) { return std::strerror(error); }

// A device, a pipe or an open file: written as it is.
std::string WriteThrough(const WriteTarget& target, std::string_view bytes) {
  if (target.Descriptor >= 0)
    return WriteAll(target.Descriptor, bytes.data(), bytes.size())
               ? std::string()
               : Reason(errno);
  const int fd =
      open(target.Path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Reason(errno);
  const bool written = WriteAll(fd, bytes.data(), bytes.size());
  const int write_error = errno;
  const bool closed = close(fd) == 0;
  if (!written) return Reason(write_error);
  if (!closed) return Reason(errno);
  return {};
}

// The descriptor that a link of /proc/self/fd stands for, or -1 for a link
// of another directory of the process file system.
int OwnDescriptor(const struct stat& directory, const std::string& name) {
  struct stat own {};
  if (stat("/proc/self/fd", &own) != 0 || own.st_dev != directory.st_dev ||
      own.st_ino != directory.st_ino)
    return -1;
  int fd = -1;
  const auto [end, error] =
      std::from_chars(name.data(), name.data() + name.size(), fd);
  return error == std::errc() && end == name.data() + name.size() ? fd : -1;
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

// A regular file, new or old, replaced through a temporary file beside it.
std::string WriteReplacing(const WriteTarget& target, std::string_view bytes,
                           const std::function<void(const std::string&)>& hold) {
  struct stat old {};
  if (target.Exists) {
    if (stat(target.Path.c_str(), &old) != 0) return Reason(errno);
    // What the user may not write is not replaced either.
    if (faccessat(AT_FDCWD, target.Path.c_str(), W_OK, AT_EACCESS) != 0)
      return Reason(errno);
  }
  // The temporary file lies in the same directory, so that the rename is
  // one step of the file system: ".NAME.PID.N.tmp".  It is the user's alone
  // until it takes the old file's mode.
  const std::string directory = DirectoryPart(target.Path);
  const std::string name = NamePart(target.Path);
  const mode_t mode = target.Exists ? 0600 : 0666;
  std::string temporary;
  int fd = -1;
  int open_error = 0;
  {
    const SignalsBlocked blocked;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
      temporary = directory + "." + name + "." + std::to_string(getpid()) +
                  "." + std::to_string(attempt) + ".tmp";
      fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                mode);
      open_error = errno;
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd >= 0) pending_temporary = temporary.c_str();
  }
  if (fd < 0) return Reason(open_error);

  std::string reason;
  if (!WriteAll(fd, bytes.data(), bytes.size()))
    reason = Reason(errno);
  else if (target.Exists && !KeepOwnerAndMode(fd, old))
    reason = Reason(errno);
  else if (fsync(fd) != 0)
    reason = Reason(errno);
  if (close(fd) != 0 && reason.empty()) reason = Reason(errno);
  if (reason.empty() && hold) hold(temporary);

  const SignalsBlocked blocked;
  if (reason.empty() && std::rename(temporary.c_str(), target.Path.c_str()) != 0)
    reason = Reason(errno);
  if (!reason.empty()) unlink(temporary.c_str());
  pending_temporary = nullptr;
  return reason;
}

}  // namespace

WriteTarget FindWriteTarget(const std::string& path) {
  WriteTarget target;
  target.Path = path;
  if (path.empty()) {
    target.Error = ENOENT;
    return target;
  }
  for (int links = 0;; ++links) {
    struct stat entry {};
    if (lstat(target.Path.c_str(), &entry) != 0) {
      // Nothing there yet: a new file (its directory is the open's concern).
      if (errno != ENOENT) target.Error = errno;
      if (NamePart(target.Path).empty()) target.Error = EISDIR;
      return target;
    }
    target.Exists = true;
    if (!S_ISLNK(entry.st_mode)) {
      if (S_ISDIR(entry.st_mode))
        target.Error = EISDIR;
      else
        target.Through = !S_ISREG(entry.st_mode);
      return target;
    }
    if (links == MaxLinks) {
      target.Error = ELOOP;
      return target;
    }
    const std::string directory = DirectoryPart(target.Path);
    const char* const directory_name =
        directory.empty() ? "." : directory.c_str();
    struct stat holder {};
    struct statfs file_system {};
    if (stat(directory_name, &holder) != 0 ||
        statfs(directory_name, &file_system) != 0) {
      target.Error = errno;
      return target;
    }
    if (!MayFollow(entry, holder)) {
      target.Error = EACCES;
      return target;
    }
    if (file_system.f_type == PROC_SUPER_MAGIC) {
      // /proc/self/fd/N and the like: the link is the open file itself.
      target.Through = true;
      target.Descriptor = OwnDescriptor(holder, NamePart(target.Path));
      return target;
    }
    std::string destination(static_cast<std::size_t>(entry.st_size) + 256, '\0');
    const ssize_t length =
        readlink(target.Path.c_str(), destination.data(), destination.size());
    if (length < 0) {
      target.Error = errno;
      return target;
    }
    destination.resize(static_cast<std::size_t>(length));
    target.Path = destination.front() == '/' ? destination : directory + destination;
    target.Exists = false;
  }
}

std::string ReplaceFile(
    const std::string& path, std::string_view bytes,
    const std::function<void(const std::string& temporary)>& hold) {
  const WriteTarget target = FindWriteTarget(path);
  if (target.Error != 0) return Reason(target.Error);
  const InterruptGuard guard;
  return target.Through ? WriteThrough(target, bytes)
                        : WriteReplacing(target, bytes, hold);
}

void NameWriteFailure(Console& console, std::ostream* also,
                      std::string_view what, const std::string& path,
                      const std::string& reason) {
  NameFailure(console, also,
              "Cannot write " + std::string(what) + " file " + Shown(path, ShownWhole) + ": " + reason);
}

void NameFailure(Console& console, std::ostream* also, const std::string& line) {
  if (console.Column() != 0) console.EndLine();
  console.WriteLine(Utf8ToCp866(line));
  if (also != nullptr) *also << line << '\n' << std::flush;
}

}  // namespace pcb
