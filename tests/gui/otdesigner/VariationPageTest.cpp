// The feature variation page, offscreen: conditions offered on the axes in
// use and stored in user units with a reversed range closed to its end,
// substitutions refused when both features are the same, and the buttons
// following the lists' selections.
#include "DesignerTestHelpers.h"
#include "FeatureTreeFixtures.h"

#include "document/FontContainer.h"
#include "gui/otdesigner/VariationDialogs.h"
#include "gui/otdesigner/VariationPage.h"
#include "gui/panels/PanelTestHelpers.h"
#include "layout/FeatureVariations.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace vt::otdesigner {
namespace {

using test::Click;
using test::Tag;
using vt::test::AnswerModal;
using vt::test::CloseMessage;

// Clicks the buttons of a feature variation page and answers the modal dialogs they open, then
// compares the stored conditions and substitutions with the rows and buttons on the page. SetUp
// fills the font with three axes, two features and one empty variation, and a test hands that
// variation to the page with SetVariation before it clicks anything. An answer has to be
// registered before the click that opens its dialog, because the click does not return until the
// dialog has closed.
class VariationPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fFont.Init(false, 4);
        // The first axis takes no part: the dialog must not offer it.
        TVariationAxis *width = fFont.VariationAxes().AddVariationAxis();
        width->InitByTag(QStringLiteral("wdth"));
        // As the unused axis is the first one in the font, the dialog's positions are one lower
        // than the font's: wght is item 0 in the dialog but axis 1 in the font.
        width->axisUsed = false;
        fWeight = fFont.VariationAxes().AddVariationAxis();
        fWeight->InitByTag(QStringLiteral("wght"));
        fWeight->minValue = 100;
        fWeight->defaultValue = 400;
        fWeight->maxValue = 900;
        fSize = fFont.VariationAxes().AddVariationAxis();
        fSize->InitByTag(QStringLiteral("opsz"));
        // The default equals the minimum, so this axis extends only upwards, from 8 to 72.
        fSize->minValue = fSize->defaultValue = 8;
        fSize->maxValue = 72;
        fFont.VariationAxes().RebuildIds();
        fRvrn = Set().AddFeature(Tag("rvrn"));
        // Both features carry the same tag, so only the objects themselves tell them apart. A
        // check for sameness that compared tags would also refuse the valid substitution in the
        // last test.
        fAlternate = Set().AddFeature(Tag("rvrn"));
        fVariation = Set().Variations().AddVariation();
    }
    TOpenTypeFeatureSet &Set() { return fFont.GetFeatureSet(); }
    QTreeWidget &List(const char *aName) { return *fPage.findChild<QTreeWidget *>(QString::fromLatin1(aName)); }
    bool Enabled(const char *aName) { return fPage.findChild<QPushButton *>(QString::fromLatin1(aName))->isEnabled(); }

    TFontContainer fFont;
    TVariationAxis *fWeight = nullptr;
    TVariationAxis *fSize = nullptr;
    TOpenTypeFeature *fRvrn = nullptr;
    TOpenTypeFeature *fAlternate = nullptr;
    TOpenTypeFeatureVariation *fVariation = nullptr;
    // The page takes references into fFont and so must be declared after it. It is built before
    // SetUp runs, when the font has no axes or features yet, so it has to read them later, when
    // they are needed.
    TVariationPage fPage{Set(), fFont.VariationAxes()};
};

TEST_F(VariationPageTest, AConditionOnTheUsedAxisIsStoredInUserUnitsWithItsEndWhenReversed)
{
    int changes = 0;
    fPage.OnChanged = [&changes] { ++changes; };
    fPage.SetVariation(fVariation);
    EXPECT_FALSE(Enabled("btnVarConditionsModify"));
    AnswerModal<TAddVariationConditionForm>([](TAddVariationConditionForm &d) {
        auto *axis = d.findChild<QComboBox *>(QStringLiteral("cbAxis"));
        // Two of the three axes are offered, since width is not in use.
        ASSERT_EQ(axis->count(), 2);
        EXPECT_EQ(axis->itemText(0), QStringLiteral("wght (Weight) range [100, 900]"));
        d.findChild<QDoubleSpinBox *>(QStringLiteral("seMin"))->setValue(700);
        // The range is entered backwards, 700 to 400. The end wins and the start is pulled down to
        // it, so 400 to 400 is stored rather than the two values being swapped.
        d.findChild<QDoubleSpinBox *>(QStringLiteral("seMax"))->setValue(400);
        Click(d, "btnOk");
    });
    Click(fPage, "btnVarConditionsAdd");
    ASSERT_EQ(fVariation->Conditions().Count(), 1);
    const TVarCondition *condition = fVariation->Conditions()[0];
    EXPECT_EQ(condition->Axis(), fWeight);
    EXPECT_EQ(condition->MinValue(), 400);
    EXPECT_EQ(condition->MaxValue(), 400);
    // The new condition's row becomes current by itself, and that is what turns Modify on.
    QTreeWidgetItem *row = List("lvVariationConditions").currentItem();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(QStringList({row->text(0), row->text(1), row->text(2)}),
              QStringList({"wght (Weight)", "400", "400"}));
    EXPECT_TRUE(Enabled("btnVarConditionsModify"));

    // Modified onto the last axis, then opened again: the condition's own
    // axis is preselected, though an unused axis comes first in the font.
    AnswerModal<TAddVariationConditionForm>([](TAddVariationConditionForm &d) {
        auto *axis = d.findChild<QComboBox *>(QStringLiteral("cbAxis"));
        EXPECT_EQ(axis->currentIndex(), 0);
        EXPECT_EQ(d.findChild<QDoubleSpinBox *>(QStringLiteral("seMin"))->value(), 400);
        // The axis is switched before the values are set: 10.5 and 12 lie within the 8 to 72 of
        // opsz but outside the 100 to 900 of wght.
        axis->setCurrentIndex(1);
        d.findChild<QDoubleSpinBox *>(QStringLiteral("seMin"))->setValue(10.5);
        d.findChild<QDoubleSpinBox *>(QStringLiteral("seMax"))->setValue(12);
        Click(d, "btnOk");
    });
    Click(fPage, "btnVarConditionsModify");
    ASSERT_EQ(fVariation->Conditions().Count(), 1);
    EXPECT_EQ(fVariation->Conditions()[0]->Axis(), fSize);
    EXPECT_EQ(fVariation->Conditions()[0]->MinValue(), 10.5);
    // The row is fetched again, because the item found before the change need not have survived
    // it.
    row = List("lvVariationConditions").currentItem();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(QStringList({row->text(1), row->text(2)}), QStringList({"10.5", "12"}));
    AnswerModal<TAddVariationConditionForm>([](TAddVariationConditionForm &d) {
        // Item 1 of the dialog is axis 2 of the font, so preselecting by the font's own index
        // would miss it.
        EXPECT_EQ(d.findChild<QComboBox *>(QStringLiteral("cbAxis"))->currentIndex(), 1);
        d.reject();
    });
    Click(fPage, "btnVarConditionsModify");

    // The only row deleted: nothing selected, Modify and Delete off.
    Click(fPage, "btnVarConditionsDelete");
    EXPECT_TRUE(fVariation->Conditions().IsEmpty());
    EXPECT_EQ(List("lvVariationConditions").topLevelItemCount(), 0);
    EXPECT_FALSE(Enabled("btnVarConditionsModify"));
    EXPECT_FALSE(Enabled("btnVarConditionsDelete"));
    // Adding, modifying and deleting report one change each, and the rejected dialog reports none.
    EXPECT_EQ(changes, 3);
}

TEST_F(VariationPageTest, ASubstitutionOfAFeatureByItselfIsRefused)
{
    fPage.SetVariation(fVariation);
    QString message;
    AnswerModal<TAddVariationSubstitutionForm>([&message](TAddVariationSubstitutionForm &d) {
        auto *from = d.findChild<QComboBox *>(QStringLiteral("cbFeatureFrom"));
        auto *to = d.findChild<QComboBox *>(QStringLiteral("cbFeatureTo"));
        ASSERT_EQ(from->count(), 2);
        from->setCurrentIndex(1);
        to->setCurrentIndex(1);
        // The message box opened by OK is modal too, so its closing has to be arranged before the
        // click.
        CloseMessage(message);
        Click(d, "btnOk");
        // The refusal leaves the dialog open for another choice, so the test has to cancel it to
        // let the outer click return.
        EXPECT_TRUE(d.isVisible());
        Click(d, "btnCancel");
    });
    Click(fPage, "btnVarSubstitutionsAdd");
    EXPECT_EQ(message, QStringLiteral("Feature From and Feature To can not be the same."));
    EXPECT_TRUE(fVariation->Substitutions().IsEmpty());

    AnswerModal<TAddVariationSubstitutionForm>([](TAddVariationSubstitutionForm &d) {
        // Feature From is left at its initial first item, fRvrn, so changing only this box makes
        // the two differ.
        d.findChild<QComboBox *>(QStringLiteral("cbFeatureTo"))->setCurrentIndex(1);
        Click(d, "btnOk");
    });
    Click(fPage, "btnVarSubstitutionsAdd");
    ASSERT_EQ(fVariation->Substitutions().Count(), 1);
    EXPECT_EQ(fVariation->Substitutions()[0]->FeatureFrom(), fRvrn);
    EXPECT_EQ(fVariation->Substitutions()[0]->FeatureTo(), fAlternate);
    EXPECT_TRUE(Enabled("btnVarSubstitutionsDelete"));
}

} // namespace
} // namespace vt::otdesigner
