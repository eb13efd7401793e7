// The parts table reader under the fuzzer: the first byte chooses the program
// whose rules read it, the rest is the table; its rows, its index and its
// messages are checked.
#include <cstdint>
#include <string>
#include <string_view>

#include "brel_program.hpp"
#include "melkan_program.hpp"
#include "parts_table.hpp"
#include "reader_fuzz.hpp"
#include "vastor_program.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using pcb::fuzz::Broken;
  constexpr std::string_view Target = "parts table";
  constexpr std::string_view Name = "parts.csv";
  if (size == 0) return 0;
  static const pcb::brel::BrelProgram brel;
  static const pcb::vastor::VastorProgram vastor;
  static const pcb::melkan::MelkanProgram melkan;
  const pcb::PlacementProgram* const programs[] = {&brel, &vastor, &melkan};
  const pcb::ImportRules rules = programs[data[0] % 3]->Import();
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const pcb::PartsTable table = pcb::ParsePartsTable(Name, text, rules);

  const int lines = pcb::fuzz::LineCount(text);
  int previous_line = 0;
  for (const pcb::PartsRow& row : table.Rows) {
    const std::string where = "the row of line " + std::to_string(row.Line);
    if (row.Line <= previous_line || row.Line > lines)
      Broken(Target, where + " after line " + std::to_string(previous_line) +
                         " of " + std::to_string(lines));
    previous_line = row.Line;
    if ((!table.MatchesPackage && !row.Package.empty()) ||
        (!table.MatchesValue && !row.Value.empty()))
      Broken(Target, where + ": a package or value without its column");
    if (table.Find(row.Package, row.Value) != &row)
      Broken(Target, where + " is not found by its package and value");
    const pcb::Element& e = row.Attributes;
    for (const pcb::ImportAttribute& attribute : rules.Attributes) {
      const double v = e.*attribute.Field;
      const bool asked = !attribute.AskedFor || attribute.AskedFor(e);
      if (asked ? !attribute.Accept(v) : v != 0)
        Broken(Target, where + ": " + std::string(attribute.Name) + " = " +
                           pcb::ShortestForm(v) + " was kept");
    }
    if (e.X != 0 || e.Y != 0 || e.KeyOrientation != 0 || e.Rotation != 0)
      Broken(Target, where + ": a place or an orientation from a parts table");
  }
  if (!table.Rows.empty() && !table.MatchesPackage && !table.MatchesValue)
    Broken(Target, "rows matched by neither package nor value");
  if (table.Index.size() != table.Rows.size())
    Broken(Target, "the index does not hold every row once");
  if (table.Rows.size() > pcb::MaxTableRows) Broken(Target, "too many rows");
  if (table.Errors.size() > pcb::MaxFaults + 1) Broken(Target, "too many messages");
  if (table.Rows.empty() && table.Errors.empty())
    Broken(Target, "a table without parts and without a message");
  for (const std::string& message : table.Errors)
    pcb::fuzz::CheckFileMessage(Target, Name, lines, message);
  return 0;
}
