#include "model/outlines/PointSelection.h"

#include "model/vocabulary/FontDataTypes.streams.h"

#include <QBuffer>

namespace vt {

namespace {

// A raw int32 count; one that items of aItemBytes cannot fill from the rest
// of the stream is refused before anything is allocated.
qint32 readCount(QIODevice &aStream, qint64 aItemBytes)
{
    const qint32 count = fdt::ReadInteger(aStream);
    if (count < 0)
        throw EStreamReadError(QStringLiteral("Invalid selection count"));
    const qint64 remaining = fdt::StreamRemaining(aStream);
    if (remaining >= 0 && qint64(count) * aItemBytes > remaining)
        throw EStreamReadError(QStringLiteral("Stream read error"));
    return count;
}

// Copies through a memory stream, as undo records do.
template <class List>
void assignThroughStream(List &aTarget, const List &aSource)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    aSource.SaveToStream(buffer);
    buffer.seek(0);
    aTarget.LoadFromStream(buffer);
}

} // namespace

void TElementSelection::AddFirstSelection(int aElementIndex)
{
    RemoveSelection(aElementIndex);
    insertFirst(aElementIndex);
}

void TElementSelection::FromPoints(const TPointSelection &aPointSelection)
{
    Clear();
    for (const TPointSelectionItem &p : aPointSelection.List())
        AddSelection(p.ElementIndex);
}

void TElementSelection::Assign(const TElementSelection &aSource)
{
    assignThroughStream(*this, aSource);
}

void TElementSelection::SaveToStream(QIODevice &aStream) const
{
    fdt::WriteInteger(aStream, Count());
    for (int i : fItems)
        fdt::WriteInteger(aStream, i);
}

void TElementSelection::LoadFromStream(QIODevice &aStream)
{
    Clear();
    const qint32 count = readCount(aStream, 4);
    for (qint32 i = 0; i < count; ++i)
        append(fdt::ReadInteger(aStream));
}

void TContourSelection::AddFirstSelection(int aContourIndex)
{
    if (!SelectionExists(aContourIndex))
        insertFirst(aContourIndex);
}

void TContourSelection::Assign(const TContourSelection &aSource)
{
    assignThroughStream(*this, aSource);
}

void TContourSelection::SaveToStream(QIODevice &aStream) const
{
    fdt::WriteByte(aStream, quint8(fContourSelectionMode));
    fdt::WriteInteger(aStream, Count());
    for (int i : fItems)
        fdt::WriteInteger(aStream, i);
}

void TContourSelection::LoadFromStream(QIODevice &aStream)
{
    Clear();
    const quint8 mode = fdt::ReadByte(aStream);
    fContourSelectionMode = mode <= csmRotateAndSkew ? TContourSelectionMode(mode) : csmResize;
    const qint32 count = readCount(aStream, 4);
    for (qint32 i = 0; i < count; ++i)
        append(fdt::ReadInteger(aStream));
}

void TPointSelection::AddFirstSelection(int aElementIndex, int aPointIndex)
{
    RemoveSelection(aElementIndex, aPointIndex);
    insertFirst({aElementIndex, aPointIndex});
}

void TPointSelection::PointInserted(int aElementIndex, int aPointIndex)
{
    for (TPointSelectionItem &p : fItems)
        if (p.ElementIndex == aElementIndex && p.PointIndex >= aPointIndex)
            ++p.PointIndex;
}

void TPointSelection::RestrictOnePerElement()
{
    if (Count() < 2)
        return;
    SortByIndex();
    for (qsizetype i = fItems.size() - 1; i > 0; --i)
        if (fItems.at(i).ElementIndex == fItems.at(i - 1).ElementIndex)
            removeAt(i);
}

void TPointSelection::Assign(const TPointSelection &aSource)
{
    assignThroughStream(*this, aSource);
}

void TPointSelection::SaveToStream(QIODevice &aStream) const
{
    fdt::WriteByte(aStream, quint8(fPointSelectionMode));
    fdt::WriteInteger(aStream, Count());
    for (const TPointSelectionItem &p : fItems) {
        fdt::WriteInteger(aStream, p.ElementIndex);
        fdt::WriteInteger(aStream, p.PointIndex);
    }
}

void TPointSelection::LoadFromStream(QIODevice &aStream)
{
    Clear();
    const quint8 mode = fdt::ReadByte(aStream);
    fPointSelectionMode = mode <= psmRotateAndSkew ? TPointSelectionMode(mode) : psmMove;
    const qint32 count = readCount(aStream, 8);
    for (qint32 i = 0; i < count; ++i) {
        const qint32 element = fdt::ReadInteger(aStream);
        append({element, fdt::ReadInteger(aStream)});
    }
}

bool TAnchorSelection::EqualAnchorSelection(TAnchorSelection &aAnchorSelection)
{
    if (Count() != aAnchorSelection.Count())
        return false;
    SortByIndex();
    aAnchorSelection.SortByIndex();
    return fItems == aAnchorSelection.fItems;
}

void TAnchorSelection::Assign(const TAnchorSelection &aSource)
{
    assignThroughStream(*this, aSource);
}

void TAnchorSelection::SaveToStream(QIODevice &aStream) const
{
    fdt::WriteInteger(aStream, Count());
    for (const TAnchorSelectionItem &a : fItems) {
        fdt::WriteInteger(aStream, a.AnchorClassIndex);
        fdt::WriteBoolean(aStream, a.Mark);
        fdt::WriteInteger(aStream, a.ComponentIndex);
    }
}

void TAnchorSelection::LoadFromStream(QIODevice &aStream)
{
    Clear();
    const qint32 count = readCount(aStream, 9);
    for (qint32 i = 0; i < count; ++i) {
        TAnchorSelectionItem a;
        a.AnchorClassIndex = fdt::ReadInteger(aStream);
        a.Mark = fdt::ReadBoolean(aStream);
        a.ComponentIndex = fdt::ReadInteger(aStream);
        append(a);
    }
}

} // namespace vt
