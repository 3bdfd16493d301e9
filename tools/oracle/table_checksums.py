#!/usr/bin/python3
"""Prints "tag<TAB>offset<TAB>length<TAB>checksum" for every table of an sfnt
file, the checksum computed by fontTools' calcChecksum over the table's bytes."""
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.sfnt import calcChecksum

font = TTFont(sys.argv[1], lazy=True)
reader = font.reader
for tag in reader.keys():
    entry = reader.tables[tag]
    data = reader[tag]
    print('%s\t%d\t%d\t%d' % (tag, entry.offset, entry.length, calcChecksum(data)))
