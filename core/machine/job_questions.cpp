// The questions that the three programs share, asked by the dialogue's
// rules, and the answers that give them back in a saved job.
#include "machine/job_questions.hpp"

#include "machine/job_file.hpp"
#include "text/cp866.hpp"
#include "text/shown_text.hpp"

namespace pcb {

ElementLabels::ElementLabels(std::string_view kind, int number, std::string_view designator)
    : subject_(std::string(kind) + " " + std::to_string(number)) {
  if (!designator.empty()) subject_ += " (" + Shown(designator, ShownWhole) + ")";
}

std::string ElementLabels::operator()(std::string_view question) const {
  return subject_ + ": " + std::string(question);
}

int AskElementCount(ConsoleDialog& dialog, std::string_view prompt, std::string_view label) {
  return dialog.AskInteger(prompt, 0, MaxElements, label);
}

void AskBaseHole(ConsoleDialog& dialog, PlacementJob& job) {
  const auto [x, y] =
      dialog.AskRealPair(Cp("Введите координаты базового отверстия Х Y : "), BaseHoleLabel);
  job.BaseHole().X = x;
  job.BaseHole().Y = y;
}

void AskTableCircle(ConsoleDialog& dialog, PlacementJob& job) {
  job.TableCircle =
      dialog.AskReal(Cp("Задайте номер окружности стола :"), AcceptTableCircle, TableCircleLabel);
}

void AskProgramName(ConsoleDialog& dialog, PlacementJob& job) {
  // Its control characters as "?", as --name and a job file give them, so
  // that the listing, the screen, the control program and the saved job
  // hold the same harmless name.
  job.ProgramName =
      Utf8ToCp866(Harmless(Cp866ToUtf8(dialog.AskText(Cp("Введите имя программы : ")))));
}

void AskNamedJobOpening(ConsoleDialog& dialog, PlacementJob& job, std::string_view count_prompt,
                        std::string_view count_label) {
  AskProgramName(dialog, job);
  job.ElementCount = static_cast<std::int16_t>(AskElementCount(dialog, count_prompt, count_label));
  AskBaseHole(dialog, job);
  AskTableCircle(dialog, job);
}

void WriteNamedJobOpening(const PlacementJob& job, JobAnswers& answers,
                          std::string_view count_label) {
  answers.Text(job.ProgramName);
  answers.Integer(job.ElementCount, count_label);
  answers.Numbers(job.BaseHole().X, job.BaseHole().Y, BaseHoleLabel);
  answers.Number(job.TableCircle, TableCircleLabel);
}

void AskCoordinates(ConsoleDialog& dialog, Element& element, std::string_view lead_in, int number,
                    const ElementLabels& labels, bool checked) {
  const auto accept =
      checked ? ConsoleDialog::Accept(InField) : ConsoleDialog::Accept([](double) { return true; });
  const std::string prompt = std::string(lead_in) + std::to_string(number);
  element.X = dialog.AskReal(prompt + Cp(" по оси X : "), accept, labels("X"));
  element.Y = dialog.AskReal(prompt + Cp(" по оси Y : "), accept, labels("Y"));
}

std::string IcCoordinatesLeadIn() { return Cp("Введите координаты микросхемы No"); }

void AskKeyOrientation(ConsoleDialog& dialog, Element& element, const ElementLabels& labels) {
  element.KeyOrientation =
      dialog.AskReal(Cp("Микросхема расположена ключом вверх (0) или ключом вниз (1)? "), ZeroOrOne,
                     labels(KeyOrientationLabel));
}

int LastElementNumber(const PlacementJob& job) {
  return job.ElementCount >= 1 ? job.ElementCount : 0;
}

}  // namespace pcb
