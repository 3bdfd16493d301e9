// The property panels' dialogs: Help opens the manual's page of each one's
// help context.
#include "framework/gui/HelpContext.h"
#include "gui/panels/AddGaspForm.h"
#include "gui/panels/AnchorDialogs.h"
#include "gui/panels/AxisValueMultiForm.h"
#include "gui/panels/LocalizedEditForm.h"
#include "gui/panels/RangeForms.h"
#include "gui/panels/SelectCharacterForm.h"
#include "support/HelpUrlCatcher.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include <functional>
#include <memory>

namespace vt {
namespace {

// Clicks the Help button of each panel dialog and compares the page that is opened with the one
// its help context maps to. The dialogs are built one at a time from a table and are never shown.
// The catcher outlives them all and records the requested address in place of a browser.
TEST(PanelHelp, EveryDialogOpensThePageOfItsContext)
{
    struct TCase {
        int Context;
        std::function<std::unique_ptr<QWidget>()> Make;
    };
    const TCase cases[] = {
        {101, [] { return std::make_unique<TCodePageRangeForm>(nullptr); }},
        {101, [] { return std::make_unique<TUnicodeRangeForm>(nullptr); }},
        {287, [] { return std::make_unique<TLocalizedEditForm>(nullptr); }},
        {287, [] { return std::make_unique<TAxisValueMultiForm>(nullptr); }},
        {160, [] { return std::make_unique<TAddGaspForm>(nullptr); }},
        {323, [] { return std::make_unique<TAddCharacterToGlyphIndexMappingForm>(nullptr); }},
        // Its text sends the user to Help: anchors are explained with mark attachment.
        {341, [] { return std::make_unique<TFormAddAnchor>(nullptr); }},
    };
    test::THelpUrlCatcher catcher;
    for (const TCase &c : cases) {
        const std::unique_ptr<QWidget> dialog = c.Make();
        // Contexts 101 and 287 each stand in two rows, so the class name tells which dialog
        // failed.
        SCOPED_TRACE(dialog->metaObject()->className());
        auto *help = dialog->findChild<QPushButton *>(QStringLiteral("btnHelp"));
        ASSERT_NE(help, nullptr);
        // Without this the count below would include the clicks of earlier dialogs.
        catcher.Clear();
        help->click();
        // The page alone could not tell two contexts apart if both led to the same one.
        EXPECT_EQ(help->property("helpContext").toInt(), c.Context);
        ASSERT_EQ(catcher.Urls().size(), 1);
        EXPECT_EQ(catcher.LastPage(), HelpPageOfContext(c.Context));
    }
}

} // namespace
} // namespace vt
