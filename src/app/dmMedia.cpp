#include "app/dmMedia.h"

namespace vt {

TdmMedia::TdmMedia(QObject *aOwner) : QObject(aOwner)
{
    setObjectName(QStringLiteral("dmMedia"));
}

} // namespace vt
