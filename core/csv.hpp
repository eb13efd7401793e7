// Text tables read from outside files: the file's lines (UTF-8 with or
// without a byte order mark, LF or CR LF), CSV lines split into fields, and
// the faults found on the way, one message per fault.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pcb {

// Limits that keep a hostile file from exhausting memory or time.
inline constexpr std::size_t MaxTableFileBytes = 16u << 20;  // 16 MiB
inline constexpr std::size_t MaxLineFields = 256;
inline constexpr std::size_t MaxTableRows = 100000;
inline constexpr std::size_t MaxFaults = 100;

// The lines of a text one by one, numbered from 1, without their line ends:
// a byte order mark at the start is skipped, a "\r" before "\n" dropped.
class TextLines {
 public:
  explicit TextLines(std::string_view text);
  // The next line; false after the last one.
  bool Next(std::string_view& line);
  int Number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int number_ = 0;
};

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates
// or code points above U+10FFFF).
bool IsUtf8(std::string_view text);

// Blanks (spaces and tabs) at both ends removed.
std::string_view TrimBlanks(std::string_view text);

// One CSV line split at its commas.  A field may be quoted ("a, b"), with ""
// for a quote inside; blanks around a field are dropped, inside the quotes
// they stay.  A line holds at most MaxLineFields fields; a quoted field ends
// on its own line.  On a fault Fields is empty and Error says what is wrong
// (UTF-8).
struct CsvLine {
  std::vector<std::string> Fields;
  std::string Error;
};
CsvLine SplitCsvLine(std::string_view line);

// A line split at its blanks, for the fixed-column form; at most
// MaxLineFields fields, otherwise an empty result and `too_many` set.
std::vector<std::string_view> SplitBlanks(std::string_view line,
                                          bool& too_many);

// Text from a file as it may be shown in a message: control characters
// become "?", and after 40 characters the rest is "…".  The text is UTF-8.
std::string Shown(std::string_view text);

// A number as it reads back unchanged: the shortest form ("260", "12.7").
std::string ShortestForm(double v);

// The messages about one file: "FILE:LINE: what" or "FILE: what".  After
// MaxFaults messages the rest are only counted, and Take() ends the list
// with a line that says how many were left out.
class FaultList {
 public:
  explicit FaultList(std::string file_name) : file_(std::move(file_name)) {}
  void Add(int line, std::string_view what);  // line 0: the whole file
  bool Empty() const { return kept_.empty(); }
  std::vector<std::string> Take();

 private:
  std::string file_;
  std::vector<std::string> kept_;
  std::size_t dropped_ = 0;
};

}  // namespace pcb
