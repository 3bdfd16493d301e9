/*
 * Registers the object as Qt's handler for the file scheme while it lives, so openUrl calls end in
 * Open, which appends each URL for LastPage to read.
 */
#include "support/HelpUrlCatcher.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace vt::test {

THelpUrlCatcher::THelpUrlCatcher()
{
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open");
}

THelpUrlCatcher::~THelpUrlCatcher()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

QString THelpUrlCatcher::LastPage() const
{
    return fUrls.isEmpty() ? QString() : QFileInfo(fUrls.last().toLocalFile()).fileName();
}

void THelpUrlCatcher::Open(const QUrl &aUrl)
{
    fUrls.append(aUrl);
}

} // namespace vt::test
