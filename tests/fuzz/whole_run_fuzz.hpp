// A program's whole planning run under the fuzzer: the fuzzer's bytes typed
// on an in-memory console, the screen and the files in memory, the starts
// recorded; every run is checked as it goes, and a run that breaks a rule
// aborts with why.
#pragma once

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/job_import.hpp"
#include "io/console.hpp"
#include "io/file_system.hpp"
#include "io/graphics_screen.hpp"
#include "io/program_starter.hpp"
#include "io/report_bitmap.hpp"
#include "model/control_program.hpp"
#include "model/job.hpp"
#include "model/route_order.hpp"
#include "picture/route_picture.hpp"
#include "run/placement_run.hpp"
#include "text/cp866.hpp"

namespace pcb::fuzz {

[[noreturn]] inline void Fail(const std::string& program, const std::string& what) {
  std::fprintf(stderr, "\n%s whole run: %s\n", program.c_str(), what.c_str());
  std::abort();
}

// Reads after the end of input that a run may make: the end is met once in
// the dialogue, and the pauses of the listing and the screen let it go.
inline constexpr int MaxReadsAfterEnd = 8;

// An in-memory console over the fuzzer's bytes, like MemoryConsole, that
// ends the fuzzing with a message when the run keeps reading after its input
// has ended: such a run would never end at a real console either.
class BoundedConsole final : public Console {
 public:
  BoundedConsole(std::string program, std::string input)
      : program_(std::move(program)), input_(std::move(input)) {}
  const std::string& OutputCp866() const { return output_; }
  bool WaitForInput(int) override { return true; }

 protected:
  void PutBytes(std::string_view cp866) override { output_ += cp866; }
  void PutClearScreen() override { output_ += '\f'; }
  bool InputEchoes() const override { return false; }
  std::optional<std::string> GetRawLine() override {
    if (pos_ >= input_.size()) {
      if (++reads_after_end_ > MaxReadsAfterEnd)
        Fail(program_, "the run asked for input " + std::to_string(reads_after_end_) +
                           " times after its input had ended; it would never end");
      return std::nullopt;
    }
    const std::size_t end = input_.find('\n', pos_);
    const std::size_t stop = end == std::string::npos ? input_.size() : end;
    std::string line = input_.substr(pos_, stop - pos_);
    pos_ = end == std::string::npos ? input_.size() : end + 1;
    return line;
  }

 private:
  std::string program_;
  std::string input_;
  std::size_t pos_ = 0;
  int reads_after_end_ = 0;
  std::string output_;
};

// The machine as it is, with a check of every control program it builds.
// It passes on every virtual member of Machine (and takes the machine's
// data): one added there is to be passed on here as well.
class CheckedMachine final : public Machine {
 public:
  explicit CheckedMachine(Machine& machine) : Machine(machine.Data()), machine_(machine) {}
  // The name typed for the control program, code page 866.
  const std::string& TypedName() const { return typed_name_; }

  void StartUp() override { machine_.StartUp(); }
  void AskJob(ConsoleDialog& dialog, PlacementJob& job) override { machine_.AskJob(dialog, job); }
  std::string TableRow(const PlacementJob& job, int element) const override {
    return machine_.TableRow(job, element);
  }
  void Correct(ConsoleDialog& dialog, PlacementJob& job) override { machine_.Correct(dialog, job); }
  void WriteAnswers(const PlacementJob& job, JobAnswers& answers) const override {
    machine_.WriteAnswers(job, answers);
  }
  void BuildControlProgram(const PlacementJob& job, RouteOrder& order,
                           ControlProgram& program) const override {
    machine_.BuildControlProgram(job, order, program);
    typed_name_ = job.ProgramName;
    for (int k = 0; k < ControlProgram::Slots; ++k) {
      const std::size_t length = program.Line(k).Text().size();
      if (length > ProgramLine::MaxLength)
        Fail(Name(), "control program line " + std::to_string(k) + " is " + std::to_string(length) +
                         " characters long");
    }
  }
  void DrawElementMark(GraphicsScreen& screen, const PlacementJob& job,
                       int element) const override {
    machine_.DrawElementMark(screen, job, element);
  }
  ImportRules Import() const override { return machine_.Import(); }

 private:
  Machine& machine_;
  mutable std::string typed_name_;
};

// The typed name's characters in the transcript masked, wherever it stands,
// also where the console has broken it at the end of a row.
inline void MaskTypedName(std::string& transcript, const std::string& name) {
  if (name.empty()) return;
  for (std::size_t start = 0; start < transcript.size(); ++start) {
    std::size_t at = start;
    std::size_t matched = 0;
    while (matched < name.size() && at < transcript.size()) {
      if (transcript[at] == name[matched]) {
        ++matched;
        ++at;
      } else if (transcript[at] == '\n' && at > start) {
        ++at;
      } else {
        break;
      }
    }
    if (matched < name.size()) continue;
    for (std::size_t i = start; i < at; ++i)
      if (transcript[i] != '\n') transcript[i] = '\x01';
    start = at - 1;
  }
}

// No "inf" or "nan", in any case, where the run writes numbers: the whole
// transcript but the typed control program name, the one text of the
// operator's that it shows.
inline void CheckNumbersAreFinite(const std::string& program, std::string transcript,
                                  const std::string& typed_name) {
  MaskTypedName(transcript, typed_name);
  for (char& c : transcript) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const std::string_view word : {"inf", "nan"}) {
    const std::size_t at = transcript.find(word);
    if (at != std::string::npos)
      Fail(program, "\"" + std::string(word) + "\" in a number field: \"" +
                        Cp866ToUtf8(transcript.substr(at < 40 ? 0 : at - 40, 80)) + "\"");
  }
}

inline std::uint32_t Field(const std::vector<char>& bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// The report decodes as the 640 x 480 1-bit BMP of the screen as it was
// before the completion message was drawn over it at (40, 40).
inline void CheckReport(const std::string& program, const std::vector<char>& bytes,
                        const Surface& screen, std::size_t message_length) {
  if (bytes.size() != ReportSize)
    Fail(program, "the report is " + std::to_string(bytes.size()) + " bytes long");
  if (bytes[0] != 'B' || bytes[1] != 'M') Fail(program, "the report is no BMP");
  const struct {
    std::size_t at;
    int width;
    std::uint32_t value;
    const char* name;
  } fields[] = {{2, 4, 38462, "file size"},     {10, 4, 62, "pixel data offset"},
                {14, 4, 40, "header size"},     {18, 4, 640, "width"},
                {22, 4, 480, "height"},         {26, 2, 1, "planes"},
                {28, 2, 1, "bits per pixel"},   {30, 4, 0, "compression"},
                {54, 4, 0, "colour 0 (black)"}, {58, 4, 0x00FFFFFF, "colour 1 (white)"}};
  for (const auto& f : fields)
    if (Field(bytes, f.at, f.width) != f.value)
      Fail(program, std::string("the report's ") + f.name + " is " +
                        std::to_string(Field(bytes, f.at, f.width)));
  // Byte by byte as the screen's pixels pack; a byte that differs is looked
  // at pixel by pixel, where only the message's own pixels may be missing.
  const auto& pixels = screen.Pixels();
  const long message_end = 40 + 8 * static_cast<long>(message_length);
  for (std::size_t row = 0; row < static_cast<std::size_t>(ScreenHeight); ++row) {
    const std::size_t y = static_cast<std::size_t>(ScreenHeight) - 1 - row;
    for (std::size_t column = 0; column < 80; ++column) {
      const std::uint8_t* eight = &pixels[y * ScreenWidth + column * 8];
      unsigned drawn = 0;
      for (int bit = 0; bit < 8; ++bit) drawn = (drawn << 1) | (eight[bit] != 0 ? 1U : 0U);
      const unsigned in_report =
          255U - static_cast<unsigned char>(bytes[ReportHeaderSize + row * 80 + column]);
      if (in_report == drawn) continue;
      for (int bit = 0; bit < 8; ++bit) {
        const long x = static_cast<long>(column) * 8 + bit;
        const bool on_screen = (drawn & (0x80U >> bit)) != 0;
        const bool reported = (in_report & (0x80U >> bit)) != 0;
        const bool under_message = y >= 40 && y < 48 && x >= 40 && x < message_end;
        if (reported != on_screen && !(under_message && on_screen))
          Fail(program, "the report's pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                            ") differs from the screen");
      }
    }
  }
}

// One whole run with the bytes as the typed job, and its checks.
inline void RunChecked(Machine& placement, const std::uint8_t* data, std::size_t size) {
  CheckedMachine program(placement);
  const std::string name = program.Name();
  BoundedConsole console(name, std::string(reinterpret_cast<const char*>(data), size));
  MemoryScreen screen;
  RecordingStarter starter;
  MemoryFileSystem files;
  RunSources sources;
  sources.Files = &files;
  const int status = RunPlacement(program, console, screen, starter, {}, sources);

  std::vector<char> report;
  const auto file = files.Files().find(program.ReportFileName());
  const bool report_written = file != files.Files().end();
  if (report_written) report.assign(file->second.begin(), file->second.end());

  if (status != 0 && status != 1) Fail(name, "the run ended with status " + std::to_string(status));
  for (const std::string& start : starter.starts)
    if (start != OutsideProgram) Fail(name, "the run started " + start);
  if (status == 0) {
    // Every run that goes on past the dialogue draws its screen and saves it.
    if (!report_written) Fail(name, "the run ended with 0 but wrote no report");
    if (starter.starts.size() != 2 || !screen.WasClosed())
      Fail(name, "a completed run did not start rk.com twice and close its screen");
    CheckReport(name, report, screen.Pixels(), program.CompletionMessage().size());
  } else {
    if (report_written) Fail(name, "the run ended with 1 but wrote a report");
    if (starter.starts.size() != 1 || screen.WasOpened())
      Fail(name, "a run that ended in the dialogue went on past it");
  }
  CheckNumbersAreFinite(name, console.OutputCp866(), program.TypedName());
}

}  // namespace pcb::fuzz
