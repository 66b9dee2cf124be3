#!/usr/bin/env python3
"""Checks that the source folders include each other one way only.

Every folder is one layer. A file may include headers of its own folder and of the folders
its layer is allowed to use (below it); an include of a higher or sibling folder is a fault,
and so is any loop in the graph of folders the sources actually include.

    scripts/check_layers.py [source root]    prints the folder graph; exit status 1 on a fault
"""
import pathlib
import re
import sys

# Each layer and the layers it uses directly; what those use may be used as well.
USES = {
    "core": [],
    "workbook/model": ["core"],
    "workbook/xls": ["workbook/model"],
    "workbook/zip": ["core"],
    "workbook/xlsx": ["workbook/model", "workbook/zip"],
    "workbook/ods": ["workbook/model", "workbook/zip"],
    "workbook/render": ["workbook/model"],
    "workbook/automation": ["workbook/model", "workbook/xls", "workbook/render"],
    "phonelist": ["core"],
    "directory": ["phonelist"],
    "report": [
        "phonelist", "workbook/automation", "workbook/render", "workbook/xlsx", "workbook/ods"],
    "ui": ["report", "directory"],
    "app": ["ui"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".c"}


def allowed(layer):
    seen = set()
    stack = list(USES[layer])
    while stack:
        below = stack.pop()
        if below not in seen:
            seen.add(below)
            stack.extend(USES[below])
    return seen


def layer_of(relative):
    """The layer a path inside the tree belongs to, the longest matching folder."""
    best = None
    for layer in USES:
        if relative == layer or relative.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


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
    graph = {layer: set() for layer in USES}
    for layer in USES:
        folder = root / layer
        if not folder.is_dir():
            faults.append(f"{layer}/: folder missing")
            continue
        may_use = allowed(layer)
        for path in sorted(folder.rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES:
                continue
            relative = path.relative_to(root).as_posix()
            if layer_of(relative) != layer:
                continue  # a sub-folder that is a layer of its own
            text = path.read_text(encoding="utf-8", errors="replace")
            for included in INCLUDE.findall(text):
                target = layer_of(included)
                if target is None:
                    if "/" in included and (root / included).exists():
                        faults.append(f"{relative}: includes {included}, which is in no layer")
                    continue
                if target == layer:
                    continue
                graph[layer].add(target)
                if target not in may_use:
                    faults.append(f"{relative}: {layer}/ may not include {included}")

    for layer in USES:
        uses = ", ".join(sorted(graph[layer])) or "-"
        print(f"{layer:22} -> {uses}")
    loop = find_loop(graph)
    if loop:
        faults.append("loop: " + " -> ".join(loop))
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
