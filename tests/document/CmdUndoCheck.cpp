/*
 * Runs the given cases in batches of at most two child processes and judges each by its exit code
 * and the JSON report on its standard output. A whole batch is started before the first wait, so
 * its processes overlap, and the next batch starts after both are judged. A failed ASSERT returns
 * at once, so later cases do not run.
 */
#include "CmdUndoCheck.h"

#include "support/TestPaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vt::test {

void ExpectCmdStepsUndoExactly(const std::vector<CmdUndoRun> &aRuns)
{
    // Two at a time: each run opens, edits, undoes, redoes and saves a font.
    QTemporaryDir dir;
    for (size_t first = 0; first < aRuns.size(); first += 2) {
        std::vector<std::unique_ptr<QProcess>> processes;
        for (size_t i = first; i < std::min(first + 2, aRuns.size()); ++i) {
            QStringList arguments = aRuns[i].arguments;
            // Index 1 is right behind the font, so the arguments must hold at least that. The case
            // number keeps the output files of overlapping runs apart.
            arguments.insert(1, dir.filePath(QStringLiteral("out%1.qzp").arg(i)));
            auto process = std::make_unique<QProcess>();
            process->start(vtfontPath(), QStringList{QStringLiteral("cmd")} + arguments + QStringList{"--undo-check"});
            processes.push_back(std::move(process));
        }
        for (size_t k = 0; k < processes.size(); ++k) {
            const CmdUndoRun &run = aRuns[first + k];
            SCOPED_TRACE(run.label);
            QProcess &process = *processes[k];
            ASSERT_TRUE(process.waitForFinished(300000));
            ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
            const QJsonObject report = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
            const QJsonArray steps = report["steps"].toArray();
            ASSERT_EQ(steps.size(), 1);
            EXPECT_TRUE(steps[0].toString().endsWith(run.step)) << steps[0].toString().toStdString();
            EXPECT_TRUE(report["undoIdentical"].toBool());
            EXPECT_TRUE(report["redoIdentical"].toBool());
        }
    }
}

} // namespace vt::test
