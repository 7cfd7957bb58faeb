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
what stops it. An include is judged by the file the compiler opens for it, however it is spelt: "ui/X.h", <ui/X.h>,
"../ui/X.h", "./X.h" beside it and "ui//./X.h" name one header. An include whose name is not written out (a macro)
cannot be judged and is refused. Includes that ran up before the check existed are listed in
scripts/layer-exceptions.txt, one "file -> header" a line; the list may only shrink. A listed include that is gone
is reported so its line can go.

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

SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp")
# An include directive, blanks and block comments allowed around its '#'; the name follows in group 1.
DIRECTIVE = re.compile(r"^\s*#\s*include(?![A-Za-z0-9_])(.*)$")
NAME = re.compile(r'^\s*(?:"([^"]+)"|<([^>]+)>)')
BLOCK_COMMENT = re.compile(r"/\*.*?\*/")


def layer_of(path):
    """The layer a source path or an included path belongs to, or None for a path outside the program."""
    if path.startswith("platform/core/"):
        return "platform/core"
    top = path.split("/", 1)[0]
    return top if top in BELOW and "/" in path else None


def inside(root, path):
    """An absolute path as a normalised path inside root, or None when it lies outside."""
    rel = os.path.relpath(os.path.normpath(path), root).replace(os.sep, "/")
    return None if rel == ".." or rel.startswith("../") else rel


def resolve(root, src, name, quoted):
    """The header an include opens, as a path inside root, or None for one outside it. As the compiler does, a
    quoted name is looked for beside the including file first; every name is looked for from the source root,
    the program's one include folder. Where neither place holds the file, a name that starts from its own folder
    ("./", "../") is read beside the file, any other from the root."""
    from_root = inside(root, os.path.join(root, name))
    if not quoted:
        return from_root
    beside = inside(root, os.path.join(root, os.path.dirname(src), name))
    for found in (beside, from_root):
        if found is not None and os.path.isfile(os.path.join(root, found)):
            return found
    return beside if name.startswith(("./", "../")) else from_root


def allowed(src, header):
    src_layer, inc_layer = layer_of(src), layer_of(header)
    if inc_layer is None:
        return True  # a system or third-party header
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
    """Each include of the program's sources: (file, line number, header opened or None outside the program,
    the name as written or None when it is not written out)."""
    for folder in PROGRAM_FOLDERS:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        d = DIRECTIVE.match(BLOCK_COMMENT.sub(" ", line))
                        if not d:
                            continue
                        n = NAME.match(d.group(1))
                        if not n:
                            yield rel, number, None, None
                            continue
                        written = n.group(1) if n.group(1) is not None else n.group(2)
                        yield rel, number, resolve(root, rel, written, n.group(1) is not None), written


def check(root, out=sys.stdout):
    """Prints each include that runs up the layers and is not excepted; returns how many there are."""
    root = os.path.abspath(root)
    excepted = read_exceptions(root)
    seen = set()
    bad = 0
    for src, number, header, written in includes(root):
        if written is None:
            print(f"{src}:{number}: an include whose name is not written out cannot be checked", file=out)
            bad += 1
            continue
        if header is None or allowed(src, header):
            continue
        if (src, header) in excepted:
            seen.add((src, header))
            continue
        shown = header if written == header else f"{header} (written {written})"
        print(f"{src}:{number}: {layer_of(src)}/ may not include {shown}", file=out)
        bad += 1
    for src, header in sorted(excepted - seen):
        print(f"note: {EXCEPTIONS}: '{src} -> {header}' is gone: delete the line", file=out)
    if bad:
        print(f"{bad} include(s) run up the layers: include a lower layer, or open the window through the "
              f"registry (see the top of scripts/check-layers.py)", file=out)
    return bad


def run_case(files, excepted=()):
    """check() on a tree of its own: files maps a path to its text, where {ROOT} stands for the name of the
    tree's folder; excepted lists "file -> header" lines. Returns how many includes it refused."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text.replace("{ROOT}", os.path.basename(root)))
        if excepted:
            os.makedirs(os.path.join(root, "scripts"), exist_ok=True)
            with open(os.path.join(root, EXCEPTIONS), "w") as f:
                f.write("# upward includes of old\n" + "".join(line + "\n" for line in excepted))
        with open(os.devnull, "w") as quiet:
            return check(root, quiet)


def self_test():
    failures = 0

    # The layers: (file, header, excepted, should pass), the header written as the code base writes it.
    layers = [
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
    for src, header, excepted, should_pass in layers:
        files = {src: f'#pragma once\n#include "{header}"\n', header: "#pragma once\n"}
        passed = run_case(files, [f"{src} -> {header}"] if excepted else []) == 0
        if passed != should_pass:
            print(f"self-test: {src} including {header} (excepted: {excepted}) should "
                  f"{'pass' if should_pass else 'fail'}")
            failures += 1

    # The spellings of one include: (file, include line, should pass[, further headers]). The tree holds every
    # header named here, so the names resolve as the compiler resolves them.
    headers = ["ui/W.h", "ui/MainIds.h", "ui/frmModel.h", "data/T.h", "engine/E.h", "output/O.h"]
    spellings = [
        ("engine/A.cpp", "#include <ui/W.h>", False),
        ("engine/A.cpp", '#include "../ui/W.h"', False),
        ("engine/A.cpp", '#include "./../ui/W.h"', False),
        ("engine/A.cpp", '#include "ui//W.h"', False),
        ("engine/A.cpp", '#include "ui/./W.h"', False),
        ("engine/A.cpp", '#include "data/../ui/W.h"', False),
        ("engine/A.cpp", '#include "../{ROOT}/ui/W.h"', False),
        ("engine/A.cpp", '#include"ui/W.h"', False),
        ("engine/A.cpp", "  #  include /* why */ <ui/W.h> // note", False),
        ("engine/A.cpp", "#include KVL_HEADER", False),
        ("engine/A.hpp", '#include "ui/W.h"', False),
        ("engine/sub/A.cpp", '#include "../../ui/W.h"', False),
        ("engine/A.cpp", '#include "../ui/Gone.h"', False),  # a header not (yet) there is judged all the same
        ("engine/A.cpp", '#include "../data/T.h"', True),
        ("engine/A.cpp", '#include "./E.h"', True),
        ("engine/A.cpp", '#include "E.h"', True),
        ("engine/A.cpp", '#include "ui/W.h"', True, ["engine/ui/W.h"]),  # beside the file comes first
        ("engine/A.cpp", "#include <vector>", True),
        ("engine/A.cpp", '#include "../../elsewhere/ui/W.h"', True),
        ("engine/A.cpp", "#include_next <ui/W.h>", True),
        ("engine/A.cpp", '// #include "ui/W.h"', True),
        ("ui/A.cpp", '#include "./W.h"', True),
        ("ui/A.cpp", '#include "../output/O.h"', False),
        ("dialogs/A.cpp", '#include "../ui/MainIds.h"', True),
        ("dialogs/A.cpp", "#include <ui/./MainIds.h>", True),
        ("dialogs/A.cpp", '#include "../ui/frmModel.h"', False),
        ("dialogs/sub/A.cpp", '#include "../../output/O.h"', False),
    ]
    for src, line, should_pass, *more in spellings:
        files = {h: "#pragma once\n" for h in headers + (more[0] if more else [])}
        files[src] = f"#pragma once\n{line}\n"
        passed = run_case(files) == 0
        if passed != should_pass:
            print(f"self-test: {src} with '{line}' should {'pass' if should_pass else 'fail'}")
            failures += 1

    # An exception names the header, not its spelling.
    if run_case({"engine/A.cpp": '#include "../ui/W.h"\n', "ui/W.h": ""}, ["engine/A.cpp -> ui/W.h"]) != 0:
        print("self-test: an excepted include written with ../ should pass")
        failures += 1
    return failures


def main():
    if sys.argv[1:] == ["--self-test"]:
        return 1 if self_test() else 0
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    return 1 if check(root) else 0


if __name__ == "__main__":
    sys.exit(main())
