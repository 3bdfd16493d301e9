/*
 * Gives the project and export libraries their web addresses and takes them back again. The forum
 * address is worked out once on installing, the download address each time it is asked for.
 */
#include "app/SupportAddresses.h"

#include "document/project/VeltraneProjectFile.h"
#include "framework/weblinks.h"
#include "sfnt/io/FontExportThread.h"

namespace vt {

namespace {

class TProgramProjectFileSettings final : public TProjectFileSettings {
public:
    QString NewerVersionWebAddress() const override { return WebPageAddress(wpDownload, false); }
};

const TProgramProjectFileSettings kProjectFileSettings;

} // namespace

void InstallSupportAddresses()
{
    SetProjectFileSettings(&kProjectFileSettings);
    SetExportSupportAddress(WebPageAddress(wpForum, false));
}

void RemoveSupportAddresses()
{
    SetProjectFileSettings(nullptr);
    SetExportSupportAddress(QString());
}

} // namespace vt
