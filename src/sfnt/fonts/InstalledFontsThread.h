// TInstalledFontsThread: the background scan of the installed fonts. It
// lists the installed font files, reads each file's fonts and hands them to
// the main thread in batches: whenever more than 250 ms have passed since the
// last batch, and once more at the end.
#pragma once

#include "framework/threading.progressthread.h"
#include "sfnt/fonts/ActiveFontFiles.h"
#include "sfnt/fonts/RegistryFontFileItem.h"

#include <QElapsedTimer>

#include <functional>

namespace vt {

class TInstalledFontsThread;

// Called on the main thread; the batch is emptied after the call.
using TFontProcessedEvent = std::function<void(TInstalledFontsThread *aSender, TRegistryFontFileItems &aBatch)>;
using TFontFilesRetrievedEvent = std::function<void(TInstalledFontsThread *aSender, const TActiveFontFiles &aFiles)>;

class TInstalledFontsThread : public TProgressThreadEx {
public:
    TInstalledFontsThread(TFontFileLister aLister, TFontFilesRetrievedEvent aOnFontFilesRetrieved,
                          TFontProcessedEvent aOnFontProcessed);
    // The scan uses this object's fields: it is stopped and waited for before
    // they go away.
    ~TInstalledFontsThread() override;

    void DoWork() override;

private:
    void flush(bool aForce);

    TFontFileLister fLister;
    TRegistryFontFileItems fFontFileItems;
    TActiveFontFiles fFileNames;
    TFontProcessedEvent fOnFontProcessed;
    TFontFilesRetrievedEvent fOnFontFilesRetrieved;
    QElapsedTimer fSinceFlush;
};

} // namespace vt
