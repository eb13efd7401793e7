// The text console of 80 columns: writing with the console's own row breaks,
// reading typed lines; the terminal one and an in-memory one for tests.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "text/console_limits.hpp"
#include "text/cp866.hpp"
#include "text/expected.hpp"

namespace pcb {

class Console {
 public:
  virtual ~Console() = default;

  // Writes code page 866 text.  "\n" in the text is a line end.  After the
  // 80th character of a row a line end is written as the console's cursor
  // would move, so the output looks the same on any terminal and in a file.
  void Write(std::string_view cp866);
  // Writes code page 866 text whose lines the console does not break at its
  // 80th column: commands and file names for the operator to copy, which a
  // terminal wraps without a line end of its own.  "\n" ends a line.
  void WriteUnbroken(std::string_view cp866);
  void EndLine();
  void WriteLine(std::string_view cp866) {
    Write(cp866);
    EndLine();
  }
  // Clears the screen and puts the cursor at the top left.
  void ClearScreen();
  // Reads one input line as code page 866: a "\r" before the line end is
  // dropped and only the first 126 characters are kept; a UTF-8 byte order
  // mark at the start of the input (editors write one) is no part of it.
  // Output is flushed first.  Returns nothing when the input has ended.
  std::optional<std::string> ReadLine();
  // Column of the cursor, 0 at the start of a row.
  int Column() const { return static_cast<int>(row_.size()); }
  // What has been written on the cursor's row so far (code page 866).
  const std::string& Row() const { return row_; }

  virtual void Flush() {}
  // Whether everything written so far has arrived, or the system's reason
  // why output could not be written.
  virtual Expected<void> Delivered() const { return {}; }
  // Waits at most timeout_ms for input to become readable; true when a read
  // would not block (a line is there, or the input has ended).
  virtual bool WaitForInput(int timeout_ms) = 0;

 protected:
  virtual void PutBytes(std::string_view cp866) = 0;
  virtual void PutClearScreen() = 0;
  // One raw line (as typed, UTF-8) without its "\n"; nothing at end of input.
  virtual std::optional<std::string> GetRawLine() = 0;
  // True when the input is typed at a terminal that echoes it, so that the
  // operator's Enter has moved the cursor to the next row.
  virtual bool InputEchoes() const = 0;

 private:
  std::string row_;
  bool first_line_ = true;
};

// A line editor at the terminal: the operator types and edits one line
// behind a prompt at the start of the cursor's row.
class LineEditor {
 public:
  virtual ~LineEditor() = default;
  // `row`: what the console has written on the cursor's row (UTF-8), with
  // the cursor behind it; the editor draws it again as its prompt.  Returns
  // the line without its line end (UTF-8), nothing at the end of input.
  // Enter leaves the cursor at the start of the next row.
  virtual std::optional<std::string> ReadLine(std::string_view row) = 0;
};

// The console on standard input and output.  With an editor, typed lines
// are read through it; lines taken in while waiting for input are not.
// Standard input is read in linear time and constant memory whatever the
// length of its lines: a line is taken as its first KeptLineBytes bytes,
// the rest read past up to the line end, and ReadLine gives what it would
// give for the whole line.
class TerminalConsole final : public Console {
 public:
  // The bytes of one input line that are kept: a UTF-8 byte order mark,
  // MaxInputLine characters of up to four bytes each and one more (the
  // bytes that decide how the last of them decodes), and a "\r" before the
  // line end.  ReadLine keeps no more than MaxInputLine characters of them.
  static constexpr std::size_t KeptLineBytes = 3 + (MaxInputLine + 1) * 4 + 1;
  // The bytes that one read of standard input asks for.
  static constexpr std::size_t ReadSize = 65536;

  explicit TerminalConsole(LineEditor* editor = nullptr);
  ~TerminalConsole() override;
  void Flush() override;
  Expected<void> Delivered() const override;
  bool WaitForInput(int timeout_ms) override;

 protected:
  void PutBytes(std::string_view cp866) override;
  void PutClearScreen() override;
  std::optional<std::string> GetRawLine() override;
  bool InputEchoes() const override { return input_is_terminal_; }

 private:
  // Reads more input; false at the end of the input.
  bool FillBuffer();
  // Takes in bytes read: after a cut line, those up to its line end are
  // dropped.
  void TakeIn(std::string_view bytes);
  // Where the first line not yet taken ends (its "\n" in in_buffer_), npos
  // while it goes on; only bytes not searched before are searched, and a
  // line that goes on past KeptLineBytes is cut there.
  std::size_t FindLineEnd();
  bool HasPendingInput() const { return in_start_ < in_buffer_.size(); }

  LineEditor* editor_;
  bool input_is_terminal_;
  bool output_is_terminal_;
  bool input_ended_ = false;
  int output_error_ = 0;
  std::string in_buffer_;     // input read, not yet taken from in_start_ on
  std::size_t in_start_ = 0;  // where the first line not yet taken starts
  std::size_t searched_ = 0;  // up to here that line holds no "\n"
  bool cut_ = false;          // that line was cut: its rest is dropped
  std::string out_buffer_;
};

// A console over a given input text (UTF-8) that records its output (UTF-8).
class MemoryConsole final : public Console {
 public:
  explicit MemoryConsole(std::string input_utf8 = {}, bool echoes = false)
      : input_(std::move(input_utf8)), echoes_(echoes) {}
  // What has been written so far, converted to UTF-8.  A clear screen is
  // recorded as "\f".
  std::string Output() const { return Cp866ToUtf8(output_); }
  const std::string& OutputCp866() const { return output_; }
  bool WaitForInput(int) override { return true; }
  int ReadCount() const { return reads_; }

 protected:
  void PutBytes(std::string_view cp866) override { output_ += cp866; }
  void PutClearScreen() override { output_ += '\f'; }
  std::optional<std::string> GetRawLine() override;
  bool InputEchoes() const override { return echoes_; }

 private:
  std::string input_;
  std::size_t pos_ = 0;
  bool echoes_;
  std::string output_;
  int reads_ = 0;
};

}  // namespace pcb
