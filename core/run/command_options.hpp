// The options of the programs' command line in one table: what each takes,
// which job it goes with, its lines in --help and how its value is taken.
// The parser, --help and the test of the manual pages all read it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "model/run_options.hpp"
#include "text/expected.hpp"

namespace pcb {

// What the options given so far make of a run.
struct OptionValues {
  RunOptions Options;
  ImportOptions Import;  // becomes Options.Import with --import
  bool Help = false;
  bool Version = false;
};

// Which job an option goes with.
enum class OptionJob {
  Any,             // every run
  Import,          // only with --import
  ImportRequired,  // only with --import, and --import needs it
};

struct CommandOption {
  std::string_view Name;   // without "--"
  std::string_view Value;  // what it takes, as --help shows it; empty: nothing
  OptionJob Job = OptionJob::Any;
  // Only a machine whose job opens with a control program name and a table
  // circle takes it.
  bool NamedJobOnly = false;
  // A plan (--plan) writes the files of every job itself: not with it.
  bool NotWithPlan = false;
  // Its lines in --help (UTF-8), "\n" between them, behind the option in
  // the 29th column; for a machine with a named job NamedHelp when it is
  // not empty.
  std::string_view Help;
  std::string_view NamedHelp;
  // Takes the option's value (the whole argument's value; `name` is the
  // option's name as given), or refuses a value it cannot use (one line,
  // UTF-8).
  Expected<void> (*Take)(std::string_view name, const std::string& value,
                         OptionValues& values) = nullptr;

  // Whether a machine whose job is named (or not, `named_job`) takes it.
  constexpr bool TakenBy(bool named_job) const { return named_job || !NamedJobOnly; }
};

// Every option, in the order --help lists them.
std::span<const CommandOption> CommandOptions();

// The option of that name, or null.
const CommandOption* FindCommandOption(std::string_view name);

// The value of --bottom-file that gives `form` ("negated-x").
std::string_view BottomFileValue(BottomRows form);

// The option's lines of --help, each ended by "\n" (UTF-8).
std::string OptionHelp(const CommandOption& option, bool named_job);

}  // namespace pcb
