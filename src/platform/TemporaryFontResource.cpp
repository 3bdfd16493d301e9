#include "platform/TemporaryFontResource.h"

#include <QFontDatabase>

namespace vt {

TTemporaryFontResource::~TTemporaryFontResource()
{
    Remove();
}

bool TTemporaryFontResource::Add(const QString &aFileName)
{
    Remove();
    fId = QFontDatabase::addApplicationFont(aFileName);
    return fId >= 0;
}

void TTemporaryFontResource::Remove()
{
    if (fId < 0)
        return;
    QFontDatabase::removeApplicationFont(fId);
    fId = -1;
}

QStringList TTemporaryFontResource::Families() const
{
    return fId < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(fId);
}

} // namespace vt
