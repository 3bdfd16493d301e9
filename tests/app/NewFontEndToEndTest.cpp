// A new font from first key to exported file, in the main window as the
// program makes it, with a private home: Ctrl+N without any font open, a
// family typed into "New Font", Return, Ctrl+S and a path typed into "Save
// project". The project and its export carry the typed family and the
// chosen style, and nothing of the template's own names.
#include "ProgramWindowTest.h"
#include "app/AutomationTools.h"

#include "gui/overview/FontPanels.h"
#include "gui/panels/FontPropertiesFrame.h"
#include "gui/panels/PanelTestHelpers.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/MainFrm.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace vt;

namespace {

class NewFontEndToEnd : public test::TProgramWindowTest {
protected:
    void InstallMorePanels() override { InstallFontPropertiesPanel(*fWindow); }
    // The key goes where the keyboard is: the focused control, else the main
    // window.
    void Key(int aKey, Qt::KeyboardModifiers aModifiers = {}) const
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : fWindow.get();
        QTest::keyClick(target, Qt::Key(aKey), aModifiers);
    }
    // The offscreen platform has no window manager to give the keyboard back
    // to the window that comes to the front.
    static void Activate(QWidget &aWindow)
    {
        QApplication::setActiveWindow(&aWindow);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&aWindow));
    }
    // Types into the focused field over its selected text, then Return.
    static void TypeAndReturn(const QString &aText)
    {
        auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(edit);
        edit->selectAll();
        QTest::keyClicks(edit, aText);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    static QJsonObject ReadJson(const QString &aPath)
    {
        QFile file(aPath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << aPath.toStdString();
        return QJsonDocument::fromJson(file.readAll()).object();
    }

};

TEST_F(NewFontEndToEnd, ANewFontCarriesOnlyTheTypedFamilyAndTheChosenStyle)
{
    ASSERT_TRUE(fPanels->Items().isEmpty());
    QString title, focused;
    test::AnswerModal<QDialog>([&](QDialog &aDialog) {
        title = aDialog.windowTitle();
        Activate(aDialog);
        focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        TypeAndReturn(QStringLiteral("Plume Test"));
    });
    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(title, QStringLiteral("New Font"));
    EXPECT_EQ(focused, QStringLiteral("edFontFamilyName"));
    ASSERT_EQ(fPanels->Items().size(), 1);
    // The commands follow the new document once the window has updated them.
    QAction *save = fWindow->Command(QStringLiteral("miFileSave"));
    ASSERT_TRUE(save);
    ASSERT_TRUE(QTest::qWaitFor([save] { return save->isEnabled(); }, 5000));
    ASSERT_NO_FATAL_FAILURE(Activate(*fWindow));

    const QString project = fHome.filePath(QStringLiteral("plume.qzp"));
    test::AnswerModal<QFileDialog>([&](QFileDialog &aDialog) {
        title = aDialog.windowTitle();
        Activate(aDialog);
        TypeAndReturn(project);
    });
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(title, QStringLiteral("Save project"));
    ASSERT_TRUE(QFile::exists(project));

    const QString dump = fHome.filePath(QStringLiteral("plume.json"));
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {"project", "dump", project, dump}), 0);
    QFile dumped(dump);
    ASSERT_TRUE(dumped.open(QIODevice::ReadOnly));
    const QByteArray text = dumped.readAll();
    for (const char *foreign : {"DejaVu", "Bitstream", "Book"})
        EXPECT_FALSE(text.contains(foreign)) << foreign;
    const QJsonObject font = QJsonDocument::fromJson(text).object()["font"].toObject();
    // The family and style the font keeps (name IDs 16 and 17); the style
    // linking names are made from them on export.
    const QJsonObject names = font["names"].toObject();
    EXPECT_EQ(names["16"].toObject()["1033"].toString(), QStringLiteral("Plume Test"))
        << QJsonDocument(names).toJson().toStdString();
    EXPECT_EQ(names["17"].toObject()["1033"].toString(), QStringLiteral("Regular"));
    EXPECT_EQ(font["instances"].toArray().first().toObject()["name"].toString(), QStringLiteral("Regular"));
    EXPECT_EQ(font["masters"].toArray().first().toObject()["name"].toString(), QStringLiteral("Regular"));

    QDir(fHome.path()).mkdir(QStringLiteral("export"));
    const test::ProgramRun exported =
        test::runProgram(test::vtfontPath(), {"export", "--ttf", project, fHome.filePath(QStringLiteral("export"))});
    ASSERT_EQ(exported.exitCode, 0) << exported.standardError.toStdString();
    const QString written = QString::fromUtf8(exported.standardOutput).trimmed();
    const QByteArray exportedNames = test::runOraclePython("import sys\nfrom fontTools.ttLib import TTFont\n"
                                                   "font = TTFont(sys.argv[1])\n"
                                                   "print(font['name'].getDebugName(1))\n"
                                                   "print(font['name'].getDebugName(2))\n"
                                                   "print(repr(font['OS/2'].achVendID))\n",
                                                   {written});
    const QStringList lines = QString::fromUtf8(exportedNames).split(u'\n');
    ASSERT_GE(lines.size(), 3) << exportedNames.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Plume Test"));
    EXPECT_EQ(lines[1], QStringLiteral("Regular"));
    EXPECT_FALSE(lines[2].contains(QStringLiteral("PfEd"))) << lines[2].toStdString();
}

} // namespace
