// The names of the temporaries that writing leaves for a moment beside what
// it writes: a file's new content, a directory's new content or its old one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pcb {

// The start of the name of every temporary that a write makes in the
// directory of what it writes: TemporaryPrefix and TemporaryLetters letters
// or digits (".pcb-q3ZrT0"), a name that fits wherever the written file's
// or directory's own name fits.  A run removes its temporaries whatever
// happens to the write, unless it is killed outright (SIGKILL, a power cut).
inline constexpr std::string_view TemporaryPrefix = ".pcb-";
inline constexpr std::size_t TemporaryLetters = 6;

// True when `name` (a file name, without its directory) has the form of a
// temporary: TemporaryPrefix and exactly TemporaryLetters ASCII letters or
// digits.  The form alone does not make an entry ours.
bool IsTemporaryName(std::string_view name);

// A new name of that form, its letters drawn at random.
std::string TemporaryName();

}  // namespace pcb
