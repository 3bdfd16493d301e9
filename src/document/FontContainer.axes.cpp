// The font container's structural variation edits: axes added, deleted and
// moved, masters imported and named, named instances added and classified.
// Each edit reaches every place that holds per-axis or per-master data.
#include "document/FontContainer.h"

#include "framework/ValueFormat.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.names.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <QBuffer>

#include <array>
#include <cmath>

namespace vt {

namespace {

// Pairs one axis value with its style word. The tables below are searched entry by entry, so their
// ascending order is for reading only.
struct TAxisWord {
    double value;
    const char *word;
};

// The registered style words of the usual values; an empty word names the
// regular value, which a style name leaves out.
constexpr std::array kWeightWords{
    TAxisWord{100, "Thin"},     TAxisWord{200, "ExtraLight"}, TAxisWord{300, "Light"},
    TAxisWord{400, ""},         TAxisWord{500, "Medium"},     TAxisWord{600, "SemiBold"},
    TAxisWord{700, "Bold"},     TAxisWord{800, "ExtraBold"},  TAxisWord{900, "Black"},
    TAxisWord{1000, "ExtraBlack"},
};
constexpr std::array kWidthWords{
    TAxisWord{50, "UltraCondensed"}, TAxisWord{62.5, "ExtraCondensed"}, TAxisWord{75, "Condensed"},
    TAxisWord{87.5, "SemiCondensed"}, TAxisWord{100, ""},               TAxisWord{112.5, "SemiExpanded"},
    TAxisWord{125, "Expanded"},      TAxisWord{150, "ExtraExpanded"},   TAxisWord{200, "UltraExpanded"},
};
constexpr std::array kItalicWords{TAxisWord{0, ""}, TAxisWord{1, "Italic"}};

// The answer and the word are separate because an empty word is a valid find: weight 400 gives
// true with "", while 650 gives false and leaves aWord untouched. Only a listed value matches,
// within the tolerance of SameValueFine; nothing is rounded to the nearest entry.
template <std::size_t N>
bool FindAxisWord(const std::array<TAxisWord, N> &aWords, double aValue, QString &aWord)
{
    for (const TAxisWord &entry : aWords)
        if (SameValueFine(entry.value, aValue)) {
            aWord = QString::fromLatin1(entry.word);
            return true;
        }
    return false;
}

// The axes in STAT order when their orderings are valid, else in list order.
TVariationAxesRef AxesInNamingOrder(TVariationAxes &aAxes)
{
    // Callers go on to use LocationIndex of these axes, so the ids are brought up to date here
    // first.
    aAxes.RebuildIds();
    TVariationAxesRef axes;
    for (int i = 0; i < aAxes.Count(); ++i)
        axes << aAxes.Items(i);
    if (aAxes.HasValidOrdering())
        axes.SortByOrder();
    return axes;
}

} // namespace

// Names a user value, not a design space one. With wght, 700 gives "Bold" and 400 gives an empty
// string, while 650 is in no table and falls through to the tag, an equals sign and the number. An
// axis with any other tag takes that last form too.
QString AxisValueDisplayName(const TVariationAxis &aAxis, double aValue)
{
    QString word;
    if (aAxis.AxisTag == TTag("wght") && FindAxisWord(kWeightWords, aValue, word))
        return word;
    if (aAxis.AxisTag == TTag("wdth") && FindAxisWord(kWidthWords, aValue, word))
        return word;
    if (aAxis.AxisTag == TTag("ital") && FindAxisWord(kItalicWords, aValue, word))
        return word;
    // A tag shorter than four letters is padded with spaces, which trimmed() takes off before the
    // equals sign.
    return QStringLiteral("%1=%2").arg(TagToString(aAxis.AxisTag).trimmed(), FloatToDisplayStr(false, aValue));
}

// --- Axes ---------------------------------------------------------------------

TVariationAxis *TFontContainer::AddVariationAxis(int aIndex, bool aIsGlobal)
{
    // The new axis gets its used flag before the ids are rebuilt, because a location counts used
    // axes only. The location read afterwards is the slot at which masters, instances and the
    // layer instance each open a coordinate. A global axis has no coordinate, so those three stay
    // as they are.
    TVariationAxis *axis = fVariationAxes->AddVariationAxis(aIndex);
    axis->axisUsed = !aIsGlobal;
    fVariationAxes->RebuildIds();
    if (axis->axisUsed) {
        const int location = axis->LocationIndex();
        fFontMasters->AddVariationAxis(location);
        fVarInstances->AddVariationAxis(location);
        fLayerInstance->AddVariationAxis(location);
    }
    return axis;
}

// Two numberings are in play: aIndex counts all axes in the list, the location counts only the
// used ones. With a used, a global and a used axis, the last has index 2 but location 1. STAT
// values go by the index, coordinates by the location.
void TFontContainer::DeleteVariationAxis(int aIndex)
{
    // The location read below is only right with fresh ids, and a stale one would remove the
    // coordinate of another axis.
    fVariationAxes->RebuildIds();
    TVariationAxis *axis = fVariationAxes->Items(aIndex);
    fStyleAttributes->StatAxisValues.DeleteVariationAxis(aIndex);
    if (axis->axisUsed) {
        const int location = axis->LocationIndex();
        fFontMasters->DeleteVariationAxis(location);
        fVarInstances->DeleteVariationAxis(location);
        fLayerInstance->DeleteVariationAxis(location);
        fFeatureSet->Variations().DeleteVariationAxis(aIndex);
    }
    // The axis leaves the list last, since its used flag and location are needed up to here. The
    // second rebuild then renumbers the axes that remain.
    fVariationAxes->Delete(aIndex);
    fVariationAxes->RebuildIds();
}

void TFontContainer::MoveVariationAxis(int aIndexFrom, int aIndexTo)
{
    // Checked before anything moves: a bad index leaves the axes and every
    // location as they were.
    if (!fVariationAxes->ValidIndex(aIndexFrom) || !fVariationAxes->ValidIndex(aIndexTo))
        RaiseArgumentOutOfRange();
    fVariationAxes->RebuildIds();
    TVariationAxis *axis = fVariationAxes->Items(aIndexFrom);
    // Read before the move, as the rebuild after it replaces the number. A global axis answers
    // with a negative location.
    const int locationFrom = axis->LocationIndex();
    fVariationAxes->Move(aIndexFrom, aIndexTo);
    fVariationAxes->RebuildIds();
    // Only a used axis has a coordinate; it follows the axis to its new place
    // among the used axes (global axes in between take none).
    const int locationTo = axis->LocationIndex();
    // Moving a used axis from index 0 to 1 past a global one leaves its location at 0, so no
    // coordinates move although the list order has changed.
    if (locationFrom >= 0 && locationTo >= 0 && locationFrom != locationTo) {
        fFontMasters->MoveVariationAxis(locationFrom, locationTo);
        fVarInstances->MoveVariationAxis(locationFrom, locationTo);
        fLayerInstance->MoveVariationAxis(locationFrom, locationTo);
    }
    FontSettingsChanged();
}

// --- Masters ------------------------------------------------------------------

void TFontContainer::ImportMaster(TFontContainer &aSource, const TVarCoordinates &aCoordinates)
{
    TFontMaster *master = nullptr;
    // The first master of a font becomes its default and the selected layer, and aCoordinates is
    // not set on it. Each later one is placed at aCoordinates.
    if (fFontMasters->Count() > 0) {
        master = fFontMasters->AddMaster();
        master->SetCoordinates(aCoordinates);
    } else {
        master = fFontMasters->AddDefault();
        fLayerInstance->SetLayer(master);
    }
    BeginUpdate();
    try {
        const TFontMaster *sourceMaster = aSource.fFontMasters->DefaultMaster();
        if (sourceMaster) {
            master->SetName(sourceMaster->Name());
            master->Metrics().Assign(sourceMaster->Metrics());
            master->MetricsEx().Assign(sourceMaster->MetricsEx());
            master->SetNote(sourceMaster->Note());
        }
        TVarInstance *instance = nullptr;
        // An instance already standing at these coordinates is reused, so that importing does not
        // put a second one in the same place.
        const bool existed = fVarInstances->FindByCoordinates(aCoordinates, instance);
        if (!existed)
            instance = fVarInstances->AddInstance();
        // Assign may overwrite the include flag, so the choice made for an existing instance is
        // kept here and put back afterwards. A new instance takes what Assign gives it.
        const bool include = instance->Include();
        instance->Assign(aSource.GetDefaultVarInstance());
        if (existed)
            instance->SetInclude(include);
        // Set after Assign, so that the instance ends at the place of the imported master whatever
        // the source instance held.
        instance->Coordinates() = aCoordinates;

        // True only when this font has no glyphs and its one master is the one just added: the
        // source is then copied whole, font-wide data included. Otherwise only the master's own
        // data is merged into the glyphs present, and the symbol flag, global metrics and unknown
        // tables stay.
        if (Count() == 0 && fFontMasters->Count() == 1) {
            fIsSymbol = aSource.fIsSymbol;
            fTags->Assign(*aSource.fTags);
            fGlobalMetrics.Assign(aSource.fGlobalMetrics);
            aSource.UpdateIndexes();
            // The glyphs are made first, so that each index exists on both sides when the contents
            // are copied pairwise.
            SetGlyphCount(aSource.Count());
            for (int i = 0; i < Count(); ++i)
                Items(i)->AssignVX14(*aSource.Items(i));
            fCharacters->Assign(*aSource.fCharacters);
            fUnknownTables = aSource.fUnknownTables;
            fHintingTables = aSource.fHintingTables;
            fGaspRanges = aSource.fGaspRanges;
            fUniVarSequences->Assign(*aSource.fUniVarSequences);
            fFeatureSet->AssignVX14(*aSource.fFeatureSet);
        } else if (sourceMaster) {
            ImportMasterData(master, aSource, aSource.fFontMasters->DefaultMaster());
        }
    } catch (...) {
        // Closes the BeginUpdate above on the failing path too; without it the update count would
        // stay raised after the exception.
        EndUpdate(false);
        throw;
    }
    EndUpdate(false);
}

// Fills aDstMaster's layers from the glyphs of aSrcMaster. A source glyph is matched by its
// preferred code point and, if it has none or no glyph here carries it, by name. One that matches
// neither way is passed over, so the glyph set does not grow.
void TFontContainer::ImportMasterData(TFontMaster *aDstMaster, TFontContainer &aSrcContainer,
                                      TFontMaster *aSrcMaster)
{
    for (int i = 0; i < aSrcContainer.Count(); ++i) {
        TGlyphContainer &source = *aSrcContainer.Items(i);
        TGlyphContainer *target = nullptr;
        const qint32 codepoint = source.PreferredCodePoint();
        if (!(codepoint >= 0 && GlyphByCodepoint(codepoint, target)) && !GlyphByName(source.Name(), target))
            continue;
        TGlyphLayerMaster *layer = target->Layers().ForceMaster(aDstMaster, false);
        // A layer that already has an outline is kept, so if two source glyphs match one target,
        // the second does not replace an outline brought by the first.
        if (!layer || !layer->Outline()->IsEmpty())
            continue;
        const std::unique_ptr<TLayerInstance> instance = source.Layers().InstanceNeededEx(*aSrcMaster);
        QBuffer copy;
        copy.open(QIODevice::ReadWrite);
        instance->Layer()->Main().SaveToUniversalStream(copy);
        // Writing left the position at the end of the buffer, where the load would find nothing to
        // read.
        copy.seek(0);
        layer->Main().LoadFromUniversalStream(copy, false, 1.0);
        // The whole layer, its advance width and side bearings too: a master
        // merged without them would stand at width 0.
        layer->Metrics().Assign(instance->Layer()->Metrics());
        // A tag index counts within its own font's tag list, so the tag is carried over by colour
        // and ForceColor gives the index valid here. It is set only where it differs from the
        // target glyph's own tag.
        if (source.HasTag() && source.TagObject().Available() && !source.TagObject().EqualsEx(target->TagObject()))
            layer->TagObject().SetTagIndex(fTags->ForceColor(source.TagObject().TagColor()));
    }
    fFeatureSet->ImportMaster(aDstMaster, aSrcContainer.GetFeatureSet(), aSrcMaster);
}

// Unnamed masters are named first because the names built for them can coincide, which
// ForceUniqueNames then settles.
void TFontContainer::ProcessFontMasters()
{
    NameUnnamedMasters();
    fFontMasters->ForceUniqueNames();
    fFontMasters->ForceColors();
}

// Gives a name to each master without one, trying in turn the named instance at the same
// coordinates, the words of all axes joined in naming order, and a fallback. Existing names are
// not touched.
void TFontContainer::NameUnnamedMasters()
{
    const TVariationAxesRef axes = AxesInNamingOrder(*fVariationAxes);
    const TStatAxisValues &values = fStyleAttributes->StatAxisValues;
    for (const auto &master : *fFontMasters) {
        if (!master->Name().isEmpty())
            continue;
        TVarInstance *instance = nullptr;
        QString name;
        if (fVarInstances->FindByCoordinates(master->Coordinates(), instance))
            name = instance->StyleName().DefaultName();
        bool allElided = true;
        if (name.isEmpty()) {
            for (TVariationAxis *axis : axes) {
                if (!axis->axisUsed) {
                    // A global axis has no coordinate in the master, so its STAT value is looked
                    // up at 0.
                    const TStatAxisValue *best = values.GetBestValue(axis, 0);
                    if (best && !best->Elidable()) {
                        name += QLatin1Char(' ') + best->ValueNames.DefaultName();
                        allElided = false;
                    }
                    continue;
                }
                // STAT values and the style words name user values.
                const double user =
                    axis->DesignSpaceToUser(master->Coordinates().value(axis->LocationIndex()));
                const TStatAxisValue *best = values.GetBestValue(axis, user);
                // The best value counts only if its range holds the user value; otherwise the axis
                // is named by its style word or number. An elidable value adds nothing and leaves
                // allElided as it was.
                if (best && best->InRange(user)) {
                    if (best->Elidable())
                        continue;
                    name += QLatin1Char(' ') + best->ValueNames.DefaultName();
                } else {
                    name += QLatin1Char(' ') + AxisValueDisplayName(*axis, user);
                }
                allElided = false;
            }
        }
        name = name.trimmed();
        // Nothing was left to show. With every axis elided the STAT fallback name is used. A wght
        // of 400 without a STAT value adds just a space and clears allElided, so if no other axis
        // adds a word, the coordinates themselves become the name.
        if (name.isEmpty()) {
            if (!IsVariable())
                name = GetDefaultVarInstance().StyleName().DefaultName();
            else if (allElided)
                name = fStyleAttributes->ElidedFallbackNames.DefaultName();
            else
                name = fVariationAxes->DisplayName(master->Coordinates());
        }
        master->SetName(name.trimmed());
    }
}

// --- Named instances ----------------------------------------------------------

TVarInstance *TFontContainer::AddVarInstance()
{
    TVarInstance *instance = fVarInstances->AddInstance();
    fVariationAxes->DefaultCoordinates(instance->Coordinates());
    return instance;
}

void TFontContainer::DeleteInstance(int aIndex)
{
    fVarInstances->DeleteInstance(aIndex);
}

// Derives the weight and width classes from the instance's coordinates, converted to user values
// first. A class whose axis is absent, global or without a coordinate keeps its value.
void TFontContainer::UpdateAxisValues(TVarInstance &aVarInstance)
{
    fVariationAxes->RebuildIds();
    for (const auto &axis : *fVariationAxes) {
        if (!axis->axisUsed || !aVarInstance.Coordinates().ValidIndex(axis->LocationIndex()))
            continue;
        const double user = axis->DesignSpaceToUser(aVarInstance.Coordinates()[axis->LocationIndex()]);
        if (axis->AxisTag == TTag("wght"))
            aVarInstance.SetWeightClass(int(std::lround(user)));
        else if (axis->AxisTag == TTag("wdth"))
            aVarInstance.SetWidthClass(WidthPercentToWidthClass(user));
    }
    TPanose panose = aVarInstance.Panose();
    // In these PANOSE families the third digit is a weight. It is taken from the weight class
    // after the loop, so it follows the value just set.
    if (panose.FamilyType >= 2 && panose.FamilyType <= 4) {
        panose.Weight = quint8(WeightClassIndex(aVarInstance.WeightClass()));
        aVarInstance.SetPanose(panose);
    }
}

// The match is exact and case-sensitive, and the second argument has no effect.
bool TFontContainer::ExcludeSubfamily(const QString &aSubfamily, bool)
{
    return aSubfamily.isEmpty() || aSubfamily == QLatin1String("Regular");
}

} // namespace vt
