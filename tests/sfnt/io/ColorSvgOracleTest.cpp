// A colour font's COLR layers read through the importer and turned into SVG
// documents with the current palette: tools/oracle/colr_svg.py parses the
// documents (XML and fontTools' path parser) and gives, from fontTools' view
// of the font, each layer glyph's ink bounds and CPAL colour. A sample of the
// colour glyphs is checked; VT_COLR_SVG_ORACLE_ALL=1 checks every one.
#include "document/FontContainer.h"
#include "sfnt/io/OpenTypeImporter.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace vt {
namespace {

const char *const kColrSvgScript = "colr_svg.py";
const char *const kFont = "opentype/fonts-hosny-amiri/AmiriQuranColored.ttf";

QJsonObject Json(const QByteArray &aBytes)
{
    return QJsonDocument::fromJson(aBytes).object();
}

// The first difference of a path from the layer it paints, empty when none.
// Our paths have whole-number coordinates, so bounds may differ by the
// rounding of the points.
QString PathDifference(const QJsonObject &aPath, const QJsonObject &aLayer, int aStrokeWidth)
{
    const QJsonArray got = aPath["bounds"].toArray(), want = aLayer["bounds"].toArray();
    if (got.size() != want.size())
        return QStringLiteral("bounds %1 for %2").arg(QJsonDocument(got).toJson(QJsonDocument::Compact),
                                                      QJsonDocument(want).toJson(QJsonDocument::Compact));
    for (int i = 0; i < got.size(); ++i)
        if (std::abs(got[i].toDouble() - want[i].toDouble()) > 1.0)
            return QStringLiteral("bound %1 is %2 for %3").arg(i).arg(got[i].toDouble()).arg(want[i].toDouble());
    if (aPath["paint"] != aLayer["paint"])
        return QStringLiteral("paint %1 for %2").arg(aPath["paint"].toString(), aLayer["paint"].toString());
    if (aPath["opacity"].isNull() != aLayer["opacity"].isNull() ||
        std::abs(aPath["opacity"].toDouble() - aLayer["opacity"].toDouble()) > 1e-8)
        return QStringLiteral("opacity %1 for %2").arg(aPath["opacity"].toDouble()).arg(aLayer["opacity"].toDouble());
    const bool stroked = aStrokeWidth > 0;
    if (stroked ? aPath["strokeWidth"].toDouble() != aStrokeWidth : !aPath["strokeWidth"].isNull())
        return QStringLiteral("stroke width %1").arg(aPath["strokeWidth"].toDouble());
    return QString();
}

TEST(ColorSvgOracle, LayersBecomePathsWithTheLayerGlyphsBoundsAndPaletteColours)
{
    const QString fontPath = test::systemFont(QString::fromLatin1(kFont));
    QFile file(fontPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << fontPath.toStdString();
    TFontContainer font;
    TOpenTypeImporter importer(font);
    importer.SetFixGlyphNames(fgnNever);
    importer.ImportFromBytes(file.readAll(), 0, TImportContext::Normal);

    const bool all = qEnvironmentVariable("VT_COLR_SVG_ORACLE_ALL") == QStringLiteral("1");
    const QJsonObject expected = Json(test::runOracle(
        kColrSvgScript, {"expected", fontPath, QString::number(font.ColorPaletteIndex()), "--every", all ? "1" : "9"}));
    const QJsonObject glyphs = expected["glyphs"].toObject();
    ASSERT_FALSE(glyphs.isEmpty());
    const int strokeWidth = expected["unitsPerEm"].toInt() / 32;

    // Every other glyph in single-line form: the colour moves to the stroke.
    QTemporaryDir folder;
    QStringList files{"svg"};
    QHash<QString, bool> singleLine;
    bool single = false;
    for (const QString &key : glyphs.keys()) {
        single = !single;
        singleLine[key] = single;
        const QString name = folder.filePath(key + QStringLiteral(".svg"));
        QFile out(name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(font.ColorGlyphToSVG(key.toInt(), false, single));
        files << name;
    }
    const QJsonObject documents = Json(test::runOracle(kColrSvgScript, files));
    ASSERT_EQ(documents.size(), glyphs.size());

    for (const QString &key : glyphs.keys()) {
        SCOPED_TRACE(("glyph " + key).toStdString());
        const QJsonObject document = documents[key].toObject();
        EXPECT_EQ(document["root"].toString(), QStringLiteral("{http://www.w3.org/2000/svg}svg"));
        EXPECT_EQ(document["transform"].toString(), QStringLiteral("scale(1,-1)"));
        const QJsonArray paths = document["paths"].toArray(), layers = glyphs[key].toArray();
        ASSERT_EQ(paths.size(), layers.size());
        for (int i = 0; i < paths.size(); ++i) {
            const QString difference =
                PathDifference(paths[i].toObject(), layers[i].toObject(), singleLine[key] ? strokeWidth : 0);
            EXPECT_TRUE(difference.isEmpty()) << "layer " << i << " ("
                                              << layers[i].toObject()["glyph"].toString().toStdString()
                                              << "): " << difference.toStdString();
        }
    }
}

} // namespace
} // namespace vt
