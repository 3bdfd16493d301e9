// Designspace documents: reading axes, labels, sources, instances, lib keys
// and rules; writing the document in order with safe master folders.
#include "formats/ufo/DesignSpaceExporter.h"
#include "formats/ufo/DesignSpaceImporter.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "layout/FeatureSetLookup.h"
#include "layout/FeatureVariations.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/StatAxisValues.h"
#include "model/variations/StyleAttributes.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

// Feeds small designspace documents to the importer and checks the font that results, then exports
// fonts and checks the written text, master folders and failure cases. A body string goes through
// TDocument, which writes it to a temporary file and imports it into a font of its own. TRoundTrip
// builds on that: it exports the imported font to a second folder and keeps the written document
// as text. The fixture UFO serves for the masters, so sources built by the source helper differ
// only in name and location. Weight values pass between user and design units through the axis
// map, and many expected numbers follow from it.
const QString kUFO = QStringLiteral("tests/formats/ufo/data/TestFont1 (UFO3).ufo");

// A file that cannot be opened is reported as a failure but does not stop the caller, which then
// goes on with an empty string, so its text checks fail too.
QString readAll(const QString &aPath)
{
    QFile file(aPath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << aPath.toStdString();
    return QString::fromUtf8(file.readAll());
}

// A designspace document in a temporary folder whose sources name the
// fixture UFO by its full path.
struct TDocument {
    // The manager must be declared before font, because font is a reference taken from it and
    // members are initialised in the order of declaration.
    TTrueTypeFontManager manager;
    TFontContainer &font = manager.FontContainer();
    QTemporaryDir folder;

    // The body is set into the root element first, then each "UFO" in the whole document becomes
    // the fixture's full path. A body must therefore not use these three capitals for anything
    // else, such as a style name. Errors from the import are passed on to the caller.
    void Read(const QString &aBody)
    {
        const QString path = folder.filePath(QStringLiteral("test.designspace"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<?xml version=\"1.0\"?>\n<designspace format=\"5.0\">%1</designspace>")
                       .arg(aBody)
                       .replace(QStringLiteral("UFO"), test::sourcePath(kUFO))
                       .toUtf8());
        // The file has to be closed before the import, since the importer opens it by path and
        // could otherwise miss bytes still in the write buffer.
        file.close();
        TDesignSpaceImporter importer(font, path);
        importer.Import();
    }
};

// User weights 100, 400 and 900 sit at design weights 20, 80 and 200. The default location is
// therefore 80 in a source's xvalue, not 400, and the two halves of the axis have different
// slopes.
const QString kWeight = QStringLiteral(
    "<axes><axis tag=\"wght\" name=\"Weight\" minimum=\"100\" default=\"400\" maximum=\"900\">"
    "<map input=\"100\" output=\"20\"/><map input=\"400\" output=\"80\"/><map input=\"900\" output=\"200\"/>"
    "</axis></axes>");

// The weight is in design units: with kWeight, 80 is the default source and 200 the user maximum
// of 900. The name goes into the XML unescaped, so it must hold no markup characters or quotes.
QString source(const QString &aName, double aWeight)
{
    return QStringLiteral("<source filename=\"UFO\" name=\"%1\"><location><dimension name=\"Weight\" xvalue=\"%2\"/>"
                          "</location></source>")
        .arg(aName)
        .arg(aWeight);
}

// The masters are compared as an ordered list, so both a wrong order and a surplus master fail.
// The default master must be the first of the list even where no source stands at the default
// location.
TEST(DesignSpaceImporter, DefaultSourceComesFirstAndEqualNamesAreReadOnce)
{
    // In the duplicate case the second Regular stands at 200 instead of 80 and is still dropped:
    // the name decides, not the location. With sources only at 40 and 200, neither is at the
    // default 80, and the one listed first, Light, takes the default's place.
    const struct {
        const char *name;
        QString sources;
        QStringList masters;
    } cases[] = {
        {"default listed second", source("Black", 200) + source("Regular", 80), {"Regular", "Black"}},
        {"duplicate of the default", source("Regular", 80) + source("Regular", 200), {"Regular"}},
        {"no default source", source("Light", 40) + source("Black", 200), {"Light", "Black"}},
        {"source without location", QStringLiteral("<source filename=\"UFO\" name=\"Plain\"/>") + source("Black", 200),
         {"Plain", "Black"}},
    };
    for (const auto &c : cases) {
        TDocument document;
        document.Read(kWeight + QStringLiteral("<sources>") + c.sources + QStringLiteral("</sources>"));
        QStringList names;
        for (int m = 0; m < document.font.FontMasters().Count(); ++m)
            names.append(document.font.FontMasters()[m]->Name());
        EXPECT_EQ(names, c.masters) << c.name;
        EXPECT_EQ(document.font.FontMasters().DefaultMaster()->Name(), c.masters.first()) << c.name;
        EXPECT_GT(document.font.Count(), 0) << c.name;
        // Every master keeps the source's widths, not only the first.
        TGlyphContainer *a = nullptr;
        // An ASSERT leaves the whole test, so later cases do not run; going on without the glyph
        // would use a null pointer below.
        ASSERT_TRUE(document.font.GlyphByName(QStringLiteral("a"), a));
        for (int m = 0; m < document.font.FontMasters().Count(); ++m) {
            const TGlyphLayerMaster *layer = a->Layers().FindByMaster(document.font.FontMasters()[m]);
            ASSERT_NE(layer, nullptr) << c.name;
            EXPECT_EQ(layer->Metrics().AdvanceWidth(), 388) << c.name << m;
        }
    }
}

// Covers an axis given by a list of values, a hidden axis, and instance locations with odd
// entries. The list "400 700 100" is unsorted, so the range 100 to 700 has to come from its
// smallest and largest value, not from its ends.
TEST(DesignSpaceImporter, AxesLocationsAndInstances)
{
    TDocument document;
    document.Read(QStringLiteral("<axes><axis tag=\"wght\" name=\"Weight\" values=\"400 700 100\" default=\"400\"/>"
                                 "<axis tag=\"wdth\" name=\"Width\" minimum=\"50\" default=\"100\" maximum=\"200\" "
                                 "hidden=\"1\"/></axes><instances>"
                                 "<instance stylename=\"Cond Bold\"><location><dimension name=\"Weight\" "
                                 "uservalue=\"700\" xvalue=\"1\"/><dimension name=\"Width\" xvalue=\"75\"/>"
                                 "<dimension name=\"Nowhere\" xvalue=\"3\"/></location></instance>"
                                 "<instance stylename=\"Lost\"/></instances>"));
    const TVariationAxes &axes = document.font.VariationAxes();
    ASSERT_EQ(axes.Count(), 2);
    EXPECT_TRUE(axes[0]->axisDiscrete);
    EXPECT_EQ(axes[0]->minValue, 100);
    EXPECT_EQ(axes[0]->maxValue, 700);
    EXPECT_TRUE(axes[1]->axisHidden);
    const TVarInstances &instances = document.font.VarInstances();
    // Two instances are listed, but the one without a location is left out. The dimension for the
    // unknown axis "Nowhere" does not cost the first instance its place.
    ASSERT_EQ(instances.Count(), 1);
    EXPECT_EQ(instances[0]->StyleName().DefaultName(), QStringLiteral("Cond Bold"));
    // The dimension carries both uservalue 700 and xvalue 1, and the user value wins. The weight
    // class follows from the same coordinate.
    EXPECT_EQ(instances[0]->Coordinates()[0], 700);
    EXPECT_EQ(instances[0]->WeightClass(), 700);
    // Width has no map, so xvalue 75 is also 75 in user units, which is width class 3 (condensed)
    // in the OS/2 table.
    EXPECT_EQ(instances[0]->WidthClass(), 3);
}

// An axis whose minimum, default and maximum are out of order is refused,
// as fontTools refuses it.
TEST(DesignSpaceImporter, AxesOutOfOrderAreRefused)
{
    // The last column is the number part of the message, in the order minimum, default, maximum as
    // the document gave them, not sorted. The value 50.5 shows that fractions are kept.
    const struct {
        const char *name;
        const char *values;
        const char *numbers;
    } cases[] = {
        {"minimum above maximum", "minimum=\"900\" default=\"400\" maximum=\"100\"", "900, 400, 100"},
        {"default above maximum", "minimum=\"100\" default=\"950\" maximum=\"900\"", "100, 950, 900"},
        {"default below minimum", "minimum=\"100\" default=\"50.5\" maximum=\"900\"", "100, 50.5, 900"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TDocument document;
        try {
            document.Read(QStringLiteral("<axes><axis tag=\"wght\" name=\"Weight\" %1/></axes>").arg(c.values) +
                          QStringLiteral("<sources>") + source("Regular", 400) + QStringLiteral("</sources>"));
            // Reached only when the import did not throw; without it a document that is wrongly
            // accepted would pass unnoticed.
            ADD_FAILURE() << "read";
        } catch (const Exception &error) {
            EXPECT_EQ(error.Message(),
                      QStringLiteral("Invalid values of axis \"Weight\", must be minimum, default, maximum: ") +
                          QString::fromLatin1(c.numbers));
        }
    }
}

// The processing attribute picks the feature that carries the substitutions: rvrn when it is
// absent, rclt for "last". A rule whose glyph is not in the font leaves no variation, yet the
// feature itself is still expected.
TEST(DesignSpaceImporter, RulesBecomeFeatureVariationsInUserUnits)
{
    const struct {
        const char *name;
        QString rules;
        const char *feature;
        int variations;
    } cases[] = {
        {"first", "<rules><rule><conditionset><condition name=\"Weight\" minimum=\"150\"/></conditionset>"
                  "<sub name=\"a\" with=\"b\"/></rule></rules>", "rvrn", 1},
        {"last", "<rules processing=\"last\"><rule><conditionset><condition name=\"Weight\" minimum=\"150\"/>"
                 "</conditionset><sub name=\"a\" with=\"b\"/></rule></rules>", "rclt", 1},
        {"missing glyphs", "<rules><rule><conditionset><condition name=\"Weight\" minimum=\"150\"/></conditionset>"
                           "<sub name=\"nope\" with=\"b\"/></rule></rules>", "rvrn", 0},
    };
    for (const auto &c : cases) {
        TDocument document;
        document.Read(kWeight + QStringLiteral("<sources>") + source("Regular", 80) + QStringLiteral("</sources>") +
                      c.rules);
        TOpenTypeFeatureSet &set = document.font.GetFeatureSet();
        ASSERT_EQ(set.Variations().Count(), c.variations) << c.name;
        EXPECT_NE(set.Features().FindByTag(TagSignature(c.feature[0], c.feature[1], c.feature[2], c.feature[3])),
                  nullptr)
            << c.name;
        // With no variations there is no first element to index below.
        if (c.variations == 0)
            continue;
        // The condition is held in user units: 150 lies 70/120 of the way from 80 to 200, so the
        // minimum is 400 + 0.58333 * 500, about 691.67.
        const TVarCondition *condition = set.Variations()[0]->Conditions()[0];
        // 150 in design units lies between the maps 80 -> 400 and 200 -> 900.
        EXPECT_NEAR(condition->MinValue(), 400 + 70.0 / 120 * 500, 1e-6) << c.name;
        // The condition names no maximum, so the end of the axis in user units is filled in.
        EXPECT_EQ(condition->MaxValue(), 900) << c.name;
    }
}

// The Italic value in the lib adds a second axis next to Weight. Values 0 and 1 give it one named
// value, Roman or Italic; 0.5 is neither, so only Weight remains.
TEST(DesignSpaceImporter, ItalicLocationOnlyForZeroOrOne)
{
    const struct {
        const char *value;
        int axes;
        const char *label;
    } cases[] = {{"0", 2, "Roman"}, {"1", 2, "Italic"}, {"0.5", 1, nullptr}};
    for (const auto &c : cases) {
        TDocument document;
        document.Read(kWeight + QStringLiteral("<lib><dict><key>org.statmake.additionalLocations</key><dict>"
                                               "<key>Italic</key><real>%1</real></dict></dict></lib>")
                                    .arg(QLatin1String(c.value)));
        const TVariationAxes &axes = document.font.VariationAxes();
        ASSERT_EQ(axes.Count(), c.axes) << c.value;
        if (!c.label)
            continue;
        // The added axis is marked as not used: it supplies style attributes but is no dimension
        // of the design space, which is why the exporter later leaves it out of the axes.
        EXPECT_FALSE(axes[1]->axisUsed);
        const TStatAxisValues &values = document.font.StyleAttributes().StatAxisValues;
        ASSERT_EQ(values.Count(), 1);
        EXPECT_EQ(values[0]->ValueNames.DefaultName(), QLatin1String(c.label));
    }
}

TEST(DesignSpaceExporter, MasterFoldersStayInsideAndApart)
{
    // Separators and characters such as the colon and asterisk become underscores, and so does a
    // leading dot: "../up" turns into "_._up", which can no longer climb out of the folder. Bold,
    // bold and BOLD would be one folder on a file system that ignores case, so the later ones get
    // 1 and 2 appended. An empty name becomes a single underscore.
    EXPECT_EQ(DesignSpaceMasterFileNames({"Regular", "../up", "a/b", ".hidden", "Bold", "bold", "BOLD", "x:y*z", ""}),
              (QStringList{"Regular.ufo", "_._up.ufo", "a_b.ufo", "_hidden.ufo", "Bold.ufo", "bold1.ufo", "BOLD2.ufo",
                           "x_y_z.ufo", "_.ufo"}));
}

// Values are rounded to ten decimals and written without trailing zeros or a bare decimal point,
// so 7.0 becomes "7".
TEST(DesignSpaceExporter, NumbersKeepTenDecimals)
{
    EXPECT_EQ(DesignSpaceLib::Number(691.6666666666667), QStringLiteral("691.6666666667"));
    EXPECT_EQ(DesignSpaceLib::Number(7.0), QStringLiteral("7"));
    EXPECT_EQ(DesignSpaceLib::Number(-0.5), QStringLiteral("-0.5"));
}

// The fixture family read, written and read again.
struct TRoundTrip {
    TDocument source;
    QTemporaryDir out;
    // Built from out, which must therefore be declared above it. The folder is deleted with this
    // object, so the exported files can be read only while it lives.
    QString path = out.filePath(QStringLiteral("out.designspace"));
    QString text;

    // Abort is called before the export starts, so the exporter has to remember the request. In
    // that case no document is expected and text stays empty.
    explicit TRoundTrip(const QString &aBody, bool aAbort = false)
    {
        source.Read(aBody);
        TDesignSpaceExporter exporter;
        if (aAbort)
            exporter.Abort();
        exporter.ExportToFile(source.font, path);
        if (!aAbort)
            text = readAll(path);
    }
};

TEST(DesignSpaceExporter, DocumentInOrderAndReadBack)
{
    // Read adds its own root element, so only what lies between the fixture's root tags is passed
    // on. The relative UFO name is turned into the placeholder that Read replaces with the full
    // path.
    TRoundTrip trip(readAll(test::sourcePath(QStringLiteral("tests/formats/ufo/data/TestFamily.designspace")))
                        .section(QStringLiteral("<designspace format=\"5.0\">"), 1)
                        .section(QStringLiteral("</designspace>"), 0, 0)
                        .replace(QStringLiteral("TestFont1 (UFO3).ufo"), QStringLiteral("UFO")));
    const QString &text = trip.text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<designspace format=\"5.0\">\r\n  <axes>")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("</lib>\r\n</designspace>")));
    EXPECT_TRUE(text.contains(QStringLiteral("name=\"Bold &amp; Co\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("<map input=\"400\" output=\"80\"/>")));
    // The font holds this minimum as about 691.67 in user units; writing 150 proves that the
    // exporter goes back through the axis map.
    EXPECT_TRUE(text.contains(QStringLiteral("<rules processing=\"last\">\r\n    <rule>\r\n      <conditionset>\r\n"
                                             "        <condition name=\"Weight\" minimum=\"150\"/>")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<sub name=\"a\" with=\"b\"/>")));
    EXPECT_LT(text.indexOf(QStringLiteral("<sources>")), text.indexOf(QStringLiteral("<instances>")));
    EXPECT_LT(text.indexOf(QStringLiteral("<instances>")), text.indexOf(QStringLiteral("<rules")));
    // The attribute processing="last" already stands for the rclt feature, so the lib key naming a
    // feature would be redundant.
    EXPECT_FALSE(text.contains(QStringLiteral("featureVarsFeatureTag")));
    EXPECT_TRUE(QDir(trip.out.filePath(QStringLiteral("masters/Regular.ufo"))).exists());
    EXPECT_TRUE(QDir(trip.out.filePath(QStringLiteral("masters/Black.ufo"))).exists());

    // A second manager gives the reader an empty font, so the counts below come only from the
    // written files and not from the first import.
    TTrueTypeFontManager manager;
    TDesignSpaceImporter reader(manager.FontContainer(), trip.path);
    reader.Import();
    TFontContainer &read = manager.FontContainer();
    EXPECT_EQ(read.FontMasters().Count(), 2);
    EXPECT_EQ(read.Count(), trip.source.font.Count());
    ASSERT_EQ(read.GetFeatureSet().Variations().Count(), 1);
    const TVarCondition *condition = read.GetFeatureSet().Variations()[0]->Conditions()[0];
    EXPECT_NEAR(condition->MinValue(), 400 + 70.0 / 120 * 500, 1e-6);
}

// Maps whose input equals their output say nothing and are dropped. The two condition sets come
// back as one rule, not one rule for each. The calt feature cannot be expressed by the processing
// attribute, so here the lib key has to be written.
TEST(DesignSpaceExporter, LinearMapsAndWholeRangesWriteNothingExtra)
{
    TRoundTrip trip(QStringLiteral(
        "<axes><axis tag=\"wght\" name=\"Weight\" minimum=\"100\" default=\"400\" maximum=\"900\">"
        "<map input=\"100\" output=\"100\"/><map input=\"400\" output=\"400\"/><map input=\"900\" output=\"900\"/>"
        "</axis></axes><sources>") + source("Regular", 400) + source("Bold", 700) +
                    QStringLiteral("</sources><rules><rule><conditionset><condition name=\"Weight\"/></conditionset>"
                                   "<conditionset><condition name=\"Weight\" minimum=\"600\"/></conditionset>"
                                   "<sub name=\"a\" with=\"b\"/></rule></rules>"
                                   "<lib><dict><key>com.github.fonttools.varLib.featureVarsFeatureTag</key>"
                                   "<string>calt</string></dict></lib>"));
    const QString &text = trip.text;
    EXPECT_FALSE(text.contains(QStringLiteral("<map ")));
    EXPECT_EQ(text.count(QStringLiteral("<rule>")), 1);
    // A whole-range condition names the axis minimum: designspaceLib
    // refuses a condition without either end.
    EXPECT_TRUE(text.contains(QStringLiteral("<condition name=\"Weight\" minimum=\"100\"/>"))) << text.toStdString();
    // The maximum held for this condition is the end of the axis, 900, and is left out.
    EXPECT_TRUE(text.contains(QStringLiteral("<condition name=\"Weight\" minimum=\"600\"/>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<key>com.github.fonttools.varLib.featureVarsFeatureTag</key>\r\n"
                                             "      <string>calt</string>")));
}

TEST(DesignSpaceExporter, ItalicLocationWrittenBack)
{
    // Both values matter: 0 must be written as well, not taken for a missing location.
    for (const int italic : {0, 1}) {
        TRoundTrip trip(kWeight + QStringLiteral("<lib><dict><key>org.statmake.additionalLocations</key><dict>"
                                                 "<key>Italic</key><integer>%1</integer></dict></dict></lib>")
                                      .arg(italic));
        EXPECT_TRUE(trip.text.contains(QStringLiteral("<key>org.statmake.additionalLocations</key>\r\n      <dict>\r\n"
                                                      "        <key>Italic</key>\r\n        <integer>%1</integer>")
                                           .arg(italic)))
            << trip.text.toStdString();
        EXPECT_FALSE(trip.text.contains(QStringLiteral("tag=\"ital\""))) << "the axis is outside the design space";
    }
}

// The input 100 is mapped twice with the same output. The entry 110 to 115 bends the map; without
// it each input would equal its output and no map would be written at all.
TEST(DesignSpaceExporter, EachMapInputIsWrittenOnce)
{
    TRoundTrip trip(QStringLiteral(
        "<axes><axis tag=\"wdth\" name=\"Width\" minimum=\"100\" default=\"100\" maximum=\"125\">"
        "<map input=\"100\" output=\"100\"/><map input=\"100\" output=\"100\"/><map input=\"110\" output=\"115\"/>"
        "<map input=\"125\" output=\"125\"/></axis></axes>"));
    EXPECT_EQ(trip.text.count(QStringLiteral("<map input=\"100\"")), 1) << trip.text.toStdString();
    EXPECT_TRUE(trip.text.contains(QStringLiteral("<map input=\"110\" output=\"115\"/>")));
}

TEST(DesignSpaceExporter, MastersWithoutOwnLayersWriteTheGlyphAsItStandsThere)
{
    TDocument document;
    document.Read(kWeight + QStringLiteral("<sources>") + source("Regular", 80) + QStringLiteral("</sources>"));
    // The master is added after the import, so no glyph has been given a layer for it.
    TFontMaster *black = document.font.FontMasters().AddMaster();
    black->SetName(QStringLiteral("Black"));
    black->SetCoordinates(TVarCoordinates{200});
    QTemporaryDir out;
    TDesignSpaceExporter exporter;
    exporter.ExportToFile(document.font, out.filePath(QStringLiteral("out.designspace")));
    const QString glyph = readAll(out.filePath(QStringLiteral("masters/Black.ufo/glyphs/a.glif")));
    // The only outlines come from Regular, so Black gets the same advance of 388 and the same
    // three points, instead of an empty glyph.
    EXPECT_TRUE(glyph.contains(QStringLiteral("<advance width=\"388\""))) << glyph.toStdString();
    EXPECT_EQ(glyph.count(QStringLiteral("<point ")), 3);
}

TEST(DesignSpaceExporter, AbortWritesNeitherDocumentNorMasters)
{
    TRoundTrip trip(kWeight + QStringLiteral("<sources>") + source("Regular", 80) + QStringLiteral("</sources>"), true);
    EXPECT_FALSE(QFile::exists(trip.path));
    // The folder itself must be missing too, not merely be empty.
    EXPECT_FALSE(QDir(trip.out.filePath(QStringLiteral("masters"))).exists());
}

} // namespace
} // namespace vt
