#!/usr/bin/env python3
"""Checks the telephone list workbooks of the generation samples with xlrd, a reader that
shares no code with the program, plus a walk over the sheet's own records for what xlrd
does not expose (selection, margins, page setup)."""

import json
import os
import struct
import subprocess
import sys
import tempfile

import xlrd
import xlrd.compdoc

WHITE, GREY, YELLOW, BLUE_GREEN = 9, 22, 26, 56  # palette entries of indices 2, 15, 19, 49
AUTOMATIC_LINE, AUTOMATIC_FONT = 64, 0x7FFF
THIN = 1
CAPTIONS = ["Last Name", "First Name", "Spouse/Kids", "Address", "Home Number",
            "Work Number", "Cell Number", "E-mail"]
WIDTHS = {0: 2, 1: 10.43, 2: 10, 3: 13, 4: 24.71, 5: 13.43, 6: 12.43, 7: 12.43, 8: 18.43}
FIXED_HEIGHTS = {0: 11.25, 1: 34.5, 2: 5.25, 3: 13.5}

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def walk(data, pos):
    """(type, payload) of each record from pos up to and including the next EOF."""
    out = []
    while pos + 4 <= len(data):
        rtype, length = struct.unpack_from("<HH", data, pos)
        out.append((rtype, data[pos + 4:pos + 4 + length]))
        pos += 4 + length
        if rtype == 0x000A:
            break
    return out


def sheet_records(path, index):
    """The records of one sheet's substream, found through its BOUNDSHEET offset."""
    with open(path, "rb") as f:
        with open(os.devnull, "w") as quiet:
            data = xlrd.compdoc.CompDoc(f.read(), logfile=quiet).get_named_stream("Workbook")
    offsets = [struct.unpack_from("<I", p)[0] for t, p in walk(data, 0) if t == 0x0085]
    return walk(data, offsets[index])


def xf_of(book, sheet, row, col):
    if row < sheet.nrows and col < sheet.row_len(row):
        return book.xf_list[sheet.cell_xf_index(row, col)]
    info = sheet.rowinfo_map.get(row)
    if info is not None and info.has_default_xf_index:
        return book.xf_list[info.xf_index]
    cinfo = sheet.colinfo_map.get(col)
    if cinfo is not None:
        return book.xf_list[cinfo.xf_index]
    return book.xf_list[15]


def edge(xf, side):
    border = xf.border
    style = getattr(border, side + "_line_style")
    colour = getattr(border, side + "_colour_index")
    return (style, colour) if style else None


def shared_edge(first, first_side, second, second_side, where):
    """The line two neighbouring cells share: either cell may carry it, never two different ones."""
    a, b = edge(first, first_side), edge(second, second_side)
    check(a is None or b is None or a == b, f"{where}: the two cells disagree about their edge {a} / {b}")
    return a or b


def text_at(sheet, row, col):
    if row >= sheet.nrows or col >= sheet.row_len(row):
        return ""
    cell = sheet.cell(row, col)
    if cell.ctype == xlrd.XL_CELL_EMPTY or cell.ctype == xlrd.XL_CELL_BLANK:
        return ""
    check(cell.ctype == xlrd.XL_CELL_TEXT, f"cell {row},{col} is not a text cell: {cell!r}")
    return cell.value


def font(book, xf):
    return book.font_list[xf.font_index]


def check_sample(path, entry):
    name = os.path.basename(path)
    book = xlrd.open_workbook(path, formatting_info=True)
    check(book.sheet_names() == ["Phone List"], f"{name}: sheets {book.sheet_names()}")
    sheet = book.sheet_by_index(0)
    rows = entry["rows"]
    n = len(rows)
    last = 3 + max(n, 0)  # zero-based row of the outline's bottom edge

    check(sheet.sheet_selected == 1 and sheet.sheet_visible == 1, f"{name}: sheet not active")

    # Title block.
    check(text_at(sheet, 1, 1) == "Our Organization's Telephone List", f"{name}: title")
    check(text_at(sheet, 1, 7) == "Last Updated", f"{name}: label")
    check(text_at(sheet, 1, 8) == entry["last_updated"], f"{name}: last updated {text_at(sheet, 1, 8)!r}")
    title, label, stamp = (xf_of(book, sheet, 1, c) for c in (1, 7, 8))
    for what, xf, size, colour in (("title", title, 20, BLUE_GREEN), ("label", label, 10, BLUE_GREEN),
                                   ("stamp", stamp, 10, AUTOMATIC_FONT)):
        f = font(book, xf)
        check(f.name == "Century Gothic", f"{name}: {what} font {f.name}")
        check(f.height == size * 20, f"{name}: {what} size {f.height / 20}")
        check(f.weight == 400 and not f.italic, f"{name}: {what} not regular")
        check(f.colour_index == colour, f"{name}: {what} colour {f.colour_index}")
        check(xf.alignment.text_wrapped == 0, f"{name}: {what} wrapped")
    check(edge(stamp, "bottom") == (THIN, AUTOMATIC_LINE), f"{name}: line under I2 {edge(stamp, 'bottom')}")
    check(sheet.merged_cells == [], f"{name}: merged cells {sheet.merged_cells}")

    # Captions.
    for k, caption in enumerate(CAPTIONS):
        check(text_at(sheet, 3, 1 + k) == caption, f"{name}: caption {k} {text_at(sheet, 3, 1 + k)!r}")
        xf = xf_of(book, sheet, 3, 1 + k)
        f = font(book, xf)
        check(f.weight == 700 and f.height == 160 and f.colour_index == WHITE and f.name == "Century Gothic",
              f"{name}: caption font {f.name} {f.height} {f.weight} {f.colour_index}")
        check(xf.background.fill_pattern == 1 and xf.background.pattern_colour_index == BLUE_GREEN,
              f"{name}: caption fill {xf.background.pattern_colour_index}")

    # Data texts, fonts, wrapping and fills.
    for i, fields in enumerate(rows, start=1):
        r = 3 + i
        fill = YELLOW if i % 2 == 0 else WHITE
        for k, expected in enumerate(fields):
            got = text_at(sheet, r, 1 + k)
            check(got == expected, f"{name}: row {r + 1} field {k}: {got!r} != {expected!r}")
            xf = xf_of(book, sheet, r, 1 + k)
            f = font(book, xf)
            check(f.name == "Century Gothic" and f.height == 200 and f.weight == 400
                  and f.colour_index == AUTOMATIC_FONT, f"{name}: row {r + 1} font {f.name} {f.height}")
            check(xf.alignment.text_wrapped == 1, f"{name}: row {r + 1} field {k} not wrapped")
            check(xf.background.fill_pattern == 1 and xf.background.pattern_colour_index == fill,
                  f"{name}: row {r + 1} fill {xf.background.pattern_colour_index} != {fill}")

    # The rest of the sheet: white, unlocked, not wrapped; column A and row 3 stay empty.
    for r in range(0, last + 3):
        for c in range(0, 11):
            xf = xf_of(book, sheet, r, c)
            check(xf.protection.cell_locked == 0 and xf.protection.formula_hidden == 0,
                  f"{name}: cell {r + 1},{c + 1} locked or hidden")
            inside = 3 <= r <= last and 1 <= c <= 8
            if not inside:
                check(xf.background.fill_pattern == 1 and xf.background.pattern_colour_index == WHITE,
                      f"{name}: cell {r + 1},{c + 1} not white")
            if c == 0 or r in (0, 2) or r > last:
                check(text_at(sheet, r, c) == "", f"{name}: cell {r + 1},{c + 1} not empty")
    for c in range(9, 256, 37):
        f = font(book, xf_of(book, sheet, 50, c))
        check(f.name == "Century Gothic" and f.height == 200, f"{name}: column {c + 1} font {f.name}")

    # Borders: header, data rows, outline; nothing outside the table but the line under I2.
    for r in range(3, last + 1):
        for c in range(1, 9):
            xf = xf_of(book, sheet, r, c)
            top = shared_edge(xf_of(book, sheet, r - 1, c), "bottom", xf, "top", f"{name} {r + 1},{c + 1} top")
            left = shared_edge(xf_of(book, sheet, r, c - 1), "right", xf, "left", f"{name} {r + 1},{c + 1} left")
            if r == 3:
                want_top = (THIN, AUTOMATIC_LINE)
            else:
                want_top = (THIN, GREY)
            want_left = (THIN, AUTOMATIC_LINE) if c == 1 else (THIN, WHITE if r == 3 else GREY)
            check(top == want_top, f"{name}: top of {r + 1},{c + 1} {top} != {want_top}")
            check(left == want_left, f"{name}: left of {r + 1},{c + 1} {left} != {want_left}")
        right = shared_edge(xf_of(book, sheet, r, 8), "right", xf_of(book, sheet, r, 9), "left", f"{name} right")
        check(right == (THIN, AUTOMATIC_LINE), f"{name}: right of row {r + 1} {right}")
    for c in range(1, 9):
        bottom = shared_edge(xf_of(book, sheet, last, c), "bottom", xf_of(book, sheet, last + 1, c), "top",
                             f"{name} bottom")
        check(bottom == (THIN, AUTOMATIC_LINE), f"{name}: bottom of the outline at column {c + 1} {bottom}")
    for r in range(0, last + 3):
        for c in range(0, 11):
            if 3 <= r <= last and 1 <= c <= 8 or (r, c) == (1, 8):
                continue
            xf = xf_of(book, sheet, r, c)
            for side in ("left", "top"):
                check(edge(xf, side) is None or (side == "left" and c == 9 and 3 <= r <= last)
                      or (side == "top" and r == last + 1 and 1 <= c <= 8) or (side == "top" and r == 2 and c == 8),
                      f"{name}: stray {side} edge at {r + 1},{c + 1}")
            for side in ("right", "bottom"):
                check(edge(xf, side) is None or (side == "right" and c == 0 and 3 <= r <= last)
                      or (side == "bottom" and r == 2 and 1 <= c <= 8),
                      f"{name}: stray {side} edge at {r + 1},{c + 1}")

    # Column widths, as the file stores them in 1/256 of the digit width with the padding.
    # Fitted to the list, Address and Spouse/Kids never get narrower than laid out.
    pages = entry.get("layout") == "pages"
    stored = {}
    for c, width in WIDTHS.items():
        info = sheet.colinfo_map.get(c)
        if check(info is not None, f"{name}: no width for column {c + 1}"):
            pixels = int(width * 7 + 0.5) + 5
            stored[c] = (info.width * 7 / 256 - 5) / 7
            if not pages:
                check(round(info.width * 7 / 256) == pixels, f"{name}: column {c + 1} width {info.width}")
            elif c in (3, 4):
                check(round(info.width * 7 / 256) >= pixels, f"{name}: column {c + 1} narrowed {info.width}")

    # Row heights: the fixed ones, then every data row fitted to its tallest wrapped text.
    def height(r):
        info = sheet.rowinfo_map.get(r)
        return None if info is None else info.height / 20.0

    for r, points in FIXED_HEIGHTS.items():
        check(height(r) == points, f"{name}: row {r + 1} height {height(r)}")
        info = sheet.rowinfo_map.get(r)
        check(info is not None and info.height_mismatch == 1, f"{name}: row {r + 1} height not kept")
    if n == 0:
        check(height(4) == 14, f"{name}: row 5 height {height(4)}")
    one_line = []
    for i, fields in enumerate(rows, start=1):
        h = height(3 + i)
        if not check(h is not None and h > 0, f"{name}: row {4 + i} has no height"):
            continue
        check(sheet.rowinfo_map[3 + i].height_mismatch == 1, f"{name}: row {4 + i} height not kept")
        widths = [stored.get(1 + k, WIDTHS[1 + k]) for k in range(8)]
        # About one character of the 10 pt font per unit of width: far longer texts wrap.
        wraps = any(len(t) > 2 * w or "\n" in t for t, w in zip(fields, widths))
        short = all(len(t) <= w * 0.8 and "\n" not in t for t, w in zip(fields, widths))
        if wraps:
            check(h >= 24, f"{name}: wrapped row {4 + i} only {h} points high")
        if short:
            one_line.append(h)
            check(12.75 <= h <= 16, f"{name}: one-line row {4 + i} is {h} points high")
    check(len(set(one_line)) <= 1, f"{name}: one-line rows differ in height {sorted(set(one_line))}")
    # Rows of k lines of the 10-point font are at least k x 12.75 points, and no row is taller
    # than 409.5 points.
    for i, least in enumerate(entry.get("least_heights", []), start=1):
        h = height(3 + i)
        check(h is not None and least <= h < least + 12.75, f"{name}: row {4 + i} is {h}, not {least}")
    for r, info in sheet.rowinfo_map.items():
        check(info.height <= 409.5 * 20, f"{name}: row {r + 1} is {info.height / 20} points high")

    # Selection, margins and page setup from the sheet's records.
    recs = sheet_records(path, 0)
    selections = [p for t, p in recs if t == 0x001D]
    if check(len(selections) >= 1, f"{name}: no selection record"):
        pane, row, col = struct.unpack_from("<BHH", selections[0], 0)
        check((row, col) == (5, 1), f"{name}: active cell {row + 1},{col + 1} not B6")
        count = struct.unpack_from("<H", selections[0], 7)[0]
        first = struct.unpack_from("<HHBB", selections[0], 9)
        check(count == 1 and first == (5, 5, 1, 1), f"{name}: selection {count} {first}")
    margins = {t: struct.unpack("<d", p[:8])[0] for t, p in recs if t in (0x26, 0x27, 0x28, 0x29)}
    check(margins == {0x26: 0.7, 0x27: 0.7, 0x28: 0.5, 0x29: 0.5}, f"{name}: margins {margins}")
    setups = [p for t, p in recs if t == 0x00A1]
    if check(len(setups) == 1, f"{name}: page setup records {len(setups)}"):
        paper, scale, start, fit_w, fit_h, flags, res, vres, header, footer, copies = \
            struct.unpack("<HHHHHHHHddH", setups[0][:34])
        check(paper == 9, f"{name}: paper {paper}")
        check((fit_w, fit_h) == ((1, 0) if pages else (1, 1)), f"{name}: fit {fit_w}x{fit_h}")
        check(flags & 0x0004 == 0 and flags & 0x0002 == 0, f"{name}: not landscape, flags {flags:#x}")
        check(flags & 0x0020 == 0, f"{name}: comments printed")
        check((header, footer) == ((0.0, 0.2) if pages else (0.0, 0.0)),
              f"{name}: header/footer margins {header} {footer}")
    # Pages repeat the header row, through the built-in name Print_Titles, and are numbered.
    footers = [p for t, p in recs if t == 0x0015]
    want_footer = "&CPage &P of &N" if pages else ""
    got_footer = ""
    if footers and footers[0]:
        count, options = struct.unpack_from("<HB", footers[0], 0)
        got_footer = footers[0][3:3 + count * (2 if options & 1 else 1)].decode(
            "utf-16-le" if options & 1 else "latin-1")
    check(got_footer == want_footer, f"{name}: footer {got_footer!r}")
    titles = [n for n in book.name_obj_list if n.builtin and n.name in ("\x07", "Print_Titles")]
    if pages and check(len(titles) == 1, f"{name}: print titles {len(titles)}"):
        refs = [r.coords for r in titles[0].result.value]
        check(refs == [(0, 1, 3, 4, 0, 256)], f"{name}: print titles {refs}")
        check(titles[0].scope == 0, f"{name}: print titles of sheet {titles[0].scope}")
    if not pages:
        check(titles == [], f"{name}: print titles set")
    wsbool = [p for t, p in recs if t == 0x0081]
    check(len(wsbool) == 1 and struct.unpack("<H", wsbool[0])[0] & 0x0100,
          f"{name}: not fitted to pages")
    print_areas = [n for n in book.name_obj_list if n.builtin and n.name in ("\x06", "Print_Area")]
    check(print_areas == [], f"{name}: a print area is set")


def main():
    samples = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([samples, folder], check=True)
        with open(os.path.join(folder, "manifest.json"), encoding="utf-8") as f:
            manifest = json.load(f)
        if len(manifest) != 7:
            failures.append(f"{len(manifest)} samples")
        for entry in manifest:
            check_sample(os.path.join(folder, entry["file"]), entry)
    for failure in failures[:60]:
        print("FAIL:", failure)
    if failures:
        print(f"{len(failures)} failures")
        return 1
    print(f"checked {len(manifest)} workbooks")
    return 0


if __name__ == "__main__":
    sys.exit(main())
