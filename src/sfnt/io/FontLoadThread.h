// TFontLoadThread: opens a font in the background. Its work is one import
// (context Normal) of the stream into the document's new font container; the
// importer reports progress to the thread and asks it whether to stop, and
// stays readable after the thread ends so the opener can seed the export
// settings from what was loaded.
#pragma once

#include "framework/threading.progressthread.h"
#include "sfnt/io/OpenTypeImporter.h"

#include <memory>

class QIODevice;

namespace vt {

class TFontContainer;

class TFontLoadThread : public TProgressThreadEx {
public:
    // aStream is not owned and must outlive the thread.
    TFontLoadThread(QIODevice &aStream, TFixGlyphNames aFixGlyphNames, TFontContainer &aFontContainer);
    ~TFontLoadThread() override;

    void DoWork() override;
    TOpenTypeImporter &OpenTypeImporter() const { return *fOpenTypeImporter; }

private:
    QIODevice &fStream;
    std::unique_ptr<TOpenTypeImporter> fOpenTypeImporter;
};

} // namespace vt
