/*
 * Keeps update data as named values in an INI file through QSettings. Key puts each name under one
 * common prefix, and the write methods sync after every value. The pending installer is four such
 * values, and its Path decides whether a record exists: SetUpdateInformation writes it last,
 * GetUpdateInformation demands it and Reset blanks it.
 */
#include "services/update/UpdateRegistry.h"

#include "framework/System.h"

#include <QDateTime>
#include <QDir>
#include <QSettings>
#include <cmath>

namespace vt {

TUpdateRegistry::TUpdateRegistry(const QString &aFileName)
    : fKey(std::make_unique<QSettings>(aFileName.isEmpty() ? DefaultFileName() : aFileName, QSettings::IniFormat))
{
}

// Defined here because deleting fKey needs the complete QSettings type.
TUpdateRegistry::~TUpdateRegistry() = default;

QString TUpdateRegistry::DefaultFileName()
{
    return QDir(TSystemUtils::GetSettingsFolder()).filePath(QStringLiteral("registry.ini"));
}

QString TUpdateRegistry::Key(const QString &aName) const
{
    return QString::fromLatin1(UpdatesKey) + QLatin1Char('/') + aName;
}

int TUpdateRegistry::ReadInt(const QString &aName, int aDefault) const
{
    const QVariant value = fKey->value(Key(aName));
    bool ok = false;
    const int result = value.toInt(&ok);
    // INI values come back as text, so "12" gives 12 while "abc" gives the default.
    return value.isValid() && ok ? result : aDefault;
}

QString TUpdateRegistry::ReadString(const QString &aName, const QString &aDefault) const
{
    const QVariant value = fKey->value(Key(aName));
    return value.isValid() ? value.toString() : aDefault;
}

void TUpdateRegistry::WriteInt(const QString &aName, int aValue)
{
    fKey->setValue(Key(aName), aValue);
    fKey->sync();
}

void TUpdateRegistry::WriteString(const QString &aName, const QString &aValue)
{
    fKey->setValue(Key(aName), aValue);
    fKey->sync();
}

void TUpdateRegistry::SetUpdateInformation(const QString &aSignature, const QString &aVersion,
                                           const QString &aEdition, const QString &aPath)
{
    WriteString(QStringLiteral("Signature"), aSignature);
    WriteString(QStringLiteral("Version"), aVersion);
    WriteString(QStringLiteral("Edition"), aEdition);
    // Written last, so after a Reset a record cut short still has no path and is not reported.
    WriteString(QStringLiteral("Path"), aPath);
}

bool TUpdateRegistry::GetUpdateInformation(QString &aSignature, QString &aVersion, QString &aPath,
                                           QString &aEdition) const
{
    static const QString null = QStringLiteral("NULL");
    aSignature = ReadString(QStringLiteral("Signature"), null);
    if (aSignature == null)
        return false;
    aVersion = ReadString(QStringLiteral("Version"), null);
    if (aVersion == null)
        return false;
    // An absent edition is accepted as empty; the other three values are required.
    aEdition = ReadString(QStringLiteral("Edition"), QString());
    aPath = ReadString(QStringLiteral("Path"), null);
    return aPath != null && !aPath.isEmpty();
}

void TUpdateRegistry::Reset()
{
    // Signature, Version and Edition stay in the file; the empty path alone makes
    // GetUpdateInformation return false.
    WriteString(QStringLiteral("Path"), QString());
}

int TodayDayCount()
{
    // The time of day is the fraction, so afternoons count as the next day: 45000.75 becomes
    // 45001.
    return int(std::nearbyint(TSystemUtils::ToDayCount(QDateTime::currentDateTime())));
}

} // namespace vt
