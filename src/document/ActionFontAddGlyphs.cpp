/*
 * Adds glyphs to the font in three ways and takes them back or restores them through one shared
 * undo and redo. Each PerformFont clears the selection, writes the number of glyphs to come, then
 * creates them one at a time. After each creation UpdateIndexes runs before RecordAdded, so that
 * the index written is the glyph's current one. The count is written ahead of the glyphs and has
 * to match the number of RecordAdded calls exactly, because UndoFont and RedoFont find everything
 * after it by position in the stream.
 */
#include "document/ActionFontAddGlyphs.h"

#include "document/ActionFields.h"
#include "document/FontContainer.h"
#include "document/GlyphUndoRecords.h"
#include "model/variations/StreamCounts.h"
#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

namespace {

// A name, a data record, a glyph-layers stream and the anchors are at least
// their headers.
constexpr qint64 kMinAddedGlyphBytes = 4 + 4 + 36 + 4 + 4;

const TGlyphPropertyFlags kAllGlyphProperties{gpAllLayers, gpActiveLayer, gpfName,     gpNoteTagExport, gpType,
                                              gpOutline,   gpOutlineDecomposed, gpMask, gpMetrics,   gpExpressions,
                                              gpAnchors,   gpOutlineColor,      gpReservedLast};

} // namespace

// Call this once per added glyph, in the order of creation and after UpdateIndexes: RedoFont
// inserts at the recorded indexes in that same order.
void TActionFontAddGlyphs::RecordAdded(QIODevice &aStream, const TGlyphContainer &aGlyph)
{
    fdt::WriteInteger(aStream, aGlyph.GetGlyphIndex());
    fSelectedGlyphList->SetSelected(aGlyph.GetGlyphIndex(), true);
}

void TActionFontAddGlyphs::UndoFont(QIODevice &aIn, QIODevice &aOut)
{
    // Here a glyph takes 4 bytes in the record, its index alone; the record that redo reads holds
    // the glyph data as well, hence the larger minimum there.
    const qint32 count = ReadCheckedCount(aIn, 4);
    fdt::WriteInteger(aOut, count);
    QList<TGlyphContainer *> glyphs;
    // All indexes go out before any glyph data, since redo has to insert every glyph before it
    // loads the first one.
    for (qint32 i = 0; i < count; ++i) {
        glyphs << &ReadRecordGlyph(aIn, *fFontContainer);
        fdt::WriteInteger(aOut, glyphs.last()->GetGlyphIndex());
    }
    QList<int> indexes;
    for (TGlyphContainer *glyph : glyphs)
        indexes << glyph->GetGlyphIndex();
    TGlyphAnchorPlaces places;
    // The data is written while all the glyphs are still in the font; the deletion calls follow
    // after the loop. The order name, data, layers, anchors is the order in which RedoFont reads
    // them back.
    for (TGlyphContainer *glyph : glyphs) {
        glyph->ChangeStates({gsDeletePending, gsStoreDataForUndo}, {});
        fdt::WriteString(aOut, glyph->Name());
        glyph->SaveGlyphDataToStream(aOut);
        glyph->Layers().SaveToStreamVX14(aOut);
        places.Save(aOut, *fFontContainer, glyph->GetGlyphIndex(), indexes);
    }
    fFontContainer->PrepareForGlyphDeletion();
    fFontContainer->DataForUndoStored();
    fSelectedGlyphList->Clear();
}

void TActionFontAddGlyphs::RedoFont(QIODevice &aIn, QIODevice &aOut)
{
    fSelectedGlyphList->Clear();
    const qint32 count = ReadCheckedCount(aIn, 4 + kMinAddedGlyphBytes);
    fdt::WriteInteger(aOut, count);
    QList<int> indexes;
    for (qint32 i = 0; i < count; ++i) {
        indexes << fdt::ReadInteger(aIn);
        fdt::WriteInteger(aOut, indexes.last());
    }
    // Every glyph is in place before any is loaded: components name their
    // glyphs by index.
    for (int index : indexes) {
        // An index equal to Count() is valid and appends. Count() grows with each insertion, so a
        // font of 10 glyphs accepts the recorded indexes 10, 11, 12 in turn.
        if (index < 0 || index > fFontContainer->Count())
            RaiseArgumentOutOfRange();
        fFontContainer->InsertGlyph(index);
    }
    fFontContainer->UpdateIndexes();
    TGlyphAnchorPlaces places;
    for (int index : indexes) {
        TGlyphContainer *glyph = fFontContainer->Items(index);
        // The name as it was: the data record would make an empty or taken
        // name unique.
        const QString name = fdt::ReadString(aIn);
        glyph->LoadGlyphDataFromStream(aIn, kAllGlyphProperties - TGlyphPropertyFlags{gpfName}, cpfOverrule);
        glyph->SetName(name);
        glyph->Layers().LoadGlyphFromStreamVX14(aIn, kGlyphUndoStreamVersion);
        places.Load(aIn, *fFontContainer, index);
        fSelectedGlyphList->SetSelected(index, true);
    }
    fFontContainer->ForceSyncSelection();
}

void TActionFontAddCharacters::DescribeFields(TActionFields &aFields)
{
    aFields.Bind(QStringLiteral("fCodePoints"), fCodePoints);
}

void TActionFontAddCharacters::PerformFont(QIODevice &aStream)
{
    fSelectedGlyphList->Clear();
    // A code point the font maps already (or one given twice) would get a
    // second character entry; it is left out.
    QList<int> codePoints;
    // Filtering comes before the count is written, so the record counts only the glyphs that are
    // really added. A skipped code point gives a warning, padded to four digits (0x41 shows as
    // U+0041), and the rest go on.
    for (int codePoint : fCodePoints) {
        if (codePoint < 0 || codePoint > 0x10FFFF || fFontContainer->CharacterByCodepoint(codePoint)
            || codePoints.contains(codePoint)) {
            AddWarning(QStringLiteral("U+%1 is not added")
                           .arg(QString::number(codePoint, 16).toUpper().rightJustified(4, QLatin1Char('0'))));
            continue;
        }
        codePoints << codePoint;
    }
    fdt::WriteInteger(aStream, qint32(codePoints.size()));
    for (int codePoint : codePoints) {
        TGlyphContainer *glyph = fFontContainer->AddCharacterEx(codePoint);
        fFontContainer->UpdateIndexes();
        RecordAdded(aStream, *glyph);
    }
}

void TActionFontGlyphNew::DescribeFields(TActionFields &aFields)
{
    aFields.BindEnum(QStringLiteral("fInsertGlyphTarget"), fInsertGlyphTarget,
                     {QStringLiteral("igtFirst"), QStringLiteral("igtLast"), QStringLiteral("igtBefore"),
                      QStringLiteral("igtAfter")});
    aFields.Bind(QStringLiteral("fCount"), fCount);
}

void TActionFontGlyphNew::PerformFont(QIODevice &aStream)
{
    // A negative count becomes 0, which gives an empty record.
    const int count = std::max(fCount, 0);
    QList<int> starts;
    if (fInsertGlyphTarget == igtBefore || fInsertGlyphTarget == igtAfter) {
        // The selected indexes are taken before the selection is cleared below. Each start is
        // shifted by the glyphs inserted for the earlier ones, which relies on ascending values:
        // with 2 and 5 selected, igtAfter and a count of 2, the starts are 3 and 8, as the old
        // glyph 5 has moved to 7 by then.
        const QList<int> selected = fSelectedGlyphList->Values();
        for (int k = 0; k < selected.size(); ++k)
            starts << selected[k] + (fInsertGlyphTarget == igtAfter ? 1 : 0) + k * count;
    } else {
        // Count() is read once, before any insertion, so start + i keeps appending.
        starts << (fInsertGlyphTarget == igtFirst ? 0 : fFontContainer->Count());
    }
    fSelectedGlyphList->Clear();
    fdt::WriteInteger(aStream, qint32(starts.size()) * count);
    for (int start : starts)
        for (int i = 0; i < count; ++i) {
            TGlyphContainer *glyph = fFontContainer->InsertGlyphEx(start + i);
            fFontContainer->UpdateIndexes();
            RecordAdded(aStream, *glyph);
        }
}

void TActionFontFormulaNew::DescribeFields(TActionFields &aFields)
{
    aFields.Bind(QStringLiteral("fStartIndex"), fStartIndex);
    // Definitions hold commas ("f_i = f + i" does not, "name = a, b" may), so
    // they are separated by ";" here.
    aFields.Add(QStringLiteral("fFormulas"), [this](const QString &aText) {
        // "x = a, b; y = c;" gives two definitions, since the empty part after the last ";" is
        // dropped.
        fFormulas = aText.split(u';', Qt::SkipEmptyParts);
        for (QString &formula : fFormulas)
            formula = formula.trimmed();
    });
}

void TActionFontFormulaNew::PerformFont(QIODevice &aStream)
{
    fSelectedGlyphList->Clear();
    fdt::WriteInteger(aStream, qint32(fFormulas.size()));
    // A start beyond the end means append: 500 in a font of 200 glyphs becomes 200, and the second
    // definition goes to 201.
    const int start = std::clamp(fStartIndex, 0, fFontContainer->Count());
    for (int i = 0; i < fFormulas.size(); ++i) {
        TGlyphContainer *glyph = fFontContainer->DoAddGlyphByDefinition(fFormulas[i], start + i, true);
        fFontContainer->UpdateIndexes();
        RecordAdded(aStream, *glyph);
    }
}

} // namespace vt
