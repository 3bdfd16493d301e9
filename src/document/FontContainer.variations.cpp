// The font container's variable-font side: the default named instance, layer
// and display names, the effects of master and axis changes, and the glyph
// facts the layout model asks of its font.
#include "document/FontContainer.h"

#include <algorithm>

#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/FontDataTypes.names.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/outlines/layers/GlyphLayers.h"

#include <optional>

namespace vt {

// Never fails: without a default master, or without an instance at its location, the answer is the
// spare instance. That object is shared, and SubSet and CutToSubset fill in its name and
// coordinates for this case.
TVarInstance &TFontContainer::GetDefaultVarInstance() const
{
    TVarInstance *instance = nullptr;
    if (const TFontMaster *master = fFontMasters->DefaultMaster())
        if (fVarInstances->FindByCoordinates(master->Coordinates(), instance))
            return *instance;
    return fVarInstances->Dummy();
}

// Tries the names from the most specific to the most general: the master's own name, the style
// name of an instance at the same place, the name of a master there, and last a text made from the
// coordinates. An instance with an empty style name does not end the search.
QString TFontContainer::GetLayerName(const TBaseLayer &aLayer) const
{
    if (aLayer.IsMaster())
        return aLayer.Name();
    TVarCoordinates coordinates;
    fVariationAxes->SetCoordinates(coordinates, aLayer.Tuple(), false);
    TVarInstance *instance = nullptr;
    if (fVarInstances->FindByCoordinates(coordinates, instance))
        if (const QString name = instance->StyleName().DefaultName(); !name.isEmpty())
            return name;
    TFontMaster *master = nullptr;
    if (fFontMasters->FindByCoordinates(coordinates, master))
        return master->Name();
    return fVariationAxes->DisplayName(coordinates);
}

// A variable font shows its family name alone, as no single style describes it. Otherwise the
// style follows unless it is Regular: family Sample with style Bold gives "Sample Bold". An empty
// result becomes "Font", so the caller always has something to show.
QString TFontContainer::DisplayName() const
{
    QString result = fGlobalMetrics.FontName().DefaultName().trimmed();
    if (!IsVariable()) {
        const QString style = GetDefaultVarInstance().StyleName().DefaultName().trimmed();
        // An instance without a style name adds no trailing blank.
        if (style != QLatin1String("Regular") && !style.isEmpty())
            result += QLatin1Char(' ') + style;
    }
    return result.isEmpty() ? QStringLiteral("Font") : result;
}

// Makes sure that a default master and an instance at its location exist, then selects both. An
// instance found there keeps its settings; the values below are for a new one only.
void TFontContainer::ForceDefaultInstance()
{
    TFontMaster *master = fFontMasters->AddDefault();
    TVarInstance *instance = nullptr;
    if (!fVarInstances->FindByCoordinates(master->Coordinates(), instance)) {
        instance = fVarInstances->AddInstance();
        // With axes in use the new instance is left out of the included ones; in a font without
        // used axes it is included.
        instance->SetInclude(fVariationAxes->Used() == 0);
        // In the name table, ID 17 is the typographic subfamily and ID 6 the PostScript name.
        instance->SubfamilyNameID = 17;
        instance->PostScriptNameID = 6;
        fVariationAxes->DefaultCoordinates(instance->Coordinates());
    }
    instance->SetSelected(true);
    fLayerInstance->SetLayer(master);
}

// The cached results are dropped before the axis limits are worked out again from the masters.
// MastersChanged and MastersLocationChanged keep the same order.
void TFontContainer::AxesChanged()
{
    fHaveAxesChanged = true;
    InvalidateVariations();
    UpdateAxesValues();
}

void TFontContainer::MastersChanged()
{
    fHaveMastersChanged = true;
    // The layer shown may belong to a master that has just been deleted, as after CutToSubset, so
    // it is set back to the current default.
    fLayerInstance->SetLayer(fFontMasters->DefaultMaster());
    InvalidateVariations();
    UpdateAxesValues();
}

// A move alone neither raises fHaveMastersChanged nor changes the layer shown, but it can shift
// the axis limits.
void TFontContainer::MastersLocationChanged()
{
    InvalidateVariations();
    UpdateAxesValues();
}

// Visits every glyph of the font, so a caller with several changes does better to make them all
// first and call this once.
void TFontContainer::InvalidateVariations()
{
    fFontMasters->InvalidateInstance();
    for (const auto &g : fItems) {
        g->Layers().InvalidateInstance();
        g->Layers().InvalidateCompatibility();
    }
}

// Derives the limits and default of each used axis from what the font contains, in user values.
// Masters at 400 and 700 with a condition from 600 to 900 give an axis from 400 to 900. An axis
// with no map, master or condition to go by keeps its old limits.
void TFontContainer::UpdateAxesValues()
{
    fVariationAxes->RebuildIds();
    const TFontMaster *defaultMaster = fFontMasters->DefaultMaster();
    for (const auto &axis : *fVariationAxes) {
        if (!axis->axisUsed)
            continue;
        // Empty optionals let the first value set both ends. Starting from 0 instead would pull a
        // range of 400 to 700 down to 0.
        std::optional<double> low, high;
        auto widen = [&](double aValue) {
            low = low ? std::min(*low, aValue) : aValue;
            high = high ? std::max(*high, aValue) : aValue;
        };
        // Only the two outer entries are read, which relies on the maps being sorted by
        // fromCoordinate.
        if (!axis->AxisValueMaps.isEmpty()) {
            widen(axis->AxisValueMaps.first().fromCoordinate);
            widen(axis->AxisValueMaps.last().fromCoordinate);
        }
        const int location = axis->LocationIndex();
        for (const auto &master : *fFontMasters) {
            if (!master->Coordinates().ValidIndex(location))
                continue;
            // Master locations are in design space while axis limits are user values, so each
            // location is converted before it counts.
            const double user = axis->DesignSpaceToUser(master->Coordinates()[location]);
            widen(user);
            if (master.get() == defaultMaster)
                axis->defaultValue = user;
        }
        for (const auto &variation : fFeatureSet->Variations())
            for (const auto &condition : variation->Conditions())
                if (condition->Axis() == axis.get()) {
                    widen(condition->MinValue());
                    widen(condition->MaxValue());
                }
        // widen sets both ends together, so a test of low answers for high as well.
        if (low) {
            axis->minValue = *low;
            axis->maxValue = *high;
        }
    }
    // Has to follow the loop, since a master's tuple depends on the limits of all the axes and not
    // just of one.
    for (const auto &master : *fFontMasters)
        master->RecalcTuple();
}

// TLayoutFont -------------------------------------------------------------------

QString TFontContainer::GlyphName(int aGlyph) const
{
    // Like the other glyph queries here, this tests the id before it is used as an index; an
    // invalid id gives a neutral answer instead of an access outside fItems.
    return ValidGlyphId(aGlyph) ? fItems[std::size_t(aGlyph)]->Name() : QString();
}

QList<quint32> TFontContainer::GlyphCodePoints(int aGlyph) const
{
    QList<quint32> result;
    if (ValidGlyphId(aGlyph)) {
        const TCharacterSelection &codepoints = fItems[std::size_t(aGlyph)]->fCodepoints;
        for (int i = 0; i < codepoints.Count(); ++i)
            result << quint32(codepoints[i]);
    }
    return result;
}

// The two output values are written only when the result is true. A caller that ignores a false
// result is left with whatever its variables held before.
bool TFontContainer::GlyphSideBearings(int aGlyph, int &aLSB, int &aRSB) const
{
    if (!ValidGlyphId(aGlyph))
        return false;
    const TGlyphLayerMaster *layer = fItems[std::size_t(aGlyph)]->Layers().DefaultMaster();
    if (!layer)
        return false;
    aLSB = layer->Metrics().IntValueLSB();
    aRSB = layer->Metrics().IntValueRSB();
    return true;
}

bool TFontContainer::GlyphDeletePending(int aGlyph) const
{
    return ValidGlyphId(aGlyph) && fItems[std::size_t(aGlyph)]->fStates.Contains(gsDeletePending);
}

// Returns true only when the flag is new for this glyph, so a caller can tell whether a call
// changed anything. A second call with the same flag returns false.
bool TFontContainer::SetGlyphFlag(int aGlyph, TLayoutGlyphFlag aFlag)
{
    if (!ValidGlyphId(aGlyph))
        return false;
    fUsageFlagsSettled = false;
    TGlyphContainerFlags &flags = fItems[std::size_t(aGlyph)]->fFlags;
    // Any flag other than lgfGSUB counts as a GPOS flag, so a new enum value would need its own
    // case here.
    const TGlyphContainerFlag flag = aFlag == lgfGSUB ? gfOTLFGSUB : gfOTLFGPOS;
    if (flags.Contains(flag))
        return false;
    flags.Include(flag);
    return true;
}

// Takes away just the two layout flags; others, such as gfUVS, stay. Until SetGlyphFlag has run
// again, GlyphAccessible is false for a glyph that only a substitution reaches.
void TFontContainer::ResetGlyphFlags(bool aRecalcOTType)
{
    fUsageFlagsSettled = false;
    // One visit per glyph: on a large font each visit waits on memory.
    const TGlyphContainerFlags layoutFlags{gfOTLFGPOS, gfOTLFGSUB};
    for (const auto &g : fItems) {
        g->fFlags -= layoutFlags;
        g->InitOTTypeCalc(aRecalcOTType);
    }
}

void TFontContainer::SetGlyphOTType(int aGlyph, TGlyphOpenTypeType aType)
{
    if (ValidGlyphId(aGlyph))
        setLayoutProperty(*fItems[std::size_t(aGlyph)], &TGlyphContainer::fOTType, aType);
}

// Shared by the setters for the OpenType type and the ligature component count, with the field
// passed as a member pointer. Setting the value a field already has causes no notification.
template <typename T>
void TFontContainer::setLayoutProperty(TGlyphContainer &aGlyph, T TGlyphContainer::*aField, T aValue)
{
    if (aGlyph.*aField == aValue)
        return;
    // The value is stored at once even while changes are deferred; only the notification waits. A
    // glyph with two changed properties is queued twice and later notified twice.
    aGlyph.*aField = aValue;
    if (fDeferredLayoutChanges)
        fDeferredLayoutChanges->push_back(&aGlyph);
    else
        aGlyph.LayoutPropertiesChanged();
}

// Goes with a later ApplyLayoutPropertyChanges. Calls must not be nested: emplace starts a new
// list, and glyphs queued until then would get no notification.
void TFontContainer::DeferLayoutPropertyChanges()
{
    fDeferredLayoutChanges.emplace();
}

// Without an earlier DeferLayoutPropertyChanges this does nothing. The list holds plain pointers,
// so no queued glyph may be deleted before this call.
void TFontContainer::ApplyLayoutPropertyChanges()
{
    if (!fDeferredLayoutChanges)
        return;
    // The list is moved out and deferral ended before the first notification. If a glyph sets
    // another property in response, that change is then reported directly and does not grow the
    // list being walked.
    const std::vector<TGlyphContainer *> changed = std::move(*fDeferredLayoutChanges);
    fDeferredLayoutChanges.reset();
    for (TGlyphContainer *glyph : changed)
        glyph->LayoutPropertiesChanged();
}

// Stores what the layout tables suggest, apart from the assigned type in fOTType, and notifies no
// one. For the type the last call counts, for the components the largest number: calls with 2, 3
// and 2 leave 3.
void TFontContainer::SetGlyphOTTypeCalc(int aGlyph, TGlyphOpenTypeType aType, int aLigatureComponents)
{
    if (!ValidGlyphId(aGlyph))
        return;
    fUsageFlagsSettled = false;
    TGlyphContainer &glyph = *fItems[std::size_t(aGlyph)];
    glyph.fOTTypeCalc = aType;
    glyph.fLigaCompCountCalc = std::max(glyph.fLigaCompCountCalc, aLigatureComponents);
}

TGlyphOpenTypeType TFontContainer::OTTypeUsed(int aGlyph) const
{
    return ValidGlyphId(aGlyph) ? fItems[std::size_t(aGlyph)]->OTTypeUsed() : gotUnassigned;
}

int TFontContainer::LigaCompCountUsed(int aGlyph) const
{
    // An invalid id gives 1 component here, but 0 in LigaCompCount, which returns the stored
    // field.
    return ValidGlyphId(aGlyph) ? fItems[std::size_t(aGlyph)]->LigaCompCountUsed() : 1;
}

int TFontContainer::LigaCompCount(int aGlyph) const
{
    return ValidGlyphId(aGlyph) ? fItems[std::size_t(aGlyph)]->fLigaCompCount : 0;
}

void TFontContainer::SetLigaCompCount(int aGlyph, int aCount)
{
    if (ValidGlyphId(aGlyph))
        setLayoutProperty(*fItems[std::size_t(aGlyph)], &TGlyphContainer::fLigaCompCount, aCount);
}

TGlyphOpenTypeType TFontContainer::OTTypeCalc(int aGlyph) const
{
    return ValidGlyphId(aGlyph) ? fItems[std::size_t(aGlyph)]->fOTTypeCalc : gotUnassigned;
}

// A glyph can be reached through a code point, a substitution or a variation sequence. GPOS is
// left out on purpose of the test, because positioning only moves glyphs that are already in the
// text.
bool TFontContainer::GlyphAccessible(int aGlyph) const
{
    if (!ValidGlyphId(aGlyph))
        return false;
    const TGlyphContainer &glyph = *fItems[std::size_t(aGlyph)];
    return !glyph.fCodepoints.IsEmpty() || glyph.fFlags.Contains(gfOTLFGSUB) || glyph.fFlags.Contains(gfUVS);
}

bool TFontContainer::GlyphInUse(int aGlyph) const
{
    return ValidGlyphId(aGlyph) && fItems[std::size_t(aGlyph)]->IsUsed();
}

quint32 TFontContainer::GlyphScript(int aGlyph) const
{
    return ValidGlyphId(aGlyph) ? fItems[std::size_t(aGlyph)]->GetScript() : 4;
}

// Does nothing if either id is invalid or both are the same. In the last case the codes would only
// be removed and added again.
void TFontContainer::MoveGlyphCodePoints(int aFrom, int aTo)
{
    if (!ValidGlyphId(aFrom) || !ValidGlyphId(aTo) || aFrom == aTo)
        return;
    // The codes are held in a list of their own, as the deletions below alter the character table
    // they come from. Each old entry goes before AddCharacters runs, so that no code is mapped to
    // both glyphs.
    const QList<qint32> codes = fItems[std::size_t(aFrom)]->CodePoints();
    for (qint32 c : codes)
        if (int i = 0; fCharacters->Find(c, i))
            fCharacters->Delete(i);
    AddCharacters(codes, aTo);
}

} // namespace vt

namespace vt {

// --- Cutting a variable font (the exporter's working copy) -----------------

void TFontContainer::ForceDefault(TFontMaster *aMaster)
{
    // Features and glyph layers switch over first, while the font's master list still has the old
    // default; the list itself changes last.
    fFeatureSet->ForceDefault(aMaster);
    for (int i = 0; i < Count(); ++i)
        Items(i)->Layers().ForceMaster(aMaster, true);
    fFontMasters->SetDefaultMaster(aMaster);
}

void TFontContainer::DeleteMaster(int aIndex)
{
    TFontMaster *master = fFontMasters->Items(aIndex);
    // Glyph layers and features let go of the master before it is deleted, as they refer to it by
    // pointer. The indexes of later masters shift down, so callers that delete in a loop count
    // backwards.
    for (int i = 0; i < Count(); ++i)
        Items(i)->Layers().DeleteMaster(master);
    fFeatureSet->DeleteMaster(master);
    fFontMasters->DeleteMaster(aIndex);
}

// Carries the GSUB variation that holds at the layer's location over into the code points, so a
// font cut to that one location shows the right glyphs without conditions. Without a matching
// variation the mapping stays as it is.
void TFontContainer::ApplyVariations(const TBaseLayer &aLayer)
{
    const TVarTuple &tuple = aLayer.Tuple();
    const QList<double> location(tuple.begin(), tuple.end());
    TOpenTypeFeatureVariation *variation = fFeatureSet->Variations().FindReplacement(location, ltGSUB);
    if (!variation)
        return;
    for (const auto &substitution : variation->Substitutions())
        if (TOpenTypeFeature *feature = substitution->FeatureTo())
            for (int i = 0; i < feature->Lookups().Count(); ++i)
                feature->Lookups()[i]->MoveCodepoints();
}

void TFontContainer::ForceSingleInstance()
{
    fFeatureSet->DeleteVarLayers();
    for (int i = 0; i < Count(); ++i)
        Items(i)->Layers().DeleteVarLayers();
}

// The axes are only marked unused and stay in the list, because STAT values still point to them.
void TFontContainer::ForceGlobalAxes()
{
    for (int i = 0; i < fVariationAxes->Count(); ++i)
        fVariationAxes->Items(i)->axisUsed = false;
}

// Reduces the font to its default master. Both loops run backwards so that a deletion does not
// shift entries still to be visited. Without a default master all masters and instances go, and
// the STAT values are left alone.
void TFontContainer::RemoveVar()
{
    TFontMaster *defaultMaster = fFontMasters->DefaultMaster();
    for (int m = fFontMasters->Count() - 1; m >= 0; --m)
        if (fFontMasters->Items(m) != defaultMaster)
            DeleteMaster(m);
    for (int i = fVarInstances->Count() - 1; i >= 0; --i)
        if (!defaultMaster || !fVarInstances->Items(i)->Coordinates().Equals(defaultMaster->Coordinates()))
            fVarInstances->DeleteInstance(i);
    // STAT values name user values; the master's location is in design space.
    if (defaultMaster) {
        TVarCoordinates user;
        fVariationAxes->DesignSpaceToUser(defaultMaster->Coordinates(), user);
        // The same point serves as lower and upper bound, which narrows the STAT values to that
        // single location.
        fStyleAttributes->StatAxisValues.SubSet(user, user);
    }
    ForceGlobalAxes();
}

// Cuts instances, feature variations and STAT values to the present axis limits; masters and axes
// are not touched. Two sets of limits are needed because instances and variations are compared in
// design space and STAT values in user space.
void TFontContainer::TruncateVariableFont()
{
    TVarCoordinates designMin, designMax, userMin, userMax;
    fVariationAxes->SetDSMin(designMin);
    fVariationAxes->SetDSMax(designMax);
    fVariationAxes->SetUSMin(userMin);
    fVariationAxes->SetUSMax(userMax);
    for (int i = fVarInstances->Count() - 1; i >= 0; --i) {
        const TVarCoordinates &c = fVarInstances->Items(i)->Coordinates();
        if (c.Less(designMin) || c.More(designMax))
            fVarInstances->DeleteInstance(i);
    }
    fFeatureSet->Variations().SubSet(QList<double>(designMin.begin(), designMin.end()),
                                     QList<double>(designMax.begin(), designMax.end()));
    fStyleAttributes->StatAxisValues.SubSet(userMin, userMax);
}

} // namespace vt

namespace vt {

// --- Subsets and instances from STAT values ----------------------------------

namespace {

// The used axes in axis order (their location order).
template <class F> void EachUsedAxis(const TVariationAxes &aAxes, F aAction)
{
    for (int i = 0; i < aAxes.Count(); ++i)
        if (aAxes.Items(i)->axisUsed)
            aAction(*aAxes.Items(i));
}

} // namespace

void TFontContainer::SubSet(const TVFVariableFont &aVariableFont)
{
    TVarCoordinates userMin, userDefault, userMax;
    // The three lists are filled in the order of the used axes, so an entry's place matches the
    // axis's LocationIndex, by which CutToSubset reads it.
    EachUsedAxis(*fVariationAxes, [&](TVariationAxis &aAxis) {
        double minimum = 0, def = 0, maximum = 0;
        aVariableFont.AxisLimits(aAxis, minimum, def, maximum);
        userMin << float(minimum);
        userDefault << float(def);
        userMax << float(maximum);
    });
    CutToSubset(userMin, userDefault, userMax);
    // This test comes after the cut, so the container has already been changed when the exception
    // is raised.
    if (fFontMasters->Count() == 0)
        RaiseFontExceptionFmt(QStringLiteral("No masters found in subset %s"), {aVariableFont.Name()});
    // GetDefaultVarInstance falls back on the spare instance when no named one sits at the new
    // default, and then returns this name.
    fVarInstances->Dummy().StyleName().SetDefaultName(aVariableFont.Name());
}

// Expects one user value per used axis in each list. Discrete axes first pick their masters, then
// the others are cut at the new limits, and instances, variations, STAT values and the axes
// follow. MastersChanged at the end brings the derived values up to date.
void TFontContainer::CutToSubset(const TVarCoordinates &aUserMin, const TVarCoordinates &aUserDefault,
                                 const TVarCoordinates &aUserMax)
{
    fVariationAxes->RebuildIds();
    TVarCoordinates designMin, designDefault, designMax;
    fVariationAxes->UserToDesignSpace(aUserMin, designMin);
    fVariationAxes->UserToDesignSpace(aUserDefault, designDefault);
    fVariationAxes->UserToDesignSpace(aUserMax, designMax);
    bool discrete = false;
    EachUsedAxis(*fVariationAxes, [&](TVariationAxis &aAxis) {
        if (!aAxis.axisDiscrete)
            return;
        discrete = true;
        // Nothing can be interpolated along a discrete axis, so only masters exactly at the chosen
        // place may stay. With ital chosen as 1, every master at ital 0 is deleted.
        const int location = aAxis.LocationIndex();
        const double design = designDefault.value(location);
        if (aAxis.AxisTag == TTag("ital") && !SameValueFine(design, 0)) {
            // Once the font is italic throughout, a style name whose parts are all left out should
            // read Italic rather than the upright fallback.
            fStyleAttributes->ElidedFallbackNames.Clear();
            fStyleAttributes->ElidedFallbackNames.SetDefaultName(QStringLiteral("Italic"));
        }
        for (int m = fFontMasters->Count() - 1; m >= 0; --m)
            if (!SameValueFine(fFontMasters->Items(m)->Coordinates().value(location), design))
                DeleteMaster(m);
    });
    // The former default may be among the masters just deleted, so a new one is set before the
    // steps below build on it. The cut cannot go on without a master at that place.
    if (discrete) {
        TFontMaster *master = nullptr;
        if (!fFontMasters->FindByCoordinates(designDefault, master))
            RaiseFontExceptionFmt(
                QStringLiteral("No default master defined at location (%s) for variable font with discrete axis."),
                {fVariationAxes->DisplayName(designDefault)});
        fFontMasters->SetDefaultMaster(master);
    }
    if (fFontMasters->Count() > 0) {
        // The borders must be made while the outer masters still exist. When masters at 100 and
        // 900 are cut to 300 to 600, the shapes at 300 and 600 depend on both, and only then may
        // 100 and 900 go.
        fFontMasters->ForceIntersections(designMin, designDefault, designMax);
        for (int i = 0; i < Count(); ++i)
            Items(i)->Layers().ForceIntersections();
        fFeatureSet->ForceIntersections();
        // The new default takes over before the deletions below, since the old one may lie outside
        // the limits.
        TFontMaster *master = nullptr;
        if (fFontMasters->FindByCoordinates(designDefault, master))
            ForceDefault(master);
        for (int m = fFontMasters->Count() - 1; m >= 0; --m) {
            const TVarCoordinates &c = fFontMasters->Items(m)->Coordinates();
            if (c.Less(designMin) || c.More(designMax))
                DeleteMaster(m);
        }
        for (int i = fVarInstances->Count() - 1; i >= 0; --i) {
            const TVarCoordinates &c = fVarInstances->Items(i)->Coordinates();
            if (c.Less(designMin) || c.More(designMax))
                fVarInstances->DeleteInstance(i);
        }
        // Without a named instance at the new default, the spare instance
        // stands for it and needs the classes of that location.
        TVarInstance *instance = nullptr;
        const TFontMaster *defaultMaster = fFontMasters->DefaultMaster();
        if (defaultMaster && !fVarInstances->FindByCoordinates(defaultMaster->Coordinates(), instance)) {
            fVarInstances->Dummy().Coordinates() = designDefault;
            UpdateAxisValues(fVarInstances->Dummy());
        }
    }
    // Variations are cut by design values and STAT values by user values. Both steps also run when
    // no master is left.
    fFeatureSet->Variations().SubSet(QList<double>(designMin.begin(), designMin.end()),
                                     QList<double>(designMax.begin(), designMax.end()));
    fStyleAttributes->StatAxisValues.SubSet(aUserMin, aUserMax);
    // A discrete axis is now fixed to one value and is switched off without a SubSet call; another
    // axis is switched off when SubSet returns false. The ids are rebuilt only afterwards, through
    // MastersChanged.
    EachUsedAxis(*fVariationAxes, [&](TVariationAxis &aAxis) {
        const int location = aAxis.LocationIndex();
        if (aAxis.axisDiscrete || !aAxis.SubSet(aUserMin.value(location), aUserDefault.value(location),
                                                aUserMax.value(location)))
            aAxis.axisUsed = false;
    });
    MastersChanged();
}

// Replaces the whole list with one instance for each combination of STAT values over the axes.
// Three weights and two widths, for example, give six instances.
void TFontContainer::GenerateInstancesFromAxisValues(TVarInstances &aVarInstances)
{
    // Copied before the list is emptied, since aVarInstances may be the container's own list and
    // the default instance would be gone with it.
    const TPanose panose = GetDefaultVarInstance().Panose();
    while (aVarInstances.Count() > 0)
        aVarInstances.DeleteInstance(aVarInstances.Count() - 1);
    fVariationAxes->RebuildIds();
    TVariationAxesRef axes;
    for (int i = 0; i < fVariationAxes->Count(); ++i)
        axes << fVariationAxes->Items(i);
    // This order also sets the order of the words in the style names. Without a valid ordering the
    // axes stay in the order of the font.
    if (fVariationAxes->HasValidOrdering())
        axes.SortByOrder();
    TVarCoordinates zero;
    fVariationAxes->ZeroCoordinates(zero);
    // Classes 400 and 5 stand for normal weight and width in OS/2. They remain for a font whose
    // values set no wght or wdth.
    generateInstancesForAxis(aVarInstances, axes, 0, zero, QString(), 400, 5, panose);
    aVarInstances.SortByTags();
}

// Handles one axis per level and calls itself once for each value found on it. Coordinates and
// classes are passed by value, so one branch cannot alter another.
void TFontContainer::generateInstancesForAxis(TVarInstances &aVarInstances, const QList<TVariationAxis *> &aAxes,
                                              int aAxis, TVarCoordinates aCoordinates, const QString &aName,
                                              int aWeightClass, int aWidthClass, const TPanose &aPanose)
{
    if (aAxis >= aAxes.size()) {
        // Different paths can arrive at the same place, mainly through combinations; the first one
        // keeps it.
        if (aVarInstances.FindByCoordinates(aCoordinates) >= 0)
            return;
        TVarInstance *instance = aVarInstances.AddInstance();
        instance->SetInclude(true);
        QString style = aName;
        // The name is empty when every value on the way was elidable. The elided fallback comes
        // next, then the name of a master at this place, and Regular last.
        if (style.isEmpty())
            style = fStyleAttributes->ElidedFallbackNames.DefaultName();
        TFontMaster *master = nullptr;
        if (style.isEmpty() && fFontMasters->FindByCoordinates(aCoordinates, master))
            style = master->Name();
        instance->StyleName().SetDefaultName(style.isEmpty() ? QStringLiteral("Regular") : style);
        instance->SetWeightClass(aWeightClass);
        instance->SetWidthClass(aWidthClass);
        TPanose panose = aPanose;
        // Only the PANOSE families for text, handwriting and decorative faces take the weight
        // digit from the class here; others keep the one they came with.
        if (panose.FamilyType >= 2 && panose.FamilyType <= 4)
            panose.Weight = quint8(WeightClassIndex(aWeightClass));
        instance->SetPanose(panose);
        instance->Coordinates() = aCoordinates;
        return;
    }
    TVariationAxis *axis = aAxes[aAxis];
    // One STAT value sets the coordinate and the classes of a used axis.
    const auto apply = [&](TVariationAxis *aItemAxis, double aValue, TVarCoordinates &aCoords, int &aWeight,
                           int &aWidth) {
        if (!aItemAxis->axisUsed)
            return;
        // The classes come from the user value, while the coordinate below takes its design space
        // equivalent. The two can differ on an axis with a map.
        if (aItemAxis->AxisTag == TTag("wght"))
            aWeight = int(RoundToInt(aValue));
        else if (aItemAxis->AxisTag == TTag("wdth"))
            aWidth = WidthPercentToWidthClass(aValue);
        const int location = aItemAxis->LocationIndex();
        if (location >= 0 && location < aCoords.size())
            aCoords[location] = float(aItemAxis->UserToDesignSpace(aValue));
    };
    // Trimming removes the blank that an empty base leaves in front: "" and Bold give "Bold". An
    // elidable Regular after "Condensed" leaves "Condensed".
    const auto withName = [](const QString &aBase, const TStatAxisValue &aValue) {
        return aValue.Elidable() ? aBase : (aBase + QLatin1Char(' ') + aValue.ValueNames.DefaultName()).trimmed();
    };
    const TStatAxisValues &values = fStyleAttributes->StatAxisValues;
    bool found = false;
    for (int v = 0; v < values.Count(); ++v) {
        const TStatAxisValue &value = *values[v];
        // Formats 1 to 3 describe a single axis. A range counts with its nominal value and a link
        // with its own value, not the linked one.
        if (value.format < 1 || value.format > 3 || value.axisCombinations.Count() == 0 ||
            value.axisCombinations[0]->axis != axis)
            continue;
        found = true;
        TVarCoordinates coordinates = aCoordinates;
        int weight = aWeightClass, width = aWidthClass;
        apply(axis, value.axisCombinations[0]->value, coordinates, weight, width);
        generateInstancesForAxis(aVarInstances, aAxes, aAxis + 1, coordinates, withName(aName, value), weight, width,
                                 aPanose);
    }
    // Combinations are read only if the axis has no value of its own, so single values take
    // precedence.
    if (!found) {
        for (int v = 0; v < values.Count(); ++v) {
            const TStatAxisValue &value = *values[v];
            if (value.format != 4 || !value.axisCombinations.IncludesAxis(axis))
                continue;
            found = true;
            // This axis is a later member of the combination, and the level of the first member
            // sets the coordinates for all of them, so here the state is passed on unchanged. With
            // two combinations of slnt and CRSV, the CRSV level passes the same state on twice;
            // the coordinate check at the last level drops the duplicates.
            if (value.axisCombinations[0]->axis != axis) {
                generateInstancesForAxis(aVarInstances, aAxes, aAxis + 1, aCoordinates, aName, aWeightClass,
                                         aWidthClass, aPanose);
                continue;
            }
            TVarCoordinates coordinates = aCoordinates;
            int weight = aWeightClass, width = aWidthClass;
            for (int k = 0; k < value.axisCombinations.Count(); ++k)
                apply(value.axisCombinations[k]->axis, value.axisCombinations[k]->value, coordinates, weight, width);
            generateInstancesForAxis(aVarInstances, aAxes, aAxis + 1, coordinates, withName(aName, value), weight,
                                     width, aPanose);
        }
    }
    if (found)
        return;
    // An axis that no STAT value mentions stays at its default and adds no word to the name.
    // Skipping the level instead would leave the zero coordinate it started with.
    TVarCoordinates coordinates = aCoordinates;
    const int location = axis->LocationIndex();
    if (axis->axisUsed && location >= 0 && location < coordinates.size())
        coordinates[location] = float(axis->DesignSpaceDef());
    generateInstancesForAxis(aVarInstances, aAxes, aAxis + 1, coordinates, aName, aWeightClass, aWidthClass, aPanose);
}

} // namespace vt
