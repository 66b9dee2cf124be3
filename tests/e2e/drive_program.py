#!/usr/bin/env python3
"""Drives the built program from outside, as a person would, on a private X server.

drive_program.py PROGRAM session          edit, insert, generate, zoom, save, back, close
drive_program.py PROGRAM single-instance  a second start while one runs
drive_program.py PROGRAM missing-temporary-folder  generating without a temporary folder

Starts its own Xvfb (a free display) with a small window manager, a fresh home folder with
a prepared settings store and a temporary folder of its own, and removes all of it again.
Exits 0 when every check holds; on a failure it says what was expected and leaves a
screenshot, e2e-failure.png, in the current folder.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import xlrd

WAIT_SECONDS = 60
SETTLE_SECONDS = 0.4
# The window role of the progress window of a run.
PROGRESS_ROLE = "generation-progress"

# Window-relative centres of the controls, from the windows' fixed layouts in pixels.
# Points in each window's laid-out client area; the menu bar above it adds its height.
MAIN_CLIENT_HEIGHT = 348
PREVIEW_CLIENT_HEIGHT = 626
START_CREATING = (268, 21)
INSERT_BELOW = (128, 316)
ZOOM_IN = (172, 557)
BACK = (164, 603)
SAVE_RESULTS = (488, 603)

PREPARED_ROWS = [
    ["Abbott", "Anna", "", "", "0123 456", "", "", ""],
    ["Baker", "Ben", "", "", "", "", "", ""],
    ["Carter", "Cleo", "", "", "", "", "", ""],
]
PREPARED_STAMP = "5/4/26 10:11:12 AM"
HEADINGS = ["Last Name", "First Name", "Spouse/Kids", "Address", "Home Number",
            "Work Number", "Cell Number", "E-mail"]


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def ini_key(key):
    # The store's INI writer escapes blanks in key names.
    return key.replace(" ", "%20")


def ini_value(text):
    # Quoted, so that commas and semicolons stay inside the one text.
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
    return '"%s"' % escaped


def store_text(rows, stamp, show_again=True):
    lines = ["[Brindlemark]", "ShowAgain=%d" % show_again, "RowCount=%d" % len(rows)]
    for r, row in enumerate(rows, start=1):
        for c, text in enumerate(row, start=1):
            if text:
                lines.append("%s=%s" % (ini_key("RowSource%d %d" % (c, r)), ini_value(text)))
    lines.append("%s=%s" % (ini_key("Last Updated"), ini_value(stamp)))
    return "\n".join(lines) + "\n"


def read_store(path):
    values = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if "=" in line and not line.startswith("["):
                key, value = line.split("=", 1)
                values[key.replace("%20", " ")] = value
    return values


class Desktop:
    """A private X server with a window manager, and the program's environment."""

    def __init__(self, program, root):
        self.program = program
        self.root = root
        self.home = os.path.join(root, "home")
        self.config = os.path.join(self.home, ".config")
        self.store = os.path.join(self.config, "Tarrowin", "Brindlemark.ini")
        self.temp = os.path.join(root, "temp")
        self.runtime = os.path.join(root, "runtime")
        for folder in (os.path.dirname(self.store), self.temp, self.runtime):
            os.makedirs(folder, mode=0o700, exist_ok=True)
        self.processes = []
        self.display = None

    def start(self):
        reader, writer = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(writer), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp"],
            pass_fds=(writer,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(xvfb)
        os.close(writer)
        number = b""
        deadline = time.monotonic() + WAIT_SECONDS
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(reader, 16)
            if not chunk:
                break
            number += chunk
        os.close(reader)
        check(number.strip().isdigit(), "Xvfb did not report its display")
        self.display = ":" + number.strip().decode()
        wm = subprocess.Popen(["openbox"], env=self.env(), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        self.processes.append(wm)
        self.wait_for(lambda: self.run(["wmctrl", "-m"], check_status=False).returncode == 0,
                      "the window manager to come up")

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

    def env(self):
        env = {
            "PATH": os.environ.get("PATH", os.defpath),
            "DISPLAY": self.display,
            "HOME": self.home,
            "XDG_CONFIG_HOME": self.config,
            "XDG_RUNTIME_DIR": self.runtime,
            "TEMP": self.temp,
            "QT_QPA_PLATFORM": "xcb",
        }
        return env

    def run(self, args, check_status=True):
        result = subprocess.run(args, env=self.env(), capture_output=True, text=True,
                                timeout=WAIT_SECONDS)
        if check_status and result.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(args), result.stderr.strip()))
        return result

    def start_program(self):
        process = subprocess.Popen([self.program], env=self.env(), stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT)
        self.processes.append(process)
        return process

    @staticmethod
    def wait_for(condition, what, poll=0.1):
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            result = condition()
            if result:
                return result
            time.sleep(poll)
        raise Failure("timed out waiting for " + what)

    def windows(self, title):
        result = self.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                          check_status=False)
        return [w for w in result.stdout.split()]

    def role(self, window):
        result = self.run(["xprop", "-id", window, "WM_WINDOW_ROLE"], check_status=False)
        value = result.stdout.partition("=")[2].strip()
        return value.strip('"')

    def questions(self, main):
        """The program's own boxes beside the main window; the progress window, which has
        the same title, is not one of them (Return would cancel the run)."""
        return [w for w in self.windows("Brindlemark")
                if w != main and self.role(w) != PROGRESS_ROLE]

    def wait_window(self, title, other_than=()):
        def found():
            fresh = [w for w in self.windows(title) if w not in other_than]
            return fresh[0] if fresh else None
        return self.wait_for(found, 'a window "%s"' % title)

    def wait_hidden(self, window, what):
        self.wait_for(lambda: window not in self.windows_all_visible(), what)

    def windows_all_visible(self):
        result = self.run(["xdotool", "search", "--onlyvisible", "--name", "."],
                          check_status=False)
        return result.stdout.split()

    def focus(self, window):
        self.run(["xdotool", "windowactivate", "--sync", window], check_status=False)
        self.run(["xdotool", "windowfocus", "--sync", window], check_status=False)
        time.sleep(SETTLE_SECONDS)

    def height(self, window):
        result = self.run(["xdotool", "getwindowgeometry", "--shell", window],
                          check_status=False)
        fields = dict(line.split("=", 1) for line in result.stdout.split() if "=" in line)
        return int(fields.get("HEIGHT", "0"))

    def wait_main_window(self, poll=0.1):
        """The main window, told from the start-up picture (which has the same title) by its
        height: the laid-out area with the menu bar above it."""
        def found():
            for window in self.windows("Brindlemark"):
                if MAIN_CLIENT_HEIGHT <= self.height(window) < MAIN_CLIENT_HEIGHT + 100:
                    return window
            return None
        return self.wait_for(found, "the main window", poll)

    def menu_bar_height(self, window):
        height = self.height(window)
        for client in (MAIN_CLIENT_HEIGHT, PREVIEW_CLIENT_HEIGHT):
            if client <= height < client + 100:
                return height - client
        check(False, "window %s is %d px high, which fits neither laid-out area" % (window, height))

    def click(self, window, point):
        self.focus(window)
        top = self.menu_bar_height(window)
        self.run(["xdotool", "mousemove", "--window", window, str(point[0]), str(point[1] + top),
                  "click", "1"])
        time.sleep(SETTLE_SECONDS)

    def keys(self, *keys):
        for key in keys:
            self.run(["xdotool", "key", key])
            time.sleep(SETTLE_SECONDS / 2)

    def type(self, text):
        self.run(["xdotool", "type", "--delay", "40", text])
        time.sleep(SETTLE_SECONDS)

    def shot(self, path, window="root"):
        self.run(["import", "-window", window, path], check_status=False)

    def close_window(self, window):
        self.run(["wmctrl", "-i", "-c", window])

    def wait_exit(self, process, what):
        try:
            return process.wait(timeout=WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            raise Failure("timed out waiting for " + what)


def xls_rows(path):
    book = xlrd.open_workbook(path)
    check(book.sheet_names() == ["Phone List"], "sheets: %r" % book.sheet_names())
    sheet = book.sheet_by_index(0)
    return [[sheet.cell_value(r, c) for c in range(sheet.ncols)] for r in range(sheet.nrows)]


def proceed_past_spreadsheet_warning(desktop, main):
    """Returns the preview window. A spreadsheet application the user runs (another test's
    office suite, say) makes the program ask first; the answer is Yes, its default."""
    def preview_or_question():
        shown = desktop.windows("Preview")
        if shown:
            return ("preview", shown[0])
        questions = desktop.questions(main)
        return ("question", questions[0]) if questions else None
    kind, window = desktop.wait_for(preview_or_question, "the preview or a question")
    if kind == "preview":
        return window
    desktop.focus(window)
    desktop.keys("Return")
    return desktop.wait_window("Preview")


def session(desktop):
    with open(desktop.store, "w", encoding="utf-8") as f:
        f.write(store_text(PREPARED_ROWS, PREPARED_STAMP))
    program = desktop.start_program()
    main = desktop.wait_window("Brindlemark")

    # Edit a cell: second row, first name, from "Ben" to "Bertram".
    desktop.focus(main)
    desktop.keys("Down", "Right", "F2", "ctrl+a")
    desktop.type("Bertram")
    desktop.keys("Return")
    # Insert a row below the third and give it a last name; Shift+Tab twice leads from the
    # button back to the grid.
    desktop.keys("Down")
    desktop.click(main, INSERT_BELOW)
    desktop.keys("shift+Tab", "shift+Tab", "Home")
    desktop.type("Dawson")
    desktop.keys("Return")

    desktop.click(main, START_CREATING)
    preview = proceed_past_spreadsheet_warning(desktop, main)
    desktop.wait_hidden(main, "the main window to hide behind the preview")
    working = [n for n in os.listdir(desktop.temp) if n.endswith(".xls")]
    check(len(working) == 1 and working[0].startswith("tavrel"),
          "one working workbook in the temporary folder: %r" % working)
    working_path = os.path.join(desktop.temp, working[0])
    with open(working_path, "rb") as f:
        working_bytes = f.read()
    check(not [n for n in os.listdir(desktop.temp) if n.endswith(".bmp")],
          "no picture file is left: %r" % os.listdir(desktop.temp))

    before = os.path.join(desktop.root, "before-zoom.png")
    after = os.path.join(desktop.root, "after-zoom.png")
    desktop.shot(before, preview)
    desktop.click(preview, ZOOM_IN)

    def zoomed():
        desktop.shot(after, preview)
        with open(before, "rb") as b, open(after, "rb") as a:
            return b.read() != a.read()
    desktop.wait_for(zoomed, "the preview to show the zoomed picture")

    target = os.path.join(desktop.root, "saved", "phone list.xls")
    os.makedirs(os.path.dirname(target))
    desktop.click(preview, SAVE_RESULTS)
    dialog = desktop.wait_window("Save File")
    desktop.focus(dialog)
    desktop.type(target)
    desktop.keys("Return")
    done = desktop.wait_window("Brindlemark", other_than=(main,))
    check(os.path.exists(target), "the workbook is saved under the typed path")
    desktop.focus(done)
    desktop.keys("Return")
    desktop.wait_hidden(done, 'the "Done." box to close')

    desktop.click(preview, BACK)
    main_again = desktop.wait_window("Brindlemark")
    check(main_again == main, "the same main window comes back")
    desktop.wait_hidden(preview, "the preview window to hide")
    check(not os.path.exists(working_path), '"< Back" deletes the working workbook')

    desktop.close_window(main)
    status = desktop.wait_exit(program, "the program to end after its window closed")
    check(status == 0, "the program ends with status 0, not %s" % status)

    # The saved workbook, read by a reader that shares nothing with the program.
    with open(target, "rb") as f:
        check(f.read() == working_bytes, "the saved file is the working workbook, byte for byte")
    rows = xls_rows(target)
    expected = [
        ["Abbott", "Anna", "", "", "0123 456", "", "", ""],
        ["Baker", "Bertram", "", "", "", "", "", ""],
        ["Carter", "Cleo", "", "", "", "", "", ""],
        ["Dawson", "", "", "", "", "", "", ""],
    ]
    check(rows[1][1] == "Our Organization's Telephone List", "title: %r" % rows[1])
    check(rows[1][7] == "Last Updated", "stamp caption: %r" % rows[1])
    check(rows[3][1:9] == HEADINGS, "headings: %r" % rows[3])
    check([row[1:9] for row in rows[4:]] == expected, "rows: %r" % rows[4:])

    store = read_store(desktop.store)
    check(store.get("RowCount") == "4", "stored row count: %r" % store.get("RowCount"))
    for r, row in enumerate(expected, start=1):
        for c, text in enumerate(row, start=1):
            key = "RowSource%d %d" % (c, r)
            check(store.get(key, "") == text, "stored %s: %r" % (key, store.get(key)))
    check(store.get("Last Updated") not in (None, PREPARED_STAMP),
          "editing noted the time: %r" % store.get("Last Updated"))
    check(rows[1][8] == store.get("Last Updated"), "the sheet prints the stored stamp")
    check(os.stat(desktop.store).st_mode & 0o777 == 0o600, "the store is private")


def single_instance(desktop):
    with open(desktop.store, "w", encoding="utf-8") as f:
        f.write(store_text(PREPARED_ROWS, PREPARED_STAMP))
    first = desktop.start_program()
    main = desktop.wait_window("Brindlemark")
    with open(desktop.store, "rb") as f:
        stored = f.read()

    second = desktop.start_program()
    warning = desktop.wait_window("Brindlemark", other_than=(main,))
    desktop.focus(warning)
    desktop.keys("Return")
    status = desktop.wait_exit(second, "the second start to end after its warning")
    output = second.stdout.read().decode(errors="replace")
    check(status == 0, "the second start ends with status 0, not %s: %s" % (status, output))
    with open(desktop.store, "rb") as f:
        check(f.read() == stored, "the second start leaves the store alone")
    check(first.poll() is None, "the first instance runs on")
    check(main in desktop.windows("Brindlemark"), "its window is still shown")

    desktop.close_window(main)
    check(desktop.wait_exit(first, "the first instance to end") == 0, "first ends with 0")

    # Once it has ended, Brindlemark starts again as usual.
    third = desktop.start_program()
    again = desktop.wait_window("Brindlemark")
    desktop.close_window(again)
    check(desktop.wait_exit(third, "the next start to end") == 0, "the next start ends with 0")


def missing_temporary_folder(desktop):
    with open(desktop.store, "w", encoding="utf-8") as f:
        f.write(store_text(PREPARED_ROWS, PREPARED_STAMP))
    missing = os.path.join(desktop.root, "no such folder")
    desktop.temp = missing
    program = desktop.start_program()
    main = desktop.wait_window("Brindlemark")
    desktop.click(main, START_CREATING)

    # Each failing step of the run shows its report; the run goes on to the preview.
    reports = 0

    def next_step():
        nonlocal reports
        shown = desktop.windows("Preview")
        if shown:
            return shown[0]
        for report in desktop.windows("Application Error"):
            reports += 1
            check(reports < 50, "the reports never end")
            desktop.focus(report)
            desktop.keys("Return")
            desktop.wait_hidden(report, "the report to close")
        for question in desktop.questions(main):
            desktop.focus(question)
            desktop.keys("Return")
        return None
    preview = desktop.wait_for(next_step, "the preview after the reports")
    check(reports >= 1, "the failures are reported")
    check(not os.path.exists(missing), "the missing folder is not made")

    desktop.click(preview, BACK)
    check(desktop.wait_window("Brindlemark") == main, '"< Back" leads to the main window')
    desktop.close_window(main)
    check(desktop.wait_exit(program, "the program to end") == 0, "it ends with status 0")
    store = read_store(desktop.store)
    check(store.get("RowCount") == "3" and store.get("RowSource2 2") == "Ben",
          "the rows are stored as they were: %r" % store)


SCENARIOS = {"session": session, "single-instance": single_instance,
             "missing-temporary-folder": missing_temporary_folder}


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in SCENARIOS:
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])
    for tool in ("Xvfb", "openbox", "xdotool", "wmctrl", "import"):
        if shutil.which(tool) is None:
            print("missing tool: " + tool, file=sys.stderr)
            return 2
    with tempfile.TemporaryDirectory(prefix="brindlemark-e2e-") as root:
        desktop = Desktop(program, root)
        try:
            desktop.start()
            SCENARIOS[sys.argv[2]](desktop)
        except (Failure, subprocess.TimeoutExpired) as failure:
            desktop.shot(os.path.join(os.getcwd(), "e2e-failure.png"))
            print("FAILED: %s" % failure, file=sys.stderr)
            return 1
        finally:
            desktop.stop()
    print("passed: " + sys.argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main())
