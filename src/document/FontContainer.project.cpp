// The font container's project and undo streams: the FONT block of the
// project file (an 80-byte header of little-endian offsets, written last over
// reserved bytes, then the sections), the glyph-outline section, the records
// the container writes itself (characters, variation sequences, glyph names
// and order) and the undo records of deleted glyphs, axes and masters.
//
// Every count read from a stream is checked against the bytes that remain
// before anything is allocated; a character or sequence whose glyph does not
// exist is skipped and reported as a repair.
#include "document/FontContainer.h"

#include "document/FontPalettes.h"
#include "document/HugePageBuffers.h"
#include "framework/UnitWarningCollector.h"
#include "framework/threading.parallel.h"
#include "framework/utils.streams.h"
#include "layout/FeatureSetStream.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QBuffer>
#include <QtEndian>

#include <array>
#include <exception>
#include <vector>

namespace vt {

namespace {

// The sections of the FONT block in header order (offsets 12 to 76).
enum TFontSection {
    fbAxes,
    fbMasters,
    fbInstances,
    fbStyleAttributes,
    fbGlobalMetrics,
    fbFontNames,
    fbPalettes,
    fbTags,
    fbGlyphOutlines,
    fbCharacters,
    fbFeatureSet,
    fbSequences,
    fbGasp,
    fbUnknownTables,
    fbHintingTables,
    fbNote,
    fbSubsets,
    fbSectionCount
};

constexpr qint64 kHeaderSize = 80;
// Blocks before this version end their header before the subsets' offset.
constexpr quint32 kFirstVersionWithSubsets = 19;
constexpr qint32 kGlyphOutlinesVersion = 10;
// Glyph records written or read by one thread at a time.
constexpr int kGlyphRecordBatch = 256;
// Code point and glyph index, each 4 bytes.
constexpr int kCharacterRecordSize = 8;
// Base, selector and glyph index.
constexpr int kSequenceRecordSize = 12;

using TSectionOffsets = std::array<quint32, fbSectionCount>;

// The bytes left behind the stream's position, for checking counts.
qint64 BytesLeft(const QIODevice &aStream) { return aStream.size() - aStream.pos(); }

// A count from a stream that the remaining bytes cannot hold raises the
// stream's read error before anything is allocated.
qint32 CheckedCount(const QIODevice &aStream, qint64 aCount, int aRecordSize, const char *aWhat)
{
    if (aCount < 0 || aCount * aRecordSize > BytesLeft(aStream))
        throw EReadError(QStringLiteral("Stream read error: %1 count %2 exceeds the data")
                             .arg(QLatin1String(aWhat))
                             .arg(aCount));
    return qint32(aCount);
}

quint32 ReadU32BE(QIODevice &aStream)
{
    const QByteArray bytes = ReadExactly(aStream, 4);
    return qFromBigEndian<quint32>(bytes.constData());
}

// A table of aCount records of 4-byte fields, read at once: a read per field
// would cost a heap request each. The count has been checked against the
// bytes that remain.
class TFieldTable {
public:
    TFieldTable(QIODevice &aStream, qint32 aCount, int aFields)
        : fBytes(ReadExactly(aStream, qint64(aCount) * aFields * 4)), fFields(aFields)
    {
    }
    quint32 BigEndian(qint32 aRecord, int aField) const { return qFromBigEndian<quint32>(at(aRecord, aField)); }
    quint32 LittleEndian(qint32 aRecord, int aField) const
    {
        return qFromLittleEndian<quint32>(at(aRecord, aField));
    }

private:
    const char *at(qint32 aRecord, int aField) const
    {
        return fBytes.constData() + (qsizetype(aRecord) * fFields + aField) * 4;
    }
    QByteArray fBytes;
    int fFields;
};

void SeekTo(QIODevice &aStream, qint64 aPosition)
{
    if (aPosition < 0 || aPosition > aStream.size() || !aStream.seek(aPosition))
        throw EReadError(QStringLiteral("Stream read error: position %1 lies outside the data").arg(aPosition));
}

void ReportSkipped(const QString &aWhat, qint64 aCodepoint, qint64 aGlyphIndex)
{
    TWarningCollector::Add(QStringLiteral("[fixed] FONT %1: U+%2 refers to glyph %3, which does not exist; skipped")
                               .arg(aWhat)
                               .arg(aCodepoint, 4, 16, QLatin1Char('0'))
                               .arg(aGlyphIndex));
}

} // namespace

// --- FONT block -------------------------------------------------------------

void TFontContainer::SaveToProjectStreamEx(QIODevice &aStream)
{
    const qint64 start = aStream.pos();
    const QByteArray reserved(kHeaderSize, '\0');
    WriteExactly(aStream, reserved.constData(), reserved.size());

    TSectionOffsets offsets{};
    const auto section = [&](TFontSection aSection, auto aWrite) {
        offsets[aSection] = quint32(aStream.pos() - start);
        aWrite();
    };
    section(fbAxes, [&] { fVariationAxes->SaveToProjectStream(aStream); });
    section(fbMasters, [&] { fFontMasters->SaveToProjectStream(aStream); });
    section(fbInstances, [&] { fVarInstances->SaveToProjectStream(aStream); });
    section(fbStyleAttributes, [&] { fStyleAttributes->SaveToProjectStream(aStream); });
    section(fbGlobalMetrics, [&] { fGlobalMetrics.SaveToStream(aStream); });
    section(fbPalettes, [&] { fPalettes.SaveToStream(aStream); });
    section(fbTags, [&] { fTags->SaveToStream(aStream); });
    // The feature set's section reads the layout model and renews the axes'
    // numbers, which the sections above read; the glyph records and the
    // characters read neither. So it is written on a second thread into a
    // buffer of its own (its offsets are its own) while those two are, and
    // copied into place behind them.
    QByteArray featureSet;
    RunBeside(
        [&] {
            QBuffer out(&featureSet);
            out.open(QIODevice::WriteOnly);
            fFeatureSet->SaveToProjectStreamEx(out);
        },
        [&] {
            section(fbGlyphOutlines, [&] { SaveGlyphOutlinesToProjectStream(aStream); });
            section(fbCharacters, [&] { SaveCharactersToStream(aStream); });
        });
    section(fbFeatureSet, [&] { WriteExactly(aStream, featureSet.constData(), featureSet.size()); });
    section(fbSequences, [&] { fUniVarSequences->SaveToStream(aStream); });
    section(fbGasp, [&] { fGaspRanges.SaveToStream(aStream); });
    section(fbUnknownTables, [&] { fUnknownTables.SaveToStream(aStream); });
    section(fbHintingTables, [&] { fHintingTables.SaveToStream(aStream); });
    if (fVariableFonts->Count() > 0)
        section(fbSubsets, [&] { fVariableFonts->SaveToStream(aStream); });

    const qint64 end = aStream.pos();
    SeekTo(aStream, start);
    fss::WriteU32(aStream, kFontBlockVersion);
    fss::WriteU32(aStream, fFontId);
    fss::WriteU8(aStream, fIsSymbol ? 1 : 0);
    fss::WriteU8(aStream, fIncludesVertical ? 1 : 0);
    fss::WriteU16(aStream, 0);
    for (quint32 offset : offsets)
        fss::WriteU32(aStream, offset);
    SeekTo(aStream, end);
}

void TFontContainer::LoadFromProjectStreamEx(QIODevice &aStream, const TFontNamesReader &aReadNames)
{
    // A new container starts with a default master; the block brings its own.
    ClearAll();
    const qint64 start = aStream.pos();
    const quint32 version = fss::ReadU32(aStream);
    fss::ReadU32(aStream); // the saved font's id; this container keeps its own
    fIsSymbol = fss::ReadU8(aStream) != 0;
    fIncludesVertical = fss::ReadU8(aStream) != 0;
    fss::ReadU16(aStream);
    TSectionOffsets offsets{};
    const int stored = version >= kFirstVersionWithSubsets ? fbSectionCount : fbSubsets;
    for (int i = 0; i < stored; ++i)
        offsets[size_t(i)] = fss::ReadU32(aStream);

    const auto at = [&](TFontSection aSection) { SeekTo(aStream, start + offsets[aSection]); };
    at(fbAxes);
    fVariationAxes->LoadFromProjectStream(aStream);
    at(fbMasters);
    fFontMasters->LoadFromProjectStream(aStream);
    at(fbInstances);
    fVarInstances->LoadFromProjectStream(aStream);
    at(fbStyleAttributes);
    fStyleAttributes->LoadFromProjectStream(aStream);
    at(fbGlobalMetrics);
    fGlobalMetrics.LoadFromStream(aStream, qint32(version));
    if (offsets[fbFontNames] > 0) {
        at(fbFontNames);
        if (aReadNames)
            aReadNames(*this, aStream);
        else
            TWarningCollector::Add(QStringLiteral("[fixed] FONT names: the older names section is skipped"));
    }
    at(fbPalettes);
    fPalettes.LoadFromStream(aStream, int(version));
    at(fbTags);
    fTags->LoadFromStream(aStream);
    at(fbGlyphOutlines);
    // The feature set's section reads the layout model and the glyph count;
    // the glyph records write only their glyphs. So in a stream in memory the
    // feature set is read beside the records, through a device of its own
    // over the same bytes; its warnings follow those of the records and the
    // characters, and a failure of theirs comes first, as when the sections
    // were read in order.
    auto *memory = qobject_cast<QBuffer *>(&aStream);
    TDeferredOutcome featureSet;
    LoadGlyphOutlinesFromStreamVX14(aStream, !memory ? std::function<void()>() : [&] {
        featureSet.Run([&] {
            QBuffer stream;
            stream.setData(QByteArray::fromRawData(memory->data().constData(), memory->data().size()));
            stream.open(QIODevice::ReadOnly);
            SeekTo(stream, start + offsets[fbFeatureSet]);
            fFeatureSet->LoadFromProjectStreamEx(stream);
        });
    });
    at(fbCharacters);
    LoadChararactersFromStream(aStream);
    featureSet.PassOn();
    if (!memory) {
        at(fbFeatureSet);
        fFeatureSet->LoadFromProjectStreamEx(aStream);
    }
    at(fbSequences);
    LoadUVSFromStream(aStream);
    at(fbGasp);
    fGaspRanges.LoadFromStream(aStream);
    at(fbUnknownTables);
    fUnknownTables.LoadFromStream(aStream);
    at(fbHintingTables);
    fHintingTables.LoadFromStream(aStream);
    if (offsets[fbNote] > 0) {
        at(fbNote);
        const QString note = ReadUnicodeString(aStream);
        if (TFontMaster *master = fFontMasters->DefaultMaster())
            master->SetNote(note);
    }
    if (offsets[fbSubsets] > 0) {
        at(fbSubsets);
        fVariableFonts->LoadFromStream(aStream);
    }
    showDefaultMaster();
}

void TFontContainer::showDefaultMaster()
{
    TFontMaster *master = fFontMasters->DefaultMaster();
    fLayerInstance->SetLayer(master);
    if (master)
        master->SetSelected(true);
    if (fVarInstances->Count() == 0)
        return;
    TVarInstance *instance = &GetDefaultVarInstance();
    if (fVarInstances->IndexOf(instance) < 0)
        instance = fVarInstances->Items(0);
    instance->SetSelected(true);
}

// --- Glyph outlines ---------------------------------------------------------

void TFontContainer::SaveGlyphOutlinesToProjectStream(QIODevice &aStream)
{
    const qint64 start = aStream.pos();
    const int count = Count();
    fss::WriteI32(aStream, kGlyphOutlinesVersion);
    fss::WriteI32(aStream, count);
    fss::WriteI32(aStream, count);
    const qint64 table = aStream.pos();
    const QByteArray reserved(qsizetype(count) * 4, '\0');
    WriteExactly(aStream, reserved.constData(), reserved.size());

    // The records are written in batches on several threads, each batch into
    // a buffer of its own, and copied into the stream in order. Each record
    // is padded to a multiple of 4 of the stream's position: every batch but
    // the first starts on one, the first where the table ends.
    const qint64 first = aStream.pos();
    const int batches = (count + kGlyphRecordBatch - 1) / kGlyphRecordBatch;
    std::vector<QByteArray> records{size_t(batches)};
    QByteArray ends(qsizetype(count) * 4, '\0');
    ParallelFor(batches, [&](int aBatch) {
        QBuffer out(&records[size_t(aBatch)]);
        out.open(QIODevice::WriteOnly);
        const qint64 base = aBatch == 0 ? first % 4 : 0;
        static const char kPadding[4] = {};
        const int end = qMin(count, (aBatch + 1) * kGlyphRecordBatch);
        for (int i = aBatch * kGlyphRecordBatch; i < end; ++i) {
            Items(i)->SaveGlyphToStreamVX14(out);
            WriteExactly(out, kPadding, (4 - (base + out.pos()) % 4) % 4);
            // For now the end within the batch; made relative to the section
            // below.
            qToLittleEndian<quint32>(quint32(out.pos()), ends.data() + qsizetype(i) * 4);
        }
    });
    // A stream in memory gets room for the records at once, with some to
    // spare for the sections behind them.
    if (auto *buffer = qobject_cast<QBuffer *>(&aStream)) {
        qint64 total = 0;
        for (const QByteArray &batch : records)
            total += batch.size();
        ReserveWithHugePages(buffer->buffer(), aStream.pos() + total + total / 8 + (1 << 20));
    }
    for (int b = 0; b < batches; ++b) {
        DoProgress(QStringLiteral("Processing glyph outlines"), qRound(double(b) * kGlyphRecordBatch / count * 100));
        const quint32 batchStart = quint32(aStream.pos() - start);
        WriteExactly(aStream, records[size_t(b)].constData(), records[size_t(b)].size());
        records[size_t(b)] = QByteArray();
        const int end = qMin(count, (b + 1) * kGlyphRecordBatch);
        for (int i = b * kGlyphRecordBatch; i < end; ++i) {
            char *at = ends.data() + qsizetype(i) * 4;
            qToLittleEndian<quint32>(batchStart + qFromLittleEndian<quint32>(at), at);
        }
    }
    WriteAtPosition(aStream, ends.constData(), ends.size(), table);
}

void TFontContainer::LoadGlyphOutlinesFromStreamVX14(QIODevice &aStream, const std::function<void()> &aBeside)
{
    const qint64 start = aStream.pos();
    const qint32 version = fss::ReadI32(aStream);
    fss::ReadI32(aStream); // the glyph count; the offset table's count rules
    const qint32 count = CheckedCount(aStream, fss::ReadI32(aStream), 4, "glyph offset table");
    const TFieldTable ends(aStream, count, 1);
    // The next record starts where the table says, however much the glyph's
    // reader consumed.
    const auto recordEnd = [&](int aGlyph) { return start + qint64(ends.LittleEndian(aGlyph, 0)); };
    BeginUpdate();
    try {
        SetGlyphCount(count);
        const auto records = [&] {
            auto *memory = qobject_cast<QBuffer *>(&aStream);
            if (memory && count > kGlyphRecordBatch) {
                finishCompositeConnections(
                    loadGlyphRecordsAtOnce(memory->data(), aStream.pos(), count, recordEnd, version));
                SeekTo(aStream, recordEnd(count - 1));
            } else {
                for (int i = 0; i < count; ++i) {
                    Items(i)->LoadGlyphFromStreamVX14(aStream, version);
                    SeekTo(aStream, recordEnd(i));
                }
                InitCompositeConnections();
            }
        };
        if (aBeside)
            RunBeside(aBeside, records);
        else
            records();
    } catch (...) {
        EndUpdate(false);
        throw;
    }
    EndUpdate(false);
}

// The glyph records of a stream in memory, read in batches on several
// threads. A glyph's record reaches only the glyph itself: its layers,
// outlines and points, and the font's masters, palettes and glyph list, which
// it reads. Connecting a glyph's components reaches no further than its
// record (every glyph exists already), so it is done on the same thread
// while the glyph is at hand.
std::vector<TGlyphContainer *> TFontContainer::loadGlyphRecordsAtOnce(const QByteArray &aBlock, qint64 aFirst,
                                                                      int aCount,
                                                                      const std::function<qint64(int aGlyph)> &aRecordEnd,
                                                                      int aVersion)
{
    // Each thread reads through a device of its own over the same bytes.
    const QByteArray view = QByteArray::fromRawData(aBlock.constData(), aBlock.size());
    std::vector<char> hasComponents(std::size_t(aCount), 0);
    changeGlyphsAtOnce(aCount, kGlyphRecordBatch, [&](int aBegin, int aEnd) {
        QBuffer stream;
        stream.setData(view);
        stream.open(QIODevice::ReadOnly);
        SeekTo(stream, aBegin == 0 ? aFirst : aRecordEnd(aBegin - 1));
        for (int i = aBegin; i < aEnd; ++i) {
            Items(i)->LoadGlyphFromStreamVX14(stream, aVersion);
            SeekTo(stream, aRecordEnd(i));
            hasComponents[std::size_t(i)] = connectComponents(*Items(i));
        }
    });
    std::vector<TGlyphContainer *> composites;
    for (int i = 0; i < aCount; ++i)
        if (hasComponents[std::size_t(i)])
            composites.push_back(Items(i));
    return composites;
}

void TFontContainer::LoadGlyphOutlinesFromStreamVX13(QIODevice &aStream, bool aUpdate)
{
    const qint64 start = aStream.pos();
    const qint32 version = qint32(ReadU32BE(aStream));
    const qint32 count = CheckedCount(aStream, ReadU32BE(aStream), 4, "glyph offset table");
    const TFieldTable ends(aStream, count, 1);
    BeginUpdate();
    try {
        const int glyphs = qMin(count, Count());
        for (int i = 0; i < glyphs; ++i)
            Items(i)->ChangeStates({gsLoading}, {});
        for (int i = 0; i < glyphs; ++i) {
            Items(i)->LoadGlyphOutlineFromProjectStreamVX13(aStream, version);
            SeekTo(aStream, start + ends.BigEndian(i, 0));
        }
        InitCompositeConnections();
    } catch (...) {
        EndUpdate(false);
        throw;
    }
    EndUpdate(aUpdate);
}

void TFontContainer::LoadGlyphPropsFromStreamVX13(QIODevice &aStream, int aGlyphCount)
{
    const qint32 version = fss::ReadI32(aStream);
    if (version == 0)
        return;
    fss::ReadI32(aStream); // not used
    BeginUpdate();
    try {
        for (int i = 0; i < qMin(aGlyphCount, Count()); ++i)
            Items(i)->LoadPropertiesFromStreamVX13(aStream, version);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// --- Characters and variation sequences --------------------------------------

void TFontContainer::SaveCharactersToStream(QIODevice &aStream) const
{
    fdt::WriteInt32(aStream, fCharacters->Count());
    for (int i = 0; i < fCharacters->Count(); ++i) {
        const TCharacterContainer *character = fCharacters->GetItem(i);
        fdt::WriteInt32(aStream, qint32(character->Codepoint()));
        fdt::WriteInt32(aStream, character->Glyph() ? character->Glyph()->GetGlyphIndex() : -1);
    }
}

void TFontContainer::LoadChararactersFromStream(QIODevice &aStream)
{
    fCharacters->Clear();
    LoadChararactersUndo(aStream);
}

void TFontContainer::LoadChararactersUndo(QIODevice &aStream)
{
    const qint32 count = CheckedCount(aStream, qint32(ReadU32BE(aStream)), kCharacterRecordSize, "character");
    const TFieldTable records(aStream, count, 2);
    for (qint32 i = 0; i < count; ++i) {
        const qint32 codepoint = qint32(records.BigEndian(i, 0));
        const qint32 glyph = qint32(records.BigEndian(i, 1));
        if (ValidGlyphId(glyph))
            AddCharacter(codepoint, glyph);
        else
            ReportSkipped(QStringLiteral("characters"), codepoint, glyph);
    }
}

void TFontContainer::LoadUVSFromStream(QIODevice &aStream)
{
    fUniVarSequences->Clear();
    LoadUVSUndo(aStream);
}

void TFontContainer::LoadUVSUndo(QIODevice &aStream)
{
    const qint32 count = CheckedCount(aStream, ReadU32BE(aStream), kSequenceRecordSize, "variation sequence");
    const TFieldTable records(aStream, count, 3);
    for (qint32 i = 0; i < count; ++i) {
        const qint32 base = qint32(records.BigEndian(i, 0));
        const qint32 selector = qint32(records.BigEndian(i, 1));
        const qint32 glyph = qint32(records.BigEndian(i, 2));
        if (ValidGlyphId(glyph))
            fUniVarSequences->AddSequence(base, selector, Items(glyph));
        else
            ReportSkipped(QStringLiteral("variation sequences"), base, glyph);
    }
}

void TFontContainer::SaveCharactersMarkedForDeletion(QIODevice &aStream) const
{
    const qint64 countAt = aStream.pos();
    fdt::WriteInt32(aStream, 0);
    qint32 count = 0;
    for (int i = fCharacters->Count() - 1; i >= 0; --i) {
        const TCharacterContainer *character = fCharacters->GetItem(i);
        if (!character->Glyph() || !character->Glyph()->fStates.Contains(gsStoreDataForUndo))
            continue;
        fdt::WriteInt32(aStream, qint32(character->Codepoint()));
        fdt::WriteInt32(aStream, character->Glyph()->GetGlyphIndex());
        ++count;
    }
    const quint32 be = qToBigEndian(quint32(count));
    WriteAtPosition(aStream, &be, 4, countAt);
}

void TFontContainer::SaveUVSMarkedForDeletion(QIODevice &aStream) const
{
    const qint64 countAt = aStream.pos();
    fdt::WriteUInt32(aStream, 0);
    quint32 count = 0;
    for (const TUniVarSequence &s : *fUniVarSequences) {
        if (!s.Glyph || !s.Glyph->fStates.Contains(gsStoreDataForUndo))
            continue;
        fdt::WriteUInt32(aStream, quint32(s.Base));
        fdt::WriteUInt32(aStream, quint32(s.Selector));
        fdt::WriteUInt32(aStream, quint32(s.Glyph->GetGlyphIndex()));
        ++count;
    }
    const quint32 be = qToBigEndian(count);
    WriteAtPosition(aStream, &be, 4, countAt);
}

// --- Glyph names and order ---------------------------------------------------

void TFontContainer::SaveGlyphNamesToStream(QIODevice &aStream) const
{
    for (int i = 0; i < Count(); ++i)
        fdt::WriteUTF16BEWithLength(aStream, Items(i)->Name());
}

void TFontContainer::LoadGlyphNamesFromStream(QIODevice &aStream)
{
    for (int i = 0; i < Count(); ++i) {
        const QByteArray length = ReadExactly(aStream, 2);
        const QByteArray bytes = ReadExactly(aStream, qFromBigEndian<quint16>(length.constData()));
        QString name(bytes.size() / 2, Qt::Uninitialized);
        for (qsizetype c = 0; c < name.size(); ++c)
            name[c] = QChar(qFromBigEndian<quint16>(bytes.constData() + c * 2));
        Items(i)->SetName(name);
    }
}

void TFontContainer::SaveGlyphOrderToStream(QIODevice &aStream) const
{
    for (int i = 0; i < Count(); ++i)
        fss::WriteI32(aStream, Items(i)->GetGlyphIndex());
}

void TFontContainer::RestoreGlyphOrderFromStream(QIODevice &aStream)
{
    CheckedCount(aStream, Count(), 4, "glyph order");
    for (int i = 0; i < Count(); ++i)
        Items(i)->fGlyphReorderIndex = fss::ReadI32(aStream);
}

// --- Undo records of the layout model, axes and masters ----------------------

void TFontContainer::SaveOTLFMarkedForDeletion(QIODevice &aStream) { fFeatureSet->SaveToUndoStream(aStream); }

void TFontContainer::LoadKerningPairsUndo(QIODevice &aStream) { fFeatureSet->LoadFromUndoStream(aStream); }

void TFontContainer::SaveToUndoStreamAxis(QIODevice &aStream) const
{
    fFontMasters->SaveToUndoStreamAxis(aStream);
    fVarInstances->SaveToUndoStreamAxis(aStream);
    fStyleAttributes->StatAxisValues.SaveToUndoStreamAxis(aStream);
    fFeatureSet->Variations().SaveToUndoStreamAxis(aStream);
}

void TFontContainer::LoadFromUndoStreamAxis(QIODevice &aStream)
{
    fFontMasters->LoadFromUndoStreamAxis(aStream);
    fVarInstances->LoadFromUndoStreamAxis(aStream);
    fStyleAttributes->StatAxisValues.LoadFromUndoStreamAxis(aStream);
    fFeatureSet->Variations().LoadFromUndoStreamAxis(aStream);
}

void TFontContainer::SaveToUndoStreamMasters(QIODevice &aStream)
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->Layers().SaveToUndoStreamMasters(aStream);
    fFeatureSet->SaveToUndoStreamMasters(aStream);
}

void TFontContainer::LoadFromUndoStreamMasters(QIODevice &aStream)
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->Layers().LoadFromUndoStreamMasters(aStream);
    fFeatureSet->LoadFromUndoStreamMasters(aStream);
}

} // namespace vt
