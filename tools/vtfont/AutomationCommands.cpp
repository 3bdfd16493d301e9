// validate and autohint: the font validation worker over a whole font, with
// the wizard's default tests or a chosen list, optionally fixing as one undo
// step; and one run of the outside auto-hinter with the arguments it was
// given.
#include "DocumentSession.h"
#include "VtCommand.h"

#include "automation/TTFAutoHintRunner.h"
#include "automation/validation/ProblemReportGeneratorThread.h"
#include "automation/validation/ValidationReport.h"
#include "automation/validation/ValidationTexts.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "gui/automation/ValidationSettings.h"
#include "gui/shell/ApplicationSettings.h"
#include "model/vocabulary/dmGlobalNon.h"
#include "model/variations/FontMasters.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace vt::tool {

namespace {

// Runs two batch jobs on a font and reports each as a single line of JSON on standard output.
// Validation opens the font as a document session, sets up the worker's builder, runs the worker
// to its end and writes the text report; when fixing it also saves the project and puts the same
// session through an undo check. Hinting passes file names and arguments to a runner and collects
// what its two callbacks deliver. The JSON is printed before a failed undo check or a nonzero
// hinter code throws, so the caller still gets the details.
constexpr int kBadArguments = 2;

void printJson(const QJsonObject &aReport)
{
    // The byte array is a temporary that lives until the fputs call is over, so the pointer from
    // constData stays valid while it is read.
    std::fputs(QJsonDocument(aReport).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
}

// The settings of a default-constructed TAppSettings go in first, so a run without --tests uses
// exactly those. With --tests, SelectTests gets the names afterwards, and a false result becomes
// an error that lists the accepted ones.
void setTests(TProblemReportBuilder &aBuilder, const VtArguments &aArguments, bool aSeveralMasters)
{
    const shell::TAppSettings defaults;
    ApplyValidationSettings(defaults, aSeveralMasters, aBuilder);
    if (!aArguments.HasValue(QStringLiteral("--tests")))
        return;
    // Empty parts are dropped, so "A,,B," gives the two names A and B. Blanks are not trimmed
    // here: "A, B" passes " B" on.
    const QStringList names = aArguments.Value(QStringLiteral("--tests")).split(u',', Qt::SkipEmptyParts);
    if (!aBuilder.SelectTests(names))
        throw VtError(QStringLiteral("--tests takes these names: %1").arg(TProblemReportBuilder::TestNames().join(u',')),
                      kBadArguments);
}

void runValidate(const VtArguments &aArguments)
{
    if (aArguments.Positional().size() != 2)
        throw VtError(QStringLiteral("expected FONT REPORT.txt"), kBadArguments);
    // The value of --fix is the project file to save, so its mere presence also turns fixing on.
    const bool fix = aArguments.HasValue(QStringLiteral("--fix"));
    // The report names glyphs as the window's report of the same file does:
    // the window repairs glyph names on opening unless told not to, from
    // the reference data it loads at start.
    TdmGlobalNon referenceData;
    referenceData.InitFontData();
    TDocumentSession session(aArguments.Positional()[0], fgnAlways);
    TFontContainer &font = session.Font();
    // Has to be constructed before the worker runs, because it is asked later for the steps made
    // and whether undo and redo restored the font.
    TUndoCheck check(session, fix);
    TRecurReportList report;
    TProblemReportGeneratorThreadEx worker(session.Manager(), report);
    setTests(worker.Builder(), aArguments, font.FontMasters().Count() > 1);
    // Set after setTests, so that the command line has the last word over whatever the default
    // settings put into the builder.
    worker.Builder().FixValidations = fix;
    if (!RunFontValidation(session.Manager(), worker).Succeeded())
        throw VtError(QStringLiteral("validation failed: %1").arg(worker.FinishedText()));
    SaveValidationReport(report, aArguments.Positional()[1]);

    QJsonObject result;
    result.insert(QStringLiteral("glyphsWithProblems"), report.Count());
    result.insert(QStringLiteral("fixedGlyphs"), worker.FixGlyphs());
    result.insert(QStringLiteral("summary"), ValidationSummary(fix, worker.FixGlyphs(), report.Count()));
    QJsonArray flagged;
    // Reads the flag on the glyphs themselves, not the report, which gives the indexes in
    // ascending order.
    for (int g = 0; g < font.Count(); ++g)
        if (font.Items(g)->fHasValidationIssues)
            flagged.append(g);
    result.insert(QStringLiteral("flagged"), flagged);
    // A run without --fix ends here: no project is saved, and the JSON has no undoSteps.
    if (!fix) {
        printJson(result);
        return;
    }
    result.insert(QStringLiteral("undoSteps"), QJsonArray::fromStringList(check.StepsMade()));
    // The project is saved before the undo check starts to move the session back and forth, so the
    // file holds the fixed state.
    session.SaveProject(aArguments.Value(QStringLiteral("--fix")));
    // The check is handed the result object, so the object is printed only after this call.
    const bool identical = check.Run(result);
    printJson(result);
    if (!identical)
        throw VtError(QStringLiteral("undo or redo did not restore the font"));
}

const VtCommandRegistrar validate({
    QStringLiteral("validate"),
    QStringLiteral("FONT REPORT.txt [--tests LIST] [--fix OUT.qzp]"),
    QStringLiteral("runs the font validation over every glyph (the wizard's default tests, or the comma-separated "
                   "LIST of DuplicateComponents, EmptyComponents, ...), writes the report text file and prints "
                   "the glyphs with problems, the fixed ones, the summary and the flagged indexes; --fix fixes "
                   "as one undo step, saves the project and checks undo"),
    {QStringLiteral("--tests"), QStringLiteral("--fix")},
    runValidate,
});

void runAutohint(const VtArguments &aArguments)
{
    if (aArguments.Positional().size() != 2)
        throw VtError(QStringLiteral("expected IN OUT"), kBadArguments);
    TTTFAutoHintRunner runner;
    if (aArguments.HasValue(QStringLiteral("--ini")))
        runner.fCFGName = aArguments.Value(QStringLiteral("--ini"));
    // The --arg values go into the runner's list before HintFont starts, in the order they were
    // given. The same list is printed afterwards.
    runner.fParameters << aArguments.Values(QStringLiteral("--arg"));
    // Both events come on the runner's thread; the runner has ended before
    // they are read.
    QJsonArray progress;
    quint32 exitCode = 0;
    QString message;
    runner.SetOnHintingProgress([&progress](quint8 aPercent) { progress.append(aPercent); });
    runner.SetOnHintingDone([&](quint32 aCode, const QString &aMessage) {
        exitCode = aCode;
        message = aMessage;
    });
    // The hinter runs in its own folder: relative names would point there.
    runner.HintFont(QFileInfo(aArguments.Positional()[0]).absoluteFilePath(),
                    QFileInfo(aArguments.Positional()[1]).absoluteFilePath());
    // The callbacks hold references to the locals above, so this function must not return before
    // the runner has ended.
    runner.WaitFor();
    QJsonObject result;
    // QJsonValue has no constructor for quint32. Widening to qint64 keeps large codes positive:
    // 4294967295 stays that number and does not turn into -1.
    result.insert(QStringLiteral("exitCode"), qint64(exitCode));
    result.insert(QStringLiteral("message"), message);
    result.insert(QStringLiteral("arguments"), QJsonArray::fromStringList(runner.fParameters));
    result.insert(QStringLiteral("progress"), progress);
    printJson(result);
    if (exitCode != 0)
        throw VtError(QStringLiteral("ttfautohint ended with %1").arg(exitCode));
}

const VtCommandRegistrar autohint({
    QStringLiteral("autohint"),
    QStringLiteral("IN OUT [--ini FILE] [--arg A]..."),
    QStringLiteral("runs ttfautohint once through the program's runner (--ini its INI file, each --arg added "
                   "first) and prints the exit code, the message, every argument and the progress reported"),
    {QStringLiteral("--ini"), QStringLiteral("--arg")},
    runAutohint,
});

} // namespace

} // namespace vt::tool
