// The dialogue over the console: questions asked again until answered,
// numbers on one line or two, the end of the input.
#include "machine/dialogue.hpp"

#include <gtest/gtest.h>

#include "io/console.hpp"

namespace pcb {
namespace {

TEST(ConsoleDialog, AsksAgainUntilTheAnswerIsAccepted) {
  MemoryConsole console("-0.5\nabc 7\n\n  250.01\n250 junk\n");
  ConsoleDialog dialog(console);
  EXPECT_EQ(dialog.AskReal("X : ", [](double v) { return v >= 0 && v <= 250; }), 250);
  // Four prompts: the refused -0.5, abc (its 7 is discarded), 250.01, 250.
  EXPECT_EQ(console.Output(), "X : X : X : X : ");
}

TEST(ConsoleDialog, ReadsTwoNumbersFromOneLineOrTwo) {
  MemoryConsole console("12.5\n30\n7 3 rest\n1 x\n4 5\n");
  ConsoleDialog dialog(console);
  EXPECT_EQ(dialog.AskRealPair("P : "), std::make_pair(12.5, 30.0));
  EXPECT_EQ(dialog.AskRealPair("P : "), std::make_pair(7.0, 3.0));
  // A bad second number asks the whole question again.
  EXPECT_EQ(dialog.AskRealPair("P : "), std::make_pair(4.0, 5.0));
  EXPECT_EQ(console.Output(), "P : P : P : P : ");
}

TEST(ConsoleDialog, DiscardsTheRestOfTheLineAfterTheLastNumber) {
  MemoryConsole console("5 7\n3\n");
  ConsoleDialog dialog(console);
  EXPECT_EQ(dialog.AskInteger("N : ", 0, 20), 5);
  EXPECT_EQ(dialog.AskInteger("N : ", 0, 20), 3);
}

TEST(ConsoleDialog, AsksIntegersAgainOutsideTheirRange) {
  MemoryConsole console("21\n-1\n1.5\n40000\n20\n");
  ConsoleDialog dialog(console);
  EXPECT_EQ(dialog.AskInteger("N : ", 0, 20), 20);
  EXPECT_EQ(console.Output(), "N : N : N : N : N : ");
}

TEST(ConsoleDialog, TakesTheWholeLineAsText) {
  MemoryConsole console("  name with blanks  \n\n");
  ConsoleDialog dialog(console);
  EXPECT_EQ(dialog.AskText("Name : "), "  name with blanks  ");
  EXPECT_EQ(dialog.AskText("Name : "), "");
}

TEST(ConsoleDialog, ReportsTheEndOfInput) {
  for (const char* input : {"", "\n\n", "abc\n", "12.5"}) {
    MemoryConsole console(input);
    ConsoleDialog dialog(console);
    EXPECT_THROW(dialog.AskRealPair("P : "), InputEnded) << input;
  }
  MemoryConsole console("");
  ConsoleDialog dialog(console);
  EXPECT_THROW(dialog.AskText("Name : "), InputEnded);
}

}  // namespace
}  // namespace pcb
