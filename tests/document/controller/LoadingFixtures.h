// The fonts tools/oracle/loading_fixtures.py makes from DejaVu Sans and Serif
// (colour fonts, a font without glyph names, a collection of both), made
// once per suite in a folder of its own.
#pragma once

#include "support/TestPaths.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt::test {

class LoadingFixtures : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fFolder = new QTemporaryDir;
        ASSERT_EQ(runOracle(QStringLiteral("loading_fixtures.py"),
                            {fFolder->path(), systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")),
                             systemFont(QStringLiteral("truetype/dejavu/DejaVuSerif.ttf"))}),
                  QByteArray("OK\n"));
    }
    static void TearDownTestSuite()
    {
        delete fFolder;
        fFolder = nullptr;
    }
    static QString fixture(const QString &aName) { return fFolder->filePath(aName); }

private:
    static inline QTemporaryDir *fFolder = nullptr;
};

} // namespace vt::test
