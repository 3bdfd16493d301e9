"""The characters of an sfnt font as the program's importer reads its cmap:
the Windows BMP and full-repertoire subtables (the first subtable that maps a
code point wins), else the Windows symbol subtable; then the control codes
0, 8, 9, 13 and 29 of the Macintosh Roman subtable; else any Unicode-platform
subtable. Glyph 0 is never mapped when it is .notdef or unnamed."""


def importer_cmap(font):
    """Answers ({code point: glyph name}, is_symbol)."""
    cmap = font['cmap']
    order = font.getGlyphOrder()
    skip0 = bool(order) and order[0] in ('', '.notdef')
    result = {}

    def add(table):
        if table is None:
            return
        for cp, name in sorted(table.cmap.items()):
            if skip0 and name == order[0]:
                continue
            result.setdefault(cp, name)

    add(cmap.getcmap(3, 1))
    add(cmap.getcmap(3, 10))
    if not result and cmap.getcmap(3, 0) is not None:
        add(cmap.getcmap(3, 0))
        return result, True
    if not result:
        for table in cmap.tables:
            if table.platformID == 3 and table.platEncID not in (0, 1, 10):
                add(table)
    mac = cmap.getcmap(1, 0)
    if mac is not None:
        for code in (0, 8, 9, 13, 29):
            if code in mac.cmap and not (skip0 and mac.cmap[code] == order[0]):
                result.setdefault(code, mac.cmap[code])
    if not result:
        for table in cmap.tables:
            if table.platformID == 0:
                add(table)
    return result, False
