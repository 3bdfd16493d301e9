// TOpenTypeExporter: writes one font document as font files: TrueType or
// OpenType files for the desktop, WOFF 1.0 and WOFF 2.0 files for the web,
// one static font or one file per master or named instance, into a given
// file, a folder or a stream. The document is never changed: each file is
// built from a fresh working copy (TExportPreparation) whose tables are
// assembled in memory (TExportTableAssembly), then written beside the target
// as a temporary file, optionally run through the auto-hinter, turned into
// WOFF for the web and moved onto the target with one rename. Existing
// targets are moved aside, overwritten, skipped or avoided as the options
// say.
//
// Progress goes to OnProgress; Abort (from any thread) makes the next check
// raise ETTFExportAborted, after a running auto-hinter is stopped. Files
// already written stay; the target being written and every temporary file
// go. A failed auto-hinter run is no error: the unhinted font is written and
// DidHintingFail tells the caller.
// A variable font is written whole (its axes' ranges), or once per
// variable-font definition of the document; it always has TrueType outlines.
// CFF outlines are refused by the table assembly.
#pragma once

#include "framework/Exception.h"
#include "framework/utils.exceptions.h"
#include "model/vocabulary/FontDataTypes.tags.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "sfnt/io/ExportStepEvents.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QIODevice;

namespace vt {

VT_DECLARE_EXCEPTION(ETTFExportAborted, Exception);

class TAbstractTTFExportOptions;
class TBaseLayer;
class TBaseLayerInstance;
class TExportPreparation;
class TFontContainer;
class TFontMaster;
class TFontTable;
class TFontTables;
class TOpenTypeExporter;
class TVarInstance;
class TVarInstances;
class TVFVariableFont;
class TVFVariableFonts;

// Progress of an export: sender, activity, percentage of the whole call,
// forced (false only for the per-glyph overlap reports).
using TOnExporterProgress =
    std::function<void(TOpenTypeExporter *aSender, const QString &aActivity, int aPercentage, bool aForced)>;

// The base of an exported file's name: family + "-" + style with blanks and
// hyphens removed, "Font" for an empty family, "Regular" for an empty style,
// made a valid file name ("My Sans", "Semi Bold", ".ttf": "MySans-SemiBold.ttf").
QString ExportFileName(const QString &aFamily, const QString &aStyle, const QString &aExtension);

class TUnnamedFile;

class TOpenTypeExporter : public TObjectEx {
public:
    // aFontContainer: the document, only read. aLayer: the master or location
    // a static export takes (nil: the default master). aOptions: read, and
    // adjusted by each call (ExportVar, ExportAsCFF).
    TOpenTypeExporter(TFontContainer &aFontContainer, const TBaseLayer *aLayer, TAbstractTTFExportOptions &aOptions);
    ~TOpenTypeExporter() override;

    // One font to aFileName; web output goes to aFileName's name with the
    // WOFF extensions.
    void ExportToFile(const QString &aFileName);
    // One or more fonts into aFolder, named by the export file name rule.
    void ExportToFolder(const QString &aFolder);
    // One desktop font into aStream: no hinting, no WOFF, no file.
    void ExportToStream(QIODevice &aStream);

    // Safe from any thread.
    void Abort();
    bool Aborted() const { return fAborted; }
    // The options asked for auto-hinting and the hinter failed.
    bool DidHintingFail() const;
    quint32 HintExitCode() const { return fHintExitCode; }
    const QString &HintErrorMsg() const { return fHintMessage; }

    void SetOnProgress(TOnExporterProgress aEvent) { fOnProgress = std::move(aEvent); }

    // The working copy and the tables of the last font built.
    TFontContainer &FontContainer() const { return *fFontContainer; }
    TFontTables &FontTables() const { return *fFontTables; }
    // The table of that tag in the last font built, or nil.
    TFontTable *FontTableByTag(const TTag &aTag) const;
    TFontTable *FontTableCOLR() const { return FontTableByTag(TTag("COLR")); }
    TFontTable *FontTableSVG() const { return FontTableByTag(TTag("SVG ")); }
    // The distinct feature tags of the last font's GSUB and GPOS, by tag.
    const TOpenTypeFeatureTagRecList &FeatureTags() const { return fFeatureTags; }
    // The files the last call wrote, in order.
    const QStringList &WrittenFiles() const { return fWrittenFiles; }

private:
    // Entry steps.
    void adjustOptions();
    void prepareStatic();
    void prepareMaster(const TFontMaster &aMaster);
    void prepareInstance(const TVarInstance &aInstance);
    void prepareVariable(const TVFVariableFont *aDefinition);
    void collectVariableFonts();
    const TVFVariableFont *firstVariableFont() const;
    void prepareWorkingCopy();
    void prepareFont();
    QString familyForFileName() const;
    QString styleForFileName() const;
    QString targetInFolder(const QString &aFolder) const;

    // Writing (OpenTypeExporter.files.cpp).
    // What the existing-file rule makes of a target, decided before the
    // font is built: nothing is renamed before the new font is complete.
    enum TTargetPlan { tpSkip, tpWrite, tpWriteKeepingExisting };
    void writeTarget(const QString &aPath);
    void writeWebTarget(const QString &aPath);
    // May change aPath (a free name).
    TTargetPlan planTarget(QString &aPath) const;
    // Puts the complete file in place, the former font kept under a free
    // name first when the plan says so.
    void publish(TUnnamedFile &aFile, TTargetPlan aPlan);
    QByteArray buildFont();
    // The desktop font, hinted when asked; aBeside: where its temporary files go.
    QByteArray desktopFont(const QString &aBeside);
    bool autoHint(const QString &aInput, const QString &aOutput);
    bool countsAsSymbolFont() const;

    // Progress and abort checks.
    void report(const QString &aActivity, int aPercentage, bool aForced = true);
    void checkAbort(const char *aWhere = "");

    TFontContainer &fFontContainerOrg;
    std::unique_ptr<TFontContainer> fFontContainer;
    TAbstractTTFExportOptions &fOptions;
    std::unique_ptr<TBaseLayerInstance> fLayerInstanceSrc;
    TFontMaster *fMasterDst = nullptr;
    std::atomic<bool> fAborted{false};
    quint32 fHintExitCode = 0;
    QString fHintMessage;
    std::unique_ptr<TFontTables> fFontTables;
    TOnExporterProgress fOnProgress;
    QString fLastActivity;
    TOpenTypeFeatureTagRecList fFeatureTags;
    int fNumberOfExports = 1;
    int fCurrentExport = 0;
    std::unique_ptr<TVarInstances> fVarInstances;
    // The document's variable-font definitions, or the one built for its
    // discrete axes.
    std::unique_ptr<TVFVariableFonts> fVariableFonts;
    TExportStepEvents fEvents;
    std::unique_ptr<TExportPreparation> fPreparation;
    QStringList fWrittenFiles;
};

} // namespace vt
