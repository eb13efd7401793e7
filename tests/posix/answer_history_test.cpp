// The answers kept for the line editor: where their file lies, what a later
// run finds in it, and the files that must be left as they are.
#include "posix/answer_history.hpp"

#include <gtest/gtest.h>
#include <histedit.h>
#include <sys/stat.h>

#include "scratch_directory.hpp"

namespace pcb {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::ScratchDirectory;
using Answers = std::vector<std::wstring>;

TEST(HistoryFilePath, LiesInTheUsersStateDirectory) {
  const std::string file = "/pcb-route-planner/vastor_history";
  const struct {
    const char* state;
    const char* home;
    std::optional<std::string> path;
  } cases[] = {
      {"/var/op", "/home/op", "/var/op" + file},
      {"/var/op", nullptr, "/var/op" + file},
      {nullptr, "/home/op", "/home/op/.local/state" + file},
      {"", "/home/op", "/home/op/.local/state" + file},
      // A relative path names no state directory.
      {"state", "/home/op", "/home/op/.local/state" + file},
      {"state", "home", std::nullopt},
      {nullptr, nullptr, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HistoryFilePath("vastor", c.state, c.home), c.path)
        << (c.state ? c.state : "unset") << ", " << (c.home ? c.home : "unset");
}

class AnswerHistoryTest : public ::testing::Test {
 protected:
  std::unique_ptr<Utf8Locale> locale_ = Utf8Locale::Open();
  ScratchDirectory directory_;
  std::string file_ = (directory_.Path() / "state/pcb-route-planner/brel_history").string();

  std::unique_ptr<AnswerHistory> Run(std::optional<std::string> file) {
    return std::make_unique<AnswerHistory>(*locale_, std::move(file));
  }
  std::unique_ptr<AnswerHistory> Run() { return Run(file_); }
};

TEST_F(AnswerHistoryTest, ALaterRunFindsTheAnswersNewestFirst) {
  {
    const auto run = Run();
    EXPECT_EQ(run->Latest(), L"");
    for (const wchar_t* answer :
         {L"10 20", L"ПЛАТА  Иванов", L"\\040 a\\b ", L"", L"  \t", L"7", L"7", L"10 20"})
      run->Add(answer);
    // Blank answers are not kept, an answer twice in a row once.
    EXPECT_EQ(run->Answers(),
              (Answers{L"10 20", L"7", L"\\040 a\\b ", L"ПЛАТА  Иванов", L"10 20"}));
  }
  const auto later = Run();
  EXPECT_EQ(later->Answers(),
            (Answers{L"10 20", L"7", L"\\040 a\\b ", L"ПЛАТА  Иванов", L"10 20"}));
  EXPECT_EQ(later->Latest(), L"10 20");
  // The answers are the user's alone, and nothing else is left beside them.
  struct stat status {};
  ASSERT_EQ(stat(file_.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(fs::path(file_).parent_path().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(file_).parent_path()), {}), 1);
}

// Up and Down walk the library's history; an older answer recalled and
// given again becomes the newest.
TEST_F(AnswerHistoryTest, AnAnswerRecalledFromFurtherBackIsTheNewest) {
  const auto run = Run();
  run->Add(L"30");
  run->Add(L"150");
  HistEventW event;
  history_w(run->Events(), &event, H_FIRST);
  history_w(run->Events(), &event, H_NEXT);
  ASSERT_EQ(std::wstring(event.str), L"30");
  run->Add(L"30");
  EXPECT_EQ(run->Answers(), (Answers{L"30", L"150", L"30"}));
  EXPECT_EQ(run->Latest(), L"30");
}

TEST_F(AnswerHistoryTest, KeepsTheNewestAnswersWithinItsSize) {
  {
    const auto run = Run();
    for (int i = 1; i <= AnswerHistory::Size + 5; ++i) run->Add(std::to_wstring(i));
    EXPECT_EQ(run->Answers().size(), static_cast<std::size_t>(AnswerHistory::Size));
  }
  const Answers answers = Run()->Answers();
  ASSERT_EQ(answers.size(), static_cast<std::size_t>(AnswerHistory::Size));
  EXPECT_EQ(answers.front(), std::to_wstring(AnswerHistory::Size + 5));
  EXPECT_EQ(answers.back(), L"6");
}

TEST_F(AnswerHistoryTest, RunsAtTheSameTimeKeepEachOthersAnswers) {
  Run()->Add(L"earlier");
  const auto one = Run();
  const auto other = Run();
  one->Add(L"one 1");
  other->Add(L"other 1");
  one->Add(L"one 2");
  // Each run recalls its own answers; the file has them all.
  EXPECT_EQ(one->Answers(), (Answers{L"one 2", L"one 1", L"earlier"}));
  EXPECT_EQ(other->Answers(), (Answers{L"other 1", L"earlier"}));
  EXPECT_EQ(Run()->Answers(), (Answers{L"one 2", L"other 1", L"one 1", L"earlier"}));
}

TEST_F(AnswerHistoryTest, LeavesAFileThatIsNoHistoryAsItIs) {
  fs::create_directories(fs::path(file_).parent_path());
  for (const std::string& bytes :
       {std::string("10 20\n30\n"), std::string("_HiStOrY_V1_\n5\n"), std::string("\0\xff", 2)}) {
    { std::ofstream(file_, std::ios::binary) << bytes; }
    const auto run = Run();
    EXPECT_EQ(run->Answers(), Answers{});
    run->Add(L"12");
    EXPECT_EQ(run->Answers(), Answers{L"12"});  // still recalled in this run
    EXPECT_EQ(ReadWholeFile(file_), bytes);
  }
  // Nor a directory in its place.
  fs::remove(file_);
  fs::create_directory(file_);
  Run()->Add(L"12");
  EXPECT_TRUE(fs::is_empty(file_));
}

TEST_F(AnswerHistoryTest, AnEmptyFileHoldsNoAnswerAndIsWritten) {
  fs::create_directories(fs::path(file_).parent_path());
  { std::ofstream create(file_); }
  Run()->Add(L"12");
  EXPECT_EQ(Run()->Answers(), Answers{L"12"});
}

TEST_F(AnswerHistoryTest, GoesOnWithoutAFile) {
  // No file asked for; a state directory that cannot be made.
  { std::ofstream(directory_.Path() / "state") << "a file, not a directory\n"; }
  for (const std::optional<std::string>& file :
       {std::optional<std::string>(), std::optional(file_)}) {
    const auto run = Run(file);
    run->Add(L"1");
    run->Add(L"2");
    EXPECT_EQ(run->Answers(), (Answers{L"2", L"1"}));
    EXPECT_EQ(run->Latest(), L"2");
  }
  EXPECT_EQ(ReadWholeFile(directory_.Path() / "state"), "a file, not a directory\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(directory_.Path()), {}), 1);
}

}  // namespace
}  // namespace pcb
