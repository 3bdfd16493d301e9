#!/usr/bin/python3
"""OpenType script tags of Unicode script names, as fontTools gives them.

Takes Unicode script names (as in Scripts.txt) as arguments and prints "name<TAB>tag,tag,..." for each; the tag list is empty when
fontTools does not know the script.
"""
import sys

from fontTools import unicodedata

for name in sys.argv[1:]:
    try:
        tags = unicodedata.ot_tags_from_script(unicodedata.script_code(name))
    except KeyError:
        tags = []
    print('%s\t%s' % (name, ','.join(tags)))
