// The set-up sheets: the heading of the board and the job, the parts
// grouped by the machine's set-up columns with their counts, value and
// package and designators, the warnings of shared places, the totals.
#include "plan/setup_sheet.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "text/natural_order.hpp"
#include "text/numbers.hpp"
#include "text/shown_text.hpp"
#include "text/utf8.hpp"
#include "text/wrapped_text.hpp"

namespace pcb {

namespace {

constexpr std::size_t Width = 80;
constexpr std::size_t Indent = 4;

// A column's value for sorting: whether it applies, and the values.
using GroupKey = std::vector<std::pair<bool, double>>;

bool Applies(const SetupColumn& column, const Element& e) {
  return column.Applies == nullptr || column.Applies(e);
}

std::string Number(double v, int decimals) { return FormatFixed(v, 0, decimals, false); }

// The word of a whole value 0..3, if the column has one.
std::string_view WordOf(const SetupColumn& column, double v) {
  if (!(v >= 0 && v <= 3) || v != std::floor(v)) return {};
  return column.Words[static_cast<std::size_t>(v)];
}

std::string ColumnText(const SetupColumn& column, const Element& e) {
  const double v = e.*column.Field;
  if (const std::string_view word = WordOf(column, v); !word.empty()) return std::string(word);
  // A range of one place is that place.
  if (column.Last != nullptr && e.*column.Last == v && !column.Place.empty())
    return std::string(column.Place) + " " + Number(v, column.Decimals);
  std::string text = std::string(column.Title) + " " + Number(v, column.Decimals);
  if (column.Last != nullptr) text += "–" + Number(e.*column.Last, column.Decimals);
  return text;
}

GroupKey KeyOf(std::span<const SetupColumn> columns, const Element& e) {
  GroupKey key;
  for (const SetupColumn& column : columns) {
    const bool applies = Applies(column, e);
    key.emplace_back(applies, applies ? e.*column.Field : 0);
    if (column.Last != nullptr) key.emplace_back(applies, applies ? e.*column.Last : 0);
  }
  return key;
}

std::string GroupTitle(std::span<const SetupColumn> columns, const Element& e) {
  std::string title;
  for (const SetupColumn& column : columns)
    if (Applies(column, e)) title += (title.empty() ? "" : ", ") + ColumnText(column, e);
  return title.empty() ? "детали" : title;
}

std::string Count(std::size_t n) { return std::to_string(n) + " шт."; }

// A line of the sheet within its width: the one place where the sheet's
// texts are measured.  A word longer than a line is broken over lines.
std::string Wrapped(const std::string& line, std::size_t indent = Indent) {
  return pcb::Wrapped(line, Width, indent, LongWords::Broken);
}

// A text of outside origin in the sheet: on one line, whole.
std::string Outside(const std::string& text) { return Shown(text, ShownWhole); }

std::string SideText(const SheetBoard& board) {
  if (board.Side == BoardSide::Top) return "верхняя";
  return "нижняя (плата перевёрнута вокруг оси Y: левый край стал правым)";
}

std::string Heading(const SheetBoard& board) {
  std::string text;
  text += Wrapped("Плата: " + Outside(board.Name) + " (" + Outside(board.PositionsFile) + ")");
  text += "Машина: " + board.Machine + "\n";
  text +=
      Wrapped("Сторона: " + SideText(board) + ", поворот платы: " + std::to_string(board.Rotate) +
              " (--rotate " + std::to_string(board.Rotate) + ")");
  text += "Базовое отверстие: X " + ShownLength(board.BaseHoleX) + ", Y " +
          ShownLength(board.BaseHoleY) + " (в координатах поля)\n";
  text += "Сдвиг платы: --offset " + ShownLength(board.OffsetX) + "," + ShownLength(board.OffsetY) +
          "\n";
  if (board.Panel) {
    text += "Панель: " + std::to_string(board.Panel->Columns) + " x " +
            std::to_string(board.Panel->Rows) + ", " + std::to_string(board.Panel->Copies()) + " " +
            std::string(CountWord(static_cast<std::size_t>(board.Panel->Copies()), "копия", "копии",
                                  "копий")) +
            ", шаг " + ShownLength(board.Panel->PitchX) + " x " + ShownLength(board.Panel->PitchY) +
            " мм\n";
    if (!board.SkippedCopies.empty())
      text += Wrapped("Брак: " + SkippedCopiesText(board.SkippedCopies));
  }
  return text;
}

// The parts of one kind (value and package) of a group: their designators
// in natural order.
struct Kind {
  std::string Name;  // "value package", whole
  std::vector<std::string> Designators;
};

// The parts of one group, by value and package, the kinds in the natural
// order of their first designators.
struct Group {
  std::string Title;
  std::vector<Kind> Kinds;
  std::size_t Count = 0;
};

// The job's parts in their groups, in ascending order of the groups.
std::vector<Group> Grouped(std::span<const SetupColumn> columns,
                           const std::vector<SheetPart>& parts) {
  std::map<GroupKey, Group> groups;
  for (const SheetPart& part : parts) {
    Group& group = groups[KeyOf(columns, part.Element)];
    group.Title = GroupTitle(columns, part.Element);
    ++group.Count;
    std::string name = Outside(part.Value);
    if (!part.Package.empty()) {
      if (!name.empty()) name += ' ';
      name += Outside(part.Package);
    }
    auto found = std::find_if(group.Kinds.begin(), group.Kinds.end(),
                              [&](const Kind& k) { return k.Name == name; });
    if (found == group.Kinds.end()) found = group.Kinds.insert(found, {name, {}});
    found->Designators.push_back(Outside(part.Designator));
  }
  std::vector<Group> ordered;
  for (auto& [key, group] : groups) {
    for (Kind& kind : group.Kinds)
      std::sort(kind.Designators.begin(), kind.Designators.end(), NaturalLess);
    std::sort(group.Kinds.begin(), group.Kinds.end(), [](const Kind& a, const Kind& b) {
      return NaturalLess(a.Designators.front(), b.Designators.front());
    });
    ordered.push_back(std::move(group));
  }
  return ordered;
}

// Two different parts at one place of a column that takes one kind each.
std::vector<std::string> SharedPlaces(std::span<const SetupColumn> columns,
                                      const std::vector<SheetPart>& parts) {
  std::vector<std::string> warnings;
  for (const SetupColumn& column : columns) {
    if (column.Place.empty()) continue;
    // The first part seen at each place, and the places already warned of.
    std::map<double, const SheetPart*> first;
    std::map<double, bool> warned;
    for (const SheetPart& part : parts) {
      if (!Applies(column, part.Element)) continue;
      double low = part.Element.*column.Field;
      double high = column.Last != nullptr ? part.Element.*column.Last : low;
      if (high < low) std::swap(low, high);
      if (!(high - low <= 1000)) high = low;  // a range of no sense names its ends only
      for (double place = low; place <= high; place += 1) {
        const auto [at, fresh] = first.emplace(place, &part);
        if (fresh || warned[place]) continue;
        const SheetPart& other = *at->second;
        if (other.Value == part.Value && other.Package == part.Package) continue;
        warned[place] = true;
        // Built by appending: GCC 12's -O3 takes a literal put in front of
        // a temporary for an overlapping copy (-Wrestrict).
        const auto name = [](const SheetPart& p) {
          std::string text = Outside(p.Value);
          if (!p.Package.empty()) {
            if (!text.empty()) text += ' ';
            text += Outside(p.Package);
          }
          text += " (";
          text += Outside(p.Designator);
          text += ')';
          return text;
        };
        std::string warning(column.Place);
        warning += ' ';
        warning += Number(place, column.Decimals);
        warning += ": разные детали ";
        warning += name(other);
        warning += " и ";
        warning += name(part);
        warnings.push_back(std::move(warning));
      }
    }
  }
  return warnings;
}

}  // namespace

SetupSheet JobSetupSheet(const SheetBoard& board, const SheetJob& job, int jobs) {
  SetupSheet sheet;
  std::string& text = sheet.Text;
  text +=
      "Лист наладки: задание " + std::to_string(job.Number) + " из " + std::to_string(jobs) + "\n";
  text += Heading(board);
  if (!job.ProgramName.empty()) text += Wrapped("Программа: " + Outside(job.ProgramName));
  if (!job.JobFile.empty()) text += Wrapped("Файл задания: " + Outside(job.JobFile));
  text += "Элементов: " + std::to_string(job.Parts.size()) + "\n\nЗагрузить:\n";
  for (const Group& group : Grouped(board.Columns, job.Parts)) {
    text += Wrapped(group.Title + ": " + Count(group.Count));
    for (const Kind& kind : group.Kinds) {
      std::string line = std::string(Indent, ' ') + (kind.Name.empty() ? "" : kind.Name + ":");
      for (const std::string& designator : kind.Designators) line += " " + designator;
      text += Wrapped(line, 2 * Indent);
    }
  }
  sheet.Warnings = SharedPlaces(board.Columns, job.Parts);
  if (!sheet.Warnings.empty()) {
    text += "\n";
    for (const std::string& warning : sheet.Warnings) text += Wrapped("Внимание: " + warning);
  }
  return sheet;
}

std::string BoardSetupSheet(const SheetBoard& board, const std::vector<SheetJob>& jobs) {
  std::string text = Wrapped("Лист наладки платы " + Outside(board.Name));
  text += Heading(board);
  std::vector<SheetPart> all;
  for (const SheetJob& job : jobs) all.insert(all.end(), job.Parts.begin(), job.Parts.end());
  text += "Заданий: " + std::to_string(jobs.size()) + ", элементов: " + std::to_string(all.size()) +
          "\n";
  if (board.Gap)
    text += Wrapped("Путь стола: " + Number(board.Gap->Travel, 0) + ", " + GapWords(*board.Gap));
  const auto totals = [&](const std::vector<SheetPart>& parts) {
    for (const Group& group : Grouped(board.Columns, parts)) {
      text +=
          Wrapped(std::string(Indent, ' ') + group.Title + ": " + Count(group.Count), 2 * Indent);
      for (const Kind& kind : group.Kinds)
        text += Wrapped(std::string(2 * Indent, ' ') +
                            (kind.Name.empty() ? "без названия" : kind.Name) + ": " +
                            Count(kind.Designators.size()),
                        3 * Indent);
    }
  };
  for (const SheetJob& job : jobs) {
    std::string line = "Задание " + std::to_string(job.Number);
    if (!job.ProgramName.empty()) line += " (" + Outside(job.ProgramName) + ")";
    text += "\n" + Wrapped(line + ", " + Count(job.Parts.size()) + ":");
    totals(job.Parts);
  }
  text += "\nВся плата, " + Count(all.size()) + ":\n";
  totals(all);
  return text;
}

}  // namespace pcb
