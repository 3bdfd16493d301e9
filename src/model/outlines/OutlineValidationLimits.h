// The program-wide settings of outline validation: the size limits above
// which validation is not offered, and the parameters of the off-curve
// extreme and redundant-point checks. The application copies them from its
// settings whenever the settings are applied; the values here are the
// settings' defaults. Read and written on the main thread only.
#pragma once

namespace vt {

inline int ValidationMaxNumberOfPoints = 1000;
inline int ValidationMaxNumberOfContours = 100;
inline int ValidationMaxNumberOfCompositeGlyphMembers = 25;
inline bool LocalExtremeCoordinatesDetection = true;
inline bool DiagonalRedundantOnCurvePointsDetection = false;
inline bool DiagonalRedundantOffCurvePointsDetection = false;
inline double MaximumRedundantOnCurvePointsDistance = 0.8;
inline double MaximumRedundantOffCurvePointsDistance = 0.2;

} // namespace vt
