// The localizable texts of the document controller: the progress captions of
// opening, saving, exporting and testing, and the dialog texts. The snippet
// lookup falls back to the English text, so they read right before the unit
// was initialized.
#pragma once

#include "framework/localization/LanguageManager.h"

namespace vt {

extern const TSnippetRec SConfirmDeleteAnchorsCaption;
extern const TSnippetRec SConfirmDeleteAnchorsMessage;
extern const TSnippetRec SOpenFileImage;
extern const TSnippetRec SLoadFontFile;
extern const TSnippetRec SLoadFontProject;
extern const TSnippetRec SLoadDesignspace;
extern const TSnippetRec SLoadUFO;
extern const TSnippetRec SSaveFontProject;
extern const TSnippetRec SExportFontFile;
extern const TSnippetRec SExportUFO;
extern const TSnippetRec SExportDesignspace;
extern const TSnippetRec SExportGlyphsFile;
extern const TSnippetRec STestPrepareFont;
extern const TSnippetRec STestFontNotCopied;
extern const TSnippetRec STestFontNotLoaded;
extern const TSnippetRec SPerformTransformation;
extern const TSnippetRec SGenerateContours;
extern const TSnippetRec SImportGlyphsFile;
extern const TSnippetRec SImportGlyphsPackage;

// The unit's start-up row: offers the nineteen texts to the language
// manager's collection, and takes them back when the unit is finalized.
void InitializeControllerTextsUnit();
void FinalizeControllerTextsUnit();

} // namespace vt
