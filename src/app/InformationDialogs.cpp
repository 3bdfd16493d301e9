/*
 * Connects two Help menu commands of the main window to their dialogs and queues one piece of work
 * for the event loop. Commands are looked up by object name. Without VT_UPDATE_CHECK the update
 * command is hidden instead, and neither call that creates the update form is compiled.
 */
#include "app/InformationDialogs.h"

#include "gui/about/AboutDialog.h"
#include "gui/about/UpdateForm.h"
#include "gui/about/WelcomeForm.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/MainFrm.h"

#include <QAction>
#include <QTimer>

namespace vt {

namespace {

// The main window's stand-in command gives way to the dialog.
void Rewire(shell::TMainFormVeltrane &aWindow, const char *aCommand, std::function<void()> aAction)
{
    // A command name the window does not know is skipped silently.
    QAction *item = aWindow.Command(QString::fromLatin1(aCommand));
    if (!item)
        return;
    // Null receiver and slot drop every connection of the triggered signal, so one click cannot
    // run both the old handler and the new one.
    QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
    QObject::connect(item, &QAction::triggered, &aWindow, std::move(aAction));
}

#if VT_UPDATE_CHECK
TUpdateOptions UpdateOptions()
{
    TUpdateOptions options;
    // Without settings the options stay as constructed.
    if (const shell::TAppSettings *settings = shell::AppSettings()) {
        options.CheckInterval = settings->UpdateCheckInterval;
        options.Language = settings->Language;
    }
    return options;
}
#endif

} // namespace

void InstallInformationDialogs(shell::TMainFormVeltrane &aWindow)
{
    Rewire(aWindow, "miHelpAbout", [] { TAbstractAboutDialog::ShowModalEx<TAboutDialog>(AboutCredits()); });
#if VT_UPDATE_CHECK
    Rewire(aWindow, "miHelpCheckforUpdates",
           [&aWindow] { TUpdateForm::CreateFormEx(&aWindow, UpdateOptions(), false); });
#else
    if (QAction *item = aWindow.Command(QStringLiteral("miHelpCheckforUpdates")))
        item->setVisible(false);
#endif
    // The first idle moment once the window shows.
    QTimer::singleShot(0, &aWindow, [&aWindow] {
#if VT_UPDATE_CHECK
        TUpdateForm::CreateFormEx(&aWindow, UpdateOptions(), true);
#endif
        // The settings are looked up when the callback runs, not when it is queued.
        if (shell::TAppSettings *settings = shell::AppSettings())
            ShowWelcomeIfWanted(&aWindow, *settings, [&aWindow] {
                if (QAction *contents = aWindow.Command(QStringLiteral("miHelpContents")))
                    contents->trigger();
            });
    });
}

} // namespace vt
