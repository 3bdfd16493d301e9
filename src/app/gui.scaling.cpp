/*
 * Replaces the caller's font with the platform's general one, or the application's font when that
 * has no family.
 */
#include "app/gui.scaling.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace vt::gui::scaling {

void SetSystemMessageFont(QFont &aFont)
{
    const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    aFont = system.family().isEmpty() ? QGuiApplication::font() : system;
}

} // namespace vt::gui::scaling
