// What a machine is, as constants: its name, what it is for, the texts of its
// parameter table, the figures of its route screen and report, its marks.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "model/job.hpp"

namespace pcb {

// One thing by which the machine tells the parts it loads apart, as the
// set-up sheets of a plan group them: "код ИМС 142", "карманы 3–4",
// "перемычка".
struct SetupColumn {
  std::string_view Title{};          // UTF-8, as the sheet names it
  double Element::*Field = nullptr;  // the value
  double Element::*Last = nullptr;   // with it, a range Field–Last
  int Decimals = 0;                  // the value shown with these
  // Words for the whole values 0, 1, 2, 3 (empty: the number), shown
  // instead of the title and the value.
  std::array<std::string_view, 4> Words{};
  // When set, the column is shown only for elements for which it holds.
  bool (*Applies)(const Element&) = nullptr;
  // Every value of the range is a place that takes one kind of part (a
  // pocket), named so in a warning: two different parts of one job at one
  // place are a mistake.  Empty: no such places.
  std::string_view Place{};
};

// How an element is drawn in the pictures: an IC's outline with its key
// side, or an axial element's body and leads.
enum class MarkShape { Chip, Axial };

// The constant texts and figures of one machine.  Texts are UTF-8 as
// written; those shown on the console or the screen are held in code page
// 866 at run time (Machine converts them).
struct MachineData {
  // The program's name as it is called: "brel", "vastor", "melkan".
  std::string_view Name{};
  // What the program is for, one sentence for --help.
  std::string_view Purpose{};
  // The job opens with a control program name and a table circle.
  bool NamedJob = false;
  // The parameter table's title, and its header as written (line ends
  // included where the header has them).
  std::string_view TableTitle{};
  std::string_view TableHeader{};
  // The correction question after every table.
  std::string_view CorrectionQuestion{};
  // Horizontal pitch of the order numbers on the route screen.
  int OrderPitch = 10;
  // The report file in the current directory, and the message drawn on the
  // screen once it is written; "{report}" in the message stands for the
  // report file's name.
  std::string_view ReportFileName{};
  std::string_view CompletionMessage{};
  // The shape of the element marks in the route picture.
  MarkShape PictureMarks = MarkShape::Chip;
  // What the set-up sheets group the parts by, in this order.
  std::span<const SetupColumn> Setup;
};

}  // namespace pcb
