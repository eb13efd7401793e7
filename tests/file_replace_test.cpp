// Files replaced only once complete: the new bytes arrive whole, a failure
// leaves the old file as it was and no temporary file behind; links lead to
// the file they name, devices and pipes are written through, modes are
// kept, and a signal during the write leaves the old file.
#include "io/file_replace.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "io/path_walk.hpp"
#include "io/temporary_name.hpp"
#include "run_harness.hpp"

namespace pcb {
namespace {

namespace fs = std::filesystem;
using testing::Names;
using testing::ReadWholeFile;
using testing::ScratchDirectory;

// The reason of a write or a check that fails; empty for one that does not.
std::string Reason(const Expected<void>& done) {
  return done ? std::string() : done.Faults().front().Message();
}

TEST(ReplaceFile, WritesANewFileOrReplacesTheOldOne) {
  ScratchDirectory directory;
  EXPECT_EQ(Reason(ReplaceFile("a.prg", "one\r\n")), "");
  EXPECT_EQ(ReadWholeFile("a.prg"), "one\r\n");
  EXPECT_EQ(Reason(ReplaceFile("a.prg", std::string("t\0o", 3))), "");
  EXPECT_EQ(ReadWholeFile("a.prg"), std::string("t\0o", 3));
  fs::create_directory("out");
  EXPECT_EQ(Reason(ReplaceFile("out/b.prg", "")), "");
  EXPECT_EQ(ReadWholeFile("out/b.prg"), "");
  EXPECT_EQ(Names(directory.Path()), (std::vector<std::string>{"a.prg", "out"}));
  EXPECT_EQ(Names(directory.Path() / "out"), (std::vector<std::string>{"b.prg"}));
}

TEST(ReplaceFile, LeavesTheOldFileAndNoTemporaryFileOnFailure) {
  ScratchDirectory directory;
  fs::create_directory("taken");
  fs::create_directory("dir");
  const struct {
    const char* path;
    const char* reason;
  } cases[] = {
      {"taken", "Is a directory"},
      {"missing/a.prg", "No such file or directory"},
      {"dir/", "Is a directory"},
      {"", "No such file or directory"},
  };
  for (const auto& c : cases) EXPECT_EQ(Reason(ReplaceFile(c.path, "x")), c.reason) << c.path;
  EXPECT_EQ(Names(directory.Path()), (std::vector<std::string>{"dir", "taken"}));
  EXPECT_TRUE(Names(directory.Path() / "dir").empty());
  EXPECT_TRUE(Names(directory.Path() / "taken").empty());
}

std::string LinkTarget(const fs::path& link) {
  return fs::is_symlink(link) ? fs::read_symlink(link).string() : "(no link)";
}

TEST(ReplaceFile, ReplacesTheFileThatALinkNamesAndKeepsTheLink) {
  ScratchDirectory directory;
  fs::create_directories("share/deep");
  std::ofstream("share/board.prg") << "old";
  fs::create_symlink("share/board.prg", "board.prg");
  // A chain of links, the last one relative to its own directory and
  // pointing at a file that is not there yet.
  fs::create_symlink("share/deep/hop", "chain");
  fs::create_symlink("../new.svg", "share/deep/hop");
  fs::create_symlink("loop", "loop");

  EXPECT_EQ(Reason(ReplaceFile("board.prg", "new")), "");
  EXPECT_EQ(LinkTarget("board.prg"), "share/board.prg");
  EXPECT_EQ(ReadWholeFile("share/board.prg"), "new");
  EXPECT_EQ(Reason(ReplaceFile("chain", "<svg/>")), "");
  EXPECT_EQ(LinkTarget("chain"), "share/deep/hop");
  EXPECT_EQ(ReadWholeFile("share/new.svg"), "<svg/>");
  EXPECT_EQ(Reason(ReplaceFile("loop", "x")), "Too many levels of symbolic links");

  EXPECT_EQ(Names(directory.Path()),
            (std::vector<std::string>{"board.prg", "chain", "loop", "share"}));
  EXPECT_EQ(Names("share"), (std::vector<std::string>{"board.prg", "deep", "new.svg"}));
}

// The kernel's rule for links in a sticky directory that anybody may write
// to (like /tmp): followed by the link's owner, or when the link belongs to
// the directory's owner; otherwise a link planted there could make the user
// replace a file of his own that the planter chose.
TEST(ReplaceFile, FollowsALinkInASharedStickyDirectoryOnlyWhenItsOwnerIsTrusted) {
  if (geteuid() != 0) GTEST_SKIP() << "links of another owner need root";
  constexpr uid_t Other = 65534;
  const struct {
    uid_t directory_owner;
    uid_t link_owner;
    const char* reason;
  } cases[] = {
      {0, Other, "Permission denied"},  // planted by another user
      {0, 0, ""},                       // the user's own link
      {Other, Other, ""},               // the directory owner's link
  };
  for (const auto& c : cases) {
    ScratchDirectory directory;
    std::ofstream("victim") << "old";
    fs::create_directory("shared");
    ASSERT_EQ(chmod("shared", 01777), 0);
    ASSERT_EQ(chown("shared", c.directory_owner, c.directory_owner), 0);
    fs::create_symlink("../victim", "shared/board.prg");
    ASSERT_EQ(lchown("shared/board.prg", c.link_owner, c.link_owner), 0);
    EXPECT_EQ(Reason(ReplaceFile("shared/board.prg", "new")), c.reason) << c.link_owner;
    EXPECT_EQ(ReadWholeFile("victim"), c.reason[0] == 0 ? "new" : "old");
    EXPECT_EQ(Names(directory.Path()), (std::vector<std::string>{"shared", "victim"}));
  }
}

// The same rule for every part of the path, as the kernel's protected
// links apply it: a planted link to a directory on the way, reached however
// the path is spelled, leads to another user's choice as much as a link at
// the end does.
TEST(ReplaceFile, AppliesTheStickyRuleToEveryLinkOnThePath) {
  if (geteuid() != 0) GTEST_SKIP() << "links of another owner need root";
  constexpr uid_t Other = 65534;
  const struct {
    uid_t directory_owner;
    uid_t link_owner;
    std::string path;
    const char* reason;
  } cases[] = {
      {0, Other, "shared/sub/board.prg", "Permission denied"},  // a directory on the way
      {0, Other, "shared/sub/deeper/../board.prg", "Permission denied"},
      {0, Other, "shared//sub/./board.prg", "Permission denied"},
      {0, Other, "hop/board.prg", "Permission denied"},  // behind a link of the user's
      {0, Other, "/ABSOLUTE/shared/sub/board.prg", "Permission denied"},
      {0, 0, "shared/sub/board.prg", ""},  // the user's own link
      {0, 0, "hop/deeper/../board.prg", ""},
      {Other, Other, "shared/sub/board.prg", ""},  // the directory owner's link
  };
  for (const auto& c : cases) {
    ScratchDirectory directory;
    fs::create_directories("private/deeper");
    std::ofstream("private/board.prg") << "old";
    fs::create_directory("shared");
    ASSERT_EQ(chmod("shared", 01777), 0);
    ASSERT_EQ(chown("shared", c.directory_owner, c.directory_owner), 0);
    fs::create_symlink("../private", "shared/sub");
    ASSERT_EQ(lchown("shared/sub", c.link_owner, c.link_owner), 0);
    fs::create_symlink("shared/sub", "hop");
    std::string path = c.path;
    if (path.starts_with("/ABSOLUTE")) path.replace(0, 9, directory.Path().string());
    const std::string what = c.path + " " + std::to_string(c.link_owner);
    EXPECT_EQ(Reason(ReplaceFile(path, "new")), c.reason) << what;
    EXPECT_EQ(FindWriteTarget(path).Error, c.reason[0] == 0 ? 0 : EACCES) << what;
    EXPECT_EQ(ReadWholeFile("private/board.prg"), c.reason[0] == 0 ? "new" : "old") << what;
    EXPECT_EQ(Names("private"), (std::vector<std::string>{"board.prg", "deeper"})) << what;
    EXPECT_EQ(Names("shared"), (std::vector<std::string>{"sub"})) << what;
  }
}

// What a path stands for: every link on the way resolved, so that writing
// the file follows no link any more.
TEST(FindWriteTarget, ResolvesEveryLinkOnThePath) {
  ScratchDirectory directory;
  fs::create_directories("share/deep");
  std::ofstream("share/deep/old.prg") << "old";
  fs::create_symlink("share/deep", "deep-link");
  fs::create_symlink("../deep-link/old.prg", "share/old-link");
  const std::string up = "../" + directory.Path().filename().string();
  const struct {
    std::string path;
    std::string file;
    bool exists;
  } cases[] = {
      {"board.prg", "board.prg", false},
      {"./share//board.prg", "share/board.prg", false},
      {"deep-link/new.prg", "share/deep/new.prg", false},
      {"deep-link/old.prg", "share/deep/old.prg", true},
      {"share/old-link", "share/deep/old.prg", true},
      {"share/deep/../../board.prg", "board.prg", false},
      {"deep-link/../board.prg", "share/board.prg", false},  // ".." after the link
      {up + "/share/../board.prg", up + "/board.prg", false},
      {"/.." + directory.Path().string() + "/deep-link/old.prg",
       directory.Path().string() + "/share/deep/old.prg", true},
  };
  for (const auto& c : cases) {
    const WriteTarget target = FindWriteTarget(c.path);
    EXPECT_EQ(target.Error, 0) << c.path;
    EXPECT_EQ(target.Path, c.file) << c.path;
    EXPECT_EQ(target.Exists, c.exists) << c.path;
    EXPECT_FALSE(target.Through) << c.path;
  }
}

// A name of up to 255 bytes is a name that the system allows: the
// temporary file beside it must fit too.
TEST(ReplaceFile, WritesEveryNameThatTheSystemAllows) {
  ScratchDirectory directory;
  fs::create_directory("out");
  const std::string longest(255, 'n');
  for (const std::string& name : {longest, std::string(246, 'a'), std::string("x")}) {
    for (const std::string& path : {name, "out/" + name}) {
      EXPECT_EQ(Reason(ReplaceFile(path, "one")), "") << path.size();
      EXPECT_EQ(Reason(ReplaceFile(path, "two")), "") << path.size();
      EXPECT_EQ(ReadWholeFile(path), "two") << path.size();
    }
  }
  EXPECT_EQ(Reason(ReplaceFile(longest + "n", "x")), "File name too long");
  EXPECT_EQ(Names(directory.Path()),
            (std::vector<std::string>{std::string(246, 'a'), longest, "out", "x"}));
  EXPECT_EQ(Names("out"), (std::vector<std::string>{std::string(246, 'a'), longest, "x"}));
}

// What an interrupted run may leave behind is known by its name.
TEST(ReplaceFile, NamesItsTemporaryFileByTheTemporaryPattern) {
  ScratchDirectory directory;
  fs::create_directory("out");
  std::ofstream("out/board.prg") << "old";
  std::vector<std::string> seen;
  for (int run = 0; run < 20; ++run) {
    ASSERT_EQ(
        Reason(ReplaceFile("out/board.prg", "new",
                           [&](const std::string& temporary) {
                             const fs::path held(temporary);
                             EXPECT_EQ(held.parent_path(), "out");
                             EXPECT_TRUE(IsTemporaryName(held.filename().string())) << temporary;
                             EXPECT_EQ(Names("out"), (std::vector<std::string>{
                                                         held.filename().string(), "board.prg"}));
                             seen.push_back(temporary);
                           })),
        "");
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "a name drawn twice";
  EXPECT_EQ(Names("out"), (std::vector<std::string>{"board.prg"}));
}

TEST(IsTemporaryName, KnowsTheTemporaryPatternOnly) {
  const struct {
    std::string name;
    bool temporary;
  } cases[] = {
      {".pcb-a8Kq2Z", true},
      {".pcb-000000", true},
      {".pcb-a8Kq2", false},
      {".pcb-a8Kq2Zx", false},
      {".pcb-a8-q2Z", false},
      {".pcb-a8Kq2.", false},
      {"pcb-a8Kq2Zx", false},
      {".PCB-a8Kq2Z", false},
      {".pcb-\xD0\x90\xD0\x91\xD0\x92", false},
      {".pcb-", false},
      {std::string(".pcb-a8K\0q2", 11), false},
      {"board.prg", false},
      {".board.prg.1234.0.tmp", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsTemporaryName(c.name), c.temporary) << c.name;
  EXPECT_EQ(TemporaryPrefix, ".pcb-");
}

// The directory that the path led to stays the one written into, even when
// the path is turned elsewhere while the file is being written.
TEST(ReplaceFile, WritesIntoTheDirectoryThatThePathLedTo) {
  ScratchDirectory directory;
  fs::create_directories("out");
  fs::create_directories("elsewhere");
  std::ofstream("out/board.prg") << "old";
  EXPECT_EQ(Reason(ReplaceFile("out/board.prg", "new",
                               [](const std::string&) {
                                 fs::rename("out", "moved");
                                 fs::create_directory_symlink("elsewhere", "out");
                               })),
            "");
  EXPECT_EQ(ReadWholeFile("moved/board.prg"), "new");
  EXPECT_EQ(Names("moved"), (std::vector<std::string>{"board.prg"}));
  EXPECT_TRUE(Names("elsewhere").empty());
}

// The plan directory: a directory, or one that may be created, reached
// without a refused link.
TEST(CheckDirectoryPath, AcceptsADirectoryOrOneThatMayBeCreated) {
  ScratchDirectory directory;
  fs::create_directory("plan");
  std::ofstream("file") << "x";
  fs::create_symlink("plan", "plan-link");
  fs::create_symlink("file", "file-link");
  fs::create_symlink("loop", "loop");
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {"plan", ""},
      {"plan/", ""},
      {"./plan/../plan//", ""},
      {"plan-link", ""},
      {"plan-link/new/deeper", ""},
      {"new", ""},
      {"new/deeper/", ""},
      {directory.Path().string() + "/plan", ""},
      {"/", ""},
      {".", ""},
      {"file", "Not a directory"},
      {"file/", "Not a directory"},
      {"file/new", "Not a directory"},
      {"file-link", "Not a directory"},
      {"loop", "Too many levels of symbolic links"},
      {"loop/new", "Too many levels of symbolic links"},
      {"", "No such file or directory"},
  };
  for (const auto& c : cases) EXPECT_EQ(Reason(CheckDirectoryPath(c.path)), c.reason) << c.path;
  EXPECT_EQ(Names(directory.Path()),
            (std::vector<std::string>{"file", "file-link", "loop", "plan", "plan-link"}));
}

TEST(CheckDirectoryPath, RefusesAPlantedLinkAnywhereOnThePath) {
  if (geteuid() != 0) GTEST_SKIP() << "links of another owner need root";
  constexpr uid_t Other = 65534;
  for (const uid_t link_owner : {Other, uid_t{0}}) {
    ScratchDirectory directory;
    fs::create_directory("private");
    fs::create_directory("shared");
    ASSERT_EQ(chmod("shared", 01777), 0);
    fs::create_symlink("../private", "shared/plan");
    ASSERT_EQ(lchown("shared/plan", link_owner, link_owner), 0);
    fs::create_symlink("shared/plan", "hop");
    const char* const reason = link_owner == Other ? "Permission denied" : "";
    for (const char* path :
         {"shared/plan", "shared/plan/", "shared/plan/new/deeper", "hop", "hop/../private"})
      EXPECT_EQ(Reason(CheckDirectoryPath(path)), reason) << path << " " << link_owner;
  }
}

TEST(ReplaceFile, KeepsThePermissionBitsOfTheOldFile) {
  ScratchDirectory directory;
  for (const mode_t mode : {0600, 0640, 0755, 02750}) {
    std::ofstream("board.prg") << "old";
    ASSERT_EQ(chmod("board.prg", mode), 0);
    EXPECT_EQ(Reason(ReplaceFile("board.prg", "new")), "");
    struct stat status {};
    ASSERT_EQ(stat("board.prg", &status), 0);
    EXPECT_EQ(status.st_mode & 07777, mode) << std::oct << mode;
    EXPECT_EQ(ReadWholeFile("board.prg"), "new");
  }
  // A new file takes the usual mode of new files.
  const mode_t mask = umask(022);
  EXPECT_EQ(Reason(ReplaceFile("fresh.prg", "x")), "");
  umask(mask);
  struct stat status {};
  ASSERT_EQ(stat("fresh.prg", &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
  EXPECT_EQ(Names(directory.Path()), (std::vector<std::string>{"board.prg", "fresh.prg"}));
}

// Reads `size` bytes from `fd`, or what arrives before a pause of ten
// seconds.
std::string ReadAvailable(int fd, std::size_t size) {
  std::string got;
  pollfd ready{fd, POLLIN, 0};
  while (got.size() < size && poll(&ready, 1, 10000) == 1) {
    char buffer[256];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

TEST(ReplaceFile, WritesATerminalAPipeAndAnOpenFileStraightThrough) {
  ScratchDirectory directory;
  // A pseudo-terminal of the test's own, its output taken as it is.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string terminal = ptsname(master);
  const int keep_open = open(terminal.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(keep_open, 0);
  termios raw{};
  tcgetattr(keep_open, &raw);
  cfmakeraw(&raw);
  tcsetattr(keep_open, TCSANOW, &raw);
  fs::create_symlink(terminal, "tty.prg");
  EXPECT_EQ(Reason(ReplaceFile("tty.prg", "X+0013\r\n")), "");
  EXPECT_EQ(ReadAvailable(master, 8), "X+0013\r\n");
  EXPECT_TRUE(fs::is_character_file(terminal));
  close(keep_open);
  close(master);

  // A named pipe with its reader.
  ASSERT_EQ(mkfifo("pipe.svg", 0600), 0);
  const int reader = open("pipe.svg", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(Reason(ReplaceFile("pipe.svg", "<svg/>")), "");
  EXPECT_EQ(ReadAvailable(reader, 6), "<svg/>");
  EXPECT_TRUE(fs::is_fifo("pipe.svg"));
  close(reader);

  // An open file named through the process file system, as /dev/stdout
  // names standard output: what is written follows what is there, in the
  // same file, and what is written after it follows it.
  const int transcript = open("transcript.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(transcript, 0);
  ASSERT_EQ(write(transcript, "listing\n", 8), 8);
  fs::create_symlink("/proc/self/fd/" + std::to_string(transcript), "stdout.prg");
  struct stat before {};
  fstat(transcript, &before);
  EXPECT_EQ(Reason(ReplaceFile("stdout.prg", "program\n")), "");
  struct stat after {};
  ASSERT_EQ(stat("transcript.txt", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  ASSERT_EQ(write(transcript, "pause\n", 6), 6);
  EXPECT_EQ(ReadWholeFile("transcript.txt"), "listing\nprogram\npause\n");
  close(transcript);

  EXPECT_EQ(Names(directory.Path()),
            (std::vector<std::string>{"pipe.svg", "stdout.prg", "transcript.txt", "tty.prg"}));
}

// A signal while the file is being written: the run is held once the bytes
// are in the temporary file, the signal sent, and the process must end by
// it with the temporary file gone and the old file as it was.
TEST(ReplaceFile, AnInterruptedWriteLeavesTheOldFileAndNoTemporaryFile) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    ScratchDirectory directory;
    std::ofstream("board.prg") << "old";
    int held[2];
    ASSERT_EQ(pipe(held), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::signal(signal_number, SIG_DFL);
      static_cast<void>(ReplaceFile("board.prg", "new", [&](const std::string&) {
        (void)!write(held[1], "h", 1);
        for (;;) pause();
      }));
      _exit(0);  // not reached: the signal ends the process
    }
    close(held[1]);
    ASSERT_EQ(ReadAvailable(held[0], 1), "h");
    close(held[0]);
    EXPECT_EQ(Names(directory.Path()).size(), 2u);  // the old file, the new one
    kill(child, signal_number);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number)
        << signal_number << ": status " << status;
    EXPECT_EQ(Names(directory.Path()), (std::vector<std::string>{"board.prg"}));
    EXPECT_EQ(ReadWholeFile("board.prg"), "old");
  }
}

// A signal that the process ignores (a hang-up under nohup) stays ignored:
// the write goes on, and the handler is gone again afterwards.
TEST(ReplaceFile, AnIgnoredSignalLetsTheWriteFinish) {
  ScratchDirectory directory;
  std::ofstream("board.prg") << "old";
  int held[2];
  int released[2];
  ASSERT_EQ(pipe(held), 0);
  ASSERT_EQ(pipe(released), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGHUP, SIG_IGN);
    const std::string reason = Reason(ReplaceFile("board.prg", "new", [&](const std::string&) {
      (void)!write(held[1], "h", 1);
      char go = 0;
      (void)!read(released[0], &go, 1);
    }));
    struct sigaction now {};
    sigaction(SIGHUP, nullptr, &now);
    _exit(reason.empty() && now.sa_handler == SIG_IGN ? 0 : 1);
  }
  close(held[1]);
  ASSERT_EQ(ReadAvailable(held[0], 1), "h");
  kill(child, SIGHUP);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(write(released[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Names(directory.Path()), (std::vector<std::string>{"board.prg"}));
  EXPECT_EQ(ReadWholeFile("board.prg"), "new");
  for (const int fd : {held[0], released[0], released[1]}) close(fd);
}

// A write past the file-size limit is a failed write with its reason, the
// old file as it was and no temporary file left; the run goes on (the
// limit's signal does not end it) and the signal is as it was afterwards.
TEST(ReplaceFile, AWritePastTheFileSizeLimitFails) {
  ScratchDirectory directory;
  std::ofstream("board.bmp") << "old";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::string reason = Reason(ReplaceFile("board.bmp", std::string(5000, 'x')));
    struct sigaction now {};
    sigaction(SIGXFSZ, nullptr, &now);
    _exit(reason == "File too large" && now.sa_handler == SIG_DFL ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Names(directory.Path()), (std::vector<std::string>{"board.bmp"}));
  EXPECT_EQ(ReadWholeFile("board.bmp"), "old");
}

}  // namespace
}  // namespace pcb
