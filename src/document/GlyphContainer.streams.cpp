// The stream records of a glyph: the glyph record of the project and undo
// streams, the glyph data record of the clipboard, the universal instance
// record, the expressions, colour and SVG records, and the older project
// generations' properties.
//
// Records with sections carry their own size and section offsets. The readers
// read the sections from a stream of the record's bytes alone (a view on them
// where the stream is a buffer in memory), so a count, size or offset that
// claims more than the record holds raises EStreamReadError instead of
// reaching into the records that follow.
#include "document/GlyphContainer.h"

#include "document/FontContainer.h"
#include "framework/utils.streams.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/FontDataTypes.streamfields.h"
#include "model/vocabulary/FontDataTypes.streams.h"
#include "model/vocabulary/TagStream.h"

#include <QBuffer>
#include <QSet>
#include <QVarLengthArray>
#include <QtEndian>

#include <memory>
#include <vector>

namespace vt {

namespace {

constexpr int kGlyphRecordSlots = 3;
constexpr int kGlyphDataSlots = 9;
constexpr int kCurrentVersion = 10;

[[noreturn]] void RaiseDamaged(const char *aRecord)
{
    throw EStreamReadError(QStringLiteral("The %1 is damaged").arg(QLatin1String(aRecord)));
}

// A record's offset slots are written as zeros first and patched once its
// sections are written: each in one write, for records written by the
// thousand.
constexpr int kMostRecordSlots = 16;
static_assert(kGlyphRecordSlots <= kMostRecordSlots && kGlyphDataSlots <= kMostRecordSlots);

void WritePlaceholders(QIODevice &aStream, int aSlots)
{
    Q_ASSERT(aSlots <= kMostRecordSlots);
    static constexpr char kZeros[kMostRecordSlots * 4] = {};
    WriteExactly(aStream, kZeros, qint64(aSlots) * 4);
}

void PatchOffsets(QIODevice &aStream, qint64 aStart, const QList<qint32> &aOffsets)
{
    QVarLengthArray<char, 64> bytes(aOffsets.size() * 4);
    for (qsizetype i = 0; i < aOffsets.size(); ++i)
        qToLittleEndian<qint32>(aOffsets[i], bytes.data() + i * 4);
    WriteAtPosition(aStream, bytes.constData(), bytes.size(), aStart);
}

// Making, opening and freeing a QBuffer for each record cost more than a
// small glyph's fields: each thread keeps the buffers of finished records,
// open and emptied, for the records after them.
thread_local std::vector<std::unique_ptr<QBuffer>> tIdleRecordBuffers;

std::unique_ptr<QBuffer> TakeRecordBuffer()
{
    if (tIdleRecordBuffers.empty()) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    }
    std::unique_ptr<QBuffer> buffer = std::move(tIdleRecordBuffers.back());
    tIdleRecordBuffers.pop_back();
    return buffer;
}

// One record with its section offsets, read from its bytes alone. The stream
// is left at the record's end and must not change while the reader lives.
class TRecordReader {
public:
    TRecordReader(QIODevice &aStream, int aSlots, const char *aName) : fName(aName)
    {
        const qint64 headerBytes = 4 * qint64(aSlots);
        const qint64 start = aStream.pos();
        const qint64 size = fdt::ReadInteger(aStream);
        const qint64 remaining = fdt::StreamRemaining(aStream);
        if (size < headerBytes || (remaining >= 0 && size - 4 > remaining))
            RaiseDamaged(fName);
        aStream.seek(start);
        QByteArray bytes;
        try {
            bytes = fdt::ReadBytesShared(aStream, size);
        } catch (const EStreamReadError &) {
            RaiseDamaged(fName);
        }
        // The offsets are taken from the bytes themselves (the size checked
        // above covers them), the stream left behind them.
        fOffsets.append(qint32(size));
        for (int i = 1; i < aSlots; ++i) {
            const qint32 offset = qFromLittleEndian<qint32>(bytes.constData() + 4 * i);
            if (offset < headerBytes || offset > size)
                RaiseDamaged(fName);
            fOffsets.append(offset);
        }
        fBuffer = TakeRecordBuffer();
        // The buffer stays open: its bytes are exchanged behind it, as
        // QBuffer allows.
        fBuffer->buffer() = std::move(bytes);
        fBuffer->seek(headerBytes);
    }
    ~TRecordReader() { release(); }
    TRecordReader(const TRecordReader &) = delete;
    TRecordReader &operator=(const TRecordReader &) = delete;

    QIODevice &Stream() { return *fBuffer; }
    // Positions the copy at the section of offset slot aSlot (1-based, as
    // the record's tables count them; slot 1 is the size).
    QIODevice &Section(int aSlot)
    {
        fBuffer->seek(fOffsets.at(aSlot - 1));
        return *fBuffer;
    }

private:
    // The record's bytes are a view on the stream's: the idle buffer must
    // not keep them.
    void release()
    {
        if (!fBuffer)
            return;
        fBuffer->seek(0);
        fBuffer->buffer() = QByteArray();
        tIdleRecordBuffers.push_back(std::move(fBuffer));
    }

    const char *fName;
    std::unique_ptr<QBuffer> fBuffer;
    QVarLengthArray<qint32, kGlyphDataSlots> fOffsets;
};

// A raw count of items of at least aItemBytes each, checked against what
// the stream still holds.
qint32 ReadItemCount(QIODevice &aStream, qint32 aCount, qint64 aItemBytes, const char *aRecord)
{
    const qint64 remaining = fdt::StreamRemaining(aStream);
    if (aCount < 0 || (remaining >= 0 && qint64(aCount) * aItemBytes > remaining))
        RaiseDamaged(aRecord);
    return aCount;
}

TGlyphOpenTypeType ToGlyphType(quint32 aValue)
{
    // A type this program does not know leaves the choice to the calculation.
    return aValue <= gotAuto ? TGlyphOpenTypeType(aValue) : gotAuto;
}

} // namespace

// Glyph record ----------------------------------------------------------------

void TGlyphContainer::saveTagToStream(QIODevice &aStream) const
{
    SaveTagOrNone(fTagObject.get(), aStream);
}

void TGlyphContainer::loadTagFromStream(QIODevice &aStream)
{
    LoadTagMadeOnUse(fTagObject.get(), aStream, [this]() -> TTagObject & { return TagObject(); });
}

void TGlyphContainer::SaveGlyphToStreamVX14(QIODevice &aStream) const
{
    const qint64 start = aStream.pos();
    WritePlaceholders(aStream, kGlyphRecordSlots);
    {
        fdt::TStreamWriter out(aStream);
        out.WriteInt64(DateTimeToLongDateTime(fLastChange));
        out.WriteUTF16BEWithLength(fName);
        out.WriteUTF16BEWithLength(fGlyphNote);
        saveTagToStream(out.Stream());
        out.Resume();
        out.WriteWord(fOTType);
        out.WriteWord(quint16(fLigaCompCount));
        out.WriteWord(fExportOptions.Bits());
        out.WriteByte(fAutoAttach ? 1 : 0);
    }
    SaveExpressionsToStream(aStream);
    const qint32 layers = qint32(aStream.pos() - start);
    Layers().SaveToStreamVX14(aStream);
    const qint32 colour = qint32(aStream.pos() - start);
    SaveColorDataToStream(aStream);
    ColorSVGDocumentToStreamEx(aStream);
    PatchOffsets(aStream, start, {qint32(aStream.pos() - start), layers, colour});
}

void TGlyphContainer::LoadGlyphFromStreamVX14(QIODevice &aStream, int aVersion)
{
    TRecordReader record(aStream, kGlyphRecordSlots, "glyph record");
    QIODevice &s = record.Stream();
    {
        fdt::TStreamReader in(s);
        fLastChange = LongDateTimeToDateTime(in.ReadInt64());
        setNameField(in.ReadUTF16BEWithLength());
        fGlyphNote = in.ReadUTF16BEWithLength();
        loadTagFromStream(in.Stream());
        in.Resume();
        SetOTType(ToGlyphType(in.ReadWord()));
        SetLigaCompCount(in.ReadWord());
        SetExportOptions(TGlyphExportOptions::FromBits(in.ReadWord()));
        SetAutoAttach(in.ReadByte() != 0);
    }
    if (aVersion > 5)
        LoadExpressionsFromStream(s);
    Layers().LoadGlyphFromStreamVX14(record.Section(2), aVersion);
    if (aVersion > 7)
        LoadColorDataFromStream(record.Section(3));
    else
        LoadColorDataFromStreamCB(record.Section(3));
    ColorSVGDocumentFromStreamEx(s);
}

// Glyph data record -----------------------------------------------------------

void TGlyphContainer::SaveGlyphDataToStream(QIODevice &aStream) const
{
    const qint64 start = aStream.pos();
    WritePlaceholders(aStream, kGlyphDataSlots);
    QList<qint32> offsets(kGlyphDataSlots, 0);
    auto section = [&](int aSlot) { offsets[aSlot - 1] = qint32(aStream.pos() - start); };
    section(2);
    fdt::WriteString(aStream, fName);
    section(3);
    fdt::WriteString(aStream, fGlyphNote);
    saveTagToStream(aStream);
    fdt::WriteWord(aStream, fExportOptions.Bits());
    section(4);
    fdt::WriteByte(aStream, fOTType);
    fdt::WriteWord(aStream, quint16(fLigaCompCount));
    section(5);
    fdt::WriteByte(aStream, fAutoAttach ? 1 : 0);
    section(6);
    SaveExpressionsToStream(aStream);
    section(7);
    fCodepoints.SaveToStream(aStream);
    section(8);
    SaveColorDataToStreamCB(aStream);
    section(9);
    ColorSVGDocumentToStreamEx(aStream);
    offsets[0] = qint32(aStream.pos() - start);
    PatchOffsets(aStream, start, offsets);
}

void TGlyphContainer::LoadGlyphDataFromStream(QIODevice &aStream, TGlyphPropertyFlags aGlyphPropertyFlags,
                                              TCharacterPropertyFlag aCharacterPropertyFlag)
{
    TRecordReader record(aStream, kGlyphDataSlots, "glyph data record");
    if (aGlyphPropertyFlags.Contains(gpfName)) {
        const QString name = fdt::ReadString(record.Section(2));
        SetName(fFontContainer ? fFontContainer->ForceUniqueGlyphName(this, name) : name);
    }
    if (aGlyphPropertyFlags.Contains(gpNoteTagExport)) {
        QIODevice &s = record.Section(3);
        fGlyphNote = fdt::ReadString(s);
        TTagObject tag(fFontContainer ? &fFontContainer->Tags() : nullptr);
        tag.LoadFromStream(s);
        // A tag index of the source's list travels as its colour, which this
        // font's list then holds under an index of its own.
        if (tag.TagType() == ttIndex && fFontContainer && tag.TagColor() != 0)
            TagObject().SetTagIndex(fFontContainer->Tags().ForceColor(tag.TagColor()));
        else if (fTagObject || tag.TagType() != ttNone || tag.TagData() != 0)
            TagObject().Assign(tag);
        SetExportOptions(TGlyphExportOptions::FromBits(fdt::ReadWord(s)));
    }
    if (aGlyphPropertyFlags.Contains(gpType)) {
        QIODevice &s = record.Section(4);
        SetOTType(ToGlyphType(fdt::ReadByte(s)));
        SetLigaCompCount(fdt::ReadWord(s));
    }
    if (aGlyphPropertyFlags.Contains(gpAllLayers))
        SetAutoAttach(fdt::ReadByte(record.Section(5)) != 0);
    if (aGlyphPropertyFlags.Contains(gpExpressions))
        LoadExpressionsFromStream(record.Section(6));
    TIntegerList codepoints;
    codepoints.LoadFromStream(record.Section(7));
    // Membership by index: the identity search of the glyph list would sort
    // the font's own list and scramble the glyph order.
    if (fFontContainer)
        fFontContainer->UpdateIndexes();
    const bool inFont = fFontContainer && fFontContainer->ValidGlyphId(fGlyphIndex)
                        && fFontContainer->Items(fGlyphIndex) == this;
    if (aCharacterPropertyFlag != cpfNone && inFont) {
        // Only code points a character can stand for, each once.
        QList<qint32> mapped;
        for (int c : codepoints)
            if (c >= 0 && c <= 0x10FFFF && !mapped.contains(c))
                mapped.append(c);
        fFontContainer->UpdateIndexes();
        switch (aCharacterPropertyFlag) {
        case cpfKeep:
            for (qint32 c : mapped)
                if (!fFontContainer->CharacterByCodepoint(c))
                    fFontContainer->AddCharacter(c, fGlyphIndex);
            break;
        case cpfOverrule:
            fFontContainer->DeleteCharactersByCodepoint(mapped);
            fFontContainer->DeleteCharactersByCodepoint(QList<qint32>(fCodepoints.Values()));
            fFontContainer->AddCharacters(mapped, fGlyphIndex);
            break;
        case cpfAdd:
            fFontContainer->DeleteCharactersByCodepoint(mapped);
            fFontContainer->AddCharacters(mapped, fGlyphIndex);
            break;
        case cpfNone:
            break;
        }
    }
    if (aGlyphPropertyFlags.Contains(gpOutlineColor)) {
        LoadColorDataFromStreamCB(record.Section(8));
        ColorSVGDocumentFromStreamEx(record.Section(9));
    }
}

// Universal instance record ---------------------------------------------------

void TGlyphContainer::SaveInstanceToUniversalStream(QIODevice &aStream, const TBaseLayer &aLayer)
{
    const qint64 start = aStream.pos();
    WritePlaceholders(aStream, 2);
    const qint32 layer = qint32(aStream.pos() - start);
    Layers().InstanceNeededEx(aLayer)->Layer()->SaveToUniversalStream(aStream);
    // The anchors of the glyph belong to the layout model, which writes its
    // share here once glyphs carry anchors; until then the section is empty.
    const qint32 anchors = qint32(aStream.pos() - start);
    PatchOffsets(aStream, start, {layer, anchors});
    aStream.seek(aStream.size());
}

void TGlyphContainer::LoadInstanceFromUniversalStream(QIODevice &aStream, TFontMaster *aMaster,
                                                      TMetricsPropertyFlags aMetricsPropertyFlags,
                                                      TGlyphPropertyFlags aGlyphPropertyFlags, double aScale,
                                                      bool aSameFont)
{
    const qint64 start = aStream.pos();
    const qint32 layer = fdt::ReadInteger(aStream);
    fdt::ReadInteger(aStream); // the anchors' section
    const qint64 remaining = fdt::StreamRemaining(aStream);
    if (layer < 8 || (remaining >= 0 && layer - 8 > remaining))
        RaiseDamaged("universal instance record");
    aStream.seek(start + layer);
    Layers().ForceMaster(aMaster, false)->LoadFromUniversalStream(aStream, aSameFont, aScale, aGlyphPropertyFlags,
                                                                  aMetricsPropertyFlags);
}

// Expressions -----------------------------------------------------------------

void TGlyphContainer::SaveExpressionsToStream(QIODevice &aStream) const
{
    fdt::TStreamWriter out(aStream);
    for (TExpressionDestination d : {edLSB, edRSB, edAW, edTSB, edBSB, edAH})
        out.WriteString(GlyphExpression(d));
}

void TGlyphContainer::LoadExpressionsFromStream(QIODevice &aStream)
{
    // Almost every glyph has none: an empty text over an empty one would
    // change nothing, and trimming it costs more than reading it.
    fdt::TStreamReader in(aStream);
    for (TExpressionDestination d : {edLSB, edRSB, edAW, edTSB, edBSB, edAH}) {
        const QString text = in.ReadString();
        if (!text.isEmpty() || !GlyphExpression(d).isEmpty())
            SetGlyphExpression(d, text);
    }
}

// Colour layers ---------------------------------------------------------------

void TGlyphContainer::SaveColorDataToStream(QIODevice &aStream) const
{
    fdt::WriteInteger(aStream, ColorGlyphs().Count());
    for (const TColorGlyph &c : ColorGlyphs()) {
        fdt::WriteInteger(aStream, c.fGlyph->GetGlyphIndex());
        fdt::WriteInteger(aStream, c.fPaletteEntryIndex);
    }
}

void TGlyphContainer::LoadColorDataFromStream(QIODevice &aStream)
{
    if (fColor)
        fColor->Layers.Clear();
    const qint32 count = ReadItemCount(aStream, fdt::ReadInteger(aStream), 8, "colour layer record");
    for (qint32 i = 0; i < count; ++i) {
        const qint32 glyph = fdt::ReadInteger(aStream);
        const qint32 entry = fdt::ReadInteger(aStream);
        if (fFontContainer && fFontContainer->ValidGlyphId(glyph) && fFontContainer->ValidPaletteId(entry))
            EditColorGlyphs().Add(fFontContainer->Items(glyph), entry);
    }
}

void TGlyphContainer::SaveColorDataToStreamCB(QIODevice &aStream) const
{
    fdt::WriteUInt16(aStream, quint16(ColorGlyphs().Count()));
    for (const TColorGlyph &c : ColorGlyphs()) {
        fdt::WriteUTF16BEWithLength(aStream, c.fGlyph->Name());
        fdt::WriteUInt32(aStream, quint32(c.fPaletteEntryIndex));
    }
}

void TGlyphContainer::LoadColorDataFromStreamCB(QIODevice &aStream)
{
    if (fColor)
        fColor->Layers.Clear();
    const qint32 count = ReadItemCount(aStream, fdt::ReadUInt16(aStream), 6, "colour layer record");
    for (qint32 i = 0; i < count; ++i) {
        const QString name = fdt::ReadUTF16BEWithLength(aStream);
        qint32 entry = qint32(fdt::ReadUInt32(aStream));
        TGlyphContainer *glyph = nullptr;
        if (!fFontContainer || !fFontContainer->GlyphByName(name, glyph))
            continue;
        if (!fFontContainer->ValidPaletteId(entry))
            entry = 0;
        EditColorGlyphs().Add(glyph, entry);
    }
}

void TGlyphContainer::RemoveDeletedGlyphsFromColor()
{
    for (int i = ColorGlyphs().Count() - 1; i >= 0; --i)
        if (ColorGlyphs().Items(i).fGlyph->fStates.Contains(gsDeletePending))
            EditColorGlyphs().Delete(i);
}

// Colour SVG document ---------------------------------------------------------

void TGlyphContainer::ColorSVGDocumentToStreamEx(QIODevice &aStream) const
{
    fdt::WriteMemoryStream(aStream, ColorSVGDocument());
}

void TGlyphContainer::ColorSVGDocumentFromStreamEx(QIODevice &aStream)
{
    ColorSVGDocumentFromStream(aStream, qint32(fdt::ReadUInt32(aStream)));
}

void TGlyphContainer::ColorSVGDocumentFromStream(QIODevice &aStream, qint64 aSize)
{
    SetColorSVGDocument({});
    QByteArray document;
    if (aSize > 0) {
        const qint64 remaining = fdt::StreamRemaining(aStream);
        if (remaining >= 0 && aSize > remaining)
            RaiseDamaged("colour SVG record");
        document.resize(aSize);
        fdt::ReadBytesChecked(aStream, document.data(), aSize);
    }
    SetColorSVGDocument(document);
    ChangeStates({gsPropertyChanged}, {});
}

// Copy and legacy properties --------------------------------------------------

void TGlyphContainer::AssignVX14(const TGlyphContainer &aSource)
{
    fLastChange = aSource.fLastChange;
    setNameField(aSource.fName);
    fGlyphNote = aSource.fGlyphNote;
    fOTType = aSource.fOTType;
    fLigaCompCount = aSource.fLigaCompCount;
    fExportOptions = aSource.fExportOptions;
    fAutoAttach = aSource.fAutoAttach;
    // Most glyphs have no expressions: an empty one over an empty one is
    // left as it is.
    for (TExpressionDestination d : {edLSB, edRSB, edAW, edTSB, edBSB, edAH}) {
        const QString expression = aSource.GlyphExpression(d);
        if (!expression.isEmpty() || !GlyphExpression(d).isEmpty())
            SetGlyphExpression(d, expression);
    }
    if (aSource.fTagObject)
        TagObject().Assign(*aSource.fTagObject);
    else if (fTagObject)
        fTagObject->Assign(TTagObject(nullptr));
    Layers().Assign(aSource.Layers());
    for (const TColorGlyph &c : aSource.ColorGlyphs())
        EditColorGlyphs().Add(fFontContainer->Items(c.fGlyph->GetGlyphIndex()), c.fPaletteEntryIndex);
    SetColorSVGDocument(aSource.ColorSVGDocument());
}

void TGlyphContainer::LoadGlyphOutlineFromProjectStreamVX13(QIODevice &aStream, int aVersion)
{
    TGlyphLayerMaster *master = Layers().DefaultMaster();
    if (!master)
        return;
    master->Outline()->LoadFromProjectStream(aStream, quint32(std::max(aVersion, 0)));
    master->Selection().Clear();
    if (aVersion <= 1) {
        const qint32 lsb = fdt::ReadInt32(aStream);
        const qint32 aw = fdt::ReadInt32(aStream);
        master->Metrics().InitMetrics(lsb, aw, true);
    }
}

void TGlyphContainer::LoadPropertiesFromStreamVX13(QIODevice &aStream, int aVersion)
{
    SetName(fdt::ReadUTF16BEWithLength(aStream));
    const quint32 tag = fdt::ReadCardinal(aStream);
    if (tag == 0) {
        if (fTagObject)
            fTagObject->SetTagType(ttNone);
    } else {
        TagObject().SetTagIndex(int(tag - 1));
    }
    if (aVersion > 1) {
        SetOTType(ToGlyphType(fdt::ReadCardinal(aStream) & 0xFF));
        fLigaCompCount = qint32(fdt::ReadCardinal(aStream));
    }
    TGlyphLayerMaster *master = Layers().DefaultMaster();
    if (aVersion > 2) {
        const qint32 lsb = fdt::ReadInt32(aStream);
        const qint32 aw = fdt::ReadInt32(aStream);
        const qint32 tsb = fdt::ReadInt32(aStream);
        const qint32 ah = fdt::ReadInt32(aStream);
        if (master) {
            master->Metrics().InitMetricsVX13(lsb, aw);
            master->Metrics().InitVerticalMetrics(tsb, ah);
        }
    }
    if (aVersion > 3)
        fExportOptions = TGlyphExportOptions::FromBits(fdt::ReadUInt16(aStream));
    if (aVersion > 4)
        fAutoAttach = fdt::ReadByte(aStream) != 0;
    if (aVersion > 5)
        for (TExpressionDestination d : {edLSB, edRSB, edAW}) {
            SetGlyphExpression(d, fdt::ReadUTF16BEWithLength(aStream));
            if (master && !GlyphExpression(d).isEmpty())
                master->Metrics().SetTarget(d, etGlyph);
        }
}

} // namespace vt
