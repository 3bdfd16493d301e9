/*
 * Moves one property of a variation axis between the font, a stream and fChangedFontData, with
 * FontProperty choosing the field in each switch. SaveValue and LoadValue mirror each other, so a
 * property must keep the same stream type in both. LoadValue and ChangeValue both end in apply,
 * which puts a restored value through the same conversion as a newly set one.
 */
#include "document/ActionFontAxesPropertyChange.h"

#include "document/FontContainer.h"
#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

void TActionFontAxesPropertyChange::SyncSelection(TIntegerList &aSelection, bool aToList)
{
    fFontContainer->VariationAxes().SyncSelection(aSelection, aToList);
}

TVariationAxis &TActionFontAxesPropertyChange::axis(int aItem) const
{
    return *fFontContainer->VariationAxes().Items(aItem);
}

void TActionFontAxesPropertyChange::SaveValue(int aItem, QIODevice &aStream)
{
    const TVariationAxis &a = axis(aItem);
    switch (fChangedFontData.FontProperty) {
    case ufpAxisTag: fdt::WriteString(aStream, TagToString(a.AxisTag)); break;
    case ufpAxisName: fdt::WriteString(aStream, a.Names.DefaultName()); break;
    case ufpAxisOrdering: fdt::WriteInteger(aStream, a.axisOrdering); break;
    case ufpAxisHidden: fdt::WriteBoolean(aStream, a.axisHidden); break;
    case ufpAxisDiscrete: fdt::WriteBoolean(aStream, a.axisDiscrete); break;
    case ufpAxisMapping: fdt::WriteString(aStream, a.MappingsString()); break;
    default: break;
    }
}

void TActionFontAxesPropertyChange::LoadValue(int aItem, QIODevice &aStream)
{
    // One of the three is filled, and apply reads that same one because it switches on the same
    // property.
    QString text;
    qint64 integer = 0;
    bool flag = false;
    switch (fChangedFontData.FontProperty) {
    case ufpAxisTag:
    case ufpAxisName:
    case ufpAxisMapping: text = fdt::ReadString(aStream); break;
    case ufpAxisOrdering: integer = fdt::ReadInteger(aStream); break;
    case ufpAxisHidden:
    case ufpAxisDiscrete: flag = fdt::ReadBoolean(aStream); break;
    // SaveValue wrote nothing for such a property, so there is nothing to read or apply.
    default: return;
    }
    apply(axis(aItem), text, integer, flag);
}

void TActionFontAxesPropertyChange::ChangeValue(int aItem)
{
    apply(axis(aItem), fChangedFontData.ValueText, fChangedFontData.ValueInteger, fChangedFontData.ValueBoolean);
}

void TActionFontAxesPropertyChange::apply(TVariationAxis &aAxis, const QString &aText, qint64 aInteger, bool aFlag)
{
    switch (fChangedFontData.FontProperty) {
    // A tag has four characters: "ab" is padded to "ab  " and "weight" is cut to "weig".
    case ufpAxisTag: aAxis.AxisTag = StringToTag(aText.leftJustified(4, QLatin1Char(' '), true)); break;
    case ufpAxisName: aAxis.Names.SetDefaultName(aText); break;
    // Keeps the low 16 bits, so 65537 is stored as 1.
    case ufpAxisOrdering: aAxis.axisOrdering = quint16(aInteger & 0xFFFF); break;
    case ufpAxisHidden: aAxis.axisHidden = aFlag; break;
    case ufpAxisDiscrete: aAxis.axisDiscrete = aFlag; break;
    case ufpAxisMapping: aAxis.SetMappingsString(aText); break;
    default: break;
    }
}

void TActionFontAxesPropertyChange::Notify()
{
    // A new mapping is the one change here that is announced through AxesChanged.
    if (fChangedFontData.FontProperty == ufpAxisMapping)
        fFontContainer->AxesChanged();
}

} // namespace vt
