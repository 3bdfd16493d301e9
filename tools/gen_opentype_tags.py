#!/usr/bin/python3
"""Generates the built-in OpenType script, language and feature tag tables.

Input: the registry copies in ../shared/data/ (ot-scripts.tsv, ot-languages.tsv,
ot-features.tsv; see SOURCES.md there) and the Unicode property value aliases
(/usr/share/unicode/PropertyValueAliases.txt, Debian's unicode-data package),
which give the Unicode script name of each ISO 15924 code.

Output: src/model/vocabulary/OpenTypeTags.tables.cpp (committed, marked generated).

Usage: tools/gen_opentype_tags.py [shared-data-folder] [PropertyValueAliases.txt]
"""
import os
import re
import sys
import unicodedata

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, '..', 'shared', 'data')
ALIASES = sys.argv[2] if len(sys.argv) > 2 else '/usr/share/unicode/PropertyValueAliases.txt'
OUT = os.path.join(ROOT, 'src', 'model', 'vocabulary', 'OpenTypeTags.tables.cpp')


def rows(name):
    with open(os.path.join(DATA, name), encoding='utf-8') as f:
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


def main():
    scripts = []
    iso_to_tag = {}
    for tag, name, iso in rows('ot-scripts.tsv'):
        desc = short_description(name)
        scripts.append((desc, compact(desc), tag))
        for code in iso.split():
            # The first row of an ISO code wins (the base tag before its v.2 form
            # is the one the Indic mapping then turns into the v.2 tag).
            if code not in iso_to_tag and not tag.endswith('2'):
                iso_to_tag[code] = tag

    unicode_names = []
    with open(ALIASES, encoding='utf-8') as f:
        for line in f:
            line = line.split('#', 1)[0].strip()
            if not line.startswith('sc ') and not line.startswith('sc;'):
                continue
            fields = [x.strip() for x in line.split(';')]
            code, long_name = fields[1], fields[2]
            if code in iso_to_tag:
                unicode_names.append((long_name, iso_to_tag[code]))

    languages = []
    for fields in rows('ot-languages.tsv'):
        tag, name = fields[0], fields[1]
        languages.append((short_description(name), compact(name), tag))

    features = []
    for fields in rows('ot-features.tsv'):
        tag, name = fields[0], fields[1]
        deprecated = len(fields) > 2 and fields[2] == 'deprecated'
        features.append((deprecated, name, compact(short_description(name)), tag))

    out = []
    w = out.append
    w('// GENERATED FILE - DO NOT EDIT. Made by tools/gen_opentype_tags.py from the')
    w('// OpenType tag registry copies in shared/data (ot-scripts.tsv, ot-languages.tsv,')
    w('// ot-features.tsv) and the Unicode PropertyValueAliases.txt script names.')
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
    w('const TUnicodeScriptAlias UnicodeScriptAliasTable[] = {')
    for long_name, tag in unicode_names:
        w('    {%s, %s},' % (c16(long_name), sig(tag)))
    w('};')
    w('const int UnicodeScriptAliasTableCount = %d;' % len(unicode_names))
    w('')
    w('} // namespace vt')
    with open(OUT, 'w', encoding='utf-8') as f:
        f.write('\n'.join(out) + '\n')
    print('%s: %d scripts, %d languages, %d features, %d script aliases'
          % (os.path.relpath(OUT, ROOT), len(scripts), len(languages), len(features), len(unicode_names)))


if __name__ == '__main__':
    main()
