// TSysInfoMemory: the memory status. On this platform physical memory comes
// from /proc/meminfo (sysinfo(2) when that cannot be read); the paged figures
// are physical memory and swap together, the virtual figures the process's
// user address space and what of it is not mapped.
#pragma once

#include "framework/sysinfo.h"

#include <QString>

namespace vt {

struct TMemoryInfo {
    quint64 Free = 0;
    quint64 Total = 0;
    quint64 Used = 0;
    float Percent = 0;
};

class TSysInfoMemory : public TSystemInfoModule {
public:
    static constexpr const char *ClassName = "TSysInfoMemory";

    // Gathers the status; raises "Update: Failed to retrieve memory info"
    // when it cannot be read.
    TSysInfoMemory();

    void ToIni(TCustomIniFile &aIniFile) const override;
    void Update() override;

    const TMemoryInfo &Paged() const { return fPaged; }
    const TMemoryInfo &Physical() const { return fPhysical; }
    const TMemoryInfo &Virtual() const { return fVirtual; }

    // The figures of one /proc/meminfo text (values in kB) and the process's
    // mapped size; false when the text lacks MemTotal.
    bool UpdateFrom(const QString &aMemInfo, quint64 aAddressSpace, quint64 aMappedBytes);

private:
    TMemoryInfo fPaged;
    TMemoryInfo fPhysical;
    TMemoryInfo fVirtual;
};

// The unit's start and end: register and unregister "memory".
void RegisterSysInfoMemory();
void UnregisterSysInfoMemory();

} // namespace vt
