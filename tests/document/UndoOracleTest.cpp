// vtfont undo-run on DejaVu Sans, checked by tools/oracle/undo_oracle.py with
// fontTools and zlib: glyph records back after undo and redo, moved points,
// instructions of the moved glyph and its composites, the stored form and
// CRC of every undo item.
#include "support/TestPaths.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt;

TEST(UndoOracle, DejaVuSansMovesClearsUndoesAndRedoes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray output = test::runOracle(
        QStringLiteral("undo_oracle.py"),
        {test::vtfontPath(), test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")), dir.path()});
    EXPECT_TRUE(output.startsWith("undo oracle: ")) << output.toStdString();
}
