/*
 * Collects the usable font families once, at construction, and answers look-ups from that list.
 */
#include "gui/dialogs/EnumFonts.h"

#include <QFontDatabase>

namespace vt::dialogs {

TEnumFonts::TEnumFonts()
{
    for (const QString &family : QFontDatabase::families()) {
        if (family.isEmpty() || family.startsWith(QLatin1Char('@')) || !QFontDatabase::isScalable(family))
            continue;
        // Families that agree in their first 31 characters count as one here, and the first one
        // met stays.
        if (!Exists(family))
            fFaces << family;
    }
    fFaces.sort(Qt::CaseInsensitive);
}

bool TEnumFonts::Exists(const QString &aFace) const
{
    const QString face = aFace.left(31);
    for (const QString &known : fFaces)
        if (known.left(31).compare(face, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace vt::dialogs
