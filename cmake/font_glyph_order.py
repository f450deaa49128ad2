"""Puts the glyphs a counter draws day to day next to each other in a cut CJK face (fontTools).

A face is read through a memory map, and the kernel maps a faulted page together with its
neighbours (fault-around: 64 KiB at a time). In the collection's glyph order the Hangul syllables a
screen shows lie all over the 1.9 MB of outlines, so a few dozen of them map nearly the whole file
into the program. Ordered with ASCII first, then the characters the program's own texts use, then
the 2,350 syllables of KS X 1001 (nearly every syllable of names and everyday text), and then the
rest in the collection's order, what the screens draw lies in the first few hundred KiB.

The outlines are untouched: every character keeps its outline bytes, its font dict and its advance,
which `check_same_glyphs` verifies against the face before it was ordered. The CIDs are numbered
anew in the new order (the face's ordering is Adobe-Identity-0, where a CID means nothing beyond
its glyph), so FreeType's table from CID to glyph holds the face's glyphs and not 65,000 entries.
"""

import io

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables


def ksx1001_syllables():
    """The 2,350 Hangul syllables of KS X 1001, in its order."""
    syllables = []
    for row in range(0xB0, 0xC9):
        for cell in range(0xA1, 0xFF):
            try:
                syllables.append(ord(bytes([row, cell]).decode("euc_kr")))
            except UnicodeDecodeError:
                pass
    return syllables


def _coverages(table):
    """Every Coverage in a decompiled layout table, with the subtable holding it."""
    found = []

    def visit(value, owner):
        if isinstance(value, otTables.Coverage):
            found.append((value, owner))
        elif isinstance(value, list):
            for item in value:
                visit(item, owner)
        elif type(value).__module__ == otTables.__name__:
            for item in vars(value).values():
                visit(item, value)

    visit(table, None)
    return found


def _is_sorted(coverage, glyph_ids):
    ids = [glyph_ids[name] for name in coverage.glyphs]
    return ids == sorted(ids)


def _sort_sets(font):
    """Sorts the coverages that are sets of glyphs (the contexts' of format 3) by the new order.
    A coverage whose index picks an entry of a list beside it cannot be sorted here: that stops."""
    glyph_ids = font.getReverseGlyphMap()
    for tag in ("GSUB", "GPOS", "GDEF"):
        if tag not in font:
            continue
        for coverage, owner in _coverages(font[tag].table):
            if _is_sorted(coverage, glyph_ids):
                continue
            is_set = type(owner).__name__ in ("ChainContextSubst", "ChainContextPos", "ContextSubst",
                                              "ContextPos") and getattr(owner, "Format", None) == 3
            if not is_set:
                raise SystemExit(f"{tag}: a {type(owner).__name__} coverage would be out of glyph order")
            coverage.glyphs.sort(key=glyph_ids.__getitem__)


def _order(font, characters):
    cmap = font.getBestCmap()
    old = font.getGlyphOrder()
    first = [old[0]]
    seen = {old[0]}
    for code in characters:
        name = cmap.get(code)
        if name is not None and name not in seen:
            seen.add(name)
            first.append(name)
    return first + [name for name in old if name not in seen]


def _reorder(font, new_order):
    for tag in font.keys():
        font[tag]  # every table read under the old order, so that each refers to glyphs by name
    old_order = font.getGlyphOrder()
    position = {name: index for index, name in enumerate(old_order)}
    moved = [position[name] for name in new_order]

    top = font["CFF "].cff.topDictIndex[0]
    strings = top.CharStrings
    index = strings.charStringsIndex
    index.items = [index[i] for i in moved]  # the raw outline bytes of each glyph
    for attribute in ("file", "offsets"):
        if hasattr(index, attribute):
            delattr(index, attribute)
    select = top.FDSelect
    select.format = None
    select.gidArray = [select.gidArray[i] for i in moved]
    strings.charStrings = {name: i for i, name in enumerate(new_order)}
    top.charset = list(new_order)
    font.setGlyphOrder(list(new_order))
    _sort_sets(font)


def _renumber_cids(data):
    """The CFF's charset numbered 1, 2, 3... in glyph order; only the CFF table is read, every other
    table is written back as it was (they refer to glyphs by index, which does not change)."""
    font = TTFont(io.BytesIO(data), recalcTimestamp=False, recalcBBoxes=False)
    top = font["CFF "].cff.topDictIndex[0]
    if getattr(top, "ROS", None) != ("Adobe", "Identity", 0):
        return data
    old = top.charset
    new = [old[0]] + [f"cid{i:05d}" for i in range(1, len(old))]
    strings = top.CharStrings
    strings.charStrings = {name: i for i, name in enumerate(new)}
    top.charset = new
    font.setGlyphOrder(new)
    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


def check_same_glyphs(before, after):
    """Stops unless each character of `before` draws from the same outline bytes, font dict and
    advance in `after`, and every coverage of `after` is in glyph order."""
    old, new = TTFont(io.BytesIO(before)), TTFont(io.BytesIO(after))

    def glyph(font, name):
        top = font["CFF "].cff.topDictIndex[0]
        gid = font.getGlyphID(name)
        return (top.CharStrings.charStringsIndex[gid].bytecode, top.FDSelect[gid], font["hmtx"][name],
                font["vmtx"][name] if "vmtx" in font else None)

    old_cmap, new_cmap = old.getBestCmap(), new.getBestCmap()
    if old_cmap.keys() != new_cmap.keys():
        raise SystemExit("the ordered face maps other characters")
    for code, name in old_cmap.items():
        if glyph(old, name) != glyph(new, new_cmap[code]):
            raise SystemExit(f"U+{code:04X} is drawn differently after ordering")
    glyph_ids = new.getReverseGlyphMap()
    for tag in ("GSUB", "GPOS", "GDEF"):
        if tag in new and not all(_is_sorted(c, glyph_ids) for c, _ in _coverages(new[tag].table)):
            raise SystemExit(f"{tag}: a coverage is out of glyph order")


def ordered(font, characters):
    """The face `font` (a TTFont, read whole) as bytes, its glyphs in the order of `characters`
    first (code points, the most used first) and the rest after them."""
    before = io.BytesIO()
    font.save(before)
    _reorder(font, _order(font, characters))
    out = io.BytesIO()
    font.save(out)
    after = _renumber_cids(out.getvalue())
    check_same_glyphs(before.getvalue(), after)
    return after
