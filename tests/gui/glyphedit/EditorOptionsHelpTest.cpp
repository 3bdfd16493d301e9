// The glyph editor's option dialogs: Help is enabled and opens the manual's
// page of each one's help context.
#include "framework/gui/HelpContext.h"
#include "gui/glyphedit/EditorOptionsForms.h"
#include "support/HelpUrlCatcher.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include <functional>
#include <memory>

namespace vt {
namespace {

// Clicks the help button of each options dialog and checks that exactly one URL is caught and that
// it leads to the page HelpPageOfContext gives for the dialog's context number. Dialogs come from
// factories, so each is built in its own round and destroyed at the round's end, while the
// settings they refer to live through the whole loop.
TEST(EditorOptionsHelp, EveryDialogOpensThePageOfItsContext)
{
    TGuideLineSettings guides;
    TGridSettings grid;
    TMetricsSettings metrics;
    struct TCase {
        int Context;
        std::function<std::unique_ptr<QDialog>()> Make;
    };
    const TCase cases[] = {
        {192, [&] { return std::make_unique<TGuideLinesForm>(nullptr, guides); }},
        {229, [&] { return std::make_unique<TGuideLineModifyForm>(nullptr, guides, nullptr); }},
        {189, [&] { return std::make_unique<TGridForm>(nullptr, grid); }},
        {251, [&] { return std::make_unique<TMetricsForm>(nullptr, metrics); }},
    };
    test::THelpUrlCatcher catcher;
    for (const TCase &c : cases) {
        const std::unique_ptr<QDialog> dialog = c.Make();
        SCOPED_TRACE(c.Context);
        auto *help = dialog->findChild<QPushButton *>(QStringLiteral("btnHelp"));
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isEnabled());
        // The catcher is shared by all rounds; clearing it makes the count of one apply to this
        // click.
        catcher.Clear();
        help->click();
        ASSERT_EQ(catcher.Urls().size(), 1);
        EXPECT_EQ(catcher.LastPage(), HelpPageOfContext(c.Context));
        EXPECT_EQ(catcher.LastPage(), QStringLiteral("editor-options.html"));
    }
}

} // namespace
} // namespace vt
