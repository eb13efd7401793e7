// Standard input of the terminal console, read past what an answer cannot
// use: every line gives the answer that the whole line gives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <thread>
#include <vector>

#include "io/console.hpp"

namespace pcb {
namespace {

constexpr std::size_t Kept = TerminalConsole::KeptLineBytes;
constexpr std::size_t ReadSize = TerminalConsole::ReadSize;

// While it lives, standard input is `fd` (taken over and closed at the end).
class StandardInputFrom {
 public:
  explicit StandardInputFrom(int fd) : saved_(dup(STDIN_FILENO)) {
    dup2(fd, STDIN_FILENO);
    close(fd);
  }
  ~StandardInputFrom() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }
  StandardInputFrom(const StandardInputFrom&) = delete;
  StandardInputFrom& operator=(const StandardInputFrom&) = delete;

 private:
  int saved_;
};

// Every answer of a console up to the end of its input, and one read more.
std::vector<std::optional<std::string>> Answers(Console& console) {
  std::vector<std::optional<std::string>> answers;
  do answers.push_back(console.ReadLine());
  while (answers.back());
  answers.push_back(console.ReadLine());
  return answers;
}

// The answers as a console that keeps every line whole gives them: the
// in-memory console reads as the terminal console read before it learned
// to read past long lines.
std::vector<std::optional<std::string>> WholeLineAnswers(const std::string& input) {
  MemoryConsole console(input);
  return Answers(console);
}

// The answers of the terminal console over `input` in a file: each read
// takes ReadSize bytes, so that line ends fall where the input puts them.
std::vector<std::optional<std::string>> AnswersFromFile(const std::string& input) {
  const int fd = memfd_create("input", MFD_CLOEXEC);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  lseek(fd, 0, SEEK_SET);
  const StandardInputFrom redirected(fd);
  TerminalConsole console;
  return Answers(console);
}

// The same through a pipe written in pieces of the given sizes, over and
// over: each read takes what has arrived.
std::vector<std::optional<std::string>> AnswersFromPipe(const std::string& input,
                                                        const std::vector<std::size_t>& pieces) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  std::thread writer([&input, &pieces, fd = ends[1]] {
    std::size_t done = 0;
    for (std::size_t i = 0; done < input.size(); ++i) {
      const std::size_t size = std::min(pieces[i % pieces.size()], input.size() - done);
      const ssize_t n = write(fd, input.data() + done, size);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    close(fd);
  });
  std::vector<std::optional<std::string>> answers;
  {
    const StandardInputFrom redirected(ends[0]);
    TerminalConsole console;
    answers = Answers(console);
  }
  writer.join();
  return answers;
}

// Where two lists of answers first differ, for the failure message.
std::string FirstDifference(const std::vector<std::optional<std::string>>& got,
                            const std::vector<std::optional<std::string>>& want) {
  for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
    const auto shown = [](const std::vector<std::optional<std::string>>& list, std::size_t k) {
      if (k >= list.size()) return std::string("(no answer)");
      return list[k] ? "\"" + *list[k] + "\" (" + std::to_string(list[k]->size()) + ")"
                     : std::string("(end)");
    };
    if (i >= got.size() || i >= want.size() || got[i] != want[i])
      return "answer " + std::to_string(i) + ": " + shown(got, i) + " instead of " + shown(want, i);
  }
  return "none";
}

// Pieces of lines that meet the cut in every way: characters of one to
// four bytes, some that code page 866 has and some it has not, bytes that
// are no UTF-8 (cut sequences, stray continuation bytes, old five-byte
// forms, surrogates, overlong forms) and "\r".
const char* const Units[] = {
    "a",
    "Д",
    "№",
    "€",
    "\xF0\x9F\x98\x80",
    "\xFF",
    "\xD0",
    "\xE2\x84",
    "\xF0\x9F\x98",
    "\x80",
    "\xF8\x88\x80\x80\x80",
    "\xED\xA0\x80",
    "\xC0\x80",
    "\r",
    "Д\xD0",
};

// Lines of each unit, repeated to around MaxInputLine characters and around
// the kept bytes, behind a few bytes that shift where the cut falls, before
// a line end of each kind.
std::string BoundaryLines() {
  std::string input;
  for (const std::string unit : Units) {
    std::vector<std::size_t> counts;
    for (std::size_t n = MaxInputLine - 3; n <= MaxInputLine + 3; ++n) counts.push_back(n);
    for (std::size_t bytes = Kept - 6; bytes <= Kept + 6; ++bytes)
      counts.push_back(bytes / unit.size());
    counts.push_back(3 * Kept / unit.size());
    for (const std::size_t count : counts)
      for (const char* shift : {"", "x", "xy", "xyz", "Д"})
        for (const char* end : {"\n", "\r\n", "\r\r\n", "Д\r\n"}) {
          input += shift;
          for (std::size_t i = 0; i < count; ++i) input += unit;
          input += end;
        }
  }
  return input;
}

// Lines whose last kept characters are ones that code page 866 has (so
// that a cut one would show), behind the widest characters there are, so
// that they lie as far into the line as they can.
std::string WidestLines() {
  std::string input;
  for (const std::string wide : {"\xF0\x9F\x98\x80", "€"})
    for (const std::string probe : {"№", "Д", "\r", "a"})
      for (std::size_t n = MaxInputLine - 3; n <= MaxInputLine; ++n)
        for (const char* shift : {"", "x", "xy", "xyz"}) {
          input += shift;
          for (std::size_t i = 0; i < n; ++i) input += wide;
          for (int i = 0; i < 4; ++i) input += probe;
          input += "\r\n";
        }
  return input;
}

TEST(TerminalInput, GivesTheAnswersOfWholeLinesAroundTheCut) {
  const std::string lines = BoundaryLines();
  const std::string widest = WidestLines();
  const std::string bom = "\xEF\xBB\xBF";
  std::vector<std::string> inputs = {lines,
                                     widest,
                                     bom + lines,
                                     bom + std::string(Kept + 10, 'b') + "\n" + lines,
                                     bom + std::string(Kept - 3, 'b') + "\r\n",
                                     lines + std::string(Kept + 1, 'z'),
                                     lines + "Д" + std::string(Kept, 'z') + "\r"};
  // Each of the widest lines as the first, behind a byte order mark.
  for (std::size_t start = 0; start < widest.size();) {
    const std::size_t end = widest.find('\n', start) + 1;
    inputs.push_back(bom + widest.substr(start, end - start) + "5\n");
    start = end;
  }
  for (const std::string& input : inputs) {
    const auto want = WholeLineAnswers(input);
    const auto got = AnswersFromFile(input);
    EXPECT_EQ(got, want) << FirstDifference(got, want);
  }
}

TEST(TerminalInput, GivesTheAnswersOfWholeLinesHoweverTheInputArrives) {
  const std::string input = BoundaryLines() + std::string(5 * ReadSize + 3, 'q') + "\n5\n";
  const auto want = WholeLineAnswers(input);
  for (const std::vector<std::size_t>& pieces :
       std::vector<std::vector<std::size_t>>{{1, 2, 3, 5, 7, 11, 13, 509, 511, 512, 513},
                                             {Kept - 1, Kept, Kept + 1, 4096},
                                             {ReadSize - 1, ReadSize + 1}}) {
    const auto got = AnswersFromPipe(input, pieces);
    EXPECT_EQ(got, want) << pieces.front() << ": " << FirstDifference(got, want);
  }
}

// Line ends and "\r" on either side of where one read ends and the next
// begins, and lines over several reads.
TEST(TerminalInput, GivesTheAnswersOfWholeLinesAtTheEndsOfReads) {
  const std::string next = "Дa\r\n5\n";
  std::vector<std::string> inputs;
  for (const std::size_t length : {ReadSize - 2, ReadSize - 1, ReadSize, ReadSize + 1,
                                   2 * ReadSize - 1, 2 * ReadSize, 3 * ReadSize + 1}) {
    for (const std::string ending : {"\n", "\r\n", ""}) {
      // A long line, then short ones.
      std::string line(length - std::min(length, ending.size()), 'a');
      line.replace(0, 2, "Д");
      inputs.push_back(line + ending + next);
      // Short lines that end just at a read's end.
      std::string short_lines;
      while (short_lines.size() + 10 < length) short_lines += "12345678\n";
      short_lines += std::string(length - short_lines.size() - ending.size(), 'c');
      inputs.push_back(short_lines + ending + next);
    }
  }
  for (const std::string& input : inputs) {
    const auto want = WholeLineAnswers(input);
    const auto got = AnswersFromFile(input);
    EXPECT_EQ(got, want) << input.size() << ": " << FirstDifference(got, want);
  }
}

TEST(TerminalInput, GivesTheAnswersOfWholeLinesOfRandomBytes) {
  std::mt19937 random(20240601);
  const std::string alphabet =
      std::string("aД№\r\n\xD0\x80\xFF\xF0\x9F\x98\x80\xE2\x84\x96") + "\xEF\xBB\xBF";
  for (int round = 0; round < 40; ++round) {
    std::string input;
    const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 6 * Kept)(random);
    // Mostly line content, now and then a line end.
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    while (input.size() < size) {
      const char c = alphabet[pick(random)];
      if (c == '\n' && std::uniform_int_distribution<int>(0, 7)(random) != 0) continue;
      input += c;
    }
    const auto want = WholeLineAnswers(input);
    const auto got = AnswersFromFile(input);
    EXPECT_EQ(got, want) << round << ": " << FirstDifference(got, want);
  }
}

// A long line that arrives while the run waits for input: the wait ends
// only with its line end, and the answer is the whole line's.
TEST(TerminalInput, WaitsForTheEndOfALongLine) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
  const StandardInputFrom redirected(ends[0]);
  TerminalConsole console;
  const std::string part(ReadSize / 2, 'w');
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(write(ends[1], part.data(), part.size()), static_cast<ssize_t>(part.size()));
    EXPECT_FALSE(console.WaitForInput(0)) << i;
    EXPECT_FALSE(console.WaitForInput(0)) << i;
  }
  ASSERT_EQ(write(ends[1], "\r\n5\n", 4), 4);
  EXPECT_TRUE(console.WaitForInput(1000));
  EXPECT_EQ(console.ReadLine(), std::string(MaxInputLine, 'w'));
  EXPECT_TRUE(console.WaitForInput(0));
  EXPECT_EQ(console.ReadLine(), "5");
  EXPECT_FALSE(console.WaitForInput(0));
  close(ends[1]);
  EXPECT_TRUE(console.WaitForInput(1000));
  EXPECT_EQ(console.ReadLine(), std::nullopt);
}

// Far more than any read, or any memory a line could once take: the
// answers before and after it are the whole lines' answers.
TEST(TerminalInput, ReadsPastAVeryLongLine) {
  const std::string input = "PLATA\n" + std::string(64 << 20, 'L') + "\n2\n";
  const auto got = AnswersFromPipe(input, {ReadSize});
  EXPECT_EQ(got, (std::vector<std::optional<std::string>>{"PLATA", std::string(MaxInputLine, 'L'),
                                                          "2", std::nullopt, std::nullopt}));
}

}  // namespace
}  // namespace pcb
