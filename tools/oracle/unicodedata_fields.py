#!/usr/bin/python3
"""Independent parse of UnicodeData.txt for the Unicode data tests.

Prints one line per character: code point (hex), name, general category,
combining class, bidi class, decomposition tag ('' for none, 'canonical' for
an untagged mapping) and the decomposition code points (hex, comma-separated),
tab-separated, in code-point order. Names of controls carry their Unicode 1.0
name in brackets, as the program shows them.

Usage: unicodedata_fields.py UnicodeData.txt
"""
import sys

rows = []
with open(sys.argv[1], encoding='ascii') as f:
    for line in f:
        fields = line.rstrip('\n').split(';')
        if len(fields) < 15 or not fields[0].strip():
            continue
        cp = int(fields[0], 16)
        name = fields[1]
        if name == '<control>' and fields[10]:
            name = '%s [%s]' % (name, fields[10])
        decomposition = fields[5].split()
        tag = ''
        if decomposition:
            if decomposition[0].startswith('<'):
                tag = decomposition.pop(0)
            else:
                tag = 'canonical'
        rows.append((cp, name, fields[2], int(fields[3]), fields[4], tag,
                     ','.join(x.upper() for x in decomposition)))

for cp, name, cat, ccc, bidi, tag, mapping in sorted(rows):
    print('%04X\t%s\t%s\t%d\t%s\t%s\t%s' % (cp, name, cat, ccc, bidi, tag, mapping))
