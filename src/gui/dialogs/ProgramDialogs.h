// The program dialogs in the main window: Options, Configure Externals and
// the collection extraction wizard answer the window's commands; New Font,
// the export settings and Insert Characters answer the document interface's
// questions (the program's interface forwards them here).
#pragma once

#include "document/DocumentUI.h"

class QWidget;

namespace vt::shell {
class TMainFormVeltrane;
}

namespace vt::dialogs {

// Registers the texts of the program dialogs.
void RegisterProgramDialogSnippets();

// Sets the window's command handlers; before the window is shown.
void InstallProgramDialogs(shell::TMainFormVeltrane &aWindow);

bool ShowOptions(QWidget *aOwner, int aPage);
bool ShowExternals(QWidget *aOwner);
void ShowExtractFromCollection(QWidget *aOwner, const QString &aFileName);
bool ShowNewFont(QWidget *aOwner, TNewFontChoice &aChoice);
// aStyle: 0 before a desktop export, 1 before a web export, 2 the settings.
bool ShowExportSettings(QWidget *aOwner, TTrueTypeFontManager &aManager, int aStyle);
bool ShowAddCharacters(QWidget *aOwner, TFontContainer &aFont, int aCodepoint, QList<int> &aCodepoints);
// The naming field editor captioned aCaption on aText; true after OK.
bool EditNamingField(QWidget *aOwner, const QString &aCaption, QString &aText);
// The same editor captioned "Edit SVG" on a colour glyph's SVG document.
bool EditSVGText(QWidget *aOwner, QString &aText);
// The desktop font test window, captioned aCaption, on the font family
// aFontName; returns when it closes.
void ShowFontTest(QWidget *aOwner, const QString &aCaption, const QString &aFontName, bool aColorWarning);
// The installation wizard for the project's font, into the user's fonts folder.
void ShowFontInstallWizard(QWidget *aOwner, TProjectHolder &aProject);
// "Open Installed Fonts"; true after OK with the chosen fonts.
bool ShowInstalledFonts(QWidget *aOwner, QList<TInstalledFontChoice> &aFonts);
// The print dialogs; true after OK.
bool ShowPrintFont(QWidget *aOwner, bool aCanPrintSelection, TPrintFontChoice &aChoice);
bool ShowPrintGlyph(QWidget *aOwner, bool aCanPrintSelection, TPrintGlyphOptions &aOptions);
// The glyph overview under its progress window.
void ShowPrintFontOverview(QWidget *aOwner, TFontContainer &aFont, const TSelectedGlyphList &aSelection,
                           const QString &aFileName, bool aPrintSelection);

} // namespace vt::dialogs
