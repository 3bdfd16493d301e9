/*
 * Exercises a registry that maps names to system information modules, then two of those modules on
 * their own. The registry is static state shared by the whole program, so the factory test empties
 * it first, and its steps build on each other: register, look up, create, list, then unregister
 * until nothing is left. The module tests bypass the registry: they construct a module directly,
 * feed it fixed text and read the outcome back through an in-memory ini file. Only the opening
 * checks of the memory test depend on the machine.
 */
#include "framework/sysinfo.memory.h"
#include "framework/sysinfo.os.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace vt;

namespace {

// Drops the nine characters of the label and takes the first word of the rest, so "MemTotal:  16
// kB" gives 16. A file that cannot be opened, a missing line and an unreadable number all give 0,
// which the caller treats as a failure.
quint64 MemTotalKb()
{
    QFile f("/proc/meminfo");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // Reads everything at once: files under /proc report a size of 0, so a loop on atEnd() would
    // stop before the first line.
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("MemTotal:"))
            return line.mid(9).trimmed().split(' ').first().toULongLong();
    }
    return 0;
}

} // namespace

TEST(SysInfo, FactoryRegistry)
{
    TSystemInfoFactory::UnRegisterAll();
    RegisterSysInfoMemory();
    RegisterSysInfoOS();
    EXPECT_TRUE(TSystemInfoFactory::Registered("MEMORY"));
    EXPECT_TRUE(TSystemInfoFactory::Registered(SystemInfoModuleClass<TSysInfoOS>()));
    try {
        // Collides with the entry found as "MEMORY" above, since names are compared without regard
        // to case. The message still quotes the name as the caller spelled it.
        TSystemInfoFactory::RegisterClass("Memory", SystemInfoModuleClass<TSysInfoMemory>());
        FAIL() << "registered twice";
    } catch (const EClassFactoryException &e) {
        EXPECT_EQ(e.Message(), "RegisterClass: Class already registered \"Memory\"");
    }
    std::unique_ptr<TSystemInfoModule> module = TSystemInfoFactory::CreateInstance("os");
    EXPECT_NE(dynamic_cast<TSysInfoOS *>(module.get()), nullptr);
    std::vector<TSystemInfoFactory::TRegisteredClass> list;
    TSystemInfoFactory::RegisteredClasses(&list);
    // Two, because the refused second registration must not leave an entry behind.
    EXPECT_EQ(list.size(), 2u);
    EXPECT_THROW(TSystemInfoFactory::RegisteredClasses(nullptr), EClassFactoryException);

    try {
        TSystemInfoFactory::CreateInstance("cpu");
        FAIL();
    } catch (const EClassFactoryException &e) {
        EXPECT_EQ(e.Message(), "FindClassType: Class not registered \"cpu\"");
    }
    // Removal works by class or by name. The class goes first, so the same module's name must then
    // be unknown.
    TSystemInfoFactory::UnRegisterClass(SystemInfoModuleClass<TSysInfoOS>());
    try {
        TSystemInfoFactory::UnRegisterClass("os");
        FAIL();
    } catch (const EClassFactoryException &e) {
        EXPECT_EQ(e.Message(), "UnRegisterClass: Class not registered, cannot unregister");
    }
    TSystemInfoFactory::UnRegisterClass("memory"); // the last one frees the registry
    try {
        TSystemInfoFactory::CreateInstance("memory");
        FAIL();
    } catch (const EClassFactoryException &e) {
        // The lookup that reported "cpu" as not registered has its own text once no class is left
        // at all.
        EXPECT_EQ(e.Message(), "FindClassType: Empty factory, cannot create instance");
    }
    EXPECT_THROW(TSystemInfoFactory::UnRegisterClass("memory"), EClassFactoryException);
}

TEST(SysInfo, MemoryModule)
{
    TSysInfoMemory memory;
    const quint64 kb = MemTotalKb();
    ASSERT_GT(kb, 0u);
    // The kernel's kB are units of 1024 bytes.
    EXPECT_EQ(memory.Physical().Total, kb * 1024);
    EXPECT_EQ(memory.Physical().Used, memory.Physical().Total - memory.Physical().Free);
    // Paged memory counts physical memory plus swap, so the two totals are equal on a machine
    // without swap.
    EXPECT_GE(memory.Paged().Total, memory.Physical().Total);

    // From here on the live values are replaced by fixed ones. The last two arguments are the
    // total and the used virtual memory in bytes: 1 GiB and 256 MiB, hence 25 percent.
    ASSERT_TRUE(memory.UpdateFrom("MemTotal:  16 kB\nMemFree: 2 kB\nMemAvailable:    4 kB\nSwapTotal: 8 kB\n"
                                  "SwapFree: 8 kB\n",
                                  1024 * 1024 * 1024, 1024 * 1024 * 256));
    // Text without the expected lines is refused and must leave the earlier values in place, as
    // the ini checks below still expect the 16 kB set.
    EXPECT_FALSE(memory.UpdateFrom("nothing", 1, 0));
    TMemIniFile ini;
    memory.ToIni(ini);
    EXPECT_EQ(ini.ReadSections(), QStringList({"memory.paged", "memory.physical", "memory.virtual"}));
    EXPECT_EQ(ini.ReadSection("memory.physical"),
              QStringList({"total", "totalstr", "free", "freestr", "used", "usedstr", "percent"}));
    EXPECT_EQ(ini.ReadString("memory.physical", "total", ""), "16384");
    EXPECT_EQ(ini.ReadString("memory.physical", "totalstr", ""), "16.00 KiB");
    // Free memory is taken from MemAvailable (4 kB), not from MemFree (2 kB). Used is therefore 16
    // - 4 = 12 kB, which is 75 percent of 16.
    EXPECT_EQ(ini.ReadString("memory.physical", "free", ""), "4096");
    EXPECT_EQ(ini.ReadString("memory.physical", "percent", ""), "75.00");
    // Physical and swap added up: (16 + 8) * 1024 = 24576. Free is 4 + 8 = 12 kB, which leaves 12
    // kB or 12288 bytes used.
    EXPECT_EQ(ini.ReadString("memory.paged", "total", ""), "24576");
    EXPECT_EQ(ini.ReadString("memory.paged", "used", ""), "12288");
    EXPECT_EQ(ini.ReadString("memory.virtual", "usedstr", ""), "256.00 MiB");
    EXPECT_EQ(ini.ReadString("memory.virtual", "percent", ""), "25.00");
}

TEST(SysInfo, OsModule)
{
    TSysInfoOS os;
    os.ApplyOsRelease("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
                      "VERSION_ID=\"12\"\nVERSION_CODENAME=bookworm\n");
    os.ApplyKernelRelease("6.1.0-13-amd64");
    // Set by hand so that the result does not depend on the machine running the test.
    os.fArchitecture = 64;
    os.fInstallDate = 45292.0; // 2024-01-01
    TMemIniFile ini;
    os.ToIni(ini);
    EXPECT_EQ(ini.ReadSection("os"), QStringList({"class", "manufacturer", "majorname", "minorname", "servicepack",
                                                  "build", "buildinfo", "fullname", "architecture",
                                                  "installdate"}));
    EXPECT_EQ(ini.ReadString("os", "fullname", ""), "Debian GNU/Linux 12 (bookworm)");
    // The major number sits in the upper 16 bits and the minor one above the low byte: 6.1.0 gives
    // 393216 + 256 = 393472. The suffix "-13-amd64" shows up only in buildinfo.
    EXPECT_EQ(ini.ReadInteger("os", "build", 0), (6 << 16) | (1 << 8));
    EXPECT_EQ(ini.ReadString("os", "buildinfo", ""), "6.1.0-13-amd64");
    EXPECT_EQ(ini.ReadString("os", "architecture", ""), "x64");
    EXPECT_EQ(ini.ReadString("os", "installdate", ""), "01-01-24");
    os.fArchitecture = 0;
    // Writing into the same ini again must overwrite the earlier "x64".
    os.ToIni(ini);
    EXPECT_EQ(ini.ReadString("os", "architecture", ""), "N/A");
}
