"""Glyphs the program's texts need that Noto Sans CJK does not have, drawn here into a cut face.

One so far: "⌫" (U+232B ERASE TO THE LEFT), the label of the keypad's backspace key. Without it the
key would be drawn from whatever face the system falls back to (another file mapped and read for
one glyph, and a different look on every system). The glyph is a left-pointing pentagon with an
"×" in it, its strokes as thick as the face's vertical bar ("|"), so that it has the weight of the
face it is drawn into.
"""

from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.t2CharStringPen import T2CharStringPen

ERASE_TO_THE_LEFT = 0x232B
CODE_POINTS = [ERASE_TO_THE_LEFT]

# The outline in font units (1,000 an em), counter-clockwise: the tip, then round the box.
_ADVANCE = 1380
_OUTLINE = [(50, 370), (400, 0), (1320, 0), (1320, 740), (400, 740)]
_CROSS_CENTRE = (880, 370)
_CROSS_REACH = 215


def _line_intersection(p1, d1, p2, d2):
    cross = d1[0] * d2[1] - d1[1] * d2[0]
    t = ((p2[0] - p1[0]) * d2[1] - (p2[1] - p1[1]) * d2[0]) / cross
    return (p1[0] + t * d1[0], p1[1] + t * d1[1])


def _inset(points, distance):
    """The convex counter-clockwise polygon `points` with every edge moved inward by `distance`."""
    lines = []
    for i, p in enumerate(points):
        q = points[(i + 1) % len(points)]
        dx, dy = q[0] - p[0], q[1] - p[1]
        length = (dx * dx + dy * dy) ** 0.5
        normal = (-dy / length, dx / length)  # the inside of a counter-clockwise polygon is on the left
        lines.append(((p[0] + normal[0] * distance, p[1] + normal[1] * distance), (dx, dy)))
    return [_line_intersection(*lines[i - 1], *lines[i]) for i in range(len(lines))]


def _bar(start, end, half_width):
    """A rectangle round the segment from `start` to `end`, counter-clockwise."""
    dx, dy = end[0] - start[0], end[1] - start[1]
    length = (dx * dx + dy * dy) ** 0.5
    nx, ny = -dy / length * half_width, dx / length * half_width
    return [(start[0] - nx, start[1] - ny), (end[0] - nx, end[1] - ny), (end[0] + nx, end[1] + ny),
            (start[0] + nx, start[1] + ny)]


def _contours(stroke):
    cx, cy = _CROSS_CENTRE
    r = _CROSS_REACH
    hole = list(reversed(_inset(_OUTLINE, stroke)))  # clockwise: cut out of the outline
    return [_OUTLINE, hole, _bar((cx - r, cy - r), (cx + r, cy + r), stroke / 2),
            _bar((cx - r, cy + r), (cx + r, cy - r), stroke / 2)]


def _stroke_of(font):
    """The width of the face's vertical bar: how thick its strokes are."""
    glyphs = font.getGlyphSet()
    pen = BoundsPen(glyphs)
    glyphs[font.getBestCmap()[ord("|")]].draw(pen)
    return pen.bounds[2] - pen.bounds[0]


def add(font):
    """Adds the glyphs of CODE_POINTS to `font`, a CID-keyed CFF face read whole (a TTFont), where it
    has none of its own."""
    cmap = font.getBestCmap()
    if ERASE_TO_THE_LEFT in cmap:
        return
    for tag in font.keys():
        font[tag]  # every table read under the current glyph order before it grows
    contours = _contours(_stroke_of(font))
    top = font["CFF "].cff.topDictIndex[0]
    strings = top.CharStrings
    order = font.getGlyphOrder()
    name = f"cid{max(int(n[3:]) for n in order if n.startswith('cid')) + 1:05d}"
    # The font dict of the face's arrows, symbols drawn at the same size.
    fd_index = top.FDSelect[font.getGlyphID(cmap[0x2190])]
    private = top.FDArray[fd_index].Private

    pen = T2CharStringPen(_ADVANCE - getattr(private, "nominalWidthX", 0), None)
    for contour in contours:
        pen.moveTo(contour[0])
        for point in contour[1:]:
            pen.lineTo(point)
        pen.closePath()
    charstring = pen.getCharString(private=private, globalSubrs=font["CFF "].cff.GlobalSubrs)
    charstring.fdSelectIndex = fd_index

    strings.charStringsIndex.items.append(charstring)
    strings.charStrings[name] = len(strings.charStringsIndex.items) - 1
    top.FDSelect.gidArray.append(fd_index)
    top.charset.append(name)
    font.setGlyphOrder(order + [name])

    xs = [x for contour in contours for x, _ in contour]
    ys = [y for contour in contours for _, y in contour]
    font["hmtx"][name] = (_ADVANCE, round(min(xs)))
    if "vmtx" in font:
        origin = font["VORG"].defaultVertOriginY if "VORG" in font else 880
        font["vmtx"][name] = (1000, round(origin - max(ys)))
    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap[ERASE_TO_THE_LEFT] = name
