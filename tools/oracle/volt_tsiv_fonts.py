#!/usr/bin/python3
"""Fonts that keep a VOLT project in TSIV next to a layout of their own, for
the import of the VOLT source: glyph k is named "gid<k>" (not the project's
name), the font's GSUB has a "smcp" feature, and TSIV holds the project.

  own VTP OUT            the project as it is
  own VTP OUT --failing  the project with a feature naming a lookup that no
                         DEF_LOOKUP declares, so that its compile fails after
                         the statements
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from volt_gsub_check import base_font, read_text  # noqa: E402

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString  # noqa: E402
from fontTools.ttLib import TTFont, newTable  # noqa: E402

UNDECLARED = ('DEF_SCRIPT NAME "Extra" TAG "grek"\rDEF_LANGSYS NAME "Default" TAG "dflt"\r'
              'DEF_FEATURE NAME "Extra" TAG "liga" LOOKUP "nowhere" END_FEATURE\rEND_LANGSYS\rEND_SCRIPT\r')


def own(vtp, out, failing):
    base_font(vtp, out, True)
    font = TTFont(out)
    addOpenTypeFeaturesFromString(font, "feature smcp { sub gid4 by gid5; } smcp;")
    text = read_text(vtp)
    if failing:
        # First, since the settings that end a project run up to its END.
        text = UNDECLARED + text
    tsiv = newTable("TSIV")
    tsiv.data = text.encode("utf-8")
    font["TSIV"] = tsiv
    font.save(out)


def main(argv):
    if len(argv) >= 3 and argv[0] == "own":
        own(argv[1], argv[2], "--failing" in argv[3:])
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
