// The glyph transformer command: the wizard, then the worker under the
// progress dialog. It lives with the controller's project operations because
// its progress text is one of the controller's snippets; the replay of its
// step is in document/TrueTypeFontManager.transform.cpp.
#include "document/TrueTypeFontManager.h"

#include "document/FontContainer.h"
#include "document/TransformationWorker.h"
#include "document/controller/ControllerTexts.h"
#include "model/variations/BaseLayerInstance.h"

namespace vt {

void TTrueTypeFontManager::Transform()
{
    TTransformChoice choice;
    if (!UI().ShowTransform(fSelectedGlyphList->Count(), *fFontContainer, choice))
        return;
    TTransformationJob job;
    job.fManager = this;
    job.fProgram = choice.fProgram;
    job.fGlyphSelection.Assign(*fSelectedGlyphList);
    job.fSelectedOnly = choice.fSecondRangeEntry;
    job.fTarget = choice.fTarget;
    job.fLayer = fSelectedLayerInstance->Layer();
    std::unique_ptr<TTransformationWorker> worker = TTransformationWorker::Create(job);
    if (!worker)
        return;
    // The worker changes the font on its own thread: the bracket keeps the
    // change events, and the removal of glyphs a roll-back marks, for this
    // thread once the step is recorded or the run rolled back.
    fFontContainer->BeginUpdate();
    try {
        TActionStatus status;
        UI().RunProgress(*worker, SnippetText(SPerformTransformation), true, status);
        if (status.Succeeded()) {
            UndoBeginUpdate(QStringLiteral("Glyph Transformer"));
            endStepAfter([&] {
                fSelectedGlyphList->Assign(worker->GlyphSelection());
                fFontContainer->ForceSyncSelection();
                addItem(&TTrueTypeFontManager::RestoreTransform).write(worker->Record().data());
            });
        } else {
            RollBackTransform(worker->Record());
        }
    } catch (...) {
        fFontContainer->EndUpdate();
        throw;
    }
    fFontContainer->EndUpdate();
}

} // namespace vt
