// The 'size' parameter page, offscreen: its values written into the 16-bit
// fields with their clamps, and subfamily names added in a language chosen
// by name or typed as a number, with the refusals of the add dialog.
#include "gui/otdesigner/FeatureParamDialogs.h"
#include "gui/otdesigner/OpticalSizePage.h"
#include "gui/panels/PanelTestHelpers.h"
#include "layout/FeatureParams.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace vt::otdesigner {
namespace {

using vt::test::AnswerModal;
using vt::test::CloseMessage;

void Click(QWidget &aForm, const char *aName)
{
    aForm.findChild<QPushButton *>(QString::fromLatin1(aName))->click();
}

TEST(OpticalSizeValuesTest, RangeEndsAreClampedAndTenthsRoundHalvesToEven)
{
    const struct {
        double Points;
        quint16 Start;
        quint16 End;
    } rows[] = {
        {6553.5, 65534, 65535}, {6553.6, 65534, 65535}, {6553.3, 65533, 65533},
        {-1, 0, 0},             {0.25, 2, 2},           {12, 120, 120},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Points);
        TFeatureParamOpticalSize size;
        WriteOpticalSizeValues(size, 10, 3, row.Points, row.Points);
        EXPECT_EQ(size.RangeStartAfter, row.Start);
        EXPECT_EQ(size.RangeEndAt, row.End);
        EXPECT_EQ(size.DesignSize, 100);
        EXPECT_EQ(size.SubfamilyValue, 3);
    }
}

TEST(OpticalSizePageTest, TheBoxesKeepToTheFieldsAndWriteThrough)
{
    TFeatureParamOpticalSize size;
    size.DesignSize = 120;
    TOpticalSizePage page(size);
    page.Fill();
    auto *design = page.findChild<QDoubleSpinBox *>(QStringLiteral("seFPSZDesignSize"));
    auto *subfamily = page.findChild<QSpinBox *>(QStringLiteral("seFPSZSubfamilyValue"));
    EXPECT_EQ(design->value(), 12);
    EXPECT_EQ(design->minimum(), 0);
    EXPECT_EQ(design->maximum(), 6553.5);
    EXPECT_EQ(subfamily->minimum(), 0);
    EXPECT_EQ(subfamily->maximum(), 65535);
    design->setValue(9999);
    EXPECT_EQ(size.DesignSize, 65535);
    page.findChild<QDoubleSpinBox *>(QStringLiteral("seFPSZRangeStartAfter"))->setValue(6553.5);
    EXPECT_EQ(size.RangeStartAfter, 65534);
    page.findChild<QDoubleSpinBox *>(QStringLiteral("seFPSZRangeEndAt"))->setValue(6553.6);
    EXPECT_EQ(size.RangeEndAt, 65535);
}

TEST(OpticalSizePageTest, SubfamilyNamesNeedAValidAndUnusedLanguage)
{
    TFeatureParamOpticalSize size;
    size.Names.AddName(1033, 0, QStringLiteral("Regular"));
    TOpticalSizePage page(size);
    page.Fill();
    auto *list = page.findChild<QTreeWidget *>(QStringLiteral("lvFPSizeNamingFields"));
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_TRUE(page.findChild<QPushButton *>(QStringLiteral("btnFPSizeDelete"))->isEnabled());

    const struct {
        const char *Typed;
        const char *Message;
    } refusals[] = {{"abc", "Please provide a valid language id."},
                    {"1033", "This field already exists. Please provide a unique language id."}};
    for (const auto &refusal : refusals) {
        SCOPED_TRACE(refusal.Typed);
        QString message;
        AnswerModal<TAddFPSizeNameForm>([&](TAddFPSizeNameForm &d) {
            auto *language = d.findChild<QComboBox *>(QStringLiteral("cbLanguageID"));
            EXPECT_EQ(d.LanguageID(), 1033);
            language->setEditText(QString::fromLatin1(refusal.Typed));
            CloseMessage(message);
            Click(d, "btnOk");
            EXPECT_TRUE(d.isVisible());
            Click(d, "btnCancel");
        });
        Click(page, "btnFPSizeAdd");
        EXPECT_EQ(message, QString::fromLatin1(refusal.Message));
        EXPECT_EQ(size.Names.Count(), 1);
    }

    AnswerModal<TAddFPSizeNameForm>([](TAddFPSizeNameForm &d) {
        d.findChild<QComboBox *>(QStringLiteral("cbLanguageID"))->setEditText(QStringLiteral("1031"));
        d.findChild<QLineEdit *>(QStringLiteral("edContent"))->setText(QStringLiteral("Normal"));
        Click(d, "btnOk");
    });
    Click(page, "btnFPSizeAdd");
    ASSERT_EQ(size.Names.Count(), 2);
    EXPECT_NE(size.Names.FindByLangName(1031, 0), nullptr);
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(0), QStringLiteral("German - Germany"));
    EXPECT_EQ(list->currentItem()->text(1), QStringLiteral("Normal"));

    Click(page, "btnFPSizeDelete");
    EXPECT_EQ(size.Names.Count(), 1);
    EXPECT_EQ(size.Names.Item(0)->LanguageID, 1033);
}

} // namespace
} // namespace vt::otdesigner
