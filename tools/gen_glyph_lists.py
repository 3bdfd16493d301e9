#!/usr/bin/python3
"""Generates the glyph-name list files the program reads from data/.

Input: the Adobe Glyph List copies in ../shared/data/ (agl-glyphlist.txt,
AGL 2.0, and aglfn.txt, AGL For New Fonts 1.7; BSD-3-Clause, Adobe).

Output (committed, marked generated):
- data/glyphlist.dat: the glyph list for new fonts, "hex;name" per line,
  one line per AGLFN entry.
- data/glyphnameslegacy.dat: "new;old" per line: every AGL 2.0 name of a
  single code point that AGL For New Fonts names differently (Ohm -> Omega,
  afii10103 -> ...), in AGL order. Names of code points that AGLFN does not
  list stay valid names and are not mapped.

Usage: tools/gen_glyph_lists.py [shared-data-folder]
"""
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, '..', 'shared', 'data')

HEADER = ('# GENERATED FILE - DO NOT EDIT. Made by tools/gen_glyph_lists.py from the Adobe Glyph List\n'
          '# (AGL 2.0 and AGL For New Fonts 1.7, Copyright 2002-2019 Adobe, BSD-3-Clause licence).\n')


def data_lines(name):
    with open(os.path.join(DATA, name), encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if line and not line.startswith('#'):
                yield line.split(';')


def main():
    aglfn = []
    new_name = {}
    for code, name, _ in data_lines('aglfn.txt'):
        aglfn.append((int(code, 16), name))
        new_name.setdefault(int(code, 16), name)

    with open(os.path.join(ROOT, 'data', 'glyphlist.dat'), 'w', encoding='utf-8', newline='\n') as f:
        f.write(HEADER + '# Glyph list for new fonts: code point (hexadecimal);glyph name\n')
        for code, name in aglfn:
            f.write('%04X;%s\n' % (code, name))

    legacy = []
    seen = set()
    for name, codes in data_lines('agl-glyphlist.txt'):
        codes = codes.split()
        if len(codes) != 1:
            continue
        code = int(codes[0], 16)
        current = new_name.get(code)
        if current and name != current and name not in seen:
            seen.add(name)
            legacy.append((current, name))
    with open(os.path.join(ROOT, 'data', 'glyphnameslegacy.dat'), 'w', encoding='utf-8', newline='\n') as f:
        f.write(HEADER + '# Legacy glyph names: new name;old name\n')
        for current, old in legacy:
            f.write('%s;%s\n' % (current, old))
    print('data/glyphlist.dat: %d names; data/glyphnameslegacy.dat: %d legacy names' % (len(aglfn), len(legacy)))


if __name__ == '__main__':
    main()
