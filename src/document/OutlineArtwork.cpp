#include "document/OutlineArtwork.h"

namespace vt {

namespace {

TOutlineArtworkReaders *gReaders = nullptr;
TBitmapTracer *gTracer = nullptr;

} // namespace

TOutlineArtworkReaders::~TOutlineArtworkReaders() = default;
TBitmapTracer::~TBitmapTracer() = default;

void InstallOutlineArtworkReaders(TOutlineArtworkReaders *aReaders)
{
    gReaders = aReaders;
}

void InstallBitmapTracer(TBitmapTracer *aTracer)
{
    gTracer = aTracer;
}

TOutlineArtworkReaders *OutlineArtworkReaders()
{
    return gReaders;
}

TBitmapTracer *BitmapTracer()
{
    return gTracer;
}

TRasterTraceOptions TRasterTraceOptions::FromSettings(const TAppSettings &aSettings)
{
    TRasterTraceOptions options;
    options.Resize = aSettings.ImportImageResize;
    options.Erode = aSettings.ImportImageErode;
    options.Threshold = aSettings.ImportImageThreshold;
    options.SmoothFilter = aSettings.ImportImageSmoothFilter;
    options.ImportMode = aSettings.ImportImageImportMode;
    options.InvertBitmap = aSettings.ImportImageInvertBitmap;
    options.Multiplier = aSettings.ImportImageMultiplier;
    options.GlyphPositionX = aSettings.ImportImageGlyphPositionX;
    options.GlyphPositionY = aSettings.ImportImageGlyphPositionY;
    options.BitmapPositionOrigin = aSettings.ImportImageBitmapPositionOrigin;
    options.BitmapPositionType = aSettings.ImportImageBitmapPositionType;
    return options;
}

} // namespace vt
