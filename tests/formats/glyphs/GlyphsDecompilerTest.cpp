// The Glyphs writer's document: the font's entries, masters, glyphs with
// anchors and colours as written, and a cancelled export.
#include "formats/glyphs/GlyphsDecompiler.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "layout/AnchorClasses.h"
#include "layout/Anchors.h"
#include "layout/GlyphAnchors.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VariationAxes.h"
#include "model/variations/VariationAxis.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/vocabulary/TagSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

// The members are initialised in the order they are declared: font refers into manager, and path
// is made from folder. Moving either above the one it depends on would use an object that is not
// yet constructed. The temporary folder, and the exported file with it, goes away with the struct.
struct TWrittenGlyphs {
    TTrueTypeFontManager manager;
    TFontContainer &font = manager.FontContainer();
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("out.glyphs"));

    // Writes the font as it stands at the call and returns the file as text, so changes to the
    // font have to come first. The file is opened without text mode, which keeps the \r\n line
    // ends that the tests look for. If it cannot be opened, the check fails and the text is empty.
    QString Export()
    {
        TGlyphsDecompiler exporter;
        exporter.ExportToFile(font, path);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }
};

TEST(GlyphsDecompiler, StaticFontNamesItsOriginMaster)
{
    TWrittenGlyphs written;
    written.font.FontMasters().DefaultMaster()->SetName(QStringLiteral("Semi Bold"));
    // An axis outside the design space is no axis of the Glyphs file.
    written.font.AddVariationAxis(-1, true)->axisUsed = false;
    written.font.AddCharacter(65, written.font.AddGlyph(QStringLiteral("A"))->GetGlyphIndex());
    const QString text = written.Export();
    // A build number: readers of the format refuse a name there.
    EXPECT_TRUE(text.startsWith(QStringLiteral("{\r\n.appVersion = \"3260\";\r\n"))) << text.left(40).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n.formatVersion = 3;\r\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("\r\naxes = ")));
    // The origin is named by the id of its master, so m000 here has to agree with the id in the
    // next check.
    EXPECT_TRUE(text.contains(QStringLiteral("{\r\nname = \"Variable Font Origin\";\r\nvalue = m000;\r\n}")));
    EXPECT_TRUE(text.contains(QStringLiteral("id = m000;\r\nmetricValues = ")));
    EXPECT_TRUE(text.contains(QStringLiteral("name = \"Semi Bold\";")));
    EXPECT_TRUE(text.contains(QStringLiteral("glyphname = A;")));
    EXPECT_TRUE(text.contains(QStringLiteral("unicode = 65;")));
    // The two empty lists are treated differently: the prefixes are written as a list without
    // entries, while the features are left out altogether.
    EXPECT_TRUE(text.contains(QStringLiteral("featurePrefixes = (\r\n\r\n);")));
    EXPECT_FALSE(text.contains(QStringLiteral("\r\nfeatures = ")));
    EXPECT_TRUE(text.endsWith(u'}'));
}

TEST(GlyphsDecompiler, GlyphCodePointsColoursAndOddNames)
{
    TWrittenGlyphs written;
    TFontContainer &font = written.font;
    font.BeginUpdate();
    TGlyphContainer *two = font.AddGlyph(QStringLiteral("AB"));
    TGlyphContainer *red = font.AddGlyph(QStringLiteral("a'b"));
    TGlyphContainer *custom = font.AddGlyph(QStringLiteral("x,y@z"));
    font.EndUpdate();
    // Two code points on one glyph must be written as a list in parentheses, whereas the single
    // one in the test above stands bare.
    font.AddCharacters({65, 66}, two->GetGlyphIndex());
    // The built-in red, not the font's first tag colour.
    red->TagObject().SetTagColor(0xFFE1683F);
    // The top byte is the alpha. 0x80102030 is alpha 128, red 16, green 32 and blue 48, and the
    // file has the alpha last: (16,32,48,128).
    custom->TagObject().SetTagColor(0x80102030);
    const QString text = written.Export();
    EXPECT_TRUE(text.contains(QStringLiteral("unicode = (65,66);")));
    // Matching the colour together with the name on the following line ties it to the right glyph.
    // It also shows that a name with an apostrophe, a comma or an at sign is quoted, unlike the
    // plain A above.
    EXPECT_TRUE(text.contains(QStringLiteral("color = 0;\r\nglyphname = \"a'b\";"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("color = (16,32,48,128);\r\nglyphname = \"x,y@z\";")));
}

TEST(GlyphsDecompiler, LigatureAnchorsKeepTheirComponents)
{
    TWrittenGlyphs written;
    TFontContainer &font = written.font;
    font.BeginUpdate();
    TGlyphContainer *lig = font.AddGlyph(QStringLiteral("f_i"));
    TGlyphContainer *mark = font.AddGlyph(QStringLiteral("acutecomb"));
    font.EndUpdate();
    font.SetGlyphOTType(lig->GetGlyphIndex(), gotLigature);
    font.SetGlyphOTType(mark->GetGlyphIndex(), gotMark);
    TOpenTypeFeatureSet &set = font.GetFeatureSet();
    TAnchorClass *top = set.AnchorClasses().ForceClass(QStringLiteral("top"));
    TFontMaster *master = font.FontMasters().DefaultMaster();
    // One anchor for each of the two components of the ligature, at x 100 and 300. Components
    // count from 0 here, but the file leaves the first name bare and calls the second top_2.
    for (int c = 0; c < 2; ++c) {
        TOTGPOSAnchor *anchor = set.Anchors().ForceAnchor(lig->GetGlyphIndex(), top, false, c, master);
        anchor->SetIsNULL(false);
        anchor->SetXCoord(qint16(100 + c * 200));
        anchor->SetYCoord(500);
    }
    // The same class with the flag for the mark side set, which the file shows as an underscore
    // before the name. No coordinates are given, so the position expected is 0,0.
    set.Anchors().ForceAnchor(mark->GetGlyphIndex(), top, true, 0, master)->SetIsNULL(false);
    const QString text = written.Export();
    EXPECT_TRUE(text.contains(QStringLiteral("{\r\nname = top;\r\npos = (100,500);\r\n},\r\n"
                                             "{\r\nname = top_2;\r\npos = (300,500);\r\n}")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("{\r\nname = _top;\r\npos = (0,0);\r\n}")));
}

TEST(GlyphsDecompiler, CursiveAnchorsAreEntryAndExit)
{
    TWrittenGlyphs written;
    TFontContainer &font = written.font;
    TGlyphContainer *alef = font.AddGlyph(QStringLiteral("alef"));
    TOpenTypeFeatureSet &set = font.GetFeatureSet();
    TAnchorClass *cursive = set.AnchorClasses().EntryExitClass();
    TFontMaster *master = font.FontMasters().DefaultMaster();
    // The two ends of a cursive join share one class and differ in the flag that tells marks from
    // bases in the ligature test: true gives the entry, false the exit.
    for (const bool entry : {true, false}) {
        TOTGPOSAnchor *anchor = set.Anchors().ForceAnchor(alef->GetGlyphIndex(), cursive, entry, 0, master);
        anchor->SetIsNULL(false);
        anchor->SetXCoord(entry ? 20 : 480);
        anchor->SetYCoord(300);
    }
    const QString text = written.Export();
    EXPECT_TRUE(text.contains(QStringLiteral("{\r\nname = entry;\r\npos = (20,300);\r\n}"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("{\r\nname = exit;\r\npos = (480,300);\r\n}")));
    // The file uses the fixed words entry and exit, so the class's own name must not turn up
    // anywhere in it.
    EXPECT_FALSE(text.contains(cursive->Name()));
}

TEST(GlyphsDecompiler, IntermediateLayersNameTheirMasterAndTakeAnchors)
{
    TWrittenGlyphs written;
    TFontContainer &font = written.font;
    TVariationAxis *weight = font.AddVariationAxis(-1, false);
    weight->InitByTag(QStringLiteral("wght"));
    weight->minValue = 100;
    weight->defaultValue = 400;
    weight->maxValue = 900;
    font.VariationAxes().RebuildIds();
    TFontMasters &masters = font.FontMasters();
    TFontMaster *regular = masters.DefaultMaster();
    regular->SetName(QStringLiteral("Regular"));
    TFontMaster *middle = masters.AddMaster();
    middle->SetName(QStringLiteral("Semi"));
    // 600 lies between the default of 400 and the maximum of 900, so this master sits inside the
    // range of the axis and not at an end of it.
    middle->SetCoordinates(TVarCoordinates{600});
    masters.ForceIntermediate(middle);
    TGlyphContainer *a = font.AddGlyph(QStringLiteral("a"));
    // Gives the glyph a layer for the intermediate master, which is the layer looked for in the
    // text below.
    a->Layers().ForceMaster(middle, false);
    TOpenTypeFeatureSet &set = font.GetFeatureSet();
    TAnchorClass *top = set.AnchorClasses().ForceClass(QStringLiteral("top"));
    // The anchor is made for the default master only. The layer of the intermediate one is still
    // expected to carry it at 250,500.
    TOTGPOSAnchor *anchor = set.Anchors().ForceAnchor(a->GetGlyphIndex(), top, false, 0, regular);
    anchor->SetIsNULL(false);
    anchor->SetXCoord(250);
    anchor->SetYCoord(500);
    const QString text = written.Export();
    // One unbroken match, so that the anchor, the coordinate 600 and the reference to m000 are
    // known to belong to the same layer, m001.
    EXPECT_TRUE(text.contains(QStringLiteral("anchors = (\r\n{\r\nname = top;\r\npos = (250,500);\r\n}\r\n);\r\n"
                                             "associatedMasterId = m000;\r\nattr = {\r\ncoordinates = (\r\n600\r\n);\r\n};\r\n"
                                             "layerId = m001;\r\nname = Semi;")))
        << text.toStdString();
    // The search begins with the line break, so a layerId entry is not counted, only an id at the
    // start of a line.
    EXPECT_EQ(text.count(QStringLiteral("\r\nid = m")), 1) << "only primary masters are font masters";
}

TEST(GlyphsDecompiler, CancelledExportWritesNothingAndEndsCancelled)
{
    TWrittenGlyphs written;
    written.font.AddGlyph(QStringLiteral("A"));
    TGlyphsExportThread thread(written.font, written.path);
    // Aborting before the start makes the outcome certain: the export finds itself cancelled from
    // the beginning, however the threads are scheduled.
    thread.Abort();
    thread.Start();
    // The state and the file may be looked at only after the thread has ended.
    thread.WaitFor();
    EXPECT_EQ(thread.FinishedState(), TProgressThreadState::tfAbortedByUser);
    EXPECT_FALSE(QFile::exists(written.path));
}

} // namespace
} // namespace vt
