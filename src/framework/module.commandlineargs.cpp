/*
 * Both entry points meet in Process, which calls the installed handler directly, so the handler
 * has finished when they return; a text is first cut into a list by one pass of Split.
 */
#include "framework/module.commandlineargs.h"

#include <QCoreApplication>

namespace vt {

namespace module_commandlineargs {
TProcessArgsEvent OnProcessArgs;
} // namespace module_commandlineargs

namespace {

bool IsBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20;
}

void AppendTrimmed(QStringList &list, const QString &argument)
{
    qsizetype first = 0;
    qsizetype last = argument.size();
    while (first < last && IsBlankOrControl(argument[first]))
        ++first;
    while (last > first && IsBlankOrControl(argument[last - 1]))
        --last;
    if (last > first)
        list.append(argument.mid(first, last - first));
}

} // namespace

QStringList TCommandLineArgsProcessor::Split(const QString &commandLine)
{
    // Quotes do not shield a separator: "a b", TAB, " c" gives the two arguments a b and c.
    QStringList result;
    QString argument;
    for (const QChar c : commandLine) {
        if (c.unicode() == 0x0009 || c.unicode() == 0x0014) {
            AppendTrimmed(result, argument);
            argument.clear();
        } else if (c.unicode() != u'"') {
            argument.append(c);
        }
    }
    // No separator follows the last argument, so it is added here.
    AppendTrimmed(result, argument);
    return result;
}

void TCommandLineArgsProcessor::ProcessDefault()
{
    QStringList args = QCoreApplication::arguments();
    // The first entry is the program path; removeFirst must not run on an empty list.
    if (!args.isEmpty())
        args.removeFirst();
    Process(casShell, args);
}

void TCommandLineArgsProcessor::ProcessManually(TCommandLineArgsSource source, const QString &commandLine)
{
    Process(source, Split(commandLine));
}

void TCommandLineArgsProcessor::Process(TCommandLineArgsSource source, const QStringList &args)
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (module_commandlineargs::OnProcessArgs)
        module_commandlineargs::OnProcessArgs(source, args);
}

} // namespace vt
