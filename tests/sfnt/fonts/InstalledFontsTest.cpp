// The installed-fonts list: a scan over a given set of files finds single
// fonts and every font of a collection, a rescan keeps the items of fonts
// found again and drops those of removed files, a stopped scan drops nothing,
// and the registry test compares resolved paths. "vtfont installed" lists
// exactly the sfnt files fontconfig names.
#include "sfnt/fonts/InstalledFontsUnitEx.h"
#include "support/TestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

namespace vt {
namespace {

// Runs a scan to its end, serving the scan's calls to the main thread.
void UpdateAndWait(TInstalledFonts &aFonts)
{
    QEventLoop loop;
    aFonts.SetOnUpdated([&loop](TInstalledFonts *) { loop.quit(); });
    // Ends the wait after 60 seconds if no report comes. The loop is the timer's context object,
    // so the timer dies with it and cannot fire into a later test.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    aFonts.Update();
    // A quit sent before exec has no effect, so a scan that is already over must not enter the
    // loop; it would sit there until the timer.
    if (aFonts.Updating())
        loop.exec();
    // Tells a finished scan from a timeout. A failure here leaves only this helper, and the
    // calling test goes on.
    ASSERT_FALSE(aFonts.Updating());
}

// Gives each test its own folder and a list of five paths: two single fonts, a collection of
// three, a text file and a path where nothing exists. A failed ASSERT in SetUp keeps the test body
// from running.
class InstalledFontsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dejaVu = folder.filePath("DejaVuSans.ttf");
        liberation = folder.filePath("LiberationSans-Regular.ttf");
        collection = folder.filePath("three.ttc");
        ASSERT_TRUE(QFile::copy(test::systemFont("truetype/dejavu/DejaVuSans.ttf"), dejaVu));
        ASSERT_TRUE(QFile::copy(test::systemFont("truetype/liberation2/LiberationSans-Regular.ttf"), liberation));
        // The argument order fixes the collection indexes the tests rely on: 0 is DejaVu Sans
        // Bold, 1 is DejaVu Sans and 2 is Liberation Sans Italic.
        test::runOraclePython("import sys\n"
                              "from fontTools.ttLib import TTFont\n"
                              "from fontTools.ttLib.ttCollection import TTCollection\n"
                              "collection = TTCollection()\n"
                              "collection.fonts = [TTFont(path) for path in sys.argv[2:]]\n"
                              "collection.save(sys.argv[1])\n",
                              {collection, test::systemFont("truetype/dejavu/DejaVuSans-Bold.ttf"), dejaVu,
                               test::systemFont("truetype/liberation2/LiberationSans-Italic.ttf")});
        QFile text(folder.filePath("notes.txt"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write(QByteArray(300, 'x'));
        text.close();
        files = {liberation, dejaVu, collection, text.fileName(), folder.filePath("gone.ttf")};
    }

    QTemporaryDir folder;
    QString dejaVu, liberation, collection;
    QStringList files;
    // The list asks for the files through this function, so a test changes the next scan by
    // editing files. Declared last, fonts is destroyed first, while files and folder still exist.
    TInstalledFonts fonts{[this] { return files; }};
};

TEST_F(InstalledFontsTest, ScanFindsSingleFontsAndEveryFontOfACollection)
{
    UpdateAndWait(fonts);
    // Counts paths, including the text file and the missing one. That the list also holds five
    // items is a coincidence: one for each single font and three for the collection.
    EXPECT_EQ(fonts.NumberOfFilesFound(), 5);
    EXPECT_EQ(fonts.NumberOfFilesProcessed(), 5);
    QStringList seen;
    for (int i = 0; i < fonts.Count(); ++i) {
        const TFontItem &f = *fonts.Items(i);
        seen << QStringLiteral("%1 %2 %3 %4 %5 %6")
                    .arg(QFileInfo(f.FileName).fileName())
                    .arg(f.CollectionIndex)
                    .arg(f.FontFamilyName, f.Style, f.FontTypeToString())
                    .arg(f.Weight);
    }
    // Sorting keeps the comparison independent of the order in which the scan adds items. Index -1
    // marks a font that is a file of its own; fonts in a collection count from 0.
    seen.sort();
    EXPECT_EQ(seen, QStringList({
                        "DejaVuSans.ttf -1 DejaVu Sans Book OpenType TT 400",
                        "LiberationSans-Regular.ttf -1 Liberation Sans Regular OpenType TT 400",
                        "three.ttc 0 DejaVu Sans Bold OpenType Collection TT 700",
                        "three.ttc 1 DejaVu Sans Book OpenType Collection TT 400",
                        "three.ttc 2 Liberation Sans Italic OpenType Collection TT 400",
                    }))
        << seen.join('\n').toStdString();
    EXPECT_EQ(fonts.GetSafeItem(-1), nullptr);
    EXPECT_EQ(fonts.GetSafeItem(fonts.Count()), nullptr);
    EXPECT_EQ(fonts.GetSafeItem(0), fonts.Items(0));
}

TEST_F(InstalledFontsTest, RescanKeepsUnchangedItemsAndDropsARemovedFilesItems)
{
    UpdateAndWait(fonts);
    ASSERT_EQ(fonts.Count(), 5);
    // Keyed by pointer, so the check after the rescan proves that the very same objects were kept,
    // not equal new ones. Items of the file about to be removed are left out.
    QMap<TFontItem *, QString> before;
    for (int i = 0; i < fonts.Count(); ++i) {
        // Set on every item so that the rescan can be seen to clear it.
        fonts.Items(i)->Selected = true;
        if (fonts.Items(i)->FileName != liberation)
            before.insert(fonts.Items(i), fonts.Items(i)->FileName);
    }
    files.removeAll(liberation);
    UpdateAndWait(fonts);
    // Only the single Liberation file's item goes. The Liberation font inside three.ttc belongs to
    // another file and stays.
    ASSERT_EQ(fonts.Count(), 4);
    for (int i = 0; i < fonts.Count(); ++i) {
        EXPECT_TRUE(before.contains(fonts.Items(i))) << fonts.Items(i)->FileName.toStdString();
        EXPECT_FALSE(fonts.Items(i)->Selected);
        // Still 1 after two scans, so the count does not add up from scan to scan.
        EXPECT_EQ(fonts.Items(i)->TouchCount, 1);
    }
}

TEST_F(InstalledFontsTest, StoppedScanDropsNothingAndReportsNothing)
{
    UpdateAndWait(fonts);
    ASSERT_EQ(fonts.Count(), 5);
    int updates = 0;
    fonts.Update();
    fonts.SetOnUpdated([&updates](TInstalledFonts *) { ++updates; });
    fonts.Stop();
    // Delivers calls still queued for the main thread; a late report from the stopped scan would
    // be counted here.
    QCoreApplication::processEvents();
    EXPECT_EQ(fonts.Count(), 5);
    EXPECT_EQ(updates, 0);
}

TEST_F(InstalledFontsTest, SimilarFontsMatchOnFileIndexFamilyWeightAndFlagsButNotStyle)
{
    UpdateAndWait(fonts);
    TBaseFontItem probe;
    probe.FontFamilyName = "DejaVu Sans";
    probe.Style = "any style";
    probe.Weight = 700;
    // The item at index 0 has the style Bold and weight 700, so the probe matches in spite of its
    // style. Index 1 is the same family at weight 400 and fails on the weight, and the lower-case
    // name below shows that the family compares by case.
    EXPECT_NE(fonts.FindSimilar(collection, 0, probe), nullptr);
    EXPECT_EQ(fonts.FindSimilar(collection, 1, probe), nullptr);
    probe.FontFamilyName = "dejavu sans";
    EXPECT_EQ(fonts.FindSimilar(collection, 0, probe), nullptr);
}

TEST_F(InstalledFontsTest, RegistryTestComparesResolvedPaths)
{
    QDir(folder.path()).mkdir("sub");
    ASSERT_TRUE(QFile::link(dejaVu, folder.filePath("link.ttf")));
    // No scan has run here, so the answers cannot come from the list's items. The dotted path and
    // the link both lead to the listed file; the system font the copy was made from has the same
    // bytes but another path and is not found.
    EXPECT_TRUE(fonts.InFontsRegistry(dejaVu));
    EXPECT_TRUE(fonts.InFontsRegistry(folder.filePath("sub/../DejaVuSans.ttf")));
    EXPECT_TRUE(fonts.InFontsRegistry(folder.filePath("link.ttf")));
    EXPECT_FALSE(fonts.InFontsRegistry(folder.filePath("dejavusans.ttf")));
    EXPECT_FALSE(fonts.InFontsRegistry(test::systemFont("truetype/dejavu/DejaVuSans.ttf")));
}

TEST(InstalledFontsUnit, GlobalListLivesFromInitializationToFinalization)
{
    InitializeInstalledFontsUnit();
    ASSERT_NE(GlobalInstalledFonts(), nullptr);
    // Initialization creates the list but does not fill it.
    EXPECT_EQ(GlobalInstalledFonts()->Count(), 0);
    FinalizeInstalledFontsUnit();
    EXPECT_EQ(GlobalInstalledFonts(), nullptr);
}

bool IsSfntFile(const QString &aFileName)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray tag = file.read(4);
    // The explicit length keeps the zero bytes of the TrueType tag. A file shorter than four bytes
    // gives a shorter tag that matches none of these.
    return tag == QByteArray("\0\1\0\0", 4) || tag == "OTTO" || tag == "true" || tag == "ttcf";
}

TEST(InstalledFontsOracle, VtfontListsEverySfntFileFontconfigNamesWithItsFaces)
{
    // The doubled backslash passes \n on as two characters, which fc-list itself turns into a line
    // end.
    const test::ProgramRun fcList = test::runProgram("fc-list", {"--format", "%{file}\\n"});
    ASSERT_EQ(fcList.exitCode, 0);
    QMap<QString, QList<int>> expected;
    for (const QString &file : QString::fromUtf8(fcList.standardOutput).split('\n', Qt::SkipEmptyParts)) {
        // A file can be printed more than once, as fontconfig lists faces, so repeats are skipped.
        if (!IsSfntFile(file) || expected.contains(file))
            continue;
        QFile font(file);
        font.open(QIODevice::ReadOnly);
        const QByteArray header = font.read(12);
        QList<int> indexes = {-1};
        if (header.startsWith("ttcf")) {
            indexes.clear();
            // The number of fonts is the big-endian value at byte 8 of the collection header.
            // Three fonts give the indexes 0, 1 and 2, in place of the -1 of a single font.
            const int count = qFromBigEndian<quint32>(header.constData() + 8);
            for (int i = 0; i < count; ++i)
                indexes << i;
        }
        expected.insert(file, indexes);
    }
    const test::ProgramRun run = test::runProgram(test::vtfontPath(), {"installed"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    QMap<QString, QList<int>> listed;
    for (const QJsonValue &value : QJsonDocument::fromJson(run.standardOutput).array()) {
        const QJsonObject font = value.toObject();
        EXPECT_FALSE(font.value("family").toString().isEmpty()) << font.value("file").toString().toStdString();
        EXPECT_NE(font.value("kind").toString(), "Unknown type");
        listed[font.value("file").toString()] << font.value("index").toInt();
    }
    for (auto &indexes : listed)
        std::sort(indexes.begin(), indexes.end());
    // Without this, two empty maps would compare equal and the test would pass on a system with no
    // fonts.
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(listed, expected);
}

} // namespace
} // namespace vt
