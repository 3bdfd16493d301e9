// 1000 outline steps on DejaVu Sans through the document controller: each
// moves every point of one glyph (the glyphs in turn), then all are undone
// and redone. tools/bench_outline_undo.py times FontForge doing the same
// moves with preserveLayerAsUndo and undoing them with doUndoLayer (it has
// no redo); its time is reported as peer_fontforge_ms.
#include "PeerScript.h"

#include "document/ActionOutlineMovePoints.h"
#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "framework/UnitWarningCollector.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMasters.h"
#include "sfnt/CFFDataTypes.h"
#include "sfnt/io/OpenTypeImporter.h"

#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

const char *const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// One number drives the moves, the undo, the redo and the peer's run, so each undo or redo call
// covers exactly the moves of one round. It also caps how many glyphs are collected.
constexpr int kSteps = 1000;

void BM_OutlineStepsUndoRedo(benchmark::State &state)
{
    QFile file(QString::fromLatin1(kFont));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("font missing");
        return;
    }
    const QByteArray input = file.readAll();
    vt::InitializeWarningCollectorUnit();
    vt::InitializeCFFDataTypesUnit();
    vt::TTrueTypeFontManager manager;
    // The importer fills the manager's own container, since the actions below are created and
    // undone through that manager.
    vt::TOpenTypeImporter importer(manager.FontContainer());
    importer.SetFixGlyphNames(vt::fgnNever);
    importer.ImportFromBytes(input, 0, vt::TImportContext::Normal);
    vt::TFontContainer &font = manager.FontContainer();
    manager.SelectedLayerInstance().SetLayer(font.FontMasters().DefaultMaster());
    // Only glyphs with contours and no composites qualify, so every step has points of its own to
    // move. If fewer than kSteps qualify, the modulo below starts over: with 400 glyphs, step 400
    // moves the first one again.
    QList<int> glyphs;
    for (int g = 0; g < font.Count() && glyphs.size() < kSteps; ++g)
        if (font.Items(g)->MainOutline()->HasContours() && !font.Items(g)->MainOutline()->HasComposites())
            glyphs.append(g);
    double performMs = 0;
    double undoMs = 0;
    double redoMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < kSteps; ++i) {
            // Without clearing, the selection would grow by a glyph a step and later moves would
            // cover many glyphs.
            manager.SelectedGlyphList().Clear();
            manager.SelectedGlyphList().SetSelected(glyphs[i % glyphs.size()], true);
            auto action = manager.CreateAction(vt::atOutlineMovePoints, vt::stActiveLayer);
            auto &move = static_cast<vt::TActionOutlineMovePoints &>(*action);
            move.SetActions({vt::paSetForceRound});
            move.SetOffset({5, 3});
            manager.PerformSelectionAction(*action);
        }
        // This time includes selecting the glyph and creating the action, not just performing it.
        performMs += double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        manager.PerformUndo(kSteps);
        undoMs += double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        manager.PerformRedo(kSteps);
        redoMs += double(clock.nsecsElapsed()) / 1e6;
        // The redo leaves all moves applied. This undo, outside the three counters, brings the
        // outlines back so that the next round starts from the same state; the benchmark's own
        // time still includes it.
        manager.PerformUndo(kSteps);
    }
    const double rounds = double(qMax<qint64>(state.iterations(), 1));
    state.counters["perform_ms"] = performMs / rounds;
    state.counters["undo_ms"] = undoMs / rounds;
    state.counters["redo_ms"] = redoMs / rounds;
    // The answer is split at spaces, and value() yields an empty string for an absent field, so a
    // peer that gave no output shows as 0.
    const QStringList peer = vt::bench::RunPeerScript("bench_outline_undo.py", {QString::number(kSteps),
                                                                                 QString::fromLatin1(kFont)})
                                 .split(u' ');
    state.counters["peer_fontforge_perform_ms"] = peer.value(1).toDouble();
    state.counters["peer_fontforge_undo_ms"] = peer.value(2).toDouble();
}

} // namespace

BENCHMARK(BM_OutlineStepsUndoRedo)->Iterations(3)->Unit(benchmark::kMillisecond);
