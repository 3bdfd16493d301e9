/*
 * Defines the validation texts with their keys and English wording, and composes the summary
 * sentence from them. The start-up function registers the listed snippets and the number snippet
 * with the localization framework, and the finalizer takes the listed ones back out. Both walk the
 * same pointer list, so a plain snippet added there is handled at both ends.
 */
#include "automation/validation/ValidationTexts.h"

#include "framework/localization/TranslationRepository.h"

namespace vt {

const TSnippetRec SGlyphValidationProgress{"Validation.Progress", "Validating glyph with index %d out of %d glyphs"};
const TSnippetRec SValidationGenerating{"Validation.Generating", "Generating font validation report"};
const TSnippetRec SValidationFixedNumber{"Validation.FixedNumber", "%d glyphs have been (partially) fixed."};
const TSnippetRec SValidationProblemsRemaining{"Validation.ProblemsRemaining", "%d glyphs still have problems."};
const TSnippetRec SValidationFixedNone{"Validation.FixedNone", "No glyphs have been fixed."};
const TSnippetRec SValidationProblemsNone{"Validation.ProblemsNone", "Congratulations! No problems were found."};
const TNumberSnippetRec SValidationProblemsNumber{"Validation.ProblemsNumber", "%d glyph has problems.",
                                                  "%d glyphs have problems."};
const TSnippetRec SPanelsValidationSkipped{"Panels.ValidationSkipped", "Validation Skipped (too complex)"};
const TSnippetRec SPanelsValidationAuto{"Panels.ValidationAuto", "Auto Validation"};
const TSnippetRec SPanelsValidationManual{"Panels.ValidationManual", "Manual Validation"};

namespace {

// SGlyphValidationProgress is left out because another unit offers its key.
// SValidationProblemsNumber has a different record type and is registered by a call of its own.
const TSnippetRec *const kValidationSnippets[] = {
    &SValidationGenerating,    &SValidationFixedNumber, &SValidationProblemsRemaining, &SValidationFixedNone,
    &SValidationProblemsNone,  &SPanelsValidationSkipped, &SPanelsValidationAuto,     &SPanelsValidationManual};

} // namespace

// Without fixing, only the number of problem glyphs is told. With fixing, 3 fixed and 2 remaining
// give "3 glyphs have been (partially) fixed. 2 glyphs still have problems."; 0 and 2 start with
// "No glyphs have been fixed."; 0 and 0 give the congratulation.
QString ValidationSummary(bool aFixing, int aFixedGlyphs, int aGlyphsWithProblems)
{
    if (!aFixing)
        return NumberSnippetCount(SValidationProblemsNumber, aGlyphsWithProblems);
    const QString remaining = SnippetFormat(SValidationProblemsRemaining, {aGlyphsWithProblems});
    if (aFixedGlyphs > 0)
        return SnippetFormat(SValidationFixedNumber, {aFixedGlyphs}) + QLatin1Char(' ') + remaining;
    if (aGlyphsWithProblems > 0)
        return SnippetText(SValidationFixedNone) + QLatin1Char(' ') + remaining;
    return SnippetText(SValidationProblemsNone);
}

void InitializeValidationTextsUnit()
{
    for (const TSnippetRec *snippet : kValidationSnippets)
        RegisterSnippet(*snippet);
    RegisterNumberSnippet(SValidationProblemsNumber);
}

void FinalizeValidationTextsUnit()
{
    TLanguageManager *manager = LanguageManager();
    // The language manager may be absent by now, and then there is no collection to take the texts
    // from.
    if (!manager)
        return;
    for (const TSnippetRec *snippet : kValidationSnippets)
        manager->Collector().UnregisterSnippet(*snippet);
}

} // namespace vt
