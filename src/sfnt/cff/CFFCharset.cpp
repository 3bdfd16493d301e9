/*
 * Reads and writes the per-glyph tables of a font entry, glyph names and Font DICT numbers, both
 * held as lists indexed by glyph. Loading replaces what was held and takes the glyph count from
 * the entry, so the CharStrings must be loaded first. Outside CID-keyed fonts, names come from the
 * parent font by SID.
 */
#include "sfnt/cff/CFFCharset.h"

#include "sfnt/cff/CFFFont.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.names.h"

namespace vt {

QString TCFFCharset::GetGlyphName(int aGlyph) const
{
    return aGlyph >= 0 && aGlyph < fGlyphNames.size() ? fGlyphNames[aGlyph] : QString();
}

void TCFFCharset::SetGlyphName(int aGlyph, const QString &aName)
{
    // Skipped glyphs get empty names, so that a name's position stays its glyph number.
    while (fGlyphNames.size() <= aGlyph)
        fGlyphNames.append(QString());
    fGlyphNames[aGlyph] = aName;
}

void TCFFCharset::LoadFromStream(TByteReader &aReader)
{
    Clear();
    // The table leaves out glyph 0, so its name is put in here and reading starts at glyph 1.
    fGlyphNames.append(QStringLiteral(".notdef"));
    const int glyphCount = fEntry->GlyphCount();
    const bool cid = fEntry->fIsCID;
    const auto nameOf = [this, cid](int aSID) {
        return cid ? QStringLiteral("cid%1").arg(aSID) : fParent->GetStringBySID(aSID);
    };
    const int format = aReader.ReadUInt8();
    if (format == 0) {
        for (int i = 1; i < glyphCount && !aReader.AtEnd(); ++i)
            fGlyphNames.append(nameOf(aReader.ReadUInt16()));
        return;
    }
    if (format != 1 && format != 2)
        return;
    // Ranges may name more glyphs than the font holds; the extra names stay.
    while (fGlyphNames.size() < glyphCount && aReader.CanRead(format == 1 ? 3 : 4)) {
        const int first = aReader.ReadUInt16();
        // The count excludes the first glyph: first 100 with left 2 covers 100, 101 and 102.
        const int left = format == 1 ? aReader.ReadUInt8() : aReader.ReadUInt16();
        for (int k = 0; k <= left; ++k)
            fGlyphNames.append(nameOf(first + k));
    }
}

void TCFFCharset::SaveToStream(TByteWriter &aWriter)
{
    aWriter.WriteUInt8(0);
    for (int i = 1; i < fGlyphNames.size(); ++i)
        aWriter.WriteUInt16(quint16(fParent->SetStringBySID(ToValidPostScriptName(fGlyphNames[i]))));
}

int TCFFFDSelect::GetItem(int aGlyph) const
{
    return aGlyph >= 0 && aGlyph < int(fEntries.size()) ? fEntries[std::size_t(aGlyph)] : -1;
}

void TCFFFDSelect::LoadFromStream(TByteReader &aReader)
{
    Clear();
    const int glyphCount = fEntry->GlyphCount();
    const int format = aReader.ReadUInt8();
    if (format == 0) {
        aReader.Require(glyphCount, 1, "FDSelect");
        for (int i = 0; i < glyphCount; ++i)
            fEntries.push_back(aReader.ReadUInt8());
        return;
    }
    if (format != 3)
        throw Exception(QStringLiteral("Unsupported FDSelect format!"));
    const int ranges = aReader.ReadUInt16();
    aReader.Require(ranges, 3, "FDSelect");
    int first = aReader.ReadUInt16();
    fEntries.assign(std::size_t(glyphCount), 0);
    // Each range ends where the next begins: first 0, FD 1, next 5, FD 2, next 9 gives glyphs 0 to
    // 4 Font DICT 1 and glyphs 5 to 8 Font DICT 2. Glyphs outside the ranges keep 0.
    for (int r = 0; r < ranges; ++r) {
        const int fd = aReader.ReadUInt8();
        const int next = aReader.ReadUInt16();
        for (int g = first; g < next && g < glyphCount; ++g)
            fEntries[std::size_t(g)] = fd;
        first = next;
    }
}

void TCFFFDSelect::SaveToStream(TByteWriter & /*aWriter*/)
{
    // Writing CID-keyed fonts is not supported; nothing is written.
}

} // namespace vt
