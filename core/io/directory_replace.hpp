// A directory whose content is replaced as one: the new content written
// into a directory of its own beside it, then put in its place in one step,
// and of the old content only what the directory's record says is ours.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/directory_manifest.hpp"
#include "text/expected.hpp"

namespace pcb {

// What an entry of the old directory is (a link not followed).
enum class EntryKind { Regular, Directory, Link, Other };

// An entry of the directory as it is before the replacement.
struct OldEntry {
  std::string Name;
  EntryKind Kind = EntryKind::Other;
  // The directory's record lists it, and it is still what was written: a
  // regular file of the run's user with the recorded size and hash.
  bool Recorded = false;
  // The record lists it, but it is no longer what was written.
  bool Changed = false;
  struct stat Status {};  // as it was found, for the removal after the replacement
};

// The directory's content before the replacement.
struct OldContent {
  std::vector<OldEntry> Entries;  // by name, the record among them
  // The directory's record, read and whole (ManifestName, a regular file of
  // the run's user); nothing when there is none or it is not one.
  std::optional<DirectoryManifest> Manifest;
};

// True when `path` names the current directory, a directory that holds it,
// or "/": a directory that cannot be replaced under the run's (and the
// shell's) feet.
bool HoldsCurrentDirectory(const std::string& path);

// The replacement of the content of the directory at `path`, in steps:
//
//   Open()     the place found (the parents made when missing), the lock
//              taken (flock on the parent, so that two replacements in one
//              place go one after the other, never mixed); then, under the
//              lock, what an interrupted replacement of the same directory
//              left beside it put right (an old content put aside restored
//              where the directory is missing; what carries our record and
//              our owner, and holds nothing but what it records, removed),
//              and the directory looked at: missing, or a directory of the
//              run's user (of another it is not replaced);
//   ReadOld()  the old content, with each file checked against the record,
//              for the caller to judge;
//   Start()    the new directory made, with the old one's group and a
//              record that names the files to come;
//   Write()    a file of the new content, its size and hash recorded;
//   Commit()   the record completed, the new directory given the old one's
//              mode (set-group-ID and sticky bits too), and put in place of
//              the old in one step (renameat2 RENAME_EXCHANGE); then of the
//              old content what ReadOld() found is removed, anything that
//              came since kept.
//
// Where the file system cannot exchange, the old directory is first renamed
// aside, under a name that the new record names, and the new one renamed
// into its place: a run killed between the two leaves that record, and the
// next Open() puts the old content back before anything else.  Until
// Commit() succeeds the directory at `path` is untouched; destroyed
// uncommitted, the replacement removes its new directory and the parents
// it made.  Every temporary beside the directory has a TemporaryName, short
// enough for any directory name the system allows.  The current directory,
// a directory that holds it and "/" are not replaced (EBUSY); a path with a
// link that the sticky-directory rule refuses is not used
// (CheckDirectoryPath).
class DirectoryReplacement {
 public:
  // For tests: what renames in the parent (renameat2 with the names in the
  // open parent `directory`); 0, or -1 with errno.
  using RenameStep =
      std::function<int(int directory, const char* from, const char* to, unsigned flags)>;

  explicit DirectoryReplacement(std::string path, RenameStep rename = {});
  ~DirectoryReplacement();
  DirectoryReplacement(const DirectoryReplacement&) = delete;
  DirectoryReplacement& operator=(const DirectoryReplacement&) = delete;

  // A fault (the system's reason, or "owned by NAME") when the place
  // cannot be used: ENOTDIR for a file in the way, EWOULDBLOCK when another
  // replacement held the lock for a minute.  `waiting` is called once when
  // another replacement holds the lock, before this one waits for it.
  Expected<void> Open(const std::function<void()>& waiting = {});
  // The old content (none when the directory is new), links not followed;
  // remembered for the removal after Commit().
  Expected<OldContent> ReadOld();
  // The new directory made, to hold the files of `names`.
  Expected<void> Start(const std::vector<std::string>& names);
  // The file `name` of the new content written (ReplaceFile); the system's
  // reason on failure (EEXIST for ManifestName, the record's own).
  Expected<void> Write(const std::string& name, std::string_view bytes);
  // The new content in place; the system's reason on failure (then the old
  // content is untouched).
  Expected<void> Commit();

 private:
  Expected<void> FindPlace();
  Expected<void> MakeParents(const std::string& parent);
  Expected<void> Lock(const std::function<void()>& waiting);
  void PutRightLeftovers();
  Expected<void> LookAtDirectory();
  Expected<void> MakeNewDirectory();
  Expected<void> WriteManifest();
  Expected<void> AfterExchange();
  Expected<void> RenameAsideAndIn();
  void RemoveOld(const std::string& name);
  int Rename(const std::string& from, const std::string& to, unsigned flags);

  std::string path_;               // as given
  RenameStep rename_;              // the rename of the tests, or none
  std::string parent_;             // the directory that holds it, resolved
  std::string base_;               // its name there
  bool exists_ = false;            // the directory is there already
  mode_t mode_ = 0;                // of the old directory, or what a new one gets
  gid_t group_ = 0;                // of the old directory
  int lock_ = -1;                  // the parent's descriptor, locked
  std::vector<std::string> made_;  // the parents this replacement made, outermost first
  std::string new_;                // the new directory's name in the parent, until committed
  DirectoryManifest manifest_;     // the new content's record
  std::vector<OldEntry> old_;      // the old content as ReadOld() found it
};

}  // namespace pcb
