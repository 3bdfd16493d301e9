/*
 * Copies the grid, metrics and anchor settings and moves them to and from their stream sections. A
 * section starts with a version, followed by bare values without names or lengths, so each load
 * must read in exactly the order its save writes. Assign reports a change to the listener, whereas
 * loading sets the fields silently.
 */
#include "document/project/EditorSettings.h"

#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

using namespace fdt;

void TGridSettings::Assign(const TGridSettings &aSource)
{
    fVisible = aSource.fVisible;
    fLineStyle = aSource.fLineStyle;
    fLineColor = aSource.fLineColor;
    fMinGridUnits = aSource.fMinGridUnits;
    fMinGridPixel = aSource.fMinGridPixel;
    fSnapToGrid = aSource.fSnapToGrid;
    fSlanted = aSource.fSlanted;
    // The fields are copied directly rather than through their setters, so listeners hear of one
    // change, after all seven values are in place.
    DoChange();
}

void TGridSettings::LoadFromStream(QIODevice &aStream)
{
    const qint32 version = ReadInteger(aStream);
    // The fields keep their values, and the rest of the section stays unread in the stream.
    if (version < 1 || version > 3) {
        LogError(QStringLiteral("Unsupported version \"%1\" for GridSettings detected").arg(version));
        return;
    }
    fVisible = ReadBoolean(aStream);
    fLineStyle = ReadInteger(aStream);
    fLineColor = ReadCardinal(aStream);
    fMinGridUnits = ReadInteger(aStream);
    fMinGridPixel = ReadInteger(aStream);
    // Version 1 ends with the pixel spacing, version 2 adds snapping and version 3 the slant.
    // Reading a field the section lacks would run into whatever follows it.
    if (version >= 2)
        fSnapToGrid = ReadBoolean(aStream);
    if (version >= 3)
        fSlanted = ReadBoolean(aStream);
}

void TGridSettings::SaveToStream(QIODevice &aStream) const
{
    WriteInteger(aStream, cStreamVersion);
    WriteBoolean(aStream, fVisible);
    WriteInteger(aStream, fLineStyle);
    WriteCardinal(aStream, fLineColor);
    WriteInteger(aStream, fMinGridUnits);
    WriteInteger(aStream, fMinGridPixel);
    WriteBoolean(aStream, fSnapToGrid);
    WriteBoolean(aStream, fSlanted);
}

void TMetricsSettings::Assign(const TMetricsSettings &aSource)
{
    fVisible = aSource.fVisible;
    fLocked = aSource.fLocked;
    fLines = aSource.fLines;
    fLineColor = aSource.fLineColor;
    fLineStyle = aSource.fLineStyle;
    DoChange();
}

void TMetricsSettings::LoadFromStream(QIODevice &aStream)
{
    const qint32 version = ReadInteger(aStream);
    if (version <= 0)
        return;
    fVisible = ReadBoolean(aStream);
    fLines = ReadWord(aStream);
    fLineColor = ReadCardinal(aStream);
    fLineStyle = ReadInteger(aStream);
    // Version 1 has no lock field, so the present lock stays as it is.
    if (version == 2)
        fLocked = ReadBoolean(aStream);
}

void TMetricsSettings::SaveToStream(QIODevice &aStream) const
{
    WriteInteger(aStream, cStreamVersion);
    WriteBoolean(aStream, fVisible);
    WriteWord(aStream, fLines);
    WriteCardinal(aStream, fLineColor);
    WriteInteger(aStream, fLineStyle);
    // The lock comes last, so the first four values keep the places they have in version 1.
    WriteBoolean(aStream, fLocked);
}

void TAnchorSettings::Assign(const TAnchorSettings &aSource)
{
    fVisible = aSource.fVisible;
    fColor = aSource.fColor;
    fLocked = aSource.fLocked;
    DoChange();
}

void TAnchorSettings::LoadFromStream(QIODevice &aStream)
{
    const qint32 version = ReadInteger(aStream);
    if (version != cStreamVersion) {
        LogError(QStringLiteral("Unsupported version \"%1\" for AnchorSettings detected").arg(version));
        return;
    }
    // The stream order is colour, lock, visibility, which differs from the order of the fields in
    // the class.
    fColor = ReadCardinal(aStream);
    fLocked = ReadBoolean(aStream);
    fVisible = ReadBoolean(aStream);
}

void TAnchorSettings::SaveToStream(QIODevice &aStream) const
{
    WriteInteger(aStream, cStreamVersion);
    WriteCardinal(aStream, fColor);
    WriteBoolean(aStream, fLocked);
    WriteBoolean(aStream, fVisible);
}

} // namespace vt
