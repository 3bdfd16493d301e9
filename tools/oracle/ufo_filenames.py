#!/usr/bin/python3
"""UFO glyph file names as fontTools makes them.

Reads glyph names (UTF-8, one per line) from the file given as argument and
prints fontTools.ufoLib.filenames.userNameToFileName of each, one per line.
"""
import sys

from fontTools.ufoLib.filenames import userNameToFileName

with open(sys.argv[1], encoding='utf-8') as f:
    for line in f:
        name = line.rstrip('\n')
        if name:
            print(userNameToFileName(name))
