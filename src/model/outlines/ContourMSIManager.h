// Boolean outline operations: overlap removal (union), intersection and
// exclusion of a set of contours, and cutting contours with a line (the
// knife). A manager serves one operation: create it with the curve kind and
// time-out, call OverlapAdd or a cut operation once, take OutlineContours.
#pragma once

#include "model/outlines/ContourMSI.h"

#include <unordered_map>

namespace vt {

class TContourMSIManager {
public:
    TContourMSIManager(TBezierCurve aBezierCurve, std::uint64_t aTimeout);
    ~TContourMSIManager();

    // True when the operation completed; the result is then in OutlineContours.
    // False for an empty source or when the crossings could not be inserted
    // within their bound. Failures raise vt::Exception with "Operation failed"
    // texts ending in the error code. Only redundant points of aSource are removed.
    bool OverlapAdd(TOutlineContours &aSource, TMSIOperation aOperation);
    bool CutThroughContour(TContour &aSource, const TLineDouble &aCutLine);
    bool CutThroughContours(TOutlineContours &aSource, const TLineDouble &aCutLine);

    void CheckTimeout() const;
    std::uint64_t Timeout() const { return fTimeout; }

    TOutlineContours OutlineContours;

private:
    void buildElementaryContours(TContourMSIList &aContours, TContourMSIList &aResult);
    bool walkElementaryContour(TContourMSI *C, TContourMSI *O, TContourMSIList &P, bool aSkip, int aStart,
                               TContourMSI *Out);
    void finishResult();
    // PointLocationHalfWayAfterPoint of aContour against aOther; remembered
    // while the regions are built when both are input contours, which no
    // longer change then and are asked about the same crossings again and again.
    TPointLocation locationOf(const TContourMSI *aContour, const TContourMSI &aOther, int aIndex);

    std::uint64_t fTimeout;
    QElapsedTimer fStopwatch;
    TBezierCurve fBezierCurve;
    const TContourMSIList *fInputs = nullptr;
    std::unordered_map<std::uint64_t, TPointLocation> fLocations;
};

} // namespace vt
