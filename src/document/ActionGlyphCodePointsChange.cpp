/*
 * Changes which code points map to a glyph, through the font's character table. PerformGlyph
 * records the glyph's code points and the owners of those to be deleted, then edits the table.
 * Undo and redo share replay, which reads a record, writes its counterpart and differs by
 * direction just in how it treats the recorded owners. Both record writers start with two
 * placeholder offsets that writeOffsets fills in once the positions are known.
 */
#include "document/ActionGlyphCodePointsChange.h"

#include "document/ActionFields.h"
#include "document/FontContainer.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <utility>

namespace vt {

namespace {

using TCodePointOwners = QList<std::pair<qint32, qint32>>;

// Decimal or 0x-prefixed code points, comma-separated.
void bindCodePoints(TActionFields &aFields, const QString &aName, TCharacterSelection &aList)
{
    aFields.Add(aName, [&aList, aName](const QString &aText) {
        aList.Clear();
        for (const QString &word : TActionFields::SplitList(aText)) {
            bool ok = false;
            // Base 0 takes the radix from the prefix, so "0x41" and "65" both give 65, and a plain
            // leading zero means octal.
            const int value = word.toInt(&ok, 0);
            if (!ok || value < 0)
                TActionFields::RaiseInvalid(aName, aText);
            aList.Add(value);
        }
    });
}

[[noreturn]] void raiseRecordError()
{
    throw EStreamReadError(QStringLiteral("Stream read error"));
}

void writeOffsets(QIODevice &aStream, qint64 aStart, qint32 aOffsetA, qint32 aOffsetB)
{
    // The end position is restored after patching, so that later writes continue behind the record
    // instead of over its contents. The stream must therefore be seekable.
    const qint64 end = aStream.pos();
    aStream.seek(aStart);
    fdt::WriteInteger(aStream, aOffsetA);
    fdt::WriteInteger(aStream, aOffsetB);
    aStream.seek(end);
}

// Placeholders and the glyph's code points; then the glyph has none.
qint64 writeAndClear(TFontContainer &aFont, TGlyphContainer &aGlyph, QIODevice &aStream)
{
    const qint64 start = aStream.pos();
    // Two 32-bit placeholders take 8 bytes, which is why replay passes 8 as the first offset.
    fdt::WriteInteger(aStream, 0);
    fdt::WriteInteger(aStream, 0);
    aGlyph.fCodepoints.SaveToStream(aStream);
    // A copy: deleting a character takes it out of the glyph's list.
    const QList<qint32> own = aGlyph.fCodepoints.Values();
    aFont.DeleteCharactersByCodepoint(own);
    return start;
}

// The code point maps to the glyph afterwards, whoever had it before.
void giveCodePoint(TFontContainer &aFont, qint32 aCodePoint, int aGlyphIndex)
{
    if (TCharacterContainer *entry = aFont.CharacterByCodepoint(aCodePoint)) {
        // Nothing to do when the mapping is already right, so a code point listed twice is added
        // once. An entry of another glyph is removed first, so the code point doesn't end up with
        // two.
        if (entry->Glyph()->GetGlyphIndex() == aGlyphIndex)
            return;
        aFont.RemoveCharacter(entry);
    }
    aFont.AddCharacter(aCodePoint, aGlyphIndex);
}

void notify(TFontContainer &aFont, TGlyphContainer &aGlyph)
{
    // Called once the table edits for the glyph are done, so listeners don't see a half-changed
    // encoding.
    aGlyph.ChangeStates({gsPropertyChanged}, {});
    aFont.EncodingChanged();
}

} // namespace

void TActionGlyphCodePointsChange::DescribeFields(TActionFields &aFields)
{
    bindCodePoints(aFields, QStringLiteral("fCodePointsAdd"), fCodePointsAdd);
    bindCodePoints(aFields, QStringLiteral("fCodePointsDelete"), fCodePointsDelete);
}

bool TActionGlyphCodePointsChange::PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream)
{
    const qint64 start = aStream.pos();
    fdt::WriteInteger(aStream, 0);
    fdt::WriteInteger(aStream, 0);
    const qint32 offsetA = qint32(aStream.pos() - start);
    aGlyph.fCodepoints.SaveToStream(aStream);
    const qint32 offsetB = qint32(aStream.pos() - start);
    fdt::WriteInteger(aStream, fCodePointsDelete.Count());
    for (int codePoint : fCodePointsDelete) {
        fdt::WriteInteger(aStream, codePoint);
        // Owners are looked up before the deletions below; afterwards the lookup could no longer
        // find them.
        fdt::WriteInteger(aStream, fFontContainer->GlyphIndexByCodepoint(codePoint));
    }
    writeOffsets(aStream, start, offsetA, offsetB);
    fFontContainer->DeleteCharactersByCodepoint(fCodePointsDelete.Values());
    // Read after the first deletion, which may already have taken some code points from this
    // glyph. The glyph is emptied before the additions, so it ends up with fCodePointsAdd alone.
    const QList<qint32> own = aGlyph.fCodepoints.Values();
    fFontContainer->DeleteCharactersByCodepoint(own);
    for (int codePoint : fCodePointsAdd)
        giveCodePoint(*fFontContainer, codePoint, aGlyph.GetGlyphIndex());
    notify(*fFontContainer, aGlyph);
    return true;
}

void TActionGlyphCodePointsChange::replay(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut, bool aUndo)
{
    const qint64 inStart = aIn.pos();
    const qint32 offsetA = fdt::ReadInteger(aIn);
    const qint32 offsetB = fdt::ReadInteger(aIn);
    const qint64 size = aIn.size() - inStart;
    // The offsets themselves fill the first 8 bytes, so the list can't start earlier, and the
    // owner table can't start before the list or beyond the stream's end.
    if (offsetA < 8 || offsetB < offsetA || offsetB > size)
        raiseRecordError();
    TCharacterSelection before;
    aIn.seek(inStart + offsetA);
    before.LoadFromStream(aIn);
    aIn.seek(inStart + offsetB);
    const qint32 count = fdt::ReadInteger(aIn);
    // A pair takes 8 bytes, so 20 remaining bytes allow at most 2 pairs. This keeps a damaged
    // count from driving the loop.
    if (count < 0 || count > fdt::StreamRemaining(aIn) / 8)
        raiseRecordError();
    TCodePointOwners owners;
    for (qint32 i = 0; i < count; ++i) {
        const qint32 codePoint = fdt::ReadInteger(aIn);
        const qint32 glyph = fdt::ReadInteger(aIn);
        // Reading and checking finish before writeAndClear, so a record rejected here leaves the
        // font untouched.
        if (glyph != -1 && !fFontContainer->ValidGlyphId(glyph))
            raiseRecordError();
        owners.append({codePoint, glyph});
    }

    // Writes the glyph's present code points for the opposite direction and unmaps them, making
    // room for the stored ones.
    const qint64 outStart = writeAndClear(*fFontContainer, aGlyph, aOut);
    const qint32 outB = qint32(aOut.pos() - outStart);
    fdt::WriteInteger(aOut, count);
    for (const auto &[codePoint, glyph] : owners) {
        fdt::WriteInteger(aOut, codePoint);
        fdt::WriteInteger(aOut, glyph);
        // Redo takes the code point from whichever glyph has it now; undo returns it to its
        // recorded owner, and an owner of -1 leaves it unmapped. The pairs are copied unchanged,
        // so the next undo finds the same owners.
        if (!aUndo) {
            if (TCharacterContainer *entry = fFontContainer->CharacterByCodepoint(codePoint))
                fFontContainer->RemoveCharacter(entry);
        } else if (glyph >= 0) {
            giveCodePoint(*fFontContainer, codePoint, glyph);
        }
    }
    // On undo these are the code points from before the change, on redo those that undo found on
    // the glyph.
    for (int codePoint : before)
        giveCodePoint(*fFontContainer, codePoint, aGlyph.GetGlyphIndex());
    notify(*fFontContainer, aGlyph);
    writeOffsets(aOut, outStart, 8, outB);
}

void TActionGlyphCodePointsChange::UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut)
{
    replay(aGlyph, aIn, aOut, true);
}

void TActionGlyphCodePointsChange::RedoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut)
{
    replay(aGlyph, aIn, aOut, false);
}

} // namespace vt
