// The small platform layer the planning run talks to: the text console, the
// graphics screen and the start of an outside program, one header each.
#pragma once

#include "console.hpp"
#include "cp866.hpp"
#include "graphics_screen.hpp"
#include "program_starter.hpp"
