// The axis model's avar reading and writing against fontTools and OTS, through
// vtfont: copies of the Inter variable fonts get random avar maps
// (tools/oracle/avar_maps.py), vtfont rebuilds avar from the axis model and
// dumps user-to-normalized samples. VT_AVAR_ORACLE_COUNT sets the number of
// copies per font (8 by default).
#include "support/TestPaths.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt;

TEST(AxesOracle, AvarRoundTripAndSamplesAgreeWithFontTools)
{
    const QString countOverride = qEnvironmentVariable("VT_AVAR_ORACLE_COUNT");
    const QString count = countOverride.isEmpty() ? QStringLiteral("8") : countOverride;
    const QString vtfont = test::vtfontPath();
    int seed = 16;
    for (const char *name : {"truetype/inter-vf/Inter-roman.var.ttf", "truetype/inter-vf/Inter.var.ttf"}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QByteArray made = test::runOracle(
            QStringLiteral("avar_maps.py"),
            {QStringLiteral("make"), test::systemFont(QString::fromLatin1(name)), dir.path(), QString::number(seed++), count});
        const QStringList copies = QString::fromUtf8(made).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(copies.size(), count.toInt()) << name;

        QStringList triples{QStringLiteral("check")};
        for (const QString &copy : copies) {
            const QString roundTrip = copy + QStringLiteral(".rt.ttf");
            const QString json = copy + QStringLiteral(".json");
            ASSERT_EQ(test::runChecked(vtfont, {QStringLiteral("avar-roundtrip"), copy, roundTrip}), 0);
            ASSERT_EQ(test::runChecked(vtfont, {QStringLiteral("axes"), copy, json}), 0);
            EXPECT_EQ(test::runChecked(QStringLiteral("ots-sanitize"), {roundTrip, dir.filePath(QStringLiteral("ots.ttf"))}), 0)
                << roundTrip.toStdString();
            triples << copy << roundTrip << json;
        }
        EXPECT_EQ(test::runOracle(QStringLiteral("avar_maps.py"), triples), QByteArray()) << name;
    }
}
