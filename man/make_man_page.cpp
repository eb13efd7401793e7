// Writes the manual page of one machine from the page of every machine
// (man/planner.1.in), the machine's own pieces (NAME/NAME.man) and the option
// table:
//   make_man_page NAME VERSION PLANNER_PAGE PIECES OUTPUT
//
// Lines that begin with .\"@ are the build's and are not written:
//   .\"@ TEXT            a comment of the sources
//   .\"@option NAME      ... .\"@end: the entry of the option --NAME, kept
//                        when the machine takes the option; every option of
//                        the table has one entry
//   .\"@named            ... .\"@end: kept for a machine whose job opens with
//                        a control program name and a table circle
//   .\"@unnamed          ... .\"@end: kept for the other machines
//   .\"@piece NAME       ... .\"@end: in PIECES, the lines of a piece
// @NAME@ in a line stands for a value: a piece, or what the machine says
// (@name@, @title@ in capitals, @version@, @report@, @see-also@ the pages of
// the other machines).  A value of one line may stand inside a line, one of
// any number of lines only on a line of its own.  Pieces may use only the
// machine's own values.  A fault names the file and the line; then nothing
// is written.
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine.hpp"
#include "run/command_options.hpp"
#include "suite/machine_list.hpp"
#include "text/ascii_case.hpp"
#include "text/expected.hpp"

namespace pcb {
namespace {

// A text file of the sources, in lines without their ends.
struct Source {
  std::string File;
  std::vector<std::string> Lines;
};

Expected<Source> ReadSource(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fault{"cannot be read", file, 0};
  Source source{file, {}};
  for (std::string line; std::getline(in, line);) source.Lines.push_back(line);
  if (in.bad()) return Fault{"cannot be read", file, 0};
  return source;
}

// A line of the build's: ".\"@WORD ARGUMENT", or a comment (Word empty).
struct Directive {
  std::string Word;
  std::string Argument;
};

constexpr std::string_view BuildMark = ".\\\"@";

std::optional<Directive> DirectiveOf(std::string_view line) {
  if (!line.starts_with(BuildMark)) return std::nullopt;
  line.remove_prefix(BuildMark.size());
  if (line.empty() || line.front() == ' ') return Directive{};
  const std::size_t space = line.find(' ');
  if (space == std::string_view::npos) return Directive{std::string(line), {}};
  return Directive{std::string(line.substr(0, space)), std::string(line.substr(space + 1))};
}

// The lines a value stands for.
using Values = std::map<std::string, std::vector<std::string>, std::less<>>;

bool IsValueName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name)
    if (!(c >= 'a' && c <= 'z') && c != '-') return false;
  return true;
}

// The pieces of a machine: every line outside a piece is empty or a
// comment, and a piece holds no line of the build's but comments.
Expected<Values> ReadPieces(const Source& source) {
  Values pieces;
  std::vector<std::string>* piece = nullptr;
  int opened = 0;
  for (std::size_t i = 0; i < source.Lines.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    const auto fault = [&](std::string what) {
      return Fault{std::move(what), source.File, number};
    };
    const std::string& line = source.Lines[i];
    const std::optional<Directive> directive = DirectiveOf(line);
    if (directive && directive->Word.empty()) continue;
    if (piece != nullptr) {
      if (!directive)
        piece->push_back(line);
      else if (directive->Word == "end")
        piece = nullptr;
      else
        return fault("a line of the build's inside a piece");
    } else if (directive && directive->Word == "piece") {
      if (!IsValueName(directive->Argument)) return fault("not the name of a piece (a-z and -)");
      if (pieces.contains(directive->Argument))
        return fault("a second piece " + directive->Argument);
      piece = &pieces[directive->Argument];
      opened = number;
    } else if (!line.empty()) {
      return fault("a line outside every .\\\"@piece NAME ... .\\\"@end");
    }
  }
  if (piece != nullptr) return Fault{"a piece without its .\\\"@end", source.File, opened};
  return pieces;
}

// What the machine says of itself, as values.
Values OwnValues(const Machine& machine, const std::string& version) {
  std::vector<std::string> see_also;
  for (const ListedMachine& other : ListedMachines())
    if (other.Name != machine.Name())
      see_also.push_back(".BR " + std::string(other.Name) + " (1),");
  if (!see_also.empty()) see_also.back().pop_back();  // the comma of the last
  return {{"name", {machine.Name()}},
          {"title", {AsciiUpper(machine.Name())}},
          {"version", {version}},
          {"report", {machine.ReportFileName()}},
          {"see-also", see_also}};
}

// The page being written: the lines of the page source that are kept, with
// their values put in.
class PageWriter {
 public:
  PageWriter(const Machine& machine, const Values& own, const Values& pieces)
      : machine_(machine), own_(own), pieces_(pieces) {}

  Expected<std::string> Write(const Source& page) {
    for (std::size_t i = 0; i < page.Lines.size(); ++i) {
      const Fault place{{}, page.File, static_cast<int>(i) + 1};
      if (const std::optional<Directive> directive = DirectiveOf(page.Lines[i]))
        Take(*directive, place);
      else if (Kept())
        Put(page.Lines[i], place);
      if (!faults_.empty()) return faults_;
    }
    if (!blocks_.empty()) return Fault{"a block without its .\\\"@end", page.File, blocks_.back()};
    CheckOptions(page.File);
    CheckPieces();
    if (!faults_.empty()) return faults_;
    return text_;
  }

 private:
  bool Kept() const { return kept_.empty() || kept_.back(); }

  void Open(bool kept, const Fault& place) {
    kept_.push_back(Kept() && kept);
    blocks_.push_back(place.Line);
  }

  void Take(const Directive& directive, const Fault& place) {
    if (directive.Word.empty()) return;
    if (directive.Word == "named" || directive.Word == "unnamed") {
      Open(machine_.NamedJob() == (directive.Word == "named"), place);
    } else if (directive.Word == "option") {
      const CommandOption* option = FindCommandOption(directive.Argument);
      if (option == nullptr)
        return Fail("no option --" + directive.Argument + " in the option table", place);
      if (!entries_.insert(option->Name).second)
        return Fail("a second entry of --" + directive.Argument, place);
      Open(option->TakenBy(machine_.NamedJob()), place);
    } else if (directive.Word == "end") {
      if (blocks_.empty()) return Fail("an .\\\"@end without its block", place);
      kept_.pop_back();
      blocks_.pop_back();
    } else {
      Fail("not a line of the build: .\\\"@" + directive.Word, place);
    }
  }

  // The line, or the lines of the value it stands for alone.
  void Put(const std::string& line, const Fault& place) {
    if (line.size() > 2 && line.front() == '@' && line.back() == '@' &&
        IsValueName(std::string_view(line).substr(1, line.size() - 2))) {
      const std::vector<std::string>* lines = Find(line.substr(1, line.size() - 2), place);
      if (lines != nullptr)
        for (const std::string& piece_line : *lines)
          text_ += Inline(piece_line, own_, place) + "\n";
      return;
    }
    text_ += Inline(line, Everything(), place) + "\n";
  }

  // `line` with every @NAME@ of `values` put in, each of one line or none.
  std::string Inline(const std::string& line, const Values& values, const Fault& place) {
    std::string out;
    std::size_t at = 0;
    for (std::size_t open; (open = line.find('@', at)) != std::string::npos;) {
      const std::size_t close = line.find('@', open + 1);
      const std::string_view name = std::string_view(line).substr(
          open + 1, close == std::string::npos ? 0 : close - open - 1);
      if (close == std::string::npos || !IsValueName(name)) {
        out += line.substr(at, open + 1 - at);
        at = open + 1;
        continue;
      }
      out += line.substr(at, open - at);
      at = close + 1;
      const auto value = values.find(name);
      if (value == values.end()) {
        Fail("no value @" + std::string(name) + "@ here", place);
      } else if (value->second.size() > 1) {
        Fail("@" + std::string(name) + "@ is more than one line: on a line of its own", place);
      } else {
        used_.insert(std::string(name));
        if (!value->second.empty()) out += value->second.front();
      }
    }
    return out + line.substr(at);
  }

  const std::vector<std::string>* Find(const std::string& name, const Fault& place) {
    const auto own = own_.find(name);
    if (own != own_.end()) return &own->second;
    const auto piece = pieces_.find(name);
    if (piece == pieces_.end()) {
      Fail("no piece " + name + " of " + machine_.Name(), place);
      return nullptr;
    }
    used_.insert(name);
    return &piece->second;
  }

  Values Everything() const {
    Values values = pieces_;
    for (const auto& [name, lines] : own_) values[name] = lines;
    return values;
  }

  void CheckOptions(const std::string& file) {
    for (const CommandOption& option : CommandOptions())
      if (!entries_.contains(option.Name))
        faults_.push_back({"no entry .\\\"@option " + std::string(option.Name), file, 0});
  }

  // A piece that no kept line uses is a piece misnamed or left over.
  void CheckPieces() {
    for (const auto& [name, lines] : pieces_) {
      if (own_.contains(name))
        faults_.push_back(Failure("the piece " + name + " of " + machine_.Name() +
                                  " is a value of the build's own"));
      else if (!used_.contains(name))
        faults_.push_back(Failure("the piece " + name + " of " + machine_.Name() +
                                  " is used nowhere on its page"));
    }
  }

  void Fail(std::string what, const Fault& place) {
    faults_.push_back({std::move(what), place.File, place.Line});
  }

  const Machine& machine_;
  const Values& own_;
  const Values& pieces_;
  std::string text_;
  std::vector<bool> kept_;
  std::vector<int> blocks_;  // the line that opened each
  std::set<std::string_view> entries_;
  std::set<std::string> used_;
  std::vector<Fault> faults_;
};

Expected<std::string> MachinePage(const std::string& name, const std::string& version,
                                  const std::string& page_file, const std::string& pieces_file) {
  const ListedMachine* listed = FindListedMachine(name);
  if (listed == nullptr) return Failure("no machine " + name + " in machines.txt");
  const std::unique_ptr<Machine> machine = listed->Make();
  if (machine->Name() != name)
    return Failure("machines.txt lists " + name + ", whose MachineData names it " +
                   machine->Name());
  const Expected<Source> page = ReadSource(page_file);
  if (!page) return page.Faults();
  const Expected<Source> pieces_source = ReadSource(pieces_file);
  if (!pieces_source) return pieces_source.Faults();
  const Expected<Values> pieces = ReadPieces(*pieces_source);
  if (!pieces) return pieces.Faults();
  const Values own = OwnValues(*machine, version);
  return PageWriter(*machine, own, *pieces).Write(*page);
}

Expected<void> WriteFile(const std::string& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) return Fault{"cannot be written", file, 0};
  return {};
}

}  // namespace
}  // namespace pcb

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: make_man_page NAME VERSION PLANNER_PAGE PIECES OUTPUT\n";
    return 2;
  }
  const pcb::Expected<std::string> page = pcb::MachinePage(argv[1], argv[2], argv[3], argv[4]);
  const pcb::Expected<void> written =
      page ? pcb::WriteFile(argv[5], *page) : pcb::Expected<void>(page.Faults());
  for (const std::string& message : written.Messages())
    std::cerr << "make_man_page: " << message << '\n';
  return written ? 0 : 1;
}
