#!/usr/bin/python3
"""Prints fontTools' CFF standard strings, one per line, in SID order."""
from fontTools.cffLib import cffStandardStrings

for name in cffStandardStrings:
    print(name)
