#include "platform/SleepInhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusUnixFileDescriptor>

namespace vt {

const QString TSleepInhibitor::Service = QStringLiteral("org.freedesktop.login1");
const QString TSleepInhibitor::ObjectPath = QStringLiteral("/org/freedesktop/login1");
const QString TSleepInhibitor::Interface = QStringLiteral("org.freedesktop.login1.Manager");
const QString TSleepInhibitor::What = QStringLiteral("sleep:idle");
const QString TSleepInhibitor::Mode = QStringLiteral("block");

TSleepInhibitor::TSleepInhibitor(const QString &aWho, const QString &aWhy)
{
    // The bus connection needs the application object.
    if (!QCoreApplication::instance())
        return;
    QDBusConnection bus = QDBusConnection::systemBus();
    // A connection that cannot take descriptors would only get an error back.
    if (!bus.isConnected() || !bus.connectionCapabilities().testFlag(QDBusConnection::UnixFileDescriptorPassing))
        return;
    QDBusMessage question = QDBusMessage::createMethodCall(Service, ObjectPath, Interface, QStringLiteral("Inhibit"));
    question << What << aWho << aWhy << Mode;
    // A login manager that is not running is not started for this.
    question.setAutoStartService(false);
    fAnswer = std::make_unique<QDBusPendingCall>(bus.asyncCall(question));
}

// The answer holds the descriptor: dropping the last reference to it closes it.
TSleepInhibitor::~TSleepInhibitor() = default;

bool TSleepInhibitor::Held() const
{
    if (!fAnswer || !fAnswer->isFinished() || fAnswer->isError())
        return false;
    const QList<QVariant> arguments = fAnswer->reply().arguments();
    return !arguments.isEmpty() && arguments.first().value<QDBusUnixFileDescriptor>().isValid();
}

} // namespace vt
