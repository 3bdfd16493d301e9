/*
 * Builds a small modal form around one line edit that takes a formula text and hands it back. The
 * caller sets the text with SetFormula, runs the form and reads Formula afterwards; accept stands
 * in between, so a form closed with OK holds a text.
 */
#include "gui/dialogs/FormulaForm.h"

#include "framework/gui/Dialogs.h"
#include "framework/localization/LanguageManager.h"
#include "gui/dialogs/DialogButtons.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vt::dialogs {

namespace {

const TSnippetRec SNoFormula{QStringLiteral("FormulaForm.NoFormula"), QStringLiteral("Please provide a valid formula.")};

} // namespace

void RegisterFormulaSnippets()
{
    RegisterSnippet(SNoFormula);
}

TFormulaForm::TFormulaForm(QWidget *aOwner)
    : TKVBaseForm(aOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormulaForm"));
    setWindowTitle(QStringLiteral("Formula for Constructing Composite Glyph (anchor based)"));
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    edFormula = new QLineEdit(this);
    edFormula->setObjectName(QStringLiteral("edFormula"));
    fields->addRow(QStringLiteral("Formula"), edFormula);
    layout->addLayout(fields);
    AddDialogButtons(*this, *layout, 173, QStringLiteral("OK"), QStringLiteral("Cancel"));
    setMinimumWidth(420);
}

// The whole text is selected and focused, so that typing replaces the old formula at once.
void TFormulaForm::SetFormula(const QString &aFormula)
{
    edFormula->setText(aFormula);
    edFormula->selectAll();
    edFormula->setFocus();
}

QString TFormulaForm::Formula() const
{
    return edFormula->text();
}

void TFormulaForm::accept()
{
    // Returning without calling the base accept keeps the form open, so the formula can be
    // corrected.
    if (edFormula->text().isEmpty()) {
        MessageDlgLocalized(SnippetText(SNoFormula), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return;
    }
    TKVBaseForm::accept();
}

} // namespace vt::dialogs
