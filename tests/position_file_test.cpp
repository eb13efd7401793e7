// Position files in each form, unit, side, quoting and line end against the
// parts they give, and faulty files against their messages.
#include "import/position_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/csv.hpp"
#include "text/numbers.hpp"

namespace pcb {
namespace {

// The rows as one text, a line per part: ref|val|package|x|y|rot|side|line.
std::string Listed(const PositionFile& file) {
  // One string holds the whole result, so a single comparison checks the number of parts, their
  // order and their fields, and a failure prints both lists in full.
  std::string text;
  // Numbers are compared as text with no tolerance: a PosX of 30.4800 has to come out as 30.48,
  // and 1200 mil, at 0.0254 mm each, as 30.48 too. A part from a file without value and package
  // columns shows empty fields, as in "R1|||10|0.5|90|bottom|4". The texts go in unescaped, so a
  // bar inside a value would blur the fields; none of the cases has one.
  for (const PositionRow& r : file.Rows)
    text += r.Designator + "|" + r.Value + "|" + r.Package + "|" + ShortestForm(r.X) + "|" +
            ShortestForm(r.Y) + "|" + ShortestForm(r.Rotation) + "|" +
            (r.Side == BoardSide::Top ? "top" : "bottom") + "|" + std::to_string(r.Line) + "\n";
  return text;
}

// The text in UTF-16 little endian with its byte order mark, as a spreadsheet
// saves "Unicode text".  Only ASCII and the two-byte UTF-8 characters are
// needed here.
std::string Utf16Le(std::string_view utf8) {
  // The two bytes are the mark U+FEFF with its low byte first, which tells a reader the byte order
  // of the units that follow.
  std::string out = "\xFF\xFE";
  // The index counts bytes, not characters: a two-byte character moves it once in the body and
  // once here, so that its second byte is not taken for a character of its own.
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    unsigned code = static_cast<unsigned char>(utf8[i]);
    // A lead byte gives its low five bits and the byte after it the low six, so a lead byte has to
    // be followed by its second byte. The Ω of the UTF-16 case is CE A9: 0E shifted by six is 380,
    // and with 29 it makes 3A9. ASCII bytes lie below C0 and pass unchanged.
    if (code >= 0xC0) code = ((code & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
    // Low byte first, to agree with the mark: Ω goes out as A9 03. An ASCII character gets a zero
    // as its second byte, so the result is full of zero bytes and has to travel as a std::string
    // with its length, not as a C string.
    out += static_cast<char>(code & 0xFF);
    out += static_cast<char>(code >> 8);
  }
  return out;
}

constexpr const char* FixedHeader =
    "### Footprint positions - created on 2024-03-01 ###\n"
    "## Unit = mm, Angle = deg.\n"
    "## Side : All\n"
    "# Ref     Val       Package          PosX       PosY       Rot  Side\n";

// Each case is a complete file under one name. A new form needs just one more entry here: its
// text, and the rows in the notation of Listed. The forms are told apart by the text alone, since
// the same file name is passed for all of them.
TEST(ParsePositions, ReadsEveryForm) {
  const struct {
    const char* name;
    // A std::string and not a pointer, because the UTF-16 case holds zero bytes, at the first of
    // which a C string would end.
    std::string text;
    const char* rows;
  } cases[] = {
      {"fixed columns, mm, both sides",
       std::string(FixedHeader) +
           "U1        74HC00    DIP-14_W7.62mm   30.4800    60.9600    0.0000  top\n"
           "R4        1k        R_0805           60.9600   -45.7200  -90.0000  bottom\n"
           "## End\n",
       "U1|74HC00|DIP-14_W7.62mm|30.48|60.96|0|top|5\n"
       "R4|1k|R_0805|60.96|-45.72|-90|bottom|6\n"},
      {"fixed columns in inches",
       "## Unit = inches, Angle = deg.\n# Ref Val Package PosX PosY Rot Side\n"
       "U1 74HC00 DIP-14 1.0000 0.5000 180.0000 top\n## End\n",
       "U1|74HC00|DIP-14|25.4|12.7|180|top|3\n"},
      {"fixed columns, BOM, CR LF, tabs, columns in another order",
       "\xEF\xBB\xBF## Unit = mm, Angle = deg.\r\n# Ref\tPosX\tPosY\tRot\tSide\r\n"
       "\r\nR1\t1e1\t.5\t+90\tbottom\r\n## End\r\n",
       "R1|||10|0.5|90|bottom|4\n"},
      {"KiCad CSV, quoted texts",
       "Ref,Val,Package,PosX,PosY,Rot,Side\n"
       "\"U1\",\"74HC00\",\"DIP-14_W7.62mm\",30.4800,60.9600,0.000000,top\n"
       "\"C1\",\"100n, 50V\",\"C \"\"disc\"\"\",-3.5,0,90.000000,bottom\n",
       "U1|74HC00|DIP-14_W7.62mm|30.48|60.96|0|top|2\n"
       "C1|100n, 50V|C \"disc\"|-3.5|0|90|bottom|3\n"},
      {"KiCad CSV with BOM and CR LF, no line end at the end",
       "\xEF\xBB\xBFRef,Val,Package,PosX,PosY,Rot,Side\r\n"
       "\"U1\",\"74HC00\",\"DIP-14\",1,2,180,top",
       "U1|74HC00|DIP-14|1|2|180|top|2\n"},
      {"generic pick and place, mm suffixes, layer names",
       "Designator,Comment,Footprint,Mid X,Mid Y,Ref X,Layer,Rotation\n"
       "U1,74HC00,DIP-14,30.48mm,60.96 mm,1mm,Top Layer,180\n"
       "R1, 10k ,R_0805, 12.7MM , 1e-3mm ,x,B,270\n",
       "U1|74HC00|DIP-14|30.48|60.96|180|top|2\n"
       "R1|10k|R_0805|12.7|0.001|270|bottom|3\n"},
      {"centre columns, case of the names, extra columns ignored",
       "designator,value,package,center-x(mm),CENTER-Y(MM),rotation,side,Description\n"
       "\"J1\",\"Conn\",\"Pin\",\"5.08\",\"50.8\",\"270\",\"top\",\"4 pins, 2.54\"\n",
       "J1|Conn|Pin|5.08|50.8|270|top|2\n"},
      {"fixed columns, bytes that are not UTF-8 in a text kept as they are",
       std::string(FixedHeader) + "U1 \xB5"
                                  "F DIP-14 1 2 0 top\n## End\n",
       "U1|\xB5"
       "F|DIP-14|1|2|0|top|5\n"},
      // Altium: notes before the column line, the unit in the column names.
      {"lines before the column line, mils in the column names",
       "Altium Designer Pick and Place Locations\n"
       "C:\\Work\\Project Outputs\\Pick Place for board.csv,,,,,,,\n"
       "\n"
       "========================================================================\n"
       "File Design Information:\n"
       "Units used: mil\n"
       "\n"
       "\"Designator\",\"Comment\",\"Layer\",\"Footprint\",\"Center-X(mil)\","
       "\"Center-Y(mil)\",\"Rotation\",\"Description\"\n"
       "\"U1\",\"74HC00\",\"TopLayer\",\"DIP14\",\"1200\",\"2400\",\"90\",\"Quad NAND\"\n"
       "\"R1\",\"10k\",\"BottomLayer\",\"AXIAL-0.4\",\"-400.5\",\"1000\",\"180\",\"\"\n",
       "U1|74HC00|DIP14|30.48|60.96|90|top|9\n"
       "R1|10k|AXIAL-0.4|-10.1727|25.4|180|bottom|10\n"},
      // Altium's text form: the fields lined up in columns, quoted where
      // they hold blanks, empty ones as "".
      {"fields lined up by blanks, quoted where they hold blanks",
       "Altium Designer Pick and Place Locations\n"
       "C:\\Work\\Project Outputs\\Pick Place for board.txt\n"
       "\n"
       "========================================================================\n"
       "Units used: mm\n"
       "\n"
       "Designator Comment         Layer       Footprint   Center-X(mm) Center-Y(mm) Rotation "
       "Description        \n"
       "U1         74HC00          TopLayer    DIP14       30.4800      60.9600      90       "
       "\"Quad NAND, 2 in\"  \n"
       "R1         \"10k 1%\"        BottomLayer AXIAL-0.4   -10.1727     25.4000      180      "
       "\"\"\n",
       "U1|74HC00|DIP14|30.48|60.96|90|top|8\n"
       "R1|10k 1%|AXIAL-0.4|-10.1727|25.4|180|bottom|9\n"},
      // EasyEDA: UTF-16 with a byte order mark, tabs, units on the values,
      // the centre taken before the footprint's origin and its first pad.
      {"UTF-16 with tabs, centre before origin, units on the values",
       Utf16Le("Designator\tFootprint\tMid X\tMid Y\tRef X\tRef Y\tPad X\tPad Y\tLayer\t"
               "Rotation\tComment\r\n"
               "\"U1\"\t\"DIP-14\"\t\"34.29mm\"\t\"53.34mm\"\t\"30.48mm\"\t\"60.96mm\"\t"
               "\"30.48mm\"\t\"60.96mm\"\t\"T\"\t\"0\"\t\"74HC00 Ω\"\r\n"
               "R1\tAXIAL\t100mil\t0.5in\tx\tx\tx\tx\tB\t90.00\t10k\r\n"),
       "U1|74HC00 Ω|DIP-14|34.29|53.34|0|top|2\n"
       "R1|10k|AXIAL|2.54|12.7|90|bottom|3\n"},
      // A KiCad fabrication plugin's CPL file, and the bare one a board
      // house asks for, with no value and no package.
      {"CPL file of a fabrication plugin",
       "Designator,Val,Package,Mid X,Mid Y,Rotation,Layer\n"
       "\"U1\",\"74HC00\",\"DIP-14_W7.62mm\",30.48,-60.96,0.0,top\n",
       "U1|74HC00|DIP-14_W7.62mm|30.48|-60.96|0|top|2\n"},
      {"bare CPL file", "Designator,Mid X,Mid Y,Layer,Rotation\nU1,1,2,Bottom,270\n",
       "U1|||1|2|270|bottom|2\n"},
      {"semicolons with decimal commas, front and back",
       "Ref;Val;Package;PosX;PosY;Rot;Side\nU1;74HC00;DIP-14;30,48;60,96;90;Front\n"
       "R1;1,5k;R;-1,5;2;-90,5;Back\n",
       "U1|74HC00|DIP-14|30.48|60.96|90|top|2\nR1|1,5k|R|-1.5|2|-90.5|bottom|3\n"},
      {"no side column: every part on top, units named with blanks",
       "RefDes,X (in),Y [mm],Angle\nU1,1,2.5,180\nU2,-0.5,0,0\n",
       "U1|||25.4|2.5|180|top|2\nU2|||-12.7|0|0|top|3\n"},
      {"bytes not UTF-8 in a column not used, trailing empty fields",
       "Ref,PosX,PosY,Rot,Side,Note\nU1,1,2,0,top,Gr\xF6\xDF"
       "e,,\nU2,3,4,0,top\n",
       "U1|||1|2|0|top|2\nU2|||3|4|0|top|3\n"},
  };
  for (const auto& c : cases) {
    // A new list for each case, so that messages of one file cannot fail the next.
    std::vector<Fault> faults;
    const PositionFile file = ParsePositions("board.pos", c.text, faults);
    // The messages are compared with an empty list, rather than just counted, so that a failure
    // shows what was refused. As an expectation and not an assertion, it lets the rows and the
    // remaining cases be checked as well.
    EXPECT_EQ(MessagesOf(faults), std::vector<std::string>{}) << c.name;
    EXPECT_EQ(Listed(file), c.rows) << c.name;
  }
}

// The flags tell a file that lacks a column from one whose fields in it are empty; in the rows
// both give an empty text.
TEST(ParsePositions, NamesTheOptionalColumnsItHas) {
  // Shared by the three calls and not looked at: this test is about the flags, and the third file
  // is expected to be refused anyway.
  std::vector<Fault> faults;
  const PositionFile all =
      ParsePositions("a.csv", "Ref,Val,Package,PosX,PosY,Rot,Side\nU1,v,p,1,2,0,top\n", faults);
  EXPECT_TRUE(all.HeaderFound && all.HasValue && all.HasPackage);
  const PositionFile bare = ParsePositions("b.csv", "Ref,X,Y,Rot,Side\nU1,1,2,0,top\n", faults);
  EXPECT_TRUE(bare.HeaderFound);
  // The column line is accepted without these two, so a value and a package are optional, while
  // the designator, X, Y and the rotation are required.
  EXPECT_FALSE(bare.HasValue || bare.HasPackage);
  // A column line not recognised says nothing of the columns it has.
  const PositionFile unknown = ParsePositions("c.csv", "Ref,Val,Package,X,Y\n", faults);
  // This line does have Val and Package, but no rotation, so it does not count as a column line,
  // and both flags have to stay false along with HeaderFound.
  EXPECT_FALSE(unknown.HeaderFound || unknown.HasValue || unknown.HasPackage);
}

// The complete list of messages is compared, in order, so a follow-on message that should have
// been held back fails a case just as a missing one does. A fault of one line starts with "f:" and
// the line number, a fault of the whole file with "f:" alone.
TEST(ParsePositions, NamesFileLineAndColumnOfEveryFault) {
  const std::string row = "U1 74HC00 DIP-14 1 2 0 top\n";
  const std::string columns = "# Ref Val Package PosX PosY Rot Side\n";
  const std::string unit = "## Unit = mm, Angle = deg.\n";
  const struct {
    const char* name;
    std::string text;
    // Faults of one row follow the order of its columns: PosX, Rot, then Side. The limit for
    // inches is what a double can hold after the factor 25.4: 7e306 becomes about 1.78e308, still
    // below the largest double of about 1.80e308, and gives no message, while 1e308 would
    // overflow.
    std::vector<std::string> errors;
  } cases[] = {
      {"empty", "", {"f: файл пуст"}},
      {"only a BOM and blank lines", "\xEF\xBB\xBF\r\n  \n", {"f: файл пуст"}},
      {"truncated", unit + columns + row, {"f: нет последней строки «## End»: файл оборван"}},
      {"no unit line: said once, before anything about the rows",
       columns + row + "U2 x y 1 2 0 top\n" + row + "## End\n",
       {"f: нет строки единиц «## Unit = mm» или «## Unit = inches» перед строками деталей"}},
      {"the column line after the rows",
       unit + row + columns + "## End\n",
       {"f: нет строки столбцов «# Ref Val Package PosX PosY Rot Side» перед строками деталей"}},
      {"a column line without the rotation",
       unit + "# Ref Val Package PosX PosY Side\n" + row + "## End\n",
       {"f:2: нет столбца Rot (Rot, Rotation или Angle)"}},
      {"no column line",
       unit + "## End\n",
       {"f: нет строки столбцов «# Ref Val Package PosX PosY Rot Side»"}},
      {"unknown unit, angles not in degrees",
       "## Unit = cm, Angle = deg.\n" + columns + "## End\n" + "## Unit = mm, Angle = rad\n",
       {"f:1: единицы «cm» — не mm и не inches", "f:4: строка после «## End»"}},
      {"inches too many for millimetres",
       "## Unit = inches, Angle = deg.\n" + columns +
           "U1 v p 1e308 1 0 top\nU2 v p 1 -1e308 0 top\nU3 v p 7e306 1 0 top\n## End\n",
       {"f:3: столбец PosX: «1e308» дюймов — слишком много для миллиметров",
        "f:4: столбец PosY: «-1e308» дюймов — слишком много для миллиметров"}},
      {"angles in radians",
       "## Unit = mm, Angle = rad\n" + columns + "## End\n",
       {"f:1: углы «Angle = rad» — не в градусах (Angle = deg)"}},
      {"text after the end",
       unit + columns + row + "## End\nU2 x y 1 2 0 top\n",
       {"f:5: строка после «## End»"}},
      {"fields missing, a malformed number, a bad side",
       unit + columns + "U1 74HC00 DIP-14 1 2 top\n" + "U2 74HC00 DIP-14 12,7 2 0x10 left\n" + row +
           "## End\n",
       {"f:3: полей в строке 6, а столбцов 7", "f:4: столбец PosX: «12,7» — не число",
        "f:4: столбец Rot: «0x10» — не число", "f:4: столбец Side: «left» — не top и не bottom"}},
      {"no mm suffix in the fixed-column form",
       unit + columns + "U1 74HC00 DIP-14 1mm 2 0 top\n## End\n",
       {"f:3: столбец PosX: «1mm» — не число"}},
      {"a second column line",
       unit + columns + columns + "## End\n",
       {"f:3: вторая строка столбцов"}},
      {"CSV without a rotation: no follow-on faults of its rows",
       "Ref,Val,Comment,PosX,PosY,Side\nU1,a,b,1,2,top\nU2,a,b,x,2,top\n",
       {"f: не найдена строка столбцов: нужны обозначение (Ref), X (PosX), Y (PosY) и угол "
        "(Rot) через запятую, точку с запятой, табуляцию или пробелы; строка 1 "
        "«Ref,Val,Comment,PosX,PosY,Side» разделена знаком «,», в ней нет столбца Rot "
        "(Rot, Rotation или Angle)"}},
      {"no column line at all, the closest line the first one",
       "U1;1,5;2;0;top\nU2;1;2;0;top\n",
       {"f: не найдена строка столбцов: нужны обозначение (Ref), X (PosX), Y (PosY) и угол "
        "(Rot) через запятую, точку с запятой, табуляцию или пробелы; строка 1 «U1;1,5;2;0;top» "
        "разделена знаком «;»"}},
      {"a line without separators",
       "Pick and place\nU1 1 2 0\n",
       {"f: не найдена строка столбцов: нужны обозначение (Ref), X (PosX), Y (PosY) и угол "
        "(Rot) через запятую, точку с запятой, табуляцию или пробелы; строка 1 «Pick and place» "
        "без разделителей"}},
      {"two columns of the same rank, the lower rank ignored",
       "Ref,Val,Value,Comment,PosX,X,PosY,Rot\nU1,a,b,c,1,1,2,0\n",
       {"f:1: столбец «Value» повторяет столбец «Val»",
        "f:1: столбец «X» повторяет столбец «PosX»"}},
      {"a length in a unit not known, a number with a comma between commas",
       "Ref,PosX,PosY,Rot\nU1,12.7cm,\"1,5\",0\n",
       {"f:2: столбец PosX: «12.7cm» — не число", "f:2: столбец PosY: «1,5» — не число"}},
      {"inches too many for millimetres in a CSV",
       "Ref,X(in),Y,Rot\nU1,1e308,1,0\n",
       {"f:2: столбец X(in): «1e308» дюймов — слишком много для миллиметров"}},
      {"not text but binary data",
       std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16),
       {"f: это не текст, а двоичные данные: нужен файл .pos или CSV"}},
      {"UTF-16 cut in a character",
       std::string("\xFF\xFER\0e\0f\0\n\0U", 11),
       {"f:2: файл оборван посреди знака UTF-16"}},
      {"CSV quoting",
       std::string("Ref,PosX,PosY,Rot,Side\n") +
           "\"U1,1,2,0,top\n\"U2\"x,1,2,0,top\nU3\"\",1,2,0,top\n,1,2,0,top\n" +
           "\"\x1B[2J\",a,2,0,top\n",
       {"f:2: кавычка не закрыта до конца строки",
        "f:3: после закрывающей кавычки поля 1 ещё текст", "f:4: кавычка внутри поля 1 без кавычек",
        "f:5: столбец Ref: пустое обозначение", "f:6: столбец PosX: «a» — не число"}},
      {"too many fields",
       "Ref,PosX,PosY,Rot,Side\n" + std::string(300, ','),
       {"f:2: больше 256 полей"}},
  };
  for (const auto& c : cases) {
    std::vector<Fault> faults;
    // The parts are dropped, since here just the messages matter; "f" is the name they have to
    // begin with.
    ParsePositions("f", c.text, faults);
    EXPECT_EQ(MessagesOf(faults), c.errors) << c.name;
  }
}

// A file that is wrong throughout must not flood the console, yet the user has to learn how much
// was left out.
TEST(ParsePositions, KeepsAHundredMessagesAndCountsTheRest) {
  std::string text = "Ref,PosX,PosY,Rot,Side\n";
  for (int i = 0; i < 150; ++i) text += "U,x,1,0,top\n";
  std::vector<Fault> faults;
  const PositionFile file = ParsePositions("f", text, faults);
  const std::vector<std::string> errors = MessagesOf(faults);
  // An assertion, because the next checks index up to 100 and would read past the end of a shorter
  // list. The 101 are a hundred faults and the closing line with the count.
  ASSERT_EQ(errors.size(), 101u);
  EXPECT_EQ(errors[99], "f:101: столбец PosX: «x» — не число");
  EXPECT_EQ(errors[100], "f: и ещё ошибок, не показанных здесь: 50");
  // A row with a fault gives no part, not even one with the fields that could be read.
  EXPECT_TRUE(file.Rows.empty());
}

// Every cut of a good file is either read or refused, never half-read into
// a crash: each prefix parses, and a cut fixed-column file is refused.
TEST(ParsePositions, RefusesEveryCutOfAFixedColumnFile) {
  // The last line is what makes each cut detectable: a file cut right after a part's line is well
  // formed up to there, and just the missing "## End" shows that parts may be lost.
  const std::string text = std::string(FixedHeader) +
                           "U1 74HC00 DIP-14_W7.62mm 30.48 60.96 0 top\n"
                           "R4 1k R_0805 60.96 45.72 180 bottom\n## End\n";
  // Each call starts with an empty list, so the faults returned belong to that cut alone.
  const auto faults_of = [](std::string_view cut) {
    std::vector<Fault> faults;
    ParsePositions("f", cut, faults);
    return faults;
  };
  // The whole text has to be accepted first; if it had a fault of its own, the cuts could be
  // refused for that reason and the loop would prove nothing.
  ASSERT_TRUE(faults_of(text).empty());
  // The lengths run from 0, the empty file, to two bytes short of the whole, which ends in "##
  // En". The cut that loses just the final line feed is left out, as it still has the complete end
  // line.
  for (std::size_t n = 0; n + 1 < text.size(); ++n)
    EXPECT_FALSE(faults_of(text.substr(0, n)).empty()) << n;
}

}  // namespace
}  // namespace pcb
