// The exporter's entry points, its variants (which master of a fresh working
// copy becomes the exported default), file naming and progress. Writing the
// files lives in OpenTypeExporter.files.cpp.
#include "sfnt/io/OpenTypeExporter.h"

#include "document/FontContainer.h"
#include "framework/Format.h"
#include "framework/System.h"
#include "model/variations/VariableFonts.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "sfnt/FontTables.h"
#include "sfnt/io/ExportOptions.h"
#include "sfnt/io/ExportPreparation.h"

#include <QFileInfo>
#include <QIODevice>

namespace vt {

namespace {

// Leaves the hyphen that ExportFileName puts between family and style as the only one the names
// bring about: "Semi-Bold Italic" becomes "SemiBoldItalic".
QString WithoutBlanksAndHyphens(const QString &aText)
{
    QString result = aText;
    result.remove(QLatin1Char('-')).remove(QLatin1Char(' '));
    return result.trimmed();
}

QString WithDelimiter(const QString &aFolder)
{
    return aFolder.endsWith(QLatin1Char('/')) ? aFolder : aFolder + QLatin1Char('/');
}

// A definition's file: its file name without extension, else its name, else "Font".
QString VariableFontFileName(const TVFVariableFont &aDefinition)
{
    // Only the last extension is cut, so "My.Sans.ttf" gives "My.Sans"; the caller appends the
    // extension of the export format.
    QString name = QFileInfo(aDefinition.FileName().trimmed()).completeBaseName();
    if (name.isEmpty())
        name = aDefinition.Name().trimmed();
    return name.isEmpty() ? QStringLiteral("Font") : name;
}

} // namespace

// "My Sans" and "Semi-Bold" with ".ttf" give "MySans-SemiBold.ttf"; two empty names give
// "Font-Regular.ttf". The fallbacks are tested after the stripping, so a name made only of blanks
// or hyphens counts as empty too.
QString ExportFileName(const QString &aFamily, const QString &aStyle, const QString &aExtension)
{
    QString family = WithoutBlanksAndHyphens(aFamily);
    QString style = WithoutBlanksAndHyphens(aStyle);
    if (family.isEmpty())
        family = QStringLiteral("Font");
    if (style.isEmpty())
        style = QStringLiteral("Regular");
    return TSystemUtils::GetValidFileName(family + QLatin1Char('-') + style + aExtension);
}

// Two containers are kept apart here: fFontContainerOrg is the document's font, which the variants
// are read from, and fFontContainer starts empty and is refilled as the working copy for each font
// written. The event callbacks are set before the preparation receives fEvents.
TOpenTypeExporter::TOpenTypeExporter(TFontContainer &aFontContainer, const TBaseLayer *aLayer,
                                     TAbstractTTFExportOptions &aOptions)
    : fFontContainerOrg(aFontContainer), fFontContainer(std::make_unique<TFontContainer>()), fOptions(aOptions),
      fLayerInstanceSrc(std::make_unique<TBaseLayerInstance>()), fFontTables(std::make_unique<TFontTables>()),
      fVarInstances(std::make_unique<TVarInstances>(aFontContainer.VariationAxes())),
      fVariableFonts(std::make_unique<TVFVariableFonts>())
{
    const TBaseLayer *layer = aLayer ? aLayer : aFontContainer.FontMasters().DefaultMaster();
    // The holder copies an interpolated location and only refers to a master;
    // neither is changed through it.
    fLayerInstanceSrc->SetLayer(const_cast<TBaseLayer *>(layer));
    fEvents.Progress = [this](const QString &aActivity, int aPercentage, bool aForced) {
        report(aActivity, aPercentage, aForced);
    };
    fEvents.CheckAbort = [this] { checkAbort(); };
    fPreparation = std::make_unique<TExportPreparation>(*fFontContainer, fOptions, fEvents);
}

TOpenTypeExporter::~TOpenTypeExporter() = default;

// --- entry points ------------------------------------------------------------

void TOpenTypeExporter::ExportToFile(const QString &aFileName)
{
    fWrittenFiles.clear();
    collectVariableFonts();
    // This narrowing has to precede adjustOptions, which turns CFF off for evVariable. The other
    // way round, a request for all masters would become a variable font with ExportAsCFF still
    // set.
    if (!fFontContainerOrg.IsVariable())
        fOptions.ExportVar = evSingleInstance;
    else if (fOptions.ExportVar != evSingleInstance)
        // One file can hold only one font: the whole design space.
        fOptions.ExportVar = evVariable;
    adjustOptions();
    fNumberOfExports = 1;
    fCurrentExport = 0;
    if (fOptions.ExportVar == evVariable)
        prepareVariable(firstVariableFont());
    else
        prepareStatic();
    writeTarget(aFileName);
}

// Writes one file per variant. In each round the prepare call comes before targetInFolder, because
// the file name is read from the working copy and fMasterDst. The loops count in the members
// fCurrentExport and fNumberOfExports, from which report works out the overall percentage.
void TOpenTypeExporter::ExportToFolder(const QString &aFolder)
{
    fWrittenFiles.clear();
    collectVariableFonts();
    adjustOptions();
    fCurrentExport = 0;
    fNumberOfExports = 1;
    switch (fOptions.ExportVar) {
    case evVariable:
        if (fVariableFonts->IsEmpty()) {
            prepareVariable(nullptr);
            writeTarget(targetInFolder(aFolder));
            break;
        }
        // Definitions bring their own file names, since styleForFileName answers "VF" for every
        // variable font and could not tell them apart.
        fNumberOfExports = fVariableFonts->Count();
        for (fCurrentExport = 0; fCurrentExport < fNumberOfExports; ++fCurrentExport) {
            const TVFVariableFont &definition = *fVariableFonts->Items(fCurrentExport);
            prepareVariable(&definition);
            writeTarget(WithDelimiter(aFolder) + VariableFontFileName(definition) + fOptions.FileExtension());
        }
        break;
    case evAllMasters: {
        const TFontMasters &masters = fFontContainerOrg.FontMasters();
        fNumberOfExports = masters.Count();
        for (fCurrentExport = 0; fCurrentExport < fNumberOfExports; ++fCurrentExport) {
            prepareMaster(*masters.Items(fCurrentExport));
            writeTarget(targetInFolder(aFolder));
        }
        break;
    }
    // Also serves evFromAxisValues, which adjustOptions has turned into evAllInstances by now;
    // either way fVarInstances holds the list to export.
    case evAllInstances:
        fNumberOfExports = fVarInstances->Count();
        for (fCurrentExport = 0; fCurrentExport < fNumberOfExports; ++fCurrentExport) {
            const TVarInstance &instance = *fVarInstances->Items(fCurrentExport);
            // A left-out instance still counts, so the progress moves past it.
            if (!instance.Include())
                continue;
            prepareInstance(instance);
            writeTarget(targetInFolder(aFolder));
        }
        break;
    default:
        prepareStatic();
        writeTarget(targetInFolder(aFolder));
        break;
    }
}

// A stream takes one font, so all masters or all instances of a variable font raise an error,
// where ExportToFile would switch to evVariable. Of several variable-font definitions only the
// first is written. The bytes come straight from buildFont, so the hinter is not run on this path.
void TOpenTypeExporter::ExportToStream(QIODevice &aStream)
{
    fWrittenFiles.clear();
    collectVariableFonts();
    adjustOptions();
    fNumberOfExports = 1;
    fCurrentExport = 0;
    if (fOptions.ExportVar == evSingleInstance)
        prepareStatic();
    else if (fOptions.ExportVar == evVariable)
        prepareVariable(firstVariableFont());
    else
        RaiseError(QStringLiteral("This ExportVar is not supported!"));
    const QByteArray font = buildFont();
    // A short write counts as a failure as well, not only the -1 that QIODevice returns on an
    // error.
    if (aStream.write(font) != font.size())
        RaiseError(QStringLiteral("Cannot write the font: %s"), {aStream.errorString()});
    report(QString(), 100);
}

// Only sets a flag. The export ends at its next checkAbort, which throws, and the wait loop in
// autoHint looks at the flag too in order to stop the hinter. No entry point clears it, so a later
// export on the same exporter would stop as well.
void TOpenTypeExporter::Abort()
{
    LogInfo(QStringLiteral("Aborting Exporter!"));
    fAborted = true;
}

bool TOpenTypeExporter::DidHintingFail() const
{
    // The exit code belongs to the latest hinter run, as autoHint resets it to 0 before each one.
    // It is ignored when hinting was not asked for.
    return fOptions.IncludeHinting == tsvAlways && fHintExitCode != 0;
}

TFontTable *TOpenTypeExporter::FontTableByTag(const TTag &aTag) const
{
    return fFontTables->TableByName(aTag);
}

// --- option adjustment and variants --------------------------------------------

void TOpenTypeExporter::adjustOptions()
{
    // Comes first so that the cases below see the final choice: a font that is not variable ends
    // up as a single instance whatever was requested, and its ExportAsCFF stays as set.
    if (!fFontContainerOrg.IsVariable())
        fOptions.ExportVar = evSingleInstance;
    if (fOptions.ExportVar == evAllInstances) {
        fVarInstances->Assign(fFontContainerOrg.VarInstances());
    } else if (fOptions.ExportVar == evFromAxisValues) {
        // The instances the style attributes' axis values combine to, each
        // exported like a named instance.
        fOptions.ExportVar = evAllInstances;
        fFontContainerOrg.GenerateInstancesFromAxisValues(*fVarInstances);
    }
    // Variable fonts are always written with TrueType outlines.
    if (fOptions.ExportVar == evVariable)
        fOptions.ExportAsCFF = false;
}

void TOpenTypeExporter::prepareWorkingCopy()
{
    // fMasterDst points into the working copy that is about to be refilled, so it is dropped here
    // and each prepare method sets it anew before prepareFont dereferences it.
    fMasterDst = nullptr;
    fPreparation->MakeWorkingCopy(fFontContainerOrg);
}

void TOpenTypeExporter::prepareFont()
{
    fPreparation->PrepareFont(*fMasterDst);
}

void TOpenTypeExporter::prepareStatic()
{
    fNumberOfExports = 1;
    prepareWorkingCopy();
    TVarTuple tuple = fLayerInstanceSrc->Layer()->Tuple();
    // The layer belongs to the document's font, so its place is carried over as a tuple and the
    // matching master is taken from the working copy.
    fMasterDst = fFontContainer->FontMasters().ForceMaster(tuple, false);
    // styleForFileName falls back on the master's name when no instance lies at its coordinates,
    // so the name must not stay empty.
    if (fMasterDst->Name().isEmpty())
        fMasterDst->SetNameFromCoordinates();
    prepareFont();
}

// aMaster belongs to the document's font; its counterpart in the working copy is found by name, so
// the names have to tell the masters apart.
void TOpenTypeExporter::prepareMaster(const TFontMaster &aMaster)
{
    prepareWorkingCopy();
    if (!fFontContainer->FontMasters().FindByName(aMaster.Name(), fMasterDst))
        RaiseFontExceptionFmt(QStringLiteral("The master \"%s\" is missing in the working copy."), {aMaster.Name()});
    prepareFont();
}

void TOpenTypeExporter::prepareInstance(const TVarInstance &aInstance)
{
    prepareWorkingCopy();
    TVarTuple tuple;
    fFontContainer->VariationAxes().SetTuple(tuple, aInstance.Coordinates());
    fMasterDst = fFontContainer->FontMasters().ForceMaster(tuple, false);
    TVarInstances &instances = fFontContainer->VarInstances();
    TVarInstance *target = nullptr;
    // Instances generated from axis values need not exist in the working copy. A missing one is
    // added with the names and settings of aInstance; one already there is kept as it is.
    if (!instances.FindByCoordinates(aInstance.Coordinates(), target)) {
        target = instances.ForceInstance(aInstance.Coordinates());
        target->Assign(aInstance);
    }
    prepareFont();
}

void TOpenTypeExporter::prepareVariable(const TVFVariableFont *aDefinition)
{
    prepareWorkingCopy();
    // A definition picks the part of the design space to keep; without one the copy is only
    // truncated. The default master is looked up after that, as it must be one that remains.
    if (aDefinition)
        fFontContainer->SubSet(*aDefinition);
    else
        fFontContainer->TruncateVariableFont();
    fFontContainer->FontMasters().SortByTags();
    fFontContainer->VarInstances().SortByTags();
    fMasterDst = fFontContainer->FontMasters().DefaultMaster();
    if (!fMasterDst)
        RaiseFontException(QStringLiteral("The working copy has no default master."));
    prepareFont();
}

// --- variable-font definitions ---------------------------------------------------

void TOpenTypeExporter::collectVariableFonts()
{
    // Works on the document's font, before any working copy exists. With a continuous weight axis
    // and a discrete italic axis, the built definition gets one subset, for weight. With weight
    // alone it is discarded, the list stays empty and prepareVariable receives null.
    fVariableFonts->Assign(fFontContainerOrg.VariableFonts());
    if (!fVariableFonts->IsEmpty())
        return;
    // Without definitions of its own, a font with discrete axes exports one
    // variable font over its continuous axes, the discrete ones at their
    // defaults; a font with only continuous axes needs no definition.
    auto built = std::make_unique<TVFVariableFont>();
    built->SetFileName(fFontContainerOrg.fGlobalMetrics.FontName().DefaultName());
    bool discrete = false;
    for (const auto &axis : fFontContainerOrg.VariationAxes()) {
        if (!axis->axisUsed)
            continue;
        if (axis->axisDiscrete)
            discrete = true;
        else
            built->AddSubset()->SetName(axis->Names.DefaultName());
    }
    if (discrete)
        fVariableFonts->Add(std::move(built));
}

const TVFVariableFont *TOpenTypeExporter::firstVariableFont() const
{
    return fVariableFonts->IsEmpty() ? nullptr : fVariableFonts->Items(0);
}

// --- file naming ---------------------------------------------------------------

QString TOpenTypeExporter::familyForFileName() const
{
    // The typographic family, else the family of the default instance (a
    // font whose name table has no typographic names keeps only that).
    const QString family = fFontContainer->fGlobalMetrics.FontName().DefaultName();
    // Trimming serves the test only; ExportFileName removes the blanks from the name later.
    if (!family.trimmed().isEmpty())
        return family;
    return fFontContainer->GetDefaultVarInstance().NameFontFamily().DefaultName();
}

// Relies on fOptions.ExportVar as adjustOptions left it and on a prepared fMasterDst, which is
// dereferenced without a test except for variable fonts and instances.
QString TOpenTypeExporter::styleForFileName() const
{
    const auto styleOf = [](const TVarInstance &aInstance) {
        const QString style = aInstance.StyleName().DefaultName();
        return style.trimmed().isEmpty() ? aInstance.NameFontSubfamily().DefaultName() : style;
    };
    switch (fOptions.ExportVar) {
    case evVariable:
        return QStringLiteral("VF");
    case evAllMasters:
        return fMasterDst->Name();
    case evAllInstances:
        return styleOf(fFontContainer->GetDefaultVarInstance());
    default: {
        TVarInstance *instance = nullptr;
        if (fFontContainer->VarInstances().FindByCoordinates(fMasterDst->Coordinates(), instance))
            return styleOf(*instance);
        return fMasterDst->Name();
    }
    }
}

QString TOpenTypeExporter::targetInFolder(const QString &aFolder) const
{
    // The seam for the document's own file-name calculation: today the
    // family and style names of the working copy.
    return WithDelimiter(aFolder) + ExportFileName(familyForFileName(), styleForFileName(), fOptions.FileExtension());
}

// --- progress and abort ----------------------------------------------------------

void TOpenTypeExporter::report(const QString &aActivity, int aPercentage, bool aForced)
{
    // An empty activity repeats the last one, so a caller such as the hinter's progress can report
    // a bare percentage.
    if (!aActivity.isEmpty())
        fLastActivity = aActivity;
    // Each export gets an equal share of the scale. With four exports, the second (fCurrentExport
    // 1) at 50 gives (50 + 100) / 4 = 37, rounded down, and the last at 100 gives (100 + 300) / 4
    // = 100.
    const int percentage =
        fNumberOfExports < 2 ? aPercentage : (aPercentage + fCurrentExport * 100) / fNumberOfExports;
    LogInfoFmt(QStringLiteral("PROGRESS: %s - %d%%"), FormatArgs({fLastActivity, percentage}));
    if (fOnProgress)
        fOnProgress(this, fLastActivity, percentage, aForced);
}

// Stops by exception, so the callers need no result to test and the stack unwinds from however
// deep the export is. aWhere only goes to the log.
void TOpenTypeExporter::checkAbort(const char *aWhere)
{
    LogInfoFmt(QStringLiteral("CHECK ABORT %s"), FormatArgs({QString::fromLatin1(aWhere)}));
    if (fAborted)
        throw ETTFExportAborted(QStringLiteral("The export was cancelled."));
}

} // namespace vt
