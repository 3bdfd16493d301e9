/*
 * Reads a single sfnt font into a map from table tag to bytes and writes such a map back with a
 * new directory and new checksums. Load and Save add only file access to FromBytes and ToBytes.
 * Failures leave as VtError. Output helpers for glyph names and advance widths sit beside it.
 */
#include "RawSfnt.h"

#include "VtCommand.h"

#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

namespace vt::tool {

namespace {
constexpr quint32 kHeadTag = 0x68656164; // 'head'
// Follows two four-byte fields of head. The field has to count as zero while checksums are taken.
constexpr int kCheckSumAdjustmentOffset = 8;
constexpr quint32 kCheckSumMagic = 0xB1B0AFBA;

// Reads four characters as a big-endian number, so "head" becomes 0x68656164 and numeric order
// equals byte order. The argument must have at least four characters.
quint32 tagValue(const char *aTag)
{
    return qFromBigEndian<quint32>(aTag);
}
} // namespace

quint32 TRawSfnt::tagOf(const char *tag)
{
    return tagValue(tag);
}

TRawSfnt TRawSfnt::Load(const QString &path)
{
    return FromBytes(ReadWholeFile(path));
}

TRawSfnt TRawSfnt::FromBytes(const QByteArray &bytes)
{
    TByteReader reader(bytes);
    TRawSfnt font;
    font.fSfntVersion = reader.ReadUInt32();
    RequireSingleSfnt(font.fSfntVersion);
    const quint16 numTables = reader.ReadUInt16();
    // Skips the three binary search fields, which ToBytes works out again from the table count.
    reader.Skip(6);
    reader.Require(numTables, 16, "table directory");
    for (int i = 0; i < numTables; ++i) {
        const quint32 tag = reader.ReadUInt32();
        reader.Skip(4); // checksum: not checked on reading
        const quint32 offset = reader.ReadUInt32();
        const quint32 length = reader.ReadUInt32();
        // Added in 64 bits: in 32 bits an offset of 0xFFFFFFF0 and a length of 0x20 would wrap to
        // 0x10 and pass the test.
        if (qint64(offset) + length > bytes.size())
            throw VtError(QStringLiteral("table %1 lies outside the file").arg(i));
        // Copies the bytes. A tag listed twice keeps the later record.
        font.fTables[tag] = bytes.mid(offset, length);
    }
    return font;
}

const QByteArray &TRawSfnt::Table(const char *tag) const
{
    const auto found = fTables.find(tagOf(tag));
    if (found == fTables.end())
        throw VtError(QStringLiteral("the font has no %1 table").arg(QLatin1String(tag, 4)));
    return found->second;
}

// Makes two passes over the same map. The first writes directory records with offsets computed
// ahead, the second writes the data, so order and padding must agree in both.
QByteArray TRawSfnt::ToBytes() const
{
    const int numTables = int(fTables.size());
    int entrySelector = 0;
    // Finds the largest power of two not above the table count. Ten tables give entrySelector 3,
    // searchRange 128 and a range shift of 160 - 128 = 32.
    while ((2 << entrySelector) <= numTables)
        ++entrySelector;
    const int searchRange = numTables > 0 ? 16 << entrySelector : 0;

    TByteWriter writer;
    writer.WriteUInt32(fSfntVersion);
    writer.WriteUInt16(quint16(numTables));
    writer.WriteUInt16(quint16(searchRange));
    writer.WriteUInt16(quint16(numTables > 0 ? entrySelector : 0));
    writer.WriteUInt16(quint16(numTables * 16 - searchRange));

    qsizetype headOffset = -1;
    qint64 offset = 12 + 16 * qint64(numTables);
    for (const auto &[tag, data] : fTables) {
        QByteArray summed = data;
        if (tag == kHeadTag && summed.size() >= kCheckSumAdjustmentOffset + 4)
            summed.replace(kCheckSumAdjustmentOffset, 4, QByteArray(4, '\0'));
        writer.WriteUInt32(tag);
        writer.WriteUInt32(fdt::CalcTableChecksum(summed));
        writer.WriteUInt32(quint32(offset));
        writer.WriteUInt32(quint32(data.size()));
        // Rounds up to a multiple of four: a table of 54 bytes advances the offset by 56, while
        // its record keeps the length 54.
        offset += (data.size() + 3) & ~qint64(3);
    }
    for (const auto &[tag, data] : fTables) {
        if (tag == kHeadTag && data.size() >= kCheckSumAdjustmentOffset + 4) {
            headOffset = writer.Position();
            QByteArray cleared = data;
            cleared.replace(kCheckSumAdjustmentOffset, 4, QByteArray(4, '\0'));
            writer.WriteBytes(cleared);
        } else {
            writer.WriteBytes(data);
        }
        writer.Pad(4);
    }
    // Must come last, because the sum covers the complete file with the field still zero. Storing
    // the difference makes the finished file add up to the magic number.
    if (headOffset >= 0)
        writer.PatchUInt32(headOffset + kCheckSumAdjustmentOffset,
                           kCheckSumMagic - fdt::CalcTableChecksum(writer.Data()));
    return writer.TakeData();
}

void TRawSfnt::Save(const QString &path) const
{
    WriteWholeFile(path, ToBytes());
}

TGlyphNameFile::TGlyphNameFile(const QString &path)
{
    if (path.isEmpty())
        return;
    const QString text = QString::fromUtf8(ReadWholeFile(path));
    // Blank lines are kept so that later names stay on their glyph's line; trimming also removes
    // the carriage return of Windows line ends.
    fNames = text.split(QLatin1Char('\n'));
    for (QString &name : fNames)
        name = name.trimmed();
}

QString TGlyphNameFile::Name(int glyphIndex) const
{
    if (glyphIndex >= 0 && glyphIndex < fNames.size() && !fNames[glyphIndex].isEmpty())
        return fNames[glyphIndex];
    return QStringLiteral("glyph%1").arg(glyphIndex);
}

void RequireSingleSfnt(quint32 aSfntVersion)
{
    if (aSfntVersion == tagValue("ttcf"))
        throw VtError(QStringLiteral("font collections are not read by this subcommand"));
    if (aSfntVersion == tagValue("wOFF") || aSfntVersion == tagValue("wOF2"))
        throw VtError(QStringLiteral("WOFF files are not read by this subcommand"));
    if (aSfntVersion != 0x00010000 && aSfntVersion != tagValue("OTTO") && aSfntVersion != tagValue("true"))
        throw VtError(QStringLiteral("not an sfnt font"));
}

QByteArray ReadWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw VtError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

void WriteWholeFile(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing file as
    // it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw VtError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

QList<int> ReadAdvanceWidths(const TRawSfnt &aSfnt, int aGlyphCount)
{
    constexpr int kNumberOfHMetricsOffset = 34;
    TByteReader hhea(aSfnt.Table("hhea"));
    hhea.Require(kNumberOfHMetricsOffset + 2, 1, "hhea");
    hhea.Seek(kNumberOfHMetricsOffset);
    const int metricsCount = hhea.ReadUInt16();
    TByteReader hmtx(aSfnt.Table("hmtx"));
    hmtx.Require(metricsCount, 4, "hmtx");
    QList<int> advances;
    advances.reserve(aGlyphCount);
    int advance = 0;
    for (int i = 0; i < aGlyphCount; ++i) {
        // With two metrics of 500 and 600 and four glyphs the result is 500, 600, 600, 600. With
        // no metrics at all each advance is 0.
        if (i < metricsCount) {
            hmtx.Seek(qint64(i) * 4);
            advance = hmtx.ReadUInt16();
        }
        advances.append(advance);
    }
    return advances;
}

} // namespace vt::tool
