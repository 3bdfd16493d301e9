/*
 * Finds a kerning class by name with a linear scan; the first match wins, a miss yields null.
 */
#include "layout/FontKerningClass.h"

namespace vt {

bool TFontKerningClasses::FindByName(const QString &aName, TFontKerningClass *&aClass) const
{
    for (const auto &c : *this) {
        if (c->Name() == aName) {
            aClass = c.get();
            return true;
        }
    }
    aClass = nullptr;
    return false;
}

} // namespace vt
