// The entries of an open directory as a replacement of our own meets them:
// listed, read when they are the run's user's, checked against a record,
// and removed only when every one of them is shown to be ours.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "io/directory_manifest.hpp"
#include "text/expected.hpp"

namespace pcb {

// The directory `name` in the open directory `directory`, opened for
// reading, a link not followed; -1 with errno when it cannot be.
int OpenDirectoryIn(int directory, const std::string& name);

// Writes the entries of the directory `name` in `directory` to the disk.
void SyncDirectory(int directory, const std::string& name);

// The names in the open directory (without "." and ".."), sorted; the
// system's reason when it cannot be read.
Expected<std::vector<std::string>> EntryNames(int directory);

// True for what belongs to the run's user.
bool Owned(const struct stat& status);

// The mode of a directory of ours that holds no record: one just made,
// before its record is written, and one being emptied, once its record may
// be gone.  The sticky bit with the owner's rights alone (and the
// set-group-ID bit where the directory has it), a mode that nothing else of
// ours gives, marks it, so that what a run killed in
// between leaves is still known as ours.
inline constexpr mode_t UnrecordedMode = S_ISVTX | S_IRWXU;

// Removes the directory `name` in `parent` when it is empty, of the run's
// user and in UnrecordedMode (set-group-ID or not): what a run killed before its record was
// written or after it was removed leaves.  Anything else stays.
void RemoveUnrecordedDirectory(int parent, const std::string& name);

// The record (ManifestName) in the open directory, when it is a regular
// file of the run's user of at most MaxManifestBytes that is one whole
// record; nothing otherwise.
std::optional<DirectoryManifest> ReadManifest(int directory);

// Whether the file `name` in `directory`, found as `status`, is the one the
// record wrote: a regular file of the run's user of its size and hash.
bool IsAsRecorded(int directory, const std::string& name, const ManifestFile& file,
                  const struct stat& status);

// Removes the directory `name` in `parent`, one of the run's user's, with
// all it holds when `ours` holds for each of its entries (given the open
// directory, the entry's name and what it is, a link not followed);
// anything else keeps all of it.  The directory is put in UnrecordedMode
// first and the record goes last, so that what a removal cut short leaves
// is still known as ours.
void RemoveWhenAllOurs(int parent, const std::string& name,
                       const std::function<bool(int directory, const std::string& entry,
                                                const struct stat& status)>& ours);

// Removes the directory `name` in `parent`, a temporary of an interrupted
// replacement with the record `manifest`, when it holds nothing but that
// record and what it records: the files as recorded, or for a record still
// being written the files it names and temporary files of their writes.
void RemoveRecordedDirectory(int parent, const std::string& name,
                             const DirectoryManifest& manifest);

// The name of a user or a group, or its number where it has none.
std::string UserName(uid_t user);
std::string GroupName(gid_t group);

}  // namespace pcb
