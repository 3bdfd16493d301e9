// TCompositeMember: one placed reference to another glyph inside an outline,
// with its 2x2 transform, offset, the TrueType component flags and its three
// stream forms; TOutlineComponents: the members of one outline in element
// order, compared between masters.
#pragma once

#include "model/outlines/GlyphContainerLookups.h"
#include "model/vocabulary/FontDataTypes.h"

#include <QIODevice>
#include <QList>
#include <QString>

namespace vt {

class TOutlineContours;

class TCompositeMember {
public:
    TCompositeMember() = default;

    TGlyphContainerLookups *fGlyph = nullptr; // the glyph placed; not owned
    quint16 GlyphIndexOrg = 0;                 // the glyph index as read, resolved into fGlyph later
    bool AreXYValues = true;                   // false: placed by point matching (Match1, Match2)
    bool UseRound = false;
    bool UseMetrics = false;
    double xScale = 1.0;
    double yScale = 1.0;
    double scale01 = 0;
    double scale10 = 0;
    double offsetX = 0;
    double offsetY = 0;
    qint8 Match1 = 0;
    qint8 Match2 = 0;
    bool OverlapCompound = false;
    bool ScaledComponentOffset = false;
    bool UnscaledComponentOffset = false;
    bool OppositeDirection = false;

    // ROUND_XY_TO_GRID, USE_MY_METRICS, OVERLAP_COMPOUND and the two
    // offset-scaling flags, in the glyf table's bit values.
    quint16 StoredFlags() const;
    void SetStoredFlags(quint16 aFlags);

    // Rows (xScale scale10 offsetX / scale01 yScale offsetY / 0 0 1); row 2
    // is ignored on write.
    TCM Matrix() const;
    void SetMatrix(const TCM &aMatrix);

    TGlyphContainerLookups *GetGlyphContainer() const { return fGlyph; }
    // Sets the glyph and records its current index.
    void SetGlyph(TGlyphContainerLookups *aGlyph);
    // Sets the glyph and keeps GlyphIndexOrg (after loading by index).
    void SetGlyphKeepIndex(TGlyphContainerLookups *aGlyph) { fGlyph = aGlyph; }
    QString GlyphName() const;

    void Reset();
    // Copies the index, the matrix and the direction; not the glyph, nor the flags.
    void Assign(const TCompositeMember &Source);
    // Assign, and the glyph.
    void AssignEx(const TCompositeMember &Source);
    bool Equals(const TCompositeMember &aOther) const;
    bool SameScale(const TCompositeMember &aOther) const;

    void Move(double aDiffX, double aDiffY);
    void TransMatrix(const TCM &aMatrix);
    // Moves and shears like TransMatrix but keeps the member's scale.
    void TransMatrixEx(const TCM &aMatrix);
    void RoundOffset();
    // Offsets always become whole units, whatever aDecimals says.
    void RoundOffsetEx(int aDecimals);

    bool Is2By2() const;
    bool IsScaled() const;
    bool ScaleOutOfBounds() const;
    bool OutOfBounds() const;
    bool IdentityMatrix() const;
    // The status bar text, numbers in the user's locale.
    QString Info() const;

    // Appends the member's outline at aBaseLayer as plain contours.
    void ConvertCompositeIndexToSimpleEx(TOutlineContours &aOutlineContours, const TBaseLayer *aBaseLayer) const;

    // The legacy member record of old outline streams (read only).
    void LoadFromStream(QIODevice &StreamData);
    // The element stream form (77 bytes): glyph index, matrix, direction.
    // The glyph index's word carries the TrueType flags in its high half
    // (StoredFlags), which older files leave zero and older readers drop.
    void LoadFromStreamEx(QIODevice &aStream);
    void SaveToStreamEx(QIODevice &aStream) const;
    // The universal form: the glyph by name, matrix, direction.
    void SaveToStreamUniversal(QIODevice &aStream) const;
};

// Guards every walk that descends through components into the glyphs they
// place. Glyph data can make a glyph place itself through a chain of
// components; past kMaxDepth levels the walk raises FontException instead of
// recursing without end.
class TComponentNesting {
public:
    static constexpr int kMaxDepth = 64;

    explicit TComponentNesting(const TCompositeMember &aMember);
    ~TComponentNesting() { --fDepth; }
    TComponentNesting(const TComponentNesting &) = delete;
    TComponentNesting &operator=(const TComponentNesting &) = delete;

private:
    static thread_local int fDepth;
};

// The members of one outline in element order; the list does not own them.
class TOutlineComponents : public QList<TCompositeMember *> {
public:
    TInterpolationIssues Compatible(const TOutlineComponents &aOutlineComponents) const;
    TInterpolationIssuesExtended CompatibleExtended(const TOutlineComponents &aOutlineComponents) const;
    void ResetUseMyMetrics();
};

} // namespace vt
