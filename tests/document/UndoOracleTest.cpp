// vtfont undo-run on DejaVu Sans, checked by tools/oracle/undo_oracle.py with
// fontTools and zlib: glyph records back after undo and redo, moved points,
// instructions of the moved glyph and its composites, the stored form and
// CRC of every undo item; the svg line on AmiriQuranColored against fontTools.
#include "support/TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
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

// The script's svg line writes a colour glyph's document: one path per
// non-empty layer glyph, with the layer's bounds and CPAL colour.
TEST(UndoOracle, SvgLineWritesTheColourGlyphWithTheCurrentPalette)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString font = test::systemFont(QStringLiteral("opentype/fonts-hosny-amiri/AmiriQuranColored.ttf"));
    const QJsonObject expected =
        QJsonDocument::fromJson(test::runOracle(QStringLiteral("colr_svg.py"), {"expected", font, "0", "--every", "97"}))
            .object()["glyphs"]
            .toObject();
    ASSERT_FALSE(expected.isEmpty());
    const QString glyph = expected.keys().first();

    QFile script(dir.filePath(QStringLiteral("script.txt")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("svg %1 g.svg\n").arg(glyph).toUtf8());
    script.close();
    QProcess vtfont;
    vtfont.start(test::vtfontPath(), {QStringLiteral("undo-run"), font, script.fileName(), dir.path()});
    ASSERT_TRUE(vtfont.waitForFinished(120000));
    QFile log(dir.filePath(QStringLiteral("log.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().trimmed(), QByteArray("ok"));

    const QJsonArray paths =
        QJsonDocument::fromJson(test::runOracle(QStringLiteral("colr_svg.py"), {"svg", dir.filePath("g.svg")}))
            .object()["g"]
            .toObject()["paths"]
            .toArray();
    QJsonArray layers;
    for (const QJsonValue layer : expected[glyph].toArray())
        if (!layer.toObject()["bounds"].isNull())
            layers.append(layer);
    ASSERT_EQ(paths.size(), layers.size());
    for (int i = 0; i < paths.size(); ++i) {
        const QJsonObject path = paths[i].toObject();
        const QJsonObject layer = layers[i].toObject();
        EXPECT_EQ(path["paint"].toString(), layer["paint"].toString()) << i;
        const QJsonArray got = path["bounds"].toArray(), want = layer["bounds"].toArray();
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k].toDouble(), want[k].toDouble(), 1.0) << i;
    }
}
