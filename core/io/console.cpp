// The console: rows of 80 columns written as a console breaks them, typed
// lines read, and standard input read past what an answer cannot use.
#include "io/console.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "io/system_fault.hpp"
#include "text/console_limits.hpp"
#include "text/cp866.hpp"

namespace pcb {

void Console::Write(std::string_view cp866) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < cp866.size(); ++i) {
    if (cp866[i] == '\n') {
      PutBytes(cp866.substr(start, i + 1 - start));
      row_.clear();
      start = i + 1;
    } else if (row_.size() + 1 == ConsoleColumns) {
      PutBytes(cp866.substr(start, i + 1 - start));
      PutBytes("\n");
      row_.clear();
      start = i + 1;
    } else {
      row_ += cp866[i];
    }
  }
  PutBytes(cp866.substr(start));
}

void Console::WriteUnbroken(std::string_view cp866) {
  PutBytes(cp866);
  const std::size_t end = cp866.rfind('\n');
  const std::string_view last = end == std::string_view::npos ? cp866 : cp866.substr(end + 1);
  if (end != std::string_view::npos) row_.clear();
  row_ += last;
  // Where a terminal has wrapped the row, the cursor is on its last piece.
  row_.erase(0, row_.size() - row_.size() % static_cast<std::size_t>(ConsoleColumns));
}

void Console::EndLine() { Write("\n"); }

void Console::ClearScreen() {
  PutClearScreen();
  row_.clear();
}

std::optional<std::string> Console::ReadLine() {
  Flush();
  std::optional<std::string> raw = GetRawLine();
  if (!raw) return std::nullopt;
  if (first_line_ && raw->compare(0, 3, "\xEF\xBB\xBF") == 0) raw->erase(0, 3);
  first_line_ = false;
  if (!raw->empty() && raw->back() == '\r') raw->pop_back();
  std::string line = Utf8ToCp866(*raw);
  if (line.size() > MaxInputLine) line.resize(MaxInputLine);
  if (InputEchoes()) row_.clear();
  return line;
}

std::optional<std::string> MemoryConsole::GetRawLine() {
  ++reads_;
  if (pos_ >= input_.size()) return std::nullopt;
  const std::size_t end = input_.find('\n', pos_);
  std::string line;
  if (end == std::string::npos) {
    line = input_.substr(pos_);
    pos_ = input_.size();
  } else {
    line = input_.substr(pos_, end - pos_);
    pos_ = end + 1;
  }
  return line;
}

TerminalConsole::TerminalConsole(LineEditor* editor)
    : editor_(editor),
      input_is_terminal_(isatty(STDIN_FILENO) == 1),
      output_is_terminal_(isatty(STDOUT_FILENO) == 1) {}

TerminalConsole::~TerminalConsole() { Flush(); }

void TerminalConsole::PutBytes(std::string_view cp866) {
  out_buffer_ += Cp866ToUtf8(cp866);
  if (out_buffer_.size() > 4096) Flush();
}

void TerminalConsole::PutClearScreen() {
  if (output_is_terminal_) out_buffer_ += "\x1b[2J\x1b[H";
}

void TerminalConsole::Flush() {
  std::size_t done = 0;
  while (done < out_buffer_.size()) {
    const ssize_t n = write(STDOUT_FILENO, out_buffer_.data() + done, out_buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Nowhere to write to: the output is lost, the run goes on, and the
      // reason is kept for the end of the run.
      if (output_error_ == 0) output_error_ = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  out_buffer_.clear();
}

Expected<void> TerminalConsole::Delivered() const {
  if (output_error_ != 0) return SystemFault(output_error_);
  return {};
}

bool TerminalConsole::FillBuffer() {
  if (input_ended_) return false;
  char chunk[ReadSize];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      input_ended_ = true;
      return false;
    }
    TakeIn(std::string_view(chunk, static_cast<std::size_t>(n)));
    return true;
  }
}

void TerminalConsole::TakeIn(std::string_view bytes) {
  if (cut_) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) return;  // all of it past what is kept
    cut_ = false;
    bytes.remove_prefix(end);  // the line end stays
  }
  // What has been taken goes before more comes in.
  in_buffer_.erase(0, in_start_);
  searched_ -= in_start_;
  in_start_ = 0;
  in_buffer_.append(bytes);
}

std::size_t TerminalConsole::FindLineEnd() {
  const std::size_t end = in_buffer_.find('\n', searched_);
  if (end != std::string::npos) return end;
  if (in_buffer_.size() - in_start_ > KeptLineBytes) {
    // Past what an answer can use: the rest of the line is read past.
    in_buffer_.resize(in_start_ + KeptLineBytes);
    cut_ = true;
  }
  searched_ = in_buffer_.size();
  return std::string::npos;
}

std::optional<std::string> TerminalConsole::GetRawLine() {
  if (editor_ != nullptr && !HasPendingInput() && !input_ended_) {
    std::optional<std::string> line = editor_->ReadLine(Cp866ToUtf8(Row()));
    if (!line) input_ended_ = true;
    return line;
  }
  for (;;) {
    const std::size_t end = FindLineEnd();
    if (end != std::string::npos) {
      std::string line = in_buffer_.substr(in_start_, std::min(end - in_start_, KeptLineBytes));
      in_start_ = searched_ = end + 1;
      return line;
    }
    if (!FillBuffer()) {
      if (!HasPendingInput()) return std::nullopt;
      std::string line = in_buffer_.substr(in_start_, KeptLineBytes);
      in_buffer_.clear();
      in_start_ = searched_ = 0;
      cut_ = false;
      return line;
    }
  }
}

bool TerminalConsole::WaitForInput(int timeout_ms) {
  Flush();
  if (input_ended_ || FindLineEnd() != std::string::npos) return true;
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  const int ready = poll(&fd, 1, timeout_ms);
  if (ready < 0) return errno != EINTR;
  if (ready == 0) return false;
  // Readable: take what is there; a whole line (or the end) ends the wait.
  if (!FillBuffer()) return true;
  return FindLineEnd() != std::string::npos;
}

}  // namespace pcb
