/*
 * Owns the masters of a font and keeps their indexes, the default master and two cached metrics
 * interpolators in step as masters come, go or change type. The interpolators are built on first
 * use from the axes and the master list; InvalidateInstance drops them, so the next request sees
 * the current masters. Promoting a master to primary fills its metrics by interpolation first, and
 * only then does it serve as a source for others. Item indexes equal list positions only after
 * RebuildIds, which the colouring and the selection exchange run before they use them.
 */
#include "model/variations/FontMasters.h"

#include "model/variations/DSLocation.h"
#include "model/variations/MetricsInstance.h"
#include "model/variations/MetricsInterpolators.h"
#include "model/variations/StreamCounts.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.matrix.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/FontDataTypes.streams.h"
#include "framework/Format.h"

#include <cmath>
#include <vector>

namespace vt {

namespace {

// The name "Bold" with counter 2 gives "Bold (2)".
QString NumberedName(const QString &aName, int aCounter)
{
    return SafeFormat(QStringLiteral("%s (%d)"), {aName, aCounter});
}

} // namespace

TFontMasters::TFontMasters(TVariationAxes &aVariationAxes) : fVariationAxes(aVariationAxes)
{
}

TFontMasters::~TFontMasters() = default;

std::unique_ptr<TFontMaster> TFontMasters::CreateMaster()
{
    return std::make_unique<TFontMaster>(this);
}

void TFontMasters::SetDefaultMaster(TFontMaster *aMaster)
{
    // Promotion comes first, so that an intermediate master gets its interpolated metrics while
    // the previous default is still in place. The master must not be null, as ForcePrimary
    // dereferences it.
    ForcePrimary(aMaster);
    fDefaultMaster = aMaster;
    // ForcePrimary drops the interpolators only when it had to promote, so a change of default
    // between primary masters needs this call.
    InvalidateInstance();
}

TFontMaster *TFontMasters::AddDefault()
{
    TVarTuple origin;
    fVariationAxes.DefaultTuple(origin);
    TFontMaster *master = InsertNew(Count(), origin, false);
    // A new master starts out as primary, so the field can be set without going through
    // ForcePrimary.
    fDefaultMaster = master;
    master->SetSelected(true);
    return master;
}

TFontMaster *TFontMasters::AddMaster(const TVarTuple &aTuple)
{
    TFontMaster *master = InsertNew(Count(), aTuple, false);
    if (fDefaultMaster) {
        // The metrics are copied from the default master rather than interpolated at the new
        // location. InsertNew has already dropped the interpolators and nothing has rebuilt them
        // since, so no cached result predates the copy.
        master->Metrics().Assign(fDefaultMaster->Metrics());
        master->MetricsEx().Assign(fDefaultMaster->MetricsEx());
    }
    return master;
}

TFontMaster *TFontMasters::AddMaster()
{
    return AddMaster(fDefaultMaster ? fDefaultMaster->Tuple() : TVarTuple());
}

TFontMaster *TFontMasters::InsertMaster(int aIndex)
{
    return InsertNew(aIndex, fDefaultMaster ? fDefaultMaster->Tuple() : TVarTuple(), false);
}

TFontMaster *TFontMasters::NewMaster(const TVarTuple &aTuple, bool aInterpolate)
{
    return InsertNew(Count(), aTuple, aInterpolate);
}

TFontMaster *TFontMasters::InsertNew(int aIndex, const TVarTuple &aTuple, bool aInterpolate)
{
    // An index equal to Count is allowed and appends.
    if (aIndex < 0 || aIndex > Count())
        RaiseArgumentOutOfRange();
    std::unique_ptr<TFontMaster> master = CreateMaster();
    // The location has to be set before the metrics are interpolated, because InterpolateMetrics
    // receives only the metrics objects, which were constructed for this master.
    master->SetTuple(aTuple);
    // Runs while the new master is still outside the list, so its own unfilled metrics cannot be a
    // source of the interpolation.
    if (aInterpolate)
        InterpolateMetrics(master->Metrics(), master->MetricsEx());
    TFontMaster *inserted = Insert(aIndex, std::move(master));
    // Every master behind the insertion point has moved up by one.
    RebuildIds();
    InvalidateInstance();
    return inserted;
}

void TFontMasters::DeleteMaster(int aIndex)
{
    // Asked before the deletion, after which the index stands for another master.
    const bool wasDefault = Items(aIndex) == fDefaultMaster;
    Delete(aIndex);
    InvalidateInstance();
    if (wasDefault) {
        // The old default no longer exists. The pointer is cleared before SetDefaultMaster, which
        // may build interpolators that look at this list.
        fDefaultMaster = nullptr;
        SetDefaultMaster(Items(0));
    }
    RebuildIds();
}

void TFontMasters::DeleteNonDefault()
{
    // Backwards, so that a deletion does not shift the masters still to be visited.
    for (int i = Count() - 1; i >= 0; --i) {
        if (Items(i) != fDefaultMaster)
            Delete(i);
    }
    InvalidateInstance();
}

void TFontMasters::ClearFull()
{
    Clear();
    // Clear destroyed the master this pointed to.
    fDefaultMaster = nullptr;
    InvalidateInstance();
}

void TFontMasters::Assign(const TFontMasters &aSource)
{
    ClearFull();
    for (const auto &source : aSource) {
        std::unique_ptr<TFontMaster> copy = CreateMaster();
        // Assign also copies the item index, so the copies are numbered like their sources without
        // a call of RebuildIds.
        copy->Assign(*source);
        Add(std::move(copy));
    }
    // The source's pointer refers to a master of the other list, so its counterpart is looked up
    // by name. This relies on master names being unique, as FindByName answers the first match.
    if (aSource.fDefaultMaster)
        FindByName(aSource.fDefaultMaster->Name(), fDefaultMaster);
}

void TFontMasters::ForcePrimary(TFontMaster *aMaster)
{
    if (aMaster->IsPrimary())
        return;
    // The metrics are taken while the master is still intermediate. Once its type says primary, it
    // counts as a master with metrics of its own, and there would be nothing to interpolate.
    const std::unique_ptr<TMetricsInstance> interpolated = MetricsNeeded(*aMaster);
    aMaster->fLayerType = ltPrimaryMaster;
    aMaster->Metrics().Assign(interpolated->Metrics());
    aMaster->MetricsEx().Assign(interpolated->MetricsEx());
    // The master has become a source, which interpolators prepared before do not know.
    InvalidateInstance();
}

void TFontMasters::ForceIntermediate(TFontMaster *aMaster)
{
    if (aMaster->fLayerType == ltIntermediateMaster)
        return;
    aMaster->fLayerType = ltIntermediateMaster;
    InvalidateInstance();
}

void TFontMasters::Reinterpolate(TFontMaster *aMaster)
{
    if (!aMaster->IsPrimary())
        return;
    // Demoting first gets past the early return in ForcePrimary and drops the interpolators, so
    // the new metrics come from the other primary masters and not from the old values of this one.
    ForceIntermediate(aMaster);
    ForcePrimary(aMaster);
}

TFontMaster *TFontMasters::ForceMaster(TVarTuple &aTuple, bool aNeutralize)
{
    // The tuple is passed by reference, so the caller sees the neutralized location too.
    if (aNeutralize)
        fVariationAxes.NeutralizeTuple(aTuple);
    TFontMaster *master = nullptr;
    if (FindByTuple(aTuple, master))
        return master;
    master = NewMaster(aTuple, true);
    // The metrics were interpolated in either case; the type is settled afterwards, because a new
    // master is always created as primary.
    master->fLayerType = aTuple.OnAxis() ? ltPrimaryMaster : ltIntermediateMaster;
    InvalidateInstance();
    return master;
}

TFontMaster *TFontMasters::ForceByLocation(const TDSLocation &aLocation, bool aSameName)
{
    if (TFontMaster *found = FindByLocation(aLocation, aSameName))
        return found;
    // The new master starts at the default master's location, so an axis the location does not
    // mention keeps the default master's coordinate.
    TFontMaster *master = AddMaster();
    // All changes go into a copy that is set once at the end, so the tuple is derived from the
    // complete location.
    TVarCoordinates coordinates = master->Coordinates();
    for (const auto &value : aLocation) {
        TVariationAxis *axis = nullptr;
        // Values for tags that no used axis carries are ignored.
        if (!fVariationAxes.FindUsedByTag(value->Tag, axis))
            continue;
        if (axis->LocationIndex() >= coordinates.Count())
            RaiseArgumentOutOfRange();
        coordinates[axis->LocationIndex()] = float(axis->AxisValueToDesignSpace(*value));
    }
    master->SetCoordinates(coordinates);
    master->SetName(aLocation.Name());
    return master;
}

// Fills the design space with a master at every combination of the coordinates that occur on each
// axis. Two axes with three and two distinct values give 3 * 2 = 6 locations, of which those
// already occupied are skipped.
void TFontMasters::ForceIntersections(const TVarCoordinates &aCoordinatesMin, const TVarCoordinates &aCoordinatesDef,
                                      const TVarCoordinates &aCoordinatesMax)
{
    const int used = fVariationAxes.Used();
    if (used == 0)
        return;
    std::vector<TSingleList> values(static_cast<std::size_t>(used));
    auto valuesAt = [&](int aIndex) -> TSingleList & {
        // Also catches a coordinate list with more entries than there are used axes.
        if (aIndex < 0 || aIndex >= used)
            RaiseArgumentOutOfRange();
        return values[std::size_t(aIndex)];
    };
    for (int i = 0; i < aCoordinatesDef.Count(); ++i) {
        valuesAt(i).AddUnique(LocationEntry(aCoordinatesMin, i));
        valuesAt(i).AddUnique(aCoordinatesDef.at(i));
        valuesAt(i).AddUnique(LocationEntry(aCoordinatesMax, i));
    }
    // Positions of existing masters join the limits: an axis from 100 over 400 to 900 with a
    // master at 700 contributes four values.
    for (const auto &master : *this) {
        for (int i = 0; i < master->Coordinates().Count(); ++i)
            valuesAt(i).AddUnique(master->Coordinates().at(i));
    }

    // Every combination, the first list varying slowest.
    for (const TSingleList &list : values) {
        // An axis without any value allows no combination, and reading its first entry below would
        // fail.
        if (list.isEmpty())
            return;
    }
    std::vector<int> position(std::size_t(used), 0);
    // The positions count like an odometer. With two and three values they run (0,0), (0,1),
    // (0,2), (1,0), (1,1), (1,2).
    while (true) {
        TVarCoordinates combination;
        for (int i = 0; i < used; ++i)
            combination.append(values[std::size_t(i)].at(position[std::size_t(i)]));
        TFontMaster *existing = nullptr;
        // The search includes masters added earlier in this loop, so no location is filled twice.
        if (!FindByCoordinates(combination, existing)) {
            std::unique_ptr<TFontMaster> master = CreateMaster();
            master->SetCoordinates(combination);
            // Intermediate for now, so that masters whose metrics are still unfilled do not count
            // as sources.
            master->fLayerType = ltIntermediateMaster;
            Add(std::move(master));
        }
        int i = used - 1;
        // A position that reaches the end of its list returns to 0 and carries to the axis on its
        // left; when the carry leaves the first axis, i is -1 and all combinations are done.
        while (i >= 0 && ++position[std::size_t(i)] == values[std::size_t(i)].Count()) {
            position[std::size_t(i)] = 0;
            --i;
        }
        if (i < 0)
            break;
    }
    // Promotes intermediate masters that existed before as well. Each promotion drops the
    // interpolators, so a master promoted here is already a source for the next one.
    for (int i = 0; i < Count(); ++i)
        ForcePrimary(Items(i));
    RebuildIds();
    InvalidateInstance();
}

// Every rename restarts the scan, because the numbered name may clash with a master already
// passed. Numbers are attached to aName and not to the last attempt: with "Bold" and "Bold (1)"
// taken, the result is "Bold (2)".
void TFontMasters::ForceUniqueName(TFontMaster *aMaster, const QString &aName)
{
    aMaster->SetName(aName);
    int counter = 0;
    bool clash = true;
    while (clash) {
        clash = false;
        for (const auto &other : *this) {
            if (other.get() != aMaster && other->Name() == aMaster->Name()) {
                aMaster->SetName(NumberedName(aName, ++counter));
                clash = true;
                break;
            }
        }
    }
}

// The first holder of a name keeps it and later ones are numbered, so three masters called "Bold"
// become "Bold", "Bold (1)" and "Bold (2)".
void TFontMasters::ForceUniqueNames()
{
    for (int i = 0; i < Count(); ++i) {
        int counter = 0;
        const QString name = Items(i)->Name();
        for (int j = i + 1; j < Count(); ++j) {
            while (Items(j)->Name() == name)
                Items(j)->SetName(NumberedName(name, ++counter));
        }
    }
}

void TFontMasters::ForceColors()
{
    // Colours are chosen by item index, which has to match the list position first.
    RebuildIds();
    for (const auto &master : *this)
        master->ForceColor();
}

// Like the other look-ups with an output parameter, this sets it to null when nothing is found, so
// an earlier value does not survive a failed search.
bool TFontMasters::FindByCoordinates(const TVarCoordinates &c, TFontMaster *&aMaster) const
{
    for (const auto &master : *this) {
        if (master->Coordinates().Equals(c)) {
            aMaster = master.get();
            return true;
        }
    }
    aMaster = nullptr;
    return false;
}

bool TFontMasters::FindByTuple(const TVarTuple &t, TFontMaster *&aMaster) const
{
    for (const auto &master : *this) {
        if (master->Tuple().Equals(t)) {
            aMaster = master.get();
            return true;
        }
    }
    aMaster = nullptr;
    return false;
}

bool TFontMasters::FindByName(const QString &aName, TFontMaster *&aMaster) const
{
    for (const auto &master : *this) {
        if (master->Name() == aName) {
            aMaster = master.get();
            return true;
        }
    }
    aMaster = nullptr;
    return false;
}

bool TFontMasters::FindByNameAt(const TBaseLayer &aLayer, TFontMaster *&aMaster) const
{
    // One pass: the first master of the name, unless a master of the name
    // also stands at the layer's location.
    const QString name = aLayer.Name();
    TFontMaster *named = nullptr;
    for (const auto &master : *this) {
        if (master->Name() != name)
            continue;
        if (master->Tuple().Equals(aLayer.Tuple())) {
            aMaster = master.get();
            return true;
        }
        if (!named)
            named = master.get();
    }
    aMaster = named;
    return named != nullptr;
}

bool TFontMasters::FindByID(const QString &aID, TFontMaster *&aMaster) const
{
    for (const auto &master : *this) {
        if (master->ID() == aID) {
            aMaster = master.get();
            return true;
        }
    }
    aMaster = nullptr;
    return false;
}

bool TFontMasters::FindByLayer(const TBaseLayer *aLayer, TFontMaster *&aMaster) const
{
    // Searching the list for the pointer keeps a master that belongs to another list from being
    // answered.
    const int index = IndexOf((aLayer ? aLayer->FontMasterOf() : nullptr));
    aMaster = index >= 0 ? Items(index) : nullptr;
    return aMaster != nullptr;
}

TFontMaster *TFontMasters::FindByLocation(const TDSLocation &aLocation, bool aSameName) const
{
    TFontMaster *first = nullptr;
    for (const auto &master : *this) {
        if (!master->MatchLocation(aLocation))
            continue;
        // A match in both place and name ends the search. Otherwise the first master at the place
        // is remembered, and it is answered only if the caller does not insist on the name.
        if (master->Name() == aLocation.Name())
            return master.get();
        if (!first)
            first = master.get();
    }
    return aSameName ? nullptr : first;
}

TFontMaster *TFontMasters::FindNextLayer(const TBaseLayer *aLayer) const
{
    const int index = IndexOf((aLayer ? aLayer->FontMasterOf() : nullptr));
    if (index < 0)
        return Items(0);
    // Wraps around: of three masters, index 2 is followed by 0.
    return Items((index + 1) % Count());
}

TFontMaster *TFontMasters::FindPreviousLayer(const TBaseLayer *aLayer) const
{
    const int index = IndexOf((aLayer ? aLayer->FontMasterOf() : nullptr));
    if (index < 0)
        return Items(0);
    // Count is added before subtracting, so the dividend never goes negative: of three masters,
    // index 0 gives (0 + 3 - 1) % 3 = 2.
    return Items((index + Count() - 1) % Count());
}

TFontMaster *TFontMasters::SingleSelected() const
{
    TFontMaster *selected = nullptr;
    for (const auto &master : *this) {
        if (!master->Selected())
            continue;
        // A second selected master makes the answer null, the same as no selection at all.
        if (selected)
            return nullptr;
        selected = master.get();
    }
    return selected;
}

void TFontMasters::ClearSelection()
{
    for (const auto &master : *this)
        master->SetSelected(false);
}

void TFontMasters::SyncSelection(TIntegerList &aSelection, bool aToList)
{
    // The list exchanges item indexes, and the other direction uses them as positions, so both
    // must agree.
    RebuildIds();
    if (aToList) {
        aSelection.Clear();
        for (const auto &master : *this) {
            if (master->Selected())
                aSelection.Add(master->ItemIndex());
        }
        return;
    }
    // The list replaces the current selection rather than adding to it.
    ClearSelection();
    for (int index : aSelection)
        Items(index)->SetSelected(true);
}

void TFontMasters::SortByTags()
{
    Sort([](const TFontMaster &a, const TFontMaster &b) { return a.Compare(b) < 0; });
    RebuildIds();
}

void TFontMasters::RebuildIds()
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->SetItemIndex(i);
}

void TFontMasters::AddVariationAxis(int aIndex)
{
    for (const auto &master : *this) {
        // Both forms of the location get their entry at the same place and are edited directly,
        // without a recalculation through the axes. The literals differ in type because
        // coordinates are floats and tuple entries doubles.
        InsertAxisEntry(master->fCoordinates, aIndex, 0.0f);
        InsertAxisEntry(master->fTuple, aIndex, 0.0);
    }
}

void TFontMasters::DeleteVariationAxis(int aIndex)
{
    for (const auto &master : *this) {
        DeleteAxisEntry(master->fCoordinates, aIndex);
        DeleteAxisEntry(master->fTuple, aIndex);
    }
}

void TFontMasters::MoveVariationAxis(int aIndexFrom, int aIndexTo)
{
    for (const auto &master : *this) {
        MoveAxisEntry(master->fCoordinates, aIndexFrom, aIndexTo);
        MoveAxisEntry(master->fTuple, aIndexFrom, aIndexTo);
    }
}

std::unique_ptr<TMetricsInstance> TFontMasters::MetricsNeeded(const TBaseLayer &aLayer)
{
    return std::make_unique<TMetricsInstance>(*this, aLayer);
}

void TFontMasters::InterpolateMetrics(TVariationMetrics &aMetrics, TMetricsExtended &aMetricsEx)
{
    Interpolator().Generate(aMetrics);
    InterpolatorEx().Generate(aMetricsEx);
}

bool TFontMasters::HasVariableMetrics()
{
    return Interpolator().HasVariableMetrics();
}

void TFontMasters::ForceInterpolators()
{
    // Each interpolator is prepared once, right after its construction, and then reused until
    // InvalidateInstance drops it.
    if (!fInterpolator) {
        fInterpolator = std::make_unique<TFontMetricsInterpolator>(fVariationAxes, *this);
        fInterpolator->Prepare();
    }
    if (!fInterpolatorEx) {
        fInterpolatorEx = std::make_unique<TFontMetricsExInterpolator>(fVariationAxes, *this);
        fInterpolatorEx->Prepare();
    }
}

TFontMetricsInterpolator &TFontMasters::Interpolator()
{
    ForceInterpolators();
    return *fInterpolator;
}

TFontMetricsExInterpolator &TFontMasters::InterpolatorEx()
{
    ForceInterpolators();
    return *fInterpolatorEx;
}

// References obtained from Interpolator or InterpolatorEx end here and must be fetched again
// afterwards.
void TFontMasters::InvalidateInstance()
{
    fInterpolator.reset();
    fInterpolatorEx.reset();
}

void TFontMasters::NormalizeCaret()
{
    for (const auto &master : *this)
        master->NormalizeCaret();
}

void TFontMasters::CalcCombinedProperties(TCombinedMasterProperties &p)
{
    p.Init(fVariationAxes.Used());
    for (const auto &master : *this) {
        if (!master->Selected())
            continue;
        p.fName.Add(master->Name());
        for (const auto &axis : fVariationAxes) {
            // A coordinate list shorter than the used axes is tolerated here; its missing entries
            // are left out of the combination.
            if (axis->axisUsed && axis->LocationIndex() < master->Coordinates().Count())
                p.AddAxisValue(axis->LocationIndex(), master->Coordinates().at(axis->LocationIndex()));
        }
        p.fIncludeMetrics.Add(master->IsPrimary());
        p.fInterpolated.Add(!master->IsPrimary());

        // Going through an instance lets intermediate masters contribute interpolated values,
        // where their own metrics objects may hold nothing current.
        const std::unique_ptr<TMetricsInstance> instance = MetricsNeeded(*master);
        const TVariationMetrics &m = instance->Metrics();
        p.fTypoAscender.Add(m.TypoAscender());
        p.fTypoDescender.Add(m.TypoDescender());
        p.fTypoLineGap.Add(m.TypoLineGap());
        p.fWinAscent.Add(m.WinAscent());
        p.fWinDescent.Add(m.WinDescent());
        p.fVertTypoAscender.Add(m.VertTypoAscender());
        p.fVertTypoDescender.Add(m.VertTypoDescender());
        p.fVertTypoLineGap.Add(m.VertTypoLineGap());
        p.fCaretSlope.Add(ItalicAngleFromCaretSlope(m.CaretSlopeRise(), m.CaretSlopeRun()));
        p.fCaretOffset.Add(m.CaretOffset());
        p.fVertCaretSlope.Add(ItalicAngleFromCaretSlope(m.VertCaretSlopeRise(), m.VertCaretSlopeRun()));
        p.fVertCaretOffset.Add(m.VertCaretOffset());
        p.fxHeight.Add(m.xHeight());
        p.fCapHeight.Add(m.CapHeight());
        // The order of these pointers must match the tag table, as entry i receives the value at
        // vm_sbxs + i: entry 0 is the subscript x size and entry 12 the first gasp range. A
        // pointer added or moved here without the table shifts every value behind it.
        TCombinedInteger *following[] = {
            &p.fSubscriptXSize, &p.fSubscriptYSize, &p.fSubscriptXOffset, &p.fSubscriptYOffset,
            &p.fSuperscriptXSize, &p.fSuperscriptYSize, &p.fSuperscriptXOffset, &p.fSuperscriptYOffset,
            &p.fStrikeoutSize, &p.fStrikeoutPosition, &p.fUnderlineThickness, &p.fUnderlinePosition,
            &p.fGaspRange0, &p.fGaspRange1, &p.fGaspRange2, &p.fGaspRange3, &p.fGaspRange4,
            &p.fGaspRange5, &p.fGaspRange6, &p.fGaspRange7, &p.fGaspRange8, &p.fGaspRange9,
        };
        // Subscript through gsp9 follow each other in the tag table.
        for (int i = 0; i < int(std::size(following)); ++i)
            following[i]->Add(m.ValueAt(vm_sbxs + i));
        const TMetricsExtended &ex = instance->MetricsEx();
        p.fAscender.Add(ex.Ascender());
        p.fDescender.Add(ex.Descender());
        p.fLineGap.Add(ex.LineGap());
        p.fItalicAngle.Add(ex.ItalicAngle());
        if (master->IsPrimary())
            p.fNote.Add(master->Note());
    }
}

void TFontMasters::LoadFromProjectStream(QIODevice &aStream)
{
    // One version number heads the list and governs how each master record is read.
    const qint32 version = fdt::ReadInteger(aStream);
    // A master record takes at least the empty name, four flags, the tuple count and a colour.
    const qint32 count = ReadCheckedCount(aStream, 16);
    for (qint32 i = 0; i < count; ++i) {
        // Masters are appended to whatever the list holds, as nothing is cleared here. The master
        // joins the list before it is read, so a default pointer set during reading refers to an
        // owned object.
        TFontMaster *master = Add(CreateMaster());
        master->LoadFromProjectStream(aStream, version);
    }
    RebuildIds();
    InvalidateInstance();
}

void TFontMasters::SaveToProjectStream(QIODevice &aStream) const
{
    // Version 5 is the one from which the reader expects stored coordinates. A change to the
    // master record needs a higher number here and a matching test in TFontMaster's loader.
    fdt::WriteInteger(aStream, 5);
    fdt::WriteInteger(aStream, Count());
    for (const auto &master : *this)
        master->SaveToProjectStream(aStream);
}

void TFontMasters::LoadFromUndoStreamAxis(QIODevice &aStream)
{
    // The stream holds bare tuples without a count or version, so the list must have the same
    // masters in the same order as when it was saved.
    for (const auto &master : *this) {
        master->fTuple.LoadFromStreamEx2(aStream);
        // Coordinates are not stored and are derived from the restored tuple, here without the
        // extrapolation that RecalcCoordinates allows.
        fVariationAxes.SetCoordinates(master->fCoordinates, master->fTuple, false);
    }
    InvalidateInstance();
}

void TFontMasters::SaveToUndoStreamAxis(QIODevice &aStream) const
{
    for (const auto &master : *this)
        master->fTuple.SaveToStreamEx2(aStream);
}

void TFontMasterReferenceList::AddUnique(TFontMaster *aFontMaster)
{
    if (!contains(aFontMaster))
        append(aFontMaster);
}

TFontMaster *TFontMasterReferenceList::FindByTuple(const TVarTuple &aTuple) const
{
    for (TFontMaster *master : *this) {
        if (master->Tuple().Equals(aTuple))
            return master;
    }
    return nullptr;
}

void TFontMasterReferenceList::SortByOrigin(const TBaseLayer &aOrigin)
{
    const TVarTuple &origin = aOrigin.Tuple();
    const auto nearer = [&](const TFontMaster *a, const TFontMaster *b) {
        // A strict comparison, so masters at equal distance count as neither nearer and keep their
        // order.
        return a->Tuple().Distance(origin) < b->Tuple().Distance(origin);
    };
    // Every interpolator sorts its few masters: a stable insertion sort in
    // place, where std::stable_sort would take a buffer from the heap.
    constexpr qsizetype kInsertionLimit = 16;
    if (size() > kInsertionLimit) {
        std::stable_sort(begin(), end(), nearer);
        return;
    }
    // Taking the pointer once detaches a shared QList before the loop, so the writes below go to
    // this list's own storage.
    TFontMaster **items = data();
    for (qsizetype i = 1; i < size(); ++i) {
        TFontMaster *master = items[i];
        qsizetype j = i;
        // Farther masters move up one place until the gap is right for this one: distances 0.5, 1,
        // 0 become 0, 0.5, 1 after the last master passes two others.
        for (; j > 0 && nearer(master, items[j - 1]); --j)
            items[j] = items[j - 1];
        items[j] = master;
    }
}

} // namespace vt
