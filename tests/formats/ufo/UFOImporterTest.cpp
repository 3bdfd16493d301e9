// The UFO reader on small sources written for each case: fontinfo defaults
// and value forms, GLIF curve kinds and component order, anchor names,
// groups and kerning, lib keys, and the errors with their texts.
#include "featurecode/builder/OpenTypeFeatureBuilder.h"
#include "formats/ufo/UFOGlyphs.h"
#include "formats/ufo/UFOImporter.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "layout/AnchorClasses.h"
#include "layout/Anchors.h"
#include "layout/ContextLookup.h"
#include "layout/GPOSPair.h"
#include "layout/GlyphAnchors.h"
#include "layout/GlyphClass.h"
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
#include "model/variations/VariationMetrics.h"
#include "model/vocabulary/UnicodeBlocks.h"
#include "model/vocabulary/UnicodeNames.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

// Scripts and categories of code points tell the anchor features' scripts,
// bases and marks.
class TUnicodeDataEnvironment : public ::testing::Environment {
public:
    // GoogleTest calls this once before the first test. The tables come from the source tree, and
    // the globals point at members of this object, so it has to live as long as the tests run.
    void SetUp() override
    {
        const QString folder = test::sourcePath(QStringLiteral("data/Unicode/"));
        fNames.LoadFromFile(folder + QStringLiteral("UnicodeData.txt"));
        fScripts.LoadFromFile(folder + QStringLiteral("Scripts.txt"));
        GlobalUnicodeNames = &fNames;
        GlobalUnicodeScripts = &fScripts;
    }
    // The globals are cleared after the last test, before GoogleTest deletes the environment, so
    // they never point at destroyed tables.
    void TearDown() override
    {
        GlobalUnicodeNames = nullptr;
        GlobalUnicodeScripts = nullptr;
    }

private:
    TUnicodeNames fNames;
    TUnicodeScripts fScripts;
};

// The registration runs while the program's globals are initialised, which is before the tests
// start. GoogleTest takes ownership of the object, so nothing here deletes it; the constant exists
// to give the call a place at namespace scope.
const ::testing::Environment *const kUnicodeData = ::testing::AddGlobalTestEnvironment(new TUnicodeDataEnvironment);

// The name also serves as the file name and goes into the XML unescaped, so it has to be plain
// text that is valid in both. The format is a string so that a case can ask for a version the
// reader refuses.
struct TGlif {
    QString name;
    QString body; // the children of <glyph>
    QString format = QStringLiteral("2");
};

// The content is inserted as it is, so callers pass finished plist elements and escape special
// characters themselves.
QString plist(const QString &aContent)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">") + aContent +
           QStringLiteral("</plist>");
}

// Missing parent folders are made first, and an existing file is replaced, which the background
// layer test uses to exchange layercontents.plist. ASSERT_TRUE leaves just this function, so the
// calling test goes on after a failure.
void writeFile(const QString &aPath, const QString &aText)
{
    QDir().mkpath(QFileInfo(aPath).path());
    QFile file(aPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aText.toUtf8());
}

// A UFO 3 folder with the glyphs in the default layer and further plists
// (name -> content inside <plist>).
class TUfoFolder {
public:
    // Writes the whole source at once: metainfo, the layer list, one GLIF per glyph, the contents
    // list and then the extra files. The folder lives as long as this object, so the import has to
    // run while it is in scope.
    explicit TUfoFolder(const QList<TGlif> &aGlyphs, const QMap<QString, QString> &aPlists = {}, int aVersion = 3)
    {
        const QString root = Root();
        writeFile(root + QStringLiteral("/metainfo.plist"),
                  plist(QStringLiteral("<dict><key>creator</key><string>test</string><key>formatVersion</key>"
                                       "<integer>%1</integer></dict>")
                            .arg(aVersion)));
        // layercontents.plist came with UFO 3; an older version has its glyphs folder without a
        // list.
        if (aVersion > 2)
            writeFile(root + QStringLiteral("/layercontents.plist"),
                      plist(QStringLiteral("<array><array><string>public.default</string><string>glyphs</string>"
                                           "</array></array>")));
        QString contents;
        for (const TGlif &glyph : aGlyphs) {
            const QString file = glyph.name + QStringLiteral(".glif");
            // The entries follow the order of aGlyphs. Tests depend on it where they name a glyph
            // by index or expect unlisted glyphs in file order.
            contents += QStringLiteral("<key>%1</key><string>%2</string>").arg(glyph.name, file);
            // All three values go into one arg call, which replaces the markers in a single pass.
            // With chained calls a percent marker inside the body would be replaced as well.
            writeFile(root + QStringLiteral("/glyphs/") + file,
                      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><glyph name=\"%1\" format=\"%2\">%3</glyph>")
                          .arg(glyph.name, glyph.format, glyph.body));
        }
        writeFile(root + QStringLiteral("/glyphs/contents.plist"), plist(QStringLiteral("<dict>") + contents +
                                                                          QStringLiteral("</dict>")));
        for (auto it = aPlists.begin(); it != aPlists.end(); ++it) {
            // Feature files are plain text and are written unchanged; the other extra files get
            // the plist frame around their content.
            if (it.key().endsWith(QLatin1String(".fea")))
                writeFile(root + u'/' + it.key(), it.value());
            else
                writeFile(root + u'/' + it.key(), plist(it.value()));
        }
    }
    QString Root() const { return fDir.path() + QStringLiteral("/font.ufo"); }

private:
    QTemporaryDir fDir;
};

// As in the exporter's tests, font refers into manager, so manager has to stay the first member.
struct TImported {
    TTrueTypeFontManager manager;
    TFontContainer &font = manager.FontContainer();
    QStringList warnings;

    // The document's new container: a default master, no glyphs.
    TImported() = default;
    // The importer is local, so its warnings are copied out before it goes. If Import throws, the
    // copy is not reached and the list stays as it was.
    void Import(const TUfoFolder &aFolder)
    {
        TUFOImporter importer(font, aFolder.Root());
        importer.Import(false, false);
        warnings = importer.Warnings();
    }
    // The error text of a failing import.
    QString Failure(const TUfoFolder &aFolder)
    {
        // Only EUFOException is turned into text; another exception type passes on and fails the
        // test. When nothing is thrown, the placeholder below makes the comparison fail with a
        // readable message.
        try {
            Import(aFolder);
        } catch (const EUFOException &error) {
            return error.Message();
        }
        return QStringLiteral("(no error)");
    }
    TFontMaster &Master() const { return *font.FontMasters().DefaultMaster(); }
    // GlyphByName hands the glyph back through its second argument. The name has to be in the
    // font, since the result is returned as a reference.
    TGlyphContainer &Glyph(const QString &aName) const
    {
        TGlyphContainer *glyph = nullptr;
        EXPECT_TRUE(font.GlyphByName(aName, glyph)) << aName.toStdString();
        return *glyph;
    }
    // Follows the glyph to the outline in its default master's layer, where the importer is
    // expected to put contours and components.
    TOutlineElements &Elements(const QString &aName) const
    {
        return Glyph(aName).Layers().DefaultMaster()->Outline()->Elements();
    }
};

// Three line points, (0,0), (100,0) and (100,100), so the shape is a triangle. No point is of type
// move, which makes the contour closed. It is 100 units wide and has no curve kind of its own.
const QString kSquare = QStringLiteral("<outline><contour><point x=\"0\" y=\"0\" type=\"line\"/>"
                                       "<point x=\"100\" y=\"0\" type=\"line\"/><point x=\"100\" y=\"100\" "
                                       "type=\"line\"/></contour></outline>");
// Two off-curve points before a "curve" point make a cubic segment. The first point is a "curve"
// as well, but has no off-curve points before it, so the contour closes with a straight line.
const QString kCubic = QStringLiteral("<outline><contour><point x=\"0\" y=\"0\" type=\"curve\"/>"
                                      "<point x=\"10\" y=\"50\"/><point x=\"90\" y=\"50\"/>"
                                      "<point x=\"100\" y=\"0\" type=\"curve\"/></contour></outline>");
// One off-curve point before a "qcurve" point makes a quadratic segment; the contour closes with a
// line.
const QString kQuadratic = QStringLiteral("<outline><contour><point x=\"0\" y=\"0\" type=\"line\"/>"
                                          "<point x=\"50\" y=\"80\"/><point x=\"100\" y=\"0\" type=\"qcurve\"/>"
                                          "</contour></outline>");

// familyName comes first in each dict, so a case lists just the keys it is about. The ascender
// test also checks that "Test" arrives as the font name.
QString fontinfo(const QString &aEntries)
{
    return QStringLiteral("<dict><key>familyName</key><string>Test</string>") + aEntries + QStringLiteral("</dict>");
}

TEST(UFOImporter, AscenderAndDescenderFillEveryMetricNotGiven)
{
    // Two keys are given and nine values are checked. 800 has to reach the typographic, the
    // Windows and the third ascender, -200 the three descenders, and both line gaps become 0.
    TUfoFolder folder({}, {{QStringLiteral("fontinfo.plist"),
                            fontinfo(QStringLiteral("<key>ascender</key><integer>800</integer>"
                                                    "<key>descender</key><integer>-200</integer>"))}});
    TImported read;
    read.Import(folder);
    const TVariationMetrics &m = read.Master().Metrics();
    EXPECT_EQ(m.TypoAscender(), 800);
    EXPECT_EQ(m.WinAscent(), 800);
    EXPECT_EQ(read.Master().MetricsEx().Ascender(), 800);
    EXPECT_EQ(m.TypoDescender(), -200);
    // Taken from descender, the value keeps its sign. The key openTypeOS2WinDescent is positive in
    // the file and has its sign turned, as the next test shows.
    EXPECT_EQ(m.WinDescent(), -200);
    EXPECT_EQ(read.Master().MetricsEx().Descender(), -200);
    EXPECT_EQ(m.TypoLineGap(), 0);
    EXPECT_EQ(read.Master().MetricsEx().LineGap(), 0);
    EXPECT_EQ(read.font.fGlobalMetrics.FontName().DefaultName(), QStringLiteral("Test"));
}

// One fontinfo with a value for each conversion. The revision is held in 16.16 fixed point: major
// 2 and minor 5 give 2.005, and 2.005 * 65536 = 131399.68 is rounded to 131400.
TEST(UFOImporter, FontInfoValuesTakeTheirForms)
{
    TUfoFolder folder({}, {{QStringLiteral("fontinfo.plist"),
                            fontinfo(QStringLiteral(
                                "<key>openTypeOS2WinDescent</key><integer>250</integer>"
                                "<key>italicAngle</key><real>-12.5</real>"
                                "<key>styleMapStyleName</key><string>Bold</string>"
                                "<key>openTypeOS2VendorID</key><string>AB</string>"
                                "<key>versionMajor</key><integer>2</integer><key>versionMinor</key><integer>5</integer>"
                                "<key>openTypeOS2WeightClass</key><integer>700</integer>"
                                "<key>openTypeOS2CodePageRanges</key><array><integer>0</integer><integer>33</integer></array>"
                                "<key>openTypeNameRecords</key><array>"
                                "<dict><key>nameID</key><integer>3</integer><key>platformID</key><integer>3</integer>"
                                "<key>encodingID</key><integer>1</integer><key>languageID</key><integer>1031</integer>"
                                "<key>string</key><string>Deutsch</string></dict></array>"))}});
    TImported read;
    // Taken before the import for comparison. The source says "Bold" with a capital, while the
    // style map names of UFO are lower case, so the subfamily has to stay what it was.
    const QString subfamilyBefore = read.font.GetDefaultVarInstance().NameFontSubfamily().DefaultName();
    read.Import(folder);
    EXPECT_EQ(read.Master().Metrics().WinDescent(), -250);
    // The slant keeps its fraction.
    EXPECT_DOUBLE_EQ(read.Master().MetricsEx().ItalicAngle(), -12.5);
    EXPECT_EQ(read.font.GetDefaultVarInstance().NameFontSubfamily().DefaultName(), subfamilyBefore);
    // A vendor ID has four bytes, so "AB" is filled up with two spaces.
    EXPECT_EQ(read.font.fGlobalMetrics.VendID().Bytes(), QByteArray("AB  "));
    // versionMinor is the decimal minor: 5 reads as 2.005.
    EXPECT_EQ(read.font.fGlobalMetrics.FontRevision().Raw(), qRound(2.005 * 65536));
    EXPECT_EQ(read.font.GetDefaultVarInstance().WeightClass(), 700);
    // The list holds bit numbers over two words of 32 bits. Bit 0 gives 1 in the first word, and
    // bit 33 is bit 1 of the second, which gives 2.
    EXPECT_EQ(read.font.fGlobalMetrics.CodePageRange1(), 1u);
    EXPECT_EQ(read.font.fGlobalMetrics.CodePageRange2(), 2u);
}

TEST(UFOImporter, MalformedSourcesFailWithTheirTexts)
{
    // Each row is a source with one thing wrong and the exact text of the error it must give; what
    // names the row when the comparison fails.
    struct TCase {
        const char *what;
        QList<TGlif> glyphs;
        QMap<QString, QString> plists;
        QString message;
    };
    const TGlif glyphA{QStringLiteral("A"), kSquare};
    // The panose array has nine entries instead of ten, the width class is 10 where 1 to 9 are
    // allowed, and the odd dict has a key without a value. In the mixed contour one off-curve
    // point stands before the second "curve" point, and two stand before the first, counted round
    // the end of the list. That is a quadratic and a cubic segment in one contour.
    const QList<TCase> cases{
        {"panose of nine", {}, {{QStringLiteral("fontinfo.plist"),
                                 fontinfo(QStringLiteral("<key>openTypeOS2Panose</key><array>") +
                                          QStringLiteral("<integer>1</integer>").repeated(9) +
                                          QStringLiteral("</array>"))}},
         QStringLiteral("Expecting 10 integers")},
        {"width class", {}, {{QStringLiteral("fontinfo.plist"),
                              fontinfo(QStringLiteral("<key>openTypeOS2WidthClass</key><integer>10</integer>"))}},
         QStringLiteral("Integer out of range: 10 [1-9]")},
        {"odd dict", {}, {{QStringLiteral("fontinfo.plist"),
                           QStringLiteral("<dict><key>familyName</key></dict>")}},
         QStringLiteral("Not an even number of nodes in dict")},
        {"glif 3", {TGlif{QStringLiteral("A"), kSquare, QStringLiteral("3")}}, {},
         QStringLiteral("Unsupported Glyph Interchange Format: 3")},
        {"mixed curves", {TGlif{QStringLiteral("A"), QStringLiteral(
             "<outline><contour><point x=\"0\" y=\"0\" type=\"curve\"/><point x=\"10\" y=\"50\"/>"
             "<point x=\"50\" y=\"0\" type=\"curve\"/><point x=\"60\" y=\"50\"/><point x=\"70\" y=\"50\"/>"
             "</contour></outline>")}}, {},
         QStringLiteral("Unsupported mixed curves in contour")},
        {"point type", {TGlif{QStringLiteral("A"), QStringLiteral(
             "<outline><contour><point x=\"0\" y=\"0\" type=\"spline\"/></contour></outline>")}}, {},
         QStringLiteral("Unknown point type: spline")},
    };
    // Folder and font are new for each row, so what a failed import leaves behind cannot reach the
    // next one.
    for (const TCase &c : cases) {
        TUfoFolder folder(c.glyphs, c.plists);
        TImported read;
        EXPECT_EQ(read.Failure(folder), c.message) << c.what;
    }
    // TUfoFolder writes a metainfo.plist in its constructor, so the missing file needs a bare
    // folder and its own try block.
    QTemporaryDir empty;
    TImported read;
    TUFOImporter importer(read.font, empty.path());
    try {
        importer.Import(false, false);
        FAIL() << "no error";
    } catch (const EUFOException &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Required file is missing: metainfo.plist"));
    }
}

TEST(UFOImporter, CurveKindsComeFromTheOffCurveRunsAndTheFirstCurvedGlyph)
{
    // Lines only, then a quadratic glyph: the line glyph takes quadratic too.
    {
        // L stands first and has no off-curve points, so its kind cannot be known until a later
        // glyph is read. Q is the first curved glyph and makes L quadratic; C comes after it and
        // keeps its own cubic kind.
        TUfoFolder folder({{QStringLiteral("L"), kSquare}, {QStringLiteral("Q"), kQuadratic},
                           {QStringLiteral("C"), kCubic}});
        TImported read;
        read.Import(folder);
        EXPECT_EQ(read.Elements(QStringLiteral("L"))[0]->AsPath()->Contour().BezierCurve(), bcQuadraticTTF);
        EXPECT_EQ(read.Elements(QStringLiteral("Q"))[0]->AsPath()->Contour().BezierCurve(), bcQuadraticTTF);
        EXPECT_EQ(read.Elements(QStringLiteral("C"))[0]->AsPath()->Contour().BezierCurve(), bcCubicCFF);
    }
    // The same line glyph with C as the first curved one: now it has to become cubic.
    TUfoFolder folder({{QStringLiteral("L"), kSquare}, {QStringLiteral("C"), kCubic}});
    TImported read;
    read.Import(folder);
    EXPECT_EQ(read.Elements(QStringLiteral("L"))[0]->AsPath()->Contour().BezierCurve(), bcCubicCFF);
    const TContour &cubic = read.Elements(QStringLiteral("C"))[0]->AsPath()->Contour();
    // The four points are on, off, off and on the curve, in the order of the file. The closing
    // line adds no fifth point.
    ASSERT_EQ(cubic.Count(), 4);
    EXPECT_TRUE(cubic.Closed());
    EXPECT_FALSE(cubic[1]->OnCurve);
}

TEST(UFOImporter, ComponentsFindTheirBasesWhateverTheFileOrder)
{
    // Both coordinates end in a half, which tells the rounding rules apart: 10.5 goes to 10 and
    // 11.5 to 12. Rounding halves up would give 11 for the first.
    const QString rounding = QStringLiteral("<advance width=\"300\"/><outline><contour>"
                                            "<point x=\"10.5\" y=\"11.5\" type=\"line\"/><point x=\"20\" y=\"0\" type=\"line\"/>"
                                            "<point x=\"0\" y=\"0\" type=\"line\"/></contour></outline>");
    // A uses B and B uses C, each listed before the glyph it needs, so components must not depend
    // on bases read earlier. X and Y use each other and have no order that would work.
    TUfoFolder folder({{QStringLiteral("A"), QStringLiteral("<outline><component base=\"B\" xOffset=\"5\" yScale=\"-1\"/>"
                                                            "</outline>")},
                       {QStringLiteral("B"), QStringLiteral("<outline><component base=\"C\"/></outline>")},
                       {QStringLiteral("C"), rounding},
                       {QStringLiteral("X"), QStringLiteral("<outline><component base=\"Y\"/></outline>")},
                       {QStringLiteral("Y"), QStringLiteral("<outline><component base=\"X\"/></outline>")}});
    TImported read;
    read.Import(folder);
    const TCompositeMember &a = read.Elements(QStringLiteral("A"))[0]->AsComponent()->Component();
    EXPECT_EQ(a.GlyphName(), QStringLiteral("B"));
    // xOffset and yScale are the two values given; the negative scale mirrors the component
    // vertically and has to keep its sign.
    EXPECT_DOUBLE_EQ(a.offsetX, 5);
    EXPECT_DOUBLE_EQ(a.yScale, -1);
    EXPECT_EQ(read.Elements(QStringLiteral("B"))[0]->AsComponent()->Component().GlyphName(), QStringLiteral("C"));
    const TContour &c = read.Elements(QStringLiteral("C"))[0]->AsPath()->Contour();
    EXPECT_EQ(c[0]->Coordinate.X, 10); // halves to even
    EXPECT_EQ(c[0]->Coordinate.Y, 12);
    EXPECT_EQ(read.Glyph(QStringLiteral("C")).Layers().DefaultMaster()->Metrics().AdvanceWidth(), 300);
    // Glyphs that use each other stay empty, and the user learns which.
    EXPECT_EQ(read.Elements(QStringLiteral("X")).Count(), 0);
    // Y is checked as well as X, so the circle may not be broken by dropping just one of the two
    // components.
    EXPECT_EQ(read.Elements(QStringLiteral("Y")).Count(), 0);
    // One warning covers the whole circle and ends with both names, instead of one warning for
    // each glyph.
    ASSERT_EQ(read.warnings.size(), 1);
    EXPECT_TRUE(read.warnings[0].endsWith(QLatin1String("X, Y"))) << read.warnings[0].toStdString();
}

TEST(UFOImporter, AnchorNamesGiveClassRoleAndLigatureComponent)
{
    struct TCase {
        const char *name;
        const char *anchorClass;
        bool mark;
        int component;
    };
    // An underscore in front marks the mark's side, and an empty rest becomes class "noname". The
    // number after "_ligComponent_" counts from 1 and is stored from 0, so 2 gives component 1.
    // With 0 or a letter there the ending is no component number, and the whole name stays the
    // class.
    const TCase cases[] = {{"", "noname", false, 0},
                           {"_", "noname", true, 0},
                           {"_top", "top", true, 0},
                           {"top_ligComponent_2", "top", false, 1},
                           {"top_ligComponent_0", "top_ligComponent_0", false, 0},
                           {"top_ligComponent_x", "top_ligComponent_x", false, 0},
                           {"bottom", "bottom", false, 0}};
    for (const TCase &c : cases) {
        const TUFOAnchorName parsed = ParseAnchorName(QString::fromLatin1(c.name));
        EXPECT_EQ(parsed.AnchorClass, QString::fromLatin1(c.anchorClass)) << c.name;
        EXPECT_EQ(parsed.Mark, c.mark) << c.name;
        EXPECT_EQ(parsed.Component, c.component) << c.name;
    }
    // The source has both ways to write an anchor: the anchor element, and a contour of one named
    // "move" point. The first gives component 1 of class top, the second component 0. The x of
    // 300.4 is rounded to 300.
    TUfoFolder folder({{QStringLiteral("f_i"), QStringLiteral("<anchor x=\"300.4\" y=\"700\" name=\"top_ligComponent_2\"/>"
                                                              "<outline><contour><point x=\"5\" y=\"6\" type=\"move\" "
                                                              "name=\"top\"/></contour></outline>")}});
    TImported read;
    read.Import(folder);
    TOpenTypeFeatureSet &set = read.font.GetFeatureSet();
    TAnchorClass *top = set.AnchorClasses().FindClass(QStringLiteral("top"));
    ASSERT_NE(top, nullptr);
    // The glyph index is 0 as f_i is the only glyph, and index 1 is the component that the name
    // counts as 2.
    const TOTGPOSAnchor *second = set.Anchors().FindAnchor(0, top, false, 1, nullptr);
    ASSERT_TRUE(IsValidAnchor(second));
    EXPECT_EQ(second->XCoord(), 300);
    const TOTGPOSAnchor *moved = set.Anchors().FindAnchor(0, top, false, 0, nullptr);
    ASSERT_TRUE(IsValidAnchor(moved));
    EXPECT_EQ(moved->YCoord(), 6);
    // The source does not state the glyph's type, so the importer has to work out that f_i is a
    // ligature.
    EXPECT_EQ(read.Glyph(QStringLiteral("f_i")).OTTypeUsed(), gotLigature);
    // The one-point contour was taken as an anchor and may not stay in the outline too.
    EXPECT_EQ(read.Elements(QStringLiteral("f_i")).Count(), 0);
}

// Names come in lookup order, which tests that compare the whole list check along with the names.
QStringList lookupNames(TOpenTypeFeatureSet &aSet)
{
    QStringList names;
    for (const auto &lookup : aSet.Lookups())
        names.append(lookup->Name());
    return names;
}

TEST(UFOImporter, AnchorsMakeMarkAttachmentPerScript)
{
    // The marker stands for the code point, which decides the script. The mark has two anchors:
    // "_top" attaches it to a base, and "top" lets another mark attach to it. That second anchor
    // is what calls for a mark-to-mark lookup.
    const QString topBase = QStringLiteral("<unicode hex=\"%1\"/><anchor x=\"100\" y=\"700\" name=\"top\"/>") + kSquare;
    const QString topMark = QStringLiteral("<unicode hex=\"%1\"/><anchor x=\"0\" y=\"500\" name=\"_top\"/>"
                                           "<anchor x=\"0\" y=\"800\" name=\"top\"/>") + kSquare;
    {
        TUfoFolder folder({{QStringLiteral("A"), topBase.arg(QStringLiteral("0041"))},
                           {QStringLiteral("acutecomb"), topMark.arg(QStringLiteral("0301"))},
                           {QStringLiteral("gravecomb"), topMark.arg(QStringLiteral("0300"))}});
        TImported read;
        read.Import(folder);
        TOpenTypeFeatureSet &set = read.font.GetFeatureSet();
        // The whole list is compared, so the two accents share one lookup of each kind and nothing
        // else is made.
        EXPECT_EQ(lookupNames(set), (QStringList{"latn_mark_top", "latn_mkmk_top"}));
        TGlyphClass *marks = set.GlyphClasses().GetClassByName(QStringLiteral("latn_mark_top"));
        ASSERT_NE(marks, nullptr);
        EXPECT_EQ(marks->GlyphCount(), 2);
        TGlyphClass *bases = set.GlyphClasses().GetClassByName(QStringLiteral("latn_base_top"));
        ASSERT_NE(bases, nullptr);
        // Glyph 0 is A. The accents have a "top" anchor as well, but they are marks and may not
        // appear among the bases.
        EXPECT_EQ(bases->Glyphs(), (QList<int>{0}));
    }
    // Marks and digits are neutral: they alone make nothing.
    TUfoFolder folder({{QStringLiteral("one"), topBase.arg(QStringLiteral("0031"))},
                       {QStringLiteral("acutecomb"), topMark.arg(QStringLiteral("0301"))}});
    TImported read;
    read.Import(folder);
    // Neither the digit nor the accent belongs to one script, so there is no script to make a
    // lookup for, although the anchors would fit together.
    EXPECT_TRUE(lookupNames(read.font.GetFeatureSet()).isEmpty());
}

// The glyphs of a class by name, in class order; empty when the class is missing.
QStringList classGlyphNames(TImported &aRead, const QString &aClass)
{
    QStringList names;
    // Missing and empty classes look the same here, which lets the table below expect an empty
    // list where a step makes no class.
    if (const TGlyphClass *glyphClass = aRead.font.GetFeatureSet().GlyphClasses().GetClassByName(aClass))
        for (const int glyph : glyphClass->Glyphs())
            names.append(aRead.font[glyph]->Name());
    return names;
}

// Builds a glyph body in the order advance, code point, anchors, outline. An empty aUnicode leaves
// the element out, as for variants such as acutecomb.case that have no code point. The outline is
// the same for all, so just the advance varies.
QString glif(const QString &aUnicode, const QString &aAnchors, int aAdvance = 500)
{
    QString body = QStringLiteral("<advance width=\"%1\"/>").arg(aAdvance);
    if (!aUnicode.isEmpty())
        body += QStringLiteral("<unicode hex=\"%1\"/>").arg(aUnicode);
    return body + aAnchors + kSquare;
}

// The mark composition of 'ccmp', one table row per step: the glyphs
// (name, code point, anchors, advance), the lookups expected and, for the
// base and mark classes the step keeps, their glyphs.
TEST(UFOImporter, AnchorsMakeTheLatinMarkCompositionSteps)
{
    const QString top = QStringLiteral("<anchor x=\"100\" y=\"700\" name=\"top\"/>");
    const QString topMark = QStringLiteral("<anchor x=\"0\" y=\"500\" name=\"_top\"/>");
    // lookups have to be there and absent may not be; other lookups are allowed. A row that gives
    // no class name skips the check of that class.
    struct TCase {
        const char *label;
        QList<TGlif> glyphs;
        QStringList lookups;
        QStringList absent;
        QString baseClass;
        QStringList bases;
        QString markClass;
        QStringList marks;
    };
    // In the narrow case i is 60 wide and A 600. The mark has an outline of 100 and the default
    // advance of 500, so i is below and A above by either measure. In the case step acutecomb has
    // both .case and .cap, gravecomb just .cap, and both count as marks with a variant. The rows
    // that expect no lookup each take away one glyph the step needs: the top mark, the narrow
    // variant or the small capital.
    const QList<TCase> cases{
        {"dotless i and j before top marks",
         {{"i", glif("0069", top)}, {"dotlessi", glif("0131", top)}, {"j", glif("006A", top)},
          {"uni0237", glif("0237", top)}, {"acutecomb", glif("0301", topMark)}},
         {"latn_mark_top", "latn_ccmp_todotless_ref", "latn_ccmp_todotless"},
         {},
         "latn_base_todotless",
         {"i", "j"},
         "latn_mark_top",
         {"acutecomb"}},
        {"no top marks, no dotless lookup",
         {{"i", glif("0069", top)}, {"dotlessi", glif("0131", top)}},
         {},
         {"latn_ccmp_todotless", "latn_ccmp_todotless_ref"},
         "latn_base_todotless",
         {},
         "",
         {}},
        {"narrow marks after bases narrower than the widest such mark",
         {{"A", glif("0041", top, 600)}, {"i", glif("0069", top, 60)}, {"acutecomb", glif("0301", topMark)},
          {"acutecomb.narrow", glif("", topMark)}},
         {"latn_ccmp_tonarrow_ref", "latn_ccmp_tonarrow"},
         {},
         "latn_base_narrow",
         {"i"},
         "latn_mark_tonarrow",
         {"acutecomb"}},
        {"no narrow variant, no narrow lookups",
         {{"i", glif("0069", top, 60)}, {"acutecomb", glif("0301", topMark)}},
         {},
         {"latn_ccmp_tonarrow", "latn_ccmp_tonarrow_ref"},
         "latn_base_narrow",
         {},
         "",
         {}},
        {"case marks after capitals; a cap variant only where no case one exists",
         {{"A", glif("0041", top)}, {"a", glif("0061", top)}, {"acutecomb", glif("0301", topMark)},
          {"acutecomb.case", glif("", topMark)}, {"gravecomb", glif("0300", topMark)},
          {"gravecomb.cap", glif("", topMark)}, {"acutecomb.cap", glif("", topMark)}},
         {"latn_ccmp_tocase_ref", "latn_ccmp_tocase"},
         {},
         "latn_base_case",
         {"A"},
         "latn_mark_tocase",
         {"acutecomb", "gravecomb"}},
        {"cap marks after small capitals",
         {{"a", glif("0061", top)}, {"a.sc", glif("", top)}, {"acutecomb", glif("0301", topMark)},
          {"acutecomb.cap", glif("", topMark)}},
         {"latn_ccmp_tocap_ref", "latn_ccmp_tocap"},
         {},
         "latn_base_cap",
         {"a.sc"},
         "latn_mark_tocap",
         {"acutecomb"}},
        {"no small capital, no cap lookups and no base class",
         {{"a", glif("0061", top)}, {"acutecomb", glif("0301", topMark)}, {"acutecomb.cap", glif("", topMark)}},
         {},
         {"latn_ccmp_tocap", "latn_ccmp_tocap_ref"},
         "latn_base_cap",
         {},
         "",
         {}},
        {"a ligature of marks is a stacked mark",
         {{"a", glif("0061", top)}, {"acutecomb", glif("0301", topMark)}, {"gravecomb", glif("0300", topMark)},
          {"acutecomb_gravecomb", glif("", topMark)}},
         {"latn_ccmp_mark_stacked"},
         {},
         "",
         {},
         "",
         {}},
    };
    for (const TCase &c : cases) {
        // Puts the row's label into failure messages, since the checks below are the same for all
        // rows.
        SCOPED_TRACE(c.label);
        TUfoFolder folder(c.glyphs);
        TImported read;
        read.Import(folder);
        const QStringList names = lookupNames(read.font.GetFeatureSet());
        // The lookups are searched by name and not by position, because a source with anchors also
        // gets its mark attachment lookups.
        for (const QString &lookup : c.lookups)
            EXPECT_TRUE(names.contains(lookup)) << lookup.toStdString() << " in " << names.join(u' ').toStdString();
        for (const QString &lookup : c.absent)
            EXPECT_FALSE(names.contains(lookup)) << lookup.toStdString();
        if (!c.baseClass.isEmpty()) {
            // The class order counts: the list compared follows the class's own glyph order, not a
            // sorted one.
            EXPECT_EQ(classGlyphNames(read, c.baseClass), c.bases);
        }
        if (!c.markClass.isEmpty()) {
            EXPECT_EQ(classGlyphNames(read, c.markClass), c.marks);
        }
    }
}

TEST(UFOImporter, TheDotlessLookupFiltersWithTheTopMarksAndReplacesTheBase)
{
    const QString top = QStringLiteral("<anchor x=\"100\" y=\"700\" name=\"top\"/>");
    TUfoFolder folder({{"i", glif("0069", top)}, {"dotlessi", glif("0131", top)},
                       {"acutecomb", glif("0301", QStringLiteral("<anchor x=\"0\" y=\"500\" name=\"_top\"/>"))}});
    TImported read;
    read.Import(folder);
    TOpenTypeFeatureSet &set = read.font.GetFeatureSet();
    TAbstractFeatureSetLookup *lookup = set.Lookups().FindByName(QStringLiteral("latn_ccmp_todotless"));
    ASSERT_NE(lookup, nullptr);
    // The filter class makes the lookup pass over marks outside the class, so a mark without a top
    // anchor between the i and its accent does not stop the match.
    EXPECT_EQ(lookup->FilterClass(), set.GlyphClasses().GetClassByName(QStringLiteral("latn_mark_top")));
    // static_cast does not check the type: the dotless lookup has to be a chained context
    // substitution for the lines below to be valid.
    const auto *rules = static_cast<const TGSUBChainedContextLookupSub *>(lookup->SubTables().Items(0));
    ASSERT_EQ(rules->Rules().Count(), 1);
    const TContextRule &rule = *rules->Rules()[0];
    EXPECT_EQ(rule.SubstTables().Count(), 1);
    // The context rule replaces nothing itself. It calls the lookup ending in _ref, which holds
    // the replacement of i by dotlessi, so that one may not take effect without the context.
    EXPECT_EQ(rule.SubstTables()[0]->Table(), set.Lookups().FindByName(QStringLiteral("latn_ccmp_todotless_ref")));
    // One position of look-ahead: the mark that follows the base. It is matched but not replaced.
    EXPECT_EQ(rule.LookAhead().Count(), 1);
    // A second run keeps the class's glyphs once each.
    TOpenTypeFeatureBuilder builder(read.font);
    // The import has already made these lookups and classes, so this run meets its own earlier
    // result. It has to find them by name and fill them again without doubling anything.
    builder.AddAnchorBased();
    EXPECT_EQ(classGlyphNames(read, QStringLiteral("latn_base_todotless")), QStringList{"i"});
    // Counts the exact name, so a second lookup of that name would show as 2.
    EXPECT_EQ(lookupNames(set).count(QStringLiteral("latn_ccmp_todotless")), 1);
}

TEST(UFOImporter, HebrewMarkToLigatureGoesLeftToRight)
{
    const QString top = QStringLiteral("<anchor x=\"100\" y=\"700\" name=\"top\"/>");
    // alef and bet are bases, bet_alef a ligature with one anchor for each component, and qamats
    // the mark. The bases call for the first lookup checked below and the ligature for the second.
    TUfoFolder folder(
        {{"alef", glif("05D0", top)},
         {"bet_alef", glif("", QStringLiteral("<anchor x=\"100\" y=\"700\" name=\"top_ligComponent_1\"/>"
                                              "<anchor x=\"300\" y=\"700\" name=\"top_ligComponent_2\"/>"))},
         {"bet", glif("05D1", top)},
         {"qamats", glif("05B8", QStringLiteral("<anchor x=\"0\" y=\"500\" name=\"_top\"/>"))}});
    TImported read;
    read.Import(folder);
    TOpenTypeFeatureSet &set = read.font.GetFeatureSet();
    TAbstractFeatureSetLookup *toBase = set.Lookups().FindByName(QStringLiteral("hebr_mark_top"));
    TAbstractFeatureSetLookup *toLigature = set.Lookups().FindByName(QStringLiteral("hebr_mklg_top"));
    ASSERT_NE(toBase, nullptr);
    ASSERT_NE(toLigature, nullptr);
    // Other flags may be set as well, so the right-to-left bit is masked out and compared alone.
    // Mark to base carries it, mark to ligature does not.
    EXPECT_EQ(toBase->Flags() & kLookupFlagRightToLeft, kLookupFlagRightToLeft);
    EXPECT_EQ(toLigature->Flags() & kLookupFlagRightToLeft, 0);
}

TEST(UFOImporter, KerningGoesToGlyphOrClassSubtables)
{
    const QList<TGlif> glyphs{{QStringLiteral("A"), kSquare}, {QStringLiteral("O"), kSquare},
                              {QStringLiteral("V"), kSquare}};
    // One pair is made of classes and one of glyphs. The group lists a glyph the font does not
    // have, and A is also kerned with the name "nothing", which is neither a glyph nor a group;
    // both entries have to be left out without failing the import.
    TUfoFolder folder(glyphs, {{QStringLiteral("groups.plist"),
                                QStringLiteral("<dict><key>public.kern1.O</key><array><string>O</string></array>"
                                               "<key>public.kern2.V</key><array><string>V</string>"
                                               "<string>missing</string></array></dict>")},
                               {QStringLiteral("kerning.plist"),
                                QStringLiteral("<dict><key>public.kern1.O</key><dict><key>public.kern2.V</key>"
                                               "<real>12.5</real></dict><key>A</key><dict><key>V</key>"
                                               "<real>13.5</real><key>nothing</key><integer>4</integer></dict>"
                                               "</dict>")}});
    TImported read;
    read.Import(folder);
    TOpenTypeFeatureSet &set = read.font.GetFeatureSet();
    ASSERT_EQ(set.Lookups().Count(), 1);
    // dynamic_cast gives null for another lookup type, so the check below proves the type before
    // the subtables are cast without a check.
    auto *lookup = dynamic_cast<TGPOSPairLookup *>(set.Lookups()[0]);
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(lookup->Name(), QStringLiteral("Kerning"));
    ASSERT_EQ(lookup->SubTables().Count(), 2);
    // Glyph pairs stand in the first subtable and class pairs in the second. The first subtable
    // that covers a pair decides, so an exception for single glyphs has to come before the
    // classes.
    auto *glyphPairs = static_cast<TGPOSPairLookupSub *>(lookup->SubTables().Items(0));
    auto *classPairs = static_cast<TGPOSPairLookupSub *>(lookup->SubTables().Items(1));
    ASSERT_EQ(glyphPairs->Items().Count(), 1);
    ASSERT_EQ(classPairs->Items().Count(), 1);
    // Halves go to the even number: 13.5 becomes 14, and 12.5 below becomes 12.
    EXPECT_EQ(glyphPairs->Items().Items(0)->LayersFirst().DefaultMaster()->Value().XAdvance(), 14);
    TGPOSPair *classPair = classPairs->Items().Items(0);
    EXPECT_EQ(classPair->LayersFirst().DefaultMaster()->Value().XAdvance(), 12);
    // The prefix "public." is dropped from the group's name; the side stays in it as kern1 or
    // kern2.
    EXPECT_EQ(classPair->ClassFirst()->Name(), QStringLiteral("kern1.O"));
    EXPECT_EQ(classPair->ClassSecond()->Name(), QStringLiteral("kern2.V"));
    // Of V and "missing" just V is counted.
    EXPECT_EQ(classPair->ClassSecond()->GlyphCount(), 1);
}

TEST(UFOImporter, LibOrdersGlyphsAndSkipsOnlyTheListedOnes)
{
    const QList<TGlif> glyphs{{QStringLiteral("a"), kSquare}, {QStringLiteral("b"), kSquare},
                              {QStringLiteral("c"), kSquare}, {QStringLiteral("d"), kSquare}};
    // The order list names c and a. The glyphs b and d are not in it and have to follow in the
    // order of the file, which gives c, a, b, d.
    TUfoFolder folder(glyphs, {{QStringLiteral("lib.plist"),
                                QStringLiteral("<dict><key>public.glyphOrder</key><array><string>c</string>"
                                               "<string>a</string></array><key>public.skipExportGlyphs</key>"
                                               "<array><string>b</string></array></dict>")}});
    TImported read;
    read.Import(folder);
    QStringList order;
    for (int i = 0; i < read.font.Count(); ++i)
        order.append(read.font[i]->Name());
    EXPECT_EQ(order, (QStringList{"c", "a", "b", "d"}));
    // eoNone marks a glyph that is not exported. d is checked too, because a glyph left out of the
    // order list must not be taken for a skipped one.
    EXPECT_TRUE(read.Glyph(QStringLiteral("b")).fExportOptions.Contains(eoNone));
    EXPECT_FALSE(read.Glyph(QStringLiteral("a")).fExportOptions.Contains(eoNone));
    EXPECT_FALSE(read.Glyph(QStringLiteral("d")).fExportOptions.Contains(eoNone));
}

TEST(UFOImporter, AFeatureFileThatFailsLeavesTheImportWithItsMessages)
{
    // The substitution has no glyph after "by", so the feature code does not parse.
    TUfoFolder folder({{QStringLiteral("a"), kSquare}},
                      {{QStringLiteral("features.fea"), QStringLiteral("feature liga { sub a by ; } liga;")}});
    TImported read;
    // Called directly and not through Failure: an exception would fail the test, as the glyphs
    // have to arrive even when the features do not.
    read.Import(folder);
    EXPECT_EQ(read.font.Count(), 1);
    ASSERT_EQ(read.warnings.size(), 1);
    // The messages of the feature file come as one warning, with the file's name on the first
    // line.
    EXPECT_TRUE(read.warnings[0].startsWith(QLatin1String("features.fea:\n"))) << read.warnings[0].toStdString();
}

TEST(UFOImporter, ABackgroundEntryForAMissingGlyphIsNamed)
{
    TUfoFolder folder({{QStringLiteral("a"), kSquare}});
    // Replaces the list that the TUfoFolder constructor wrote, adding the background layer after
    // the default one.
    writeFile(folder.Root() + QStringLiteral("/layercontents.plist"),
              plist(QStringLiteral("<array><array><string>public.default</string><string>glyphs</string></array>"
                                   "<array><string>public.background</string><string>glyphs.bg</string></array>"
                                   "</array>")));
    // The plist names a, which the font has, and zz, which it does not. No GLIF is written to
    // glyphs.bg, not even a.glif, yet the error expected is the one about zz.
    writeFile(folder.Root() + QStringLiteral("/glyphs.bg/contents.plist"),
              plist(QStringLiteral("<dict><key>a</key><string>a.glif</string><key>zz</key><string>zz.glif</string>"
                                   "</dict>")));
    TImported read;
    EXPECT_EQ(read.Failure(folder),
              QStringLiteral("The background layer names a glyph the font does not have: zz"));
}

} // namespace
} // namespace vt
