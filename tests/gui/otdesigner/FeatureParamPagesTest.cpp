// The feature parameter pages, offscreen: the 'size' values written into
// the 16-bit fields with their clamps, subfamily names added in a language
// chosen by name or typed as a number; stylistic-set names only for sets
// that exist as features; a character variant's labels per language, its
// variant names in natural order and its code points cleaned to those the
// font maps; and the refusals of the add dialogs.
#include "DesignerTestHelpers.h"
#include "FeatureTreeFixtures.h"

#include "document/FontContainer.h"
#include "gui/otdesigner/CharacterVariantPage.h"
#include "gui/otdesigner/FeatureParamDialogs.h"
#include "gui/otdesigner/OpticalSizePage.h"
#include "gui/otdesigner/StylisticSetPage.h"
#include "gui/panels/PanelTestHelpers.h"
#include "layout/FeatureParams.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace vt::otdesigner {
namespace {

using test::Click;
using test::Tag;
using vt::test::AnswerModal;
using vt::test::CloseMessage;

// aName must be the object name of an existing button, as the result of findChild is used without
// a check.
bool Enabled(QWidget &aPage, const char *aName)
{
    return aPage.findChild<QPushButton *>(QString::fromLatin1(aName))->isEnabled();
}

QTreeWidget &List(QWidget &aPage, const char *aName)
{
    return *aPage.findChild<QTreeWidget *>(QString::fromLatin1(aName));
}

// Reads the top-level rows in the order they are shown, so comparing the result also checks the
// sorting.
QStringList Column(QTreeWidget &aList, int aColumn)
{
    QStringList texts;
    for (int i = 0; i < aList.topLevelItemCount(); ++i)
        texts << aList.topLevelItem(i)->text(aColumn);
    return texts;
}

// A null row gives an empty list. Callers can pass currentItem() directly, and a missing selection
// then shows up as a failed comparison instead of a crash.
QStringList Texts(const QTreeWidgetItem *aRow)
{
    QStringList texts;
    for (int i = 0; aRow && i < aRow->columnCount(); ++i)
        texts << aRow->text(i);
    return texts;
}

// Runs the add dialog of aButton with aAnswer, which ends with OK. When
// aRefused the dialog must stay open: the refusal's text is returned and
// the dialog cancelled.
template <class TDialog>
QString AddThrough(QWidget &aPage, const char *aButton, bool aRefused, const std::function<void(TDialog &)> &aAnswer)
{
    QString message;
    // The answer is set up before the button is clicked, because the modal dialog runs inside that
    // click and nothing after it executes until the dialog has closed.
    AnswerModal<TDialog>([&](TDialog &d) {
        // The message box opens while aAnswer clicks OK, so its closing has to be arranged
        // beforehand.
        if (aRefused)
            CloseMessage(message);
        aAnswer(d);
        EXPECT_EQ(d.isVisible(), aRefused);
        // Also reached when a dialog stays open unexpectedly: cancelling it lets the click below
        // return, and the test fails on the expectation above instead of hanging.
        if (d.isVisible())
            Click(d, "btnCancel");
    });
    Click(aPage, aButton);
    return message;
}

TEST(OpticalSizeValuesTest, RangeEndsAreClampedAndTenthsRoundHalvesToEven)
{
    // The start of the range is capped one below its end: 6553.5 points are 65535 tenths, which
    // End keeps and Start cuts to 65534. 6553.3 points are 65533 tenths, below both caps. 0.25
    // points are 2.5 tenths and round to the even 2.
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
        // Sizes are stored in tenths of a point, so 10 becomes 100, while the subfamily value is
        // stored unscaled.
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
    // 65535 tenths, the largest value the 16-bit field can hold.
    EXPECT_EQ(design->maximum(), 6553.5);
    EXPECT_EQ(subfamily->minimum(), 0);
    EXPECT_EQ(subfamily->maximum(), 65535);
    // The box cuts 9999 to its maximum of 6553.5, and the change is written to the field at once
    // as 65535, without any confirming step.
    design->setValue(9999);
    EXPECT_EQ(size.DesignSize, 65535);
    // The box accepts 6553.5, but the field stops one lower, as in the table of the test above.
    page.findChild<QDoubleSpinBox *>(QStringLiteral("seFPSZRangeStartAfter"))->setValue(6553.5);
    EXPECT_EQ(size.RangeStartAfter, 65534);
    page.findChild<QDoubleSpinBox *>(QStringLiteral("seFPSZRangeEndAt"))->setValue(6553.6);
    EXPECT_EQ(size.RangeEndAt, 65535);
}

TEST(OpticalSizePageTest, SubfamilyNamesNeedAValidAndUnusedLanguage)
{
    TFeatureParamOpticalSize size;
    // The names of the subfamily are stored under name id 0, with the language as the part that
    // tells them apart.
    size.Names.AddName(1033, 0, QStringLiteral("Regular"));
    TOpticalSizePage page(size);
    page.Fill();
    auto *list = page.findChild<QTreeWidget *>(QStringLiteral("lvFPSizeNamingFields"));
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_TRUE(page.findChild<QPushButton *>(QStringLiteral("btnFPSizeDelete"))->isEnabled());

    // One entry is no number at all. The other is a valid language, but the name added above
    // already uses it.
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
            // Replaces the preselected 1033 by typing, as a user would who enters the id instead
            // of picking a language by name.
            language->setEditText(QString::fromLatin1(refusal.Typed));
            // Must come before the click on OK, since the refusal's message box blocks that click
            // until it is closed.
            CloseMessage(message);
            Click(d, "btnOk");
            // A refusal leaves the dialog open for correction, so the test has to cancel it before
            // the click on the add button can return.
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
    // The added name becomes the current row. The deletion further down depends on this, as it
    // removes the current row and is expected to leave 1033 in place.
    ASSERT_NE(list->currentItem(), nullptr);
    // The id 1031 was typed as a number, yet the list shows the language by its name.
    EXPECT_EQ(list->currentItem()->text(0), QStringLiteral("German - Germany"));
    EXPECT_EQ(list->currentItem()->text(1), QStringLiteral("Normal"));

    Click(page, "btnFPSizeDelete");
    EXPECT_EQ(size.Names.Count(), 1);
    EXPECT_EQ(size.Names.Item(0)->LanguageID, 1033);
}

class StylisticSetPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fFont.Init(false, 4);
        // Covers the cases the list of offered sets has to sort out: ss03 appears twice and before
        // ss01, kern is no stylistic set, and ssab has no number. Sets 1 and 3 remain.
        for (const char *tag : {"ss03", "kern", "ss01", "ss03", "ssab"})
            Set().AddFeature(Tag(tag));
    }
    TOpenTypeFeatureSet &Set() { return fFont.GetFeatureSet(); }
    // Refers to the list inside the font that the page edits too, so the tests see the page's
    // changes without asking it.
    TNameInfoList &Names() { return Set().FeatureParams().StylisticSets.Names; }

    TFontContainer fFont;
};

TEST_F(StylisticSetPageTest, NamesAreOfferedForTheDefinedSetsOnlyAndListedInNaturalOrder)
{
    // Neither set 10 nor set 2 exists as a feature. Their names are listed all the same, while the
    // add dialog offers just sets 1 and 3. They are added in reverse to show that the list sorts
    // them.
    Names().AddName(1033, 10, QStringLiteral("Ten"));
    Names().AddName(1033, 2, QStringLiteral("Two"));
    TStylisticSetPage page(Set().FeatureParams().StylisticSets, Set().Features());
    page.Fill();
    QTreeWidget &list = List(page, "lvFPSSNamingFields");
    EXPECT_EQ(Column(list, 0), QStringList({"Stylistic Set 2", "Stylistic Set 10"}));
    // Filling the page selects the first row.
    EXPECT_EQ(Texts(list.currentItem()), QStringList({"Stylistic Set 2", "English - United States", "Two"}));

    const QString message =
        AddThrough<TAddFPStylisticSetNameForm>(page, "btnFPSSAdd", false, [](TAddFPStylisticSetNameForm &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Add Stylistic Set Description"));
            auto *sets = d.findChild<QComboBox *>(QStringLiteral("cbNamingID"));
            QStringList offered;
            for (int i = 0; i < sets->count(); ++i)
                offered << sets->itemText(i);
            EXPECT_EQ(offered, QStringList({"Stylistic Set 1", "Stylistic Set 3"}));
            // The second entry is Stylistic Set 3, which explains name id 3 in the lookups below.
            sets->setCurrentIndex(1);
            d.findChild<QComboBox *>(QStringLiteral("cbLanguageID"))->setEditText(QStringLiteral("1031"));
            d.findChild<QLineEdit *>(QStringLiteral("edContent"))->setText(QStringLiteral("Drei"));
            Click(d, "btnOk");
        });
    EXPECT_EQ(message, QString());
    ASSERT_NE(Names().FindByLangName(1031, 3), nullptr);
    EXPECT_EQ(Names().FindByLangName(1031, 3)->NameString, QStringLiteral("Drei"));
    EXPECT_EQ(Texts(list.currentItem()), QStringList({"Stylistic Set 3", "German - Germany", "Drei"}));
    // Sorted by number: as plain text, Stylistic Set 10 would come before Stylistic Set 2.
    EXPECT_EQ(Column(list, 0), QStringList({"Stylistic Set 2", "Stylistic Set 3", "Stylistic Set 10"}));

    // The edit dialog works on the current row, which is the one just added.
    AnswerModal<TBasicEditForm>([](TBasicEditForm &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Stylistic Set 3 - Edit Description"));
        EXPECT_EQ(d.Text(), QStringLiteral("Drei"));
        d.findChild<QLineEdit *>(QStringLiteral("edContent"))->setText(QStringLiteral("Dritte"));
        Click(d, "btnOk");
    });
    Click(page, "btnFPSSModify");
    EXPECT_EQ(Names().FindByLangName(1031, 3)->NameString, QStringLiteral("Dritte"));
    EXPECT_EQ(list.currentItem()->text(2), QStringLiteral("Dritte"));

    // The row before the deleted one takes the selection.
    Click(page, "btnFPSSDelete");
    EXPECT_FALSE(Names().Exists(1031, 3));
    // value(2) gives an empty string when no row is selected, so a lost selection fails here
    // without an index error.
    EXPECT_EQ(Texts(list.currentItem()).value(2), QStringLiteral("Two"));
    // The first click removes set 2, which has no row before it. The second removes set 10, so the
    // selection must have moved on to the remaining row.
    Click(page, "btnFPSSDelete");
    Click(page, "btnFPSSDelete");
    EXPECT_EQ(Names().Count(), 0);
    // With no row left there is nothing to edit or delete.
    EXPECT_FALSE(Enabled(page, "btnFPSSModify"));
    EXPECT_FALSE(Enabled(page, "btnFPSSDelete"));
}

TEST_F(StylisticSetPageTest, TheAddDialogRefusesInItsOrder)
{
    Names().AddName(1033, 1, QStringLiteral("One"));
    // A font without features, so its dialog has no stylistic set to offer.
    TFontContainer bare;
    bare.Init(false, 4);
    // The language is checked first, then the set, then whether the pair is free. The second row
    // has both a bad language and no set, and reports the language. The third has just the missing
    // set, and the last passes both checks and meets the existing name.
    const struct {
        bool withSets;
        const char *language;
        const char *message;
    } rows[] = {
        {true, "abc", "Please provide a valid language id."},
        {false, "abc", "Please provide a valid language id."},
        {false, "1033", "Please provide a valid stylistic set."},
        {true, "1033",
         "This field already exists. Please provide a unique combination of stylistic set and language id."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.message);
        TOpenTypeFeatureList &features = row.withSets ? Set().Features() : bare.GetFeatureSet().Features();
        // The names come from fFont in every row. Just the features change, and with them the sets
        // on offer.
        TStylisticSetPage page(Set().FeatureParams().StylisticSets, features);
        page.Fill();
        const QString message =
            AddThrough<TAddFPStylisticSetNameForm>(page, "btnFPSSAdd", true, [&](TAddFPStylisticSetNameForm &d) {
                d.findChild<QComboBox *>(QStringLiteral("cbLanguageID"))
                    ->setEditText(QString::fromLatin1(row.language));
                // The set is left as preselected. With sets on offer that is Stylistic Set 1, so
                // 1033 clashes with the name added at the start.
                Click(d, "btnOk");
            });
        EXPECT_EQ(message, QString::fromLatin1(row.message));
        EXPECT_EQ(Names().Count(), 1);
    }
}

class CharacterVariantPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fFont.Init(false, 4);
        Set().AddFeature(Tag("cv02"));
    }
    TOpenTypeFeatureSet &Set() { return fFont.GetFeatureSet(); }
    // The items count from zero and the tags from one, so cv02 is item 1.
    TCharacterVariant &Variant() { return Set().FeatureParams().CharacterVariants.Items[1]; }

    // Declared before fPage, whose initialiser takes lists from it. The page is built before SetUp
    // adds the feature, so each test calls SetVariant to fill it.
    TFontContainer fFont;
    // Only A is mapped.
    TCharacterVariantPage fPage{Set().FeatureParams().CharacterVariants, Set().Features(),
                                [](int aCodePoint) { return aCodePoint == 0x41; }};
};

TEST_F(CharacterVariantPageTest, VariantNamesSortByNumberAndAreAddedUnderTheirNameIds)
{
    // Variant names start at name id 100 for Variant 1, so 108 is Variant 9. Id 1 holds the label
    // and does not belong in this list.
    Variant().Names.AddName(1033, 108, QStringLiteral("nine"));
    Variant().Names.AddName(1033, 100, QStringLiteral("one"));
    Variant().Names.AddName(1033, 1, QStringLiteral("label"));
    fPage.SetVariant(2);
    EXPECT_EQ(fPage.ActiveCharacterVariant(), &Variant());
    QTreeWidget &list = List(fPage, "lvFPCVNamingFieldsVariants");
    EXPECT_EQ(Column(list, 0), QStringList({"Variant 1", "Variant 9"}));

    // Used twice: the first run adds the name, the second must be refused because the same
    // language and variant are then taken.
    const auto addTen = [](TAddFPStylisticSetNameForm &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Add Variant Description"));
        auto *variants = d.findChild<QComboBox *>(QStringLiteral("cbNamingID"));
        EXPECT_EQ(variants->count(), 1000);
        EXPECT_EQ(variants->itemText(999), QStringLiteral("Variant 1000"));
        // Index 9 is Variant 10, stored under name id 109. The language stays at the preselected
        // English.
        variants->setCurrentIndex(9);
        d.findChild<QLineEdit *>(QStringLiteral("edContent"))->setText(QStringLiteral("ten"));
        Click(d, "btnOk");
    };
    EXPECT_EQ(AddThrough<TAddFPStylisticSetNameForm>(fPage, "btnFPCVVarAdd", false, addTen), QString());
    ASSERT_NE(Variant().Names.FindByLangName(1033, 109), nullptr);
    EXPECT_EQ(Column(list, 0), QStringList({"Variant 1", "Variant 9", "Variant 10"}));
    EXPECT_EQ(Texts(list.currentItem()), QStringList({"Variant 10", "English - United States", "ten"}));
    // The dialog answers exactly as before, but 1033 with id 109 now exists.
    EXPECT_EQ(AddThrough<TAddFPStylisticSetNameForm>(fPage, "btnFPCVVarAdd", true, addTen),
              QStringLiteral("This field already exists. Please provide a unique combination of variant and "
                             "language id."));

    AnswerModal<TBasicEditForm>([](TBasicEditForm &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Variant 10 - Edit Description"));
        d.findChild<QLineEdit *>(QStringLiteral("edContent"))->setText(QStringLiteral("TEN"));
        Click(d, "btnOk");
    });
    Click(fPage, "btnFPCVVarModify");
    EXPECT_EQ(Variant().Names.FindByLangName(1033, 109)->NameString, QStringLiteral("TEN"));
    EXPECT_EQ(list.currentItem()->text(2), QStringLiteral("TEN"));
    Click(fPage, "btnFPCVVarDelete");
    EXPECT_FALSE(Variant().Names.Exists(1033, 109));
    // As with stylistic sets, the row before the deleted one becomes current.
    EXPECT_EQ(list.currentItem()->text(0), QStringLiteral("Variant 9"));
    // The label is no variant name.
    EXPECT_TRUE(Variant().Names.Exists(1033, 1));

    // A tag without a variant number shows nothing.
    fPage.SetVariant(0);
    // Without an active variant the list is emptied too, so no names of cv02 stay on view.
    EXPECT_EQ(fPage.ActiveCharacterVariant(), nullptr);
    EXPECT_EQ(list.topLevelItemCount(), 0);
}

TEST_F(CharacterVariantPageTest, LabelsTooltipsAndSamplesKeepOneRowPerLanguage)
{
    // Name ids 1, 2 and 3 are label, tooltip and sample. They fill the three columns after the
    // language, and a language gets a row as soon as one of them exists.
    Variant().Names.AddName(1033, 1, QStringLiteral("Label"));
    Variant().Names.AddName(1033, 2, QStringLiteral("Tip"));
    Variant().Names.AddName(1031, 2, QStringLiteral("Hinweis"));
    Variant().Names.AddName(1033, 3, QStringLiteral("Sample"));
    fPage.SetVariant(2);
    QTreeWidget &list = List(fPage, "lvFPCVNamingFieldsLabelTooltipSample");
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(Texts(list.topLevelItem(0)), QStringList({"English - United States", "Label", "Tip", "Sample"}));
    // German has just a tooltip, so its other two columns are empty but its row is there.
    EXPECT_EQ(Texts(list.topLevelItem(1)), QStringList({"German - Germany", "", "Hinweis", ""}));

    // Clearing English's tooltip deletes only that name.
    list.setCurrentItem(list.topLevelItem(0));
    AnswerModal<TAddFPCVLTSForm>([](TAddFPCVLTSForm &d) {
        // Editing keeps the language fixed: the row stands for it, so the dialog hides the choice.
        EXPECT_TRUE(d.findChild<QComboBox *>(QStringLiteral("cbLanguageID"))->isHidden());
        EXPECT_EQ(d.edTooltip->text(), QStringLiteral("Tip"));
        d.edTooltip->clear();
        d.edLabel->setText(QStringLiteral("New label"));
        Click(d, "btnOk");
    });
    Click(fPage, "btnFPCVLTSModify");
    // An emptied field removes its name instead of storing an empty one. The German tooltip has
    // the same name id and must survive, as must the English sample.
    EXPECT_FALSE(Variant().Names.Exists(1033, 2));
    EXPECT_EQ(Variant().Names.FindByLangName(1033, 1)->NameString, QStringLiteral("New label"));
    EXPECT_TRUE(Variant().Names.Exists(1031, 2));
    EXPECT_TRUE(Variant().Names.Exists(1033, 3));
    EXPECT_EQ(Texts(list.currentItem()), QStringList({"English - United States", "New label", "", "Sample"}));

    // The language is checked before the fields. 1036 is valid and not yet used, so the last row
    // gets as far as the check for empty fields.
    const struct {
        const char *language;
        const char *label;
        const char *message;
    } refusals[] = {
        {"abc", "x", "Please provide a valid language id."},
        {"1033", "x", "These fields already exists. Please provide a unique language id."},
        // German has only a tooltip: a second German row would split it.
        {"1031", "x", "These fields already exists. Please provide a unique language id."},
        {"1036", "", "Please make sure at least one field is provided."},
    };
    for (const auto &refusal : refusals) {
        SCOPED_TRACE(refusal.message);
        const QString message = AddThrough<TAddFPCVLTSForm>(fPage, "btnFPCVLTSAdd", true, [&](TAddFPCVLTSForm &d) {
            d.findChild<QComboBox *>(QStringLiteral("cbLanguageID"))
                ->setEditText(QString::fromLatin1(refusal.language));
            d.edLabel->setText(QString::fromLatin1(refusal.label));
            Click(d, "btnOk");
        });
        EXPECT_EQ(message, QString::fromLatin1(refusal.message));
        EXPECT_EQ(list.topLevelItemCount(), 2);
    }
    // One filled field is enough. The empty label and tooltip create no names, so the new French
    // row consists of id 3 alone.
    AddThrough<TAddFPCVLTSForm>(fPage, "btnFPCVLTSAdd", false, [](TAddFPCVLTSForm &d) {
        d.findChild<QComboBox *>(QStringLiteral("cbLanguageID"))->setEditText(QStringLiteral("1036"));
        d.edSample->setText(QStringLiteral("exemple"));
        Click(d, "btnOk");
    });
    EXPECT_EQ(Variant().Names.FindByLangName(1036, 3)->NameString, QStringLiteral("exemple"));
    EXPECT_FALSE(Variant().Names.Exists(1036, 1));
    EXPECT_EQ(list.topLevelItemCount(), 3);
    EXPECT_EQ(list.currentItem()->text(3), QStringLiteral("exemple"));

    // Deleting a row deletes all three names of its language.
    list.setCurrentItem(list.topLevelItem(0));
    Click(fPage, "btnFPCVLTSDelete");
    // The row held label and sample at this point, the tooltip having been cleared earlier. Id 2
    // is checked as well, so nothing of English may remain.
    for (int nameId : {1, 2, 3})
        EXPECT_FALSE(Variant().Names.Exists(1033, nameId));
    EXPECT_TRUE(Variant().Names.Exists(1031, 2));
    EXPECT_EQ(list.topLevelItemCount(), 2);
}

TEST_F(CharacterVariantPageTest, CodePointsKeepOnlyMappedCharactersOnceAndBadTextChangesNothing)
{
    // Set before SetVariant, which loads the edit from the variant.
    Variant().Characters = {0x41};
    fPage.SetVariant(2);
    auto *edit = fPage.findChild<QLineEdit *>(QStringLiteral("edFPCVCodepoints"));
    // The page's own spelling of the code points is kept for comparison, so the test does not
    // depend on how they are formatted.
    const QString shown = edit->text();
    EXPECT_FALSE(shown.isEmpty());

    // Validating cleans the text and reports the count, then applies it.
    edit->setText(QStringLiteral("$41, $41, $42"));
    QString message;
    // Arranged before the click, as validation reports its result in a message box.
    CloseMessage(message);
    Click(fPage, "btnValidateCodepoints");
    // Of the three entries $41 counts once and $42 is dropped because the font does not map it,
    // which leaves 1.
    EXPECT_EQ(message, QStringLiteral("Number of characters after validating and clean-up: 1"));
    EXPECT_EQ(Variant().Characters, QList<quint32>({0x41}));
    // The cleaned text is written back in the page's own spelling, the same as at the start.
    EXPECT_EQ(edit->text(), shown);

    // Leaving the edit applies it; text that does not parse is reported by
    // the validation and otherwise ignored.
    edit->setText(QStringLiteral("$42"));
    emit edit->editingFinished();
    // $42 parses but is not mapped, so the cleaned list is empty and replaces the old one. That
    // differs from text that does not parse, which leaves the list alone.
    EXPECT_TRUE(Variant().Characters.isEmpty());
    EXPECT_EQ(edit->text(), QString());
    // The variant is changed behind the page's back, so SetVariant has to be called again to load
    // it into the edit.
    Variant().Characters = {0x41};
    fPage.SetVariant(2);
    edit->setText(QStringLiteral("$41, zz"));
    // Cleared so that the check below cannot pass on the text of the first message.
    message.clear();
    CloseMessage(message);
    Click(fPage, "btnValidateCodepoints");
    EXPECT_FALSE(message.isEmpty());
    EXPECT_NE(message.indexOf(QStringLiteral("zz")), -1) << message.toStdString();
    // Failed validation leaves the typed text in place so that it can be corrected.
    EXPECT_EQ(edit->text(), QStringLiteral("$41, zz"));
    // Leaving the edit with the same bad text drops it: the variant keeps A, and the edit returns
    // to showing what is stored. The valid $41 at its start is not applied separately.
    emit edit->editingFinished();
    EXPECT_EQ(Variant().Characters, QList<quint32>({0x41}));
    EXPECT_EQ(edit->text(), shown);
}

} // namespace
} // namespace vt::otdesigner
