// The segment as the subtables see it: glyphs, the lookup-flag skip test and
// the store operations that record what a subtable did.
#include "layout/shaping/GlyphRun.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "layout/GPOSValue.h"
#include "layout/GlyphClass.h"

namespace vt {

namespace {

constexpr quint16 kIgnoreBaseGlyphs = 0x0002;
constexpr quint16 kIgnoreLigatures = 0x0004;
constexpr quint16 kIgnoreMarks = 0x0008;

} // namespace

int TScriptSegment::ApplicationGlyphAt(int aIndex) const
{
    return Items(aIndex)->Glyph()->GetGlyphIndex();
}

bool TScriptSegment::IgnoreGlyph(int aIndex, quint16 aFlags, const TGlyphClass *aFilterClass) const
{
    const TGlyphPositioning *glyph = Items(aIndex);
    switch (glyph->OTTypeUsed()) {
    case gotBase: return (aFlags & kIgnoreBaseGlyphs) != 0;
    case gotLigature: return (aFlags & kIgnoreLigatures) != 0;
    case gotMark:
        if (aFlags & kIgnoreMarks)
            return true;
        return aFilterClass && !aFilterClass->ContainsGlyph(glyph->Glyph()->GetGlyphIndex());
    default: return false;
    }
}

QString TScriptSegment::ValueText(const TOTGPOSValue &aValue) const
{
    const bool kern = LTR() ? aValue.XAdvance() != 0 && aValue.XPlacement() == 0 && aValue.YPlacement() == 0
                                  && aValue.YAdvance() == 0
                            : aValue.YAdvance() == 0 && aValue.YPlacement() == 0
                                  && aValue.XPlacement() == aValue.XAdvance();
    return kern ? QStringLiteral("kern value (%1)").arg(aValue.XAdvance()) : aValue.ToInfoString();
}

void TScriptSegment::StoreSingle(int aIndex, const TGPOSSingle &, const TOTGPOSValue &aValue, int)
{
    TGlyphPositioning *glyph = Items(aIndex);
    glyph->fXAdvance = qint16(glyph->fXAdvance + aValue.XAdvance());
    glyph->fYAdvance = qint16(glyph->fYAdvance + aValue.YAdvance());
    glyph->fXPlacementVal = qint16(glyph->fXPlacementVal + aValue.XPlacement());
    glyph->fYPlacement = qint16(glyph->fYPlacement + aValue.YPlacement());
    const QString info = aValue.Empty() ? QStringLiteral("no change") : ValueText(aValue);
    if (TOTLFDebugActionBase *action = fDebugData->StoreSingle(aIndex, glyph->GlyphName(), info))
        glyph->Actions().append(action);
    AdvanceRunIndex(aIndex);
}

void TScriptSegment::StoreSubstitutionSingle(int aIndex, const TGSUBSimpleItem &, int aSubstitute, int)
{
    TFontContainer *font = fRoot->FontContainer();
    TGlyphPositioning *glyph = Items(aIndex);
    if (aSubstitute < 0 || aSubstitute >= font->Count()) {
        fDebugData->StoreError(QStringLiteral("Substitute glyph %1 is not in the font").arg(aSubstitute));
        return;
    }
    const QString input = glyph->GlyphName();
    glyph->ReplaceGlyph(font->Items(aSubstitute));
    if (TOTLFDebugActionBase *action = fDebugData->StoreSubstitution(aIndex, input, glyph->GlyphName()))
        glyph->Actions().append(action);
    AdvanceRunIndex(aIndex);
}

} // namespace vt
