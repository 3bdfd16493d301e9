/*
 * Ties a TOpenTypeImporter to the thread that runs it: progress and abort questions travel from
 * the importer to the thread through two callbacks, and DoWork makes the whole import one call.
 */
#include "sfnt/io/FontLoadThread.h"

namespace vt {

TFontLoadThread::TFontLoadThread(QIODevice &aStream, TFixGlyphNames aFixGlyphNames, TFontContainer &aFontContainer)
    : TProgressThreadEx(QStringLiteral("FontLoadThread")),
      fStream(aStream),
      fOpenTypeImporter(std::make_unique<TOpenTypeImporter>(aFontContainer))
{
    fOpenTypeImporter->SetFixGlyphNames(aFixGlyphNames);
    // Both callbacks capture this; the importer is a member, so it cannot outlive the thread
    // object they point to.
    fOpenTypeImporter->SetOnCheckAbortEx([this](TObjectEx *aSender, bool &aAbort) { aAbort = CheckAbort(aSender); });
    fOpenTypeImporter->SetOnProgress([this](TObjectEx *, const QString &aActivity, int aPercentage, bool) {
        ReportProgress(aActivity, aPercentage, false);
    });
}

// The import runs on this thread's body, so the body ends before the
// importer goes.
TFontLoadThread::~TFontLoadThread()
{
    Terminate();
    WaitFor();
}

void TFontLoadThread::DoWork()
{
    fOpenTypeImporter->ImportFromStream(fStream, TImportContext::Normal);
}

} // namespace vt
