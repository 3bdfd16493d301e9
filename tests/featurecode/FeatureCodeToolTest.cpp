// "vtfont fc-format" and "vtfont glyph-ranges": arguments in, one line out.
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vt {
namespace {

// Runs the vtfont program with fixed arguments and compares its exit code and output with exact
// expectations. The first test writes two input files into a temporary folder and walks a table of
// accepted calls, each of which must exit with 0 and print one line. The second walks a table of
// refused calls, which must exit with 1, print nothing on standard output and begin standard error
// with "vtfont: ".
TEST(FeatureCodeToolTest, PrintsOneLinePerCall)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString textPath = folder.filePath(QStringLiteral("text.txt"));
    QFile text(textPath);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The uni0041 at the start of the range is the glyph A already named, so expand lists A once
    // and goes on with uni0042. The doubled quote inside the quoted name stands for one quote, and
    // the last two bytes are one UTF-8 letter.
    text.write("A uni0041-uni0043,\t\"q\"\"r\" \xC3\xA9");
    text.close();
    const QString namesPath = folder.filePath(QStringLiteral("names.txt"));
    QFile names(namesPath);
    ASSERT_TRUE(names.open(QIODevice::WriteOnly));
    // The mixed line ends and the empty line must not break the run, so a to d still compress to
    // a-d. The name "x y" holds a space and comes back quoted.
    names.write("a\r\nb\n\nc\nd\nx\nx y\n");
    names.close();

    struct TCase {
        QStringList arguments;
        QByteArray output;
    };
    const TCase cases[] = {
        {{"fc-format", "message", "error", "3", "7", "x"}, "[Error] (3: 7): x\n"},
        {{"fc-format", "message", "warning", "0", "5", "x"}, "[Warning] : x\n"},
        {{"fc-format", "message", "custom2", "3", "7", "x"}, " (3: 7): x\n"},
        {{"fc-format", "message", "status", "3", "7", "x"}, "x\n"},
        {{"fc-format", "message", "hint", "2", "1", "x"}, "[Hint] (2: 1): x\n"},
        {{"fc-format", "elapsed", "%hh:%mm:%ss.%ms", "3723004"}, "01:02:03.004\n"},
        {{"fc-format", "elapsed", "%S %s %MM", "125000"}, "125 5 02\n"},
        {{"glyph-ranges", "detect", "u10000", "u10002"},
         "{\"kind\":\"hex\",\"length\":5,\"first\":65536,\"last\":65538,\"before\":\"u\",\"after\":\"\"}\n"},
        {{"glyph-ranges", "detect", "one.sc", "three.sc"},
         "{\"kind\":\"digit\",\"length\":0,\"first\":49,\"last\":51,\"before\":\"\",\"after\":\".sc\"}\n"},
        {{"glyph-ranges", "detect", "8", "10"},
         "{\"kind\":\"none\",\"length\":0,\"first\":-1,\"last\":-1,\"before\":\"\",\"after\":\"\"}\n"},
        {{"glyph-ranges", "expand", textPath},
         "{\"complete\":true,\"names\":[\"A\",\"uni0042\",\"uni0043\",\"q\\\"r\",\"\xC3\xA9\"]}\n"},
        {{"glyph-ranges", "compress", namesPath}, "a-d x \"x y\"\n"},
    };
    for (const TCase &c : cases) {
        const test::ProgramRun run = test::runProgram(test::vtfontPath(), c.arguments);
        EXPECT_EQ(run.exitCode, 0) << c.arguments.join(u' ').toStdString() << ": " << run.standardError.toStdString();
        EXPECT_EQ(run.standardOutput, c.output) << c.arguments.join(u' ').toStdString();
    }
}

TEST(FeatureCodeToolTest, RefusesWrongArguments)
{
    const QStringList cases[] = {
        {"fc-format", "message", "fatal", "1", "1", "x"},
        {"fc-format", "message", "error", "one", "1", "x"},
        {"fc-format", "elapsed", "%S"},
        {"fc-format", "elapsed", "%S", "-1"},
        {"glyph-ranges", "expand", "/nonexistent/names.txt"},
        {"glyph-ranges", "detect", "a"},
        {"glyph-ranges", "sort", "x"},
    };
    for (const QStringList &arguments : cases) {
        const test::ProgramRun run = test::runProgram(test::vtfontPath(), arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.standardError.startsWith("vtfont: ")) << run.standardError.toStdString();
        EXPECT_TRUE(run.standardOutput.isEmpty()) << arguments.join(u' ').toStdString();
    }
}

} // namespace
} // namespace vt
