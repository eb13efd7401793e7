// Directories read and removed through descriptors: the listing, the files
// of the run's user read without following a link or waiting on a pipe,
// the check against a record, the removal that keeps all where anything
// is not ours.
#include "io/directory_entries.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "io/content_hash.hpp"
#include "io/descriptor.hpp"
#include "io/system_fault.hpp"
#include "io/temporary_name.hpp"

namespace pcb {

namespace {

// A regular file of the run's user in `directory`, opened for reading
// without following a link or waiting on a pipe put there meanwhile.
int OpenOwnFile(int directory, const std::string& name, struct stat& status) {
  const int fd = openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || !Owned(status)) {
    close(fd);
    return -1;
  }
  return fd;
}

// The bytes of such a file, when it holds at most `limit`.
std::optional<std::string> ReadOwnFile(int directory, const std::string& name, std::size_t limit) {
  struct stat status {};
  const Descriptor fd(OpenOwnFile(directory, name, status));
  if (fd.Get() < 0 || static_cast<std::uintmax_t>(status.st_size) > limit) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = read(fd.Get(), bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    at += static_cast<std::size_t>(n);
  }
  char more = 0;
  if (read(fd.Get(), &more, 1) != 0) return std::nullopt;  // it grew meanwhile
  return bytes;
}

// Removes the entries `names` of the directory `name` in `parent`, a
// directory of the run's user (which may have taken a mode that the user
// may not write), its record last (what is left of a removal cut short is
// still known by it), then the directory itself (which fails if anything
// else came meanwhile).
void RemoveEntries(int parent, const std::string& name, std::vector<std::string> names) {
  std::stable_partition(names.begin(), names.end(),
                        [](const std::string& entry) { return entry != ManifestName; });
  {
    const Descriptor fd(OpenDirectoryIn(parent, name));
    struct stat status {};
    if (fd.Get() < 0 || fstat(fd.Get(), &status) != 0 || !Owned(status)) return;
    if (fchmod(fd.Get(), UnrecordedMode) != 0) return;
    for (const std::string& entry : names) unlinkat(fd.Get(), entry.c_str(), 0);
  }
  unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

}  // namespace

// The directory `name` in `directory`, opened for reading, a link not
// followed.
int OpenDirectoryIn(int directory, const std::string& name) {
  return openat(directory, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Writes a directory's entries to the disk.
void SyncDirectory(int directory, const std::string& name) {
  const Descriptor fd(OpenDirectoryIn(directory, name));
  if (fd.Get() >= 0) fsync(fd.Get());
}

// The names in the open directory (without "." and ".."), sorted; the
// system's reason when it cannot be read.
Expected<std::vector<std::string>> EntryNames(int directory) {
  const int fd = OpenDirectoryIn(directory, ".");
  if (fd < 0) return SystemFault(errno);
  DIR* listing = fdopendir(fd);
  if (listing == nullptr) {
    const int error = errno;
    close(fd);
    return SystemFault(error);
  }
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
    errno = 0;
  }
  const int error = errno;
  closedir(listing);
  if (error != 0) return SystemFault(error);
  std::sort(names.begin(), names.end());
  return names;
}

bool Owned(const struct stat& status) { return status.st_uid == geteuid(); }

// The record in the directory `name` of `directory`, when it is one whole.
std::optional<DirectoryManifest> ReadManifest(int directory) {
  const std::optional<std::string> text =
      ReadOwnFile(directory, std::string(ManifestName), MaxManifestBytes);
  if (!text) return std::nullopt;
  Expected<DirectoryManifest> manifest = ParseManifest(*text);
  if (!manifest) return std::nullopt;
  return std::move(*manifest);
}

// Whether the file `name` in `directory`, found as `status`, is the one the
// record wrote: a regular file of the run's user of its size and hash.
bool IsAsRecorded(int directory, const std::string& name, const ManifestFile& file,
                  const struct stat& status) {
  if (!S_ISREG(status.st_mode) || !Owned(status) || file.Hash.empty() ||
      static_cast<std::uint64_t>(status.st_size) != file.Size)
    return false;
  struct stat opened {};
  const Descriptor fd(OpenOwnFile(directory, name, opened));
  if (fd.Get() < 0 || opened.st_ino != status.st_ino || opened.st_dev != status.st_dev)
    return false;
  const Expected<std::string> hash = ContentHashOfFile(fd.Get());
  return hash && *hash == file.Hash;
}

// Removes the directory `name` in `parent` with all it holds when `ours`
// holds for each of its entries (given the open directory, the entry's name
// and what it is, a link not followed); anything else keeps all of it.
void RemoveWhenAllOurs(int parent, const std::string& name,
                       const std::function<bool(int directory, const std::string& entry,
                                                const struct stat& status)>& ours) {
  std::vector<std::string> names;
  {
    const Descriptor fd(OpenDirectoryIn(parent, name));
    if (fd.Get() < 0) return;
    const Expected<std::vector<std::string>> entries = EntryNames(fd.Get());
    if (!entries) return;
    for (const std::string& entry : *entries) {
      struct stat status {};
      if (fstatat(fd.Get(), entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
          !ours(fd.Get(), entry, status))
        return;
      names.push_back(entry);
    }
  }
  RemoveEntries(parent, name, names);
}

// Removes the directory `name` in `parent`, a temporary of an interrupted
// replacement with the record `manifest`, when it holds nothing but that
// record and what it records: the files as recorded, or for a record still
// being written the files it names and temporary files of their writes.
void RemoveRecordedDirectory(int parent, const std::string& name,
                             const DirectoryManifest& manifest) {
  RemoveWhenAllOurs(parent, name,
                    [&](int directory, const std::string& entry, const struct stat& status) {
                      if (!S_ISREG(status.st_mode) || !Owned(status)) return false;
                      if (entry == ManifestName) return true;
                      const ManifestFile* file = manifest.Find(entry);
                      if (file == nullptr) return !manifest.Complete && IsTemporaryName(entry);
                      return !manifest.Complete || IsAsRecorded(directory, entry, *file, status);
                    });
}

void RemoveUnrecordedDirectory(int parent, const std::string& name) {
  struct stat status {};
  if (fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISDIR(status.st_mode) || !Owned(status) ||
      (status.st_mode & 07777 & ~S_ISGID) != UnrecordedMode)
    return;
  unlinkat(parent, name.c_str(), AT_REMOVEDIR);  // only an empty one goes
}

std::string UserName(uid_t user) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return found->pw_name;
  return std::to_string(user);
}

std::string GroupName(gid_t group) {
  std::vector<char> buffer(16384);
  struct group entry {};
  struct group* found = nullptr;
  if (getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return found->gr_name;
  return std::to_string(group);
}

}  // namespace pcb
