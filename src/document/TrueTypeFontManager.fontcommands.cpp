// The font-level commands that run an action on the font: axes, STAT axis
// values, masters, named instances and gasp ranges.
#include "document/TrueTypeFontManager.h"

#include "document/ActionFontAxes.h"
#include "document/ActionFontAxisValues.h"
#include "document/ActionFontInstances.h"
#include "document/ActionFontMasters.h"
#include "document/ActionFontMastersGaspRange.h"
#include "document/ActionFontMastersLayers.h"

namespace vt {

// Starts the axis action with a tag of at most four characters and builds the caption from the
// same shortened text: "weight" becomes "weig" and the caption "Add Axis weig". An empty tag still
// runs the action, under the custom axis caption.
bool TTrueTypeFontManager::ActionFontAxesAdd(const QString &aAxisTag)
{
    const QString tag = aAxisTag.left(4);
    const QString caption = tag.isEmpty() ? QStringLiteral("Add Custom Axis") : QStringLiteral("Add Axis ") + tag;
    // The tag is captured by reference, so the setup callback has to run before this method
    // returns.
    return runCommandAction(atFontAxesAdd, stFont, caption, [&tag](TActionBase &aAction) {
        static_cast<TActionFontAxesAdd &>(aAction).SetAxisTag(tag);
    });
}

// Uses the same action type as ActionFontAxesAdd but sets the global flag in place of a tag.
bool TTrueTypeFontManager::ActionFontAxesAddGlobal()
{
    return runCommandAction(atFontAxesAdd, stFont, QStringLiteral("Add Global Axis"), [](TActionBase &aAction) {
        static_cast<TActionFontAxesAdd &>(aAction).SetIsGlobal(true);
    });
}

// No setup callback is passed, so nothing here says which axis is meant; the same holds for the
// other commands that give only a type, a scope and an empty caption.
bool TTrueTypeFontManager::ActionFontAxesDelete()
{
    return runCommandAction(atFontAxesDelete, stFont, QString());
}

// The order request is the only parameter; the axis to move isn't passed from here.
bool TTrueTypeFontManager::ActionFontAxisMove(TOrderAction aOrderAction)
{
    return runCommandAction(atFontAxisOrder, stFont, QString(), [aOrderAction](TActionBase &aAction) {
        static_cast<TActionFontAxisOrder &>(aAction).SetOrderAction(aOrderAction);
    });
}

// The format number goes to the action unchecked, so this method doesn't reject an unknown one.
bool TTrueTypeFontManager::ActionFontAxisValuesAdd(int aFormat)
{
    return runCommandAction(atFontAxisValuesAdd, stFont, QString(), [aFormat](TActionBase &aAction) {
        static_cast<TActionFontAxisValuesAdd &>(aAction).SetFormat(aFormat);
    });
}

bool TTrueTypeFontManager::ActionFontAxisValuesDelete()
{
    return runCommandAction(atFontAxisValuesDelete, stFont, QString());
}

// One action covers both ways of generating, and the flag chooses between them.
bool TTrueTypeFontManager::ActionFontAxisValuesGenerate(bool aFromInstances)
{
    return runCommandAction(atFontAxisValuesGenerate, stFont, QString(), [aFromInstances](TActionBase &aAction) {
        static_cast<TActionFontAxisValuesGenerate &>(aAction).SetFromInstances(aFromInstances);
    });
}

// The cast in the callback is unchecked, so the action type and the class must be changed
// together: atFontAxisValuesMultiAdd has to produce a TActionFontAxisValuesMultiAdd.
bool TTrueTypeFontManager::ActionFontAxisValuesMultiAdd(int aStatAxisValueIndex, int aAxisIndex, double aValue)
{
    return runCommandAction(atFontAxisValuesMultiAdd, stFont, QString(), [=](TActionBase &aAction) {
        auto &action = static_cast<TActionFontAxisValuesMultiAdd &>(aAction);
        action.SetStatAxisValueIndex(aStatAxisValueIndex);
        // Axis index and value travel in one call, apart from the index of the STAT axis value
        // they belong to.
        action.SetAxis(aAxisIndex, aValue);
    });
}

// Takes the same arguments as the add command, so the action type alone decides whether the pair
// is added or changed.
bool TTrueTypeFontManager::ActionFontAxisValuesMultiChange(int aStatAxisValueIndex, int aAxisIndex, double aValue)
{
    return runCommandAction(atFontAxisValuesMultiChange, stFont, QString(), [=](TActionBase &aAction) {
        auto &action = static_cast<TActionFontAxisValuesMultiChange &>(aAction);
        action.SetStatAxisValueIndex(aStatAxisValueIndex);
        action.SetAxis(aAxisIndex, aValue);
    });
}

// Only the index of the STAT axis value is handed over, with no axis index, unlike the add and
// change commands.
bool TTrueTypeFontManager::ActionFontAxisValuesMultiDelete(int aStatAxisValueIndex)
{
    return runCommandAction(atFontAxisValuesMultiDelete, stFont, QString(), [=](TActionBase &aAction) {
        static_cast<TActionFontAxisValuesMultiDelete &>(aAction).SetStatAxisValueIndex(aStatAxisValueIndex);
    });
}

bool TTrueTypeFontManager::ActionFontMastersDelete()
{
    return runCommandAction(atFontMastersDelete, stFont, QString());
}

bool TTrueTypeFontManager::ActionFontMastersSetAsDefault()
{
    return runCommandAction(atFontMastersSetAsDefault, stFont, QString());
}

// The property to calculate is captured by value, so the callback doesn't depend on this method's
// argument staying alive.
bool TTrueTypeFontManager::ActionFontMastersCalc(TCalcProperty aCalcProperty)
{
    return runCommandAction(atFontMastersCalc, stFont, QString(), [aCalcProperty](TActionBase &aAction) {
        static_cast<TActionFontMastersCalc &>(aAction).SetCalcProperty(aCalcProperty);
    });
}

// Runs with the stGlyphs scope, as do the layer deletion, interpolation and compatibility commands
// below, while the other commands in these files that change masters use stFont. The callback
// copies only the pointer, so the master must remain valid for as long as the action uses it.
bool TTrueTypeFontManager::ActionFontMastersAddLayer(TFontMaster *aFontMaster)
{
    return runCommandAction(atFontMastersAddLayer, stGlyphs, QString(), [aFontMaster](TActionBase &aAction) {
        static_cast<TActionFontMastersAddLayer &>(aAction).SetFontMaster(aFontMaster);
    });
}

bool TTrueTypeFontManager::ActionFontMastersDeleteLayer()
{
    return runCommandAction(atFontMastersDeleteLayer, stGlyphs, QString());
}

bool TTrueTypeFontManager::ActionFontMastersInterpolate()
{
    return runCommandAction(atFontMastersInterpolate, stGlyphs, QString());
}

bool TTrueTypeFontManager::ActionFontMastersMakeCompatible()
{
    return runCommandAction(atFontMastersMakeCompatible, stGlyphs, QString());
}

bool TTrueTypeFontManager::ActionFontInstancesDelete()
{
    return runCommandAction(atFontInstancesDelete, stFont, QString());
}

bool TTrueTypeFontManager::ActionFontInstancesGenerate()
{
    return runCommandAction(atFontInstancesGenerate, stFont, QString());
}

// Add, change, delete and generate share atFontGaspRange, and the range action set in the callback
// tells them apart. Adding sets no index, since no existing range is addressed.
bool TTrueTypeFontManager::ActionFontGaspRangeAdd(int aRangeMaxPPEM, int aRangeGaspBehavior)
{
    return runCommandAction(atFontGaspRange, stFont, QString(), [=](TActionBase &aAction) {
        auto &action = static_cast<TActionFontMastersGaspRange &>(aAction);
        action.SetRangeAction(raAdd);
        action.SetRangeMaxPPEM(aRangeMaxPPEM);
        action.SetRangeGaspBehavior(aRangeGaspBehavior);
    });
}

// The index picks the range to change. Both the PPEM limit and the behaviour are set, so a caller
// that alters one must still supply the other's current value.
bool TTrueTypeFontManager::ActionFontGaspRangeChange(int aIndex, int aRangeMaxPPEM, int aRangeGaspBehavior)
{
    return runCommandAction(atFontGaspRange, stFont, QString(), [=](TActionBase &aAction) {
        auto &action = static_cast<TActionFontMastersGaspRange &>(aAction);
        action.SetRangeAction(raChange);
        action.SetRangeIndex(aIndex);
        action.SetRangeMaxPPEM(aRangeMaxPPEM);
        action.SetRangeGaspBehavior(aRangeGaspBehavior);
    });
}

// Sets only the kind of operation; no range index is passed from here.
bool TTrueTypeFontManager::ActionFontGaspRangeDelete()
{
    return runCommandAction(atFontGaspRange, stFont, QString(), [](TActionBase &aAction) {
        static_cast<TActionFontMastersGaspRange &>(aAction).SetRangeAction(raDelete);
    });
}

// Needs no limits or behaviours from the caller, so only the kind of operation is set.
bool TTrueTypeFontManager::ActionFontGaspRangesGenerate()
{
    return runCommandAction(atFontGaspRange, stFont, QString(), [](TActionBase &aAction) {
        static_cast<TActionFontMastersGaspRange &>(aAction).SetRangeAction(raGenerate);
    });
}

} // namespace vt
