// Outline and advance variations of the Inter variable fonts through vtfont,
// checked by fontTools (tools/oracle/gvar_oracle.py): the glyph data read and
// written again keeps every region and delta, instances match fontTools'
// instancer (also with origin phantom points that move), and a rebuilt HVAR
// gives every advance delta at every region peak. OTS checks the written gvar
// and HVAR. VT_GVAR_ORACLE_FULL=1 instantiates at more locations.
#include "support/TestPaths.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt;

namespace {

int RunProgram(const QString &aProgram, const QStringList &aArguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(aProgram, aArguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    const QByteArray output = process.readAll();
    if (process.exitCode() != 0)
        ADD_FAILURE() << aProgram.toStdString() << " " << aArguments.join(' ').toStdString() << "\n"
                      << output.toStdString();
    return process.exitCode();
}

QString Vtfont()
{
    return test::binaryPath(QStringLiteral("tools/vtfont/vtfont"));
}

void ExpectNoDifference(const QStringList &aArguments)
{
    const QByteArray report = test::runOracle(QStringLiteral("gvar_oracle.py"), aArguments);
    EXPECT_TRUE(report.contains(" 0 differ")) << aArguments.join(' ').toStdString() << "\n" << report.toStdString();
}

class GvarOracle : public testing::TestWithParam<const char *> {
protected:
    QString Font() const { return test::systemFont(QString::fromLatin1(GetParam())); }
    QTemporaryDir fDir;
};

} // namespace

TEST_P(GvarOracle, RoundTripKeepsRegionsAndDeltas)
{
    const QString out = fDir.filePath(QStringLiteral("gvar.ttf"));
    ASSERT_EQ(RunProgram(Vtfont(), {QStringLiteral("gvar-roundtrip"), Font(), out}), 0);
    ExpectNoDifference({QStringLiteral("roundtrip"), Font(), out});
    EXPECT_EQ(RunProgram(QStringLiteral("ots-sanitize"), {out, fDir.filePath(QStringLiteral("ots.ttf"))}), 0);
}

TEST_P(GvarOracle, InstancesMatchTheInstancer)
{
    const QString shifted = fDir.filePath(QStringLiteral("shifted.ttf"));
    test::runOracle(QStringLiteral("gvar_oracle.py"), {QStringLiteral("shift-origin"), Font(), shifted});
    // One location per source in CI; VT_GVAR_ORACLE_FULL asks for all of them.
    const bool full = !qEnvironmentVariableIsEmpty("VT_GVAR_ORACLE_FULL");
    const QList<QPair<QString, QStringList>> runs = {
        {Font(), full ? QStringList{"wght=250", "wght=700", "wght=900"} : QStringList{"wght=700"}},
        {shifted, full ? QStringList{"wght=250", "wght=700", "wght=900"} : QStringList{"wght=250"}},
    };
    for (const auto &[source, locations] : runs) {
        for (const QString &where : locations) {
            const QString out = fDir.filePath(QStringLiteral("instance.ttf"));
            ASSERT_EQ(RunProgram(Vtfont(), {QStringLiteral("gvar-instance"), source, out, where}), 0);
            ExpectNoDifference({QStringLiteral("instance"), source, out, where});
        }
    }
}

TEST_P(GvarOracle, RebuiltHvarGivesEveryAdvanceDelta)
{
    const QString out = fDir.filePath(QStringLiteral("hvar.ttf"));
    ASSERT_EQ(RunProgram(Vtfont(), {QStringLiteral("hvar-rebuild"), Font(), out}), 0);
    ExpectNoDifference({QStringLiteral("hvar"), Font(), out});
    EXPECT_EQ(RunProgram(QStringLiteral("ots-sanitize"), {out, fDir.filePath(QStringLiteral("ots.ttf"))}), 0);
}

INSTANTIATE_TEST_SUITE_P(Inter, GvarOracle,
                         testing::ValuesIn(test::sweepFonts<const char *>(
                             {"truetype/inter-vf/Inter-roman.var.ttf"}, {"truetype/inter-vf/Inter-italic.var.ttf"})));
