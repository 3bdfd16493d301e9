#!/usr/bin/python3
"""Oracle of "vtfont compose".

  compose_check.py FONT TEXT JSON
      JSON is what "vtfont compose FONT TEXT" printed. HarfBuzz shapes TEXT
      with only the feature 'kern' (hb-shape --features=-liga,...); each
      member must stand where hb-shape draws that glyph (pen position plus
      offset) and the composite's advance must be the run's total advance.
      Prints "ok" or the first differences, and exits 1 on differences.
"""
import json
import subprocess
import sys


def main(argv):
    if len(argv) != 3:
        print(__doc__)
        return 2
    font, text, composed = argv[0], argv[1], json.loads(argv[2])
    run = subprocess.run(["hb-shape", "--output-format=json", "--no-glyph-names",
                          "--features=-liga,-clig,-calt,-ccmp,-locl,-rlig,kern", font, text],
                         capture_output=True, text=True, check=True)
    glyphs = json.loads(run.stdout.strip().splitlines()[0])
    expected, pen = [], 0
    for g in glyphs:
        expected.append({"gid": g["g"], "x": pen + g["dx"], "y": g["dy"]})
        pen += g["ax"]
    problems = []
    members = [{"gid": m["gid"], "x": round(m["x"]), "y": round(m["y"])} for m in composed["members"]]
    if members != expected:
        problems.append("members %s, hb-shape %s" % (members, expected))
    if composed["advance"] != pen:
        problems.append("advance %d, hb-shape %d" % (composed["advance"], pen))
    for p in problems:
        print(p)
    if not problems:
        print("ok")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
