// vtfont: the headless developer tool. "vtfont SUB [options] ARGS" runs one
// subcommand over the libraries; oracle tests, benchmarks and checks by hand
// go through it. Exit 0, or 1 (or a subcommand's own code) with
// "vtfont: <message>" on standard error.
#include "VtCommand.h"
#include "VtSession.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <exception>
#include <memory>

using namespace vt::tool;

namespace {

void printHelp()
{
    QTextStream out(stdout);
    out << "usage: vtfont SUB [options] ARGS\n\nsubcommands:\n";
    out << "  help\n      lists the subcommands with their usage\n";
    for (const VtCommand &command : VtCommands())
        out << "  " << command.name << ' ' << command.usage << "\n      " << command.summary << '\n';
}

int fail(const QString &message, int exitCode = 1)
{
    // A command that said everything itself ends with an empty message.
    if (!message.isEmpty())
        QTextStream(stderr) << "vtfont: " << message << '\n';
    return exitCode;
}

// Testing a font registers it with the font database and the optical
// commands paint glyphs, which needs the GUI application; drawing the
// overview needs widgets (all offscreen unless a platform is asked for).
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv)
{
    static const QByteArrayList guiCommands = {"test", "optical-pairs", "optical-metrics", "auto-kern"};
    // The overview and the glyph canvas are painted with the widgets' style.
    static const QByteArrayList widgetCommands = {"overview", "glyph-paint"};
    const QByteArray command = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (widgetCommands.contains(command) || guiCommands.contains(command)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (widgetCommands.contains(command))
            return std::make_unique<QApplication>(argc, argv);
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

int main(int argc, char **argv)
{
    const std::unique_ptr<QCoreApplication> application = makeApplication(argc, argv);
    QStringList arguments = application->arguments().mid(1);
    if (arguments.isEmpty())
        return fail(QStringLiteral("no subcommand; try \"vtfont help\""));
    const QString name = arguments.takeFirst();
    if (name == QLatin1String("help")) {
        printHelp();
        return 0;
    }
    for (const VtCommand &command : VtCommands()) {
        if (command.name != name)
            continue;
        try {
            VtSession session;
            command.run(VtArguments(arguments, command.valueOptions));
            return 0;
        } catch (const VtError &error) {
            return fail(QString::fromUtf8(error.what()), error.ExitCode());
        } catch (const std::exception &error) {
            return fail(QString::fromUtf8(error.what()));
        }
    }
    return fail(QStringLiteral("unknown subcommand \"%1\"; try \"vtfont help\"").arg(name));
}
