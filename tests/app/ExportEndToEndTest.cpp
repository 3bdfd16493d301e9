// Exports from the main window, with a private home: the window's own
// commands, found by their names, and the export settings dialog answered
// with a folder. fontTools reads what was written.
#include "PrivateHome.h"
#include "ProgramWindowTest.h"

#include "gui/dialogs/ProgramDialogs.h"
#include "gui/overview/FontPanels.h"
#include "gui/panels/PanelTestHelpers.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/MainFrm.h"
#include "support/PrecomposedLetters.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vt;

namespace {

class ExportEndToEnd : public test::TProgramWindowTest {
protected:
    void InstallMorePanels() override { dialogs::InstallProgramDialogs(*fWindow); }
    // An export writes its settings into the document; closing it asks
    // whether to save them, and the tests say No.
    void TearDown() override
    {
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            for (QAbstractButton *button : box ? box->buttons() : QList<QAbstractButton *>())
                if (box->buttonRole(button) == QMessageBox::NoRole) {
                    button->click();
                    return;
                }
        });
        answer.start(10);
        test::TProgramWindowTest::TearDown();
    }
    void Open(const QString &aFont)
    {
        fWindow->QueueFilesToOpen({aFont});
        fWindow->EmptyOpenQueue();
        ASSERT_TRUE(QTest::qWaitFor([this] { return fPanels->Items().size() == 1; }, 30000));
        // The commands follow the document once the window has updated them.
        ASSERT_TRUE(QTest::qWaitFor([this] { return Command("miFileExportDesktop").isEnabled(); }, 5000));
    }
    QAction &Command(const char *aName) const
    {
        QAction *action = fWindow->Command(QString::fromLatin1(aName));
        EXPECT_TRUE(action) << aName;
        return *action;
    }
    // Ctrl+Shift+E (or, once the font has an export folder, File > Export
    // Font As > Export as Desktop Font), a new folder typed into the dialog,
    // Return; returns the folder once the font is written there.
    QString ExportDesktopFont(const QString &aFolderName, bool aAs = false)
    {
        const QString folder = fHome.filePath(aFolderName);
        EXPECT_TRUE(QDir().mkpath(folder));
        QString title;
        test::AnswerModal<QDialog>([&](QDialog &aDialog) {
            title = aDialog.windowTitle();
            auto *path = aDialog.findChild<QLineEdit *>(QStringLiteral("edTTFOutputPath"));
            ASSERT_TRUE(path);
            path->setText(folder);
            QTest::keyClick(path, Qt::Key_Return);
        });
        QApplication::setActiveWindow(fWindow.get());
        if (aAs)
            Command("miFileExportAsDesktop").trigger();
        else
            QTest::keyClick(fWindow.get(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(title, QStringLiteral("Export as Desktop Font (ttf/otf)"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !QDir(folder).entryList({"*.ttf"}).isEmpty(); }, 60000));
        return folder;
    }
};

// "Flatten components" on and "Exclude unused glyphs" off, set in Options,
// keep every glyph
// and leave no composite made of composites; at their defaults nested
// composites stay and unused glyphs go. Every glyph both fonts keep draws
// alike: decomposed outline and advance.
TEST_F(ExportEndToEnd, FlattenAndExcludeUnusedActAtTheNextExport)
{
    const QString font = test::systemFont(QStringLiteral("truetype/noto/NotoSans-Regular.ttf"));
    ASSERT_NO_FATAL_FAILURE(Open(font));
    // Tools > Options: "Flatten components" on, "Exclude unused glyphs" off.
    test::AnswerModal<QDialog>([](QDialog &aOptions) {
        for (auto [name, checked] : {std::pair{"FontExportFlattenComponents", true},
                                     std::pair{"FontExportExcludeUnusedGlyphs", false}}) {
            auto *check = aOptions.findChild<QCheckBox *>(QString::fromLatin1(name));
            ASSERT_TRUE(check) << name;
            check->setChecked(checked);
        }
        auto *ok = aOptions.findChild<QPushButton *>(QStringLiteral("btnOK"));
        ASSERT_TRUE(ok);
        ok->click();
    });
    Command("miToolsOptions").trigger();
    ASSERT_TRUE(fSettings.FontExportFlattenComponents);
    ASSERT_FALSE(fSettings.FontExportExcludeUnusedGlyphs);
    const QString flat = ExportDesktopFont(QStringLiteral("flat"));
    fSettings.FontExportFlattenComponents = false;
    fSettings.FontExportExcludeUnusedGlyphs = true;
    const QString nested = ExportDesktopFont(QStringLiteral("nested"), true);

    const QByteArray report = test::runOraclePython(
        "import sys, glob\n"
        "from fontTools.ttLib import TTFont\n"
        "from fontTools.pens.recordingPen import DecomposingRecordingPen\n"
        "source = TTFont(sys.argv[1])\n"
        "flat, nested = (TTFont(glob.glob(d + '/*.ttf')[0]) for d in sys.argv[2:4])\n"
        "def nestings(f):\n"
        "    g = f['glyf']\n"
        "    return sum(1 for n in f.getGlyphOrder() if g[n].isComposite()\n"
        "               and any(g[c.glyphName].isComposite() for c in g[n].components))\n"
        "def drawing(f, n):\n"
        "    glyphs = f.getGlyphSet(); pen = DecomposingRecordingPen(glyphs)\n"
        "    glyphs[n].draw(pen)\n"
        "    return pen.value, f['hmtx'][n][0]\n"
        "print(len(source.getGlyphOrder()), len(flat.getGlyphOrder()), len(nested.getGlyphOrder()))\n"
        "print(nestings(flat), nestings(nested) > 0)\n"
        "kept = [g for g in flat.getGlyphOrder() if g in set(nested.getGlyphOrder())]\n"
        "print(len(kept), sum(drawing(flat, g) != drawing(nested, g) for g in kept))\n",
        {font, flat, nested});
    const QList<QByteArray> lines = report.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3) << report.constData();
    const QList<QByteArray> counts = lines[0].split(' ');
    EXPECT_EQ(counts[0], counts[1]) << "every glyph kept: " << lines[0].constData();
    EXPECT_LT(counts[2].toInt(), counts[1].toInt()) << "unused glyphs left out: " << lines[0].constData();
    EXPECT_EQ(lines[1], "0 True") << "nested composites: " << lines[1].constData();
    EXPECT_GT(lines[2].split(' ')[0].toInt(), 3000) << lines[2].constData();
    EXPECT_EQ(lines[2].split(' ')[1], "0") << "glyphs drawn differently: " << lines[2].constData();
}

// Precomposed letters left empty become composites from the shipped recipes,
// in the program as users start it (its reference data beside it): Select
// All, Edit > Complete Composites > Composite Data and Export Desktop Font.
// Each letter is made of the glyphs of its canonical decomposition, in order,
// each mark centred within its base.
TEST(ExportProgramEndToEnd, CompositeDataFillsEmptyPrecomposedLetters)
{
    QTemporaryDir home;
    const QString font = home.filePath(QStringLiteral("empty.ttf")), folder = home.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    test::writeFontWithEmptyPrecomposedLetters(font);
    // Without an export folder of its own, the font's export dialog offers the
    // folder of the last save.
    const QString settings = home.filePath(QStringLiteral("config/Karvello/Veltrane/15.0/settings.json"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).absolutePath()));
    QFile settingsFile(settings);
    ASSERT_TRUE(settingsFile.open(QIODevice::WriteOnly));
    settingsFile.write(QJsonDocument(QJsonObject{{"SaveDialogInitialDirNew", folder}}).toJson());
    settingsFile.close();

    QProcessEnvironment env = test::privateHomeEnvironment(home.path());
    env.insert("VELTRANE_TEST_STEPS", "miEditSelectAll,btnCompositesNewCC,miFileExportDesktop,btnOK");
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(VELTRANE_EXECUTABLE), {font});
    ASSERT_TRUE(program.waitForStarted());
    const bool written =
        QTest::qWaitFor([&] { return !QDir(folder).entryList({"*.ttf"}).isEmpty(); }, 180000);
    // The document is changed and would ask at close; the font is all this needs.
    program.kill();
    program.waitForFinished(10000);
    ASSERT_TRUE(written) << "no font exported";

    test::expectPrecomposedLettersComposed(folder);
}

} // namespace
