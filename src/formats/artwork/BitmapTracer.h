// The bitmap tracer the document's picture imports use: TBitmapToContours
// configured from the tracing options, run under the document's progress
// dialog. InitializeBitmapTracerUnit installs it for the program and the
// developer tool.
#pragma once

#include "document/OutlineArtwork.h"

namespace vt {

class TBitmapToContours;

class TBitmapContoursTracer final : public TBitmapTracer {
public:
    bool Trace(const QImage &aImage, const TRasterTraceOptions &aOptions, TDocumentUI *aUI,
               TOutlineContours &aContours) override;
};

// The options' settings on a tracer; Resize counts in percent.
void ConfigureBitmapToContours(TBitmapToContours &aTracer, const TRasterTraceOptions &aOptions);

void InitializeBitmapTracerUnit();
void FinalizeBitmapTracerUnit();

} // namespace vt
