// A font opened in a document controller for the subcommands that edit
// through it (act, and the controller commands after it): the input (a font,
// collection member, WOFF file, backup or project, see ImportedFont.h) is
// read without glyph-name fixing, a project through the controller's own
// project, the default master is shown, questions go to a scripted user
// interface, and the result is saved as a project.
#pragma once

#include "document/DocumentUI.h"
#include "document/TrueTypeFontManager.h"
#include "sfnt/io/OpenTypeImporter.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace vt::tool {

class VtArguments;

// A selection target by number or value name ("3", "stActiveLayer").
TSelectionTarget ParseSelectionTarget(const QString &aWord);

class TDocumentSession {
public:
    // Glyph names as stored unless asked for the repair the window makes on opening.
    explicit TDocumentSession(const QString &aFont, TFixGlyphNames aFixGlyphNames = fgnNever);

    TTrueTypeFontManager &Manager() { return *fManager; }
    TFontContainer &Font() { return fManager->FontContainer(); }
    TScriptedDocumentUI &UI() { return fUI; }

    // "all", "none", glyph names "a,b" or indexes "#3,#7".
    void SelectGlyphs(const QString &aSelection);
    // The shown master by name.
    void ShowMaster(const QString &aName);
    // The FONT block of a project as the font is now.
    QByteArray FontStream();
    void SaveProject(const QString &aPath);

private:
    std::unique_ptr<TTrueTypeFontManager> fManager;
    TScriptedDocumentUI fUI;
    std::unique_ptr<TOpenTypeImporter> fImporter;
};

// The options every subcommand that edits through the controller takes:
// --select all|none|NAME,...|#INDEX,..., --target ST, --master NAME,
// --items KIND:N,...[;KIND:N,...] (KIND axes, values, masters or instances)
// and the flag --undo-check.
QStringList DocumentValueOptions();
// Shows the master, selects the glyphs and the variation-list items named
// by the options (--target is the subcommand's own business).
void ApplyDocumentOptions(TDocumentSession &aSession, const VtArguments &aArguments);

// --undo-check: the steps made after construction are undone and redone;
// the FONT block after the undo must equal the one before the steps and
// after the redo the one after them.
class TUndoCheck {
public:
    TUndoCheck(TDocumentSession &aSession, bool aEnabled);
    // The captions of the steps made since construction, oldest first.
    QStringList StepsMade() const;
    // Undoes and redoes the steps made and puts "undoIdentical" and
    // "redoIdentical" into the report (null when not enabled); false when
    // either differs.
    bool Run(QJsonObject &aReport);

private:
    TDocumentSession &fSession;
    bool fEnabled;
    int fStepsBefore;
    QByteArray fBefore;
};

// Saves the project to aPath, prints the report as one JSON line, and fails
// when the undo check found the font not restored.
void SaveAndReport(TDocumentSession &aSession, const QString &aPath, const QJsonObject &aReport, bool aIdentical);

} // namespace vt::tool
