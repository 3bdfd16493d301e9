// A colour project in the main window as the program makes it, with a private
// home: the fontTools fixture (tools/oracle/colour_fixtures.py) made a project
// by "vtfont roundtrip", whose A is A.l0 (red) under A.l1 (blue) and whose B
// is an SVG document of a green rectangle. Opened through the window's queue,
// its overview shows both layers' colours and B's document.
#include "ProgramWindowTest.h"
#include "app/AutomationTools.h"

#include "gui/overview/DockPanelFont.h"
#include "gui/overview/FontPanels.h"
#include "gui/overview/FrameFont.h"
#include "gui/overview/GlyphListView.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/MainFrm.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace vt;

namespace {

class ColourGlyphsEndToEnd : public test::TProgramWindowTest {
protected:
    // The fixture font saved as a project, as the program saves one.
    QString MakeProject() const
    {
        const QString fixtures = fHome.filePath(QStringLiteral("fixtures"));
        test::runOracle(QStringLiteral("colour_fixtures.py"), {fixtures});
        const QString projects = fHome.filePath(QStringLiteral("projects"));
        QDir().mkpath(projects);
        EXPECT_EQ(test::runChecked(test::vtfontPath(),
                                   {"roundtrip", fixtures + QStringLiteral("/colour.ttf"), projects}),
                  0);
        return projects + QStringLiteral("/ColourFixture-Regular.qzp");
    }
    // Pixels of the overview near aColor.
    int OverviewPixels(QRgb aColor) const
    {
        const QImage image = fPanels->Items().first()->FrameFont().GlyphListView().grab().toImage().convertToFormat(
            QImage::Format_RGB32);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                n += std::abs(qRed(p) - qRed(aColor)) < 30 && std::abs(qGreen(p) - qGreen(aColor)) < 30 &&
                     std::abs(qBlue(p) - qBlue(aColor)) < 30;
            }
        return n;
    }

};

TEST_F(ColourGlyphsEndToEnd, TheOverviewShowsBothEntriesColoursAndTheDocument)
{
    const QString project = MakeProject();
    ASSERT_TRUE(QFile::exists(project));
    fWindow->QueueFilesToOpen({project});
    fWindow->EmptyOpenQueue();
    ASSERT_TRUE(QTest::qWaitFor([this] { return fPanels->Items().size() == 1; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_GT(OverviewPixels(qRgb(255, 0, 0)), 20) << "A.l0's entry";
    EXPECT_GT(OverviewPixels(qRgb(0, 0, 255)), 20) << "A.l1's entry";
    EXPECT_GT(OverviewPixels(qRgb(0, 255, 0)), 20) << "B's document";

    const test::ProgramRun color = test::runProgram(test::vtfontPath(), {"color", project});
    ASSERT_EQ(color.exitCode, 0) << color.standardError.toStdString();
    const QJsonArray glyphs = QJsonDocument::fromJson(color.standardOutput).object()["glyphs"].toArray();
    ASSERT_GE(glyphs.size(), 2) << color.standardOutput.toStdString();
    EXPECT_EQ(glyphs[0].toObject()["layers"].toArray(), (QJsonArray{QJsonArray{2, 0}, QJsonArray{3, 1}}));
    EXPECT_EQ(glyphs[1].toObject()["mode"].toString(), QStringLiteral("svg"));
}

} // namespace
