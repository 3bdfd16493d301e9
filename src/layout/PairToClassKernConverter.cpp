/*
 * Replaces glyph pairs of a kerning subtable that share the same values by class pairs where that
 * takes fewer records. First glyphs are grouped by right side bearing and second glyphs by left,
 * and each combination of two groups becomes a grid in which ProcessGrid looks for full rectangles
 * of one value pair. These blocks take their glyph pairs out of the subtable and wait in fBlocks.
 * After the last grid PlaceBlocks weighs the cost of class subtables, gives back the pairs not
 * worth converting and writes class pairs for the rest.
 */
#include "layout/PairToClassKernConverter.h"

#include "framework/Format.h"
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

// What a further subtable costs, counted like glyph pairs and class
// records: its offset, header, coverage and two class definitions come to
// about a dozen records (on Liberation Sans this gives the smallest GPOS).
constexpr int kNewSubtableCost = 12;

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
    // A glyph without a code point gives -1 and so ranks below encoded ones; with several code
    // points the lowest counts.
    const QList<quint32> codePoints = FontContainer() ? FontContainer()->GlyphCodePoints(aGlyph) : QList<quint32>();
    return codePoints.isEmpty() ? -1 : int(*std::min_element(codePoints.begin(), codePoints.end()));
}

void TAdvancedPairToClassKernConverter::ConvertPairLookupSub(TGPOSPairLookupSub *aLookupSub)
{
    fLookup = aLookupSub;
    fClassesLeft.Clear();
    fClassesRight.Clear();
    fBlocks.clear();
    if (!Refusal(*fLookup).isEmpty())
        return;
    // A glyph stands in one group per side, so a glyph pair falls into one grid. The search tree
    // must be built before the first grid, which looks its pairs up there.
    BuildCandidateGroups();
    fSearchTree.BuildFromLookup(*fLookup);
    for (const auto &left : fClassesLeft) {
        for (const auto &right : fClassesRight) {
            BuildGrid(*left, *right);
            ProcessGrid();
        }
    }
    // Cells and tree nodes refer to glyph pairs that PlaceBlocks moves back or destroys, so both
    // are emptied first.
    fGrid.Clear();
    fSearchTree.Clear();
    PlaceBlocks();
}

QString TAdvancedPairToClassKernConverter::Refusal(const TGPOSPairLookupSub &aLookupSub) const
{
    // The class pairs may need subtables after this one, which only its
    // lookup can hold.
    const TAbstractFeatureSetLookup *lookup = aLookupSub.Parent();
    if (!lookup)
        return SafeFormat(QStringLiteral("Subtable \"%s\" belongs to no lookup."), {aLookupSub.Name()});
    const QString masters = MastersRefusal();
    if (!masters.isEmpty())
        return masters;
    // A class subtable ends the lookup for a first glyph it covers, even when the second glyph has
    // no class there, while a list of glyph pairs lets an unlisted second glyph go on to the next
    // subtable.
    if (aLookupSub.LaterSubtableKernsFirstGlyphs())
        return SafeFormat(QStringLiteral("Subtable \"%s\" of lookup \"%s\" is left as it is: a later subtable kerns "
                                         "some of its first glyphs, which its classes would keep from that subtable."),
                          {aLookupSub.Name(), lookup->Name()});
    return QString();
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
        // A new bearing starts a group, so bearings 10, 10 and 12 give two. A glyph without a
        // layer is sorted at 0 but starts no group unless it comes first: after a glyph at -5 it
        // joins that one's group, and a real bearing of 0 then opens the next.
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
            // A combination without a pair still gets a cell, which MarkGrid leaves unmarked; this
            // keeps a block from kerning glyphs that had no pair.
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
        // Each round counts afresh, as a block changes which value pair leads. If one fills 12
        // cells and another 5, and a block takes 9 of the 12, the next round works on the 5,
        // because the first is down to 3.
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
    // Compares the same default values that ProcessGrid counted, so a side without a layer equals
    // one with zero values.
    for (const auto &cell : fGrid.Cells()) {
        const TGPOSPair *pair = cell->Pair();
        cell->SetMarked(pair && DefaultValue(pair->LayersFirst()).Matches(&aTop.Value1())
                        && DefaultValue(pair->LayersSecond()).Matches(&aTop.Value2()));
    }
}

void TAdvancedPairToClassKernConverter::DoAlgorithm()
{
    for (;;) {
        // Rows and columns are hidden until the visible cells are all marked. In a grid of three
        // rows and two columns with one cell unmarked, the row of that cell weighs 1 and the
        // lightest column 2, so that row goes and the four cells left form the block.
        fGrid.CalculateWeights();
        if (fGrid.TotalColWeight() == fGrid.TotalRowWeight() && fGrid.TotalColWeight() == fGrid.CellCount())
            return;
        TKernGridColumn *column = fGrid.LowestWeightCol();
        TKernGridColumn *row = fGrid.LowestWeightRow();
        // On equal weights the side with the higher first code point goes: a column at 65 against
        // a row at 86 stays and the row is hidden. Equal code points hide the row.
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
    // Walking backwards keeps the lower indexes valid while items are taken out. The block then
    // owns the pairs, since PlaceBlocks may have to give them back.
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

std::vector<TAdvancedPairToClassKernConverter::TRowGroup> TAdvancedPairToClassKernConverter::RowGroups() const
{
    // First glyphs that take part in the same blocks can share one class. With block 0 over glyphs
    // 5 and 6 and block 1 over 6 and 7, glyph 5 has the list 0, glyph 6 has 0 and 1, and glyph 7
    // has 1, which makes three groups.
    QMap<int, QList<int>> blocksOfGlyph;
    for (int b = 0; b < int(fBlocks.size()); ++b)
        for (int glyph : fBlocks[b].rows)
            blocksOfGlyph[glyph] << b;
    QMap<QList<int>, QList<int>> glyphsOfBlocks;
    for (auto it = blocksOfGlyph.cbegin(); it != blocksOfGlyph.cend(); ++it)
        glyphsOfBlocks[it.value()] << it.key();
    std::vector<TRowGroup> groups;
    for (auto it = glyphsOfBlocks.cbegin(); it != glyphsOfBlocks.cend(); ++it) {
        TRowGroup group{it.value(), {}, 0, {}};
        // A first glyph's cells belong to one block each, so the second
        // glyphs of its blocks never overlap.
        for (int b : it.key()) {
            // Sorted so that JoinCost and Join recognise the same second glyphs in another group,
            // whatever order the grid had them in.
            QList<int> columns = fBlocks[b].columns;
            std::sort(columns.begin(), columns.end());
            group.columns << columns;
            group.blocks << b;
            group.pairs += qint64(group.glyphs.size()) * columns.size();
        }
        groups.push_back(std::move(group));
    }
    std::stable_sort(groups.begin(), groups.end(), [](const TRowGroup &x, const TRowGroup &y) {
        return x.glyphs.first() < y.glyphs.first();
    });
    return groups;
}

qint64 TAdvancedPairToClassKernConverter::JoinCost(const TClassTable &aTable, const TRowGroup &aGroup)
{
    // A class subtable stores a record for each combination of row and column, so a new column
    // also lengthens the rows already there. With 3 groups and 4 columns in the table, a group
    // that brings 1 new column costs 4 + 1 + 1 + 3 * 1 = 9.
    int added = 0;
    for (const QList<int> &column : aGroup.columns) {
        if (aTable.columns.contains(column))
            continue;
        // A glyph has one class per class definition, so a new column that overlaps a different
        // one of the table rules the table out.
        for (int glyph : column)
            if (aTable.columnGlyphs.contains(glyph))
                return -1;
        ++added;
    }
    const qint64 rows = qint64(aTable.groups.size());
    return aTable.columns.size() + added + 1 + rows * added;
}

void TAdvancedPairToClassKernConverter::Join(TClassTable &aTable, const TRowGroup &aGroup)
{
    // The table keeps a pointer, so the vector of groups must stay unchanged as long as the tables
    // are used.
    aTable.groups.push_back(&aGroup);
    for (const QList<int> &column : aGroup.columns) {
        if (aTable.columns.contains(column))
            continue;
        aTable.columns << column;
        for (int glyph : column)
            aTable.columnGlyphs.insert(glyph);
    }
}

std::vector<TAdvancedPairToClassKernConverter::TClassTable>
TAdvancedPairToClassKernConverter::PlanClassTables(const std::vector<TRowGroup> &aGroups) const
{
    std::vector<const TRowGroup *> order;
    for (const TRowGroup &group : aGroups)
        order.push_back(&group);
    std::stable_sort(order.begin(), order.end(),
                     [](const TRowGroup *x, const TRowGroup *y) { return x->pairs > y->pairs; });
    const bool pairsLeft = !fLookup->Items().IsEmpty();
    std::vector<TClassTable> tables;
    for (const TRowGroup *group : order) {
        // Without pairs left the first table of classes is this subtable.
        const bool firstInPlace = tables.empty() && !pairsLeft;
        // A table of its own is the price to beat. With 3 columns that is 3 + 1 + 12 = 16, so a
        // group standing for 20 glyph pairs is converted, and one for 10 only if an existing table
        // takes it for less than 10.
        qint64 best = group->columns.size() + 1 + (firstInPlace ? 0 : kNewSubtableCost);
        int bestTable = int(tables.size());
        for (int t = 0; t < int(tables.size()); ++t) {
            const qint64 cost = JoinCost(tables[t], *group);
            if (cost >= 0 && cost < best) {
                best = cost;
                bestTable = t;
            }
        }
        if (group->pairs <= best)
            continue;
        if (bestTable == int(tables.size()))
            tables.emplace_back();
        Join(tables[bestTable], *group);
    }
    return tables;
}

void TAdvancedPairToClassKernConverter::PlaceBlocks()
{
    if (fBlocks.empty())
        return;
    const std::vector<TRowGroup> groups = RowGroups();
    const std::vector<TClassTable> tables = PlanClassTables(groups);
    // A first glyph moves with all its blocks into one table, because the first class subtable
    // that covers it would hide the others.
    QSet<int> converted;
    for (const TClassTable &table : tables)
        for (const TRowGroup *group : table.groups)
            for (int glyph : group->glyphs)
                converted.insert(glyph);
    // The glyph pairs of first glyphs left out stay glyph pairs; the others
    // are replaced by the class pairs.
    for (TBlock &block : fBlocks)
        for (auto &pair : block.pairs)
            if (!converted.contains(pair->ClassFirst()->GetPrimaryGlyphIndex()))
                fLookup->Items().Add(std::move(pair));
    TFeatureSetLookupSubList &subTables = fLookup->Parent()->SubTables();
    // The class subtables go directly behind this one, which is searched first, so a glyph pair
    // that fitted no block keeps its own value. From position 2, two new subtables land at 3 and
    // 4.
    int position = subTables.IndexOf(fLookup);
    for (int t = 0; t < int(tables.size()); ++t) {
        TGPOSPairLookupSub *target = fLookup;
        if (t > 0 || !fLookup->Items().IsEmpty()) {
            auto fresh = std::unique_ptr<TGPOSPairLookupSub>(
                static_cast<TGPOSPairLookupSub *>(fLookup->Parent()->CreateSubTable().release()));
            const QString suffix = t == 0 ? QString() : QStringLiteral(" %1").arg(t + 1);
            fresh->SetName(QStringLiteral("%1 Classes%2").arg(fLookup->Name(), suffix).trimmed());
            target = static_cast<TGPOSPairLookupSub *>(subTables.Insert(++position, std::move(fresh)));
        }
        AddClassPairs(*target, tables[t]);
    }
    // Destroys the glyph pairs that class pairs have replaced. AddClassPairs reads the values from
    // the blocks, so they must last until here.
    fBlocks.clear();
}

void TAdvancedPairToClassKernConverter::AddClassPairs(TGPOSPairLookupSub &aTarget, const TClassTable &aTable)
{
    for (const TRowGroup *group : aTable.groups) {
        TGlyphClass *first = ClassOf(group->glyphs);
        // The lists run in parallel: columns[k] holds the second glyphs of blocks[k]. With 5 first
        // and 4 second glyphs, one class pair stands for 20 glyph pairs.
        for (int k = 0; k < group->blocks.size(); ++k) {
            const TValuePair &values = fBlocks[group->blocks[k]].values;
            auto pair = std::make_unique<TGPOSPair>(FeatureSet(), first, ClassOf(group->columns[k]));
            pair->LayersFirst().SetEmpty();
            pair->LayersFirst().DefaultMaster()->Value().Assign(values.Value1());
            pair->LayersSecond().SetEmpty();
            pair->LayersSecond().DefaultMaster()->Value().Assign(values.Value2());
            aTarget.Items().Add(std::move(pair));
        }
    }
    aTarget.SortItems();
}

TGlyphClass *TAdvancedPairToClassKernConverter::ClassOf(const QList<int> &aGlyphs)
{
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    if (aGlyphs.size() == 1)
        return classes.ForceByGlyphId(aGlyphs.first());
    // The new class is held outside the list while it is compared with those there, and dropped
    // when an equal one exists. Groups with the same column thus share its class.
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
