// transform: transformation scripts and the glyph transformer with them.
//   transform save SPEC.json OUT.xml
//     SPEC is a JSON list of steps {"step": element name, parameter element
//     name: value, ...}; absent parameters keep their defaults. OUT is the
//     script file.
//   transform load IN.xml OUT.json
//     OUT is the list of steps read: {"step", every parameter by element
//     name, "text": the script list's text}. When the load stops at an
//     error, OUT holds the steps read before it and the command fails.
//   transform run FONT SCRIPT.xml OUT.qzp [--select all|none|NAME,...]
//       [--target stActiveLayer|stAllLayers|stVisibleLayers] [--cancel-at P] [--undo-check]
//     FONT is opened as "cmd" opens it and the controller's Transform runs
//     with the wizard answered by SCRIPT: the selected glyphs with --select,
//     else all glyphs; every master unless --target says otherwise.
//     --cancel-at presses Cancel at the first progress report of P % or more.
//     Prints {"status","steps","selection","undoIdentical","redoIdentical"}
//     and saves OUT; a cancelled run exits with 4.
#include "DocumentSession.h"
#include "VtCommand.h"

#include "automation/transform/TransformationThread.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "framework/Exception.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vt::tool {

namespace {

// Serves three actions of one subcommand, and reports its own errors through this function, which
// throws and so never returns. Saving and loading translate between JSON and a TTransformProgram
// by walking each step's Params(), whose entries give name, form and value, so no step kind is
// named here. Running passes the script text to the controller as a queued choice while a
// TRunWorker supplies the worker thread. That worker's finish callback writes the end state into a
// local variable of runScript, from which the printed status and the exit code are derived.
[[noreturn]] void fail(const QString &aMessage, int aExitCode = 1)
{
    throw VtError(QStringLiteral("transform: ") + aMessage, aExitCode);
}

QByteArray readFile(const QString &aPath)
{
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(aPath));
    return file.readAll();
}

void writeFile(const QString &aPath, const QByteArray &aData)
{
    QFile file(aPath);
    // The open has to succeed before write is evaluated, and a write that took fewer bytes than
    // given counts as a failure too.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(aData) != aData.size())
        fail(QStringLiteral("cannot write %1").arg(aPath));
}

// Finds the parameter by name, ignoring case, and assigns the JSON value if its kind fits the
// parameter's form. No conversion between kinds is tried: the string "5" for an integer parameter
// is an error, not 5.
void setParameter(TBaseTransformFeature &aFeature, const QString &aName, const QJsonValue &aValue)
{
    for (const TTransformParam &param : aFeature.Params()) {
        if (aName.compare(param.fName, Qt::CaseInsensitive) != 0)
            continue;
        switch (param.fForm) {
        case TParamForm::pfInteger:
            // This break leaves only the switch and lands on the wrong-kind failure below it; an
            // accepted value returns instead. The other cases work the same way.
            if (!aValue.isDouble())
                break;
            param.Int() = aValue.toInt();
            return;
        case TParamForm::pfReal4:
        case TParamForm::pfReal2:
            if (!aValue.isDouble())
                break;
            param.Real() = aValue.toDouble();
            return;
        case TParamForm::pfBoolean:
            if (!aValue.isBool())
                break;
            param.Bool() = aValue.toBool();
            return;
        case TParamForm::pfPercentText:
        case TParamForm::pfXmlText:
            if (!aValue.isString())
                break;
            param.Text() = aValue.toString();
            return;
        }
        fail(QStringLiteral("%1 of %2 has a value of the wrong kind").arg(aName, aFeature.GetName()));
    }
    // Reached only when no parameter matched, since a match either returned or failed inside the
    // loop.
    fail(QStringLiteral("%1 has no parameter %2").arg(aFeature.GetName(), aName));
}

// The counterpart of setParameter: the same forms map to the same JSON kinds, with the keys
// spelled as in fName. A form added to TParamForm needs a case in both.
QJsonObject describe(const TBaseTransformFeature &aFeature)
{
    QJsonObject object;
    object.insert(QStringLiteral("step"), aFeature.GetName());
    for (const TTransformParam &param : aFeature.Params()) {
        switch (param.fForm) {
        case TParamForm::pfInteger: object.insert(param.fName, param.Int()); break;
        case TParamForm::pfReal4:
        case TParamForm::pfReal2: object.insert(param.fName, param.Real()); break;
        case TParamForm::pfBoolean: object.insert(param.fName, param.Bool()); break;
        case TParamForm::pfPercentText:
        case TParamForm::pfXmlText: object.insert(param.fName, param.Text()); break;
        }
    }
    object.insert(QStringLiteral("text"), aFeature.ToShortString());
    return object;
}

void saveScript(const QStringList &aPositional)
{
    // The action word is itself the first positional, so two paths make three.
    if (aPositional.size() != 3)
        fail(QStringLiteral("expected save SPEC.json OUT.xml"));
    QJsonParseError error;
    const QJsonDocument spec = QJsonDocument::fromJson(readFile(aPositional[1]), &error);
    // Catches text that does not parse, which leaves a null document, as well as valid JSON that
    // is not a list, such as a single object.
    if (!spec.isArray())
        fail(QStringLiteral("%1 is no JSON list of steps %2").arg(aPositional[1], error.errorString()));
    TTransformProgram program;
    for (const QJsonValue &entry : spec.array()) {
        // An entry that is no object becomes an empty object here, and its step name an empty
        // string.
        const QJsonObject object = entry.toObject();
        const QString name = object.value(QStringLiteral("step")).toString();
        std::unique_ptr<TBaseTransformFeature> feature = CreateTransformFeature(FeatureByElementName(name));
        if (!feature)
            fail(QStringLiteral("unknown step <%1>").arg(name));
        // QJsonObject iterates in key order, not in the order written in the file, so parameters
        // are set alphabetically. "step" is skipped because it names the feature and is no
        // parameter.
        for (auto it = object.begin(); it != object.end(); ++it)
            if (it.key() != u"step")
                setParameter(*feature, it.key(), it.value());
        // The program takes over ownership, and the order of the list becomes the order of the
        // steps.
        program.Add(std::move(feature));
    }
    try {
        program.SaveToFile(aPositional[2]);
    } catch (const Exception &e) {
        fail(e.Message());
    }
}

void loadScript(const QStringList &aPositional)
{
    if (aPositional.size() != 3)
        fail(QStringLiteral("expected load IN.xml OUT.json"));
    TTransformProgram program;
    QString failure;
    try {
        program.LoadFromFile(aPositional[1]);
    } catch (const Exception &e) {
        // The message is kept instead of thrown at once, so that the steps already in the program
        // can still be written out below.
        failure = e.Message();
    }
    QJsonArray steps;
    for (int i = 0; i < program.Count(); ++i)
        steps.append(describe(program.Get(i)));
    writeFile(aPositional[2], QJsonDocument(steps).toJson());
    if (!failure.isEmpty())
        fail(failure);
}

// runScript starts with tfBusy, so "not run" is what remains when no finish callback ever arrived.
QString finishedStatus(TProgressThreadState aState)
{
    switch (aState) {
    case TProgressThreadState::tfCompleted: return QStringLiteral("completed");
    case TProgressThreadState::tfAbortedByUser: return QStringLiteral("cancelled");
    case TProgressThreadState::tfError: return QStringLiteral("failed");
    case TProgressThreadState::tfBusy: break;
    }
    return QStringLiteral("not run");
}

// Installs the worker for the run and takes it away again.
class TRunWorker {
public:
    // The factory keeps a reference to aState, so that variable has to outlive this object. The
    // cancel percentage is copied.
    TRunWorker(int aCancelAt, TProgressThreadState &aState)
    {
        RegisterTransformSnippets();
        TTransformationWorker::SetFactory([aCancelAt, &aState](const TTransformationJob &aJob) {
            auto worker = std::make_unique<TTransformationThread>(aJob);
            worker->SetOnFinished(
                [&aState](TProgressThreadEx *, TProgressThreadState aFinished, const QString &) { aState = aFinished; });
            // A negative value means no cancelling, and then no progress callback is set at all.
            if (aCancelAt >= 0)
                worker->SetOnProgress([aCancelAt](TProgressThreadEx *aSender, const QString &, int aPercentage) {
                    // With 50, reports of 10 and 40 pass and one of 55 stops the run; the exact
                    // percentage need not occur. The test holds for later reports as well, should
                    // any still come.
                    if (aPercentage >= aCancelAt) {
                        aSender->Abort();
                        aSender->Terminate();
                    }
                });
            return worker;
        });
    }
    // Without this the global factory would go on holding a reference to a local variable of
    // runScript after that has returned.
    ~TRunWorker() { TTransformationWorker::SetFactory({}); }
};

void runScript(const VtArguments &aArguments)
{
    const QStringList &positional = aArguments.Positional();
    if (positional.size() != 4)
        fail(QStringLiteral("expected run FONT SCRIPT.xml OUT.qzp"));
    QString script = QString::fromUtf8(readFile(positional[2]));
    // A leading byte order mark is taken off so that the text handed over begins with the script
    // itself.
    if (script.startsWith(QChar(0xFEFF)))
        script.remove(0, 1);
    // -1 stands for no cancelling, which is why negative input is refused below. 0 is allowed and
    // cancels at the first report.
    int cancelAt = -1;
    if (aArguments.HasValue(QStringLiteral("--cancel-at"))) {
        bool ok = false;
        cancelAt = aArguments.Value(QStringLiteral("--cancel-at")).toInt(&ok);
        if (!ok || cancelAt < 0)
            fail(QStringLiteral("--cancel-at takes a percentage"));
    }
    TTransformChoice choice;
    choice.fProgram = script;
    // The presence of --select decides, not its value, so "none" counts as well.
    choice.fSecondRangeEntry = aArguments.HasValue(QStringLiteral("--select"));
    choice.fTarget = aArguments.HasValue(QStringLiteral("--target"))
                         ? ParseSelectionTarget(aArguments.Value(QStringLiteral("--target")))
                         : stAllLayers;

    TDocumentSession session(positional[1]);
    QJsonObject report;
    bool identical = true;
    // Declared outside the try block because it is read after the worker object is gone.
    TProgressThreadState state = TProgressThreadState::tfBusy;
    try {
        ApplyDocumentOptions(session, aArguments);
        TRunWorker worker(cancelAt, state);
        TUndoCheck undoCheck(session, aArguments.HasFlag(QStringLiteral("--undo-check")));
        // The choice has to be queued before Transform, which asks for it while it runs.
        session.UI().QueueTransformChoice(choice);
        session.Manager().Transform();
        report.insert(QStringLiteral("status"), finishedStatus(state));
        // Steps and selection go into the report before undoCheck.Run, so they describe what the
        // transform itself left behind.
        report.insert(QStringLiteral("steps"), QJsonArray::fromStringList(undoCheck.StepsMade()));
        QJsonArray selection;
        for (int glyph : session.Manager().SelectedGlyphList().Values())
            selection.append(session.Font().Items(glyph)->GlyphName());
        report.insert(QStringLiteral("selection"), selection);
        identical = undoCheck.Run(report);
    } catch (const Exception &error) {
        fail(error.Message());
    }
    // The document is saved and reported even after a cancelled or failed run; only an exception
    // above skips this. The exit code is settled afterwards.
    SaveAndReport(session, positional[3], report, identical);
    // Code 4 lets a caller tell a cancelled run from a failed one, which exits with 1.
    if (state == TProgressThreadState::tfAbortedByUser)
        fail(QStringLiteral("cancelled"), 4);
    // The last message explains the failure. With no messages the index is -1, for which value()
    // returns the fallback text.
    if (state != TProgressThreadState::tfCompleted)
        fail(session.UI().Messages().value(session.UI().Messages().size() - 1, QStringLiteral("the run failed")));
}

void runTransform(const VtArguments &aArguments)
{
    // value(0) yields an empty string when no argument was given, which ends in the last branch
    // instead of an index out of range.
    const QString action = aArguments.Positional().value(0);
    if (action == u"save")
        saveScript(aArguments.Positional());
    else if (action == u"load")
        loadScript(aArguments.Positional());
    else if (action == u"run")
        runScript(aArguments);
    else
        fail(QStringLiteral("expected save, load or run"));
}

// --cancel-at joins the value options shared by the document commands; --undo-check is a plain
// flag and is not listed.
const VtCommandRegistrar transformCommand({
    QStringLiteral("transform"),
    QStringLiteral("save SPEC.json OUT.xml | load IN.xml OUT.json | run FONT SCRIPT.xml OUT.qzp "
                   "[--select all|none|NAME,...] [--target ST] [--cancel-at P] [--undo-check]"),
    QStringLiteral("writes and reads transformation scripts, and runs one through the glyph transformer"),
    DocumentValueOptions() << QStringLiteral("--cancel-at"),
    runTransform,
});

} // namespace

} // namespace vt::tool
