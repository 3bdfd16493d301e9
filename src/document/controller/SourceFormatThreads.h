// The workers that read and write font sources (UFO folders, designspace
// documents, Glyphs files and packages) live with the source formats above
// the document. They register their makers here; the controller asks for a
// worker by format, and a format without a registered maker fails with a
// FontException naming the format.
#pragma once

#include "document/TrueTypeFontManager.h"
#include "framework/threading.progressthread.h"

#include <functional>
#include <memory>

namespace vt {

class TBaseLayer;
class TCustomIniFile;
class TFontContainer;

enum class TSourceFormat : quint8 { sfUFO, sfDesignspace, sfGlyphs };

// "UFO", "designspace", "Glyphs".
QString SourceFormatName(TSourceFormat aFormat);

// An import worker that fills the container it was made for.
class TSourceImportThread : public TProgressThreadEx {
public:
    using TProgressThreadEx::TProgressThreadEx;
    // Set by a UFO import that read cubic outlines.
    bool fFontWasCFF = false;
    // What the import went on despite (a feature file that did not compile,
    // glyphs left empty): shown once the import succeeded, one message each.
    QStringList fWarnings;
    // The Glyphs compiler's source, form and message callback.
    QString fSource;
    bool fAsPackage = false;
    std::function<void(TCompilerMessageLevel, const QString &, int, int)> fOnMessage;
};

// aPath: the UFO folder or the designspace file; the Glyphs worker takes its
// source through fSource.
using TSourceImportMaker = std::function<std::unique_ptr<TSourceImportThread>(TFontContainer &, const QString &aPath)>;
// aLayer: the master to write (UFO), nil for the others; aTarget: folder or file.
using TSourceExportMaker = std::function<std::unique_ptr<TProgressThreadEx>(
    TFontContainer &, const TBaseLayer *aLayer, const TCustomIniFile &aExportSettings, const QString &aTarget)>;

// An empty maker removes the registration.
void RegisterSourceImporter(TSourceFormat aFormat, TSourceImportMaker aMaker);
void RegisterSourceExporter(TSourceFormat aFormat, TSourceExportMaker aMaker);
std::unique_ptr<TSourceImportThread> CreateSourceImporter(TSourceFormat aFormat, TFontContainer &aFont,
                                                          const QString &aPath);
std::unique_ptr<TProgressThreadEx> CreateSourceExporter(TSourceFormat aFormat, TFontContainer &aFont,
                                                        const TBaseLayer *aLayer,
                                                        const TCustomIniFile &aExportSettings, const QString &aTarget);

} // namespace vt
