// Mark-to-ligature: the LigatureArray of a MarkLigPosFormat1 subtable, read
// into per-component anchors of the ligature glyphs and written back from
// them; everything else is the mark attachment subtable's.
#include "layout/GPOSMarkAttachment.h"

#include "layout/AnchorClasses.h"
#include "layout/GlyphAnchors.h"
#include "layout/LayoutFont.h"
#include "layout/OpenTypeCoverageTable.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/TableOptimizer.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

#include <algorithm>

namespace vt {

int TGPOSMarkToLigatureLookupSub::UsedComponentCount(int aGlyph) const
{
    const TLayoutFont *font = FeatureSet()->Font();
    return font ? std::max(1, font->LigaCompCountUsed(aGlyph)) : 1;
}

int TGPOSMarkToLigatureLookupSub::WrittenComponentCount(int aGlyph) const
{
    int count = UsedComponentCount(aGlyph);
    const TGlyphAnchors &anchors = FeatureSet()->Anchors();
    for (const auto &pair : Pairs())
        if (const TVarAnchorSet *set = anchors.FindAnchorSetBase(aGlyph, pair->AnchorClass()))
            count = std::max(count, set->AnchorsLayers().MaxComponents());
    return count;
}

int TGPOSMarkToLigatureLookupSub::GetBaseArraySize(const TGlyphClass &aBaseClass,
                                                   const TAnchorClassReferenceList &aAnchorClasses) const
{
    int size = 2 + 2 * aBaseClass.GlyphCount();
    for (int glyph : aBaseClass.Glyphs())
        size += 2 + WrittenComponentCount(glyph) * aAnchorClasses.Count() * 2;
    return size;
}

void TGPOSMarkToLigatureLookupSub::ReadBaseArray(TByteReader &aStream, const TOpenTypeCoverageTable &aBaseCoverage,
                                                 const TAnchorClassReferenceList &aAnchorClasses)
{
    const qint64 arrayStart = aStream.Position();
    const int ligatureCount = aStream.ReadUInt16();
    if (ligatureCount != aBaseCoverage.Count())
        RaiseError(QStringLiteral("Invalid GPOS table: LigatureCount does not match CoverageCount"));
    aStream.Require(ligatureCount, 2, "LigatureArray");
    QList<quint16> offsets;
    for (int i = 0; i < ligatureCount; ++i)
        offsets << aStream.ReadUInt16();

    const QList<int> glyphs = AddBasesOfCoverage(aBaseCoverage);
    for (int i = 0; i < ligatureCount; ++i) {
        aStream.Seek(arrayStart + offsets[i]);
        ReadLigatureAttach(aStream, glyphs[i], aAnchorClasses);
    }
}

void TGPOSMarkToLigatureLookupSub::ReadLigatureAttach(TByteReader &aStream, int aGlyph,
                                                      const TAnchorClassReferenceList &aAnchorClasses)
{
    const qint64 attachStart = aStream.Position();
    const int componentCount = aStream.ReadUInt16();
    const int classCount = aAnchorClasses.Count();
    aStream.Require(qint64(componentCount) * classCount, 2, "LigatureAttach");
    // A ligature attachment never lowers the glyph's component count: the
    // user may have chosen more components than this subtable knows.
    TLayoutFont *font = FeatureSet()->Font();
    if (font && font->LigaCompCount(aGlyph) < componentCount)
        font->SetLigaCompCount(aGlyph, componentCount);
    for (int component = 0; component < componentCount; ++component) {
        for (int j = 0; j < classCount; ++j) {
            const quint16 offset = aStream.ReadUInt16();
            if (offset == 0)
                continue;
            const qint64 next = aStream.Position();
            aStream.Seek(attachStart + offset);
            ReadComponentAnchor(aStream, aGlyph, component, aAnchorClasses[j]);
            aStream.Seek(next);
        }
    }
}

void TGPOSMarkToLigatureLookupSub::WriteBaseArray(TByteWriter &aStream, const TGlyphClass &aBaseClass,
                                                  TTableOptimizer &aOptimizer,
                                                  const TAnchorClassReferenceList &aAnchorClasses)
{
    const qint64 saved = aOptimizer.SubOffset();
    aOptimizer.SetSubOffset(aStream.Position());
    aStream.WriteUInt16(quint16(aBaseClass.GlyphCount()));
    for (int glyph : aBaseClass.Glyphs()) {
        const qint64 field = aStream.Position();
        aStream.WriteUInt16(quint16(aOptimizer.OptStoreLigatureAttach(aStream, field, ofuint16, aAnchorClasses, glyph,
                                                                      WrittenComponentCount(glyph))));
    }
    aOptimizer.SetSubOffset(saved);
}

// A font without GDEF glyph classes leaves its ligatures an automatic type,
// and a ligature that no GSUB ligature forms (one reached through its code
// point) calculates as a base, with a single component. The glyphs this
// subtable attaches marks to are ligatures all the same, of the component
// count their reading left on them, so writing them back keeps every
// component's anchors.
int TGPOSMarkToLigatureLookupSub::MarkGlyphFlags()
{
    if (TLayoutFont *font = FeatureSet()->Font())
        for (const auto &base : fBases)
            for (int glyph : base->Glyphs())
                font->SetGlyphOTTypeCalc(glyph, gotLigature, font->LigaCompCount(glyph));
    return TGPOSMarkToXXXLookupSub::MarkGlyphFlags();
}

void TGPOSMarkToLigatureLookupSub::ReferenceAnchors()
{
    TGlyphAnchors &anchors = FeatureSet()->Anchors();
    for (const auto &pair : Pairs()) {
        for (const auto &base : fBases)
            for (int glyph : base->Glyphs())
                for (int component = 0; component < UsedComponentCount(glyph); ++component)
                    anchors.ReferenceAnchor(glyph, pair->AnchorClass(), false, component);
        if (pair->MarkClass())
            for (int glyph : pair->MarkClass()->Glyphs())
                anchors.ReferenceAnchor(glyph, pair->AnchorClass(), true, 0);
    }
}

} // namespace vt
