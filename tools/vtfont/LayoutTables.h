// The layout tables of a font file read into a feature set as the importer
// reads them: GDEF first, then GSUB, then GPOS through their readers. Shared
// by the shaping, otl-subtables and otl-summary subcommands and the benches.
#pragma once

#include "RawSfnt.h"

#include "layout/LayoutFont.h"
#include "layout/OpenTypeFeatureSetReader.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VariationAxes.h"

#include <QHash>

#include <algorithm>
#include <memory>

namespace vt {
class TOpenTypeFeatureSet;
}

namespace vt::tool {

// A static font as far as the layout model needs it: glyphs and one master,
// the glyph types GDEF gives and the ligature component counts (2 unless a
// reader raised them), so that ligature anchors are written per component.
class TStaticLayoutFont : public TLayoutFont {
public:
    explicit TStaticLayoutFont(int aGlyphCount) : fGlyphCount(aGlyphCount) { fMasters.AddDefault(); }
    int GlyphCount() const override { return fGlyphCount; }
    QString GlyphName(int aGlyph) const override { return QStringLiteral("glyph%1").arg(aGlyph); }
    TVariationAxes *Axes() const override { return const_cast<TVariationAxes *>(&fAxes); }
    TFontMasters *Masters() const override { return const_cast<TFontMasters *>(&fMasters); }
    void SetGlyphOTType(int aGlyph, TGlyphOpenTypeType aType) override { fTypes[aGlyph] = aType; }
    TGlyphOpenTypeType OTTypeUsed(int aGlyph) const override { return fTypes.value(aGlyph, gotUnassigned); }
    int LigaCompCount(int aGlyph) const override { return fComponents.value(aGlyph, 2); }
    void SetLigaCompCount(int aGlyph, int aCount) override { fComponents[aGlyph] = aCount; }
    int LigaCompCountUsed(int aGlyph) const override
    {
        return OTTypeUsed(aGlyph) == gotLigature ? std::max(1, LigaCompCount(aGlyph)) : 1;
    }

private:
    int fGlyphCount;
    QHash<int, TGlyphOpenTypeType> fTypes;
    QHash<int, int> fComponents;
    TVariationAxes fAxes;
    TFontMasters fMasters{fAxes};
};

// maxp's glyph count; raises VtError when maxp is missing or too short.
int SfntGlyphCount(const TRawSfnt &aSfnt);

// The readers stay for their lookup lists: entry k is lookup index k of the table.
struct TLayoutTableReaders {
    std::unique_ptr<TGSUBOpenTypeFeatureSetReader> gsub;
    std::unique_ptr<TGPOSOpenTypeFeatureSetReader> gpos;
};

// Reads the tables the font has; aSfnt must outlive the set's use of them.
TLayoutTableReaders LoadLayoutTables(const TRawSfnt &aSfnt, TOpenTypeFeatureSet &aSet);

} // namespace vt::tool
