/*
 * Sets a glyph's OpenType type and keeps the previous one as a single byte. Undoing reads the
 * stored byte, writes the current type in its place and then applies the stored one, so its output
 * can be replayed in the same way.
 */
#include "document/ActionGlyphTypeChange.h"

#include "document/ActionFields.h"
#include "document/GlyphContainer.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <algorithm>

namespace vt {

void TActionGlyphTypeChange::DescribeFields(TActionFields &aFields)
{
    aFields.BindEnum(QStringLiteral("fOpenTypeType"), fOpenTypeType,
                     {QStringLiteral("gotUnassigned"), QStringLiteral("gotBase"), QStringLiteral("gotLigature"),
                      QStringLiteral("gotMark"), QStringLiteral("gotComponent"), QStringLiteral("gotAuto")});
}

bool TActionGlyphTypeChange::PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream)
{
    fdt::WriteByte(aStream, aGlyph.fOTType);
    aGlyph.SetOTType(fOpenTypeType);
    return true;
}

void TActionGlyphTypeChange::UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut)
{
    // A damaged byte becomes the automatic type rather than a value outside
    // the enumeration.
    const TGlyphOpenTypeType stored = TGlyphOpenTypeType(std::min<quint8>(fdt::ReadByte(aIn), gotAuto));
    // The current type must be written before SetOTType replaces it.
    fdt::WriteByte(aOut, aGlyph.fOTType);
    aGlyph.SetOTType(stored);
}

} // namespace vt
