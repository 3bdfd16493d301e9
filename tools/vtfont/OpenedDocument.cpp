#include "OpenedDocument.h"

#include "ImportedFont.h"
#include "VtCommand.h"

#include "document/controller/ControllerProject.h"
#include "sfnt/CFFDataTypes.h"

namespace vt::tool {

QString resultName(TActionResult aResult)
{
    switch (aResult) {
    case TActionResult::arInit: return QStringLiteral("arInit");
    case TActionResult::arSucceeded: return QStringLiteral("arSucceeded");
    case TActionResult::arFailed: return QStringLiteral("arFailed");
    case TActionResult::arError: return QStringLiteral("arError");
    case TActionResult::arCancelled: return QStringLiteral("arCancelled");
    }
    return QString();
}

TOpenedDocument::TOpenedDocument() : manager(CreateFontManager())
{
    manager->SetUI(&ui);
}

void TOpenedDocument::Open(const QString &aArgument)
{
    InitializeCFFDataTypesUnit();
    RequireGlyphNamingData();
    const qsizetype hash = aArgument.lastIndexOf(u'#');
    bool isMember = false;
    const int member = hash < 0 ? 0 : aArgument.mid(hash + 1).toInt(&isMember);
    if (hash >= 0 && isMember)
        status = manager->LoadFontFromCollection(aArgument.left(hash), member);
    else
        status = manager->LoadFontFromFileEx(aArgument);
    if (status.fResult == TActionResult::arError)
        ui.ShowMessage(status.fInfo);
}

TVeltraneProject &TOpenedDocument::Project() const
{
    return ProjectFile(*manager);
}

QString TOpenedDocument::Failure() const
{
    if (!status.fInfo.isEmpty())
        return status.fInfo;
    return ui.Messages().isEmpty() ? resultName(status.fResult) : ui.Messages().last();
}

void TOpenedDocument::Require() const
{
    if (!status.Succeeded())
        throw VtError(QStringLiteral("cannot open: %1").arg(Failure()));
}

} // namespace vt::tool
