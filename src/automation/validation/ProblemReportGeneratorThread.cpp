/*
 * Validates a font on a worker thread, optionally repairing it first, and leaves a report tree and
 * per-glyph flags behind. The caller sets up the builder, then RunFontValidation starts the worker
 * under a progress dialog. The fix pass must come before the report pass, so that the report
 * describes the repaired outlines. Both passes write to the shared font or report list, and
 * flagging reads that list last, once it is filled. Stopping is checked between glyphs, so a glyph
 * once begun is finished.
 */
#include "automation/validation/ProblemReportGeneratorThread.h"

#include "automation/validation/ValidationReport.h"
#include "automation/validation/ValidationTexts.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "framework/Format.h"
#include "model/vocabulary/FontDataTypes.streams.h"
#include "model/outlines/OutlineValidationLimits.h"
#include "model/outlines/layers/GlyphLayers.h"

#include <QBuffer>

#include <cmath>

namespace vt {

// The font manager and the report list are held by reference, so both must outlive the worker.
TProblemReportGeneratorThreadEx::TProblemReportGeneratorThreadEx(TTrueTypeFontManager &aFontManager,
                                                                 TRecurReportList &aProblemReportList)
    : TProgressThreadEx(QStringLiteral("ProblemReportGeneratorThread")), fFontManager(aFontManager), fProblemReportList(aProblemReportList)
{
}

TProblemReportGeneratorThreadEx::~TProblemReportGeneratorThreadEx()
{
    // The thread must have ended before the builder and the other members here are destroyed,
    // because DoWork uses them. The base destructor would run too late for that. Terminate comes
    // first so that a running pass leaves its loop at the next glyph and the wait stays short.
    Terminate();
    WaitFor();
}

bool TProblemReportGeneratorThreadEx::stopped()
{
    return Terminated() || CheckAbort();
}

// After a stop the later steps are still called: the report loop tests for it before its first
// glyph, and flagging then covers the glyphs reported so far.
void TProblemReportGeneratorThreadEx::DoWork()
{
    fProblemReportBuilder.FontContainer = &fFontManager.FontContainer();
    fProblemReportBuilder.AllowOnCurveDiagonals = DiagonalRedundantOnCurvePointsDetection;
    fProblemReportBuilder.AllowOffCurveDiagonals = DiagonalRedundantOffCurvePointsDetection;
    fProblemReportBuilder.TheMaximumRedundantOnCurvePointDistance = MaximumRedundantOnCurvePointsDistance;
    fProblemReportBuilder.TheMaximumRedundantOffCurvePointDistance = MaximumRedundantOffCurvePointsDistance;
    if (fProblemReportBuilder.FixValidations)
        fixPass();
    reportPass();
    Synchronize(QStringLiteral("FlagValidationIssues"), [this] { flagValidationIssues(); });
}

void TProblemReportGeneratorThreadEx::fixPass()
{
    TFontContainer &font = fFontManager.FontContainer();
    fFontManager.UndoBeginUpdate(QStringLiteral("Font Validation"));
    qint32 changedLayers = 0;
    try {
        QBuffer &record = fFontManager.UndoRedoRepeat().Add(
            [manager = &fFontManager](TUndoRedoRepeatItem *, QBuffer &aStream) {
                manager->RestorePerformGenericOutlineOperation(aStream);
            });
        // Placeholder that reserves room for the count at the start of the record.
        fdt::WriteInteger(record, 0);
        const int count = font.Count();
        for (int g = 0; g < count && !stopped(); ++g) {
            ReportProgress(Format(QStringLiteral("Preparing glyph with index %d out of %d glyphs"), {g, count}),
                           int(std::lround(double(g) / count * 50)));
            bool glyphChanged = false;
            TGlyphLayers &layers = font.Items(g)->Layers();
            for (int l = 0; l < layers.Count(); ++l) {
                TGlyphLayerMaster &layer = *layers.Items(l);
                // The layer is saved before FixLayer, which changes it in place. The copy reaches
                // the undo record only if something was fixed; otherwise it is dropped with the
                // buffer.
                QBuffer before;
                before.open(QIODevice::WriteOnly);
                TTrueTypeFontManager::WriteHeaderGlyphLayer(before, layer);
                layer.SaveOutlineToStream(before);
                if (!fProblemReportBuilder.FixLayer(layer))
                    continue;
                ++changedLayers;
                glyphChanged = true;
                record.write(before.data());
                layer.ClearSelections();
            }
            // Counts glyphs, not layers: three repaired layers in one glyph add 3 to changedLayers
            // but 1 here.
            if (glyphChanged)
                ++fFixGlyphs;
        }
        // The count is known only now: it goes over the placeholder.
        const qint64 end = record.pos();
        record.seek(0);
        fdt::WriteInteger(record, changedLayers);
        // Puts the position back behind the last layer, as the count was written at the start.
        record.seek(end);
    } catch (...) {
        // The undo bracket has to be closed on this path too, or the manager would stay inside the
        // update.
        fFontManager.UndoEndUpdate();
        throw;
    }
    fFontManager.UndoEndUpdate();
}

void TProblemReportGeneratorThreadEx::reportPass()
{
    TFontContainer &font = fFontManager.FontContainer();
    const int count = font.Count();
    const bool fixed = fProblemReportBuilder.FixValidations;
    for (int g = 0; g < count && !stopped(); ++g) {
        const double share = double(g) / count;
        // After a fix pass the first half of the bar is used up. With g = 50 of 200 the share is
        // 0.25: 25 percent without fixing, 13 + 50 = 63 with it.
        const int percent = fixed ? int(std::lround(share * 50)) + 50 : int(std::lround(share * 100));
        ReportProgress(SnippetFormat(SGlyphValidationProgress, {g, count}), percent);
        fProblemReportBuilder.AddGlyphReport(*font.Items(g), fProblemReportList);
    }
}

void TProblemReportGeneratorThreadEx::flagValidationIssues()
{
    TFontContainer &font = fFontManager.FontContainer();
    font.BeginUpdate();
    font.ClearValidationIssues();
    // Only the root's direct children are read; nodes deeper in the tree set no flag. An index of
    // -1, the default of a node, is skipped.
    for (int i = 0; i < fProblemReportList.Count(); ++i) {
        const int glyph = fProblemReportList.Items(i)->GlyphIndex;
        if (glyph >= 0 && font.ValidGlyphId(glyph))
            font.Items(glyph)->fHasValidationIssues = true;
    }
    font.EndUpdate();
}

TActionStatus RunFontValidation(TTrueTypeFontManager &aFontManager, TProblemReportGeneratorThreadEx &aWorker)
{
    TActionStatus status;
    TFontContainer &font = aFontManager.FontContainer();
    // The worker changes the font on its own thread: the bracket keeps the
    // change events for this thread.
    font.BeginUpdate();
    try {
        aFontManager.UI().RunProgress(aWorker, SnippetText(SValidationGenerating), false, status);
    } catch (...) {
        font.EndUpdate();
        throw;
    }
    font.EndUpdate();
    return status;
}

} // namespace vt
