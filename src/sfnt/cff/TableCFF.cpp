/*
 * Connects the CFF font data to the general font table interface: loading fills the font object,
 * and later glyph queries go to its first entry.
 */
#include "sfnt/cff/TableCFF.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "sfnt/TableRegistry.h"

namespace vt {

namespace {

// Constructing this constant at program start registers the factory for the tag.
const TRegisteredTableClass kCFFTableClass("CFF ", [](const TTag &aTag) -> std::unique_ptr<TFontTable> {
    return std::make_unique<TTableCFF>(aTag);
});

} // namespace

TTableCFF::TTableCFF(const TTag &aTag) : TFontTable(aTag)
{
    RequireTag("TTableCFF", "CFF ");
}

void TTableCFF::LoadFromStream(TByteReader &aReader)
{
    // Has to be set before the font loads, so that the value is in place while it reads.
    fCFFFont.fUnitsPerEm = fUnitsPerEm;
    fCFFFont.LoadFromStream(aReader);
    // Points into fCFFFont, which keeps the entry; refreshed on every load.
    fFirstFont = fCFFFont.Count() > 0 ? fCFFFont.GetItem(0) : nullptr;
}

void TTableCFF::SaveToStream(TByteWriter &aWriter)
{
    // Offsets inside the table count from its first byte.
    TByteWriter table;
    fCFFFont.SaveToStream(table);
    aWriter.WriteBytes(table.Data());
}

int TTableCFF::GlyphCount() const
{
    return fFirstFont ? fFirstFont->GlyphCount() : 0;
}

QString TTableCFF::GetGlyphName(int aGlyph) const
{
    return fFirstFont ? fFirstFont->fCharSet.GetGlyphName(aGlyph) : QString();
}

void TTableCFF::GetGlyphOutlines(int aGlyph, const TTableCmap *aCmap, TOutlineElements &aTarget)
{
    if (!fFirstFont)
        RaiseFontException(QStringLiteral("CFF table holds no font"));
    fFirstFont->GetGlyphOutline(aGlyph, aCmap, aTarget);
}

} // namespace vt
