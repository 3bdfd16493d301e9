// A UFO read and written back keeps what the reader took, and a written UFO
// is one the building tools accept: ligature carets, decimal minor versions,
// kerning sides and groups, per-master kerning and skipped glyphs.
#include "formats/ufo/DesignSpaceImporter.h"
#include "formats/ufo/UFOExporter.h"
#include "formats/ufo/UFOImporter.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "layout/AnchorClasses.h"
#include "layout/Anchors.h"
#include "layout/GPOSPair.h"
#include "layout/GSUBSingle.h"
#include "layout/GlyphAnchors.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

// A file that cannot be opened is recorded as a failure, but the helper still returns, with an
// empty text. EXPECT is needed here because ASSERT can only stand in a function that returns void.
// A caller that checks for the absence of a text would still pass on that empty result, so the
// recorded failure is what counts.
QString readFileText(const QString &aPath)
{
    QFile file(aPath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << aPath.toStdString();
    return QString::fromUtf8(file.readAll());
}

// Creates the parent folders first, so a test can write into a UFO folder that does not exist yet.
// A failed ASSERT leaves only this helper, not the test that called it. The file closes when the
// function ends, so the text is on disk before an importer opens it.
void writeFileText(const QString &aPath, const QString &aText)
{
    QDir().mkpath(QFileInfo(aPath).path());
    QFile file(aPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aText.toUtf8());
}

// Each key of a plist's top dict with its value as one text: the element
// names and texts of the value, in document order.
QMap<QString, QString> plistValues(const QString &aPath)
{
    QFile file(aPath);
    // A QMap keeps its keys sorted, so callers can compare keys() with a fixed list whatever the
    // order in the file. A file that cannot be opened gives an empty map and no failure; value()
    // of a missing key is then an empty string.
    QMap<QString, QString> values;
    if (!file.open(QIODevice::ReadOnly))
        return values;
    const TXmlElement root = ReadXmlDocument(file);
    // The lambda calls itself, which is why it is held in a std::function and captured by
    // reference. Text is taken only from elements without child elements, so the white space
    // between nested tags stays out of the result. An array holding the strings A and B becomes
    // "array(string(A)string(B))".
    const std::function<QString(const TXmlElement &)> flat = [&](const TXmlElement &aElement) {
        QString text = aElement.tagName() + u'(';
        const TXmlElement child = aElement.firstChildElement();
        if (child.isNull())
            text += aElement.text();
        for (TXmlElement c = child; !c.isNull(); c = c.nextSiblingElement())
            text += flat(c);
        return text + u')';
    };
    TBaseXML walker;
    walker.WalkDict(root.firstChildElement(QStringLiteral("dict")),
                    [&](const QString &aKey, const TXmlElement &aValue) { values.insert(aKey, flat(aValue)); });
    return values;
}

struct TUfoRoundTrip {
    TTrueTypeFontManager manager;
    // Refers into manager, so manager has to stay declared above it: members are built in the
    // order of declaration.
    TFontContainer &font = manager.FontContainer();
    // The folder is deleted with this object. A test that reads what another instance wrote must
    // keep the writing instance alive until it has read and compared the files.
    QTemporaryDir folder;

    QString Ufo() const { return folder.filePath(QStringLiteral("out.ufo")); }
    QString Path(const QString &aName) const { return Ufo() + u'/' + aName; }
    // An empty name stands for the default master. The target is the same out.ufo each time, so
    // one instance holds one written UFO.
    void Export(const QString &aMaster = QString())
    {
        TUFOExporter exporter;
        exporter.ExportToFolder(font, aMaster.isEmpty() ? font.FontMasters().DefaultMaster()->Name() : aMaster, Ufo());
    }
    void Read(const QString &aUfo)
    {
        TUFOImporter importer(font, aUfo);
        importer.Import(false, false);
    }
    // Glyphs take their indices in the order they are added, starting from 0 in a new font; tests
    // rely on this when they look up a glyph by a plain number. The type is set after the update
    // block, by the index the new glyph has received.
    TGlyphContainer *Add(const QString &aName, TGlyphOpenTypeType aType = gotBase)
    {
        font.BeginUpdate();
        TGlyphContainer *glyph = font.AddGlyph(aName);
        font.EndUpdate();
        font.SetGlyphOTType(glyph->GetGlyphIndex(), aType);
        return glyph;
    }
};

// A ligature of two components has one caret: the anchor set holds fewer
// anchors than the glyph has components.
TEST(UFORoundTrip, LigatureCaretsAreWrittenAndReadBack)
{
    TUfoRoundTrip written;
    TFontContainer &font = written.font;
    written.Add(QStringLiteral("f"));
    written.Add(QStringLiteral("i"));
    TGlyphContainer *ligature = written.Add(QStringLiteral("f_i"), gotLigature);
    font.SetLigaCompCount(ligature->GetGlyphIndex(), 2);
    TOpenTypeFeatureSet &set = font.GetFeatureSet();
    TAnchorClass *caret = set.AnchorClasses().ForceClass(QStringLiteral("caret"));
    // Components count from 0 here and from 1 in the file: the anchor forced for component 0 is
    // expected as "caret_ligComponent_1". Only X is set below, which is why the expected element
    // has y="0".
    TOTGPOSAnchor *anchor =
        set.Anchors().ForceAnchor(ligature->GetGlyphIndex(), caret, false, 0, font.FontMasters().DefaultMaster());
    anchor->SetIsNULL(false);
    anchor->SetXCoord(300);
    ASSERT_NO_THROW(written.Export());
    const QString glif = readFileText(written.Path(QStringLiteral("glyphs/f_i.glif")));
    EXPECT_TRUE(glif.contains(QStringLiteral("<anchor x=\"300\" y=\"0\" name=\"caret_ligComponent_1\"/>")))
        << glif.toStdString();
    // Two components meet at one place, so the last component must not get a caret of its own in
    // the file.
    EXPECT_FALSE(glif.contains(QStringLiteral("caret_ligComponent_2")));

    TUfoRoundTrip read;
    read.Read(written.Ufo());
    TOpenTypeFeatureSet &readSet = read.font.GetFeatureSet();
    TAnchorClass *readCaret = readSet.AnchorClasses().FindClass(QStringLiteral("caret"));
    ASSERT_NE(readCaret, nullptr);
    // Index 2 is f_i, the third glyph added after f and i, so this also needs the glyph order to
    // survive the round trip.
    const TOTGPOSAnchor *readAnchor = readSet.Anchors().FindAnchor(2, readCaret, false, 0, nullptr);
    ASSERT_TRUE(IsValidAnchor(readAnchor));
    EXPECT_EQ(readAnchor->XCoord(), 300);
    // Component 1 had no anchor when written, and reading must not make one up for it.
    EXPECT_FALSE(IsValidAnchor(readSet.Anchors().FindAnchor(2, readCaret, false, 1, nullptr)));
}

// A contour's points as "x,y" for on-curve and "x,y*" for off-curve points.
QString describePoints(const TContour &aContour)
{
    QStringList points;
    for (const TTrueTypePoint *point : aContour)
        points.append(QStringLiteral("%1,%2%3")
                          .arg(point->Coordinate.X)
                          .arg(point->Coordinate.Y)
                          .arg(point->OnCurve ? "" : "*"));
    return points.join(u' ');
}

// A GLIF file's points as "x,y" followed by ":type" when they have one.
QString describeGlifPoints(const QString &aGlif)
{
    // The pattern wants whole-number coordinates and x, y and type in this order with nothing
    // after them. A point written with a further attribute or a fraction would drop out of the
    // description, and the comparison would fail on the missing point. Off-curve points carry no
    // type, so the third group is optional.
    static const QRegularExpression point(QStringLiteral("<point x=\"(-?\\d+)\" y=\"(-?\\d+)\"(?: type=\"(\\w+)\")?/>"));
    QStringList points;
    for (const QRegularExpressionMatch &m : point.globalMatch(aGlif))
        points.append(m.captured(1) + u',' + m.captured(2) + (m.hasCaptured(3) ? u':' + m.captured(3) : QString()));
    return points.join(u' ');
}

// UFO tools take every contour in the direction of cubic ones: a quadratic
// contour goes in reversed, a closed one from its first on-curve point (where
// pens start it), an open one from its last point, and comes back as it was.
TEST(UFORoundTrip, QuadraticContoursGoInReversedAndComeBack)
{
    struct TCase {
        QString Glyph;
        TBezierCurve Curve;
        bool Closed;
        QString Points;
        QString Written;
        // Left empty when the contour comes back point for point as in Points. It is filled only
        // where the start point moves.
        QString ReadBack;
    };
    // In "open" the list is turned round: 150,50 becomes the move, 100,0 follows with no off-curve
    // point between and is a line, and 0,0 comes after 50,100 and is a qcurve. In "closed" 0,0
    // stays first, and is a qcurve because the last point, 0,100, is off-curve and leads back to
    // it. "offstart" begins off-curve, so writing starts at 100,100, and the contour read back is
    // the same cycle begun there. "cubic" keeps its direction.
    const TCase cases[] = {
        {QStringLiteral("open"), bcQuadraticTTF, false, QStringLiteral("0,0 50,100* 100,0 150,50"),
         QStringLiteral("150,50:move 100,0:line 50,100 0,0:qcurve"), QString()},
        {QStringLiteral("closed"), bcQuadraticTTF, true, QStringLiteral("0,0 0,100* 100,100 100,0"),
         QStringLiteral("0,0:qcurve 100,0:line 100,100:line 0,100"), QString()},
        {QStringLiteral("offstart"), bcQuadraticTTF, true, QStringLiteral("0,100* 100,100 100,0* 0,0"),
         QStringLiteral("100,100:qcurve 0,100 0,0:qcurve 100,0"), QStringLiteral("100,100 100,0* 0,0 0,100*")},
        {QStringLiteral("cubic"), bcCubicCFF, true, QStringLiteral("0,0 0,50* 50,100* 100,100 100,0"),
         QStringLiteral("0,0:line 0,50 50,100 100,100:curve 100,0:line"), QString()},
    };
    TUfoRoundTrip written;
    for (const TCase &c : cases) {
        TContour &contour =
            written.Add(c.Glyph)->Layers().DefaultMaster()->Outline()->Elements().AddPath(c.Curve)->Contour();
        for (const QString &point : c.Points.split(u' ')) {
            // A trailing star marks an off-curve point and is cut off before the split: "50,100*"
            // gives 50 and 100 with the on-curve flag false.
            const QStringList xy = point.chopped(point.endsWith(u'*') ? 1 : 0).split(u',');
            contour.AddNewPointDouble(xy[0].toDouble(), xy[1].toDouble(), !point.endsWith(u'*'));
        }
        contour.SetClosed(c.Closed);
    }
    written.Export();
    TUfoRoundTrip read;
    read.Read(written.Ufo());
    for (const TCase &c : cases) {
        EXPECT_EQ(describeGlifPoints(readFileText(written.Path(QStringLiteral("glyphs/%1.glif").arg(c.Glyph)))), c.Written)
            << c.Glyph.toStdString();
        TGlyphContainer *glyph = nullptr;
        ASSERT_TRUE(read.font.GlyphByName(c.Glyph, glyph)) << c.Glyph.toStdString();
        const TOutlineElements &elements = glyph->Layers().DefaultMaster()->Outline()->Elements();
        // Has to be an ASSERT: the next lines take element 0, which must not be touched when the
        // outline came back empty.
        ASSERT_EQ(elements.Count(), 1) << c.Glyph.toStdString();
        const TContour &contour = elements[0]->AsPath()->Contour();
        EXPECT_EQ(describePoints(contour), c.ReadBack.isEmpty() ? c.Points : c.ReadBack) << c.Glyph.toStdString();
        EXPECT_EQ(contour.Closed(), c.Closed) << c.Glyph.toStdString();
        EXPECT_EQ(contour.BezierCurve(), c.Curve) << c.Glyph.toStdString();
    }
}

// fontTools' TestFont1: every fontinfo key the reader takes comes back with
// its value, the glyphs keep their heights, and groups beside the kerning
// stay groups.
TEST(UFORoundTrip, FontInfoGlyphHeightsAndGroupsComeBack)
{
    // The same checks run on a UFO 3 and a UFO 2 source, so what the reader takes from the older
    // format must also survive the export.
    for (const QString &name : {QStringLiteral("TestFont1 (UFO3).ufo"), QStringLiteral("TestFont1 (UFO2).ufo")}) {
        const QString source = test::sourcePath(QStringLiteral("tests/formats/ufo/data/") + name);
        TUfoRoundTrip written;
        written.Read(source);
        written.Export();
        const QMap<QString, QString> before = plistValues(source + QStringLiteral("/fontinfo.plist"));
        const QMap<QString, QString> after = plistValues(written.Path(QStringLiteral("fontinfo.plist")));
        for (const char *key :
             {"familyName", "styleName", "styleMapFamilyName", "openTypeNamePreferredFamilyName",
              "openTypeNamePreferredSubfamilyName", "openTypeOS2WeightClass", "openTypeOS2WidthClass",
              "openTypeOS2Panose", "openTypeOS2FamilyClass", "openTypeOS2Selection", "versionMajor", "versionMinor",
              "postscriptFontName", "openTypeNameVersion", "openTypeNameUniqueID", "openTypeOS2VendorID"}) {
            const QString k = QString::fromLatin1(key);
            // Keys the source does not have are passed over, since the two sources need not hold
            // the same set. A key that appears only in the written file is not noticed here.
            if (before.contains(k)) {
                EXPECT_EQ(after.value(k), before.value(k)) << name.toStdString() << ": " << key;
            }
        }
        const QString glyphs = source + QStringLiteral("/glyphs/");
        // The written glyph is looked up under the source's file name, so the exporter has to
        // arrive at the same names. A glyph stored under another name fails when its file cannot
        // be opened.
        for (const QString &file : QDir(glyphs).entryList({QStringLiteral("*.glif")})) {
            const QString text = readFileText(glyphs + file);
            const qsizetype at = text.indexOf(QStringLiteral("height=\""));
            if (at < 0)
                continue;
            // The searched text height=" is 8 characters long, so the closing quote is looked for
            // from at + 8. The + 1 keeps that quote in the piece: for height="500" the piece is 12
            // characters long. With the quote included, 500 cannot match a written 5000.
            const QString height = text.mid(at, text.indexOf(u'"', at + 8) - at + 1);
            EXPECT_TRUE(readFileText(written.Path(QStringLiteral("glyphs/") + file)).contains(height))
                << name.toStdString() << ": " << file.toStdString() << " " << height.toStdString();
        }
        const QMap<QString, QString> groups = plistValues(source + QStringLiteral("/groups.plist"));
        const QMap<QString, QString> groupsAfter = plistValues(written.Path(QStringLiteral("groups.plist")));
        // The check goes one way: each source group must come back unchanged, while groups the
        // export adds are let through.
        for (auto it = groups.begin(); it != groups.end(); ++it)
            EXPECT_EQ(groupsAfter.value(it.key()), it.value()) << name.toStdString() << ": " << it.key().toStdString();
    }
}

// UFO's minor version is decimal; an old file's 16.16 fraction is taken
// only where a three-digit minor cannot be.
TEST(UFORoundTrip, VersionMinorIsTheDecimalMinor)
{
    struct TCase {
        qint32 Minor;
        quint16 Fraction;
    };
    // A minor up to 999 is read as thousandths and stored as a 16.16 fraction: 4 / 1000 * 65536 is
    // 262.144, stored as 262, and 999 gives 65470.46, stored as 65470. 32768 is too large for
    // three digits, so it is taken as the fraction itself. 500 and 32768 therefore end at the same
    // stored value.
    for (const TCase &c : {TCase{4, 262}, TCase{0, 0}, TCase{500, 32768}, TCase{999, 65470}, TCase{32768, 32768}}) {
        QTemporaryDir dir;
        const QString ufo = dir.filePath(QStringLiteral("v.ufo"));
        const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">");
        // These two plists are the whole UFO: there is no glyphs folder, and the reader must still
        // take the version from it.
        writeFileText(ufo + QStringLiteral("/metainfo.plist"),
                  head + QStringLiteral("<dict><key>formatVersion</key><integer>2</integer></dict></plist>"));
        writeFileText(ufo + QStringLiteral("/fontinfo.plist"),
                  head + QStringLiteral("<dict><key>versionMajor</key><integer>2</integer><key>versionMinor</key>"
                                        "<integer>%1</integer></dict></plist>")
                             .arg(c.Minor));
        TUfoRoundTrip written;
        written.Read(ufo);
        EXPECT_EQ(written.font.fGlobalMetrics.FontRevision().Major, 2);
        EXPECT_EQ(written.font.fGlobalMetrics.FontRevision().Minor, c.Fraction) << c.Minor;
        // A number above 999 was a fraction and not a decimal minor, so the same number is not
        // expected back from the export.
        if (c.Minor > 999)
            continue;
        written.Export();
        EXPECT_EQ(plistValues(written.Path(QStringLiteral("fontinfo.plist"))).value(QStringLiteral("versionMinor")),
                  QStringLiteral("integer(%1)").arg(c.Minor));
    }
}

// A pair lookup built the way the readers build kerning: one subtable of
// class pairs.
struct TKerning {
    // Both members point at things the font owns: the feature set itself, and a subtable of the
    // lookup handed over to it in the constructor. The font must therefore outlive this helper.
    TOpenTypeFeatureSet &set;
    TGPOSPairLookupSub *sub = nullptr;

    explicit TKerning(TFontContainer &aFont) : set(aFont.GetFeatureSet())
    {
        // The number passed selects the kind of lookup, and the static_casts below check nothing.
        // Number and class have to be changed together.
        std::unique_ptr<TAbstractFeatureSetLookup> lookup = set.CreateLookup(2);
        auto *pairs = static_cast<TGPOSPairLookup *>(lookup.get());
        sub = static_cast<TGPOSPairLookupSub *>(pairs->AddSubTable(QStringLiteral("Subtable 1")));
        sub->SetPairPosFormat1(false);
        // Moving the unique_ptr hands over ownership but leaves the lookup where it is, so pairs
        // and sub stay valid after this line.
        set.Lookups().Add(std::move(lookup));
        set.AddLookupToFeature(TagSignature('l', 'a', 't', 'n'), TagSignature('k', 'e', 'r', 'n'), false, pairs);
    }
    TGlyphClass *Class(const QString &aName, const QList<int> &aGlyphs)
    {
        TGlyphClass *glyphClass = set.GlyphClasses().ForceByName(aName);
        glyphClass->AddGlyphByIDs(aGlyphs);
        return glyphClass;
    }
    // Builds a pair whose kerning is the advance of the first side, in the default master only.
    // Both sides are emptied first, so another master has no value until a test gives it one
    // through the returned pointer. The value is narrowed to 16 bits and must lie between -32768
    // and 32767.
    TGPOSPair *Add(TGlyphClass *aFirst, TGlyphClass *aSecond, int aValue)
    {
        // Each pair counts one reference on both of its classes. A class used as the second side
        // of three pairs is thus referenced three times.
        aFirst->Reference();
        aSecond->Reference();
        auto pair = std::make_unique<TGPOSPair>(&set, aFirst, aSecond);
        pair->LayersFirst().SetEmpty();
        pair->LayersSecond().SetEmpty();
        pair->LayersFirst().DefaultMaster()->Value().SetXAdvance(qint16(aValue));
        // Taken before the move, because pair is null afterwards.
        TGPOSPair *added = pair.get();
        sub->Items().Add(std::move(pair));
        return added;
    }
};

// A one-glyph side is the glyph itself, and a glyph stands in one group of
// a side: ufoLib refuses a glyph in two kern1 groups.
TEST(UFORoundTrip, KerningSidesGiveEachGlyphOneGroup)
{
    TUfoRoundTrip written;
    const int a = written.Add(QStringLiteral("A"))->GetGlyphIndex();
    const int aacute = written.Add(QStringLiteral("Aacute"))->GetGlyphIndex();
    const int v = written.Add(QStringLiteral("V"))->GetGlyphIndex();
    TKerning kerning(written.font);
    TGlyphClass *second = kerning.set.GlyphClasses().ForceByGlyphId(v);
    // This class holds only A, so the pair must be written under the glyph name and the class must
    // not become a group.
    kerning.Add(kerning.Class(QStringLiteral("kern1.A"), {a}), second, -10);
    kerning.Add(kerning.Class(QStringLiteral("MMK_L_A"), {a, aacute}), second, -20);
    // A already belongs to MMK_L_A by now, so this group may keep only V although the class lists
    // both glyphs.
    kerning.Add(kerning.Class(QStringLiteral("MMK_L_V"), {v, a}), second, -30);
    written.Export();
    const QMap<QString, QString> groups = plistValues(written.Path(QStringLiteral("groups.plist")));
    // Comparing the whole key list also shows that neither kern1.A nor the one-glyph second side
    // was written as a group.
    EXPECT_EQ(groups.keys(), (QStringList{QStringLiteral("public.kern1.MMK_L_A"), QStringLiteral("public.kern1.MMK_L_V")}));
    EXPECT_EQ(groups.value(QStringLiteral("public.kern1.MMK_L_A")), QStringLiteral("array(string(A)string(Aacute))"));
    EXPECT_EQ(groups.value(QStringLiteral("public.kern1.MMK_L_V")), QStringLiteral("array(string(V))"));
    const QMap<QString, QString> pairs = plistValues(written.Path(QStringLiteral("kerning.plist")));
    // Both values for A are kept: the glyph's own -10 and the group's -20. In UFO kerning the
    // entry for a glyph goes before the one for its group, so A gets -10 and Aacute gets -20.
    EXPECT_EQ(pairs.value(QStringLiteral("A")), QStringLiteral("dict(key(V)integer(-10))"));
    EXPECT_EQ(pairs.value(QStringLiteral("public.kern1.MMK_L_A")), QStringLiteral("dict(key(V)integer(-20))"));
}

// A master without a value of its own for a pair does not kern it: the
// default master's value must not stand in.
TEST(UFORoundTrip, APairAMasterLacksIsNotKernedThere)
{
    TUfoRoundTrip written;
    TFontContainer &font = written.font;
    TFontMaster *second = font.FontMasters().AddMaster();
    second->SetName(QStringLiteral("Bold"));
    const int a = written.Add(QStringLiteral("A"))->GetGlyphIndex();
    const int v = written.Add(QStringLiteral("V"))->GetGlyphIndex();
    const int w = written.Add(QStringLiteral("W"))->GetGlyphIndex();
    TKerning kerning(font);
    TGlyphClass *first = kerning.set.GlyphClasses().ForceByGlyphId(a);
    // This pair has a value in the default master only, so Bold must be written without it.
    kerning.Add(first, kerning.set.GlyphClasses().ForceByGlyphId(v), -50);
    TGPOSPair *both = kerning.Add(first, kerning.set.GlyphClasses().ForceByGlyphId(w), -40);
    // Gives Bold a value of its own for A and W, different from the default master's -40, so the
    // file shows which of the two was used.
    both->LayersFirst().ForceMaster(second, false)->Value().SetXAdvance(-60);
    written.Export(QStringLiteral("Bold"));
    // The whole entry for A is compared, so a V with -50 or a W with -40 would both fail it.
    EXPECT_EQ(plistValues(written.Path(QStringLiteral("kerning.plist"))).value(QStringLiteral("A")),
              QStringLiteral("dict(key(W)integer(-60))"));
}

// Tools that build a UFO leave the skipped glyphs out before they compile
// its feature file, so the feature file names none of them.
TEST(UFORoundTrip, TheFeatureFileNamesNoSkippedGlyph)
{
    TUfoRoundTrip written;
    TFontContainer &font = written.font;
    const int a = written.Add(QStringLiteral("a"))->GetGlyphIndex();
    const int b = written.Add(QStringLiteral("b"))->GetGlyphIndex();
    TGlyphContainer *part = written.Add(QStringLiteral("_part.shoulder"));
    // With no export option left, the glyph counts as skipped. It is still written as a glif file
    // and is listed under public.skipExportGlyphs in lib.plist.
    part->SetExportOptions({eoNone});
    TOpenTypeFeatureSet &set = font.GetFeatureSet();
    auto *single = static_cast<TGSUBSingleLookupSub *>(set.AddLookup(11)->AddSubTable());
    single->AddPair(a, b);
    // The rule that must disappear from features.fea: its target is the skipped glyph. The pair
    // before it uses only exported glyphs and has to stay.
    single->AddPair(b, part->GetGlyphIndex());
    set.AddLookupToFeature(TagSignature('l', 'a', 't', 'n'), TagSignature('s', 'a', 'l', 't'), false,
                           set.Lookups().Items(0));
    written.Export();
    const QString features = readFileText(written.Path(QStringLiteral("features.fea")));
    EXPECT_TRUE(features.contains(QStringLiteral("sub a by b;"))) << features.toStdString();
    EXPECT_FALSE(features.contains(QStringLiteral("_part.shoulder"))) << features.toStdString();
    EXPECT_TRUE(QFileInfo::exists(written.Path(QStringLiteral("glyphs/_part.shoulder.glif"))));
    EXPECT_TRUE(plistValues(written.Path(QStringLiteral("lib.plist")))
                    .value(QStringLiteral("public.skipExportGlyphs"))
                    .contains(QStringLiteral("string(_part.shoulder)")));
    // The document's own font keeps the glyph and its substitution.
    EXPECT_EQ(font.Count(), 3);
    EXPECT_EQ(single->Items().Count(), 2);
}

// fontmake builds a written UFO that has a skipped glyph the features used,
// kerning sides sharing a glyph, a ligature caret and a numbered anchor
// class (the default feature writers on). Skipped where the tools are not installed.
TEST(UFORoundTrip, FontmakeBuildsAWrittenUfo)
{
    TUfoRoundTrip written;
    TFontContainer &font = written.font;
    const int a = written.Add(QStringLiteral("A"))->GetGlyphIndex();
    const int aacute = written.Add(QStringLiteral("Aacute"))->GetGlyphIndex();
    const int v = written.Add(QStringLiteral("V"))->GetGlyphIndex();
    TGlyphContainer *part = written.Add(QStringLiteral("_part.shoulder"));
    part->SetExportOptions({eoNone});
    TGlyphContainer *ligature = written.Add(QStringLiteral("A_V"), gotLigature);
    font.SetLigaCompCount(ligature->GetGlyphIndex(), 2);
    font.AddCharacter(0x41, a);
    font.AddCharacter(0x56, v);
    TKerning kerning(font);
    TGlyphClass *second = kerning.set.GlyphClasses().ForceByGlyphId(v);
    kerning.Add(kerning.Class(QStringLiteral("kern1.A"), {a}), second, -10);
    kerning.Add(kerning.Class(QStringLiteral("MMK_L_A"), {a, aacute}), second, -20);
    auto *single = static_cast<TGSUBSingleLookupSub *>(kerning.set.AddLookup(11)->AddSubTable());
    single->AddPair(a, aacute);
    single->AddPair(aacute, part->GetGlyphIndex());
    // Index 1, because the kerning helper has already put its pair lookup at index 0.
    kerning.set.AddLookupToFeature(TagSignature('l', 'a', 't', 'n'), TagSignature('s', 'a', 'l', 't'), false,
                                   kerning.set.Lookups().Items(1));
    TAnchorClass *caret = kerning.set.AnchorClasses().ForceClass(QStringLiteral("caret"));
    TOTGPOSAnchor *anchor =
        kerning.set.Anchors().ForceAnchor(ligature->GetGlyphIndex(), caret, false, 0, font.FontMasters().DefaultMaster());
    anchor->SetIsNULL(false);
    anchor->SetXCoord(300);
    // An anchor class named as the ones of fonts read from binaries: the
    // building tools take a trailing number for a ligature component.
    TGlyphContainer *mark = written.Add(QStringLiteral("acutecomb"), gotMark);
    TAnchorClass *numbered = kerning.set.AnchorClasses().ForceClass(QStringLiteral("Anchor_3"));
    // The base glyph A gets the plain anchor at height 700 and the combining mark its counterpart
    // at 500, so the class has both sides needed to attach one to the other.
    for (const auto &[glyph, isMark] : {std::pair{a, false}, std::pair{mark->GetGlyphIndex(), true}}) {
        TOTGPOSAnchor *point =
            kerning.set.Anchors().ForceAnchor(glyph, numbered, isMark, 0, font.FontMasters().DefaultMaster());
        point->SetIsNULL(false);
        point->SetYCoord(isMark ? 500 : 700);
    }
    written.Export();
    // The underscore in Anchor_3 is written as a dot, so that the 3 is not read as a component
    // number on a glyph that is no ligature. The leading underscore marks the side that belongs to
    // the mark glyph.
    EXPECT_TRUE(readFileText(written.Path(QStringLiteral("glyphs/acutecomb.glif"))).contains(QStringLiteral("name=\"_Anchor.3\"")));
    // UFO file names add an underscore after a capital letter, so that "A" and "a" stay apart on
    // file systems that ignore case. Hence A_.glif for the glyph A.
    EXPECT_TRUE(readFileText(written.Path(QStringLiteral("glyphs/A_.glif"))).contains(QStringLiteral("name=\"Anchor.3\"")));
    // The script gets the UFO as its first argument and the path of the font to build as its
    // second. Its output begins with "skipped", "built" or "failed: ", and the lines below go by
    // that start. The UFO is opened with validation before the build, so one that ufoLib2 refuses
    // never gets as far as "built". For a failed build the last 3000 characters of the error text
    // are passed on.
    const QByteArray out = test::runOraclePython(
        "import subprocess, sys\n"
        "try:\n"
        "    import fontmake, ufoLib2\n"
        "except ImportError:\n"
        "    print('skipped'); sys.exit(0)\n"
        "ufoLib2.Font.open(sys.argv[1], validate=True)\n"
        "run = subprocess.run([sys.executable, '-m', 'fontmake', '-u', sys.argv[1], '-o', 'ttf', '--output-path',\n"
        "                      sys.argv[2]], capture_output=True, text=True)\n"
        "print('built' if run.returncode == 0 else 'failed: ' + run.stderr[-3000:])\n",
        {written.Ufo(), written.folder.filePath(QStringLiteral("out.ttf"))});
    // Comes after the checks on the anchor names, so those still count where the tools are not
    // installed.
    if (out.startsWith("skipped"))
        GTEST_SKIP() << "fontmake or ufoLib2 is not installed";
    EXPECT_TRUE(out.startsWith("built")) << out.toStdString();
}

// A designspace that cannot be read says why.
TEST(UFORoundTrip, ADesignspaceThatFailsSaysWhy)
{
    QTemporaryDir dir;
    const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<designspace format=\"5.0\">\n");
    const QString axes = QStringLiteral("<axes><axis tag=\"wght\" name=\"Weight\" minimum=\"100\" default=\"100\" "
                                        "maximum=\"900\"/></axes>\n");
    struct TCase {
        QString Text;
        // Only the start of the message, with %1 for the path of the designspace. What follows it
        // is left open.
        QString Expected;
    };
    const TCase cases[] = {
        {head + axes + QStringLiteral("<sources><source filename=\"masters/Light.ufo\"/></sources>\n</designspace>"),
         QStringLiteral("The master \"masters/Light.ufo\" of %1 is missing: ")},
        {head + axes + QStringLiteral("<sources>\n<source filename=\"a.ufo\">\n</sources>\n</designspace>"),
         QStringLiteral("Failed to import UFO %1: line 6, column ")},
    };
    for (const TCase &c : cases) {
        const QString path = dir.filePath(QStringLiteral("font.designspace"));
        writeFileText(path, c.Text);
        // A new font for each case, so that nothing left by one failed import can affect the next.
        TTrueTypeFontManager manager;
        TDesignSpaceImporter importer(manager.FontContainer(), path);
        try {
            importer.Import();
            // Reached only when the import returns normally, which would mean that the fault went
            // unreported.
            ADD_FAILURE() << "no error: " << c.Expected.toStdString();
        } catch (const EUFOException &error) {
            EXPECT_TRUE(error.Message().startsWith(c.Expected.arg(path))) << error.Message().toStdString();
        }
    }
    // A master that is there but broken names the master and the reason.
    writeFileText(dir.filePath(QStringLiteral("b.ufo/metainfo.plist")), QStringLiteral("<plist><dict><key>x</key>"));
    const QString path = dir.filePath(QStringLiteral("font.designspace"));
    // The folder b.ufo exists, but its metainfo.plist breaks off in the middle of the dict. That
    // sets this case apart from the missing master above and calls for a different message.
    writeFileText(path, head + axes + QStringLiteral("<sources><source filename=\"b.ufo\"/></sources>\n</designspace>"));
    TTrueTypeFontManager manager;
    TDesignSpaceImporter importer(manager.FontContainer(), path);
    try {
        importer.Import();
        ADD_FAILURE() << "no error for a broken master";
    } catch (const EUFOException &error) {
        EXPECT_TRUE(error.Message().startsWith(QStringLiteral("The master \"b.ufo\" of %1 cannot be read: ").arg(path)))
            << error.Message().toStdString();
    }
}

} // namespace
} // namespace vt
