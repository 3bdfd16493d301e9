/*
 * Saves, restores and changes one property of a font master, chosen by the property number in
 * fChangedFontData. Plain integer metrics are handled through two tables that pair a property with
 * its getter and setter; whatever the tables lack falls through to a switch. SaveValue and
 * LoadValue must agree on the form of each property, as the record does not describe its own
 * layout. ChangeValue takes the new value from fChangedFontData instead of a stream, and Notify
 * then tells the font which derived data is out of date.
 */
#include "document/ActionFontMastersPropertyChange.h"

#include "document/FontContainer.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.matrix.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <optional>

namespace vt {

namespace {

using TMetricGetter = qint32 (TVariationMetrics::*)() const;
using TMetricSetter = void (TVariationMetrics::*)(qint32);

// One table row: a property and the member functions that read and write it. Saving, loading and
// changing all use the same row, so a new integer metric needs just one line in the table.
struct TMetricField {
    TUniversalFontProperty property;
    TMetricGetter get;
    TMetricSetter set;
};

// Builds a row from one name by pasting Set in front of it: CapHeight gives
// &TVariationMetrics::CapHeight and &TVariationMetrics::SetCapHeight, and xHeight gives
// SetxHeight. A metric whose setter is named otherwise cannot use the macro.
#define VT_METRIC_FIELD(Property, Name) TMetricField{Property, &TVariationMetrics::Name, &TVariationMetrics::Set##Name}

// The integer metrics of a master that MVAR varies.
const TMetricField kMetricFields[] = {
    VT_METRIC_FIELD(ufpMasterTypoAscender, TypoAscender),
    VT_METRIC_FIELD(ufpMasterTypoDescender, TypoDescender),
    VT_METRIC_FIELD(ufpMasterTypoLineGap, TypoLineGap),
    VT_METRIC_FIELD(ufpMasterWinAscent, WinAscent),
    VT_METRIC_FIELD(ufpMasterWinDescent, WinDescent),
    VT_METRIC_FIELD(ufpMasterCapHeight, CapHeight),
    VT_METRIC_FIELD(ufpMasterxHeight, xHeight),
    VT_METRIC_FIELD(ufpMasterCaretOffset, CaretOffset),
    VT_METRIC_FIELD(ufpMasterVertTypoAscender, VertTypoAscender),
    VT_METRIC_FIELD(ufpMasterVertTypoDescender, VertTypoDescender),
    VT_METRIC_FIELD(ufpMasterVertTypoLineGap, VertTypoLineGap),
    VT_METRIC_FIELD(ufpMasterVertCaretOffset, VertCaretOffset),
    VT_METRIC_FIELD(ufpMasterSubscriptXSize, SubscriptXSize),
    VT_METRIC_FIELD(ufpMasterSubscriptYSize, SubscriptYSize),
    VT_METRIC_FIELD(ufpMasterSubscriptXOffset, SubscriptXOffset),
    VT_METRIC_FIELD(ufpMasterSubscriptYOffset, SubscriptYOffset),
    VT_METRIC_FIELD(ufpMasterSuperscriptXSize, SuperscriptXSize),
    VT_METRIC_FIELD(ufpMasterSuperscriptYSize, SuperscriptYSize),
    VT_METRIC_FIELD(ufpMasterSuperscriptXOffset, SuperscriptXOffset),
    VT_METRIC_FIELD(ufpMasterSuperscriptYOffset, SuperscriptYOffset),
    VT_METRIC_FIELD(ufpMasterStrikeoutPosition, StrikeoutPosition),
    VT_METRIC_FIELD(ufpMasterStrikeoutSize, StrikeoutSize),
    VT_METRIC_FIELD(ufpMasterUnderlinePosition, UnderlinePosition),
    VT_METRIC_FIELD(ufpMasterUnderlineThickness, UnderlineThickness),
};

#undef VT_METRIC_FIELD

// Searches the table from the start. Null is a normal answer and sends the caller on to the
// extended table and then to its switch.
const TMetricField *MetricField(TUniversalFontProperty aProperty)
{
    for (const TMetricField &field : kMetricFields)
        if (field.property == aProperty)
            return &field;
    return nullptr;
}

// Has the same role as TMetricField, but a pointer to member is tied to its class, so the metrics
// kept in TMetricsExtended need a row type and table of their own.
struct TExtendedField {
    TUniversalFontProperty property;
    qint32 (TMetricsExtended::*get)() const;
    void (TMetricsExtended::*set)(qint32);
};

const TExtendedField kExtendedFields[] = {
    {ufpMasterAscender, &TMetricsExtended::Ascender, &TMetricsExtended::SetAscender},
    {ufpMasterDescender, &TMetricsExtended::Descender, &TMetricsExtended::SetDescender},
    {ufpMasterLineGap, &TMetricsExtended::LineGap, &TMetricsExtended::SetLineGap},
};

const TExtendedField *ExtendedField(TUniversalFontProperty aProperty)
{
    for (const TExtendedField &field : kExtendedFields)
        if (field.property == aProperty)
            return &field;
    return nullptr;
}

} // namespace

void TActionFontMastersPropertyChange::SyncSelection(TIntegerList &aSelection, bool aToList)
{
    fFontContainer->FontMasters().SyncSelection(aSelection, aToList);
}

// The item is dereferenced directly, so aItem must be a valid position in the master list.
TFontMaster &TActionFontMastersPropertyChange::master(int aItem) const
{
    return *fFontContainer->FontMasters().Items(aItem);
}

// Changes one axis of a copy and sets the whole list back, leaving the other axes as they were.
// The axis index is checked before anything is changed. RecalcTuple comes last because it has to
// see the new coordinates. The value is narrowed to float.
void TActionFontMastersPropertyChange::setCoordinate(TFontMaster &aMaster, double aValue) const
{
    TVarCoordinates coordinates = aMaster.Coordinates();
    if (!coordinates.ValidIndex(fChangedFontData.Index))
        RaiseArgumentOutOfRange();
    coordinates[fChangedFontData.Index] = float(aValue);
    aMaster.SetCoordinates(coordinates);
    aMaster.RecalcTuple();
}

// Writes the current value in the form LoadValue reads. A property with no case here writes
// nothing, and LoadValue likewise reads nothing for it, so the stream stays in step.
void TActionFontMastersPropertyChange::SaveValue(int aItem, QIODevice &aStream)
{
    TFontMaster &m = master(aItem);
    const TUniversalFontProperty property = fChangedFontData.FontProperty;
    if (const TMetricField *field = MetricField(property)) {
        // The arrow binds tighter than the pointer-to-member operator, so field->get is fetched
        // first and then called on the metrics.
        fdt::WriteInteger(aStream, (m.Metrics().*field->get)());
        return;
    }
    if (const TExtendedField *field = ExtendedField(property)) {
        fdt::WriteInteger(aStream, (m.MetricsEx().*field->get)());
        return;
    }
    switch (property) {
    case ufpMasterName: fdt::WriteString(aStream, m.Name()); break;
    case ufpMasterNote: fdt::WriteString(aStream, m.Note()); break;
    // Turning a master into an intermediate one may cost it its metrics, so a primary master's two
    // metric blocks are stored behind the flag. For an intermediate master the flag stands alone.
    case ufpMasterIncludeMetrics:
        fdt::WriteBoolean(aStream, m.IsPrimary());
        if (m.IsPrimary()) {
            m.Metrics().SaveToProjectStream(aStream);
            m.MetricsEx().SaveToProjectStream(aStream);
        }
        break;
    case ufpMasterLocation: {
        const TVarCoordinates &coordinates = m.Coordinates();
        if (!coordinates.ValidIndex(fChangedFontData.Index))
            RaiseArgumentOutOfRange();
        fdt::WriteDouble(aStream, coordinates[fChangedFontData.Index]);
        break;
    }
    case ufpMasterItalicAngle: fdt::WriteDouble(aStream, m.MetricsEx().ItalicAngle()); break;
    // Rise and run are stored rather than the angle they came from, so undo brings back the exact
    // pair without converting again.
    case ufpMasterCaretSlope:
        fdt::WriteInteger(aStream, m.Metrics().CaretSlopeRise());
        fdt::WriteInteger(aStream, m.Metrics().CaretSlopeRun());
        break;
    case ufpMasterVertCaretSlope:
        fdt::WriteInteger(aStream, m.Metrics().VertCaretSlopeRise());
        fdt::WriteInteger(aStream, m.Metrics().VertCaretSlopeRun());
        break;
    default: break;
    }
}

// Puts back what SaveValue wrote. Values must be read in the order of writing, for example rise
// before run, since both are bare integers and a swap would go unnoticed.
void TActionFontMastersPropertyChange::LoadValue(int aItem, QIODevice &aStream)
{
    TFontMaster &m = master(aItem);
    TFontMasters &masters = fFontContainer->FontMasters();
    const TUniversalFontProperty property = fChangedFontData.FontProperty;
    if (const TMetricField *field = MetricField(property)) {
        (m.Metrics().*field->set)(fdt::ReadInteger(aStream));
        return;
    }
    if (const TExtendedField *field = ExtendedField(property)) {
        (m.MetricsEx().*field->set)(fdt::ReadInteger(aStream));
        return;
    }
    switch (property) {
    case ufpMasterName: m.SetName(fdt::ReadString(aStream)); break;
    case ufpMasterNote: m.SetNote(fdt::ReadString(aStream)); break;
    case ufpMasterIncludeMetrics:
        // The master is made primary before its metrics are loaded, so the stored numbers replace
        // whatever metrics it holds after the switch.
        if (fdt::ReadBoolean(aStream)) {
            masters.ForcePrimary(&m);
            m.Metrics().LoadFromProjectStream(aStream);
            m.MetricsEx().LoadFromProjectStream(aStream);
        } else {
            masters.ForceIntermediate(&m);
        }
        break;
    case ufpMasterLocation: setCoordinate(m, fdt::ReadDouble(aStream)); break;
    case ufpMasterItalicAngle: m.MetricsEx().SetItalicAngle(fdt::ReadDouble(aStream)); break;
    case ufpMasterCaretSlope: {
        const qint32 rise = fdt::ReadInteger(aStream);
        m.Metrics().SetCaretSlopeRise(rise);
        m.Metrics().SetCaretSlopeRun(fdt::ReadInteger(aStream));
        break;
    }
    case ufpMasterVertCaretSlope: {
        const qint32 rise = fdt::ReadInteger(aStream);
        m.Metrics().SetVertCaretSlopeRise(rise);
        m.Metrics().SetVertCaretSlopeRun(fdt::ReadInteger(aStream));
        break;
    }
    default: break;
    }
}

// Applies the requested value, looking in the tables first as SaveValue does. The old value must
// already have been saved, because nothing here keeps it.
void TActionFontMastersPropertyChange::ChangeValue(int aItem)
{
    TFontMaster &m = master(aItem);
    TFontMasters &masters = fFontContainer->FontMasters();
    const TChangedFontData &data = fChangedFontData;
    // Used by the table-driven metrics alone; the other cases take the text, boolean or double
    // value.
    const qint32 integer = qint32(data.ValueInteger);
    if (const TMetricField *field = MetricField(data.FontProperty)) {
        (m.Metrics().*field->set)(integer);
        return;
    }
    if (const TExtendedField *field = ExtendedField(data.FontProperty)) {
        (m.MetricsEx().*field->set)(integer);
        return;
    }
    int rise = 0;
    int run = 0;
    switch (data.FontProperty) {
    case ufpMasterName: m.SetName(data.ValueText); break;
    case ufpMasterNote: m.SetNote(data.ValueText); break;
    case ufpMasterIncludeMetrics:
        // The default master always keeps metrics of its own.
        if (data.ValueBoolean)
            masters.ForcePrimary(&m);
        else if (&m != masters.DefaultMaster())
            masters.ForceIntermediate(&m);
        break;
    case ufpMasterLocation: setCoordinate(m, data.ValueDouble); break;
    case ufpMasterItalicAngle: m.MetricsEx().SetItalicAngle(data.ValueDouble); break;
    case ufpMasterCaretSlope:
        // The requested value is an angle. The conversion fills rise and run on the scale of the
        // font's units per em, so the same angle can give different pairs in fonts of different
        // size.
        ItalicAngleToCaretSlope(fFontContainer->UnitsPerEm(), rise, run, data.ValueDouble);
        m.Metrics().SetCaretSlopeRise(rise);
        m.Metrics().SetCaretSlopeRun(run);
        break;
    case ufpMasterVertCaretSlope:
        ItalicAngleToCaretSlope(fFontContainer->UnitsPerEm(), rise, run, data.ValueDouble);
        m.Metrics().SetVertCaretSlopeRise(rise);
        m.Metrics().SetVertCaretSlopeRun(run);
        break;
    default: break;
    }
}

// At most one branch runs, and names, notes and properties outside these tests cause no notice
// here. The range test depends on the order of the property enumeration: a varied metric added to
// the table but numbered outside these two ends would change without the instance being
// invalidated.
void TActionFontMastersPropertyChange::Notify()
{
    const TUniversalFontProperty property = fChangedFontData.FontProperty;
    if (property == ufpMasterItalicAngle)
        fFontContainer->ItalicAngleChanged();
    else if (property == ufpMasterLocation)
        fFontContainer->MastersLocationChanged();
    else if (property == ufpMasterIncludeMetrics ||
             (property >= ufpMasterTypoAscender && property <= ufpMasterUnderlineThickness))
        fFontContainer->FontMasters().InvalidateInstance();
}

} // namespace vt
