#!/usr/bin/env python3
"""Checks that every program and shared library under the given folders can be loaded.

After relocation the loader makes the RELRO range read-only, page by page, from the
page holding its start to the page holding its end. A linker that places that range on
a page no LOAD segment maps makes the loader refuse the file ("cannot apply additional
memory protection after relocation"), and whether it happens depends on section sizes,
so on paths built into the debug information. Usage: check-relro.py FOLDER...
"""
import os
import re
import subprocess
import sys

PAGE = 4096
SEGMENT = re.compile(r"^\s*(LOAD|GNU_RELRO)\s+0x[0-9a-f]+\s+(0x[0-9a-f]+)\s+0x[0-9a-f]+\s+"
                     r"0x[0-9a-f]+\s+(0x[0-9a-f]+)")


def elf_files(folder):
    for base, dirs, files in os.walk(folder):
        dirs[:] = [d for d in dirs if d != "CMakeFiles"]
        for name in files:
            path = os.path.join(base, name)
            if os.path.islink(path) or not (name.endswith(".so") or ".so." in name
                                            or os.access(path, os.X_OK)):
                continue
            with open(path, "rb") as f:
                if f.read(4) == b"\x7fELF":
                    yield path


def unmapped_relro_pages(path):
    """The RELRO pages of one file that no LOAD segment maps, as (first, end) addresses."""
    listing = subprocess.run(["readelf", "-lW", path], capture_output=True, text=True,
                             check=True).stdout
    loads, relros = [], []
    for line in listing.splitlines():
        m = SEGMENT.match(line)
        if m:
            start, size = int(m.group(2), 16), int(m.group(3), 16)
            (loads if m.group(1) == "LOAD" else relros).append((start, start + size))
    mapped = [(s // PAGE * PAGE, -(-e // PAGE) * PAGE) for s, e in loads]
    faults = []
    for start, end in relros:
        first, last = start // PAGE * PAGE, end // PAGE * PAGE
        page = first
        while page < last:
            if not any(s <= page and page + PAGE <= e for s, e in mapped):
                faults.append((page, page + PAGE))
            page += PAGE
    return faults


def main(folders):
    checked, bad = 0, 0
    for folder in folders:
        for path in elf_files(folder):
            checked += 1
            for first, end in unmapped_relro_pages(path):
                bad += 1
                print(f"{path}: RELRO page {first:#x}-{end:#x} lies in no LOAD segment",
                      file=sys.stderr)
    print(f"check-relro: {checked} linked files checked, {bad} unmapped RELRO pages")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
