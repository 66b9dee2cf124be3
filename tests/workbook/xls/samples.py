"""What the sample workbooks hold, written down independently of the program that writes
them: every check compares a reader's view of a file with these descriptions."""

DATA_ROWS = 30
LARGE_ROWS = 65532
CAPTIONS = ["Last Name", "First Name", "Spouse/Kids", "Address",
            "Home Number", "Work Number", "Cell Number", "E-mail"]
AUTOMATIC = "automatic"
# Colour index n of the sheet is palette entry n + 7.
WHITE, GREY, YELLOW, BLUE = 2 + 7, 15 + 7, 19 + 7, 49 + 7
WIDTHS = [2, 10.43, 10, 13, 24.71, 13.43, 12.43, 12.43, 18.43]
HEIGHTS = {0: 11.25, 1: 34.5, 2: 5.25, 3: 13.5, 4: 14}


def data_text(i, field):
    texts = [
        "M\u00fcller-%d" % i,
        "Zo\u00eb",
        "" if i % 3 else "\u5c71\u7530 (\u592a\u90ce)",
        "a" * 300 + " Lane" if i == 3 else "%d River Rd, Springfield, IL 62704" % (6900 + i),
        "0123 45%d" % i,
        "=SUM(A%d)" % i,
        "\u260e +44 20 7946 %d" % (1000 + i),
        "person%d@example.com" % i,
    ]
    return texts[field]


def formats_cells():
    """(row, column) counted from 0 -> dict of text, font, fill and borders.
    A font is (name, points, bold, italic, colour); a border is (left, top, right, bottom),
    each a palette entry or AUTOMATIC, all thin."""
    def cell(text, size=10, bold=False, italic=False, colour=AUTOMATIC, fill=WHITE, borders=None,
             wrap=False, locked=False, hidden=False):
        return dict(text=text, font=("Century Gothic", size, bold, italic, colour), fill=fill,
                    borders=borders, wrap=wrap, locked=locked, hidden=hidden)

    cells = {
        (1, 1): cell("Our Organization's Telephone List", size=20, colour=BLUE),
        (1, 7): cell("Last Updated", colour=BLUE),
        (1, 8): cell("11/22/2014 6:31:33 PM", borders=(None, None, None, AUTOMATIC)),
        (1, 10): cell("note", italic=True, locked=True, hidden=True),
    }
    for c in range(1, 9):
        cells[(3, c)] = cell(CAPTIONS[c - 1], size=8, bold=True, colour=WHITE, fill=BLUE,
                             borders=(AUTOMATIC if c == 1 else WHITE, AUTOMATIC,
                                      AUTOMATIC if c == 8 else WHITE, GREY))
    for i in range(1, DATA_ROWS + 1):
        for c in range(1, 9):
            cells[(i + 3, c)] = cell(data_text(i, c - 1), wrap=True, fill=WHITE if i % 2 else YELLOW,
                                     borders=(AUTOMATIC if c == 1 else GREY, GREY,
                                              AUTOMATIC if c == 8 else GREY,
                                              AUTOMATIC if i == DATA_ROWS else GREY))
    return cells


def formats_row_heights():
    heights = dict(HEIGHTS)
    for i in range(1, DATA_ROWS + 1):
        heights[i + 3] = 81.0 if i == 3 else 27.75
    return heights


def large_text(row, column):
    bases = ["Name", "Vorname", "Ehepartner", "Adresse", "Telefon", "Arbeit", "Handy", "E-Mail"]
    if row == LARGE_ROWS - 1 and column == 7:
        return "".join(chr(0x0410 + i % 32) if i % 5 == 0 else chr(ord("a") + i % 26)
                       for i in range(32767))
    prefix = "%s %d-%d " % (bases[column], row, column)
    kind = (row * 8 + column) % 16
    if kind == 1:
        return prefix + "Gr\u00fc\u00dfe aus K\u00f6ln \u2013 \u00f1"
    if kind == 2:
        return prefix + "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac"
    if kind == 3:
        return prefix + "\u65e5\u672c\u8a9e \U0001F4DE"
    if kind == 15:
        return prefix + "L" * 260
    return prefix + "plain"


def stored_width(width):
    """The width as the file stores it: pixels of the 7-pixel digit plus 5 of padding, in
    1/256 of a digit."""
    pixels = int(width * 7 + 0.5) + 5 if width >= 1 else int(width * 12 + 0.5)
    return int(pixels / 7 * 256)
