// Developer tool for the problem-report tests: an event handler throws inside
// the event loop; the exception handler reports it and the program goes on.
//   vt_eventlooptool <report folder>
#include "framework/Exception.h"
#include "framework/gui/gui.exceptionapplication.h"
#include "framework/utils.exceptionhandler.h"

#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: vt_eventlooptool <report folder>\n");
        return 2;
    }
    vt::TExceptionApplication app(argc, argv);
    vt::TExceptionHandler::SetErrorMessagesSuppressed(true);
    vt::TExceptionHandler::SetReportFolder(QString::fromLocal8Bit(argv[1]));
    vt::TExceptionHandler::Install();
    vt::TExceptionHandler::CheckCorrectExceptionHandlers();
    QTimer::singleShot(0, [] { throw vt::EConvertError(QStringLiteral("thrown in an event handler")); });
    QTimer::singleShot(50, [] {
        std::printf("went on\n");
        QCoreApplication::quit();
    });
    return app.exec();
}
