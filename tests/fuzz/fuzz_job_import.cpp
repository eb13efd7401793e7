// A job from the board's design under the fuzzer: the first byte chooses the
// program, the side and the offset, the rest is the position file and the
// parts table, split at the first NUL byte; the job or the refusal is checked.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "brel_program.hpp"
#include "job_import.hpp"
#include "melkan_program.hpp"
#include "reader_fuzz.hpp"
#include "vastor_program.hpp"

namespace {

using pcb::fuzz::Broken;
constexpr std::string_view Target = "job import";

void CheckElement(const pcb::Element& e, int number, const pcb::ImportRules& rules,
                  double pcb::Element::*orientation) {
  const std::string where = "element " + std::to_string(number);
  if (!pcb::InField(e.X) || !pcb::InField(e.Y))
    Broken(Target, where + " at (" + pcb::ShortestForm(e.X) + ", " +
                       pcb::ShortestForm(e.Y) + ") is outside the field");
  for (const pcb::ImportAttribute& attribute : rules.Attributes) {
    const double v = e.*attribute.Field;
    const bool asked = !attribute.AskedFor || attribute.AskedFor(e);
    if (asked ? !attribute.Accept(v) : v != 0)
      Broken(Target, where + ": " + std::string(attribute.Name) + " = " +
                         pcb::ShortestForm(v));
  }
  if (e.*orientation != 0 && e.*orientation != 1)
    Broken(Target, where + ": the orientation " + pcb::ShortestForm(e.*orientation));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const pcb::brel::BrelProgram brel;
  static const pcb::vastor::VastorProgram vastor;
  static const pcb::melkan::MelkanProgram melkan;
  const struct {
    const pcb::PlacementProgram& program;
    double pcb::Element::*orientation;
  } programs[] = {{brel, &pcb::Element::KeyOrientation},
                  {vastor, &pcb::Element::Rotation},
                  {melkan, &pcb::Element::KeyOrientation}};
  const struct {
    double x, y;
  } offsets[] = {{0, 0}, {12.7, -5}, {-100, 250}};
  const auto& chosen = programs[data[0] % 3];
  const pcb::PlacementProgram& program = chosen.program;
  pcb::ImportOptions options;
  options.PositionsFile = "board.pos";
  options.PartsFile = "parts.csv";
  options.BaseHoleX = 10;
  options.BaseHoleY = 20;
  options.Side = (data[0] / 3) % 2 == 0 ? pcb::BoardSide::Top : pcb::BoardSide::Bottom;
  options.OffsetX = offsets[(data[0] / 6) % 3].x;
  options.OffsetY = offsets[(data[0] / 6) % 3].y;
  options.ProgramName = "PLATA";
  options.TableCircle = 2;

  const std::string_view both(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t nul = both.find('\0');
  const std::string_view positions = both.substr(0, nul);
  const std::string_view parts =
      nul == std::string_view::npos ? std::string_view() : both.substr(nul + 1);
  const pcb::ImportOutcome outcome =
      pcb::ImportJobFromTexts(options, positions, parts, program);

  const int position_lines = pcb::fuzz::LineCount(positions);
  const int parts_lines = pcb::fuzz::LineCount(parts);
  for (const std::string& message : outcome.Errors) {
    if (message.rfind(options.PartsFile + ":", 0) == 0)
      pcb::fuzz::CheckFileMessage(Target, options.PartsFile, parts_lines, message);
    else
      pcb::fuzz::CheckFileMessage(Target, options.PositionsFile, position_lines, message);
  }
  for (const std::string& message : outcome.LeftOut)
    pcb::fuzz::CheckFileMessage(Target, options.PositionsFile, position_lines, message);

  if (!outcome.Job) {
    if (outcome.Errors.empty()) Broken(Target, "neither a job nor a message");
    return 0;
  }
  if (!outcome.Errors.empty()) Broken(Target, "a job with messages");
  const pcb::PlacementJob& job = *outcome.Job;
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
  const pcb::Element unused{};
  for (int k = 1; k <= pcb::MaxElements; ++k) {
    const pcb::Element& e = job.Elements[static_cast<std::size_t>(k)];
    if (k <= job.ElementCount) {
      CheckElement(e, k, program.Import(), chosen.orientation);
    } else if (std::memcmp(&e, &unused, sizeof e) != 0) {
      Broken(Target, "element " + std::to_string(k) + " past the count is set");
    }
  }
  return 0;
}
