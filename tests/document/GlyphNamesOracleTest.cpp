// Glyph naming and ordering over whole fonts, through the developer tool:
// production names as fontTools' glyph list spells them, and the code-point
// order, checked by tools/oracle/glyph_names.py.
#include "support/TestPaths.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt;

namespace {

// Runs a program to its end and returns standard output and error merged, so a failed assertion
// can show both.
QString runCapturing(const QString &aProgram, const QStringList &aArguments, int &aExitCode)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(aProgram, aArguments);
    // Gives -1 when the program doesn't start, crashes or runs longer than 300000 ms (five
    // minutes), so such cases can't pass for exit code 0.
    aExitCode = process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
}

class GlyphNamesOracle : public testing::TestWithParam<const char *> {};

} // namespace

TEST_P(GlyphNamesOracle, ProductionNamesAndCodePointOrder)
{
    QTemporaryDir dir;
    const QString font = test::systemFont(QString::fromLatin1(GetParam()));
    const QString list = dir.filePath("glyphs.list");
    const QString script = test::sourcePath("tools/oracle/glyph_names.py");
    int code = 0;
    QString output = runCapturing(test::oraclePython(), {script, "list", font, list}, code);
    // Both orders below read this list, so the test stops if it couldn't be written.
    ASSERT_EQ(code, 0) << output.toStdString();
    for (const char *order : {"recommended", "codepoint"}) {
        SCOPED_TRACE(order);
        const QString out = dir.filePath(QStringLiteral("%1.out").arg(order));
        output = runCapturing(test::binaryPath("tools/vtfont/vtfont"), {"glyph-names", list, out, "--sort", order}, code);
        ASSERT_EQ(code, 0) << output.toStdString();
        output = runCapturing(test::oraclePython(), {script, "check", list, out, order}, code);
        // Unlike the steps before it, a failed check doesn't end the test, so the other order is
        // still tried.
        EXPECT_EQ(code, 0) << output.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, GlyphNamesOracle,
                         testing::ValuesIn(test::sweepFonts<const char *>(
                             {"truetype/dejavu/DejaVuSans.ttf"}, {"truetype/liberation2/LiberationSans-Regular.ttf"})),
                         [](const testing::TestParamInfo<const char *> &info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // font paths can't serve. The name depends on the position in the
                             // list above: keep the order, and extend this when adding a font,
                             // because names must be unique.
                             return info.index == 0 ? std::string("DejaVuSans") : std::string("LiberationSans");
                         });
