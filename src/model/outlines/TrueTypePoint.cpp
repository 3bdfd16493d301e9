#include "model/outlines/TrueTypePoint.h"

#include "model/vocabulary/FontDataTypes.streamfields.h"

#include <QIODevice>

namespace vt {

void TTrueTypePoint::Transform(double CompOffsetX, double CompOffsetY, double Compxscale, double Compyscale,
                               double Compscale01, double Compscale10, bool)
{
    const double x = Coordinate.X;
    const double y = Coordinate.Y;
    Coordinate.X = x * Compxscale + y * Compscale10 + CompOffsetX;
    Coordinate.Y = y * Compyscale + x * Compscale01 + CompOffsetY;
}

void TTrueTypePoint::TransMatrix(const TCM &aTransformationMatrix)
{
    Coordinate = MatrixTransformPoint(aTransformationMatrix, Coordinate);
}

// Project form: on-curve as a big-endian word (only 1 means on-curve), then
// X and Y as raw doubles.
void TTrueTypePoint::SaveToProjectStream(fdt::TStreamWriter &aOut) const
{
    aOut.WriteUInt16(OnCurve ? 1 : 0);
    aOut.WriteDouble(Coordinate.X);
    aOut.WriteDouble(Coordinate.Y);
}

void TTrueTypePoint::LoadFromProjectStream(fdt::TStreamReader &aIn)
{
    OnCurve = aIn.ReadUInt16() == 1;
    Coordinate.X = aIn.ReadDouble();
    Coordinate.Y = aIn.ReadDouble();
}

// Undo form: X and Y as raw doubles, then the on-curve byte.
void TTrueTypePoint::SaveToStream(QIODevice &StreamData) const
{
    fdt::WriteDouble(StreamData, Coordinate.X);
    fdt::WriteDouble(StreamData, Coordinate.Y);
    fdt::WriteByte(StreamData, OnCurve ? 1 : 0);
}

void TTrueTypePoint::LoadFromStream(QIODevice &StreamData)
{
    Coordinate.X = fdt::ReadDouble(StreamData);
    Coordinate.Y = fdt::ReadDouble(StreamData);
    OnCurve = fdt::ReadByte(StreamData) != 0;
}

} // namespace vt
