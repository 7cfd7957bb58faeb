#!/usr/bin/env python3
"""Refuses an #include that runs up the layers of the program.

    platform/core          the non-widget services: includes nothing of the program but itself
    platform/              the widget stand-ins: platform/ only
    data/                  platform/core
    engine/                data/, platform/core
    ui/ (the shell)        engine/, data/, platform/
    dialogs/, output/      the shell only through SHELL_HEADERS; never each other
    app/                   everything
    samples/, resources/   build-time generators: engine/, data/, platform/core

Every target sees the whole source root, so a header-only upward include would build and link: this script is
what stops it. Includes that ran up before the check existed are listed in scripts/layer-exceptions.txt, one
"file -> header" a line; the list may only shrink. A listed include that is gone is reported so its line can go.

    scripts/check-layers.py              check the source tree (exit 1 on an include not allowed)
    scripts/check-layers.py --self-test  check the checker on a small tree of its own
"""
import os
import re
import sys
import tempfile

PROGRAM_FOLDERS = ["platform", "data", "engine", "ui", "dialogs", "output", "app", "samples", "resources"]
EXCEPTIONS = "scripts/layer-exceptions.txt"

# The shell headers dialogs/ and output/ may use: the main window's services, menu items and state, the window
# ids, the window registry and the grid framework. The grid undo stack belongs to the framework: the tools that change
# table rows (simulation, intensity splitting) put their steps on it, so that a grid window's Undo takes them back.
SHELL_HEADERS = {
    "ui/mdiMain.h",
    "ui/WindowState.h",
    "ui/MenuItems.h",
    "ui/MainIds.h",
    "ui/WindowRegistry.h",
    "ui/GridFramework.h",
    "ui/GridForm.h",
    "ui/UndoStack.h",
}

BELOW = {
    "platform/core": {"platform/core"},
    "platform": {"platform/core", "platform"},
    "data": {"platform/core", "data"},
    "engine": {"platform/core", "data", "engine"},
    "ui": {"platform/core", "platform", "data", "engine", "ui"},
    "dialogs": {"platform/core", "platform", "data", "engine", "dialogs"},
    "output": {"platform/core", "platform", "data", "engine", "output"},
    "app": {"platform/core", "platform", "data", "engine", "ui", "dialogs", "output", "app"},
    "samples": {"platform/core", "data", "engine", "samples"},
    "resources": {"platform/core", "data", "engine", "resources"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path):
    """The layer a source path or an included path belongs to, or None for a path outside the program."""
    if path.startswith("platform/core/"):
        return "platform/core"
    top = path.split("/", 1)[0]
    return top if top in BELOW and "/" in path else None


def allowed(src, header):
    src_layer, inc_layer = layer_of(src), layer_of(header)
    if inc_layer is None:
        return True  # a system or third-party header written with quotes
    if inc_layer in BELOW[src_layer]:
        return True
    return src_layer in ("dialogs", "output") and header in SHELL_HEADERS


def read_exceptions(root):
    pairs = set()
    path = os.path.join(root, EXCEPTIONS)
    if not os.path.exists(path):
        return pairs
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                src, _, header = line.partition("->")
                pairs.add((src.strip(), header.strip()))
    return pairs


def includes(root):
    for folder in PROGRAM_FOLDERS:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if m:
                            yield rel, number, m.group(1)


def check(root, out=sys.stdout):
    """Prints each include that runs up the layers and is not excepted; returns how many there are."""
    excepted = read_exceptions(root)
    seen = set()
    bad = 0
    for src, number, header in includes(root):
        if allowed(src, header):
            continue
        if (src, header) in excepted:
            seen.add((src, header))
            continue
        print(f"{src}:{number}: {layer_of(src)}/ may not include {header}", file=out)
        bad += 1
    for src, header in sorted(excepted - seen):
        print(f"note: {EXCEPTIONS}: '{src} -> {header}' is gone: delete the line", file=out)
    if bad:
        print(f"{bad} include(s) run up the layers: include a lower layer, or open the window through the "
              f"registry (see the top of scripts/check-layers.py)", file=out)
    return bad


def self_test():
    # (file, include, excepted, should pass)
    cases = [
        ("engine/A.cpp", "data/T.h", False, True),
        ("engine/A.cpp", "ui/W.h", False, False),
        ("engine/A.cpp", "ui/W.h", True, True),
        ("data/A.cpp", "engine/E.h", False, False),
        ("data/A.cpp", "platform/core/S.h", False, True),
        ("data/A.cpp", "platform/Grid.h", False, False),
        ("platform/A.cpp", "data/T.h", False, False),
        ("platform/core/A.cpp", "platform/Grid.h", False, False),
        ("ui/A.cpp", "dialogs/D.h", False, False),
        ("dialogs/A.cpp", "ui/WindowRegistry.h", False, True),
        ("dialogs/A.cpp", "ui/frmModel.h", False, False),
        ("dialogs/A.cpp", "output/O.h", False, False),
        ("output/A.cpp", "dialogs/D.h", False, False),
        ("app/main.cpp", "dialogs/D.h", False, True),
        ("ui/A.cpp", "QWidget", False, True),
    ]
    failures = 0
    for src, header, excepted, should_pass in cases:
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, os.path.dirname(src)))
            with open(os.path.join(root, src), "w") as f:
                f.write(f'#pragma once\n#include "{header}"\n')
            if excepted:
                os.makedirs(os.path.join(root, "scripts"))
                with open(os.path.join(root, EXCEPTIONS), "w") as f:
                    f.write(f"# upward includes of old\n{src} -> {header}\n")
            with open(os.devnull, "w") as quiet:
                passed = check(root, quiet) == 0
            if passed != should_pass:
                print(f"self-test: {src} including {header} (excepted: {excepted}) should "
                      f"{'pass' if should_pass else 'fail'}")
                failures += 1
    return failures


def main():
    if sys.argv[1:] == ["--self-test"]:
        return 1 if self_test() else 0
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    return 1 if check(root) else 0


if __name__ == "__main__":
    sys.exit(main())
