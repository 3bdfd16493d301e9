#!/usr/bin/python3
"""Writes data/Composites/CompositeData.xml, the composite recipes the program
completes precomposed characters from, out of the Unicode data in the repo.

A character gets a recipe when its canonical decomposition, expanded until no
part decomposes further, is a base that is no mark followed by non-spacing
marks. The base member gives the composite its metrics; each mark member is
placed automatically. Where a mark sits above, i and j (and the Cyrillic i)
offer their dotless forms first, and the marks that a base takes in another
form (the caron beside d, l, t, the comma below under cedilla letters) offer
that form first. A few recipes no decomposition gives follow: the slashed O,
the a with a right half ring and the dotless i and j with marks.

The file is written as the program writes recipe files, so that reading it
and saving it again gives the same bytes.

    python3 tools/gen_composite_data.py [OUTPUT]
"""
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, 'data')

# Bases whose dot gives way to a mark above (canonical combining class 230).
DOTLESS = {0x0069: 0x0131, 0x006A: 0x0237, 0x0456: 0x0131}

# The fixed recipes: a code point or a glyph name, the base and the mark.
FIXED = [
    (0x1E9A, None, 0x0061, 0x0357),
    (0x00D8, None, 0x004F, 0x0338),
    (0x00F8, None, 0x006F, 0x0338),
    (-1, 'iogonek.dotless', 0x0131, 0x0328),
    (-1, 'ibar.dotless', 0x0131, 0x0335),
    (-1, 'itildebelow.dotless', 0x0131, 0x0330),
    (-1, 'idotbelow.dotless', 0x0131, 0x0323),
    (-1, 'jbar.dotless', 0x0237, 0x0335),
    (-1, 'idotaccent', 0x0131, 0x0307),
    (-1, 'jdotaccent', 0x0237, 0x0307),
]

HEADER = [
    '<?xml version="1.0" encoding="ISO-8859-1"?>',
    '  <!-- Composite recipes: the glyphs each composed glyph is built from -->',
    '  <!-- Composite glyph definitions for anchor based positioning -->',
    '  <!-- Element names are read without regard to case -->',
    '  <!-- Lengths are in units of a 2048-unit em -->',
]


def read_unicode_data():
    names, categories, classes, decompositions = {}, {}, {}, {}
    with open(os.path.join(DATA, 'Unicode', 'UnicodeData.txt'), encoding='utf-8') as f:
        for line in f:
            fields = line.rstrip('\n').split(';')
            if len(fields) < 6:
                continue
            code = int(fields[0], 16)
            names[code] = fields[1]
            categories[code] = fields[2]
            classes[code] = int(fields[3])
            if fields[5] and not fields[5].startswith('<'):
                decompositions[code] = [int(part, 16) for part in fields[5].split()]
    return names, categories, classes, decompositions


def read_glyph_list():
    names = {}
    with open(os.path.join(DATA, 'glyphlist.dat'), encoding='utf-8') as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            code, name = line.split(';', 1)
            names.setdefault(int(code, 16), name)
    return names


def read_blocks():
    blocks = []
    with open(os.path.join(DATA, 'Unicode', 'Blocks.txt'), encoding='utf-8') as f:
        for line in f:
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            span, name = line.split(';', 1)
            first, last = span.split('..')
            blocks.append((int(first, 16), int(last, 16), name.strip()))
    return blocks


def expanded(code, decompositions):
    parts = decompositions.get(code)
    if parts is None:
        return [code]
    return [c for part in parts for c in expanded(part, decompositions)]


def adjusted_mark(base, mark):
    """The form of the mark this base takes, the mark itself when none."""
    if mark == 0x030C and base in (0x004C, 0x0064, 0x006C, 0x0074):
        return 0x0315
    if mark == 0x0327 and base in (0x0047, 0x004B, 0x004C, 0x004E, 0x006B, 0x006C, 0x006E, 0x0052, 0x0072):
        return 0x0326
    if mark == 0x0327 and base == 0x0067:
        return 0x0312
    return mark


def recipe(code, glyph_name, base, marks, unicode, glyph_list):
    _, _, classes, _ = unicode
    base_codes = [base]
    if base in DOTLESS and any(classes.get(mark) == 230 for mark in marks):
        base_codes = [DOTLESS[base], base]
    members = [{'codes': base_codes, 'names': [], 'metrics': True}]
    for mark in marks:
        codes = [adjusted_mark(base, mark), mark]
        if codes[0] == codes[1]:
            codes = [mark]
        names = [glyph_list[c] for c in codes if c in glyph_list]
        members.append({'codes': codes, 'names': names, 'metrics': False})
    return {'code': code, 'name': glyph_name or '', 'members': members}


def recipes(unicode, glyph_list):
    names, categories, _, decompositions = unicode
    result = []
    for code in sorted(decompositions):
        parts = expanded(code, decompositions)
        if len(parts) < 2 or categories.get(parts[0], '').startswith('M'):
            continue
        if any(categories.get(part) != 'Mn' for part in parts[1:]):
            continue
        result.append(recipe(code, None, parts[0], parts[1:], unicode, glyph_list))
    for code, glyph_name, base, mark in FIXED:
        result.append(recipe(code, glyph_name, base, [mark], unicode, glyph_list))
    return result


def title_case(text):
    out, capital = [], True
    for c in text:
        out.append(c.upper() if capital else c)
        capital = c in ' -.'
    text = ''.join(out)
    for word in (' With ', ' And ', ' An ', ' A ', ' In '):
        text = text.replace(word, word.lower())
    return text


def split_at(text, separator):
    at = text.find(separator)
    if at < 0:
        return text.strip(), ''
    return text[:at].strip(), text[at + len(separator):]


def friendly_name(item, unicode_names, glyph_list):
    code = item['code']
    if code < 1:
        return item['name']
    unicode_name = unicode_names.get(code, '')
    candidate = ''
    if unicode_name:
        prefix, rest = split_at(unicode_name, 'LETTER')
        letter, rest = split_at(rest, 'WITH')
        if prefix == 'LATIN':
            candidate = title_case(letter.lower())
        else:
            if prefix == 'LATIN CAPITAL':
                candidate = letter
            elif prefix == 'LATIN SMALL':
                candidate = letter.lower()
            if candidate:
                for piece in rest.split('AND'):
                    candidate += piece.strip().lower()
            candidate = candidate.replace(' ', '')
        if not candidate:
            candidate = title_case(unicode_name.lower())
    return glyph_list.get(code) or candidate


def block_name(code, blocks):
    if code < 1:
        return 'Unmapped Glyphs'
    for first, last, name in blocks:
        if first <= code <= last:
            return name
    return ''


def member_lines(index, member):
    lines = ['      <Member id="%d">' % index]
    lines += ['        <GlyphMapping>%d</GlyphMapping>' % code for code in member['codes']]
    lines += ['        <GlyphName>%s</GlyphName>' % name for name in member['names']]
    if not member['metrics']:
        lines.append('        <Pos>Auto</Pos>')
    else:
        lines.append('        <UseMetrics>TRUE</UseMetrics>')
    lines.append('      </Member>')
    return lines


def document(items, unicode_names, glyph_list, blocks):
    lines = HEADER + ['  <!-- %d Defined -->' % len(items), '<DATA>', '  <Composites>']
    previous = None
    for item in items:
        block = block_name(item['code'], blocks)
        if block != previous:
            lines.append('<!-- \u00b6\u00b6 %s -->' % block)
        previous = block
        lines.append('    <Composite><!-- %s -->' % friendly_name(item, unicode_names, glyph_list))
        if item['code'] > 0:
            lines.append('      <GlyphMapping>%d</GlyphMapping>' % item['code'])
        if item['name']:
            lines.append('      <GlyphName>%s</GlyphName>' % item['name'])
        for index, member in enumerate(item['members'], 1):
            lines += member_lines(index, member)
        lines.append('    </Composite>')
    lines += ['  </Composites>', '</DATA>']
    text = '\r\n'.join(lines) + '\r\n'
    # The file declares ISO-8859-1; anything beyond goes as a character reference.
    return ''.join(c if ord(c) < 0x100 else '&#%d;' % ord(c) for c in text).encode('latin-1')


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(DATA, 'Composites', 'CompositeData.xml')
    unicode = read_unicode_data()
    glyph_list = read_glyph_list()
    items = recipes(unicode, glyph_list)
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with open(output, 'wb') as f:
        f.write(document(items, unicode[0], glyph_list, read_blocks()))


if __name__ == '__main__':
    main()
