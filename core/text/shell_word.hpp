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
// control character reaches the terminal.  An empty word is '', and one
// that starts with "=" is quoted too (zsh would take it for a program's
// path).
std::string ShellWord(const std::string& word);

// The program of a command (a name found on the search path or a path), as
// the first word of a command that runs it: its ShellWord, but where the
// shell would take that for something else, a path from the current
// directory ("./X=1/brel" for the path X=1/brel, which reads as an
// assignment) or, for a name, in single quotes ('time', a reserved word).
std::string ShellProgram(const std::string& program);

// The words as one command, the first a ShellProgram and the others
// ShellWords, on lines of at most `width` terminal columns where the words
// allow: a line is broken only between words, a line that goes on ends with
// " \\" and the next is indented by four blanks, as the shell joins them; a
// word too long for a line stands whole on a line of its own.  No line end
// after the last.
std::string ShellCommand(const std::vector<std::string>& words, std::size_t width);

}  // namespace pcb
