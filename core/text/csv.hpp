// Text tables read from outside files: the file's lines (UTF-8 with or
// without a byte order mark, LF or CR LF) and CSV lines split into fields.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/expected.hpp"

namespace pcb {

// Limits that keep a hostile file from exhausting memory or time.
inline constexpr std::size_t MaxTableFileBytes = 16u << 20;  // 16 MiB
inline constexpr std::size_t MaxLineFields = 256;
inline constexpr std::size_t MaxTableRows = 100000;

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

// Blanks (spaces and tabs) at both ends removed.
std::string_view TrimBlanks(std::string_view text);

// One CSV line split at its separator (a comma, a semicolon or a tab).  A
// field may be quoted ("a, b"), with "" for a quote inside; blanks around a
// field are dropped, inside the quotes they stay.  A line holds at most
// MaxLineFields fields; a quoted field ends on its own line.  The fields,
// or what is wrong with the line (without a place: the caller knows it).
Expected<std::vector<std::string>> SplitCsvLine(std::string_view line, char separator = ',');
// The separator of a table whose fields stand apart by runs of blanks
// (spaces or tabs), as a pick-and-place text file lines them up: a field
// with blanks in it is quoted, an empty one is "".
inline constexpr char BlankRuns = ' ';

// The separators a table may use, in the order they are tried.
inline constexpr char Separators[] = {',', ';', '\t'};
// The separator a line seems to use: the one it holds most often outside
// quotes, or 0 when it holds none.
char LikelySeparator(std::string_view line);
// A separator as a message names it: "«;»", "табуляция".
std::string SeparatorName(char separator);

// A line split at its blanks, for the fixed-column form; a line of more
// than MaxLineFields fields is refused as SplitCsvLine refuses it.
Expected<std::vector<std::string_view>> SplitBlanks(std::string_view line);

}  // namespace pcb
