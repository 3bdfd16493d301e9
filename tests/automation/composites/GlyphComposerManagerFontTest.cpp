// The composite builder on real fonts: accented letters rebuilt from their
// letter and mark, and the "top" anchors measured on both checked against the
// outlines as fontTools reads them (tools/oracle/anchor_check.py).
#include "automation/composites/AnchorComposites.h"
#include "automation/composites/GlyphComposerManager.h"

#include "document/DocumentTestData.h"
#include "document/TrueTypeFontManager.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/FontMaster.h"
#include "sfnt/io/OpenTypeImporter.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vt {
namespace {

// One expected result: the composed glyph's name, the name of its first component, and a code
// point its second component must carry. The mark is matched by code point, so its glyph name may
// differ from font to font.
struct TAccented {
    const char *glyph;
    const char *base;
    qint32 mark;
};

// The row for dcaron expects 0x315, the comma-shaped mark beside the letter, where the other rows
// expect marks that sit above it. The test treats that code point as a special case twice.
const TAccented kAccented[] = {{"Aacute", "A", 0x301},    {"aacute", "a", 0x301}, {"Ograve", "O", 0x300},
                               {"edieresis", "e", 0x308}, {"ntilde", "n", 0x303}, {"dcaron", "d", 0x315}};

// The anchor as [x, y]; empty when the glyph has none.
QJsonArray anchorJson(TFontContainer &aFont, const TGlyphContainer &aGlyph, const char *aClass, bool aMark)
{
    // A class the font lacks gives a null anchor and so an empty array, the same result as an
    // anchor that isn't valid.
    TOpenTypeFeatureSet &features = aFont.GetFeatureSet();
    const TAnchorClass *anchorClass = features.AnchorClasses().FindClass(QString::fromLatin1(aClass));
    const TOTGPOSAnchor *anchor = anchorClass ? features.Anchors().FindAnchor(aGlyph.GetGlyphIndex(), anchorClass,
                                                                              aMark, 0, aFont.FontMasters().DefaultMaster())
                                              : nullptr;
    return IsValidAnchor(anchor) ? QJsonArray{anchor->XCoord(), anchor->YCoord()} : QJsonArray();
}

class GlyphComposerManagerFontTest : public ::testing::TestWithParam<const char *> {
protected:
    // The anchor data is a shared instance that outlives a single test, so it is released here and
    // the next font starts afresh.
    void TearDown() override { TAnchorComposites::FreeInstance(); }
};

TEST_P(GlyphComposerManagerFontTest, BuildsAccentedLettersWithMeasuredAnchors)
{
    const QString path = test::systemFont(QString::fromLatin1(GetParam()));
    TTrueTypeFontManager manager;
    TFontContainer &font = manager.FontContainer();
    TOpenTypeImporter(font).ImportFromFile(path);
    QList<int> selection;
    for (const TAccented &a : kAccented) {
        TGlyphContainer *glyph = nullptr;
        ASSERT_TRUE(font.GlyphByName(QString::fromLatin1(a.glyph), glyph)) << a.glyph;
        // Indices are gathered in table order, and the later comparison with ProcessedGlyphs is
        // between lists, so the builder has to keep this order too.
        selection << glyph->GetGlyphIndex();
    }
    TGlyphComposerManager1 composer(font);
    font.BeginUpdate();
    // Passing true replaces anchors the font already has, so the values sent to the oracle are the
    // ones measured here.
    composer.ProcessGlyphs(selection, true);
    font.EndUpdate();
    EXPECT_EQ(composer.ProcessedGlyphs(), selection);

    QJsonArray bases, marks;
    for (const TAccented &a : kAccented) {
        TGlyphContainer *glyph = nullptr;
        font.GlyphByName(QString::fromLatin1(a.glyph), glyph);
        const QList<TGlyphContainer *> components = glyph->ComponentGlyphs();
        // This must be an assertion that stops the test, because both components are indexed right
        // below.
        ASSERT_EQ(components.size(), 2) << a.glyph;
        EXPECT_EQ(components[0]->Name(), QString::fromLatin1(a.base)) << a.glyph;
        EXPECT_TRUE(components[1]->CodePoints().contains(a.mark)) << a.glyph;
        EXPECT_EQ(glyph->GlyphExpression(edLSB), QStringLiteral("base()")) << a.glyph;
        EXPECT_EQ(glyph->GlyphExpression(edAW), QStringLiteral("base()")) << a.glyph;
        // The caron beside d is a comma that sets the glyph's right edge.
        EXPECT_EQ(glyph->GlyphExpression(edRSB),
                  a.mark == 0x315 ? QStringLiteral("rsb(%1)").arg(components[1]->Name()) : QString())
            << a.glyph;
        // The base is recorded by its own code point and its "top" anchor as a base, which is why
        // the last argument is false.
        bases.append(QJsonObject{{QStringLiteral("codePoint"), components[0]->GetFirstCodePoint()},
                                 {QStringLiteral("at"), anchorJson(font, *components[0], "top", false)}});
        // The comma mark attaches through the "topright" class and has no "top" anchor to compare.
        // Its base d is still recorded, so the six rows give six bases and five marks.
        if (a.mark != 0x315)
            marks.append(QJsonObject{{QStringLiteral("codePoint"), a.mark},
                                     {QStringLiteral("at"), anchorJson(font, *components[1], "top", true)}});
    }
    const TVariationMetrics &metrics = font.FontMasters().DefaultMaster()->Metrics();
    const QJsonObject measured{{QStringLiteral("xHeight"), metrics.xHeight()},
                               {QStringLiteral("capHeight"), metrics.CapHeight()},
                               {QStringLiteral("unitsPerEm"), font.UnitsPerEm()},
                               {QStringLiteral("bases"), bases},
                               {QStringLiteral("marks"), marks}};
    // The directory is deleted with this object, so it has to live until the oracle has read the
    // file.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("measured.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(measured).toJson());
    // Closing flushes the data to disk before another process opens the file.
    file.close();
    // The oracle gets the font's path along with the measurements and prints OK on agreement; on a
    // mismatch the measured JSON is added to the failure message.
    EXPECT_EQ(test::runOracle(QStringLiteral("anchor_check.py"), {path, file.fileName()}).trimmed().toStdString(),
              "OK")
        << QJsonDocument(measured).toJson().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fonts, GlyphComposerManagerFontTest,
                         ::testing::Values("truetype/dejavu/DejaVuSans.ttf",
                                           "truetype/liberation2/LiberationSerif-Regular.ttf"));

} // namespace
} // namespace vt
