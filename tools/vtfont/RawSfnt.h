// The tool's own minimal sfnt container: reads a single TrueType or CFF font's
// table directory into tag -> bytes and writes tables back sorted by tag,
// padded to four bytes, with their checksums and head.checkSumAdjustment.
// Subcommands use it to rebuild a few tables and copy the rest untouched.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>

namespace vt::tool {

class TRawSfnt {
public:
    // Raises VtError when the file cannot be read or is no single sfnt font
    // (collections are refused); directory records are checked against the size.
    static TRawSfnt Load(const QString &path);
    static TRawSfnt FromBytes(const QByteArray &bytes);

    bool Has(const char *tag) const { return fTables.count(tagOf(tag)) != 0; }
    // Raises VtError when the table is missing.
    const QByteArray &Table(const char *tag) const;
    void SetTable(const char *tag, QByteArray data) { fTables[tagOf(tag)] = std::move(data); }
    void RemoveTable(const char *tag) { fTables.erase(tagOf(tag)); }
    quint32 SfntVersion() const { return fSfntVersion; }

    QByteArray ToBytes() const;
    // Raises VtError when the file cannot be written.
    void Save(const QString &path) const;

private:
    static quint32 tagOf(const char *tag);

    quint32 fSfntVersion = 0x00010000;
    std::map<quint32, QByteArray> fTables; // ordered by tag value = tag byte order
};

// Glyph names for output: "--names FILE" names glyph i by line i + 1,
// otherwise "glyph<i>".
class TGlyphNameFile {
public:
    explicit TGlyphNameFile(const QString &path = QString());
    QString Name(int glyphIndex) const;

private:
    QStringList fNames;
};

// The hmtx advance of each of aGlyphCount glyphs; glyphs past
// numberOfHMetrics repeat the last one. Raises VtError when hhea or hmtx is
// missing or too short.
QList<int> ReadAdvanceWidths(const TRawSfnt &aSfnt, int aGlyphCount);

// Raises VtError unless aSfntVersion, the first four bytes of a file, begins
// a single TrueType or CFF font: collections and web fonts wrap fonts in forms
// of their own, which the subcommands that copy tables would misread.
void RequireSingleSfnt(quint32 aSfntVersion);

// Reads a whole file; raises VtError on failure.
QByteArray ReadWholeFile(const QString &path);
// Writes a whole file atomically; raises VtError on failure.
void WriteWholeFile(const QString &path, const QByteArray &data);

} // namespace vt::tool
