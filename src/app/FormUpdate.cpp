/*
 * Looks for a downloaded update newly at each call and, when asked to start it, opens the package
 * with the desktop after the user agrees.
 */
#include "app/FormUpdate.h"

#include "BuildInfo.h"
#include "framework/System.h"
#include "services/update/PendingUpdate.h"
#include "services/update/UpdateRegistry.h"

#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QUrl>

namespace vt {

namespace {

// This platform runs no silent installer: the user hands the package to the
// desktop's software installer.
bool ConfirmOpening(const TPendingUpdate &aUpdate)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Software Update"),
                    QStringLiteral(VT_PRODUCT_NAME " %1, downloaded to %2, will now be opened with the desktop's "
                                   "software installer.")
                        .arg(aUpdate.Version, QDir::toNativeSeparators(aUpdate.Path)),
                    QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

} // namespace

bool FormUpdate::RunPendingUpdate(bool aStart)
{
    TUpdateRegistry registry;
    TPendingUpdate pending;
    if (!FindPendingUpdate(registry, TSystemUtils::AppVersion(), pending))
        return false;
    // With aStart false this is only a query: true means an update is waiting, and nothing is
    // shown or changed.
    if (!aStart)
        return true;
    // Cancelling returns before the reset, so the registry stays as it was.
    if (!ConfirmOpening(pending))
        return false;
    QDesktopServices::openUrl(QUrl::fromLocalFile(pending.Path));
    // Reset only after the package was handed over, since the path comes from the pending update.
    registry.Reset();
    return true;
}

} // namespace vt
