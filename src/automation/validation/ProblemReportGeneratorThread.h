// TProblemReportGeneratorThreadEx: the font validation worker. With fixing
// on it first fixes every master layer of every glyph inside one undo step
// "Font Validation" (the generic outline record: a count, then per changed
// layer its header and its outline as it was); then it builds the report of
// every glyph, and at the end flags, on the main thread, the glyphs the
// report names. It runs while the main thread waits in the modal progress
// runner (RunFontValidation).
#pragma once

#include "automation/validation/ProblemReportBuilder.h"

#include "framework/threading.progress.types.h"
#include "framework/threading.progressthread.h"

namespace vt {

class TRecurReportList;
class TTrueTypeFontManager;

class TProblemReportGeneratorThreadEx : public TProgressThreadEx {
public:
    // aProblemReportList is the caller's root node.
    TProblemReportGeneratorThreadEx(TTrueTypeFontManager &aFontManager, TRecurReportList &aProblemReportList);
    ~TProblemReportGeneratorThreadEx() override;

    // Set its tests before the start.
    TProblemReportBuilder &Builder() { return fProblemReportBuilder; }
    // The glyphs the fix pass changed; read after the run.
    int FixGlyphs() const { return fFixGlyphs; }

    void DoWork() override;

private:
    bool stopped();
    void fixPass();
    void reportPass();
    void flagValidationIssues();

    TTrueTypeFontManager &fFontManager;
    TRecurReportList &fProblemReportList;
    TProblemReportBuilder fProblemReportBuilder;
    int fFixGlyphs = 0;
};

// Runs the worker under the document's progress dialog, the font's change
// events held for this thread until it ended.
TActionStatus RunFontValidation(TTrueTypeFontManager &aFontManager, TProblemReportGeneratorThreadEx &aWorker);

} // namespace vt
