#!/usr/bin/env python3
"""Times the built program from outside, as a person sees it, on a private X server.

program_timing.py PROGRAM [ROWS ...]     (default: 5000 65532)

For each list size it prepares a store of that many realistic rows, starts the program
(under Xvfb with a window manager, as the end-to-end tests do), and prints
  start-up: from the start to the shown main window, with the peak memory by then and
            the memory the program holds just before the click;
  click to preview: from the click on "Start Creating Template" to the shown "Preview";
  peak memory: the program's peak resident set (VmHWM) once the preview shows.
"""

import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import drive_program as e2e  # noqa: E402

POLL_SECONDS = 0.01


def realistic_rows(count):
    last = ["Ibrahim", "Underwood", "Baker", "Nguyen", "Okafor", "Schmidt", "Rossi",
            "Garcia", "O'Neill", "Kowalski"]
    first = ["Joshua", "Mary", "Mark", "Linh", "Chidi", "Anna", "Marco", "Lucia", "Sean",
             "Zofia"]
    streets = ["Sunset Ter", "River Rd", "Saint Bartholomew's Churchyard Lane, Apt 8C",
               "Oak St", "Maple Avenue North, Suite 200", "Elm Ct"]
    rows = []
    for i in range(count):
        surname, name = last[i % 10], first[(i * 7) % 10]
        rows.append([surname, name, "" if i % 3 == 0 else first[(i * 3) % 10],
                     "%d %s, Columbus, OH 43215" % (100 + i * 37 % 9000, streets[i % 6]),
                     "(614) %d-%d" % (200 + i % 700, 1000 + i % 9000),
                     "" if i % 2 else "(614) 599-%d" % (7000 + i % 1000),
                     "(414) 472-%d" % (3000 + i % 1000),
                     ("%s.%s@example.com" % (name, surname)).lower()])
    return rows


def status_megabytes(pid, field):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def peak_megabytes(pid):
    return status_megabytes(pid, "VmHWM")


def wait_for_window(desktop, title, other_than=(), limit=120):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        fresh = [w for w in desktop.windows(title) if w not in other_than]
        if fresh:
            return fresh[0]
        time.sleep(POLL_SECONDS)
    raise e2e.Failure('timed out waiting for a window "%s"' % title)


def measure(program, rows):
    with tempfile.TemporaryDirectory(prefix="brindlemark-timing-") as root:
        desktop = e2e.Desktop(program, root)
        try:
            desktop.start()
            with open(desktop.store, "w", encoding="utf-8") as f:
                f.write(e2e.store_text(realistic_rows(rows), e2e.PREPARED_STAMP))
            started = time.monotonic()
            process = desktop.start_program()
            main = desktop.wait_main_window(POLL_SECONDS)
            start_up = time.monotonic() - started
            start_up_peak = peak_megabytes(process.pid)
            desktop.focus(main)
            resident = status_megabytes(process.pid, "VmRSS")
            # The button's place in the laid-out area, below the menu bar.
            top = desktop.menu_bar_height(main)
            desktop.run(["xdotool", "mousemove", "--window", main,
                         str(e2e.START_CREATING[0]), str(e2e.START_CREATING[1] + top)])
            clicked = time.monotonic()
            desktop.run(["xdotool", "click", "1"])
            deadline = time.monotonic() + 300
            asked = False
            while True:
                if desktop.windows("Preview"):
                    break
                questions = desktop.questions(main)
                if questions and not asked:
                    # A spreadsheet application of this user runs; the answer is Yes.
                    asked = True
                    desktop.focus(questions[0])
                    desktop.keys("Return")
                if time.monotonic() > deadline:
                    raise e2e.Failure("no preview")
                time.sleep(POLL_SECONDS)
            to_preview = time.monotonic() - clicked
            peak = peak_megabytes(process.pid)
            process.kill()
            process.wait()
            print("%6d rows: start-up %.2f s (peak memory %.0f MB, %.0f MB resident before the "
                  "click), click to preview %.2f s%s, peak memory %.0f MB"
                  % (rows, start_up, start_up_peak, resident, to_preview,
                     " (after a question)" if asked else "", peak), flush=True)
        finally:
            desktop.stop()


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])
    for tool in ("Xvfb", "openbox", "xdotool", "wmctrl"):
        if shutil.which(tool) is None:
            print("missing tool: " + tool, file=sys.stderr)
            return 2
    for rows in [int(a) for a in sys.argv[2:]] or [5000, 65532]:
        measure(program, rows)
    return 0


if __name__ == "__main__":
    sys.exit(main())
