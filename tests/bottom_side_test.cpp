// The bottom side of a panel planned from each form of file that CAD tools
// write: KiCad's position file seen from the top, KiCad's CSV with negative
// X for the bottom, a bottom-view file; every job's places and keys those of
// the pads as the machine sees the panel turned over.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "footprint_pads.hpp"
#include "melkan/melkan_machine.hpp"
#include "run_harness.hpp"
#include "text/numbers.hpp"

namespace pcb {
namespace {

using testing::ReadWholeFile;
using testing::RunWithArguments;
using testing::ScratchDirectory;
using Arguments = std::vector<std::string>;

// A part of the board as designed, seen from the top (KiCad's frame and
// angle, a bottom footprint flipped).
struct Part {
  const char* ref;
  const char* value;
  const char* package;
  double x, y, rotation;
  BoardSide side;
};

// ICs on the bottom of KiCad's current and older DIPs at every right angle
// (two lie across the machine and are left for another turn), one on top.
const std::vector<Part> Board = {
    {"U1", "TL074", "DIP-14_W7.62mm", 20.32, 45.72, 0, BoardSide::Bottom},
    {"U2", "CD4046", "DIP-16_W7.62mm", 40.64, 48.26, 180, BoardSide::Bottom},
    {"U3", "TL074", "DIP-14_W7.62mm", 12.7, 10.16, 90, BoardSide::Bottom},
    {"U4", "NE555", "DIP-14__300", 35.56, 22.86, 90, BoardSide::Bottom},
    {"U5", "NE555", "DIP-14__300", 17.78, 27.94, 270, BoardSide::Bottom},
    {"U6", "LM7805", "DIP-14_W7.62mm", 45.72, 8.89, 0, BoardSide::Top},
};
const char* const Parts =
    "Package,FirstPocket,LastPocket,PresenceCheck,PlaceX,PlaceY,AngleOffset\n"
    "DIP-14_W7.62mm,1,2,1,3.81,-7.62,\n"
    "DIP-16_W7.62mm,3,4,1,3.81,-8.89,\n"
    "DIP-14__300,5,6,0,,,90\n";

std::vector<testing::Point> PadsOf(const std::string& package) {
  if (package == "DIP-16_W7.62mm") return testing::DipPads(16, 7.62);
  if (package == "DIP-14__300") return testing::CentredDipPads(14, 7.62);
  return testing::DipPads(14, 7.62);
}

std::string Fixed(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", v);
  return text;
}

// KiCad's fixed-column file of both sides, as seen from the top.
std::string KicadPositions() {
  std::string text =
      "### Footprint positions - created on 2026-12-24 09:30:00 ###\n"
      "### Printed by KiCad version 8.0.6\n"
      "## Unit = mm, Angle = deg.\n"
      "## Side : All\n"
      "# Ref     Val       Package                 PosX       PosY       Rot  Side\n";
  for (const Part& p : Board)
    text += std::string(p.ref) + "        " + p.value + "   " + p.package + "   " + Fixed(p.x) +
            "   " + Fixed(p.y) + "   " + Fixed(p.rotation) + "  " +
            (p.side == BoardSide::Top ? "top" : "bottom") + "\n";
  return text + "## End\n";
}

// KiCad's CSV with "negative X coordinates for footprints on bottom layer":
// a bottom part's X negated, its angle as KiCad gives it.
std::string KicadNegatedCsv() {
  std::string text = "Ref,Val,Package,PosX,PosY,Rot,Side\n";
  for (const Part& p : Board)
    text += std::string("\"") + p.ref + "\",\"" + p.value + "\",\"" + p.package + "\"," +
            Fixed(p.side == BoardSide::Bottom ? -p.x : p.x) + "," + Fixed(p.y) + "," +
            Fixed(p.rotation) + "," + (p.side == BoardSide::Top ? "top" : "bottom") + "\n";
  return text;
}

// A bottom-view file: a bottom part as seen from below, the board turned
// over about its Y axis, X negated and the angle counter-clockwise there.
std::string BottomViewCsv() {
  std::string text = "Designator;Value;Footprint;X;Y;Rotation;Layer\n";
  for (const Part& p : Board) {
    const bool bottom = p.side == BoardSide::Bottom;
    std::string x = Fixed(bottom ? -p.x : p.x), y = Fixed(p.y);
    std::string angle = ShortestForm(bottom ? 180 - p.rotation : p.rotation);
    for (std::string* number : {&x, &y, &angle})
      if (const std::size_t point = number->find('.'); point != std::string::npos)
        (*number)[point] = ',';  // semicolons with decimal commas, as spreadsheets write them
    text += std::string(p.ref) + ";" + p.value + ";" + p.package + ";" + x + ";" + y + ";" + angle +
            ";" + (bottom ? "BottomLayer" : "TopLayer") + "\n";
  }
  return text;
}

// Each element of a job file as "REF X Y key": the answers by the
// designators and questions their comments name.
std::map<std::string, std::vector<double>> JobElements(const std::string& job_file) {
  static const std::regex answer(R"(^(\S+)\s+# \S+ \d+ \((.*)\): (X|Y|ключ.*)$)");
  std::map<std::string, std::vector<double>> elements;
  std::istringstream lines(job_file);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, answer)) elements[match[2]].push_back(std::stod(match[1]));
  }
  return elements;
}

TEST(BottomSide, EveryFormOfFileGivesThePlanOfThePadsAsTheMachineSeesThem) {
  melkan::MelkanMachine melkan;
  ScratchDirectory place;
  const Arguments common = {"--parts",        (place.Path() / "parts.csv").string(),
                            "--side",         "bottom",
                            "--panel",        "2x2",
                            "--pitch",        "60,60",
                            "--offset",       "120,5",
                            "--base-hole",    "5,5",
                            "--name",         "LFO",
                            "--table-circle", "2"};
  std::ofstream(place.Path() / "parts.csv") << Parts;
  const struct {
    const char* form;
    std::string text;
    Arguments more;
  } files[] = {
      {"kicad", KicadPositions(), {}},
      {"negated", KicadNegatedCsv(), {"--bottom-file", "negated-x"}},
      {"below", BottomViewCsv(), {"--bottom-file", "bottom-view"}},
  };
  std::map<std::string, std::string> first_plan;
  for (const auto& file : files) {
    SCOPED_TRACE(file.form);
    const std::filesystem::path directory = place.Path() / file.form;
    std::filesystem::create_directories(directory);
    std::ofstream(directory / "lfo.pos") << file.text;
    Arguments arguments = {"--import", (directory / "lfo.pos").string(), "--plan",
                           (directory / "plan").string()};
    arguments.insert(arguments.end(), common.begin(), common.end());
    arguments.insert(arguments.end(), file.more.begin(), file.more.end());
    const auto run = RunWithArguments(melkan, arguments, "");
    ASSERT_EQ(run.run.status, 0) << run.errors;
    std::map<std::string, std::string> plan;
    for (const auto& entry : std::filesystem::directory_iterator(directory / "plan"))
      plan[entry.path().filename().string()] = ReadWholeFile(entry.path()).value_or("");
    // Every form gives the same plan, byte for byte.
    if (first_plan.empty())
      first_plan = plan;
    else
      EXPECT_EQ(plan, first_plan);
    // Each copy of each IC that the machine places at its key, where its
    // pads lie on the panel turned over, copy (i, j) at (60 i, 60 j) as
    // designed; the two lying across the machine are the other turn's.
    std::map<std::string, std::vector<double>> expected;
    for (int copy = 0; copy < 4; ++copy)
      for (const Part& p : Board) {
        if (p.side != BoardSide::Bottom) continue;
        const std::vector<testing::Point> seen =
            testing::PadsOnTable(PadsOf(p.package), p.x + (copy % 2) * 60, p.y + (copy / 2) * 60,
                                 p.rotation, BoardSide::Bottom, 0, {120, 5});
        const std::optional<int> key = testing::KeyOfPads(seen);
        if (!key) continue;
        const testing::Point centre = testing::Centre(seen);
        expected[std::string(p.ref) + "." + std::to_string(copy + 1)] = {
            ToNanometre(centre.X), ToNanometre(centre.Y), static_cast<double>(*key)};
      }
    std::map<std::string, std::vector<double>> planned;
    for (const auto& [name, text] : plan)
      if (name.ends_with(".job"))
        for (const auto& [designator, answers] : JobElements(text)) planned[designator] = answers;
    EXPECT_EQ(planned, expected);
    EXPECT_EQ(expected.size(), 16u);
    EXPECT_NE(run.run.output.find("--rotate 90 или --rotate 270: U3.1 U3.2 U3.3 U3.4\n"),
              std::string::npos)
        << run.run.output;
  }
}

}  // namespace
}  // namespace pcb
