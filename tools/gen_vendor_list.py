#!/usr/bin/python3
"""Writes data/vendor.dat, the font vendor list, from the public registry copy vendors.tsv.

vendor.dat is UTF-8 with a byte-order mark: four comment lines (";"), then one
vendor a line, its four-character identifier, a TAB and its name. The program
keeps the same file built in and adds its own rows when it loads the list.

Usage: tools/gen_vendor_list.py [vendors.tsv] [vendor.dat]
       (defaults: ../shared/data/vendors.tsv beside the project root, and data/vendor.dat)
"""
import os
import sys


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    source = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "..", "shared", "data", "vendors.tsv")
    target = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "data", "vendor.dat")
    rows = []
    with open(source, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            ident, _hex, name = line.split("\t")
            if len(ident) != 4:
                raise SystemExit("identifier not four characters: %r" % ident)
            name = " ".join(name.split())[:255]
            rows.append("%s\t%s" % (ident, name))
    header = [
        "; GENERATED FILE - DO NOT EDIT. Made by tools/gen_vendor_list.py from the registered",
        "; OpenType vendor identifiers (OS/2 achVendID), Microsoft Typography \"Registered typography",
        "; vendors\" page dated 2025-09-30, as cached by fontbakery (see shared/data/SOURCES.md).",
        "; identifier<TAB>name; later lines override earlier ones with the same identifier",
    ]
    with open(target, "w", encoding="utf-8-sig", newline="\n") as f:
        f.write("\n".join(header + rows) + "\n")


if __name__ == "__main__":
    main()
