/*
 * Keeps one master's location, metrics and display state, and reads and writes its record. The
 * location is held twice, as a tuple and as design coordinates, and each setter stores its own
 * form before the owner's axes derive the other from it. The owner must therefore outlive the
 * master and have its axes ready before a location is set. Project records depend on the version
 * and on the layer type, while undo records do neither.
 */
#include "model/variations/FontMaster.h"

#include "model/variations/DSLocation.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

// Both metrics objects exist for the master's whole life, even while it is intermediate, so
// Metrics and MetricsEx can dereference them without a check.
TFontMaster::TFontMaster(TFontMasters *aOwner)
    : fOwner(aOwner),
      fMetrics(std::make_unique<TVariationMetricsPrimary>(this)),
      fMetricsEx(std::make_unique<TVariationMetricsExPrimary>(this))
{
}

TFontMaster::~TFontMaster() = default;

void TFontMaster::Assign(const TFontMaster &aSource)
{
    SetItemIndex(aSource.ItemIndex());
    SetEnabled(aSource.Enabled());
    fLayerType = aSource.fLayerType;
    fName = aSource.fName;
    // fLayerType was copied above, so this tests the source's type. When the source is
    // intermediate, the metrics held here stay as they were.
    if (IsPrimary()) {
        fMetrics->Assign(*aSource.fMetrics);
        fMetricsEx->Assign(*aSource.fMetricsEx);
    }
    fNote = aSource.fNote;
    fTuple = aSource.fTuple;
    fCoordinates = aSource.fCoordinates;
    fVisible = aSource.fVisible;
    SetLocked(aSource.Locked());
    fColor = aSource.fColor;
}

int TFontMaster::Compare(const TFontMaster &aMaster) const
{
    const int byCoordinates = CompareVarCoordinates(fCoordinates, aMaster.fCoordinates);
    if (byCoordinates != 0)
        return byCoordinates;
    return fName.compare(aMaster.fName, Qt::CaseSensitive);
}

void TFontMaster::SetTuple(const TVarTuple &aTuple)
{
    fTuple = aTuple;
    RecalcCoordinates();
}

void TFontMaster::SetCoordinates(const TVarCoordinates &aCoordinates)
{
    fCoordinates = aCoordinates;
    RecalcTuple();
}

void TFontMaster::RecalcCoordinates()
{
    fOwner->VariationAxes().SetCoordinates(fCoordinates, fTuple, true);
}

void TFontMaster::RecalcTuple()
{
    fOwner->VariationAxes().SetTuple(fTuple, fCoordinates);
}

void TFontMaster::SetNameFromCoordinates()
{
    fName = fOwner->VariationAxes().DisplayName(fCoordinates);
}

bool TFontMaster::MatchLocation(const TDSLocation &aLocation) const
{
    for (const auto &axis : fOwner->VariationAxes()) {
        if (!axis->axisUsed)
            continue;
        const TAxisValue *value = aLocation.FindAxis(axis->AxisTag);
        const double expected = value ? axis->AxisValueToDesignSpace(*value) : axis->DesignSpaceDef();
        // LocationEntry raises when the coordinate list is shorter than the axes in use, instead
        // of reading past its end.
        if (!SameValueCoarse(LocationEntry(fCoordinates, axis->LocationIndex()), expected))
            return false;
    }
    return true;
}

void TFontMaster::ForceColor()
{
    // The remainder keeps its sign in C++, so 12 is added before the second modulo: index -1 gives
    // 11, and index 13 gives 1 + 12 = 13, then 1.
    fColor = MasterColors[std::size_t(ItemIndex() % 12 + 12) % 12];
}

void TFontMaster::NormalizeCaret()
{
    if (IsPrimary() && fMetrics->CaretSlopeRun() == 0 && fMetrics->CaretSlopeRise() == 1)
        fMetrics->SetCaretOffset(0);
}

void TFontMaster::LoadFromProjectStream(QIODevice &aStream, int aVersion)
{
    fName = fdt::ReadString(aStream);
    fLayerType = fdt::ReadBoolean(aStream) ? ltPrimaryMaster : ltIntermediateMaster;
    if (aVersion >= 4)
        fTuple.LoadFromStreamEx2(aStream);
    else
        fTuple.LoadFromStreamExOld(aStream);
    // Records before version 5 hold no coordinates. They are derived from the tuple, which
    // therefore has to be read first.
    if (aVersion >= 5)
        fCoordinates.LoadFromStreamVX14(aStream);
    else
        RecalcCoordinates();
    // Sets the owner's field directly, as SetDefaultMaster could start an interpolation while the
    // list is only partly loaded.
    if (fdt::ReadBoolean(aStream))
        fOwner->fDefaultMaster = this;
    fVisible = fdt::ReadBoolean(aStream);
    SetLocked(fdt::ReadBoolean(aStream));
    fColor = fdt::ReadColor(aStream);
    // The record of an intermediate master ends with the colour; metrics and note follow only for
    // a primary one.
    if (!IsPrimary())
        return;
    fMetrics->LoadFromProjectStream(aStream);
    if (aVersion >= 3)
        fMetricsEx->LoadFromProjectStream(aStream);
    if (aVersion >= 2)
        fNote = fdt::ReadString(aStream);
}

void TFontMaster::SaveToProjectStream(QIODevice &aStream) const
{
    fdt::WriteString(aStream, fName);
    fdt::WriteBoolean(aStream, IsPrimary());
    fTuple.SaveToStreamEx2(aStream);
    fCoordinates.SaveToStreamVX14(aStream);
    fdt::WriteBoolean(aStream, IsDefault());
    fdt::WriteBoolean(aStream, fVisible);
    fdt::WriteBoolean(aStream, Locked());
    fdt::WriteColor(aStream, fColor);
    if (!IsPrimary())
        return;
    fMetrics->SaveToProjectStream(aStream);
    fMetricsEx->SaveToProjectStream(aStream);
    fdt::WriteString(aStream, fNote);
}

// Reads the fields in the order SaveToUndoStream wrote them. Metrics are included whatever the
// layer type, unlike in the project record.
void TFontMaster::LoadFromUndoStream(QIODevice &aStream)
{
    fName = fdt::ReadString(aStream);
    fMetrics->LoadFromProjectStream(aStream);
    fMetricsEx->LoadFromProjectStream(aStream);
}

void TFontMaster::SaveToUndoStream(QIODevice &aStream) const
{
    fdt::WriteString(aStream, fName);
    fMetrics->SaveToProjectStream(aStream);
    fMetricsEx->SaveToProjectStream(aStream);
}

} // namespace vt
