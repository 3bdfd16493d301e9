#!/usr/bin/python3
"""Writes src/model/vocabulary/generated/OS2RangeNames.inc: the names of the
OS/2 ulUnicodeRange bits for each version of the OS/2 table, and the names of
the 64 ulCodePageRange bits.

Version 4 names every Unicode block of a bit, joined by ", ", in the order of
the OS/2 range list that fontTools keeps
(fontTools.ttLib.tables.O_S_2f_2.OS2_UNICODE_RANGES); bit 57 gets its full
explanation and bits 123 to 127 are reserved for process-internal usage.
Versions 1 to 3 name the blocks their own edition of the OS/2 table assigned,
listed below as the changes from the next version; version 3 joins the last
two blocks of a bit with " and ".

Usage: tools/vocabulary/gen_os2_range_names.py
Run with Debian's /usr/bin/python3, which carries fontTools."""
import os

from fontTools.ttLib.tables.O_S_2f_2 import OS2_UNICODE_RANGES

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', '..', 'src', 'model', 'vocabulary', 'generated', 'OS2RangeNames.inc')

BEYOND_BMP = 'implies that there is at least one codepoint beyond the Basic Multilingual Plane that is supported by this font.'

# Version 4: the blocks of each bit as fontTools lists them.
V4 = {bit: [name for name, _ in ranges] for bit, ranges in enumerate(OS2_UNICODE_RANGES)}
V4[57] = ['Non-Plane 0 - ' + BEYOND_BMP]
V4[60] = ['Private Use Area (plane 0)']
for bit in range(123, 128):
    V4[bit] = ['Reserved for process-internal usage']

# Version 3: bits 8, 12, 14, 27, 53 and 58 unassigned, 93 and up not yet
# defined; the blocks added later dropped from the bits that had them.
V3 = {bit: list(blocks) for bit, blocks in V4.items() if bit <= 92 and bit not in (8, 12, 14, 27, 53, 58)}
V3.update({
    4: ['IPA Extensions'],
    5: ['Spacing Modifier Letters'],
    6: ['Combining Diacritical Marks'],
    9: ['Cyrillic', 'Cyrillic Supplementary'],
    13: ['Arabic'],
    26: ['Georgian'],
    29: ['Latin Extended Additional'],
    31: ['General Punctuation'],
    37: ['Arrows', 'Supplemental Arrows-A', 'Supplemental Arrows-B'],
    59: ['CJK Unified Ideographs', 'CJK Radicals Supplement', 'Kangxi Radicals',
         'Ideographic Description Characters', 'CJK Unified Ideograph Extension A',
         'CJK Unified Ideographs Extension B', 'Kanbun'],
    60: ['Private Use Area'],
    61: ['CJK Compatibility Ideographs', 'CJK Compatibility Ideographs Supplement'],
    65: ['CJK Compatibility Forms'],
    75: ['Ethiopic'],
    80: ['Khmer'],
    88: ['Byzantine Musical Symbols', 'Musical Symbols'],
    91: ['Variation Selectors'],
})

# Version 2: bits 84 and up not yet defined, bit 53 still CJK Miscellaneous,
# bit 57 the surrogates.
V2 = {bit: list(blocks) for bit, blocks in V3.items() if bit <= 83}
V2.update({
    7: ['Greek'],
    9: ['Cyrillic'],
    37: ['Arrows'],
    38: ['Mathematical Operators'],
    50: ['Katakana'],
    51: ['Bopomofo'],
    53: ['CJK Miscellaneous'],
    56: ['Hangul'],
    57: ['Surrogates - ' + BEYOND_BMP],
    59: ['CJK Unified Ideographs', 'CJK Radicals Supplement', 'Kangxi Radicals',
         'Ideographic Description Characters', 'CJK Unified Ideograph Extension A'],
    61: ['CJK Compatibility Ideographs'],
})

# Version 1: bits 0 to 56 and 59 to 69, with the split Greek, Hebrew, Arabic
# and Georgian blocks of the first Unicode editions.
V1 = {bit: list(blocks) for bit, blocks in V2.items() if bit <= 56 or 59 <= bit <= 69}
V1.update({
    7: ['Basic Greek'],
    8: ['Greek Symbols and Coptic'],
    11: ['Basic Hebrew'],
    12: ['Hebrew Extended (A and B blocks combined)'],
    13: ['Basic Arabic'],
    14: ['Arabic Extended'],
    26: ['Basic Georgian'],
    27: ['Georgian Extended'],
    59: ['CJK Unified Ideographs'],
})


def joined(blocks, last_with_and):
    if last_with_and and len(blocks) > 1:
        return ', '.join(blocks[:-1]) + ' and ' + blocks[-1]
    return ', '.join(blocks)


CODE_PAGES = [
    'Latin 1 (1252)', 'Latin 2: Eastern Europe (1250)', 'Cyrillic (1251)', 'Greek (1253)', 'Turkish (1254)',
    'Hebrew (1255)', 'Arabic (1256)', 'Windows Baltic (1257)', 'Vietnamese (1258)',
] + ['Reserved for Alternate ANSI'] * 7 + [
    'Thai (874)', 'JIS/Japan (932)', 'Chinese: Simplified chars--PRC and Singapore (936)',
    'Korean Wansung (949)', 'Chinese: Traditional chars--Taiwan and Hong Kong (950)', 'Korean Johab (1361)',
] + ['Reserved for Alternate ANSI & OEM'] * 7 + [
    'Macintosh Character Set (US Roman)', 'OEM Character Set', 'Symbol Character Set',
] + ['Reserved for OEM'] * 16 + [
    'IBM Greek (869)', 'MS-DOS Russian (866)', 'MS-DOS Nordic (865)', 'Arabic (864)',
    'MS-DOS Canadian French (863)', 'Hebrew (862)', 'MS-DOS Icelandic (861)', 'MS-DOS Portuguese (860)',
    'IBM Turkish (857)', 'IBM Cyrillic; primarily Russian (855)', 'Latin 2 (852)', 'MS-DOS Baltic (775)',
    'Greek; former 437 G (737)', 'Arabic; ASMO 708 (708)', 'WE/Latin 1 (850)', 'US (437)',
]
assert len(CODE_PAGES) == 64
assert sorted(V4) == list(range(128))
assert (len(V1), len(V2), len(V3)) == (68, 79, 87)


def c_string(text):
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"') + '"'


lines = ['// Generated by tools/vocabulary/gen_os2_range_names.py from the OpenType OS/2',
         '// table definitions of versions 1 to 4. Do not edit.']
for version, table in ((1, V1), (2, V2), (3, V3), (4, V4)):
    lines.append('const TUnicodeRangesEntry UnicodeRangesVersion%d[] = {' % version)
    for bit in sorted(table):
        lines.append('    {%d, %s},' % (bit, c_string(joined(table[bit], version == 3))))
    lines.append('};')
lines.append('const char *const CodePageRangeNames[64] = {')
for bit, name in enumerate(CODE_PAGES):
    lines.append('    %s, // %d' % (c_string(name), bit))
lines.append('};')

os.makedirs(os.path.dirname(OUT), exist_ok=True)
with open(OUT, 'w', encoding='utf-8') as f:
    f.write('\n'.join(lines) + '\n')
