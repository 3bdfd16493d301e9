// What the export tests read of a written font: the lines a program printed,
// the files of a folder, and the sanitizer's verdict.
#pragma once

#include "support/TestPaths.h"

#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

namespace vt::test {

inline QStringList Written(const ProgramRun &aRun)
{
    return QString::fromUtf8(aRun.standardOutput).split('\n', Qt::SkipEmptyParts);
}

inline QStringList FilesIn(const QString &aFolder)
{
    return QDir(aFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

inline void ExpectOtsAccepts(const QString &aFile)
{
    const ProgramRun ots = runProgram("ots-sanitize", {aFile});
    EXPECT_EQ(ots.exitCode, 0) << aFile.toStdString() << ": " << ots.standardError.toStdString();
}

} // namespace vt::test
