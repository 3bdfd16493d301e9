// Cursive attachment (GPOS type 3): the exit point of one glyph meets the
// entry point of the next. A subtable holds no coordinates: its base list
// holds the classes of the glyphs with an exit anchor, its mark list those
// with an entry anchor, and the anchors themselves live in the feature set's
// store under the set's one entry/exit class. Every cursive lookup of a font
// therefore sees the same entry and exit anchor of a glyph; reading a second
// lookup that gives a glyph other coordinates replaces them, and says so.
#pragma once

#include "layout/GPOSMarkAttachment.h"

namespace vt {

class TGPOSCursiveLookupSub : public TGPOSXXXLookupSub {
public:
    using TGPOSXXXLookupSub::TGPOSXXXLookupSub;

    // A glyph with only an entry or only an exit anchor still joins its
    // neighbour, so the subtable is empty only without either.
    bool Empty() const override { return fBases.IsEmpty() && fMarks.IsEmpty(); }
    // CursivePosFormat1; another format leaves the subtable empty.
    void LoadFromFontStream(TByteReader &aStream) override;
    void SaveToFontStream(TByteWriter &aStream, TTableOptimizer &aOptimizer) override;
    void SaveToUndoStream(QIODevice &aStream) const override;
    void LoadFromUndoStream(QIODevice &aStream) override;
    void BreakClass(TGlyphClass *aClass) override;
    void RemoveClass(TGlyphClass *aClass) override;
    bool Matches(const TAbstractFeatureSetLookupSub *aSub) const override;
    void DeleteMarkedGlyphs() override;
    void ReferenceAnchors() override;
    // Attaches the glyph at aIndex by its entry anchor to the exit anchor of
    // the glyph before it that the lookup's flags do not skip.
    bool ApplyAt(TLookupApplication &aSegment, int aIndex, int aAlternateIndex) override;

private:
    // One anchor table into the glyph's entry (aEntry) or exit anchor.
    void ReadCursiveAnchor(TByteReader &aStream, int aGlyph, bool aEntry);
    // The glyph, or glyph 0 (reported) when the font has no such glyph.
    int ValidGlyph(int aGlyph) const;
};

class TGPOSCursiveLookup : public TAbstractGPOSLookup {
public:
    using TAbstractGPOSLookup::TAbstractGPOSLookup;
    int LookupKind() const override { return 7; }
    std::unique_ptr<TAbstractFeatureSetLookupSub> CreateSubTable() override
    {
        return std::make_unique<TGPOSCursiveLookupSub>(FeatureSet(), this);
    }
};

} // namespace vt
