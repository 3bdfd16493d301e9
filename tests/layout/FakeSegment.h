// A segment of plain glyph ids for applying lookups without a glyph run:
// marks are the glyphs from TFakeSegment::kMark on (IgnoreMarks skips them),
// substitution is allowed except at the indices in fExcluded, and a single
// substitute replaces its glyph. Tests derive what else they record.
#pragma once

#include "layout/FeatureSetLookup.h"
#include "layout/LookupApplication.h"

#include <QList>

namespace vt::test {

class TFakeSegment : public TLookupApplication {
public:
    static constexpr int kMark = 1000;

    explicit TFakeSegment(QList<int> aGlyphs) : fGlyphs(std::move(aGlyphs)) {}
    bool AtBreakPoint() const override { return false; }
    int ApplicationGlyphCount() const override { return int(fGlyphs.size()); }
    int ApplicationGlyphAt(int aIndex) const override { return fGlyphs[aIndex]; }
    const TBaseLayer *ApplicationLayer() const override { return nullptr; }
    bool IgnoreGlyph(int aIndex, quint16 aFlags, const TGlyphClass *) const override
    {
        return (aFlags & kLookupFlagIgnoreMarks) && fGlyphs[aIndex] >= kMark;
    }
    bool SubstitutionAllowed(int aIndex) const override { return !fExcluded.contains(aIndex); }
    void StoreSingle(int, const TGPOSSingle &, const TOTGPOSValue &, int) override {}
    void StoreSubstitutionSingle(int aIndex, const TGSUBSimpleItem &, int aSubstitute, int) override
    {
        fGlyphs[aIndex] = aSubstitute;
    }

    QList<int> fGlyphs;
    QList<int> fExcluded;
};

} // namespace vt::test
