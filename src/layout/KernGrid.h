// The grid of one left and one right glyph group of the pair-to-class
// conversion: a row per left glyph, a column per right glyph, a cell per
// glyph pair. Lines are hidden one by one until the visible cells form a
// block of equal kerning; hidden lines sit behind the visible ones, and
// every line keeps its cells in the order of the other direction's lines.
#pragma once

#include "framework/utils.exceptions.h"
#include "model/variations/OwningList.h"

#include <QList>

#include <functional>

namespace vt {

class TFontKerningClass;
class TGPOSPair;
class TKernGridColumn;
class TSearchTreeLevel2Node;

class TKernGridCell {
public:
    TKernGridCell(TKernGridColumn *aRow, TKernGridColumn *aCol) : fCol(aCol), fRow(aRow) {}
    TKernGridColumn *Col() const { return fCol; }
    TKernGridColumn *Row() const { return fRow; }
    bool Marked() const { return fMarked; }
    void SetMarked(bool aValue) { fMarked = aValue; }
    TGPOSPair *Pair() const { return fPair; }
    void SetPair(TGPOSPair *aPair) { fPair = aPair; }
    TSearchTreeLevel2Node *Data() const { return fData; }
    void SetData(TSearchTreeLevel2Node *aData) { fData = aData; }

private:
    TKernGridColumn *fCol;
    bool fMarked = false;
    TGPOSPair *fPair = nullptr;
    TSearchTreeLevel2Node *fData = nullptr;
    TKernGridColumn *fRow;
};

// Cells referred to, in line order; the grid owns them.
using TKernGridCells = QList<TKernGridCell *>;

// A row or a column.
class TKernGridColumn : public TObjectEx {
public:
    TKernGridColumn(TFontKerningClass *aClass, int aGlyph) : fClass(aClass), fGlyph(aGlyph) {}
    TFontKerningClass *GlyphClass() const { return fClass; }
    int Glyph() const { return fGlyph; }
    TKernGridCells &Cells() { return fCells; }
    const TKernGridCells &Cells() const { return fCells; }
    int Weight() const { return fWeight; }
    void SetWeight(int aWeight) { fWeight = aWeight; }

private:
    TFontKerningClass *fClass;
    int fGlyph;
    TKernGridCells fCells;
    int fWeight = 0;
};

class TKernGridColumns : public TOwningList<TKernGridColumn> {
public:
    int Weight() const { return fWeight; }
    void SetWeight(int aWeight) { fWeight = aWeight; }

private:
    int fWeight = 0;
};

class TKernGrid : public TObjectEx {
public:
    // A glyph's first code point, -1 for none; ties of the lowest weight go
    // to the line whose glyph has the greater one.
    using TFirstCodePoint = std::function<int(int aGlyph)>;

    explicit TKernGrid(TFirstCodePoint aFirstCodePoint) : fFirstCodePoint(std::move(aFirstCodePoint)) {}

    void Clear();
    TKernGridColumn *AddRow(TFontKerningClass *aClass, int aGlyph);
    TKernGridColumn *AddColumn(TFontKerningClass *aClass, int aGlyph);
    TKernGridCell *AddCell(TKernGridColumn *aRow, TKernGridColumn *aCol);
    // The visible line at the index.
    TKernGridColumn *GetRow(int aIndex) const;
    TKernGridColumn *GetColumn(int aIndex) const;
    void CalculateWeights();
    // Nil when no line is visible.
    TKernGridColumn *LowestWeightCol() const { return LowestWeight(fColumns, fColCount); }
    TKernGridColumn *LowestWeightRow() const { return LowestWeight(fRows, fRowCount); }
    void HideColumn(int aIndex);
    void HideColumn(TKernGridColumn *aCol);
    void HideRow(int aIndex);
    void HideRow(TKernGridColumn *aRow);
    void Reset();
    // The visible cells' pairs go to aPairs and leave their cells; their
    // tree nodes are marked and leave the cells too.
    void ExtractPairs(QList<TGPOSPair *> &aPairs);

    const std::vector<std::unique_ptr<TKernGridCell>> &Cells() const { return fCells; }
    int CellCount() const { return fColCount * fRowCount; }
    int ColumnCount() const { return fColCount; }
    int RowCount() const { return fRowCount; }
    int TotalColWeight() const { return fColumns.Weight(); }
    int TotalRowWeight() const { return fRows.Weight(); }

private:
    TKernGridColumn *LowestWeight(const TKernGridColumns &aLines, int aVisible) const;
    // Moves line aIndex of aLines to the last visible place, and its cell
    // to the same place in every line of aOthers.
    void Hide(TKernGridColumns &aLines, int &aVisible, TKernGridColumns &aOthers, int aIndex);

    TFirstCodePoint fFirstCodePoint;
    std::vector<std::unique_ptr<TKernGridCell>> fCells;
    TKernGridColumns fColumns;
    TKernGridColumns fRows;
    int fColCount = 0;
    int fRowCount = 0;
};

} // namespace vt
