// The replacement of a directory's content as one: the place resolved and
// locked, what an interrupted replacement left put right, the old content
// checked against its record, the new directory written with its record and
// put in place, and of the old content only what was found removed.
#include "io/directory_replace.hpp"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#include "io/content_hash.hpp"
#include "io/descriptor.hpp"
#include "io/directory_entries.hpp"
#include "io/file_replace.hpp"
#include "io/path_walk.hpp"
#include "io/system_fault.hpp"
#include "io/temporary_name.hpp"
#include "io/write_signals.hpp"

namespace pcb {

namespace {

namespace fs = std::filesystem;

// How long a replacement waits for another one in the same place before it
// gives up, and how often it looks.
constexpr auto LockPatience = std::chrono::seconds(60);
constexpr auto LockPoll = std::chrono::milliseconds(100);
// How often the place is looked for again when the parent was replaced
// while the lock was awaited.
constexpr int PlaceAttempts = 3;

// The real path of an existing file, or nothing.
std::optional<std::string> RealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return std::nullopt;
  std::string result(real);
  std::free(real);
  return result;
}

// The path without the slashes at its end ("plan/" is "plan"; "/" stays).
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The permission bits a new directory gets under the process's umask.
mode_t NewDirectoryMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0777 & ~mask;
}

EntryKind KindOf(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return EntryKind::Regular;
  if (S_ISDIR(status.st_mode)) return EntryKind::Directory;
  if (S_ISLNK(status.st_mode)) return EntryKind::Link;
  return EntryKind::Other;
}

bool CannotExchange(int error) { return error == EINVAL || error == ENOSYS; }

}  // namespace

bool HoldsCurrentDirectory(const std::string& path) {
  const std::optional<std::string> real = RealPath(path);
  if (!real) return false;
  if (*real == "/") return true;
  const std::optional<std::string> here = RealPath(".");
  return here && (*here == *real || here->compare(0, real->size() + 1, *real + "/") == 0);
}

DirectoryReplacement::DirectoryReplacement(std::string path, RenameStep rename)
    : path_(WithoutTrailingSlashes(std::move(path))), rename_(std::move(rename)) {}

DirectoryReplacement::~DirectoryReplacement() {
  std::error_code ignored;
  if (!new_.empty()) fs::remove_all(parent_ + "/" + new_, ignored);
  for (auto made = made_.rbegin(); made != made_.rend(); ++made) rmdir(made->c_str());
  if (lock_ >= 0) close(lock_);
}

int DirectoryReplacement::Rename(const std::string& from, const std::string& to, unsigned flags) {
  if (rename_) return rename_(lock_, from.c_str(), to.c_str(), flags);
  return renameat2(lock_, from.c_str(), lock_, to.c_str(), flags);
}

// The parents of a new directory that are missing, made one by one, each
// remembered for the removal should the replacement fail.
Expected<void> DirectoryReplacement::MakeParents(const std::string& parent) {
  std::vector<std::string> missing;
  for (fs::path at = parent; !at.empty(); at = at.parent_path()) {
    struct stat status {};
    if (stat(at.c_str(), &status) == 0) break;
    if (errno != ENOENT) return SystemFault(errno);
    missing.push_back(at.string());
    if (at == at.parent_path()) break;
  }
  for (auto at = missing.rbegin(); at != missing.rend(); ++at) {
    if (mkdir(at->c_str(), 0777) == 0) {
      made_.push_back(*at);
      continue;
    }
    struct stat status {};
    if (errno != EEXIST || stat(at->c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
      return SystemFault(errno == EEXIST ? ENOTDIR : errno);
  }
  return {};
}

// Where the directory lies: its parent resolved (made when missing) and its
// name there.
Expected<void> DirectoryReplacement::FindPlace() {
  // No link on the way that another user may have planted.
  if (Expected<void> path = CheckDirectoryPath(path_); !path) return path;
  struct stat status {};
  if (stat(path_.c_str(), &status) == 0) {
    if (!S_ISDIR(status.st_mode)) return SystemFault(ENOTDIR);
    const std::optional<std::string> real = RealPath(path_);
    if (!real) return SystemFault(errno);
    if (HoldsCurrentDirectory(path_)) return SystemFault(EBUSY);
    const fs::path resolved(*real);
    parent_ = resolved.parent_path().string();
    base_ = resolved.filename().string();
    return {};
  }
  if (errno != ENOENT) return SystemFault(errno);
  const fs::path given(path_);
  base_ = given.filename().string();
  if (base_.empty() || base_ == "." || base_ == "..") return SystemFault(EINVAL);
  const std::string parent = given.has_parent_path() ? given.parent_path().string() : ".";
  if (Expected<void> made = MakeParents(parent); !made) return made;
  const std::optional<std::string> real = RealPath(parent);
  if (!real) return SystemFault(errno);
  parent_ = *real;
  return {};
}

Expected<void> DirectoryReplacement::Lock(const std::function<void()>& waiting) {
  lock_ = open(parent_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock_ < 0) return SystemFault(errno);
  if (flock(lock_, LOCK_EX | LOCK_NB) == 0) return {};
  if (errno != EWOULDBLOCK) return SystemFault(errno);
  if (waiting) waiting();
  const auto until = std::chrono::steady_clock::now() + LockPatience;
  while (std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(LockPoll);
    if (flock(lock_, LOCK_EX | LOCK_NB) == 0) return {};
    if (errno != EWOULDBLOCK && errno != EINTR) return SystemFault(errno);
  }
  return SystemFault(EWOULDBLOCK);
}

// What interrupted replacements of this directory left beside it, under the
// lock (so none of it is being written): temporaries of the run's user that
// carry a record made for this directory.  Where the directory is missing
// and a record names the old content put aside, that content goes back
// first; then what holds only what its record lists is removed, except,
// while the directory is still missing, a whole content (it may be the only
// copy of a plan).  Anything else is not ours and stays.
void DirectoryReplacement::PutRightLeftovers() {
  const Expected<std::vector<std::string>> names = EntryNames(lock_);
  if (!names) return;
  struct Leftover {
    std::string Name;
    DirectoryManifest Manifest;
  };
  std::vector<Leftover> ours;
  for (const std::string& name : *names) {
    struct stat status {};
    if (!IsTemporaryName(name) || fstatat(lock_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(status.st_mode) || !Owned(status))
      continue;
    const Descriptor fd(OpenDirectoryIn(lock_, name));
    if (fd.Get() < 0) continue;
    std::optional<DirectoryManifest> manifest = ReadManifest(fd.Get());
    if (!manifest)
      RemoveUnrecordedDirectory(lock_, name);
    else if (manifest->Directory == base_)
      ours.push_back({name, std::move(*manifest)});
  }
  struct stat status {};
  bool missing =
      fstatat(lock_, base_.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
  std::string restored;
  for (const Leftover& leftover : ours) {
    const std::string& aside = leftover.Manifest.Aside;
    struct stat old {};
    if (!missing || !leftover.Manifest.Complete || !IsTemporaryName(aside) ||
        fstatat(lock_, aside.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(old.st_mode) ||
        !Owned(old))
      continue;
    if (Rename(aside, base_, 0) == 0) {
      SyncDirectory(lock_, ".");
      restored = aside;
      missing = false;
    }
  }
  for (const Leftover& leftover : ours)
    if (leftover.Name != restored && !(missing && leftover.Manifest.Complete))
      RemoveRecordedDirectory(lock_, leftover.Name, leftover.Manifest);
}

// The directory as it is now that the lock is held: missing, or a
// directory whose mode and group the new one takes.
Expected<void> DirectoryReplacement::LookAtDirectory() {
  struct stat status {};
  if (fstatat(lock_, base_.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return SystemFault(errno);
    exists_ = false;
    mode_ = NewDirectoryMode();
    return {};
  }
  if (!S_ISDIR(status.st_mode)) return SystemFault(ENOTDIR);
  exists_ = true;
  mode_ = status.st_mode & 07777;
  group_ = status.st_gid;
  return {};
}

Expected<void> DirectoryReplacement::Open(const std::function<void()>& waiting) {
  for (int attempt = 1;; ++attempt) {
    if (Expected<void> place = FindPlace(); !place) return place;
    if (Expected<void> locked = Lock(waiting); !locked) return locked;
    // The parent that was locked is still the one of the path.
    struct stat locked {};
    struct stat now {};
    if (fstat(lock_, &locked) == 0 && stat(parent_.c_str(), &now) == 0 &&
        locked.st_dev == now.st_dev && locked.st_ino == now.st_ino)
      break;
    close(lock_);
    lock_ = -1;
    if (attempt == PlaceAttempts) return SystemFault(ESTALE);
  }
  PutRightLeftovers();
  return LookAtDirectory();
}

Expected<OldContent> DirectoryReplacement::ReadOld() {
  old_.clear();
  OldContent content;
  if (!exists_) return content;
  struct stat status {};
  if (fstatat(lock_, base_.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return SystemFault(errno);
  // Another user's directory is not the run's to replace, whoever runs it.
  if (!Owned(status)) return Failure("it belongs to the user " + UserName(status.st_uid));
  const Descriptor fd(OpenDirectoryIn(lock_, base_));
  if (fd.Get() < 0) return SystemFault(errno);
  const Expected<std::vector<std::string>> names = EntryNames(fd.Get());
  if (!names) return names.Faults();
  if (std::find(names->begin(), names->end(), ManifestName) != names->end()) {
    content.Manifest = ReadManifest(fd.Get());
    if (content.Manifest && !content.Manifest->Complete) content.Manifest.reset();
  }
  for (const std::string& name : *names) {
    OldEntry entry;
    entry.Name = name;
    if (fstatat(fd.Get(), name.c_str(), &entry.Status, AT_SYMLINK_NOFOLLOW) != 0)
      return SystemFault(errno);
    entry.Kind = KindOf(entry.Status);
    if (content.Manifest && name != ManifestName)
      if (const ManifestFile* file = content.Manifest->Find(name)) {
        entry.Recorded = IsAsRecorded(fd.Get(), name, *file, entry.Status);
        entry.Changed = !entry.Recorded;
      }
    content.Entries.push_back(std::move(entry));
  }
  old_ = content.Entries;
  return content;
}

Expected<void> DirectoryReplacement::WriteManifest() {
  return ReplaceFile(parent_ + "/" + new_ + "/" + std::string(ManifestName),
                     ManifestText(manifest_));
}

// The new directory beside the old one under a temporary name, made in
// UnrecordedMode with the old one's group (or the set-group-ID bit that a
// new one takes from its parent), its record in it at once (no signal but
// SIGKILL comes between the two, and what SIGKILL leaves there is known by
// its mode), then the old one's mode.  The user may write into it until it
// is put in place.
Expected<void> DirectoryReplacement::MakeNewDirectory() {
  const WriteSignalGuard guard;
  const SignalsBlocked blocked;
  for (int attempt = 0; attempt < 100 && new_.empty(); ++attempt) {
    std::string name = TemporaryName();
    if (mkdirat(lock_, name.c_str(), UnrecordedMode) == 0)
      new_ = std::move(name);
    else if (errno != EEXIST)
      return SystemFault(errno);
  }
  if (new_.empty()) return SystemFault(EEXIST);
  const Descriptor directory(OpenDirectoryIn(lock_, new_));
  struct stat status {};
  if (directory.Get() < 0 || fstat(directory.Get(), &status) != 0) return SystemFault(errno);
  if (exists_ && status.st_gid != group_ &&
      fchown(directory.Get(), static_cast<uid_t>(-1), group_) != 0)
    return Failure("cannot give it the group " + GroupName(group_) + ": " + std::strerror(errno));
  if (!exists_) mode_ |= status.st_mode & S_ISGID;
  // Without the umask's say, and with the set-group-ID bit that gives the
  // files the directory's group, before anything goes in.
  if (fchmod(directory.Get(), UnrecordedMode | (mode_ & S_ISGID)) != 0) return SystemFault(errno);
  {
    const Descriptor record(openat(directory.Get(), std::string(ManifestName).c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (record.Get() < 0) return SystemFault(errno);
    if (Expected<void> written = WriteAll(record.Get(), ManifestText(manifest_)); !written)
      return written;
  }
  if (fchmod(directory.Get(), mode_ | S_IRWXU) != 0) return SystemFault(errno);
  return {};
}

Expected<void> DirectoryReplacement::Start(const std::vector<std::string>& names) {
  manifest_ = DirectoryManifest{};
  manifest_.Directory = base_;
  for (const std::string& file : names) manifest_.Files.push_back({file, 0, {}});
  return MakeNewDirectory();
}

Expected<void> DirectoryReplacement::Write(const std::string& name, std::string_view bytes) {
  if (name == ManifestName) return SystemFault(EEXIST);
  if (Expected<void> written = ReplaceFile(parent_ + "/" + new_ + "/" + name, bytes); !written)
    return written;
  const ManifestFile written{name, bytes.size(), ContentHash(bytes)};
  auto file = std::find_if(manifest_.Files.begin(), manifest_.Files.end(),
                           [&](const ManifestFile& f) { return f.Name == name; });
  if (file == manifest_.Files.end())
    manifest_.Files.push_back(written);
  else
    *file = written;
  return {};
}

// The old content as ReadOld() found it, now under `name` beside the
// directory, removed; when anything there is not as it was found (a file
// changed or added since), all of it stays.
void DirectoryReplacement::RemoveOld(const std::string& name) {
  RemoveWhenAllOurs(lock_, name, [&](int, const std::string& entry, const struct stat& now) {
    const auto found = std::find_if(old_.begin(), old_.end(),
                                    [&](const OldEntry& old) { return old.Name == entry; });
    return found != old_.end() && found->Kind == EntryKind::Regular && S_ISREG(now.st_mode) &&
           now.st_dev == found->Status.st_dev && now.st_ino == found->Status.st_ino &&
           now.st_size == found->Status.st_size &&
           now.st_mtim.tv_sec == found->Status.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == found->Status.st_mtim.tv_nsec;
  });
}

// The new directory in place of the old one in one step; the old content
// then under the new one's temporary name.
Expected<void> DirectoryReplacement::AfterExchange() {
  const std::string old = new_;
  new_.clear();
  made_.clear();
  RemoveOld(old);
  SyncDirectory(lock_, ".");
  return {};
}

// Where the file system cannot exchange: the old directory renamed aside
// under a name that the new record names first, then the new one into its
// place.  Killed between the two, the next Open() puts the old one back.
Expected<void> DirectoryReplacement::RenameAsideAndIn() {
  std::string aside;
  for (int attempt = 0; attempt < 100 && aside.empty(); ++attempt) {
    std::string name = TemporaryName();
    struct stat status {};
    if (fstatat(lock_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
      aside = std::move(name);
  }
  if (aside.empty()) return SystemFault(EEXIST);
  manifest_.Aside = aside;
  if (fchmodat(lock_, new_.c_str(), mode_ | S_IRWXU, 0) != 0) return SystemFault(errno);
  if (Expected<void> written = WriteManifest(); !written) return written;
  if (fchmodat(lock_, new_.c_str(), mode_, 0) != 0) return SystemFault(errno);
  SyncDirectory(lock_, new_);
  if (Rename(base_, aside, 0) != 0) return SystemFault(errno);
  SyncDirectory(lock_, ".");
  if (Rename(new_, base_, 0) != 0) {
    const int error = errno;
    // Both kept when the old one cannot go back: the record of the new one
    // names where the old one is, for the next run.
    if (Rename(aside, base_, 0) != 0) new_.clear();
    return SystemFault(error);
  }
  new_.clear();
  made_.clear();
  SyncDirectory(lock_, ".");
  RemoveOld(aside);
  SyncDirectory(lock_, ".");
  return {};
}

Expected<void> DirectoryReplacement::Commit() {
  manifest_.Complete = true;
  if (Expected<void> written = WriteManifest(); !written) return written;
  if (fchmodat(lock_, new_.c_str(), mode_, 0) != 0) return SystemFault(errno);
  SyncDirectory(lock_, new_);
  if (!exists_) {
    if (Rename(new_, base_, RENAME_NOREPLACE) != 0) {
      if (!CannotExchange(errno)) return SystemFault(errno);
      // No such rename on this file system: a plain one where nothing is.
      struct stat status {};
      if (fstatat(lock_, base_.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return SystemFault(EEXIST);
      if (Rename(new_, base_, 0) != 0) return SystemFault(errno);
    }
    new_.clear();
    made_.clear();
    SyncDirectory(lock_, ".");
    return {};
  }
  if (Rename(new_, base_, RENAME_EXCHANGE) == 0) return AfterExchange();
  if (!CannotExchange(errno)) return SystemFault(errno);
  return RenameAsideAndIn();
}

}  // namespace pcb
