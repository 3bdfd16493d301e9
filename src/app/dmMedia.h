// TdmMedia: the first data module, created before the splash and alive until
// the application ends. It owns the application settings and brings them up
// (offering a reset when Ctrl is held at start), then the interface language
// and the program's look.
#pragma once

#include "gui/shell/ApplicationSettings.h"

#include <QObject>
#include <QPalette>
#include <QString>
#include <memory>

namespace vt {

class TdmMedia : public QObject {
    Q_OBJECT
public:
    // The modifiers held when the program started decide the reset offer.
    TdmMedia(QObject *aOwner, Qt::KeyboardModifiers aModifiersAtStart);
    ~TdmMedia() override;

    // Applies the look of the settings' ThemeMode; called at start and after
    // ThemeMode changed.
    void HandleThemes();
    // The docking style that matches the look.
    const QString &DPStyle() const { return fDPStyle; }

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    std::unique_ptr<shell::TAppSettings> fSettings;
    QString fDPStyle = QStringLiteral("VS2012");
    // The platform's look before the program changed it.
    QString fPlatformStyle;
    QPalette fPlatformPalette;
    bool fThemeCheckQueued = false;
};

// The media module; none before main made it.
TdmMedia *dmMedia();

} // namespace vt
