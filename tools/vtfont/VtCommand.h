// The subcommand table of the developer tool. Each group of subcommands lives
// in its own source file and adds itself through a static VtCommandRegistrar,
// so a new group never touches the dispatcher.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

namespace vt::tool {

// A failure the tool reports as "vtfont: <message>", with exit code 1 unless
// the subcommand gives the failure a code of its own.
class VtError : public std::runtime_error {
public:
    explicit VtError(const QString &message, int exitCode = 1)
        : std::runtime_error(message.toStdString()), fExitCode(exitCode) {}
    int ExitCode() const { return fExitCode; }

private:
    int fExitCode;
};

// Positional arguments and options of one call. Options are "--name" or
// "--name VALUE"; which ones take a value is declared by the subcommand. A
// value option may be repeated: Value answers the last, Values every one.
class VtArguments {
public:
    VtArguments(const QStringList &arguments, const QStringList &valueOptions);

    const QStringList &Positional() const { return fPositional; }
    // Raises VtError unless exactly `count` positional arguments were given.
    void RequirePositional(int count) const;
    bool HasFlag(const QString &name) const { return fFlags.contains(name); }
    QString Value(const QString &name) const;
    // In the order given; empty when the option was not given.
    QStringList Values(const QString &name) const;
    bool HasValue(const QString &name) const { return fValueNames.contains(name); }

private:
    QStringList fPositional;
    QStringList fFlags;
    QStringList fValueNames;
    QStringList fValues;
};

struct VtCommand {
    QString name;
    QString usage;       // arguments after the name, e.g. "IN.ttf OUT.ttf [--no-hinting]"
    QString summary;     // one line for "vtfont help"
    QStringList valueOptions; // options that take a value, e.g. {"--names"}
    std::function<void(const VtArguments &)> run;
};

const std::vector<VtCommand> &VtCommands();

struct VtCommandRegistrar {
    explicit VtCommandRegistrar(VtCommand command);
};

} // namespace vt::tool
