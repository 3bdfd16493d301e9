// The tree's commands and the features frame's dialogs offscreen: the delete
// dialog's choices, moves, the context menu's keys, the add wizard's pages
// and kinds, tag and name changes, and the subtable manager.
#include "FeatureTreeFixtures.h"

#include "gui/otdesigner/tree/ChangeTagForm.h"
#include "gui/otdesigner/tree/DeleteFeatureLookupForm.h"
#include "gui/otdesigner/tree/FeaturesFrame.h"
#include "gui/otdesigner/tree/OTLFRenameForm.h"
#include "gui/otdesigner/tree/OpenTypeItemAddForm.h"
#include "gui/otdesigner/tree/SubLookupMgr.h"
#include "gui/panels/PanelTestHelpers.h"
#include "gui/shell/ApplicationSettings.h"

#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

#include <gtest/gtest.h>

namespace vt::otdesigner::test {
namespace {

using vt::test::AnswerModal;
using vt::test::CloseMessage;

// Runs the tree's commands and the dialogs behind them against a small feature set, then checks
// the set, the focused node and the events the tree raises. SetUp builds the set first and hands
// it to the frame, so a test starts with a finished tree and changes the set through commands or
// forms. The pointers kept beside the set let a test follow an object while its index changes.
// Answers to modal dialogs are registered before the call that opens the dialog, because that call
// returns only once the dialog is closed.
class FeatureTreeCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The names follow the list index, so lookup3 starts at index 3. The last lookup alone has
        // kind 2, the others kind 1.
        for (int i = 0; i < 8; ++i)
            fLookups << AddLookup(fSet, i == 7 ? 2 : 1, QStringLiteral("lookup%1").arg(i));
        fLatin = fSet.AddScript(Tag("latn"));
        fDefault = fSet.AddLanguage(fLatin, 0);
        // The two lookups are neighbours under the feature but four places apart in the set's
        // list, which lets a test tell a move within the feature from a move by one place.
        fKern = AddFeature(fSet, fDefault, "kern", QStringLiteral("Kerning"), {fLookups[3], fLookups[7]});
        // AddFeature fills the lists directly, so the reference counts are brought up to date
        // here, before the tree shows them.
        fSet.UpdateReferenceCounters();
        fFrame = std::make_unique<TFeaturesFrame>(fSettings);
        fFrame->resize(300, 600);
        fFrame->Rebuild(&fSet, false, false);
    }

    TVirtualKerningFeatureTree &Tree() { return fFrame->Tree(); }
    // Index 0 is Scripts, 1 Features, 2 Lookups and 3 Variations. The node is fetched from the
    // model on each call, so a test asks again after a command instead of keeping a node across
    // it.
    TFeatureTreeNode *Category(int aIndex) { return Tree().Model().Root()->Child(aIndex); }

    shell::TAppSettings fSettings;
    TOpenTypeFeatureSet fSet;
    QList<TAbstractFeatureSetLookup *> fLookups;
    TOpenTypeFeatureScript *fLatin;
    TOpenTypeFeatureLanguage *fDefault;
    TOpenTypeFeature *fKern;
    // Members are destroyed in reverse order, so being last lets the frame go before the set and
    // the settings it was given.
    std::unique_ptr<TFeaturesFrame> fFrame;
};

// The form is filled by Initialize alone and not shown, so the test reads the options and the
// preselection directly.
TEST(DeleteFeatureLookupForm, OffersTheChoicesOfTheNodeWithTheRightOnePreselected)
{
    // The choice is a code and not the row in the list: with two options the highest index is 1,
    // yet Choice() gives 2. Without a parent the full delete, 2, is preselected; with one it is
    // the mere removal of the reference, 0.
    const struct {
        TDeleteConfirmationType type;
        bool noParent;
        const char *caption;
        int count;
        const char *preselected;
        int choice;
    } rows[] = {
        {dctFeature, true, "How to delete feature?", 2, "Delete feature", 2},
        {dctFeature, false, "How to delete feature?", 3, "Delete reference from language", 0},
        {dctLookup, true, "How to delete lookup?", 2, "Delete lookup (Note:", 2},
        {dctLookup, false, "How to delete lookup?", 3, "Delete reference from feature", 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.caption);
        TDeleteFeatureLookupForm form;
        form.Initialize(row.type, row.noParent);
        EXPECT_EQ(form.windowTitle(), QString::fromLatin1(row.caption));
        ASSERT_EQ(form.Options().size(), row.count);
        // value() yields an empty string for an index out of range, so a missing preselection
        // fails the check instead of stopping the program. A prefix is enough because the lookup
        // option goes on with a note.
        EXPECT_TRUE(form.Options().value(form.ItemIndex()).startsWith(QString::fromLatin1(row.preselected)));
        EXPECT_EQ(form.Choice(), row.choice);
        // The default button is the one Return presses, which makes the preselected choice the
        // answer to a plain Return.
        EXPECT_TRUE(form.findChild<QPushButton *>(QStringLiteral("btnOk"))->isDefault());
    }
}

// The steps build on each other: the first cancels, the second takes lookup7 out of the feature,
// the third deletes it from the set, and the last declines to delete the script.
TEST_F(FeatureTreeCommandsTest, DeleteAsksByViewAndMovesTheFocusAway)
{
    // The Features view: two choices; Cancel changes nothing.
    Tree().FocusNode(Category(1)->Child(0));
    // The callback copies the options out because the form is gone once DoDelete returns. The list
    // stays empty if no dialog opens, which the size check would show.
    QStringList options;
    AnswerModal<TDeleteFeatureLookupForm>([&](TDeleteFeatureLookupForm &aForm) {
        options = aForm.Options();
        aForm.reject();
    });
    Tree().DoDelete();
    EXPECT_EQ(options.size(), 2);
    EXPECT_EQ(fSet.Features().Count(), 1);

    // Under the language, Return takes the preselected choice: the lookup
    // leaves the feature only, and the focus goes to its neighbour.
    TFeatureTreeNode *feature = NodeByText(Tree(), QStringLiteral("Kerning"));
    // Lookups stand under a feature in the set's list order, so child 0 is lookup3 and child 1 is
    // lookup7.
    Tree().FocusNode(feature->Child(1));
    AnswerModal<TDeleteFeatureLookupForm>([&](TDeleteFeatureLookupForm &aForm) {
        options = aForm.Options();
        aForm.accept();
    });
    Tree().DoDelete();
    EXPECT_EQ(options.size(), 3);
    EXPECT_FALSE(fKern->Lookups().Contains(fLookups[7]));
    // The count stays at eight: removing the reference leaves the lookup itself in the set.
    EXPECT_EQ(fSet.Lookups().Count(), 8);
    EXPECT_EQ(Tree().GetActiveLookup(), fLookups[3]);

    // In the Lookups view the full delete is preselected.
    TAbstractFeatureSetLookup *changed = fLookups[0];
    // The variable starts at a lookup that is not the expected one, so an event that fails to
    // arrive shows up as a wrong value.
    Tree().OnLookupChange = [&](TAbstractFeatureSetLookup *aLookup) { changed = aLookup; };
    // The list still has its first order here, so child 7 is lookup7. After its delete no lookup
    // follows it, and the focus falls back to lookup6.
    Tree().FocusNode(Category(2)->Child(7));
    AnswerModal<TDeleteFeatureLookupForm>([](TDeleteFeatureLookupForm &aForm) { aForm.accept(); });
    Tree().DoDelete();
    EXPECT_EQ(fSet.Lookups().Count(), 7);
    EXPECT_EQ(changed, fLookups[6]);
    EXPECT_EQ(Tree().GetActiveLookup(), fLookups[6]);

    // A script goes after Yes only.
    Tree().FocusNode(Category(0)->Child(0));
    QString question;
    AnswerModal<QMessageBox>([&](QMessageBox &aBox) {
        question = aBox.text();
        // Rejecting the box stands for any answer but Yes, so the script must still be counted
        // below.
        aBox.reject();
    });
    Tree().DoDelete();
    EXPECT_EQ(question, QStringLiteral("Are you sure you want to delete this script?"));
    EXPECT_EQ(fSet.Scripts().Count(), 1);
}

// A move means different things in the two views: under a feature it passes the feature's other
// lookup, in the Lookups view it passes the next one in the list.
TEST_F(FeatureTreeCommandsTest, MovingALookupOfAFeatureExchangesItsPlaceInTheList)
{
    // The feature uses lookups 3 and 7; moving 7 up puts it at index 3.
    TFeatureTreeNode *feature = NodeByText(Tree(), QStringLiteral("Kerning"));
    Tree().FocusNode(feature->Child(1));
    // Lookup7 is the last of the feature's two lookups, so it can go up but not down.
    EXPECT_TRUE(Tree().CanMoveUp());
    EXPECT_FALSE(Tree().CanMoveDown());
    Tree().DoMoveUp();
    // The list goes from 0 1 2 3 4 5 6 7 to 0 1 2 7 3 4 5 6: lookup7 takes index 3 and the lookups
    // from there on shift down by one, rather than two lookups swapping places.
    EXPECT_EQ(fSet.Lookups().IndexOf(fLookups[7]), 3);
    EXPECT_EQ(fSet.Lookups().IndexOf(fLookups[3]), 4);
    EXPECT_EQ(fSet.Lookups().IndexOf(fLookups[4]), 5);
    EXPECT_EQ(Tree().GetActiveLookup(), fLookups[7]);

    // In the Lookups view a lookup moves by one place.
    Tree().FocusNode(Category(2)->Child(0));
    Tree().DoMoveDown();
    EXPECT_EQ(fSet.Lookups().IndexOf(fLookups[0]), 1);
}

// The clean-up at the end relies on the copies made before it: the first copy is used by the
// feature, the second by none.
TEST_F(FeatureTreeCommandsTest, DuplicatesAreSelectedWhereTheyWereMadeAndCleanupDropsTheUnused)
{
    // Under the feature: the copy joins it, right after the original in the
    // list, and is selected under the same feature and language.
    TFeatureTreeNode *feature = NodeByText(Tree(), QStringLiteral("Kerning"));
    // Child 0 is lookup3 at index 3, so its copy is expected at index 4.
    Tree().FocusNode(feature->Child(0));
    Tree().DoDuplicateLookup();
    ASSERT_EQ(fSet.Lookups().Count(), 9);
    TAbstractFeatureSetLookup *copy = fSet.Lookups().Items(4);
    EXPECT_TRUE(fKern->Lookups().Contains(copy));
    EXPECT_EQ(Tree().GetActiveLookup(), copy);
    // The copy could also be selected in the Lookups view, where it would have no feature or
    // language; these two checks tell the places apart.
    EXPECT_EQ(Tree().GetActiveFeature(), fKern);
    EXPECT_EQ(Tree().GetActiveLanguage(), fDefault);

    // In the Lookups view the copy is selected there.
    Tree().FocusNode(Category(2)->Child(0));
    Tree().DoDuplicateLookup();
    // The original is lookup0 at index 0, hence index 1 for the copy. It joins no feature.
    EXPECT_EQ(Tree().GetActiveLookup(), fSet.Lookups().Items(1));
    EXPECT_EQ(Tree().FocusedNode()->Parent(), Category(2));

    // Clean-up on an unused lookup: the unused (and the empty) lookups go,
    // and the designer hears of the lookup that is current afterwards, none
    // when nothing stays focused.
    fSet.UpdateReferenceCounters();
    Tree().FocusNode(Category(2)->Child(1));
    // The command is tried from an unused lookup, so the focused node itself is among those that
    // go. The check makes sure the copy of lookup0 really has no reference.
    ASSERT_EQ(Tree().GetActiveLookup()->RefCount(), 0);
    // No feature uses lookup0, so the clean-up removes it. Had no event come, this value would be
    // neither current nor in the set, and the checks below would fail.
    TAbstractFeatureSetLookup *told = fLookups[0];
    Tree().OnLookupChange = [&](TAbstractFeatureSetLookup *aLookup) { told = aLookup; };
    Tree().DoCleanup();
    // Of the ten lookups the feature holds lookup3, its copy and lookup7; the rest have a count of
    // zero and must not turn up here.
    for (const auto &lookup : fSet.Lookups())
        EXPECT_GT(lookup->RefCount(), 0) << lookup->Name().toStdString();
    // Both outcomes are accepted, a lookup still focused or no focus at all, as long as the event
    // told the same.
    EXPECT_EQ(told, Tree().FocusedNode() ? Tree().ActiveLookup() : nullptr);
    EXPECT_EQ(fSet.Lookups().Contains(told) || !told, true);
}

TEST_F(FeatureTreeCommandsTest, TheContextMenuShowsTheNodesEntriesWithUniqueKeys)
{
    // The rows list the entries in menu order. The lookup has Auto Kern and Trim where the feature
    // has Change Tag.
    const struct {
        const char *node;
        QStringList visible;
    } rows[] = {
        {"lookup7", {"&New Item", "&Open in Code Editor...", "Du&plicate", "&Delete", "&Clear", "&Rename", "Auto Kern",
                     "&Autoclass", "&Break Classes", "Tri&m...", "&Expand", "Co&llapse", "Move &Up", "Move Do&wn"}},
        {"Kerning", {"&New Item", "&Open in Code Editor...", "Du&plicate", "&Delete", "&Clear", "&Rename", "Change &Tag",
                     "&Autoclass", "&Break Classes", "&Expand", "Co&llapse", "Move &Up", "Move Do&wn"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.node);
        // NodeByText takes the first match in tree order, which for both names lies in the Scripts
        // view.
        Tree().FocusNode(NodeByText(Tree(), QString::fromLatin1(row.node)));
        QMenu *menu = fFrame->FeaturesMenu();
        // Emitting the signal runs the code that adapts the entries to the focused node without
        // opening a popup, which would block the test.
        emit menu->aboutToShow();
        QStringList visible;
        QSet<QChar> keys;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            visible << action->text();
            const int amp = action->text().indexOf(QLatin1Char('&'));
            if (amp >= 0) {
                // The key is the letter after the ampersand in lower case: "Move Do&wn" gives w
                // and "Move &Up" gives u. "Auto Kern" has no ampersand and takes no part.
                const QChar key = action->text().at(amp + 1).toLower();
                EXPECT_FALSE(keys.contains(key)) << action->text().toStdString();
                keys.insert(key);
            }
        }
        EXPECT_EQ(visible, row.visible);
    }
    // New Item is off on a lookup while the menu is open, on for a feature.
    Tree().FocusNode(NodeByText(Tree(), QStringLiteral("lookup7")));
    emit fFrame->FeaturesMenu()->aboutToShow();
    EXPECT_FALSE(fFrame->miNewItem->isEnabled());
    // The menu entry is an object apart from the action, so switching the entry off leaves the
    // action enabled.
    EXPECT_TRUE(fFrame->acNewItem->isEnabled());
    EXPECT_EQ(fFrame->acRename->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(fFrame->acCodeEditor->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F8));
}

// The focused category decides what New Item adds; for Variations the variation is there when the
// call returns, with no dialog answered in between.
TEST_F(FeatureTreeCommandsTest, NewItemOnTheVariationsCategoryAddsAVariationAndSelectsIt)
{
    Tree().FocusNode(Category(3));
    fFrame->NewItem();
    ASSERT_EQ(fSet.Variations().Count(), 1);
    EXPECT_EQ(TextOf(Tree().FocusedNode()), fSet.Variations().Items(0)->DisplayNameEx());
}

TEST(AddItemWizard, FeatureTagsGiveTheirDefaultLookupKind)
{
    // The tag xyzw is unknown and gets 1. So does ss21, which lies just past ss20, the last
    // registered stylistic set, while ss05 within the range gets 13.
    const struct {
        const char *tag;
        int kind;
    } rows[] = {{"ss05", 13}, {"cv12", 11}, {"kern", 2}, {"mark", 3}, {"xyzw", 1},
                {"mkmk", 4},  {"liga", 14}, {"calt", 15}, {"curs", 7}, {"ss21", 1}};
    for (const auto &row : rows)
        EXPECT_EQ(DefaultLookupKindOfFeature(Tag(row.tag)), row.kind) << row.tag;
}

// The deepest object selected decides the first page, and Next on that page adds the item and
// closes the wizard.
TEST_F(FeatureTreeCommandsTest, TheWizardStartsWhereTheSelectionIsAndAddsOnItsLastPage)
{
    // Each row goes one level deeper than the one before, and the page asks for the item that
    // belongs below the last object given.
    const struct {
        TOpenTypeFeatureScript *script;
        TOpenTypeFeatureLanguage *language;
        TOpenTypeFeature *feature;
        const char *caption;
        TOpenTypeItemAddForm::TPage page;
    } rows[] = {
        {nullptr, nullptr, nullptr, "Add Script", TOpenTypeItemAddForm::tsScript},
        {fLatin, nullptr, nullptr, "Add Language", TOpenTypeItemAddForm::tsLanguage},
        {fLatin, fDefault, nullptr, "Add Feature", TOpenTypeItemAddForm::tsFeature},
        {fLatin, fDefault, fKern, "Add Lookup", TOpenTypeItemAddForm::tsLookup},
    };
    for (const auto &row : rows) {
        TOpenTypeItemAddForm wizard;
        // The selection is handed over before Initialize, which picks the page and the caption
        // from it.
        wizard.SetActiveObjects(row.script, row.language, row.feature, nullptr);
        wizard.Initialize(&fSet);
        EXPECT_EQ(wizard.windowTitle(), QString::fromLatin1(row.caption));
        EXPECT_EQ(wizard.CurrentPage(), row.page);
    }

    // A custom feature tag is padded; blanks are refused.
    TOpenTypeItemAddForm wizard;
    wizard.SetActiveObjects(fLatin, fDefault, nullptr, nullptr);
    wizard.Initialize(&fSet);
    wizard.findChild<QRadioButton *>(QStringLiteral("rbCustomFeature"))->setChecked(true);
    auto *custom = wizard.findChild<QLineEdit *>(QStringLiteral("edCustomFeature"));
    custom->setText(QStringLiteral("   "));
    QString message;
    // The message box would block inside Next, so the code that closes it and stores its text is
    // set up first.
    CloseMessage(message);
    wizard.Next();
    EXPECT_EQ(message, QStringLiteral("Please provide a valid feature."));
    // The refusal adds nothing: the one feature is still the kerning feature from SetUp. The same
    // wizard stays usable for the second try.
    EXPECT_EQ(fSet.Features().Count(), 1);
    custom->setText(QStringLiteral("ab"));
    wizard.Next();
    ASSERT_NE(wizard.Feature(), nullptr);
    // The two letters are filled up with blanks to the four characters of a tag.
    EXPECT_EQ(wizard.Feature()->Tag(), TagSignature('a', 'b', ' ', ' '));
    EXPECT_TRUE(fDefault->Features().Contains(wizard.Feature()));
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
}

// The kind comes from the feature's tag, the direction from the script, and the place in the list
// from the selected lookup.
TEST_F(FeatureTreeCommandsTest, ALookupOfAFeatureARightToLeftScriptUsesRunsRightToLeft)
{
    TOpenTypeFeatureScript *arabic = fSet.AddScript(Tag("arab"));
    TOpenTypeFeatureLanguage *arabicDefault = fSet.AddLanguage(arabic, 0);
    TOpenTypeFeature *curs = AddFeature(fSet, arabicDefault, "curs", QStringLiteral("Cursive"), {});
    // The kinds are the defaults of the tags: 7 for curs and 2 for kern. The Latin row shows that
    // the flag is not simply set on every new lookup.
    const struct {
        TOpenTypeFeatureScript *script;
        TOpenTypeFeatureLanguage *language;
        TOpenTypeFeature *feature;
        int kind;
        bool rightToLeft;
    } rows[] = {{arabic, arabicDefault, curs, 7, true}, {fLatin, fDefault, fKern, 2, false}};
    for (const auto &row : rows) {
        TOpenTypeItemAddForm wizard;
        // A lookup is selected: the new one comes right after it.
        wizard.SetActiveObjects(row.script, row.language, row.feature, fLookups[3]);
        wizard.Initialize(&fSet);
        EXPECT_EQ(wizard.CheckedLookupKind(), row.kind);
        wizard.Next();
        ASSERT_NE(wizard.Lookup(), nullptr);
        EXPECT_EQ(wizard.Lookup()->LookupKind(), row.kind);
        EXPECT_EQ(bool(wizard.Lookup()->Flags() & kLookupFlagRightToLeft), row.rightToLeft);
        // Lookup3 stays at its index in both rounds. In the second one the new lookup goes between
        // it and the lookup added in the first.
        EXPECT_EQ(fSet.Lookups().IndexOf(wizard.Lookup()), fSet.Lookups().IndexOf(fLookups[3]) + 1);
        EXPECT_TRUE(row.feature->Lookups().Contains(wizard.Lookup()));
    }
}

TEST_F(FeatureTreeCommandsTest, RenameRefusesNamesThatAreNotUnique)
{
    // The order of the rows matters: the last one really renames the lookup, while the two before
    // it need the old name to be in place. "LOOKUP1" clashes with lookup1 because case is ignored,
    // and blanks around a valid name are cut off.
    const struct {
        const char *typed;
        const char *message;
        const char *name;
    } rows[] = {
        {"LOOKUP1", "Please provide a unique name.", "lookup7"},
        {"   ", "Please provide a unique name.", "lookup7"},
        {"  bar lookup ", "", "bar lookup"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.typed);
        TOTLFRenameForm form;
        form.SetObject(&fSet, nullptr, fLookups[7]);
        form.Initialize();
        auto *edit = form.findChild<QLineEdit *>(QStringLiteral("edCustom"));
        // The old name is selected as a whole, so typing replaces it.
        EXPECT_EQ(edit->selectedText(), QStringLiteral("lookup7"));
        edit->setText(QString::fromLatin1(row.typed));
        QString message;
        // A message is awaited only where the row names one; an empty text starts with the
        // terminating zero and counts as false.
        if (*row.message)
            CloseMessage(message);
        form.btnOkClick();
        EXPECT_EQ(message, QString::fromLatin1(row.message));
        EXPECT_EQ(fLookups[7]->Name(), QString::fromLatin1(row.name));
        // The dialog must close with OK exactly when no message was expected, so a refused name
        // keeps it open.
        EXPECT_EQ(form.result() == QDialog::Accepted, !*row.message);
    }
}

// The letters after "&" in a dialog's buttons, group titles and labels.
QStringList MnemonicLetters(const QWidget &aDialog)
{
    QStringList texts;
    // The search goes through all levels below the dialog and does not ask for visibility, so
    // buttons inside group boxes and hidden ones count too.
    for (const QAbstractButton *button : aDialog.findChildren<QAbstractButton *>())
        texts << button->text();
    for (const QGroupBox *group : aDialog.findChildren<QGroupBox *>())
        texts << group->title();
    for (const QLabel *label : aDialog.findChildren<QLabel *>())
        texts << label->text();
    QStringList letters;
    for (const QString &text : texts) {
        const qsizetype at = text.indexOf(u'&');
        // A doubled ampersand stands for a plain one in Qt texts and is no mnemonic, and one at
        // the very end has no letter after it.
        if (at >= 0 && at + 1 < text.size() && text[at + 1] != u'&')
            letters << text.mid(at + 1, 1).toLower();
    }
    // Repeated letters stay in the list, since the caller finds clashes by comparing its length
    // with that of a set.
    return letters;
}

TEST_F(FeatureTreeCommandsTest, TheNameAndTagDialogsHaveUniqueMnemonics)
{
    TOTLFRenameForm rename;
    TChangeTagForm changeTag;
    // The casts give both pointers one type, which the braced list needs for its element type to
    // be deduced.
    for (const QWidget *dialog : {static_cast<QWidget *>(&rename), static_cast<QWidget *>(&changeTag)}) {
        const QStringList letters = MnemonicLetters(*dialog);
        // A set drops repeats, so the letters o, c, o would give 2 against 3 and fail.
        EXPECT_EQ(QSet<QString>(letters.begin(), letters.end()).size(), letters.size())
            << dialog->windowTitle().toStdString() << ": " << letters.join(u' ').toStdString();
    }
}

// The same choice is made twice, first while the script has a tagged language and then after that
// language is deleted.
TEST_F(FeatureTreeCommandsTest, ChangeTagKeepsTheDefaultScriptToADefaultLanguage)
{
    TOpenTypeFeatureLanguage *turkish = fSet.AddLanguage(fLatin, Tag("TRK "));
    auto chooseDefault = [&](TChangeTagForm &aForm) {
        // Only the script is given, so it is the script's tag that the form changes.
        aForm.SetObject(&fSet, fLatin, nullptr, nullptr);
        aForm.Initialize();
        aForm.findChild<QRadioButton *>(QStringLiteral("rbDefault"))->setChecked(true);
    };
    {
        TChangeTagForm form;
        chooseDefault(form);
        QString message;
        CloseMessage(message);
        form.btnOkClick();
        EXPECT_TRUE(message.startsWith(QStringLiteral("The default script is only allowed in combination with a default language.")));
        EXPECT_EQ(fLatin->Tag(), Tag("latn"));
    }
    // This leaves the script with its default language alone, which is the condition for the
    // default script.
    fSet.DeleteLanguage(turkish);
    TChangeTagForm form;
    chooseDefault(form);
    form.btnOkClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(fLatin->Tag(), Tag("DFLT"));
}

// The three blocks share one set, and the second depends on the Turkish language added for the
// first.
TEST_F(FeatureTreeCommandsTest, ChangeTagMovesLanguagesAndRenamesRegisteredFeatures)
{
    TOpenTypeFeatureLanguage *turkish = fSet.AddLanguage(fLatin, Tag("TRK "));
    {
        // The script has a default language already.
        TChangeTagForm form;
        form.SetObject(&fSet, fLatin, turkish, nullptr);
        form.Initialize();
        form.findChild<QRadioButton *>(QStringLiteral("rbDefault"))->setChecked(true);
        QString message;
        CloseMessage(message);
        form.btnOkClick();
        EXPECT_EQ(message, QStringLiteral("A language with this tag already exist. Please provide a unique tag."));
    }
    {
        // The default language takes a tag and joins the others; the same
        // object stays.
        TChangeTagForm form;
        form.SetObject(&fSet, fLatin, fDefault, nullptr);
        form.Initialize();
        form.findChild<QRadioButton *>(QStringLiteral("rbCustom"))->setChecked(true);
        // Three letters are typed; the tag checked below has the blank that fills it up to four.
        form.findChild<QLineEdit *>(QStringLiteral("edCustom"))->setText(QStringLiteral("DEU"));
        form.btnOkClick();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(fLatin->DefaultLanguage(), nullptr);
        // Both languages now carry a tag, DEU at index 0 and TRK after it, and no default language
        // is left.
        EXPECT_EQ(fLatin->Languages().Count(), 2);
        EXPECT_EQ(fLatin->Languages().Items(0), fDefault);
        EXPECT_EQ(fDefault->Tag(), Tag("DEU "));
        EXPECT_TRUE(fDefault->Features().Contains(fKern));
    }
    {
        TChangeTagForm form;
        form.SetObject(&fSet, nullptr, nullptr, fKern);
        form.Initialize();
        form.findChild<QRadioButton *>(QStringLiteral("rbCustom"))->setChecked(true);
        form.findChild<QLineEdit *>(QStringLiteral("edCustom"))->setText(QStringLiteral("liga"));
        form.btnOkClick();
        EXPECT_EQ(fKern->Tag(), Tag("liga"));
        // Taking a registered tag replaces the name as well. The test does not fix the new name,
        // only that the old one is gone.
        EXPECT_NE(fKern->Name(), QStringLiteral("Kerning"));
    }
}

TEST_F(FeatureTreeCommandsTest, TheSubtableManagerProposesTheNextNumberAndDeletesTheSelection)
{
    TAbstractFeatureSetLookup *lookup = fLookups[0];
    // AddLookup in the fixtures gave the lookup one subtable already, so these two make three and
    // the next number is 4.
    lookup->AddSubTable();
    lookup->AddSubTable();
    TSubLookupMgr manager(nullptr, lookup);
    manager.Initialize();
    QString proposal;
    AnswerModal<QInputDialog>([&](QInputDialog &aBox) {
        proposal = aBox.textValue();
        aBox.accept();
    });
    manager.AddSubTable();
    EXPECT_EQ(proposal, QStringLiteral("Subtable 4"));
    ASSERT_EQ(lookup->SubTables().Count(), 4);
    // The subtable just added is the last one, so it can move up but not down.
    EXPECT_FALSE(manager.acMovedown->isEnabled());
    EXPECT_TRUE(manager.acMoveUp->isEnabled());

    // Two of four selected: Move Down is off, Delete takes exactly those.
    auto *list = manager.findChild<QListWidget *>(QStringLiteral("lbLookups"));
    // The pointer is taken before the delete, because the index of this subtable changes from 1 to
    // 0.
    TAbstractFeatureSetLookupSub *kept = lookup->SubTables().Items(1);
    list->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    // Select adds row 2 to row 0, where ClearAndSelect would replace it. With a gap between the
    // rows, a delete that ignored the shift after the first removal would take the wrong subtable.
    list->setCurrentRow(2, QItemSelectionModel::Select);
    EXPECT_FALSE(manager.acMovedown->isEnabled());
    EXPECT_FALSE(manager.acRename->isEnabled());
    manager.DeleteSubTables();
    ASSERT_EQ(lookup->SubTables().Count(), 2);
    EXPECT_EQ(lookup->SubTables().Items(0), kept);
}

} // namespace
} // namespace vt::otdesigner::test
