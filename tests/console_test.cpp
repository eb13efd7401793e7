// The console of 80 columns: its row breaks, the typed lines, the cursor.
// One test per behaviour, through the in-memory twins.
#include "io/console.hpp"

#include <gtest/gtest.h>

#include "text/cp866.hpp"

namespace pcb {
namespace {

TEST(Console, BreaksRowsAfterTheEightiethCharacter) {
  MemoryConsole console;
  console.Write(std::string(80, 'a'));  // fills the row: the cursor moves on
  console.EndLine();                    // and the line end leaves an empty row
  console.Write(std::string(79, 'b'));
  console.Write("cd");
  console.Write("\ne");
  EXPECT_EQ(console.Output(), std::string(80, 'a') + "\n\n" + std::string(79, 'b') + "c\nd\ne");
  EXPECT_EQ(console.Column(), 1);
}

// A command to copy stands whole on its line however long: a terminal wraps
// it without a line end; the console's row goes on where the terminal's
// cursor is.
TEST(Console, WritesTextToCopyWithoutRowBreaks) {
  MemoryConsole console;
  const std::string command = "brel --plan " + std::string(80, 'x');
  console.WriteUnbroken(command + " \\\n    --rotate 90\nplan/" + std::string(80, 'y'));
  EXPECT_EQ(console.Column(), 5);
  console.Write(std::string(76, 'z'));
  EXPECT_EQ(console.Output(), command + " \\\n    --rotate 90\nplan/" + std::string(80, 'y') +
                                  std::string(75, 'z') + "\nz");
}

TEST(Console, CountsCyrillicCharactersAsOneColumnEach) {
  MemoryConsole console;
  console.Write(Cp(std::string(40, 'x') + "Длина пути длина пути длина пути длина п"));
  EXPECT_EQ(console.Column(), 0);
  EXPECT_EQ(console.Output(), std::string(40, 'x') + "Длина пути длина пути длина пути длина п\n");
}

TEST(Console, ReadsLinesAsTyped) {
  const std::string long_line(130, 'z');
  MemoryConsole console("one\r\n\n" + long_line + "\nДа€\nlast");
  EXPECT_EQ(console.ReadLine(), "one");
  EXPECT_EQ(console.ReadLine(), "");
  EXPECT_EQ(console.ReadLine(), std::string(126, 'z'));
  EXPECT_EQ(console.ReadLine(), Cp("Да") + "?");
  EXPECT_EQ(console.ReadLine(), "last");
  EXPECT_EQ(console.ReadLine(), std::nullopt);
  EXPECT_EQ(console.ReadLine(), std::nullopt);
}

// Editors put a byte order mark at the start of a UTF-8 file: fed on
// standard input it is no part of the first answer.  Anywhere else it is a
// character that code page 866 cannot show.
TEST(Console, DropsAByteOrderMarkAtTheStartOfTheInputOnly) {
  MemoryConsole console(
      "\xEF\xBB\xBFPLATA\n\xEF\xBB\xBF"
      "2\n");
  EXPECT_EQ(console.ReadLine(), "PLATA");
  EXPECT_EQ(console.ReadLine(), "?2");
}

TEST(Console, TypedInputMovesTheCursorToANewRowOnlyWhenEchoed) {
  for (const bool echoes : {false, true}) {
    MemoryConsole console("5\n", echoes);
    console.Write("prompt : ");
    console.ReadLine();
    EXPECT_EQ(console.Column(), echoes ? 0 : 9);
  }
}

// What a line editor draws again as its prompt.
TEST(Console, KnowsWhatStandsOnTheCursorsRow) {
  MemoryConsole console("5\n", true);
  console.Write(Cp("Есть ли ошибка? "));
  EXPECT_EQ(console.Row(), Cp("Есть ли ошибка? "));
  console.Write(std::string(70, 'a') + "bcdef");  // the row breaks after 80
  EXPECT_EQ(console.Row(), "aaaaaabcdef");
  console.EndLine();
  EXPECT_EQ(console.Row(), "");
  console.Write("x");
  console.ClearScreen();
  EXPECT_EQ(console.Row(), "");
  console.Write("p : ");
  console.ReadLine();
  EXPECT_EQ(console.Row(), "");
}

TEST(Console, ClearScreenPutsTheCursorHome) {
  MemoryConsole console;
  console.Write("abc");
  console.ClearScreen();
  EXPECT_EQ(console.Column(), 0);
  EXPECT_EQ(console.Output(), "abc\f");
}

}  // namespace
}  // namespace pcb
