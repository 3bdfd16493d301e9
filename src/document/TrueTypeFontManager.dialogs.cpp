// The controller's dialogs and reports: what each dialog is given, the undo
// steps its result becomes ("Delete Tables", "Change Tags", "Unicode
// Variation Sequences") with their replays, the font test window and the
// validation wizard.
//
// Records (little-endian): a deleted table is its 4-byte tag, a 32-bit byte
// count and the bytes; its opposite is the tag alone. Tag settings and
// variation sequences are their own stream forms.
#include "document/TrueTypeFontManager.h"

#include "document/FontContainer.h"
#include "document/UniVarSequences.h"
#include "framework/utils.streams.h"
#include "model/variations/FontMasters.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/TagSettings.h"

#include <QBuffer>

namespace vt {

namespace {

// Reads the four raw bytes that writeTag produced. A shorter read throws, so a truncated record
// can't yield a tag made from fewer bytes.
TTag readTag(QIODevice &aStream)
{
    const QByteArray bytes = aStream.read(4);
    if (bytes.size() != 4)
        throw EStreamReadError(QStringLiteral("table tag cut short"));
    return TTag::FromBytes(bytes.constData(), 4);
}

// Keeps the tag field at the fixed width that readTag expects, since no length is stored for it.
void writeTag(QIODevice &aStream, const TTag &aTag)
{
    // Pads with spaces and, through the last argument, also cuts: a three-byte "cvt" goes out as
    // "cvt " and a longer text would lose everything after its fourth byte.
    QByteArray bytes = aTag.Bytes().leftJustified(4, ' ', true);
    aStream.write(bytes);
}

// The index of the first unknown table with that tag, -1 when none.
int unknownTableIndex(const TUnknownTables &aTables, const TTag &aTag)
{
    for (size_t i = 0; i < aTables.size(); ++i)
        if (aTables[i].fTag.Bytes() == aTag.Bytes())
            return int(i);
    return -1;
}

} // namespace

// Returns -1 when the dialog is cancelled, otherwise the glyph index the dialog put in its result.
// Table deletions are carried out before that index is handed back.
int TTrueTypeFontManager::ShowProperties()
{
    TFontPropertiesResult result;
    if (!UI().ShowFontProperties(*fFontContainer, fFileName, result))
        return -1;
    // Full copies of the doomed tables are gathered before anything is removed, so the bytes
    // needed for undo don't depend on the list that the loop below shrinks. A tag with no matching
    // table is dropped here, and if none match no undo step is opened.
    QList<TKeptTable> deleted;
    for (const TTag &tag : result.fDeletedTableTags) {
        const int index = unknownTableIndex(fFontContainer->UnknownTables(), tag);
        if (index >= 0)
            deleted << fFontContainer->UnknownTables()[size_t(index)];
    }
    if (!deleted.isEmpty()) {
        UndoBeginUpdate(QStringLiteral("Delete Tables"));
        try {
            for (const TKeptTable &table : deleted) {
                recordDeletedTable(table);
                // The index is looked up afresh because each removal shifts the later tables: with
                // A, B, C in the list, deleting A moves C from index 2 to 1.
                fFontContainer->UnknownTables().RemoveAt(size_t(unknownTableIndex(fFontContainer->UnknownTables(), table.fTag)));
            }
            // Sent once after the loop, so listeners see the list with all the deletions done
            // rather than one notice per table.
            fFontContainer->FontSettingsChanged();
        } catch (...) {
            // The undo group has to be closed on this path too, or later edits would fall into a
            // group that is still open. The exception then goes on to the caller.
            UndoEndUpdate();
            throw;
        }
        UndoEndUpdate();
    }
    return result.fSelectGlyphIndex;
}

// Shared by the first deletion and by its redo. The fields must be written in the order
// ReAddUnknownTable reads them: tag, byte count, bytes. Call it while aTable is still valid, which
// means before the table leaves the list if the reference points into it.
void TTrueTypeFontManager::recordDeletedTable(const TKeptTable &aTable)
{
    QBuffer &item = fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem *, QBuffer &aStream) { ReAddUnknownTable(aStream); });
    writeTag(item, aTable.fTag);
    fdt::WriteInt32(item, qint32(aTable.fData.size()));
    item.write(aTable.fData);
}

// Replays a deletion backwards: it registers the opposite item, which needs only the tag, and then
// rebuilds the table from the record.
void TTrueTypeFontManager::ReAddUnknownTable(QIODevice &aStream)
{
    const TTag tag = readTag(aStream);
    QBuffer &item =
        fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem *, QBuffer &aOpposite) { DeleteUnknownTableAgain(aOpposite); });
    writeTag(item, tag);
    const qint32 size = fdt::ReadInt32(aStream);
    // The count is checked before it is used for reading. A count of 12 with 8 bytes left throws
    // instead of adding a table with part of its data.
    if (size < 0 || size > aStream.bytesAvailable())
        throw EStreamReadError(QStringLiteral("table bytes cut short"));
    // The table is appended, not put back at its former index. The record holds no index, and the
    // lookups here go by tag.
    fFontContainer->UnknownTables().push_back({tag, aStream.read(size)});
    fFontContainer->FontSettingsChanged();
}

// Redo of a deletion. It takes the bytes from the font as it is now, so its own undo restores the
// table as it was just before this replay.
void TTrueTypeFontManager::DeleteUnknownTableAgain(QIODevice &aStream)
{
    const TTag tag = readTag(aStream);
    const int index = unknownTableIndex(fFontContainer->UnknownTables(), tag);
    // With no such table there is nothing to remove, so no opposite item is added either.
    if (index < 0)
        return;
    // Must come before RemoveAt, because the argument refers to the list element itself.
    recordDeletedTable(fFontContainer->UnknownTables()[size_t(index)]);
    fFontContainer->UnknownTables().RemoveAt(size_t(index));
    fFontContainer->FontSettingsChanged();
}

void TTrueTypeFontManager::ShowTagsForm()
{
    TTagSettings tags;
    // The dialog edits a copy, so cancelling leaves the font's settings untouched and records
    // nothing.
    tags.Assign(fFontContainer->Tags());
    if (!UI().EditTags(tags))
        return;
    UndoBeginUpdate(QStringLiteral("Change Tags"));
    QBuffer &item = fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem *, QBuffer &aStream) { RestoreTagSettings(aStream); });
    // The old settings have to be in the undo item before Assign overwrites them.
    fFontContainer->Tags().SaveToStream(item);
    fFontContainer->Tags().Assign(tags);
    fFontContainer->FontOptionsChanged();
    UndoEndUpdate();
}

// Serves undo and redo alike by swapping: the current settings go into the opposite item first,
// then the recorded ones are loaded. Loading first would store the restored state as its own
// opposite.
void TTrueTypeFontManager::RestoreTagSettings(QIODevice &aStream)
{
    QBuffer &item = fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem *, QBuffer &aOpposite) { RestoreTagSettings(aOpposite); });
    fFontContainer->Tags().SaveToStream(item);
    fFontContainer->Tags().LoadFromStream(aStream);
    fFontContainer->FontOptionsChanged();
}

void TTrueTypeFontManager::ShowUVS()
{
    TUniVarSequences sequences(fFontContainer.get());
    sequences.Assign(fFontContainer->UniVarSequences());
    // Only the working copy is sorted; the font's own list keeps its order unless the result is
    // accepted and differs.
    sequences.SortByBase();
    if (!UI().EditUVS(*fFontContainer, sequences))
        return;
    // Confirming the dialog with a result equal to the font's sequences leaves no entry in the
    // undo history.
    if (sequences.EqualsBinary(fFontContainer->UniVarSequences()))
        return;
    UndoBeginUpdate(QStringLiteral("Unicode Variation Sequences"));
    QBuffer &item = fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem *, QBuffer &aStream) { RestoreUVS(aStream); });
    fFontContainer->UniVarSequences().SaveToStream(item);
    fFontContainer->UniVarSequences().Assign(sequences);
    fFontContainer->EncodingChanged();
    UndoEndUpdate();
}

// The same swap as for tags, with the current sequences saved before the recorded ones replace
// them. EncodingChanged follows here just as after the original edit.
void TTrueTypeFontManager::RestoreUVS(QIODevice &aStream)
{
    QBuffer &item = fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem *, QBuffer &aOpposite) { RestoreUVS(aOpposite); });
    fFontContainer->UniVarSequences().SaveToStream(item);
    fFontContainer->LoadUVSFromStream(aStream);
    fFontContainer->EncodingChanged();
}

void TTrueTypeFontManager::ShowFontTestForm(const QString &aCaption, const QString &aFontName, bool aColorWarning)
{
    UI().ShowFontTest(aCaption, aFontName, aColorWarning);
}

void TTrueTypeFontManager::ShowProblemReport()
{
    UI().ShowValidationWizard(*this, fFileName);
}

} // namespace vt
