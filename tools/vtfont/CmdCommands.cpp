// cmd: one command of the document controller by its method name.
//   cmd IN OUT.qzp METHOD [ARG...] [--select ...] [--target ST] [--master NAME]
//       [--items KIND:N,...] [--answer yes|no]... [--setting NAME=VALUE]...
//       [--undo-check]
//   cmd --list
// IN is opened as for act, the options select glyphs, items and the shown
// master, each --answer is queued (in order) for the questions the command
// asks, each --setting sets a field of the document's settings, and the
// method runs with the arguments after its name (the commands and their
// arguments are registered by families, see CmdRegistry.h; --list prints
// them). The automatic metrics commands read the Unicode data beside the tool
// and have the optical calculator the program installs at start. OUT is the
// project afterwards.
// Prints {"steps","messages","undoIdentical","redoIdentical"}: the captions
// of the undo steps made, oldest first, and every question and message shown.
// --undo-check undoes and redoes all those steps as act does.
#include "CmdRegistry.h"
#include "CmdSettings.h"
#include "DocumentSession.h"
#include "ShapingFont.h"
#include "VtCommand.h"
#include "automation/composites/CompositesUnit.h"

#include "automation/metrics/OpticalMetricsUnit.h"

#include "framework/Exception.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace vt::tool {

namespace {

TMsgDlgBtn ParseAnswer(const QString &aWord)
{
    if (aWord == u"yes")
        return TMsgDlgBtn::mbYes;
    if (aWord == u"no")
        return TMsgDlgBtn::mbNo;
    throw VtError(QStringLiteral("an answer is yes or no: %1").arg(aWord));
}

void ListCommands()
{
    QTextStream out(stdout);
    for (const TCmd &command : CmdTable().Commands())
        out << command.fMethod << (command.fArguments.isEmpty() ? QString() : QStringLiteral(" ") + command.fArguments) << '\n';
}

void RunCmd(const VtArguments &aArguments)
{
    if (aArguments.HasFlag(QStringLiteral("--list"))) {
        ListCommands();
        return;
    }
    const QStringList &positional = aArguments.Positional();
    if (positional.size() < 3)
        throw VtError(QStringLiteral("expected IN OUT.qzp METHOD [ARG...]"));
    const TCmd *command = CmdTable().Find(positional[2]);
    if (!command)
        throw VtError(QStringLiteral("not a controller command: %1; try \"vtfont cmd --list\"").arg(positional[2]));
    const TSelectionTarget defaultTarget = aArguments.HasValue(QStringLiteral("--target"))
                                               ? ParseSelectionTarget(aArguments.Value(QStringLiteral("--target")))
                                               : stActiveLayer;
    const TCmdArguments commandArguments(command->fMethod, positional.mid(3), defaultTarget);

    // The program sets up the recipe databases and the composer at start;
    // placing marks reads the Unicode data, as automatic metrics do.
    const bool composites = command->fMethod.contains(QLatin1String("Composite"));
    std::optional<TShapingReferenceData> referenceData;
    if (composites || command->fMethod.contains(QLatin1String("AutoMetrics")))
        referenceData.emplace(QCoreApplication::applicationDirPath() + QStringLiteral("/Unicode"));
    if (command->fMethod.contains(QLatin1String("AutoMetrics")))
        InitializeOpticalMetricsUnit();
    if (composites)
        InitializeCompositesUnit();
    const auto finalizeComposites = qScopeGuard([composites] {
        if (composites)
            FinalizeCompositesUnit();
    });
    TDocumentSession session(positional[0]);
    for (const QString &answer : aArguments.Values(QStringLiteral("--answer")))
        session.UI().QueueAnswer(ParseAnswer(answer));
    for (const QString &setting : aArguments.Values(QStringLiteral("--setting")))
        ApplySetting(session.UI().Settings(), setting);

    QJsonObject report;
    bool identical = true;
    try {
        ApplyDocumentOptions(session, aArguments);
        TUndoCheck undoCheck(session, aArguments.HasFlag(QStringLiteral("--undo-check")));
        TCmdContext context(session, commandArguments);
        command->fRun(context);
        report.insert(QStringLiteral("steps"), QJsonArray::fromStringList(undoCheck.StepsMade()));
        report.insert(QStringLiteral("messages"), QJsonArray::fromStringList(session.UI().Messages()));
        identical = undoCheck.Run(report);
    } catch (const Exception &error) {
        throw VtError(error.Message());
    }
    SaveAndReport(session, positional[1], report, identical);
}

const VtCommandRegistrar cmdCommand({
    QStringLiteral("cmd"),
    QStringLiteral("IN OUT.qzp METHOD [ARG...] [--select all|none|NAME,...|#INDEX,...] [--target ST] "
                   "[--master NAME] [--items axes|values|masters|instances:N,...] [--answer yes|no]... "
                   "[--setting NAME=VALUE]... [--undo-check] | --list"),
    QStringLiteral("runs one document-controller command by its method name and saves the project; "
                   "prints the undo steps it made and the messages it showed"),
    DocumentValueOptions() << QStringLiteral("--answer") << QStringLiteral("--setting"),
    RunCmd,
});

} // namespace

} // namespace vt::tool
