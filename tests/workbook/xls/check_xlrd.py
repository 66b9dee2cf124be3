"""Reads a sample workbook with xlrd and compares what it finds with samples.py.
    check_xlrd.py formats|large FOLDER"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import samples  # noqa: E402

try:
    import xlrd
except ImportError:
    sys.exit("python3-xlrd is not installed (run scripts/setup.sh)")

FONT_AUTOMATIC = 0x7FFF
PALETTE_AUTOMATIC = 64
THIN = 1

problems = []


def expect(condition, text):
    if not condition:
        problems.append(text)
        if len(problems) > 40:
            report()


def report():
    for text in problems:
        print("MISMATCH:", text)
    sys.exit(1 if problems else 0)


def check_formats(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    expect(book.sheet_names() == ["Phone List"], "sheet names %r" % book.sheet_names())
    sheet = book.sheet_by_index(0)

    def xf_of(r, c):
        return book.xf_list[sheet.cell_xf_index(r, c)]

    for (r, c), want in samples.formats_cells().items():
        where = "row %d column %d" % (r + 1, c + 1)
        expect(sheet.cell_value(r, c) == want["text"], "%s text %r" % (where, sheet.cell_value(r, c)[:60]))
        xf = xf_of(r, c)
        font = book.font_list[xf.font_index]
        name, size, bold, italic, colour = want["font"]
        expect(font.name == name, "%s font %r" % (where, font.name))
        expect(font.height == size * 20, "%s font height %d" % (where, font.height))
        expect(bool(font.bold) == bold and font.weight == (700 if bold else 400), "%s bold" % where)
        expect(bool(font.italic) == italic, "%s italic" % where)
        expect(font.colour_index == (FONT_AUTOMATIC if colour == samples.AUTOMATIC else colour),
               "%s font colour %d" % (where, font.colour_index))
        expect(xf.background.fill_pattern == 1 and xf.background.pattern_colour_index == want["fill"],
               "%s fill %d/%d" % (where, xf.background.fill_pattern, xf.background.pattern_colour_index))
        borders = want["borders"] or (None, None, None, None)
        for edge, colour in zip(("left", "top", "right", "bottom"), borders):
            style = getattr(xf.border, edge + "_line_style")
            index = getattr(xf.border, edge + "_colour_index")
            if colour is None:
                expect(style == 0, "%s %s edge should have no line" % (where, edge))
            else:
                expect(style == THIN, "%s %s line style %d" % (where, edge, style))
                expect(index == (PALETTE_AUTOMATIC if colour == samples.AUTOMATIC else colour),
                       "%s %s colour %d" % (where, edge, index))
        expect(bool(xf.alignment.text_wrapped) == want["wrap"], "%s wrap" % where)
        expect(bool(xf.protection.cell_locked) == want["locked"], "%s locked" % where)
        expect(bool(xf.protection.formula_hidden) == want["hidden"], "%s hidden" % where)

    for c, width in enumerate(samples.WIDTHS):
        info = sheet.colinfo_map.get(c)
        expect(info is not None and info.width == samples.stored_width(width),
               "column %d width %r" % (c + 1, info and info.width))
    for c in (9, 20, 255):
        xf = book.xf_list[sheet.colinfo_map[c].xf_index]
        expect(xf.background.pattern_colour_index == samples.WHITE, "column %d sheet fill" % (c + 1))
    grey = book.xf_list[sheet.colinfo_map[10].xf_index]
    expect(grey.background.pattern_colour_index == samples.GREY, "column 11 fill")
    for r, height in samples.formats_row_heights().items():
        info = sheet.rowinfo_map.get(r)
        expect(info is not None and info.height == round(height * 20) and info.height_mismatch == 1,
               "row %d height %r" % (r + 1, info and info.height))
    row41 = sheet.rowinfo_map.get(40)
    expect(row41 is not None and row41.has_default_xf_index, "row 41 has no format")
    if row41 is not None:
        fill = book.xf_list[row41.xf_index].background.pattern_colour_index
        expect(fill == samples.YELLOW, "row 41 fill %d" % fill)


def check_large(path):
    book = xlrd.open_workbook(path)
    sheet = book.sheet_by_index(0)
    expect(sheet.nrows == samples.LARGE_ROWS and sheet.ncols == 8, "size %dx%d" % (sheet.nrows, sheet.ncols))
    for r in range(min(sheet.nrows, samples.LARGE_ROWS)):
        values = sheet.row_values(r)
        for c in range(8):
            if values[c] != samples.large_text(r, c):
                expect(False, "row %d column %d: %r" % (r + 1, c + 1, values[c][:60]))


def main():
    sample, folder = sys.argv[1], sys.argv[2]
    path = os.path.join(folder, sample + ".xls")
    {"formats": check_formats, "large": check_large}[sample](path)
    report()


main()
