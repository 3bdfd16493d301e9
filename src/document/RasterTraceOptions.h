// TRasterTraceOptions: how a raster image is traced into contours — the
// options the "Import Raster Image" dialog shows, seeded from and kept in
// the application settings (ImportImage...).
#pragma once

#include "document/AppSettings.h"

namespace vt {

struct TRasterTraceOptions {
    int Resize = 100;
    int Erode = 0;
    int Threshold = 128;
    int SmoothFilter = 0;
    int ImportMode = 0;
    bool InvertBitmap = false;
    double Multiplier = 1;
    int GlyphPositionX = 0;
    int GlyphPositionY = 0;
    int BitmapPositionOrigin = 0;
    int BitmapPositionType = 0;

    static TRasterTraceOptions FromSettings(const TAppSettings &aSettings);
};

} // namespace vt
