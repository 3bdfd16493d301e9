// The controller's colour commands: the palette steps, palette files, the
// colour members of a glyph (adding, deleting, their palette entries and
// painting order) and a glyph's colour SVG document.
//
// Records: 16-bit fields big-endian, colours and other numbers 32-bit
// little-endian. A palette is its stream record (version 20); all palettes
// are the font's palette stream. A member selection is its element-selection
// stream form.
//
// A palette file (".cpal", big-endian): "cpal", the version (2; up to 2 is
// read), the number of entries per palette, then the font's palette stream
// of that version. Files from other programs are read into a list of their
// own and checked entry for entry before the font's palettes are touched.
#include "document/TrueTypeFontManager.h"

#include "document/ActionGlyphColor.h"
#include "document/FontContainer.h"
#include "framework/Exception.h"
#include "framework/Format.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace vt {

namespace {

// The values are stored as the first field of a RestorePaletteColor record and also index the
// captions in setPaletteColor, so the order here and the order of those captions must stay the
// same.
enum TPaletteColorKind : quint16 { pckForeground, pckBackground, pckEntry };

const QString kPaletteFilter = QStringLiteral("Palettes (*.cpal)|*.cpal");
const QByteArray kPaletteTag = QByteArrayLiteral("cpal");
constexpr quint16 kPaletteFileVersion = 2;
constexpr TAlphaColor kNewEntryColor = 0xFFFFFFFF;

// The record version of the palettes that follow a file header.
int paletteRecordVersion(int aFileVersion)
{
    // File version 2 goes with the current record version, and versions 0 and 1 with the one
    // before it. With records at version 20, a file of version 1 is read as version 19.
    return aFileVersion > 1 ? kCurrentPaletteVersion : kCurrentPaletteVersion - 1;
}

// Returns a reference into the palette, so one function serves both reading the old colour and
// writing the new one. The entry number is ignored for the foreground and background kinds, and
// any other kind is taken as an entry and range checked. The reference must not be kept across an
// insertion or deletion of colours or palettes.
TAlphaColor &paletteColor(TFontPalette &aPalette, quint16 aKind, int aEntry)
{
    if (aKind == pckForeground)
        return aPalette.fForegroundColor;
    if (aKind == pckBackground)
        return aPalette.fBackgroundColor;
    if (aEntry < 0 || aEntry >= aPalette.Count())
        RaiseArgumentOutOfRange();
    return aPalette.fColors[aEntry];
}

// Turns an index from a caller or an undo record into a palette, raising an error when it is out
// of range. The reference points into the font's list, so use it before that list changes.
TFontPalette &paletteAt(TFontContainer &aFont, int aIndex)
{
    if (!aFont.Palettes().ValidIndex(aIndex))
        RaiseArgumentOutOfRange();
    return aFont.Palettes()[size_t(aIndex)];
}

TGlyphContainer &glyphAt(TFontContainer &aFont, int aIndex)
{
    if (!aFont.ValidGlyphId(aIndex))
        RaiseArgumentOutOfRange();
    return *aFont.Items(aIndex);
}

QString glyphPrefix(int aGlyphIndex)
{
    return QStringLiteral("Glyph %1 - ").arg(aGlyphIndex);
}

// The selection's valid member indexes, ascending and each once.
TElementSelection sortedMembers(const TColorGlyphs &aMembers)
{
    // Indexes that no longer name a member are dropped here, so callers may use the result without
    // further checks. The ascending order is what lets recordDeleteColorMembers delete from the
    // end and ReinsertColorMembers insert from the front.
    TElementSelection result;
    for (int index : aMembers.ColorGlyphSelection().List())
        if (aMembers.ValidIndex(index))
            result.AddSelection(index);
    result.SortByIndex();
    return result;
}

QString folderOf(const QString &aFileName)
{
    return QFileInfo(aFileName).absolutePath();
}

} // namespace

// --- Palettes ---

void TTrueTypeFontManager::AddNewPalette()
{
    // The undo item holds just the index of the new palette, which is enough for
    // DeletePaletteAgain to remove it. The source palette is copied by value before the list
    // grows, since inserting may move the palettes that a reference would point to.
    TFontContainer &font = *fFontContainer;
    // A font without palettes has no active one to copy: it starts from the
    // palette a new font gets.
    const TFontPalette copy = font.Palettes().empty() ? DefaultFontPalette() : paletteAt(font, font.ColorPaletteIndex());
    UndoBeginUpdate(QStringLiteral("Add Palette"));
    endStepAfter([&] {
        // The size before the insertion is the index of the appended palette: with two palettes
        // the new one gets index 2, and that index also becomes the active one.
        const int index = int(font.Palettes().size());
        QBuffer &item =
            addItem(&TTrueTypeFontManager::DeletePaletteAgain);
        fdt::WriteUInt16(item, quint16(index));
        font.InsertPalette(index) = copy;
        font.SetColorPaletteIndex(index);
        font.FontSettingsChanged();
    });
}

void TTrueTypeFontManager::DeleteActivePalette()
{
    // The last remaining palette is kept: with one palette or none the command does nothing and
    // opens no undo step.
    if (fFontContainer->Palettes().size() < 2)
        return;
    UndoBeginUpdate(QStringLiteral("Delete Palette"));
    endStepAfter([&] { recordDeletePalette(fFontContainer->ColorPaletteIndex()); });
}

// Shared by the delete command and by DeletePaletteAgain, which undoes an addition or repeats a
// deletion. The caller provides the open undo step. The record is the active index, the deleted
// index and the palette itself, in the order RestoreDeletedPalette reads them.
void TTrueTypeFontManager::recordDeletePalette(int aIndex)
{
    TFontContainer &font = *fFontContainer;
    const TFontPalette &palette = paletteAt(font, aIndex);
    QBuffer &item =
        addItem(&TTrueTypeFontManager::RestoreDeletedPalette);
    fdt::WriteUInt16(item, quint16(font.ColorPaletteIndex()));
    fdt::WriteUInt16(item, quint16(aIndex));
    // The palette must be saved before the deletion, because the reference refers to the element
    // that is about to go.
    palette.SaveToStream(item);
    font.DeletePalette(aIndex);
    // Keeps the active index inside the shortened list. With three palettes and index 2 deleted,
    // last is 1 and palette 1 becomes active. The lower bound of 0 covers a list that has become
    // empty.
    const int last = int(font.Palettes().size()) - 1;
    if (font.ColorPaletteIndex() > last || aIndex > last)
        font.SetColorPaletteIndex(qMax(last, 0));
    font.FontSettingsChanged();
}

void TTrueTypeFontManager::DeletePaletteAgain(QIODevice &aStream)
{
    recordDeletePalette(fdt::ReadUInt16(aStream));
}

// Reads the record of recordDeletePalette and registers the opposite item, so undo and redo
// alternate between this method and DeletePaletteAgain. The palette is inserted before the active
// index is set, since that index may be the one that exists again just through the insertion.
void TTrueTypeFontManager::RestoreDeletedPalette(QIODevice &aStream)
{
    TFontContainer &font = *fFontContainer;
    const int active = fdt::ReadUInt16(aStream);
    const int index = fdt::ReadUInt16(aStream);
    TFontPalette palette;
    palette.LoadFromStream(aStream, kCurrentPaletteVersion);
    QBuffer &item =
        addItem(&TTrueTypeFontManager::DeletePaletteAgain);
    fdt::WriteUInt16(item, quint16(index));
    font.InsertPalette(index) = std::move(palette);
    font.SetColorPaletteIndex(active);
    font.FontSettingsChanged();
}

// Adds one entry at the end of the font's palettes and returns its index. With five entries the
// index is 5, and the count of six less one gives the same 5 after the step.
int TTrueTypeFontManager::AddNewPaletteColor()
{
    TFontContainer &font = *fFontContainer;
    UndoBeginUpdate(QStringLiteral("Add Color"));
    endStepAfter([&] {
        const int index = font.PaletteColorsCount();
        QBuffer &item = addItem(&TTrueTypeFontManager::DeletePaletteColorAgain);
        fdt::WriteUInt16(item, quint16(index));
        font.InsertPaletteColor(index, kNewEntryColor);
        font.FontSettingsChanged();
    });
    return font.PaletteColorsCount() - 1;
}

void TTrueTypeFontManager::DeletePaletteColor(int aIndex)
{
    TFontContainer &font = *fFontContainer;
    // At least one entry is kept, so a request to delete the last one is ignored before its index
    // is even checked.
    if (font.PaletteColorsCount() < 2)
        return;
    if (aIndex < 0 || aIndex >= font.PaletteColorsCount())
        RaiseArgumentOutOfRange();
    // Glyph members refer to palette entries by index, so an entry still in use is refused with a
    // message and no undo step is opened. The message names the first glyph of the list, which
    // relies on the list being filled when ColorInUse returns true.
    TGlyphContainerList users;
    if (font.ColorInUse(aIndex, users)) {
        UI().ShowError(Format(
            QStringLiteral("This color can't be removed, as it is in use by %d glyphs. First referenced glyph has index %d."),
            {int(users.size()), users.front()->GetGlyphIndex()}));
        return;
    }
    UndoBeginUpdate(QStringLiteral("Delete Color"));
    endStepAfter([&] { recordDeletePaletteColor(aIndex); });
}

void TTrueTypeFontManager::recordDeletePaletteColor(int aIndex)
{
    TFontContainer &font = *fFontContainer;
    QBuffer &item = addItem(&TTrueTypeFontManager::RestoreDeletedPaletteColor);
    fdt::WriteUInt16(item, quint16(aIndex));
    // An entry exists in each palette of the font, so one colour per palette is stored, in palette
    // order. With three palettes the record is the index followed by three colours.
    // RestoreDeletedPaletteColor walks the palettes in the same order and needs the same number of
    // them.
    for (TFontPalette &palette : font.Palettes())
        fdt::WriteColor(item, paletteColor(palette, pckEntry, aIndex));
    font.DeletePaletteColor(aIndex);
    font.FontSettingsChanged();
}

void TTrueTypeFontManager::DeletePaletteColorAgain(QIODevice &aStream)
{
    recordDeletePaletteColor(fdt::ReadUInt16(aStream));
}

void TTrueTypeFontManager::RestoreDeletedPaletteColor(QIODevice &aStream)
{
    TFontContainer &font = *fFontContainer;
    const int index = fdt::ReadUInt16(aStream);
    QBuffer &item = addItem(&TTrueTypeFontManager::DeletePaletteColorAgain);
    fdt::WriteUInt16(item, quint16(index));
    // The entry is first inserted with a filler colour, which gives every palette a slot at this
    // index. The loop then overwrites each slot with the colour stored for that palette.
    font.InsertPaletteColor(index, kNewEntryColor);
    for (TFontPalette &palette : font.Palettes())
        palette.fColors[index] = fdt::ReadColor(aStream);
    font.FontSettingsChanged();
}

void TTrueTypeFontManager::SetPaletteForegroundColor(int aPaletteIndex, TAlphaColor aColor)
{
    setPaletteColor(pckForeground, aPaletteIndex, 0, aColor);
}

void TTrueTypeFontManager::SetPaletteBackgroundColor(int aPaletteIndex, TAlphaColor aColor)
{
    setPaletteColor(pckBackground, aPaletteIndex, 0, aColor);
}

void TTrueTypeFontManager::SetPaletteColor(int aPaletteIndex, int aColorIndex, TAlphaColor aColor)
{
    setPaletteColor(pckEntry, aPaletteIndex, aColorIndex, aColor);
}

// Common path of the three public setters. The record holds the kind, the palette, the entry and
// the old colour, and the entry is 0 where the kind does not use it.
void TTrueTypeFontManager::setPaletteColor(quint16 aKind, int aPaletteIndex, int aColorIndex, TAlphaColor aColor)
{
    static const QString captions[] = {QStringLiteral("Set Foreground Color"), QStringLiteral("Set Background Color"),
                                       QStringLiteral("Set Palette Color")};
    // Checked before the step opens, so that a wrong index leaves no step.
    TAlphaColor &color = paletteColor(paletteAt(*fFontContainer, aPaletteIndex), aKind, aColorIndex);
    UndoBeginUpdate(captions[aKind]);
    endStepAfter([&] {
        QBuffer &item =
            addItem(&TTrueTypeFontManager::RestorePaletteColor);
        fdt::WriteUInt16(item, aKind);
        fdt::WriteUInt16(item, quint16(aPaletteIndex));
        fdt::WriteUInt16(item, quint16(aColorIndex));
        // The colour is a reference into the palette, so the old value has to be written to the
        // record before the assignment below replaces it.
        fdt::WriteColor(item, color);
        color = aColor;
        fFontContainer->FontSettingsChanged();
    });
}

// Swaps the stored colour with the current one and registers itself again with the same layout, so
// this one method serves both undo and redo. The whole record is read before the new item is
// written.
void TTrueTypeFontManager::RestorePaletteColor(QIODevice &aStream)
{
    const quint16 kind = fdt::ReadUInt16(aStream);
    const int palette = fdt::ReadUInt16(aStream);
    const int entry = fdt::ReadUInt16(aStream);
    const TAlphaColor stored = fdt::ReadColor(aStream);
    TAlphaColor &color = paletteColor(paletteAt(*fFontContainer, palette), kind, entry);
    QBuffer &item =
        addItem(&TTrueTypeFontManager::RestorePaletteColor);
    fdt::WriteUInt16(item, kind);
    fdt::WriteUInt16(item, quint16(palette));
    fdt::WriteUInt16(item, quint16(entry));
    fdt::WriteColor(item, color);
    color = stored;
    fFontContainer->FontSettingsChanged();
}

void TTrueTypeFontManager::LoadPalettesFromFile()
{
    TOpenFileRequest request;
    request.fTitle = QStringLiteral("Load Palettes");
    request.fFilter = kPaletteFilter;
    request.fOwned = true;
    request.fMustExist = true;
    QString fileName;
    if (!UI().OpenFile(request, fileName))
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    // The file is read into memory and parsed from there. The buffer works on this byte array
    // without owning it, so the array must outlive the buffer.
    QByteArray bytes = file.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    loadPalettes(buffer);
}

// Returns false after showing a message when the file is refused, and true once the palettes have
// been replaced. All checks come before the undo step opens, so a refused file leaves neither a
// change nor an empty step.
bool TTrueTypeFontManager::loadPalettes(QIODevice &aFile)
{
    TFontContainer &font = *fFontContainer;
    if (aFile.read(4) != kPaletteTag) {
        UI().ShowError(QStringLiteral("Unknown Palette Format."));
        return false;
    }
    const QString unsupported = QStringLiteral("Unsupported Palette Format.");
    // Four bytes are needed for the two 16-bit fields that follow the tag, the version and the
    // number of entries.
    if (fdt::StreamRemaining(aFile) < 4) {
        UI().ShowError(unsupported);
        return false;
    }
    const quint16 version = fdt::ReadUInt16(aFile);
    if (version > kPaletteFileVersion) {
        UI().ShowError(unsupported);
        return false;
    }
    const int entries = fdt::ReadUInt16(aFile);
    // Members keep their entry indexes when palettes are replaced, so the file needs at least as
    // many entries as the font has. For a font with five entries, a file with four is refused and
    // one with five or eight is accepted.
    if (entries < font.PaletteColorsCount()) {
        UI().ShowError(Format(QStringLiteral("Could not replace existing palettes. Please ensure the existing number "
                                             "of color entries (%d) does not exceed the number of entries from file "
                                             "(%d)."),
                              {font.PaletteColorsCount(), entries}));
        return false;
    }
    // Another program's file is taken only whole: at least one palette,
    // every palette with the entries the header promises, and no record
    // running past the end. The font's palettes stay as they are otherwise.
    TPalettesList palettes;
    try {
        palettes.LoadFromStream(aFile, paletteRecordVersion(version));
    } catch (const Exception &) {
        // A failed read may leave some palettes in the list. Emptying it lets the check below
        // reject this case together with a file that holds no palettes.
        palettes.clear();
    }
    // The test for an empty list is needed on its own, because all_of is true for an empty range.
    const bool whole = !palettes.empty() && std::all_of(palettes.begin(), palettes.end(), [&](const TFontPalette &p) {
        return p.Count() == entries;
    });
    if (!whole) {
        UI().ShowError(unsupported);
        return false;
    }
    UndoBeginUpdate(QStringLiteral("Load Palettes"));
    endStepAfter([&] {
        QBuffer &item =
            addItem(&TTrueTypeFontManager::RestorePalettes);
        // The font's palettes are saved before the move replaces them, as this record is what
        // RestorePalettes brings back.
        font.SavePalettesToStream(item);
        font.Palettes() = std::move(palettes);
        font.ResetPaletteSelection();
        font.FontSettingsChanged();
    });
    return true;
}

// Exchanges the font's whole palette list with the stored one. The current list is written to a
// new item of the same kind before loading replaces it, so undo and redo both run through here.
void TTrueTypeFontManager::RestorePalettes(QIODevice &aStream)
{
    QBuffer &item =
        addItem(&TTrueTypeFontManager::RestorePalettes);
    fFontContainer->SavePalettesToStream(item);
    fFontContainer->LoadPalettesFromStream(aStream, kPaletteFileVersion);
    fFontContainer->FontSettingsChanged();
}

void TTrueTypeFontManager::SavePalettesToFile()
{
    TSaveFileRequest request;
    request.fTitle = QStringLiteral("Save Palettes");
    request.fFilter = kPaletteFilter;
    request.fDefaultExt = QStringLiteral(".cpal");
    request.fOwned = true;
    QString fileName;
    if (!UI().SaveFile(request, fileName))
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    // Tag, version and entry count are written in the order loadPalettes reads them, with the
    // palette stream directly behind.
    file.write(kPaletteTag);
    fdt::WriteUInt16(file, kPaletteFileVersion);
    fdt::WriteUInt16(file, quint16(fFontContainer->PaletteColorsCount()));
    fFontContainer->SavePalettesToStream(file);
}

// --- Colour members ---

void TTrueTypeFontManager::ApplyColorPaletteIndex(int aGlyphIndex, int aMemberIndex, int aPaletteIndex)
{
    TGlyphContainer &glyph = glyphAt(*fFontContainer, aGlyphIndex);
    if (!glyph.ColorGlyphs().ValidIndex(aMemberIndex))
        RaiseArgumentOutOfRange();
    // Callers pass -1 for the foreground colour, which is translated to the font's own marker
    // before the validity check. Other values are taken as entry numbers.
    const qint32 entry = aPaletteIndex == -1 ? kForegroundPaletteEntry : aPaletteIndex;
    if (!fFontContainer->ValidPaletteId(entry))
        RaiseArgumentOutOfRange();
    UndoBeginUpdate(QStringLiteral("Set Palette Index"));
    endStepAfter([&] {
        // The record is the glyph, a selection and one entry per selected member. This command
        // stores a selection of one, but the layout lets RestoreColorMembersPaletteIndex handle
        // several.
        QBuffer &item = addItem(&TTrueTypeFontManager::RestoreColorMembersPaletteIndex);
        fdt::WriteUInt16(item, quint16(aGlyphIndex));
        TElementSelection members;
        members.AddSelection(aMemberIndex);
        members.SaveToStream(item);
        fdt::WriteUInt16(item, quint16(glyph.ColorGlyphs().Items(aMemberIndex).fPaletteEntryIndex));
        glyph.EditColorGlyphs().SetPaletteEntryIndex(aMemberIndex, entry);
    });
}

void TTrueTypeFontManager::RestoreColorMembersPaletteIndex(QIODevice &aStream)
{
    const int glyphIndex = fdt::ReadUInt16(aStream);
    TGlyphContainer &glyph = glyphAt(*fFontContainer, glyphIndex);
    TElementSelection members;
    members.LoadFromStream(aStream);
    QBuffer &item = addItem(&TTrueTypeFontManager::RestoreColorMembersPaletteIndex);
    fdt::WriteUInt16(item, quint16(glyphIndex));
    members.SaveToStream(item);
    // The current entries are all written to the new item before the second loop overwrites them.
    // Both loops follow the order of the selection, which is also the order of the values in the
    // stream.
    for (int member : members.List())
        fdt::WriteUInt16(item, quint16(glyph.ColorGlyphs().Items(member).fPaletteEntryIndex));
    for (int member : members.List())
        glyph.EditColorGlyphs().SetPaletteEntryIndex(member, fdt::ReadUInt16(aStream));
}

void TTrueTypeFontManager::AddColorGlyphMembers(int aGlyphIndex, const QList<int> &aGlyphs, const QString &aCaption)
{
    TGlyphContainer &glyph = glyphAt(*fFontContainer, aGlyphIndex);
    if (aGlyphs.isEmpty())
        return;
    // The result is not used: the call raises an error for a bad index before the step opens, so
    // no part of the list is added when one glyph is invalid.
    for (int member : aGlyphs)
        glyphAt(*fFontContainer, member);
    UndoBeginUpdate(glyphPrefix(aGlyphIndex) + aCaption);
    endStepAfter([&] {
        TElementSelection added;
        for (int member : aGlyphs) {
            // The count before each addition is the index the new member will get. A glyph with
            // two members that receives three more records indexes 2, 3 and 4, which undo then
            // removes.
            added.AddSelection(glyph.ColorGlyphs().Count());
            glyph.EditColorGlyphs().Add(fFontContainer->Items(member), fFontContainer->GetBestColorIndex(member));
        }
        QBuffer &item = addItem(&TTrueTypeFontManager::RemoveAddedColorMembers);
        fdt::WriteUInt16(item, quint16(aGlyphIndex));
        added.SaveToStream(item);
        glyph.ColorGlyphSelection().Assign(added);
    });
}

void TTrueTypeFontManager::RemoveAddedColorMembers(QIODevice &aStream)
{
    TGlyphContainer &glyph = glyphAt(*fFontContainer, fdt::ReadUInt16(aStream));
    TElementSelection members;
    members.LoadFromStream(aStream);
    // recordDeleteColorMembers works on the glyph's selection, so the recorded members are
    // selected first. This replaces whatever was selected at the time of the undo.
    glyph.ColorGlyphSelection().Assign(members);
    recordDeleteColorMembers(glyph);
}

void TTrueTypeFontManager::DeleteSelectedColorGlyphs(int aGlyphIndex)
{
    TGlyphContainer &glyph = glyphAt(*fFontContainer, aGlyphIndex);
    // The filtered selection is tested, not the raw one, so a selection made up of outdated
    // indexes opens no undo step.
    if (sortedMembers(glyph.ColorGlyphs()).IsEmpty())
        return;
    UndoBeginUpdate(glyphPrefix(aGlyphIndex) + QStringLiteral("Delete Color Glyph Members"));
    endStepAfter([&] { recordDeleteColorMembers(glyph); });
}

// Deletes the selected members and records what ReinsertColorMembers needs: the glyph, the member
// indexes, then a pair of glyph index and palette entry for each member. Members are stored by
// glyph index and not by pointer. The caller provides the open undo step.
void TTrueTypeFontManager::recordDeleteColorMembers(TGlyphContainer &aGlyph)
{
    TColorGlyphs &members = aGlyph.EditColorGlyphs();
    const TElementSelection selected = sortedMembers(members);
    QBuffer &item =
        addItem(&TTrueTypeFontManager::ReinsertColorMembers);
    fdt::WriteUInt16(item, quint16(aGlyph.GetGlyphIndex()));
    selected.SaveToStream(item);
    for (int index : selected.List()) {
        fdt::WriteUInt16(item, quint16(members.Items(index).fGlyph->GetGlyphIndex()));
        fdt::WriteUInt16(item, quint16(members.Items(index).fPaletteEntryIndex));
    }
    // Deleting from the highest index down keeps the lower ones valid. For members 1 and 3,
    // removing 1 first would shift member 3 to index 2 and the wrong one would go.
    for (int i = selected.Count() - 1; i >= 0; --i)
        members.Delete(selected.Items(i));
    members.ColorGlyphSelection().Clear();
}

void TTrueTypeFontManager::ReinsertColorMembers(QIODevice &aStream)
{
    const int glyphIndex = fdt::ReadUInt16(aStream);
    TGlyphContainer &glyph = glyphAt(*fFontContainer, glyphIndex);
    TElementSelection members;
    members.LoadFromStream(aStream);
    QBuffer &item = addItem(&TTrueTypeFontManager::RemoveAddedColorMembers);
    fdt::WriteUInt16(item, quint16(glyphIndex));
    members.SaveToStream(item);
    glyph.ColorGlyphSelection().Assign(members);
    // Inserting in ascending order puts each member back at its recorded index. With 1 and 3
    // removed from five members, 1 goes in first, and after that index 3 is the right place again.
    // The pairs are read in the same order as they were written.
    for (int index : members.List()) {
        TGlyphContainer &member = glyphAt(*fFontContainer, fdt::ReadUInt16(aStream));
        const qint32 entry = fdt::ReadUInt16(aStream);
        glyph.EditColorGlyphs().Insert(index, &member, entry);
    }
}

void TTrueTypeFontManager::ColorGlyphOrder(int aGlyphIndex, TOrderAction aOrderAction)
{
    TGlyphContainer &glyph = glyphAt(*fFontContainer, aGlyphIndex);
    TColorGlyphs &members = glyph.EditColorGlyphs();
    const TElementSelection &selection = members.ColorGlyphSelection();
    // Works on exactly one valid member; with none or several selected the command does nothing.
    if (selection.Count() != 1 || !members.ValidIndex(selection.Items(0)))
        return;
    // The position is copied because the selection is a reference to the live one, which is
    // cleared further down.
    const int from = selection.Items(0);
    const int last = members.Count() - 1;
    int to = 0;
    QString caption;
    switch (aOrderAction) {
    // A higher index is nearer the front, so the last member is the front one and index 0 the
    // back.
    case oaBringToFront: to = last; caption = QStringLiteral("Bring To Front"); break;
    case oaSendToBack: to = 0; caption = QStringLiteral("Send To Back"); break;
    case oaBringForward: to = from + 1; caption = QStringLiteral("Bring Forward"); break;
    case oaSendBackward: to = from - 1; caption = QStringLiteral("Send Backward"); break;
    case oaUp:
    case oaDown: return;
    }
    // Stops a step beyond either end. With four members, bringing index 3 forward gives 4, which
    // is above the last index 3, so nothing happens and no step is opened.
    if (to < 0 || to > last)
        return;
    UndoBeginUpdate(glyphPrefix(aGlyphIndex) + caption);
    endStepAfter([&] {
        QBuffer &item =
            addItem(&TTrueTypeFontManager::RestoreColorGlyphOrder);
        fdt::WriteUInt16(item, quint16(aGlyphIndex));
        // The record tells the undo where the member is now and where it has to go, hence the
        // target before the source. A move from 0 to 3 is stored as 3, 0.
        fdt::WriteUInt16(item, quint16(to));
        fdt::WriteUInt16(item, quint16(from));
        members.ChangeGlyphOrder(from, to);
        members.ColorGlyphSelection().Clear();
        members.ColorGlyphSelection().AddSelection(to);
    });
}

void TTrueTypeFontManager::RestoreColorGlyphOrder(QIODevice &aStream)
{
    const int glyphIndex = fdt::ReadUInt16(aStream);
    const int moved = fdt::ReadUInt16(aStream);
    const int back = fdt::ReadUInt16(aStream);
    TColorGlyphs &members = glyphAt(*fFontContainer, glyphIndex).EditColorGlyphs();
    QBuffer &item =
        addItem(&TTrueTypeFontManager::RestoreColorGlyphOrder);
    fdt::WriteUInt16(item, quint16(glyphIndex));
    // The two positions are written swapped, which makes this record the reverse of the one just
    // read. After undoing 3, 0 the new record is 0, 3, and the same method performs the redo.
    fdt::WriteUInt16(item, quint16(back));
    fdt::WriteUInt16(item, quint16(moved));
    members.ChangeGlyphOrder(moved, back);
    members.ColorGlyphSelection().Clear();
    members.ColorGlyphSelection().AddSelection(back);
}

void TTrueTypeFontManager::ShowAddColorGlyphMember(TBaseLayerInstance &aLayerInstance, int aGlyphIndex)
{
    QList<int> glyphs;
    // A cancelled dialog and an empty choice both end here without an undo step.
    if (!UI().SelectColorGlyphMembers(*fFontContainer, aLayerInstance, glyphs) || glyphs.isEmpty())
        return;
    AddColorGlyphMembers(aGlyphIndex, glyphs, QStringLiteral("Add Color Glyph Members"));
}

// --- Colour SVG documents ---

void TTrueTypeFontManager::ColorSVGLoadFromFile(int aGlyphIndex)
{
    TOpenFileRequest request;
    request.fFilter = QStringLiteral("All Files (*.*)|*.*|All SVG Files|*.svg|Scalable Vector Graphic|*.svg");
    request.fFilterIndex = 2;
    request.fInitialDir = UI().Settings().OpenDialogInitialDirImportImage;
    request.fOwned = true;
    request.fMustExist = true;
    QString fileName;
    if (!UI().OpenFile(request, fileName))
        return;
    // The folder is remembered as soon as a file is chosen, before it is opened, and
    // ColorSVGSaveToFile starts from the same setting.
    UI().Settings().OpenDialogInitialDirImportImage = folderOf(fileName);
    ColorSVGLoadFromFilePerform(aGlyphIndex, fileName);
}

void TTrueTypeFontManager::ColorSVGLoadFromFilePerform(int aGlyphIndex, const QString &aFileName)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(aFileName, file.errorString()));
    ApplyColorSVGFromStream(QStringLiteral("Import SVG"), aGlyphIndex, file);
}

void TTrueTypeFontManager::ColorSVGLoadFromStream(int aGlyphIndex, QIODevice &aStream)
{
    ApplyColorSVGFromStream(QStringLiteral("Edit SVG"), aGlyphIndex, aStream);
}

// Common end of file import and editing. The document is applied by an action that runs on the
// glyph selection, so the glyph is made the sole selected one first, and the user's earlier
// selection is not put back here.
void TTrueTypeFontManager::ApplyColorSVGFromStream(const QString &aCaption, int aGlyphIndex, QIODevice &aStream)
{
    // Called for its check alone: a bad index raises an error before the current selection is
    // cleared.
    glyphAt(*fFontContainer, aGlyphIndex);
    fSelectedGlyphList->Clear();
    fSelectedGlyphList->SetSelected(aGlyphIndex, true);
    std::unique_ptr<TActionBase> action = CreateAction(atGlyphColorSVGFromStream, stGlyphs);
    // The cast is unchecked and relies on CreateAction returning this class for
    // atGlyphColorSVGFromStream. The two must be changed together.
    auto &svg = static_cast<TActionGlyphColorSVGFromStream &>(*action);
    // Takes everything from the stream's current position to its end, so a caller must position
    // the stream at the start of the document.
    svg.SetStream(aStream.readAll());
    svg.SetName(aCaption);
    PerformSelectionAction(svg);
}

void TTrueTypeFontManager::ColorSVGSaveToFile(int aGlyphIndex)
{
    const TGlyphContainer &glyph = glyphAt(*fFontContainer, aGlyphIndex);
    TSaveFileRequest request;
    request.fTitle = QStringLiteral("Save Color SVG");
    request.fFilter = QStringLiteral("Scalable Vector Graphic|*.svg");
    request.fInitialDir = UI().Settings().OpenDialogInitialDirImportImage;
    request.fFileName = glyph.Name();
    request.fDefaultExt = QStringLiteral(".svg");
    request.fOwned = true;
    QString fileName;
    if (!UI().SaveFile(request, fileName))
        return;
    UI().Settings().OpenDialogInitialDirImportImage = folderOf(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    file.write(glyph.ColorSVGDocument());
}

} // namespace vt
