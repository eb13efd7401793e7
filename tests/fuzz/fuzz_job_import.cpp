// A job from the board's design under the fuzzer: the first byte chooses the
// program, the side, the offset and the turn, the rest is the position file
// and the parts table, split at the first NUL byte; the job or the refusal,
// and the report of a job, are checked.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "machine/machine_import.hpp"
#include "reader_fuzz.hpp"
#include "suite/machine_list.hpp"
#include "text/numbers.hpp"
#include "text/shown_text.hpp"
#include "text/utf8.hpp"

namespace {

using pcb::fuzz::Broken;
constexpr std::string_view Target = "job import";

void CheckElement(const pcb::Element& e, int number, const pcb::ImportRules& rules) {
  const std::string where = "element " + std::to_string(number);
  if (!pcb::InField(e.X) || !pcb::InField(e.Y))
    Broken(Target, where + " at (" + pcb::ShortestForm(e.X) + ", " + pcb::ShortestForm(e.Y) +
                       ") is outside the field");
  for (const pcb::ImportAttribute& attribute : rules.Attributes) {
    const double v = e.*attribute.Field;
    const bool asked = !attribute.AskedFor || attribute.AskedFor(e);
    if (asked ? !attribute.Accept(v) : v != 0)
      Broken(Target, where + ": " + std::string(attribute.Name) + " = " + pcb::ShortestForm(v));
  }
  // A key's side or a turn, whichever the machine's rule sets; 0 or 1.
  for (const double orientation : {e.KeyOrientation, e.Rotation})
    if (orientation != 0 && orientation != 1)
      Broken(Target, where + ": the orientation " + pcb::ShortestForm(orientation));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const pcb::ListedMachine> machines = pcb::ListedMachines();
  const struct { double x, y; } offsets[] = {{0, 0}, {12.7, -5}, {-100, 250}};
  // The first byte in mixed radix: the machine, then the side, the offset,
  // the turn, the panel and a copy left out.
  const std::size_t n = machines.size();
  const std::unique_ptr<pcb::Machine> chosen = machines[data[0] % n].Make();
  const pcb::Machine& program = *chosen;
  pcb::ImportOptions options;
  options.PositionsFile = "board.pos";
  options.PartsFile = "parts.csv";
  options.BaseHoleX = 10;
  options.BaseHoleY = 20;
  options.Side = (data[0] / n) % 2 == 0 ? pcb::BoardSide::Top : pcb::BoardSide::Bottom;
  options.OffsetX = offsets[(data[0] / (2 * n)) % 3].x;
  options.OffsetY = offsets[(data[0] / (2 * n)) % 3].y;
  options.Rotate = static_cast<int>(90 * ((data[0] / (6 * n)) % 4));
  // Half of the inputs as a panel of two copies side by side, some of them
  // with its first copy left out; the bottom rows in each form of file.
  if ((data[0] / (24 * n)) % 2 != 0) options.Panel = pcb::PanelOptions{2, 1, 60, 0};
  if (options.Panel && data[0] / (48 * n) != 0) options.SkippedCopies = {1};
  const pcb::BottomRows forms[] = {pcb::BottomRows::TopView, pcb::BottomRows::NegatedX,
                                   pcb::BottomRows::BottomView};
  options.Bottom = forms[size % 3];
  options.ProgramName = "PLATA";
  options.TableCircle = 2;

  const std::string_view both(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t nul = both.find('\0');
  const std::string_view positions = both.substr(0, nul);
  const std::string_view parts =
      nul == std::string_view::npos ? std::string_view() : both.substr(nul + 1);
  const pcb::Expected<pcb::JobImport> outcome =
      pcb::ImportJobFromTexts(options, positions, parts, program);

  const int position_lines = pcb::fuzz::LineCount(positions);
  const int parts_lines = pcb::fuzz::LineCount(parts);
  // A message about either file, or about an option ("--base-hole: ...").
  const auto check = [&](const std::string& message) {
    if (message.rfind("--", 0) == 0) {
      if (!pcb::fuzz::IsOneLine(message) || !pcb::IsUtf8(message))
        Broken(Target, "message \"" + pcb::Shown(message) + "\" is not one line of UTF-8");
    } else if (message.rfind(options.PartsFile + ":", 0) == 0) {
      pcb::fuzz::CheckFileMessage(Target, options.PartsFile, parts_lines, message);
    } else {
      pcb::fuzz::CheckFileMessage(Target, options.PositionsFile, position_lines, message);
    }
  };
  if (!outcome) {
    if (outcome.Faults().empty()) Broken(Target, "neither a job nor a message");
    for (const std::string& message : outcome.Messages()) check(message);
    return 0;
  }
  const std::vector<std::string>& notes = outcome->Notes;
  if (notes.empty()) Broken(Target, "a job without its report");
  for (std::size_t i = 0; i + 1 < notes.size(); ++i) check(notes[i]);
  if (notes.back().rfind(program.Name() + ": взято деталей — ", 0) != 0)
    Broken(Target, "the report does not end with its summary");
  const pcb::PlacementJob& job = outcome->Job;
  if (job.ElementCount < 1 || job.ElementCount > pcb::MaxElements)
    Broken(Target, "a job of " + std::to_string(job.ElementCount) + " elements");
  pcb::Element base_hole;
  base_hole.X = options.BaseHoleX;
  base_hole.Y = options.BaseHoleY;
  if (std::memcmp(&job.BaseHole(), &base_hole, sizeof base_hole) != 0)
    Broken(Target, "the base hole is not the one given");
  const bool named = program.NamedJob();
  if (job.ProgramName != (named ? options.ProgramName : "") ||
      job.TableCircle != (named ? options.TableCircle : 0))
    Broken(Target, "the name or the table circle is not the one given");
  const pcb::ImportRules rules = program.Import();
  const pcb::Element unused{};
  for (int k = 1; k <= pcb::MaxElements; ++k) {
    const auto index = static_cast<std::size_t>(k);
    const pcb::Element& e = job.Elements[index];
    const std::string& designator = job.Designators[index];
    if (k > job.ElementCount) {
      if (std::memcmp(&e, &unused, sizeof e) != 0 || !designator.empty())
        Broken(Target, "element " + std::to_string(k) + " past the count is set");
      continue;
    }
    CheckElement(e, k, rules);
    if (designator.empty() || !pcb::IsUtf8(designator))
      Broken(Target, "element " + std::to_string(k) + " without a designator in UTF-8");
    if (rules.WholeMillimetres && (e.X != std::round(e.X) || e.Y != std::round(e.Y)))
      Broken(Target, "element " + std::to_string(k) + " not in whole millimetres");
    if (rules.BaseHole == pcb::BaseHoleRule::LeftOfAndBelowTheElements &&
        (job.BaseHole().X > e.X || job.BaseHole().Y > e.Y))
      Broken(Target, "the base hole lies right of or above element " + std::to_string(k));
  }
  return 0;
}
