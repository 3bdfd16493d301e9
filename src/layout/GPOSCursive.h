// Cursive attachment (GPOS type 3): the exit point of one glyph meets the
// entry point of the next. A subtable holds no coordinates: its base list
// holds the classes of the glyphs with an exit anchor, its mark list those
// with an entry anchor, and the anchors themselves live in the feature set's
// store under a cursive anchor class. Cursive lookups that agree share the
// set's one entry/exit class; a subtable that gives a glyph other anchors
// than an earlier one joins by a further cursive class of its own, so that
// reading or compiling keeps every lookup's anchors.
#pragma once

#include "layout/AnchorClasses.h"
#include "layout/GPOSMarkAttachment.h"

namespace vt {

class TGPOSCursiveLookupSub : public TGPOSXXXLookupSub {
public:
    using TGPOSXXXLookupSub::TGPOSXXXLookupSub;

    // The class whose entry and exit anchors the subtable joins by: the
    // set's entry/exit class unless another was given.
    TAnchorClass *AnchorClass() const;
    // Nil: the set's entry/exit class.
    void SetAnchorClass(TAnchorClass *aClass);
    // A class of the subtable's own, in no list, for the anchors read or
    // compiled next; the same one until SettleAnchorClass files them.
    TAnchorClass *OwnAnchorClass();
    // Moves the anchors of the subtable's own class into the first cursive
    // class of the list (the entry/exit class first) that gives none of the
    // subtable's glyphs other anchors, or into a new further cursive class
    // when each does, and joins by it. Nothing without an own class.
    void SettleAnchorClass();

    // A glyph with only an entry or only an exit anchor still joins its
    // neighbour, so the subtable is empty only without either.
    bool Empty() const override { return fBases.IsEmpty() && fMarks.IsEmpty(); }
    // CursivePosFormat1; another format leaves the subtable empty.
    void LoadFromFontStream(TByteReader &aStream) override;
    void SaveToFontStream(TByteWriter &aStream, TTableOptimizer &aOptimizer) override;
    void SaveToUndoStream(QIODevice &aStream) const override;
    void LoadFromUndoStream(QIODevice &aStream) override;
    void AssignVX14(const TAbstractFeatureSetObject *aSource) override;
    // The inherited record; then, while the set has further cursive
    // classes (a stream of the newer version), the anchor class id.
    void LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion) override;
    void SaveToProjectStreamVX14(QIODevice &aStream) const override;
    // A removed class leaves the subtable to the entry/exit class.
    void RemoveAnchorClass(TAnchorClass *aAnchorClass) override;
    void ReplaceAnchorClass(TAnchorClass *aOld, TAnchorClass *aNew) override;
    void BreakClass(TGlyphClass *aClass) override;
    void RemoveClass(TGlyphClass *aClass) override;
    bool Matches(const TAbstractFeatureSetLookupSub *aSub) const override;
    void DeleteMarkedGlyphs() override;
    void ReferenceAnchors() override;
    // Attaches the glyph at aIndex by its entry anchor to the exit anchor of
    // the glyph before it that the lookup's flags do not skip.
    bool ApplyAt(TLookupApplication &aSegment, int aIndex, int aAlternateIndex) override;

private:
    void ReadRecords(TByteReader &aStream, qint64 aStart);
    // The glyph, or glyph 0 (reported) when the font has no such glyph.
    int ValidGlyph(int aGlyph) const;
    // No glyph of the subtable has anchors of aCandidate that differ from
    // those of its own class.
    bool AgreesWith(const TAnchorClass *aCandidate, const QList<int> &aGlyphs) const;

    TRefPtr<TAnchorClass> fAnchorClass;
    bool fOwnAnchorClass = false;
};

// SettleAnchorClass of every cursive subtable, in lookup order.
void SettleCursiveAnchorClasses(TOpenTypeFeatureSet &aFeatureSet);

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
