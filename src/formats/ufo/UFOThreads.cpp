/*
 * Wraps UFO reading and writing in worker threads and registers them, along with the designspace
 * threads, under their source formats. Each thread's constructor wires progress callbacks to
 * itself, and DoWork then runs the import or export. The readers object in gReaders lets a single
 * glyph file be loaded into an existing outline. InitializeUFOUnit installs all of this, and
 * FinalizeUFOUnit takes it out again.
 */
#include "formats/ufo/UFOThreads.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "formats/artwork/ArtworkReaders.h"
#include "formats/ufo/DesignSpaceExporter.h"
#include "formats/ufo/DesignSpaceImporter.h"
#include "formats/ufo/UFOExporter.h"
#include "formats/ufo/UFOImporter.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"

namespace vt {

namespace {

// The artwork readers with glyph files read by the UFO reader.
class TUFOArtworkReaders final : public TArtworkReaders {
public:
    void ReadGlyphFile(const QString &aFileName, int aGlyphIndex, TOutlineElements &aElements) override
    {
        // The cast gives null both for elements without a container and for another kind of
        // container, so either one ends in the exception before an importer is made.
        TFontContainer *font = dynamic_cast<TFontContainer *>(aElements.GetFontContainer());
        if (!font)
            RaiseFontException(QStringLiteral("Vector data format not supported."));
        TUFOImporter importer(*font, QString());
        importer.ProcessSingleGlyph(aElements, aGlyphIndex, aFileName);
    }
};

TUFOArtworkReaders *gReaders = nullptr;

} // namespace

TUFOImporterThread::TUFOImporterThread(TFontContainer &aFontContainer, const QString &aFolder)
    : TSourceImportThread(QStringLiteral("TUFOImporterThread")), fFontContainer(aFontContainer), fFolder(aFolder),
      fImporter(std::make_unique<TUFOImporter>(aFontContainer, aFolder))
{
    fFontContainer.SetOnProgress([this](TFontContainer *, const QString &aActivity, int aPercentage, bool aForce) {
        ReportProgress(aActivity, aPercentage, aForce);
    });
    // The importer polls this callback, so an abort of the thread ends the import early without an
    // error.
    fImporter->SetOnCheckAbort([this] { return CheckAbort(); });
}

TUFOImporterThread::~TUFOImporterThread()
{
    // The importer goes first because its abort callback captures this thread. The container is
    // only referenced and outlives the thread, so its progress callback, which captures this too,
    // must be cleared.
    fImporter.reset();
    fFontContainer.SetOnProgress(nullptr);
}

void TUFOImporterThread::DoWork()
{
    fImporter->Import(false, false);
    fFontWasCFF = fImporter->FontWasCFF();
    // The results are copied into the thread before the importer is destroyed with it. If Import
    // throws, neither line runs.
    fWarnings = fImporter->Warnings();
}

// Only the master's name is kept, so DoWork does not need the layer pointer.
TUFOExportThread::TUFOExportThread(TFontContainer &aFontContainer, const TBaseLayer *aLayer, const QString &aFolder)
    : TProgressThreadEx(QStringLiteral("TUFOExportThread")), fFontContainer(aFontContainer),
      fMasterName(aLayer ? aLayer->Name() : aFontContainer.FontMasters().DefaultMaster()->Name()), fFolder(aFolder),
      fUFOExporter(std::make_unique<TUFOExporter>())
{
    fUFOExporter->SetOnProgress([this](const QString &aText, int aPosition) { ReportProgress(aText, aPosition); });
}

// Defined here because the header only forward-declares TUFOExporter, and unique_ptr needs the
// full type to delete it.
TUFOExportThread::~TUFOExportThread() = default;

void TUFOExportThread::DoWork()
{
    fUFOExporter->ExportToFolder(fFontContainer, fMasterName, fFolder);
}

void TUFOExportThread::Abort()
{
    TProgressThreadEx::Abort();
    // The exporter gets its own call because no abort check is installed on it, unlike on the
    // importer.
    fUFOExporter->Abort();
}

void InitializeUFOUnit()
{
    RegisterSourceExporter(TSourceFormat::sfUFO, [](TFontContainer &aFont, const TBaseLayer *aLayer,
                                                    const TCustomIniFile &, const QString &aFolder) {
        return std::make_unique<TUFOExportThread>(aFont, aLayer, aFolder);
    });
    RegisterSourceExporter(TSourceFormat::sfDesignspace, [](TFontContainer &aFont, const TBaseLayer *,
                                                            const TCustomIniFile &, const QString &aFile) {
        return std::make_unique<TDesignspaceExportThread>(aFont, aFile);
    });
    RegisterSourceImporter(TSourceFormat::sfDesignspace, [](TFontContainer &aFont, const QString &aPath) {
        return std::make_unique<TDesignSpaceImporterThread>(aFont, aPath);
    });
    RegisterSourceImporter(TSourceFormat::sfUFO, [](TFontContainer &aFont, const QString &aPath) {
        return std::make_unique<TUFOImporterThread>(aFont, aPath);
    });
    // A repeated call reuses the object already installed.
    if (!gReaders)
        gReaders = new TUFOArtworkReaders;
    InstallOutlineArtworkReaders(gReaders);
}

void FinalizeUFOUnit()
{
    RegisterSourceImporter(TSourceFormat::sfUFO, nullptr);
    RegisterSourceImporter(TSourceFormat::sfDesignspace, nullptr);
    RegisterSourceExporter(TSourceFormat::sfUFO, nullptr);
    RegisterSourceExporter(TSourceFormat::sfDesignspace, nullptr);
    // Uninstalled before the delete, so the installed pointer never refers to a destroyed object.
    InstallOutlineArtworkReaders(nullptr);
    delete gReaders;
    gReaders = nullptr;
}

} // namespace vt
