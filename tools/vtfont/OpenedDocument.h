// A path opened by a document controller as the program opens it (a font,
// collection member "PATH#N", WOFF file, backup, project or source), with a
// scripted user interface whose message texts the subcommands report.
#pragma once

#include "document/DocumentUI.h"
#include "document/TrueTypeFontManager.h"
#include "document/project/VeltraneProject.h"
#include "framework/threading.progress.types.h"

#include <QString>

#include <memory>

namespace vt::tool {

QString resultName(TActionResult aResult);

struct TOpenedDocument {
    std::unique_ptr<TTrueTypeFontManager> manager;
    TScriptedDocumentUI ui;
    TActionStatus status;

    TOpenedDocument();

    void Open(const QString &aArgument);
    TVeltraneProject &Project() const;
    // What the load said when it failed: its status text, or else the error
    // a failed worker showed, or else the result's name.
    QString Failure() const;
    // Raises VtError ("cannot open: ...") unless the load succeeded.
    void Require() const;
};

} // namespace vt::tool
