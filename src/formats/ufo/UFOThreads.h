// The UFO import worker the document controller runs under the progress
// dialog, and the unit that installs it, with the GLIF reader of the outline
// import, for the program and the developer tool.
#pragma once

#include "document/controller/SourceFormatThreads.h"

#include <memory>

namespace vt {

class TUFOExporter;
class TUFOImporter;

class TUFOImporterThread final : public TSourceImportThread {
public:
    TUFOImporterThread(TFontContainer &aFontContainer, const QString &aFolder);
    ~TUFOImporterThread() override;
    void DoWork() override;

private:
    TFontContainer &fFontContainer;
    QString fFolder;
    std::unique_ptr<TUFOImporter> fImporter;
};

// Writes the master of the layer (the default master when nil) as a UFO.
class TUFOExportThread final : public TProgressThreadEx {
public:
    TUFOExportThread(TFontContainer &aFontContainer, const TBaseLayer *aLayer, const QString &aFolder);
    ~TUFOExportThread() override;
    void DoWork() override;
    void Abort() override;

private:
    TFontContainer &fFontContainer;
    QString fMasterName;
    QString fFolder;
    std::unique_ptr<TUFOExporter> fUFOExporter;
};

void InitializeUFOUnit();
void FinalizeUFOUnit();

} // namespace vt
