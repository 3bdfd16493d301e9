#!/usr/bin/python3
"""Writes the code-page character tables of data/codepages/ from the C library's iconv.

Each table lists the characters of one legacy code page as "Index;Unicode" lines
(both hexadecimal): the byte or two-byte code and the single Unicode character
that iconv converts it to. Codes that do not convert, or convert to more than
one character, are left out. MSWC1361 (Johab) is kept as comments only, and OEM
is the original PC character set (code page 437).

Usage: tools/gen_codepage_tables.py [output folder]   (default: data/codepages)
"""
import ctypes
import ctypes.util
import os
import sys

LIBC = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
LIBC.iconv_open.restype = ctypes.c_void_p
LIBC.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
LIBC.iconv.restype = ctypes.c_size_t
LIBC.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t),
                       ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t)]
LIBC.iconv_close.argtypes = [ctypes.c_void_p]

# table name -> (iconv charset, double-byte, description)
TABLES = {
    "MCROMAN": ("MACINTOSH", False, "Mac OS Roman"),
    "MSWC437": ("CP437", False, "DOS US"),
    "MSWC708": ("ASMO-708", False, "Arabic ASMO 708"),
    "MSWC737": ("CP737", False, "DOS Greek"),
    "MSWC775": ("CP775", False, "DOS Baltic"),
    "MSWC850": ("CP850", False, "DOS Western European"),
    "MSWC852": ("CP852", False, "DOS Central European"),
    "MSWC855": ("CP855", False, "DOS Cyrillic"),
    "MSWC857": ("CP857", False, "DOS Turkish"),
    "MSWC860": ("CP860", False, "DOS Portuguese"),
    "MSWC861": ("CP861", False, "DOS Icelandic"),
    "MSWC862": ("CP862", False, "DOS Hebrew"),
    "MSWC863": ("CP863", False, "DOS Canadian French"),
    "MSWC864": ("CP864", False, "DOS Arabic"),
    "MSWC865": ("CP865", False, "DOS Nordic"),
    "MSWC866": ("CP866", False, "DOS Russian"),
    "MSWC869": ("CP869", False, "DOS Modern Greek"),
    "MSWC874": ("CP874", False, "Thai"),
    "MSWC932": ("CP932", True, "Japanese Shift JIS"),
    "MSWC936": ("CP936", True, "Simplified Chinese GBK"),
    "MSWC949": ("CP949", True, "Korean Wansung"),
    "MSWC950": ("CP950", True, "Traditional Chinese Big5"),
    "MSWC1250": ("CP1250", False, "Windows Central European"),
    "MSWC1251": ("CP1251", False, "Windows Cyrillic"),
    "MSWC1252": ("CP1252", False, "Windows Latin 1"),
    "MSWC1253": ("CP1253", False, "Windows Greek"),
    "MSWC1254": ("CP1254", False, "Windows Turkish"),
    "MSWC1255": ("CP1255", False, "Windows Hebrew"),
    "MSWC1256": ("CP1256", False, "Windows Arabic"),
    "MSWC1257": ("CP1257", False, "Windows Baltic"),
    "MSWC1258": ("CP1258", False, "Windows Vietnamese"),
    "MSWC1361": (None, True, "Korean Johab (not consulted; no characters listed)"),
    "OEM": ("CP437", False, "OEM character set (the original PC set, code page 437)"),
}


def convert(charset, data):
    """The code points that iconv makes of the bytes, or None on any error."""
    cd = LIBC.iconv_open(b"UTF-32LE", charset.encode())
    if cd == ctypes.c_void_p(-1).value:
        raise SystemExit("iconv does not know " + charset)
    try:
        inbuf = ctypes.create_string_buffer(data, len(data))
        outbuf = ctypes.create_string_buffer(64)
        inptr = ctypes.c_char_p(ctypes.addressof(inbuf))
        outptr = ctypes.c_char_p(ctypes.addressof(outbuf))
        inleft = ctypes.c_size_t(len(data))
        outleft = ctypes.c_size_t(64)
        if LIBC.iconv(cd, ctypes.byref(inptr), ctypes.byref(inleft), ctypes.byref(outptr),
                      ctypes.byref(outleft)) == ctypes.c_size_t(-1).value or inleft.value:
            return None
        if LIBC.iconv(cd, None, None, ctypes.byref(outptr), ctypes.byref(outleft)) == ctypes.c_size_t(-1).value:
            return None
        raw = outbuf.raw[: 64 - outleft.value]
        return [int.from_bytes(raw[i:i + 4], "little") for i in range(0, len(raw), 4)]
    finally:
        LIBC.iconv_close(cd)


def rows(charset, double_byte):
    out = []
    for b in range(256):
        cps = convert(charset, bytes([b]))
        if cps is not None and len(cps) == 1:
            out.append((b, cps[0]))
    if double_byte:
        for lead in range(0x81, 0xFF):
            if convert(charset, bytes([lead])) is not None:
                continue  # a single-byte character is no lead byte
            for trail in range(0x40, 0x100):
                cps = convert(charset, bytes([lead, trail]))
                if cps is not None and len(cps) == 1:
                    out.append((lead * 256 + trail, cps[0]))
    return out


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "codepages")
    os.makedirs(folder, exist_ok=True)
    for name, (charset, double_byte, description) in TABLES.items():
        lines = [
            "# GENERATED FILE - DO NOT EDIT. Made by tools/gen_codepage_tables.py with the C library's iconv.",
            "# %s: %s" % (name, description),
            "# Index;Unicode (hexadecimal)",
        ]
        if charset:
            lines[1] += " (iconv %s)" % charset
            lines += ["%04X;%04X" % (index, cp) for index, cp in rows(charset, double_byte)]
        with open(os.path.join(folder, name + ".dat"), "w", encoding="ascii", newline="\n") as f:
            f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
