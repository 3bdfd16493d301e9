// The Insert Glyphs dialog: a list of names the font already has is refused,
// the choices of the last OK come back, and the number of new glyphs keeps
// the font within 65 535 glyphs.
#include "gui/dialogs/InsertGlyphsForm.h"
#include "gui/panels/PanelTestHelpers.h"

#include "document/FontContainer.h"
#include "gui/shell/ApplicationSettings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace vt;
using namespace vt::dialogs;

namespace {

struct TInsertFixture {
    TFontContainer Font;
    shell::TAppSettings Settings;
    TInsertFixture()
    {
        for (const char *name : {"A", "B", "C"})
            Font.AddGlyph(QString::fromLatin1(name));
    }
};

} // namespace

TEST(FormInsertGlyphs, OnlyExistingNamesKeepTheDialogOpen)
{
    TInsertFixture fixture;
    TFormInsertGlyphs form(nullptr, fixture.Font, fixture.Settings);
    form.Initialize();
    form.mmGlyphNames->setPlainText("A B\nC");
    QString message;
    test::CloseMessage(message);
    form.accept();
    QTest::qWait(0);
    EXPECT_EQ(message, "All of the glyph names already exist in the font. None will be added.");
    EXPECT_NE(form.result(), QDialog::Accepted);

    form.mmGlyphNames->setPlainText("A B\nD E");
    test::CloseMessage(message);
    form.Validate();
    QTest::qWait(0);
    EXPECT_EQ(message, "The number of new glyph names is 2");
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    TInsertGlyphsChoice choice;
    form.Finalize(choice);
    EXPECT_EQ(choice.fOperation, 0);
    EXPECT_EQ(choice.fTarget, igtLast);
    EXPECT_EQ(choice.fGlyphNames, QStringList({"A", "B", "D", "E"}));
}

TEST(FormInsertGlyphs, ChoicesOfTheLastOkComeBackAndCancelStoresNothing)
{
    TInsertFixture fixture;
    {
        TFormInsertGlyphs form(nullptr, fixture.Font, fixture.Settings);
        form.Initialize();
        EXPECT_EQ(form.pcPages->currentIndex(), 0);
        form.pcPages->setCurrentIndex(1);
        form.cbNameInsert->setCurrentIndex(0);
        form.cbNumberInsert->setCurrentIndex(3);
        form.cbNameRanges->setChecked(true);
        form.seNumberOfGlyphs->setValue(4);
        form.accept();
        TInsertGlyphsChoice choice;
        form.Finalize(choice);
        EXPECT_EQ(choice.fOperation, 1);
        EXPECT_EQ(choice.fTarget, igtAfter);
        EXPECT_EQ(choice.fCount, 4);
    }
    {
        TFormInsertGlyphs cancelled(nullptr, fixture.Font, fixture.Settings);
        cancelled.Initialize();
        cancelled.pcPages->setCurrentIndex(0);
        cancelled.cbNumberInsert->setCurrentIndex(0);
        cancelled.reject();
    }
    TFormInsertGlyphs again(nullptr, fixture.Font, fixture.Settings);
    again.Initialize();
    EXPECT_EQ(again.pcPages->currentIndex(), 1);
    EXPECT_EQ(again.cbNameInsert->currentIndex(), 0);
    EXPECT_EQ(again.cbNumberInsert->currentIndex(), 3);
    EXPECT_TRUE(again.cbNameRanges->isChecked());
}

TEST(FormInsertGlyphs, TheNumberKeepsTheFontWithin65535Glyphs)
{
    TInsertFixture fixture;
    TFormInsertGlyphs form(nullptr, fixture.Font, fixture.Settings);
    form.Initialize();
    EXPECT_EQ(form.seNumberOfGlyphs->maximum(), 65535 - 3);
    EXPECT_EQ(form.seNumberOfGlyphs->value(), 1);
}
