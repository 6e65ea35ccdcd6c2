#!/usr/bin/env python3
"""Checks the includes of the shared code and the browser: no file includes a folder above
its own (programs -> gui -> core, and within the browser the windows and controller over
the controls, the kept lists and the windowless libraries), and no files of the browser
include each other in a circle. A header and its source count as one unit.
Every include of a project header, in every folder of sources, names its layer: its path
from common/ for the shared code (core/platform/Clock.h), from the top for the rest
(browser/query/Q3Protocol.h, tests/...).

usage: include_graph.py SOURCE_ROOT
Prints every climb, circle and include that does not name its layer, and exits 1 when
there is any."""
import os
import re
import sys

# Each folder with the folders it may include besides itself.
CORE = ["common/core", "common/core/platform"]
GUI = CORE + ["common/gui", "common/gui/platform"]
WINDOWLESS = CORE + ["browser/query", "browser/launch", "browser/lines", "browser/servers"]
ALLOWED = {
    "common/core": CORE,
    "common/core/platform": CORE,
    "common/core/platform/dbus": CORE,
    "common/gui": GUI,
    "common/gui/platform": GUI,
    "browser/query": CORE,
    "browser/launch": CORE,
    "browser/lines": CORE,
    "browser/servers": CORE + ["browser/query"],
    "browser/console": CORE + ["browser/query"],
    "browser/controls": GUI + ["browser/lines"],
    "browser": GUI + WINDOWLESS
    + ["browser/console", "browser/controls", "common/core/platform/dbus"],
}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
LAYERED = ("common", "browser")
TOPS = LAYERED + ("launcher", "updater", "tools", "tests", "fuzz", "bench")
# The small trees this checker is tested on have roots of their own.
FIXTURES = ("tests/layers/knot",)


def sources(root, tops):
    found = []
    for top in tops:
        for folder, dirs, names in os.walk(os.path.join(root, top)):
            here = os.path.relpath(folder, root)
            dirs[:] = [d for d in dirs if os.path.join(here, d) not in FIXTURES]
            for name in names:
                if name.endswith((".h", ".cpp")):
                    found.append(os.path.join(here, name))
    return sorted(found)


def named(path):
    # How an include names a file: from common/ for the shared code, else from the top.
    return path[len("common/"):] if path.startswith("common/") else path


def resolve(include, source, files, by_name):
    # One beside the source, a path from either root, or a bare name found once.
    for candidate in (os.path.join(os.path.dirname(source), include), include,
                      os.path.join("common", include)):
        candidate = os.path.normpath(candidate)
        if candidate in files:
            return candidate
    matches = by_name.get(os.path.basename(include), [])
    return matches[0] if len(matches) == 1 else None


def unit(path):
    return os.path.splitext(path)[0]


def circles(graph):
    # Tarjan's strongly connected components; those of more than one unit are circles.
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                component.append(top)
                if top == node:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    sys.setrecursionlimit(10000)
    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def main():
    if len(sys.argv) != 2:
        print(next(l for l in __doc__.splitlines() if l.startswith("usage:")), file=sys.stderr)
        return 2
    root = sys.argv[1]
    files = set(sources(root, TOPS))
    by_name = {}
    for path in files:
        by_name.setdefault(os.path.basename(path), []).append(path)
    problems = []
    graph = {}
    for source in sorted(files):
        with open(os.path.join(root, source), encoding="latin-1") as text:
            includes = INCLUDE.findall(text.read())
        folder = os.path.dirname(source)
        for include in includes:
            target = resolve(include, source, files, by_name)
            if target is None:
                same_name = by_name.get(os.path.basename(include), [])
                if same_name:
                    problems.append(f'does not name its layer: {source} includes "{include}"'
                                    f' (one of {", ".join(sorted(map(named, same_name)))})')
                continue
            if include != named(target):
                problems.append(f'does not name its layer: {source} includes "{include}"'
                                f' (write "{named(target)}")')
            if not source.startswith(tuple(top + "/" for top in LAYERED)):
                continue
            target_folder = os.path.dirname(target)
            if target_folder != folder and target_folder not in ALLOWED.get(folder, []):
                problems.append(f"climbs a layer: {source} includes {target}")
            if source.startswith("browser/") and unit(source) != unit(target):
                graph.setdefault(unit(source), set()).add(unit(target))
    for circle in circles(graph):
        problems.append("includes each other in a circle: " + ", ".join(circle))
    for problem in problems:
        print(problem)
    print(f"{len(files)} files read, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
