#include "app/dmMedia.h"

#include "framework/gui/Dialogs.h"
#include "framework/localization/LanguageManager.h"
#include "gui/shell/Themes.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QTimer>

namespace vt {

namespace {

TdmMedia *gDmMedia = nullptr;

const QString kResetQuestion = QStringLiteral(
    "Holding down the CTRL key on starting Veltrane allows you to reset several settings like window and tool bar "
    "positions and recent file lists.\r\n\r\nDo you want to reset these settings?");

} // namespace

TdmMedia::TdmMedia(QObject *aOwner, Qt::KeyboardModifiers aModifiersAtStart)
    : QObject(aOwner), fSettings(std::make_unique<shell::TAppSettings>()),
      fPlatformStyle(QApplication::style()->name()), fPlatformPalette(QApplication::palette())
{
    setObjectName(QStringLiteral("dmMedia"));
    gDmMedia = this;
    shell::SetAppSettings(fSettings.get());
    if (aModifiersAtStart.testFlag(Qt::ControlModifier) &&
        MessageDlgLocalized(kResetQuestion, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes)
        fSettings->FactoryDefaults = true;
    // After a reset nothing of the old file is read and the program keeps
    // the look it starts with.
    if (!fSettings->FactoryDefaults) {
        fSettings->UpgradeToCurrentRelease();
        fSettings->LoadFromFile();
        HandleThemes();
    }
    StartLanguageManager(fSettings->Language);
}

TdmMedia::~TdmMedia()
{
    shell::SetAppSettings(nullptr);
    if (gDmMedia == this)
        gDmMedia = nullptr;
}

void TdmMedia::HandleThemes()
{
    // Following the platform looks at what it gives now, beneath the palette
    // the program set before.
    const QPalette platform = fSettings->ThemeMode == 0 ? shell::CurrentPlatformPalette() : fPlatformPalette;
    const shell::TLook look = shell::ChooseLook(fSettings->ThemeMode, platform);
    shell::ApplyLook(look, fPlatformStyle, fPlatformPalette);
    fDPStyle = shell::DockStyleOf(look);
    // From the first look on, a theme change of the platform is watched (a
    // second installation replaces the first).
    qApp->installEventFilter(this);
}

bool TdmMedia::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    // The platform has no colour-scheme query here: a theme change of the
    // platform is the moment to look again. Every window receives it; one
    // check after them all suffices.
    if (aEvent->type() == QEvent::ThemeChange && fSettings->ThemeMode == 0 && !fThemeCheckQueued) {
        fThemeCheckQueued = true;
        QTimer::singleShot(0, this, [this] {
            fThemeCheckQueued = false;
            HandleThemes();
        });
    }
    return QObject::eventFilter(aWatched, aEvent);
}

TdmMedia *dmMedia()
{
    return gDmMedia;
}

} // namespace vt
