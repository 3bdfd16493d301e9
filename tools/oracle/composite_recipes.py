#!/usr/bin/python3
"""Independent derivation of the built-in composite recipes.

From UnicodeData.txt and Scripts.txt: every character below U+2000 whose
decomposition is a base (not U+0020) and a combining mark U+0300-U+036F, the
base decomposed further, the dotless i and j under marks of class 230, the
comma-below and caron-apostrophe mark forms; kept when the first member is
Latin or Cyrillic; then the fixed recipes; sorted by code point, then names by
suffix and base. Prints one line per recipe: code point (hex, or -1), glyph
name, member code points (hex, space-separated), tab-separated.

Usage: composite_recipes.py UnicodeData.txt Scripts.txt
"""
import sys

decomposition, ccc = {}, {}
with open(sys.argv[1], encoding='ascii') as f:
    for line in f:
        fields = line.split(';')
        cp = int(fields[0], 16)
        ccc[cp] = int(fields[3])
        parts = [p for p in fields[5].split() if not p.startswith('<')]
        if parts:
            decomposition[cp] = [int(p, 16) for p in parts]

scripts = {}
with open(sys.argv[2], encoding='utf-8') as f:
    for line in f:
        line = line.split('#')[0].strip()
        if not line:
            continue
        span, name = [x.strip() for x in line.split(';')]
        lo, _, hi = span.partition('..')
        for cp in range(int(lo, 16), int(hi or lo, 16) + 1):
            scripts[cp] = name


def base_and_mark(cp):
    d = decomposition.get(cp)
    return d if d and len(d) >= 2 and d[0] != 0x20 and 0x300 <= d[1] <= 0x36F else None


def members(base, mark):
    pair = base_and_mark(base)
    if pair:
        return members(pair[0], pair[1])[:] + [mark]
    if ccc.get(mark) == 230:
        base = {0x69: 0x131, 0x6A: 0x237, 0x456: 0x131}.get(base, base)
    if mark == 0x30C and base in (0x4C, 0x64, 0x6C, 0x74):
        mark = 0x315
    elif mark == 0x327 and base in (0x47, 0x4B, 0x4C, 0x4E, 0x6B, 0x6C, 0x6E, 0x52, 0x72):
        mark = 0x326
    elif mark == 0x327 and base == 0x67:
        mark = 0x312
    return [base, mark]


recipes = []
for cp in sorted(decomposition, reverse=True):
    pair = base_and_mark(cp)
    if cp >= 0x2000 or not pair:
        continue
    m = members(*pair)
    if scripts.get(m[0]) in ('Latin', 'Cyrillic'):
        recipes.append((cp, '', m))
for cp, name, base, mark in [(0x1E9A, '', 0x61, 0x357), (0xD8, '', 0x4F, 0x338), (0xF8, '', 0x6F, 0x338),
                             (-1, 'iogonek.dotless', 0x131, 0x328), (-1, 'ibar.dotless', 0x131, 0x335),
                             (-1, 'itildebelow.dotless', 0x131, 0x330), (-1, 'idotbelow.dotless', 0x131, 0x323),
                             (-1, 'jbar.dotless', 0x237, 0x335), (-1, 'idotaccent', 0x131, 0x307),
                             (-1, 'jdotaccent', 0x237, 0x307)]:
    recipes.append((cp, name, members(base, mark)))


def key(recipe):
    cp, name, _ = recipe
    if cp >= 0:
        return (0, cp, '', '')
    head, _, suffix = name.partition('.')
    return (1, 0, suffix, head.strip())


for cp, name, m in sorted(recipes, key=key):
    print('%s\t%s\t%s' % ('%04X' % cp if cp >= 0 else '-1', name, ' '.join('%04X' % c for c in m)))
