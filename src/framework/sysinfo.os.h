// TSysInfoOS: the operating system. On this platform the names come from
// /etc/os-release (NAME, VERSION_ID, VERSION_CODENAME), the build from the
// kernel release, the architecture from the processor the system runs on, and
// the install date from the installer's log folder or the root folder.
#pragma once

#include "framework/sysinfo.h"

#include <QString>

namespace vt {

class TSysInfoOS : public TSystemInfoModule {
public:
    static constexpr const char *ClassName = "TSysInfoOS";

    // Gathers everything; never raises: what cannot be learnt keeps its
    // default ("Unknown", empty, "N/A", 0).
    TSysInfoOS();

    void ToIni(TCustomIniFile &aIniFile) const override;

    // The names of one os-release text.
    void ApplyOsRelease(const QString &aText);
    // The kernel release ("6.1.0-13-amd64") as the build number and text.
    void ApplyKernelRelease(const QString &aRelease);

    quint8 fArchitecture = 0;
    quint32 fBuildNumber = 0;
    QString fBuildInfo;
    QString fMajorName;
    QString fManufacturer;
    QString fMinorName;
    QString fServicePack;
    double fInstallDate = 0; // days since 1899-12-30, 0 when unknown
};

void RegisterSysInfoOS();
void UnregisterSysInfoOS();

} // namespace vt
