/*
 * Checks how the reference data (font vendors, Unicode tables, glyph names, code pages, preview
 * text) is loaded, replaced by built-in copies and released. The vendor tests feed bytes straight
 * to TFontVendors. The fixture tests redirect the per-user settings folder to a temporary home,
 * fill it with data files, then damage or remove some before a TdmGlobalNon runs InitFontData.
 * Results are read mostly through the Global* pointers, which are set while a module lives and
 * null after it is destroyed, so no two modules are alive at once here. OnStepFailed has to be
 * assigned before InitFontData to catch the load failures.
 */
#include "model/vocabulary/dmGlobalNon.h"

#include "framework/System.h"
#include "framework/utils.exceptionhandler.h"
#include "model/vocabulary/AdobeGlyphListUnit.h"
#include "model/vocabulary/CodePagesUnit.h"
#include "model/vocabulary/FontVendors.h"
#include "model/vocabulary/UnicodeBlocks.h"
#include "model/vocabulary/UnicodeNames.h"
#include "model/vocabulary/UnicodeUnit4IC.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt;

TEST(FontVendors, LineRules)
{
    TFontVendors vendors;
    // Each line exercises one parsing rule. An identifier is cut or blank-padded to four
    // characters, so TOOLONG is stored as TOOL and ABC as "ABC " with a trailing blank. LONE has
    // no text after it and yields no row.
    vendors.LoadFromBytes("\xEF\xBB\xBF; comment\n"
                          "ABC\tA &amp; B &amp; C\n"
                          "LONE\n"
                          "   ;XYZ not a vendor\n"
                          "DUP1 first\n"
                          "DUP1\tsecond  \n"
                          "PYRS\tSomeone else\n"
                          "TOOLONG\tcut\n"
                          "  \tno identifier\n"
                          "abc\tlower case\n");
    // Just the first &amp; of a text is decoded; the second stays as written.
    EXPECT_EQ(vendors.GetVendor(QStringLiteral("ABC ")), QStringLiteral("A & B &amp; C"));
    EXPECT_EQ(vendors.IndexOf(QStringLiteral("LONE")), -1);
    EXPECT_EQ(vendors.IndexOf(QStringLiteral(";XYZ")), -1);
    // Of two lines with the same identifier the later one wins, and the blanks at the end of its
    // text are trimmed.
    EXPECT_EQ(vendors.GetVendor(QStringLiteral("DUP1")), QStringLiteral("second"));
    // The program's own row for PYRS takes precedence over the one in the data.
    EXPECT_EQ(vendors.GetVendor(QStringLiteral("PYRS")), QStringLiteral("Fontlab Ltd. / Made with FontLab"));
    EXPECT_EQ(vendors.GetVendor(QStringLiteral("TOOL")), QStringLiteral("cut"));
    // Lookup is case-sensitive: "ABC " and "abc " are separate rows, although the sort order below
    // treats them as equal.
    EXPECT_EQ(vendors.GetVendor(QStringLiteral("abc ")), QStringLiteral("lower case"));
    EXPECT_EQ(vendors.GetVendor(QStringLiteral("PFED")), QStringLiteral("FontForge / Made with  FontForge"));
    EXPECT_EQ(vendors.GetVendor(QStringLiteral("KV  ")), QStringLiteral("Karvello / Made with Veltrane"));
    EXPECT_EQ(vendors.IndexOf(QStringLiteral("KV")), -1) << "identifiers compare with their blanks";
    // Neighbours may compare equal, as "ABC " and "abc " do, so the check is for at most 0 and not
    // for strictly less.
    for (int i = 1; i < vendors.Count(); ++i)
        EXPECT_LE(vendors.Get(i - 1)->Id.compare(vendors.Get(i)->Id, Qt::CaseInsensitive), 0);
    EXPECT_THROW(vendors.LoadFromFile(QStringLiteral("/nonexistent/vendor.dat")), Exception);
}

// The count of vendor lines tells a usable list from one of the program's own
// rows alone.
TEST(FontVendors, LoadingCountsTheLinesOfTheData)
{
    // One object serves all the cases, so the result of LoadFromBytes has to be the count for that
    // call and not a running total.
    TFontVendors vendors;
    struct Case {
        const char *Data;
        int Lines;
    };
    // In the last case the junk line is skipped and the other two count, giving 2. The KV line
    // counts even though the program has its own row for that identifier. The data must hold no
    // zero byte, because QByteArray(c.Data) stops at the first one.
    const Case cases[] = {
        {"", 0},
        {"; only a comment\n", 0},
        {"\xFE\xB6 junk ;; >\n\x01\xFF;;;\n", 0},
        {"ABC\tA\n\xFE\xB6 junk\nKV  \tOverridden\n", 2},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(vendors.LoadFromBytes(QByteArray(c.Data)), c.Lines) << c.Data;
        EXPECT_GE(vendors.Count(), 8) << "the program's own rows are always there";
    }
}

namespace {

// The reference files in the per-user settings folder, where the data-path
// search finds them first (the test program's folder holds none).
class ReferenceDataModule : public ::testing::Test {
protected:
    // The environment has to change before GetSettingsFolder is asked, and the folder must exist
    // before files are copied into it. A fatal failure here keeps the test body from running, but
    // TearDown still runs.
    void SetUp() override
    {
        // A home of this test's own: ctest may run other tests of this
        // program at the same time.
        ASSERT_TRUE(fHome.isValid());
        fOldHome = qgetenv("HOME");
        fOldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(fHome.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(fHome.path() + QStringLiteral("/config")));
        fSettings = TSystemUtils::GetSettingsFolder();
        // Stops the test if the settings folder is not inside the temporary home; otherwise the
        // tests would overwrite and delete files in the user's real settings.
        ASSERT_TRUE(fSettings.startsWith(fHome.path())) << fSettings.toStdString();
        ASSERT_TRUE(QDir().mkpath(fSettings + QStringLiteral("/Unicode")));
        for (const char *name : {"UnicodeData.txt", "Blocks.txt", "Scripts.txt", "ArabicShaping.txt"})
            Copy(QStringLiteral("data/Unicode/") + QLatin1String(name), QStringLiteral("Unicode/") + QLatin1String(name));
        for (const char *name : {"glyphlist.dat", "glyphnameslegacy.dat", "vendor.dat"})
            Copy(QStringLiteral("data/") + QLatin1String(name), QLatin1String(name));
        QFile preview(fSettings + QStringLiteral("/preview.txt"));
        ASSERT_TRUE(preview.open(QIODevice::WriteOnly));
        // Starts with a UTF-8 byte order mark and has a two-byte character in its second line, so
        // a correct load gives two lines without the mark. The file is flushed when preview goes
        // out of scope.
        preview.write("\xEF\xBB\xBFThe quick fox\n\xC3\xA9t\xC3\xA9\n");
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so tests that run later in it would
        // otherwise still see this temporary home.
        qputenv("HOME", fOldHome);
        qputenv("XDG_CONFIG_HOME", fOldConfig);
    }

    void Copy(const QString &aSource, const QString &aTarget)
    {
        // QFile::copy refuses to overwrite, so an existing target has to go first.
        QFile::remove(fSettings + u'/' + aTarget);
        // A failed assertion leaves just this helper; SetUp goes on with the next file, but the
        // recorded failure still keeps the test body from running.
        ASSERT_TRUE(QFile::copy(test::sourcePath(aSource), fSettings + u'/' + aTarget)) << aSource.toStdString();
    }

    // GoogleTest builds a new fixture object for each test, so each gets an empty folder, which is
    // deleted together with the object.
    QTemporaryDir fHome;
    QByteArray fOldHome;
    QByteArray fOldConfig;
    QString fSettings;
};

// CountsOf fills these fields by position, so their order must match its initializer list. A new
// field also has to join the field loop in EachMissingFileEmptiesOnlyItsOwnStructure.
struct TCounts {
    int Mirroring, Shaping, Scripts, Names, Blocks, Planes, Vendors, GlyphList, Legacy, Generated, Preview;
};

// Needs a living module, since the global pointers are dereferenced unchecked. The preview text
// has no such pointer and is taken from aModule.
TCounts CountsOf(TdmGlobalNon &aModule)
{
    return {GlobalUnicodeMirroring->Count(), GlobalArabicShaping->Count(), GlobalUnicodeScripts->Count(),
            GlobalUnicodeNames->Count(),     GlobalUnicodeBlocks->Count(),  GlobalUnicodePlanes->Count(),
            GlobalFontVendors->Count(),      GlobalGlyphList->GetCount(),   GlobalLegacyGlyphNames->Count(),
            GlobalGlyphNames->GetCount(),    int(aModule.PreviewText().size())};
}

} // namespace

TEST_F(ReferenceDataModule, LoadsEverythingAndReleasesTheGlobals)
{
    {
        // The inner scope destroys the module before the checks that the global pointers are null
        // again.
        TdmGlobalNon module;
        EXPECT_EQ(GlobalUnicodeNames->Count(), 0) << "creating loads nothing";
        // The pointer refers to a member of the module, so it would dangle if the destructor did
        // not reset it.
        EXPECT_EQ(GlobalCodePagesResource, &module.kvcrgiCodepages);
        std::vector<int> failed;
        module.OnStepFailed = [&](int step, const QString &, const QString &) { failed.push_back(step); };
        module.InitFontData();
        EXPECT_TRUE(failed.empty());
        const TCounts c = CountsOf(module);
        EXPECT_GT(c.Mirroring, 400);
        EXPECT_GT(c.Shaping, 500);
        EXPECT_GT(c.Scripts, 1000);
        EXPECT_GT(c.Names, 30000);
        EXPECT_GT(c.Blocks, 300);
        EXPECT_GT(c.Planes, 3);
        EXPECT_GT(c.Vendors, 1600);
        EXPECT_GT(c.GlyphList, 500);
        EXPECT_GT(c.Legacy, 10);
        EXPECT_GT(c.Generated, 30000);
        EXPECT_EQ(module.PreviewText(), (QStringList{QStringLiteral("The quick fox"), QStringLiteral("\u00e9t\u00e9")}));
        EXPECT_TRUE(GlobalGlyphNames->SortedByCodepoint());
        EXPECT_EQ(GlobalGlyphNames->GetGlyphName(0x0431), QStringLiteral("be-cyrl"));
        EXPECT_GT(GlobalUnicodeBlocks->GetUnicodeBlock(0x41)->Size, 90);
        EXPECT_EQ(GlobalFontVendors->GetVendor(QStringLiteral("KV  ")), QStringLiteral("Karvello / Made with Veltrane"));
    }
    EXPECT_EQ(GlobalUnicodeNames, nullptr);
    EXPECT_EQ(GlobalGlyphNames, nullptr);
    EXPECT_EQ(GlobalCodePagesResource, nullptr);
    EXPECT_EQ(dmGlobalNon, nullptr);
}

TEST_F(ReferenceDataModule, EachMissingFileEmptiesOnlyItsOwnStructure)
{
    // The baseline with all files present; its module is gone before the first case creates
    // another.
    TCounts full;
    {
        TdmGlobalNon module;
        module.InitFontData();
        full = CountsOf(module);
    }
    // The file, and the counts its absence changes (-1: empty, -2: the
    // built-in copy serves; other fields must keep their full value).
    struct Case {
        // Field is the count the file fills directly. Also is a second count derived from it, or
        // null, which matches no field. BuiltIn tells whether the count must stay above 0 without
        // the file.
        const char *File;
        int TCounts::*Field;
        int TCounts::*Also;
        bool BuiltIn;
    };
    const Case cases[] = {
        {"Unicode/ArabicShaping.txt", &TCounts::Shaping, nullptr, false},
        {"Unicode/Scripts.txt", &TCounts::Scripts, &TCounts::Generated, false},
        {"Unicode/UnicodeData.txt", &TCounts::Names, &TCounts::Generated, false},
        {"Unicode/Blocks.txt", &TCounts::Blocks, &TCounts::Planes, false},
        {"vendor.dat", &TCounts::Vendors, nullptr, true},
        {"glyphlist.dat", &TCounts::GlyphList, nullptr, true},
        {"glyphnameslegacy.dat", &TCounts::Legacy, nullptr, true},
        {"preview.txt", &TCounts::Preview, nullptr, false},
    };
    for (const Case &c : cases) {
        const QString path = fSettings + u'/' + QLatin1String(c.File);
        // Renaming instead of deleting lets the file be put back at the end of the round, so each
        // case lacks exactly one file.
        const QString aside = path + QStringLiteral(".aside");
        ASSERT_TRUE(QFile::rename(path, aside));
        {
            TdmGlobalNon module;
            QStringList reported;
            module.OnStepFailed = [&](int, const QString &aFile, const QString &aMessage) {
                reported << aFile + ": " + aMessage;
            };
            module.InitFontData();
            // A missing file that leaves its structure empty is reported
            // with its name; one the built-in copy or nothing replaces is not.
            const bool optional = c.BuiltIn || QByteArray(c.File) == "preview.txt";
            const QStringList expected =
                optional ? QStringList() : QStringList{QLatin1String(c.File) + ": File not found"};
            EXPECT_EQ(reported, expected) << c.File;
            const TCounts now = CountsOf(module);
            for (int TCounts::*field : {&TCounts::Mirroring, &TCounts::Shaping, &TCounts::Scripts, &TCounts::Names,
                                        &TCounts::Blocks, &TCounts::Planes, &TCounts::Vendors, &TCounts::GlyphList,
                                        &TCounts::Legacy, &TCounts::Generated, &TCounts::Preview}) {
                // Also fields are skipped here and checked after the loop. Without Blocks.txt, for
                // example, Blocks must be 0, Planes is passed over and then required to be 0, and
                // the other nine counts must equal the baseline.
                if (field == c.Field && !c.BuiltIn)
                    EXPECT_EQ(now.*field, 0) << c.File;
                else if (field == c.Field)
                    EXPECT_GT(now.*field, 0) << c.File;
                else if (field == c.Also)
                    continue; // derived from the missing file
                else
                    EXPECT_EQ(now.*field, full.*field) << c.File;
            }
            if (QByteArray(c.File) == "Unicode/UnicodeData.txt")
                EXPECT_EQ(now.Generated, 0);
            if (QByteArray(c.File) == "Unicode/Blocks.txt")
                EXPECT_EQ(now.Planes, 0);
            // Generated names need UnicodeData.txt but not Scripts.txt: without the scripts their
            // number may change, yet must stay above 30000.
            if (QByteArray(c.File) == "Unicode/Scripts.txt")
                EXPECT_GT(now.Generated, 30000);
        }
        ASSERT_TRUE(QFile::rename(aside, path));
    }
}

TEST_F(ReferenceDataModule, BrokenFilesFallBackOrStayEmpty)
{
    for (const char *name : {"Unicode/UnicodeData.txt", "glyphlist.dat", "vendor.dat", "Unicode/Blocks.txt"}) {
        QFile file(fSettings + u'/' + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The explicit length is needed because the first byte is zero and would end a C string.
        // The 22 bytes are the 21 written ones plus the literal's closing zero.
        file.write(QByteArray("\x00\xFF;;;\n\xFE garbage ;; >\n", 22).repeated(50));
    }
    QFile newNames(fSettings + QStringLiteral("/glyphnamesnew.dat"));
    ASSERT_TRUE(newNames.open(QIODevice::WriteOnly));
    newNames.write("0041;Aalt\n");
    // Closing flushes the line to disk; InitFontData opens the file by itself and could otherwise
    // find it empty.
    newNames.close();
    TdmGlobalNon module;
    QStringList reported;
    module.OnStepFailed = [&](int aStep, const QString &aFile, const QString &aMessage) {
        reported << QString::number(aStep) + " " + QFileInfo(aFile).fileName() + ": " + aMessage;
    };
    // Unlike a missing file, an unreadable one is reported even when a built-in copy takes its
    // place, and the message then says so.
    module.InitFontData();
    // No other copy exists here: the structures without a built-in copy are
    // reported as not loaded.
    EXPECT_EQ(reported.join('|'), "5 UnicodeData.txt: No entries could be read|"
                                  "6 Blocks.txt: No entries could be read|"
                                  "7 vendor.dat: No entries could be read; the built-in copy serves|"
                                  "8 glyphlist.dat: No entries could be read; the built-in copy serves");
    EXPECT_GT(GlobalGlyphList->GetCount(), 500) << "the built-in glyph list serves";
    EXPECT_EQ(GlobalGlyphList->GetGlyphName(0x41), QStringLiteral("A"));
    EXPECT_GT(GlobalFontVendors->Count(), 1000) << "the built-in vendor list serves";
    EXPECT_EQ(GlobalGlyphNames->GetGlyphName(0x41), QStringLiteral("Aalt")) << "glyphnamesnew.dat alone fills the names";
    EXPECT_GT(GlobalUnicodeScripts->Count(), 1000);
}

TEST_F(ReferenceDataModule, TheProgramLogsAndRecordsEachFailedStep)
{
    QFile::remove(fSettings + QStringLiteral("/Unicode/Blocks.txt"));
    // Clears records left by earlier tests, which could upset the count of exactly one below.
    TExceptionHandler::ResetForTesting();
    // A message handler is a plain function pointer, so the lambda can't capture; a static list is
    // reachable without that. It outlives the test, hence the clear when the test is repeated.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &aText) { warnings << aText; });
    CreateGlobalNonDataModule(nullptr);
    qInstallMessageHandler(previous);
    // Created without a parent, the module has to be deleted here.
    delete dmGlobalNon;
    const QString expected = QStringLiteral("Step 6 (Unicode/Blocks.txt): File not found");
    EXPECT_EQ(warnings.filter(expected).size(), 1) << warnings.join('\n').toStdString();
    // Problem reports list it among their information values.
    EXPECT_EQ(TExceptionHandler::InfoLines().filter("TdmGlobalNon.InitFontData: " + expected).size(), 1)
        << TExceptionHandler::InfoLines().join('\n').toStdString();
    TExceptionHandler::ResetForTesting();
}

TEST_F(ReferenceDataModule, PreviewTextGoesToTheSettingsFolder)
{
    // The found copy lies elsewhere (here: nowhere); the user's text must
    // still reach the per-user settings folder.
    QFile::remove(fSettings + QStringLiteral("/preview.txt"));
    {
        TdmGlobalNon module;
        module.InitFontData();
        EXPECT_TRUE(module.PreviewText().isEmpty());
        module.PreviewText() = {QStringLiteral("Sphinx of black quartz"), QStringLiteral("\u0416\u0436")};
        EXPECT_TRUE(module.SaveSettings());
    }
    EXPECT_TRUE(QFileInfo::exists(fSettings + QStringLiteral("/preview.txt")));
    // A second module reads the text back from disk, which shows that the non-Latin line survives
    // saving and loading.
    TdmGlobalNon module;
    module.InitFontData();
    EXPECT_EQ(module.PreviewText(), (QStringList{QStringLiteral("Sphinx of black quartz"), QStringLiteral("\u0416\u0436")}));

    // A settings folder that cannot be written reports the failure instead of raising.
    QDir(fSettings).removeRecursively();
    // A plain file at the folder's path keeps the folder from being created, whatever rights the
    // user running the test has.
    QFile blocker(fSettings);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(module.SaveSettings());
    QFile::remove(fSettings);
}

TEST(ReferenceDataBuiltIn, CopiesInsideTheProgram)
{
    // InitFontData is not called: the built-in copies must be readable right after construction.
    TdmGlobalNon module;
    EXPECT_FALSE(module.riVendors.Resource().Bytes().isEmpty());
    EXPECT_TRUE(module.riOmpl.Resource().Bytes().contains("0028; 0029"));
    EXPECT_FALSE(module.kvcRIAGLFN.Resource().Bytes().isEmpty());
    EXPECT_FALSE(module.riLegacyGlyphNames.Resource().Bytes().isEmpty());
    QBuffer table;
    table.open(QIODevice::ReadWrite);
    module.kvcrgiCodepages.SaveResourceToStream(QStringLiteral("MSWC936.dat"), table);
    EXPECT_GT(table.size(), 100000);
    // An unknown table name must raise an exception rather than leave the stream silently
    // unchanged.
    EXPECT_THROW(module.kvcrgiCodepages.SaveResourceToStream(QStringLiteral("MSWC9999.dat"), table), Exception);
}
