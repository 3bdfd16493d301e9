// Every program dialog's Help opens the manual's page of its help context;
// dialogs whose topic follows their page (Options, Font Information) and the
// glyph picker, whose topic follows its use, open the page of what is shown.
#include "document/DocumentTestData.h"
#include "document/FontContainer.h"
#include "document/UniVarSequences.h"
#include "framework/gui/HelpContext.h"
#include "framework/utils.meminifileex.h"
#include "gui/dialogs/AddCharactersForm.h"
#include "gui/dialogs/AdvancedEditForm.h"
#include "gui/dialogs/ExportSettingsForm.h"
#include "gui/dialogs/ExternalsForm.h"
#include "gui/dialogs/ExtractFromTTCForm.h"
#include "gui/dialogs/FontInstallWizardForm.h"
#include "gui/dialogs/FontPropertiesForm.h"
#include "gui/dialogs/FormulaForm.h"
#include "gui/dialogs/GlyphNameForm.h"
#include "gui/dialogs/InsertGlyphsForm.h"
#include "gui/dialogs/InstalledFontsForm.h"
#include "gui/dialogs/NewTrueTypeFontForm.h"
#include "gui/dialogs/OptionsForm.h"
#include "gui/dialogs/PasteSpecialForm.h"
#include "gui/dialogs/PrintForms.h"
#include "gui/dialogs/SampleTextForm.h"
#include "gui/dialogs/SelectCompositeGlyphMemberForm.h"
#include "gui/dialogs/SubsetsForm.h"
#include "gui/dialogs/TagsForm.h"
#include "gui/dialogs/UVSForm.h"
#include "gui/dialogs/UsedByForm.h"
#include "gui/shell/ApplicationSettings.h"
#include "sfnt/fonts/InstalledFontsUnitEx.h"
#include "support/HelpUrlCatcher.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <memory>

using namespace vt;
using namespace vt::dialogs;

namespace {

// Presses the Help button of one dialog after another and compares both the context number on the
// button and the page handed to the catcher with the expected context. The tests go through
// ExpectContext, which calls PressHelp, so the way Help is pressed and read is the same for all of
// them. The document, settings and catcher belong to the fixture, while the dialogs are built
// inside the test bodies and are gone before those members are destroyed. One test walks a table
// of factories, one switches tabs on a living dialog, and one varies the request a picker is built
// from.
struct THelpFixture : ::testing::Test {
    THelpFixture()
    {
        font.Init(false, 0);
        font.BeginUpdate();
        test::AddMapped(font, QStringLiteral("A"));
        font.EndUpdate(false);
    }

    // Presses aDialog's Help and answers the context it carried and the page
    // the desktop was handed.
    std::pair<int, QString> PressHelp(QWidget &aDialog)
    {
        auto *help = aDialog.findChild<QPushButton *>(QStringLiteral("btnHelp"));
        // ADD_FAILURE records the failure but does not leave the function, and a fatal assertion
        // cannot be used where a value is returned, hence the explicit return of context 0 and an
        // empty page.
        if (!help) {
            ADD_FAILURE() << aDialog.objectName().toStdString() << " has no Help";
            return {};
        }
        // The catcher is shared by all dialogs of a test, so it is emptied first; the count of one
        // below then belongs to this click alone.
        catcher.Clear();
        help->click();
        if (catcher.Urls().size() != 1) {
            ADD_FAILURE() << aDialog.objectName().toStdString() << " opened " << catcher.Urls().size() << " pages";
            return {};
        }
        // The context is read after the click; a button without the property yields 0, which
        // matches none of the expected contexts.
        return {help->property("helpContext").toInt(), catcher.LastPage()};
    }

    void ExpectContext(QWidget &aDialog, int aContext)
    {
        const auto [context, page] = PressHelp(aDialog);
        EXPECT_EQ(context, aContext) << aDialog.objectName().toStdString();
        // The expected page is derived from the number, so a changed page mapping needs no edit in
        // the tables below.
        EXPECT_EQ(page, HelpPageOfContext(aContext)) << aDialog.objectName().toStdString();
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    test::THelpUrlCatcher catcher;
    TFontContainer font;
    shell::TAppSettings settings;
    TMemIniFileEx ini;
};

TEST_F(THelpFixture, EveryDialogOpensThePageOfItsContext)
{
    TUniVarSequences sequences{&font};
    // The file source returns an empty list, so the installed fonts dialog is tested without
    // reading font files.
    TInstalledFonts installed{[] { return QStringList(); }};
    struct TCase {
        int Context;
        // A factory instead of a finished dialog, so that only one dialog exists at a time. The
        // lambdas capture by reference and are valid only while this test body and its locals
        // live.
        std::function<std::unique_ptr<QWidget>()> Make;
    };
    // Contexts may repeat, as 173, 336 and 358 do, because two dialogs can share a page. A new
    // dialog needs just a new row.
    const TCase cases[] = {
        {173, [&] { return std::make_unique<TFormInsertGlyphs>(nullptr, font, settings); }},
        {173, [&] { return std::make_unique<TFormulaForm>(nullptr); }},
        {174, [&] { return std::make_unique<TPasteSpecialForm>(nullptr, settings); }},
        {336, [&] { return std::make_unique<TTagsForm>(nullptr); }},
        {330, [&] { return std::make_unique<TGlyphNameForm>(nullptr, settings); }},
        {170, [&] { return std::make_unique<TUsedByForm>(nullptr, font); }},
        {287, [&] { return std::make_unique<TAdvancedEditForm>(nullptr, settings); }},
        {358, [&] { return std::make_unique<TUVSForm>(nullptr, font, settings); }},
        {358, [&] { return std::make_unique<TAddUVSForm>(nullptr, font, sequences, -1); }},
        {320, [&] { return std::make_unique<TSampleTextForm>(nullptr); }},
        {198, [&] { return std::make_unique<TNewTrueTypeFontForm>(nullptr, settings); }},
        {236, [&] { return std::make_unique<TExternalsForm>(nullptr, settings); }},
        {336, [&] { return std::make_unique<TSubsetsForm>(nullptr); }},
        {199, [&] { return std::make_unique<TExportSettingsForm>(nullptr, ini, font, settings, QString()); }},
        {238, [&] { return std::make_unique<TAddCharactersForm>(nullptr, font, settings); }},
        {169, [&] { return std::make_unique<TPrintGlyphForm>(nullptr); }},
        {168, [&] { return std::make_unique<TPrintFontForm>(nullptr); }},
        {222, [&] { return std::make_unique<TExtractFromTTCForm>(nullptr, settings, QStringList()); }},
        {182, [&] { return std::make_unique<TFontInstallWizardForm>(nullptr, font, ini, QString()); }},
        {188, [&] { return std::make_unique<TFontPropertiesForm>(nullptr, font, QString()); }},
        {183, [&] { return std::make_unique<TInstalledFontsForm>(nullptr, installed, settings); }},
    };
    for (const TCase &c : cases) {
        const std::unique_ptr<QWidget> dialog = c.Make();
        // Names the dialog's class in any failure, which helps when two rows expect the same
        // number.
        SCOPED_TRACE(dialog->metaObject()->className());
        ExpectContext(*dialog, c.Context);
    }
}

TEST_F(THelpFixture, TabbedDialogsOpenThePageInFront)
{
    TOptionsForm options(nullptr, settings);
    auto *pages = options.findChild<QTabWidget *>(QStringLiteral("pcOptions"));
    ASSERT_NE(pages, nullptr);
    // Indexed by tab position: page 0 expects 191 and page 7 expects 231, so reordering the tabs
    // means reordering this list.
    const int contexts[] = {191, 196, 351, 357, 226, 219, 197, 231};
    // Fatal, because the loop uses the tab index on the array and a ninth tab would read past its
    // end.
    ASSERT_EQ(pages->count(), int(std::size(contexts)));
    // Runs from the last page to the first. If the dialog opens on page 0, going upwards would
    // begin with a setCurrentIndex that changes nothing and emits no signal.
    for (int page = pages->count() - 1; page >= 0; --page) {
        SCOPED_TRACE(pages->tabText(page).toStdString());
        pages->setCurrentIndex(page);
        ExpectContext(options, contexts[page]);
    }

    TFontPropertiesForm information(nullptr, font, QString());
    auto *tabs = information.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(1);
    ExpectContext(information, 190);
    // Going back checks that the topic also returns; 188 is what the table above expects of the
    // same dialog with its tabs untouched.
    tabs->setCurrentIndex(0);
    ExpectContext(information, 188);
}

TEST_F(THelpFixture, TheGlyphPickerExplainsTheUseItServes)
{
    struct TCase {
        TGlyphMemberFormStyle Style;
        int Context;
    };
    const TCase cases[] = {
        {gmfsCompositeMemberSingle, 139}, {gmfsCompositeMemberMultiple, 139}, {gmfsColorSelection, 327},
        {gmfsKerningGroup, 336},          {gmfsGlyphsAutoMetrics, 181},
        // The text tool's picker has no topic of its own; it opens the picker's page.
        {gmfsTextTool, 139},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(int(c.Style));
        // A fresh request for each case, so that nothing but the style differs between the
        // pickers.
        TGlyphMemberRequest request;
        request.fStyle = c.Style;
        TSelectCompositeGlyphMemberForm picker(nullptr, font, request, settings);
        ExpectContext(picker, c.Context);
    }
}

} // namespace
