// The list of machines: each made under its own name, found by it, and the
// texts that follow from its data, as the screen shows them.
#include "suite/machine_list.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace pcb {
namespace {

TEST(MachineList, EveryMachineIsMadeUnderItsNameAndFoundByIt) {
  std::set<std::string_view> names;
  for (const ListedMachine& listed : ListedMachines()) {
    SCOPED_TRACE(std::string(listed.Name));
    EXPECT_TRUE(names.insert(listed.Name).second) << "listed twice";
    EXPECT_EQ(listed.Make()->Name(), listed.Name);
    EXPECT_EQ(FindListedMachine(listed.Name), &listed);
  }
  for (const char* other : {"", "BREL", "brel ", "rk.com"})
    EXPECT_EQ(FindListedMachine(other), nullptr) << other;
}

// The message drawn once the report is written names the report file (but
// for melkan's, which always named it in capitals).
TEST(MachineList, CompletionMessagesNameTheReport) {
  const std::map<std::string_view, std::string> messages = {
      {"brel", "report saved to file brel.bmp. Press Enter key to exit and enjoy... ;)"},
      {"vastor", "Report saved to file VASTOR.bmp. Press Enter key to exit and enjoy.... ;)"},
      {"melkan", "Report saved to file MELKAN.bmp. Press Enter key to exit and enjoy... ;)"},
  };
  for (const auto& [name, message] : messages) {
    const ListedMachine* listed = FindListedMachine(name);
    ASSERT_NE(listed, nullptr) << name;
    EXPECT_EQ(listed->Make()->CompletionMessage(), message);
  }
}

}  // namespace
}  // namespace pcb
