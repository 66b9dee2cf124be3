"""Converts a sample workbook with LibreOffice (headless, a profile of its own) and
compares the texts of the CSV with samples.py; the formats sample must also print as one
landscape A4 page.
    check_libreoffice.py formats|large FOLDER"""
import csv
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import samples  # noqa: E402

CSV_FILTER = "csv:Text - txt - csv (StarCalc):44,34,76,1"  # comma, quotes, UTF-8
A4_LANDSCAPE = (841.89, 595.28)


def convert(path, target, work):
    office = shutil.which("soffice") or shutil.which("libreoffice")
    if not office:
        sys.exit("LibreOffice is not installed (run scripts/setup.sh)")
    profile = pathlib.Path(work, "profile").as_uri()
    out = os.path.join(work, "out")
    result = subprocess.run([office, "-env:UserInstallation=" + profile, "--headless", "--norestore",
                             "--convert-to", target, "--outdir", out, path],
                            stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=500)
    extension = target.split(":")[0]
    converted = os.path.join(out, pathlib.Path(path).stem + "." + extension)
    if result.returncode != 0 or not os.path.exists(converted):
        sys.exit("LibreOffice could not convert %s: %s %s" % (path, result.stdout, result.stderr))
    return converted


def read_csv(path):
    with open(path, newline="", encoding="utf-8") as handle:
        return list(csv.reader(handle))


def text_at(rows, r, c):
    return rows[r][c] if r < len(rows) and c < len(rows[r]) else ""


def pdf_pages(path):
    data = pathlib.Path(path).read_bytes()
    pages = re.findall(rb"/Type\s*/Page(?!s)", data)
    boxes = re.findall(rb"/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\]", data)
    return len(pages), [tuple(float(v) for v in box) for box in boxes]


def check_formats(path, work):
    problems = []
    rows = read_csv(convert(path, CSV_FILTER, work))
    expected = {key: cell["text"] for key, cell in samples.formats_cells().items()}
    for r in range(max(len(rows), 20)):
        for c in range(12):
            want = expected.get((r, c), "")
            if text_at(rows, r, c) != want:
                problems.append("row %d column %d: %r, expected %r" % (r + 1, c + 1, text_at(rows, r, c)[:60], want[:60]))
    pages, boxes = pdf_pages(convert(path, "pdf", work))
    if pages != 1:
        problems.append("the PDF has %d pages, expected 1" % pages)
    for box in boxes:
        width, height = box[2] - box[0], box[3] - box[1]
        if abs(width - A4_LANDSCAPE[0]) > 1 or abs(height - A4_LANDSCAPE[1]) > 1:
            problems.append("page size %.2f x %.2f is not landscape A4" % (width, height))
    if not boxes:
        problems.append("the PDF names no page size")
    return problems


def check_large(path, work):
    problems = []
    rows = read_csv(convert(path, CSV_FILTER, work))
    if len(rows) != samples.LARGE_ROWS:
        problems.append("%d rows, expected %d" % (len(rows), samples.LARGE_ROWS))
    for r in range(min(len(rows), samples.LARGE_ROWS)):
        for c in range(8):
            if text_at(rows, r, c) != samples.large_text(r, c):
                problems.append("row %d column %d: %r" % (r + 1, c + 1, text_at(rows, r, c)[:60]))
                if len(problems) > 40:
                    return problems
    return problems


def main():
    sample, folder = sys.argv[1], sys.argv[2]
    path = os.path.join(folder, sample + ".xls")
    with tempfile.TemporaryDirectory(prefix="xls-check-") as work:
        problems = {"formats": check_formats, "large": check_large}[sample](path, work)
    for text in problems:
        print("MISMATCH:", text)
    sys.exit(1 if problems else 0)


main()
