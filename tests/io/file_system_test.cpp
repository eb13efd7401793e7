// The run's files behind one interface: the disk and its in-memory twin
// give the same bytes and the same faults for the same steps, and are left
// holding the same files.
#include "io/file_system.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "scratch_directory.hpp"

namespace pcb {
namespace {

// What a step gave: the bytes read, "" for a file written or files apart,
// or the fault's message.
std::string Outcome(const Expected<std::string>& read) {
  return read ? *read : "fault: " + read.Faults().front().Message();
}
// Success gives "", the same as reading an empty file, so a step's expected text must suit the
// call it makes.
std::string Outcome(const Expected<void>& done) {
  return done ? "" : "fault: " + done.Faults().front().Message();
}

// One step on a file system and what it gives.
struct Step {
  const char* what;
  // A plain function pointer: the lambdas capture nothing and reach the files only through the
  // interface, so one step can run on either implementation.
  std::string (*run)(FileSystem& files);
  std::string outcome;
};

// The order matters, as each step sees what earlier ones left. "old.txt" is read at its limit of 3
// bytes before "newer" makes it 5 bytes long, and "new.txt" must exist before it can stand in the
// way as a file. The limit itself is allowed; the message gives it in whole MiB rounded down, so
// 1048575 bytes shows as 0. Read faults name the path as it was written, while replace faults
// carry only the system's words.
const Step Steps[] = {
    {"a file read", [](FileSystem& f) { return Outcome(f.ReadFile("old.txt", 100)); }, "old"},
    {"a path of dots and doubled slashes",
     [](FileSystem& f) { return Outcome(f.ReadFile("./dir//../dir/in.txt", 100)); }, "in"},
    {"a file that is not there",
     [](FileSystem& f) { return Outcome(f.ReadFile("missing.pos", 100)); },
     "fault: missing.pos: файл не открывается: No such file or directory"},
    {"a directory read", [](FileSystem& f) { return Outcome(f.ReadFile("dir", 100)); },
     "fault: dir: файл не читается: Is a directory"},
    {"a file as a directory", [](FileSystem& f) { return Outcome(f.ReadFile("old.txt/x", 100)); },
     "fault: old.txt/x: файл не открывается: Not a directory"},
    {"a file at its limit", [](FileSystem& f) { return Outcome(f.ReadFile("old.txt", 3)); }, "old"},
    {"a file over its limit",
     [](FileSystem& f) { return Outcome(f.ReadFile("big.txt", (1 << 20) - 1)); },
     "fault: big.txt: файл больше 0 МиБ, такой не читается"},
    {"a new file", [](FileSystem& f) { return Outcome(f.ReplaceFile("new.txt", "new")); }, ""},
    {"an old file replaced",
     [](FileSystem& f) { return Outcome(f.ReplaceFile("old.txt", "newer")); }, ""},
    {"and read again", [](FileSystem& f) { return Outcome(f.ReadFile("old.txt", 100)); }, "newer"},
    {"a file in a directory",
     [](FileSystem& f) { return Outcome(f.ReplaceFile("dir/sub.txt", "sub")); }, ""},
    {"a directory in the way", [](FileSystem& f) { return Outcome(f.ReplaceFile("dir", "x")); },
     "fault: Is a directory"},
    {"a directory that is not there",
     [](FileSystem& f) { return Outcome(f.ReplaceFile("no/x.txt", "x")); },
     "fault: No such file or directory"},
    {"a file on the way",
     [](FileSystem& f) { return Outcome(f.ReplaceFile("new.txt/x.txt", "x")); },
     "fault: Not a directory"},
    {"two spellings of one output",
     [](FileSystem& f) {
       // Neither path exists yet, so the clash has to be found from where the paths lead:
       // "dir/../a.prg" comes down to "a.prg". The message still quotes both spellings as given.
       return Outcome(
           f.CheckFilesApart({{"--program", "a.prg"}, {"--picture", "dir/../a.prg"}}, {}));
     },
     "fault: «a.prg» (--program) и «dir/../a.prg» (--picture) — один и тот же файл"},
    {"an output over an input",
     [](FileSystem& f) {
       // The first list holds the outputs and the second the inputs; a match across the two is a
       // fault as well.
       return Outcome(f.CheckFilesApart({{"--program", "./old.txt"}}, {{"--job", "old.txt"}}));
     },
     "fault: «./old.txt» (--program) и «old.txt» (--job) — один и тот же файл"},
    {"outputs that cannot be written are no file",
     [](FileSystem& f) {
       // Both pairs repeat a path but pass, since "dir" is a directory and "no" does not exist: no
       // output could be written there to overwrite another.
       return Outcome(f.CheckFilesApart(
           {{"--program", "dir"}, {"--picture", "dir"}, {"a", "no/x"}, {"b", "no/x"}}, {}));
     },
     ""},
};

// Every file under the current directory by its path, directories as
// "<dir>".
std::map<std::string, std::string> OnTheDisk() {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
    // Drops the leading "./" that the walk puts on each path, so that the keys match the twin's.
    const std::string path = entry.path().lexically_relative(".").string();
    // Everything found is listed, so a temporary file left behind by a replacement would break the
    // comparison with the twin.
    files[path] = entry.is_directory() ? "<dir>" : testing::ReadWholeFile(entry.path()).value();
  }
  return files;
}

// Brings the twin's separate lists of files and directories into the same form as OnTheDisk, so
// that the two maps compare directly.
std::map<std::string, std::string> InMemory(const MemoryFileSystem& memory) {
  std::map<std::string, std::string> files = memory.Files();
  for (const std::string& directory : memory.Directories()) files[directory] = "<dir>";
  return files;
}

TEST(FileSystem, TheTwinGivesWhatTheDiskGives) {
  // Comes before any file is made, since every path below is relative to the current directory.
  testing::ScratchDirectory directory;
  const std::string big(1 << 20, 'b');
  std::filesystem::create_directory("dir");
  // Each stream is a temporary, closed at the end of its statement, so the bytes are in the file
  // before anything reads it.
  std::ofstream("dir/in.txt") << "in";
  std::ofstream("old.txt") << "old";
  std::ofstream("big.txt") << big;
  MemoryFileSystem memory;
  // No AddDirectory is needed for "dir": adding the file creates it.
  memory.AddFile("dir/in.txt", "in");
  memory.AddFile("old.txt", "old");
  memory.AddFile("big.txt", big);
  // Both sides must start equal, or a later difference would say nothing about the steps.
  ASSERT_EQ(InMemory(memory), OnTheDisk());

  for (const Step& step : Steps) {
    // Each step runs on both sides before the next one, against one expected text, so passing also
    // means that the disk and the twin agree.
    EXPECT_EQ(step.run(DiskFiles()), step.outcome) << "the disk: " << step.what;
    EXPECT_EQ(step.run(memory), step.outcome) << "the twin: " << step.what;
  }
  // Compares the files left at the end, which catches a step that reported the right outcome but
  // changed something else, such as a refused replacement that left a file behind.
  EXPECT_EQ(InMemory(memory), OnTheDisk());
  // Equal maps could still be wrong in the same way, so two results are checked against fixed
  // text.
  EXPECT_EQ(memory.Files().at("old.txt"), "newer");
  EXPECT_EQ(memory.Files().at("dir/sub.txt"), "sub");
}

TEST(MemoryFileSystem, TakesPathsAsWrittenAndMakesTheDirectoriesOnThem) {
  MemoryFileSystem memory;
  // The empty part, the "." and the ".." are all resolved, leaving "a/b/c.txt" as the key.
  memory.AddFile("./a//b/../b/c.txt", "c");
  memory.AddFile("/abs/d.txt", "d");
  memory.AddDirectory("e/f/");
  EXPECT_EQ(memory.Files(),
            (std::map<std::string, std::string>{{"/abs/d.txt", "d"}, {"a/b/c.txt", "c"}}));
  // Each directory on the way is listed, without the trailing slash of "e/f/"; the root and the
  // current directory are not.
  EXPECT_EQ(memory.Directories(), (std::set<std::string>{"/abs", "a", "a/b", "e", "e/f"}));
  EXPECT_EQ(Outcome(memory.ReadFile("a/b/c.txt", 10)), "c");
  // "." is missing from the list above, yet it still reads as a directory.
  EXPECT_EQ(Outcome(memory.ReadFile(".", 10)), "fault: .: файл не читается: Is a directory");
  EXPECT_EQ(Outcome(memory.ReplaceFile("/abs/d.txt", "D")), "");
  EXPECT_EQ(memory.Files().at("/abs/d.txt"), "D");
}

}  // namespace
}  // namespace pcb
