#!/usr/bin/env python3
"""Makes the README's pictures from the built program, on the X server in DISPLAY.

screenshots.py PROGRAM LIST.json DOCS

Starts the program with a fresh home folder whose store holds the list (the reference list's
"rows" and "last_updated"), under a small window manager, and writes into DOCS:
  main-window.png   the main window with the list;
  preview.png       the preview of its sheet, after "Start Creating Template";
  printed-page.png, printed-pages.png, printed-directory.png
                    the first page "Print..." prints in each paper layout ("One page",
                    "Pages", "Directory"): the first page of the PDF that
                    "--export list.pdf --layout ..." writes for the same store, rendered by
                    pdftoppm.
Each window is taken without the desktop round it. scripts/screenshots.sh runs this under
xvfb-run.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import drive_program as e2e  # noqa: E402

# Long enough for the window manager to place a window and for it to paint.
SETTLE_SECONDS = 1.0
# The printed page at 90 dots an inch: A4 landscape, 1052 by 744 pixels.
PAGE_DPI = "90"


class ExistingDisplay(e2e.Desktop):
    """The end-to-end tests' desktop on the X server this script was given."""

    def env(self):
        env = super().env()
        # xvfb-run lets in only the clients that hold its key.
        if "XAUTHORITY" in os.environ:
            env["XAUTHORITY"] = os.environ["XAUTHORITY"]
        return env

    def start(self):
        self.display = os.environ["DISPLAY"]
        wm = subprocess.Popen(["openbox"], env=self.env(), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        self.processes.append(wm)
        self.wait_for(lambda: self.run(["wmctrl", "-m"], check_status=False).returncode == 0,
                      "the window manager to come up")


def take(desktop, window, path):
    desktop.focus(window)
    # Away from the controls, so that no button shows the pointer over it.
    desktop.run(["xdotool", "mousemove", "0", "0"])
    time.sleep(SETTLE_SECONDS)
    desktop.run(["import", "-window", window, "-strip", "png:" + path])


def windows(desktop, docs):
    program = desktop.start_program()
    main = desktop.wait_main_window()
    take(desktop, main, os.path.join(docs, "main-window.png"))

    desktop.click(main, e2e.START_CREATING)
    preview = e2e.proceed_past_spreadsheet_warning(desktop, main)
    desktop.wait_hidden(main, "the main window to hide behind the preview")
    take(desktop, preview, os.path.join(docs, "preview.png"))

    desktop.close_window(preview)
    desktop.wait_exit(program, "the program to end with its preview")


# The first page of each paper layout, as "--export list.pdf" writes it for the same store.
PAPER_LAYOUTS = (("one-page", "printed-page"), ("pages", "printed-pages"),
                 ("directory", "printed-directory"))


def printed_pages(desktop, docs):
    env = desktop.env()
    del env["QT_QPA_PLATFORM"]
    for layout, picture in PAPER_LAYOUTS:
        pdf = os.path.join(desktop.root, picture + ".pdf")
        subprocess.run([desktop.program, "--export", pdf, "--layout", layout], env=env,
                       check=True, timeout=60)
        subprocess.run(["pdftoppm", "-png", "-r", PAGE_DPI, "-f", "1", "-l", "1", "-singlefile",
                        pdf, os.path.join(docs, picture)], check=True, timeout=60)


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    program, reference, docs = (os.path.abspath(a) for a in sys.argv[1:])
    for tool in ("openbox", "xdotool", "wmctrl", "xprop", "import", "pdftoppm"):
        if shutil.which(tool) is None:
            print("missing tool: %s (scripts/setup.sh installs it)" % tool, file=sys.stderr)
            return 2
    with open(reference, encoding="utf-8") as f:
        sample = json.load(f)
    with tempfile.TemporaryDirectory(prefix="brindlemark-screenshots-") as root:
        desktop = ExistingDisplay(program, root)
        try:
            desktop.start()
            with open(desktop.store, "w", encoding="utf-8") as f:
                f.write(e2e.store_text(sample["rows"], sample["last_updated"], show_again=False))
            windows(desktop, docs)
            printed_pages(desktop, docs)
        except e2e.Failure as failure:
            print("screenshots: %s" % failure, file=sys.stderr)
            return 1
        finally:
            desktop.stop()
    for name in ["main-window", "preview"] + [picture for _, picture in PAPER_LAYOUTS]:
        print(os.path.join(docs, name + ".png"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
