// The composite formula dialog refuses an empty formula on OK, not on Cancel.
#include "gui/dialogs/FormulaForm.h"
#include "gui/panels/PanelTestHelpers.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

using namespace vt::dialogs;

TEST(FormulaForm, AnEmptyFormulaIsRefusedByOkOnly)
{
    TFormulaForm form(nullptr);
    form.SetFormula("A+acutecomb");
    EXPECT_EQ(form.edFormula->selectedText(), "A+acutecomb");
    form.edFormula->clear();
    QString message;
    // Set up before accept(), because the message is modal and would otherwise hold the test
    // inside that call.
    vt::test::CloseMessage(message);
    form.accept();
    // Lets pending events run before the message is compared.
    QTest::qWait(0);
    EXPECT_EQ(message, "Please provide a valid formula.");
    EXPECT_NE(form.result(), QDialog::Accepted);
    form.reject();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    // The same form accepts once there is text, replacing the result left by reject().
    form.edFormula->setText("A+gravecomb");
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Formula(), "A+gravecomb");
}
