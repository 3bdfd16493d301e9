/*
 * Loads an sfnt font into a list of raw tables and writes such a list back as a font. Loading
 * reads the header and the whole directory, then fetches each non-empty table's bytes by its
 * recorded offset. Saving goes the other way: it lays the tables out in list order and derives
 * offsets and lengths from the bytes held, so sorting the list beforehand decides the file layout.
 * Both file routines are thin wrappers around the in-memory work.
 */
#include "sfnt/woff/SimpleTrueTypeFont.h"

#include "framework/streams.streamguard.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace vt {

namespace {

constexpr int kOffsetTableSize = 12;
constexpr int kTableRecordSize = 16;

} // namespace

QByteArray ReadGuardedBytes(TStreamGuard &aGuard, qint64 aCount)
{
    // Comparing with the bytes left, rather than adding the count to the position, cannot
    // overflow.
    if (aCount < 0 || aCount > aGuard.size() - aGuard.pos())
        throw EStreamGuardException(QStringLiteral("Stream index out of bounds"));
    QByteArray bytes(aCount, Qt::Uninitialized);
    aGuard.Read(bytes.data(), aCount);
    return bytes;
}

QString TagText(quint32 aTag)
{
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += QChar(char16_t((aTag >> shift) & 0xFF));
    return text;
}

// Once the terminator is met nothing further is read from the text: "CFF" gives 0x43464620, the
// last byte being the space.
quint32 TagFromText(const char *aText)
{
    quint32 tag = 0;
    bool ended = false;
    for (int i = 0; i < 4; ++i) {
        ended = ended || aText[i] == '\0';
        tag = (tag << 8) | (ended ? quint8(' ') : quint8(aText[i]));
    }
    return tag;
}

TTrueTypeTableInfo *TTrueTypeTableInfoList::Add()
{
    // Each table is allocated on its own, so the returned pointer survives later additions and
    // sorting, but not Clear.
    fItems.push_back(std::unique_ptr<TTrueTypeTableInfo>(new TTrueTypeTableInfo(++fLastId)));
    return fItems.back().get();
}

TTrueTypeTableInfo *TTrueTypeTableInfoList::GetTableByTag(const QString &aTag) const
{
    for (const auto &table : fItems)
        if (table->TagText() == aTag)
            return table.get();
    return nullptr;
}

void TTrueTypeTableInfoList::SortByIndex()
{
    std::stable_sort(fItems.begin(), fItems.end(), [](const auto &a, const auto &b) { return a->Id() < b->Id(); });
}

void TTrueTypeTableInfoList::SortByOffset()
{
    // Tables with equal offsets keep their present list order.
    std::stable_sort(fItems.begin(), fItems.end(),
                     [](const auto &a, const auto &b) { return a->Entry.Offset < b->Entry.Offset; });
}

void TTrueTypeTableInfoList::SortByWOFF2Order()
{
    std::stable_sort(fItems.begin(), fItems.end(),
                     [](const auto &a, const auto &b) { return a->Entry.Tag < b->Entry.Tag; });
}

void TSimpleTrueTypeFont::LoadFromFile(const QString &aFileName)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        RaiseError(QStringLiteral("Cannot open %1: %2").arg(aFileName, file.errorString()));
    QByteArray bytes = file.readAll();
    // The buffer reads straight from bytes, which must outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    LoadFromStream(buffer);
}

void TSimpleTrueTypeFont::LoadFromStream(QIODevice &aStream)
{
    if (aStream.size() - aStream.pos() < kOffsetTableSize)
        RaiseError(QStringLiteral("Not a valid TrueTypeFont"));
    // From here the former tables are gone, so a failure further down leaves a partly filled list.
    fTables.Clear();
    fSize = aStream.size();
    TStreamGuard guard(&aStream);

    const QByteArray offsetTable = ReadGuardedBytes(guard, kOffsetTableSize);
    TByteReader header(offsetTable);
    fHeader.SFNTVersion = header.ReadUInt32();
    fHeader.numTables = header.ReadUInt16();
    fHeader.searchRange = header.ReadUInt16();
    fHeader.entrySelector = header.ReadUInt16();
    fHeader.rangeShift = header.ReadUInt16();

    // The whole directory is read at once, so a count beyond the stream
    // fails before any table is made.
    const QByteArray directory = ReadGuardedBytes(guard, qint64(fHeader.numTables) * kTableRecordSize);
    TByteReader records(directory);
    for (int i = 0; i < fHeader.numTables; ++i) {
        TTrueTypeTableInfo *table = fTables.Add();
        table->Entry.Tag = records.ReadUInt32();
        table->Entry.CheckSum = records.ReadUInt32();
        table->Entry.Offset = records.ReadUInt32();
        table->Entry.Length = records.ReadUInt32();
        LogInfoFmt(QStringLiteral("Table found: %-4s"), {table->TagText()});
    }
    for (const auto &table : fTables) {
        // An empty table's offset is never looked at, so it may point anywhere.
        if (table->Entry.Length == 0)
            continue;
        guard.Seek(table->Entry.Offset, TSeekOrigin::soBeginning);
        table->Stream() = ReadGuardedBytes(guard, table->Entry.Length);
    }
}

QByteArray TSimpleTrueTypeFont::SaveToBytes()
{
    const int count = fTables.Count();
    TByteWriter out;
    const TBinarySearchHeader search = CalcBinarySearchHeader(count, kTableRecordSize);
    out.WriteUInt32(fHeader.SFNTVersion);
    out.WriteUInt16(fHeader.numTables);
    out.WriteUInt16(search.searchRange);
    out.WriteUInt16(search.entrySelector);
    out.WriteUInt16(search.rangeShift);
    const qsizetype directoryStart = out.Position();
    // Offsets are known only once the tables are laid out, so zeros hold the directory's place.
    // With 3 tables the first one starts at 12 + 3 * 16 = 60.
    out.WriteBytes(QByteArray(qsizetype(count) * kTableRecordSize, '\0'));
    for (const auto &table : fTables) {
        // Saving updates the entries themselves. Length leaves out the padding: a 5-byte table at
        // 60 has length 5, and the next starts at 68.
        table->Entry.Offset = quint32(out.Position());
        table->Entry.Length = quint32(table->Stream().size());
        out.WriteBytes(table->Stream());
        out.Pad(4);
    }
    QByteArray bytes = out.TakeData();
    TByteWriter directory;
    for (const auto &table : fTables) {
        directory.WriteUInt32(table->Entry.Tag);
        directory.WriteUInt32(table->Entry.CheckSum);
        directory.WriteUInt32(table->Entry.Offset);
        directory.WriteUInt32(table->Entry.Length);
    }
    // The directory has exactly the reserved size, so the tables do not move and their offsets
    // hold.
    bytes.replace(directoryStart, directory.Position(), directory.Data());
    return bytes;
}

void TSimpleTrueTypeFont::SaveToStream(QIODevice &aStream)
{
    const QByteArray bytes = SaveToBytes();
    aStream.seek(0);
    if (aStream.write(bytes) != bytes.size())
        RaiseError(QStringLiteral("Cannot write the font: %1").arg(aStream.errorString()));
}

void TSimpleTrueTypeFont::SaveToFile(const QString &aFileName)
{
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing file as
    // it was.
    QSaveFile file(aFileName);
    const QByteArray bytes = SaveToBytes();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        RaiseError(QStringLiteral("Cannot write %1: %2").arg(aFileName, file.errorString()));
}

// The table count is written as given here, while the directory is sized from the list, so the two
// must agree before saving.
void TSimpleTrueTypeFont::SetHeaderFields(quint32 aSFNTVersion, quint16 aNumTables)
{
    fHeader.SFNTVersion = aSFNTVersion;
    fHeader.numTables = aNumTables;
}

} // namespace vt
