// The UFO writer: glyph file names, fontinfo values, anchors and kerning
// sides as written, and a UFO written and read back.
#include "formats/ufo/UFOExporter.h"
#include "formats/ufo/UFOImporter.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/GaspRanges.h"
#include "document/TrueTypeFontManager.h"
#include "document/UniVarSequences.h"
#include "layout/AnchorClasses.h"
#include "layout/Anchors.h"
#include "layout/GPOSMarkAttachment.h"
#include "layout/GSUBSingle.h"
#include "layout/GlyphClass.h"
#include "layout/GlyphAnchors.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationMetrics.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

// The whole list goes into one call because a name can clash with an earlier one. "A" gets an
// underscore after its capital, and the leading dot of ".notdef" and the "*" in "Ab*c" each become
// one. "a|" would give "a_", which the fourth name already holds, so a counter of fifteen digits
// follows. "con.alt" begins with a device name that Windows reserves, hence the underscore in
// front. Results keep the input order and carry no .glif ending.
TEST(UFOExporter, GlyphFileNamesFollowTheUfoRule)
{
    const QStringList names{"A", "a", ".notdef", "a_", "a|", "con.alt", "Ab*c"};
    EXPECT_EQ(TUFOExporter::UniqueFileNames(names),
              (QStringList{"A_", "a", "_notdef", "a_", "a_000000000000001", "_con.alt", "A_b_c"}));
}

// Opened without QIODevice::Text, so line ends arrive as written and the tests can match "\r\n"
// literally. ASSERT_TRUE needs a function returning void, hence EXPECT_TRUE; when the file cannot
// be opened, the text is empty and the failure names the path.
QString readText(const QString &aPath)
{
    QFile file(aPath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << aPath.toStdString();
    return QString::fromUtf8(file.readAll());
}

// font refers into manager, so manager must be declared first: members are initialised in order of
// declaration. QTemporaryDir deletes the folder when the struct goes out of scope, so a test has
// to read its UFO back before it ends.
struct TWritten {
    TTrueTypeFontManager manager;
    TFontContainer &font = manager.FontContainer();
    QTemporaryDir folder;

    QString Path(const QString &aName) const { return folder.filePath(QStringLiteral("out.ufo/") + aName); }
    // The master's name is asked for at the time of the call, so a test may rename the default
    // master before it exports.
    void Export()
    {
        TUFOExporter exporter;
        exporter.ExportToFolder(font, font.FontMasters().DefaultMaster()->Name(), folder.filePath(QStringLiteral("out.ufo")));
    }
};

struct TTypedGlyph {
    QString Name;
    TGlyphOpenTypeType Type;
};

// Two glyphs added with their OpenType types.
std::pair<TGlyphContainer *, TGlyphContainer *> addTypedGlyphs(TFontContainer &aFont, const TTypedGlyph &aFirst,
                                                               const TTypedGlyph &aSecond)
{
    aFont.BeginUpdate();
    TGlyphContainer *first = aFont.AddGlyph(aFirst.Name);
    TGlyphContainer *second = aFont.AddGlyph(aSecond.Name);
    aFont.EndUpdate();
    aFont.SetGlyphOTType(first->GetGlyphIndex(), aFirst.Type);
    aFont.SetGlyphOTType(second->GetGlyphIndex(), aSecond.Type);
    return {first, second};
}

TEST(UFOExporter, FontInfoKeepsToUfo3)
{
    TWritten written;
    TFontContainer &font = written.font;
    font.FontMasters().DefaultMaster()->SetName(QStringLiteral("Regular"));
    font.ForceDefaultInstance();
    TVarInstance &instance = font.GetDefaultVarInstance();
    // UFO 3 knows four style map names: regular, italic, bold and bold italic. "Semibold" is none
    // of them, so it may not be copied, and "regular" is expected below.
    instance.NameFontSubfamily().ForceName(QStringLiteral("Semibold"));
    // 0x61 is bits 0, 5 and 6, and 0x80 is bit 7.
    instance.SetSelection(0x61 | 0x80);
    // The font holds the descent as a negative number, the UFO key as a positive distance: -250 is
    // written as 250. The importer turns the sign back.
    font.FontMasters().DefaultMaster()->Metrics().SetWinDescent(-250);
    written.Export();
    const QString info = written.Path(QStringLiteral("fontinfo.plist"));
    const QString text = readText(info);
    EXPECT_TRUE(text.contains(QStringLiteral("<key>styleMapStyleName</key>\r\n  <string>regular</string>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<key>italicAngle</key>\r\n  <real>0</real>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<key>openTypeOS2WinDescent</key>\r\n  <integer>250</integer>")));
    // Only bit 7 of the selection: 0, 5 and 6 belong to the style map.
    EXPECT_TRUE(text.contains(QStringLiteral("<key>openTypeOS2Selection</key>\r\n  <array>\r\n    <integer>7</integer>\r\n  </array>")))
        << text.toStdString();
    EXPECT_FALSE(text.endsWith(u'\n'));
}

TEST(UFOExporter, AnchorsAreWrittenAsTheReaderTakesThem)
{
    TWritten written;
    TFontContainer &font = written.font;
    const auto [lig, mark] = addTypedGlyphs(font, {QStringLiteral("f_i"), gotLigature}, {QStringLiteral("acutecomb"), gotMark});
    TOpenTypeFeatureSet &set = font.GetFeatureSet();
    TAnchorClass *top = set.AnchorClasses().ForceClass(QStringLiteral("top"));
    TFontMaster *master = font.FontMasters().DefaultMaster();
    // Component 0 gets x 100 and component 1 gets x 300, while y is left alone and comes out as 0.
    // The font counts components from 0 and the anchor names from 1, so c = 1 is written as
    // "top_ligComponent_2".
    for (int c = 0; c < 2; ++c) {
        TOTGPOSAnchor *anchor = set.Anchors().ForceAnchor(lig->GetGlyphIndex(), top, false, c, master);
        anchor->SetIsNULL(false);
        anchor->SetXCoord(qint16(100 + c * 200));
    }
    // Passing true makes this the mark's side of the class, which the file shows by the underscore
    // in "_top".
    set.Anchors().ForceAnchor(mark->GetGlyphIndex(), top, true, 0, master)->SetIsNULL(false);
    written.Export();
    const QString ligature = readText(written.Path(QStringLiteral("glyphs/f_i.glif")));
    EXPECT_TRUE(ligature.contains(QStringLiteral("name=\"top_ligComponent_1\""))) << ligature.toStdString();
    EXPECT_TRUE(ligature.contains(QStringLiteral("<anchor x=\"300\" y=\"0\" name=\"top_ligComponent_2\"/>")));
    EXPECT_TRUE(readText(written.Path(QStringLiteral("glyphs/acutecomb.glif"))).contains(QStringLiteral("name=\"_top\"")));

    // Read back: the same anchors.
    TTrueTypeFontManager readManager;
    TFontContainer &read = readManager.FontContainer();
    TUFOImporter importer(read, written.folder.filePath(QStringLiteral("out.ufo")));
    importer.Import(false, false);
    TOpenTypeFeatureSet &readSet = read.GetFeatureSet();
    TAnchorClass *readTop = readSet.AnchorClasses().FindClass(QStringLiteral("top"));
    ASSERT_NE(readTop, nullptr);
    // Glyph 0 is f_i and glyph 1 is acutecomb, in the order they were added. Component 1 is the
    // anchor written as number 2.
    EXPECT_EQ(readSet.Anchors().FindAnchor(0, readTop, false, 1, nullptr)->XCoord(), 300);
    EXPECT_TRUE(IsValidAnchor(readSet.Anchors().FindAnchor(1, readTop, true, 0, nullptr)));
}

// fontinfo's gasp and name records, lib's meta and variation sequences,
// a glyph's colour and the feature file, each as written and as read back.
TEST(UFOExporter, RecordsMetaGlyphLibAndFeaturesAreWritten)
{
    TWritten written;
    TFontContainer &font = written.font;
    font.BeginUpdate();
    TGlyphContainer *a = font.AddGlyph(QStringLiteral("a"));
    TGlyphContainer *b = font.AddGlyph(QStringLiteral("b"));
    font.EndUpdate();
    font.AddCharacter(0x61, a->GetGlyphIndex());
    // The font keeps the behaviour as bits, the plist as a list of bit numbers: 2 is bit 1, so the
    // range up to 8 ppem is expected as an array holding 1. The range ending at 65535 closes the
    // table.
    font.GaspRanges().AddGaspRange(8, 2);
    font.GaspRanges().AddGaspRange(65535, 15);
    font.GaspRanges().UpdateMetrics(font.FontMasters().DefaultMaster()->Metrics());
    font.fGlobalMetrics.NameDesigner().ForceName(QStringLiteral("Default"));
    // Language 1031 is German and name ID 9 is the designer. The ampersand checks that the writer
    // escapes text for XML.
    font.ForceNamingRecord(1031, 9, QStringLiteral("Gestalter & Co"));
    font.fGlobalMetrics.SetDataDlng(QStringLiteral("Latn"));
    // The list is expected back as one array entry, not split at the comma.
    font.fGlobalMetrics.SetDataSlng(QStringLiteral("Latn, Cyrl"));
    // In the lib the selector is the outer key and the base character the inner one: FE00 holds a
    // dict in which 0061 names glyph b.
    font.UniVarSequences().AddSequence(0x61, 0xFE00, b);
    // The top byte is alpha and bits 8 to 15 are green. public.markColor lists red, green, blue
    // and alpha from 0 to 1, hence "0,1,0,1".
    b->TagObject().SetTagColor(0xFF00FF00);
    TOpenTypeFeatureSet &set = font.GetFeatureSet();
    // static_cast does not check the type, so the number given to AddLookup must yield a single
    // substitution lookup.
    auto *single = static_cast<TGSUBSingleLookupSub *>(set.AddLookup(11)->AddSubTable());
    set.Lookups().Items(0)->SetName(QStringLiteral("salt_a"));
    single->AddPair(a->GetGlyphIndex(), b->GetGlyphIndex());
    set.AddLookupToFeature(TagSignature('l', 'a', 't', 'n'), TagSignature('s', 'a', 'l', 't'), false,
                           set.Lookups().Items(0));
    written.Export();

    const QString info = readText(written.Path(QStringLiteral("fontinfo.plist")));
    // The text starts at the array's opening tag, so the match also proves that the 8 ppem range
    // comes first.
    EXPECT_TRUE(info.contains(QStringLiteral("<key>openTypeGaspRangeRecords</key>\r\n  <array>\r\n    <dict>\r\n"
                                             "      <key>rangeGaspBehavior</key>\r\n      <array>\r\n"
                                             "        <integer>1</integer>\r\n      </array>\r\n"
                                             "      <key>rangeMaxPPEM</key>\r\n      <integer>8</integer>\r\n"
                                             "    </dict>")))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("<key>languageID</key>\r\n      <integer>1031</integer>\r\n"
                                             "      <key>string</key>\r\n      <string>Gestalter &amp; Co</string>")));
    const QString lib = readText(written.Path(QStringLiteral("lib.plist")));
    EXPECT_TRUE(lib.contains(QStringLiteral("<key>slng</key>\r\n    <array>\r\n      <string>Latn, Cyrl</string>")))
        << lib.toStdString();
    EXPECT_TRUE(lib.contains(QStringLiteral("<key>FE00</key>\r\n    <dict>\r\n      <key>0061</key>\r\n"
                                            "      <string>b</string>")));
    EXPECT_TRUE(readText(written.Path(QStringLiteral("glyphs/b.glif")))
                    .contains(QStringLiteral("<key>public.markColor</key>\r\n      <string>0,1,0,1</string>")));
    const QString features = readText(written.Path(QStringLiteral("features.fea")));
    EXPECT_TRUE(features.contains(QStringLiteral("feature salt"))) << features.toStdString();
    EXPECT_TRUE(features.contains(QStringLiteral("sub a by b;"))) << features.toStdString();
    // The source font keeps its own set: the export worked on a copy.
    EXPECT_EQ(set.Lookups().Count(), 1);

    // Read back: the feature file compiles to the same substitution.
    TTrueTypeFontManager readManager;
    TFontContainer &read = readManager.FontContainer();
    TUFOImporter importer(read, written.folder.filePath(QStringLiteral("out.ufo")));
    importer.Import(false, false);
    // A feature file that does not compile gives a warning, not an exception, so the empty list is
    // part of the proof.
    EXPECT_TRUE(importer.Warnings().isEmpty()) << importer.Warnings().join(u'\n').toStdString();
    EXPECT_NE(read.GetFeatureSet().Features().FindByTag(TagSignature('s', 'a', 'l', 't')), nullptr);
    EXPECT_EQ(read.UniVarSequences().Count(), 1);
    EXPECT_EQ(read.GaspRanges().Count(), 2);
    TGlyphContainer *readB = nullptr;
    ASSERT_TRUE(read.GlyphByName(QStringLiteral("b"), readB));
    EXPECT_EQ(readB->TagObject().TagColor(), 0xFF00FF00u);
    EXPECT_EQ(read.GetSingleNameListByNameID(9)->Count(), 1) << "only language 1033 is read";
}

// One mark lookup whose two subtables class the same mark differently is
// written as two lookups, the second subtable's first, so that the first
// still decides where both attach.
TEST(UFOExporter, MarkSubtablesThatClassAMarkTwiceBecomeLookups)
{
    TWritten written;
    TFontContainer &font = written.font;
    const auto [base, mark] = addTypedGlyphs(font, {QStringLiteral("a"), gotBase}, {QStringLiteral("gravecomb"), gotMark});
    TOpenTypeFeatureSet &set = font.GetFeatureSet();
    TFontMaster *master = font.FontMasters().DefaultMaster();
    TAbstractFeatureSetLookup *lookup = set.AddLookup(3);
    lookup->SetName(QStringLiteral("marks"));
    // The first round makes the subtable for top, the second the one for hook, both for the same
    // mark. Inside one lookup the first subtable that fits ends the search, so top wins. Separate
    // lookups all run and a later attachment replaces an earlier one, so hook has to be written
    // first for top to win still.
    for (const QString &name : {QStringLiteral("top"), QStringLiteral("hook")}) {
        TAnchorClass *anchorClass = set.AnchorClasses().ForceClass(name);
        set.Anchors().ForceAnchor(base->GetGlyphIndex(), anchorClass, false, 0, master)->SetIsNULL(false);
        set.Anchors().ForceAnchor(mark->GetGlyphIndex(), anchorClass, true, 0, master)->SetIsNULL(false);
        auto *sub = static_cast<TGPOSMarkToXXXLookupSub *>(lookup->AddSubTable());
        TGlyphClass *marks = set.GlyphClasses().ForceByGlyphId(mark->GetGlyphIndex());
        sub->Base().Add(set.GlyphClasses().ForceByGlyphId(base->GetGlyphIndex()));
        sub->Mark().Add(marks);
        sub->Pairs().ForceAnchor(marks, anchorClass);
    }
    set.AddLookupToFeature(TagSignature('l', 'a', 't', 'n'), TagSignature('m', 'a', 'r', 'k'), false, lookup);
    written.Export();
    const QString features = readText(written.Path(QStringLiteral("features.fea")));
    // The brace belongs to the search text; with it, this cannot match the block named marks_1.
    const qsizetype hook = features.indexOf(QStringLiteral("lookup marks {"));
    const qsizetype top = features.indexOf(QStringLiteral("lookup marks_1 {"));
    ASSERT_GE(hook, 0) << features.toStdString();
    // indexOf gives -1 for text not found, so this fails both when marks_1 is missing and when it
    // comes first.
    ASSERT_GT(top, hook) << features.toStdString();
    EXPECT_TRUE(features.mid(hook, top - hook).contains(QStringLiteral("mark @hook")));
    EXPECT_FALSE(features.mid(hook, top - hook).contains(QStringLiteral("mark @top")));
    // The font itself keeps its one lookup.
    EXPECT_EQ(lookup->SubTables().Count(), 2);
}

TEST(UFOExporter, AMasterMissingFromTheFontIsAnError)
{
    TWritten written;
    TUFOExporter exporter;
    try {
        exporter.ExportToFolder(written.font, QStringLiteral("Nowhere"), written.folder.filePath(QStringLiteral("x.ufo")));
        FAIL() << "no error";
    } catch (const EUFOException &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("The master \"Nowhere\" is not in the font."));
    }
    // A refused export may not leave a folder at the target path.
    EXPECT_FALSE(QDir(written.folder.filePath(QStringLiteral("x.ufo"))).exists());
}

// A UFO written over another holds only the new files and keeps the
// former folder's permissions; an abort leaves the former folder as it was.
// Nothing is left beside it either way.
TEST(UFOExporter, AUfoReplacedHoldsTheNewFontAndTheFormerData)
{
    // The UFO lies one level below the temporary folder, so anything left beside it shows in the
    // listing at the end.
    QTemporaryDir parent;
    const QString folder = parent.filePath(QStringLiteral("out.ufo"));
    const auto exportGlyphs = [&](const QStringList &aNames, bool aAbort) {
        TTrueTypeFontManager manager;
        TFontContainer &font = manager.FontContainer();
        font.BeginUpdate();
        for (const QString &name : aNames)
            font.AddGlyph(name);
        font.EndUpdate();
        TUFOExporter exporter;
        // Abort comes before ExportToFolder, so the request has to outlast the start of the
        // export. The export must then return without an exception, since none is caught here.
        if (aAbort)
            exporter.Abort();
        exporter.ExportToFolder(font, font.FontMasters().DefaultMaster()->Name(), folder);
    };
    exportGlyphs({QStringLiteral("a"), QStringLiteral("b")}, false);
    ASSERT_TRUE(QFile::exists(folder + QStringLiteral("/glyphs/b.glif")));
    // This is 0750 in octal. With the common umask of 022 a new folder gets 0755, so one made
    // without copying the former permissions fails the comparison below.
    const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                             | QFileDevice::ReadGroup | QFileDevice::ExeGroup;
    ASSERT_TRUE(QFile::setPermissions(folder, permissions));
    // Application data and images, which the export neither reads nor writes.
    const QStringList kept{QStringLiteral("data/org.example.tool/settings.txt"), QStringLiteral("images/sketch.png")};
    // Each file holds its own relative path as content, so a file that was swapped or emptied is
    // noticed. The QFile closes at the end of each round, before the next export starts.
    for (const QString &file : kept) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(folder + u'/' + file).path()));
        QFile written(folder + u'/' + file);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write(file.toUtf8());
    }

    exportGlyphs({QStringLiteral("a")}, false);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/glyphs/a.glif")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/glyphs/b.glif")));
    for (const QString &file : kept)
        EXPECT_EQ(readText(folder + u'/' + file), file);
    // Qt also reports the current user's rights in the User flags. They are not in the value that
    // was set, so they are masked out before comparing.
    const auto user = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    EXPECT_EQ(QFileInfo(folder).permissions() & ~user, permissions);
    const QString contents = readText(folder + QStringLiteral("/glyphs/contents.plist"));

    // This font would add c.glif and change contents.plist, so a replacement that went ahead
    // despite the abort shows in both checks.
    exportGlyphs({QStringLiteral("a"), QStringLiteral("c")}, true);
    EXPECT_EQ(readText(folder + QStringLiteral("/glyphs/contents.plist")), contents);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/glyphs/c.glif")));
    // Hidden entries are listed too, so a leftover whose name begins with a dot is found as well.
    EXPECT_EQ(QDir(parent.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("out.ufo")});
}

} // namespace
} // namespace vt
