// The editing commands that record their own undo steps, and the replays of
// those steps. Every replay first adds the item that reverses it to the step
// being recorded (the redo step while undoing and the other way round),
// writes into it the state it is about to replace, and then applies its own.
//
// Records: numbers are little-endian 32-bit integers, 16-bit fields
// big-endian. "Sort Glyphs": the glyph order (SaveGlyphOrderToStream).
// "Change Glyph Names": the glyph list, then each glyph's former name.
// "Clear/Generate Glyph Names": every name. "Remove Codepoints": a count and
// code point / glyph pairs (-1: none); its opposite the code points as an
// integer list. "Include in Exports": a 16-bit count and per glyph its
// 16-bit index and option set. Layer record: a 16-bit flag word, the layer
// header and the parts the flags announce (kLayerRecord...). "Layer State
// Change": the master's index and its enabled state (one byte).
#include "document/TrueTypeFontManager.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "framework/System.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMasters.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QFile>
#include <QFileInfo>

namespace vt {

namespace {

// The project stream version of the outlines the records hold.
constexpr int kOutlineRecordVersion = 10;

// Cuts everything up to code 32 from both ends, so the carriage return left by splitting a CRLF
// file at line feeds goes too. " A\r" has start 1 and end 2 and gives "A"; in a line of blanks the
// two meet and the result is empty.
QString trimmedLine(const QString &aLine)
{
    qsizetype start = 0;
    qsizetype end = aLine.size();
    while (start < end && aLine[start].unicode() <= 32)
        ++start;
    while (end > start && aLine[end - 1].unicode() <= 32)
        --end;
    return aLine.mid(start, end - start);
}

TElementSelection readElementSelection(QIODevice &aStream)
{
    TElementSelection selection;
    selection.LoadFromStream(aStream);
    return selection;
}

TPointSelection readPointSelection(QIODevice &aStream)
{
    TPointSelection selection;
    selection.LoadFromStream(aStream);
    return selection;
}

} // namespace

TTrueTypeFontManager::TUfoGlyphOrderReader &TTrueTypeFontManager::ufoGlyphOrderReader()
{
    static TUfoGlyphOrderReader reader;
    return reader;
}

void TTrueTypeFontManager::SetUfoGlyphOrderReader(TUfoGlyphOrderReader aReader)
{
    ufoGlyphOrderReader() = std::move(aReader);
}

// Binds the replay to this manager and hands back the new item's buffer for the caller to fill.
// The lambda holds the bare this pointer, so an item must not be replayed once the manager is
// gone.
QBuffer &TTrueTypeFontManager::addItem(void (TTrueTypeFontManager::*aReplay)(QIODevice &))
{
    return fUndoRedoRepeat->Add([this, aReplay](TUndoRedoRepeatItem *, QBuffer &aStream) { (this->*aReplay)(aStream); });
}

// Closes the step opened by the caller's UndoBeginUpdate exactly once, whether aChange returns or
// throws. The last UndoEndUpdate stands outside the try, since a throw from it would otherwise
// lead to a second closing. What aChange did before throwing is not rolled back here.
void TTrueTypeFontManager::endStepAfter(const std::function<void()> &aChange)
{
    try {
        aChange();
    } catch (...) {
        UndoEndUpdate();
        throw;
    }
    UndoEndUpdate();
}

// --- Glyph order ---

void TTrueTypeFontManager::SortGlyphs(TGlyphSortBy aSorting)
{
    UndoBeginUpdate(QStringLiteral("Sort Glyphs"));
    endStepAfter([&] {
        QBuffer &item = addItem(&TTrueTypeFontManager::RestoreGlyphOrder);
        fFontContainer->SortGlyphs(aSorting);
        // The order is written after the sort, in contrast to the name and outline steps, which
        // write before they change anything. RestoreGlyphOrder keeps the same sequence.
        fFontContainer->SaveGlyphOrderToStream(item);
    });
}

void TTrueTypeFontManager::SortGlyphsFromFile()
{
    TOpenFileRequest request;
    request.fFilter = QStringLiteral("All Files (*.*)|*.*|All Text Files|*.txt|All UFO Order Files|lib.plist|");
    request.fOwned = true;
    request.fMustExist = true;
    QString fileName;
    if (!UI().OpenFile(request, fileName))
        return;
    PerformSortGlyphsFromFile(fileName);
}

void TTrueTypeFontManager::PerformSortGlyphsFromFile(const QString &aFileName)
{
    QStringList names;
    // The comparison is case-sensitive: "lib.plist" goes to the reader, "lib.PLIST" is read as
    // plain text. With no reader set, names stays empty and the sort still runs.
    if (QFileInfo(aFileName).suffix() == u"plist" && aFileName.endsWith(u".plist")) {
        if (ufoGlyphOrderReader())
            names = ufoGlyphOrderReader()(aFileName);
    } else {
        QFile file(aFileName);
        if (!file.open(QIODevice::ReadOnly))
            throw EFileNotFoundError(QStringLiteral("Cannot open file \"%1\".").arg(aFileName));
        names = QString::fromUtf8(file.readAll()).split(u'\n');
    }
    UndoBeginUpdate(QStringLiteral("Sort Glyphs"));
    endStepAfter([&] {
        QBuffer &item = addItem(&TTrueTypeFontManager::RestoreGlyphOrder);
        fFontContainer->UpdateIndexes();
        fFontContainer->InitGlyphReordering();
        // The line number becomes the sort key: with the lines ".notdef", "A", "B" glyph A gets 1.
        // Unknown names use up a number, which leaves gaps but does not alter the order; a name
        // listed twice keeps the later number. Glyphs the file does not name keep what
        // InitGlyphReordering gave them, so that call has to come before this loop.
        for (int i = 0; i < names.size(); ++i) {
            TGlyphContainer *glyph = nullptr;
            if (fFontContainer->GlyphByName(trimmedLine(names[i]), glyph))
                glyph->fGlyphReorderIndex = i;
        }
        fFontContainer->SortGlyphs(gsbGlyphReorderIndex);
        fFontContainer->SaveGlyphOrderToStream(item);
    });
}

void TTrueTypeFontManager::RestoreGlyphOrder(QIODevice &aStream)
{
    QBuffer &item = addItem(&TTrueTypeFontManager::RestoreGlyphOrder);
    fFontContainer->UpdateIndexes();
    fFontContainer->RestoreGlyphOrderFromStream(aStream);
    fFontContainer->SortGlyphs(gsbGlyphReorderIndex);
    fFontContainer->SaveGlyphOrderToStream(item);
}

// --- Glyph names ---

void TTrueTypeFontManager::ChangeGlyphNames(bool aFreeEdit)
{
    QList<int> glyphs;
    QStringList names;
    if (!UI().EditGlyphNames(*fFontContainer, *fSelectedGlyphList, aFreeEdit, glyphs, names))
        return;
    // The two lists run in parallel, names[i] belonging to glyphs[i], so lists of unequal length
    // are dropped, as is an empty edit; neither opens a step.
    if (glyphs.isEmpty() || glyphs.size() != names.size())
        return;
    UndoBeginUpdate(QStringLiteral("Change Glyph Names"));
    endStepAfter([&] {
        QBuffer &item = addItem(&TTrueTypeFontManager::RestoreGlyphNames);
        TIntegerList list(std::initializer_list<int>{});
        for (int glyph : glyphs)
            list.Add(glyph);
        list.SaveToStream(item);
        // All former names are written before the first one changes, in the order of the list,
        // since RestoreGlyphNames pairs names with glyphs by position alone. For glyphs 5 and 9
        // the record is the list, the name of 5, the name of 9.
        for (int glyph : glyphs)
            fdt::WriteUTF16BEWithLength(item, fFontContainer->Items(glyph)->Name());
        for (int i = 0; i < glyphs.size(); ++i)
            fFontContainer->Items(glyphs[i])->SetName(names[i]);
        fFontContainer->FontSettingsChanged();
    });
}

void TTrueTypeFontManager::RestoreGlyphNames(QIODevice &aStream)
{
    TIntegerList list;
    list.LoadFromStream(aStream);
    // The whole list is checked before an item is added, so a record with a bad index is refused
    // with no name changed.
    for (int glyph : list)
        if (!fFontContainer->ValidGlyphId(glyph))
            throw EStreamReadError(QStringLiteral("glyph names record names no glyph %1").arg(glyph));
    QBuffer &item = addItem(&TTrueTypeFontManager::RestoreGlyphNames);
    list.SaveToStream(item);
    for (int glyph : list) {
        TGlyphContainer *container = fFontContainer->Items(glyph);
        fdt::WriteUTF16BEWithLength(item, container->Name());
        container->SetName(fdt::ReadUTF16BEWithLength(aStream));
    }
    fFontContainer->FontSettingsChanged();
}

void TTrueTypeFontManager::ClearGlyphNames()
{
    UndoBeginUpdate(QStringLiteral("Clear Glyph Names"));
    endStepAfter([&] {
        fFontContainer->SaveGlyphNamesToStream(addItem(&TTrueTypeFontManager::RestoreAllGlyphNames));
        fFontContainer->ClearGlyphNames();
    });
}

void TTrueTypeFontManager::GenerateGlyphNames()
{
    UndoBeginUpdate(QStringLiteral("Generate Glyph Names"));
    endStepAfter([&] {
        fFontContainer->SaveGlyphNamesToStream(addItem(&TTrueTypeFontManager::RestoreAllGlyphNames));
        fFontContainer->AutoNameGlyphs();
    });
}

// Serves both clearing and generating. Undo and redo alike put saved names back and do not clear
// or generate again, so a redo brings back the very names that the undo replaced.
void TTrueTypeFontManager::RestoreAllGlyphNames(QIODevice &aStream)
{
    fFontContainer->SaveGlyphNamesToStream(addItem(&TTrueTypeFontManager::RestoreAllGlyphNames));
    fFontContainer->LoadGlyphNamesFromStream(aStream);
    fFontContainer->FontSettingsChanged();
}

// --- Code points ---

void TTrueTypeFontManager::DeleteCodepoints(const QList<qint32> &aCodepoints)
{
    if (aCodepoints.isEmpty())
        return;
    UndoBeginUpdate(QStringLiteral("Remove Codepoints"));
    endStepAfter([&] {
        // The pairs have to be written first, because writeCodepointPairs looks up each glyph in
        // the current encoding, where a deleted code point has none.
        writeCodepointPairs(addItem(&TTrueTypeFontManager::RestoreCodepoints), aCodepoints);
        fFontContainer->DeleteCharactersByCodepoint(aCodepoints);
    });
}

void TTrueTypeFontManager::DeleteSelectedCharacters()
{
    DeleteCodepoints(fSelectedCharacterList);
}

// Takes 4 bytes for the count and 8 for each code point: U+0041 on glyph 36 and U+0042 without a
// glyph become 2, 65, 36, 66, -1, which is 20 bytes.
void TTrueTypeFontManager::writeCodepointPairs(QIODevice &aStream, const QList<qint32> &aCodepoints) const
{
    fdt::WriteInteger(aStream, qint32(aCodepoints.size()));
    for (qint32 codepoint : aCodepoints) {
        fdt::WriteInteger(aStream, codepoint);
        fdt::WriteInteger(aStream, fFontContainer->GlyphIndexByCodepoint(codepoint));
    }
}

void TTrueTypeFontManager::RestoreCodepoints(QIODevice &aStream)
{
    const qint32 count = fdt::ReadInteger(aStream);
    // Each pair takes 8 bytes. The product is formed in 64 bits because a count of 0x20000000
    // would wrap to 0 in 32 bits and pass the test.
    if (count < 0 || qint64(count) * 8 > aStream.bytesAvailable())
        throw EStreamReadError(QStringLiteral("code point record cut short"));
    TIntegerList codepoints;
    for (qint32 i = 0; i < count; ++i) {
        const qint32 codepoint = fdt::ReadInteger(aStream);
        const qint32 glyph = fdt::ReadInteger(aStream);
        // Kept even when no glyph follows, so that DeleteCodepointsAgain works on the same full
        // list as the first deletion.
        codepoints.Add(codepoint);
        // A code point that had no glyph was not taken away.
        if (fFontContainer->ValidGlyphId(glyph))
            fFontContainer->AddCharacter(codepoint, glyph);
    }
    codepoints.SaveToStream(addItem(&TTrueTypeFontManager::DeleteCodepointsAgain));
    fFontContainer->EncodingChanged();
}

void TTrueTypeFontManager::DeleteCodepointsAgain(QIODevice &aStream)
{
    TIntegerList codepoints;
    codepoints.LoadFromStream(aStream);
    writeCodepointPairs(addItem(&TTrueTypeFontManager::RestoreCodepoints), codepoints.Values());
    fFontContainer->DeleteCharactersByCodepoint(codepoints.Values());
    fFontContainer->EncodingChanged();
}

// --- Export options ---

void TTrueTypeFontManager::ActionGlyphExportChange(int aTag)
{
    // Tags outside eoAll to eoWeb are dropped before a step is opened. The range test also guards
    // the cast to TGlyphExportOption further down.
    if (aTag < eoAll || aTag > eoWeb)
        return;
    UndoBeginUpdate(QStringLiteral("Include in Exports"));
    endStepAfter([&] {
        QBuffer &item = addItem(&TTrueTypeFontManager::RestoreExportOptions);
        fdt::WriteUInt16(item, quint16(fSelectedGlyphList->Count()));
        for (int glyph : fSelectedGlyphList->Values()) {
            fdt::WriteUInt16(item, quint16(glyph));
            fdt::WriteUInt16(item, fFontContainer->Items(glyph)->fExportOptions.Bits());
        }
        // The chosen option replaces a glyph's whole set and is not added to it, so undo depends
        // on the old bits in the record. The separate loop keeps all writing ahead of the changes.
        for (int glyph : fSelectedGlyphList->Values())
            fFontContainer->Items(glyph)->SetExportOptions(TGlyphExportOptions{TGlyphExportOption(aTag)});
    });
}

void TTrueTypeFontManager::RestoreExportOptions(QIODevice &aStream)
{
    const quint16 count = fdt::ReadUInt16(aStream);
    if (qint64(count) * 4 > aStream.bytesAvailable())
        throw EStreamReadError(QStringLiteral("export options record cut short"));
    QBuffer &item = addItem(&TTrueTypeFontManager::RestoreExportOptions);
    fdt::WriteUInt16(item, count);
    for (int i = 0; i < count; ++i) {
        const quint16 glyph = fdt::ReadUInt16(aStream);
        const quint16 options = fdt::ReadUInt16(aStream);
        if (!fFontContainer->ValidGlyphId(glyph))
            throw EStreamReadError(QStringLiteral("export options record names no glyph %1").arg(glyph));
        TGlyphContainer *container = fFontContainer->Items(glyph);
        fdt::WriteUInt16(item, glyph);
        fdt::WriteUInt16(item, container->fExportOptions.Bits());
        container->SetExportOptions(TGlyphExportOptions::FromBits(options));
    }
}

// --- Layer records ---

void TTrueTypeFontManager::ReplaceContoursInGlyph(TGlyphLayerMaster *aLayerMaster, TGlyphLayerMaster *aLayerMasterSrc,
                                                  const QString &aTitle)
{
    if (!aLayerMaster || !aLayerMasterSrc)
        return;
    UndoBeginUpdateLayer(*aLayerMaster, aTitle);
    endStepAfter([&] {
        QBuffer &item = AddLayerRecordItem();
        // The flag word announces only an outline, which tells ApplyLayerRecord what to read after
        // the header. kLayerRecordCarried is copied into the opposite record there but selects no
        // part.
        WriteHeaderWord(item, kLayerRecordOutline | kLayerRecordCarried);
        WriteHeaderGlyphLayer(item, *aLayerMaster);
        aLayerMaster->SaveOutlineToStream(item);
        aLayerMaster->Duplicate_C222(aLayerMasterSrc, false, false);
    });
}

QBuffer &TTrueTypeFontManager::AddLayerRecordItem()
{
    return addItem(&TTrueTypeFontManager::RestoreLayerRecord);
}

void TTrueTypeFontManager::RestoreLayerRecord(QIODevice &aStream)
{
    ApplyLayerRecord(aStream);
}

void TTrueTypeFontManager::ApplyLayerRecord(QIODevice &aStream)
{
    const quint16 flags = fdt::ReadUInt16(aStream);
    TGlyphLayerMaster &layer = ReadHeaderGlyphLayer(aStream);
    QBuffer &item = AddLayerRecordItem();
    // The opposite record has the same parts, so the flags are passed on as read. The parts follow
    // in a fixed order: outline, mask, element selections, point selections, control point. A part
    // added or moved here must be added or moved wherever such records are written.
    WriteHeaderWord(item, flags);
    WriteHeaderGlyphLayer(item, layer);
    if (flags & kLayerRecordOutline) {
        layer.SaveOutlineToStream(item);
        layer.LoadOutlineFromStream(aStream, kOutlineRecordVersion);
        layer.Outline()->Changed();
    }
    if (flags & kLayerRecordMask) {
        layer.SaveMaskToStream(item);
        layer.LoadMaskFromStream(aStream);
    }
    // A swap is its own opposite and stores no data, the flag being enough. The selections are
    // cleared here, ahead of the selection parts below, so that a selection held by the same
    // record survives.
    if (flags & kLayerRecordSwapMask) {
        layer.SwapWithMask();
        layer.Selection().ClearSelections();
    }
    if (flags & kLayerRecordElementSelection) {
        // The second selection is what the opposite replay restores; the
        // current one then becomes the opposite's second.
        const TElementSelection first = readElementSelection(aStream);
        if (flags & kLayerRecordSecondElementSelection)
            readElementSelection(aStream).SaveToStream(item);
        layer.Selection().ElementSelection().SaveToStream(item);
        layer.Selection().ElementSelection().Assign(first);
    }
    if (flags & kLayerRecordPointSelection) {
        // Held back in a local until the current selection has gone into the item; assigning it at
        // once would record the new selection in place of the old one.
        const TPointSelection first = readPointSelection(aStream);
        if (flags & kLayerRecordSecondPointSelection)
            readPointSelection(aStream).SaveToStream(item);
        layer.Selection().PointSelection().SaveToStream(item);
        layer.Selection().PointSelection().Assign(first);
    }
    if (flags & kLayerRecordControlPoint) {
        const TCoordinatePoint current = layer.SelectionBoundingBoxes().ControlPoint();
        fdt::WriteDouble(item, current.X);
        fdt::WriteDouble(item, current.Y);
        const double x = fdt::ReadDouble(aStream);
        const double y = fdt::ReadDouble(aStream);
        layer.SelectionBoundingBoxes().SetControlPoint({x, y});
    }
}

void TTrueTypeFontManager::RestorePerformGenericOutlineOperation(QIODevice &aStream)
{
    const qint32 count = fdt::ReadInteger(aStream);
    // Refuses a count for which fewer than 8 bytes per layer remain. This is a lower bound that
    // catches absurd counts early, not the true size, as outlines vary in length.
    if (count < 0 || qint64(count) * 8 > aStream.bytesAvailable())
        throw EStreamReadError(QStringLiteral("outline record cut short"));
    QBuffer &item = addItem(&TTrueTypeFontManager::RestorePerformGenericOutlineOperation);
    fdt::WriteInteger(item, count);
    // Layers are handled one by one: the current outline is saved immediately before the stored
    // one replaces it. The item repeats the sequence of header and outline, which makes the method
    // its own opposite.
    for (qint32 i = 0; i < count; ++i) {
        TGlyphLayerMaster &layer = ReadHeaderGlyphLayer(aStream);
        WriteHeaderGlyphLayer(item, layer);
        layer.SaveOutlineToStream(item);
        layer.LoadOutlineFromStream(aStream, kOutlineRecordVersion);
        layer.Outline()->Changed();
    }
}

// --- Master state ---

void TTrueTypeFontManager::LayerState(TGlyphLayerMaster *aLayerMaster, bool aEnable)
{
    if (!aLayerMaster || !aLayerMaster->Master())
        return;
    TFontMaster *master = aLayerMaster->Master();
    // The step does not touch the outline, so the hinting stays; the state
    // itself is recorded so that undo brings it back.
    UndoBeginUpdateGlyphMaster(*fFontContainer->Items(aLayerMaster->GlyphIndex()), master,
                               QStringLiteral("Layer State Change"));
    endStepAfter([&] {
        writeMasterState(addItem(&TTrueTypeFontManager::RestoreLayerState), *master);
        master->SetEnabled(aEnable);
        fFontContainer->FontSettingsChanged();
    });
}

// The master is stored by its place in FontMasters, not by pointer, so the record holds good only
// while the masters keep the order they had when it was written. It takes 5 bytes, 4 for the index
// and 1 for the state.
void TTrueTypeFontManager::writeMasterState(QIODevice &aStream, const TFontMaster &aMaster) const
{
    fdt::WriteInteger(aStream, fFontContainer->FontMasters().IndexOf(&aMaster));
    fdt::WriteBoolean(aStream, aMaster.Enabled());
}

void TTrueTypeFontManager::RestoreLayerState(QIODevice &aStream)
{
    const qint32 index = fdt::ReadInteger(aStream);
    // The test comes before the item is added, so a bad index changes nothing and records nothing.
    if (index < 0 || index >= fFontContainer->FontMasters().Count())
        throw EStreamReadError(QStringLiteral("layer state record names no master %1").arg(index));
    TFontMaster *master = fFontContainer->FontMasters().Items(index);
    writeMasterState(addItem(&TTrueTypeFontManager::RestoreLayerState), *master);
    master->SetEnabled(fdt::ReadBoolean(aStream));
    fFontContainer->FontSettingsChanged();
}

} // namespace vt
