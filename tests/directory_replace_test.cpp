// A directory's content replaced as one: the record it carries, the old
// content checked against it, the swap where the file system cannot
// exchange killed between its renames, what is left beside it removed only
// when it is ours, the old directory's mode and group, the parents made.
#include "io/directory_replace.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "io/content_hash.hpp"
#include "io/directory_entries.hpp"
#include "io/temporary_name.hpp"
#include "run_harness.hpp"

namespace pcb {
namespace {

namespace fs = std::filesystem;
using testing::Names;
using testing::ReadWholeFile;
using testing::ScratchDirectory;
using Files = std::map<std::string, std::string>;

constexpr uid_t Nobody = 65534;

// Every entry of a directory: a file's bytes, or what else it is.
Files Content(const fs::path& directory) {
  Files content;
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink())
      content[name] = "<link>";
    else if (entry.is_directory())
      content[name] = "<dir>";
    else
      content[name] = ReadWholeFile(entry.path()).value_or("<unreadable>");
  }
  return content;
}

// The record that a replacement writes for `files` in the directory `name`.
std::string RecordOf(const std::string& name, const Files& files, const std::string& aside = {}) {
  DirectoryManifest manifest;
  manifest.Directory = name;
  manifest.Complete = true;
  manifest.Aside = aside;
  for (const auto& [file, bytes] : files)
    manifest.Files.push_back({file, bytes.size(), ContentHash(bytes)});
  return ManifestText(manifest);
}

// `files` with their record, as a replacement leaves them in `name`.
Files Recorded(const std::string& name, Files files) {
  files[std::string(ManifestName)] = RecordOf(name, files);
  return files;
}

// The content of `path` replaced by `files`, whatever the old content is,
// the renames done by `rename`; the first fault, or "".
std::string Replace(const std::string& path, const Files& files,
                    DirectoryReplacement::RenameStep rename = {}) {
  DirectoryReplacement place(path, std::move(rename));
  const Expected<void> opened = place.Open();
  if (!opened) return opened.Faults().front().What;
  const Expected<OldContent> old = place.ReadOld();
  if (!old) return old.Faults().front().What;
  std::vector<std::string> names;
  for (const auto& file : files) names.push_back(file.first);
  if (const Expected<void> started = place.Start(names); !started)
    return started.Faults().front().What;
  for (const auto& [name, bytes] : files)
    if (const Expected<void> written = place.Write(name, bytes); !written)
      return written.Faults().front().What;
  const Expected<void> committed = place.Commit();
  return committed ? "" : committed.Faults().front().What;
}

// Renames as on a file system that cannot exchange two directories (nor
// rename without replacing): renameat2 with flags fails with EINVAL.
int RenameWithoutExchange(int directory, const char* from, const char* to, unsigned flags) {
  if (flags != 0) {
    errno = EINVAL;
    return -1;
  }
  return renameat(directory, from, directory, to);
}

// Those renames in a process of its own, which is killed at the plain
// rename `killed_at` (1 or 2), before it or right after it.
void ReplaceKilledAt(const std::string& path, const Files& files, int killed_at, bool after) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int renames = 0;
    Replace(path, files, [&](int directory, const char* from, const char* to, unsigned flags) {
      if (flags == 0 && ++renames == killed_at) {
        if (after) renameat(directory, from, directory, to);
        _exit(9);
      }
      return RenameWithoutExchange(directory, from, to, flags);
    });
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << status;
}

const Files First = {{"B-1.job", "one"}, {"B-1.prg", "program\r\n"}, {"B-plan.svg", "<svg/>"}};
const Files Second = {{"C-1.job", "two"}, {"C-setup.txt", "sheet\n"}};

TEST(DirectoryReplacement, WritesTheFilesWithTheirRecord) {
  ScratchDirectory place;
  ASSERT_EQ(Replace("out/plan", First), "");
  EXPECT_EQ(Content("out/plan"), Recorded("plan", First));
  EXPECT_EQ(Names("out"), (std::vector<std::string>{"plan"}));
  EXPECT_EQ(Names("."), (std::vector<std::string>{"out"}));
}

// With the exchange and without it: the new content whole, nothing of the
// old one left, nothing beside the directory.
TEST(DirectoryReplacement, ReplacesTheOldContentAndLeavesNothingBeside) {
  for (const bool exchange : {true, false}) {
    SCOPED_TRACE(exchange ? "exchange" : "two renames");
    ScratchDirectory place;
    const DirectoryReplacement::RenameStep rename =
        exchange ? DirectoryReplacement::RenameStep{} : RenameWithoutExchange;
    ASSERT_EQ(Replace("plan", First, rename), "");
    ASSERT_EQ(Replace("plan", Second, rename), "");
    Files content = Content("plan");
    if (!exchange) {
      // The record names where the old content was put meanwhile.
      const Expected<DirectoryManifest> manifest = ParseManifest(content.at(".pcb-manifest"));
      ASSERT_TRUE(manifest);
      EXPECT_TRUE(IsTemporaryName(manifest->Aside)) << manifest->Aside;
      EXPECT_EQ(content.at(".pcb-manifest"), RecordOf("plan", Second, manifest->Aside));
      content.erase(".pcb-manifest");
      EXPECT_EQ(content, Second);
    } else {
      EXPECT_EQ(content, Recorded("plan", Second));
    }
    EXPECT_EQ(Names("."), (std::vector<std::string>{"plan"}));
  }
}

// Killed at each rename of the swap without exchange: the next replacement
// of the directory, as soon as it has the lock, finds one whole content
// under the directory's name (the old one put back where it was missing),
// and what is left beside it is gone.
TEST(DirectoryReplacement, ASwapKilledBetweenItsRenamesLosesNothing) {
  const struct {
    int killed_at;
    bool after;
    bool missing;  // the directory, after the kill
    const Files* found;
  } cases[] = {
      {1, false, false, &First},  // the old one not yet moved aside
      {1, true, true, &First},    // the old one aside: it goes back
      {2, false, true, &First},
      {2, true, false, &Second},  // the new one in place, the old one aside
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.killed_at) + (c.after ? " after" : " before"));
    ScratchDirectory place;
    ASSERT_EQ(Replace("plan", First), "");
    ReplaceKilledAt("plan", Second, c.killed_at, c.after);
    EXPECT_EQ(fs::exists("plan"), !c.missing);
    EXPECT_EQ(Names(".").size(), 2u);  // the new content and the old, one of them aside
    {
      DirectoryReplacement again("plan");
      ASSERT_TRUE(again.Open());
      Files content = Content("plan");
      content.erase(".pcb-manifest");
      EXPECT_EQ(content, *c.found);
      EXPECT_EQ(Names("."), (std::vector<std::string>{"plan"}));
    }
    EXPECT_EQ(Replace("plan", First, RenameWithoutExchange), "");
    EXPECT_EQ(Names("."), (std::vector<std::string>{"plan"}));
  }
}

// Beside the directory only what a replacement of it made and marked as
// its own goes: a directory of the run's user with a record of this
// directory that holds nothing but what the record lists.
TEST(DirectoryReplacement, RemovesBesideItOnlyWhatItsRecordShowsOurs) {
  ScratchDirectory place;
  ASSERT_EQ(Replace("plan", First), "");
  const auto make = [](const std::string& directory, const Files& files) {
    fs::create_directory(directory);
    for (const auto& [name, bytes] : files) std::ofstream(directory + "/" + name) << bytes;
  };
  DirectoryManifest writing;
  writing.Directory = "plan";
  writing.Files = {{"B-1.job", 0, {}}, {"B-1.prg", 0, {}}};
  make(".pcb-keep12", {{"thesis.txt", "mine"}});
  make(".plan.pcb-new-keep12", {{"thesis.txt", "mine"}});
  make(".pcb-Other1",
       {{"B-1.job", "one"}, {".pcb-manifest", RecordOf("other", {{"B-1.job", "one"}})}});
  make(".pcb-Extra1", {{"B-1.job", "one"},
                       {"thesis.txt", "mine"},
                       {".pcb-manifest", RecordOf("plan", {{"B-1.job", "one"}})}});
  make(".pcb-Chang1",
       {{"B-1.job", "changed"}, {".pcb-manifest", RecordOf("plan", {{"B-1.job", "one"}})}});
  make(".pcb-Ours01",
       {{"B-1.job", "one"}, {".pcb-manifest", RecordOf("plan", {{"B-1.job", "one"}})}});
  make(".pcb-Ours02",
       {{"B-1.job", "one"}, {".pcb-q1w2e3", "half"}, {".pcb-manifest", ManifestText(writing)}});
  std::ofstream(".pcb-File01") << "a file of that form";
  // Empty: one in the mode of a run killed before its record was written
  // (or after it was removed), and the user's own of that form.
  ASSERT_EQ(mkdir(".pcb-Kill01", 0700), 0);
  ASSERT_EQ(chmod(".pcb-Kill01", UnrecordedMode), 0);
  ASSERT_EQ(mkdir(".pcb-Empty1", 0700), 0);
  make(".pcb-Mode01", {{"thesis.txt", "mine"}});
  ASSERT_EQ(chmod(".pcb-Mode01", UnrecordedMode), 0);
  const std::vector<std::string> kept = {".pcb-Chang1", ".pcb-Empty1", ".pcb-Extra1",
                                         ".pcb-File01", ".pcb-Mode01", ".pcb-Other1",
                                         ".pcb-keep12", ".plan.pcb-new-keep12"};
  ASSERT_EQ(Replace("plan", Second), "");
  std::vector<std::string> expected = kept;
  expected.push_back("plan");
  EXPECT_EQ(Names("."), expected);
  EXPECT_EQ(ReadWholeFile(".pcb-keep12/thesis.txt"), "mine");
  EXPECT_EQ(ReadWholeFile(".pcb-Extra1/thesis.txt"), "mine");
  EXPECT_EQ(ReadWholeFile(".pcb-Mode01/thesis.txt"), "mine");
  EXPECT_EQ(Content("plan"), Recorded("plan", Second));
}

// The old content as ReadOld() finds it, each file against the record.
TEST(DirectoryReplacement, ReadsTheOldContentAgainstItsRecord) {
  ScratchDirectory place;
  ASSERT_EQ(Replace("plan", First), "");
  std::ofstream("plan/B-1.prg") << "program\r\n";  // the same bytes again
  std::ofstream("plan/B-1.job") << "edited";
  std::ofstream("plan/notes.txt") << "mine";
  fs::remove("plan/B-plan.svg");
  fs::create_symlink("B-1.prg", "plan/B-plan.svg");
  DirectoryReplacement replacement("plan");
  ASSERT_TRUE(replacement.Open());
  const Expected<OldContent> old = replacement.ReadOld();
  ASSERT_TRUE(old);
  ASSERT_TRUE(old->Manifest);
  std::vector<std::string> seen;
  for (const OldEntry& entry : old->Entries)
    seen.push_back(entry.Name + (entry.Recorded ? " recorded" : "") +
                   (entry.Changed ? " changed" : "") +
                   (entry.Kind == EntryKind::Link ? " link" : ""));
  EXPECT_EQ(seen, (std::vector<std::string>{".pcb-manifest", "B-1.job changed", "B-1.prg recorded",
                                            "B-plan.svg changed link", "notes.txt"}));
}

// What came into the old content after it was read is not removed with it:
// the old content stays beside the directory, and so it does after the
// next replacement.
TEST(DirectoryReplacement, KeepsTheOldContentWhenItChangedMeanwhile) {
  ScratchDirectory place;
  ASSERT_EQ(Replace("plan", First), "");
  {
    DirectoryReplacement replacement("plan");
    ASSERT_TRUE(replacement.Open());
    ASSERT_TRUE(replacement.ReadOld());
    ASSERT_TRUE(replacement.Start({"C-1.job"}));
    ASSERT_TRUE(replacement.Write("C-1.job", "two"));
    std::ofstream("plan/thesis.txt") << "mine";
    ASSERT_TRUE(replacement.Commit());
  }
  EXPECT_EQ(Content("plan"), Recorded("plan", {{"C-1.job", "two"}}));
  const std::vector<std::string> names = Names(".");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(ReadWholeFile(names[0] + "/thesis.txt"), "mine");
  ASSERT_EQ(Replace("plan", Second), "");
  EXPECT_EQ(ReadWholeFile(names[0] + "/thesis.txt"), "mine");
}

// A replacement that is not committed leaves the place as it was: the
// parents it made are gone again, those that were there stay.
TEST(DirectoryReplacement, RemovesTheParentsItMadeWhenItFails) {
  ScratchDirectory place;
  fs::create_directory("x");
  {
    DirectoryReplacement replacement("x/y/z/plan");
    ASSERT_TRUE(replacement.Open());
    ASSERT_TRUE(replacement.ReadOld());
    ASSERT_TRUE(replacement.Start({"B-1.job"}));
    ASSERT_TRUE(replacement.Write("B-1.job", "one"));
    EXPECT_EQ(Names("x/y/z").size(), 1u);
    EXPECT_FALSE(replacement.Write(".pcb-manifest", "not ours to write"));
  }
  EXPECT_EQ(Names("."), (std::vector<std::string>{"x"}));
  EXPECT_TRUE(Names("x").empty());
}

// Every temporary beside the directory has a short name of its own: the
// longest name that the system allows works, with and without exchange.
TEST(DirectoryReplacement, TakesTheLongestNameThatTheSystemAllows) {
  ScratchDirectory place;
  const std::string longest(255, 'd');
  ASSERT_EQ(Replace(longest, First), "");
  ASSERT_EQ(Replace(longest, Second, RenameWithoutExchange), "");
  ASSERT_EQ(Replace(longest, First), "");
  EXPECT_EQ(Content(longest), Recorded(longest, First));
  EXPECT_EQ(Names("."), (std::vector<std::string>{longest}));
  EXPECT_EQ(Replace(longest + "d", First), "File name too long");
  EXPECT_EQ(Names("."), (std::vector<std::string>{longest}));
}

// The new directory takes the old one's permission bits, set-group-ID and
// sticky bits among them, and its group.
TEST(DirectoryReplacement, KeepsTheModeAndGroupOfTheOldDirectory) {
  const gid_t group = geteuid() == 0 ? 100 : getegid();
  for (const mode_t mode : {0755, 0700, 02775, 01777, 02750, 0555}) {
    SCOPED_TRACE(mode);
    ScratchDirectory place;
    fs::create_directory("plan");
    ASSERT_EQ(chown("plan", static_cast<uid_t>(-1), group), 0);
    ASSERT_EQ(chmod("plan", mode), 0);
    ASSERT_EQ(Replace("plan", First), "");
    struct stat status {};
    ASSERT_EQ(stat("plan", &status), 0);
    EXPECT_EQ(status.st_mode & 07777, mode);
    EXPECT_EQ(status.st_gid, group);
    ASSERT_EQ(stat("plan/B-1.job", &status), 0);
    if ((mode & S_ISGID) != 0) {
      EXPECT_EQ(status.st_gid, group);
    }
    // The old content went, whatever mode it had.
    ASSERT_EQ(Replace("plan", Second), "");
    EXPECT_EQ(Names("."), (std::vector<std::string>{"plan"}));
  }
}

// Another user's directory is not replaced, not even by root.
TEST(DirectoryReplacement, RefusesADirectoryOfAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "a directory of another user needs root";
  ScratchDirectory place;
  fs::create_directory("plan");
  std::ofstream("plan/B-1.job") << "theirs";
  ASSERT_EQ(chown("plan", Nobody, Nobody), 0);
  ASSERT_EQ(chmod("plan", 0777), 0);
  EXPECT_EQ(Replace("plan", First), "it belongs to the user nobody");
  EXPECT_EQ(Content("plan"), (Files{{"B-1.job", "theirs"}}));
  EXPECT_EQ(Names("."), (std::vector<std::string>{"plan"}));
}

}  // namespace
}  // namespace pcb
