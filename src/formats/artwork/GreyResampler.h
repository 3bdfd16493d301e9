// The grey levels (luminance over white) of a picture resized for tracing,
// made one output line at a time: shrinking averages the source pixels each
// output pixel covers, enlarging interpolates between the nearest two in
// each direction. Only a band of the source in 32 bits and the few resized
// source lines an output line needs are held, never a resized or converted
// copy of the whole picture, so a picture of hundreds of megapixels is
// resized within little more than its output.
#pragma once

#include <QImage>
#include <QtGlobal>
#include <functional>

namespace vt {

// Calls aLine for each output line 0 ... aHeight - 1 in turn with its
// aWidth grey levels. A null or empty source calls nothing.
void ResampleGreyLevels(const QImage &aSource, int aWidth, int aHeight,
                        const std::function<void(int aY, const quint8 *aGreys)> &aLine);

} // namespace vt
