/*
 * Adds, deletes and generates the named instances of a variable font, each with its way back.
 * Adding records nothing at first: undo removes the last instance and hands its coordinates to
 * redo, which derives names and classes afresh through addInstance. Deleting stores the selected
 * indexes followed by the instances themselves, and generating stores the whole list. Undo of an
 * add or a delete relies on the list being as the action left it, since instances are found by
 * position alone.
 */
#include "document/ActionFontInstances.h"

#include "document/ActionFields.h"
#include "document/ActionFontAxes.h"
#include "document/FontContainer.h"
#include "model/variations/VariationAxis.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.names.h"

#include <cmath>

namespace vt {

namespace {

// The version an instance's project form is read back with.
constexpr int kInstanceStreamVersion = 4;

// Adding and deleting report an axes change as well as a settings change; generating reports only
// the latter.
void notifyInstances(TFontContainer &aFont)
{
    aFont.FontSettingsChanged();
    aFont.AxesChanged();
}

} // namespace

int WidthClassOfCoordinate(double aWidth)
{
    return WidthPercentToWidthClass(aWidth);
}

// --- TActionFontInstancesAdd ---

void TActionFontInstancesAdd::DescribeFields(TActionFields &aFields)
{
    aFields.Add(QStringLiteral("fCoordinates"), [this](const QString &aText) {
        // Starts from an empty list, so setting the field again replaces the coordinates. A word
        // that is not a number raises.
        fCoordinates.clear();
        for (const QString &word : TActionFields::SplitList(aText)) {
            bool ok = false;
            const double value = word.toDouble(&ok);
            if (!ok)
                TActionFields::RaiseInvalid(QStringLiteral("fCoordinates"), aText);
            fCoordinates.append(float(value));
        }
    });
}

// Shared by perform and redo. The count has to equal the number of used axes, and this is checked
// before anything changes. The new instance becomes the only selected one.
void TActionFontInstancesAdd::addInstance(const TVarCoordinates &aCoordinates)
{
    TFontContainer &font = *fFontContainer;
    TVariationAxes &axes = font.VariationAxes();
    if (aCoordinates.Count() != axes.Used())
        RaiseArgumentOutOfRange();
    TVarInstances &instances = font.VarInstances();
    instances.ClearSelection();
    TVarInstance *instance = font.AddVarInstance();
    instance->SetSelected(true);
    instance->SetInclude(true);
    instance->Coordinates() = aCoordinates;
    TFontMaster *master = nullptr;
    instance->StyleName().SetDefaultName(font.FontMasters().FindByCoordinates(aCoordinates, master)
                                             ? master->Name()
                                             : axes.DisplayName(aCoordinates));
    TVariationAxis *axis = nullptr;
    // A font without this axis leaves the weight class as the new instance came with it. Otherwise
    // the coordinate is rounded, halves away from zero: 612.5 gives 613.
    if (axes.FindUsedByTag(QStringLiteral("wght"), axis))
        instance->SetWeightClass(int(std::lround(aCoordinates[axis->LocationIndex()])));
    if (axes.FindUsedByTag(QStringLiteral("wdth"), axis))
        instance->SetWidthClass(WidthClassOfCoordinate(aCoordinates[axis->LocationIndex()]));
    notifyInstances(font);
    // Moves the shown layer instance to the new location.
    TVarTuple tuple;
    axes.SetTuple(tuple, aCoordinates);
    font.LayerInstance().SetInstance(tuple);
}

void TActionFontInstancesAdd::PerformFont(QIODevice &)
{
    addInstance(fCoordinates);
}

void TActionFontInstancesAdd::UndoFont(QIODevice &, QIODevice &aOut)
{
    TVarInstances &instances = fFontContainer->VarInstances();
    if (instances.Count() == 0)
        RaiseArgumentOutOfRange();
    // The coordinates have to be written before the deletion destroys them; they are all redo
    // needs.
    instances.Last()->Coordinates().SaveToStreamVX14(aOut);
    fFontContainer->DeleteInstance(instances.Count() - 1);
    instances.ClearSelection();
    notifyInstances(*fFontContainer);
}

void TActionFontInstancesAdd::RedoFont(QIODevice &aIn, QIODevice &)
{
    TVarCoordinates coordinates;
    coordinates.LoadFromStreamVX14(aIn);
    addInstance(coordinates);
}

// --- TActionFontInstancesDelete ---

void TActionFontInstancesDelete::deleteInstances(const TIntegerList &aSelection, QIODevice &aStream)
{
    TVarInstances &instances = fFontContainer->VarInstances();
    // All indexes are checked before the first write or deletion, so a bad one leaves both list
    // and record untouched.
    for (int index : aSelection)
        if (!instances.ValidIndex(index))
            RaiseArgumentOutOfRange();
    aSelection.SaveToStream(aStream);
    for (int index : aSelection)
        instances.Items(index)->SaveToProjectStream(aStream);
    // Back to front, so that a deletion does not move the ones still to come. For 1 and 3,
    // deleting 1 first would turn 3 into 2. This needs the indexes in ascending order.
    for (int i = aSelection.Count() - 1; i >= 0; --i)
        fFontContainer->DeleteInstance(aSelection[i]);
    instances.ClearSelection();
    notifyInstances(*fFontContainer);
}

void TActionFontInstancesDelete::PerformFont(QIODevice &aStream)
{
    TIntegerList selection;
    fFontContainer->VarInstances().SyncSelection(selection, true);
    deleteInstances(selection, aStream);
}

void TActionFontInstancesDelete::UndoFont(QIODevice &aIn, QIODevice &aOut)
{
    TVarInstances &instances = fFontContainer->VarInstances();
    TIntegerList selection = ReadRecordSelection(aIn, instances.Count());
    // Redo gets only the indexes, because deleteInstances saves the instances anew from the list.
    selection.SaveToStream(aOut);
    // Ascending insertion puts each instance back in its old place: 1 goes in first, and then 3 is
    // right again.
    for (int index : selection)
        instances.Insert(index, std::make_unique<TVarInstance>())->LoadFromProjectStream(aIn, kInstanceStreamVersion);
    instances.SyncSelection(selection, false);
    notifyInstances(*fFontContainer);
}

void TActionFontInstancesDelete::RedoFont(QIODevice &aIn, QIODevice &aOut)
{
    deleteInstances(ReadRecordSelection(aIn, fFontContainer->VarInstances().Count()), aOut);
}

// --- TActionFontInstancesGenerate ---

void TActionFontInstancesGenerate::PerformFont(QIODevice &aStream)
{
    TVarInstances &instances = fFontContainer->VarInstances();
    // Saved before the generator is given the list to fill.
    instances.SaveToProjectStream(aStream);
    fFontContainer->GenerateInstancesFromAxisValues(instances);
    fFontContainer->FontSettingsChanged();
}

void TActionFontInstancesGenerate::UndoFont(QIODevice &aIn, QIODevice &aOut)
{
    TVarInstances &instances = fFontContainer->VarInstances();
    // The present list is written out before the load replaces it, in the same form, so the two
    // states change places.
    instances.SaveToProjectStream(aOut);
    instances.LoadFromProjectStream(aIn);
    fFontContainer->FontSettingsChanged();
}

} // namespace vt
