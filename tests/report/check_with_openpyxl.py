#!/usr/bin/env python3
"""Checks the telephone list sheet written as .xlsx with openpyxl, a reader that shares no
code with the program: every text as a text cell, fonts, fills, borders, column widths, row
heights and the page setup.

    check_with_openpyxl.py SAMPLE-WRITER    runs the writer into a temporary folder first
"""

import json
import math
import os
import subprocess
import sys
import tempfile

try:
    import openpyxl
except ImportError:
    sys.exit("openpyxl is missing: install python3-openpyxl")

CAPTIONS = ["Last Name", "First Name", "Spouse/Kids", "Address", "Home Number",
            "Work Number", "Cell Number", "E-mail"]
WIDTHS = {"A": 2, "B": 10.43, "C": 10, "D": 13, "E": 24.71, "F": 13.43, "G": 12.43,
          "H": 12.43, "I": 18.43}
FIXED_HEIGHTS = {1: 11.25, 2: 34.5, 3: 5.25, 4: 13.5}
WHITE, GREY, YELLOW, BLUE_GREEN = "FFFFFFFF", "FFC0C0C0", "FFFFFFCC", "FF003366"
COLUMNS = "BCDEFGHI"

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def stored_width(width):
    """The width a file stores for a shown one: the pixels with padding, in 1/256 digits."""
    pixels = math.trunc(width * 7 + 0.5) + 5
    return math.trunc(pixels / 7 * 256) / 256


def rgb(color):
    if color is None or color.type != "rgb":
        return "auto" if color is None or color.auto or color.type == "theme" else None
    return color.rgb


def edge(cell, side):
    border = getattr(cell.border, side)
    return (border.style, rgb(border.color)) if border.style else None


def check_sheet(path, sample):
    book = openpyxl.load_workbook(path)
    check(book.sheetnames == ["Phone List"], f"{path}: sheets {book.sheetnames}")
    ws = book["Phone List"]
    rows = sample["rows"]
    last = 4 + len(rows)

    title = ws["B2"]
    check(title.value == "Our Organization's Telephone List", f"B2 is {title.value!r}")
    check((title.font.name, title.font.sz, title.font.b, rgb(title.font.color))
          == ("Century Gothic", 20, False, BLUE_GREEN), f"B2 font {title.font}")
    check(ws["H2"].value == "Last Updated" and rgb(ws["H2"].font.color) == BLUE_GREEN,
          "H2 label")
    check(ws["I2"].value == sample["last_updated"] and ws["I2"].data_type == "s",
          f"I2 is {ws['I2'].value!r}")
    check(edge(ws["I2"], "bottom") == ("thin", "auto"), f"I2 bottom {edge(ws['I2'], 'bottom')}")

    for column, caption in zip(COLUMNS, CAPTIONS):
        cell = ws[f"{column}4"]
        check(cell.value == caption, f"{column}4 is {cell.value!r}")
        check((cell.font.name, cell.font.sz, cell.font.b, rgb(cell.font.color))
              == ("Century Gothic", 8, True, WHITE), f"{column}4 font")
        check(cell.fill.patternType == "solid" and rgb(cell.fill.fgColor) == BLUE_GREEN,
              f"{column}4 fill")
        check(edge(cell, "top") == ("thin", "auto"), f"{column}4 top is the outline")
    check(edge(ws["B4"], "left") == ("thin", "auto"), "B4 left is the outline")
    check(edge(ws["B4"], "right") == ("thin", WHITE), "B4 right is white")

    for index, fields in enumerate(rows):
        r = 5 + index
        fill = WHITE if index % 2 == 0 else YELLOW
        for column, text in zip(COLUMNS, fields):
            cell = ws[f"{column}{r}"]
            got = "" if cell.value is None else cell.value
            # A carriage return cannot be written as itself in XML; the format's escape for it
            # is left to the reader, and this openpyxl leaves it undone.
            got = got.replace("_x000D_", "\r")
            check(got == text, f"{column}{r} is {got!r}, not {text!r}")
            check(cell.value is None or cell.data_type == "s", f"{column}{r} is not a text cell")
            check(cell.alignment.wrap_text and not cell.protection.locked,
                  f"{column}{r} wrap and lock")
            check(cell.font.name == "Century Gothic" and cell.font.sz == 10, f"{column}{r} font")
            check(cell.fill.patternType == "solid" and rgb(cell.fill.fgColor) == fill,
                  f"{column}{r} fill {rgb(cell.fill.fgColor)}")
            bottom = ("thin", "auto") if r == last else ("thin", GREY)
            below = edge(cell, "bottom") or edge(ws[f"{column}{r + 1}"], "top")
            check(below == bottom, f"{column}{r} bottom {below}")
        check(edge(ws[f"B{r}"], "left") == ("thin", "auto"), f"B{r} left is the outline")
        check(edge(ws[f"I{r}"], "right") == ("thin", "auto"), f"I{r} right is the outline")
        check(edge(ws[f"C{r}"], "left") == ("thin", GREY) or
              edge(ws[f"B{r}"], "right") == ("thin", GREY), f"B{r}:C{r} inside line")

    for column, width in WIDTHS.items():
        got = ws.column_dimensions[column].width
        check(abs(got - stored_width(width)) < 1e-6, f"column {column} width {got}")

    for r, height in FIXED_HEIGHTS.items():
        check(ws.row_dimensions[r].height == height, f"row {r} height {ws.row_dimensions[r].height}")
    for index, fields in enumerate(rows):
        r = 5 + index
        got = ws.row_dimensions[r].height
        lines = max(text.count("\n") + 1 for text in fields)
        check(got == sample["heights"][str(r - 1)], f"row {r} height {got} is not the fitted one")
        check(min(12.75 * lines, 409.5) <= got <= 409.5, f"row {r} height {got} for {lines} lines")

    page = ws.page_setup
    check(page.orientation == "landscape" and int(page.paperSize) == 9, "landscape A4")
    check(ws.sheet_properties.pageSetUpPr.fitToPage, "fit to page")
    check((page.fitToWidth or 1) == 1 and (page.fitToHeight or 1) == 1, "one page")
    margins = ws.page_margins
    check((margins.left, margins.right, margins.top, margins.bottom, margins.header,
           margins.footer) == (0.7, 0.7, 0.5, 0.5, 0, 0), f"margins {margins}")
    check(ws.print_area is None, f"print area {ws.print_area}")


def main():
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([sys.argv[1], folder], check=True)
        with open(os.path.join(folder, "manifest.json"), encoding="utf-8") as f:
            manifest = json.load(f)
        for sample in manifest:
            check_sheet(os.path.join(folder, sample["name"] + ".xlsx"), sample)
        leftovers = [name for name in os.listdir(folder) if name.startswith(".")]
        check(not leftovers, f"left in the folder: {leftovers}")
    for failure in failures[:40]:
        print(failure)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
