#!/usr/bin/python3
"""Prints as JSON what the font overview's categories should count for an sfnt
font, read with fontTools (the cmap by the importer's rule, glyf) and the Unicode data:
usage: overview_counts.py FONT UnicodeData.txt Blocks.txt.
Keys: the counts of "Glyphs", "Unmapped", "Multi Mapped", "Characters", the ten
character classes, "Empty", "Simple", "Composite", "Member", and "blocks": the
progress text of every block with a defined character present."""
import json
import sys

from fontTools.ttLib import TTFont

from importer_cmap import importer_cmap

font = TTFont(sys.argv[1])
names = {}
for line in open(sys.argv[2], encoding='utf-8'):
    fields = line.split(';')
    names[int(fields[0], 16)] = fields[2]
blocks = []
for line in open(sys.argv[3], encoding='utf-8'):
    line = line.split('#')[0].strip()
    if not line:
        continue
    span, name = line.split(';')
    first, last = (int(v, 16) for v in span.split('..'))
    blocks.append([first, last, name.strip(), 0, 0])

for cp, category in sorted(names.items()):
    if category == 'Cc':
        continue
    for block in blocks:
        if block[0] <= cp <= block[1]:
            block[3] += 1
            block[4] = cp
            break


def char_count(block):
    first, last, _, size, last_char = block
    if size < 3 or first in (0xE000, 0xF0000, 0x100000):
        return last_char - first + 1 if last_char > 0 else last - first + 1
    return size


def known_names(block):
    return not (block[3] < 3 or block[0] in (0xE000, 0xF0000, 0x100000))


def undefined(cp):
    if cp in (0, 8, 9, 10, 13, 0x1D):
        return False
    for block in blocks:
        if block[0] <= cp <= block[1]:
            if known_names(block):
                return names.get(cp, 'Cc') == 'Cc'
            return block[4] > 0 and cp > block[4]
    return True


cmap, _ = importer_cmap(font)
order = font.getGlyphOrder()
mapped = {}
for cp, name in cmap.items():
    mapped.setdefault(name, []).append(cp)

glyf = font['glyf']
types = {'Empty': 0, 'Simple': 0, 'Composite': 0}
members = set()
for name in order:
    glyph = glyf[name]
    if glyph.isComposite():
        types['Composite'] += 1
        members.update(c.glyphName for c in glyph.components)
    elif glyph.numberOfContours > 0:
        types['Simple'] += 1
    else:
        types['Empty'] += 1

classes = {
    'Uppercase Letters': {'Lu'}, 'Lowercase Letters': {'Ll'}, 'Other Letters': {'Lt', 'Lm', 'Lo'},
    'Numbers': {'Nd', 'Nl', 'No'}, 'Currency Signs': {'Sc'},
    'Punctuation': {'Pc', 'Pd', 'Ps', 'Pe', 'Pi', 'Pf', 'Po'}, 'Marks': {'Mn', 'Mc', 'Me'},
    'Symbols': {'Sm', 'Sk', 'So'}, 'Separators': {'Zs', 'Zl', 'Zp'},
}
result = {
    'Glyphs': len(order),
    'Unmapped': sum(1 for n in order if n not in mapped),
    'Multi Mapped': sum(1 for n in order if len(mapped.get(n, [])) > 1),
    'Characters': sum(1 for cp in cmap if cp >= 32),
    'Member': len(members),
}
result.update(types)
for caption, categories in classes.items():
    result[caption] = sum(1 for cp in cmap if names.get(cp) in categories)
result['Other'] = sum(1 for cp in cmap if cp >= 32 and names.get(cp, 'Cn') in ('Cc', 'Cf', 'Cs', 'Co', 'Cn'))
progress = {}
for block in blocks:
    present = [cp for cp in cmap if max(block[0], 32) <= cp <= block[1]]
    missing = sum(1 for cp in present if undefined(cp))
    available = len(present) - missing
    if available > 0:
        total = char_count(block)
        progress[block[2]] = ('%d(%d!)/%d' % (available, missing, total)) if missing else '%d/%d' % (available, total)
result['blocks'] = progress
print(json.dumps(result, sort_keys=True))
