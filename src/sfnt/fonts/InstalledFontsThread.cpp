/*
 * Works through the installed font files on a worker thread and hands the results over through
 * Synchronize. DoWork takes the names from the lister, reports them once, then reads file after
 * file into fFontFileItems, which flush passes on and empties. Termination is checked between
 * files and before each report, so a stopped scan ends without handing over its last batch.
 */
#include "sfnt/fonts/InstalledFontsThread.h"

namespace vt {

namespace {

constexpr qint64 kBatchInterval = 250; // ms: results reach the list about four times a second

} // namespace

TInstalledFontsThread::TInstalledFontsThread(TFontFileLister aLister, TFontFilesRetrievedEvent aOnFontFilesRetrieved,
                                             TFontProcessedEvent aOnFontProcessed)
    : TProgressThreadEx(QStringLiteral("InstalledFontsThread")),
      fLister(std::move(aLister)),
      fOnFontProcessed(std::move(aOnFontProcessed)),
      fOnFontFilesRetrieved(std::move(aOnFontFilesRetrieved))
{
}

TInstalledFontsThread::~TInstalledFontsThread()
{
    Terminate();
    WaitFor();
}

void TInstalledFontsThread::DoWork()
{
    fFileNames.ReadAll(fLister);
    if (!Terminated() && fOnFontFilesRetrieved)
        Synchronize(QStringLiteral("DoFontFilesRetrieved"), [this] { fOnFontFilesRetrieved(this, fFileNames); });
    fSinceFlush.start();
    for (int i = 0; i < fFileNames.Count() && !Terminated(); ++i) {
        auto item = std::make_unique<TRegistryFontFileItem>(fFileNames.Strings(i));
        try {
            item->ProcessFiles();
        } catch (const std::exception &) {
            continue; // one unreadable file does not end the scan
        }
        // Reached only when ProcessFiles did not throw, so a batch holds no half-read item.
        fFontFileItems.push_back(std::move(item));
        flush(false);
    }
    flush(true);
}

void TInstalledFontsThread::flush(bool aForce)
{
    // At exactly 250 ms the batch still waits; at 251 ms it goes.
    if (!aForce && fSinceFlush.elapsed() <= kBatchInterval)
        return;
    if (!TThreadEx::Terminated() && fOnFontProcessed)
        Synchronize(QStringLiteral("DoFontProcessed"), [this] { fOnFontProcessed(this, fFontFileItems); });
    fFontFileItems.clear();
    fSinceFlush.restart();
}

} // namespace vt
