// "Open Installed Fonts" over a scan of a few of the system's DejaVu files:
// the filter keeps the families that contain its text and drops hidden rows
// from the selection, selections survive the refills, and OK returns the
// selected rows in the tree's order; typing finds a row by its sort column
// and a new screen density rescales the rows and icons.
#include "gui/dialogs/InstalledFontsForm.h"

#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/FontListTree.h"
#include "sfnt/fonts/InstalledFontsUnitEx.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

using namespace vt;
using namespace vt::dialogs;

namespace {

struct TInstalledFontsFixture : ::testing::Test {
    TInstalledFonts fonts{[] {
        QStringList files;
        for (const char *name : {"truetype/dejavu/DejaVuSans.ttf", "truetype/dejavu/DejaVuSerif.ttf",
                                 "truetype/dejavu/DejaVuSansMono.ttf", "truetype/liberation2/LiberationSans-Regular.ttf"})
            files << test::systemFont(QString::fromLatin1(name));
        return files;
    }};
    shell::TAppSettings settings;

    void Scan(TInstalledFontsForm &aForm)
    {
        aForm.Initialize();
        QElapsedTimer timer;
        timer.start();
        while (fonts.Updating() && timer.elapsed() < 60000)
            QTest::qWait(10);
        ASSERT_FALSE(fonts.Updating());
    }
    QStringList VisibleFamilies(TInstalledFontsForm &aForm)
    {
        QStringList families;
        for (int row = 0; row < aForm.Tree().topLevelItemCount(); ++row)
            if (!aForm.Tree().topLevelItem(row)->isHidden())
                families << aForm.Tree().topLevelItem(row)->text(1);
        return families;
    }
};

TEST_F(TInstalledFontsFixture, TheFilterKeepsTheFamiliesThatContainIt)
{
    TInstalledFontsForm form(nullptr, fonts, settings);
    Scan(form);
    ASSERT_EQ(form.Tree().topLevelItemCount(), 4);
    // The rows are sorted by family.
    EXPECT_EQ(form.Tree().topLevelItem(0)->text(1), QStringLiteral("DejaVu Sans"));
    form.Tree().clearSelection();
    QTreeWidgetItem *liberation = form.Tree().topLevelItem(3);
    ASSERT_EQ(liberation->text(1), QStringLiteral("Liberation Sans"));
    liberation->setSelected(true);
    form.Tree().topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(form.Count().text().endsWith(QStringLiteral("2 selected")));

    form.Filter().setText(QStringLiteral(" deja "));
    EXPECT_EQ(VisibleFamilies(form),
              (QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("DejaVu Serif")}));
    // The hidden selected row no longer counts.
    EXPECT_EQ(form.Count().text(), QStringLiteral("4 fonts    1 selected"));

    // A refill keeps the selection, which lives in the items.
    form.Refill();
    form.Finalize();
    ASSERT_EQ(form.FontItems().size(), 1);
    EXPECT_EQ(form.FontItems().first()->FontFamilyName, QStringLiteral("DejaVu Sans Mono"));
}

TEST_F(TInstalledFontsFixture, ItemsCompareByTheirColumnsKind)
{
    TFontItem a;
    a.FontFamilyName = QStringLiteral("Alpha");
    a.Style = QStringLiteral("Bold");
    a.FileName = QStringLiteral("/b/z.ttf");
    a.FileSize = 10;
    TFontItem b = a;
    b.FontFamilyName = QStringLiteral("beta");
    b.Style = QStringLiteral("Bold");
    b.FileName = QStringLiteral("/a/y.otf");
    b.FileSize = 5;
    EXPECT_LT(shell::CompareFontItems(&a, &b, shell::fckFamily), 0);
    // The same style: the family decides.
    EXPECT_LT(shell::CompareFontItems(&a, &b, shell::fckStyle), 0);
    EXPECT_GT(shell::CompareFontItems(&a, &b, shell::fckFileSize), 0);
    EXPECT_GT(shell::CompareFontItems(&a, &b, shell::fckFileName), 0);
    EXPECT_GT(shell::CompareFontItems(&a, &b, shell::fckFolder), 0);
    EXPECT_EQ(shell::FontItemColumnText(a, shell::fckFileName), QStringLiteral("z.ttf"));
    EXPECT_EQ(shell::FontItemColumnText(a, shell::fckFolder), QStringLiteral("/b"));
    TFontItem empty;
    EXPECT_TRUE(shell::FontItemColumnText(empty, shell::fckFileSize).isEmpty());
}

TEST_F(TInstalledFontsFixture, TypingSelectsTheFirstVisibleRowThatStartsWithIt)
{
    TInstalledFontsForm form(nullptr, fonts, settings);
    Scan(form);
    const struct {
        int sortColumn;
        QString filter, typed, found; // found: the family, empty when nothing is
    } cases[] = {
        {1, {}, QStringLiteral("dejavu sans m"), QStringLiteral("DejaVu Sans Mono")},
        {1, {}, QStringLiteral("LIB"), QStringLiteral("Liberation Sans")},
        {1, {}, QStringLiteral("dejavu"), QStringLiteral("DejaVu Sans")},
        // Only the sort column is searched.
        {1, {}, QStringLiteral("book"), {}},
        {3, {}, QStringLiteral("dejavuser"), QStringLiteral("DejaVu Serif")},
        // A hidden row is never found.
        {1, QStringLiteral("deja"), QStringLiteral("lib"), {}},
    };
    for (const auto &c : cases) {
        form.Filter().setText(c.filter);
        form.Tree().sortByColumn(c.sortColumn, Qt::AscendingOrder);
        form.Tree().clearSelection();
        form.Tree().topLevelItem(0)->setSelected(true);
        const bool found = form.SearchIncrementally(c.typed);
        EXPECT_EQ(found, !c.found.isEmpty()) << c.typed.toStdString();
        if (!found)
            continue;
        const QList<QTreeWidgetItem *> selected = form.Tree().selectedItems();
        ASSERT_EQ(selected.size(), 1) << c.typed.toStdString();
        EXPECT_EQ(selected.first()->text(1), c.found);
        EXPECT_EQ(form.Tree().currentItem(), selected.first());
    }

    // Keys typed into the list add up to one text.
    form.Filter().clear();
    form.Tree().sortByColumn(3, Qt::AscendingOrder);
    form.Tree().setFocus();
    QTest::keyClicks(&form.Tree(), QStringLiteral("dejavuse"));
    ASSERT_NE(form.Tree().currentItem(), nullptr);
    EXPECT_EQ(form.Tree().currentItem()->text(1), QStringLiteral("DejaVu Serif"));
}

TEST_F(TInstalledFontsFixture, ADensityChangeScalesTheRowsTheIconsAndTheMinimumSize)
{
    settings.InstalledFontsShowPreview = false;
    TInstalledFontsForm form(nullptr, fonts, settings);
    Scan(form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QScreen *screen = form.windowHandle()->screen();
    const struct {
        qreal dpi;
        QSize minimum;
        int row, icon;
    } cases[] = {{192, {960, 600}, 42, 32}, {144, {720, 450}, 32, 24}, {96, {480, 300}, 21, 16}};
    for (const auto &c : cases) {
        emit screen->logicalDotsPerInchChanged(c.dpi);
        EXPECT_EQ(form.minimumSize(), c.minimum) << c.dpi;
        EXPECT_EQ(form.Tree().topLevelItem(0)->sizeHint(1).height(), c.row) << c.dpi;
        EXPECT_EQ(form.Tree().iconSize(), QSize(c.icon, c.icon)) << c.dpi;
    }
}

} // namespace
