// The job kept as an answer file: numbers that read back as the same double,
// and for each program a saved job that, fed back, gives the same run.
#include "job_file.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "brel_program.hpp"
#include "dialogue.hpp"
#include "melkan_program.hpp"
#include "example_jobs.hpp"
#include "run_harness.hpp"
#include "vastor_program.hpp"

namespace pcb {
namespace {

using testing::RunWithArguments;

TEST(FormatAnswer, WritesTheShortestTextThatReadsBackTheSameDouble) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},          {-0.0, "-0"},       {12.5, "12.5"},
      {0.1, "0.1"},      {250, "250"},       {-3, "-3"},
      {1e300, "1e+300"}, {-1e-7, "-1e-07"},  {DBL_MAX, "1.7976931348623157e+308"},
      {5e-324, "5e-324"}, {1234567.25, "1234567.25"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatAnswer(c.value), c.text);
    const std::optional<double> back = ParseReal(FormatAnswer(c.value));
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(*back, c.value) << c.text;
    EXPECT_EQ(std::signbit(*back), std::signbit(c.value)) << c.text;
  }
}

// The run after the dialogue: from the last parameter table to the end.
std::string AfterTheDialogue(const PlacementProgram& program,
                             const std::string& output) {
  const std::size_t table = output.rfind(Cp866ToUtf8(program.TableTitle()));
  return table == std::string::npos ? output : output.substr(table);
}

// Saves the job of `input`, feeds the saved file back, and expects the same
// table, route, listing, control program file and report; the saved file of
// the second run is the first one again.
std::string ExpectTheSavedJobGivesTheSameRun(PlacementProgram& program,
                                             const std::string& input) {
  const std::vector<std::string> arguments = {"--save-job", "job.txt",
                                              "--program", "job.prg"};
  const auto first = RunWithArguments(program, arguments, input);
  EXPECT_EQ(first.run.status, 0) << first.run.output;
  const std::string saved = first.files.count("job.txt") ? first.files.at("job.txt") : "";
  const auto second = RunWithArguments(program, arguments, saved);
  EXPECT_EQ(second.run.status, 0);
  EXPECT_EQ(AfterTheDialogue(program, second.run.output),
            AfterTheDialogue(program, first.run.output));
  EXPECT_EQ(second.files, first.files);
  return saved;
}

TEST(SavedJob, BrelWritesCorrectionsForWhatOnlyACorrectionSets) {
  brel::BrelProgram program;
  // Element 2 moved outside the field, the base hole's code and key set, and
  // entry 5 above the count written, all by corrections.
  const std::string saved = ExpectTheSavedJobGivesTheSameRun(
      program,
      "2\n10 20\n30\n150\n12\n1\n100\n50\n5\n0\n"
      "1\n2\n300\n-5\n7\n0\n"
      "1\n0\n-3.5\n2\n3\n1\n"
      "1\n5\n1\n2\n3\n1\n"
      "-1\n1\n40.25\n60\n999\n0\n"
      "0\n\n\n");
  EXPECT_EQ(saved,
            "2\n-3.5 2\n"
            "40.25\n60\n999\n0\n"
            "0\n0\n7\n0\n"
            "1\n0\n-3.5\n2\n3\n1\n"
            "1\n2\n300\n-5\n7\n0\n"
            "1\n5\n1\n2\n3\n1\n"
            "0\n\n\n");
}

TEST(SavedJob, VastorAndMelkanWriteTheirDialogues) {
  vastor::VastorProgram vastor;
  EXPECT_EQ(ExpectTheSavedJobGivesTheSameRun(
                vastor,
                " PLATA 1 \n2\n10\n20\n2\n"
                "100\n50\n0.8\n12.5\n0\n2\n1\n0\n"
                "30\n150\n0.6\n20\n1\n3\n2\n"
                "1\n40\n60\n0.5\n15\n0\n3\n2\n5\n"
                "0\n\n\n"),
            " PLATA 1 \n2\n10 20\n2\n"
            "100\n50\n0.8\n12.5\n0\n2\n1\n0\n"
            "40\n60\n0.5\n15\n0\n3\n2\n5\n"
            "0\n\n\n");
  melkan::MelkanProgram melkan;
  EXPECT_EQ(ExpectTheSavedJobGivesTheSameRun(
                melkan, "PLATA\n1\n10 20\n1\n100\n50\n1\n3\n-4\n0\n0\n\n\n"),
            "PLATA\n1\n10 20\n1\n100\n50\n1\n3 -4\n0\n0\n\n\n");
}

// Without elements a correction re-enters the base hole entry.
TEST(SavedJob, KeepsACorrectedBaseHoleEntryOfAJobWithoutElements) {
  vastor::VastorProgram vastor;
  EXPECT_EQ(ExpectTheSavedJobGivesTheSameRun(
                vastor, "P\n0\n300 -1\n1\n1\n5\n6\n0.5\n11\n1\n1\n0\n0\n\n\n"),
            "P\n0\n5 6\n1\n1\n5\n6\n0.5\n11\n1\n1\n0\n0\n\n\n");
  melkan::MelkanProgram melkan;
  EXPECT_EQ(ExpectTheSavedJobGivesTheSameRun(
                melkan, "P\n0\n300 -1\n1\n1\n5\n6\n1\n7 8\n1\n0\n\n\n"),
            "P\n0\n5 6\n1\n1\n5\n6\n1\n7 8\n1\n0\n\n\n");
}

TEST(SavedJob, TheExampleJobsComeBackTheSame) {
  brel::BrelProgram brel;
  vastor::VastorProgram vastor;
  melkan::MelkanProgram melkan;
  for (const auto& example : testing::ExampleJobs(brel, vastor, melkan)) {
    SCOPED_TRACE(example.file);
    ExpectTheSavedJobGivesTheSameRun(*example.program, example.input);
  }
}

}  // namespace
}  // namespace pcb
