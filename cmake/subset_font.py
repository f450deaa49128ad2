"""Cuts one face of a Noto Sans CJK collection down to what stampdesk shows (fontTools' subsetter):
Hangul syllables and jamo, Latin, digits, punctuation and common symbols, plus every character that
the program's own sources write outside ASCII. Text in other scripts falls back to the system's fonts.
The face is named Noto Sans KR, the family the program sets its text in, so that it is found by that
name on every system, also beside an installed Noto Sans CJK KR (which would otherwise win the match
for the same family name); it keeps its layout features (Hangul jamo composition among them). Its
glyphs are ordered so that what the screens draw lies close together in the file
(font_glyph_order.py), and the few it lacks for the program's texts are drawn into it
(font_own_glyphs.py).

    subset_font.py characters CHARACTERS SOURCE_FOLDER...
        writes the characters the sources use outside ASCII to CHARACTERS, one code point a line,
        and leaves the file alone when they are the ones it holds (so a source edit that adds none
        does not cut the fonts again)
    subset_font.py subset COLLECTION FACE_NUMBER CHARACTERS OUTPUT
    subset_font.py rename FONT OUTPUT FAMILY NEW_FAMILY
        a copy of FONT whose name records name NEW_FAMILY instead of FAMILY, glyphs unchanged: the
        program's own icon font, which an installed copy of the original (of another version) would
        otherwise stand in for

The output depends only on its inputs (no time stamp is set anew), so builds are reproducible.
"""

import pathlib
import sys

import font_glyph_order
import font_own_glyphs

RANGES = [
    (0x0020, 0x007E),  # Basic Latin: letters, digits, ASCII punctuation
    (0x00A0, 0x00FF),  # Latin-1 punctuation and symbols (·, ×, °)
    (0x1100, 0x11FF),  # Hangul Jamo
    (0x2000, 0x206F),  # General Punctuation (dashes, quotes, …, •)
    (0x20A0, 0x20CF),  # Currency symbols (₩)
    (0x2100, 0x214F),  # Letterlike symbols (№, ™)
    (0x2190, 0x21FF),  # Arrows
    (0x2460, 0x24FF),  # Enclosed numbers (①)
    (0x25A0, 0x25FF),  # Geometric shapes (●, ▲)
    (0x3000, 0x303F),  # CJK punctuation (「」, 〜)
    (0x3130, 0x318F),  # Hangul Compatibility Jamo (ㄱ, ㅏ)
    (0x3200, 0x32FF),  # Enclosed Hangul (㈜)
    (0xA960, 0xA97F),  # Hangul Jamo Extended-A
    (0xAC00, 0xD7A3),  # Hangul Syllables
    (0xD7B0, 0xD7FF),  # Hangul Jamo Extended-B
    (0xFF00, 0xFFEF),  # Halfwidth and fullwidth forms (０-９, ￦)
]

# Every name record that names the collection's Korean face names the program's family instead.
RENAMES = [("Noto Sans CJK KR", "Noto Sans KR"), ("NotoSansCJKkr", "NotoSansKR")]


def characters_in_sources(folders):
    found = set()
    for folder in folders:
        for path in sorted(pathlib.Path(folder).rglob("*")):
            if path.suffix in (".cpp", ".h") and path.is_file():
                found.update(ord(c) for c in path.read_text(encoding="utf-8") if ord(c) > 0x7F)
    return found


def write_characters(output, folders):
    text = "".join(f"{code:04X}\n" for code in sorted(characters_in_sources(folders)))
    path = pathlib.Path(output)
    if not path.exists() or path.read_text(encoding="ascii") != text:
        path.write_text(text, encoding="ascii")


def rename(font, renames=RENAMES):
    for record in font["name"].names:
        text = record.toUnicode()
        renamed = text
        for old, new in renames:
            renamed = renamed.replace(old, new)
        if renamed != text:
            record.string = renamed


def write_renamed(source, output, family, new_family):
    from fontTools.ttLib import TTFont

    font = TTFont(source, recalcTimestamp=False)
    rename(font, [(family, new_family), (family.replace(" ", ""), new_family.replace(" ", ""))])
    font.save(output)


def write_subset(collection, face, characters, output):
    from fontTools import subset

    unicodes = set()
    for first, last in RANGES:
        unicodes.update(range(first, last + 1))
    sources = {int(line, 16) for line in pathlib.Path(characters).read_text(encoding="ascii").split()}
    unicodes.update(sources)

    options = subset.Options()
    options.font_number = int(face)
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.recalc_timestamp = False
    font = subset.load_font(collection, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(unicodes))
    subsetter.subset(font)
    rename(font)
    font_own_glyphs.add(font)
    common = (list(range(0x20, 0x7F)) + sorted(sources) + font_own_glyphs.CODE_POINTS +
              font_glyph_order.ksx1001_syllables())
    pathlib.Path(output).write_bytes(font_glyph_order.ordered(font, common))


def main():
    command, *arguments = sys.argv[1:]
    if command == "characters":
        write_characters(arguments[0], arguments[1:])
    elif command == "subset":
        write_subset(*arguments)
    elif command == "rename":
        write_renamed(*arguments)
    else:
        sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    main()
