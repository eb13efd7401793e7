"""Reference model of the three route planners (brel, vastor, melkan).

run(program, input_text) plays one whole run of a program on the given
standard input and returns what the real program must produce: the exact
standard output text, the exit status, the control program lines and, for a
run that reaches the report, the report picture (640 x 480, 1 = drawn) with a
mask of the 8 x 8 text cells whose glyph pixels the model does not know.

The model works with console input that is not a terminal: typed answers are
not echoed and no clear-screen sequence is written.
"""

import math
import re
from decimal import Decimal, ROUND_HALF_UP, localcontext

WIDTH = 640
HEIGHT = 480
OY = HEIGHT - 1 - 20
MAX_ELEMENTS = 20
MAX_FINITE = 1.7976931348623157e308

# ---------------------------------------------------------------- texts

EOF_TEXT = "Ввод закончился, задание введено не полностью."

P_COUNT_IC = "Введите количество микросхем : "
P_COUNT_AXIAL = "Введите количество ЭРЭ : "
P_BASE = "Введите координаты базового отверстия Х Y : "
P_NAME = "Введите имя программы : "
P_CIRCLE = "Задайте номер окружности стола :"
P_IC_X = ("Введите координаты микросхемы No", " по оси X : ")
P_IC_Y = ("Введите координаты микросхемы No", " по оси Y : ")
P_AX_X = ("Введите координаты ЭРЭ No", " по оси X : ")
P_AX_Y = ("Введите координаты ЭРЭ No", " по оси Y : ")
P_IC_CODE = "Введите кодирование типа ИМС в кодовой планке касеты [0...999] : "
P_KEY = "Микросхема расположена ключом вверх (0) или ключом вниз (1)? "
P_LEAD = "Введите диаметр вывода : "
P_SPACING = "Введите расстояние между монтажными отверстиями (от 10.5 до 50) : "
P_KIND = "Устанавливаемый элемент резистор (0) или перемычка (1)? "
P_BODY = "Введите диаметр корпуса резистора : "
METHOD_MENU = ("Установка ведется : \n"
               "       1 - с контролем наличия;\n"
               "       2 - без контроля наличия;\n"
               "       3 - с переносом локальной СК?\n")
P_ROTATION = "Введите угол поворота элемента 0(0) или 90(1) градусов : "
P_POCKETS = ("Введите номер первого и последнего карманов расположения"
             " ИМС данного типа : ")
P_PRESENCE = ("Микросхему установить с контролем наличия (1) или без"
              " контроля наличия (0)? ")
P_CORR_COORD = "Есть ли ошибка в координатах микросхем? (0-нет, 1-да)"
P_CORR_PARAM = "Есть ли ошибка в параметрах установки микросхем? (0-нет, 1-да)"
P_ELEMENT_NO = "Введите номер микросхемы с ошибочными параметрами :"

TITLE_IC = "           Параметры установки микросхем"
TITLE_AXIAL = "           Параметры установки элементов"
HEADER_BREL = "номер м/с    по X   по Y  код ИМС  угол установки"
HEADER_VASTOR_1 = ("номер  по X  по Y  диаметр  расстояние  резистор  диаметр"
                   "  метод  угол установки")
HEADER_VASTOR_2 = ("                   вывода   м-ду отв.   перемычка  рез-ра"
                   "  уст-ки               ")
HEADER_MELKAN = ("номер м/с   по X  по Y  угол установки   номера карманов ИМС"
                 "    контроль наличия")

ROUTE_HEADING = "      Оптимизированный путь координатного стола"
PATH_TEXT = "Длина оптимизированного пути : "
CONTINUE_TEXT = "press enter key to continue"
SCREEN_HEADING = "Оптимизированный путь координатного стола: "
SCREEN_PATH = "Длина пути : "

BREL_BASE_TAIL = "SСУ2ПСПУС"
BREL_KEY_UP_TAIL = "SПСПУС"
BREL_KEY_DOWN_TAIL = "RПСПУС"
BREL_RETURN_TAIL = "SСУ2ПСKHПУС"

LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
METHOD_LETTERS = "CNP"

REPORT_NAMES = {"brel": "brel.bmp", "vastor": "VASTOR.bmp",
                "melkan": "melkan.bmp"}

BMP_HEADER = bytes(
    b"BM" + (38462).to_bytes(4, "little") + bytes(4)
    + (62).to_bytes(4, "little") + (40).to_bytes(4, "little")
    + (640).to_bytes(4, "little") + (480).to_bytes(4, "little")
    + (1).to_bytes(2, "little") + (1).to_bytes(2, "little")
    + bytes(4) + (38400).to_bytes(4, "little")
    + (3780).to_bytes(4, "little") + (3780).to_bytes(4, "little")
    + bytes(8) + bytes([0, 0, 0, 0, 255, 255, 255, 0]))
assert len(BMP_HEADER) == 62

# ---------------------------------------------------------------- numbers

_REAL_RE = re.compile(r"[+-]?([0-9]+(\.[0-9]+)?|\.[0-9]+)([eE][+-]?[0-9]+)?")
_INT_RE = re.compile(r"[+-]?[0-9]+")


def parse_real(token):
    """The value of a real answer token, or None when it is refused."""
    if not _REAL_RE.fullmatch(token):
        return None
    value = float(token)
    if math.isinf(value) or math.isnan(value):
        return None
    return value


def parse_int(token):
    """The value of an integer answer token, or None when it is refused."""
    if not _INT_RE.fullmatch(token):
        return None
    value = int(token)
    if value < -32768 or value > 32767:
        return None
    return value


def _finite(v):
    if math.isinf(v):
        return MAX_FINITE if v > 0 else -MAX_FINITE
    return v


def rounded_text(v, decimals=0):
    """v rounded to the decimals, halves away from zero on its exact binary
    value, with the sign of v itself ("-0" for a small negative value)."""
    v = _finite(float(v))
    negative = v < 0
    with localcontext() as ctx:
        ctx.prec = 1200
        q = Decimal(abs(v)).quantize(Decimal(1).scaleb(-decimals),
                                      rounding=ROUND_HALF_UP)
        text = format(q, "f")
    return ("-" if negative else "") + text


def numeric_field(v, width, zero_fill=False):
    text = rounded_text(v).rjust(width)
    if zero_fill:
        text = text.replace(" ", "0")
    return text


def distance_field(d):
    d = _finite(float(d))
    q = float(math.trunc(d / 7))
    r = d - 7 * q
    if math.isinf(r) or math.isnan(r):
        r = math.fmod(d, 7)
    return numeric_field(q, 3, True) + numeric_field(r, 1, False)


def table_number(v, width, decimals=0):
    return rounded_text(v, decimals).rjust(width)


# ---------------------------------------------------------------- console


class InputEnded(Exception):
    pass


class Console:
    """Text console of 80 columns over a non-terminal standard input."""

    def __init__(self, input_text):
        raw = input_text.split("\n")
        if raw and raw[-1] == "":
            raw.pop()
        self.lines = []
        for line in raw:
            if line.endswith("\r"):
                line = line[:-1]
            line = line[:126]
            line = line.encode("cp866", "replace").decode("cp866")
            self.lines.append(line)
        self.next_line = 0
        self.rest = None
        self.out = []
        self.col = 0

    # output
    def write(self, text):
        out = self.out
        for ch in text:
            if ch == "\n":
                out.append("\n")
                self.col = 0
            else:
                out.append(ch)
                self.col += 1
                if self.col == 80:
                    out.append("\n")
                    self.col = 0

    def text(self):
        return "".join(self.out)

    # input
    def read_line(self):
        if self.next_line >= len(self.lines):
            raise InputEnded()
        line = self.lines[self.next_line]
        self.next_line += 1
        return line

    def pause(self):
        """Wait for Enter: one line is read and dropped; end of input counts
        as Enter."""
        self.rest = None
        try:
            self.read_line()
        except InputEnded:
            pass

    def token(self):
        while True:
            if self.rest is None:
                self.rest = self.read_line()
            s = self.rest.lstrip(" \t")
            if s == "":
                self.rest = None
                continue
            i = 0
            while i < len(s) and s[i] not in " \t":
                i += 1
            self.rest = s[i:]
            return s[:i]

    def discard(self):
        self.rest = None

    # questions
    def ask_real(self, prompt, accepted=lambda v: True):
        while True:
            self.write(prompt)
            v = parse_real(self.token())
            self.discard()
            if v is not None and accepted(v):
                return v

    def ask_int(self, prompt, accepted=lambda v: True):
        while True:
            self.write(prompt)
            v = parse_int(self.token())
            self.discard()
            if v is not None and accepted(v):
                return v

    def ask_two_reals(self, prompt):
        while True:
            self.write(prompt)
            a = parse_real(self.token())
            if a is None:
                self.discard()
                continue
            b = parse_real(self.token())
            self.discard()
            if b is None:
                continue
            return a, b

    def ask_text(self, prompt):
        self.write(prompt)
        self.rest = None
        return self.read_line()


def _in(lo, hi):
    return lambda v: lo <= v <= hi


def _choice(v):
    return v == 0 or v == 1


def _count(v):
    return 0 <= v <= MAX_ELEMENTS


def _prompt(pair, i):
    return pair[0] + str(i) + pair[1]


# ---------------------------------------------------------------- job


class Element:
    def __init__(self):
        self.x = 0.0
        self.y = 0.0
        self.ic_code = 0.0
        self.key = 0.0
        self.lead = 0.0
        self.spacing = 0.0
        self.kind = 0.0
        self.body = 0.0
        self.method = 0.0
        self.rotation = 0.0
        self.first_pocket = 0.0
        self.last_pocket = 0.0
        self.presence = 0.0


class Job:
    def __init__(self):
        self.count = 0
        self.name = ""
        self.circle = 0.0
        self.el = [Element() for _ in range(MAX_ELEMENTS + 1)]


# ---------------------------------------------------------------- brel


def brel_dialogue(con, job):
    job.count = con.ask_int(P_COUNT_IC, _count)
    job.el[0].x, job.el[0].y = con.ask_two_reals(P_BASE)
    for i in range(1, job.count + 1):
        e = job.el[i]
        e.x = con.ask_real(_prompt(P_IC_X, i), _in(0, 250))
        e.y = con.ask_real(_prompt(P_IC_Y, i), _in(0, 250))
        e.ic_code = con.ask_real(P_IC_CODE, _in(0, 999))
        e.key = con.ask_real(P_KEY, _choice)
    while True:
        con.write("\n" + TITLE_IC + "\n\n" + HEADER_BREL + "\n")
        for i in range(1, job.count + 1):
            e = job.el[i]
            con.write("   " + str(i).rjust(2) + " " * 6
                      + table_number(e.x, 4) + " " * 5
                      + table_number(e.y, 4) + " " * 3
                      + table_number(e.ic_code, 4)
                      + ("       ключ вниз" if e.key == 1
                         else "       ключ вверх") + "\n")
        con.write("\n")
        if con.ask_int(P_CORR_COORD) == 0:
            return
        k = con.ask_int(P_ELEMENT_NO, _count)
        e = job.el[k]
        e.x = con.ask_real(_prompt(P_IC_X, k))
        e.y = con.ask_real(_prompt(P_IC_Y, k))
        e.ic_code = con.ask_real(P_IC_CODE, _in(0, 999))
        e.key = con.ask_real(P_KEY, _choice)


def _brel_signed(d):
    return ("-" if d < 0 else "+") + distance_field(abs(d))


def brel_program(job, order):
    base = job.el[0]

    def base_axis(v):
        if v < 0:
            return "-" + distance_field(abs(v))
        return "+" + distance_field(v)

    lines = ["X" + base_axis(base.x) + "Y" + base_axis(base.y)
             + BREL_BASE_TAIL]
    for m in range(1, job.count + 1):
        e = job.el[order[m]]
        p = job.el[order[m - 1]]
        lines.append("X" + _brel_signed(e.x - p.x)
                     + "Y" + _brel_signed(e.y - p.y)
                     + "V" + numeric_field(e.ic_code, 3, True)
                     + (BREL_KEY_UP_TAIL if e.key == 0
                        else BREL_KEY_DOWN_TAIL))
    last = job.el[order[job.count]]
    lines.append("X-" + distance_field(abs(base.x - last.x))
                 + "Y-" + distance_field(abs(base.y - last.y))
                 + BREL_RETURN_TAIL)
    return lines


# ---------------------------------------------------------------- vastor


def _vastor_element(con, e, i):
    e.x = con.ask_real(_prompt(P_AX_X, i), _in(0, 250))
    e.y = con.ask_real(_prompt(P_AX_Y, i), _in(0, 250))
    e.lead = con.ask_real(P_LEAD, lambda v: 0 < v <= 999)
    e.spacing = con.ask_real(P_SPACING, _in(10.5, 50))
    e.kind = con.ask_real(P_KIND, _choice)
    if e.kind == 0:
        e.body = con.ask_real(P_BODY, lambda v: 0 < v <= 50)
    else:
        e.body = 0.0
    e.method = con.ask_real(METHOD_MENU, _in(1, 3))
    e.rotation = con.ask_real(P_ROTATION, lambda v: v == 0 or v >= 1)


def vastor_dialogue(con, job):
    job.name = con.ask_text(P_NAME)
    job.count = con.ask_int(P_COUNT_AXIAL, _count)
    job.el[0].x, job.el[0].y = con.ask_two_reals(P_BASE)
    job.circle = con.ask_real(P_CIRCLE, lambda v: 0 < v <= 4)
    for i in range(1, job.count + 1):
        _vastor_element(con, job.el[i], i)
    while True:
        con.write("\n" + TITLE_AXIAL + "\n\n" + HEADER_VASTOR_1
                  + HEADER_VASTOR_2)
        for i in range(1, job.count + 1):
            e = job.el[i]
            row = (" " + str(i).rjust(2) + " " * 4
                   + table_number(e.x, 4) + " " * 2
                   + table_number(e.y, 4) + " " * 4
                   + table_number(e.lead, 2, 2) + " " * 5
                   + table_number(e.spacing, 3, 3))
            if e.kind == 0:
                row += "   резистор    " + table_number(e.body, 2, 2)
            else:
                row += "   перемычка     -  "
            if e.method == 1:
                row += "   контроль"
            if e.method == 2:
                row += "     нет   "
            if e.method == 3:
                row += "    перенос"
            row += "   0" if e.rotation == 0 else "  90"
            con.write(row + "\n")
        con.write("\n")
        if con.ask_int(P_CORR_COORD) == 0:
            return
        k = job.count if job.count >= 1 else 0
        _vastor_element(con, job.el[k], k)


def size_letter(e):
    if e.kind != 0:
        return "A"
    v = (e.body + e.lead - 1) * 0.5
    letter = "A"
    for k in range(1, 27):
        if (float(k) * 0.2) - v < 0.1:
            letter = LETTERS[k - 1]
    return letter


def vastor_program(job, order):
    base = job.el[0]
    lines = ["И" + job.name,
             "01X" + numeric_field(base.x / 0.01, 5, True)
             + "Y" + numeric_field(base.y / 0.01, 5, True)
             + "S" + numeric_field(job.circle, 1)]
    for m in range(1, job.count + 1):
        e = job.el[order[m]]
        z = 2 * (e.spacing - 10.6 + e.lead) / 0.01
        lines.append("X" + numeric_field(abs(e.x) / 0.01, 5, True)
                     + "Y" + numeric_field(abs(e.y) / 0.01, 5, True)
                     + "Z" + numeric_field(z, 5, True)
                     + size_letter(e)
                     + METHOD_LETTERS[int(e.method) - 1]
                     + ("0" if e.rotation == 0 else "1"))
    return lines


# ---------------------------------------------------------------- melkan


def _melkan_element(con, e, i):
    e.x = con.ask_real(_prompt(P_IC_X, i), _in(0, 250))
    e.y = con.ask_real(_prompt(P_IC_Y, i), _in(0, 250))
    e.key = con.ask_real(P_KEY, _choice)
    e.first_pocket, e.last_pocket = con.ask_two_reals(P_POCKETS)
    e.presence = con.ask_real(P_PRESENCE, _choice)


def melkan_dialogue(con, job):
    job.name = con.ask_text(P_NAME)
    job.count = con.ask_int(P_COUNT_IC, _count)
    job.el[0].x, job.el[0].y = con.ask_two_reals(P_BASE)
    job.circle = con.ask_real(P_CIRCLE, lambda v: 0 < v <= 4)
    for i in range(1, job.count + 1):
        _melkan_element(con, job.el[i], i)
    while True:
        con.write("\n" + TITLE_IC + "\n\n" + HEADER_MELKAN + "\n")
        for i in range(1, job.count + 1):
            e = job.el[i]
            con.write("   " + str(i).rjust(2) + " " * 4
                      + table_number(e.x, 4) + " " * 4
                      + table_number(e.y, 4)
                      + ("     ключ вниз " if e.key == 1
                         else "     ключ вверх") + " " * 6
                      + table_number(e.first_pocket, 4) + " " * 3
                      + table_number(e.last_pocket, 4)
                      + ("              с контролем " if e.presence == 1
                         else "              без контроля") + "\n")
        con.write("\n")
        if con.ask_int(P_CORR_PARAM) == 0:
            return
        k = job.count if job.count >= 1 else 0
        _melkan_element(con, job.el[k], k)


def melkan_program(job, order):
    base = job.el[0]
    lines = [job.name,
             "01X" + numeric_field(base.x / 0.01, 6, True)
             + "Y" + numeric_field(base.y / 0.01, 6, True)]
    for m in range(1, job.count + 1):
        e = job.el[order[m]]
        lines.append("X" + numeric_field(abs(e.x) / 0.01, 6, True)
                     + "Y" + numeric_field(abs(e.y) / 0.01, 6, True)
                     + "Z" + numeric_field(e.first_pocket, 2, True)
                     + "Z" + numeric_field(e.last_pocket, 2, True)
                     + ("AC" if e.presence == 1 else ""))
    return lines


# ---------------------------------------------------------------- route


def optimize_route(con, job):
    """Greedy nearest-neighbour walk from the origin; returns the visiting
    order (position 0 = 0), the path length and the number of steps that
    found no qualifying candidate."""
    n = job.count
    pts = [(0.0, 0.0)] + [(job.el[i].x, job.el[i].y) for i in range(1, n + 1)]
    dist = [[0.0] * (n + 1) for _ in range(n + 1)]
    for i in range(n + 1):
        for j in range(n + 1):
            dx = abs(pts[i][0] - pts[j][0])
            dy = abs(pts[i][1] - pts[j][1])
            dist[i][j] = dx if dx > dy else dy

    def column(j):
        total = 0.0
        for f in range(n + 1):
            total += dist[f][j]
        return total

    con.write(ROUTE_HEADING + "\n")
    order = [0] * (MAX_ELEMENTS + 1)
    on_route = [False] * (n + 1)
    on_route[0] = True
    c = 0
    b = 0
    path = 0.0
    fallback = 0
    for k in range(1, n + 1):
        m = 10000.0
        s = 0.0
        chosen = False
        for j in range(n + 1):
            if on_route[j] or dist[c][j] == 0:
                continue
            d = dist[c][j]
            if d < m:
                m = d
                b = j
                s = column(j)
                chosen = True
            elif d == m:
                t = column(j)
                if t > s:
                    b = j
                    s = t
                    chosen = True
        if not chosen:
            b = next(j for j in range(1, n + 1) if not on_route[j])
            fallback += 1
        path += dist[c][b]
        dist[c][b] = 0.0
        dist[b][c] = 0.0
        on_route[b] = True
        order[k] = b
        con.write(str(b).rjust(4))
        c = b
    con.write("\n")
    return order, path, fallback


# ---------------------------------------------------------------- screen


def _t(v):
    """Truncation toward zero to a whole number (kept as a float)."""
    if math.isinf(v):
        return v
    return float(math.trunc(v))


def _pos(v):
    """A computed position held within the signed 16-bit range."""
    if math.isnan(v):
        raise ValueError("position is not a number")
    if v > 32767:
        return 32767
    if v < -32768:
        return -32768
    return int(v)


class Screen:
    def __init__(self):
        self.pix = bytearray(WIDTH * HEIGHT)
        self.mask = bytearray(WIDTH * HEIGHT)
        self.glyph_cells = []

    def _hline(self, x1, x2, y):
        if not 0 <= y < HEIGHT:
            return
        lo = max(min(x1, x2), 0)
        hi = min(max(x1, x2), WIDTH - 1)
        if lo > hi:
            return
        row = y * WIDTH
        self.pix[row + lo:row + hi + 1] = b"\x01" * (hi - lo + 1)

    def _vline(self, x, y1, y2):
        if not 0 <= x < WIDTH:
            return
        lo = max(min(y1, y2), 0)
        hi = min(max(y1, y2), HEIGHT - 1)
        for y in range(lo, hi + 1):
            self.pix[y * WIDTH + x] = 1

    def line(self, x1, y1, x2, y2):
        x1, y1, x2, y2 = _pos(x1), _pos(y1), _pos(x2), _pos(y2)
        if y1 == y2:
            self._hline(x1, x2, y1)
        elif x1 == x2:
            self._vline(x1, y1, y2)
        else:
            raise ValueError("only axis-parallel lines are drawn")

    def rectangle(self, x1, y1, x2, y2):
        x1, y1, x2, y2 = _pos(x1), _pos(y1), _pos(x2), _pos(y2)
        self._hline(x1, x2, y1)
        self._hline(x1, x2, y2)
        self._vline(x1, y1, y2)
        self._vline(x2, y1, y2)

    def pixel(self, x, y):
        x, y = _pos(x), _pos(y)
        if 0 <= x < WIDTH and 0 <= y < HEIGHT:
            self.pix[y * WIDTH + x] = 1

    def text(self, x, y, s):
        """Text glyphs are not modelled: their cells are masked. The cells
        of visible characters that lie wholly on the screen are noted: each
        of them must show at least one drawn pixel."""
        for i in range(len(s)):
            cx = x + 8 * i
            if cx >= WIDTH:
                break
            if (s[i] not in " \u00a0" and cx >= 0 and cx + 8 <= WIDTH
                    and y >= 0 and y + 8 <= HEIGHT):
                self.glyph_cells.append((cx, y))
            for yy in range(max(y, 0), min(y + 8, HEIGHT)):
                lo = max(cx, 0)
                hi = min(cx + 8, WIDTH)
                if lo < hi:
                    self.mask[yy * WIDTH + lo:yy * WIDTH + hi] = \
                        b"\x01" * (hi - lo)


def chip_mark(scr, e, bx, by):
    x, y = e.x, e.y
    scr.rectangle(20 + _t(x - bx) - 3, OY - _t((y - by) - 5),
                  20 + _t((x + 3) - bx), OY - _t((y + 5) - by))
    if e.key == 0:
        scr.pixel(20 + _t((x - 1) - bx), OY - _t((y + 3) - by))
    else:
        scr.pixel(20 + _t((x + 1) - bx), OY - _t((y - 3) - by))


def axial_mark(scr, e):
    x, y = e.x, e.y
    h = _t(e.spacing / 2)
    d = e.body
    if e.kind == 1:
        if e.rotation == 0:
            scr.line(20 + _t(x), OY - _t(y - h), 20 + _t(x), OY - _t(y + h))
        else:
            scr.line(20 + _t(x - h), OY - _t(y), 20 + _t(x) + h, OY - _t(y))
    elif e.rotation == 0:
        scr.rectangle(20 + _t(x - d / 2), OY - _t(y - d),
                      20 + _t(x + d / 2), OY - _t(y + d))
        scr.line(20 + _t(x), OY - _t(y - h), 20 + _t(x), OY - _t(y - d))
        scr.line(20 + _t(x), OY - _t(y + h), 20 + _t(x), OY - _t(y + d))
    else:
        scr.rectangle(20 + _t(x - d), OY - _t(y - d / 2),
                      20 + _t(x + d), OY - _t(y + d / 2))
        scr.line(20 + _t(x - h), OY - _t(y), 20 + _t(x - d), OY - _t(y))
        scr.line(20 + _t(x + h), OY - _t(y), 20 + _t(x + d), OY - _t(y))


def draw_route_screen(program, job, order, lines, path):
    scr = Screen()
    n = job.count
    scr.line(20, OY, 270, OY)
    scr.line(20, OY, 20, OY - 250)
    scr.text(15, OY + 5, "0")
    scr.text(260, OY + 5, "250")
    scr.text(0, OY - 250, "250")
    if program == "vastor":
        for i in range(1, n + 1):
            axial_mark(scr, job.el[i])
    else:
        bx = _t(job.el[0].x)
        by = _t(job.el[0].y)
        for i in range(1, n + 1):
            chip_mark(scr, job.el[i], bx, by)
    for k, text in enumerate(lines):
        scr.text(300, 100 + 10 * k, text)
    scr.text(300, 130 + 10 * n, SCREEN_HEADING)
    pitch = 20 if program == "vastor" else 10
    for k in range(n + 1):
        scr.text(300 + pitch * k, 150 + 10 * n, numeric_field(order[k], 2))
    scr.text(300, 170 + 10 * n, SCREEN_PATH)
    scr.text(395, 170 + 10 * n, numeric_field(path, 4))
    return scr


def pack_rows(cells):
    """640 x 480 cells (1 = set) as report pixel rows, bottom row first,
    80 bytes a row, leftmost pixel in the high bit, set cell = bit 1."""
    out = bytearray()
    table = bytes.maketrans(b"\x00\x01", b"01")
    for y in range(HEIGHT - 1, -1, -1):
        row = bytes(cells[y * WIDTH:(y + 1) * WIDTH]).translate(table)
        out += int(row, 2).to_bytes(80, "big")
    return bytes(out)


def report_file(pix):
    """The report file for a picture: drawn pixels are bit 0."""
    rows = pack_rows(pix)
    return BMP_HEADER + bytes(255 - b for b in rows)


# ---------------------------------------------------------------- run


class Result:
    def __init__(self):
        self.stdout = ""
        self.stdout_to_screen = None  # what comes before the graphics screen
        self.exit_code = 0
        self.program_lines = None
        self.order = None
        self.path_length = None
        self.complete = False
        self.report_name = None
        self.pixels = None      # bytearray 640*480, index y*640+x, 1 = drawn
        self.mask = None        # same shape, 1 = text cell, not compared
        self.glyph_cells = None  # top-left corners of visible characters
        self.rk_starts = 1
        self.fallback_steps = 0  # route steps without a qualifying candidate


DIALOGUES = {"brel": brel_dialogue, "vastor": vastor_dialogue,
             "melkan": melkan_dialogue}
PROGRAMS = {"brel": brel_program, "vastor": vastor_program,
            "melkan": melkan_program}


def _cut(line):
    return line[:255]


def run(program, input_text):
    if program not in DIALOGUES:
        raise ValueError("unknown program " + program)
    con = Console(input_text)
    job = Job()
    res = Result()
    try:
        DIALOGUES[program](con, job)
    except InputEnded:
        if con.col != 0:
            con.write("\n")
        con.write(EOF_TEXT + "\n")
        res.stdout = con.text()
        res.exit_code = 1
        return res
    order, path, res.fallback_steps = optimize_route(con, job)
    order[0] = 0
    lines = [_cut(s) for s in PROGRAMS[program](job, order)]
    for s in lines:
        con.write(s + "\n")
    con.write(PATH_TEXT + numeric_field(path, 6) + "\n")
    con.pause()
    con.write("\n" + CONTINUE_TEXT + "\n")
    res.stdout_to_screen = con.text()
    scr = draw_route_screen(program, job, order, lines, path)
    con.pause()
    res.stdout = con.text()
    res.exit_code = 0
    res.program_lines = lines
    res.order = order[1:job.count + 1]
    res.path_length = path
    res.complete = True
    res.report_name = REPORT_NAMES[program]
    res.pixels = scr.pix
    res.mask = scr.mask
    res.glyph_cells = scr.glyph_cells
    res.rk_starts = 2
    return res
