/*
 * Holds and edits attachment points, singly and as lists indexed by ligature component, and moves
 * them to and from streams. Removing a point only marks it NULL, so the components after it keep
 * their indices; Compact trims the tail. Results computed in floating point pass through
 * AnchorCoordinate before they are stored. The list readers and writers add a count around the
 * single-anchor forms, and each reader must take the fields in the order its writer put them.
 */
#include "layout/Anchors.h"

#include "framework/utils.streams.h"
#include "layout/FeatureSetStream.h"
#include "layout/ItemListMatch.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <QtEndian>

#include <algorithm>

namespace vt {

namespace {

quint16 ReadU16BE(QIODevice &aStream)
{
    // The two bytes are combined by value, whatever the host's byte order: 0x01 0x02 gives 258.
    return qFromBigEndian<quint16>(ReadExactly(aStream, 2).constData());
}

void WriteU16BE(QIODevice &aStream, quint16 aValue)
{
    const quint16 be = qToBigEndian(aValue);
    WriteExactly(aStream, &be, 2);
}

} // namespace

void TOTGPOSAnchor::Assign(const TOTGPOSAnchor &aSource)
{
    // The point is copied even from a NULL source, so making the copy present later brings back
    // the source's coordinates.
    fIsNULL = aSource.fIsNULL;
    fXCoord = aSource.fXCoord;
    fYCoord = aSource.fYCoord;
}

bool TOTGPOSAnchor::Matches(const TOTGPOSAnchor &aOther) const
{
    // Coordinates left behind in a NULL anchor must not count, so they are compared only when both
    // anchors are present.
    if (fIsNULL || aOther.fIsNULL)
        return fIsNULL == aOther.fIsNULL;
    return fXCoord == aOther.fXCoord && fYCoord == aOther.fYCoord;
}

bool TOTGPOSAnchor::SameCoord(int aX, int aY) const
{
    return !fIsNULL && fXCoord == aX && fYCoord == aY;
}

TPoint TOTGPOSAnchor::Diff(const TOTGPOSAnchor &aAnchor) const
{
    // The result is the offset that moves aAnchor onto this one: (100, 50) against (30, 20) gives
    // (70, 30). The NULL states are not looked at.
    return {fXCoord - aAnchor.fXCoord, fYCoord - aAnchor.fYCoord};
}

void TOTGPOSAnchor::Move(double aDiffX, double aDiffY)
{
    if (Locked())
        return;
    // The fraction is lost at each call: from 10, two moves by 0.4 stay at 10, while one move by
    // 0.8 gives 11.
    fXCoord = AnchorCoordinate(fXCoord + aDiffX);
    fYCoord = AnchorCoordinate(fYCoord + aDiffY);
}

void TOTGPOSAnchor::TransMatrix(const TCM &aMatrix)
{
    if (Locked())
        return;
    // Both results are computed before either field is written, because the new Y may depend on
    // the old X.
    const TPoint p = MatrixTransformTPoint(aMatrix, {fXCoord, fYCoord});
    fXCoord = AnchorCoordinate(p.X);
    fYCoord = AnchorCoordinate(p.Y);
}

void TOTGPOSAnchor::Lock(bool aLock)
{
    if (aLock)
        fFlags.Include(afLocked);
    else
        fFlags.Exclude(afLocked);
}

void TOTGPOSAnchor::ClearInternalFlags()
{
    // Read before Clear wipes it. A second call finds afInherited gone and so drops afWasInherited
    // as well.
    const bool inherited = fFlags.Contains(afInherited);
    fFlags.Clear();
    if (inherited)
        fFlags.Include(afWasInherited);
}

void TOTGPOSAnchor::LoadFromStreamVX14(QIODevice &aStream)
{
    fIsNULL = fss::ReadU8(aStream) != 0;
    fXCoord = AnchorCoordinate(fss::ReadF32(aStream));
    fYCoord = AnchorCoordinate(fss::ReadF32(aStream));
}

void TOTGPOSAnchor::SaveToStreamVX14(QIODevice &aStream) const
{
    fss::WriteU8(aStream, fIsNULL ? 1 : 0);
    // A single holds each 16-bit integer exactly, so saving and loading leaves the coordinate
    // unchanged.
    fss::WriteF32(aStream, float(fXCoord));
    fss::WriteF32(aStream, float(fYCoord));
}

void TOTGPOSAnchor::LoadFromStreamInternal(QIODevice &aStream)
{
    const quint16 format = ReadU16BE(aStream);
    // The cast restores the sign: 0xFF38 becomes -200.
    fXCoord = qint16(ReadU16BE(aStream));
    fYCoord = qint16(ReadU16BE(aStream));
    // The extra word must be consumed, or the next anchor of a list would start two bytes early.
    if (format == 2)
        ReadU16BE(aStream);
}

void TOTGPOSAnchor::LoadFromStreamProject(QIODevice &aStream)
{
    fIsNULL = fss::ReadU8(aStream) != 0;
    LoadFromStreamInternal(aStream);
}

void TOTGPOSAnchor::SaveToStreamProject(QIODevice &aStream) const
{
    fss::WriteU8(aStream, fIsNULL ? 1 : 0);
    WriteU16BE(aStream, 1);
    WriteU16BE(aStream, quint16(fXCoord));
    WriteU16BE(aStream, quint16(fYCoord));
}

qint16 AnchorCoordinate(double aValue)
{
    // The clamp has to come before the narrowing: 40000 becomes 32767, where the cast alone would
    // give -25536.
    return qint16(std::clamp<qint64>(RoundToInt(aValue), -32768, 32767));
}

bool IsValidAnchor(const TOTGPOSAnchor *aAnchor)
{
    return aAnchor && !aAnchor->IsNULL();
}

TOTGPOSAnchor *TOTGPOSAnchorList::AddNew()
{
    return Add(std::make_unique<TOTGPOSAnchor>());
}

TOTGPOSAnchor *TOTGPOSAnchorList::FindAnchor(int aIndex) const
{
    return ValidIndex(aIndex) ? Items(aIndex) : nullptr;
}

bool TOTGPOSAnchorList::ValidAnchor(int aIndex, TOTGPOSAnchor *&aAnchor) const
{
    // aAnchor is set even when the answer is false: to nil outside the list, or to the NULL anchor
    // found there.
    aAnchor = FindAnchor(aIndex);
    return IsValidAnchor(aAnchor);
}

bool TOTGPOSAnchorList::ValidAnchor(int aIndex) const
{
    return IsValidAnchor(FindAnchor(aIndex));
}

TOTGPOSAnchor *TOTGPOSAnchorList::ForceAnchor(int aIndex)
{
    if (aIndex < 0)
        RaiseArgumentOutOfRange();
    // With one anchor and aIndex 3, this adds NULL anchors 1, 2 and 3; the last is then made
    // present. An anchor that was already there keeps its old coordinates.
    while (Count() <= aIndex)
        AddNew()->SetIsNULL(true);
    TOTGPOSAnchor *anchor = Items(aIndex);
    anchor->SetIsNULL(false);
    return anchor;
}

void TOTGPOSAnchorList::DeleteAnchor(int aIndex)
{
    if (TOTGPOSAnchor *anchor = FindAnchor(aIndex))
        anchor->SetIsNULL(true);
}

void TOTGPOSAnchorList::Compact()
{
    while (!IsEmpty() && Last()->IsNULL())
        Delete(Count() - 1);
}

bool TOTGPOSAnchorList::ContainsExistingAnchors() const
{
    for (const auto &a : *this)
        if (!a->IsNULL())
            return true;
    return false;
}

bool TOTGPOSAnchorList::Matches(const TOTGPOSAnchorList &aOther) const
{
    return ItemsMatch(*this, aOther);
}

void TOTGPOSAnchorList::Assign(const TOTGPOSAnchorList &aSource)
{
    // Clear would destroy the source before it could be copied.
    if (&aSource == this)
        return;
    Clear();
    for (const auto &a : aSource)
        AddNew()->Assign(*a);
}

void TOTGPOSAnchorList::ReferenceAnchor(int aComponentIndex)
{
    TOTGPOSAnchor *anchor;
    if (ValidAnchor(aComponentIndex, anchor))
        anchor->Ref();
}

void TOTGPOSAnchorList::LockAnchors(bool aLock)
{
    for (const auto &a : *this)
        a->Lock(aLock);
}

void TOTGPOSAnchorList::ClearInternalFlags()
{
    for (const auto &a : *this)
        a->ClearInternalFlags();
}

void TOTGPOSAnchorList::ClearReferences()
{
    for (const auto &a : *this)
        a->ClearReferences();
}

void TOTGPOSAnchorList::TransMatrix(const TCM &aMatrix)
{
    for (const auto &a : *this)
        a->TransMatrix(aMatrix);
}

void TOTGPOSAnchorList::RemoveInheritedAnchors()
{
    // WasInherited reads the flag that ClearInternalFlags sets, so that call must come first;
    // anchors still flagged afInherited are left alone.
    for (const auto &a : *this)
        if (a->WasInherited())
            a->SetIsNULL(true);
}

void TOTGPOSAnchorList::LoadFromStreamVX14(QIODevice &aStream)
{
    // 9 bytes is one stored anchor: the flag and two singles.
    const qint32 count = fss::ReadCount(aStream, 9);
    for (qint32 i = 0; i < count; ++i)
        AddNew()->LoadFromStreamVX14(aStream);
}

void TOTGPOSAnchorList::SaveToStreamVX14(QIODevice &aStream) const
{
    fss::WriteI32(aStream, Count());
    for (const auto &a : *this)
        a->SaveToStreamVX14(aStream);
}

void TOTGPOSAnchorList::LoadFromStream(QIODevice &aStream)
{
    Clear();
    // 7 bytes is one project anchor: the flag, the format word and two coordinates.
    const qint32 count = fss::ReadCount(aStream, 7);
    for (qint32 i = 0; i < count; ++i)
        AddNew()->LoadFromStreamProject(aStream);
}

void TOTGPOSAnchorList::SaveToStream(QIODevice &aStream) const
{
    fss::WriteI32(aStream, Count());
    for (const auto &a : *this)
        a->SaveToStreamProject(aStream);
}

void TOTGPOSAnchorList::LoadFromStreamLegacyV2(QIODevice &aStream)
{
    Clear();
    // 6 bytes is the smallest internal anchor; one of format 2 takes 8.
    const qint32 count = fss::ReadCount(aStream, 6);
    for (qint32 i = 0; i < count; ++i)
        AddNew()->LoadFromStreamInternal(aStream);
}

void TOTGPOSAnchorList::LoadFromStreamLegacyV1(QIODevice &aStream)
{
    AddNew()->LoadFromStreamInternal(aStream);
}

} // namespace vt
