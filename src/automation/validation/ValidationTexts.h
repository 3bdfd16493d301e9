// The localizable texts of glyph validation: the worker's progress, the
// wizard's summary and the validation panel's captions (its empty-tree texts
// are the progress dialog unit's).
// The snippet lookup falls back to the English text, so they read right
// before the unit was initialized.
#pragma once

#include "framework/localization/LanguageManager.h"

namespace vt {

// The progress dialog's unit offers this key to the collection; the worker,
// which links no widgets, reads it through a record of its own.
extern const TSnippetRec SGlyphValidationProgress;
extern const TSnippetRec SValidationGenerating;
extern const TSnippetRec SValidationFixedNumber;
extern const TSnippetRec SValidationProblemsRemaining;
extern const TSnippetRec SValidationFixedNone;
extern const TSnippetRec SValidationProblemsNone;
extern const TNumberSnippetRec SValidationProblemsNumber;
extern const TSnippetRec SPanelsValidationSkipped;
extern const TSnippetRec SPanelsValidationAuto;
extern const TSnippetRec SPanelsValidationManual;

// The wizard's summary of a run: aFixing whether fixing was on,
// aFixedGlyphs the glyphs it changed, aGlyphsWithProblems the glyphs the
// report names.
QString ValidationSummary(bool aFixing, int aFixedGlyphs, int aGlyphsWithProblems);

// The unit's start-up row: offers the texts to the language manager's
// collection, and takes them back when the unit is finalized.
void InitializeValidationTextsUnit();
void FinalizeValidationTextsUnit();

} // namespace vt
