#!/usr/bin/python3
"""Prints fontTools' 258 standard Macintosh glyph names, one per line."""
from fontTools.ttLib.standardGlyphOrder import standardGlyphOrder

print('\n'.join(standardGlyphOrder))
