// Mutated Glyphs sources never crash the reader: every import ends read or
// with an exception, and the font's update bracket is closed either way.
#include "formats/glyphs/GlyphsCompiler.h"

#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "support/FuzzMutation.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

// A file that can't be opened gives an empty array, which the caller's check on sample.isEmpty()
// turns into a failure that names the fixture.
QByteArray fixture(const char *aName)
{
    QFile file(test::sourcePath(QStringLiteral("tests/formats/glyphs/data/")) + QLatin1String(aName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(GlyphsFuzz, MutatedSourcesEndReadOrWithAnError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("fuzz.glyphs"));
    // With a fixed seed the mutations repeat from run to run, so a failure reported with its name
    // and round can be reproduced. The generator carries on across the samples: changing their
    // order or the round count changes the later mutations.
    std::mt19937 rng(90);
    int read = 0;
    for (const char *name : {"RTL_kerning_v3.glyphs", "BracketTestFont.glyphs", "ComponentSlant.glyphs", "GlyphsUnitTestSans3.glyphs"}) {
        const QByteArray sample = fixture(name);
        ASSERT_FALSE(sample.isEmpty()) << name;
        for (int round = 0; round < 120; ++round) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(test::MutateSample(rng, sample));
            file.close();
            // A new manager for each round keeps whatever a broken import left behind out of the
            // next one.
            TTrueTypeFontManager manager;
            TGlyphsCompiler compiler(manager.FontContainer());
            try {
                compiler.CompileFont(path);
                ++read;
            } catch (const Exception &) {
            }
            EXPECT_EQ(manager.FontContainer().UpdateCount(), 0u) << name << " " << round;
        }
    }
    // At least one of the 480 mutated sources has to be read, or the test would also pass with a
    // reader that throws on everything.
    EXPECT_GT(read, 0);
}

TEST(GlyphsFuzz, DeepNestingIsASyntaxError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("deep.glyphs"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The 100000 open brackets lie far beyond the 256 levels the reader accepts, so it has to stop
    // at its limit and not recurse to the end. The brackets are balanced, which leaves depth as
    // the reason for the error.
    file.write("{a = " + QByteArray(100000, '(') + QByteArray(100000, ')') + ";}");
    file.close();
    TTrueTypeFontManager manager;
    TGlyphsCompiler compiler(manager.FontContainer());
    try {
        compiler.CompileFont(path);
        ADD_FAILURE();
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("Nested deeper than 256 levels"))) << e.Message().toStdString();
    }
}

} // namespace
} // namespace vt
