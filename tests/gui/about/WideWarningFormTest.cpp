/*
 * Shows the warning box modally for each row of a table and answers it from a zero timer that
 * fires inside the box's own event loop. The row's Act presses a key or clicks the box's controls,
 * which closes it and lets the call return. The modal result and the show-again flag are then
 * compared with the row.
 */
#include "gui/shell/WideWarningForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace vt {
namespace {

TEST(WideWarningTest, SingleButtonAnswersYesAndTheTickedBoxDisablesNo)
{
    struct Case {
        const char *Name;
        bool YesNo;
        std::function<void(shell::TWideWarningForm &)> Act;
        int Result;
        bool ShowAgain;
    };
    const Case cases[] = {
        {"OK alone", false, [](shell::TWideWarningForm &aBox) { QTest::keyClick(&aBox, Qt::Key_Return); }, mrYes,
         true},
        {"Escape", false, [](shell::TWideWarningForm &aBox) { QTest::keyClick(&aBox, Qt::Key_Escape); }, mrCancel, true},
        {"ticked then Yes", true,
         [](shell::TWideWarningForm &aBox) {
             // Three clicks let both changes of the No button be seen, and the odd count leaves
             // the box ticked, which gives a ShowAgain of false.
             aBox.DontShowAgain().click();
             EXPECT_FALSE(aBox.NoButton().isEnabled());
             aBox.DontShowAgain().click();
             EXPECT_TRUE(aBox.NoButton().isEnabled());
             aBox.DontShowAgain().click();
             aBox.YesButton().click();
         },
         mrYes, false},
        {"No", true, [](shell::TWideWarningForm &aBox) { aBox.NoButton().click(); }, mrNo, true},
    };
    for (const Case &c : cases) {
        // Queued before the call below because that call blocks until the box is closed. Capturing
        // c by reference works since the timer fires while this pass of the loop is still waiting.
        QTimer::singleShot(0, [&c] {
            auto *box = dynamic_cast<shell::TWideWarningForm *>(QApplication::activeModalWidget());
            // The cast gives null when no box of this type is open, and the lambda then returns
            // before using it.
            ASSERT_TRUE(box) << c.Name;
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Small image detected"));
            EXPECT_EQ(box->NoButton().isHidden(), !c.YesNo) << c.Name;
            if (!c.YesNo)
                EXPECT_EQ(box->YesButton().text(), QStringLiteral("OK")) << c.Name;
            c.Act(*box);
        });
        const shell::TWideWarningResult result =
            shell::ShowWideWarning(nullptr, QStringLiteral("Small image detected"), QStringLiteral("Message"), c.YesNo);
        EXPECT_EQ(result.ModalResult, c.Result) << c.Name;
        EXPECT_EQ(result.ShowAgain, c.ShowAgain) << c.Name;
    }
}

} // namespace
} // namespace vt
