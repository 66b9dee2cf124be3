#!/usr/bin/env python3
"""Converts the telephone list workbooks of the generation samples to CSV with LibreOffice,
which shares no code with the program, and compares every text with what was typed. The
workbook laid out for pages is also printed to PDF there: as many pages as the list needs,
each with the header row and its page number."""

import csv
import json
import os
import subprocess
import sys
import tempfile

CAPTIONS = ["Last Name", "First Name", "Spouse/Kids", "Address", "Home Number",
            "Work Number", "Cell Number", "E-mail"]


def convert(soffice, workbook, folder, profile):
    subprocess.run([soffice, f"-env:UserInstallation=file://{profile}", "--headless",
                    "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1",
                    "--outdir", folder, workbook],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    target = os.path.join(folder, os.path.splitext(os.path.basename(workbook))[0] + ".csv")
    with open(target, encoding="utf-8", newline="") as f:
        return list(csv.reader(f))


def printed_pages(soffice, workbook, folder, profile):
    """The text of each page LibreOffice prints of the workbook, read back by pdftotext."""
    subprocess.run([soffice, f"-env:UserInstallation=file://{profile}", "--headless",
                    "--convert-to", "pdf", "--outdir", folder, workbook],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    pdf = os.path.join(folder, os.path.splitext(os.path.basename(workbook))[0] + ".pdf")
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], check=True,
                          stdout=subprocess.PIPE, timeout=120).stdout.decode("utf-8")
    return text.rstrip("\f").split("\f")


def check_pages(pages, entry, failures):
    name = entry["file"]
    # Rows of at most three lines, 17 px a line, on pages of about 690 px below the header.
    rows = len(entry["rows"])
    if len(pages) < 2 or len(pages) > rows // 10:
        failures.append(f"{name}: {len(pages)} pages for {rows} rows")
    for number, page in enumerate(pages, start=1):
        if "Last Name" not in page or "E-mail" not in page:
            failures.append(f"{name}: no header row on page {number}")
        if f"Page {number} of {len(pages)}" not in page:
            failures.append(f"{name}: no \"Page {number} of {len(pages)}\" on page {number}")
    if "Our Organization's Telephone List" not in pages[0]:
        failures.append(f"{name}: no title on the first page")
    last_names = [fields[0] for fields in entry["rows"]]
    printed = "\n".join(pages)
    for last in set(last_names):
        if last and printed.count(last) < last_names.count(last):
            failures.append(f"{name}: {last!r} printed fewer times than listed")


def cell(rows, r, c):
    return rows[r][c] if r < len(rows) and c < len(rows[r]) else ""


def main():
    samples, soffice = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([samples, folder], check=True)
        with open(os.path.join(folder, "manifest.json"), encoding="utf-8") as f:
            manifest = json.load(f)
        profile = os.path.join(folder, "profile")
        out = os.path.join(folder, "csv")
        os.mkdir(out)
        for entry in manifest:
            name = entry["file"]
            rows = convert(soffice, os.path.join(folder, name), out, profile)
            if entry.get("layout") == "pages":
                check_pages(printed_pages(soffice, os.path.join(folder, name), out, profile),
                            entry, failures)
            expected = {(1, 1): "Our Organization's Telephone List", (1, 7): "Last Updated",
                        (1, 8): entry["last_updated"]}
            for k, caption in enumerate(CAPTIONS):
                expected[(3, 1 + k)] = caption
            for i, fields in enumerate(entry["rows"]):
                for k, text in enumerate(fields):
                    expected[(4 + i, 1 + k)] = text
            height = 4 + len(entry["rows"])
            for r in range(max(height, len(rows))):
                for c in range(max(9, max((len(x) for x in rows), default=0))):
                    want = expected.get((r, c), "")
                    got = cell(rows, r, c)
                    if got != want:
                        failures.append(f"{name}: {r + 1},{c + 1}: {got!r} != {want!r}")
    for failure in failures[:60]:
        print("FAIL:", failure)
    if failures:
        print(f"{len(failures)} failures")
        return 1
    print(f"checked {len(manifest)} workbooks")
    return 0


if __name__ == "__main__":
    sys.exit(main())
