// The position file reader under the fuzzer: the bytes are the file, in
// either form; its rows and its messages are checked.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "import/position_file.hpp"
#include "reader_fuzz.hpp"
#include "text/file_faults.hpp"
#include "text/shown_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using pcb::fuzz::Broken;
  using pcb::fuzz::CheckFinite;
  constexpr std::string_view Target = "position file";
  constexpr std::string_view Name = "board.pos";
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<pcb::Fault> faults;
  const pcb::PositionFile file = pcb::ParsePositions(Name, text, faults);
  const std::vector<std::string> errors = pcb::MessagesOf(faults);

  const int lines = pcb::fuzz::LineCount(text);
  int previous_line = 0;
  for (const pcb::PositionRow& row : file.Rows) {
    const std::string where = "the row of line " + std::to_string(row.Line);
    if (row.Line <= previous_line || row.Line > lines)
      Broken(Target, where + " after line " + std::to_string(previous_line) + " of " +
                         std::to_string(lines));
    previous_line = row.Line;
    CheckFinite(Target, where + ": X", row.X);
    CheckFinite(Target, where + ": Y", row.Y);
    CheckFinite(Target, where + ": the rotation", row.Rotation);
    if (row.Designator.empty() || pcb::TrimBlanks(row.Designator) != row.Designator)
      Broken(Target, where + ": the designator \"" + pcb::Shown(row.Designator) + "\"");
    if ((!file.HasValue && !row.Value.empty()) || (!file.HasPackage && !row.Package.empty()))
      Broken(Target, where + ": a value or package without its column");
  }
  if (file.Rows.size() > pcb::MaxTableRows) Broken(Target, "too many rows");
  if (errors.size() > pcb::MaxFaults + 1) Broken(Target, "too many messages");
  const std::string_view body = text.substr(text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0);
  if (errors.empty() && body.find_first_not_of(" \t\r\n") == std::string_view::npos)
    Broken(Target, "an empty file without a message");
  for (const std::string& message : errors)
    pcb::fuzz::CheckFileMessage(Target, Name, lines, message);
  return 0;
}
