// The class manager offscreen, on the kerning font: the class tree's filter,
// natural order and move actions, deleting and breaking classes, removing a
// used class's last members, clean-up, the names it refuses, and that the
// designer's set changes only through Finalize.
#include "KerningFixture.h"

#include "document/DocumentUI.h"
#include "gui/otdesigner/classes/ClassManagerForm.h"
#include "gui/otdesigner/classes/DeleteKernGroupForm.h"
#include "gui/otdesigner/classes/KerningSetGroupTree.h"
#include "framework/gui/Dialogs.h"
#include "gui/panels/PanelTestHelpers.h"
#include "gui/shell/ApplicationSettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace vt::otdesigner {
namespace {

using vt::test::AnswerModal;

// Clicks the button of the message box whose modal result is aResult.
void ClickResult(QMessageBox &aBox, int aResult)
{
    // The button is found by its modal result and not by its text. The loop is left right after
    // the click, since the click ends the box and its buttons should not be touched again.
    for (QAbstractButton *button : aBox.buttons())
        if (button->property("modalResult").toInt() == aResult) {
            button->click();
            return;
        }
    ADD_FAILURE() << "no such button";
}

// Answers the name boxes in turn with aTyped; every answer but the last is
// expected to be refused by an error box, after which the box comes again.
// Records the text each name box offered and each error.
void AnswerNames(std::shared_ptr<QStringList> aTyped, std::shared_ptr<QStringList> aOffered,
                 std::shared_ptr<QStringList> aErrors)
{
    // This merely prepares the answer and returns, so it must be called before the action that
    // opens the box. The lists are shared pointers because the handlers run later, when this call
    // is long over.
    AnswerModal<QInputDialog>([=](QInputDialog &aBox) {
        aOffered->append(aBox.textValue());
        aBox.setTextValue(aTyped->takeFirst());
        // While answers are left, the current one must be refused. The handler for the error box
        // has to be in place before accept, as accepting is what brings the error up, and that
        // handler in turn prepares the next name box before it closes the error.
        if (!aTyped->isEmpty())
            AnswerModal<QMessageBox>([=](QMessageBox &aError) {
                aErrors->append(aError.text());
                AnswerNames(aTyped, aOffered, aErrors);
                aError.accept();
            });
        aBox.accept();
    });
}

class ClassManagerTest : public ::testing::Test {
protected:
    // Glyphs 2 A, 3 a, 4 aacute, 5 V. "c10" {A, V} is kerned against a; "c9"
    // {a, aacute} and the single class of aacute are used by nothing.
    void SetUp() override
    {
        fFont.fManager->SetUI(&fUI);
        TOpenTypeFeatureSet &set = fFont.Set();
        // The pointer refers to the class in the designer's set. The form edits a working set of
        // its own, so tests find classes there by name.
        fC10 = fFont.AddClass(QStringLiteral("c10"), {2, 5});
        fFont.AddClass(QStringLiteral("c9"), {3, 4});
        fFont.Single(4);
        TAbstractFeatureSetLookup *lookup = set.AddLookup(2);
        lookup->SetName(QStringLiteral("kern1"));
        auto *sub = static_cast<TGPOSPairLookupSub *>(lookup->AddSubTable());
        sub->Items().Add(test::TKerningFont::MakePair(set, fC10, fFont.Single(3), -40));
        set.AddLookupToFeature(TagSignature('l', 'a', 't', 'n'), TagSignature('k', 'e', 'r', 'n'), false, lookup);
        // The counters are updated once the pair and its feature are in place, before the form is
        // made. The tree's "not used!" mark depends on the classes' use.
        set.UpdateReferenceCounters();
        // Sorting starts switched off, so the tree shows the classes in list order, with c10
        // before c9.
        fSettings.GroupManagerSorted = false;
        fForm = MakeForm<TClassManagerForm>(*fFont.fManager, set, fSettings);
        fForm->Initialize();
        fForm->show();
        // Pending events are handled here so that the form is really shown, with its tree filled
        // and its focus set, before a test looks at it.
        QApplication::processEvents();
    }

    TKerningSetGroupTree &Tree() const { return fForm->Tree(); }
    QStringList NodeTexts() const
    {
        QStringList texts;
        for (int row = 0; row < Tree().NodeCount(); ++row)
            texts << ClassNodeText(*Tree().GetNodeData(row)->GlyphClass());
        return texts;
    }
    void SelectClass(const QString &aName) const
    {
        Tree().SelectOnly(Tree().RowOf(fForm->WorkingSet().GlyphClasses().GetClassByName(aName)));
    }
    int WorkingPairCount() const
    {
        // The lookup is found by name in the working set on every call, because a pointer from the
        // set-up would count the pairs of the designer's set, which does not change during
        // editing.
        return fForm->WorkingSet().Lookups().FindByName(QStringLiteral("kern1"))->SubTables().Items(0)->GetItemCount();
    }
    QListWidget &Members() const { return *fForm->findChild<QListWidget *>(QStringLiteral("lbGlyphsMembers")); }
    void DeleteSelectedClasses(int aOption)
    {
        AnswerModal<TDeleteKernGroupForm>([aOption](TDeleteKernGroupForm &aForm) {
            // Option 0 deletes the classes with what uses them. Option 1 breaks them, which
            // replaces them in the pairs by their single glyphs.
            aForm.SetDeleteOption(aOption);
            aForm.accept();
        });
        fForm->acDelClass->trigger();
    }

    test::TKerningFont fFont;
    TScriptedDocumentUI fUI;
    shell::TAppSettings fSettings;
    TGlyphClass *fC10 = nullptr;
    // The form is declared last and therefore destroyed first, while the settings, the scripted
    // answers and the font it works with still exist.
    std::unique_ptr<TClassManagerForm> fForm;
};

TEST_F(ClassManagerTest, TheTreeListsNamedClassesFiltersByExactGlyphNameAndSortsNaturally)
{
    // The single class of aacute exists in the set but is not listed: the tree shows named
    // classes. The number is the count of members.
    EXPECT_EQ(NodeTexts(), (QStringList{QStringLiteral("c10 (2)"), QStringLiteral("c9 (2) <- not used!")}));
    auto *filter = fForm->findChild<QLineEdit *>(QStringLiteral("edFilter"));
    EXPECT_EQ(fForm->focusWidget(), filter);
    // A glyph name lists the classes holding it; a part of a name lists nothing.
    filter->setText(QStringLiteral("V"));
    EXPECT_EQ(NodeTexts(), QStringList{QStringLiteral("c10 (2)")});
    filter->setText(QStringLiteral("Va"));
    EXPECT_TRUE(NodeTexts().isEmpty());
    filter->setText(QString());

    // Moves follow the list order and are off while sorted by name.
    SelectClass(QStringLiteral("c9"));
    fForm->UpdateActions();
    // c9 is the last of two rows, so it can go up but not down.
    EXPECT_TRUE(fForm->acGroupMoveUp->isEnabled());
    EXPECT_FALSE(fForm->acGroupMoveDown->isEnabled());
    fForm->acGroupsSort->trigger();
    EXPECT_TRUE(fSettings.GroupManagerSorted);
    // Natural order compares digits as numbers, so c9 comes before c10. A plain comparison of
    // characters would put c10 first, because "1" sorts before "9".
    EXPECT_EQ(NodeTexts().first(), QStringLiteral("c9 (2) <- not used!"));
    EXPECT_EQ(Tree().ActiveGroup()->Name(), QStringLiteral("c9")) << "sorting keeps the selection";
    fForm->UpdateActions();
    EXPECT_FALSE(fForm->acGroupMoveUp->isEnabled());
    EXPECT_FALSE(fForm->acGroupMoveDown->isEnabled());
    // The action is a switch. Triggering it again returns to list order, where moving is possible,
    // and the move then changes the working set itself and not just the view.
    fForm->acGroupsSort->trigger();
    SelectClass(QStringLiteral("c9"));
    fForm->acGroupMoveUp->trigger();
    EXPECT_EQ(fForm->WorkingSet().GlyphClasses().Items(0)->Name(), QStringLiteral("c9"));

    const QString hint = ClassNodeHint(*fC10, fFont.Font());
    EXPECT_EQ(hint, QStringLiteral("Source: User\nA\nV"));
}

TEST_F(ClassManagerTest, BreakingKeepsTheClassAndDeletingRemovesItWithItsEntries)
{
    SelectClass(QStringLiteral("c10"));
    DeleteSelectedClasses(1);
    // The one pair {A, V} with a becomes two pairs, one per member, so the kerning is the same as
    // before while the class no longer takes part in it.
    EXPECT_EQ(WorkingPairCount(), 2) << "A a and V a";
    EXPECT_NE(fForm->WorkingSet().GlyphClasses().GetClassByName(QStringLiteral("c10")), nullptr);
    // The class has to be selected again, as the action works on the tree's current selection and
    // the tree may have been refilled.
    SelectClass(QStringLiteral("c10"));
    DeleteSelectedClasses(0);
    EXPECT_EQ(fForm->WorkingSet().GlyphClasses().GetClassByName(QStringLiteral("c10")), nullptr);
    EXPECT_EQ(NodeTexts(), QStringList{QStringLiteral("c9 (2) <- not used!")});
}

TEST_F(ClassManagerTest, RemovingAllMembersOfAUsedClassWarnsAndRemovesClassAndEntries)
{
    SelectClass(QStringLiteral("c10"));
    ASSERT_EQ(Members().count(), 2);
    Members().selectAll();
    QString warning;
    AnswerModal<QMessageBox>([&](QMessageBox &aBox) {
        warning = aBox.text();
        ClickResult(aBox, mrYes);
    });
    fForm->acDeleteMembers->trigger();
    EXPECT_TRUE(warning.contains(QStringLiteral("All lookups using this group will be affected as well.")));
    // The pair needed the class on its left side and cannot stand without it, so it goes as well
    // and the lookup is left with no pairs.
    EXPECT_EQ(WorkingPairCount(), 0);
    EXPECT_EQ(fForm->WorkingSet().GlyphClasses().GetClassByName(QStringLiteral("c10")), nullptr);

    // An unused class gets the shorter question; one member goes without asking.
    SelectClass(QStringLiteral("c9"));
    // Row 1 is glyph 4, aacute. One glyph remains, so the class still has content and no question
    // is asked.
    Members().setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
    fForm->acDeleteMembers->trigger();
    EXPECT_EQ(fForm->WorkingSet().GlyphClasses().GetClassByName(QStringLiteral("c9"))->Glyphs(), QList<int>{3});
    EXPECT_EQ(Members().currentRow(), 0) << "the row before the removed last one";
    // The class now holds a single glyph, so this removes its last member. That empties the class
    // and is asked about, unlike the removal of one member out of two above.
    Members().selectAll();
    AnswerModal<QMessageBox>([&](QMessageBox &aBox) {
        warning = aBox.text();
        ClickResult(aBox, mrYes);
    });
    fForm->acDeleteMembers->trigger();
    EXPECT_FALSE(warning.contains(QStringLiteral("All lookups")));
    EXPECT_TRUE(NodeTexts().isEmpty());
}

TEST_F(ClassManagerTest, CleanupRemovesUnusedClassesSingleOnesToo)
{
    TGlyphClassList &classes = fForm->WorkingSet().GlyphClasses();
    // The class of one glyph is checked directly in the set because the tree does not list it.
    // Otherwise its removal below would prove nothing.
    ASSERT_NE(classes.FindByGlyphId(4), nullptr);
    AnswerModal<QMessageBox>([](QMessageBox &aBox) { ClickResult(aBox, mrYes); });
    fForm->acCleanup->trigger();
    EXPECT_EQ(classes.GetClassByName(QStringLiteral("c9")), nullptr);
    EXPECT_EQ(classes.FindByGlyphId(4), nullptr) << "the unused single class of aacute";
    EXPECT_NE(classes.FindByGlyphId(3), nullptr) << "a is kerned";
    EXPECT_EQ(NodeTexts(), QStringList{QStringLiteral("c10 (2)")});
}

TEST_F(ClassManagerTest, OnlyFinalizeChangesTheDesignersSet)
{
    TOpenTypeFeatureSet before(&fFont.Font());
    // A copy of the content is taken before the edit, so the comparison after reject covers the
    // whole set and not just the deleted class.
    before.AssignVX14(fFont.Set());
    SelectClass(QStringLiteral("c10"));
    DeleteSelectedClasses(0);
    fForm->reject();
    EXPECT_TRUE(fFont.Set().EqualContent(before));
    // Shown again, the manager starts from the designer's set once more.
    fForm->show();
    QApplication::processEvents();
    EXPECT_EQ(NodeTexts().size(), 2);
    SelectClass(QStringLiteral("c10"));
    DeleteSelectedClasses(0);
    // Finalize writes the working set over the designer's. The same deletion ended by reject,
    // above, left no trace there.
    fForm->Finalize();
    EXPECT_EQ(fFont.Set().GlyphClasses().GetClassByName(QStringLiteral("c10")), nullptr);
}

TEST_F(ClassManagerTest, NamesMustBeGivenDistinctAndPlain)
{
    // The glyph picker is answered by this function. True means the choice was confirmed, and the
    // unsorted order 5, 2 is used to show that the class keeps the order of choosing.
    fUI.OnSelectGlyphMembers = [](const TGlyphMemberRequest &aRequest, QList<int> &aGlyphs) {
        EXPECT_EQ(aRequest.fStyle, gmfsKerningGroup);
        aGlyphs = {5, 2};
        return true;
    };
    // Three names are refused for three reasons: blank, taken and with a forbidden character. "C9"
    // clashes with the existing "c9", so case does not make a name distinct. The fourth name uses
    // a period and a hyphen, which are allowed.
    auto typed = std::make_shared<QStringList>(
        QStringList{QStringLiteral("  "), QStringLiteral("C9"), QStringLiteral("a b"), QStringLiteral("New.Class-1")});
    auto offered = std::make_shared<QStringList>();
    auto errors = std::make_shared<QStringList>();
    AnswerNames(typed, offered, errors);
    fForm->acAddClass->trigger();
    EXPECT_EQ(*errors, (QStringList{
                           QStringLiteral("Please provide a class name."),
                           QStringLiteral("This class name already exists. Please provide another name."),
                           QStringLiteral("A class name may contain only letters, digits, underscores, periods and hyphens."),
                       }));
    // After a refusal the box comes back with the refused text, so the user can correct it. Each
    // entry is therefore the answer typed before it, starting from an empty box.
    EXPECT_EQ(*offered, (QStringList{QString(), QStringLiteral("  "), QStringLiteral("C9"), QStringLiteral("a b")}));
    TGlyphClass *added = fForm->WorkingSet().GlyphClasses().GetClassByName(QStringLiteral("New.Class-1"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Glyphs(), (QList<int>{5, 2})) << "in the order chosen";
    EXPECT_EQ(Tree().ActiveGroup(), added);

    // Duplicate proposes "(2)", which the rules refuse; a class may take its own name in other case.
    SelectClass(QStringLiteral("c9"));
    // The proposal contains parentheses, which names may not have, so accepting it unchanged gives
    // one error. The second answer is valid and makes the copy.
    typed = std::make_shared<QStringList>(QStringList{QStringLiteral("c9(2)"), QStringLiteral("c9.2")});
    offered->clear();
    errors->clear();
    AnswerNames(typed, offered, errors);
    fForm->acDuplicateClass->trigger();
    EXPECT_EQ(offered->first(), QStringLiteral("c9(2)"));
    EXPECT_EQ(errors->size(), 1);
    ASSERT_NE(fForm->WorkingSet().GlyphClasses().GetClassByName(QStringLiteral("c9.2")), nullptr);
    SelectClass(QStringLiteral("c9"));
    // "C10" belongs to another class and is refused once. "C9" differs from the class's own name
    // in case alone, and a class is not compared with itself, so the rename goes through.
    typed = std::make_shared<QStringList>(QStringList{QStringLiteral("C10"), QStringLiteral("C9")});
    errors->clear();
    AnswerNames(typed, offered, errors);
    fForm->acRename->trigger();
    EXPECT_EQ(errors->size(), 1);
    EXPECT_NE(fForm->WorkingSet().GlyphClasses().GetClassByName(QStringLiteral("C9")), nullptr);
}

} // namespace
} // namespace vt::otdesigner
