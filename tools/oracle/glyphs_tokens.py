#!/usr/bin/python3
"""The token dump of Glyphs source files, written apart from the program's
tokenizer, for comparing with "vtfont fc-tokens glyphs FILE".

usage: glyphs_tokens.py FILE

The file is decoded as UTF-8 (a byte-order mark removed) and every line is
followed by CR LF. One line per token, "[line:col] [kind] [value]" with CR LF,
then the end token. Quoted strings are decoded: backslash and quote escapes,
"\\0" with two octal digits (10 as CR LF, or LF after a CR; 0 as nothing),
"\\U" with four hexadecimal digits (nothing when invalid), any other
backslash kept; a CR LF inside the quotes is stored as CR.
"""
import sys

KINDS = {"{": "CurlyBracketOpen", "}": "CurlyBracketClose", "(": "ParenthesisOpen", ")": "ParenthesisClose",
         "[": "BracketOpen", "]": "BracketClose", "@": "At", ":": "Colon", ";": "Semicolon", ",": "Comma",
         "=": "Equal", ">": "Greater-Than", "<": "Lesser-Than"}
COMMANDS = set('"#\'(),:;<=>@[]{}')


def width(c):
    # Columns count UTF-16 code units, as the program's text does.
    return 2 if ord(c) > 0xFFFF else 1


class OutOfData(Exception):
    pass


def load(path):
    data = open(path, "rb").read()
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    text = data.decode("utf-8")
    lines = text.replace("\r\n", "\n").replace("\r", "\n").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return "".join(line + "\r\n" for line in lines)


class Tokenizer:
    def __init__(self, text):
        self.t, self.i, self.line, self.col = text, 0, 1, 1
        self.out = []

    def char(self, offset=0):
        if self.i + offset >= len(self.t):
            raise OutOfData()
        return self.t[self.i + offset]

    def newline(self, c):
        self.line += 1
        self.col = 1
        if c == "\r" and self.i < len(self.t) and self.t[self.i] == "\n":
            self.i += 1

    def emit(self, line, col, kind, value):
        self.out.append("[%d:%d] [%s] [%s]\r\n" % (line, col, kind, value))

    def quoted(self):
        s = ""
        while True:
            while self.i < len(self.t) and self.t[self.i] not in '\\"':
                c = self.t[self.i]
                s += c
                self.i += 1
                self.col += width(c)
                if c in "\r\n":
                    self.newline(c)
            if self.i >= len(self.t):
                return s
            stop = self.t[self.i]
            self.i += 1
            self.col += 1
            if stop == '"' or self.i >= len(self.t):
                return s
            e = self.t[self.i]
            if e in '\\"':
                s += e
                self.i += 1
                self.col += 1
            elif e == "0":
                self.i += 1
                self.col += 1
                a, b = self.char(), self.char(1)
                if a in "01234567" and b in "01234567":
                    self.i += 2
                    self.col += 2
                    s = self.append(s, int(a) * 8 + int(b))
                else:
                    s += "\\0"
            elif e == "U":
                self.i += 1
                self.col += 1
                digits = "".join(self.char(k) for k in range(4))
                self.i += 4
                self.col += 4
                try:
                    code = int(digits, 16)
                except ValueError:
                    code = 0
                s = self.append(s, code)
            else:
                s += "\\"

    @staticmethod
    def append(s, code):
        if code == 0:
            return s
        if code == 10:
            return s + ("\n" if s.endswith("\r") else "\r\n")
        return s + chr(code)

    def run(self):
        t = self.t
        while True:
            while self.i < len(t) and t[self.i] in " \t\r\n":
                c = t[self.i]
                self.i += 1
                if c in "\r\n":
                    self.newline(c)
                else:
                    self.col += 1
            if self.i >= len(t):
                break
            line, col, c = self.line, self.col, t[self.i]
            if c in COMMANDS:
                self.i += 1
                self.col += 1
                if c == '"':
                    self.emit(line, col, "QuotedText", '"' + self.quoted() + '"')
                elif c == "#":
                    rest = ""
                    while self.i < len(t):
                        d = t[self.i]
                        self.i += 1
                        if d in "\r\n":
                            self.newline(d)
                            break
                        rest += d
                        self.col += width(d)
                    self.emit(line, col, "LineComment", "#" + rest)
                elif c == "'":
                    self.emit(line, col, "SingleQuote", "'")
                else:
                    self.emit(line, col, KINDS[c], c)
                continue
            word = ""
            while self.i < len(t) and t[self.i] not in " \t" and t[self.i] not in COMMANDS:
                d = t[self.i]
                if d in "\r\n":
                    self.i += 1
                    self.newline(d)
                    break
                word += d
                self.i += 1
                self.col += width(d)
            self.emit(line, col, "Identifier", word)
        self.emit(self.line, self.col, "<END-OF-DATA>", "")
        return "".join(self.out)


def main():
    sys.stdout.buffer.write(Tokenizer(load(sys.argv[1])).run().encode("utf-8"))


if __name__ == "__main__":
    main()
