// A folder for one vtfont run over a feature source: the source written
// there, the font written beside it, the command run on DejaVu Sans.
#pragma once

#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vt::test {

inline QString dejaVu() { return systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")); }

struct TFeatureToolFixture {
    QTemporaryDir folder;

    QString Write(const QString &aName, const QByteArray &aText)
    {
        QFile file(folder.filePath(aName));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aText);
        return file.fileName();
    }
    QString Out() const { return folder.filePath(QStringLiteral("out.ttf")); }
    // "vtfont COMMAND DejaVuSans SOURCE OUT MORE..." with the source in aSourceName.
    ProgramRun Run(const QString &aCommand, const QString &aSourceName, const QByteArray &aSource,
                   const QStringList &aMore)
    {
        QFile::remove(Out());
        return runProgram(vtfontPath(), QStringList{aCommand, dejaVu(), Write(aSourceName, aSource), Out()} + aMore);
    }
};

} // namespace vt::test
