#!/usr/bin/python3
"""Font collections for the "vtfont ttc" tests, and the check of its output.

  collection_check.py make OUT.ttc FONT...
      writes a collection of the fonts with fontTools (shared tables merged).
  collection_check.py make-shared OUT.ttc FONT
      writes a collection of FONT and of FONT under another family name,
      saved with shared tables, so that the second face's tables but its
      name lie before its own offset table; prints per face, as JSON, the
      offset of its offset table, its table tags and its glyph count.
  collection_check.py check IN.ttc LISTING.json
      the registry name: every face's full name joined by " & ", then
      " (TrueType)"; for each face: the full name as fontTools reads it; each extracted file
      loads with checkChecksums=2, its 32-bit words sum to 0xB1B0AFBA, and
      every table but head and name holds the face's bytes.
Prints OK, or the differences, one per line.
"""
import json
import struct
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.ttCollection import TTCollection


def make(out, fonts):
    collection = TTCollection()
    collection.fonts = [TTFont(path) for path in fonts]
    collection.save(out)


def make_shared(out, font):
    renamed = TTFont(font)
    for record in renamed["name"].names:
        if record.nameID in (1, 3, 4, 6, 16):
            record.string = "Shared " + record.toUnicode()
    collection = TTCollection()
    collection.fonts = [TTFont(font), renamed]
    collection.save(out, shareTables=True)
    data = open(out, "rb").read()
    count = struct.unpack(">I", data[8:12])[0]
    offsets = struct.unpack(f">{count}I", data[12:12 + 4 * count])
    faces = []
    for offset, face in zip(offsets, TTCollection(out).fonts):
        faces.append({"offset": offset, "tags": sorted(face.reader.keys()), "glyphs": len(face.getGlyphOrder())})
    print(json.dumps(faces))


def file_sum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(f">{len(data) // 4}I", data)) & 0xFFFFFFFF


def check(collection_path, listing_path):
    collection = TTCollection(collection_path)
    document = json.load(open(listing_path))
    listing = document["faces"]
    problems = []
    registry = " & ".join(face["name"].getDebugName(4) for face in collection.fonts) + " (TrueType)"
    if document["registryName"] != registry:
        problems.append(f"registry name {document['registryName']!r} instead of {registry!r}")
    if len(listing) != len(collection.fonts):
        problems.append(f"{len(listing)} faces listed, the collection holds {len(collection.fonts)}")
    for item, face in zip(listing, collection.fonts):
        index = item["index"]
        full_name = face["name"].getDebugName(4)
        if item["fullName"] != full_name:
            problems.append(f"face {index}: full name {item['fullName']!r} instead of {full_name!r}")
        if item["file"] is None:
            continue
        data = open(item["file"], "rb").read()
        if file_sum(data) != 0xB1B0AFBA:
            problems.append(f"face {index}: the file sums to {file_sum(data):#x}")
        extracted = TTFont(item["file"], checkChecksums=2)
        extracted.ensureDecompiled()
        tags = sorted(face.reader.keys())
        if sorted(extracted.reader.keys()) != tags:
            problems.append(f"face {index}: tables {sorted(extracted.reader.keys())} instead of {tags}")
        for tag in tags:
            if tag not in ("head", "name") and extracted.reader[tag] != face.reader[tag]:
                problems.append(f"face {index}: table {tag} differs from the collection's")
    return problems


def main(argv):
    if argv[1] == "make":
        make(argv[2], argv[3:])
        return
    if argv[1] == "make-shared":
        make_shared(argv[2], argv[3])
        return
    problems = check(argv[2], argv[3])
    print("\n".join(problems) if problems else "OK")


if __name__ == "__main__":
    main(sys.argv)
