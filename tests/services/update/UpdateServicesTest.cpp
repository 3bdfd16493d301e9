/*
 * Checks the rules around an update: comparing versions, naming the downloaded file, verifying its
 * MD5 digest, deciding when a background check is due and whether a recorded update is still worth
 * offering. The tests on the fixture keep the registry as an ini file in a temporary folder. They
 * often open a second TUpdateRegistry on the same file, so that they see what was really stored
 * and not what one object remembers.
 */
#include "services/update/PendingUpdate.h"
#include "services/update/UpdateRegistry.h"
#include "services/update/UpdateSchedule.h"
#include "services/update/utils.downloader.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace vt {
namespace {

TEST(UpdateServicesTest, CompareVersionsOverTheShorterText)
{
    struct Case {
        const char *A;
        const char *B;
        int Result;
    };
    // Only the parts that both texts have are compared, so 1.2 equals 1.2.5. Parts compare as
    // numbers, which puts 2 before 10. A part that is no number ranks below 0.
    const Case cases[] = {
        {"1.2", "1.2.5", 0}, {"1.3", "1.2.5", 1}, {"1.2", "1.10", -1}, {"15.0.0.0", "15.0.0.0", 0},
        {"16", "15.9", 1},   {"x.1", "0.1", -1},  {"1.x", "1.0", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CompareVersions(QString::fromLatin1(c.A), QString::fromLatin1(c.B)), c.Result) << c.A << " " << c.B;
}

TEST(UpdateServicesTest, DownloadFileNameIsTheLastPathSegmentMadeSafe)
{
    struct Case {
        const char *URL;
        const char *Name;
    };
    // Query and fragment are cut off first. An empty last segment or "..", also when written as
    // %2E%2E, gives the fallback name. "a%2Fb%3F.deb" decodes to "a/b?.deb", of which the part
    // after the slash is kept without its question mark.
    const Case cases[] = {
        {"https://h/dl/bad.tar.gz?x=1", "bad.tar.gz"},
        {"https://h/dl/good.tar.gz#part", "good.tar.gz"},
        {"https://h/dl/", "VeltraneUpdate"},
        {"https://h", "VeltraneUpdate"},
        {"https://h/dl/..", "VeltraneUpdate"},
        {"https://h/dl/%2E%2E", "VeltraneUpdate"},
        {"https://h/dl/a%2Fb%3F.deb", "b.deb"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DownloadFileName(QString::fromLatin1(c.URL)), QString::fromLatin1(c.Name)) << c.URL;
    // An empty architecture places no restriction and matches.
    EXPECT_TRUE(IsMatchingArchitecture(QString()));
    EXPECT_TRUE(IsMatchingArchitecture(QStringLiteral("x86")));
    EXPECT_FALSE(IsMatchingArchitecture(QStringLiteral("x64")));
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty folder and no
// registry file.
class UpdateRecordTest : public ::testing::Test {
protected:
    // The file is closed when the local QFile goes out of scope, so the bytes are on disk by the
    // time the caller uses the path.
    QString Write(const QString &aName, const QByteArray &aBytes)
    {
        const QString path = fDir.filePath(aName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aBytes);
        return path;
    }
    QString RegistryFile() const { return fDir.filePath(QStringLiteral("registry.ini")); }

    QTemporaryDir fDir;
};

TEST_F(UpdateRecordTest, VerifyInstallerNamesWhatIsWrong)
{
    const QString file = Write(QStringLiteral("setup.tar.gz"), "installer bytes");
    const QString digest = QString::fromLatin1(QCryptographicHash::hash("installer bytes", QCryptographicHash::Md5).toHex());
    QString message;
    // The digest is given in capitals, as its case must not matter. The message is set on success
    // too.
    EXPECT_TRUE(VerifyInstaller(file, digest.toUpper(), message));
    EXPECT_EQ(message, QStringLiteral("Okay!"));
    EXPECT_FALSE(VerifyInstaller(file, QStringLiteral("00ff"), message));
    EXPECT_EQ(message, QStringLiteral("Expected 00ff but has ") + digest);
    const QString missing = fDir.filePath(QStringLiteral("none"));
    // The digest is the right one here, so the refusal can only come from the missing file.
    EXPECT_FALSE(VerifyInstaller(missing, digest, message));
    EXPECT_EQ(message, QStringLiteral("File not found: ") + missing);
}

TEST_F(UpdateRecordTest, BackgroundCheckNeverWithoutIntervalAndOnlyRecordsTheFirstDay)
{
    TUpdateRegistry registry(RegistryFile());
    // Times are day numbers with a fraction, and the interval is in days.
    const double now = 46000.6;
    EXPECT_EQ(DecideBackgroundCheck(0, registry, now), TBackgroundCheck::bcNever);
    EXPECT_EQ(DecideBackgroundCheck(-3, registry, now), TBackgroundCheck::bcNever);
    EXPECT_FALSE(QFileInfo::exists(RegistryFile())) << "an interval of 0 never touches the registry";
    // With nothing recorded yet, the first call stores today's number rounded, 46000.6 as 46001,
    // and asks for no check.
    EXPECT_EQ(DecideBackgroundCheck(7, registry, now), TBackgroundCheck::bcFirstRunRecorded);
    EXPECT_EQ(TUpdateRegistry(RegistryFile()).ReadInt(QStringLiteral("LastUpdateCheck"), -1), 46001);
    // Seven days after the recorded (rounded) day, with the fraction.
    EXPECT_EQ(DecideBackgroundCheck(7, registry, now + 7.3), TBackgroundCheck::bcNotYet);
    EXPECT_EQ(DecideBackgroundCheck(7, registry, now + 7.4), TBackgroundCheck::bcDue);
}

TEST_F(UpdateRecordTest, PendingUpdateIsKeptOnlyWhenNewerAndVerified)
{
    const QString file = Write(QStringLiteral("veltrane.deb"), "package");
    const QString digest = QString::fromLatin1(QCryptographicHash::hash("package", QCryptographicHash::Md5).toHex());
    struct Case {
        const char *Name;
        const char *Version;
        const char *Edition;
        QString Digest;
        bool Kept;
    };
    // The running version is 15.0.0.0. Each refused case differs from the first in one value, so
    // it fails for that reason alone.
    const Case cases[] = {
        {"newer and verified", "16.0", "x86", digest, true},
        {"same version", "15.0.0.0", "x86", digest, false},
        {"other edition", "16.0", "x64", digest, false},
        {"wrong digest", "16.0", "x86", QStringLiteral("00"), false},
    };
    for (const Case &c : cases) {
        TUpdateRegistry registry(RegistryFile());
        registry.SetUpdateInformation(c.Digest, QString::fromLatin1(c.Version), QString::fromLatin1(c.Edition), file);
        TPendingUpdate pending;
        EXPECT_EQ(FindPendingUpdate(registry, QStringLiteral("15.0.0.0"), pending), c.Kept) << c.Name;
        // Read through a new object with "NULL" as the default, which tells a blanked entry from a
        // missing one: a refused update leaves Path present but empty.
        EXPECT_EQ(TUpdateRegistry(RegistryFile()).ReadString(QStringLiteral("Path"), QStringLiteral("NULL")),
                  c.Kept ? file : QString())
            << c.Name;
    }
    // Without any record there is nothing to hand out, and the call says so by returning false.
    TUpdateRegistry empty(fDir.filePath(QStringLiteral("other.ini")));
    QString signature, version, path, edition;
    EXPECT_FALSE(empty.GetUpdateInformation(signature, version, path, edition));
}

} // namespace
} // namespace vt
