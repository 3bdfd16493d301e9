// Boolean outline operations: overlap removal (union), intersection and
// exclusion of a set of contours, and cutting contours with a line (the
// knife). A manager serves one operation: create it with the curve kind and
// time-out, call OverlapAdd or a cut operation once, take OutlineContours.
#pragma once

#include "model/outlines/ContourMSI.h"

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
    void traceBoundaries(TContourMSIList &L, TMSIOperation aOperation, TContourMSIList &aResult);
    void finishResult();

    std::uint64_t fTimeout;
    QElapsedTimer fStopwatch;
    TBezierCurve fBezierCurve;
};

} // namespace vt
