/*
 * Keeps the ordered axis list and converts whole locations between user, design and normalized
 * values, leaving the arithmetic to the axes. Coordinates and tuples have entries for used axes
 * only, found by LocationIndex, so RebuildIds must have run since the last change of the list or
 * of a used flag before a location is read. Lookups by name and by order search unused axes too.
 * axisOrdering is a separate numbering that need not follow list position.
 */
#include "model/variations/VariationAxes.h"

#include "model/variations/DSLocation.h"
#include "model/variations/FontMaster.h"
#include "model/variations/StreamCounts.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/FontDataTypes.streams.h"
#include "framework/ValueFormat.h"

#include <algorithm>

namespace vt {

namespace {

// Tags compare case-sensitively on at most four characters.
bool TagTextEquals(const TTag &aTag, const QString &aText)
{
    return aTag == StringToTag(aText.left(4));
}

} // namespace

TVariationAxis *TVariationAxes::AddVariationAxis(int aIndex)
{
    auto axis = std::make_unique<TVariationAxis>();
    // Count() is read before the axis goes in, so orderings that ran 0 to n-1 still do: with three
    // axes the new one gets 3, even when inserted at index 0.
    axis->axisOrdering = quint16(Count());
    TVariationAxis *added = aIndex < 0 ? Add(std::move(axis)) : Insert(aIndex, std::move(axis));
    RebuildIds();
    return added;
}

void TVariationAxes::Assign(TVariationAxes &aSource)
{
    Clear();
    // The axis's Assign copies its item and location indexes too, so the source is renumbered
    // first and the copies, added in the same order, need no pass of their own.
    aSource.RebuildIds();
    for (const auto &source : aSource) {
        auto copy = std::make_unique<TVariationAxis>();
        copy->Assign(*source);
        Add(std::move(copy));
    }
}

// Item indexes follow list position, while location indexes count used axes only: with the second
// of three axes unused they are 0, -1 and 1.
void TVariationAxes::RebuildIds()
{
    int used = 0;
    for (int i = 0; i < Count(); ++i) {
        TVariationAxis *axis = Items(i);
        axis->fItemIndex = i;
        axis->fLocationIndex = axis->axisUsed ? used++ : -1;
    }
}

int TVariationAxes::Used() const
{
    return int(std::count_if(begin(), end(), [](const auto &axis) { return axis->axisUsed; }));
}

TVariationAxis *TVariationAxes::FirstUsed() const
{
    for (const auto &axis : *this) {
        if (axis->axisUsed)
            return axis.get();
    }
    return nullptr;
}

TVariationAxis *TVariationAxes::FindByTag(const QString &aTag) const
{
    const int index = IndexByTag(aTag);
    return index < 0 ? nullptr : Items(index);
}

int TVariationAxes::IndexByTag(const QString &aTag) const
{
    for (int i = 0; i < Count(); ++i) {
        if (TagTextEquals(Items(i)->AxisTag, aTag))
            return i;
    }
    return -1;
}

bool TVariationAxes::FindUsedByTag(const QString &aTag, TVariationAxis *&aAxis) const
{
    return FindUsedByTag(StringToTag(aTag.left(4)), aAxis);
}

bool TVariationAxes::FindUsedByTag(const TTag &aTag, TVariationAxis *&aAxis) const
{
    for (const auto &axis : *this) {
        if (axis->axisUsed && axis->AxisTag == aTag) {
            aAxis = axis.get();
            return true;
        }
    }
    aAxis = nullptr;
    return false;
}

TVariationAxis *TVariationAxes::FindByName(const QString &aName) const
{
    const int index = IndexByName(aName);
    return index < 0 ? nullptr : Items(index);
}

int TVariationAxes::IndexByName(const QString &aName) const
{
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->Names.DefaultName() == aName)
            return i;
    }
    return -1;
}

int TVariationAxes::IndexByInternalName(const QString &aName) const
{
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->InternalName() == aName)
            return i;
    }
    return -1;
}

TVariationAxis *TVariationAxes::AxisByOrder(int aOrder) const
{
    for (const auto &axis : *this) {
        if (axis->axisOrdering == aOrder)
            return axis.get();
    }
    return nullptr;
}

// Sorted orderings must equal their positions, which catches gaps and duplicates alike: 2, 0, 1
// passes, while 0, 2, 2 fails at position 1. An empty list is valid.
bool TVariationAxes::HasValidOrdering() const
{
    QList<int> orderings;
    for (const auto &axis : *this)
        orderings.append(axis->axisOrdering);
    std::sort(orderings.begin(), orderings.end());
    for (int i = 0; i < orderings.size(); ++i) {
        if (orderings[i] != i)
            return false;
    }
    return true;
}

// A valid ordering is kept even when it differs from list order; a broken one is replaced as a
// whole by the list positions.
void TVariationAxes::FixOrder()
{
    if (HasValidOrdering())
        return;
    for (int i = 0; i < Count(); ++i)
        Items(i)->axisOrdering = quint16(i);
}

bool TVariationAxes::HasAxisValueMaps() const
{
    return std::any_of(begin(), end(), [](const auto &axis) { return axis->HasAxisValueMaps(); });
}

void TVariationAxes::Optimize()
{
    for (const auto &axis : *this)
        axis->AxisValueMaps.Optimize();
}

// The result has Used() entries, because ForEachUsed appends once per used axis in list order,
// which is also LocationIndex order.
void TVariationAxes::ZeroCoordinates(TVarCoordinates &c) const
{
    c.clear();
    ForEachUsed([&](const TVariationAxis &) { c.append(0); });
}

void TVariationAxes::DefaultCoordinates(TVarCoordinates &c) const
{
    c.clear();
    ForEachUsed([&](const TVariationAxis &axis) { c.append(float(axis.DesignSpaceDef())); });
}

void TVariationAxes::SetDSMin(TVarCoordinates &c) const
{
    c.clear();
    ForEachUsed([&](const TVariationAxis &axis) { c.append(float(axis.DesignSpaceMin())); });
}

void TVariationAxes::SetDSMax(TVarCoordinates &c) const
{
    c.clear();
    ForEachUsed([&](const TVariationAxis &axis) { c.append(float(axis.DesignSpaceMax())); });
}

void TVariationAxes::SetUSMin(TVarCoordinates &c) const
{
    c.clear();
    ForEachUsed([&](const TVariationAxis &axis) { c.append(float(axis.minValue)); });
}

void TVariationAxes::SetUSMax(TVarCoordinates &c) const
{
    c.clear();
    ForEachUsed([&](const TVariationAxis &axis) { c.append(float(axis.maxValue)); });
}

void TVariationAxes::DefaultTuple(TVarTuple &t) const
{
    t.clear();
    ForEachUsed([&](const TVariationAxis &) { t.append(0.0); });
}

void TVariationAxes::SetTuple(TVarTuple &t, const TVarCoordinates &c) const
{
    TVarTuple result;
    ForEachUsed([&](const TVariationAxis &axis) {
        result.append(axis.DesignSpaceToNormalized(LocationEntry(c, axis.LocationIndex())));
    });
    t = result;
}

// Without extrapolation the axis clamps entries to -1..1, so 1.2 gives the design-space maximum;
// with it the value runs on past that limit.
void TVariationAxes::SetCoordinates(TVarCoordinates &c, const TVarTuple &t, bool aAllowExtrapolation) const
{
    TVarCoordinates result;
    ForEachUsed([&](const TVariationAxis &axis) {
        result.append(float(axis.NormalizedToDesignSpace(aAllowExtrapolation, LocationEntry(t, axis.LocationIndex()))));
    });
    c = result;
}

void TVariationAxes::UserToDesignSpace(const TVarCoordinates &aUser, TVarCoordinates &aDS) const
{
    // Built apart from the output because both parameters have the same type and a caller may pass
    // one list for both; clearing aDS first would then lose the input.
    TVarCoordinates result;
    ForEachUsed([&](const TVariationAxis &axis) {
        result.append(float(axis.UserToDesignSpace(LocationEntry(aUser, axis.LocationIndex()))));
    });
    aDS = result;
}

void TVariationAxes::DesignSpaceToUser(const TVarCoordinates &aDS, TVarCoordinates &aUser) const
{
    TVarCoordinates result;
    ForEachUsed([&](const TVariationAxis &axis) {
        result.append(float(axis.DesignSpaceToUser(LocationEntry(aDS, axis.LocationIndex()))));
    });
    aUser = result;
}

// Not const because it renumbers, so the answer holds even right after a used flag changed. With
// no used axis the location counts as default.
bool TVariationAxes::IsDefault(const TVarCoordinates &c)
{
    RebuildIds();
    bool isDefault = true;
    ForEachUsed([&](const TVariationAxis &axis) {
        if (!SameValueCoarse(LocationEntry(c, axis.LocationIndex()), axis.DesignSpaceDef()))
            isDefault = false;
    });
    return isDefault;
}

// The user limits decide whether a side exists. With minimum and default both 100 and maximum 900,
// an entry of -0.3 becomes 0 and 0.3 stays.
void TVariationAxes::NeutralizeTuple(TVarTuple &t) const
{
    ForEachUsed([&](const TVariationAxis &axis) {
        const double n = LocationEntry(t, axis.LocationIndex());
        if ((n < 0 && SameValueFine(axis.defaultValue, axis.minValue)) ||
            (n > 0 && SameValueFine(axis.maxValue, axis.defaultValue)))
            t[axis.LocationIndex()] = 0;
    });
}

QString TVariationAxes::DisplayName(const TVarCoordinates &c) const
{
    QString text;
    for (const auto &axis : *this) {
        if (!axis->axisUsed || axis->LocationIndex() >= c.Count())
            continue;
        text += QLatin1Char(' ') + TagToString(axis->AxisTag).trimmed() + QLatin1Char(' ') +
                FloatToDisplayStr(false, c.at(axis->LocationIndex()));
    }
    return text.trimmed();
}

QString TVariationAxes::DisplayName(const TVarTuple &t) const
{
    TVarCoordinates c;
    // Extrapolation is on so that a tuple beyond -1..1 shows its real place and not the axis
    // limit.
    SetCoordinates(c, t, true);
    return DisplayName(c);
}

QString TVariationAxes::DisplayName(const TBaseLayer &aLayer) const
{
    if (aLayer.IsMaster())
        return aLayer.Name();
    return DisplayName(aLayer.Tuple());
}

void TVariationAxes::SetLocation(TDSLocation &aLocation, const TBaseLayer &aLayer) const
{
    aLocation.Clear();
    aLocation.SetName(aLayer.Name());
    const auto *master = aLayer.FontMasterOf();
    ForEachUsed([&](const TVariationAxis &axis) {
        // A master layer reports its own coordinates unclamped; other layers are worked out from
        // their tuple, held within the axis range.
        const double value = master && aLayer.IsMaster()
                                 ? LocationEntry(master->Coordinates(), axis.LocationIndex())
                                 : axis.NormalizedToDesignSpace(false, LocationEntry(aLayer.Tuple(), axis.LocationIndex()));
        aLocation.AddAxisValue(axis.AxisTag, luDesign, psNone, value);
    });
}

void TVariationAxes::AddToName(TFontNameTable &aNameTable)
{
    for (const auto &axis : *this)
        axis->AddToName(aNameTable);
}

bool TVariationAxes::ProcessNaming(qint32 aLanguageID, qint32 aNameID, const QString &aNameString)
{
    bool taken = false;
    // The axis is called before the ||, so an earlier match does not cut the loop's work short:
    // axes sharing a name ID must all get the string.
    for (const auto &axis : *this)
        taken = axis->ProcessNaming(aLanguageID, aNameID, aNameString) || taken;
    return taken;
}

void TVariationAxes::ClearSelection()
{
    for (const auto &axis : *this)
        axis->SetSelected(false);
}

// When aToList is true the list is rewritten from the axes' selected flags, otherwise the flags
// are made to match the list. Renumbering comes first because the list holds item indexes.
void TVariationAxes::SyncSelection(TIntegerList &aSelection, bool aToList)
{
    RebuildIds();
    if (aToList) {
        aSelection.Clear();
        for (const auto &axis : *this) {
            if (axis->Selected())
                aSelection.Add(axis->ItemIndex());
        }
        return;
    }
    ClearSelection();
    for (int index : aSelection)
        Items(index)->SetSelected(true);
}

void TVariationAxes::CalcCombinedProperties(TCombinedAxisProperties &aProperties) const
{
    aProperties.Init();
    for (const auto &axis : *this) {
        if (!axis->Selected())
            continue;
        aProperties.fTag.Add(TagToString(axis->AxisTag));
        aProperties.fName.Add(axis->Names);
        aProperties.fOrdering.Add(axis->axisOrdering);
        aProperties.fAxisUse.Add(axis->axisUsed);
        aProperties.fAxisHidden.Add(axis->axisHidden);
        aProperties.fAxisDiscrete.Add(axis->axisDiscrete);
        aProperties.fAxisMappings.Add(axis->MappingsString());
    }
}

void TVariationAxes::LoadFromProjectStream(QIODevice &aStream)
{
    // The version is passed on so each axis knows its layout. The 42 bytes demanded per axis leave
    // out the discrete flag, which versions 1 and 2 do not store.
    const qint32 version = fdt::ReadInteger(aStream);
    // An axis takes at least its tag, empty names, ordering, flags, limits and map count.
    const qint32 count = ReadCheckedCount(aStream, 4 + 4 + 4 + 1 + 24 + 1 + 4);
    for (qint32 i = 0; i < count; ++i)
        Add(std::make_unique<TVariationAxis>())->LoadFromProjectStream(aStream, version);
    RebuildIds();
}

void TVariationAxes::SaveToProjectStream(QIODevice &aStream) const
{
    // This number stands for the axis layout written below. TVariationAxis::LoadFromProjectStream
    // branches on it, so a change of the stored fields needs a new number.
    fdt::WriteInteger(aStream, 3);
    fdt::WriteInteger(aStream, Count());
    for (const auto &axis : *this)
        axis->SaveToProjectStream(aStream);
}

void TVariationAxesRef::SortByOrder()
{
    // Ties need current item indexes, so RebuildIds must have run: orderings 1, 0, 1 at items 0,
    // 1, 2 sort to items 1, 0, 2.
    std::stable_sort(begin(), end(), [](const TVariationAxis *a, const TVariationAxis *b) {
        if (a->axisOrdering != b->axisOrdering)
            return a->axisOrdering < b->axisOrdering;
        return a->ItemIndex() < b->ItemIndex();
    });
}

} // namespace vt
