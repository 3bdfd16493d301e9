#!/usr/bin/python3
"""Generates the built-in OpenType script, language and feature tag tables.

Input:
- tools/vocabulary/opentype_tags_base.tsv: the program's own rows, which open each
  table in their fixed order with their descriptions and deprecation flags;
- the registry copies in ../shared/data/ beside the project root (ot-scripts.tsv,
  ot-languages.tsv, ot-features.tsv; see SOURCES.md there): registry rows whose tag
  no base row has follow the base rows.

Output: src/model/vocabulary/OpenTypeTags.tables.cpp (committed, marked generated).

Usage: tools/gen_opentype_tags.py [shared-data-folder]
"""
import os
import re
import sys
import unicodedata

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, '..', 'shared', 'data')
BASE = os.path.join(ROOT, 'tools', 'vocabulary', 'opentype_tags_base.tsv')
OUT = os.path.join(ROOT, 'src', 'model', 'vocabulary', 'OpenTypeTags.tables.cpp')


def rows(path):
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if not line or line.startswith('#'):
                continue
            yield line.split('\t')


def ascii_fold(text):
    text = unicodedata.normalize('NFKD', text)
    return ''.join(c for c in text if not unicodedata.combining(c))


def short_description(name):
    # The registry adds alternative names in parentheses; the short English
    # name is what comes before them.
    return re.sub(r'\s*\(.*$', '', name).strip()


def compact(text):
    words = re.split(r'[^0-9A-Za-z]+', ascii_fold(text))
    return ''.join(w[:1].upper() + w[1:] for w in words if w)


def c16(text):
    out = []
    for ch in text:
        if ch in '\\"':
            out.append('\\' + ch)
        elif 32 <= ord(ch) < 127:
            out.append(ch)
        else:
            out.append('\\u%04X' % ord(ch))
    return 'u"' + ''.join(out) + '"'


def sig(tag):
    assert len(tag) == 4, tag
    return 'TagSignature(\'%s\', \'%s\', \'%s\', \'%s\')' % tuple(c.replace("'", "\\'") for c in tag)


def registry(name):
    return rows(os.path.join(DATA, name))


def base_rows(kind):
    for fields in rows(BASE):
        if fields[0] == kind:
            yield fields[1], fields[2], len(fields) > 3 and fields[3] == 'deprecated'


def with_registry_additions(base, added):
    """The base rows, then the registry rows whose tag no base row has, in registry order."""
    known = {row[-1] for row in base}
    return base + [row for row in added if row[-1] not in known]


def script_row(tag, name):
    desc = short_description(name)
    return (desc, compact(desc), tag)


def language_row(tag, name):
    return (short_description(name), compact(name), tag)


def feature_row(tag, name, deprecated):
    return (deprecated, name, compact(short_description(name)), tag)


def main():
    scripts = with_registry_additions(
        [script_row(tag, name) for tag, name, _dep in base_rows('script')],
        [script_row(fields[0], fields[1]) for fields in registry('ot-scripts.tsv')])
    languages = with_registry_additions(
        [language_row(tag, name) for tag, name, _dep in base_rows('language')],
        [language_row(fields[0], fields[1]) for fields in registry('ot-languages.tsv')])
    features = with_registry_additions(
        [feature_row(tag, name, dep) for tag, name, dep in base_rows('feature')],
        [feature_row(fields[0], fields[1], len(fields) > 2 and fields[2] == 'deprecated')
         for fields in registry('ot-features.tsv')])

    out = []
    w = out.append
    w('// GENERATED FILE - DO NOT EDIT. Made by tools/gen_opentype_tags.py from the')
    w('// base rows in tools/vocabulary/opentype_tags_base.tsv, then the rows the OpenType')
    w('// tag registry copies in shared/data (ot-scripts.tsv, ot-languages.tsv,')
    w('// ot-features.tsv) add.')
    w('#include "model/vocabulary/OpenTypeTags.h"')
    w('')
    w('namespace vt {')
    w('')
    w('const TOpenTypeScriptDesc OpenTypeScriptTable[] = {')
    for desc, short, tag in scripts:
        w('    {%s, %s, %s},' % (c16(desc), c16(short), sig(tag)))
    w('};')
    w('const int OpenTypeScriptTableCount = %d;' % len(scripts))
    w('')
    w('const TOpenTypeLanguageDesc OpenTypeLanguageTable[] = {')
    for desc, short, tag in languages:
        w('    {%s, %s, %s},' % (c16(desc), c16(short), sig(tag)))
    w('};')
    w('const int OpenTypeLanguageTableCount = %d;' % len(languages))
    w('')
    w('const TOpenTypeFeatureDesc OpenTypeFeatureTable[] = {')
    for dep, desc, short, tag in features:
        w('    {%s, %s, %s, %s},' % ('true' if dep else 'false', c16(desc), c16(short), sig(tag)))
    w('};')
    w('const int OpenTypeFeatureTableCount = %d;' % len(features))
    w('')
    w('} // namespace vt')
    with open(OUT, 'w', encoding='utf-8') as f:
        f.write('\n'.join(out) + '\n')
    print('%s: %d scripts, %d languages, %d features'
          % (os.path.relpath(OUT, ROOT), len(scripts), len(languages), len(features)))


if __name__ == '__main__':
    main()
