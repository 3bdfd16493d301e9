/*
 * Edits the font's gasp ranges while keeping the limits stored in each primary master in step with
 * them. A range and a master's limit are linked only by position, so sorting or removing ranges
 * must move the limits in the same way. Each edit first saves the complete ranges and limits, and
 * undo therefore restores that state without repeating any of the editing logic.
 */
#include "document/ActionFontMastersGaspRange.h"

#include "document/ActionFields.h"
#include "document/FontContainer.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

namespace {

// A master keeps the limits of the first ten ranges.
constexpr int kMasterLimits = 10;
constexpr int kLastLimit = 0xFFFF;
// The weight class the default ranges are made for.
constexpr int kGenerateWeightClass = 400;

} // namespace

void TActionFontMastersGaspRange::DescribeFields(TActionFields &aFields)
{
    aFields.Bind(QStringLiteral("fRangeMaxPPEM"), fRangeMaxPPEM);
    aFields.BindEnum(QStringLiteral("fRangeAction"), fRangeAction,
                     {QStringLiteral("raAdd"), QStringLiteral("raDelete"), QStringLiteral("raChange"),
                      QStringLiteral("raGenerate")});
    aFields.Bind(QStringLiteral("fRangeGaspBehavior"), fRangeGaspBehavior);
    aFields.Bind(QStringLiteral("fRangeIndex"), fRangeIndex);
}

QList<TFontMaster *> TActionFontMastersGaspRange::primaryMasters() const
{
    QList<TFontMaster *> result;
    const TFontMasters &masters = fFontContainer->FontMasters();
    for (int i = 0; i < masters.Count(); ++i)
        if (masters.Items(i)->IsPrimary())
            result.append(masters.Items(i));
    return result;
}

void TActionFontMastersGaspRange::saveRecord(QIODevice &aStream) const
{
    fFontContainer->GaspRanges().SaveToStream(aStream);
    // Ten limits are written per master even when there are fewer ranges, so UndoFont can read a
    // fixed number without a count.
    for (TFontMaster *master : primaryMasters())
        for (int i = 0; i < kMasterLimits; ++i)
            fdt::WriteInteger(aStream, master->Metrics().GetGasp(i));
}

void TActionFontMastersGaspRange::setLimit(int aRange, int aValue, bool aAllMasters)
{
    TGaspRanges &ranges = fFontContainer->GaspRanges();
    const TFontMaster *defaultMaster = fFontContainer->FontMasters().DefaultMaster();
    // The font's range carries the default master's limit. When only selected masters are changed,
    // it therefore stays as it is unless the default master is among them.
    if (aAllMasters || (defaultMaster && defaultMaster->Selected()))
        ranges[size_t(aRange)].RangeMaxPPEM = aValue;
    const QList<TFontMaster *> masters = primaryMasters();
    for (TFontMaster *master : masters)
        if (aAllMasters || master->Selected())
            master->Metrics().SetGasp(aRange, aValue);
    ranges.SortRangesByLimit();
    // The limits follow their ranges into the new order.
    const int count = std::min(ranges.Count(), kMasterLimits);
    // After the sort, Index gives a range's position before it. Adding 12 to 8, 20, 65535 sorts to
    // 8, 12, 20, 65535 with Index 0, 3, 1, 2, so slot 1 takes old limit 3. The copy in old is
    // needed because slots are overwritten during the loop. A range that comes from beyond the
    // tenth position has no stored limit and gets 0.
    for (TFontMaster *master : masters) {
        qint32 old[kMasterLimits];
        for (int k = 0; k < kMasterLimits; ++k)
            old[k] = master->Metrics().GetGasp(k);
        for (int k = 0; k < count; ++k) {
            const int from = ranges[size_t(k)].Index;
            master->Metrics().SetGasp(k, from < kMasterLimits ? old[from] : 0);
        }
    }
}

void TActionFontMastersGaspRange::closeRanges()
{
    TGaspRanges &ranges = fFontContainer->GaspRanges();
    if (ranges.empty())
        return;
    // The OpenType gasp table ends with a range whose limit is 0xFFFF. If the last of 8, 20, 65535
    // is deleted, the range that ended at 20 now takes that limit.
    ranges[ranges.size() - 1].RangeMaxPPEM = kLastLimit;
    // With more than ten ranges, the last one has no slot in the masters.
    if (ranges.Count() > kMasterLimits)
        return;
    for (TFontMaster *master : primaryMasters())
        master->Metrics().SetGasp(ranges.Count() - 1, kLastLimit);
}

void TActionFontMastersGaspRange::deleteSelectedRanges()
{
    TGaspRanges &ranges = fFontContainer->GaspRanges();
    const QList<TFontMaster *> masters = primaryMasters();
    TGaspRanges kept;
    // Working backwards keeps the slots of ranges still to be removed in place. Removing 1 and 2
    // from a, b, c, d gives a, b, d and then a, d.
    for (int r = ranges.Count() - 1; r >= 0; --r) {
        if (!ranges[size_t(r)].Selected)
            continue;
        for (TFontMaster *master : masters)
            for (int i = r; i < kMasterLimits - 1; ++i)
                master->Metrics().SetGasp(i, master->Metrics().GetGasp(i + 1));
    }
    for (const TGaspRange &range : ranges)
        if (!range.Selected)
            kept.push_back(range);
    ranges = kept;
    closeRanges();
}

void TActionFontMastersGaspRange::generate()
{
    TGaspRanges &ranges = fFontContainer->GaspRanges();
    ranges.Generate(kGenerateWeightClass);
    for (TFontMaster *master : primaryMasters())
        ranges.UpdateMetrics(master->Metrics());
}

void TActionFontMastersGaspRange::changed()
{
    fFontContainer->FontMasters().InvalidateInstance();
    fFontContainer->FontSettingsChanged();
}

void TActionFontMastersGaspRange::PerformFont(QIODevice &aStream)
{
    TGaspRanges &ranges = fFontContainer->GaspRanges();
    // Only raChange uses fRangeIndex; raDelete goes by the Selected flags. The check precedes
    // saveRecord, so a bad index writes nothing.
    if (fRangeAction == raChange && (fRangeIndex < 0 || fRangeIndex >= ranges.Count()))
        RaiseArgumentOutOfRange();
    saveRecord(aStream);
    switch (fRangeAction) {
    case raAdd:
        ranges.ClearSelection();
        ranges.AddGaspRange(fRangeMaxPPEM, fRangeGaspBehavior).Selected = true;
        // The new range is addressed as the last one, which holds only until setLimit sorts.
        setLimit(ranges.Count() - 1, fRangeMaxPPEM, true);
        break;
    case raDelete:
        deleteSelectedRanges();
        break;
    case raChange:
        // The behavior is set before setLimit, whose sort can leave another range at fRangeIndex.
        ranges[size_t(fRangeIndex)].RangeGaspBehavior = fRangeGaspBehavior;
        setLimit(fRangeIndex, fRangeMaxPPEM, false);
        // The sort may have put a different range last. With the default master selected, changing
        // the last of 8, 20, 65535 to 12 gives 8, 12, 20, and closing makes that 8, 12, 65535.
        closeRanges();
        break;
    case raGenerate:
        generate();
        break;
    }
    changed();
}

void TActionFontMastersGaspRange::UndoFont(QIODevice &aIn, QIODevice &aOut)
{
    // The current state must be saved before loading overwrites it; it forms the record for the
    // opposite direction.
    saveRecord(aOut);
    TGaspRanges &ranges = fFontContainer->GaspRanges();
    ranges.LoadFromStream(aIn);
    for (TFontMaster *master : primaryMasters())
        for (int i = 0; i < kMasterLimits; ++i)
            master->Metrics().SetGasp(i, fdt::ReadInteger(aIn));
    ranges.ClearSelection();
    changed();
}

} // namespace vt
