// vtfont act: an action made by its type name and run through the executor,
// its fields set by name, the step undone and redone against the FONT block.
#include "support/TestPaths.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt;

namespace {

QJsonObject act(const QStringList &aArguments, int aExpectedExit = 0)
{
    const test::ProgramRun run = test::runProgram(test::vtfontPath(), QStringList{QStringLiteral("act")} + aArguments);
    EXPECT_EQ(run.exitCode, aExpectedExit) << run.standardError.toStdString();
    return QJsonDocument::fromJson(run.standardOutput).object();
}

} // namespace

TEST(ActCommand, RunsByTypeNameWithFieldsAndChecksUndo)
{
    QTemporaryDir dir;
    const QString font = test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
    const QString out = dir.filePath(QStringLiteral("out.qzp"));
    const QJsonObject type = act({font, out, QStringLiteral("atGlyphTypeChange"), QStringLiteral("fOpenTypeType=gotMark"),
                                  QStringLiteral("--select"), QStringLiteral("a,#3"), QStringLiteral("--undo-check")});
    EXPECT_TRUE(type["result"].toBool());
    EXPECT_FALSE(type["caption"].toString().isEmpty());
    EXPECT_TRUE(type["undoIdentical"].toBool());
    EXPECT_TRUE(type["redoIdentical"].toBool());

    const QJsonObject clear = act({font, out, QStringLiteral("atOutlineMakeEmpty"), QStringLiteral("--select"),
                                   QStringLiteral("all"), QStringLiteral("--target"), QStringLiteral("stAllLayers"),
                                   QStringLiteral("--undo-check")});
    EXPECT_TRUE(clear["undoIdentical"].toBool());
    EXPECT_TRUE(clear["redoIdentical"].toBool());
    EXPECT_TRUE(QFile::exists(out));

    // A misspelt field or a glyph that does not exist is an error, not a default.
    act({font, out, QStringLiteral("atGlyphTypeChange"), QStringLiteral("fOpenType=gotMark")}, 1);
    act({font, out, QStringLiteral("atGlyphTypeChange"), QStringLiteral("--select"), QStringLiteral("nosuchglyph")}, 1);
}
