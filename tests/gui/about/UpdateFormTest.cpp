/*
 * Runs the update dialog against a local HTTP server, from the check through the download to the
 * values written in the registry file. The fixture redirects the temporary directory and the check
 * address through environment variables, which have to be set before a check starts. The server
 * offers two installers, one whose digest does not match its file and one whose digest does, and a
 * test picks one by tabbing to its link. What was recorded is then read back from an ini file in
 * the same temporary directory.
 */
#include "gui/about/RichTextView.h"
#include "gui/about/UpdateForm.h"
#include "services/update/LocalHttpServer.h"
#include "services/update/UpdateRegistry.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace vt {
namespace {

// The members are built anew for each test, so no registry entry, download or server request
// carries over from one test to another.
class UpdateFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept for TearDown(), because the environment belongs to the whole process and outlives
        // the test.
        fOldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", fTemp.path().toUtf8());
        // Sent in upper case; the test that reads the recorded signature folds it to lower case
        // before comparing.
        const QByteArray digest = QCryptographicHash::hash(kGood, QCryptographicHash::Md5).toHex().toUpper();
        // The links install$1 and install$2 pick an installer by its id. The first has the
        // signature 0123, which no MD5 digest can equal, as those have 32 hex digits. The second
        // has the true digest of its file and a nocache value.
        fServer.Answer(QStringLiteral("/check"), 200,
                       "<versioninfo version=\"0.1\"><haveupdate>true</haveupdate>"
                       "<updateinfo>[h2]New[/h2][br][j=install$1]bad[/j] or [j=install$2]good[/j]</updateinfo>"
                       "<installer id=\"1\" version=\"99.0\"><url>" +
                           fServer.Address(QStringLiteral("/bad.tar.gz?x=1")).toUtf8() +
                           "</url><signature>0123</signature></installer>"
                           "<installer id=\"2\" version=\"99.0\"><url>" +
                           fServer.Address(QStringLiteral("/good.tar.gz")).toUtf8() + "</url><signature>" + digest +
                           "</signature><nocache>7</nocache></installer></versioninfo>");
        fServer.Answer(QStringLiteral("/bad.tar.gz"), 200, "something else");
        fServer.Answer(QStringLiteral("/good.tar.gz"), 200, kGood);
        fServer.Answer(QStringLiteral("/broken"), 500, "");
        qputenv("VELTRANE_TEST_UPDATE_URL", fServer.Address(QStringLiteral("/check")).toUtf8());
    }
    void TearDown() override
    {
        qunsetenv("VELTRANE_TEST_UPDATE_URL");
        qputenv("TMPDIR", fOldTemp);
    }

    // Returns a visible dialog on its text page. A failed check ends on that page too, so the
    // helper serves both outcomes.
    std::unique_ptr<TUpdateForm> CheckedForm()
    {
        TUpdateOptions options;
        options.RegistryFile = Registry();
        auto form = std::make_unique<TUpdateForm>(nullptr, options);
        form->AfterConstruction();
        form->show();
        form->StartForegroundCheck();
        // The answer arrives through the event loop, which qWaitFor() keeps running for at most 20
        // seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->Page() == upText; }, 20000));
        return form;
    }
    // Tab walks the links of the text, Return follows the focused one.
    void FollowLink(TUpdateForm &aForm, int aTabs)
    {
        // The keys below are sent straight to the text view; this check shows that a user's keys
        // would land there as well.
        EXPECT_EQ(aForm.focusWidget(), &aForm.Content());
        // The first Tab focuses the first link, so 1 leads to the bad download and 2 to the good
        // one.
        for (int i = 0; i < aTabs; ++i)
            QTest::keyClick(&aForm.Content(), Qt::Key_Tab);
        QTest::keyClick(&aForm.Content(), Qt::Key_Return);
    }
    QString Registry() const { return fTemp.filePath(QStringLiteral("registry.ini")); }
    // A new registry object reads the file each time, so the result is what was stored and not
    // what a form remembers. NULL marks a missing name and keeps it apart from an empty value.
    QString Value(const char *aName) const
    {
        return TUpdateRegistry(Registry()).ReadString(QString::fromLatin1(aName), QStringLiteral("NULL"));
    }

    // The served body and the expected digest both come from this array, so they cannot drift
    // apart.
    static inline const QByteArray kGood = QByteArray(50000, 'g');
    QTemporaryDir fTemp;
    QByteArray fOldTemp;
    test::TLocalHttpServer fServer;
};

TEST_F(UpdateFormTest, AWrongDigestRecordsNothingAndTheDialogStillCloses)
{
    auto form = CheckedForm();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Software Update"));
    EXPECT_EQ(form->CancelButton().text(), QStringLiteral("&Close"));
    // The day is already recorded here, after a successful check and before a download is chosen.
    EXPECT_EQ(TUpdateRegistry(Registry()).ReadInt(QStringLiteral("LastUpdateCheck"), -1), TodayDayCount());
    FollowLink(*form, 1);
    EXPECT_EQ(form->Page(), upDownload);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->StatusText().contains(QStringLiteral("0x0000004")); }, 20000));
    // A rejected download leads back to the text instead of on to upFinished.
    EXPECT_EQ(form->Page(), upText);
    EXPECT_TRUE(fServer.Requests().contains(QStringLiteral("/bad.tar.gz?x=1")));
    // The query x=1 was sent to the server but is left out of the local file name.
    EXPECT_EQ(QFileInfo(form->TempName()).absoluteFilePath(), QDir(fTemp.path()).filePath(QStringLiteral("bad.tar.gz")));
    EXPECT_TRUE(QFileInfo::exists(form->TempName()));
    // The file stays on disk, yet without a recorded signature nothing marks it as a verified
    // update.
    EXPECT_EQ(Value("Signature"), QStringLiteral("NULL"));
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible()) << "a finished worker no longer holds the dialog open";
}

TEST_F(UpdateFormTest, AVerifiedDownloadBecomesThePendingUpdate)
{
    auto form = CheckedForm();
    FollowLink(*form, 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Page() == upFinished; }, 20000)) << form->StatusText().toStdString();
    // The nocache value 7 of the second installer becomes a query on its download address.
    EXPECT_TRUE(fServer.Requests().contains(QStringLiteral("/good.tar.gz?nocache=7")));
    const QString file = QDir(fTemp.path()).filePath(QStringLiteral("good.tar.gz"));
    EXPECT_EQ(Value("Path"), file);
    EXPECT_EQ(Value("Version"), QStringLiteral("99.0"));
    EXPECT_EQ(Value("Edition"), QStringLiteral("x86"));
    EXPECT_EQ(Value("Signature").toLower(),
              QString::fromLatin1(QCryptographicHash::hash(kGood, QCryptographicHash::Md5).toHex()));
    // The first form is destroyed, so the next one can learn of the download from the registry
    // file alone.
    form.reset();
    // The next foreground check finds the installer waiting.
    TUpdateOptions options;
    options.RegistryFile = Registry();
    TUpdateForm next(nullptr, options);
    next.StartForegroundCheck();
    // Checked without a wait: the pending installer is found during the call itself, so no check
    // is scheduled.
    EXPECT_EQ(next.Page(), upFinished);
    EXPECT_FALSE(next.CheckScheduled());
}

TEST_F(UpdateFormTest, AFailedCheckShowsWhyAndRecordsNoDay)
{
    // Replaces the address set by SetUp() and must come before the form starts its check; this
    // path answers with status 500.
    qputenv("VELTRANE_TEST_UPDATE_URL", fServer.Address(QStringLiteral("/broken")).toUtf8());
    auto form = CheckedForm();
    EXPECT_TRUE(form->StatusText().contains(QStringLiteral("Failed to get response from update url.")));
    EXPECT_TRUE(form->StatusText().contains(QStringLiteral("Veltrane is allowed to make outgoing connections")));
    EXPECT_EQ(Value("LastUpdateCheck"), QStringLiteral("NULL"));
}

TEST_F(UpdateFormTest, BackgroundCheckWithoutIntervalDoesNothing)
{
    TUpdateOptions options;
    options.RegistryFile = Registry();
    // An interval of 0 turns the background check off so early that the registry file is not even
    // created.
    options.CheckInterval = 0;
    TUpdateForm form(nullptr, options);
    form.StartBackgroundCheck();
    EXPECT_FALSE(form.CheckScheduled());
    EXPECT_FALSE(QFileInfo::exists(Registry()));
    // With no day stored, an interval of 7 has nothing to count from, so the first call writes
    // today and schedules nothing.
    options.CheckInterval = 7;
    TUpdateForm first(nullptr, options);
    first.StartBackgroundCheck();
    EXPECT_FALSE(first.CheckScheduled()) << "the first run only records the day";
    EXPECT_EQ(Value("LastUpdateCheck").toInt(), TodayDayCount());
}

} // namespace
} // namespace vt
