/*
 * Builds the welcome dialog on top of the rich text base: a page of links, a check box and a Close
 * button. Links of the form [j=...] arrive in ExecuteCommand, while [a=...] links carry web or
 * mail addresses. The check box is loaded from the settings in the constructor and written back in
 * the destructor, so the settings object must outlive the dialog.
 */
#include "gui/about/WelcomeForm.h"

#include "BuildInfo.h"
#include "framework/System.h"
#include "framework/weblinks.h"
#include "gui/about/RichTextView.h"
#include "gui/shell/ApplicationSettings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace vt {

TAbstractWelcomeDialog::TAbstractWelcomeDialog(QWidget *aOwner)
    : TRichViewDialog(aOwner, Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("WelcomeForm"));
    // Closing deletes the object, so it has to be created with new and not touched after it
    // closes.
    setAttribute(Qt::WA_DeleteOnClose);
    const QString product = QStringLiteral(VT_PRODUCT_NAME);
    setWindowTitle(QStringLiteral("Welcome to ") + product);
    fShowStartup = new QCheckBox(QStringLiteral("&Show this Welcome dialog next time you start ") + product, this);
    fShowStartup->setObjectName(QStringLiteral("cbShowStartup"));
    fClose = new QPushButton(QStringLiteral("&Close"), this);
    fClose->setObjectName(QStringLiteral("btnClose"));
    fClose->setDefault(true);
    connect(fClose, &QPushButton::clicked, this, &QDialog::reject);
    BottomRow().addWidget(fShowStartup);
    BottomRow().addStretch(1);
    BottomRow().addWidget(fClose);
    // The text comes first: Tab walks its links, Return follows one.
    setTabOrder(&Content(), fShowStartup);
    setTabOrder(fShowStartup, fClose);
    Content().setFocus();
}

TWelcomeForm::TWelcomeForm(QWidget *aOwner, shell::TAppSettings &aSettings)
    : TAbstractWelcomeDialog(aOwner), fSettings(aSettings)
{
    fShowStartup->setChecked(fSettings.OnStartupShowWelcome);
}

// Runs however the dialog ends, so the answer is stored without a separate OK. The check box still
// exists here, because child widgets are deleted later, in the QWidget base destructor.
TWelcomeForm::~TWelcomeForm()
{
    fSettings.OnStartupShowWelcome = fShowStartup->isChecked();
}

// Names are compared exactly and unknown ones are ignored. The help link does nothing while
// OnShowHelp is empty.
void TWelcomeForm::ExecuteCommand(const QString &aName)
{
    if (aName == QLatin1String("pdf"))
        TSystemUtils::OpenUserManualPDF();
    else if (aName == QLatin1String("help") && OnShowHelp)
        OnShowHelp();
}

// The names in the [j=...] links must match those ExecuteCommand compares with, here "help" and
// "pdf".
void TWelcomeForm::GetContent(QString &aText)
{
    const QString product = QStringLiteral(VT_PRODUCT_NAME);
    aText = QStringLiteral("[h2]User Manual and Tutorials[/h2][br]Thank you for choosing ") + product +
            QStringLiteral(". Everything the program does is explained in the [j=help]help system[/j], also [a=") +
            WebPageAddress(wpSupport, false) +
            QStringLiteral("]online[/a], and in the [j=pdf]printable manual[/j].[br][br]"
                           "[h2]FAQ[/h2][br]Answers to the questions users ask most are [a=") +
            WebPageAddress(wpQuestions, false) +
            QStringLiteral("]here[/a].[br][br]"
                           "[h2]Forum[/h2][br]Share your work and ask other type designers in our [a=") +
            WebPageAddress(wpForum, false) +
            QStringLiteral("]forum[/a].[br][br]"
                           "[h2]Email Support[/h2][br]Something does not work as it should? Please [a=") +
            WebPageAddress(wpSupportMail, false) + QStringLiteral("]email our support team[/a].[br][br]");
}

void ShowWelcomeIfWanted(QWidget *aOwner, shell::TAppSettings &aSettings, std::function<void()> aShowHelp)
{
    if (!aSettings.OnStartupShowWelcome)
        return;
    auto *form = new TWelcomeForm(aOwner, aSettings);
    form->AfterConstruction();
    // The handler is set before show(), so the help link works from the first click.
    form->OnShowHelp = std::move(aShowHelp);
    form->Initialize();
    form->show();
}

} // namespace vt
