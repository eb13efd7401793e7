// The questions that the three programs share: the count, the base hole,
// the opening of a job with a named control program, coordinates and keys,
// and the labels that name the questions in a saved job.
#pragma once

#include <string>
#include <string_view>

#include "machine/dialogue.hpp"
#include "model/job.hpp"

namespace pcb {

class JobAnswers;

// The labels of the questions, as a saved job names them beside their
// answers (UTF-8).
inline constexpr std::string_view BaseHoleLabel = "базовое отверстие: X Y";
inline constexpr std::string_view TableCircleLabel = "номер окружности стола";
inline constexpr std::string_view CorrectionLabel = "есть ли ошибка (0 — нет, 1 — да)";

// The labels of one element's questions: "микросхема 1: X", and with the
// designator of a part from the board's design "микросхема 1 (U3): X" (its
// control characters as "?").
class ElementLabels {
 public:
  ElementLabels(std::string_view kind, int number, std::string_view designator = {});
  std::string operator()(std::string_view question) const;

 private:
  std::string subject_;
};

// The count of elements: a whole number of 0 to MaxElements.
int AskElementCount(ConsoleDialog& dialog, std::string_view prompt, std::string_view label);
// The base hole's X and Y, from one line or two, unchecked.
void AskBaseHole(ConsoleDialog& dialog, PlacementJob& job);
// The table circle number, 0 < value <= 4.
void AskTableCircle(ConsoleDialog& dialog, PlacementJob& job);
// The name of the control program: the whole typed line, its control
// characters as "?".
void AskProgramName(ConsoleDialog& dialog, PlacementJob& job);
// The opening questions of a job with a named control program: the name,
// the count, the base hole and the table circle.
void AskNamedJobOpening(ConsoleDialog& dialog, PlacementJob& job, std::string_view count_prompt,
                        std::string_view count_label);
// The answers to those opening questions.
void WriteNamedJobOpening(const PlacementJob& job, JobAnswers& answers,
                          std::string_view count_label);
// An element's X and Y, with the prompts `lead_in` + number + " по оси X : "
// (and Y); checked for the 0..250 field unless told otherwise.
void AskCoordinates(ConsoleDialog& dialog, Element& element, std::string_view lead_in, int number,
                    const ElementLabels& labels, bool checked = true);
// The IC questions of the two chip programs: the lead-in of the coordinate
// prompts, and the key orientation (0 key up, 1 key down).
std::string IcCoordinatesLeadIn();
void AskKeyOrientation(ConsoleDialog& dialog, Element& element, const ElementLabels& labels);
// The labels of the IC programs' shared questions.
inline constexpr std::string_view IcKind = "микросхема";
inline constexpr std::string_view KeyOrientationLabel = "ключ вверх (0) или вниз (1)";
// The element that a correction re-enters where no question chooses it: the
// last one, or the base hole entry when there is none.
int LastElementNumber(const PlacementJob& job);

}  // namespace pcb
