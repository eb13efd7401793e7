// The path followed part by part: each link checked by the sticky-directory
// rule and followed, the process file system's links kept as open files.
#include "io/path_walk.hpp"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>

#include <cerrno>
#include <charconv>
#include <deque>
#include <optional>

#include "io/system_fault.hpp"

namespace pcb {

namespace {

// As many links as the kernel follows in one path.
constexpr int MaxLinks = 40;

// The directory `name` in `directory`.  `follow`: a link there is followed
// by the kernel (a link of the process file system, which names an open
// directory); otherwise a link there is not opened at all.
Descriptor OpenDirectoryAt(int directory, const char* name, bool follow) {
  return Descriptor(
      openat(directory, name, O_PATH | O_DIRECTORY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW)));
}

// The parts of a path between its slashes, empty ones left out; a path
// that ends in "/" ends in a directory, its last part ".".
std::deque<std::string> PathParts(std::string_view path) {
  std::deque<std::string> parts;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > start) parts.emplace_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  if (!path.empty() && path.back() == '/') parts.emplace_back(".");
  return parts;
}

// The kernel's rule for links in sticky directories that anybody may write
// to: such a link is followed only by its owner, or when it belongs to the
// directory's owner.
bool MayFollow(const struct stat& link, const struct stat& directory) {
  const bool shared = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == geteuid() || link.st_uid == directory.st_uid;
}

// One step into the directory `part` of the walk's directory.  ".." after
// a directory of the path's own takes that step back in the path's text.
bool EnterDirectory(PathWalk& walk, const std::string& part, bool follow) {
  Descriptor next = OpenDirectoryAt(walk.Directory.Get(), part.c_str(), follow);
  if (next.Get() < 0) {
    walk.Error = errno;
    return false;
  }
  walk.Directory = std::move(next);
  if (part == "..") {
    if (!walk.Steps.empty() && walk.Steps.back() != std::string::npos) {
      walk.DirectoryPath.resize(walk.Steps.back());
      walk.Steps.pop_back();
      return true;
    }
    if (walk.DirectoryPath == "/") return true;  // the root is its own parent
  }
  // A link that the kernel followed has no step back in the text.
  walk.Steps.push_back(follow || part == ".." ? std::string::npos : walk.DirectoryPath.size());
  walk.DirectoryPath += part + "/";
  return true;
}

// Back at the top: an absolute link's target is followed from "/".
bool EnterRoot(PathWalk& walk) {
  Descriptor root(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (root.Get() < 0) {
    walk.Error = errno;
    return false;
  }
  walk.Directory = std::move(root);
  walk.DirectoryPath.assign(1, '/');
  walk.Steps.clear();
  return true;
}

// What the link `part` of the walk's directory says, or nothing (the
// reason in the walk).
std::optional<std::string> ReadLinkAt(PathWalk& walk, const std::string& part,
                                      const struct stat& link) {
  std::string destination(static_cast<std::size_t>(link.st_size) + 256, '\0');
  const ssize_t length =
      readlinkat(walk.Directory.Get(), part.c_str(), destination.data(), destination.size());
  if (length <= 0) {
    walk.Error = length < 0 ? errno : ENOENT;
    return std::nullopt;
  }
  destination.resize(static_cast<std::size_t>(length));
  return destination;
}

// Whether a link found as `link` in the walk's directory may be followed;
// false with the reason in the walk.  `proc`: set when the directory is of
// the process file system.
bool CheckLink(PathWalk& walk, const struct stat& link, bool& proc) {
  struct stat holder {};
  struct statfs file_system {};
  if (fstat(walk.Directory.Get(), &holder) != 0 ||
      fstatfs(walk.Directory.Get(), &file_system) != 0) {
    walk.Error = errno;
    return false;
  }
  if (!MayFollow(link, holder)) {
    walk.Error = EACCES;
    return false;
  }
  proc = file_system.f_type == PROC_SUPER_MAGIC;
  return true;
}

// The walk ends at `part`, found as `entry`.
void EndAt(PathWalk& walk, const std::string& part, const struct stat& entry) {
  walk.Name = part;
  walk.Exists = true;
  walk.Entry = entry;
}

// The walk starts in "/" for an absolute path, else in the current
// directory.
bool StartWalk(PathWalk& walk, const std::string& path) {
  if (path.front() == '/') return EnterRoot(walk);
  walk.Directory = Descriptor(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (walk.Directory.Get() < 0) walk.Error = errno;
  return walk.Error == 0;
}

// The link `part` (found as `entry`) met on the way: checked by the rule,
// then followed, its target's parts put before the rest of the path.
// False when the walk ends here: a reason, or a link of the process file
// system at the end.
bool FollowLink(PathWalk& walk, std::deque<std::string>& parts, const std::string& part,
                const struct stat& entry) {
  bool proc = false;
  if (!CheckLink(walk, entry, proc)) return false;
  if (proc && parts.empty()) {
    // /proc/self/fd/N and the like: the link is the open file itself.
    EndAt(walk, part, entry);
    walk.OpenFileLink = true;
    return false;
  }
  // /proc/self, /proc/self/cwd: the kernel knows where they lead.
  if (proc) return EnterDirectory(walk, part, true);
  const std::optional<std::string> destination = ReadLinkAt(walk, part, entry);
  if (!destination) return false;
  const std::deque<std::string> more = PathParts(*destination);
  parts.insert(parts.begin(), more.begin(), more.end());
  return destination->front() != '/' || EnterRoot(walk);
}

// The descriptor that a link of /proc/self/fd stands for, or -1 for a link
// of another directory of the process file system.
int OwnDescriptor(int directory, const std::string& name) {
  struct stat own {};
  struct stat holder {};
  if (stat("/proc/self/fd", &own) != 0 || fstat(directory, &holder) != 0 ||
      own.st_dev != holder.st_dev || own.st_ino != holder.st_ino)
    return -1;
  int fd = -1;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), fd);
  return error == std::errc() && end == name.data() + name.size() ? fd : -1;
}

}  // namespace

PathWalk WalkPath(const std::string& path) {
  PathWalk walk;
  std::deque<std::string> parts = PathParts(path);
  if (parts.empty()) {
    walk.Error = ENOENT;
    return walk;
  }
  if (!StartWalk(walk, path)) return walk;
  for (int links = 0; !parts.empty();) {
    const std::string part = std::move(parts.front());
    parts.pop_front();
    const bool last = parts.empty();
    struct stat entry {};
    if (fstatat(walk.Directory.Get(), part.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
      // Nothing there: a new file at the end, a missing directory before it.
      if (errno != ENOENT || !last) walk.Error = errno;
      walk.Name = part;
      return walk;
    }
    if (S_ISLNK(entry.st_mode)) {
      if (++links > MaxLinks) walk.Error = ELOOP;
      if (walk.Error != 0 || !FollowLink(walk, parts, part, entry)) return walk;
    } else if (last) {
      EndAt(walk, part, entry);
      return walk;
    } else if (!S_ISDIR(entry.st_mode)) {
      walk.Error = ENOTDIR;
      return walk;
    } else if (part != "." && !EnterDirectory(walk, part, false)) {
      return walk;
    }
  }
  return walk;
}

WriteTarget TargetOf(const PathWalk& walk) {
  WriteTarget target;
  target.Path = walk.DirectoryPath + walk.Name;
  target.Error = walk.Error;
  target.Exists = walk.Exists;
  if (target.Error != 0 || !walk.Exists) return target;
  if (walk.OpenFileLink) {
    target.Through = true;
    target.Descriptor = OwnDescriptor(walk.Directory.Get(), walk.Name);
  } else if (S_ISDIR(walk.Entry.st_mode)) {
    target.Error = EISDIR;
  } else {
    target.Through = !S_ISREG(walk.Entry.st_mode);
  }
  return target;
}

WriteTarget FindWriteTarget(const std::string& path) {
  if (!path.empty() && path.back() == '/') {
    // A name of a directory, whatever is there.
    WriteTarget target;
    target.Path = path;
    target.Error = EISDIR;
    return target;
  }
  return TargetOf(WalkPath(path));
}

Expected<void> CheckDirectoryPath(const std::string& path) {
  if (path.empty()) return SystemFault(ENOENT);
  const PathWalk walk = WalkPath(path + "/");
  // A missing part may be created; what stands there must be a directory.
  if (walk.Error == ENOENT) return {};
  if (walk.Error != 0) return SystemFault(walk.Error);
  if (walk.Exists && !S_ISDIR(walk.Entry.st_mode)) return SystemFault(ENOTDIR);
  return {};
}

}  // namespace pcb
