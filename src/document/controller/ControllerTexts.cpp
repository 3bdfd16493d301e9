/*
 * Defines the controller's localizable texts and hands them to the language manager. Each text is
 * a constant pairing a lookup key with its English wording, and a table of pointers to them drives
 * both registration and removal. The two functions walk the same table, so what start-up registers
 * is what finalization takes back.
 */
#include "document/controller/ControllerTexts.h"

#include "framework/localization/TranslationRepository.h"

namespace vt {

const TSnippetRec SConfirmDeleteAnchorsCaption{"Dialogs.ConfirmDeleteAnchorsCaption", "Confirm delete anchor"};
const TSnippetRec SConfirmDeleteAnchorsMessage{
    "Dialogs.ConfirmDeleteAnchorsMessage",
    "You are about to delete one or more anchors used by OpenType layout features. Do you want to continue?"};
const TSnippetRec SOpenFileImage{"Dialogs.OpenFileImage", "Open image file"};
const TSnippetRec SLoadFontFile{"Dialogs.LoadFontFile", "Loading font"};
const TSnippetRec SLoadFontProject{"Dialogs.LoadFontProject", "Loading font project"};
const TSnippetRec SLoadDesignspace{"Dialogs.LoadDesignspace", "Loading designspace"};
const TSnippetRec SLoadUFO{"Dialogs.LoadUFO", "Loading UFO"};
const TSnippetRec SSaveFontProject{"Dialogs.SaveFontProject", "Saving font project"};
const TSnippetRec SExportFontFile{"Dialogs.ExportFontFile", "Exporting font"};
const TSnippetRec SExportUFO{"Dialogs.ExportUFO", "Exporting font as UFO"};
const TSnippetRec SExportDesignspace{"Dialogs.ExportDesignspace", "Exporting font as designspace"};
const TSnippetRec SExportGlyphsFile{"Dialogs.ExportGlyphsFile", "Exporting font as Glyphs"};
const TSnippetRec STestPrepareFont{"Dialogs.TestPrepareFont", "Preparing font for testing"};
// The %s takes the folder; a translation has to keep exactly this placeholder, as the text is
// filled in after the lookup.
const TSnippetRec STestFontNotCopied{"Dialogs.TestFontNotCopied",
                                     "The font cannot be tested: it could not be copied into the folder \"%s\"."};
// Here the %s takes the exported file.
const TSnippetRec STestFontNotLoaded{"Dialogs.TestFontNotLoaded",
                                     "The font cannot be tested: the exported file \"%s\" could not be loaded as a "
                                     "font."};
const TSnippetRec SPerformTransformation{"Dialogs.PerformTransformation", "Performing transformation"};
const TSnippetRec SGenerateContours{"Dialogs.GenerateContours", "Generating contours"};
const TSnippetRec SImportGlyphsFile{"Dialogs.ImportGlyphsFile", "Importing glyphs file"};
const TSnippetRec SImportGlyphsPackage{"Dialogs.ImportGlyphsPackage", "Importing glyphs package"};

namespace {

// A new text needs its definition above, its extern declaration in the header and an entry here.
// Left out of this table, it is not registered by this unit. The entries are addresses, so the
// constants must outlive the registration, which they do as namespace-scope objects.
const TSnippetRec *const kControllerSnippets[] = {
    &SConfirmDeleteAnchorsCaption, &SConfirmDeleteAnchorsMessage, &SOpenFileImage, &SLoadFontFile, &SLoadFontProject,
    &SLoadDesignspace, &SLoadUFO, &SSaveFontProject, &SExportFontFile, &SExportUFO, &SExportDesignspace,
    &SExportGlyphsFile, &STestPrepareFont, &STestFontNotCopied, &STestFontNotLoaded, &SPerformTransformation,
    &SGenerateContours, &SImportGlyphsFile, &SImportGlyphsPackage};

} // namespace

void InitializeControllerTextsUnit()
{
    for (const TSnippetRec *snippet : kControllerSnippets)
        RegisterSnippet(*snippet);
}

void FinalizeControllerTextsUnit()
{
    TLanguageManager *manager = LanguageManager();
    // The language manager may already be gone when units are finalized; there is no collection
    // left to take the texts from then.
    if (!manager)
        return;
    for (const TSnippetRec *snippet : kControllerSnippets)
        manager->Collector().UnregisterSnippet(*snippet);
}

} // namespace vt
