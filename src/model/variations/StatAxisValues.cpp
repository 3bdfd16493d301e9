/*
 * Keeps the named axis values of a font and the axis/value items they are made of, and edits,
 * narrows, describes and stores them. Items point to axes owned elsewhere; copying and the streams
 * replace that pointer by the axis's item index, so these indexes must be up to date and mean the
 * same axis on both sides. The list methods mostly loop over the values and leave the decision to
 * the single value, as when SubSet deletes those that answer false.
 */
#include "model/variations/StatAxisValues.h"

#include "model/variations/BaseLayer.h"
#include "model/variations/StreamCounts.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/FontDataTypes.streams.h"
#include "framework/ValueFormat.h"

#include <cmath>

namespace vt {

namespace {

// Slack for rounding: a value of 400.00000005 still counts as inside a range that ends at 400.
constexpr double kSubsetTolerance = 1e-7;

} // namespace

TAxisItem *TAxisCombinations::AddAxisValue(TVariationAxis *aAxis, double aValue)
{
    auto item = std::make_unique<TAxisItem>();
    item->axis = aAxis;
    item->value = aValue;
    return Add(std::move(item));
}

TAxisItem *TAxisCombinations::ForceAxisValue(TVariationAxis *aAxis, double aValue)
{
    // Matches by tag, not by pointer, so an item found this way keeps the axis object it already
    // refers to.
    if (TAxisItem *item = FindByTag(aAxis->AxisTag)) {
        item->value = aValue;
        return item;
    }
    return AddAxisValue(aAxis, aValue);
}

TAxisItem *TAxisCombinations::FindByTag(const TTag &aTag) const
{
    for (const auto &item : *this) {
        if (item->axis && item->axis->AxisTag == aTag)
            return item.get();
    }
    return nullptr;
}

bool TAxisCombinations::IncludesAxis(const TVariationAxis *aAxis) const
{
    for (const auto &item : *this) {
        if (item->axis == aAxis)
            return true;
    }
    return false;
}

void TAxisCombinations::Assign(const TAxisCombinations &aSource)
{
    // Clearing comes first, so aSource must be another list. Selection is not copied, and an axis
    // index that this list's axes do not have raises the list index error.
    Clear();
    for (const auto &source : aSource)
        AddAxisValue(fVariationAxes.Items(source->axis->ItemIndex()), source->value);
}

void TAxisCombinations::ClearSelection()
{
    for (const auto &item : *this)
        item->SetSelected(false);
}

void TAxisCombinations::SyncSelection(TIntegerList &aSelection, bool aToList)
{
    if (aToList) {
        aSelection.Clear();
        for (int i = 0; i < Count(); ++i) {
            if (Items(i)->Selected())
                aSelection.Add(i);
        }
        return;
    }
    // The old selection is gone before the indexes are checked; one outside the list raises and
    // leaves only the items before it selected.
    ClearSelection();
    for (int index : aSelection)
        Items(index)->SetSelected(true);
}

void TAxisCombinations::LoadFromStream(QIODevice &aStream, int aCount, TVariationAxes &aVariationAxes)
{
    Clear();
    // Each record takes 6 bytes, 2 for the axis index and 4 for the value, so a count of 10 needs
    // 60 bytes. The product is 64-bit so that a large count cannot overflow, and a negative
    // remaining length skips the check. On failure the list stays empty.
    const qint64 remaining = fdt::StreamRemaining(aStream);
    if (aCount < 0 || (remaining >= 0 && qint64(aCount) * 6 > remaining))
        throw EStreamReadError(QStringLiteral("Stream read error"));
    for (int i = 0; i < aCount; ++i) {
        const int axisIndex = fdt::ReadUInt16(aStream);
        const double value = FixedToDouble(fdt::ReadFixed(aStream));
        // The index is looked up in the axes passed in, not in fVariationAxes; one that is out of
        // range raises and leaves the items read so far.
        AddAxisValue(aVariationAxes.Items(axisIndex), value);
    }
}

void TAxisCombinations::LoadFromProjectStream(QIODevice &aStream)
{
    Clear();
    // 12 bytes is one item: an int32 index and a double.
    const qint32 count = ReadCheckedCount(aStream, 12);
    for (qint32 i = 0; i < count; ++i) {
        // Read in a statement of its own because C++ does not fix the order in which arguments of
        // one call are evaluated, and the index precedes the value in the stream.
        TVariationAxis *axis = fVariationAxes.Items(fdt::ReadInteger(aStream));
        AddAxisValue(axis, fdt::ReadDouble(aStream));
    }
}

void TAxisCombinations::SaveToProjectStream(QIODevice &aStream) const
{
    fdt::WriteInteger(aStream, Count());
    for (const auto &item : *this) {
        fdt::WriteInteger(aStream, item->axis->ItemIndex());
        fdt::WriteDouble(aStream, item->value);
    }
}

quint16 TStatAxisValue::Flags() const
{
    return quint16((fOlderSiblingFont ? 1 : 0) | (fElidable ? 2 : 0));
}

void TStatAxisValue::SetFlags(quint16 aFlags)
{
    fOlderSiblingFont = (aFlags & 1) != 0;
    fElidable = (aFlags & 2) != 0;
}

// Leaves valueNameID, the item index and the selection of the target as they were.
void TStatAxisValue::Assign(const TStatAxisValue &aSource)
{
    fOlderSiblingFont = aSource.fOlderSiblingFont;
    fElidable = aSource.fElidable;
    format = aSource.format;
    ValueNames.Assign(aSource.ValueNames);
    rangeMinValue = aSource.rangeMinValue;
    rangeMaxValue = aSource.rangeMaxValue;
    linkedValue = aSource.linkedValue;
    axisCombinations.Assign(aSource.axisCombinations);
}

TAxisItem *TStatAxisValue::AddAxisValue(TVariationAxis *aAxis, double aValue)
{
    return axisCombinations.AddAxisValue(aAxis, aValue);
}

bool TStatAxisValue::ContainsAxis(int aIndex) const
{
    for (const auto &item : axisCombinations) {
        if (item->axis->ItemIndex() == aIndex)
            return true;
    }
    return false;
}

bool TStatAxisValue::ContainsAxisMarkedForDeletion() const
{
    for (const auto &item : axisCombinations) {
        if (item->axis->MarkedForDeletion())
            return true;
    }
    return false;
}

bool TStatAxisValue::InRange(double aValue) const
{
    // Values over several axes cannot be judged from one coordinate, so they never match.
    if (axisCombinations.Count() != 1)
        return false;
    const double value = axisCombinations.First()->value;
    switch (format) {
    case 1:
    case 3:
        return SameValueFine(aValue, value);
    // Both limits are inclusive: 350 to 450 accepts 350 and 450. The open-end markers are tested
    // before the limits are used as numbers, and the item's own value plays no part here.
    case 2: {
        const bool openMin = FixedRecIsMin(rangeMinValue);
        const bool openMax = FixedRecIsMax(rangeMaxValue);
        const double lo = FixedRecToDouble(rangeMinValue);
        const double hi = FixedRecToDouble(rangeMaxValue);
        if (openMin && openMax)
            return true;
        if (openMin)
            return aValue <= hi;
        if (openMax)
            return aValue >= lo;
        return lo <= aValue && aValue <= hi;
    }
    default:
        return false;
    }
}

// Besides answering, this narrows the limits of a format 2 value in place, even when it then
// returns false, so a caller that gets false should drop the value, as TStatAxisValues::SubSet
// does. A single-item value on an unused axis in formats 1 to 3 is kept unchanged.
bool TStatAxisValue::SubSet(const TVarCoordinates &aCoordinatesMin, const TVarCoordinates &aCoordinatesMax)
{
    if (axisCombinations.Count() == 1 && axisCombinations.First()->axis->axisUsed) {
        const TAxisItem &item = *axisCombinations.First();
        const int location = item.axis->LocationIndex();
        const double lo = LocationEntry(aCoordinatesMin, location);
        const double hi = LocationEntry(aCoordinatesMax, location);
        switch (format) {
        case 1:
        case 3:
            return !(item.value - hi > kSubsetTolerance || lo - item.value > kSubsetTolerance);
        case 2:
            // Closed limits are clipped to the new range, open ones stay open. With a new range of
            // 400 to 700, limits 350 to 450 become 400 to 450 and are kept. Limits 100 to 300
            // become 400 to 300; the maximum now lies below the new minimum, so the value is
            // rejected.
            if (!FixedRecIsMin(rangeMinValue)) {
                rangeMinValue = DoubleToFixedRec(std::max(FixedRecToDouble(rangeMinValue), lo));
                if (FixedRecToDouble(rangeMinValue) - hi > kSubsetTolerance)
                    return false;
            }
            if (!FixedRecIsMax(rangeMaxValue)) {
                rangeMaxValue = DoubleToFixedRec(std::min(FixedRecToDouble(rangeMaxValue), hi));
                if (lo - FixedRecToDouble(rangeMaxValue) > kSubsetTolerance)
                    return false;
            }
            return true;
        default:
            return true;
        }
    }
    if (format == 4) {
        for (const auto &item : axisCombinations) {
            // The coordinates hold one entry per used axis, so an unused axis has nothing to
            // compare with.
            if (!item->axis->axisUsed)
                continue;
            const int location = item->axis->LocationIndex();
            // One item outside the new range is enough to reject the whole combination.
            if (item->value - LocationEntry(aCoordinatesMax, location) > kSubsetTolerance ||
                LocationEntry(aCoordinatesMin, location) - item->value > kSubsetTolerance)
                return false;
        }
    }
    return true;
}

bool TStatAxisValue::ProcessNaming(qint32 aLanguageID, qint32 aNameID, const QString &aNameString)
{
    // The result tells whether this value uses the name ID. Repeated calls with different
    // languages collect the translations of one name.
    if (aNameID != valueNameID)
        return false;
    ValueNames.ForceName(aLanguageID, aNameString);
    return true;
}

QString TStatAxisValue::FormatToString() const
{
    switch (format) {
    case 1: return QStringLiteral("Value");
    case 2: return QStringLiteral("Range");
    case 3: return QStringLiteral("Linked");
    case 4: return QStringLiteral("Multiple");
    default: return QStringLiteral("Unknown");
    }
}

QString TStatAxisValue::FlagsToString() const
{
    if (fOlderSiblingFont && fElidable)
        return QStringLiteral("Older sibling & Elided");
    if (fOlderSiblingFont)
        return QStringLiteral("Older sibling");
    if (fElidable)
        return QStringLiteral("Elided");
    return {};
}

QString TStatAxisValue::LinkedToString() const
{
    return format == 3 ? FloatToDisplayStr(true, linkedValue) : QString();
}

QString TStatAxisValue::ValuesToString() const
{
    QString text;
    for (const auto &item : axisCombinations)
        text += TagToString(item->axis->AxisTag) + QLatin1Char(' ') + FloatToDisplayStr(true, item->value) +
                QLatin1Char(' ');
    if (format == 2)
        text += QLatin1Char('[') + rangeMinValue.ToStringUI() + QStringLiteral(" - ") + rangeMaxValue.ToStringUI() +
                QLatin1Char(']');
    // Each item ends with a space as separator; this removes the one left over when no range
    // follows.
    return text.trimmed();
}

// The reads must mirror the order and widths in SaveToProjectStream. aVersion affects only how the
// names are read.
void TStatAxisValue::LoadFromProjectStream(QIODevice &aStream, int aVersion)
{
    fOlderSiblingFont = fdt::ReadBoolean(aStream);
    fElidable = fdt::ReadBoolean(aStream);
    format = fdt::ReadUInt16(aStream);
    ValueNames.LoadFromStream(aStream, aVersion < 2);
    rangeMinValue = TFixedRec::FromRaw(fdt::ReadFixed(aStream));
    rangeMaxValue = TFixedRec::FromRaw(fdt::ReadFixed(aStream));
    linkedValue = fdt::ReadDouble(aStream);
    axisCombinations.LoadFromProjectStream(aStream);
}

// Takes no version. A change of layout here also concerns the undo stream, which stores its values
// through this method.
void TStatAxisValue::SaveToProjectStream(QIODevice &aStream) const
{
    fdt::WriteBoolean(aStream, fOlderSiblingFont);
    fdt::WriteBoolean(aStream, fElidable);
    fdt::WriteUInt16(aStream, format);
    ValueNames.SaveToStream(aStream);
    fdt::WriteFixed(aStream, rangeMinValue.Raw());
    fdt::WriteFixed(aStream, rangeMaxValue.Raw());
    fdt::WriteDouble(aStream, linkedValue);
    axisCombinations.SaveToProjectStream(aStream);
}

TStatAxisValue *TStatAxisValues::AddStatAxisValue()
{
    return Add(std::make_unique<TStatAxisValue>(fVariationAxes));
}

TStatAxisValue *TStatAxisValues::InsertStatAxisValue(int aIndex)
{
    return Insert(aIndex, std::make_unique<TStatAxisValue>(fVariationAxes));
}

void TStatAxisValues::Assign(const TStatAxisValues &aSource)
{
    // As the list is emptied first, aSource must not be this list.
    Clear();
    for (const auto &source : aSource)
        AddStatAxisValue()->Assign(*source);
}

TStatAxisValue *TStatAxisValues::GetBestValue(const TVariationAxis *aAxis, double aValue) const
{
    TStatAxisValue *best = nullptr;
    double bestDistance = 0;
    for (const auto &value : *this) {
        if (value->axisCombinations.Count() != 1 || value->axisCombinations.First()->axis != aAxis)
            continue;
        const double distance = std::fabs(value->axisCombinations.First()->value - aValue);
        // The strict comparison keeps the earlier of two equally close values: for 400, with 300
        // listed before 500, the value at 300 is returned.
        if (!best || distance < bestDistance) {
            best = value.get();
            bestDistance = distance;
        }
    }
    return best;
}

void TStatAxisValues::DeleteVariationAxis(int aIndex)
{
    // Runs backwards so that a deletion does not shift the indexes still to be visited.
    for (int i = Count() - 1; i >= 0; --i) {
        if (Items(i)->ContainsAxis(aIndex))
            Delete(i);
    }
}

void TStatAxisValues::SubSet(const TVarCoordinates &aCoordinatesMin, const TVarCoordinates &aCoordinatesMax)
{
    for (int i = Count() - 1; i >= 0; --i) {
        if (!Items(i)->SubSet(aCoordinatesMin, aCoordinatesMax))
            Delete(i);
    }
}

void TStatAxisValues::RebuildIds()
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->SetItemIndex(i);
}

void TStatAxisValues::ClearSelection()
{
    for (const auto &value : *this)
        value->SetSelected(false);
}

void TStatAxisValues::SyncSelection(TIntegerList &aSelection, bool aToList)
{
    // Item indexes are not maintained by adding, deleting or moving, so they are renumbered before
    // they are handed out as the selection.
    RebuildIds();
    if (aToList) {
        aSelection.Clear();
        for (const auto &value : *this) {
            if (value->Selected())
                aSelection.Add(value->ItemIndex());
        }
        return;
    }
    ClearSelection();
    for (int index : aSelection)
        Items(index)->SetSelected(true);
}

void TStatAxisValues::CalcCombinedProperties(TCombinedAxisValueProperties &p) const
{
    p.Init();
    for (const auto &value : *this) {
        if (!value->Selected())
            continue;
        p.fFormat.Add(value->format);
        p.fName.Add(value->ValueNames);
        // First raises on an empty list, so a selected value without items adds no axis and no
        // default value.
        if (!value->axisCombinations.IsEmpty()) {
            p.fAxisIndex.Add(value->axisCombinations.First()->axis->ItemIndex());
            p.fValueDefault.Add(value->axisCombinations.First()->value);
        }
        p.fValueMin.Add(value->rangeMinValue);
        p.fValueMax.Add(value->rangeMaxValue);
        p.fValueLinked.Add(value->linkedValue);
        p.fElidable.Add(value->Elidable());
        p.fOlderSiblingFont.Add(value->OlderSiblingFont());
    }
}

void TStatAxisValues::LoadFromProjectStream(QIODevice &aStream, int aVersion)
{
    Clear();
    // A value takes at least its flags, format, empty names, limits, linked value and item count.
    const qint32 count = ReadCheckedCount(aStream, 1 + 1 + 2 + 4 + 8 + 8 + 4);
    for (qint32 i = 0; i < count; ++i)
        AddStatAxisValue()->LoadFromProjectStream(aStream, aVersion);
}

void TStatAxisValues::SaveToProjectStream(QIODevice &aStream) const
{
    fdt::WriteInteger(aStream, Count());
    for (const auto &value : *this)
        value->SaveToProjectStream(aStream);
}

void TStatAxisValues::SaveToUndoStreamAxis(QIODevice &aStream) const
{
    // The number of matching values is known only after the loop, so a zero is written and patched
    // later; the stream must be seekable. The axes must still be marked for deletion at this
    // point.
    const qint64 countPosition = aStream.pos();
    fdt::WriteInteger(aStream, 0);
    qint32 saved = 0;
    for (int i = 0; i < Count(); ++i) {
        if (!Items(i)->ContainsAxisMarkedForDeletion())
            continue;
        // The position is the index in the full list, before anything is deleted.
        fdt::WriteInteger(aStream, i);
        Items(i)->SaveToProjectStream(aStream);
        ++saved;
    }
    PatchInteger(aStream, countPosition, saved);
}

// Adds to the current list without clearing it. The axes must already be back at their former
// indexes, because the items look them up by index.
void TStatAxisValues::LoadFromUndoStreamAxis(QIODevice &aStream)
{
    // 4 bytes for the position plus the 28-byte minimum of a value, the same sum as in
    // LoadFromProjectStream.
    const qint32 count = ReadCheckedCount(aStream, 4 + 28);
    for (qint32 i = 0; i < count; ++i) {
        const qint32 position = fdt::ReadInteger(aStream);
        // Positions were saved in ascending order, so each fits when its turn comes: with B and D
        // of A B C D removed, B goes to 1, giving A B C, and D then to 3. The version 2 selects
        // the newer name layout.
        InsertStatAxisValue(position)->LoadFromProjectStream(aStream, 2);
    }
}

} // namespace vt
