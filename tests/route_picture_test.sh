#!/usr/bin/env bash
# The route pictures of the example jobs of every machine (examples/NAME-*.txt),
# as a reader gets them:
#   route_picture_test.sh MAKE_ROUTE_PICTURE MACHINE...
#  - the same job twice gives the same bytes;
#  - the document is valid SVG 1.1 (against the W3C DTD);
#  - librsvg renders it to a PNG that is not empty;
#  - no label box overlaps another label or any mark, and the label texts as
#    rendered stay inside their boxes;
#  - the other texts (heading, captions, ticks) as rendered stay inside the
#    picture's width.
set -euo pipefail
make_picture="$1"
shift
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dtd=/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-SVG11-20110816/svg11.dtd
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for example in $(for machine in "$@"; do ls "$here/examples/$machine"-*.txt; done); do
  job="$(basename "$example" .txt)"
  program="${job%%-*}"
  svg="$work/$job.svg"
  "$make_picture" "$program" < "$example" > "$svg"
  "$make_picture" "$program" < "$example" > "$work/again.svg"
  cmp -s "$svg" "$work/again.svg" || fail "$job: two pictures of one job differ"
  xmllint --noout --dtdvalid "$dtd" "$svg" 2> "$work/xmllint.txt" ||
    fail "$job: not valid SVG 1.1: $(head -3 "$work/xmllint.txt")"
  rsvg-convert "$svg" -o "$work/$job.png" || fail "$job: rsvg-convert failed"

  # The document with nothing drawn but the label texts, rendered on its own.
  python3 - "$svg" "$work/labels.svg" <<'EOF'
import sys, xml.etree.ElementTree as ET
ns = "{http://www.w3.org/2000/svg}"
ET.register_namespace("", ns[1:-1])
tree = ET.parse(sys.argv[1])
root = tree.getroot()
for child in list(root):
    if child.tag == ns + "style":
        continue
    if child.get("class") == "label":
        for part in list(child):
            if part.tag != ns + "text":
                child.remove(part)
        continue
    root.remove(child)
tree.write(sys.argv[2], encoding="UTF-8", xml_declaration=True)
EOF
  rsvg-convert -b white "$work/labels.svg" -o "$work/labels.png"
  convert "$work/$job.png" -background white -flatten -colorspace Gray "$work/all.pgm"
  convert "$work/labels.png" -background white -flatten -colorspace Gray "$work/labels.pgm"

  # The other texts alone, on a page twice as wide as the picture: none may
  # run past the picture's right edge.
  python3 - "$svg" "$work/texts.svg" <<'EOF'
import sys, xml.etree.ElementTree as ET
ns = "{http://www.w3.org/2000/svg}"
ET.register_namespace("", ns[1:-1])
tree = ET.parse(sys.argv[1])
root = tree.getroot()
width, height = float(root.get("width")), float(root.get("height"))
root.set("width", str(2 * width))
root.set("viewBox", f"0 0 {2 * width} {height}")
for child in list(root):
    if child.tag in (ns + "style", ns + "text", ns + "title"):
        continue
    if child.tag == ns + "g" and child.get("class") == "tick":
        continue
    root.remove(child)
tree.write(sys.argv[2], encoding="UTF-8", xml_declaration=True)
EOF
  picture_width="$(python3 -c 'import sys, xml.etree.ElementTree as ET; print(ET.parse(sys.argv[1]).getroot().get("width"))' "$svg")"
  rsvg-convert -b white "$work/texts.svg" -o "$work/texts.png"
  widest="$(convert "$work/texts.png" -trim -format "%[fx:page.x + w]" info:)"
  awk -v a="$widest" -v b="$picture_width" 'BEGIN { exit !(a + 2 <= b) }' ||
    fail "$job: a text runs to x = $widest, past the picture's width $picture_width"

  python3 - "$job" "$svg" "$work/all.pgm" "$work/labels.pgm" <<'EOF' || failures=$((failures + 1))
import sys, re, xml.etree.ElementTree as ET
job, svg, all_pgm, labels_pgm = sys.argv[1:]
ns = "{http://www.w3.org/2000/svg}"
root = ET.parse(svg).getroot()

def pgm(path):
    data = open(path, "rb").read()
    fields = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    w, h = int(fields.group(1)), int(fields.group(2))
    return w, h, data[fields.end():]

def box_of(element):
    """The box an element of a mark covers: (x0, y0, x1, y1)."""
    f = lambda name: float(element.get(name))
    tag = element.tag[len(ns):]
    if tag == "rect":
        return (f("x"), f("y"), f("x") + f("width"), f("y") + f("height"))
    if tag == "line":
        return (min(f("x1"), f("x2")), min(f("y1"), f("y2")),
                max(f("x1"), f("x2")), max(f("y1"), f("y2")))
    if tag == "circle":
        return (f("cx") - f("r"), f("cy") - f("r"), f("cx") + f("r"), f("cy") + f("r"))
    if tag == "polygon":
        pts = [tuple(map(float, p.split(","))) for p in element.get("points").split()]
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        return (min(xs), min(ys), max(xs), max(ys))
    raise ValueError("unexpected element in a mark: " + tag)

def union(boxes):
    return (min(b[0] for b in boxes), min(b[1] for b in boxes),
            max(b[2] for b in boxes), max(b[3] for b in boxes))

def overlap(a, b):
    return min(a[2], b[2]) > max(a[0], b[0]) and min(a[3], b[3]) > max(a[1], b[1])

marks, labels = {}, {}
for g in root.iter(ns + "g"):
    if g.get("class") in ("mark", "base"):
        marks[g.get("id")] = union([box_of(part) for part in g])
    elif g.get("class") == "label":
        rect = g.find(ns + "rect")
        labels[g.get("id")] = (box_of(rect), g.find(ns + "text").text)

problems = []
# The base hole and every element of the job, as its heading counts them,
# each with its label.
heading = next(t.text for t in root.iter(ns + "text") if t.get("font-weight") == "bold")
count = int(re.search(r"(\d+) элемент", heading).group(1))
if count < 1 or len(marks) != count + 1 or len(labels) != count + 1:
    problems.append(f"{len(marks)} marks and {len(labels)} labels, not {count + 1} each")
names = sorted(labels)
for i, a in enumerate(names):
    for b in names[i + 1:]:
        if overlap(labels[a][0], labels[b][0]):
            problems.append(f"{a} overlaps {b}")
    for m, box in marks.items():
        if overlap(labels[a][0], box):
            problems.append(f"{a} overlaps {m}")

# Every dark pixel of the label texts lies inside a label box (a pixel of
# antialiasing spare), and every box holds some of them.
w, h, pixels = pgm(labels_pgm)
inked = {name: 0 for name in names}
stray = 0
for y in range(h):
    row = pixels[y * w:(y + 1) * w]
    for x in range(w):
        if row[x] >= 160:
            continue
        owner = [n for n in names
                 if labels[n][0][0] - 1 <= x + 0.5 <= labels[n][0][2] + 1
                 and labels[n][0][1] - 1 <= y + 0.5 <= labels[n][0][3] + 1]
        if owner:
            inked[owner[0]] += 1
        else:
            stray += 1
if stray:
    problems.append(f"{stray} pixels of label text outside every label box")
problems += [f"{n} ({labels[n][1]}) shows no text" for n in names if inked[n] == 0]

# The whole picture is drawn: far more than the blank page.
w, h, pixels = pgm(all_pgm)
drawn = sum(1 for p in pixels if p < 200)
if drawn < 5000:
    problems.append(f"only {drawn} pixels drawn")

for p in problems:
    print(f"FAIL: {job}: {p}")
print(f"{job}: {len(labels)} labels, {drawn} pixels drawn, "
      f"{len(problems)} problems")
sys.exit(1 if problems else 0)
EOF
done

[ "$failures" = 0 ] || { echo "$failures failures"; exit 1; }
echo "route pictures: same bytes, valid SVG 1.1, rendered, labels clear"
