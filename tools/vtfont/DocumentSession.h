// A font opened in a document controller for the subcommands that edit
// through it (act, and the controller commands after it): the font file or
// project is imported without glyph-name fixing, the default master is
// shown, questions go to a scripted user interface, and the result is saved
// as a project.
#pragma once

#include "document/DocumentUI.h"
#include "document/TrueTypeFontManager.h"
#include "sfnt/io/OpenTypeImporter.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace vt::tool {

// A selection target by number or value name ("3", "stActiveLayer").
TSelectionTarget ParseSelectionTarget(const QString &aWord);

class TDocumentSession {
public:
    explicit TDocumentSession(const QString &aFont);

    TTrueTypeFontManager &Manager() { return fManager; }
    TFontContainer &Font() { return fManager.FontContainer(); }
    TScriptedDocumentUI &UI() { return fUI; }

    // "all", "none", glyph names "a,b" or indexes "#3,#7".
    void SelectGlyphs(const QString &aSelection);
    // The shown master by name.
    void ShowMaster(const QString &aName);
    // The FONT block of a project as the font is now.
    QByteArray FontStream();
    void SaveProject(const QString &aPath);

private:
    TTrueTypeFontManager fManager;
    TScriptedDocumentUI fUI;
    std::unique_ptr<TOpenTypeImporter> fImporter;
};

} // namespace vt::tool
