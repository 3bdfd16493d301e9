// The user-to-design value maps of one variation axis: a piecewise-linear map
// from user values (fromCoordinate) to design-space values (toCoordinate), the
// design model behind an avar segment map. Kept sorted by fromCoordinate
// (FixOrder); the conversions assume that order and extrapolate beyond either
// end along the first or last segment.
#pragma once

#include <QIODevice>
#include <QList>

namespace vt {

struct TAxisValueMap {
    double fromCoordinate = 0; // user value
    double toCoordinate = 0;   // design-space value
    bool operator==(const TAxisValueMap &) const = default;
};

class TAxisValueMaps : public QList<TAxisValueMap> {
public:
    int Count() const { return int(size()); }
    void AddMap(double aFrom, double aTo) { append({aFrom, aTo}); }
    void Assign(const TAxisValueMaps &aSource) { *this = aSource; }

    // User to design space; fewer than two maps leave the value unchanged.
    double FromTo(double aValue) const;
    // Design space to user.
    double ToFrom(double aValue) const;

    // Ascending by from, ties by to.
    void FixOrder();
    // Drops a map equal (within 1e-7) to the one before it.
    void RemoveDuplicates();
    // Some map's to differs from its from (beyond 1e-4).
    bool NonLinear() const;
    // Sorted, without duplicates, and empty when every map is an identity.
    void Optimize();
    // Fewer than four maps hold no more than the identity pairs of the three
    // limits; such a list is dropped.
    void ClearIfTrivial();

    // A raw int32 count, then per map from and to as raw doubles.
    void LoadFromProjectStream(QIODevice &aStream);
    void SaveToProjectStream(QIODevice &aStream) const;
};

} // namespace vt
