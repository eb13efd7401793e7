// The option table: each option with its value, its job, its help lines and
// the function that takes its value into the run's options.
#include "run/command_options.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "model/job.hpp"
#include "model/route_order.hpp"
#include "text/console_limits.hpp"
#include "text/cp866.hpp"
#include "text/numbers.hpp"
#include "text/shown_text.hpp"

namespace pcb {

namespace {

// A value refused, with why: "--route «fast»: нужно greedy или shortest".
Fault RefusedValue(std::string_view name, std::string_view value, std::string_view why) {
  return Failure("--" + std::string(name) + " «" + Shown(value, ShownArgument) +
                 "»: " + std::string(why));
}

// A file name: any text but an empty one.
template <class Into>
Expected<void> TakeFile(std::string_view name, const std::string& value, Into& into) {
  if (value.empty()) return Failure("у параметра --" + std::string(name) + " пустое имя файла");
  into = value;
  return {};
}

// "X,Y": two reals written as a typed answer is.
Expected<void> TakePair(std::string_view name, const std::string& value, double& x, double& y) {
  const std::size_t comma = value.find(',');
  const std::optional<double> first = comma == std::string::npos
                                          ? std::nullopt
                                          : ParseReal(std::string_view(value).substr(0, comma));
  const std::optional<double> second = comma == std::string::npos
                                           ? std::nullopt
                                           : ParseReal(std::string_view(value).substr(comma + 1));
  if (!first || !second)
    return RefusedValue(name, value, "нужны два числа через запятую, например 10,20");
  std::tie(x, y) = std::make_pair(*first, *second);
  return {};
}

// One of the words `words`, each giving its value.
template <class T, std::size_t N>
Expected<void> TakeChoice(std::string_view name, const std::string& value,
                          const std::array<std::pair<std::string_view, T>, N>& words, T& into,
                          std::string_view why) {
  for (const auto& [word, meaning] : words)
    if (value == word) {
      into = meaning;
      return {};
    }
  return RefusedValue(name, value, why);
}

Expected<void> TakeProgramName(std::string_view name, const std::string& value,
                               OptionValues& values) {
  // The name as a typed line would give it: one line of at most the line
  // input's characters.
  // Its control characters (which would reach the console and the
  // control program) as "?".
  const std::string cp866 = Utf8ToCp866(Shown(value, ShownWhole));
  if (value.find_first_of("\r\n") != std::string::npos)
    return RefusedValue(name, value, "имя должно быть одной строкой");
  if (cp866.size() > MaxInputLine)
    return RefusedValue(name, value, "имя длиннее " + std::to_string(MaxInputLine) + " знаков");
  values.Import.ProgramName = cp866;
  return {};
}

// "CxR": two whole numbers 1..99, the copies along X and along Y.
Expected<void> TakePanel(std::string_view name, const std::string& value, OptionValues& values) {
  const std::size_t by = value.find_first_of("xX");
  const std::optional<int> columns =
      by == std::string::npos ? std::nullopt : ParseInteger(std::string_view(value).substr(0, by));
  const std::optional<int> rows =
      by == std::string::npos ? std::nullopt : ParseInteger(std::string_view(value).substr(by + 1));
  const auto whole = [](const std::optional<int>& n, std::string_view text) {
    return n && *n >= 1 && *n <= 99 && !text.empty() && text.front() >= '0' && text.front() <= '9';
  };
  if (by == std::string::npos || !whole(columns, std::string_view(value).substr(0, by)) ||
      !whole(rows, std::string_view(value).substr(by + 1)))
    return RefusedValue(name, value, "нужно CxR, целые C и R от 1 до 99, например 2x3");
  PanelOptions& panel = values.Import.Panel ? *values.Import.Panel : values.Import.Panel.emplace();
  panel.Columns = *columns;
  panel.Rows = *rows;
  return {};
}

Expected<void> TakePitch(std::string_view name, const std::string& value, OptionValues& values) {
  PanelOptions& panel = values.Import.Panel ? *values.Import.Panel : values.Import.Panel.emplace();
  return TakePair(name, value, panel.PitchX, panel.PitchY);
}

// "N[,N…]": the numbers of the copies of a panel that are left out, whole
// numbers from 1, kept ascending and each once; whether the panel has them
// is checked once the command line is read.
Expected<void> TakeSkippedCopies(std::string_view name, const std::string& value,
                                 OptionValues& values) {
  std::vector<int> copies;
  std::string_view rest = value;
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view number = rest.substr(0, comma);
    const std::optional<int> copy = ParseInteger(number);
    if (!copy || *copy < 1 || number.front() < '0' || number.front() > '9')
      return RefusedValue(name, value, "нужны номера копий панели через запятую, например 2,5");
    copies.push_back(*copy);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  std::sort(copies.begin(), copies.end());
  copies.erase(std::unique(copies.begin(), copies.end()), copies.end());
  values.Import.SkippedCopies = std::move(copies);
  return {};
}

Expected<void> TakeBoardSize(std::string_view name, const std::string& value,
                             OptionValues& values) {
  double width = 0, height = 0;
  if (Expected<void> pair = TakePair(name, value, width, height); !pair) return pair;
  if (!(width > 0) || !(height > 0))
    return RefusedValue(name, value, "нужны два числа больше 0 через запятую, например 100,80");
  values.Import.BoardSize = std::make_pair(width, height);
  return {};
}

Expected<void> TakeTableCircle(std::string_view name, const std::string& value,
                               OptionValues& values) {
  const std::optional<double> circle = ParseReal(value);
  if (!circle || !AcceptTableCircle(*circle))
    return RefusedValue(name, value, "нужно число больше 0 и не больше 4");
  values.Import.TableCircle = *circle;
  return {};
}

constexpr std::array<std::pair<std::string_view, ProgramFormat>, 2> Formats{
    {{"dos", ProgramFormat::Dos}, {"unix", ProgramFormat::Unix}}};
constexpr std::array<std::pair<std::string_view, RouteChoice>, 2> Routes{
    {{"greedy", RouteChoice::Greedy}, {"shortest", RouteChoice::Shortest}}};
constexpr std::array<std::pair<std::string_view, BoardSide>, 2> Sides{
    {{"top", BoardSide::Top}, {"bottom", BoardSide::Bottom}}};
constexpr std::array<std::pair<std::string_view, BottomRows>, 3> BottomForms{
    {{"top-view", BottomRows::TopView},
     {"negated-x", BottomRows::NegatedX},
     {"bottom-view", BottomRows::BottomView}}};
constexpr std::array<std::pair<std::string_view, int>, 4> Turns{
    {{"0", 0}, {"90", 90}, {"180", 180}, {"270", 270}}};

using V = OptionValues;
using S = std::string_view;
using T = const std::string&;

constexpr CommandOption Table[] = {
    {"help", "", OptionJob::Any, false, false, "эта справка", "",
     [](S, T, V& v) -> Expected<void> {
       v.Help = true;
       return {};
     }},
    {"version", "", OptionJob::Any, false, false, "версия программы", "",
     [](S, T, V& v) -> Expected<void> {
       v.Version = true;
       return {};
     }},
    {"program", "ФАЙЛ", OptionJob::Any, false, true, "записать управляющую программу в ФАЙЛ", "",
     [](S n, T value, V& v) { return TakeFile(n, value, v.Options.ProgramFile); }},
    {"program-format", "dos|unix", OptionJob::Any, false, false,
     "dos (по умолчанию): кодовая страница 866 и\n"
     "CR LF; unix: UTF-8 и LF",
     "",
     [](S n, T value, V& v) {
       return TakeChoice(n, value, Formats, v.Options.Format, "нужно dos или unix");
     }},
    {"save-job", "ФАЙЛ", OptionJob::Any, false, true,
     "сохранить задание после исправлений как файл\n"
     "ответов, каждое число с пометкой вопроса;\n"
     "поданный на стандартный ввод или --job, он\n"
     "даёт то же задание",
     "", [](S n, T value, V& v) { return TakeFile(n, value, v.Options.SaveJobFile); }},
    {"job", "ФАЙЛ", OptionJob::Any, false, false,
     "ответы из ФАЙЛА вместо консоли: ответ не на\n"
     "свой вопрос или негодный ответ завершает\n"
     "работу до запуска (код 2)",
     "", [](S n, T value, V& v) { return TakeFile(n, value, v.Options.JobFile); }},
    {"route", "greedy|shortest", OptionJob::Any, false, false,
     "greedy (по умолчанию): ближайший сосед от\n"
     "начала поля; shortest: кратчайший обход от\n"
     "базового отверстия и обратно",
     "",
     [](S n, T value, V& v) {
       return TakeChoice(n, value, Routes, v.Options.Route, "нужно greedy или shortest");
     }},
    {"picture", "ФАЙЛ.svg", OptionJob::Any, false, true, "нарисовать маршрут в файл SVG", "",
     [](S n, T value, V& v) { return TakeFile(n, value, v.Options.PictureFile); }},
    {"import", "ПОЗИЦИИ", OptionJob::Any, false, false,
     "взять задание из файла позиций САПР (KiCad\n"
     ".pos или CSV) вместо вопросов",
     "", [](S n, T value, V& v) { return TakeFile(n, value, v.Import.PositionsFile); }},
    {"parts", "ДЕТАЛИ", OptionJob::ImportRequired, false, false,
     "с --import (обязательно): таблица деталей\n"
     "автомата (CSV); строка берёт деталь, когда\n"
     "совпадают все её непустые поля Ref, Package,\n"
     "Val",
     "", [](S n, T value, V& v) { return TakeFile(n, value, v.Import.PartsFile); }},
    {"base-hole", "X,Y", OptionJob::ImportRequired, false, false,
     "с --import (обязательно): базовое отверстие", "",
     [](S n, T value, V& v) { return TakePair(n, value, v.Import.BaseHoleX, v.Import.BaseHoleY); }},
    {"offset", "DX,DY", OptionJob::Import, false, false, "с --import: сдвиг координат (0,0)", "",
     [](S n, T value, V& v) { return TakePair(n, value, v.Import.OffsetX, v.Import.OffsetY); }},
    {"side", "top|bottom", OptionJob::Import, false, false,
     "с --import: сторона платы (top); для bottom\n"
     "плата перевёрнута вокруг оси Y",
     "",
     [](S n, T value, V& v) {
       return TakeChoice(n, value, Sides, v.Import.Side, "нужно top или bottom");
     }},
    {"bottom-file", "top-view|negated-x|bottom-view", OptionJob::Import, false, false,
     "нижняя сторона в файле:\n"
     "top-view (по умолчанию): вид сверху;\n"
     "negated-x: X со знаком минус (KiCad,\n"
     "\"negative X\"), углы как сверху;\n"
     "bottom-view: вид снизу, X со знаком минус и\n"
     "углы против часовой стрелки снизу",
     "",
     [](S n, T value, V& v) {
       return TakeChoice(n, value, BottomForms, v.Import.Bottom,
                         "нужно top-view, negated-x или bottom-view");
     }},
    {"rotate", "0|90|180|270", OptionJob::Import, false, false,
     "с --import: плата повёрнута на столе против\n"
     "часовой стрелки (0)",
     "",
     [](S n, T value, V& v) {
       return TakeChoice(n, value, Turns, v.Import.Rotate, "нужно 0, 90, 180 или 270");
     }},
    {"panel", "CxR", OptionJob::Import, false, false,
     "с --import и --pitch: панель из C копий\n"
     "платы по X и R копий по Y (1..99); детали\n"
     "копии N названы ОБОЗНАЧЕНИЕ.N",
     "", TakePanel},
    {"pitch", "PX,PY", OptionJob::Import, false, false,
     "с --panel: шаг копий панели по X и по Y, мм", "", TakePitch},
    {"skip-copies", "N[,N...]", OptionJob::Import, false, false,
     "с --panel: копии N не собирать (брак на\n"
     "панели); номера копий остаются прежними",
     "", TakeSkippedCopies},
    {"board-size", "W,H", OptionJob::Import, false, false,
     "с --panel: размер платы по X и по Y, мм: шаг\n"
     "копий не меньше него",
     "", TakeBoardSize},
    {"plan", "КАТАЛОГ", OptionJob::Any, false, false,
     "с --import: вся плата заданиями не больше чем\n"
     "по 20 элементов с кратчайшими маршрутами; в\n"
     "КАТАЛОГ (не текущий и не каталог над ним)\n"
     "пишутся ИМЯ-N.job, .prg, .svg, .bmp и лист\n"
     "наладки ИМЯ-N-setup.txt каждого задания,\n"
     "обзор ИМЯ-plan.svg и лист наладки платы\n"
     "ИМЯ-setup.txt, где ИМЯ - имя файла позиций\n"
     "без расширения; без диалога и экрана",
     "с --import: вся плата заданиями не больше чем\n"
     "по 20 элементов с кратчайшими маршрутами; в\n"
     "КАТАЛОГ (не текущий и не каталог над ним)\n"
     "пишутся ИМЯ-N.job, .prg, .svg, .bmp и лист\n"
     "наладки ИМЯ-N-setup.txt каждого задания,\n"
     "обзор ИМЯ-plan.svg и лист наладки платы\n"
     "ИМЯ-setup.txt, где ИМЯ - --name, а имя\n"
     "программы задания N - ИМЯ и N; без диалога и\n"
     "экрана",
     [](S n, T value, V& v) { return TakeFile(n, value, v.Options.PlanDirectory); }},
    {"name", "ТЕКСТ", OptionJob::ImportRequired, true, false,
     "с --import (обязательно): имя программы", "", TakeProgramName},
    {"table-circle", "N", OptionJob::ImportRequired, true, false,
     "с --import (обязательно): номер окружности\n"
     "стола, 0 < N <= 4",
     "", TakeTableCircle},
    {"no-history", "", OptionJob::Any, false, false, "не читать и не пополнять историю ответов", "",
     [](S, T, V& v) -> Expected<void> {
       v.Options.KeepHistory = false;
       return {};
     }},
};

// Where the help lines of every option begin.
constexpr std::size_t HelpColumn = 29;

}  // namespace

std::span<const CommandOption> CommandOptions() { return Table; }

const CommandOption* FindCommandOption(std::string_view name) {
  for (const CommandOption& option : Table)
    if (option.Name == name) return &option;
  return nullptr;
}

std::string_view BottomFileValue(BottomRows form) {
  for (const auto& [value, meaning] : BottomForms)
    if (meaning == form) return value;
  return {};
}

std::string OptionHelp(const CommandOption& option, bool named_job) {
  std::string head = "  --";  // appended: GCC 12's -O3 warns of a literal before a temporary
  head += option.Name;
  if (!option.Value.empty()) {
    head += ' ';
    head += option.Value;
  }
  const std::size_t shown = Cp(head).size();
  head += std::string(shown + 2 > HelpColumn ? 2 : HelpColumn - shown, ' ');
  std::string_view help = named_job && !option.NamedHelp.empty() ? option.NamedHelp : option.Help;
  std::string text;
  for (bool first = true;; first = false) {
    const std::size_t end = help.find('\n');
    text += (first ? head : std::string(HelpColumn, ' ')) + std::string(help.substr(0, end)) + "\n";
    if (end == std::string_view::npos) return text;
    help.remove_prefix(end + 1);
  }
}

}  // namespace pcb
