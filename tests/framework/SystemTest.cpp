/*
 * Checks static helpers for file names, file replacement and deletion, data folders, fonts paths
 * and time conversion, and then the version records and request URL built from the program's own
 * version. Most file tests work in a temporary folder that vanishes with its object. The data path
 * test instead writes into the settings folder and has to clean up after itself. One test runs a
 * second thread that reads a file while the main thread keeps replacing it.
 */
#include "framework/System.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using vt::TSystemUtils;

namespace {

// The file is closed when the function returns, so callers may move or read it at once. A failed
// open marks the test as failed but leaves only this helper, so the caller carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that is missing or cannot be opened looks the same as an empty one to the caller.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(SystemUtils, ProgramNameAndVersion)
{
    EXPECT_EQ(TSystemUtils::AppName(), "Veltrane");
    // A minor version of 0 is left out, while the 1 in the next check is shown as "15.1".
    EXPECT_EQ(TSystemUtils::AppNameVersion(), "Veltrane 15");
    EXPECT_EQ(TSystemUtils::NameVersion("Veltrane", 15, 1), "Veltrane 15.1");
    EXPECT_EQ(TSystemUtils::AppVersion(), "15.0.0.0");
    EXPECT_TRUE(TSystemUtils::LinkerTimestamp().isValid());
    EXPECT_EQ(TSystemUtils::ModuleHash().size(), 32);
    // This path ends with a slash, unlike the settings folder below, where callers add one before
    // appending a name.
    EXPECT_TRUE(TSystemUtils::AppPath().endsWith('/'));
    EXPECT_TRUE(TSystemUtils::GetVeltraneExeFileName().isEmpty()); // nothing installed here
}

// Reserved and control characters are dropped rather than replaced, then outer spaces are trimmed,
// and "file" stands in when nothing remains. Inner spaces, a trailing dot and non-ASCII letters
// survive.
TEST(SystemUtils, GetValidFileName)
{
    // The NUL is added as a QChar because a string literal would end there and lose the "c" behind
    // it.
    const struct {
        QString input;
        QString expected;
    } cases[] = {
        {"a<b>:c", "abc"},
        {" ~ ", "file"},
        {"", "file"},
        {QString::fromUtf8("\xc3\x84\xe2\x82\xac x"), QString::fromUtf8("\xc3\x84\xe2\x82\xac x")},
        {QString("a\tb") + QChar(0) + "c", "abc"},
        {" \"*/:<>?\\|~ name. ", "name."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TSystemUtils::GetValidFileName(c.input), c.expected) << c.input.toStdString();
}

// A free path comes back unchanged. Otherwise a counter goes in front of the extension, or at the
// end if there is none, and rises until the name is unused: with font.ttf and font(1).ttf taken,
// the answer is font(2).ttf.
TEST(SystemUtils, ForceUniqueFileName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString font = dir.filePath("font.ttf");
    EXPECT_EQ(TSystemUtils::ForceUniqueFileName(font), font);
    writeFile(font, "x");
    writeFile(dir.filePath("font(1).ttf"), "x");
    EXPECT_EQ(TSystemUtils::ForceUniqueFileName(font), dir.filePath("font(2).ttf"));
    writeFile(dir.filePath("notes"), "x");
    EXPECT_EQ(TSystemUtils::ForceUniqueFileName(dir.filePath("notes")), dir.filePath("notes(1)"));
}

TEST(SystemUtils, ReplaceFileExPutsTheNewFileInPlace)
{
    QTemporaryDir dir;
    const QString from = dir.filePath("new.tmp"), to = dir.filePath("font.ttf");
    writeFile(to, "old");
    writeFile(from, "new content");
    TSystemUtils::ReplaceFileEx(from, to);
    EXPECT_EQ(readFile(to), "new content");
    // The source is moved, not copied, so it must be gone. The next call relies on that to meet a
    // missing source.
    EXPECT_FALSE(QFile::exists(from));
    // A missing source raises and leaves the target alone.
    EXPECT_THROW(TSystemUtils::ReplaceFileEx(from, to), vt::EFileNotFoundError);
    EXPECT_EQ(readFile(to), "new content");
    // A target folder that does not exist: the move fails with both paths named.
    writeFile(from, "x");
    // The source had to be written again first, since otherwise the call would raise for the
    // missing source before trying the move.
    try {
        TSystemUtils::ReplaceFileEx(from, dir.filePath("missing/font.ttf"));
        FAIL() << "no exception";
    } catch (const vt::Exception &e) {
        EXPECT_TRUE(e.Message().contains("Move source: [" + from + "]"));
        EXPECT_TRUE(e.Message().contains("Move destination: [" + dir.filePath("missing/font.ttf") + "]"));
    }
}

TEST(SystemUtils, ReplaceFileExNeverShowsAHalfWrittenTarget)
{
    // A reader polls the target while it is replaced again and again; it must
    // always see one complete version.
    QTemporaryDir dir;
    const QString to = dir.filePath("font.ttf");
    // The versions differ in both length and content, so a cut-off, mixed or empty read matches
    // neither. Their size makes a write last long enough for the reader to catch it halfway.
    const QByteArray a(256 * 1024, 'a'), b(200 * 1024, 'b');
    writeFile(to, a);
    std::atomic<bool> done {false};
    std::atomic<int> bad {0};
    std::thread reader([&] {
        while (!done.load()) {
            // The path is opened anew on each pass, so even a brief moment without a target gives
            // an empty result and counts as bad.
            const QByteArray seen = readFile(to);
            if (seen != a && seen != b)
                ++bad;
        }
    });
    for (int i = 0; i < 60; ++i) {
        const QString from = dir.filePath(QString("new%1.tmp").arg(i));
        // The target starts as a and round 0 writes b, so each round really changes the content.
        writeFile(from, i % 2 ? a : b);
        TSystemUtils::ReplaceFileEx(from, to);
    }
    // Must come before the join, as the reader loops until it sees this flag.
    done = true;
    reader.join();
    EXPECT_EQ(bad.load(), 0);
}

TEST(SystemUtils, DeleteFileExRetriesThenRaises)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    writeFile(path, "x");
    TSystemUtils::DeleteFileEx(path);
    EXPECT_FALSE(QFile::exists(path));
    // For a file that is already gone, this variant just returns false, while DeleteFileEx below
    // raises.
    EXPECT_FALSE(TSystemUtils::TryDeleteFile(path));
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(TSystemUtils::DeleteFileEx(path), vt::Exception);
    // The elapsed time proves that the call waited between attempts before giving up. There is
    // only a lower bound, so a slow machine cannot fail the test.
    EXPECT_GE(timer.elapsed(), 1400);
}

TEST(SystemUtils, FoldersAndDataPaths)
{
    EXPECT_TRUE(TSystemUtils::GetSettingsFolder().endsWith("/Karvello/Veltrane/15.0"));
    // Fails only when the settings folder lies in the home folder's .config while HOME names no
    // test folder, that is, when the writes below would land among a user's real settings.
    EXPECT_FALSE(TSystemUtils::GetSettingsFolder().startsWith(QDir::homePath() + "/.config/Karvello")
                 && !qgetenv("HOME").contains("test-home") && !qgetenv("HOME").contains("veltrane-test-home"));
    EXPECT_EQ(TSystemUtils::GetProductDataFolder(), TSystemUtils::GetSettingsFolder());

    QString path;
    // With false as the last argument the path is built whether or not the file exists. With true
    // a missing file makes the call return false.
    ASSERT_TRUE(TSystemUtils::GetDataPath("Data", "table.txt", path, false));
    EXPECT_EQ(path, TSystemUtils::GetSettingsFolder() + "/Data/table.txt");
    EXPECT_FALSE(TSystemUtils::GetDataPath("Data", "table.txt", path, true));
    // Not in the settings folder, not beside the program, not installed.
    EXPECT_FALSE(TSystemUtils::GetBestDataPath("Data", "table.txt", path));
    // Even when the file is found nowhere, the path is filled in, with the installed location.
    EXPECT_EQ(path, TSystemUtils::InstalledDataFolder() + "Data/table.txt");
    // The settings folder's copy wins.
    writeFile(TSystemUtils::GetSettingsFolder() + "/Data/table.txt", "x");
    EXPECT_TRUE(TSystemUtils::GetBestDataPath("Data", "table.txt", path));
    EXPECT_EQ(path, TSystemUtils::GetSettingsFolder() + "/Data/table.txt");
    // The path still names the settings folder's copy. Leaving it there would make the checks for
    // a missing file fail on the next run.
    QFile::remove(path);
}

TEST(SystemUtils, FontsFolderNamesAndUrls)
{
    const QString fonts = TSystemUtils::FontsFolderEx();
    ASSERT_FALSE(fonts.isEmpty());
    // Only a bare name gets the folder put in front. A full path is kept apart from its trailing
    // spaces, and a blank name stays empty instead of turning into the folder itself.
    EXPECT_EQ(TSystemUtils::IncludeFontsFolder("a.ttf"), fonts + "/a.ttf");
    EXPECT_EQ(TSystemUtils::IncludeFontsFolder("/x/a.ttf  "), "/x/a.ttf");
    EXPECT_EQ(TSystemUtils::IncludeFontsFolder("   "), "");
    EXPECT_EQ(TSystemUtils::ExcludeFontsFolder(fonts + "/a.ttf"), "a.ttf");
    // A path outside the fonts folder is returned whole, so the result still leads to the file.
    EXPECT_EQ(TSystemUtils::ExcludeFontsFolder("/x/a.ttf"), "/x/a.ttf");
    EXPECT_TRUE(TSystemUtils::IsFontsFolder(fonts + "/"));
    // The name is whatever follows the last slash: nothing if the slash ends the text, the whole
    // text if there is no slash.
    EXPECT_EQ(TSystemUtils::ExtractFileNameFromURL("https://example.invalid/a/"), "");
    EXPECT_EQ(TSystemUtils::ExtractFileNameFromURL("https://example.invalid/a/b.zip"), "b.zip");
    EXPECT_EQ(TSystemUtils::ExtractFileNameFromURL("b.zip"), "b.zip");
    // Day 25569 is 1970-01-01, so half a day later is 0.5 * 86400 = 43200 seconds. In the other
    // direction, 86400 seconds are one day, giving 25570.
    EXPECT_EQ(TSystemUtils::DateTimeToUnix(25569.5), 43200);
    EXPECT_DOUBLE_EQ(TSystemUtils::UnixToDateTime(86400), 25570.0);
}

#include "framework/AppUtils.h"

TEST(AppUtils, VersionRecordsAndRequests)
{
    const struct {
        QString fileVersion, withoutBuild, build;
    } cases[] = {
        {"15.0.0.12", "15.0", "12"},
        {"15.1.2.3", "15.1.2", "3"},
        {"15.1.0.3.9", "15.1", "3"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        vt::TFileVersionInfo info;
        info.ProductName = "Veltrane";
        info.FileVersion = c.fileVersion;
        vt::CompleteFileVersionInfo(info);
        EXPECT_EQ(info.FileVersionWithoutBuild, c.withoutBuild) << c.fileVersion.toStdString();
        EXPECT_EQ(info.FileBuildVersion, c.build) << c.fileVersion.toStdString();
        // The record sets no product version, so the full name ends with the separating space.
        EXPECT_EQ(info.FullProductName, "Veltrane ");
    }
    EXPECT_EQ(vt::ApplicationVersionInfo().FullProductName, "Veltrane 15");
    EXPECT_EQ(vt::ModuleVersionInfo().ProductName, "Veltrane");
    EXPECT_EQ(vt::ModuleVersionInfo().FileVersionEx.ToString(), "15.0.0.0");
    vt::TVersionInfo other;
    // A file without this kind of version record gives false rather than an exception.
    EXPECT_FALSE(vt::ReadVersionInfo("/bin/sh", other));

    const QString url = vt::BuildRequestUrl(2, "de", "VT");
    // The list comparison fixes the order of the keys as well as their presence. The platform
    // values differ between machines, so only their names are compared.
    const QStringList keys = {"plt", "pltver", "pltverbld", "pltversp", "pltlng", "app",
                              "ver", "tar", "arc", "lng", "mod", "hash"};
    QStringList seen;
    for (const QString &pair : url.section('?', 1).split('&'))
        seen << pair.section('=', 0, 0);
    EXPECT_EQ(seen, keys);
    EXPECT_TRUE(url.contains("&app=VT&ver=15.0.0.0&"));
    EXPECT_TRUE(url.contains("&lng=de&mod=2&hash="));
}
