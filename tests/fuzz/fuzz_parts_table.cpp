// The parts table reader under the fuzzer: the first byte chooses the program
// whose rules read it, the rest is the table; its rows, the matching of the
// parts they name and its messages are checked.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/parts_table.hpp"
#include "reader_fuzz.hpp"
#include "suite/machine_list.hpp"
#include "text/file_faults.hpp"
#include "text/numbers.hpp"
#include "text/shown_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using pcb::fuzz::Broken;
  constexpr std::string_view Target = "parts table";
  constexpr std::string_view Name = "parts.csv";
  if (size == 0) return 0;
  const std::span<const pcb::ListedMachine> machines = pcb::ListedMachines();
  const pcb::ImportRules rules = machines[data[0] % machines.size()].Make()->Import();
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<pcb::Fault> faults;
  const pcb::PartsTable table = pcb::ParsePartsTable(Name, text, rules, faults);
  const std::vector<std::string> errors = pcb::MessagesOf(faults);

  const int lines = pcb::fuzz::LineCount(text);
  int previous_line = 0;
  bool any_package = false, any_value = false;
  for (const pcb::PartsRow& row : table.Rows) {
    const std::string where = "the row of line " + std::to_string(row.Line);
    if (row.Line <= previous_line || row.Line > lines)
      Broken(Target, where + " after line " + std::to_string(previous_line) + " of " +
                         std::to_string(lines));
    previous_line = row.Line;
    if (row.Designators.empty() && row.Package.empty() && row.Value.empty())
      Broken(Target, where + " chooses every part");
    for (std::size_t i = 0; i < row.Designators.size(); ++i) {
      const std::string& ref = row.Designators[i];
      if (ref.empty() || ref.find_first_of(", \t;") != std::string::npos ||
          (i > 0 && !(row.Designators[i - 1] < ref)))
        Broken(Target, where + ": the designator \"" + pcb::Shown(ref) + "\"");
    }
    any_package |= !row.Package.empty();
    any_value |= !row.Value.empty();
    // The row matches the part it names.
    const pcb::PartKey key{
        row.Designators.empty() ? std::string_view() : std::string_view(row.Designators.front()),
        row.Package, row.Value};
    const auto matching = table.Matching(key);
    if (std::find(matching.begin(), matching.end(), &row) == matching.end())
      Broken(Target, where + " does not match the part it names");
    pcb::fuzz::CheckFinite(Target, where + ": PlaceX", row.PlaceX);
    pcb::fuzz::CheckFinite(Target, where + ": PlaceY", row.PlaceY);
    const pcb::Element& e = row.Attributes;
    for (const pcb::ImportAttribute& attribute : rules.Attributes) {
      const double v = e.*attribute.Field;
      const bool asked = !attribute.AskedFor || attribute.AskedFor(e);
      if (asked ? !attribute.Accept(v) : v != 0)
        Broken(Target, where + ": " + std::string(attribute.Name) + " = " + pcb::ShortestForm(v) +
                           " was kept");
    }
    if (e.X != 0 || e.Y != 0 || e.KeyOrientation != 0 || e.Rotation != 0)
      Broken(Target, where + ": a place or an orientation from a parts table");
  }
  if (any_package != table.UsesPackage || any_value != table.UsesValue)
    Broken(Target, "the table's uses of package and value are not its rows'");
  if (table.Rows.size() > pcb::MaxTableRows) Broken(Target, "too many rows");
  if (errors.size() > pcb::MaxFaults + 1) Broken(Target, "too many messages");
  if (table.Rows.empty() && errors.empty())
    Broken(Target, "a table without parts and without a message");
  for (const std::string& message : errors)
    pcb::fuzz::CheckFileMessage(Target, Name, lines, message);
  return 0;
}
