// Feature files of fontTools' feaLib tests through "vtfont": the token dump
// against an independent reading of the lexical rules, and the compiled
// lookups and feature parameters against what feaLib builds from the same
// files.
#include "support/TestPaths.h"

#include <QDir>

#include <gtest/gtest.h>

namespace vt::test {
namespace {

QString corpus() { return sourcePath(QStringLiteral("tests/featurecode/fea/corpus")); }

TEST(FeaOracleTest, TokenDumpsFollowTheLexicalRules)
{
    QStringList arguments{QStringLiteral("check"), vtfontPath()};
    for (const QString &name : QDir(corpus()).entryList({QStringLiteral("*.fea")}, QDir::Files, QDir::Name))
        arguments << QDir(corpus()).filePath(name);
    ASSERT_GT(arguments.size(), 10);
    const QByteArray report = runOracle(QStringLiteral("fea_tokens.py"), arguments);
    EXPECT_FALSE(report.contains("expected")) << report.toStdString();
}

TEST(FeaOracleTest, LookupsAndParametersAgreeWithFeaLib)
{
    const QByteArray report = runOracle(QStringLiteral("fea_check.py"), {QStringLiteral("check"), vtfontPath(), corpus()});
    EXPECT_TRUE(report.contains("SingleSubstSubtable: ok")) << report.toStdString();
    EXPECT_TRUE(report.contains("syntax5d1: ok")) << report.toStdString();
    EXPECT_TRUE(report.contains("GPOS_5: ok")) << report.toStdString();
    EXPECT_TRUE(report.contains("syntax6d2: ok")) << report.toStdString();
    EXPECT_TRUE(report.contains("syntax8b: ok")) << report.toStdString();
    EXPECT_TRUE(report.contains("syntax8d: ok")) << report.toStdString();
    // Variable values, anchors, condition sets, feature variations and STAT.
    for (const char *name : {"variable_scalar_valuerecord", "variable_mark_anchor", "variable_bug2772",
                             "variable_anchors", "variable_cursive", "variation_conditionsets", "variation_new_feature",
                             "variation_positions", "STAT_test"})
        EXPECT_TRUE(report.contains(QByteArray(name) + ": ok")) << name << "\n" << report.toStdString();
    EXPECT_FALSE(report.contains("expected")) << report.toStdString();
}

} // namespace
} // namespace vt::test
