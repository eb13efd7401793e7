// The summary of a board's plan: the whole text of a small plan, the
// element counts in words, and the job files as shell words.
#include "plan/plan_summary.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "text/cp866.hpp"

namespace pcb {
namespace {

std::string Summary(const BoardPlan& plan, double plain, std::vector<std::string> designators,
                    std::vector<std::string> files) {
  PlanSummaryInput input{&plan, plain, std::move(designators), "brel", std::move(files), {}};
  return Cp866ToUtf8(PlanSummaryText(input));
}

// A job of twenty parts whose designators take two lines, and one of four,
// one of them without a designator; a file name that needs quotes.
TEST(PlanSummary, WholeTextOfASmallPlan) {
  BoardPlan plan;
  plan.Jobs.push_back({{}, 733.5});
  for (int p = 19; p >= 0; --p) plan.Jobs[0].Parts.push_back(p);
  plan.Jobs.push_back({{21, 20, 23, 22}, 50.25});
  plan.Travel = 783.75;
  std::vector<std::string> designators;
  for (int p = 0; p < 20; ++p)
    designators.push_back(std::string("R").append(std::to_string(100 + p)));
  designators.insert(designators.end(), {"C1", "", "R5", "U1"});
  EXPECT_EQ(Summary(plan, 1000, designators, {"plan/board-1.job", "plan/my board-2.job"}),
            "Задание  1: 20 элементов, длина пути    734\n"
            "    R119 R118 R117 R116 R115 R114 R113 R112 R111 R110 R109 R108 R107 R106 R105\n"
            "    R104 R103 R102 R101 R100\n"
            "Задание  2: 4 элемента, длина пути     50\n"
            "    22 C1 U1 R5\n"
            "Общая длина пути :    784\n"
            "По порядку файла :   1000, план короче на  21.6 %\n"
            "Запуск заданий:\n"
            "brel --route shortest --job plan/board-1.job\n"
            "brel --route shortest --job 'plan/my board-2.job'\n");
}

// The bound and the gap after the totals: the bound rounded down to whole
// millimetres, the plan's travel over it rounded up to a tenth of a per cent.
TEST(PlanSummary, WholeTextWithTheBoundAndTheGap) {
  BoardPlan plan;
  plan.Jobs.push_back({{1, 0}, 500});
  plan.Jobs.push_back({{2}, 283.75});
  plan.Travel = 783.75;
  PlanSummaryInput input{&plan,
                         1000,
                         {"R1", "R2", "C1"},
                         "brel",
                         {"plan/b-1.job", "plan/b-2.job"},
                         {"plan/b-setup.txt"}};
  input.Gap = PlanShownGap(783.75, 760.9);
  EXPECT_EQ(Cp866ToUtf8(PlanSummaryText(input)),
            "Задание  1: 2 элемента, длина пути    500\n"
            "    R2 R1\n"
            "Задание  2: 1 элемент, длина пути    284\n"
            "    C1\n"
            "Общая длина пути :    784\n"
            "По порядку файла :   1000, план короче на  21.6 %\n"
            "Нижняя граница   :    760, план не длиннее кратчайшего более чем на   3.2 %\n"
            "Запуск заданий:\n"
            "brel --route shortest --job plan/b-1.job\n"
            "brel --route shortest --job plan/b-2.job\n"
            "Листы наладки:\n"
            "plan/b-setup.txt\n");
}

// The shown bound and gap: rounded so that the gap is never below the true
// one; 0 where the plan is proven shortest.
TEST(PlanSummary, GapIsRoundedUpAndZeroWhereTheShortestIsProven) {
  struct Case {
    double Travel, Bound, ShownBound;
    long Tenths;
  };
  const std::vector<Case> cases{
      // 23.75 / 760 = 3.125 %.
      {783.75, 760.9, 760, 32},
      // 10 / 990 = 1.0101 %.
      {1000, 990, 990, 11},
      // Exactly 10 %, and just over it.
      {1100, 1000, 1000, 100},
      {1100.001, 1000, 1000, 101},
      // Within a millimetre of the bound and no more than it: proven.
      {1000.5, 1000.2, 1000, 1},
      {24000, 24000, 24000, 0},
      {24000, std::nextafter(24000 * (1 - 0x1p-50), 0.0), 24000, 0},
      {734.25, 734.25, 734.25, 0},
      {0, 0, 0, 0},
      // A bound below a millimetre: the gap over the bound itself.
      {0.75, 0.5, 0, 500},
  };
  for (const Case& c : cases) {
    const ShownGap gap = PlanShownGap(c.Travel, c.Bound);
    EXPECT_EQ(gap.Travel, c.Travel);
    EXPECT_EQ(gap.Bound, c.ShownBound) << c.Travel << " " << c.Bound;
    EXPECT_EQ(gap.Tenths, c.Tenths) << c.Travel << " " << c.Bound;
  }
  EXPECT_EQ(GapWords(PlanShownGap(1100, 1000)), "не длиннее кратчайшего более чем на 10.0 %");
  EXPECT_EQ(GapWords(PlanShownGap(1, 1), 5), "не длиннее кратчайшего более чем на   0.0 %");
}

TEST(PlanSummary, ElementCountsInWords) {
  const std::vector<std::pair<int, std::string>> cases{
      {1, "1 элемент"},     {2, "2 элемента"},    {4, "4 элемента"},    {5, "5 элементов"},
      {11, "11 элементов"}, {12, "12 элементов"}, {14, "14 элементов"}, {20, "20 элементов"}};
  for (const auto& [count, words] : cases) {
    BoardPlan plan;
    plan.Jobs.push_back({std::vector<int>(static_cast<std::size_t>(count), 0), 10});
    plan.Travel = 10;
    const std::string text = Summary(plan, 0, {"R1"}, {});
    EXPECT_EQ(text.substr(0, text.find('\n')), "Задание  1: " + words + ", длина пути     10");
    // A plain split of no travel saves nothing.
    EXPECT_NE(text.find("По порядку файла :      0, план короче на   0.0 %\n"), std::string::npos);
  }
}

TEST(PlanSummary, JobFilesAreQuotedForTheShellWhereTheyNeedIt) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"plan/a-1.job", "plan/a-1.job"},
      {"/tmp/x_y+z,w=v:u@2%.job", "/tmp/x_y+z,w=v:u@2%.job"},
      {"my plan/b-1.job", "'my plan/b-1.job'"},
      {"it's/x.job", "'it'\\''s/x.job'"},
      {"$(rm -rf x);`y`*.job", "'$(rm -rf x);`y`*.job'"},
      {"план/x.job", "'план/x.job'"},
      {"", "''"},
      // What the console cannot show, in the escapes of $'...': a control
      // character, a byte that is not UTF-8, a character code page 866 has
      // not; quotes and backslashes escaped there too.
      {"pl\x1b[2Jan\a/x.job", "$'pl\\x1b[2Jan\\x07/x.job'"},
      {"a\nb'c\\/x.job", "$'a\\x0ab\\'c\\\\/x.job'"},
      {"\xb5/x.job", "$'\\xb5/x.job'"},
      {"\xe2\x82\xac\xf0\x9f\x98\x80 план/x.job", "$'\\u20ac\\U0001f600 план/x.job'"},
  };
  for (const auto& [file, word] : cases) {
    const std::string text = Summary(BoardPlan{}, 0, {}, {file});
    EXPECT_EQ(text.substr(text.find("brel")), "brel --route shortest --job " + word + "\n") << file;
  }
}

// Designators with control characters reach the console as "?".
TEST(PlanSummary, ShowsTheControlCharactersOfADesignatorHarmlessly) {
  BoardPlan plan;
  plan.Jobs.push_back({{0, 1}, 10});
  plan.Travel = 10;
  const std::string text = Summary(plan, 10, {"U\x1b[31m1", "R\a2"}, {});
  EXPECT_EQ(text.substr(0, text.find("Общая")),
            "Задание  1: 2 элемента, длина пути     10\n    U?[31m1 R?2\n");
}

}  // namespace
}  // namespace pcb
