#include "app/dmMedia.h"

#include "framework/localization/LanguageManager.h"

namespace vt {

TdmMedia::TdmMedia(QObject *aOwner) : QObject(aOwner)
{
    setObjectName(QStringLiteral("dmMedia"));
    // The interface language follows the system until the application settings
    // keep the user's choice.
    StartLanguageManager(QStringLiteral("auto"));
}

} // namespace vt
