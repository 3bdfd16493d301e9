// Developer tool for the problem-report tests: installs the exception handler
// with the given report folder before the application object exists, as the
// program does, runs for a little over a second, then fails the way its first
// argument says.
//   vt_crashtool throw <folder>   an exception nothing catches
//   vt_crashtool segv <folder>    an invalid memory access
#include "framework/Exception.h"
#include "framework/utils.exceptionhandler.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <sys/mman.h>

// Named, and kept out of line, for the report's call stack to show it.
[[gnu::noinline]] void FaultOnPurpose()
{
    // A page without access rights: a real fault, not one the sanitizers catch first.
    void *page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int *>(page) = 1;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: vt_crashtool throw|segv <report folder>\n");
        return 2;
    }
    vt::TExceptionHandler::SetErrorMessagesSuppressed(true);
    vt::TExceptionHandler::SetReportFolder(QString::fromLocal8Bit(argv[2]));
    vt::TExceptionHandler::Install();
    vt::TExceptionHandler::StoreInfo(QStringLiteral("Veltrane"), QStringLiteral("Initialize"));
    QCoreApplication app(argc, argv);
    vt::TExceptionHandler::StoreInfo(QStringLiteral("Veltrane"), QStringLiteral("Running"));
    QThread::msleep(1100);
    if (std::strcmp(argv[1], "throw") == 0)
        throw vt::EConvertError(QStringLiteral("unhandled on purpose"));
    if (std::strcmp(argv[1], "segv") == 0)
        FaultOnPurpose();
    return 0;
}
