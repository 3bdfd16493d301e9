// TUpdateRegistry: the record of update checks and of the pending installer,
// under the key "Software/Karvello/Veltrane/Updates" of the program's
// registry file ("registry.ini" in the settings folder). Every write reaches
// the file at once: the program may end (or be replaced by the installer)
// right after it.
#pragma once

#include <QString>
#include <memory>

class QSettings;

namespace vt {

inline constexpr char UpdatesKey[] = "Software/Karvello/Veltrane/Updates";

class TUpdateRegistry {
public:
    // Without a file name: the registry file of the settings folder.
    explicit TUpdateRegistry(const QString &aFileName = QString());
    ~TUpdateRegistry();

    // The default when the value is absent or not a number.
    int ReadInt(const QString &aName, int aDefault) const;
    QString ReadString(const QString &aName, const QString &aDefault) const;
    // Failures are ignored.
    void WriteInt(const QString &aName, int aValue);
    void WriteString(const QString &aName, const QString &aValue);

    void SetUpdateInformation(const QString &aSignature, const QString &aVersion, const QString &aEdition,
                              const QString &aPath);
    // True only when a path is stored (neither "NULL" nor empty).
    bool GetUpdateInformation(QString &aSignature, QString &aVersion, QString &aPath, QString &aEdition) const;
    // Forgets the pending installer.
    void Reset();

    static QString DefaultFileName();

private:
    QString Key(const QString &aName) const;
    std::unique_ptr<QSettings> fKey;
};

// Today as the registry stores it: days since 30 December 1899 in local time,
// rounded to the nearest whole day.
int TodayDayCount();

} // namespace vt
