// Words of a command printed for the user: plain, in single quotes, or in
// the escapes of $'...' where the console could not show them as they are.
#include "text/shell_word.hpp"

#include <array>

#include "text/columns.hpp"
#include "text/cp866.hpp"
#include "text/utf8.hpp"

namespace pcb {

namespace {

// True when the shell takes the character literally outside quotes.
bool Literal(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("._-+,=:@%/").find(c) != std::string_view::npos;
}

// A character of the word that the console cannot show as it is: a control
// character, a byte that is not UTF-8, or one that code page 866 has not.
bool Unshowable(std::string_view word, std::size_t at, std::size_t length) {
  if (length == 0) return true;
  const auto c = static_cast<unsigned char>(word[at]);
  if (c < 0x20 || c == 0x7F) return true;
  return length > 1 && Utf8ToCp866(word.substr(at, length)) == "?";
}

// The word in the escapes of $'...': \xHH for a byte, \uHHHH or
// \UHHHHHHHH for a character the console cannot show.
std::string Escaped(std::string_view word) {
  static constexpr char Hex[] = "0123456789abcdef";
  std::string escaped = "$'";
  for (std::size_t at = 0; at < word.size();) {
    const std::size_t length = Utf8Length(word, at);
    if (!Unshowable(word, at, length)) {
      const char c = word[at];
      if (c == '\'' || c == '\\') escaped += '\\';
      escaped.append(word.substr(at, length));
      at += length;
      continue;
    }
    if (length <= 1) {
      const auto byte = static_cast<unsigned char>(word[at]);
      escaped += std::string("\\x") + Hex[byte >> 4] + Hex[byte & 15];
      ++at;
      continue;
    }
    char32_t code = static_cast<unsigned char>(word[at]) & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
      code = (code << 6) | (static_cast<unsigned char>(word[at + k]) & 0x3F);
    const int digits = code > 0xFFFF ? 8 : 4;
    escaped += digits == 8 ? "\\U" : "\\u";
    for (int d = digits - 1; d >= 0; --d) escaped += Hex[(code >> (4 * d)) & 15];
    at += length;
  }
  return escaped + "'";
}

// The words that the shell takes as its own at the start of a command
// (bash's reserved words that are letters only: the others are quoted
// anyway).
constexpr std::array<std::string_view, 17> ReservedWords = {
    "case", "coproc", "do",     "done", "elif", "else",  "esac",  "fi",      "for",
    "if",   "in",     "select", "then", "time", "until", "while", "function"};

// True when the plain word at the start of a command would not run a
// program: an assignment ("X=1/brel"), a reserved word, a job ("%1").
bool NotAProgram(std::string_view word) {
  for (const std::string_view reserved : ReservedWords)
    if (word == reserved) return true;
  if (word.front() == '%') return true;
  const std::size_t equals = word.find('=');
  if (equals == std::string_view::npos || equals == 0) return false;
  const std::string_view name = word.substr(0, equals);
  if (name.front() >= '0' && name.front() <= '9') return false;
  for (const char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

}  // namespace

std::string ShellProgram(const std::string& program) {
  const std::string word = ShellWord(program);
  if (word != program || !NotAProgram(word)) return word;
  // A path from here runs the same program; a name is looked up as it is
  // when quoted.
  if (program.find('/') != std::string::npos) return "./" + program;
  return "'" + program + "'";
}

std::string ShellWord(const std::string& word) {
  bool plain = !word.empty() && word.front() != '=';
  bool showable = true;
  for (std::size_t at = 0; at < word.size();) {
    const std::size_t length = Utf8Length(word, at);
    plain = plain && Literal(word[at]);
    showable = showable && !Unshowable(word, at, length);
    at += length == 0 ? 1 : length;
  }
  if (plain) return word;
  if (!showable) return Escaped(word);
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ShellCommand(const std::vector<std::string>& words, std::size_t width) {
  std::string command, line;
  for (const std::string& word : words) {
    const std::string quoted =
        command.empty() && line.empty() ? ShellProgram(word) : ShellWord(word);
    if (!line.empty() && Columns(line) + 1 + Columns(quoted) + 2 > width) {
      command += line + " \\\n";
      line = "   ";
    }
    line += (line.empty() ? "" : " ") + quoted;
  }
  return command + line;
}

}  // namespace pcb
