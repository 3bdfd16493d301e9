/*
 * Changes the font's set of masters, its default master or the primary masters' metrics, and
 * records enough to reverse each step. Adding and deleting mirror each other: undoing an add
 * deletes through the same code as a deletion, and redoing it restores through the same code as
 * undoing a deletion. The streams carry no markers between their parts, so each reader must follow
 * its writer's order exactly. An import also changes font-wide layout data, which is therefore
 * saved and put back separately from the masters.
 */
#include "document/ActionFontMasters.h"

#include "document/ActionFields.h"
#include "document/ActionFontAxes.h"
#include "document/FontContainer.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/DSLocation.h"
#include "model/variations/MetricsInstance.h"
#include "model/variations/VariationAxis.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.names.h"
#include "model/vocabulary/FontDataTypes.streams.h"
#include "model/vocabulary/TagSettings.h"

#include <QBuffer>

#include <cmath>

namespace vt {

namespace {

// The version a master's project form is read back with.
constexpr int kMasterStreamVersion = 5;
// An italic angle no further from zero than this counts as upright: 0.00005 gives ital 0, while
// -12 gives ital 1.
constexpr double kUprightTolerance = 0.0001;

// List order matters here: a metrics record names no masters, so undo matches the stored metrics
// to them by position alone.
QList<TFontMaster *> primaryMasters(TFontContainer &aFont)
{
    QList<TFontMaster *> result;
    TFontMasters &masters = aFont.FontMasters();
    for (int i = 0; i < masters.Count(); ++i)
        if (masters.Items(i)->IsPrimary())
            result.append(masters.Items(i));
    return result;
}

// Sets the coordinate of the used axis with the tag, when there is one.
void setTagged(TFontContainer &aFont, TVarCoordinates &aCoordinates, const TTag &aTag, double aValue)
{
    TVariationAxis *axis = nullptr;
    if (aFont.VariationAxes().FindUsedByTag(aTag, axis) && aCoordinates.ValidIndex(axis->LocationIndex()))
        aCoordinates[axis->LocationIndex()] = float(aValue);
}

} // namespace

// --- TActionFontMastersGeneric ---

void TActionFontMastersGeneric::DeleteMasters(const TIntegerList &aSelection, QIODevice &aStream)
{
    TFontMasters &masters = fFontContainer->FontMasters();
    // Every index is checked before anything is written or marked, so a bad selection fails with
    // the font unchanged.
    for (int index : aSelection)
        if (!masters.ValidIndex(index))
            RaiseArgumentOutOfRange();
    aSelection.SaveToStream(aStream);
    for (int index : aSelection) {
        TFontMaster *master = masters.Items(index);
        master->MarkForDeletion();
        master->SaveToProjectStream(aStream);
    }
    fFontContainer->SaveToUndoStreamMasters(aStream);
    // Going backwards keeps the remaining indexes valid. With 1 and 3 selected, deleting 3 leaves
    // 1 where it was; deleting 1 first would move the other master to 2.
    for (int i = aSelection.Count() - 1; i >= 0; --i)
        fFontContainer->DeleteMaster(aSelection[i]);
    masters.ClearSelection();
    fFontContainer->MastersChanged();
}

void TActionFontMastersGeneric::RestoreMasters(QIODevice &aIn, QIODevice &aOut)
{
    TFontMasters &masters = fFontContainer->FontMasters();
    TIntegerList selection = ReadRecordSelection(aIn, masters.Count());
    selection.SaveToStream(aOut);
    // Inserting in ascending order undoes the backward deletion. For 1 and 3, the master put back
    // at 1 moves the later ones up, so that 3 is again the second one's old position.
    for (int index : selection)
        masters.InsertMaster(index)->LoadFromProjectStream(aIn, kMasterStreamVersion);
    masters.SyncSelection(selection, false);
    fFontContainer->LoadFromUndoStreamMasters(aIn);
    fFontContainer->MastersChanged();
}

// --- TActionFontMastersAdd ---

TFontMaster *TActionFontMastersAdd::addMaster()
{
    TFontMaster *master = fFontContainer->FontMasters().AddMaster();
    // PerformFont clears the selection beforehand and later reads it to learn which masters were
    // added, so each new master has to be selected here.
    master->SetSelected(true);
    master->ForceColor();
    return master;
}

void TActionFontMastersAdd::addAtTuple()
{
    TFontMaster *master = addMaster();
    // The location must be set first: the name is derived from it, and the master, the layers of
    // each glyph and the feature set are then interpolated for it.
    master->SetTuple(fTuple);
    master->SetNameFromCoordinates();
    fFontContainer->FontMasters().Reinterpolate(master);
    for (int g = 0; g < fFontContainer->Count(); ++g)
        fFontContainer->Items(g)->Layers().Reinterpolate(master);
    fFontContainer->GetFeatureSet().Reinterpolate(master);
}

void TActionFontMastersAdd::importMaster(TFontMaster &aSource)
{
    TFontContainer &source = *fFontContainerSrc;
    TFontMaster *master = addMaster();
    const std::unique_ptr<TMetricsInstance> metrics = source.FontMasters().MetricsNeeded(aSource);
    // The location is collected in this copy and stored once at the end. Later writes win, so the
    // order of the steps below sets their priority. Tags for which this font has no used axis are
    // ignored.
    TVarCoordinates c = master->Coordinates();
    TVarInstance *named = nullptr;
    // A named instance at the source's coordinates supplies weight and width even if the source
    // has no such axes; weight class 700, for example, becomes wght 700.
    if (source.VarInstances().FindByCoordinates(aSource.Coordinates(), named)) {
        setTagged(*fFontContainer, c, TTag("wght"), named->WeightClass());
        setTagged(*fFontContainer, c, TTag("wdth"), WidthClassToPercent(named->WidthClass()));
    }
    const double angle = metrics->MetricsEx().ItalicAngle();
    // These three are fallbacks which the source's own location can still replace. An angle of -12
    // gives ital 1 and slnt -12.
    setTagged(*fFontContainer, c, TTag("opsz"), 11);
    setTagged(*fFontContainer, c, TTag("ital"), std::abs(angle) > kUprightTolerance ? 1 : 0);
    setTagged(*fFontContainer, c, TTag("slnt"), angle);
    // The source's own location wins where this font has the axis.
    TDSLocation location;
    source.VariationAxes().SetLocation(location, aSource);
    for (const auto &value : location)
        setTagged(*fFontContainer, c, value->Tag, value->Value);
    master->SetCoordinates(c);
    fFontContainer->UpdateAxesValues();
    master->RecalcTuple();
    fFontContainer->FontMasters().ForceUniqueName(master, aSource.Name());
    master->Metrics().Assign(metrics->Metrics());
    master->MetricsEx().Assign(metrics->MetricsEx());
    master->SetNote(aSource.Note());
    fFontContainer->ImportMasterData(master, source, &aSource);
}

QByteArray TActionFontMastersAdd::layout() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Feature set and tag settings share one block with no length between them, so setLayout has
    // to read them in this order.
    fFontContainer->GetFeatureSet().SaveToProjectStreamRecent(buffer);
    fFontContainer->Tags().SaveToStream(buffer);
    return buffer.data();
}

void TActionFontMastersAdd::setLayout(const QByteArray &aLayout)
{
    QBuffer buffer;
    buffer.setData(aLayout);
    buffer.open(QIODevice::ReadOnly);
    fFontContainer->GetFeatureSet().LoadFromProjectStreamRecent(buffer, TOpenTypeFeatureSet::kProjectStreamVersion);
    fFontContainer->Tags().LoadFromStream(buffer);
    fFontContainer->ClearAnchorSelections();
    fFontContainer->OpenTypeFeaturesChanged();
}

void TActionFontMastersAdd::writeLayout(QIODevice &aStream, bool aRecorded, const QByteArray &aLayout)
{
    // Without an import the record holds just a false flag; aLayout is ignored, and readLayout
    // returns an empty array.
    fdt::WriteBoolean(aStream, aRecorded);
    if (aRecorded)
        fdt::WriteMemoryStream(aStream, aLayout);
}

QByteArray TActionFontMastersAdd::readLayout(QIODevice &aStream, bool &aRecorded)
{
    QByteArray result;
    aRecorded = fdt::ReadBoolean(aStream);
    if (aRecorded)
        fdt::ReadMemoryStream(aStream, result);
    return result;
}

void TActionFontMastersAdd::PerformFont(QIODevice &aStream)
{
    TFontMasters &masters = fFontContainer->FontMasters();
    masters.ClearSelection();
    // True for exactly the two branches below that call importMaster: a given source master, or a
    // source font with neither master nor tuple, which brings in all its masters. With a tuple and
    // no source master, the source font acts only as a switch, because addAtTuple works on
    // fFontContainer alone. The layout has to be captured before the import merges into it.
    const bool imports = fFontContainerSrc && (fFontMasterSrc || fTuple.isEmpty());
    const QByteArray before = imports ? layout() : QByteArray();
    if (!fFontContainerSrc) {
        addMaster()->SetName(QStringLiteral("New Master"));
    } else if (fFontMasterSrc) {
        importMaster(*fFontMasterSrc);
    } else if (!fTuple.isEmpty()) {
        addAtTuple();
    } else {
        // Counted first: the source may be this font, whose list grows.
        TFontMasters &sources = fFontContainerSrc->FontMasters();
        const int count = sources.Count();
        for (int i = 0; i < count; ++i)
            importMaster(*sources.Items(i));
    }
    // The record is written after the change, because the new masters' positions are not known
    // until they have been added.
    TIntegerList selection;
    masters.SyncSelection(selection, true);
    selection.SaveToStream(aStream);
    writeLayout(aStream, imports, before);
    fFontContainer->MastersChanged();
    fFontContainer->LayerInstance().SetLayer(masters.Last());
}

void TActionFontMastersAdd::UndoFont(QIODevice &aIn, QIODevice &aOut)
{
    const TIntegerList selection = ReadRecordSelection(aIn, fFontContainer->FontMasters().Count());
    bool recorded = false;
    const QByteArray before = readLayout(aIn, recorded);
    // The redo record must begin with the layout as it stands after the deletion, but
    // DeleteMasters writes its own record while deleting. That record is buffered here and
    // appended afterwards.
    QBuffer deletion;
    deletion.open(QIODevice::WriteOnly);
    DeleteMasters(selection, deletion);
    // The redo puts the masters' layout data back into this state.
    writeLayout(aOut, recorded, recorded ? layout() : QByteArray());
    aOut.write(deletion.data());
    // This comes last, because the layout() call above must still see the imported data that the
    // deletion left behind.
    if (recorded)
        setLayout(before);
}

void TActionFontMastersAdd::RedoFont(QIODevice &aIn, QIODevice &aOut)
{
    bool recorded = false;
    const QByteArray deleted = readLayout(aIn, recorded);
    // The present layout is what the next undo has to return to, so it is taken before setLayout
    // replaces it.
    const QByteArray before = recorded ? layout() : QByteArray();
    if (recorded)
        setLayout(deleted);
    // The masters' layout data was recorded against the state that setLayout has just put back, so
    // the order cannot be reversed. RestoreMasters writes the selection first; with the flag and
    // layout after it, aOut has the form that UndoFont reads.
    RestoreMasters(aIn, aOut);
    writeLayout(aOut, recorded, before);
}

// --- TActionFontMastersDelete ---

void TActionFontMastersDelete::PerformFont(QIODevice &aStream)
{
    TFontMasters &masters = fFontContainer->FontMasters();
    // The default master is never deleted.
    if (TFontMaster *master = masters.DefaultMaster())
        master->SetSelected(false);
    TIntegerList selection;
    // If only the default master was selected, this list is empty: no master is deleted, but a
    // record is still written.
    masters.SyncSelection(selection, true);
    DeleteMasters(selection, aStream);
}

void TActionFontMastersDelete::UndoFont(QIODevice &aIn, QIODevice &aOut)
{
    RestoreMasters(aIn, aOut);
}

void TActionFontMastersDelete::RedoFont(QIODevice &aIn, QIODevice &aOut)
{
    // The selection is all that RestoreMasters wrote for the redo. It is used instead of the
    // list's current selection, and the master data is saved afresh.
    DeleteMasters(ReadRecordSelection(aIn, fFontContainer->FontMasters().Count()), aOut);
}

// --- TActionFontMastersSetAsDefault ---

void TActionFontMastersSetAsDefault::makeDefault(int aIndex)
{
    TFontMasters &masters = fFontContainer->FontMasters();
    masters.SetDefaultMaster(masters.Items(aIndex));
    fFontContainer->InvalidateVariations();
    fFontContainer->MastersChanged();
}

void TActionFontMastersSetAsDefault::PerformFont(QIODevice &aStream)
{
    TIntegerList selection;
    TFontMasters &masters = fFontContainer->FontMasters();
    masters.SyncSelection(selection, true);
    // Checked before writing, so an empty selection leaves neither a partial record nor a changed
    // default.
    if (selection.IsEmpty())
        RaiseArgumentOutOfRange();
    fdt::WriteInteger(aStream, masters.IndexOf(masters.DefaultMaster()));
    makeDefault(selection.First());
}

void TActionFontMastersSetAsDefault::UndoFont(QIODevice &aIn, QIODevice &aOut)
{
    TFontMasters &masters = fFontContainer->FontMasters();
    const qint32 index = fdt::ReadInteger(aIn);
    if (!masters.ValidIndex(index))
        RaiseArgumentOutOfRange();
    // Each direction stores the index it replaces. If master 2 takes over from master 0,
    // performing writes 0 and undoing writes 2.
    fdt::WriteInteger(aOut, masters.IndexOf(masters.DefaultMaster()));
    makeDefault(index);
}

// --- TActionFontMastersCalc ---

void TActionFontMastersCalc::DescribeFields(TActionFields &aFields)
{
    aFields.BindEnum(QStringLiteral("fCalcProperty"), fCalcProperty,
                     {QStringLiteral("cpMetricsHorizontal"), QStringLiteral("cpMetricsCapx"),
                      QStringLiteral("cpMetricsAdditional")});
}

QString TActionFontMastersCalc::GetName() const
{
    switch (fCalcProperty) {
    case cpMetricsHorizontal:
        return QStringLiteral("Calculate Metrics for Horizontal Writing Mode");
    case cpMetricsCapx:
        return QStringLiteral("Calculate Cap Height and x-Height");
    case cpMetricsAdditional:
        return QStringLiteral("Calculate Additional Metrics");
    }
    return QStringLiteral("Calculate Metrics");
}

void TActionFontMastersCalc::PerformFont(QIODevice &aStream)
{
    // Both metrics groups are saved whichever calculation is chosen, so undo need not know
    // fCalcProperty.
    for (TFontMaster *master : primaryMasters(*fFontContainer)) {
        master->Metrics().SaveToProjectStream(aStream);
        master->MetricsEx().SaveToProjectStream(aStream);
    }
    switch (fCalcProperty) {
    case cpMetricsHorizontal:
        fFontContainer->PerformMetricsHorizontal();
        break;
    case cpMetricsCapx:
        fFontContainer->PerformMetricsCapx();
        break;
    case cpMetricsAdditional:
        fFontContainer->AutoCalcAdditionalMetrics();
        break;
    }
    fFontContainer->FontMasters().InvalidateInstance();
    fFontContainer->FontSettingsChanged();
}

void TActionFontMastersCalc::UndoFont(QIODevice &aIn, QIODevice &aOut)
{
    for (TFontMaster *master : primaryMasters(*fFontContainer)) {
        // The current metrics go out before the recorded ones come in. The stream holds no count,
        // so there must be as many primary masters as when it was written.
        master->Metrics().SaveToProjectStream(aOut);
        master->MetricsEx().SaveToProjectStream(aOut);
        master->Metrics().LoadFromProjectStream(aIn);
        master->MetricsEx().LoadFromProjectStream(aIn);
    }
    fFontContainer->FontMasters().InvalidateInstance();
    fFontContainer->FontSettingsChanged();
}

} // namespace vt
