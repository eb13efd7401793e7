#!/usr/bin/env python3
"""Fixed cases for the reference model itself (no program binaries needed):
the worked examples of the three planners, the route walk, the number
fields, the marks on the route screen and the report bytes."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import model  # noqa: E402
from model import numeric_field as nf, distance_field as df  # noqa: E402

BREL_EXAMPLE = "2\n10 20\n30\n150\n12\n1\n100\n50\n5\n0\n0\n\n\n"
VASTOR_EXAMPLE = ("abcde\n2\n10 20\n2\n30\n150\n0.6\n12.5\n0\n2.5\n1\n0\n"
                  "100\n50\n0.6\n10.5\n1\n2\n1\n0\n\n\n")
MELKAN_EXAMPLE = ("abcde\n2\n10 20\n2\n30\n150\n1\n3 4\n1\n100\n50\n0\n1 2\n0\n"
                  "0\n\n\n")

BREL_EXAMPLE_STDOUT = (
    "Введите количество микросхем : Введите координаты базового отверстия Х Y"
    " : Введи\n"
    "те координаты микросхемы No1 по оси X : Введите координаты микросхемы"
    " No1 по оси\n"
    " Y : Введите кодирование типа ИМС в кодовой планке касеты [0...999] :"
    " Микросхема\n"
    " расположена ключом вверх (0) или ключом вниз (1)? Введите координаты"
    " микросхемы\n"
    " No2 по оси X : Введите координаты микросхемы No2 по оси Y : Введите"
    " кодирование\n"
    " типа ИМС в кодовой планке касеты [0...999] : Микросхема расположена"
    " ключом ввер\n"
    "х (0) или ключом вниз (1)? \n"
    "           Параметры установки микросхем\n"
    "\n"
    "номер м/с    по X   по Y  код ИМС  угол установки\n"
    "    1        30      150     12       ключ вниз\n"
    "    2       100       50      5       ключ вверх\n"
    "\n"
    "Есть ли ошибка в координатах микросхем? (0-нет, 1-да)      Оптимизированный"
    " путь\n"
    " координатного стола\n"
    "   2   1\n"
    "X+0013Y+0026SСУ2ПСПУС\n"
    "X+0126Y+0042V005SПСПУС\n"
    "X-0100Y+0142V012RПСПУС\n"
    "X-0026Y-0184SСУ2ПСKHПУС\n"
    "Длина оптимизированного пути :    200\n"
    "\n"
    "press enter key to continue\n")


def brel_job(points, base="10 20", keys=None):
    """A brel input with the given element places, codes 1 and key up."""
    lines = [str(len(points)), base]
    for i, (x, y) in enumerate(points):
        key = keys[i] if keys else 0
        lines += [str(x), str(y), "1", str(key)]
    lines += ["0", "", ""]
    return "\n".join(lines) + "\n"


def drawn(scr):
    return {(i % 640, i // 640) for i, v in enumerate(scr.pix) if v}


def outline(x1, y1, x2, y2):
    pts = set()
    for x in range(min(x1, x2), max(x1, x2) + 1):
        pts.add((x, y1))
        pts.add((x, y2))
    for y in range(min(y1, y2), max(y1, y2) + 1):
        pts.add((x1, y))
        pts.add((x2, y))
    return pts


def segment(x1, y1, x2, y2):
    return outline(x1, y1, x2, y2)


class Fields(unittest.TestCase):
    def test_numeric_field(self):
        self.assertEqual(nf(6.5, 1), "7")
        self.assertEqual(nf(5, 3, True), "005")
        self.assertEqual(nf(1234, 3, True), "1234")
        self.assertEqual(nf(-0.2, 2), "-0")
        self.assertEqual(nf(-10, 5, True), "00-10")
        self.assertEqual(nf(2.5, 1), "3")
        self.assertEqual(nf(-2.5, 2), "-3")
        self.assertEqual(nf(123.5, 6), "   124")
        self.assertEqual(nf(0, 6), "     0")
        self.assertEqual(nf(0.5, 6), "     1")
        self.assertEqual(nf(-0.0, 2), " 0")
        self.assertEqual(nf(float("inf"), 1), str(int(model.MAX_FINITE)))
        self.assertEqual(nf(2.675 / 0.01, 5, True), "00268")
        self.assertEqual(nf(0.49999999999999994, 1), "0")

    def test_distance_field(self):
        self.assertEqual(df(13.6), "0017")
        self.assertEqual(df(6.5), "0007")
        self.assertEqual(df(100), "0142")
        self.assertEqual(df(250), "0355")
        self.assertEqual(df(0), "0000")
        self.assertEqual(df(14), "0020")
        self.assertEqual(df(3.5), "0004")
        self.assertEqual(df(7000), "10000")
        self.assertEqual(df(10), "0013")

    def test_table_numbers(self):
        self.assertEqual(model.table_number(12.5, 4), "  13")
        self.assertEqual(model.table_number(0.6, 2, 2), "0.60")
        self.assertEqual(model.table_number(12.5, 3, 3), "12.500")
        self.assertEqual(model.table_number(-0.2, 4), "  -0")
        self.assertEqual(model.table_number(-0.001, 2, 2), "-0.00")

    def test_tokens(self):
        self.assertEqual(model.parse_real(".5"), 0.5)
        self.assertEqual(model.parse_real("2.5E+1"), 25.0)
        self.assertEqual(model.parse_real("1e-400"), 0.0)
        for bad in ["1.", "--5", "1e999", "abc", "1,5", "inf", "+", "0x10"]:
            self.assertIsNone(model.parse_real(bad), bad)
        self.assertEqual(model.parse_int("-32768"), -32768)
        self.assertEqual(model.parse_int("+007"), 7)
        for bad in ["32768", "5.0", "1e1", "99999999999999999999"]:
            self.assertIsNone(model.parse_int(bad), bad)


class Brel(unittest.TestCase):
    def test_worked_example(self):
        r = model.run("brel", BREL_EXAMPLE)
        self.assertEqual(r.program_lines, [
            "X+0013Y+0026SСУ2ПСПУС", "X+0126Y+0042V005SПСПУС",
            "X-0100Y+0142V012RПСПУС", "X-0026Y-0184SСУ2ПСKHПУС"])
        self.assertEqual(r.order, [2, 1])
        self.assertEqual(r.path_length, 200)
        self.assertEqual(r.stdout, BREL_EXAMPLE_STDOUT)
        self.assertEqual(r.exit_code, 0)
        self.assertEqual(r.rk_starts, 2)

    def test_no_elements(self):
        r = model.run("brel", "0\n0 0\n0\n")
        self.assertEqual(r.program_lines,
                         ["X+0000Y+0000SСУ2ПСПУС", "X-0000Y-0000SСУ2ПСKHПУС"])
        self.assertIn("координатного стола\n\nX+0000", r.stdout)
        self.assertIn("Длина оптимизированного пути :      0\n", r.stdout)

    def test_answers(self):
        # count "5 7" gives 5; base hole over two lines; empty line skipped
        r = model.run("brel", "1 7\n12.5\n\n30\n250.5\n250\n0\n12.7\n0.5\n1\n"
                      "0\n")
        self.assertEqual(r.program_lines[0], "X+0016Y+0042SСУ2ПСПУС")
        x_prompt = "Введите координаты микросхемы No1 по оси X : "
        self.assertIn(x_prompt * 2 + "Введите координаты микросхемы No1 по оси"
                      " Y : Введите кодирование", r.stdout.replace("\n", ""))
        self.assertIn("    1       250        0     13       ключ вниз\n",
                      r.stdout)
        self.assertEqual(r.program_lines[1], "X+0337Y-0042V013RПСПУС")
        self.assertEqual(r.path_length, 250)

    def test_refused_count_and_tokens(self):
        r = model.run("brel", "21\nabc\n0\n--5 1\n1 2\n0\n")
        self.assertTrue(r.stdout.replace("\n", "").startswith(
            "Введите количество микросхем : " * 3
            + "Введите координаты базового отверстия Х Y : " * 2
            + "           Параметры"))
        self.assertEqual(r.program_lines[0], "X+0001Y+0002SСУ2ПСПУС")

    def test_correction(self):
        text = ("2\n10 20\n30\n150\n12\n1\n100\n50\n5\n0\n"
                "1\n21\n2\n300\n-5\n999\n0\n"
                "-5\n0\n7\n-3\n0\n1\n0\n\n\n")
        r = model.run("brel", text)
        self.assertIn("    2       300       -5    999       ключ вверх\n",
                      r.stdout)
        self.assertEqual(r.program_lines[0], "X+0010Y-0003SСУ2ПСПУС")
        self.assertEqual(r.stdout.replace("\n", "").count(
            "Введите номер микросхемы с ошибочными параметрами :"), 3)

    def test_end_of_input(self):
        r = model.run("brel", "2\n10 20\n30")
        self.assertEqual(r.exit_code, 1)
        self.assertTrue(r.stdout.endswith(
            " Y : \n"
            "Ввод закончился, задание введено не полностью.\n"))
        self.assertFalse(r.complete)
        self.assertEqual(r.rk_starts, 1)
        r = model.run("brel", "")
        self.assertEqual(r.stdout, "Введите количество микросхем : \n"
                         "Ввод закончился, задание введено не полностью.\n")
        # end of input at the pauses counts as Enter
        r = model.run("brel", "0\n1 1\n0")
        self.assertEqual(r.exit_code, 0)
        self.assertTrue(r.complete)


class Route(unittest.TestCase):
    def test_worked_example(self):
        r = model.run("brel", brel_job([(20, 10), (10, 20), (60, 10)]))
        self.assertEqual(r.order, [2, 1, 3])
        self.assertEqual(r.path_length, 70)
        self.assertIn("стола\n   2   1   3\n", r.stdout)

    def test_ties(self):
        r = model.run("brel", brel_job([(10, 20), (20, 10)]))
        self.assertEqual((r.order, r.path_length), ([1, 2], 30))

    def test_chebyshev(self):
        r = model.run("brel", brel_job([(30, 40)]))
        self.assertEqual((r.order, r.path_length), ([1], 40))

    def test_element_at_origin(self):
        r = model.run("brel", brel_job([(0, 0), (10, 5)]))
        self.assertEqual((r.order, r.path_length), ([2, 1], 20))

    def test_base_hole_has_no_influence(self):
        pts = [(5, 7), (100, 3), (40, 40), (41, 0)]
        a = model.run("brel", brel_job(pts, "0 0"))
        b = model.run("brel", brel_job(pts, "250 13"))
        self.assertEqual((a.order, a.path_length), (b.order, b.path_length))

    def test_twenty_elements(self):
        pts = [(10 * i, 5 * i) for i in range(1, 21)]
        r = model.run("brel", brel_job(pts))
        self.assertEqual(r.order, list(range(1, 21)))
        self.assertIn("".join("%4d" % i for i in range(1, 21)) + "\n\n",
                      r.stdout)
        self.assertEqual(len(r.program_lines), 22)

    def test_no_candidate(self):
        # the last two elements share a place: the second one is taken by
        # the lowest-number rule
        r = model.run("brel", brel_job([(50, 50), (50, 50)]))
        self.assertEqual((r.order, r.path_length), ([1, 2], 50))
        self.assertEqual(r.fallback_steps, 1)
        r = model.run("brel", brel_job([(0, 0), (0, 0)]))
        self.assertEqual((r.order, r.path_length), ([1, 2], 0))


class Vastor(unittest.TestCase):
    def test_worked_example(self):
        r = model.run("vastor", VASTOR_EXAMPLE)
        self.assertEqual(r.program_lines, [
            "Иabcde", "01X01000Y02000S2", "X10000Y05000Z00100AN1",
            "X03000Y15000Z00500EC0"])
        self.assertIn("  1      30   150    0.60     12.500   резистор    "
                      "2.50   контроль   0\n", r.stdout)
        self.assertIn("  2     100    50    0.60     10.500   перемычка     -"
                      "       нет     90\n", r.stdout)
        # both header lines fill their rows and carry no line end
        self.assertIn("угол установки\n              "
                      "     вывода", r.stdout)

    def test_fields(self):
        text = ("\n2\n250 12.34\n0.3\n"
                "0\n250\n0.05\n10.5\n0\n1\n3\n5\n"
                "100\n100\n0.6\n30\n1\n2.5\n0\n0\n\n\n")
        r = model.run("vastor", text)
        self.assertEqual(r.program_lines[0], "И")
        self.assertEqual(r.program_lines[1], "01X25000Y01234S0")
        self.assertEqual(r.program_lines[2], "X10000Y10000Z04000AN0")
        self.assertEqual(r.program_lines[3], "X00000Y25000Z00-10AP1")
        self.assertIn("  1       0   250    0.05     10.500   резистор    "
                      "1.00    перенос  90\n", r.stdout)
        self.assertIn("  2     100   100    0.60     30.000   перемычка     -"
                      "     0\n", r.stdout)

    def test_method_menu_again(self):
        text = "n\n0\n0 0\n4.5\n2.5\n0\n"
        r = model.run("vastor", text)
        self.assertIn("Задайте номер окружности стола :" * 2, r.stdout)
        self.assertEqual(r.program_lines[1], "01X00000Y00000S3")

    def test_size_letter(self):
        e = model.Element()
        e.kind, e.body, e.lead = 0.0, 2.5, 0.6
        self.assertEqual(model.size_letter(e), "E")
        e.body, e.lead = 0.1, 0.5
        self.assertEqual(model.size_letter(e), "A")
        e.body, e.lead = 50, 999
        self.assertEqual(model.size_letter(e), "Z")
        e.kind = 1.0
        self.assertEqual(model.size_letter(e), "A")

    def test_correction_of_entry_zero(self):
        text = ("n\n0\n1 2\n1\n1\n5\n6\n1\n20\n1\n0\n3\n0\n0\n\n\n")
        r = model.run("vastor", text)
        self.assertIn("(0-нет, 1-да)Введите координаты ЭРЭ No0 по оси X : ",
                      r.stdout.replace("\n", ""))
        self.assertEqual(r.program_lines[1], "01X00500Y00600S1")


class Melkan(unittest.TestCase):
    def test_worked_example(self):
        r = model.run("melkan", MELKAN_EXAMPLE)
        self.assertEqual(r.program_lines, [
            "abcde", "01X001000Y002000", "X010000Y005000Z01Z02",
            "X003000Y015000Z03Z04AC"])
        self.assertIn("контроль наличия\n\n    1      30     150     ключ вниз"
                      "          3      4              с контролем \n",
                      r.stdout)

    def test_fields(self):
        text = ("\n2\n0 250\n2.5\n250\n0\n0\n7\n123\n0\n"
                "3\n1\n1\n2.6 -1\n1\n0\n")
        r = model.run("melkan", text)
        self.assertEqual(r.program_lines[0], "")
        self.assertEqual(r.program_lines[1], "01X000000Y025000")
        self.assertEqual(r.program_lines[3], "X025000Y000000Z07Z123")
        self.assertEqual(r.program_lines[2], "X000300Y000100Z03Z-1AC")
        self.assertIn("    2       3       1     ключ вниз          3     -1"
                      "              с контролем \n", r.stdout)
        self.assertIn("    1     250       0     ключ вверх         7    123"
                      "              без контроля\n", r.stdout)
        self.assertIn("стола\n   2   1\n\n01X", r.stdout)

    def test_correction_is_last_element(self):
        text = ("n\n2\n0 0\n1\n1\n1\n0\n1 1\n0\n2\n2\n0\n1 1\n0\n"
                "1\n9\n9\n1\n5 5\n1\n0\n")
        r = model.run("melkan", text)
        self.assertIn("Введите координаты микросхемы No2 по оси X : Введите"
                      " координаты микросхемы No2 по оси Y :", r.stdout
                      .replace("\n", "").split("(0-нет, 1-да)")[1])
        self.assertEqual(r.program_lines[3], "X000900Y000900Z05Z05AC")


class Screen(unittest.TestCase):
    def chip(self, base, x, y, key):
        e = model.Element()
        e.x, e.y, e.key = x, y, key
        scr = model.Screen()
        model.chip_mark(scr, e, model._t(base[0]), model._t(base[1]))
        return drawn(scr)

    def test_chip_marks(self):
        self.assertEqual(self.chip((50, 60), 50, 60, 0),
                         outline(17, 464, 23, 454) | {(19, 456)})
        self.assertEqual(self.chip((50, 60), 50, 60, 1),
                         outline(17, 464, 23, 454) | {(21, 462)})
        self.assertEqual(self.chip((10.7, 20.2), 110.7, 120.9, 0),
                         outline(117, 364, 123, 354) | {(119, 356)})
        self.assertEqual(self.chip((10.7, 20.2), 110.7, 120.9, 1),
                         outline(117, 364, 123, 354) | {(121, 362)})
        self.assertEqual(self.chip((50, 60), 49.5, 70, 0),
                         outline(17, 454, 22, 444) | {(19, 446)})

    def axial(self, x, y, kind, spacing, body, rotation):
        e = model.Element()
        e.x, e.y, e.kind, e.spacing = x, y, kind, spacing
        e.body, e.rotation = body, rotation
        scr = model.Screen()
        model.axial_mark(scr, e)
        return drawn(scr)

    def test_axial_marks(self):
        self.assertEqual(self.axial(100, 100, 1, 10.5, 0, 0),
                         segment(120, 364, 120, 354))
        self.assertEqual(self.axial(3.5, 100, 1, 11, 0, 1),
                         segment(19, 359, 28, 359))
        self.assertEqual(self.axial(100, 100, 0, 30, 4, 1),
                         outline(116, 361, 124, 357)
                         | segment(105, 359, 116, 359)
                         | segment(135, 359, 124, 359))
        self.assertEqual(self.axial(100, 100, 0, 30, 4, 0),
                         outline(118, 363, 122, 355)
                         | segment(120, 374, 120, 363)
                         | segment(120, 344, 120, 355))

    def test_far_marks_are_clipped(self):
        self.assertEqual(self.chip((1e300, -1e300), 10, 10, 0), set())
        self.assertEqual(self.chip((0, 0), 1e6, 10, 0), set())

    def test_whole_screen(self):
        r = model.run("brel", BREL_EXAMPLE)
        pix = {(i % 640, i // 640) for i, v in enumerate(r.pixels) if v}
        expected = (segment(20, 459, 270, 459) | segment(20, 459, 20, 209)
                    | outline(37, 334, 43, 324) | {(41, 332)}
                    | outline(107, 434, 113, 424) | {(109, 426)})
        self.assertEqual(pix, expected)
        mask = {(i % 640, i // 640) for i, v in enumerate(r.mask) if v}
        self.assertIn((15, 464), mask)
        self.assertIn((23, 216), mask)
        self.assertNotIn((24, 216), mask)
        self.assertIn((300 + 23 * 8 - 1, 137), mask)   # line 3, 23 cells
        self.assertNotIn((300 + 23 * 8, 130), mask)
        self.assertIn((395 + 31, 197), mask)           # path value, 4 cells
        self.assertNotIn((395 + 32, 197), mask)
        self.assertIn((300 + 20 + 15, 170), mask)      # order numbers
        self.assertNotIn((300 + 36, 170), mask)

    def test_vastor_order_pitch(self):
        text = ("n\n17\n0 0\n1\n" + "".join(
            "%d\n%d\n1\n20\n1\n1\n0\n" % (10 * i, 10 * i)
            for i in range(1, 18)) + "0\n\n\n")
        r = model.run("vastor", text)
        mask = {(i % 640, i // 640) for i, v in enumerate(r.mask) if v}
        y = 150 + 170
        self.assertIn((300 + 20 * 16 + 15, y), mask)
        self.assertNotIn((300 + 20 * 16 + 16, y), mask)
        self.assertNotIn((640 - 1, y), mask)


class Report(unittest.TestCase):
    def bytes_for(self, points):
        pix = bytearray(640 * 480)
        for x, y in points:
            pix[y * 640 + x] = 1
        return model.report_file(pix)

    def test_report_bytes(self):
        empty = self.bytes_for([])
        self.assertEqual(len(empty), 38462)
        self.assertEqual(empty[:2], b"BM")
        self.assertEqual(empty[62:], b"\xff" * 38400)
        self.assertEqual(self.bytes_for([(0, 479)])[62], 127)
        self.assertEqual(self.bytes_for([(7, 479)])[62], 254)
        self.assertEqual(self.bytes_for([(0, 479), (7, 479)])[62], 126)
        top = self.bytes_for([(x, 0) for x in range(640)])
        self.assertEqual(top[-80:], bytes(80))
        bottom = self.bytes_for([(x, 479) for x in range(640)])
        self.assertEqual(bottom[62:142], bytes(80))


class Console(unittest.TestCase):
    def test_line_limit_and_code_page(self):
        name = "Ж" * 130
        r = model.run("melkan", name + "\n0\n0 0\n1\n0\n")
        self.assertEqual(r.program_lines[0], "Ж" * 126)
        self.assertIn("\n" + "Ж" * 80 + "\n" + "Ж" * 46 + "\n01X", r.stdout)
        r = model.run("melkan", "a€é\r\n0\r\n0 0\r\n1\r\n0\r\n")
        self.assertEqual(r.program_lines[0], "a??")

    def test_token_cut_by_line_limit(self):
        r = model.run("brel", "1\n0 0\n" + " " * 120 + "100.5555\n0\n0\n0\n0\n")
        self.assertEqual(r.program_lines[1], "X+0143Y+0000V000SПСПУС")


if __name__ == "__main__":
    unittest.main()
