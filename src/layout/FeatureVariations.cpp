/*
 * Makes one set of layout features stand in for another in part of a variable font's design space.
 * A variation pairs conditions, which are ranges on axes, with substitutions from one feature to
 * another. The ranges are kept in user units, while the coordinates a lookup passes in are
 * normalized, so tests convert the bounds first. The list is searched in order and the first
 * variation that fits wins. Streams refer to axes by index and to features by id, so feature ids
 * must be current before saving, and axes and features must be in place before loading.
 */
#include "layout/FeatureVariations.h"

#include "layout/FeatureSetStream.h"
#include "layout/ItemListMatch.h"
#include "layout/LayoutFont.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <QBuffer>

namespace vt {

namespace {
// Slack for comparing axis bounds in user units, so that rounding in a conversion does not make
// equal bounds differ.
constexpr double kEpsilon = 1e-7;

// Raises when the set, its font or the font's axes are null, so callers can use the reference
// without a test of their own.
TVariationAxes &AxesOf(const TOpenTypeFeatureSet *aSet)
{
    TVariationAxes *axes = aSet && aSet->Font() ? aSet->Font()->Axes() : nullptr;
    if (!axes)
        RaiseArgumentOutOfRange();
    return *axes;
}

// "0.#####": up to five decimals, no trailing zeros, a dot as separator.
QString ShortNumber(double aValue)
{
    // Five decimals are written even for whole numbers, so there is a dot that stops the loop from
    // eating zeros of the integer part: 400 becomes "400.00000", then "400.", then "400".
    QString text = QString::number(aValue, 'f', 5);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // A tiny negative such as -0.000001 is written "-0.00000" and trimmed to "-0"; the sign is
    // dropped here.
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// Converts to whole steps of the 2.14 fixed-point format, 16384 to 1.0, so 0.5 gives 8192.
qint64 F2Dot14Units(double aValue) { return RoundToInt(aValue * 16384.0); }
} // namespace

// ---- condition ----

double TVarCondition::NormalizedMinValue() const { return fAxis->UserToNormalized(fMin); }
double TVarCondition::NormalizedMaxValue() const { return fAxis->UserToNormalized(fMax); }

// Axes are compared by identity, so equal ranges on the axes of two different fonts do not match.
bool TVarCondition::Matches(const TVarCondition &aCondition) const
{
    return fAxis == aCondition.fAxis && qAbs(fMin - aCondition.fMin) <= kEpsilon && qAbs(fMax - aCondition.fMax) <= kEpsilon;
}

// Takes a normalized coordinate; both ends of the range belong to it. Comparing in 2.14 steps
// absorbs the noise of the conversion: a maximum that normalizes to 0.49999 rounds to 8192, and so
// still admits 0.5.
bool TVarCondition::MatchesT(double aValue) const
{
    const qint64 value = F2Dot14Units(aValue);
    return F2Dot14Units(NormalizedMinValue()) <= value && value <= F2Dot14Units(NormalizedMaxValue());
}

// Compares the ranges only; the axes are not looked at. Ranges that merely touch do not overlap:
// 100 to 400 and 400 to 700 give false.
bool TVarCondition::Overlaps(const TVarCondition &aCondition) const
{
    auto atOrAbove = [](double a, double b) { return a > b || qAbs(a - b) <= kEpsilon; };
    return !(atOrAbove(aCondition.fMin, fMax) || atOrAbove(fMin, aCondition.fMax));
}

// Tells whether a variation can outlive the deletion of this axis, after which the font stays at
// the axis default. Used by DeleteVariationAxis and DroppedWithMarkedAxes.
bool TVarCondition::HoldsAtDefault() const
{
    const double def = fAxis->defaultValue;
    return def >= fMin - kEpsilon && def <= fMax + kEpsilon;
}

// ---- conditions ----

TVarCondition *TVarConditions::AddConditionUser(TVariationAxis *aAxis, double aMax, double aMin)
{
    // The maximum comes first in this method's parameters but second in the constructor's.
    return Add(std::make_unique<TVarCondition>(FeatureSet(), aAxis, aMin, aMax));
}

// Makes new condition objects, so later narrowing by SubSet leaves the source alone. The axis
// pointers are carried over as they are; copying to a set with its own axes goes through
// TOpenTypeFeatureVariationList::Assign, which maps them by index.
void TVarConditions::Assign(const TVarConditions &aSource)
{
    Clear();
    for (const auto &c : aSource)
        AddConditionUser(c->Axis(), c->MaxValue(), c->MinValue());
}

TVarCondition *TVarConditions::FindByAxis(const TVariationAxis *aAxis) const
{
    for (const auto &c : *this)
        if (c->Axis() == aAxis)
            return c.get();
    return nullptr;
}

bool TVarConditions::Matches(const TVarConditions &aConditions) const
{
    return ItemsMatch(*this, aConditions);
}

QString TVarConditions::GetDisplayName() const
{
    QString text;
    // Gives text such as "(wght: 400 to 700) (wdth: 75 to 100)"; the space before the first part
    // is trimmed at the end.
    for (const auto &c : *this)
        text += QStringLiteral(" (%1: %2 to %3)")
                    .arg(TagToString(c->Axis()->AxisTag), ShortNumber(c->MinValue()), ShortNumber(c->MaxValue()));
    return text.trimmed();
}

// Cuts the ranges down to the part of the design space that is kept. False means some condition
// lies wholly outside it, so the variation can never apply and the caller deletes it; conditions
// visited before that one have already been narrowed.
bool TVarConditions::SubSet(const QList<double> &aCoordinatesMin, const QList<double> &aCoordinatesMax)
{
    for (const auto &c : *this) {
        const int location = c->Axis()->LocationIndex();
        // An axis without a coordinate in both lists is not being limited, so its condition stays
        // as it is.
        if (location < 0 || location >= aCoordinatesMin.size() || location >= aCoordinatesMax.size())
            continue;
        const double lo = c->Axis()->DesignSpaceToUser(aCoordinatesMin[location]);
        const double hi = c->Axis()->DesignSpaceToUser(aCoordinatesMax[location]);
        // A range that only touches the limit is kept: 400 to 700 with an upper limit of 400
        // becomes 400 to 400.
        if (lo > c->MaxValue() + kEpsilon || hi < c->MinValue() - kEpsilon)
            return false;
        // The new range is the intersection: 300 to 700 within 400 to 900 becomes 400 to 700.
        c->SetMaxValue(std::min(c->MaxValue(), hi));
        c->SetMinValue(std::max(c->MinValue(), lo));
    }
    return true;
}

// ---- substitutions ----

bool TVarFeatureSubstitution::Matches(const TVarFeatureSubstitution &aOther) const
{
    // Compares what the features hold through their own Matches, so distinct feature objects can
    // be equal here.
    return FeatureFrom()->Matches(*aOther.FeatureFrom()) && FeatureTo()->Matches(*aOther.FeatureTo());
}

TVarFeatureSubstitution *TVarFeatureSubstitutions::AddSubstitution(TOpenTypeFeature *aFrom, TOpenTypeFeature *aTo)
{
    return Add(std::make_unique<TVarFeatureSubstitution>(FeatureSet(), aFrom, aTo));
}

// Both sides must be without lookups. A substitution by an empty feature stays while the replaced
// one has lookups, because it switches those off. The walk runs backwards so that a deletion does
// not shift the items still to be visited.
void TVarFeatureSubstitutions::CleanUp()
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->FeatureFrom()->Lookups().IsEmpty() && Items(i)->FeatureTo()->Lookups().IsEmpty())
            Delete(i);
}

// Either side counts, since replacing a feature that has such lookups with one that has none also
// changes the layout.
bool TVarFeatureSubstitutions::ContainsLookupType(TLayoutTableType aType) const
{
    auto contains = [aType](const TOpenTypeFeature *f) { return f->Lookups().ContainsLookupType(aType == ltGSUB); };
    for (const auto &s : *this)
        if (contains(s->FeatureFrom()) || contains(s->FeatureTo()))
            return true;
    return false;
}

// Compares position by position, so the same substitutions in another order do not match.
bool TVarFeatureSubstitutions::Matches(const TVarFeatureSubstitutions &aOther) const
{
    if (Count() != aOther.Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (!Items(i)->Matches(*aOther.Items(i)))
            return false;
    return true;
}

// Orders the substitutions by the place of the replaced feature in the feature list, as the
// OpenType table needs, and leaves one for each replaced feature.
void TVarFeatureSubstitutions::SortAndRemoveDupes()
{
    // The sort reads ids, which are list positions only after renumbering.
    FeatureSet()->Features().RebuildIds();
    Sort([](const TVarFeatureSubstitution *a, const TVarFeatureSubstitution *b) {
        return a->FeatureFrom()->Id234() < b->FeatureFrom()->Id234();
    });
    // Duplicates are neighbours now, and the sort is stable, so the one added first survives:
    // replaced ids 3, 1, 3 sort to 1, 3, 3 and the last is deleted.
    for (int i = Count() - 1; i > 0; --i)
        if (Items(i)->FeatureFrom() == Items(i - 1)->FeatureFrom())
            Delete(i);
}

// Also true when there are no substitutions.
bool TVarFeatureSubstitutions::Useless() const
{
    for (const auto &s : *this)
        if (!s->FeatureFrom()->Empty() || !s->FeatureTo()->Empty())
            return false;
    return true;
}

// ---- variation ----

QString TOpenTypeFeatureVariation::DisplayNameEx() const
{
    return QStringLiteral("Variation ") + fConditions.GetDisplayName();
}

// Takes normalized bounds and stores them as rounded user values; for bounds already in user units
// call AddConditionUser on the conditions.
TVarCondition *TOpenTypeFeatureVariation::AddCondition(TVariationAxis *aAxis, double aMax, double aMin)
{
    return fConditions.AddConditionUser(aAxis, aAxis->NormalizedToUserRounded(aMax), aAxis->NormalizedToUserRounded(aMin));
}

// The conditions must hold together; a variation without conditions fits everywhere.
bool TOpenTypeFeatureVariation::Matches(const QList<double> &aCoordinates, TLayoutTableType aType) const
{
    for (const auto &c : fConditions) {
        const int location = c->Axis()->LocationIndex();
        // An axis without a coordinate is taken to be at 0, the normalized default.
        const double value = location >= 0 && location < aCoordinates.size() ? aCoordinates[location] : 0.0;
        if (!c->MatchesT(value))
            return false;
    }
    // A variation with no lookups of the wanted table is passed over, which lets FindReplacement
    // go on to a later one.
    return fSubstitutions.ContainsLookupType(aType);
}

bool TOpenTypeFeatureVariation::FeatureInUse(const TOpenTypeFeature *aFeature) const
{
    for (const auto &s : fSubstitutions)
        if (s->FeatureFrom() == aFeature || s->FeatureTo() == aFeature)
            return true;
    return false;
}

bool TOpenTypeFeatureVariation::FeatureInUseAsFrom(const TOpenTypeFeature *aFeature) const
{
    for (const auto &s : fSubstitutions)
        if (s->FeatureFrom() == aFeature)
            return true;
    return false;
}

void TOpenTypeFeatureVariation::DeleteFeature(const TOpenTypeFeature *aFeature)
{
    for (int i = fSubstitutions.Count() - 1; i >= 0; --i)
        if (fSubstitutions[i]->FeatureFrom() == aFeature || fSubstitutions[i]->FeatureTo() == aFeature)
            fSubstitutions.Delete(i);
}

// Both sides are tested on their own, as one substitution may name the old feature twice. If the
// new feature was already replaced here, two substitutions now share it; CanReplaceFeature tells
// beforehand whether they agree, and SortAndRemoveDupes later drops one.
void TOpenTypeFeatureVariation::ReplaceFeature(const TOpenTypeFeature *aOld, TOpenTypeFeature *aNew)
{
    for (const auto &s : fSubstitutions) {
        if (s->FeatureFrom() == aOld)
            s->SetFeatureFrom(aNew);
        if (s->FeatureTo() == aOld)
            s->SetFeatureTo(aNew);
    }
}

// Refuses only when this variation replaces both features and their replacements differ. With old
// to X and new to Y, the answer is true just when X matches Y; if only one of them is replaced
// here, nothing conflicts.
bool TOpenTypeFeatureVariation::CanReplaceFeature(const TOpenTypeFeature *aOld, const TOpenTypeFeature *aNew) const
{
    for (const auto &a : fSubstitutions)
        for (const auto &b : fSubstitutions)
            if (a->FeatureFrom() == aOld && b->FeatureFrom() == aNew && !a->FeatureTo()->Matches(*b->FeatureTo()))
                return false;
    return true;
}

// Counts the replacements only; the replaced features get no count from here.
void TOpenTypeFeatureVariation::ReferenceFeatures()
{
    for (const auto &s : fSubstitutions)
        s->FeatureTo()->Reference();
}

void TOpenTypeFeatureVariation::ReferenceLookups()
{
    for (const auto &s : fSubstitutions)
        s->FeatureTo()->ReferenceLookups(true);
}

void TOpenTypeFeatureVariation::DoAssign(const TAbstractFeatureSetObject *aSource)
{
    // Every substitution is copied, each onto a new feature of its own; a
    // source without substitutions gives its conditions only.
    const auto *source = static_cast<const TOpenTypeFeatureVariation *>(aSource);
    fConditions.Assign(source->fConditions);
    fSubstitutions.Clear();
    for (const auto &s : source->fSubstitutions) {
        TOpenTypeFeature *feature = FeatureSet()->AddFeature(s->FeatureTo()->Tag());
        FeatureSet()->Features().ForceUniqueName(feature);
        // The new feature refers to the same lookup objects; only the feature itself is
        // duplicated.
        for (const auto &l : s->FeatureTo()->Lookups())
            feature->Lookups().Add(l.get());
        fSubstitutions.AddSubstitution(s->FeatureFrom(), feature);
    }
}

// Features are written by id as it stands, so the feature list must be renumbered first. A
// condition takes 20 bytes (index 4, bounds 8 each) and a substitution 8; the loader checks its
// counts against these sizes.
void TOpenTypeFeatureVariation::SaveToProjectStreamVX14(QIODevice &aStream) const
{
    const TVariationAxes *axes = FeatureSet()->Font() ? FeatureSet()->Font()->Axes() : nullptr;
    fss::WriteI32(aStream, fConditions.Count());
    for (const auto &c : fConditions) {
        fss::WriteI32(aStream, axes ? axes->IndexOf(c->Axis()) : -1);
        fss::WriteF64(aStream, c->MinValue());
        fss::WriteF64(aStream, c->MaxValue());
    }
    fss::WriteI32(aStream, fSubstitutions.Count());
    for (const auto &s : fSubstitutions) {
        fss::WriteI32(aStream, s->FeatureFrom()->Id234());
        fss::WriteI32(aStream, s->FeatureTo()->Id234());
    }
}

void TOpenTypeFeatureVariation::LoadFromProjectStreamVX13(QIODevice &aStream, int)
{
    fConditions.Clear();
    fSubstitutions.Clear();
    const qint32 conditions = fss::ReadCount(aStream, 20);
    for (qint32 i = 0; i < conditions; ++i) {
        TVariationAxis *axis = AxesOf(FeatureSet()).Items(fss::ReadI32(aStream));
        // Read into a local because the minimum comes first in the stream, and the order in which
        // call arguments are evaluated is not fixed.
        const double min = fss::ReadF64(aStream);
        fConditions.AddConditionUser(axis, fss::ReadF64(aStream), min);
    }
    const qint32 substitutions = fss::ReadCount(aStream, 8);
    const TOpenTypeFeatureList &features = FeatureSet()->Features();
    for (qint32 i = 0; i < substitutions; ++i) {
        // The saved ids are used as positions, so the feature list must already be filled in the
        // order it was saved in. The local again keeps the two reads in order.
        TOpenTypeFeature *from = features.Items(fss::ReadI32(aStream));
        fSubstitutions.AddSubstitution(from, features.Items(fss::ReadI32(aStream)));
    }
}

// ---- variation list ----

TOpenTypeFeatureVariation *TOpenTypeFeatureVariationList::AddVariation()
{
    return Add(std::make_unique<TOpenTypeFeatureVariation>(FeatureSet()));
}

// Copies from another set by position: this set's axes and features must already stand in the same
// order as the source's. Unlike DoAssign on a variation, it creates no features.
void TOpenTypeFeatureVariationList::Assign(const TOpenTypeFeatureVariationList &aSource)
{
    Clear();
    const TVariationAxes *sourceAxes = aSource.FeatureSet()->Font() ? aSource.FeatureSet()->Font()->Axes() : nullptr;
    // Makes the source ids equal list positions, which the lookups by id below rely on.
    aSource.FeatureSet()->Features().RebuildIds();
    for (const auto &source : aSource) {
        TOpenTypeFeatureVariation *variation = AddVariation();
        for (const auto &c : source->Conditions()) {
            const int index = sourceAxes ? sourceAxes->IndexOf(c->Axis()) : -1;
            variation->Conditions().AddConditionUser(AxesOf(FeatureSet()).Items(index), c->MaxValue(), c->MinValue());
        }
        for (const auto &s : source->Substitutions())
            variation->Substitutions().AddSubstitution(FeatureSet()->Features().Items(s->FeatureFrom()->Id234()),
                                                       FeatureSet()->Features().Items(s->FeatureTo()->Id234()));
    }
    RebuildIds();
}

bool TOpenTypeFeatureVariationList::CanReplaceFeature(const TOpenTypeFeature *aOld, const TOpenTypeFeature *aNew) const
{
    for (const auto &v : *this)
        if (!v->CanReplaceFeature(aOld, aNew))
            return false;
    return true;
}

// Variations left without substitutions stay in the list.
void TOpenTypeFeatureVariationList::CleanUp()
{
    for (const auto &v : *this)
        v->Substitutions().CleanUp();
}

void TOpenTypeFeatureVariationList::DeleteFeature(const TOpenTypeFeature *aFeature)
{
    for (const auto &v : *this)
        v->DeleteFeature(aFeature);
}

void TOpenTypeFeatureVariationList::ReplaceFeature(const TOpenTypeFeature *aOld, TOpenTypeFeature *aNew)
{
    for (const auto &v : *this)
        v->ReplaceFeature(aOld, aNew);
}

void TOpenTypeFeatureVariationList::ReferenceFeatures()
{
    for (const auto &v : *this)
        v->ReferenceFeatures();
}

void TOpenTypeFeatureVariationList::ReferenceLookups()
{
    for (const auto &v : *this)
        v->ReferenceLookups();
}

bool TOpenTypeFeatureVariationList::FeatureInUse(const TOpenTypeFeature *aFeature) const
{
    for (const auto &v : *this)
        if (v->FeatureInUse(aFeature))
            return true;
    return false;
}

TOpenTypeFeatureVariation *TOpenTypeFeatureVariationList::FindByConditions(const TVarConditions &aConditions) const
{
    for (const auto &v : *this)
        if (v->Conditions().Matches(aConditions))
            return v.get();
    return nullptr;
}

// List order is priority: where the ranges of two variations overlap, the earlier one is returned.
// Null means no variation applies at these normalized coordinates.
TOpenTypeFeatureVariation *TOpenTypeFeatureVariationList::FindReplacement(const QList<double> &aCoordinates,
                                                                          TLayoutTableType aType) const
{
    for (const auto &v : *this)
        if (v->Matches(aCoordinates, aType))
            return v.get();
    return nullptr;
}

void TOpenTypeFeatureVariationList::PrepareForFontSave()
{
    for (const auto &v : *this)
        v->Substitutions().SortAndRemoveDupes();
}

void TOpenTypeFeatureVariationList::SubSet(const QList<double> &aCoordinatesMin, const QList<double> &aCoordinatesMax)
{
    for (int i = Count() - 1; i >= 0; --i)
        if (!Items(i)->Conditions().SubSet(aCoordinatesMin, aCoordinatesMax))
            Delete(i);
}

// Must run while the axis is still in the axis list, since it is found there by index.
void TOpenTypeFeatureVariationList::DeleteVariationAxis(int aIndex)
{
    const TVariationAxis *axis = AxesOf(FeatureSet()).Items(aIndex);
    for (int i = Count() - 1; i >= 0; --i) {
        TVarConditions &conditions = Items(i)->Conditions();
        bool dropVariation = false;
        for (int k = conditions.Count() - 1; k >= 0; --k) {
            if (conditions[k]->Axis() != axis)
                continue;
            // Without the axis the font stays at its default. With a default of 400, a condition
            // of 300 to 500 is always met and just goes, while 600 to 900 can never be met and
            // takes the variation with it. The flag gathers the result over several conditions on
            // the same axis.
            dropVariation = dropVariation || !conditions[k]->HoldsAtDefault();
            conditions.Delete(k);
        }
        if (dropVariation)
            Delete(i);
    }
}

// Foretells what DeleteVariationAxis will remove for the marked axes. The two must keep the same
// rule, or the undo record will not fit the list it is restored into.
bool TOpenTypeFeatureVariationList::DroppedWithMarkedAxes(const TOpenTypeFeatureVariation &aVariation) const
{
    for (const auto &c : aVariation.Conditions())
        if (c->Axis()->MarkedForDeletion() && !c->HoldsAtDefault())
            return true;
    return false;
}

// The record: the variations deleting the marked axes removes, each as its
// position and its whole record; then, for every variation in order (0 for
// the removed ones), the count of its conditions on marked axes followed by
// each one's position in its list, axis index, minimum and maximum.
void TOpenTypeFeatureVariationList::SaveToUndoStreamAxis(QIODevice &aStream) const
{
    // Call this before the marked axes are deleted: it needs their indexes and the conditions on
    // them.
    const TVariationAxes &axes = AxesOf(FeatureSet());
    QList<int> dropped;
    for (int i = 0; i < Count(); ++i)
        if (DroppedWithMarkedAxes(*Items(i)))
            dropped << i;
    fss::WriteI32(aStream, qint32(dropped.size()));
    for (int i : dropped) {
        fss::WriteI32(aStream, i);
        Items(i)->SaveToProjectStreamVX14(aStream);
    }
    for (int i = 0; i < Count(); ++i) {
        const TVarConditions &conditions = Items(i)->Conditions();
        QList<int> marked;
        // Removed variations get an empty list here, because their whole record above already
        // holds their conditions.
        for (int k = 0; k < conditions.Count() && !dropped.contains(i); ++k)
            if (conditions[k]->Axis()->MarkedForDeletion())
                marked << k;
        fss::WriteI32(aStream, qint32(marked.size()));
        for (int k : marked) {
            fss::WriteI32(aStream, k);
            fss::WriteI32(aStream, axes.IndexOf(conditions[k]->Axis()));
            fss::WriteF64(aStream, conditions[k]->MinValue());
            fss::WriteF64(aStream, conditions[k]->MaxValue());
        }
    }
}

// Reverses SaveToUndoStreamAxis on the list as the deletion left it. The axes must be back in
// their old places first, because the record names them by index.
void TOpenTypeFeatureVariationList::LoadFromUndoStreamAxis(QIODevice &aStream)
{
    TVariationAxes &axes = AxesOf(FeatureSet());
    const qint32 dropped = fss::ReadCount(aStream, 8);
    for (qint32 d = 0; d < dropped; ++d) {
        const qint32 position = fss::ReadI32(aStream);
        auto variation = std::make_unique<TOpenTypeFeatureVariation>(FeatureSet());
        variation->LoadFromProjectStreamVX13(aStream, 0);
        // Positions were saved in ascending order, so each insertion lands where the variation
        // stood: with B and D removed from A B C D, B goes in at 1 and D at 3.
        Insert(position, std::move(variation));
    }
    // The list has its old length again, so the counts in the stream pair up with the variations
    // one to one.
    for (int i = 0; i < Count(); ++i) {
        // An entry is 24 bytes: position and axis index at 4 each, minimum and maximum at 8 each.
        const qint32 entries = fss::ReadCount(aStream, 24);
        for (qint32 e = 0; e < entries; ++e) {
            const qint32 position = fss::ReadI32(aStream);
            TVariationAxis *axis = axes.Items(fss::ReadI32(aStream));
            const double min = fss::ReadF64(aStream);
            const double max = fss::ReadF64(aStream);
            // Ascending positions again, so the conditions return to their former order.
            Items(i)->Conditions().Insert(position, std::make_unique<TVarCondition>(FeatureSet(), axis, min, max));
        }
    }
    RebuildIds();
}

void TOpenTypeFeatureVariationList::SaveVariations(QIODevice &aStream) const
{
    fss::WriteI32(aStream, Count());
    for (const auto &v : *this)
        v->SaveToProjectStreamVX14(aStream);
}

void TOpenTypeFeatureVariationList::LoadVariations(QIODevice &aStream, int aVersion)
{
    Clear();
    // The shortest variation is two zero counts, 8 bytes, so a count of 1000 with under 8000 bytes
    // left raises before anything is added.
    const qint32 count = fss::ReadCount(aStream, 8);
    for (qint32 i = 0; i < count; ++i)
        AddVariation()->LoadFromProjectStreamVX13(aStream, aVersion);
    RebuildIds();
}

} // namespace vt
