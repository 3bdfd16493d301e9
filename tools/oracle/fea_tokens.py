#!/usr/bin/python3
"""An independent reading of the lexical rules of feature files, to check
"vtfont fc-tokens fea" against.

  dump FILE                  prints the token dump of FILE
  check VTFONT FILE...       compares vtfont's dump of each FILE with this
                             one; prints "ok" or the first differing line
"""
import subprocess
import sys

KEYWORDS = ["anchor", "anchorDef", "anon", "anonymous", "base", "by", "conditionset", "contourpoint", "cursive",
            "device", "enum", "enumerate", "exclude_dflt", "feature", "from", "ignore", "include", "include_dflt",
            "language", "languagesystem", "ligature", "locationDef", "lookup", "lookupflag", "mark", "markClass",
            "nameid", "NULL", "parameters", "pos", "position", "required", "reversesub", "rsub", "script", "sub",
            "substitute", "subtable", "table", "useExtension", "valueRecordDef", "variation", "excludeDFLT",
            "includeDFLT"]
BY_LOWER = {k.lower(): k for k in KEYWORDS}
SINGLE = {"(": "ParenthesisOpen", ")": "ParenthesisClose", ",": "Comma", ":": "Colon", ";": "Semicolon",
          "<": "Lesser-Than", "=": "Equal", ">": "Greater-Than", "@": "At", "[": "BracketOpen",
          "]": "BracketClose", "{": "CurlyBracketOpen", "}": "CurlyBracketClose"}
COMMANDS = set('"#\'(),-:;<=>@[]{}')


def decode(data):
    if data.startswith(b"\xef\xbb\xbf"):
        return data[3:].decode("utf-8")
    if data.startswith(b"\xff\xfe") or data.startswith(b"\xfe\xff"):
        return data.decode("utf-16")
    return data.decode("utf-8")


def dump(text):
    # Positions count UTF-16 code units.
    units = text.encode("utf-16-le")
    chars = [units[i:i + 2].decode("utf-16-le", "surrogatepass") for i in range(0, len(units), 2)]
    lines = []
    pos, line, col = 0, 1, 1
    n = len(chars)

    def line_break(p):
        """Consumes the break at p; returns the new position."""
        nonlocal line, col
        line, col = line + 1, 1
        if chars[p] == "\r" and p + 1 < n and chars[p + 1] == "\n":
            return p + 2
        return p + 1

    while True:
        skipped = False
        while pos < n and chars[pos] in "\t \r\n":
            if chars[pos] in "\r\n":
                pos = line_break(pos)
            else:
                pos, col = pos + 1, col + 1
            skipped = True
        if pos >= n:
            break
        start_line, start_col = line, col
        c = chars[pos]
        if c == '"':
            pos, col = pos + 1, col + 1
            value = ""
            while pos < n:
                if chars[pos] == '"':
                    pos, col = pos + 1, col + 1
                    if pos < n and chars[pos] == '"':
                        value += '"'
                        pos, col = pos + 1, col + 1
                        continue
                    break
                if chars[pos] in "\r\n":
                    value += chars[pos]
                    pos = line_break(pos)
                else:
                    value += chars[pos]
                    pos, col = pos + 1, col + 1
            kind, value = "QuotedText", '"' + value + '"'
        elif c == "#":
            value = ""
            while pos < n and chars[pos] not in "\r\n":
                value += chars[pos]
                pos, col = pos + 1, col + 1
            if pos < n:
                pos = line_break(pos)
            kind = "LineComment"
            for prefix in ("#ifdef", "#ifndef", "#endif"):
                if value.startswith(prefix):
                    kind = prefix
                    break
        elif c == "'":
            pos, col, kind, value = pos + 1, col + 1, "SingleQuote", "'"
        elif c == "-":
            pos, col, kind, value = pos + 1, col + 1, "Dash", "-"
        elif c in SINGLE:
            pos, col, kind, value = pos + 1, col + 1, SINGLE[c], c
        else:
            value = ""
            while pos < n and chars[pos] not in "\t " and chars[pos] not in COMMANDS and chars[pos] not in "\r\n":
                value += chars[pos]
                pos, col = pos + 1, col + 1
            if pos < n and chars[pos] in "\r\n":
                pos = line_break(pos)
            if value.lower() in BY_LOWER:
                kind, value = "Keyword", BY_LOWER[value.lower()]
            else:
                kind = "Identifier"
        lines.append("[%d:%d] [%s] [%s]\r\n" % (start_line, start_col, kind, value))
    lines.append("[%d:%d] [<END-OF-DATA>] []\r\n" % (line, col))
    return "".join(lines)


def main(argv):
    if len(argv) == 2 and argv[0] == "dump":
        with open(argv[1], "rb") as f:
            sys.stdout.write(dump(decode(f.read())))
        return 0
    if len(argv) >= 3 and argv[0] == "check":
        failed = False
        for path in argv[2:]:
            with open(path, "rb") as f:
                expected = dump(decode(f.read())).splitlines()
            run = subprocess.run([argv[1], "fc-tokens", "fea", path], capture_output=True)
            actual = run.stdout.decode("utf-8").splitlines()
            difference = next((i for i, (e, a) in enumerate(zip(expected, actual)) if e != a), None)
            if difference is None and len(expected) != len(actual):
                difference = min(len(expected), len(actual))
            if difference is None:
                print("%s: ok" % path)
            else:
                failed = True
                print("%s: line %d: expected %r, got %r" % (path, difference + 1,
                                                            expected[difference] if difference < len(expected) else None,
                                                            actual[difference] if difference < len(actual) else None))
        return 1 if failed else 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
