// How the contours of a glyph lie relative to each other: which lies inside
// which, and which cross while one runs as a hole and the other as an outer
// contour.
#pragma once

#include "model/outlines/Contour.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vt {

class TOutlineContours;
class TContourSelection;

enum TContourMatch : std::uint8_t { cmInside = 0, cmThroughDir = 1, cmThroughMaybe = 2, cmThroughFine = 3 };

class TContourPair {
public:
    TContourPair(TContour *aContour1, TContour *aContour2, TContourMatch aContourMatch)
        : fContour1(aContour1), fContour2(aContour2), fContourMatch(aContourMatch)
    {
    }
    void MarkForRemoval() { fMarkedForRemoval = true; }

    TContour *fContour1; // not owned
    TContour *fContour2; // not owned
    TContourMatch fContourMatch;
    bool fMarkedForRemoval = false;
};

struct TContourPairCount {
    int CountSure = 0;
    int CountMaybe = 0;
};

class TContourPairs {
public:
    void AddPair(TContour *aContour1, TContour *aContour2, TContourMatch aContourMatch);
    TContourPairCount CountAsContour1(const TContour *aContour) const;
    bool SecondContains(const TContour *aContour) const;
    void MarkForRemovalFirstContains(const TContour *aContour);
    void RemoveMarked();
    void FixCertains();

    int Count() const { return int(fItems.size()); }
    const TContourPair &Items(int aIndex) const { return *fItems.at(std::size_t(aIndex)); }

private:
    std::vector<std::unique_ptr<TContourPair>> fItems;
};

// A contour runs as a hole when its cached direction (brought up to date by
// the caller) is the opposite of the outer direction of its curve kind.
bool RunsAsHole(const TContour &aContour);

void BuildContourPairs(const TOutlineContours &aContours, TContourPairs &aPairs, TContourSelection *aSelection);

} // namespace vt
