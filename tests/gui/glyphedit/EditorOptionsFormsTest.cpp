// The glyph editor's option dialogs offscreen: the guideline texts, the list
// commands on the working copy, OK and Cancel, the fields each guideline kind
// enables, the grid's ranges and the metrics lines' mapping to the set.
#include "gui/glyphedit/EditorOptionsForms.h"
#include "support/Mnemonics.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using namespace vt;

namespace {

// Builds each option dialog on a settings object, sets its controls by simulated clicks or direct
// setters, and reads the outcome from the widgets or from the settings. The guideline list tests
// share a fixture whose settings stand for the project: list commands change the form's working
// copy, Ok writes it back, and reject drops it. Order matters in the comparisons, so list texts
// and stored values are read by index and left unsorted. A form takes its settings by reference,
// so the settings are declared first and outlive it.
QStringList Texts(const QListWidget &aList)
{
    QStringList texts;
    for (int i = 0; i < aList.count(); ++i)
        texts.append(aList.item(i)->text());
    return texts;
}

// Returns the values in stored order, which lets a test tell a sorted write-back (300, 10, -50)
// from the order of insertion (10, 300, -50).
QList<int> HorizontalValues(TGuideLineSettings &aSettings)
{
    QList<int> values;
    for (int i = 0; i < aSettings.Horizontal().GetCount(); ++i)
        values.append(aSettings.Horizontal().Get(i)->Value());
    return values;
}

// One form serves all four kinds in turn, so each step also proves that fields of the previous
// kind are switched off again: the angle, enabled for gtDiagonalAngle, must be disabled after the
// click on gtDiagonalPoints.
TEST(GuidelineModifyForm, EachKindEnablesItsFields)
{
    TGuideLineSettings settings;
    TGuideLineModifyForm form(nullptr, settings, nullptr);
    struct TCase {
        TGuideType Type;
        bool P1x, P1y, P2x, P2y, Angle;
    };
    const TCase cases[] = {{gtHorizontal, false, true, false, false, false},
                           {gtVertical, true, false, false, false, false},
                           {gtDiagonalAngle, true, true, false, false, true},
                           {gtDiagonalPoints, true, true, true, true, false}};
    for (const TCase &c : cases) {
        // A simulated click emits clicked as a user's would; setChecked would emit toggled alone.
        QTest::mouseClick(form.Kind(c.Type), Qt::LeftButton);
        EXPECT_EQ(form.Point1X()->isEnabled(), c.P1x) << c.Type;
        EXPECT_EQ(form.Point1Y()->isEnabled(), c.P1y) << c.Type;
        EXPECT_EQ(form.Point2X()->isEnabled(), c.P2x) << c.Type;
        EXPECT_EQ(form.Point2Y()->isEnabled(), c.P2y) << c.Type;
        EXPECT_EQ(form.AngleField()->isEnabled(), c.Angle) << c.Type;
    }
    // The coordinate range is that of a signed 16-bit integer.
    EXPECT_EQ(form.Point1X()->minimum(), -32768);
    EXPECT_EQ(form.Point1X()->maximum(), 32767);
    EXPECT_EQ(form.AngleField()->decimals(), 3);
    EXPECT_EQ(form.AngleField()->maximum(), 360);
}

// Changing the kind moves the guideline to another list: the horizontal one ends up empty and the
// diagonal one holds the result. The old pointer is not used after Ok, since its list no longer
// contains it.
TEST(GuidelineModifyForm, OkReplacesTheGuidelineByANewOne)
{
    TGuideLineSettings settings;
    TGuideline *old = settings.Horizontal().Add(10);
    TGuideLineModifyForm form(nullptr, settings, old);
    EXPECT_TRUE(form.Kind(gtHorizontal)->isChecked());
    // A horizontal guideline has a single value, which the form loads into the Y field of point 1.
    EXPECT_EQ(form.Point1Y()->value(), 10);
    QTest::mouseClick(form.Kind(gtDiagonalAngle), Qt::LeftButton);
    form.Point1X()->setValue(1);
    form.Point1Y()->setValue(2);
    form.AngleField()->setValue(45);
    form.Ok();
    ASSERT_NE(form.Result(), nullptr);
    EXPECT_EQ(settings.Horizontal().GetCount(), 0);
    ASSERT_EQ(settings.Diagonal().GetCount(), 1);
    EXPECT_EQ(form.Result()->ToString(), QStringLiteral("Diagonal: point(1, 2) angle(45.000)"));
}

class GuideLinesFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int y : {10, 300, -50})
            fSettings.Horizontal().Add(y);
        fSettings.Vertical().Add(20);
        // Installed after the guidelines are added, so fChanges counts just what a form does to
        // the settings.
        fSettings.SetOnChange([this](TObjectEx *) { ++fChanges; });
    }
    TGuideLineSettings fSettings;
    int fChanges = 0;
};

// Horizontal guidelines come first, from the highest value down, then the vertical ones.
TEST_F(GuideLinesFormTest, TheListShowsTheSortedCopy)
{
    TGuideLinesForm form(nullptr, fSettings);
    EXPECT_EQ(Texts(*form.List()), QStringList({"Horizontal: Y = 300", "Horizontal: Y = 10", "Horizontal: Y = -50",
                                                "Vertical: X = 20"}));
    EXPECT_FALSE(form.ModifyButton()->isEnabled()) << "nothing selected";
    // Clear needs a non-empty list but no selection, unlike Modify.
    EXPECT_TRUE(form.ClearButton()->isEnabled());
    form.reject();
    EXPECT_EQ(HorizontalValues(fSettings), QList<int>({10, 300, -50})) << "Cancel keeps the order";
    EXPECT_EQ(fChanges, 0);
}

// Ok without any edit still stores the sorted order, and reordering three values is reported as
// one change.
TEST_F(GuideLinesFormTest, OkSortsTheProjectsGuidelines)
{
    TGuideLinesForm form(nullptr, fSettings);
    form.Ok();
    EXPECT_EQ(HorizontalValues(fSettings), QList<int>({300, 10, -50}));
    EXPECT_EQ(fChanges, 1);
}

TEST_F(GuideLinesFormTest, ModifyKeepsTheListPosition)
{
    TGuideLinesForm form(nullptr, fSettings);
    // Takes the place of the modify dialog: it edits the working copy it is given and returns the
    // guideline the list is to show.
    form.OnModify = [](TGuideLineSettings &aCopy, TGuideline *aGuideline) {
        aCopy.RemoveGuideline(aGuideline);
        return aCopy.Diagonal().Add({0, 0}, {100, 100}, gtDiagonalPoints, 45);
    };
    form.List()->setCurrentRow(1);
    QTest::mouseClick(form.ModifyButton(), Qt::LeftButton);
    // The diagonal takes over row 1 from "Horizontal: Y = 10" although its kind differs; the list
    // is not sorted again during editing.
    EXPECT_EQ(form.List()->currentRow(), 1);
    EXPECT_EQ(form.List()->item(1)->text(), QStringLiteral("Diagonal: point1(0, 0) point2(100, 100)"));
    EXPECT_EQ(form.WorkingCopy().Horizontal().GetCount(), 2);

    // New uses the same callback. The list has rows 0 to 3, so the new guideline is appended as
    // row 4 even though 250 would sort right after 300.
    form.OnModify = [](TGuideLineSettings &aCopy, TGuideline *) { return aCopy.Horizontal().Add(250); };
    QTest::mouseClick(form.NewButton(), Qt::LeftButton);
    EXPECT_EQ(form.List()->currentRow(), 4);
    EXPECT_EQ(form.List()->item(4)->text(), QStringLiteral("Horizontal: Y = 250"));
    form.reject();
    EXPECT_EQ(fSettings.Diagonal().GetCount(), 0) << "Cancel leaves the project's guidelines";
}

TEST_F(GuideLinesFormTest, DeletingSelectsTheNextOrThePreviousItem)
{
    TGuideLinesForm form(nullptr, fSettings);
    // Row 3 is the last, so deleting it leaves nothing below and the selection falls back to row
    // 2.
    form.List()->setCurrentRow(3);
    QTest::mouseClick(form.DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(form.List()->count(), 3);
    EXPECT_EQ(form.List()->currentRow(), 2);
    // Deleting row 0 keeps the selection at 0, where the next guideline has moved up: 300 goes and
    // 10 takes its place.
    form.List()->setCurrentRow(0);
    QTest::mouseClick(form.DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(form.List()->currentRow(), 0);
    EXPECT_EQ(form.List()->item(0)->text(), QStringLiteral("Horizontal: Y = 10"));
    QTest::mouseClick(form.ClearButton(), Qt::LeftButton);
    EXPECT_EQ(form.List()->count(), 0);
    EXPECT_FALSE(form.DeleteButton()->isEnabled());
    EXPECT_FALSE(form.ClearButton()->isEnabled());
}

TEST_F(GuideLinesFormTest, HiddenGuidelinesDisableTheOptionsButAreKept)
{
    TGuideLinesForm form(nullptr, fSettings);
    // With a row selected, a disabled Modify button can be put down to the hidden guidelines and
    // not to a missing selection.
    form.List()->setCurrentRow(0);
    form.ShowBox()->setChecked(false);
    // setChecked does not emit clicked, so the signal is sent by hand, after the box has its new
    // state.
    emit form.ShowBox()->clicked(false);
    EXPECT_FALSE(form.List()->isEnabled());
    EXPECT_FALSE(form.ModifyButton()->isEnabled());
    EXPECT_FALSE(form.NewButton()->isEnabled());
    form.Ok();
    EXPECT_FALSE(fSettings.ShowGuidelines());
    EXPECT_EQ(fSettings.Horizontal().GetCount(), 3);
}

// In each options dialog a letter reaches one control.
TEST_F(GuideLinesFormTest, EachLetterReachesOneControl)
{
    TGuideLinesForm guidelines(nullptr, fSettings);
    // Joining the duplicates into one string makes a failure print the letters concerned.
    EXPECT_EQ(test::DuplicateMnemonics(guidelines).join(u'\n').toStdString(), "");
    TGridSettings gridSettings;
    TGridForm grid(nullptr, gridSettings);
    EXPECT_EQ(test::DuplicateMnemonics(grid).join(u'\n').toStdString(), "");
    TMetricsSettings metricsSettings;
    TMetricsForm metrics(nullptr, metricsSettings);
    EXPECT_EQ(test::DuplicateMnemonics(metrics).join(u'\n').toStdString(), "");
}

TEST(GridFormTest, RangesAndOk)
{
    TGridSettings settings;
    TGridForm form(nullptr, settings);
    EXPECT_EQ(form.Units()->value(), 100);
    EXPECT_EQ(form.Pixels()->value(), 16);
    EXPECT_EQ(form.Units()->minimum(), 4);
    EXPECT_EQ(form.Units()->maximum(), 2500);
    EXPECT_EQ(form.Pixels()->minimum(), 4);
    EXPECT_EQ(form.Pixels()->maximum(), 50);
    EXPECT_FALSE(form.Units()->isEnabled()) << "a new project's grid is hidden";
    // A spin box has child widgets of its own in the focus chain; these are skipped to find the
    // next control outside it. The chain is circular and a widget is not its own ancestor, so the
    // loop ends at the box itself at the latest.
    QWidget *next = form.Units()->nextInFocusChain();
    while (form.Units()->isAncestorOf(next))
        next = next->nextInFocusChain();
    EXPECT_EQ(next, form.Pixels()) << "Tab goes from units to pixels";
    form.ShowBox()->setChecked(true);
    EXPECT_TRUE(form.Units()->isEnabled());
    // The spin box clamps to its range, so 1 becomes the minimum of 4.
    form.Units()->setValue(1);
    EXPECT_EQ(form.Units()->value(), 4);
    form.Units()->setValue(40);
    form.Pixels()->setValue(8);
    form.Ok();
    EXPECT_TRUE(settings.Visible());
    EXPECT_EQ(settings.MinGridUnits(), 40);
    EXPECT_EQ(settings.MinGridPixel(), 8);
    // The test picks no colour, so Ok must leave this value in place.
    EXPECT_EQ(settings.LineColor(), 16754342u);
}

TEST(MetricsFormTest, TheListMapsToTheLineSet)
{
    TMetricsSettings settings;
    TMetricsForm form(nullptr, settings);
    QStringList checked;
    for (int i = 0; i < form.Lines()->count(); ++i)
        if (form.Lines()->item(i)->checkState() == Qt::Checked)
            checked.append(form.Lines()->item(i)->text());
    EXPECT_EQ(checked.size(), 10);
    EXPECT_FALSE(checked.contains(QStringLiteral("Typo Ascender")));
    EXPECT_FALSE(checked.contains(QStringLiteral("Typo Descender")));
    EXPECT_TRUE(form.Style(1)->isChecked());
    form.Ok();
    // Twelve bits set make 4095; the two unchecked Typo lines are bits 4 and 5, and 4095 - 16 - 32
    // = 4047.
    EXPECT_EQ(settings.Lines(), 4047);

    // Each item alone gives its bit.
    const int bits[] = {2, 3, 10, 11, 9, 6, 4, 1, 8, 0, 5, 7};
    // The table maps a list row to its bit, since the list order differs from the bit order: row 0
    // gives 1 << 2 = 4, row 9 gives 1 << 0 = 1.
    for (int i = 0; i < 12; ++i) {
        TMetricsForm one(nullptr, settings);
        // Sets all items explicitly, because the form starts from what the previous round stored.
        for (int j = 0; j < one.Lines()->count(); ++j)
            one.Lines()->item(j)->setCheckState(i == j ? Qt::Checked : Qt::Unchecked);
        one.Ok();
        EXPECT_EQ(settings.Lines(), 1 << bits[i]) << i;
    }
}

// Style 7 matches none of the three radio buttons. With none checked, Ok has to keep the stored
// number instead of writing a button's index.
TEST(MetricsFormTest, AnUnknownStyleIsKept)
{
    TMetricsSettings settings;
    settings.SetLineStyle(7);
    // Starts visible so that the false at the end proves Ok wrote the other fields while keeping
    // the style.
    settings.SetVisible(true);
    TMetricsForm form(nullptr, settings);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(form.Style(i)->isChecked());
    form.ShowBox()->setChecked(false);
    form.Ok();
    EXPECT_EQ(settings.LineStyle(), 7);
    EXPECT_FALSE(settings.Visible());
}

} // namespace
