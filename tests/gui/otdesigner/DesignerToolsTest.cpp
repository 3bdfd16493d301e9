// The designer's tools beside its pages: Help by the lookup shown, the
// preview's list of texts, the tool bar's order with the class manager's
// button, and the code editor's Settings and its line in the test log.
#include "DesignerTestHelpers.h"

#include "framework/gui/HelpContext.h"
#include "gui/otdesigner/FeatureSettingsForm.h"
#include "gui/otdesigner/OpenTypeDesignerSettingsForm.h"
#include "gui/otdesigner/tree/ChangeTagForm.h"
#include "gui/otdesigner/tree/OTLFRenameForm.h"
#include "gui/otdesigner/tree/OpenTypeItemAddForm.h"
#include "gui/otdesigner/classes/ClassManagerForm.h"
#include "gui/otdesigner/codeeditor/CodeEditorForm.h"
#include "gui/otdesigner/pages/ActiveChainedContextData.h"
#include "gui/otdesigner/pages/ActiveGPOSMarkData.h"
#include "gui/otdesigner/pages/ActiveGPOSPairData.h"
#include "gui/otdesigner/pages/ActiveGPOSSingleData.h"
#include "gui/otdesigner/pages/ActiveGSUBSimpleData.h"
#include "layout/ContextLookup.h"
#include "layout/ContextRule.h"
#include "layout/FeatureSetLookup.h"
#include "layout/GPOSMarkAttachment.h"
#include "layout/FeatureVariations.h"
#include "layout/GPOSSingle.h"
#include "layout/GSUBSimple.h"
#include "layout/LayoutExplorer.h"
#include "layout/shaping/GlyphRun.h"
#include "layout/shaping/ShapingTrace.h"
#include "layout/GPOSPair.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/dmGlobalNon.h"
#include "support/HelpUrlCatcher.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vt::otdesigner {
namespace {

// Runs aAnswer on the next modal dialog of class T once it is up.
template <class T>
void OnModal(std::function<void(T &)> aAnswer)
{
    // The zero timer fires only once an event loop runs, so OnModal has to be called before the
    // click or trigger that opens the dialog: that call blocks in the dialog's own loop, where the
    // timer then finds it as the active modal widget. aAnswer is copied into the timer because
    // OnModal returns first. The answer must close the dialog, or the blocked call does not
    // return.
    QTimer::singleShot(0, [aAnswer] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << T::staticMetaObject.className() << " did not open";
        aAnswer(*dialog);
    });
}

// Adds one pair lookup, kern1, to the font before the designer opens, so that RunOnLookup can find
// it by name in the working copy.
class DesignerToolsTest : public test::TDesignerPageTest {
protected:
    void SetUp() override
    {
        TOpenTypeFeatureSet &set = fFont.Set();
        // The unchecked cast of the subtable below relies on this lookup type yielding a pair
        // subtable; change the two together.
        TAbstractFeatureSetLookup *lookup = set.AddLookup(2);
        lookup->SetName(QStringLiteral("kern1"));
        auto *sub = static_cast<TGPOSPairLookupSub *>(lookup->AddSubTable());
        sub->Items().Add(test::TKerningFont::MakePair(set, fFont.Single(2), fFont.Single(5), -50));
        // Hangs the lookup under a script and a feature.
        set.AddLookupToFeature(TagSignature('l', 'a', 't', 'n'), TagSignature('k', 'e', 'r', 'n'), false, lookup);
    }
};

// Checks Help twice in one dialog: with a pair lookup shown, then with no lookup shown.
TEST_F(DesignerToolsTest, HelpOpensThePageOfTheLookupShown)
{
    // Has to exist before the first click, as it is what records the pages Help asks for.
    vt::test::THelpUrlCatcher catcher;
    RunOnLookup(QStringLiteral("kern1"), [&](TOpenTypeDesignerForm &aForm, TOpenTypeFeatureSet &,
                                             TAbstractFeatureSetLookup &) {
        test::Click(aForm, "btnHelp");
        // The page is compared with the context table and with a literal name, so a wrong entry in
        // the table is noticed as well.
        EXPECT_EQ(catcher.LastPage(), HelpPageOfContext(340));
        EXPECT_EQ(catcher.LastPage(), QStringLiteral("designer-pair.html"));
        // Takes the lookup off the page, after which Help has to fall back to the designer's
        // general page.
        aForm.LookupChanged(nullptr);
        test::Click(aForm, "btnHelp");
        EXPECT_EQ(catcher.LastPage(), QStringLiteral("designer.html"));
    });
    // One page for each of the two clicks. Counted outside the script, this also fails when the
    // designer never opened and the expectations above never ran.
    EXPECT_EQ(catcher.Urls().size(), 2);
}

TEST(DesignerDialogsHelp, EachOpensThePageOfItsContext)
{
    // Declared ahead of the cases because two of their factories hold a reference to it.
    shell::TAppSettings settings;
    // Holds a factory rather than a finished dialog, so that each dialog is built in its turn in
    // the loop and destroyed before the next.
    struct TCase {
        int Context;
        std::function<std::unique_ptr<QWidget>()> Make;
    };
    const TCase cases[] = {
        // Renaming is explained with the feature tree, as changing a tag is.
        {335, [] { return std::make_unique<TOTLFRenameForm>(); }},
        {335, [] { return std::make_unique<TChangeTagForm>(); }},
        {335, [] { return std::make_unique<TOpenTypeItemAddForm>(); }},
        {324, [&] { return std::make_unique<TFeatureSettingsForm>(nullptr, settings); }},
        {349, [&] { return std::make_unique<TFormOpenTypeDesignerSettings>(nullptr, settings); }},
    };
    vt::test::THelpUrlCatcher catcher;
    for (const TCase &c : cases) {
        const std::unique_ptr<QWidget> dialog = c.Make();
        // Names the dialog's class in a failure, since the cases share the same checks.
        SCOPED_TRACE(dialog->metaObject()->className());
        auto *help = dialog->findChild<QPushButton *>(QStringLiteral("btnHelp"));
        ASSERT_NE(help, nullptr);
        // Forgets the page of the dialog before. The first three cases share context 335, so
        // without this a Help button that opened nothing could pass on its predecessor's page.
        catcher.Clear();
        help->click();
        // A button without the property reads as 0 here, which matches no case.
        EXPECT_EQ(help->property("helpContext").toInt(), c.Context);
        EXPECT_EQ(catcher.LastPage(), HelpPageOfContext(c.Context));
    }
}

// Checks that the combo box lists the program's texts unchanged and starts on the one stored in
// the settings.
TEST_F(DesignerToolsTest, ThePreviewOffersTheProgramsTextsInOrder)
{
    TdmGlobalNon module;
    dmGlobalNon = &module;
    // The list and the stored sample text are set before the designer is opened.
    module.PreviewText() = {QStringLiteral("AVA"), QStringLiteral("aáa"), QStringLiteral("VAV")};
    // The last of the three texts, so finding it current cannot be confused with a combo box that
    // merely shows its first entry.
    fSettings.OpenTypeDesignerPreviewSampleText = QStringLiteral("VAV");
    RunOnLookup(QStringLiteral("kern1"), [&](TOpenTypeDesignerForm &aForm, TOpenTypeFeatureSet &,
                                             TAbstractFeatureSetLookup &) {
        auto *text = test::Child<QComboBox>(aForm, "edPreviewText");
        QStringList items;
        for (int i = 0; i < text->count(); ++i)
            items << text->itemText(i);
        // Comparing whole lists catches a changed order, a missing text and an extra one, such as
        // the stored sample added a second time.
        EXPECT_EQ(items, module.PreviewText());
        EXPECT_EQ(text->currentText(), QStringLiteral("VAV"));
    });
}

// Checks the order of the tools by their positions in one layout, then the class manager button's
// texts and the dialog it opens.
TEST_F(DesignerToolsTest, ToolBarOrderAndTheClassManagersButton)
{
    RunOnLookup(QStringLiteral("kern1"), [&](TOpenTypeDesignerForm &aForm, TOpenTypeFeatureSet &,
                                             TAbstractFeatureSetLookup &) {
        auto *codeEditor = test::Child<QToolButton>(aForm, "acCodeEditor");
        // The bar is found through a button known to be on it: indexOf gives -1 for every layout
        // that does not hold the widget directly.
        QBoxLayout *bar = nullptr;
        for (QBoxLayout *layout : aForm.findChildren<QBoxLayout *>())
            if (layout->indexOf(codeEditor) >= 0)
                bar = layout;
        ASSERT_NE(bar, nullptr);
        // Starting from -1 lets the first tool stand at index 0. A tool outside this layout has
        // index -1 too, which is never greater than last and so fails.
        int last = -1;
        for (const char *name : {"edZoomFactor", "acZoomReset", "acZoomAnchor", "tbClassManager", "acCodeEditor",
                                 "acAnchorCloud", "acSettings"}) {
            QWidget *tool = test::Child<QWidget>(aForm, name);
            ASSERT_NE(tool, nullptr);
            const int at = bar->indexOf(tool);
            // Only the relative order counts; other widgets or spacers may stand between the
            // tools.
            EXPECT_GT(at, last) << name;
            last = at;
        }
        auto *classManager = test::Child<QToolButton>(aForm, "tbClassManager");
        EXPECT_EQ(classManager->text(), QStringLiteral("Class Manager"));
        // Differs from the button's text in the case of the second word, so the two strings are
        // checked separately.
        EXPECT_EQ(classManager->toolTip(), QStringLiteral("Class manager"));
        bool opened = false;
        // Set up before the click, which does not return until the dialog is closed; that is also
        // why the local flag can be captured by reference.
        OnModal<TClassManagerForm>([&](TClassManagerForm &aManager) {
            opened = true;
            aManager.reject();
        });
        classManager->click();
        EXPECT_TRUE(opened);
    });
}

// Jumps from the proofing window's trace and from the explorer: the page of
// the action's lookup shows the very item the action used.
class DesignerJumpsTest : public test::TDesignerPageTest {
protected:
    // Builds five lookups, each with a second item, group or rule beside the first. The trace
    // cases aim at the second and the explorer nodes at the first, so a page that always picks the
    // same one cannot pass both.
    void SetUp() override
    {
        TOpenTypeFeatureSet &set = fFont.Set();
        TAbstractFeatureSetLookup *pairs = set.AddLookup(2);
        pairs->SetName(QStringLiteral("kern1"));
        auto *pairSub = static_cast<TGPOSPairLookupSub *>(pairs->AddSubTable());
        // Gives the pair 2 with 5 the value -20 and the pair 3 with 5 the value -30; the trace of
        // a before V belongs to the latter, at index 1.
        for (int first : {2, 3})
            pairSub->Items().Add(test::TKerningFont::MakePair(set, fFont.Single(first), fFont.Single(5), -10 * first));
        set.AddLookupToFeature(Tag("latn"), Tag("kern"), false, pairs);

        TAbstractFeatureSetLookup *singles = set.AddLookup(1);
        singles->SetName(QStringLiteral("single1"));
        auto *singleSub = static_cast<TGPOSSingleLookupSub *>(singles->AddSubTable());
        // The second class holds two glyphs, so the jump to aacute, glyph 4, has to find both the
        // item whose class contains it and the glyph within that class.
        for (TGlyphClass *glyphClass : {fFont.Single(2), fFont.AddClass(QStringLiteral("lower"), {3, 4})}) {
            auto single = std::make_unique<TGPOSSingle>(&set, glyphClass);
            single->Layers().SetEmpty();
            // The subtable's list takes over ownership of the item.
            singleSub->Items().Add(std::move(single));
        }
        set.AddLookupToFeature(Tag("latn"), Tag("cpsp"), false, singles);

        TAbstractFeatureSetLookup *substitutions = set.AddLookup(11);
        substitutions->SetName(QStringLiteral("subst1"));
        auto *simpleSub = static_cast<TAbstractGSUBSimpleLookupSub *>(substitutions->AddSubTable());
        // Item 0 replaces glyph 2 by 5, item 1 replaces 3 by 4. The trace of a to aacute therefore
        // means item 1.
        for (auto [input, output] : {std::pair{2, 5}, {3, 4}}) {
            auto item = std::make_unique<TGSUBSimpleItem>(&set);
            item->Input().Add(fFont.Single(input));
            item->Output().Add(fFont.Single(output));
            simpleSub->Items().Add(std::move(item));
        }
        set.AddLookupToFeature(Tag("latn"), Tag("ss01"), false, substitutions);

        TAbstractFeatureSetLookup *marks = set.AddLookup(3);
        marks->SetName(QStringLiteral("mark1"));
        auto *markSub = static_cast<TGPOSMarkToXXXLookupSub *>(marks->AddSubTable());
        // The only base group holds glyphs 2 and 5; the trace names V, its second glyph, to check
        // that the glyph is selected and not just the group.
        markSub->Base().Add(fFont.AddClass(QStringLiteral("bases"), {2, 5}));
        markSub->Mark().Add(fFont.Single(4));
        // The second mark group, index 1, is the one holding glyph 3, the a of the trace.
        markSub->Mark().Add(fFont.AddClass(QStringLiteral("marks"), {3}));
        set.AddLookupToFeature(Tag("latn"), Tag("mark"), false, marks);

        TAbstractFeatureSetLookup *context = set.AddLookup(15);
        context->SetName(QStringLiteral("context1"));
        auto *contextSub = static_cast<TAbstractContextBaseLookupSub *>(context->AddSubTable());
        // Two rules that differ only in their input glyph, 3 for the first and 5 for the second.
        for (int input : {3, 5}) {
            auto rule = std::make_unique<TContextRule>(&set);
            rule->Input().Add(fFont.Single(input));
            contextSub->Rules().Add(std::move(rule));
        }
        // Comes after both rules are in, as it names the rules present; the trace below refers to
        // a rule by its display name.
        contextSub->CreatePrettyRuleNames(false);
        set.AddLookupToFeature(Tag("latn"), Tag("calt"), false, context);
    }
    // Reads four characters without looking at the length, so aTag must have at least four.
    static quint32 Tag(const char *aTag) { return TagSignature(aTag[0], aTag[1], aTag[2], aTag[3]); }
};

// Jumps first from traces and then from explorer nodes within one open dialog, checking each time
// which item the page's editing state holds.
TEST_F(DesignerJumpsTest, TraceAndExplorerActionsShowTheirItem)
{
    RunOnLookup(QStringLiteral("kern1"), [&](TOpenTypeDesignerForm &aForm, TOpenTypeFeatureSet &aSet,
                                             TAbstractFeatureSetLookup &) {
        TFontContainer &font = fFont.Font();
        // Script, language, lookups and subtables are all taken from the working copy. Objects
        // created in SetUp belong to the font's own set and would not compare equal to what the
        // pages hold.
        TOpenTypeFeatureScript *latin = aSet.Scripts().FindByTag(Tag("latn"));
        TOpenTypeFeatureLanguage *language = latin->DefaultLanguage();
        const auto lookup = [&](const char *aName) { return aSet.Lookups().FindByName(QString::fromLatin1(aName)); };
        const auto feature = [&](const char *aTag) { return language->Features().FindByTag(Tag(aTag)); };
        // These references are taken once and read after every jump. Each cast relies on the page
        // constant belonging to that state class.
        auto &pairState = static_cast<TActiveGPOSPairData &>(aForm.EditingState(epPair));
        auto &singleState = static_cast<TActiveGPOSSingleData &>(aForm.EditingState(epSingle));
        auto &simpleState = static_cast<TActiveGSUBSimpleData &>(aForm.EditingState(epSimple));
        auto &markState = static_cast<TActiveGPOSMarkData &>(aForm.EditingState(epMarkToBase));
        auto &contextState = static_cast<TActiveChainedContextData &>(aForm.EditingState(epChainedContext));
        auto *pairSub = static_cast<TGPOSPairLookupSub *>(lookup("kern1")->SubTables().Items(0));
        auto *singleSub = static_cast<TGPOSSingleLookupSub *>(lookup("single1")->SubTables().Items(0));
        auto *simpleSub = static_cast<TAbstractGSUBSimpleLookupSub *>(lookup("subst1")->SubTables().Items(0));
        auto *markSub = static_cast<TGPOSMarkToXXXLookupSub *>(lookup("mark1")->SubTables().Items(0));
        auto *contextSub = static_cast<TAbstractContextBaseLookupSub *>(lookup("context1")->SubTables().Items(0));

        // Each trace ends in an action of its feature's lookup.
        struct TCase {
            // Tags of features in the default language of latn; the lookup named beside it must be
            // the one SetUp put in that feature.
            const char *Feature;
            const char *Lookup;
            // Stores the trace's last step and returns the node to jump to. The node lives in the
            // trace data, so it is valid only within one pass of the loop.
            std::function<TOTLFDebugBase *(TOTLFDebugData &)> Action;
            // Reads the editing state after the jump.
            std::function<void()> Check;
        };
        // The glyph names in the traces stand for font indices: a is 3, aacute is 4 and V is 5.
        const TCase cases[] = {
            {"kern", "kern1", [](TOTLFDebugData &d) { return d.StorePair(0, 1, QStringLiteral("a"), QStringLiteral("V"), QString()); },
             [&] {
                 EXPECT_EQ(pairState.Pair(), pairSub->Items().Items(1));
                 EXPECT_EQ(pairState.GlyphLeft(), font.Items(3));
                 EXPECT_EQ(pairState.GlyphRight(), font.Items(5));
             }},
            {"cpsp", "single1", [](TOTLFDebugData &d) { return d.StoreSingle(0, QStringLiteral("aacute"), QString()); },
             [&] {
                 EXPECT_EQ(singleState.Single(), singleSub->Items().Items(1));
                 EXPECT_EQ(singleState.Glyph(), font.Items(4));
             }},
            {"ss01", "subst1", [](TOTLFDebugData &d) { return d.StoreSubstitution(0, QStringLiteral("a"), QStringLiteral("aacute")); },
             [&] {
                 EXPECT_EQ(simpleState.SelectedItem(), simpleSub->Items().Items(1));
                 EXPECT_EQ(simpleState.GlyphInput(), font.Items(3));
                 EXPECT_EQ(simpleState.GlyphOutput(), font.Items(4));
             }},
            {"mark", "mark1",
             [](TOTLFDebugData &d) {
                 return d.StoreMark(0, 1, QStringLiteral("V"), QStringLiteral("a"), 0, QString());
             },
             [&] {
                 EXPECT_EQ(markState.GroupLeft(), markSub->Base().Items(0));
                 EXPECT_EQ(markState.GroupRight(), markSub->Mark().Items(1));
                 EXPECT_EQ(markState.GlyphLeft(), font.Items(5));
                 EXPECT_EQ(markState.GlyphRight(), font.Items(3));
             }},
            {"calt", "context1",
             [&](TOTLFDebugData &d) -> TOTLFDebugBase * {
                 // The rule is identified by its name alone, so the second rule must have a name
                 // of its own.
                 d.StoreBeginContextRule(contextSub->Rules().Items(1)->DisplayName());
                 d.StoreRuleMatch(QStringLiteral("V"));
                 // The match is the last node of the rule's branch.
                 const TOTLFDebugBase *node = &d;
                 // Follows the last child down from the root through script, feature, lookup,
                 // subtable and rule. It stops at a node that is no branch, or at a branch with
                 // nothing in it.
                 while (const auto *branch = dynamic_cast<const TOTLFDebugActions *>(node)) {
                     if (branch->Actions().empty())
                         break;
                     node = branch->Actions().back().get();
                 }
                 // The walk went through const pointers, but the trace itself is not const, so
                 // dropping the const here is valid.
                 return const_cast<TOTLFDebugBase *>(node);
             },
             [&] { EXPECT_EQ(contextState.SelectedRuleIndex(), 1); }},
        };
        for (const TCase &c : cases) {
            SCOPED_TRACE(c.Lookup);
            // Clears the page before each jump. RunOnLookup has already made kern1 current, so
            // without this the kern case could pass although the jump did nothing.
            aForm.LookupChanged(nullptr);
            // Declared before the trace data, which keeps its address, and therefore destroyed
            // after it.
            TGlyphRun run(&font);
            TOTLFDebugData data(&run);
            // The calls go from the outside in, because each step is stored under the one opened
            // before it; the action then ends up below its own lookup and subtable.
            data.StoreScriptLanguage(latin, language, 0);
            data.StoreFeature(feature(c.Feature));
            data.StoreLookup(lookup(c.Lookup));
            data.StoreLookupSub(lookup(c.Lookup)->SubTables().Items(0));
            TOTLFDebugBase *action = c.Action(data);
            ASSERT_NE(action, nullptr);
            aForm.NavigateToDebugItem(action);
            // Checked before the item, so a failure shows whether the jump missed the lookup or
            // only the item in it.
            EXPECT_EQ(aForm.ActiveLookup(), lookup(c.Lookup));
            c.Check();
        }

        // The explorer's nodes hold the items themselves.
        TOTLFExplorerRoot root(nullptr, &aSet);
        // The tree is built by hand in the explorer's nesting: lookups, lookup, subtable, item.
        // The jump starts at the innermost node, while the lookup is named by a node above it.
        auto *lookups = root.AddChild<TOTLFExplorerLookups>(nullptr, &aSet);
        auto *pairLookup = lookups->AddChild<TOTLFExplorerLookup>(nullptr, &aSet, lookup("kern1"));
        auto *pairNode = pairLookup->AddChild<TOTLFExplorerLookupSub>(nullptr, &aSet, pairSub)
                             ->AddChild<TOTLFExplorerGPOSPair>(pairSub->Items().Items(0));
        auto *singleLookup = lookups->AddChild<TOTLFExplorerLookup>(nullptr, &aSet, lookup("single1"));
        auto *singleNode = singleLookup->AddChild<TOTLFExplorerLookupSub>(nullptr, &aSet, singleSub)
                               ->AddChild<TOTLFExplorerGPOSSingle>(singleSub->Items().Items(0));
        auto *simpleLookup = lookups->AddChild<TOTLFExplorerLookup>(nullptr, &aSet, lookup("subst1"));
        auto *simpleNode = simpleLookup->AddChild<TOTLFExplorerLookupSub>(nullptr, &aSet, simpleSub)
                               ->AddChild<TOTLFExplorerGSUBSimple>(simpleSub->Items().Items(0));
        // No clearing in between here: each jump leads to another lookup and another page than the
        // jump before it.
        aForm.NavigateToExplorerItem(pairNode);
        EXPECT_EQ(pairState.Pair(), pairSub->Items().Items(0));
        aForm.NavigateToExplorerItem(singleNode);
        EXPECT_EQ(singleState.Single(), singleSub->Items().Items(0));
        aForm.NavigateToExplorerItem(simpleNode);
        EXPECT_EQ(simpleState.SelectedItem(), simpleSub->Items().Items(0));
    });
}

// Jumps from a substitution stored below a variation and expects the tree to focus the variation.
TEST_F(DesignerJumpsTest, AVariationNodeSelectsItsVariation)
{
    RunOnLookup(QStringLiteral("kern1"), [&](TOpenTypeDesignerForm &aForm, TOpenTypeFeatureSet &aSet,
                                             TAbstractFeatureSetLookup &) {
        // Added to the working copy while the dialog is already open, so the tree has to be
        // rebuilt before it can have a node for it.
        TOpenTypeFeatureVariation *variation = aSet.Variations().AddVariation();
        aForm.RebuildTree(false, false);
        TGlyphRun run(&fFont.Font());
        TOTLFDebugData data(&run);
        data.StoreVariation(QStringLiteral("v"), QString(), variation);
        TOpenTypeFeatureScript *latin = aSet.Scripts().FindByTag(Tag("latn"));
        // Stored below the variation just opened, which makes it the leaf that the jump starts
        // from.
        data.StoreVariationSubstitution(latin->DefaultLanguage()->Features().FindByTag(Tag("kern")), nullptr);
        // The variation's node is the last one at the top of the trace; its own last child is the
        // substitution. The cast below relies on the variation being stored as a branch.
        const TOTLFDebugBase *node = data.Actions().back().get();
        const TOTLFDebugBase *leaf = static_cast<const TOTLFDebugActions *>(node)->Actions().back().get();
        aForm.NavigateToDebugItem(leaf);
        auto *tree = aForm.findChild<TVirtualKerningFeatureTree *>();
        ASSERT_NE(tree->FocusedNode(), nullptr);
        // Compares the object behind the node, not the node, as the tree makes its own nodes.
        EXPECT_EQ(TVirtualKerningFeatureTree::ObjectOf(tree->FocusedNode()), variation);
    });
}

// The background the editor's text is drawn on: its language's colouring
// paints it.
QColor EditorPaper(TCodeEditorForm &aEditor)
{
    // An editor without a lexer has only its own paper colour to report.
    const QsciLexer *lexer = aEditor.Editor()->lexer();
    return lexer ? lexer->defaultPaper() : aEditor.Editor()->paper();
}

// Works through nested modal dialogs: the designer, the code editor opened from it and, on top,
// the editor's settings.
class CodeEditorSettingsTest : public test::TDesignerCodeTest {
protected:
    void SetUp() override { OpenLigatureFont(); }

    // Opens the code editor from the designer and runs aScript in it.
    void InEditor(std::function<void(TCodeEditorForm &)> aScript)
    {
        // Replaced at every call, so a test can open the editor several times, each time from a
        // new designer but with the same fSettings.
        fUI.OnOpenTypeDesigner = [&](TOpenTypeFeatureSet &aSet, bool) {
            return test::RunDesignerForm(aSet, *fManager, fSettings, [&](TOpenTypeDesignerForm &aForm) {
                // The click below blocks while the editor is open; the script runs inside that
                // time, and the reject lets the click return.
                OnModal<TCodeEditorForm>([&](TCodeEditorForm &aEditor) {
                    aScript(aEditor);
                    aEditor.reject();
                });
                test::Click(aForm, "btnCodeEditorScript");
            });
        };
        fManager->ShowOpenTypeDesigner(false);
    }

    // Presses the editor's Settings and answers the dialog: page shown, then
    // Default Dark with OK, or Cancel.
    static void PressSettings(TCodeEditorForm &aEditor, bool aDarkAndOk, int &aPage)
    {
        // Opens above the code editor, which is modal itself; the active modal widget is then the
        // settings dialog. aPage can be written by reference because the trigger below waits for
        // the dialog.
        OnModal<TFormOpenTypeDesignerSettings>([&aPage, aDarkAndOk](TFormOpenTypeDesignerSettings &aDialog) {
            EXPECT_EQ(aDialog.windowTitle(), QStringLiteral("OpenType Designer Settings"));
            // Read before anything is answered, so it is the tab the dialog opened on.
            aPage = aDialog.findChild<QTabWidget *>(QStringLiteral("pcTabs"))->currentIndex();
            if (!aDarkAndOk) {
                aDialog.reject();
                return;
            }
            auto *scheme = aDialog.findChild<QComboBox *>(QStringLiteral("cbQuickPick"));
            const int dark = scheme->findText(QStringLiteral("Default Dark"));
            scheme->setCurrentIndex(dark);
            // Setting the index from code does not emit activated, which Qt reserves for a choice
            // made by the user, so the signal is sent by hand.
            emit scheme->activated(dark);
            aDialog.accept();
        });
        QAction *settings = aEditor.findChild<QAction *>(QStringLiteral("acSettings"));
        ASSERT_NE(settings, nullptr);
        EXPECT_TRUE(settings->isEnabled());
        settings->trigger();
    }
};

// Presses Settings twice in the same editor: Cancel must leave colours and stored settings alone,
// OK must change both at once.
TEST_F(CodeEditorSettingsTest, SettingsOpensTheCodeEditorPageAndOkRecolours)
{
    // A copy of the text before any dialog, to compare with after Cancel and after OK.
    const QString stored = fSettings.OTLFEditorSettings;
    InEditor([&](TCodeEditorForm &aEditor) {
        const QColor paper = EditorPaper(aEditor);
        // No tab has index -1, so the check after the first press also fails when the dialog did
        // not open.
        int page = -1;
        PressSettings(aEditor, false, page);
        EXPECT_EQ(page, 1);
        EXPECT_EQ(EditorPaper(aEditor), paper);
        EXPECT_EQ(fSettings.OTLFEditorSettings, stored);

        PressSettings(aEditor, true, page);
        EXPECT_EQ(page, 1);
        // Lightness runs from 0 to 255; below 128 is the dark half, which leaves the scheme's
        // exact colour open.
        EXPECT_LT(EditorPaper(aEditor).lightness(), 128);
        EXPECT_NE(fSettings.OTLFEditorSettings, stored);
        // No box tells the user that something is missing.
        EXPECT_EQ(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()), nullptr);
    });
    // What OK stored is what the next editor starts with.
    InEditor([&](TCodeEditorForm &aEditor) { EXPECT_LT(EditorPaper(aEditor).lightness(), 128); });
}

// Builds the editor directly instead of through the designer and never shows it; its Settings
// action must then be disabled.
TEST(CodeEditorSettings, WithoutAHostSettingsIsDisabled)
{
    std::unique_ptr<TTrueTypeFontManager> manager = CreateFontManager();
    manager->FontContainer().Init(false, 8);
    shell::TAppSettings settings;
    TCodeEditorForm editor(nullptr, *manager, manager->FontContainer().GetFeatureSet(), settings);
    EXPECT_FALSE(editor.findChild<QAction *>(QStringLiteral("acSettings"))->isEnabled());
}

// Opens and closes the editor with logging switched on, then reads back the line it wrote about
// itself.
TEST_F(CodeEditorSettingsTest, TheShownEditorWritesItsToolsToTheTestLog)
{
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("otd.log"));
    // Set before the editor opens and removed right after it closes, so that tests run later in
    // the same process do not write to this log.
    qputenv("VELTRANE_TEST_OTD_LOG", QFile::encodeName(log));
    // The empty script is enough: showing the editor is what has to produce the line.
    InEditor([](TCodeEditorForm &) {});
    qunsetenv("VELTRANE_TEST_OTD_LOG");
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject line;
    // The log holds one JSON object per line. The empty piece after a final line break parses to
    // an empty object, whose window is an empty string, and is passed over like the lines of other
    // windows.
    for (const QByteArray &text : file.readAll().split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(text).object();
        if (entry.value(QStringLiteral("window")).toString() == QLatin1String("codeeditor"))
            line = entry;
    }
    // If the editor wrote several lines, the last one is kept; with none, the test stops here.
    ASSERT_FALSE(line.isEmpty());
    EXPECT_TRUE(line.value(QStringLiteral("caption")).toString().startsWith(QStringLiteral("OpenType Layout Feature Code Editor")));
    // Missing keys give empty values in Qt's JSON classes, so an absent tool ends as an array of
    // size 0 and is caught by the size check.
    const QJsonArray rect = line.value(QStringLiteral("tools")).toObject().value(QStringLiteral("acSettings")).toArray();
    ASSERT_EQ(rect.size(), 4);
    // The last two numbers must be positive, which a rectangle of zeros, as for a tool that was
    // not laid out, would fail.
    EXPECT_GT(rect.at(2).toInt(), 0);
    EXPECT_GT(rect.at(3).toInt(), 0);
}

} // namespace
} // namespace vt::otdesigner
