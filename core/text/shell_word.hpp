// A word of a command that the programs print for the user to run: quoted
// for the shell so that it runs as printed and shows harmlessly.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pcb {

// A word for the shell: as it is when it holds only ASCII letters, digits
// and "._-+,=:@%/"; in single quotes when the console (code page 866) can
// show it as it is; otherwise in the escapes of $'...' (bash, zsh, ksh):
// \xHH for a control character or a byte that is not UTF-8, \uHHHH or
// \UHHHHHHHH for a character that code page 866 has not, so that no
// control character reaches the terminal.  An empty word is ''.
std::string ShellWord(const std::string& word);

// The words as one command, each a ShellWord, on lines of at most `width`
// characters where the words allow: a line that goes on ends with " \\"
// and the next is indented by four blanks, as the shell joins them.  No
// line end after the last.
std::string ShellCommand(const std::vector<std::string>& words, std::size_t width);

}  // namespace pcb
