/*
 * Holds a grid of kerning cells whose rows and columns can be hidden without being deleted. Each
 * line, row or column, lists its cells in the order of the crossing lines, and the visible lines
 * are the first fRowCount or fColCount of their lists. Weights, searches and extraction look at
 * that visible part only. Hiding moves a line just past it, and Reset makes all lines visible
 * again.
 */
#include "layout/KernGrid.h"

#include "layout/KernPairSearchTree.h"

namespace vt {

void TKernGrid::Clear()
{
    fCells.clear();
    fColumns.Clear();
    fRows.Clear();
    fColCount = 0;
    fRowCount = 0;
}

TKernGridColumn *TKernGrid::AddRow(TFontKerningClass *aClass, int aGlyph)
{
    ++fRowCount;
    return fRows.Add(std::make_unique<TKernGridColumn>(aClass, aGlyph));
}

TKernGridColumn *TKernGrid::AddColumn(TFontKerningClass *aClass, int aGlyph)
{
    ++fColCount;
    return fColumns.Add(std::make_unique<TKernGridColumn>(aClass, aGlyph));
}

// The cell is appended to both lines, so cells must be added in row and column order, one for each
// crossing: cell k of a row has to belong to column k.
TKernGridCell *TKernGrid::AddCell(TKernGridColumn *aRow, TKernGridColumn *aCol)
{
    fCells.push_back(std::make_unique<TKernGridCell>(aRow, aCol));
    TKernGridCell *cell = fCells.back().get();
    aRow->Cells() << cell;
    aCol->Cells() << cell;
    return cell;
}

TKernGridColumn *TKernGrid::GetRow(int aIndex) const
{
    if (aIndex < 0 || aIndex >= fRowCount)
        RaiseError(QStringLiteral("Row index out of bounds (%d)"), {aIndex});
    return fRows.Items(aIndex);
}

TKernGridColumn *TKernGrid::GetColumn(int aIndex) const
{
    if (aIndex < 0 || aIndex >= fColCount)
        RaiseError(QStringLiteral("Column index out of bounds (%d)"), {aIndex});
    return fColumns.Items(aIndex);
}

// A line's weight is its number of marked cells in visible crossing lines, and a list's weight is
// the sum over its visible lines. Weights are not updated by hiding, so they need calculating
// again afterwards.
void TKernGrid::CalculateWeights()
{
    auto weigh = [](TKernGridColumns &aLines, int aVisible, int aOtherVisible) {
        int total = 0;
        for (int i = 0; i < aVisible; ++i) {
            TKernGridColumn *line = aLines.Items(i);
            int weight = 0;
            for (int k = 0; k < aOtherVisible; ++k)
                weight += line->Cells().at(k)->Marked() ? 1 : 0;
            line->SetWeight(weight);
            total += weight;
        }
        aLines.SetWeight(total);
    };
    weigh(fColumns, fColCount, fRowCount);
    weigh(fRows, fRowCount, fColCount);
}

TKernGridColumn *TKernGrid::LowestWeight(const TKernGridColumns &aLines, int aVisible) const
{
    TKernGridColumn *result = nullptr;
    int resultCodePoint = -1;
    for (int i = 0; i < aVisible; ++i) {
        TKernGridColumn *line = aLines.Items(i);
        if (result && line->Weight() > result->Weight())
            continue;
        const int codePoint = fFirstCodePoint(line->Glyph());
        // On equal weight the higher code point wins; if that is equal too, the earlier line
        // stays.
        if (!result || line->Weight() < result->Weight() || codePoint > resultCodePoint) {
            result = line;
            resultCodePoint = codePoint;
        }
    }
    return result;
}

// Hiding index 1 of 5 visible lines turns the order 0 1 2 3 4 into 0 2 3 4 1 and leaves 4 visible.
void TKernGrid::Hide(TKernGridColumns &aLines, int &aVisible, TKernGridColumns &aOthers, int aIndex)
{
    const int last = aVisible - 1;
    aLines.Move(aIndex, last);
    // Hidden crossing lines get the same move, or their cells would no longer match the line order
    // once Reset shows them.
    for (const auto &other : aOthers)
        other->Cells().move(aIndex, last);
    --aVisible;
}

void TKernGrid::HideColumn(int aIndex)
{
    Hide(fColumns, fColCount, fRows, aIndex);
}

void TKernGrid::HideColumn(TKernGridColumn *aCol)
{
    const int index = fColumns.IndexOf(aCol);
    if (index < 0)
        LogError(QStringLiteral("DeleteColumn failed, column not in columnlist!!"));
    HideColumn(index);
}

void TKernGrid::HideRow(int aIndex)
{
    Hide(fRows, fRowCount, fColumns, aIndex);
}

void TKernGrid::HideRow(TKernGridColumn *aRow)
{
    const int index = fRows.IndexOf(aRow);
    if (index < 0)
        LogError(QStringLiteral("DeleteRow failed, row not in rowlist!!"));
    HideRow(index);
}

// Only the counts come back; lines keep the order that hiding gave them.
void TKernGrid::Reset()
{
    fColCount = fColumns.Count();
    fRowCount = fRows.Count();
}

// Takes the pairs out of the visible cells, row by row, and marks the data of each cell before
// letting go of it. Emptied cells add nothing to a later extraction, and hidden cells keep their
// contents.
void TKernGrid::ExtractPairs(QList<TGPOSPair *> &aPairs)
{
    for (int r = 0; r < fRowCount; ++r) {
        for (int c = 0; c < fColCount; ++c) {
            TKernGridCell *cell = fRows.Items(r)->Cells().at(c);
            if (cell->Pair())
                aPairs << cell->Pair();
            cell->SetPair(nullptr);
            if (cell->Data())
                cell->Data()->Mark();
            cell->SetData(nullptr);
        }
    }
}

} // namespace vt
