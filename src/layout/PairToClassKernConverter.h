// Pair-to-class kerning conversion: the last step of a pair subtable's
// auto-class. Left glyphs are grouped by their right side bearing, right
// glyphs by their left side bearing; in the grid of each left and right
// group the largest block of glyph pairs with one pair of values (used at
// least four times) becomes one class pair, until no value pair is used
// four times any more.
//
// A subtable is written with classes only when its first classes are
// disjoint and so are its second classes; otherwise the writer breaks every
// class back into glyph pairs and the conversion would be lost. So the
// blocks' glyphs are split into disjoint classes (glyphs that belong to the
// same blocks share one), and when the pairs left over still overlap those
// classes, the class pairs go to a new subtable right after this one: a
// first glyph whose pair set lacks the second glyph passes on to it, so the
// lookup gives every pair the value it had. Classes that would need more
// format 2 records than the glyph pairs they replace are dropped again.
#pragma once

#include "layout/FontKerningClass.h"
#include "layout/KernConverter.h"
#include "layout/KernGrid.h"
#include "layout/KernPairSearchTree.h"

namespace vt {

class TGlyphClass;

class TAdvancedPairToClassKernConverter : public TAbstractKernConverter {
public:
    explicit TAdvancedPairToClassKernConverter(TOpenTypeFeatureSet *aFeatureSet);
    VT_LOG_TAG("DEBUG:CONVERT-SORTING")

    void ConvertPairLookupSub(TGPOSPairLookupSub *aLookupSub) override;

    const TFontKerningClasses &ClassesLeft() const { return fClassesLeft; }
    const TFontKerningClasses &ClassesRight() const { return fClassesRight; }

private:
    // A format 2 subtable takes every first glyph of its classes, so a later
    // subtable of the lookup that kerns one of them would no longer be
    // reached for it: such a subtable is left as it is.
    bool LaterSubtableKernsFirstGlyphs() const;
    void BuildCandidateGroups();
    // Glyphs sorted by aSideBearing (ties by glyph index), a group per value.
    void GroupBySideBearing(QList<int> aGlyphs, bool aRightSide, TFontKerningClasses &aClasses) const;
    void BuildGrid(TFontKerningClass &aLeft, TFontKerningClass &aRight);
    void ProcessGrid();
    void MarkGrid(const TValuePair &aTop);
    void DoAlgorithm();
    void BuildGroupsFromGrid(const TValuePair &aValuePair);
    // The glyph's own class for one glyph, else an automatic class of the
    // glyphs sorted by id (an equal existing class is taken instead).
    TGlyphClass *ClassOf(const QList<int> &aGlyphs);
    int FirstCodePoint(int aGlyph) const;
    // Adds the blocks as class pairs of disjoint classes, in this subtable
    // or a new one after it.
    void PlaceBlocks();

    struct TBlock {
        QList<int> rows;
        QList<int> columns;
        TValuePair values;
        // The glyph pairs the block replaces, kept until it is placed.
        std::vector<std::unique_ptr<TGPOSPair>> pairs;
    };

    TKernPairSearchTree fSearchTree;
    TKernGrid fGrid;
    TGPOSPairLookupSub *fLookup = nullptr;
    TFontKerningClasses fClassesLeft;
    TFontKerningClasses fClassesRight;
    std::vector<TBlock> fBlocks;
};

} // namespace vt
