/*
 * Adds, deletes and reorders the variation axes of the font, each with its undo. Adding appends an
 * axis and gives masters and named instances a starting coordinate on it; undo removes the last
 * axis, and redo runs the add again from the tag and flag. Deleting stores the axes and the
 * container's own axis data, from which undo rebuilds them. The records have no field names or
 * markers, so each read has to follow the order of the matching write. Every change ends with a
 * notice to the font container.
 */
#include "document/ActionFontAxes.h"

#include "document/ActionFields.h"
#include "document/FontContainer.h"
#include "model/variations/MetricsInstance.h"
#include "model/variations/VariationAxis.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.names.h"
#include "model/vocabulary/FontDataTypes.streams.h"
#include "model/vocabulary/FontDataTypes.tags.h"

#include <cmath>

namespace vt {

namespace {

// The version an axis's project form is read back with.
constexpr int kAxisStreamVersion = 3;
// An italic angle nearer to 0 counts as upright.
constexpr double kUprightTolerance = 0.0001;
// Given to masters and named instances alike, so that they agree on a new "opsz" axis.
constexpr double kDefaultOpticalSize = 11;

[[noreturn]] void raiseRecordError()
{
    throw EStreamReadError(QStringLiteral("Stream read error"));
}

bool isItalic(double aAngle)
{
    return std::abs(aAngle) > kUprightTolerance;
}

// For adding an axis and its undo, which report changed font settings too; deleting and reordering
// call AxesChanged alone.
void notifyAxes(TFontContainer &aFont)
{
    aFont.AxesChanged();
    aFont.FontSettingsChanged();
}

} // namespace

TIntegerList ReadRecordSelection(QIODevice &aStream, int aLimit)
{
    TIntegerList selection;
    selection.LoadFromStream(aStream);
    // The bound grows with i because undo adds one axis per item before it reaches the next. With
    // 3 axes left, the selection 1, 4 passes (4 <= 3 + 1), while 1, 5 raises. Strictly ascending
    // order also rules out duplicates, and both the insertion and the deletion loops depend on it.
    for (int i = 0; i < selection.Count(); ++i)
        if (selection[i] < 0 || selection[i] > aLimit + i || (i > 0 && selection[i] <= selection[i - 1]))
            raiseRecordError();
    return selection;
}

// --- TActionFontAxesAdd ---

void TActionFontAxesAdd::DescribeFields(TActionFields &aFields)
{
    aFields.Bind(QStringLiteral("fAxisTag"), fAxisTag);
    aFields.Bind(QStringLiteral("fIsGlobal"), fIsGlobal);
}

void TActionFontAxesAdd::seedCoordinates(int aLocation, const TTag &aTag)
{
    TFontContainer &font = *fFontContainer;
    TVariationAxes &axes = font.VariationAxes();
    TVarInstances &instances = font.VarInstances();
    const bool weight = aTag == TTag("wght"), width = aTag == TTag("wdth");
    const bool opticalSize = aTag == TTag("opsz"), italic = aTag == TTag("ital"), slant = aTag == TTag("slnt");
    // Instances come before masters, because a master may copy its weight or width from the
    // instance of the same name. The coordinates are a reference here, so they change in place.
    for (const auto &instance : instances) {
        TVarCoordinates &c = instance->Coordinates();
        if (!c.ValidIndex(aLocation))
            continue;
        if (weight) {
            c[aLocation] = float(instance->WeightClass());
        } else if (width) {
            // The axis counts in percent of the normal width, while the instance holds a width
            // class.
            c[aLocation] = float(WidthClassToPercent(instance->WidthClass()));
        } else if (opticalSize) {
            c[aLocation] = float(kDefaultOpticalSize);
        } else if (italic || slant) {
            // An instance has no angle of its own here, so it is taken from the metrics at the
            // instance's place among the axes. An angle of -12 gives 1 on "ital" and -12 on
            // "slnt".
            TVarTuple tuple;
            axes.SetTuple(tuple, c);
            const double angle =
                font.FontMasters().MetricsNeeded(TLayerInterpolated(tuple))->MetricsEx().ItalicAngle();
            c[aLocation] = float(italic ? (isItalic(angle) ? 1 : 0) : angle);
        }
    }
    TFontMasters &masters = font.FontMasters();
    for (int m = 0; m < masters.Count(); ++m) {
        TFontMaster *master = masters.Items(m);
        // A copy, unlike the instances above: nothing reaches the master until SetCoordinates.
        TVarCoordinates c = master->Coordinates();
        if (!c.ValidIndex(aLocation))
            continue;
        const double angle = master->MetricsEx().ItalicAngle();
        if (weight || width) {
            // Without an instance of the master's name, the normal values apply: 400 for weight,
            // 100 for width.
            const TVarInstance *named = instances.FindBySubfamilyName(master->Name());
            c[aLocation] = named ? named->Coordinates()[aLocation] : float(weight ? 400 : 100);
        } else if (opticalSize) {
            c[aLocation] = float(kDefaultOpticalSize);
        } else if (italic && master->IsPrimary() && isItalic(angle)) {
            c[aLocation] = 1;
        } else if (slant && master->IsPrimary()) {
            c[aLocation] = float(angle);
        } else {
            // Reached by other tags, by masters that are not primary on "ital" and "slnt", and by
            // an upright primary master on "ital"; they keep the coordinate they have.
            continue;
        }
        master->SetCoordinates(c);
    }
}

void TActionFontAxesAdd::addAxis(const QString &aTag, bool aIsGlobal)
{
    TVariationAxes &axes = fFontContainer->VariationAxes();
    // Leaves the new axis as the only one selected.
    axes.ClearSelection();
    TVariationAxis *axis = fFontContainer->AddVariationAxis(axes.Count(), aIsGlobal);
    axis->SetSelected(true);
    // Only the first four characters count, the length of an OpenType tag. This has to come before
    // the seeding, which chooses its values by AxisTag.
    axis->InitByTag(aTag.left(4));
    if (axis->axisUsed)
        seedCoordinates(axis->LocationIndex(), axis->AxisTag);
    notifyAxes(*fFontContainer);
}

void TActionFontAxesAdd::PerformFont(QIODevice &)
{
    addAxis(fAxisTag, fIsGlobal);
}

void TActionFontAxesAdd::UndoFont(QIODevice &, QIODevice &aOut)
{
    TVariationAxes &axes = fFontContainer->VariationAxes();
    if (axes.Count() == 0)
        raiseRecordError();
    // Taking the last axis is right only because addAxis appends. Tag and flag are written before
    // the deletion, while the axis still exists.
    const TVariationAxis *axis = axes.Last();
    fdt::WriteTag(aOut, axis->AxisTag);
    fdt::WriteBoolean(aOut, !axis->axisUsed);
    fFontContainer->DeleteVariationAxis(axes.Count() - 1);
    axes.ClearSelection();
    notifyAxes(*fFontContainer);
}

void TActionFontAxesAdd::RedoFont(QIODevice &aIn, QIODevice &)
{
    // The tag is read in its own statement because C++ does not fix the order in which arguments
    // are evaluated, and both reads advance the same stream. The coordinates are not in the
    // record; addAxis seeds them again.
    const QString tag = TagToString(fdt::ReadTag(aIn));
    addAxis(tag, fdt::ReadBoolean(aIn));
}

// --- TActionFontAxesDelete ---

void TActionFontAxesDelete::deleteAxes(const TIntegerList &aSelection, QIODevice &aStream)
{
    TVariationAxes &axes = fFontContainer->VariationAxes();
    // All indexes are checked before the first write or change. Redo needs this as well, since
    // ReadRecordSelection lets through an index equal to the count.
    for (int index : aSelection)
        if (!axes.ValidIndex(index))
            RaiseArgumentOutOfRange();
    aSelection.SaveToStream(aStream);
    for (int index : aSelection) {
        TVariationAxis *axis = axes.Items(index);
        axis->MarkForDeletion();
        fdt::WriteBoolean(aStream, !axis->axisUsed);
        axis->SaveToProjectStream(aStream);
    }
    // Runs after every selected axis is marked and before any is deleted.
    fFontContainer->SaveToUndoStreamAxis(aStream);
    // Back to front, so that the remaining indexes stay valid: with 1 and 3 selected, deleting 1
    // first would move the old axis 3 to 2.
    for (int i = aSelection.Count() - 1; i >= 0; --i)
        fFontContainer->DeleteVariationAxis(aSelection[i]);
    fFontContainer->AxesChanged();
}

void TActionFontAxesDelete::PerformFont(QIODevice &aStream)
{
    TIntegerList selection;
    fFontContainer->VariationAxes().SyncSelection(selection, true);
    deleteAxes(selection, aStream);
}

void TActionFontAxesDelete::UndoFont(QIODevice &aIn, QIODevice &aOut)
{
    TVariationAxes &axes = fFontContainer->VariationAxes();
    TIntegerList selection = ReadRecordSelection(aIn, axes.Count());
    selection.SaveToStream(aOut);
    // In ascending order each axis returns to its old index, as those before it are already in
    // place. The flag comes ahead of the project form because AddVariationAxis needs it to create
    // the axis.
    for (int index : selection) {
        const bool global = fdt::ReadBoolean(aIn);
        TVariationAxis *axis = fFontContainer->AddVariationAxis(index, global);
        axis->LoadFromProjectStream(aIn, kAxisStreamVersion);
    }
    axes.RebuildIds();
    axes.SyncSelection(selection, false);
    // The container's data is loaded last, when all axes are back and their ids are rebuilt.
    fFontContainer->LoadFromUndoStreamAxis(aIn);
    fFontContainer->AxesChanged();
}

void TActionFontAxesDelete::RedoFont(QIODevice &aIn, QIODevice &aOut)
{
    deleteAxes(ReadRecordSelection(aIn, fFontContainer->VariationAxes().Count()), aOut);
}

// --- TActionFontAxisOrder ---

void TActionFontAxisOrder::DescribeFields(TActionFields &aFields)
{
    aFields.BindEnum(QStringLiteral("fOrderAction"), fOrderAction,
                     {QStringLiteral("oaBringToFront"), QStringLiteral("oaSendToBack"),
                      QStringLiteral("oaBringForward"), QStringLiteral("oaSendBackward"), QStringLiteral("oaUp"),
                      QStringLiteral("oaDown")});
}

QString TActionFontAxisOrder::GetName() const
{
    return QStringLiteral("Axis ") + (fOrderAction == oaUp ? QStringLiteral("Move Up") : QStringLiteral("Move Down"));
}

void TActionFontAxisOrder::PerformFont(QIODevice &aStream)
{
    TIntegerList selection;
    fFontContainer->VariationAxes().SyncSelection(selection, true);
    if (selection.IsEmpty())
        RaiseArgumentOutOfRange();
    const int from = selection.First();
    // Anything but oaUp moves down, in line with GetName. Only the first selected axis moves.
    const int to = fOrderAction == oaUp ? from - 1 : from + 1;
    // The move checks both positions before anything changes.
    fFontContainer->MoveVariationAxis(from, to);
    // Written after the move, so a move that raises leaves no record.
    fdt::WriteInteger(aStream, from);
    fdt::WriteInteger(aStream, to);
    fFontContainer->AxesChanged();
}

void TActionFontAxisOrder::UndoFont(QIODevice &aIn, QIODevice &aOut)
{
    const qint32 from = fdt::ReadInteger(aIn);
    const qint32 to = fdt::ReadInteger(aIn);
    // A record of 2, 1 moves the axis from 1 back to 2 and writes 1, 2. The layout is the same
    // with the positions swapped, so reading that record in the same way reverses the move again.
    fFontContainer->MoveVariationAxis(to, from);
    fdt::WriteInteger(aOut, to);
    fdt::WriteInteger(aOut, from);
    fFontContainer->AxesChanged();
}

} // namespace vt
