/*
 * Turns the theme setting into a look, and the look into an application style, a palette and a
 * docking style name. ChooseLook decides from the setting and the platform's palette, and
 * ApplyLook then changes the whole application. The platform palette has to be fetched with
 * CurrentPlatformPalette before a look is applied, since that call resets the application palette.
 */
#include "gui/shell/Themes.h"

#include <QApplication>
#include <QColor>

namespace vt::shell {

namespace {

// Colours of one look; disabled text is greyed towards the window colour.
QPalette MakePalette(const QColor &aWindow, const QColor &aText, const QColor &aBase, const QColor &aButton,
                     const QColor &aHighlight, const QColor &aDisabledText)
{
    QPalette palette;
    palette.setColor(QPalette::Window, aWindow);
    palette.setColor(QPalette::WindowText, aText);
    palette.setColor(QPalette::Base, aBase);
    palette.setColor(QPalette::AlternateBase, aWindow);
    palette.setColor(QPalette::ToolTipBase, aBase);
    palette.setColor(QPalette::ToolTipText, aText);
    palette.setColor(QPalette::PlaceholderText, aDisabledText);
    palette.setColor(QPalette::Text, aText);
    palette.setColor(QPalette::Button, aButton);
    palette.setColor(QPalette::ButtonText, aText);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Highlight, aHighlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, aHighlight);
    // setColor without a group fills the active, inactive and disabled groups alike, so the
    // disabled shades must be set after the general ones or they would be overwritten.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, aDisabledText);
    return palette;
}

} // namespace

// The palette must be the platform's own, not the application's current one; otherwise mode 0
// would judge the look applied last. With mode 0, a window of 0x202020 under text of 0xF0F0F0
// gives the dark look.
TLook ChooseLook(qint32 aThemeMode, const QPalette &aPlatformPalette)
{
    switch (aThemeMode) {
    case 0:
        return IsDarkPalette(aPlatformPalette) ? TLook::lkDark : TLook::lkLight;
    case 2:
        return TLook::lkDark;
    case 3:
        return TLook::lkPlatform;
    default:
        return TLook::lkLight;
    }
}

bool IsDarkPalette(const QPalette &aPalette)
{
    // The comparison is strict, so equal lightness counts as light.
    return aPalette.color(QPalette::Window).lightnessF() < aPalette.color(QPalette::WindowText).lightnessF();
}

QPalette LightPalette()
{
    return MakePalette(QColor(0xF3, 0xF3, 0xF3), QColor(0x1B, 0x1B, 0x1B), Qt::white, QColor(0xFB, 0xFB, 0xFB),
                       QColor(0x00, 0x67, 0xC0), QColor(0x9A, 0x9A, 0x9A));
}

QPalette DarkPalette()
{
    return MakePalette(QColor(0x20, 0x20, 0x20), QColor(0xF0, 0xF0, 0xF0), QColor(0x2B, 0x2B, 0x2B),
                       QColor(0x2D, 0x2D, 0x2D), QColor(0x4C, 0xA0, 0xE0), QColor(0x78, 0x78, 0x78));
}

QString DockStyleOf(TLook aLook)
{
    switch (aLook) {
    case TLook::lkDark:
        return QStringLiteral("VS2012Dark");
    case TLook::lkPlatform:
        return QStringLiteral("VCLStyle");
    case TLook::lkLight:
        break;
    }
    return QStringLiteral("VS2012");
}

void ApplyLook(TLook aLook, const QString &aPlatformStyle, const QPalette &aPlatformPalette)
{
    if (aLook == TLook::lkPlatform) {
        // The style is set before the palette in both branches, because switching styles may set
        // the palette back.
        QApplication::setStyle(aPlatformStyle);
        QApplication::setPalette(aPlatformPalette);
        return;
    }
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(aLook == TLook::lkDark ? DarkPalette() : LightPalette());
}

QPalette CurrentPlatformPalette()
{
    // A palette without resolved roles takes every role from the platform.
    QApplication::setPalette(QPalette());
    // Read only after the reset; before it, this would return the colours ApplyLook had set.
    return QApplication::palette();
}

} // namespace vt::shell
