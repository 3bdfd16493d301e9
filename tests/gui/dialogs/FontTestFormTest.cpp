// The font test window over its samples file: the built-in samples without a
// file, a chosen sample that stays chosen only while its text is unchanged,
// the edited text kept for the next test, the size edit and icons following
// the screen's density, and the sample manager's rows.
#include "gui/dialogs/FontTestForm.h"
#include "gui/dialogs/SampleTextForm.h"

#include "gui/shell/ApplicationSettings.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QWindow>

using namespace vt;
using namespace vt::dialogs;

namespace {

// The path points into a fresh temporary directory where nothing has been saved, so Initialize has
// no file to read and must fill the list from the built-in samples. The settings are untouched
// too, which makes 24 the size shown when the user has not stored one.
TEST(FontTestFormTest, WithoutASamplesFileTheDefaultSampleIsShown)
{
    QTemporaryDir dir;
    shell::TAppSettings settings;
    TFontTestForm form(nullptr, settings, dir.filePath(QStringLiteral("TextSamples.dat")));
    form.TheFontName = QStringLiteral("DejaVu Sans");
    form.Initialize();
    EXPECT_EQ(form.SampleList().currentText(), QStringLiteral("Default"));
    EXPECT_EQ(form.SampleList().count(), 6);
    const QStringList lines = form.Memo().toPlainText().split(u'\n');
    // Fatal, because the next check indexes into the list.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    EXPECT_EQ(form.Memo().textCursor().position(), 0);
    EXPECT_EQ(form.FontSize().value(), 24);
}

// The test emits the screen's signal itself and the real screen keeps its density. The form
// therefore has to size itself from the signal's argument: asking the screen again would give the
// same answer for all three cases.
TEST(FontTestFormTest, ADensityChangeScalesTheSizeEditAndTheIcons)
{
    QTemporaryDir dir;
    shell::TAppSettings settings;
    TFontTestForm form(nullptr, settings, dir.filePath(QStringLiteral("TextSamples.dat")));
    form.Initialize();
    auto *toolbar = form.findChild<QToolBar *>(QStringLiteral("tbPrintPreview"));
    ASSERT_NE(toolbar, nullptr);
    // A top-level widget has a windowHandle only once its native window exists, so the form is
    // shown before its screen is asked for.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QScreen *screen = form.windowHandle()->screen();
    // Sizes scale with dpi / 96 from a base of 64 and 16: at 120 dpi the width is 64 * 1.25 = 80
    // and the icon 16 * 1.25 = 20. The last case returns to the base sizes after larger ones.
    const struct {
        qreal dpi;
        int width, icon;
    } cases[] = {{192, 128, 32}, {120, 80, 20}, {96, 64, 16}};
    for (const auto &c : cases) {
        emit screen->logicalDotsPerInchChanged(c.dpi);
        EXPECT_EQ(form.FontSize().minimumWidth(), c.width) << c.dpi;
        EXPECT_EQ(toolbar->iconSize(), QSize(c.icon, c.icon)) << c.dpi;
    }
}

TEST(FontTestFormTest, EditedTextIsKeptAndComesBack)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("TextSamples.dat"));
    shell::TAppSettings settings;
    {
        TFontTestForm form(nullptr, settings, file);
        form.Initialize();
        form.SampleList().setCurrentIndex(2);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex,
        // so the signal is sent by hand to make the form load the sample.
        emit form.SampleList().activated(2);
        const QString pangrams = form.Memo().toPlainText();
        EXPECT_TRUE(pangrams.startsWith(QStringLiteral("The quick brown fox")));
        // The same text again keeps the sample chosen.
        form.Memo().setPlainText(pangrams);
        EXPECT_EQ(form.TextSamples().ItemIndex(), 2);
        EXPECT_EQ(form.SampleList().currentIndex(), 2);

        // Different text drops the choice in both the samples and the combo box, but CurrentTitle
        // still gives the title of the sample the text started from.
        form.Memo().setPlainText(QStringLiteral("Zq\nline"));
        EXPECT_EQ(form.TextSamples().ItemIndex(), -1);
        EXPECT_EQ(form.SampleList().currentIndex(), -1);
        EXPECT_EQ(form.TextSamples().CurrentTitle(), QStringLiteral("Pangrams"));
        form.FontSize().setValue(40);
        // Finalize hands the size to the settings and the samples to the file; the checks below
        // and the second form depend on both.
        form.Finalize();
    }
    EXPECT_EQ(settings.PreviewFontSize, 40);
    // Reads the file without a form. The edited text is stored as the current text, one list entry
    // per line, and is not added as a seventh sample.
    TTextSamples stored;
    stored.LoadFromFile(file);
    EXPECT_EQ(stored.ItemIndex(), -1);
    EXPECT_EQ(stored.CurrentText(), (QStringList{QStringLiteral("Zq"), QStringLiteral("line")}));
    EXPECT_EQ(stored.Count(), 6);

    TFontTestForm again(nullptr, settings, file);
    again.Initialize();
    EXPECT_EQ(again.Memo().toPlainText(), QStringLiteral("Zq\nline"));
    EXPECT_EQ(again.SampleList().currentIndex(), -1);
    EXPECT_EQ(again.FontSize().value(), 40);
}

TEST(FontTestFormTest, SamplesAddedFromTheTextAreTitledByItsStart)
{
    // White space at both ends is dropped first, then at most 20 characters are kept. An inner
    // line break stays and counts as one: "Short" is 5, the break makes 6, and "Next line here"
    // brings it to 20.
    struct TCase {
        const char *text;
        const char *title;
    };
    for (const TCase &c : {TCase{"  Hello world, this is long", "Hello world, this is"}, TCase{"\r\nab\ncd\n", "ab\ncd"},
                           TCase{"Short\nNext line here and more", "Short\nNext line here"}})
        EXPECT_EQ(SampleTitleFromText(QString::fromLatin1(c.text)), QString::fromLatin1(c.title)) << c.text;

    QTemporaryDir dir;
    shell::TAppSettings settings;
    TFontTestForm form(nullptr, settings, dir.filePath(QStringLiteral("TextSamples.dat")));
    form.Initialize();
    form.Memo().setPlainText(QStringLiteral("Mine"));
    form.AddToTextSamples();
    // The new sample goes behind the six built-in ones, at index 6, and becomes the chosen one.
    EXPECT_EQ(form.SampleList().count(), 7);
    EXPECT_EQ(form.SampleList().currentText(), QStringLiteral("Mine"));
    EXPECT_EQ(form.TextSamples().ItemIndex(), 6);
}

// The chosen sample (ItemIndex) and the row being edited are separate things. C is chosen while
// the form opens on row A, and the test follows how ItemIndex keeps pointing at C as rows before
// it go away or change places.
TEST(FontTestFormTest, TheManagerMovesAndDeletesRowsWithTheirSamples)
{
    TSampleTextForm form(nullptr);
    for (const char *title : {"A", "B", "C"})
        form.TheTextSamples().Add(QString::fromLatin1(title), {QString::fromLatin1(title).toLower()});
    form.TheTextSamples().SetItemIndex(2);
    form.Initialize();
    EXPECT_EQ(form.TitleEdit().text(), QStringLiteral("A"));
    EXPECT_FALSE(form.findChild<QPushButton *>(QStringLiteral("btnMoveUp"))->isEnabled());

    form.DeleteSample();
    // Deleting A shifts C from index 2 to 1, so the index drops by one for the same sample.
    EXPECT_EQ(form.TheTextSamples().ItemIndex(), 1);
    EXPECT_EQ(form.TitleEdit().text(), QStringLiteral("B"));

    // Moves the current row, B, down by one. C comes to the top and the chosen index follows it to
    // 0.
    form.MoveSample(1);
    EXPECT_EQ(form.Tree().topLevelItem(0)->text(0), QStringLiteral("C"));
    EXPECT_EQ(form.TheTextSamples().TextSample(0).Title, QStringLiteral("C"));
    EXPECT_EQ(form.TheTextSamples().ItemIndex(), 0);

    // B is still the edited row after its move, so the typed text must land in sample 1.
    form.TextEdit().setPlainText(QStringLiteral("new"));
    EXPECT_EQ(form.TheTextSamples().TextSample(1).Text, QStringList{QStringLiteral("new")});
    // B is deselected first so that the deletion takes C alone. C is the chosen sample, so the
    // choice becomes -1 and its title lives on with an asterisk.
    form.Tree().clearSelection();
    form.Tree().setCurrentItem(form.Tree().topLevelItem(0));
    form.DeleteSample();
    EXPECT_EQ(form.TheTextSamples().ItemIndex(), -1);
    EXPECT_EQ(form.TheTextSamples().CurrentTitle(), QStringLiteral("C*"));

    // The test selects nothing before this call: after C is gone the form itself has to move to
    // the remaining row, B. With the list empty the fields are cleared and disabled.
    form.DeleteSample();
    EXPECT_FALSE(form.TitleEdit().isEnabled());
    EXPECT_TRUE(form.TitleEdit().text().isEmpty());
    EXPECT_FALSE(form.findChild<QPushButton *>(QStringLiteral("btnMoveDown"))->isEnabled());
}

} // namespace
