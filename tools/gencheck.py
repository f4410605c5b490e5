"""Check mode shared by the content generators: regenerate into a temporary folder and
compare each written file with the one in content/, so CI fails when someone edits
generated data by hand or changes a generator without running it."""

import filecmp
import os
import shutil
import sys
import tempfile


def written_files(root):
    """Paths of every file under `root`, relative to it, in a stable order."""
    out = []
    for base, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            out.append(os.path.relpath(os.path.join(base, name), root))
    return out


def first_difference(generated, content):
    """The first generated file (relative path) that is missing from `content` or differs
    from it; None when all match."""
    for rel in written_files(generated):
        theirs = os.path.join(content, rel)
        if not os.path.isfile(theirs) or not filecmp.cmp(os.path.join(generated, rel), theirs, shallow=False):
            return rel
    return None


def check(generate, content, tool):
    """Runs `generate(out_dir)` into a temporary folder and compares with `content`.
    Exits non-zero naming the first differing file; prints a line and returns otherwise."""
    tmp = tempfile.mkdtemp(prefix="busway-gencheck-")
    try:
        generate(tmp)
        files = written_files(tmp)
        if not files:
            sys.exit(f"{tool}: the generator wrote nothing")
        diff = first_difference(tmp, content)
        if diff:
            sys.exit(f"{tool}: {os.path.join(os.path.basename(os.path.normpath(content)), diff)} differs from what the generator writes: run {tool} and commit the result")
        print(f"{tool}: {len(files)} generated files match content/")
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
