// The command line read option by option through the option table, the
// options that go only together checked, and the texts of --help and
// --version.
#include "run/command_line.hpp"

#include <string_view>

#include "machine/machine.hpp"
#include "model/route_order.hpp"
#include "run/command_options.hpp"
#include "text/cp866.hpp"
#include "text/shown_text.hpp"

namespace pcb {

namespace {

bool Given(const std::vector<std::string>& seen, std::string_view name) {
  for (const std::string& option : seen)
    if (option == name) return true;
  return false;
}

class Parser {
 public:
  explicit Parser(bool named_job) : named_job_(named_job) {}

  Expected<CommandLine> Parse(const std::vector<std::string>& arguments) {
    if (Expected<void> taken = TakeArguments(arguments); !taken) return taken.Faults();
    if (Expected<void> together = CheckTogether(); !together) return together.Faults();
    CommandLine result;
    result.Options = std::move(values_.Options);
    if (values_.Help)
      result.Action = CommandAction::Help;
    else if (values_.Version)
      result.Action = CommandAction::Version;
    return result;
  }

 private:
  // Every argument, up to the first that is refused.
  Expected<void> TakeArguments(const std::vector<std::string>& arguments) {
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      const std::string& argument = arguments[i];
      if (!options_ended && argument == "--") {
        options_ended = true;
        continue;
      }
      if (options_ended || argument.size() < 2 || argument[0] != '-')
        return Failure("лишний аргумент «" + Shown(argument, ShownArgument) + "»");
      if (argument.compare(0, 2, "--") != 0)
        return Failure("неизвестный параметр " + Shown(argument, ShownArgument));
      if (Expected<void> taken = TakeArgument(arguments, i); !taken) return taken;
    }
    return {};
  }

  // The option of arguments[i]: "--name", "--name=value", or "--name" with
  // its value in the next argument (then i moves on to that one).
  Expected<void> TakeArgument(const std::vector<std::string>& arguments, std::size_t& i) {
    const std::string& argument = arguments[i];
    const std::size_t equals = argument.find('=');
    const std::string name =
        argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    const CommandOption* option = FindCommandOption(name);
    if (option == nullptr || !option->TakenBy(named_job_))
      return Failure("неизвестный параметр --" + Shown(name, ShownArgument));
    if (option->Value.empty()) {
      if (equals != std::string::npos)
        return Failure("параметр --" + name + " не принимает значения");
      return option->Take(name, {}, values_);
    }
    std::string value;
    if (equals != std::string::npos)
      value = argument.substr(equals + 1);
    else if (i + 1 < arguments.size())
      value = arguments[++i];
    else
      return Failure("параметру --" + name + " не хватает значения");
    if (Seen(name)) return Failure("параметр --" + name + " задан дважды");
    seen_.push_back(name);
    return option->Take(name, value, values_);
  }

  bool Seen(std::string_view name) const { return Given(seen_, name); }

  // The options of this machine that go with `job`, in the table's order.
  std::vector<std::string_view> Going(OptionJob job) const {
    std::vector<std::string_view> names;
    for (const CommandOption& option : CommandOptions())
      if (option.Job == job && option.TakenBy(named_job_)) names.push_back(option.Name);
    return names;
  }

  // What goes only with --plan or only with --import.
  Expected<void> CheckTogether() {
    if (Seen("plan")) {
      // A plan writes files of its own for every job, and plans the
      // shortest routes.
      if (!Seen("import"))
        return Failure(
            "--plan делит на задания плату из --import: нужен и "
            "параметр --import");
      for (const CommandOption& option : CommandOptions())
        if (option.NotWithPlan && Seen(option.Name))
          return Failure("--plan сам пишет файлы каждого задания: параметр --" +
                         std::string(option.Name) + " с ним не действует");
      if (values_.Options.Route == RouteChoice::Greedy && Seen("route"))
        return Failure(
            "--plan строит кратчайшие маршруты: --route greedy с "
            "ним не действует");
    }
    if (Seen("import")) {
      if (Seen("job")) return Failure("задание берётся либо из --import, либо из --job");
      if (Seen("panel") != Seen("pitch"))
        return Failure("--panel и --pitch задаются вместе: копии платы и их шаг");
      for (const std::string_view name : {"skip-copies", "board-size"})
        if (Seen(name) && !Seen("panel"))
          return Failure("параметр --" + std::string(name) + " действует только вместе с --panel");
      if (Expected<void> skipped = CheckSkippedCopies(); !skipped) return skipped;
      for (const std::string_view name : Going(OptionJob::ImportRequired))
        if (!Seen(name)) return Failure("с --import нужен и параметр --" + std::string(name));
      values_.Options.Import = values_.Import;
      return {};
    }
    for (const OptionJob job : {OptionJob::ImportRequired, OptionJob::Import})
      for (const std::string_view name : Going(job))
        if (Seen(name))
          return Failure("параметр --" + std::string(name) + " действует только вместе с --import");
    return {};
  }

  // The copies left out must be copies of the panel, and not all of them.
  Expected<void> CheckSkippedCopies() const {
    if (!values_.Import.Panel) return {};
    const PanelOptions& panel = *values_.Import.Panel;
    const std::string size = std::to_string(panel.Columns) + "x" + std::to_string(panel.Rows);
    const std::vector<int>& skipped = values_.Import.SkippedCopies;
    for (const int copy : skipped)
      if (copy > panel.Copies())
        return Failure("--skip-copies: копии " + std::to_string(copy) + " нет в панели " + size +
                       " (копии 1.." + std::to_string(panel.Copies()) + ")");
    if (static_cast<int>(skipped.size()) == panel.Copies())
      return Failure("--skip-copies: не собирается ни одна копия панели " + size);
    return {};
  }

  bool named_job_;
  OptionValues values_;
  std::vector<std::string> seen_;
};

}  // namespace

Expected<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments, bool named_job) {
  return Parser(named_job).Parse(arguments);
}

std::string HelpText(const Machine& machine) {
  const std::string name = machine.Name();
  std::string text = "Использование: " + name + " [ПАРАМЕТРЫ]\n\n";
  text = Cp(text) + machine.Purpose() + "\n";
  std::string rest =
      "\n"
      "Без параметров программа задаёт вопросы задания на консоли (ответы\n"
      "можно подать и из файла на стандартный ввод), показывает таблицу\n"
      "параметров для исправления, строит маршрут, печатает управляющую\n"
      "программу, рисует маршрут на экране и сохраняет экран в отчёт " +
      machine.ReportFileName() +
      ".\n"
      "\n"
      "Параметры:\n";
  for (const CommandOption& option : CommandOptions())
    if (option.TakenBy(machine.NamedJob())) rest += OptionHelp(option, machine.NamedJob());
  rest +=
      "\nЗначение можно дать и в виде --параметр=ЗНАЧЕНИЕ.\n"
      "\n"
      "На терминале ответ правится: стрелки влево и вправо, Home, End,\n"
      "Backspace, Delete, Ctrl+стрелки (по словам), Ctrl-U и Ctrl-K (стереть до\n"
      "начала и до конца строки); стрелки вверх и вниз листают прежние ответы,\n"
      "F3 дописывает предыдущий ответ, Ctrl-D на пустой строке заканчивает ввод,\n"
      "Ctrl-C прерывает прогон (оболочка покажет код 130).\n"
      "\n"
      "Файлы:\n"
      "  ./rk.com   внешняя программа, запускается дважды за прогон, если есть\n"
      "  " +
      machine.ReportFileName() +
      std::string(machine.ReportFileName().size() < 10 ? 10 - machine.ReportFileName().size() : 0,
                  ' ') +
      " отчёт в текущем каталоге; файлы пишутся через временный\n"
      "             файл и заменяют старые только целиком, с их правами;\n"
      "             ссылка ведёт к своему файлу, устройство и канал\n"
      "             пишутся напрямую; два вывода в один файл не принимаются\n"
      "  ~/.local/state/pcb-route-planner/" +
      name +
      "_history\n"
      "             история ответов, набранных на терминале (с заданной\n"
      "             XDG_STATE_HOME - в $XDG_STATE_HOME/pcb-route-planner)\n"
      "\n"
      "Без дисплея: SDL_VIDEODRIVER=offscreen рисует экран в памяти и пишет\n"
      "отчёт; без него и без дисплея программа пишет \"Graphics error:\".\n"
      "\n"
      "Коды завершения:\n"
      "  0  готово (и после сообщения \"Graphics error:\")\n"
      "  1  ввод закончился раньше задания, или не удалось записать файл или\n"
      "     стандартный вывод\n"
      "  2  неверная командная строка, отвергнутый импорт или файл --job\n";
  return text + Cp(rest);
}

std::string VersionText(const Machine& machine) {
  return machine.Name() + " " PCB_SUITE_VERSION "\n";
}

}  // namespace pcb
