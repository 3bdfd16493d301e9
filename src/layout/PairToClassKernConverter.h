// Pair-to-class kerning conversion: the last step of a pair subtable's
// auto-class. Left glyphs are grouped by their right side bearing, right
// glyphs by their left side bearing; in the grid of each left and right
// group the largest block of glyph pairs with one pair of values (used at
// least four times) becomes one class pair, until no value pair is used
// four times any more.
//
// A subtable is written with classes only when its first classes are
// disjoint and so are its second classes; otherwise the writer breaks every
// class back into glyph pairs and the conversion would be lost. So first
// glyphs that belong to the same blocks share one first class, and the class
// pairs go to subtables after the glyph pairs left (a first glyph whose pair
// set lacks the second glyph passes on to them; with no pairs left the first
// of them is this subtable), each subtable holding first
// classes whose second classes are equal or disjoint. A first class whose
// records would cost more than its glyph pairs keeps the glyph pairs.
#pragma once

#include "layout/FontKerningClass.h"
#include "layout/KernConverter.h"
#include "layout/KernGrid.h"
#include "layout/KernPairSearchTree.h"

#include <QSet>

namespace vt {

class TGlyphClass;

class TAdvancedPairToClassKernConverter : public TAbstractKernConverter {
public:
    explicit TAdvancedPairToClassKernConverter(TOpenTypeFeatureSet *aFeatureSet);
    VT_LOG_TAG("DEBUG:CONVERT-SORTING")

    void ConvertPairLookupSub(TGPOSPairLookupSub *aLookupSub) override;
    // Why the subtable is left as it is, or empty when it is converted. A
    // format 2 subtable takes every first glyph of its classes, so a later
    // subtable of the lookup that kerns one of them would no longer be
    // reached for it: such a subtable is left alone too.
    QString Refusal(const TGPOSPairLookupSub &aLookupSub) const;

    const TFontKerningClasses &ClassesLeft() const { return fClassesLeft; }
    const TFontKerningClasses &ClassesRight() const { return fClassesRight; }

private:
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
    struct TBlock {
        QList<int> rows;
        QList<int> columns;
        TValuePair values;
        // The glyph pairs the block replaces, kept until it is placed.
        std::vector<std::unique_ptr<TGPOSPair>> pairs;
    };
    // First glyphs that belong to the same blocks, with the second glyphs
    // of each of those blocks (sorted by glyph id).
    struct TRowGroup {
        QList<int> glyphs;
        QList<QList<int>> columns;
        qint64 pairs = 0;
        QList<int> blocks;
    };
    // The row groups of one format 2 subtable: their second classes are
    // equal or disjoint.
    struct TClassTable {
        std::vector<const TRowGroup *> groups;
        QList<QList<int>> columns;
        QSet<int> columnGlyphs;
    };

    // Adds the blocks as class pairs in subtables after this one, each of
    // disjoint classes; a row group whose class pairs would cost more
    // records than its glyph pairs keeps the glyph pairs.
    void PlaceBlocks();
    std::vector<TRowGroup> RowGroups() const;
    std::vector<TClassTable> PlanClassTables(const std::vector<TRowGroup> &aGroups) const;
    // The records a table grows by when the group joins it; -1 when the
    // group's second classes overlap the table's without being equal.
    static qint64 JoinCost(const TClassTable &aTable, const TRowGroup &aGroup);
    static void Join(TClassTable &aTable, const TRowGroup &aGroup);
    void AddClassPairs(TGPOSPairLookupSub &aTarget, const TClassTable &aTable);

    TKernPairSearchTree fSearchTree;
    TKernGrid fGrid;
    TGPOSPairLookupSub *fLookup = nullptr;
    TFontKerningClasses fClassesLeft;
    TFontKerningClasses fClassesRight;
    std::vector<TBlock> fBlocks;
};

} // namespace vt
