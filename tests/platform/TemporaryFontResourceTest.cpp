// Temporary fonts: while added, a copy in the font test folder of the
// per-user fonts folder is what fontconfig lists and the application font is
// known; removing takes both back. The test's home is private (the test main),
// so the user's own fonts folder is never touched.
#include "platform/TemporaryFontResource.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace vt;

namespace {

// The files fontconfig lists now, one path a line.
QString FontconfigFiles()
{
    const test::ProgramRun run = test::runProgram(QStringLiteral("fc-list"), {QStringLiteral(":"), QStringLiteral("file")});
    return QString::fromUtf8(run.standardOutput);
}

TEST(TemporaryFontResourceTest, TheFontsFolderIsTheOneFontconfigReadsUnderThisHome)
{
    EXPECT_TRUE(PerUserFontsFolder().startsWith(QDir::homePath()) ||
                PerUserFontsFolder().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    EXPECT_EQ(FontTestFolder(), PerUserFontsFolder() + QStringLiteral("/veltrane-fonttest"));
}

TEST(TemporaryFontResourceTest, AnAddedFontIsSharedUntilItIsWithdrawn)
{
    QTemporaryDir dir;
    const QString font = dir.filePath(QStringLiteral("VX10042.ttf"));
    ASSERT_TRUE(QFile::copy(test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSansMono.ttf")), font));
    const QString copy = FontTestFolder() + QStringLiteral("/VX10042.ttf");

    ASSERT_TRUE(LoadFontResource(font, true));
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_TRUE(FontconfigFiles().contains(copy));

    EXPECT_TRUE(LoadFontResource(font, false));
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_FALSE(FontconfigFiles().contains(copy));
    // Withdrawn once, it is no longer there to withdraw.
    EXPECT_FALSE(LoadFontResource(font, false));

    TTemporaryFontResource resource;
    ASSERT_TRUE(resource.Add(font));
    EXPECT_EQ(resource.Families(), QStringList{QStringLiteral("DejaVu Sans Mono")});
    EXPECT_EQ(resource.CopyFileName(), copy);
    resource.Remove();
    EXPECT_FALSE(QFile::exists(copy));
}

TEST(TemporaryFontResourceTest, WhatCannotBeAddedLeavesNothingBehindAndSaysWhy)
{
    QTemporaryDir dir;
    const QString notAFont = dir.filePath(QStringLiteral("VX10043.ttf"));
    QFile file(notAFont);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a font");
    file.close();
    const QString font = dir.filePath(QStringLiteral("VX10044.ttf"));
    ASSERT_TRUE(QFile::copy(test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSansMono.ttf")), font));
    // A file where the fonts folder should be: no copy can go there.
    QTemporaryDir blockedData;
    QFile blocker(blockedData.filePath(QStringLiteral("fonts")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    struct TCase {
        const char *name;
        QString file;
        QByteArray dataHome;
        TFontResourceRefusal refusal;
    };
    for (const TCase &c : {TCase{"missing", dir.filePath(QStringLiteral("missing.ttf")), dataHome,
                                 TFontResourceRefusal::frMissing},
                           TCase{"not a font", notAFont, dataHome, TFontResourceRefusal::frFontDatabase},
                           TCase{"copy refused", font, QFile::encodeName(blockedData.path()),
                                 TFontResourceRefusal::frCopy}}) {
        qputenv("XDG_DATA_HOME", c.dataHome);
        EXPECT_FALSE(LoadFontResource(c.file, true)) << c.name;
        EXPECT_FALSE(QFile::exists(FontTestFolder() + u'/' + QFileInfo(c.file).fileName())) << c.name;
        EXPECT_FALSE(LoadFontResource(c.file, false)) << c.name;
        TTemporaryFontResource resource;
        EXPECT_FALSE(resource.Add(c.file)) << c.name;
        EXPECT_EQ(resource.Refusal(), c.refusal) << c.name;
        EXPECT_FALSE(resource.Added()) << c.name;
        EXPECT_TRUE(resource.CopyFileName().isEmpty()) << c.name;
    }
    qputenv("XDG_DATA_HOME", dataHome);
    TTemporaryFontResource resource;
    ASSERT_TRUE(resource.Add(font));
    EXPECT_EQ(resource.Refusal(), TFontResourceRefusal::frNone);
}

} // namespace
