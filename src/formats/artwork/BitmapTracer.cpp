/*
 * Turns a picture into contours in one call. The working tracer is local to Trace, so one run
 * leaves nothing behind for the next. With a user interface RunProgress drives the run and its
 * status decides success; without one the run stays on the calling thread and Aborted decides. The
 * installed object lives from InitializeBitmapTracerUnit to FinalizeBitmapTracerUnit.
 */
#include "formats/artwork/BitmapTracer.h"

#include "document/DocumentUI.h"
#include "document/controller/ControllerTexts.h"
#include "formats/artwork/BitmapToContours.h"
#include "framework/localization/LanguageManager.h"

namespace vt {

namespace {

TBitmapContoursTracer *gTracer = nullptr;

} // namespace

void ConfigureBitmapToContours(TBitmapToContours &aTracer, const TRasterTraceOptions &aOptions)
{
    aTracer.SetResize(aOptions.Resize / 100.0);
    aTracer.SetErode(aOptions.Erode);
    // Keeps the low eight bits, so 256 becomes 0 and not 255.
    aTracer.SetThreshold(quint8(aOptions.Threshold & 0xFF));
    aTracer.SetSmoothFilter(aOptions.SmoothFilter);
    aTracer.SetPixelTrace(aOptions.ImportMode == 1);
    aTracer.SetInvertBitmap(aOptions.InvertBitmap);
    aTracer.SetMultiplier(aOptions.Multiplier);
    aTracer.SetGlyphPosition(QPoint(aOptions.GlyphPositionX, aOptions.GlyphPositionY));
    aTracer.SetBitmapPositionOrigin(TBitmapPositionOrigin(aOptions.BitmapPositionOrigin));
    aTracer.SetBitmapPositionType(TBitmapPositionType(aOptions.BitmapPositionType));
}

bool TBitmapContoursTracer::Trace(const QImage &aImage, const TRasterTraceOptions &aOptions, TDocumentUI *aUI,
                                  TOutlineContours &aContours)
{
    TBitmapToContours tracer;
    ConfigureBitmapToContours(tracer, aOptions);
    tracer.ConversionBitmapOrg() = aImage;
    bool succeeded;
    if (aUI) {
        TActionStatus status;
        aUI->RunProgress(tracer, SnippetText(SGenerateContours), false, status);
        succeeded = status.Succeeded();
    } else {
        tracer.ExecuteWithoutMultiThreadingEx();
        succeeded = !tracer.Aborted();
    }
    // An aborted run leaves aContours as the caller passed it.
    if (succeeded)
        aContours.AddContours(tracer.Contours());
    return succeeded;
}

void InitializeBitmapTracerUnit()
{
    if (!gTracer)
        gTracer = new TBitmapContoursTracer;
    InstallBitmapTracer(gTracer);
}

void FinalizeBitmapTracerUnit()
{
    // Uninstalled before the delete, so that the installed pointer never refers to a destroyed
    // tracer.
    InstallBitmapTracer(nullptr);
    delete gTracer;
    gTracer = nullptr;
}

} // namespace vt
