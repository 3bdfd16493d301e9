// The chained context page and the class manager inside the designer,
// offscreen: a GPOS contextual lookup labels its nested lookups as
// positioning tables and offers only other GPOS lookups; Ctrl+Shift+C opens
// the class manager, whose Cancel leaves the working copy as it was; a
// reverse rule offers only the single substitutions it does not apply yet;
// a lookup the add wizard makes opens on its first rule.
#include "DesignerTestHelpers.h"

#include "gui/otdesigner/OpenTypeDesignerForm.h"
#include "gui/otdesigner/SelectLookupTableForm.h"
#include "gui/otdesigner/classes/ClassManagerForm.h"
#include "gui/otdesigner/pages/ActiveChainedContextData.h"
#include "gui/otdesigner/tree/OpenTypeItemAddForm.h"
#include "framework/gui/Dialogs.h"
#include "gui/panels/PanelTestHelpers.h"
#include "gui/shell/ApplicationSettings.h"
#include "layout/ContextLookup.h"
#include "layout/ContextRule.h"
#include "layout/GSUBRevChaining.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace vt::otdesigner {
namespace {

using vt::test::AnswerModal;

// SetUp builds the font's set before the designer opens; Run then opens it with "ctx" selected.
// The scripts work on the designer's copy, so they find lookups there by name instead of keeping
// pointers from SetUp.
class DesignerContextPageTest : public test::TDesignerPageTest {
protected:
    void SetUp() override
    {
        TOpenTypeFeatureSet &set = fFont.Set();
        TAbstractFeatureSetLookup *context = set.AddLookup(5);
        context->SetName(QStringLiteral("ctx"));
        auto *sub = static_cast<TAbstractContextBaseLookupSub *>(context->AddSubTable());
        // One rule with a single input class and no nested lookups, so the sequence box starts out
        // disabled in the first test.
        auto rule = std::make_unique<TContextRule>(&set);
        rule->Input().Add(fFont.Single(2));
        sub->Rules().Add(std::move(rule));
        // Called once the rule is in the subtable, so that there is a rule to name.
        sub->CreatePrettyRuleNames(false);
        // Candidates for the pickers: of these three, the GPOS context test expects only "pair" to
        // be offered, and the reverse rule test only "single". "ctx2" has the same kind as the
        // context lookup itself.
        for (auto [kind, name] : {std::pair{2, "pair"}, {11, "single"}, {5, "ctx2"}})
            set.AddLookup(kind)->SetName(QString::fromLatin1(name));
        // Nothing built here refers to this class, which gives the class manager's cleanup
        // something to work on.
        fFont.AddClass(QStringLiteral("caps"), {2, 5});
        set.AddLookupToFeature(TagSignature('l', 'a', 't', 'n'), TagSignature('k', 'e', 'r', 'n'), false, context);
    }

    void Run(const std::function<void(TOpenTypeDesignerForm &)> &aScript)
    {
        fUI.OnOpenTypeDesigner = [&](TOpenTypeFeatureSet &aSet, bool) {
            test::RunDesignerForm(aSet, *fFont.fManager, fSettings, [&](TOpenTypeDesignerForm &aForm) {
                aForm.GoToLookup(aSet.Lookups().FindByName(QStringLiteral("ctx")));
                aScript(aForm);
            });
            // False tells the controller that the dialog was not accepted, whatever the script did
            // to the copy.
            return false;
        };
        fFont.fManager->ShowOpenTypeDesigner(false);
    }
};

TEST_F(DesignerContextPageTest, AGPOSContextOffersOnlyOtherGPOSLookups)
{
    Run([](TOpenTypeDesignerForm &aForm) {
        EXPECT_EQ(aForm.findChild<QLabel *>(QStringLiteral("lblChainTables"))->text(),
                  QStringLiteral("Positioning Tables"));
        auto *sequence = aForm.findChild<QSpinBox *>(QStringLiteral("seSequenceIndex"));
        EXPECT_FALSE(sequence->isEnabled());
        QStringList offered;
        // The answer has to be queued before the action is triggered, because the trigger does not
        // return until the modal picker is closed.
        AnswerModal<TSelectLookupTableForm>([&](TSelectLookupTableForm &aPicker) {
            auto *list = aPicker.findChild<QListWidget *>(QStringLiteral("lbLookupTables"));
            for (int row = 0; row < list->count(); ++row)
                offered << list->item(row)->text();
            // Accepts all that is offered, so a wrongly offered lookup would also show up in the
            // count of nested lookups below.
            list->selectAll();
            aPicker.accept();
        });
        aForm.findChild<QAction *>(QStringLiteral("acSubstAdd"))->trigger();
        EXPECT_EQ(offered, QStringList{QStringLiteral("pair")});
        auto *nested = aForm.findChild<QListWidget *>(QStringLiteral("lbChainSubst"));
        ASSERT_EQ(nested->count(), 1);
        EXPECT_TRUE(nested->item(0)->text().startsWith(QStringLiteral("pair")));
        EXPECT_TRUE(sequence->isEnabled());
        // The new entry is the current one, so the value typed here must land in entry 0 of the
        // page's state.
        sequence->setValue(2);
        auto &state = static_cast<TActiveChainedContextData &>(aForm.EditingState(epChainedContext));
        EXPECT_EQ(state.SubstTables()->Items(0)->Sequence(), 2);
        // "pair" is in no feature and no other rule, so its one reference is the nested entry just
        // added.
        EXPECT_EQ(state.SubstTables()->Items(0)->Table()->RefCount(), 1) << "counted at once";
    });
}

// A chained context lookup made by the add wizard opens on its first rule,
// so that classes can be placed into it at once.
TEST_F(DesignerContextPageTest, ALookupAddedByTheWizardOpensWithRuleOne)
{
    Run([](TOpenTypeDesignerForm &aForm) {
        TAbstractFeatureSetLookup *before = aForm.ActiveLookup();
        // The wizard picks its first page by the focused node; with a lookup focused it starts on
        // the lookup page, as checked below.
        ASSERT_TRUE(test::FocusLookupNode(aForm, before));
        AnswerModal<TOpenTypeItemAddForm>([](TOpenTypeItemAddForm &aWizard) {
            EXPECT_EQ(aWizard.CurrentPage(), TOpenTypeItemAddForm::tsLookup);
            aWizard.findChild<QRadioButton *>(QStringLiteral("rbChainedContextPos"))->setChecked(true);
            aWizard.Next();
        });
        aForm.findChild<QAction *>(QStringLiteral("acNewItem"))->trigger();
        TAbstractFeatureSetLookup *added = aForm.ActiveLookup();
        // The wizard must have made its lookup the active one; otherwise the checks below would
        // look at "ctx", which has kind 5 and one rule as well.
        ASSERT_NE(added, before);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->LookupKind(), 5);
        auto *rules = aForm.findChild<QComboBox *>(QStringLiteral("cbChainRules"));
        ASSERT_EQ(rules->count(), 1);
        EXPECT_EQ(rules->currentText(), QStringLiteral("Rule 1"));
        for (const char *add : {"acBacktrackAdd", "acInputAdd", "acLookaheadAdd"})
            EXPECT_TRUE(aForm.findChild<QAction *>(QString::fromLatin1(add))->isEnabled()) << add;
    });
}

TEST_F(DesignerContextPageTest, CtrlShiftCOpensTheClassManagerAndCancelChangesNothing)
{
    Run([this](TOpenTypeDesignerForm &aForm) {
        // A copy taken after the designer has opened, so the comparison covers only what happens
        // in the class manager.
        TOpenTypeFeatureSet before(&fFont.Font());
        before.AssignVX14(aForm.FeatureSet());
        bool opened = false;
        AnswerModal<TClassManagerForm>([&](TClassManagerForm &aManager) {
            opened = true;
            EXPECT_EQ(aManager.windowTitle(), QStringLiteral("Class Manager"));
            EXPECT_EQ(aManager.focusWidget(), aManager.findChild<QLineEdit *>(QStringLiteral("edFilter")));
            // Cleanup asks in a message box of its own, so a second answer is queued from inside
            // the first. The Yes button is found by its modalResult property, not by its caption.
            AnswerModal<QMessageBox>([](QMessageBox &aBox) {
                for (QAbstractButton *button : aBox.buttons())
                    if (button->property("modalResult").toInt() == mrYes)
                        button->click();
            });
            // Cleanup runs and is confirmed before the reject, so Cancel has a real change to
            // drop.
            aManager.acCleanup->trigger();
            aManager.reject();
        });
        QTest::keyClick(&aForm, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        // Without this check an ignored shortcut would pass, as the set would then be equal
        // anyway.
        EXPECT_TRUE(opened);
        EXPECT_TRUE(aForm.FeatureSet().EqualContent(before));
    });
}

TEST_F(DesignerContextPageTest, AReverseRuleOffersOnlySingleSubstitutionsItDoesNotUseYet)
{
    // These lookups go into the font's set before Run, so that the designer's copy contains them.
    TOpenTypeFeatureSet &set = fFont.Set();
    TAbstractFeatureSetLookup *used = set.AddLookup(11);
    used->SetName(QStringLiteral("used"));
    set.AddLookup(14)->SetName(QStringLiteral("ligature"));
    TAbstractFeatureSetLookup *reverse = set.AddLookup(17);
    reverse->SetName(QStringLiteral("reverse"));
    // The rule already applies "used", which rules it out. "ligature" is out by its kind, and that
    // leaves "single" from SetUp as the one offer.
    static_cast<TGSUBRevChainingContextLookupSub *>(reverse->AddSubTable())->Rule().SubstTables().Add(used, 0);
    Run([](TOpenTypeDesignerForm &aForm) {
        // Run has selected "ctx"; the reverse lookup has to be active for its add action to apply.
        aForm.GoToLookup(aForm.FeatureSet().Lookups().FindByName(QStringLiteral("reverse")));
        QStringList offered;
        AnswerModal<TSelectLookupTableForm>([&](TSelectLookupTableForm &aPicker) {
            auto *list = aPicker.findChild<QListWidget *>(QStringLiteral("lbLookupTables"));
            for (int row = 0; row < list->count(); ++row)
                offered << list->item(row)->text();
            aPicker.reject();
        });
        aForm.findChild<QAction *>(QStringLiteral("acRevSubstAdd"))->trigger();
        EXPECT_EQ(offered, QStringList{QStringLiteral("single")});
        // The picker was rejected, so the list still holds just the entry for "used".
        EXPECT_EQ(aForm.findChild<QListWidget *>(QStringLiteral("lbRevChainSubst"))->count(), 1);
    });
}

} // namespace
} // namespace vt::otdesigner
