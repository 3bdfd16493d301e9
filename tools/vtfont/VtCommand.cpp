/*
 * Sorts the words of a call into positional arguments, flags and valued options, and holds the
 * table of subcommands. Static registrars fill the table before main runs; VtCommands then hands
 * it out sorted by name.
 */
#include "VtCommand.h"

#include <algorithm>

namespace vt::tool {

namespace {
std::vector<VtCommand> &registry()
{
    // Created on first use, so a registrar in another source file can run before this file's own
    // statics are initialised.
    static std::vector<VtCommand> commands;
    return commands;
}
} // namespace

VtArguments::VtArguments(const QStringList &arguments, const QStringList &valueOptions)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (!argument.startsWith(QLatin1String("--"))) {
            fPositional << argument;
        } else if (valueOptions.contains(argument)) {
            if (i + 1 >= arguments.size())
                throw VtError(QStringLiteral("option %1 needs a value").arg(argument));
            fValueNames << argument;
            // Takes the next word whatever it looks like, even one starting with "--", and steps
            // past it. Names and values stay parallel lists.
            fValues << arguments[++i];
        } else {
            fFlags << argument;
        }
    }
}

void VtArguments::RequirePositional(int count) const
{
    if (fPositional.size() != count)
        throw VtError(QStringLiteral("expected %1 arguments, got %2").arg(count).arg(fPositional.size()));
}

QString VtArguments::Value(const QString &name) const
{
    // The last occurrence wins. A missing option gives a null string; HasValue tells it from an
    // empty value.
    const qsizetype index = fValueNames.lastIndexOf(name);
    return index < 0 ? QString() : fValues[index];
}

QStringList VtArguments::Values(const QString &name) const
{
    QStringList values;
    for (qsizetype i = 0; i < fValueNames.size(); ++i)
        if (fValueNames[i] == name)
            values << fValues[i];
    return values;
}

const std::vector<VtCommand> &VtCommands()
{
    std::vector<VtCommand> &commands = registry();
    std::sort(commands.begin(), commands.end(),
              [](const VtCommand &a, const VtCommand &b) { return a.name < b.name; });
    return commands;
}

VtCommandRegistrar::VtCommandRegistrar(VtCommand command)
{
    registry().push_back(std::move(command));
}

} // namespace vt::tool
