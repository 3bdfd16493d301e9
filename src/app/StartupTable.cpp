/*
 * Holds the ordered list of unit set-ups and runs it forwards at the start and backwards at the
 * end. A flag for each row, shared by both runs, records which rows were started, so a partly
 * finished start is undone only as far as it got. A failing set-up reaches the caller, whereas a
 * failing release is reported and passed over. Separately, the data modules for the splash are
 * returned as functions that create nothing until they are called.
 */
#include "app/StartupTable.h"

#include "app/SupportAddresses.h"
#include "app/dmFMX.h"
#include "gui/about/ResourceModule.h"

#include "automation/AutoMetricsUnit.h"
#include "automation/composites/CompositesUnit.h"
#include "automation/metrics/OpticalMetricsUnit.h"
#include "automation/transform/TransformationThread.h"
#include "automation/validation/ValidationTexts.h"
#include "formats/artwork/ArtworkReaders.h"
#include "formats/artwork/BitmapTracer.h"
#include "formats/glyphs/GlyphsCompiler.h"
#include "formats/glyphs/GlyphsDecompiler.h"
#include "formats/ufo/UFOThreads.h"
#include "document/controller/ControllerTexts.h"
#include "framework/UnitWarningCollector.h"
#include "framework/debug.logging.client.h"
#include "framework/gui.applicationprogress.h"
#include "framework/gui/utils.rtf.h"
#include "framework/gui/dialogs.progress.h"
#include "framework/gui/HelpContext.h"
#include "framework/gui/LanguageExtended.h"
#include "framework/gui/LanguageHandlers.h"
#include "framework/ValueFormat.h"
#include "framework/localization/LanguageManager.h"
#include "framework/localization/LocalizationHandler.h"
#include "framework/sysinfo.memory.h"
#include "framework/sysinfo.os.h"
#include "framework/threading.threadlist.h"
#include "gui/panels/FontPropertiesFrame.h"
#include "gui/dialogs/ProgramDialogs.h"
#include "framework/threading.threadmanager.h"
#include "framework/utils.exceptionhandler.h"
#include "framework/utils.exceptionuploader.h"
#include "framework/utils.garbagecollector.h"
#include "framework/utils.initializer.h"
#include "framework/utils.performancemanager.h"
#include "framework/utils.timermanager.h"
#include "gui/shell/DMUnit.h"
#include "gui/shell/GlobalDatamodule.h"
#include "gui/overview/FrameFont.h"
#include "gui/otdesigner/OpenTypeDesignerForm.h"
#include "gui/shell/MainFrm.h"
#include "gui/shell/SystemClipboard.h"
#include "layout/shaping/CompositeKerning.h"
#include "model/outlines/layers/DrawItDirect.h"
#include "model/vocabulary/CodePagesUnit.h"
#include "model/vocabulary/dmGlobalNon.h"
#include "sfnt/CFFDataTypes.h"
#include "sfnt/fonts/InstalledFontsUnitEx.h"

#include <QCoreApplication>
#include <cstdio>

namespace vt {

namespace {

void InitializeExceptionHandlerUnit()
{
    TExceptionHandler::Install();
}

// Run-once counters of the rows, as each unit's set-up runs once only.
std::vector<bool> gRowInitialized;

} // namespace

// Built on the first call and then shared, so the reference stays valid and row positions match
// the flags. Position carries the dependencies: the localization handlers stand before the
// language manager, so they are created before it and freed after it. Those two rows bear the same
// name, which does no harm, as rows are told apart by index and the name is used here only in
// failure messages. Each row must have an initialization, because it is called without a test for
// null.
const std::vector<TStartupRow> &StartupTable()
{
    static const std::vector<TStartupRow> table{
        {"utils.initializer", &InitializeUnitInitializerUnit, &FinalizeUnitInitializerUnit},
        {"LanguageHandlers", &RegisterLanguageHandlers, nullptr},
        {"LanguageManager", &TLocalizationHandlers::EnsureCreated, &TLocalizationHandlers::Free},
        {"LanguageManager", &CreateLanguageManager, &FreeLanguageManager},
        {"ValueFormat", &InitializeValueFormat, nullptr},
        {"threading.threadlist", &InitializeThreadListUnit, &FinalizeThreadListUnit},
        {"utils.exceptionhandler", &InitializeExceptionHandlerUnit, nullptr},
        {"debug.logging", &InitializeLogClientUnit, &FinalizeLogClientUnit},
        {"utils.exceptionuploader", &InitializeExceptionUploaderUnit, &FinalizeExceptionUploaderUnit},
        {"gui.applicationprogress", &InitializeApplicationProgressUnit, nullptr},
        {"UnitWarningCollector", &InitializeWarningCollectorUnit, &FinalizeWarningCollectorUnit},
        {"utils.performancemanager", &InitializePerformanceManagerUnit, &FinalizePerformanceManagerUnit},
        {"utils.garbagecollector", &InitializeGarbageCollectorUnit, &FinalizeGarbageCollectorUnit},
        {"DrawItDirect", &InitializeDrawItDirectUnit, &FinalizeDrawItDirectUnit},
        {"CodePagesUnit", &InitializeCodePagesUnit, &FinalizeCodePagesUnit},
        {"dialogs.progress", &RegisterProgressSnippets, nullptr},
        {"HelpContext", &RegisterHelpSnippets, nullptr},
        {"MainFrm", &shell::RegisterMainFormSnippets, nullptr},
        {"FrameFont", &RegisterFrameFontSnippets, nullptr},
        {"frames.fontproperties", &RegisterFontPropertiesSnippets, nullptr},
        {"OpenTypeDesignerFrm", &otdesigner::RegisterOpenTypeDesignerSnippets, nullptr},
        {"ProgramDialogs", &dialogs::RegisterProgramDialogSnippets, nullptr},
        {"ControllerTexts", &InitializeControllerTextsUnit, &FinalizeControllerTextsUnit},
        {"AutoMetricsUnit", &InitLetterPairAverages, nullptr},
        {"CompositesUnit", &InitializeCompositesUnit, &FinalizeCompositesUnit},
        // Composite members are set apart by the font's own kerning.
        {"CompositeKerning", &InstallCompositeKerning, nullptr},
        {"SupportAddresses", &InstallSupportAddresses, &RemoveSupportAddresses},
        {"ArtworkReaders", &InitializeArtworkUnit, &FinalizeArtworkUnit},
        {"UFOThreads", &InitializeUFOUnit, &FinalizeUFOUnit},
        {"GlyphsThreads", &InitializeGlyphsUnit, &FinalizeGlyphsUnit},
        {"GlyphsExport", &InitializeGlyphsExportUnit, &FinalizeGlyphsExportUnit},
        {"TransformationThread", &InitializeTransformUnit, &FinalizeTransformUnit},
        {"ValidationTexts", &InitializeValidationTextsUnit, &FinalizeValidationTextsUnit},
        {"OpticalMetricsUnit", &InitializeOpticalMetricsUnit, &FinalizeOpticalMetricsUnit},
        {"BitmapTracer", &InitializeBitmapTracerUnit, &FinalizeBitmapTracerUnit},
        {"SystemClipboard", &shell::InitializeSystemClipboardUnit, &shell::FinalizeSystemClipboardUnit},
        {"CFFDataTypes", &InitializeCFFDataTypesUnit, &FinalizeCFFDataTypesUnit},
        {"InstalledFontsUnitEx", &InitializeInstalledFontsUnit, &FinalizeInstalledFontsUnit},
        {"utils.timermanager", &InitializeTimerManagerUnit, nullptr},
        {"sysinfo.memory", &RegisterSysInfoMemory, &UnregisterSysInfoMemory},
        {"utils.rtf", &RegisterRtfClipboardFormat, nullptr},
        {"sysinfo.os", &RegisterSysInfoOS, &UnregisterSysInfoOS},
        {"threading.threadmanager", &InitializeThreadManagerUnit, &FinalizeThreadManagerUnit},
        {"LanguageExtended", &RegisterLanguageExtended, nullptr},
    };
    return table;
}

void RunUnitInitializations()
{
    const auto &table = StartupTable();
    // Resizing keeps the flags already set, so a second call skips the rows that have run.
    gRowInitialized.resize(table.size(), false);
    for (size_t i = 0; i < table.size(); ++i) {
        if (gRowInitialized[i])
            continue;
        // Set before the call, so a row whose initialization throws still counts as started. The
        // exception goes to the caller and later rows stay unset: if the row at index 3 throws on
        // the first run, the finalizations then cover 3, 2, 1 and 0. A finalizer must therefore
        // cope with a half-finished set-up.
        gRowInitialized[i] = true;
        table[i].fInitialization();
    }
}

void RunUnitFinalizations()
{
    const auto &table = StartupTable();
    // The index is unsigned, so it is tested before it is lowered: with three rows i takes 2, 1
    // and 0, and the loop ends without using a wrapped index. Before any initialization the flag
    // list is empty and nothing runs.
    for (size_t i = gRowInitialized.size(); i-- > 0;) {
        if (!gRowInitialized[i])
            continue;
        // Cleared first, so a finalizer that throws is not run again by a second call; a later
        // RunUnitInitializations would start the row anew.
        gRowInitialized[i] = false;
        if (!table[i].fFinalization)
            continue;
        try {
            table[i].fFinalization();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "Finalization of %s failed: %s\n", table[i].fUnit, e.what());
        } catch (...) {
            std::fprintf(stderr, "Finalization of %s failed\n", table[i].fUnit);
        }
    }
}

// The application object is looked up when a function runs, not when the list is built, so it must
// exist by the first tick. It is passed to each module as owner, which is why no pointer is kept
// here. The five entries match the splash's minimum of five steps, so each moves the bar by 20
// percent.
std::vector<std::function<void()>> SplashDataModules()
{
    // One module per tick, so the splash repaints in between. The reference
    // data comes before the modules and the main window that read it.
    return {[] { new TResourceModule(QCoreApplication::instance()); },
            [] { CreateGlobalNonDataModule(QCoreApplication::instance()); },
            [] {
                new shell::TdmGlobal(QCoreApplication::instance());
                // Shares a step with the module created just before, so the warm-up adds no step
                // to the bar.
                DrawItDirect::WarmUp();
            },
            [] { new shell::Tdm(QCoreApplication::instance()); },
            [] { new TDMFMX(QCoreApplication::instance()); }};
}

} // namespace vt
