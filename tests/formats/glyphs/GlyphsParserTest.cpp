// Glyphs sources written for each case and read into a font: metric
// defaults and font-level parameters, masters and instances, glyph records
// and special layers, layer content, feature code and kerning, the errors
// with their texts and the run's status.
#include "formats/glyphs/GlyphsCompiler.h"
#include "formats/glyphs/GlyphsParser.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "layout/AnchorClasses.h"
#include "layout/Anchors.h"
#include "layout/FeatureVariations.h"
#include "layout/GPOSPair.h"
#include "layout/GSUBSingle.h"
#include "layout/GlyphAnchors.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/CompositeMember.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationAxes.h"
#include "model/variations/VariationMetrics.h"
#include "model/vocabulary/FontDataTypes.chartables.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "support/TestPaths.h"

#include <QRegularExpression>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

// The parent folder is made first, because a package's glyph files lie in a subfolder that doesn't
// exist yet. An ASSERT needs a void function and ends only this helper, so the calling test runs
// on after a failure.
void writeFile(const QString &aPath, const QString &aText)
{
    QDir().mkpath(QFileInfo(aPath).path());
    QFile file(aPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aText.toUtf8());
}

// A version-3 source with one master "m1" and the given extra text inside
// the document; aGlyphs is the "glyphs" array's content.
QString source3(const QString &aExtra, const QString &aGlyphs = QString())
{
    // Each head key starts on a line of its own, and RequiredKeys relies on this to cut out one
    // key by pattern. aExtra has to supply the fontMaster entry, since the head has none.
    return QStringLiteral("{\n.formatVersion = 3;\nfamilyName = Test;\nunitsPerEm = 1000;\nversionMajor = 1;\n"
                          "versionMinor = 0;\n") +
           aExtra + QStringLiteral("\nglyphs = (\n") + aGlyphs + QStringLiteral("\n);\n}\n");
}

// The id m1 is what the layers of the test glyphs refer to. The text is also removed as a whole in
// RequiredKeys, so it must appear unchanged in the source.
const QString kOneMaster = QStringLiteral("fontMaster = ({id = m1; name = Regular;});");

// A glyph of version 3 with the given layers' content.
QString glyph3(const QString &aName, const QString &aLayers, const QString &aRecord = QString())
{
    // The three texts go in with one arg call, so a percent sign followed by a digit inside a
    // layer text isn't taken for a placeholder. aRecord holds keys of the glyph itself, such as
    // kernRight, and each one needs its semicolon.
    return QStringLiteral("{glyphname = \"%1\"; %2 layers = (%3);},").arg(aName, aRecord, aLayers);
}

// One import into a fresh font, with everything the run reported kept for the test to look at. A
// test makes one object per source, because the fields and the font are not reset between runs.
struct TImport {
    TTrueTypeFontManager manager;
    // The reference is bound to the manager's font, so manager has to be declared before it.
    // Glyphs, layers and masters handed out below stay usable only as long as this object lives.
    TFontContainer &font = manager.FontContainer();
    QTemporaryDir dir;
    QString error;
    QStringList featureMessages;
    QStringList warnings;
    QList<int> progress;
    TCompileStatus status = csInit;
    // When set before Read, the progress callback calls Abort as soon as the step "Parsing" is
    // announced.
    bool abortAtParsing = false;

    // Reads aText as a .glyphs file; the error text when it fails.
    bool Read(const QString &aText)
    {
        const QString path = dir.filePath(QStringLiteral("font.glyphs"));
        writeFile(path, aText);
        return Run([&](TGlyphsCompiler &aCompiler) { aCompiler.CompileFont(path); });
    }
    // A package of fontinfo.plist, order.plist and glyph files (name -> text).
    bool ReadPackage(const QString &aFontInfo, const QString &aOrder, const QMap<QString, QString> &aGlyphs)
    {
        const QString folder = dir.filePath(QStringLiteral("font.glyphspackage"));
        writeFile(folder + QStringLiteral("/fontinfo.plist"), aFontInfo);
        writeFile(folder + QStringLiteral("/order.plist"), aOrder);
        // The map's keys are file names, not glyph names. With an empty map the glyphs folder is
        // not created at all, which the missing-file case in PackagesReadTheGlyphFilesInOrder
        // uses.
        for (auto it = aGlyphs.begin(); it != aGlyphs.end(); ++it)
            writeFile(folder + QStringLiteral("/glyphs/") + it.key(), it.value());
        return Run([&](TGlyphsCompiler &aCompiler) { aCompiler.CompileFontPackage(folder); });
    }
    // Common path of both read methods: it sets up the callbacks, makes the given call and gathers
    // the results. Success means that no error text was caught, so a cancelled run counts as
    // success here and differs only in status.
    bool Run(const std::function<void(TGlyphsCompiler &)> &aCompile)
    {
        TGlyphsCompiler compiler(font);
        // The callback runs inside the compile call and reaches the compiler by reference, which
        // holds because both live until the end of this method.
        compiler.SetOnUpdateProgress([&](const QString &aText, int aPercentage) {
            progress.append(aPercentage);
            if (abortAtParsing && aText == QLatin1String("Parsing"))
                compiler.Abort();
        });
        // Information messages are dropped. That lets a test take an empty featureMessages as
        // proof that the feature code gave neither errors nor warnings.
        compiler.SetOnFeatureMessage([this](TCompilerMessageLevel aLevel, const QString &aText, int, int) {
            if (aLevel == cmlError || aLevel == cmlWarning)
                featureMessages.append(aText);
        });
        try {
            aCompile(compiler);
        } catch (const Exception &e) {
            error = e.Message();
        }
        // Status and warnings are fetched after the catch, so they are filled for failed runs too.
        // RequiredKeys depends on that for csFailed.
        status = compiler.CompileStatus();
        warnings = compiler.Warnings();
        return error.isEmpty();
    }
    // The pointer starts as nullptr, and tests compare the result with nullptr to show that a
    // glyph was not made, as with a.clr2.
    TGlyphContainer *Glyph(const QString &aName) const
    {
        TGlyphContainer *glyph = nullptr;
        font.GlyphByName(aName, glyph);
        return glyph;
    }
    TFontMaster *Master(int aIndex) const { return font.FontMasters().Items(aIndex); }
    // The glyph must exist, because the result of Glyph() is used at once. Tests that aren't sure
    // of it compare Glyph() with nullptr first.
    TGlyphLayerMaster *Layer(const QString &aGlyph, int aMaster) const
    {
        return Glyph(aGlyph)->Layers().FindByMaster(Master(aMaster));
    }
    // Returns a reference into the layer's outline, not a copy, and needs a layer for that master.
    // The default index 0 fits the sources with one master.
    const TOutlineElements &Elements(const QString &aGlyph, int aMaster = 0) const
    {
        return Layer(aGlyph, aMaster)->Outline()->Elements();
    }
};

// A plain vector can be compared with a braced list of numbers in one expectation, and GoogleTest
// prints its values when they differ.
std::vector<float> coords(const TVarCoordinates &aCoordinates)
{
    return std::vector<float>(aCoordinates.begin(), aCoordinates.end());
}

// The source states no metrics, so the values are shares of the em rounded to whole units. At 2048
// the cap height is 0.7 * 2048 = 1433.6, thus 1434, while the subscript height is 0.65 * 2048 =
// 1331.2, thus 1331. At 1000 the shares come out whole, which is why the second size is needed to
// test the rounding.
TEST(GlyphsParser, MetricDefaultsFollowTheEmSize)
{
    for (const int upm : {1000, 2048}) {
        TImport import;
        QString text = source3(kOneMaster);
        // source3 writes the em size as 1000, so it is exchanged in the finished text. For the
        // first size this changes nothing.
        text.replace(QStringLiteral("unitsPerEm = 1000;"), QStringLiteral("unitsPerEm = %1;").arg(upm));
        ASSERT_TRUE(import.Read(text)) << import.error.toStdString();
        const TVariationMetrics &m = import.Master(0)->Metrics();
        EXPECT_EQ(import.font.UnitsPerEm(), upm);
        EXPECT_EQ(m.CapHeight(), upm == 1000 ? 700 : 1434);
        EXPECT_EQ(m.xHeight(), upm == 1000 ? 500 : 1024);
        EXPECT_EQ(m.SubscriptXSize(), upm == 1000 ? 700 : 1434);
        EXPECT_EQ(m.SubscriptYSize(), upm == 1000 ? 650 : 1331);
        EXPECT_EQ(m.SubscriptYOffset(), upm == 1000 ? 150 : 307);
        EXPECT_EQ(m.SuperscriptYOffset(), upm == 1000 ? 450 : 922);
        EXPECT_EQ(m.StrikeoutSize(), upm == 1000 ? 50 : 102);
        EXPECT_EQ(m.StrikeoutPosition(), upm == 1000 ? 250 : 512);
        EXPECT_EQ(m.UnderlineThickness(), upm == 1000 ? 25 : 51);
        EXPECT_EQ(m.UnderlinePosition(), upm == 1000 ? -50 : -102);
    }
}

TEST(GlyphsParser, FontParametersVersionAndDate)
{
    // Sources write the descent with either sign. Both 200 and -200 have to arrive as -200, and
    // the remaining values must not depend on it.
    for (const char *descent : {"200", "-200"}) {
        TImport import;
        ASSERT_TRUE(import.Read(source3(
            kOneMaster + QStringLiteral("customParameters = ({name = winDescent; value = %1;},"
                                        "{name = unicodeRanges; value = (0, 1, 31, 32, 127, 128);},"
                                        "{name = codePageRanges; value = (\"bit 63\", 1252);},"
                                        "{name = trademark; value = TM; disabled = 1;},"
                                        "{name = trademark; value = Other;});"
                                        "date = \"2020-02-14 13:24:41 +0000\";")
                             .arg(QLatin1String(descent)))))
            << import.error.toStdString();
        const TGlobalMetrics &g = import.font.fGlobalMetrics;
        EXPECT_EQ(import.Master(0)->Metrics().WinDescent(), -200);
        // The list names bit numbers counted across four words of 32 bits. Bits 0, 1 and 31 give 1
        // + 2 + 0x80000000 in the first word, 32 is the lowest bit of the second, and 127 the
        // highest of the fourth. 128 lies past the end and must set nothing.
        EXPECT_EQ(g.UnicodeRange1(), 0x80000003u);
        EXPECT_EQ(g.UnicodeRange2(), 1u);
        EXPECT_EQ(g.UnicodeRange3(), 0u);
        EXPECT_EQ(g.UnicodeRange4(), 0x80000000u);
        // An entry of the form "bit 63" names the bit itself, here the highest of the second word
        // (63 - 32 = 31). A plain number such as 1252 is a code page and is first turned into its
        // bit.
        EXPECT_EQ(g.CodePageRange2(), 0x80000000u);
        EXPECT_EQ(g.CodePageRange1(), 1u << CodePageToRangeBit(1252));
        EXPECT_FALSE(g.NameTrademark().ContainsDefault());
        // The creation time counts seconds from the start of 1904, as the OpenType head table
        // does: the Unix time 1581686681 plus 2082844800 is 3664531481.
        EXPECT_EQ(g.Created(), 3664531481);
    }
    TImport import;
    QString text = source3(kOneMaster);
    // A minor version ending in zero shows whether the digits survive: 10 has to be read back as
    // 10 and must not shrink to 1.
    text.replace(QStringLiteral("versionMajor = 1;\nversionMinor = 0;"), QStringLiteral("versionMajor = 2;\nversionMinor = 10;"));
    ASSERT_TRUE(import.Read(text)) << import.error.toStdString();
    EXPECT_EQ(import.font.fGlobalMetrics.FontRevision().Major, 2);
    EXPECT_EQ(FixedRecMinorDecimals(import.font.fGlobalMetrics.FontRevision()), 10);
}

// One key at a time is taken from a source that is otherwise complete, so the error can name no
// other key. The status has to be csFailed, unlike the tokenizer error in
// CancelEndsTheRunCancelled, which leaves it at csInit.
TEST(GlyphsParser, RequiredKeys)
{
    for (const char *key : {"unitsPerEm", "familyName", "versionMajor", "versionMinor", "fontMaster", "glyphs"}) {
        TImport import;
        QString text = source3(kOneMaster);
        // The pattern takes the newline before the key and stays within that line, so the
        // neighbouring keys keep their own line starts.
        const QRegularExpression line(QStringLiteral("\n%1 = [^\n]*;").arg(QLatin1String(key)));
        text.replace(line, QString());
        if (QLatin1String(key) == QLatin1String("fontMaster"))
            text.remove(kOneMaster);
        // The glyphs array runs over several lines, where the pattern can't reach its semicolon,
        // so it is removed as a literal text. That text has to match what source3 writes for an
        // empty array.
        if (QLatin1String(key) == QLatin1String("glyphs"))
            text.remove(QStringLiteral("\nglyphs = (\n\n);"));
        EXPECT_FALSE(import.Read(text)) << key;
        EXPECT_EQ(import.error, QStringLiteral("Key %1 not found.").arg(QLatin1String(key)));
        EXPECT_EQ(import.status, csFailed) << key;
    }
}

TEST(GlyphsParser, MasterAndInstanceCoordinates)
{
    // This source has no .formatVersion key and uses the version 2 names, such as weightValue and
    // interpolationWeight. The axes come from the font's Axes parameter.
    TImport v2;
    ASSERT_TRUE(v2.Read(QStringLiteral(
        "{customParameters = ({name = Axes; value = ({Name = Weight; Tag = wght;},{Name = Width; Tag = wdth;});});"
        "familyName = T; unitsPerEm = 1000; versionMajor = 1; versionMinor = 0;"
        "fontMaster = ({id = a;},{id = b; weightValue = 700; widthValue = 75; weight = Bold; width = Condensed;});"
        "instances = ({name = One; interpolationWeight = 300; weightClass = Bold;},"
        "{name = Two; type = variable;},{name = Three; weightClass = SemiBold; exports = 0;});"
        "glyphs = ();}")))
        << v2.error.toStdString();
    // Master a gives no values, and both weight and width then stand at 100.
    EXPECT_EQ(coords(v2.Master(0)->Coordinates()), (std::vector<float>{100, 100}));
    EXPECT_EQ(coords(v2.Master(1)->Coordinates()), (std::vector<float>{700, 75}));
    // Master b has no name of its own, so its weight and width texts are joined to make one.
    EXPECT_EQ(v2.Master(1)->Name(), QStringLiteral("Bold Condensed"));
    // Three instances are listed, but the one with type = variable is left out. Index 1 is
    // therefore the instance Three.
    ASSERT_EQ(v2.font.VarInstances().Count(), 2);
    EXPECT_EQ(coords(v2.font.VarInstances().Items(0)->Coordinates()), (std::vector<float>{300, 100}));
    // The weight class comes from the word Bold and not from the position on the axis: the
    // instance lies at 300 and still has class 700.
    EXPECT_EQ(v2.font.VarInstances().Items(0)->WeightClass(), 700);
    EXPECT_EQ(v2.font.VarInstances().Items(1)->WeightClass(), 600);
    // An instance with exports = 0 stays in the list and is only marked as not included.
    EXPECT_FALSE(v2.font.VarInstances().Items(1)->Include());

    // Version 3 lists the values in axis order. Too few of them and none at all are treated
    // differently: b has two values for three axes and gets zeros throughout, while c has no list
    // and gets the defaults 100, 100 and, for slant, 0.
    TImport v3;
    ASSERT_TRUE(v3.Read(source3(
        QStringLiteral("axes = ({name = Weight; tag = wght;},{name = Width; tag = wdth;},{name = Slant; tag = slnt;});"
                       "fontMaster = ({id = a; axesValues = (400, 100, 0);},{id = b; axesValues = (1, 2);},{id = c;});"
                       "instances = ({name = X; axesValues = (500, 90, -5);});"))))
        << v3.error.toStdString();
    EXPECT_EQ(coords(v3.Master(0)->Coordinates()), (std::vector<float>{400, 100, 0}));
    EXPECT_EQ(coords(v3.Master(1)->Coordinates()), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(coords(v3.Master(2)->Coordinates()), (std::vector<float>{100, 100, 0}));
    EXPECT_EQ(coords(v3.font.VarInstances().Items(0)->Coordinates()), (std::vector<float>{500, 90, -5}));
}

TEST(GlyphsParser, ColorPaletteLayersBecomeColorGlyphs)
{
    // The palette below has two colours, so entries 0 and 1 are valid and the 9 of layer c2 is
    // not. The indices descend from c1 to c3, which shows that the layers keep the source's order
    // and are not sorted by colour.
    const QString layers = QStringLiteral("{layerId = m1; width = 500;},"
                                          "{layerId = c1; associatedMasterId = m1; attr = {colorPalette = 1;};},"
                                          "{layerId = c2; associatedMasterId = m1; attr = {colorPalette = 9;};},"
                                          "{layerId = c3; associatedMasterId = m1; attr = {colorPalette = 0;};}");
    TImport import;
    ASSERT_TRUE(import.Read(source3(
        kOneMaster + QStringLiteral("customParameters = ({name = \"Color Palettes\"; value = ((( 255,0,0,255),(0,0,255,255)));});"),
        glyph3(QStringLiteral("a"), layers) + glyph3(QStringLiteral("b"), layers))))
        << import.error.toStdString();
    // The numbers in the names count only the layers that were accepted: c1 becomes a.clr0, c2 is
    // dropped and c3 becomes a.clr1. Without the gap closed, the last would be a.clr2.
    ASSERT_NE(import.Glyph(QStringLiteral("a.clr0")), nullptr);
    ASSERT_NE(import.Glyph(QStringLiteral("a.clr1")), nullptr);
    EXPECT_EQ(import.Glyph(QStringLiteral("a.clr2")), nullptr);
    // Glyph b uses the same layer ids as a, and its colour glyphs still have to be made under its
    // own name.
    EXPECT_NE(import.Glyph(QStringLiteral("b.clr0")), nullptr);
    const TColorGlyphs &colors = import.Glyph(QStringLiteral("a"))->ColorGlyphs();
    ASSERT_EQ(colors.Count(), 2);
    EXPECT_EQ(colors.Items(0).fGlyph->Name(), QStringLiteral("a.clr0"));
    // The colour glyph keeps the palette index from its layer, which is independent of the number
    // in its name: a.clr0 uses entry 1 and a.clr1 entry 0.
    EXPECT_EQ(colors.Items(0).fPaletteEntryIndex, 1);
    EXPECT_EQ(colors.Items(1).fPaletteEntryIndex, 0);
}

// The two masters set the axis range from 100 to 900, the ends that open axis rules and the brace
// layers are compared with. Both layer ids m1 and m2 are needed for a glyph drawn in both masters.
const QString kWeightAxis = QStringLiteral("axes = ({name = Weight; tag = wght;});"
                                           "fontMaster = ({id = m1; axesValues = (100);},{id = m2; axesValues = (900);});");

// Draws a closed triangle through (0,0), (n,0) and (n,n). The X of its second node equals aSize,
// so the tests give each layer another size and read that node to learn which layer an outline
// came from.
QString box(int aSize)
{
    return QStringLiteral("shapes = ({closed = 1; nodes = ((0,0,l),(%1,0,l),(%1,%1,l));});").arg(aSize);
}

TEST(GlyphsParser, BracketLayersShareOneGlyphAndAddSubstitutions)
{
    // x1 and x2 are one rule drawn for both masters. x3 is a second rule, drawn for m1 alone.
    const QString layers = QStringLiteral("{layerId = m1; %1},{layerId = m2; %1},"
                                          "{layerId = x1; associatedMasterId = m1; attr = {axisRules = ({min = 600;});}; %2},"
                                          "{layerId = x2; associatedMasterId = m2; attr = {axisRules = ({min = 600;});}; %2},"
                                          "{layerId = x3; associatedMasterId = m1; attr = {axisRules = ({max = 300;});}; %3}")
                               .arg(box(10), box(20), box(30));
    TImport import;
    ASSERT_TRUE(import.Read(source3(kWeightAxis, glyph3(QStringLiteral("a"), layers)))) << import.error.toStdString();
    // The count of 2 means a and its bracket glyph: the three layers with two different rules must
    // not make a glyph for each rule.
    ASSERT_EQ(import.font.Count(), 2);
    TGlyphContainer *bracket = import.Glyph(QStringLiteral("a.BRACKET"));
    ASSERT_NE(bracket, nullptr);
    // The two rules' outlines both live in the one bracket glyph's layer of the master.
    const TOutlineElements &bracketElements = bracket->Layers().FindByMaster(import.Master(0))->Outline()->Elements();
    // Master m1 receives the outlines of x1 and x3 in source order, recognised by their sizes 20
    // and 30. x2 belongs to the layer of m2 and must not be counted here.
    ASSERT_EQ(bracketElements.Count(), 2);
    EXPECT_EQ(bracketElements[0]->AsPath()->Contour().Items(1)->Coordinate.X, 20);
    EXPECT_EQ(bracketElements[1]->AsPath()->Contour().Items(1)->Coordinate.X, 30);
    TOpenTypeFeatureSet &set = import.font.GetFeatureSet();
    // From 600 upwards and up to 300 don't overlap, so they need at least two separate variations.
    ASSERT_GE(set.Variations().Count(), 2);
    int substitutions = 0;
    // Each variation replaces one feature by another whose first lookup maps glyph 0, the glyph a.
    // The subtable is cast without a check, which needs that lookup to be a single substitution.
    for (int v = 0; v < set.Variations().Count(); ++v) {
        TOpenTypeFeatureVariation *variation = set.Variations().Items(v);
        ASSERT_EQ(variation->Substitutions().Count(), 1);
        const TOpenTypeFeature *to = variation->Substitutions().Items(0)->FeatureTo();
        const auto *sub = static_cast<const TGSUBSingleLookupSub *>(to->Lookups().Items(0)->SubTables().Items(0));
        EXPECT_TRUE(sub->IncludesGlyph(0));
        substitutions += sub->Items().Count();
    }
    // Together the variations hold as many pairs as there are variations. As each subtable
    // includes glyph a, that leaves room for no second glyph in any of them.
    EXPECT_EQ(substitutions, set.Variations().Count());
    // The feature that the variations replace has to be in the font too, under the short name of
    // its tag followed by 1.
    EXPECT_NE(set.Features().FindByName(FeatureTagToShortName(TagSignature('r', 'v', 'r', 'n')) + u'1'), nullptr);
}

// Version 2 names a bracket layer by its rule on the first axis ("[300]",
// "Something [300]", "]600]"): the layers go to the glyph's bracket glyph
// and the rules become feature variations, as the axis rules of version 3.
TEST(GlyphsParser, Version2BracketLayerNamesAreRulesOnTheFirstAxis)
{
    // The fixture is changed in memory and imported from a temporary copy. The replacement below
    // only works as long as the fixture contains that layer name letter for letter.
    QFile file(test::sourcePath(QStringLiteral("tests/formats/glyphs/data/BracketTestFont.glyphs")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    // One rule turned round, so that both directions are read.
    text.replace(QStringLiteral("name = \"Other [600]\";"), QStringLiteral("name = \"Other ]600]\";"));
    TImport import;
    ASSERT_TRUE(import.Read(text)) << import.error.toStdString();
    ASSERT_NE(import.Glyph(QStringLiteral("a.BRACKET")), nullptr);
    ASSERT_NE(import.Glyph(QStringLiteral("x.BRACKET")), nullptr);
    EXPECT_FALSE(import.Layer(QStringLiteral("x.BRACKET"), 0)->Outline()->Elements().Count() == 0);
    // The font has one axis, so each variation can carry just one condition, and that condition
    // must point to this very axis object.
    const TVariationAxis *weight = import.font.VariationAxes().Items(0);
    // The overlapping rules are split where either ends: the ends are 300
    // and 600 (design units) and the axis's own.
    QList<double> ends;
    TOpenTypeFeatureSet &set = import.font.GetFeatureSet();
    for (int v = 0; v < set.Variations().Count(); ++v) {
        const TVarConditions &conditions = set.Variations().Items(v)->Conditions();
        ASSERT_EQ(conditions.Count(), 1);
        EXPECT_EQ(conditions.Items(0)->Axis(), weight);
        ends << conditions.Items(0)->MinValue() << conditions.Items(0)->MaxValue();
    }
    // The names give design units, while the conditions hold user units. The expected ends
    // therefore pass through the axis's own mapping before they are compared.
    EXPECT_TRUE(ends.contains(weight->DesignSpaceToUser(300)));
    EXPECT_TRUE(ends.contains(weight->DesignSpaceToUser(600)));
    // Finding 300 and 600 isn't enough: any further end would mean that a rule was split or
    // converted at a wrong place. Only the two rule ends and the two axis ends are allowed.
    for (const double end : ends)
        EXPECT_TRUE(end == weight->DesignSpaceToUser(300) || end == weight->DesignSpaceToUser(600) ||
                    end == weight->minValue || end == weight->maxValue)
            << end;
}

// A rule with one end open reaches to the axis's end there, and the axis
// keeps the masters' range.
TEST(GlyphsParser, AnAxisRuleWithOneEndKeepsTheOtherOpen)
{
    struct TCase {
        QString Rule;
        double Min, Max;
    };
    // The open side takes the axis's end: a minimum of 600 gives 600 to 900, and a maximum of 300
    // gives 100 to 300.
    for (const TCase &c : {TCase{QStringLiteral("{min = 600;}"), 600, 900}, TCase{QStringLiteral("{max = 300;}"), 100, 300}}) {
        // The bracket layer repeats the masters' shape, because only the range of its rule matters
        // here.
        const QString layers = QStringLiteral("{layerId = m1; %1},{layerId = m2; %1},"
                                              "{layerId = x1; associatedMasterId = m1; attr = {axisRules = (%2);}; %1}")
                                   .arg(box(10), c.Rule);
        TImport import;
        ASSERT_TRUE(import.Read(source3(kWeightAxis, glyph3(QStringLiteral("a"), layers)))) << import.error.toStdString();
        TOpenTypeFeatureSet &set = import.font.GetFeatureSet();
        ASSERT_EQ(set.Variations().Count(), 1) << c.Rule.toStdString();
        const TVarCondition *condition = set.Variations().Items(0)->Conditions().Items(0);
        EXPECT_EQ(condition->MinValue(), c.Min) << c.Rule.toStdString();
        EXPECT_EQ(condition->MaxValue(), c.Max) << c.Rule.toStdString();
        const TVariationAxis *axis = import.font.VariationAxes().Items(0);
        // The range must come from the masters alone. If a rule's end were entered on the axis,
        // 600 or 300 could displace 100 or 900.
        EXPECT_EQ(axis->minValue, 100) << c.Rule.toStdString();
        EXPECT_EQ(axis->maxValue, 900) << c.Rule.toStdString();
    }
}

// The feature the rules replace stands in a language system even when the
// source has no feature code: otherwise the rules reach no text and the
// variable font gets no substitution.
TEST(GlyphsParser, BracketRulesStandInTheDefaultScript)
{
    const QString layers = QStringLiteral("{layerId = m1; %1},{layerId = m2; %1},"
                                          "{layerId = x1; associatedMasterId = m1; attr = {axisRules = ({min = 600;});}; %1}")
                               .arg(box(10));
    TImport import;
    ASSERT_TRUE(import.Read(source3(kWeightAxis, glyph3(QStringLiteral("a"), layers)))) << import.error.toStdString();
    TOpenTypeFeatureSet &set = import.font.GetFeatureSet();
    ASSERT_EQ(set.Variations().Count(), 1);
    // FeatureFrom is the feature that text reaches before a variation applies. A substitution
    // without it, or with one that no language lists, would never take effect.
    const TOpenTypeFeature *from = set.Variations().Items(0)->Substitutions().Items(0)->FeatureFrom();
    ASSERT_NE(from, nullptr);
    TOpenTypeFeatureScript *script = set.Scripts().FindByTag(TagSignature('D', 'F', 'L', 'T'));
    ASSERT_NE(script, nullptr);
    ASSERT_NE(script->DefaultLanguage(), nullptr);
    // The cast removes const only because Contains is given a pointer of the list's own type.
    // Nothing is changed through it.
    EXPECT_TRUE(script->DefaultLanguage()->Features().Contains(const_cast<TOpenTypeFeature *>(from)));
}

// A brace layer at new coordinates makes an intermediate master, which the
// brace layers of other glyphs there share. One at a master's own location,
// or a second one of a glyph at the same place, is left out with a warning:
// read into that master's layer, its shapes and width joined the master's
// own (a glyph of two contours and the brace layer's width, a composite of
// four components).
TEST(GlyphsParser, BraceLayersFindOrMakeMasters)
{
    // On an axis with masters at 100 and 900, y0 and y1 lie on masters and are left out. y2 at 500
    // makes the new master, and y4 is a second layer at that place. y3 gives two coordinates for
    // one axis and is passed over without a warning.
    const QString a = QStringLiteral("{layerId = m1; width = 600; %1},{layerId = m2; %1},"
                                     "{layerId = y0; name = \"{75}\"; associatedMasterId = m1; attr = {coordinates = (100);};"
                                     " width = 450; %2},"
                                     "{layerId = y1; associatedMasterId = m1; attr = {coordinates = (900);}; %2},"
                                     "{layerId = y2; associatedMasterId = m1; attr = {coordinates = (500);}; %3},"
                                     "{layerId = y3; associatedMasterId = m1; attr = {coordinates = (1, 2);}; %3},"
                                     "{layerId = y4; associatedMasterId = m2; attr = {coordinates = (500);}; %2}")
                          .arg(box(10), box(20), box(40));
    // y5 lies at 500 as y2 does, so b has to join the master made for a and must not bring in a
    // fourth one.
    const QString b = QStringLiteral("{layerId = m1; %1},{layerId = m2; %1},"
                                     "{layerId = y5; associatedMasterId = m1; attr = {coordinates = (500);}; %2}")
                          .arg(box(10), box(30));
    // The composite case: the brace layer at 100 repeats the two references of m1. Were it read
    // into m1, the glyph would have four components there.
    const QString aacute = QStringLiteral("{layerId = m1; shapes = ({ref = a;},{ref = b;});},"
                                          "{layerId = y6; name = \"{75}\"; associatedMasterId = m1;"
                                          " attr = {coordinates = (100);}; shapes = ({ref = a;},{ref = b;});}");
    TImport import;
    ASSERT_TRUE(import.Read(source3(kWeightAxis, glyph3(QStringLiteral("a"), a) + glyph3(QStringLiteral("b"), b)
                                                     + glyph3(QStringLiteral("aacute"), aacute))))
        << import.error.toStdString();
    // The third master is the intermediate one at 500. It is not primary, which sets it apart from
    // the two that the source declares.
    ASSERT_EQ(import.font.FontMasters().Count(), 3);
    EXPECT_FALSE(import.Master(2)->IsPrimary());
    EXPECT_EQ(coords(import.Master(2)->Coordinates()), std::vector<float>{500});
    // The second node's X is the size passed to box, so the result tells which source layer filled
    // the given master.
    const auto firstX = [&](const QString &aGlyph, int aMaster) {
        return import.Elements(aGlyph, aMaster)[0]->AsPath()->Contour().Items(1)->Coordinate.X;
    };
    // A count of 2 in any master would mean that a left-out layer's contour was added to the one
    // already there.
    for (const int master : {0, 1, 2}) {
        SCOPED_TRACE(master);
        EXPECT_EQ(import.Elements(QStringLiteral("a"), master).Count(), 1);
    }
    // y0 has the width 450, so 600 shows that the master layer's own width was kept.
    EXPECT_EQ(import.Layer(QStringLiteral("a"), 0)->Metrics().AdvanceWidth(), 600);
    EXPECT_EQ(firstX(QStringLiteral("a"), 0), 10);
    EXPECT_EQ(firstX(QStringLiteral("a"), 1), 10);
    // The 40 comes from y2. y4 has size 20 at the same place, so the first layer wins, although
    // the two are associated with different masters.
    EXPECT_EQ(firstX(QStringLiteral("a"), 2), 40);
    EXPECT_EQ(firstX(QStringLiteral("b"), 2), 30);
    EXPECT_EQ(import.Elements(QStringLiteral("aacute"), 0).Count(), 2);
    // The whole list is compared, so the order and the naming count. A layer with a name is listed
    // by it, as {75}, and one without by its id, as y1. y3 must not appear.
    EXPECT_EQ(import.warnings, QStringList{QStringLiteral("Layers at a master's own location were left out, the "
                                                          "master's layer kept: a {75}, a y1, a y4, aacute {75}")});
}

// A flat copy of one anchor, so that a glyph's anchors can be compared as a list in one step. The
// component counts from 0, and the coordinates are those stored in the font, already rounded.
struct TAnchorSeen {
    QString anchorClass;
    bool mark;
    int component;
    int x;
    int y;
    bool operator==(const TAnchorSeen &) const = default;
};

// Gathers the valid anchors of a glyph, or an empty list when the glyph has no anchor sets. The
// glyph itself must exist.
std::vector<TAnchorSeen> anchorsOf(TImport &aImport, const QString &aGlyph)
{
    std::vector<TAnchorSeen> seen;
    TVarAnchorSetList *sets = nullptr;
    if (!aImport.font.GetFeatureSet().Anchors().FindByGlyph(aImport.Glyph(aGlyph)->GetGlyphIndex(), sets))
        return seen;
    for (int s = 0; s < sets->Count(); ++s) {
        const TVarAnchorSet *set = sets->Items(s);
        // Only the first layer's anchors are read, which suffices for the sources with one master
        // that use this helper. The position in the list is the ligature component.
        const TOTGPOSAnchorList &list = set->AnchorsLayers().Items(0)->Anchors();
        for (int c = 0; c < list.Count(); ++c)
            if (IsValidAnchor(list.Items(c)))
                seen.push_back({set->AnchorClass()->IsCursive() ? QStringLiteral("<cursive>") : set->AnchorClass()->Name(),
                                set->Mark(), c, list.Items(c)->XCoord(), list.Items(c)->YCoord()});
    }
    // Sorting makes the comparison independent of the order in which the sets were created. The
    // coordinates are not part of the key, so expected lists have to follow class, mark and
    // component.
    std::sort(seen.begin(), seen.end(), [](const TAnchorSeen &a, const TAnchorSeen &b) {
        return std::tie(a.anchorClass, a.mark, a.component) < std::tie(b.anchorClass, b.mark, b.component);
    });
    return seen;
}

TEST(GlyphsParser, AnchorNamesGiveClassMarkAndComponent)
{
    TImport import;
    ASSERT_TRUE(import.Read(source3(
        kOneMaster, glyph3(QStringLiteral("a"), QStringLiteral(
                                                    "{layerId = m1; anchors = ({name = top; pos = (10,20);},"
                                                    "{name = _top; pos = (1.5,2.5);},{name = top_2; pos = (30,40);},"
                                                    "{name = top_0; pos = (5,5);},{name = top_x; pos = (6,6);},"
                                                    "{name = _;},{name = \"#entry\"; pos = (7,8);},"
                                                    "{name = exit; pos = (9,9);});}")))))
        << import.error.toStdString();
    // A leading underscore makes a mark, and top_2 is class top at component 1. top_0 and top_x
    // have no valid number and stay whole as class names. The lone underscore is a mark of the
    // empty class at 0,0. "#entry" and exit are cursive, told apart by the mark flag. The position
    // (1.5,2.5) becomes 2,2, so a half goes to the even number.
    const std::vector<TAnchorSeen> want{{QStringLiteral(""), true, 0, 0, 0},
                                        {QStringLiteral("<cursive>"), false, 0, 9, 9},
                                        {QStringLiteral("<cursive>"), true, 0, 7, 8},
                                        {QStringLiteral("top"), false, 0, 10, 20},
                                        {QStringLiteral("top"), false, 1, 30, 40},
                                        {QStringLiteral("top"), true, 0, 2, 2},
                                        {QStringLiteral("top_0"), false, 0, 5, 5},
                                        {QStringLiteral("top_x"), false, 0, 6, 6}};
    EXPECT_EQ(anchorsOf(import, QStringLiteral("a")), want);
}

TEST(GlyphsParser, ComponentPlacementsAndCurveKinds)
{
    // The glyph c lists five shapes. The reference to a missing glyph and the path without nodes
    // are dropped, which leaves the three elements counted below.
    TImport import;
    ASSERT_TRUE(import.Read(source3(
        kOneMaster,
        glyph3(QStringLiteral("base"), QStringLiteral("{layerId = m1; shapes = ({nodes = ((0,0,l),(10,0,l),(10,10,qs),(0,10,o));});}")) +
            glyph3(QStringLiteral("c"), QStringLiteral("{layerId = m1; shapes = ({ref = base; angle = 90; pos = (100,0);},"
                                                       "{ref = base; scale = (-1,1);},{ref = missing;},"
                                                       "{closed = 0; nodes = ((0,0,l),(5,5,l));},{nodes = ();});}")))))
        << import.error.toStdString();
    EXPECT_EQ(import.Elements(QStringLiteral("base"))[0]->AsPath()->Contour().BezierCurve(), bcQuadraticTTF);
    const TOutlineElements &elements = import.Elements(QStringLiteral("c"));
    ASSERT_EQ(elements.Count(), 3);
    const TCompositeMember &turned = elements[0]->AsComponent()->Component();
    // The base point (10,0) turned by 90 degrees is (0,10), and moved by (100,0) it is (100,10).
    // The tolerance is there because the cosine of 90 degrees is not exactly zero in floating
    // point.
    EXPECT_NEAR(turned.xScale * 10 + turned.scale10 * 0 + turned.offsetX, 100, 1e-9);
    EXPECT_NEAR(turned.scale01 * 10 + turned.yScale * 0 + turned.offsetY, 10, 1e-9);
    // A turn keeps the contour direction. The scale (-1,1) mirrors the shape and reverses it, and
    // only then must the flag be set.
    EXPECT_FALSE(turned.OppositeDirection);
    EXPECT_TRUE(elements[1]->AsComponent()->Component().OppositeDirection);
    // With a quadratic path first, a path of lines falls back to quadratic.
    const TContour &open = elements[2]->AsPath()->Contour();
    EXPECT_FALSE(open.Closed());
    EXPECT_EQ(open.BezierCurve(), bcQuadraticTTF);
}

TEST(GlyphsParser, VersionTwoLayers)
{
    // Without a .formatVersion key the source is read as version 2: nodes and positions are
    // strings, and paths and components are separate lists.
    TImport import;
    ASSERT_TRUE(import.Read(QStringLiteral(
        "{familyName = T; unitsPerEm = 1000; versionMajor = 1; versionMinor = 0; fontMaster = ({id = m;});"
        "glyphs = ({glyphname = base; unicode = \"0041,0042\"; leftKerningGroup = B; layers = ({layerId = m; width = 600;"
        "paths = ({closed = 1; nodes = (\"0 0 LINE\", \"10 0 OFFCURVE\", \"20 10 QCURVE SMOOTH\");});"
        "anchors = ({name = top; position = \"{100, 700}\";});});},"
        "{glyphname = comp; export = 0; layers = ({layerId = m; components = ({name = base; transform = \"{1, 0, 0.5, 1, 10, 20}\";},"
        "{name = nothing;});});});}")))
        << import.error.toStdString();
    TGlyphContainer *base = import.Glyph(QStringLiteral("base"));
    // The code points in this version are hexadecimal: "0041,0042" gives 0x41 and 0x42. Read as
    // decimal they would be 41 and 42.
    EXPECT_EQ(base->CodePoints(), (QList<qint32>{0x41, 0x42}));
    EXPECT_EQ(import.Layer(QStringLiteral("base"), 0)->Metrics().AdvanceWidth(), 600);
    const TContour &contour = import.Elements(QStringLiteral("base"))[0]->AsPath()->Contour();
    // The QCURVE node leaves this contour cubic, unlike the qs node of the version 3 glyph in
    // ComponentPlacementsAndCurveKinds.
    EXPECT_EQ(contour.BezierCurve(), bcCubicCFF);
    EXPECT_EQ(contour.Count(), 3);
    EXPECT_FALSE(contour.Items(1)->OnCurve);
    // A glyph with export = 0 is still read, with its components, and only marked as not exported.
    EXPECT_TRUE(import.Glyph(QStringLiteral("comp"))->fExportOptions.Contains(eoNone));
    // The component named nothing has no glyph to point to and is dropped, as in version 3.
    ASSERT_EQ(import.Elements(QStringLiteral("comp")).Count(), 1);
    const TCompositeMember &member = import.Elements(QStringLiteral("comp"))[0]->AsComponent()->Component();
    // The transform lists the matrix first and the offset last: the third of its six numbers, 0.5,
    // is scale10, and the sixth, 20, is the vertical offset.
    EXPECT_EQ(member.scale10, 0.5);
    EXPECT_EQ(member.offsetY, 20);
    EXPECT_EQ(anchorsOf(import, QStringLiteral("base")), (std::vector<TAnchorSeen>{{QStringLiteral("top"), false, 0, 100, 700}}));
    // The left group goes to a class with R in its name, because a glyph's left side is met when
    // it stands second, on the right of a pair. Index 0 is the glyph base.
    const TGlyphClass *group = import.font.GetFeatureSet().GlyphClasses().GetClassByName(QStringLiteral("MMK_R_B"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Glyphs(), QList<int>{0});
}

TEST(GlyphsParser, BrokenLayersEndWithAFormatError)
{
    // Most of these texts end with the glyph and layer in which the reader stopped. The mixed
    // curve error comes without them, so the whole text is compared and not just its beginning.
    const struct {
        QString text;
        const char *error;
    } cases[] = {
        {source3(kWeightAxis, glyph3(QStringLiteral("a"), QStringLiteral("{layerId = m1;},{layerId = b; associatedMasterId = m1;"
                                                                      "attr = {axisRules = ({min = 1;},{max = 2;});};}"))),
         "The layer's axis rules name more axes than the font has (glyph a, layer b)"},
        {source3(kOneMaster, glyph3(QStringLiteral("a"), QStringLiteral("{layerId = m1; shapes = ({nodes = ((0,0,l),(1,1));});}"))),
         "A node has fewer than three values (glyph a, layer m1)"},
        {QStringLiteral("{familyName = T; unitsPerEm = 1000; versionMajor = 1; versionMinor = 0; fontMaster = ({id = m;});"
                        "glyphs = ({glyphname = a; layers = ({layerId = m; paths = ({nodes = (\"0 0\");});});});}"),
         "The node \"0 0\" is not x, y and a type (glyph a, layer m)"},
        {QStringLiteral("{familyName = T; unitsPerEm = 1000; versionMajor = 1; versionMinor = 0; fontMaster = ({id = m;});"
                        "glyphs = ({glyphname = a; layers = ({layerId = m; anchors = ({name = top; position = \"{1}\";});});});}"),
         "The anchor \"top\" has no valid position (glyph a, layer m)"},
        {source3(kOneMaster, glyph3(QStringLiteral("a"), QStringLiteral("{layerId = m1; shapes = ({nodes = ((0,0,c),(1,1,q));});}"))),
         "Can not mix cubic with quadratic bezier curves"},
    };
    // A new import for each case keeps the error of the case before from being taken for this
    // one's.
    for (const auto &c : cases) {
        TImport import;
        EXPECT_FALSE(import.Read(c.text));
        EXPECT_EQ(import.error.toStdString(), c.error);
    }
}

TEST(GlyphsParser, KerningByDirectionAndSubtable)
{
    TImport import;
    // kernRight puts a in the class @MMK_L_a, and kernLeft puts b in @MMK_R_b. The LTR table then
    // has a class pair and an exception for the glyph a. The block under unknown belongs to no
    // master and must not fail the import or add pairs.
    ASSERT_TRUE(import.Read(source3(
        kOneMaster + QStringLiteral("kerningLTR = {m1 = {\"@MMK_L_a\" = {\"@MMK_R_b\" = 12;}; a = {\"@MMK_R_b\" = -5.5;};};"
                                    "unknown = {a = {b = 3;};};};"
                                    "kerningRTL = {m1 = {b = {a = -40;};};};"),
        glyph3(QStringLiteral("a"), QStringLiteral("{layerId = m1;}"), QStringLiteral("kernRight = a;")) +
            glyph3(QStringLiteral("b"), QStringLiteral("{layerId = m1;}"), QStringLiteral("kernLeft = b;")))))
        << import.error.toStdString();
    TOpenTypeFeatureSet &set = import.font.GetFeatureSet();
    // The cast gives nullptr both for a lookup that is missing and for one of another type, so the
    // ASSERTs below cover the two cases.
    auto *ltr = dynamic_cast<TGPOSPairLookup *>(set.Lookups().FindByName(QStringLiteral("Kerning1")));
    auto *rtl = dynamic_cast<TGPOSPairLookup *>(set.Lookups().FindByName(QStringLiteral("Kerning2")));
    ASSERT_NE(ltr, nullptr);
    ASSERT_NE(rtl, nullptr);
    ASSERT_EQ(ltr->SubTables().Count(), 2);
    const auto *classes = static_cast<TGPOSPairLookupSub *>(ltr->SubTables().Items(1));
    // The glyph exception has to stand in the first subtable. OpenType stops at the first subtable
    // that matches, so with the class pair in front, a followed by b would get 12 and never the
    // exception.
    const auto *glyphs = static_cast<TGPOSPairLookupSub *>(ltr->SubTables().Items(0));
    EXPECT_EQ(classes->Name(), QStringLiteral("Subtable 2"));
    ASSERT_EQ(classes->Items().Count(), 1);
    EXPECT_EQ(classes->Items().Items(0)->LayersFirst().Items(0)->Value().XAdvance(), 12);
    ASSERT_EQ(glyphs->Items().Count(), 1);
    // Values are stored as whole units, so -5.5 becomes -6.
    EXPECT_EQ(glyphs->Items().Items(0)->LayersFirst().Items(0)->Value().XAdvance(), -6);
    // Flag 1 is the right-to-left bit of an OpenType lookup. The RTL source has only a glyph pair,
    // so there is no second subtable for classes.
    EXPECT_EQ(rtl->Flags(), 1);
    ASSERT_EQ(rtl->SubTables().Count(), 1);
    const TOTGPOSValue &value =
        static_cast<TGPOSPairLookupSub *>(rtl->SubTables().Items(0))->Items().Items(0)->LayersFirst().Items(0)->Value();
    EXPECT_EQ(value.XAdvance(), -40);
    // In right-to-left text the advance alone doesn't move the glyph itself, so the same -40 is
    // also given as placement. The LTR pairs above are checked for their advance only.
    EXPECT_EQ(value.XPlacement(), -40);
    // Without any script, the kerning stays reachable under the default script.
    for (TAbstractFeatureSetLookup *lookup : {static_cast<TAbstractFeatureSetLookup *>(ltr), static_cast<TAbstractFeatureSetLookup *>(rtl)}) {
        // A lookup that no feature lists is never applied, so finding it by name is not enough.
        // Which feature holds it is left open.
        bool inFeature = false;
        for (const auto &feature : set.Features())
            inFeature = inFeature || feature->Lookups().IndexOf(lookup) >= 0;
        EXPECT_TRUE(inFeature) << lookup->Name().toStdString();
    }
}

TEST(GlyphsParser, FeatureCodeIsJoinedCompiledAndMerged)
{
    TImport import;
    // The class names are given once without and once with "@", and the feature code uses both
    // with it. The disabled class and feature have to be skipped, as does the label in the unknown
    // language XXX.
    ASSERT_TRUE(import.Read(source3(
        kOneMaster + QStringLiteral("classes = ({name = Upper; code = \"A\";},{name = \"@Lower\"; code = a;},"
                                    "{name = Off; code = x; disabled = 1;});"
                                    "featurePrefixes = ({name = p; code = \"\";});"
                                    "features = ({tag = ss01; code = \"sub @Lower by @Upper;\";"
                                    "labels = ({language = dflt; value = \"Say \\\"hi\\\" \\\\ ok\";},{language = DEU; value = Klein;},"
                                    "{language = XXX; value = none;});},"
                                    "{tag = liga; code = \"sub a a by nothing;\"; disabled = 1;});"),
        glyph3(QStringLiteral("a"), QStringLiteral("{layerId = m1;}")) + glyph3(QStringLiteral("A"), QStringLiteral("{layerId = m1;}")))))
        << import.error.toStdString();
    TOpenTypeFeatureSet &set = import.font.GetFeatureSet();
    EXPECT_NE(set.Features().FindByTag(TagSignature('s', 's', '0', '1')), nullptr);
    // The feature liga is disabled in the source, so it may not reach the font even though its tag
    // is a known one.
    EXPECT_EQ(set.Features().FindByTag(TagSignature('l', 'i', 'g', 'a')), nullptr);
    EXPECT_NE(set.GlyphClasses().GetClassByName(QStringLiteral("Upper")), nullptr);
    // No message at all shows that the joined text compiled as a whole: a doubled "@" or a bad
    // label would be reported here even if ss01 had been made.
    EXPECT_TRUE(import.featureMessages.isEmpty()) << import.featureMessages.join(u'\n').toStdString();

    // The text the compiler gets: labels escaped, names with one "@".
    TGlyphsTokenList tokens;
    // Here the tokenizer and the parser run directly, without TGlyphsCompiler, so that the joined
    // text can be read from the parser itself. The sink gets no receiver.
    TCompilerOutput<TGlyphsToken> output(nullptr);
    TGlyphsTokenizer().Tokenize(
        source3(kOneMaster + QStringLiteral("classes = ({name = \"@L\"; code = a;});"
                                            "features = ({tag = ss02; code = x; labels = ({language = dflt; value = \"a\\\\b\\\"\";},"
                                            "{language = DEU; value = c;});},{tag = ss03; code = y;});")),
        tokens);
    TGlyphsParser parser(tokens, output);
    TTrueTypeFontManager manager;
    // The feature text is built while the font is parsed, so ParseFont has to succeed before
    // FeatureScript is read.
    ASSERT_TRUE(parser.ParseFont(manager.FontContainer()));
    // Classes come before the features that use them, and line ends are CR LF throughout. The
    // label a\b" is written with \005C for the backslash and \0022 for the quote, which would
    // otherwise end or alter the string. dflt gives a plain name, and DEU the Windows ids 3 1
    // 0x0407. ss03 has no labels and so gets no featureNames block.
    EXPECT_EQ(parser.FeatureScript().toStdString(),
              "@L = [a];\r\n\r\n"
              "feature ss02 {\r\n  featureNames {\r\nname \"a\\005Cb\\0022\";\r\nname 3 1 0x0407 \"c\";\r\n\r\n  };\r\n"
              "\r\nx\r\n} ss02;\r\n\r\n"
              "feature ss03 {\r\ny\r\n} ss03;\r\n\r\n");
}

TEST(GlyphsParser, AFailedFeatureCompileIsHeard)
{
    // Broken feature code doesn't fail the import: the glyphs are kept, the error goes to the
    // feature messages, and the status is csSucceeded. A caller that looks only at the status will
    // not notice the lost feature.
    TImport import;
    ASSERT_TRUE(import.Read(source3(kOneMaster + QStringLiteral("features = ({tag = liga; code = \"sub a by ;\";});"),
                                    glyph3(QStringLiteral("a"), QStringLiteral("{layerId = m1;}")))))
        << import.error.toStdString();
    EXPECT_FALSE(import.featureMessages.isEmpty());
    EXPECT_EQ(import.font.GetFeatureSet().Features().FindByTag(TagSignature('l', 'i', 'g', 'a')), nullptr);
    EXPECT_EQ(import.status, csSucceeded);
}

TEST(GlyphsParser, PrefixesOfCommentsAloneCompileNothingAndSayNothing)
{
    // The first prefix holds two comment lines, the second one indented, and the other prefix is
    // empty. Joined, they contain no statement, and that must not be reported as a message.
    TImport import;
    ASSERT_TRUE(import.Read(source3(kOneMaster + QStringLiteral("featurePrefixes = ({name = a; code = \"# languagesystems\\n  # automatic\";},"
                                                                "{name = b; code = \"\";});"),
                                    glyph3(QStringLiteral("a"), QStringLiteral("{layerId = m1;}")))))
        << import.error.toStdString();
    EXPECT_TRUE(import.featureMessages.isEmpty()) << import.featureMessages.join(u'\n').toStdString();
    EXPECT_EQ(import.status, csSucceeded);
}

TEST(GlyphsParser, PackagesReadTheGlyphFilesInOrder)
{
    TImport import;
    // The order file decides what is read. c.glyph lies in the folder but isn't listed, so only
    // two glyphs arrive. The file for B is B_.glyph, with an underscore after the capital, so that
    // it can stand beside b.glyph on file systems that ignore case.
    ASSERT_TRUE(import.ReadPackage(
        QStringLiteral("{.formatVersion = 3; familyName = P; unitsPerEm = 1000; versionMajor = 1; versionMinor = 0;"
                       "fontMaster = ({id = m1;});}"),
        QStringLiteral("(\n\"B\",\nb,\n)"),
        {{QStringLiteral("B_.glyph"), QStringLiteral("{glyphname = B; unicode = 66; layers = ({layerId = m1; width = 10;});}")},
         {QStringLiteral("b.glyph"), QStringLiteral("{glyphname = b; layers = ({layerId = m1; width = 20;});}")},
         {QStringLiteral("c.glyph"), QStringLiteral("{glyphname = c; layers = ();}")}}))
        << import.error.toStdString();
    ASSERT_EQ(import.font.Count(), 2);
    // B comes first because the order file lists it first, and its code point 66 is decimal, as
    // version 3 writes it.
    EXPECT_EQ(import.font.Items(0)->Name(), QStringLiteral("B"));
    EXPECT_EQ(import.font.Items(0)->CodePoints(), QList<qint32>{66});
    EXPECT_EQ(import.Layer(QStringLiteral("b"), 0)->Metrics().AdvanceWidth(), 20);
    EXPECT_TRUE(import.progress.contains(20));
    EXPECT_TRUE(import.progress.contains(28));
    // Two reports in a row must not carry the same percentage, so a step that doesn't move the
    // number has to stay silent.
    for (qsizetype i = 1; i < import.progress.size(); ++i)
        EXPECT_NE(import.progress[i], import.progress[i - 1]);

    // The order lists a glyph without a file. That is an error and not a glyph to be skipped. Only
    // the start of the text is compared, as the temporary folder differs between runs.
    TImport missing;
    EXPECT_FALSE(missing.ReadPackage(QStringLiteral("{familyName = P; unitsPerEm = 1000; versionMajor = 1; versionMinor = 0;"
                                                    "fontMaster = ();}"),
                                     QStringLiteral("(a)"), {}));
    EXPECT_TRUE(missing.error.startsWith(QStringLiteral("Cannot open file"))) << missing.error.toStdString();
}

TEST(GlyphsParser, CancelEndsTheRunCancelled)
{
    TImport import;
    import.abortAtParsing = true;
    // A cancelled run throws nothing, so Read returns true and only the status tells it from a
    // complete one.
    EXPECT_TRUE(import.Read(source3(kOneMaster)));
    EXPECT_EQ(import.status, csCancelled);

    // The text ends inside a string, right after the start of an escape. The tokenizer fails
    // before the run's status has left csInit, so csFailed can't be relied on to detect this
    // error; the exception has to be caught.
    TImport cut;
    EXPECT_FALSE(cut.Read(QStringLiteral("{a = \"\\U")));
    EXPECT_EQ(cut.error, QStringLiteral("Tokenizer out of data"));
    EXPECT_EQ(cut.status, csInit);
}

} // namespace
} // namespace vt
