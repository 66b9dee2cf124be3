#!/usr/bin/env python3
"""Checks that the source folders include each other one way only.

Every folder is one layer. A file may include headers of its own folder and of the folders
its layer uses directly, as the table below says; an include of any other folder is a fault
(uses do not carry over: a layer that uses one which uses core does not use core unless the
table says so), and so is any loop in the graph of folders the sources actually include.
Quoted and angle-bracket includes of the tree's own headers count alike. Every folder that
holds sources is looked at, the tests, benchmarks and fuzz targets too; a source in a folder
the table does not name is a fault.

    scripts/check_layers.py [source root]    prints the folder graph; exit status 1 on a fault
"""
import pathlib
import re
import sys

# Each layer and the layers it may use directly. A folder with subfolders is a layer of
# layers: each subfolder is named here on its own.
LAYERS = {
    "core": [],
    "workbook/model": ["core"],
    "workbook/xls": ["workbook/model"],
    "workbook/zip": ["core"],
    "workbook/xlsx": ["workbook/model", "workbook/zip", "core"],
    "workbook/ods": ["workbook/model", "workbook/zip"],
    "workbook/render": ["workbook/model"],
    "workbook/automation": ["workbook/model", "workbook/xls", "workbook/render", "core"],
    "phonelist/model": ["core"],
    "phonelist/store": ["phonelist/model", "core"],
    "phonelist/editing": ["phonelist/store", "phonelist/model", "core"],
    "phonelist/addressbook": ["phonelist/editing", "phonelist/model", "core"],
    "directory": ["phonelist/addressbook", "phonelist/editing", "phonelist/model", "core"],
    "report/paper": [
        "phonelist/editing", "phonelist/model", "workbook/automation", "workbook/render",
        "workbook/model", "core"],
    "report/sheet": [
        "report/paper", "phonelist/store", "phonelist/model", "workbook/automation",
        "workbook/render", "core"],
    "report/files": [
        "report/sheet", "report/paper", "phonelist/addressbook", "phonelist/store",
        "phonelist/model", "workbook/automation", "workbook/render", "workbook/xlsx",
        "workbook/ods", "workbook/xls", "workbook/model", "core"],
}
# The windows may use every layer below them, and their own folders one way: the look, then
# window behaviour, then the dialogs, the start-up picture and the preview, then the main window.
BELOW_UI = list(LAYERS)
LAYERS["ui/look"] = BELOW_UI
LAYERS["ui/windowing"] = BELOW_UI + ["ui/look"]
LAYERS["ui/dialogs"] = BELOW_UI + ["ui/look", "ui/windowing"]
LAYERS["ui/splash"] = BELOW_UI + ["ui/look", "ui/windowing"]
LAYERS["ui/preview"] = BELOW_UI + ["ui/look", "ui/windowing"]
LAYERS["ui/main"] = BELOW_UI + ["ui/look", "ui/windowing", "ui/preview", "ui/splash"]
UI = ["ui/look", "ui/windowing", "ui/dialogs", "ui/splash", "ui/preview", "ui/main"]
LAYERS["app"] = BELOW_UI + UI

# A layer of layers as one: what a test or a tool of the whole folder may use.
GROUPS = {
    group: [layer for layer in LAYERS if layer.startswith(group + "/")]
    for group in ("phonelist", "report", "ui")
}


def uses_of(layers):
    """The layers named and everything they may use, in the table's order."""
    found = []
    for layer in layers:
        for used in [layer] + LAYERS[layer]:
            if used not in found:
                found.append(used)
    return found


SUPPORT = "tests/support"
# Each folder of tests/ that mirrors a layer (or a layer of layers) may use that layer, what
# the layer may use, and the test support.
for _layer in list(LAYERS):
    LAYERS["tests/" + _layer] = uses_of([_layer]) + [SUPPORT]
for _group, _layers in GROUPS.items():
    LAYERS["tests/" + _group] = uses_of(_layers) + [SUPPORT]

# The icon writer draws the program's icon as the windows show it.
LAYERS["desktop"] = ["ui/look", "core"]
# The shared test support: stores, folders, services and dialogs for every test, the
# telephone list sheet's formats for sheets built in the model, and the telephone list sheets
# and runs the tests of the sheet, the windows and the program use.
LAYERS[SUPPORT] = (["core", "workbook/model", "workbook/automation"] + GROUPS["phonelist"]
                   + GROUPS["report"])
# The benchmark program measures every layer below the program itself, with the test support.
LAYERS["bench"] = BELOW_UI + UI + [SUPPORT]
# The fuzz targets feed the readers and the store.
LAYERS["fuzz"] = (["core", "workbook/xls", "workbook/render", "workbook/zip", "workbook/xlsx",
                   "workbook/ods"] + GROUPS["phonelist"] + GROUPS["report"])

# Test folders that mirror no layer, and what they use.
LAYERS["tests/reliability"] = BELOW_UI + UI + [SUPPORT]
LAYERS["tests/fuzz"] = ["fuzz"] + LAYERS["fuzz"] + [SUPPORT]

# What a test folder uses beyond its mirror's table, and why.
# The renderer's tests build their sheets through the object model.
LAYERS["tests/workbook/render"].append("workbook/automation")
# The import's tests pack damaged and foreign zip packages to be refused.
LAYERS["tests/report"].append("workbook/zip")

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)', re.MULTILINE)
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".c"}


def layer_of(relative):
    """The layer a path inside the tree belongs to, the longest matching folder."""
    best = None
    for layer in LAYERS:
        if relative == layer or relative.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def sources(root):
    """The tree's source files, build folders (those holding a CMakeCache.txt) and hidden
    folders left out."""
    for top in sorted(root.iterdir()):
        if top.name.startswith(".") or not top.is_dir() or (top / "CMakeCache.txt").exists():
            continue
        for path in sorted(top.rglob("*")):
            if path.suffix in SOURCE_SUFFIXES and path.is_file():
                yield path


def included_path(root, path, included):
    """The tree's own file an include names, relative to the root, or None for a header
    from elsewhere. The file's own folder is searched first, as the compiler does."""
    for base in (path.parent, root):
        candidate = base / included
        if candidate.is_file():
            try:
                return candidate.resolve().relative_to(root.resolve()).as_posix()
            except ValueError:
                return None
    return None


def find_loop(graph):
    """One loop of the folder graph as a list of folders, or None."""
    state = {}

    def visit(node, path):
        state[node] = "open"
        path.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt, path)
                if found:
                    return found
        path.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node, [])
            if found:
                return found
    return None


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    faults = []
    graph = {layer: set() for layer in LAYERS}
    for layer in LAYERS:
        if not layer.startswith("tests/") and not (root / layer).is_dir():
            faults.append(f"{layer}/: folder missing")
    for path in sources(root):
        relative = path.relative_to(root).as_posix()
        layer = layer_of(relative)
        if layer is None:
            faults.append(f"{relative}: in no layer")
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for quoted, angled in INCLUDE.findall(text):
            included = quoted or angled
            target_path = included_path(root, path, included)
            if target_path is None:
                continue
            target = layer_of(target_path)
            if target is None:
                faults.append(f"{relative}: includes {included}, which is in no layer")
                continue
            if target == layer:
                continue
            graph[layer].add(target)
            if target not in LAYERS[layer]:
                faults.append(f"{relative}: {layer}/ may not include {included}")

    for layer in LAYERS:
        uses = ", ".join(sorted(graph[layer])) or "-"
        print(f"{layer:26} -> {uses}")
    loop = find_loop(graph)
    if loop:
        faults.append("loop: " + " -> ".join(loop))
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
