// The outline's project and undo streams (the current form and the older
// ones still read) and the universal stream of the cross-font clipboard.
#include "model/outlines/OutlineBase.h"

namespace vt {

namespace {

// Versions up to this one begin with a kind byte and store boxes and counts.
constexpr quint32 kLastLegacyPreciseVersion = 8;
// The kind byte chooses the reader: 1 leads to contours, 2 to components.
constexpr quint8 kSimpleKind = 1;
constexpr quint8 kCompositeKind = 2;

TDoubleRect readBox(QIODevice &aStream)
{
    TDoubleRect r;
    r.Left = fdt::ReadDouble(aStream);
    r.Top = fdt::ReadDouble(aStream);
    r.Right = fdt::ReadDouble(aStream);
    r.Bottom = fdt::ReadDouble(aStream);
    return r;
}

[[noreturn]] void badSimpleCount(qint64 aCount)
{
    throw FontException(QStringLiteral("Simple Glyph with %1 number of contours").arg(aCount));
}

} // namespace

// Neither a version nor a kind byte is written here, so the caller has to record a version above
// kLastLegacyPreciseVersion for PreciseLoadFromStreamEx() to pick this layout.
void TOutlineBase::PreciseSaveToStreamEx(QIODevice &aStream) const
{
    fElements.SaveToStreamEx(aStream);
    fdt::WriteMemoryStream(aStream, fInstructionStream);
}

void TOutlineBase::PreciseLoadFromStreamEx(QIODevice &aStream, quint32 aVersion)
{
    Clear();
    if (aVersion > kLastLegacyPreciseVersion) {
        fElements.LoadFromStreamEx(aStream);
        fdt::ReadMemoryStream(aStream, fInstructionStream);
        return;
    }
    // Versions up to 8 get here. With a kind other than 1 or 2 nothing more is read and the
    // outline stays cleared.
    const quint8 kind = fdt::ReadByte(aStream);
    if (kind == kSimpleKind)
        loadSimpleFromPreciseStream(aStream, aVersion >= 7);
    else if (kind == kCompositeKind)
        loadCompositeFromPreciseStream(aStream);
}

void TOutlineBase::loadSimpleFromPreciseStream(QIODevice &aStream, bool aWithBoxes)
{
    // Versions 7 and 8 store four boxes and two bytes ahead of the contour count. Earlier ones
    // store the count first and then a single box, so the two reads of fBoundingBoxPoint must stay
    // on either side of the count.
    if (aWithBoxes) {
        fBoundingBoxPoint = readBox(aStream);
        TShapeBoxes &boxes = shapeBoxes();
        boxes.Ink = readBox(aStream);
        boxes.On = readBox(aStream);
        boxes.RevSlanted = readBox(aStream);
        // A byte above hoNo is cut down to hoNo before the cast.
        fHasOverlap2 = THasOverlap(std::min<quint8>(fdt::ReadByte(aStream), hoNo));
        fBoundingBoxesOutdated = fdt::ReadByte(aStream) != 0;
        fShapeBoxesOutdated = fBoundingBoxesOutdated;
    }
    // The count is signed: FFFF reads as -1 and throws, as 0 does.
    const qint16 n = fdt::ReadInt16(aStream);
    if (n <= 0)
        badSimpleCount(n);
    if (!aWithBoxes)
        fBoundingBoxPoint = readBox(aStream);
    // A stream that ends early gives fewer contours, not an error from this loop.
    for (int i = 0; i < n && !aStream.atEnd(); ++i)
        fElements.AddPath(bcQuadraticTTF)->Contour().LoadFromStream(aStream);
    if (aWithBoxes) {
        fElements.DeleteInvalidElements();
        fdt::ReadMemoryStream(aStream, fInstructionStream);
        return;
    }
    // Before version 7 the instructions are a 16-bit length followed by the data, not a memory
    // stream.
    const quint16 length = fdt::ReadUInt16(aStream);
    HintingDataCopyFrom(aStream, length);
}

void TOutlineBase::loadCompositeFromPreciseStream(QIODevice &aStream)
{
    const qint16 n = fdt::ReadInt16(aStream);
    // A count of -1 marks a composite, as in the TrueType glyf table; the number of components
    // follows the box.
    if (n != -1)
        throw FontException(QStringLiteral("Composite Glyph with %1 number of contours").arg(n));
    fBoundingBoxPoint = readBox(aStream);
    const quint16 members = fdt::ReadUInt16(aStream);
    for (int i = 0; i < members && !aStream.atEnd(); ++i)
        fElements.AddComponent()->Component().LoadFromStream(aStream);
    const quint16 length = fdt::ReadUInt16(aStream);
    HintingDataCopyFrom(aStream, length);
    InitCompositeConnections();
}

void TOutlineBase::LoadFromProjectStream(QIODevice &aStream, quint32 aVersion)
{
    Clear();
    // Only the low byte of the 16-bit word is the kind, so 0x0102 gives 2.
    const quint8 kind = quint8(fdt::ReadUInt16(aStream) & 0xFF);
    if (kind != kSimpleKind && kind != kCompositeKind)
        return;
    fBoundingBoxPoint = readBox(aStream);
    // FFFFFFFF turns into -1: a simple outline then throws, while a composite gets no components.
    const qint64 n = qint32(fdt::ReadUInt32(aStream));
    if (kind == kSimpleKind) {
        if (n <= 0)
            badSimpleCount(n);
        for (qint64 i = 0; i < n && !aStream.atEnd(); ++i)
            fElements.AddPath(bcQuadraticTTF)->Contour().LoadFromProjectStream(aStream, aVersion);
        fdt::ReadMemoryStream(aStream, fInstructionStream);
        // It must still be consumed, or the next read from the stream would start one byte early.
        if (aVersion >= 4)
            fdt::ReadByte(aStream); // a byte of an older form, no longer used
        return;
    }
    for (qint64 i = 0; i < n && !aStream.atEnd(); ++i)
        fElements.AddComponent()->Component().LoadFromStream(aStream);
    fdt::ReadMemoryStream(aStream, fInstructionStream);
}

void TOutlineBase::SaveToUniversalStream(QIODevice &aStream) const
{
    fElements.SaveToStreamUniversal(aStream);
    fdt::WriteMemoryStream(aStream, fInstructionStream);
}

void TOutlineBase::LoadFromUniversalStream(QIODevice &aStream, double aScale)
{
    Clear();
    fElements.LoadFromStreamUniversal(aStream);
    // The elements are scaled before the instructions are read, and those are taken as stored. A
    // scale coarsely equal to 1 skips the step.
    if (!SameValueCoarse(aScale, 1))
        ScaleOutline(aScale);
    fdt::ReadMemoryStream(aStream, fInstructionStream);
}

} // namespace vt
