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
#include <QJsonDocument>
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

// Exactly the given items of each named list become selected.
void SelectItems(TFontContainer &aFont, const QString &aGroups)
{
    for (const QString &group : aGroups.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = group.indexOf(u':');
        if (colon <= 0)
            throw VtError(QStringLiteral("expected KIND:N,...: %1").arg(group));
        const QString kind = group.left(colon).trimmed();
        TIntegerList items;
        for (const QString &word : group.mid(colon + 1).split(u',', Qt::SkipEmptyParts)) {
            bool ok = false;
            const int item = word.trimmed().toInt(&ok);
            if (!ok)
                throw VtError(QStringLiteral("not an item number: %1").arg(word));
            items.Add(item);
        }
        if (kind == u"axes")
            aFont.VariationAxes().SyncSelection(items, false);
        else if (kind == u"values")
            aFont.StyleAttributes().StatAxisValues.SyncSelection(items, false);
        else if (kind == u"masters")
            aFont.FontMasters().SyncSelection(items, false);
        else if (kind == u"instances")
            aFont.VarInstances().SyncSelection(items, false);
        else
            throw VtError(QStringLiteral("not an item kind (axes, values, masters, instances): %1").arg(kind));
    }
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
    if (aArguments.HasValue(QStringLiteral("--master")))
        session.ShowMaster(aArguments.Value(QStringLiteral("--master")));
    if (aArguments.HasValue(QStringLiteral("--select")))
        session.SelectGlyphs(aArguments.Value(QStringLiteral("--select")));

    const int type = ParseActionType(positional[2]);
    const TSelectionTarget target = aArguments.HasValue(QStringLiteral("--target"))
                                        ? ParseSelectionTarget(aArguments.Value(QStringLiteral("--target")))
                                        : DefaultTarget(ActionTypeName(type));
    const bool undoCheck = aArguments.HasFlag(QStringLiteral("--undo-check"));

    QJsonObject report;
    bool identical = true;
    try {
        if (aArguments.HasValue(QStringLiteral("--items")))
            SelectItems(session.Font(), aArguments.Value(QStringLiteral("--items")));
        std::unique_ptr<TActionBase> action = manager.CreateAction(type, target);
        SetFields(*action, positional.mid(3));
        const QByteArray before = undoCheck ? session.FontStream() : QByteArray();
        const int stepsBefore = manager.UndoRedoRepeat().UndoCount();
        const bool result = manager.PerformSelectionAction(*action);
        const bool stepMade = manager.UndoRedoRepeat().UndoCount() > stepsBefore;
        report.insert(QStringLiteral("caption"), stepMade ? manager.UndoRedoRepeat().GetCurrentUndoName() : QString());
        report.insert(QStringLiteral("result"), result);
        report.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(action->Warnings()));
        if (undoCheck) {
            const QByteArray after = session.FontStream();
            if (stepMade)
                manager.PerformUndo();
            const bool undoIdentical = session.FontStream() == before;
            if (stepMade)
                manager.PerformRedo();
            const bool redoIdentical = session.FontStream() == after;
            report.insert(QStringLiteral("undoIdentical"), undoIdentical);
            report.insert(QStringLiteral("redoIdentical"), redoIdentical);
            identical = undoIdentical && redoIdentical;
        } else {
            report.insert(QStringLiteral("undoIdentical"), QJsonValue::Null);
            report.insert(QStringLiteral("redoIdentical"), QJsonValue::Null);
        }
    } catch (const Exception &error) {
        throw VtError(error.Message());
    }
    session.SaveProject(positional[1]);
    std::fputs(QJsonDocument(report).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    if (!identical)
        throw VtError(QStringLiteral("undo or redo did not restore the font"));
}

const VtCommandRegistrar actCommand({
    QStringLiteral("act"),
    QStringLiteral("IN OUT.qzp ACTION [FIELD=VALUE...] [--select all|none|NAME,...|#INDEX,...] [--target ST] "
                   "[--master NAME] [--items axes|values|masters|instances:N,...] [--undo-check]"),
    QStringLiteral("runs one action by its type name through the executor and saves the project; "
                   "prints its caption, result and warnings"),
    {QStringLiteral("--select"), QStringLiteral("--target"), QStringLiteral("--master"), QStringLiteral("--items")},
    RunAct,
});

} // namespace

} // namespace vt::tool
