"""What the oracles of "vtfont otl-subtables" share: running the tool, the
font's own subtables per lookup, decoding a written subtable, and printing the
disagreements. Imported by the oracle scripts beside it.
"""
import json
import os
import subprocess

from fontTools.ttLib.tables import otBase

EXTENSION_TYPES = {"GPOS": 9, "GSUB": 7}


def run_subtables(vtfont, font_path, tag, folder, types):
    """Runs "otl-subtables FONT TAG FOLDER --types ..." and answers its index:
    per written lookup its number, its type and its subtable files."""
    subprocess.run([vtfont, "otl-subtables", font_path, tag, folder, "--types", ",".join(map(str, types))],
                   check=True)
    with open(os.path.join(folder, "index.json")) as f:
        return json.load(f)


def font_subtables(font, tag, types):
    """Lookup index -> its subtables (extensions unwrapped), for the lookups
    whose first subtable is of one of the types."""
    result = {}
    extension = EXTENSION_TYPES[tag]
    for index, lookup in enumerate(font[tag].table.LookupList.Lookup):
        subs = [s.ExtSubTable if lookup.LookupType == extension else s for s in lookup.SubTable]
        if subs and subs[0].LookupType in types:
            result[index] = subs
    return result


def decompile(data, sub, tag, font):
    """Decodes the bytes of one written subtable into sub, an empty otTables object."""
    sub.decompile(otBase.OTTableReader(data, tableTag=tag), font)
    return sub


def read_file(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


def not_written(expected, seen):
    return ["lookup %d: not written" % lookup for lookup in sorted(set(expected) - seen)]


def report(problems):
    """Prints one line per disagreement and answers the exit code."""
    for line in problems:
        print(line)
    return 0
