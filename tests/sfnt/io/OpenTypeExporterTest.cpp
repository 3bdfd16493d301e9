// The exporter's own rules over a tiny imported font: file names, what
// happens to existing targets, web outputs, the auto-hinting step with shell
// scripts standing in for the hinter on PATH, aborting, progress, and the
// export thread's hinting-failure report. Every case also checks that no
// temporary file stays behind.
#include "ExportedFiles.h"
#include "ImporterTestSupport.h"

#include "document/FontContainer.h"
#include "framework/System.h"
#include "sfnt/io/ExportOptions.h"
#include "sfnt/io/FontExportThread.h"
#include "sfnt/io/OpenTypeExporter.h"
#include "sfnt/io/OpenTypeImporter.h"
#include "sfnt/io/UnnamedFile.h"
#include "support/SmallFileSystem.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

using test::FilesIn;

// The tiny font with units per em 200, so its 100-unit squares are as high
// as a lowercase o should be; aWithO maps U+006F to the square "B".
std::unique_ptr<TFontContainer> TinyFont(bool aWithO = true)
{
    test::TTinyFont tiny;
    if (aWithO)
        tiny.cmap.GetCmapEncodingSubTable(3, 1)->AddCharacterToGlyphIndexMappings(2, 'o');
    auto font = std::make_unique<TFontContainer>();
    TOpenTypeImporter importer(*font);
    importer.SetFixGlyphNames(fgnNever);
    importer.ImportFromBytes(tiny.Bytes(), 0, TImportContext::Normal);
    // The metrics and names are set after the import, so they replace whatever the tiny font's
    // tables gave.
    font->fGlobalMetrics.SetUnitsPerEm(200);
    font->fGlobalMetrics.FontName().SetDefaultName(QStringLiteral("My Sans"));
    font->GetDefaultVarInstance().StyleName().SetDefaultName(QStringLiteral("Semi Bold"));
    return font;
}

// A file that cannot be opened reads as empty and raises no failure here, so a missing file shows
// up only in the caller's comparison.
QByteArray ReadAll(const QString &aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT leaves just this helper, not the test that called it; the test is marked as
// failed but goes on.
void WriteFile(const QString &aPath, const QByteArray &aBytes, bool aExecutable = false)
{
    QFile file(aPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aBytes);
    // Closing comes before the script is run: it flushes the bytes, and a program still open for
    // writing cannot be executed.
    file.close();
    if (aExecutable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// Every file of the folder, hidden ones (the temporary files) included.
// Puts a script named ttfautohint first on PATH for the lifetime of the
// object. The script records its arguments in "args.txt" of its folder.
class TFakeHinter {
public:
    // The former PATH is copied before the body changes it, for the destructor to put back. PATH
    // belongs to the whole process, so two of these objects alive at once must be destroyed in
    // reverse order.
    explicit TFakeHinter(const QByteArray &aBody) : fPath(qgetenv("PATH"))
    {
        // The arguments are recorded, one to a line, before aBody runs, so they are there even
        // when the body fails or is killed. The two evals then set $in and $out to the last two
        // arguments: with five arguments they become ${4} and ${5}.
        WriteFile(fFolder.filePath("ttfautohint"),
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + fFolder.filePath("args.txt").toUtf8() + "'\n" +
                      "eval in=\\${$(($# - 1))}; eval out=\\${$#}\n" + aBody + "\n",
                  true);
        // The script's folder comes first so that it is found before an installed hinter; the
        // system folders stay because the bodies call programs such as cp and sleep.
        qputenv("PATH", fFolder.path().toUtf8() + ":/usr/bin:/bin");
    }
    ~TFakeHinter() { qputenv("PATH", fPath); }
    QStringList Arguments() const
    {
        return QString::fromUtf8(ReadAll(fFolder.filePath("args.txt"))).split('\n', Qt::SkipEmptyParts);
    }
    // The script creates args.txt as its first act, so the file's existence means it was started,
    // whatever its exit code.
    bool Ran() const { return QFile::exists(fFolder.filePath("args.txt")); }

private:
    QTemporaryDir fFolder;
    QByteArray fPath;
};

// Prints a progress line of 50% (the doubled sign is printf's escape), copies the input font to
// the output and appends a marker. The marker lets a test tell the hinter's output from the font
// that went in.
const QByteArray kCopyHinter = "printf '   3 glyphs\\n    50%%\\n'; cp \"$in\" \"$out\"; printf 'HINTED' >> \"$out\"";

TEST(OpenTypeExporter, FileNamesJoinFamilyAndStyle)
{
    struct Case {
        const char *family, *style, *extension, *expected;
    };
    // Spaces, hyphens and the characters / : ? are dropped from both parts, so the one hyphen left
    // separates family from style: "  Sans-Serif " becomes SansSerif. An empty family becomes Font
    // and an empty style Regular.
    const Case cases[] = {
        {"My Sans", "Semi Bold", ".ttf", "MySans-SemiBold.ttf"},
        {"My Sans", "Semi Bold", ".otf", "MySans-SemiBold.otf"},
        {"  Sans-Serif ", "Extra-Light Italic", ".ttf", "SansSerif-ExtraLightItalic.ttf"},
        {"", "", ".ttf", "Font-Regular.ttf"},
        {"A/B:C", "Bold?", ".ttf", "ABC-Bold.ttf"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExportFileName(c.family, c.style, c.extension), c.expected) << c.family << " / " << c.style;
}

TEST(OpenTypeExporter, AFolderExportIsNamedAfterFamilyAndStyle)
{
    QTemporaryDir folder;
    const auto font = TinyFont();
    TCustomTTFExportOptions options;
    TOpenTypeExporter exporter(*font, nullptr, options);
    exporter.ExportToFolder(folder.path());
    EXPECT_EQ(exporter.WrittenFiles(), QStringList{folder.filePath("MySans-SemiBold.ttf")});
    EXPECT_EQ(FilesIn(folder.path()), QStringList{"MySans-SemiBold.ttf"});
    EXPECT_EQ(options.ExportVar, evSingleInstance);
}

TEST(OpenTypeExporter, ExistingTargetsFollowTheOption)
{
    struct Case {
        TExistingFileAction action;
        QStringList files;    // in the folder afterwards
        QString written;      // the file the export wrote, empty when none
        bool oldKeptAsA;      // A.ttf still holds the old bytes
    };
    // A.ttf exists before each export. A unique name puts the new font in A(1).ttf, while renaming
    // moves the old bytes to A(1).ttf and gives the new font the name A.ttf, so both end with the
    // same two names but swapped contents.
    const Case cases[] = {
        {efaForceUnique, {"A(1).ttf", "A.ttf"}, "A(1).ttf", true},
        {efaSkip, {"A.ttf"}, "", true},
        {efaOverwrite, {"A.ttf"}, "A.ttf", false},
        {efaRenameExisting, {"A(1).ttf", "A.ttf"}, "A.ttf", false},
    };
    // One font serves all the cases, so an export that altered it would carry over into the next
    // case.
    const auto font = TinyFont();
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.action));
        QTemporaryDir folder;
        const QByteArray old = "old bytes";
        WriteFile(folder.filePath("A.ttf"), old);
        TCustomTTFExportOptions options;
        options.ExistingFiles = c.action;
        TOpenTypeExporter exporter(*font, nullptr, options);
        exporter.ExportToFile(folder.filePath("A.ttf"));
        EXPECT_EQ(FilesIn(folder.path()), c.files);
        // Compares in both directions: the old bytes must survive where the case says so and must
        // be gone where it does not.
        EXPECT_EQ(ReadAll(folder.filePath("A.ttf")) == old, c.oldKeptAsA);
        if (c.action == efaRenameExisting) {
            EXPECT_EQ(ReadAll(folder.filePath("A(1).ttf")), old);
        }
        // A skipped export must report no written file at all, not the target it left alone.
        const QStringList expected = c.written.isEmpty() ? QStringList() : QStringList{folder.filePath(c.written)};
        EXPECT_EQ(exporter.WrittenFiles(), expected);
        if (!c.written.isEmpty()) {
            // 00010000 is the version number a TrueType font begins with, which the old bytes do
            // not, so this shows that a new font was written.
            EXPECT_TRUE(ReadAll(folder.filePath(c.written)).startsWith(QByteArray::fromHex("00010000")));
        }
    }
}

// A target that is a symbolic link keeps the link; the file it names is
// replaced, or renamed away first.
TEST(OpenTypeExporter, ExportsOverASymbolicLinkReplaceTheFileItNames)
{
    struct Case {
        TExistingFileAction action;
        QStringList files; // the link and what is beside the file it names
    };
    const Case cases[] = {
        {efaOverwrite, {"A.ttf", "real.ttf"}},
        {efaRenameExisting, {"A.ttf", "real(1).ttf", "real.ttf"}},
    };
    const auto font = TinyFont();
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.action));
        QTemporaryDir folder;
        const QString real = folder.filePath("real.ttf");
        WriteFile(real, "old bytes");
        ASSERT_TRUE(QFile::link(real, folder.filePath("A.ttf")));
        TCustomTTFExportOptions options;
        options.ExistingFiles = c.action;
        TOpenTypeExporter exporter(*font, nullptr, options);
        exporter.ExportToFile(folder.filePath("A.ttf"));
        EXPECT_TRUE(QFileInfo(folder.filePath("A.ttf")).isSymLink());
        EXPECT_TRUE(ReadAll(real).startsWith(QByteArray::fromHex("00010000")));
        // QDir::System also lists links whose target is gone, so a dangling A.ttf would still be
        // seen here.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), c.files);
        if (c.action == efaRenameExisting) {
            EXPECT_EQ(ReadAll(folder.filePath("real(1).ttf")), "old bytes");
        }
        // The exporter reports the file the link leads to, not the path it was given.
        EXPECT_EQ(exporter.WrittenFiles(), QStringList{real});
    }
}

// An export the file system refuses, or that fills the disk, fails with the
// file and the cause; the former font stays under its name, not renamed
// away, and nothing else is left.
TEST(OpenTypeExporter, AFailedExportLeavesTheFormerFontInPlace)
{
    struct Case {
        TFontDestination destination;
        bool readOnly;
        const char *target; // the file the export writes first
        const char *cause;
    };
    const Case cases[] = {
        {fdDesktop, true, "A.ttf", "Read-only file system"},
        {fdDesktop, false, "A.ttf", "No space left on device"},
        {fdWeb, false, "A.woff", "No space left on device"},
    };
    const auto font = TinyFont();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        SCOPED_TRACE(c.cause);
        test::TSmallFileSystem fileSystem(64);
        // Skipping returns from the whole test, so the remaining cases are not tried either.
        if (!fileSystem.Mounted())
            GTEST_SKIP() << "mounting a small file system needs the right to mount";
        const QString target = fileSystem.FilePath(QString::fromLatin1(c.target));
        // The former font has to be written now: once the file system is read-only or full, the
        // test could not write it.
        WriteFile(target, "old bytes");
        QStringList files{QString::fromLatin1(c.target)};
        if (c.readOnly) {
            ASSERT_TRUE(fileSystem.MakeReadOnly());
        } else {
            // Filling the disk leaves a file named filler beside the target, so it belongs to the
            // expected listing.
            fileSystem.Fill(0);
            files.append("filler");
        }
        TCustomTTFExportOptions options;
        options.FontDestination = c.destination;
        // Version 1 asks for WOFF alone, which makes A.woff the first and only target of the web
        // case.
        options.WOFFVersions = 1;
        // Renaming must be the default here, as it is the action that could move the former font
        // away before the write fails.
        ASSERT_EQ(options.ExistingFiles, efaRenameExisting);
        TOpenTypeExporter exporter(*font, nullptr, options);
        try {
            exporter.ExportToFile(fileSystem.FilePath("A.ttf"));
            // Reached only when nothing was thrown. ADD_FAILURE records the failure without
            // leaving, so the folder is still checked below.
            ADD_FAILURE() << "the font was written";
        } catch (const Exception &error) {
            // The message must name the file being written, which in the web case is A.woff
            // although the export was asked for A.ttf.
            EXPECT_TRUE(error.Message().contains(target)) << error.Message().toStdString();
            EXPECT_TRUE(error.Message().contains(QLatin1String(c.cause))) << error.Message().toStdString();
        }
        EXPECT_EQ(ReadAll(target), "old bytes");
        EXPECT_EQ(FilesIn(fileSystem.Path()), files);
    }
}

// The file has no name until it is published: a program killed before
// leaves nothing in the folder. Another program reaches it by its access
// path.
TEST(UnnamedFile, HasNoNameUntilPublished)
{
    QTemporaryDir folder;
    const QString target = folder.filePath("A.ttf");
    {
        // This file goes out of scope without Publish, so its content must vanish with it.
        TUnnamedFile dropped(target);
        dropped.Write("dropped");
        EXPECT_EQ(FilesIn(folder.path()), QStringList());
    }
    EXPECT_EQ(FilesIn(folder.path()), QStringList());
    TUnnamedFile file(target);
    file.Write("first, longer content");
    // A second Write replaces all of the content. Had it only written over the start, the file
    // would now read "bytes, longer content".
    file.Write("bytes");
    EXPECT_EQ(file.ReadAll(), "bytes");
    EXPECT_EQ(FilesIn(folder.path()), QStringList());
    QFile other(file.AccessPath());
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    EXPECT_EQ(other.readAll(), "bytes");
    // Reading to the end left the position there, so this text is appended; the close that follows
    // flushes it.
    other.write(" and more");
    other.close();
    // The first handle must see what was written through the other one, so ReadAll cannot answer
    // from a copy of its own bytes.
    EXPECT_EQ(file.ReadAll(), "bytes and more");
    file.Publish();
    EXPECT_EQ(FilesIn(folder.path()), QStringList{"A.ttf"});
    EXPECT_EQ(ReadAll(target), "bytes and more");
    // The mask keeps just the two bits for other users: the published file must be readable by
    // them but not writable.
    EXPECT_EQ(QFileInfo(target).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::ReadOther);
}

TEST(OpenTypeExporter, WebExportsWriteTheAskedVersionsOnly)
{
    struct Case {
        qint32 versions;
        QStringList files;
    };
    // Version 0 stands for both formats, 1 for WOFF and 2 for WOFF2. The asked name A.ttf gives
    // only the base name: no .ttf file may remain beside the web files.
    const Case cases[] = {
        {0, {"A.woff", "A.woff2"}},
        {1, {"A.woff"}},
        {2, {"A.woff2"}},
    };
    const auto font = TinyFont();
    for (const Case &c : cases) {
        QTemporaryDir folder;
        TCustomTTFExportOptions options;
        options.FontDestination = fdWeb;
        options.WOFFVersions = c.versions;
        TOpenTypeExporter exporter(*font, nullptr, options);
        exporter.ExportToFile(folder.filePath("A.ttf"));
        EXPECT_EQ(FilesIn(folder.path()), c.files) << c.versions;
        if (c.files.contains("A.woff")) {
            EXPECT_TRUE(ReadAll(folder.filePath("A.woff")).startsWith("wOFF"));
        }
        if (c.files.contains("A.woff2")) {
            EXPECT_TRUE(ReadAll(folder.filePath("A.woff2")).startsWith("wOF2"));
        }
    }
}

TEST(OpenTypeExporter, AutoHintingPassesSymbolForFontsWithoutAnO)
{
    for (const bool withO : {true, false}) {
        SCOPED_TRACE(withO);
        // Made anew in each round, so the arguments read below cannot come from the round before.
        const TFakeHinter hinter(kCopyHinter);
        QTemporaryDir folder;
        const auto font = TinyFont(withO);
        TCustomTTFExportOptions options;
        options.IncludeHinting = tsvAlways;
        QList<int> percentages;
        TOpenTypeExporter exporter(*font, nullptr, options);
        // The callback writes to percentages by reference, so the list is declared before the
        // exporter and outlives it.
        exporter.SetOnProgress([&](TOpenTypeExporter *, const QString &, int aPercentage, bool) {
            percentages << aPercentage;
        });
        exporter.ExportToFile(folder.filePath("A.ttf"));
        EXPECT_FALSE(exporter.DidHintingFail());
        // The marker at the end proves that the hinter's output became the target, not merely that
        // the hinter ran.
        EXPECT_TRUE(ReadAll(folder.filePath("A.ttf")).endsWith("HINTED"));
        EXPECT_EQ(FilesIn(folder.path()), QStringList{"A.ttf"});
        const QStringList arguments = hinter.Arguments();
        ASSERT_GE(arguments.size(), 2);
        EXPECT_EQ(arguments.contains("--symbol"), !withO);
        EXPECT_TRUE(arguments.contains("--verbose"));
        // 50 % of the hinter is 95 % of the export, and the end is 100 %.
        EXPECT_TRUE(percentages.contains(91));
        // 95 answers the single 50% line the script prints. The 91 checked before it is also the
        // step at which the cancelling test aborts.
        EXPECT_TRUE(percentages.contains(95));
        EXPECT_EQ(percentages.last(), 100);
    }
}

TEST(OpenTypeExporter, AFailedHinterLeavesTheUnhintedFont)
{
    struct Case {
        QByteArray body; // empty: no hinter on PATH at all
        quint32 code;
        QString message;
    };
    // A hinter that fails passes on its exit code and its printed text, line end included. A
    // hinter that cannot be found has no exit code, so 0xFFFFFFFF, which is -1 as an unsigned
    // number, takes its place.
    const Case cases[] = {
        {"printf 'Invalid font type\\n'; exit 1", 1, "Invalid font type\n"},
        {"", 0xFFFFFFFFu, "ttfautohint not found"},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TFakeHinter> hinter;
        // Saved here as well because the case without a hinter creates no TFakeHinter to put PATH
        // back.
        const QByteArray path = qgetenv("PATH");
        if (c.body.isEmpty())
            qputenv("PATH", "");
        else
            hinter = std::make_unique<TFakeHinter>(c.body);
        QTemporaryDir folder;
        const auto font = TinyFont();
        TCustomTTFExportOptions options;
        options.IncludeHinting = tsvAlways;
        TOpenTypeExporter exporter(*font, nullptr, options);
        exporter.ExportToFile(folder.filePath("A.ttf"));
        // The fake hinter restores PATH when destroyed, and the next line restores it for the
        // other case. Both happen before the checks, which need no hinter.
        hinter.reset();
        qputenv("PATH", path);
        EXPECT_TRUE(exporter.DidHintingFail());
        EXPECT_EQ(exporter.HintExitCode(), c.code);
        EXPECT_EQ(exporter.HintErrorMsg(), c.message);
        EXPECT_EQ(FilesIn(folder.path()), QStringList{"A.ttf"});
        EXPECT_TRUE(ReadAll(folder.filePath("A.ttf")).startsWith(QByteArray::fromHex("00010000")));
    }
}

TEST(OpenTypeExporter, StreamExportsNeverRunTheHinter)
{
    const TFakeHinter hinter(kCopyHinter);
    const auto font = TinyFont();
    TCustomTTFExportOptions options;
    options.IncludeHinting = tsvAlways;
    TOpenTypeExporter exporter(*font, nullptr, options);
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    exporter.ExportToStream(stream);
    EXPECT_TRUE(stream.data().startsWith(QByteArray::fromHex("00010000")));
    // The fake hinter would have succeeded and hinting is set to tsvAlways, so a missing args.txt
    // means the stream export left the step out, not that it tried and failed.
    EXPECT_FALSE(hinter.Ran());
    EXPECT_FALSE(exporter.DidHintingFail());
}

TEST(OpenTypeExporter, CancellingLeavesNeitherTargetNorTemporaryFile)
{
    // Once during the table work, once while the hinter runs.
    for (const int abortAt : {10, 91}) {
        SCOPED_TRACE(abortAt);
        // exec replaces the shell with sleep, so stopping the started process stops the sleep too;
        // otherwise the sleep could live on as a child of a killed shell.
        const TFakeHinter hinter("exec sleep 30");
        QTemporaryDir folder;
        const auto font = TinyFont();
        TCustomTTFExportOptions options;
        options.IncludeHinting = tsvAlways;
        // The later abort uses a web export and the earlier one a desktop export, so both
        // destinations are covered.
        options.FontDestination = abortAt == 91 ? fdWeb : fdDesktop;
        TOpenTypeExporter exporter(*font, nullptr, options);
        exporter.SetOnProgress([&](TOpenTypeExporter *aSender, const QString &, int aPercentage, bool) {
            // Progress may step over the exact number, so any value from abortAt on aborts; Abort
            // can therefore be called more than once.
            if (aPercentage >= abortAt)
                aSender->Abort();
        });
        EXPECT_THROW(exporter.ExportToFile(folder.filePath("A.ttf")), ETTFExportAborted);
        EXPECT_TRUE(exporter.Aborted());
        EXPECT_EQ(FilesIn(folder.path()), QStringList());
    }
}

TEST(FontExportThread, ReportsAFailedHinterOnceTheFontIsWritten)
{
    const TFakeHinter hinter("printf 'Bad table\\n'; exit 1");
    QTemporaryDir folder;
    const auto font = TinyFont();
    struct Case {
        QString address;
        QList<TMsgDlgBtn> buttons;
        bool question;
    };
    const Case cases[] = {
        {"", {TMsgDlgBtn::mbOK}, false},
        {"https://support.invalid/forum", {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, true},
    };
    for (const Case &c : cases) {
        // The address is a setting shared by all threads and must be in place before CheckStatus
        // builds its text.
        SetExportSupportAddress(c.address);
        TTrueTypeFontExportThread thread(*font, nullptr);
        thread.Options().IncludeHinting = tsvAlways;
        // Both cases export to the same path, so the second one replaces the first one's font.
        thread.Options().ExistingFiles = efaOverwrite;
        thread.Options().FileName = folder.filePath("A.ttf");
        thread.Start();
        thread.WaitFor();
        ASSERT_EQ(thread.FinishedState(), TProgressThreadState::tfCompleted) << thread.FinishedText().toStdString();
        // The exit code is written as eight digits in parentheses in front of the hinter's own
        // output: 1 becomes (00000001).
        EXPECT_EQ(thread.HinterFailMsg(), "(00000001) Bad table\n");
        QString shown;
        TMsgDlgButtons buttons;
        // The callback takes the place of the message box: it keeps the text and buttons for the
        // checks below and answers No, which declines the visit to the forum.
        EXPECT_TRUE(thread.CheckStatus([&](const QString &aText, TMsgDlgButtons aButtons) {
            shown = aText;
            buttons = aButtons;
            return TMsgDlgBtn::mbNo;
        }));
        // Each button is checked both ways, so an extra button fails the test as surely as a
        // missing one.
        for (const TMsgDlgBtn button : {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo})
            EXPECT_EQ(buttons.Contains(button), c.buttons.contains(button));
        const QString question = c.question ? " Do you want to go to our forum for possible solutions?" : "";
        EXPECT_EQ(shown, "The font file has been exported, but hinting could not be added." + question +
                             "\n\nThe error message was: (00000001) Bad table\n");
    }
    // The setting outlives the threads, so it is cleared for the tests that follow.
    SetExportSupportAddress(QString());
}

TEST(FontExportThread, WebThreadsLeaveOutLegacyDataAndCancelAsAborted)
{
    const auto font = TinyFont();
    TWoffExportThread thread(*font, nullptr);
    EXPECT_EQ(thread.Options().FontDestination, fdWeb);
    EXPECT_EQ(thread.Options().ExportOption, eoWeb);
    EXPECT_TRUE(thread.Options().ExcludeDSIG);
    QTemporaryDir folder;
    thread.Options().Folder = folder.path();
    // Aborting before the start makes the outcome certain: the thread cannot finish first, and the
    // request must survive Start.
    thread.Abort();
    thread.Start();
    thread.WaitFor();
    EXPECT_EQ(thread.FinishedState(), TProgressThreadState::tfAbortedByUser);
    // An export the user cancelled has nothing to report, so CheckStatus answers false, unlike
    // after the completed exports above.
    EXPECT_FALSE(thread.CheckStatus([](const QString &, TMsgDlgButtons) { return TMsgDlgBtn::mbNo; }));
    EXPECT_EQ(FilesIn(folder.path()), QStringList());
}

} // namespace
} // namespace vt
