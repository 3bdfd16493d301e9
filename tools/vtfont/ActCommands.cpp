// act: one action through the document controller's executor.
//   act IN OUT.qzp ACTION [FIELD=VALUE...] [--select all|none|NAME,...|#INDEX,...]
//       [--target ST] [--master NAME] [--items KIND:N,...] [--undo-check]
// IN is opened (glyph names as they are), the glyphs are selected, the action
// is made by its type name ("atOutlineDecompose") and target, its named
// fields are set, and the executor runs it; OUT is the project afterwards.
// Prints {"caption","result","warnings","undoIdentical","redoIdentical"}.
// With --undo-check the step is undone and redone: the FONT block after undo
// must equal the one before the step and after redo the one after it, else
// the exit code is 1 (the project is saved after the redo). Without it the
// two are null.
// --items selects items of the font's variation lists first, for the actions
// on selected axes, STAT values, masters or named instances: KIND is axes,
// values, masters or instances, N their positions; several groups are
// separated by ";" ("axes:0;masters:1,2").
// The target defaults to the font for atFont... types, the glyphs for
// atGlyph... and atTagChange, and the shown layer otherwise.
#include "DocumentSession.h"
#include "VtCommand.h"

#include "document/ActionFields.h"
#include "document/FontContainer.h"
#include "framework/Exception.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>

namespace vt::tool {

namespace {

int ParseActionType(const QString &aName)
{
    for (int t = 0; t < kActionTypeCount; ++t)
        if (ActionTypeName(t) == aName || QString::number(t) == aName)
            return t;
    throw VtError(QStringLiteral("not an action type: %1").arg(aName));
}

TSelectionTarget DefaultTarget(const QString &aTypeName)
{
    if (aTypeName.startsWith(u"atFont"))
        return stFont;
    if (aTypeName.startsWith(u"atGlyph") || aTypeName == u"atTagChange")
        return stGlyphs;
    return stActiveLayer;
}

void SetFields(TActionBase &aAction, const QStringList &aAssignments)
{
    TActionFields fields;
    aAction.DescribeFields(fields);
    for (const QString &assignment : aAssignments) {
        const qsizetype equals = assignment.indexOf(u'=');
        if (equals <= 0)
            throw VtError(QStringLiteral("expected FIELD=VALUE: %1").arg(assignment));
        fields.Set(assignment.left(equals), assignment.mid(equals + 1));
    }
}

void RunAct(const VtArguments &aArguments)
{
    const QStringList &positional = aArguments.Positional();
    if (positional.size() < 3)
        throw VtError(QStringLiteral("expected IN OUT.qzp ACTION [FIELD=VALUE...]"));
    TDocumentSession session(positional[0]);
    TTrueTypeFontManager &manager = session.Manager();

    const int type = ParseActionType(positional[2]);
    const TSelectionTarget target = aArguments.HasValue(QStringLiteral("--target"))
                                        ? ParseSelectionTarget(aArguments.Value(QStringLiteral("--target")))
                                        : DefaultTarget(ActionTypeName(type));

    QJsonObject report;
    bool identical = true;
    try {
        ApplyDocumentOptions(session, aArguments);
        std::unique_ptr<TActionBase> action = manager.CreateAction(type, target);
        SetFields(*action, positional.mid(3));
        TUndoCheck undoCheck(session, aArguments.HasFlag(QStringLiteral("--undo-check")));
        const bool result = manager.PerformSelectionAction(*action);
        const QStringList steps = undoCheck.StepsMade();
        report.insert(QStringLiteral("caption"), steps.isEmpty() ? QString() : steps.last());
        report.insert(QStringLiteral("result"), result);
        report.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(action->Warnings()));
        identical = undoCheck.Run(report);
    } catch (const Exception &error) {
        throw VtError(error.Message());
    }
    SaveAndReport(session, positional[1], report, identical);
}

const VtCommandRegistrar actCommand({
    QStringLiteral("act"),
    QStringLiteral("IN OUT.qzp ACTION [FIELD=VALUE...] [--select all|none|NAME,...|#INDEX,...] [--target ST] "
                   "[--master NAME] [--items axes|values|masters|instances:N,...] [--undo-check]"),
    QStringLiteral("runs one action by its type name through the executor and saves the project; "
                   "prints its caption, result and warnings"),
    DocumentValueOptions(),
    RunAct,
});

} // namespace

} // namespace vt::tool
