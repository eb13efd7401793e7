// Every machine of the suite, as machines.txt lists them: for what goes over
// all of them (the tests, the fuzz targets, the manual pages).
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "machine/machine.hpp"

namespace pcb {

// One machine of the list: its name (its folder, its program, and the Name
// of its MachineData) and a way to make it.
struct ListedMachine {
  std::string_view Name;
  std::unique_ptr<Machine> (*Make)() = nullptr;
};

// Every machine, in the order of machines.txt.
std::span<const ListedMachine> ListedMachines();

// The machine of that name, or null.
const ListedMachine* FindListedMachine(std::string_view name);

}  // namespace pcb
