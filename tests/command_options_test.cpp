// The option table against what is written of the options elsewhere: every
// option of a machine in its --help and in its manual page's ПАРАМЕТРЫ
// section, and no other option there.
#include "run/command_options.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "run/command_line.hpp"
#include "run_harness.hpp"
#include "suite/machine_list.hpp"
#include "text/cp866.hpp"

namespace pcb {
namespace {

// The options a machine takes, as the table has them.
std::set<std::string> TableOptions(const Machine& machine) {
  std::set<std::string> names;
  for (const CommandOption& option : CommandOptions())
    if (option.TakenBy(machine.NamedJob())) names.insert(std::string(option.Name));
  return names;
}

// The options that a manual page's ПАРАМЕТРЫ section describes: the items
// ".TP" followed by ".B \-\-name", ".BI \-\-name …" or ".BR \-\-name …".
std::set<std::string> ManualOptions(const std::string& page) {
  const std::size_t start = page.find("\n.SH ПАРАМЕТРЫ\n");
  const std::size_t end = page.find("\n.SH ", start + 1);
  const std::string section = page.substr(start, end - start);
  std::set<std::string> names;
  const std::regex item(R"(\n\.TP\n\.B[IR]? \\-\\-((?:[a-z]|\\-)+))");
  for (std::sregex_iterator it(section.begin(), section.end(), item), last; it != last; ++it)
    names.insert(std::regex_replace((*it)[1].str(), std::regex(R"(\\-)"), "-"));
  return names;
}

TEST(CommandOptions, TheManualPageOfEveryMachineDescribesExactlyItsOptions) {
  for (const ListedMachine& listed : ListedMachines()) {
    SCOPED_TRACE(std::string(listed.Name));
    const auto page =
        testing::ReadWholeFile(std::string(PCB_MAN_DIR) + "/" + std::string(listed.Name) + ".1");
    ASSERT_TRUE(page);
    EXPECT_EQ(ManualOptions(*page), TableOptions(*listed.Make()));
  }
}

TEST(CommandOptions, HelpListsEveryOptionOfTheMachineOnItsOwnLine) {
  for (const ListedMachine& tested : ListedMachines()) {
    SCOPED_TRACE(std::string(tested.Name));
    const std::unique_ptr<Machine> machine = tested.Make();
    const std::string help = Cp866ToUtf8(HelpText(*machine));
    std::set<std::string> listed;
    const std::regex line(R"(\n  --([a-z-]+)[ \n])");
    for (std::sregex_iterator it(help.begin(), help.end(), line), last; it != last; ++it)
      listed.insert((*it)[1].str());
    EXPECT_EQ(listed, TableOptions(*machine));
  }
}

// The help lines stay within the console's 80 columns, also for the
// longest option.
TEST(CommandOptions, HelpLinesFitTheConsole) {
  for (const CommandOption& option : CommandOptions())
    for (const bool named : {false, true}) {
      const std::string help = Cp(OptionHelp(option, named));
      std::size_t begin = 0;
      for (std::size_t end; (end = help.find('\n', begin)) != std::string::npos; begin = end + 1)
        EXPECT_LT(end - begin, 80u) << option.Name;
    }
}

}  // namespace
}  // namespace pcb
