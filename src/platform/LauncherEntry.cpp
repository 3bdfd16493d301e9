/*
 * Announces progress and urgency to docks by broadcasting a D-Bus signal, after a check that an
 * application object and a session bus exist.
 */
#include "platform/LauncherEntry.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace vt {

const QString TLauncherEntry::Interface = QStringLiteral("com.canonical.Unity.LauncherEntry");
const QString TLauncherEntry::ObjectPath = QStringLiteral("/com/veltrane/LauncherEntry");
const QString TLauncherEntry::ApplicationUri = QStringLiteral("application://veltrane.desktop");

namespace {

bool SessionBusAvailable()
{
    // The bus connection needs the application object; without one there is
    // no event loop to serve it either.
    if (!QCoreApplication::instance())
        return false;
    // Asked once and kept for the life of the process. The application check stands before it, so
    // a call made too early returns false without fixing that answer for later calls.
    static const bool connected = QDBusConnection::sessionBus().isConnected();
    return connected;
}

} // namespace

bool TLauncherEntry::Update(const TLauncherEntryState &aState)
{
    if (!SessionBusAvailable())
        return false;
    QDBusMessage signal = QDBusMessage::createSignal(ObjectPath, Interface, QStringLiteral("Update"));
    // Progress outside the range is clamped, so 1.7 is sent as 1.0.
    const QVariantMap properties{{QStringLiteral("progress"), qBound(0.0, aState.Progress, 1.0)},
                                 {QStringLiteral("progress-visible"), aState.ProgressVisible},
                                 {QStringLiteral("urgent"), aState.Urgent}};
    signal << ApplicationUri << properties;
    return QDBusConnection::sessionBus().send(signal);
}

} // namespace vt
