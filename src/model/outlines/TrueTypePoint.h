// The points of glyph outlines: a coordinate in font units, an on-curve flag
// and the working flags that editing and repair operations set while they run.
// The flags never reach a stream.
#pragma once

#include "framework/utils.slotpool.h"
#include "model/vocabulary/FontDataTypes.h"

#include <cstddef>
#include <cstdint>

class QIODevice;

namespace vt::fdt {
class TStreamReader;
class TStreamWriter;
} // namespace vt::fdt

namespace vt {

enum TTrueTypePointFlag : std::uint8_t {
    ttpfOriginal = 0,
    ttpfPrevIsOff = 1,
    ttpfNextIsOff = 2,
    ttpfMarkForDeletion = 3,
    ttpfProcessed = 4,
    ttpfVirtual = 5,
    ttpfExtendCorners = 6,
    ttpfCornerStart = 7,
    ttpfCornerEnd = 8,
    ttpIsSmooth = 9,
    ttpfSelected = 10,
    ttpfG1 = 11,
    ttpfC1 = 12,
    ttpfC1BS = 13,
    ttpfG1BS = 14,
    ttpfAlign = 15,
    ttpfCustom = 16,
};

// A set of TTrueTypePointFlag in four bytes: bit n is the flag with ordinal n.
using TTrueTypePointFlags = TEnumSet<TTrueTypePointFlag, quint32>;

// The flags that make a point part of a move; the undo record of moved points
// stores exactly the points that carry one of them.
inline constexpr TTrueTypePointFlags ttpfMoveAffected{ttpfSelected, ttpfG1, ttpfC1, ttpfC1BS, ttpfG1BS, ttpfAlign};

class TAbstractPoint {
public:
    TCoordinatePoint Coordinate{};
    bool OnCurve = false;
};

class TTrueTypePoint : public TAbstractPoint {
public:
    TTrueTypePointFlags Flags;

    TTrueTypePoint() = default;
    TTrueTypePoint(const TCoordinatePoint &aCoordinate, bool aOnCurve, TTrueTypePointFlags aFlags = {})
    {
        Coordinate = aCoordinate;
        OnCurve = aOnCurve;
        Flags = aFlags;
    }

    void Assign(const TTrueTypePoint &aPoint)
    {
        Coordinate = aPoint.Coordinate;
        OnCurve = aPoint.OnCurve;
        Flags = aPoint.Flags;
    }
    // Same on-curve state and coordinates within 1e-7; the flags are not compared.
    bool IsEqual(const TTrueTypePoint &aPoint) const
    {
        return OnCurve == aPoint.OnCurve && Coordinate.IsEqual(aPoint.Coordinate);
    }

    bool IsVirtual() const { return Flags.Contains(ttpfVirtual); }
    void MarkVirtual() { Flags.Include(ttpfVirtual); }
    void MarkReal() { Flags.Exclude(ttpfVirtual); }
    void MarkForDeletion() { Flags.Include(ttpfMarkForDeletion); }
    void MarkProcessed() { Flags.Include(ttpfProcessed); }

    // A component transform given by its six numbers; CompIs2By2 does not
    // change the result.
    void Transform(double CompOffsetX, double CompOffsetY, double Compxscale, double Compyscale, double Compscale01,
                   double Compscale10, bool CompIs2By2);
    void TransMatrix(const TCM &aTransformationMatrix);

    // The point record of the project stream (18 bytes) and of the undo stream (17 bytes).
    // The project records are many: they go through the contour's field
    // reader and writer rather than a device call per field.
    void SaveToProjectStream(fdt::TStreamWriter &aOut) const;
    void LoadFromProjectStream(fdt::TStreamReader &aIn);
    void SaveToStream(QIODevice &StreamData) const;
    void LoadFromStream(QIODevice &StreamData);

    // Points are made and freed by the hundred thousand when a font opens or
    // closes; they come from a shared pool of fixed-size slots instead of one
    // heap request each. Objects of a larger derived class use the heap.
    VT_SLOT_POOLED(TTrueTypePoint)
};

} // namespace vt
