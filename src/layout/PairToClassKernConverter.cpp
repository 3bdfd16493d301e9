#include "layout/PairToClassKernConverter.h"

#include "layout/FeatureSetLookup.h"
#include "layout/GPOSPair.h"
#include "layout/GlyphClass.h"
#include "layout/LayoutFont.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QMap>
#include <QSet>

#include <algorithm>

namespace vt {

namespace {

constexpr int kMinBlockUses = 4;

// The default master's value, or zero when the side has no layer.
TOTGPOSValue DefaultValue(const TGPOSValueLayers &aLayers)
{
    TOTGPOSValue result;
    if (const auto *layer = aLayers.DefaultMaster())
        result.Assign(layer->Value());
    return result;
}

bool IsGlyphPair(const TGPOSPair &aPair)
{
    return aPair.IsValid() && aPair.ClassFirst()->IsSingleClass() && aPair.ClassSecond()->IsSingleClass();
}

} // namespace

TAdvancedPairToClassKernConverter::TAdvancedPairToClassKernConverter(TOpenTypeFeatureSet *aFeatureSet)
    : TAbstractKernConverter(aFeatureSet), fGrid([this](int aGlyph) { return FirstCodePoint(aGlyph); })
{
}

int TAdvancedPairToClassKernConverter::FirstCodePoint(int aGlyph) const
{
    const QList<quint32> codePoints = FontContainer() ? FontContainer()->GlyphCodePoints(aGlyph) : QList<quint32>();
    return codePoints.isEmpty() ? -1 : int(*std::min_element(codePoints.begin(), codePoints.end()));
}

void TAdvancedPairToClassKernConverter::ConvertPairLookupSub(TGPOSPairLookupSub *aLookupSub)
{
    fLookup = aLookupSub;
    fClassesLeft.Clear();
    fClassesRight.Clear();
    fBlocks.clear();
    if (ConversionLosesMasters() || LaterSubtableKernsFirstGlyphs())
        return;
    BuildCandidateGroups();
    fSearchTree.BuildFromLookup(*fLookup);
    for (const auto &left : fClassesLeft) {
        for (const auto &right : fClassesRight) {
            BuildGrid(*left, *right);
            ProcessGrid();
        }
    }
    fGrid.Clear();
    fSearchTree.Clear();
    PlaceBlocks();
}

bool TAdvancedPairToClassKernConverter::LaterSubtableKernsFirstGlyphs() const
{
    const TAbstractFeatureSetLookup *lookup = fLookup->Parent();
    if (!lookup)
        return false;
    QSet<int> firsts;
    for (const auto &pair : fLookup->Items())
        if (pair->IsValid())
            for (int glyph : pair->ClassFirst()->Glyphs())
                firsts.insert(glyph);
    const TFeatureSetLookupSubList &subTables = lookup->SubTables();
    for (int i = subTables.IndexOf(fLookup) + 1; i < subTables.Count(); ++i) {
        const auto *later = dynamic_cast<const TGPOSPairLookupSub *>(subTables.Items(i));
        if (!later)
            continue;
        for (const auto &pair : later->Items())
            if (pair->IsValid())
                for (int glyph : pair->ClassFirst()->Glyphs())
                    if (firsts.contains(glyph))
                        return true;
    }
    return false;
}

void TAdvancedPairToClassKernConverter::BuildCandidateGroups()
{
    QList<int> lefts;
    QList<int> rights;
    QSet<int> seenLeft;
    QSet<int> seenRight;
    for (const auto &pair : fLookup->Items()) {
        if (!IsGlyphPair(*pair))
            continue;
        const int first = pair->ClassFirst()->GetPrimaryGlyphIndex();
        const int second = pair->ClassSecond()->GetPrimaryGlyphIndex();
        if (!seenLeft.contains(first)) {
            seenLeft.insert(first);
            lefts << first;
        }
        if (!seenRight.contains(second)) {
            seenRight.insert(second);
            rights << second;
        }
    }
    GroupBySideBearing(lefts, true, fClassesLeft);
    GroupBySideBearing(rights, false, fClassesRight);
}

void TAdvancedPairToClassKernConverter::GroupBySideBearing(QList<int> aGlyphs, bool aRightSide,
                                                           TFontKerningClasses &aClasses) const
{
    struct TEntry {
        int glyph;
        bool hasLayer;
        int bearing;
    };
    std::vector<TEntry> entries;
    for (int glyph : aGlyphs) {
        int lsb = 0;
        int rsb = 0;
        const bool hasLayer = FontContainer() && FontContainer()->GlyphSideBearings(glyph, lsb, rsb);
        entries.push_back({glyph, hasLayer, hasLayer ? (aRightSide ? rsb : lsb) : 0});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const TEntry &a, const TEntry &b) {
        return a.bearing != b.bearing ? a.bearing < b.bearing : a.glyph < b.glyph;
    });
    TFontKerningClass *current = nullptr;
    int startBearing = 0;
    for (const TEntry &entry : entries) {
        if (!current || (entry.hasLayer && entry.bearing != startBearing)) {
            current = aClasses.Add(std::make_unique<TFontKerningClass>());
            current->SetDirection(aRightSide ? fkdLeft : fkdRight);
            startBearing = entry.bearing;
        }
        current->Glyphs() << entry.glyph;
    }
}

void TAdvancedPairToClassKernConverter::BuildGrid(TFontKerningClass &aLeft, TFontKerningClass &aRight)
{
    fGrid.Clear();
    QList<TKernGridColumn *> rows;
    for (int glyph : aLeft.Glyphs())
        rows << fGrid.AddRow(&aLeft, glyph);
    QList<TKernGridColumn *> columns;
    for (int glyph : aRight.Glyphs())
        columns << fGrid.AddColumn(&aRight, glyph);
    for (TKernGridColumn *row : rows) {
        for (TKernGridColumn *column : columns) {
            TKernGridCell *cell = fGrid.AddCell(row, column);
            TSearchTreeLevel2Node *node = nullptr;
            if (fSearchTree.FindPair(row->Glyph(), column->Glyph(), node)) {
                cell->SetPair(node->Pair());
                cell->SetData(node);
            }
        }
    }
}

void TAdvancedPairToClassKernConverter::ProcessGrid()
{
    for (;;) {
        fGrid.Reset();
        TValuePairList references;
        for (const auto &cell : fGrid.Cells())
            if (cell->Pair())
                references.Reference(DefaultValue(cell->Pair()->LayersFirst()),
                                     DefaultValue(cell->Pair()->LayersSecond()));
        references.SortByCountHighToLow();
        if (references.IsEmpty() || references.First()->Count() < kMinBlockUses)
            return;
        TValuePair top;
        top.Assign(*references.First());
        MarkGrid(top);
        DoAlgorithm();
        // A block always holds a marked cell; without one nothing would
        // change and the pass would repeat for ever.
        if (fGrid.CellCount() == 0)
            return;
        BuildGroupsFromGrid(top);
    }
}

void TAdvancedPairToClassKernConverter::MarkGrid(const TValuePair &aTop)
{
    for (const auto &cell : fGrid.Cells()) {
        const TGPOSPair *pair = cell->Pair();
        cell->SetMarked(pair && DefaultValue(pair->LayersFirst()).Matches(&aTop.Value1())
                        && DefaultValue(pair->LayersSecond()).Matches(&aTop.Value2()));
    }
}

void TAdvancedPairToClassKernConverter::DoAlgorithm()
{
    for (;;) {
        fGrid.CalculateWeights();
        if (fGrid.TotalColWeight() == fGrid.TotalRowWeight() && fGrid.TotalColWeight() == fGrid.CellCount())
            return;
        TKernGridColumn *column = fGrid.LowestWeightCol();
        TKernGridColumn *row = fGrid.LowestWeightRow();
        if (column->Weight() < row->Weight())
            fGrid.HideColumn(column);
        else if (row->Weight() < column->Weight())
            fGrid.HideRow(row);
        else if (FirstCodePoint(column->Glyph()) > FirstCodePoint(row->Glyph()))
            fGrid.HideColumn(column);
        else
            fGrid.HideRow(row);
    }
}

void TAdvancedPairToClassKernConverter::BuildGroupsFromGrid(const TValuePair &aValuePair)
{
    QList<TGPOSPair *> extracted;
    fGrid.ExtractPairs(extracted);
    const QSet<TGPOSPair *> removed(extracted.begin(), extracted.end());
    TGPOSPairList &items = fLookup->Items();
    std::vector<std::unique_ptr<TGPOSPair>> pairs;
    for (int i = items.Count() - 1; i >= 0; --i)
        if (removed.contains(items.Items(i)))
            pairs.push_back(items.Extract(i));
    fSearchTree.RemoveMarked();

    QList<int> columnGlyphs;
    for (int c = 0; c < fGrid.ColumnCount(); ++c)
        columnGlyphs << fGrid.GetColumn(c)->Glyph();
    QList<int> rowGlyphs;
    for (int r = 0; r < fGrid.RowCount(); ++r)
        rowGlyphs << fGrid.GetRow(r)->Glyph();
    TBlock block{rowGlyphs, columnGlyphs, {}, std::move(pairs)};
    block.values.Assign(aValuePair);
    fBlocks.push_back(std::move(block));
}

void TAdvancedPairToClassKernConverter::PlaceBlocks()
{
    if (fBlocks.empty())
        return;
    const int blockCount = int(fBlocks.size());
    // Glyphs that belong to the same blocks on one side form one class.
    auto atomsOf = [&](bool aRows) {
        QMap<int, QList<int>> blocksOfGlyph;
        for (int b = 0; b < blockCount; ++b)
            for (int glyph : aRows ? fBlocks[b].rows : fBlocks[b].columns)
                blocksOfGlyph[glyph] << b;
        QMap<QList<int>, QList<int>> glyphsOfBlocks;
        for (auto it = blocksOfGlyph.cbegin(); it != blocksOfGlyph.cend(); ++it)
            glyphsOfBlocks[it.value()] << it.key();
        return glyphsOfBlocks;
    };
    const QMap<QList<int>, QList<int>> rowAtoms = atomsOf(true);
    const QMap<QList<int>, QList<int>> columnAtoms = atomsOf(false);

    // The pairs left keep their single glyphs; a glyph of theirs inside a
    // larger class of the same side would make the subtable overlap.
    auto overlapsLeftovers = [&](const QMap<QList<int>, QList<int>> &aAtoms, bool aFirst) {
        QSet<int> inLargerClass;
        for (const QList<int> &glyphs : aAtoms)
            if (glyphs.size() > 1)
                for (int glyph : glyphs)
                    inLargerClass.insert(glyph);
        for (const auto &pair : fLookup->Items())
            if (pair->IsValid())
                for (int glyph : (aFirst ? pair->ClassFirst() : pair->ClassSecond())->Glyphs())
                    if (inLargerClass.contains(glyph))
                        return true;
        return false;
    };
    // Format 2 stores a record for every first class and second class
    // (class 0 included), kerned or not; classes that need more records than
    // the glyph pairs they replace are not worth it, and the pairs go back.
    const bool apart = overlapsLeftovers(rowAtoms, true) || overlapsLeftovers(columnAtoms, false);
    qint64 glyphPairs = 0;
    for (const TBlock &block : fBlocks)
        glyphPairs += qint64(block.pairs.size());
    qint64 records = 0;
    if (apart) {
        records = qint64(rowAtoms.size()) * (columnAtoms.size() + 1);
    } else {
        QSet<int> firsts;
        QSet<int> seconds;
        for (const auto &pair : fLookup->Items())
            if (pair->IsValid()) {
                firsts.insert(pair->ClassFirst()->GetPrimaryGlyphIndex());
                seconds.insert(pair->ClassSecond()->GetPrimaryGlyphIndex());
                ++glyphPairs;
            }
        records = qint64(firsts.size() + rowAtoms.size()) * (seconds.size() + columnAtoms.size() + 1);
    }
    if (records >= glyphPairs) {
        for (TBlock &block : fBlocks)
            for (auto &pair : block.pairs)
                fLookup->Items().Add(std::move(pair));
        fBlocks.clear();
        return;
    }
    TGPOSPairLookupSub *target = fLookup;
    if (apart) {
        TFeatureSetLookupSubList &subTables = fLookup->Parent()->SubTables();
        auto fresh = std::unique_ptr<TGPOSPairLookupSub>(
            static_cast<TGPOSPairLookupSub *>(fLookup->Parent()->CreateSubTable().release()));
        fresh->SetName(QStringLiteral("%1 Classes").arg(fLookup->Name()).trimmed());
        target = static_cast<TGPOSPairLookupSub *>(subTables.Insert(subTables.IndexOf(fLookup) + 1, std::move(fresh)));
    }
    for (int b = 0; b < blockCount; ++b)
        for (auto row = rowAtoms.cbegin(); row != rowAtoms.cend(); ++row) {
            if (!row.key().contains(b))
                continue;
            for (auto column = columnAtoms.cbegin(); column != columnAtoms.cend(); ++column) {
                if (!column.key().contains(b))
                    continue;
                auto pair = std::make_unique<TGPOSPair>(FeatureSet(), ClassOf(row.value()), ClassOf(column.value()));
                pair->LayersFirst().SetEmpty();
                pair->LayersFirst().DefaultMaster()->Value().Assign(fBlocks[b].values.Value1());
                pair->LayersSecond().SetEmpty();
                pair->LayersSecond().DefaultMaster()->Value().Assign(fBlocks[b].values.Value2());
                target->Items().Add(std::move(pair));
            }
        }
    if (target != fLookup)
        target->SortItems();
    fBlocks.clear();
}

TGlyphClass *TAdvancedPairToClassKernConverter::ClassOf(const QList<int> &aGlyphs)
{
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    if (aGlyphs.size() == 1)
        return classes.ForceByGlyphId(aGlyphs.first());
    std::unique_ptr<TGlyphClass> fresh = classes.AddGlyphClass(gcsAuto, QString());
    fresh->AddGlyphByIDs(aGlyphs);
    fresh->SortByGlyphId();
    if (TGlyphClass *existing = classes.FindByClass(*fresh))
        return existing;
    TGlyphClass *added = classes.Add(std::move(fresh));
    classes.CreateUniqueAutoClassName(*added, QStringLiteral("PairClass"));
    return added;
}

} // namespace vt
