// The glyph and document dialogs behind the document controller, as the
// program's document interface shows them: what the user does in a dialog
// reaches the font only after OK, as one undo step that one undo takes back;
// Escape leaves the font and the undo history alone.
#include "gui/dialogs/FontPropertiesForm.h"
#include "gui/dialogs/GlyphDialogs.h"
#include "gui/dialogs/GlyphNameForm.h"
#include "gui/dialogs/TagsForm.h"
#include "gui/panels/PanelTestHelpers.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "gui/shell/ApplicationSettings.h"
#include "model/vocabulary/TagSettings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace vt;

namespace {

// The document interface's dialog questions answered by the real dialogs.
class TDialogsDocumentUI : public TScriptedDocumentUI {
public:
    bool ShowFontProperties(TFontContainer &aFont, const QString &aFileName, TFontPropertiesResult &aResult) override
    {
        // The dialogs:: prefix is required. Inside the class the plain name finds this member
        // first, and the member has no parameter for the parent widget.
        return dialogs::ShowFontProperties(nullptr, aFont, aFileName, aResult);
    }
    bool EditGlyphNames(TFontContainer &aFont, const TSelectedGlyphList &aSelection, bool aFreeEdit,
                        QList<int> &aGlyphs, QStringList &aNames) override
    {
        return dialogs::EditGlyphNames(nullptr, aFont, aSelection, aFreeEdit, aGlyphs, aNames);
    }
    bool EditTags(TTagSettings &aTags) override { return dialogs::EditTags(nullptr, aTags); }
};

// A document with its own settings, manager and dialogs. The settings are declared first, so they
// are destroyed last and outlive the manager and the interface.
struct TDocument {
    shell::TAppSettings settings;
    TTrueTypeFontManager manager;
    TDialogsDocumentUI ui;
    TDocument()
    {
        // The dialog functions above receive no settings, so the program-wide pointer has to be
        // set before a test opens a dialog.
        shell::SetAppSettings(&settings);
        manager.SetUI(&ui);
        manager.FontContainer().Init(false, 4);
    }
    // The destructor body runs before the members are destroyed, so the global pointer is cleared
    // while the settings still exist.
    ~TDocument() { shell::SetAppSettings(nullptr); }
    TFontContainer &Font() { return manager.FontContainer(); }
    TkvcUndoRedoRepeatStreamer &Undo() { return manager.UndoRedoRepeat(); }
};

// Gives the tags in the order the font holds them; a caller that does not care about the order has
// to sort.
QStringList TableTags(TFontContainer &aFont)
{
    QStringList tags;
    for (const TKeptTable &table : aFont.UnknownTables())
        tags << QString::fromLatin1(table.fTag.Bytes());
    return tags;
}

// Deletes the first two tables of the dialog's list.
void DeleteTwoTables(dialogs::TFontPropertiesForm &aForm)
{
    for (int i = 0; i < 2; ++i) {
        // Item 0 is right both times, because the list closes up after a deletion. With ABCD, EFGH
        // and IJKL the first two go and IJKL stays.
        aForm.lvTablesUnsupported->setCurrentItem(aForm.lvTablesUnsupported->topLevelItem(0));
        aForm.DeleteTable();
    }
}

} // namespace

// The same two deletions are made twice, first left with Escape and then with OK, so the only
// difference between the rounds is how the dialog is closed.
TEST(GlyphDialogsController, DeletedTablesReachTheFontOnlyOnOkAsOneStep)
{
    TDocument document;
    document.Font().UnknownTables() = {TKeptTable{TTag("ABCD"), QByteArray(20, 'a')},
                                       TKeptTable{TTag("EFGH"), QByteArray(3, 'b')},
                                       TKeptTable{TTag("IJKL"), QByteArray(7, 'c')}};
    const QStringList all{"ABCD", "EFGH", "IJKL"};

    // The answer is set up before ShowProperties, which does not return until the dialog has
    // closed. The lambda then works on the open dialog.
    test::AnswerModal<dialogs::TFontPropertiesForm>([](dialogs::TFontPropertiesForm &aForm) {
        DeleteTwoTables(aForm);
        // The dialog's list has already shrunk to one row here, while the font must still hold all
        // three tables after Escape.
        EXPECT_EQ(aForm.lvTablesUnsupported->topLevelItemCount(), 1);
        QTest::keyClick(&aForm, Qt::Key_Escape);
    });
    EXPECT_EQ(document.manager.ShowProperties(), -1);
    EXPECT_EQ(TableTags(document.Font()), all);
    EXPECT_EQ(document.Undo().UndoCount(), 0);

    test::AnswerModal<dialogs::TFontPropertiesForm>([](dialogs::TFontPropertiesForm &aForm) {
        DeleteTwoTables(aForm);
        aForm.btnOk->click();
    });
    document.manager.ShowProperties();
    EXPECT_EQ(TableTags(document.Font()), QStringList{"IJKL"});
    // Two tables were deleted, yet a single step is expected. The check is fatal because the next
    // line reads the name of step 0.
    ASSERT_EQ(document.Undo().UndoCount(), 1);
    EXPECT_EQ(document.Undo().UndoNames(0), "Delete Tables");
    document.manager.PerformUndo();
    QStringList restored = TableTags(document.Font());
    // The undo has to bring back the tables, not their order, so the tags are sorted; the expected
    // list is already in alphabetical order.
    restored.sort();
    EXPECT_EQ(restored, all);
    EXPECT_EQ(document.Undo().UndoCount(), 0);
}

// One dialog session holds a refused OK and then an accepted one, so the undo count of 1 also
// shows that the refused attempt left no step behind.
TEST(GlyphDialogsController, RenamesAreOneStepAndARefusedRenameKeepsTheDialogOpen)
{
    TDocument document;
    document.Font().BeginUpdate();
    TGlyphContainer *plain = document.Font().AddGlyph(QStringLiteral("I"));
    TGlyphContainer *alternate = document.Font().AddGlyph(QStringLiteral("I.salt"));
    document.Font().EndUpdate(false);

    QString refusal;
    test::AnswerModal<dialogs::TGlyphNameForm>([&refusal](dialogs::TGlyphNameForm &aForm) {
        aForm.cbRegularExpression->setChecked(true);
        // The pattern cuts ".salt" off the end and the replacement is still empty, so "I.salt"
        // turns into "I", which the plain glyph already has.
        aForm.cbSearchText->setEditText(QStringLiteral("\\.salt$"));
        // "I.salt" would become a second "I".
        test::CloseMessage(refusal);
        aForm.btnOk->click();
        // Gives the dialog time to handle events, so that a dialog about to close would be gone
        // before the visibility check.
        QTest::qWait(50);
        EXPECT_TRUE(aForm.isVisible());
        // Only the replacement changes. The search pattern stays, and "I.salt" now becomes the
        // free name "I.ss05".
        aForm.cbReplaceText->setEditText(QStringLiteral(".ss05"));
        aForm.btnOk->click();
    });
    document.manager.ChangeGlyphNames(false);
    EXPECT_EQ(refusal, QStringLiteral("This name is also used by glyph %1").arg(plain->GetGlyphIndex()));
    EXPECT_EQ(alternate->Name(), "I.ss05");
    EXPECT_EQ(plain->Name(), "I");
    ASSERT_EQ(document.Undo().UndoCount(), 1);
    EXPECT_EQ(document.Undo().UndoNames(0), "Change Glyph Names");
    document.manager.PerformUndo();
    EXPECT_EQ(alternate->Name(), "I.salt");

    // "salt" contains no special characters, so it matches the same way whether or not the dialog
    // comes up with regular expressions still on.
    test::AnswerModal<dialogs::TGlyphNameForm>([](dialogs::TGlyphNameForm &aForm) {
        aForm.cbSearchText->setEditText(QStringLiteral("salt"));
        aForm.cbReplaceText->setEditText(QStringLiteral("ss01"));
        QTest::keyClick(&aForm, Qt::Key_Escape);
    });
    document.manager.ChangeGlyphNames(false);
    EXPECT_EQ(alternate->Name(), "I.salt");
    EXPECT_EQ(document.Undo().UndoCount(), 0);
}

TEST(GlyphDialogsController, ChangedTagsAreOneStepAndCancelKeepsThem)
{
    TDocument document;
    // The number of tags the font starts with is measured, not assumed. The added tag is expected
    // behind them, at index before.
    const int before = document.Font().Tags().Count();

    test::AnswerModal<dialogs::TTagsForm>([](dialogs::TTagsForm &aForm) {
        aForm.AddTag();
        QTest::keyClick(&aForm, Qt::Key_Escape);
    });
    // The tag was added in the dialog before Escape, so an unchanged count shows that the dialog's
    // edits do not reach the font by themselves.
    document.manager.ShowTagsForm();
    EXPECT_EQ(document.Font().Tags().Count(), before);
    EXPECT_EQ(document.Undo().UndoCount(), 0);

    test::AnswerModal<dialogs::TTagsForm>([](dialogs::TTagsForm &aForm) {
        aForm.AddTag();
        aForm.accept();
    });
    document.manager.ShowTagsForm();
    ASSERT_EQ(document.Font().Tags().Count(), before + 1);
    EXPECT_EQ(document.Font().Tags()[before].TagDescription(), "Tag");
    EXPECT_EQ(document.Font().Tags()[before].TagColor(), 0xFF000080u);
    ASSERT_EQ(document.Undo().UndoCount(), 1);
    EXPECT_EQ(document.Undo().UndoNames(0), "Change Tags");
    // Undo must remove the added tag and return to the count measured at the start.
    document.manager.PerformUndo();
    EXPECT_EQ(document.Font().Tags().Count(), before);
}
