// Anchors: the attachment point of a glyph for one anchor class and role
// (TOTGPOSAnchor), and the list of one anchor per ligature component
// (TOTGPOSAnchorList). A NULL anchor keeps its component's place in a list
// but stands for an absent anchor; lists are padded with NULL anchors, never
// with gaps. Coordinates are whole font units; moves are computed in
// floating point and rounded halves to even.
#pragma once

#include "framework/utils.slotpool.h"
#include "framework/utils.exceptions.h"
#include "model/variations/OwningList.h"
#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.matrix.h"

#include <QIODevice>

namespace vt {

class TOTGPOSAnchor : public TObjectEx {
public:
    bool IsNULL() const { return fIsNULL; }
    void SetIsNULL(bool aValue) { fIsNULL = aValue; }
    qint16 XCoord() const { return fXCoord; }
    qint16 YCoord() const { return fYCoord; }
    void SetXCoord(qint16 aValue) { fXCoord = aValue; }
    void SetYCoord(qint16 aValue) { fYCoord = aValue; }
    TAnchorFlags Flags() const { return fFlags; }
    qint32 RefCount() const { return fRefCount; }
    bool Locked() const { return fFlags.Contains(afLocked); }
    bool UsedBy() const { return fFlags.Contains(afUsedBy); }
    bool AutoAttach() const { return fFlags.Contains(afInherited); }

    // The NULL state and the point; flags and references stay.
    void Assign(const TOTGPOSAnchor &aSource);
    // Both NULL, or both present at the same point.
    bool Matches(const TOTGPOSAnchor &aOther) const;
    bool SameCoord(int aX, int aY) const;
    TPoint Diff(const TOTGPOSAnchor &aAnchor) const;
    // Locked anchors stay; the sums are rounded, not the offsets.
    void Move(double aDiffX, double aDiffY);
    void Move(const TPoint &aDiff) { Move(double(aDiff.X), double(aDiff.Y)); }
    void TransMatrix(const TCM &aMatrix);

    void Lock(bool aLock);
    void AutoAttached() { fFlags.Include(afInherited); }
    void UsedByOther() { fFlags.Include(afUsedBy); }
    bool WasInherited() const { return fFlags.Contains(afWasInherited); }
    // Only the memory of having been inherited survives.
    void ClearInternalFlags();
    void Ref() { ++fRefCount; }
    void ClearReferences() { fRefCount = 0; }

    // NULL flag, then X and Y as little-endian singles (rounded on reading).
    void LoadFromStreamVX14(QIODevice &aStream);
    void SaveToStreamVX14(QIODevice &aStream) const;
    // The binary anchor table's first fields, big-endian; a format 2 anchor
    // point is skipped. The NULL state is not part of it.
    void LoadFromStreamInternal(QIODevice &aStream);
    // The NULL flag, then the internal form (written as format 1).
    void LoadFromStreamProject(QIODevice &aStream);
    void SaveToStreamProject(QIODevice &aStream) const;

    // A font's mark positioning makes them by the thousand: they come from a
    // pool of fixed-size slots (utils.slotpool.h).
    VT_SLOT_POOLED(TOTGPOSAnchor)

private:
    bool fIsNULL = false;
    qint16 fXCoord = 0;
    qint16 fYCoord = 0;
    TAnchorFlags fFlags;
    qint32 fRefCount = 0;
};

// Present: not nil and not NULL.
bool IsValidAnchor(const TOTGPOSAnchor *aAnchor);
// A coordinate rounded halves to even and held to the 16-bit range, so that a
// far move or a large paste scale stops at the edge instead of wrapping round.
qint16 AnchorCoordinate(double aValue);

class TOTGPOSAnchorList : public TOwningList<TOTGPOSAnchor, TInlineOwningStorage<TOTGPOSAnchor>> {
public:
    // nil outside the list; a NULL anchor is answered as it is.
    TOTGPOSAnchor *FindAnchor(int aIndex) const;
    bool ValidAnchor(int aIndex, TOTGPOSAnchor *&aAnchor) const;
    bool ValidAnchor(int aIndex) const;
    // Pads with NULL anchors up to aIndex and makes that one present.
    TOTGPOSAnchor *ForceAnchor(int aIndex);
    void DeleteAnchor(int aIndex);
    // Drops trailing NULL anchors.
    void Compact();
    bool ContainsExistingAnchors() const;
    bool Matches(const TOTGPOSAnchorList &aOther) const;
    void Assign(const TOTGPOSAnchorList &aSource);
    void ReferenceAnchor(int aComponentIndex);
    void LockAnchors(bool aLock);
    void ClearInternalFlags();
    void ClearReferences();
    void TransMatrix(const TCM &aMatrix);
    void RemoveInheritedAnchors();

    // Count (i32), then the anchors; reading appends to what the list holds.
    void LoadFromStreamVX14(QIODevice &aStream);
    void SaveToStreamVX14(QIODevice &aStream) const;
    // Count, then project anchors; reading clears first.
    void LoadFromStream(QIODevice &aStream);
    void SaveToStream(QIODevice &aStream) const;
    // Count, then internal anchors; clears first.
    void LoadFromStreamLegacyV2(QIODevice &aStream);
    // Appends exactly one internal anchor.
    void LoadFromStreamLegacyV1(QIODevice &aStream);

private:
    TOTGPOSAnchor *AddNew();
};

} // namespace vt
