// The axis location rows: a row per used axis, the combined values shown,
// and which typed values become a change record.
#include "gui/panels/AxisLocationBox.h"

#include "model/variations/VariationAxes.h"
#include "model/variations/VariationAxis.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace vt;

namespace {

// Feeds the location rows from a hand-built axis list, without a font. SetAxes() makes the rows,
// SetAxesLocation() fills them with one combined value per row, and DetermineChangedFontData()
// turns a row's text into a change record or refuses it. Weight and Width are used axes, while
// Slant between them is not, so row numbers and axis numbers differ.
class AxisLocationBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *name : {"Weight", "Slant", "Width"}) {
            TVariationAxis *axis = fAxes.AddVariationAxis();
            axis->Names.SetDefaultName(QString::fromLatin1(name));
            axis->axisUsed = QLatin1String(name) != QLatin1String("Slant");
        }
        fAxes.RebuildIds();
    }
    static TCombinedDouble Combined(TCombinedProperty aState, double aValue = 0)
    {
        TCombinedDouble value;
        value.fCombined = aState;
        value.fValue = aValue;
        return value;
    }

    TVariationAxes fAxes;
};

TEST_F(AxisLocationBoxTest, RowsFollowTheUsedAxes)
{
    TAxisLocationBox box(nullptr);
    box.SetAxes(fAxes);
    EXPECT_EQ(box.VisibleRows(), 2);
    // A margin of 7 and 26 for each row: 59 for two rows, and 7 when there are none.
    EXPECT_EQ(box.height(), 7 + 2 * 26);
    EXPECT_EQ(box.Edit(1)->parentWidget()->findChild<QLabel *>()->text(), QStringLiteral("Width"));
    TVariationAxes none;
    box.SetAxes(none);
    EXPECT_EQ(box.height(), 7);
    EXPECT_EQ(box.VisibleRows(), 0);
}

TEST_F(AxisLocationBoxTest, CombinedValuesAndTheirRecords)
{
    TAxisLocationBox box(nullptr);
    box.SetAxes(fAxes);
    box.SetAxesLocation({Combined(cpMultiple), Combined(cpSingle, 87.5)});
    QLineEdit &weight = *box.Edit(0);
    QLineEdit &width = *box.Edit(1);
    EXPECT_TRUE(weight.isEnabled());
    EXPECT_EQ(weight.text(), QString());
    EXPECT_EQ(weight.placeholderText(), QStringLiteral("Multiple"));
    // Formatted with the current locale, so the check holds where the decimal sign is a comma.
    EXPECT_EQ(width.text(), QLocale().toString(87.5));
    TChangedFontData data;
    EXPECT_FALSE(box.DetermineChangedFontData(&weight, data)) << "left empty";
    weight.setText(QStringLiteral("abc"));
    EXPECT_FALSE(box.DetermineChangedFontData(&weight, data)) << "no number";
    EXPECT_TRUE(box.DetermineChangedFontData(&width, data));
    EXPECT_EQ(data.PropertyType, fptFloat);
    EXPECT_EQ(data.ValueDouble, 87.5);
    // The index counts rows, not axes: Width is row 1 here but axis 2 in the list.
    EXPECT_EQ(data.Index, 1);
    box.SetAxesLocation({});
    EXPECT_FALSE(weight.isEnabled()) << "nothing selected";
    EXPECT_EQ(weight.placeholderText(), QString());

    QWidget *forced = nullptr;
    box.fForceValueChanged = [&forced](QWidget *aRow) { forced = aRow; };
    box.SetAxesLocation({Combined(cpSame, 400), Combined(cpSingle, 100)});
    // Return reports the row even though its text was not touched; the callback gets the row
    // widget, which is the edit's parent.
    QTest::keyClick(&weight, Qt::Key_Return);
    EXPECT_EQ(forced, weight.parentWidget());
}

} // namespace
