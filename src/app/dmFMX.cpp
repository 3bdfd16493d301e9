/*
 * Publishes the latest module through a global pointer, which a module clears on destruction only
 * if it still points there.
 */
#include "app/dmFMX.h"

namespace vt {

namespace {

TDMFMX *gDMFMX = nullptr;

} // namespace

TDMFMX::TDMFMX(QObject *aOwner) : QObject(aOwner)
{
    setObjectName(QStringLiteral("DMFMX"));
    gDMFMX = this;
}

TDMFMX::~TDMFMX()
{
    if (gDMFMX == this)
        gDMFMX = nullptr;
}

TDMFMX *DMFMX()
{
    return gDMFMX;
}

} // namespace vt
