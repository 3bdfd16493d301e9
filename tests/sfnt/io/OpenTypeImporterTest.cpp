/*
 * Checks the reading of sfnt fonts into a TFontContainer: font bytes are put together, run through
 * the importer, and the resulting glyphs, characters, layout, colours, names and warnings are
 * compared with what went in. Many fonts start as a TTinyFont whose tables are changed, added or
 * dropped before Bytes() or BuildSfnt() writes them; the variable font and VOLT cases read font
 * files instead. Import() hands back container and importer together, ErrorOf() turns a refused
 * font into its message, and Points() flattens an outline for comparison. Warnings arrive through
 * a statically set listener, so a TWarnings object has to exist before the import whose warnings a
 * test reads.
 */
#include "ImporterTestSupport.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "framework/UnitWarningCollector.h"
#include "layout/FeatureSetLookup.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "sfnt/CFFDataTypes.h"
#include "sfnt/SfntReader.h"
#include "sfnt/TableCOLR.h"
#include "sfnt/TableCPAL.h"
#include "sfnt/KerningConverter.h"
#include "sfnt/TableKern.h"
#include "sfnt/TableName.h"
#include "sfnt/TableSVG.h"
#include "sfnt/cff/CFFFont.h"
#include "sfnt/cff/CFFTestSupport.h"
#include "sfnt/cff/TableCFF.h"
#include "sfnt/io/FontLoadThread.h"
#include "sfnt/io/OpenTypeImporter.h"
#include "layout/FeatureParams.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationAxes.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <QBuffer>

#include <gtest/gtest.h>

namespace vt::test {
namespace {

// Gathers warning texts in the order they are reported. The listener captures this, so the
// destructor has to unset it before fTexts goes away; otherwise a later warning would write into a
// dead object.
class TWarnings {
public:
    TWarnings() { TWarningCollector::SetListener([this](const QString &aText) { fTexts << aText; }); }
    ~TWarnings() { TWarningCollector::SetListener({}); }
    // Matches a whole entry, not a part of one: a test has to give the complete warning text.
    bool Contains(const QString &aText) const { return fTexts.contains(aText); }
    QStringList fTexts;
};

// The importer is constructed from font, so font has to stay declared first: members are built in
// declaration order and destroyed in reverse, which lets the importer go before the container it
// fills.
struct TImported {
    TFontContainer font;
    TOpenTypeImporter importer{font};
};

// Exceptions of the import pass through to the caller, which is what ErrorOf relies on. The result
// lives on the heap, so handing it on moves only the pointer and the container keeps its address
// while the importer works on it.
std::unique_ptr<TImported> Import(const QByteArray &aBytes, TImportContext aContext = TImportContext::Normal)
{
    auto result = std::make_unique<TImported>();
    // Name fixing is off so that tests can compare glyph names with exactly those the font
    // carries.
    result->importer.SetFixGlyphNames(fgnNever);
    result->importer.ImportFromBytes(aBytes, 0, aContext);
    return result;
}

// Returns the message of the Exception an import throws, or an empty string when it succeeds, so
// comparing with a non-empty text also proves that the import failed. Exceptions of other types
// are not caught here.
QString ErrorOf(const QByteArray &aBytes)
{
    try {
        Import(aBytes);
    } catch (const Exception &error) {
        return error.Message();
    }
    return QString();
}

// Lists the points of all paths of the main outline one after the other. Elements that are not
// paths are passed over and contour borders are lost, so an empty list means no path points, not
// necessarily no elements.
QList<QPointF> Points(TGlyphContainer *aGlyph)
{
    QList<QPointF> points;
    const TOutlineElements &elements = aGlyph->Layers().MainOutline()->Elements();
    for (int i = 0; i < elements.Count(); ++i)
        if (const TOutlinePath *path = elements[i]->AsPath())
            for (int p = 0; p < path->Contour().Count(); ++p)
                points << QPointF(path->Contour()[p]->Coordinate.X, path->Contour()[p]->Coordinate.Y);
    return points;
}

// Works on its own copy, so one set of records can serve several cases. Every record with the tag
// goes, not just the first, and a tag that is absent leaves the list as it was.
QList<TRecord> Without(QList<TRecord> aRecords, const QByteArray &aTag)
{
    aRecords.removeIf([&](const TRecord &r) { return r.Tag == aTag; });
    return aRecords;
}

// aRecords with their glyphs replaced: hmtx, loca, post and glyf give way to
// aGlyphs' tables.
QList<TRecord> WithGlyphs(QList<TRecord> aRecords, const QList<TRecord> &aGlyphs)
{
    // The old tables must go before the new ones are appended: the importer keeps the first of two
    // tables with the same tag, so the replacements would otherwise be ignored. A caller that
    // passes no loca or glyf ends up with a font without them.
    for (const char *tag : {"hmtx", "loca", "post", "glyf"})
        aRecords = Without(aRecords, tag);
    return aRecords + aGlyphs;
}

TEST(OpenTypeImporter, ImportsGlyphsNamesCharactersAndMovesOutlinesToTheirSideBearings)
{
    TTinyFont tiny;
    auto imported = Import(tiny.Bytes());
    TFontContainer &font = imported->font;
    ASSERT_EQ(font.Count(), 3);
    EXPECT_EQ(font[1]->Name(), "A");
    EXPECT_EQ(font.GlyphIndexByCodepoint('A'), 1);
    EXPECT_EQ(font.GlyphIndexByCodepoint('B'), 2);
    // hmtx says 50, the outline starts at 30: the import moves it by 20.
    EXPECT_EQ(Points(font[1]).first(), QPointF(50, 0));
    EXPECT_EQ(Points(font[2]).first(), QPointF(0, 0));
    EXPECT_FALSE(imported->importer.FontWasCFF());
    // Without CPAL the font still gets the palette colour layers are drawn
    // with: the default one, with the entry nearest to blue chosen.
    ASSERT_EQ(font.Palettes().size(), 1u);
    EXPECT_EQ(font.Palettes()[0].Count(), 19);
    EXPECT_EQ(font.ColorPaletteEntryIndex(), 14);

    // With head flag bit 1 the outlines stay where the glyf table has them.
    tiny.head.SetFlags(0x0003);
    EXPECT_EQ(Points(Import(tiny.Bytes())->font[1]).first(), QPointF(30, 0));
}

// Each case takes away tables from a font that otherwise imports, so the text can be traced to
// what was removed. Without glyf and loca the sfnt version decides the message: 1.0 is reported as
// an unknown version, while 0x4F54544F, the letters OTTO, leads to the text about missing CFF
// tables.
TEST(OpenTypeImporter, RefusesBrokenFontsWithTheirTexts)
{
    TTinyFont tiny;
    const struct {
        const char *name;
        QByteArray bytes;
        QString error;
    } cases[] = {
        {"empty", QByteArray(), "Stream is empty!"},
        {"no head", BuildSfnt(0x00010000, Without(tiny.Records(), "head")),
         "The font is not valid, as the head table is missing."},
        {"no maxp", BuildSfnt(0x00010000, Without(tiny.Records(), "maxp")),
         "The font is not valid, as the maxp table is missing."},
        {"no hhea", BuildSfnt(0x00010000, Without(tiny.Records(), "hhea")),
         "The font is not valid, as the hhea table is missing."},
        {"no outlines", BuildSfnt(0x00010000, Without(Without(tiny.Records(), "glyf"), "loca")),
         "The font contains an unknown sfnt version (version number 1.0)."},
        {"OTTO without CFF", BuildSfnt(0x4F54544F, Without(Without(tiny.Records(), "glyf"), "loca")),
         "The font is not valid, as maxp, CFF, CFF2, post and/ or hmtx table(s) are missing!"},
        {"no hmtx", BuildSfnt(0x00010000, Without(tiny.Records(), "hmtx")),
         "The font is not valid, as maxp, glyf, loca, post and/ or hmtx table(s) are missing!"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ErrorOf(c.bytes), c.error) << c.name;
}

// The version is a 16.16 fixed number, so 0x00020000 is 2.0. The importer must afterwards report
// 1.0, and the four points of glyph 2 show that glyf was really read.
TEST(OpenTypeImporter, VersionTwoWithGlyfImportsAsVersionOneWithAWarning)
{
    TWarnings warnings;
    TTinyFont tiny;
    auto imported = Import(tiny.Bytes(0x00020000));
    EXPECT_TRUE(warnings.Contains("Unknown font format (version number 2.0)."));
    EXPECT_EQ(imported->importer.Version().Raw(), 0x00010000);
    EXPECT_EQ(Points(imported->font[2]).size(), 4);
}

TEST(OpenTypeImporter, GlyphWhoseLocaEndPassesGlyfIsLeftEmpty)
{
    TWarnings warnings;
    TTinyFont tiny;
    // Glyph i lies between loca entries i and i + 1, so entry 3 is the end of glyph 2 alone.
    // Pushing it 400 bytes past glyf spoils that glyph and leaves glyph 1, between entries 1 and
    // 2, intact.
    tiny.loca.IndexToLocationList[3] = quint32(tiny.glyf.size() + 400);
    auto imported = Import(tiny.Bytes());
    EXPECT_TRUE(Points(imported->font[2]).isEmpty());
    EXPECT_EQ(Points(imported->font[1]).size(), 4);
    // The offsets in the expected text come from the loca table the font was written from, so the
    // test does not depend on the size of the fixture's glyphs.
    const QString expected = QStringLiteral("[fixed] Glyph index 2 offsets not correct: GlyphOffsetBegin %1 GlyphOffsetEnd %2")
                                 .arg(tiny.loca.Get(2))
                                 .arg(tiny.loca.Get(3));
    EXPECT_TRUE(warnings.Contains(expected)) << warnings.fTexts.join('\n').toStdString();
}

// In a font of many glyphs each glyph gets its own outline and name, and the
// warnings of broken glyphs come in glyph order.
TEST(OpenTypeImporter, ManyGlyphsKeepTheirOutlinesNamesAndWarningOrder)
{
    constexpr int kGlyphs = 2000;
    TWarnings warnings;
    TTinyFont font;
    // The counts in maxp and hhea have to agree with the hmtx, loca and post tables built below,
    // which hold one entry for each of the 2000 glyphs.
    font.maxp.SetNumGlyphs(kGlyphs);
    font.hhea.NumberOfHMetrics = kGlyphs;
    TTableHmtx hmtx;
    TTableLoca loca;
    TTablePost post;
    QByteArray glyf;
    loca.indexToLocFormat = 1;
    loca.NumGlyphs = kGlyphs;
    QStringList expected;
    for (int i = 0; i < kGlyphs; ++i) {
        // The side bearing is the same i % 300 that the square below is built with, so the import
        // has nothing to move and glyph 301, for example, keeps its first point at x = 1.
        hmtx.AddHorizontalMetrics(qint16(i % 300), quint16(600 + i));
        post.AddPostScriptName(QStringLiteral("g%1").arg(i).toLatin1());
        // Each glyph's start is noted before its data is appended. Glyph 0 appends nothing, so its
        // start equals the start of glyph 1: a properly empty glyph, which is not among the
        // expected warnings.
        loca.AddOffset(quint32(glyf.size()));
        // Picks glyphs 5, 102, 199 and so on up to 1945, spread over the font so that work done
        // out of order would show. In the zero bytes the contour count, the first field of a glyph
        // header, reads as 0.
        if (i % 97 == 5) {
            // No contours but a header: warned about, left empty.
            glyf += QByteArray(12, '\0');
            expected << QStringLiteral("Unexpected number of contours 0 in glyph %1").arg(i);
        } else if (i > 0) {
            glyf += SquareGlyph(qint16(i % 300));
        }
    }
    // loca needs one offset more than there are glyphs, as the last glyph's end is read from it.
    loca.AddOffset(quint32(glyf.size()));
    auto imported = Import(BuildSfnt(0x00010000, WithGlyphs(font.Records(), {{"hmtx", hmtx.SaveToBytes()},
                                                                             {"loca", loca.SaveToBytes()},
                                                                             {"post", post.SaveToBytes()},
                                                                             {"glyf", glyf}})));
    ASSERT_EQ(imported->font.Count(), kGlyphs);
    for (int i = 1; i < kGlyphs; ++i) {
        ASSERT_EQ(imported->font[i]->Name(), QStringLiteral("g%1").arg(i));
        const QList<QPointF> points = Points(imported->font[i]);
        if (i % 97 == 5) {
            ASSERT_TRUE(points.isEmpty()) << i;
        } else {
            ASSERT_EQ(points.size(), 4) << i;
            ASSERT_EQ(points.first(), QPointF(i % 300, 0)) << i;
        }
    }
    // Other warnings may be collected as well, so only those about contours are picked out.
    // Comparing the lists as a whole then checks number, wording and order at once.
    QStringList seen;
    for (const QString &text : warnings.fTexts)
        if (text.startsWith(QStringLiteral("Unexpected number of contours")))
            seen << text;
    EXPECT_EQ(seen, expected);
}

// A CFF font's charstrings are drawn in batches, possibly on several
// threads, and join their glyphs a chunk of batches at a time: every glyph
// still gets its own outline, and a glyph whose charstring fails, or whose
// seac names codes the font lacks, stays empty.
TEST(OpenTypeImporter, ManyCharStringsKeepTheirGlyphsAndOnlyFailuresStayEmpty)
{
    constexpr int kGlyphs = 1100; // past the first chunk of 1024
    // Two failures lie in the first chunk of 1024 glyphs and two after it, the last being the
    // font's final glyph, so both chunks and the very end are covered.
    const QSet<int> failing{50, 70, 1030, 1099};
    // The CFF unit is set up before the table is built and shut down only after the import has
    // read the font, so the table's whole use falls between the two calls.
    InitializeCFFDataTypesUnit();
    TTinyFont font;
    font.maxp.SetNumGlyphs(kGlyphs);
    font.hhea.NumberOfHMetrics = kGlyphs;
    TTableHmtx hmtx;
    TTablePost post;
    TTableCFF cff;
    TCFFFontEntry *entry = cff.Font().AddEntry();
    entry->fFontName = QStringLiteral("Batches");
    // One charstring unit per font unit of head's 2048 units per em.
    for (double &m : entry->Matrix2.m)
        m = 0;
    // Only the diagonal is filled, which is why the matrix is cleared first: entries 0 and 4 scale
    // x and y, and a value left elsewhere would skew or shift the points expected below.
    entry->Matrix2[0] = entry->Matrix2[4] = 1.0 / 2048;
    entry->Matrix2[8] = 1;
    for (int i = 0; i < kGlyphs; ++i) {
        // The bearing equals the x of the glyph's first point, so the import leaves the outline in
        // place and the charstring's own coordinates can be compared.
        hmtx.AddHorizontalMetrics(qint16(i), 600);
        const QString name = i == 0 ? QStringLiteral(".notdef") : QStringLiteral("g%1").arg(i);
        post.AddPostScriptName(name.toLatin1());
        entry->fCharSet.Add(name);
        // The operands are relative steps. For glyph 7 the path goes to (7, 0), then 100 right to
        // (107, 0), then 107 up to (107, 107). Start and height both depend on i, so an outline
        // joined to the wrong glyph is noticed.
        QString tokens = QStringLiteral("%1 0 rmoveto 100 0 rlineto 0 %2 rlineto endchar").arg(i).arg(100 + i);
        if (i == 0)
            tokens = QStringLiteral("endchar");
        else if (i == 50 || i == 1030)
            tokens = QStringLiteral("1 2 3 hmoveto endchar"); // too many operands
        else if (i == 70)
            tokens = QStringLiteral("0 0 rmoveto 10 0 rlineto 0 0 200 201 endchar"); // seac of unmapped codes
        else if (i == kGlyphs - 1)
            tokens = QStringLiteral("0 0 rmoveto 10 0 rlineto 5 callsubr endchar"); // no such subroutine
        // Failing glyphs still get a charstring, since charstrings, charset, hmtx and post are
        // matched by position: leaving one out would shift every glyph after it.
        entry->fCharStrings.AddItem(CharString(tokens));
    }
    // The version spells OTTO and the new tables bring neither loca nor glyf, so the outlines can
    // come only from the CFF table.
    auto imported = Import(BuildSfnt(0x4F54544F, WithGlyphs(font.Records(), {{"hmtx", hmtx.SaveToBytes()},
                                                                             {"post", post.SaveToBytes()},
                                                                             {"CFF ", cff.SaveToBytes()}})));
    FinalizeCFFDataTypesUnit();
    ASSERT_TRUE(imported->importer.FontWasCFF());
    ASSERT_EQ(imported->font.Count(), kGlyphs);
    for (int i = 1; i < kGlyphs; ++i) {
        const QList<QPointF> points = Points(imported->font[i]);
        if (failing.contains(i)) {
            ASSERT_TRUE(points.isEmpty()) << i;
            // An empty point list could still hide an element without points, such as a path begun
            // before the charstring failed. The element count shows that nothing of the partial
            // drawing was kept.
            ASSERT_EQ(imported->font[i]->Layers().MainOutline()->Elements().Count(), 0) << i;
        } else {
            ASSERT_EQ(points, (QList<QPointF>{{double(i), 0}, {i + 100.0, 0}, {i + 100.0, 100.0 + i}})) << i;
        }
    }
}

// Writes 16-bit values high byte first, the byte order of sfnt tables: 12 becomes the bytes 00 0C.
// It lets small tables be written as the fields they consist of.
QByteArray Words(std::initializer_list<quint16> aWords)
{
    QByteArray bytes;
    for (quint16 w : aWords)
        bytes.append(char(w >> 8)).append(char(w & 0xFF));
    return bytes;
}

// A static font's layout tables may be read on another thread while its
// outlines are: what the reading reports still comes after the outlines'
// warnings, the glyph types GDEF gives land on the glyphs, and a table that
// cannot be read still fails the import.
TEST(OpenTypeImporter, LayoutReadBesideTheOutlinesKeepsWarningOrderTypesAndFailures)
{
    TWarnings warnings;
    TTinyFont tiny;
    tiny.loca.IndexToLocationList[3] = quint32(tiny.glyf.size() + 400);
    // GDEF 1.0 with a glyph class definition (format 1): A a mark, B a ligature.
    const QByteArray gdef = Words({1, 0, 12, 0, 0, 0}) + Words({1, 1, 2, 3, 2});
    // A GSUB of version 2.0 is reported but does not stop the import, which gives this test a
    // warning from the layout side to set against the one from the outlines.
    tiny.extra << TRecord{"GDEF", gdef} << TRecord{"GSUB", Words({2, 0, 0, 0, 0})};
    auto imported = Import(tiny.Bytes());
    EXPECT_EQ(imported->font[1]->fOTType, gotMark);
    EXPECT_EQ(imported->font[2]->fOTType, gotLigature);
    // indexOf gives -1 for a text that never came. Once outline is known to be 0 or more, the
    // check that layout is greater fails for a missing layout warning as well as for one that came
    // too early.
    const qsizetype outline = warnings.fTexts.indexOf(
        QStringLiteral("[fixed] Glyph index 2 offsets not correct: GlyphOffsetBegin %1 GlyphOffsetEnd %2")
            .arg(tiny.loca.Get(2))
            .arg(tiny.loca.Get(3)));
    const qsizetype layout = warnings.fTexts.indexOf(QStringLiteral("Unsupported OpenType Header Version 2.0"));
    ASSERT_GE(outline, 0) << warnings.fTexts.join('\n').toStdString();
    EXPECT_GT(layout, outline) << warnings.fTexts.join('\n').toStdString();

    TTinyFont broken;
    // Only the version words are present, so the header's remaining fields lie past the end of the
    // table.
    broken.extra << TRecord{"GPOS", Words({1, 0})};
    EXPECT_EQ(ErrorOf(broken.Bytes()), QStringLiteral("The header has more records than the table holds"));
}

// The tables of the variable kerning fixture (an axis whose outlines vary
// towards both ends, kerning that varies at 250 as well, a mark class in
// GDEF), each as a record to build the font from again.
QList<TRecord> VariableFixtureRecords()
{
    // The folder is deleted with its contents on return, so the font is read into memory first and
    // the records carry their own bytes.
    QTemporaryDir folder;
    const QString path = folder.filePath("between.ttf");
    // EXPECT is used because ASSERT macros need a function returning void. The caller has to check
    // for an empty list itself.
    EXPECT_EQ(runOracle("varexport_check.py", {"between-fixture", path, "0"}), QByteArray("OK\n"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray font = file.readAll();
    QList<TRecord> records;
    for (const TSfntTableRecord &record : ReadSfntDirectory(font).Records)
        records << TRecord{TagToString(record.Tag).toLatin1(), font.mid(record.Offset, record.Length)};
    return records;
}

// Swaps the data in place, keeping the order of the tables. A tag that is not there changes
// nothing and adds no record. Calls can be nested to replace several tables.
QList<TRecord> Replaced(QList<TRecord> aRecords, const QByteArray &aTag, const QByteArray &aData)
{
    for (TRecord &record : aRecords)
        if (record.Tag == aTag)
            record.Data = aData;
    return aRecords;
}

// A variable font's GDEF and GSUB are read while its outlines and deltas
// are, and its GPOS once the deltas' masters exist. Its GPOS adds a master
// after those of the deltas; the mark class lands on its glyph; and a failure
// on either side fails the import as it would in order (the deltas' first),
// without anything left waiting.
TEST(OpenTypeImporter, AVariableFontsLayoutReadBesideItsDeltasKeepsMastersTypesAndFailures)
{
    const QList<TRecord> records = VariableFixtureRecords();
    ASSERT_FALSE(records.isEmpty());
    auto imported = Import(BuildSfnt(0x00010000, records));
    const TFontMasters &masters = imported->font.FontMasters();
    ASSERT_EQ(masters.Count(), 4);
    QList<double> weights;
    // Takes the first coordinate of each master, in the order the masters were added, so the list
    // comparison below checks their order as well as their values.
    for (int i = 0; i < masters.Count(); ++i)
        weights << masters.Items(i)->Tuple().value(0);
    // The default, the outlines' ends (in their order), then the kerning's 250.
    EXPECT_EQ(weights, (QList<double>{0, -1, 1, -0.5}));
    EXPECT_EQ(imported->font[3]->fOTType, gotMark);

    QByteArray gvar;
    for (const TRecord &record : records)
        if (record.Tag == "gvar")
            gvar = record.Data;
    // The count is a 16-bit value at bytes 12 and 13, after four 16-bit fields and a 32-bit
    // offset, so the table must have at least 14 bytes.
    ASSERT_GE(gvar.size(), 14);
    // Writing detaches gvar from the array it shares with records, so the list keeps its good gvar
    // and the case with only GPOS broken stays free of this error.
    gvar[12] = 0, gvar[13] = 9; // glyphCount
    const QByteArray brokenGpos = Words({1, 0});
    EXPECT_EQ(ErrorOf(BuildSfnt(0x00010000, Replaced(records, "gvar", gvar))),
              QStringLiteral("Unexpected value for GlyphCount in gvar"));
    EXPECT_EQ(ErrorOf(BuildSfnt(0x00010000, Replaced(records, "GPOS", brokenGpos))),
              QStringLiteral("The header has more records than the table holds"));
    // With both tables broken the gvar text must win, although the GPOS one is reported when it is
    // broken alone.
    EXPECT_EQ(ErrorOf(BuildSfnt(0x00010000, Replaced(Replaced(records, "GPOS", brokenGpos), "gvar", gvar))),
              QStringLiteral("Unexpected value for GlyphCount in gvar"));
}

TEST(OpenTypeImporter, DirectoryKeepsTheFirstOfTwoTablesAndSkipsOffsetsInsideTheDirectory)
{
    TWarnings warnings;
    TTinyFont tiny;
    TTableKern first, second;
    // Both tables hold the same pair with different values, so the value found later tells which
    // table was kept: -40 for the first, -99 for the second.
    first.AddKerningPairNew(1, 2, -40);
    second.AddKerningPairNew(1, 2, -99);
    // The third field sets the offset written for zzzz. A directory takes 12 bytes and 16 more for
    // each table, so with five tables it already reaches byte 92 and an offset of 90 points into
    // it.
    tiny.extra << TRecord{"kern", first.SaveToBytes()} << TRecord{"kern", second.SaveToBytes()}
               << TRecord{"zzzz", QByteArray("data"), 90};
    auto imported = Import(tiny.Bytes());
    const auto *kern = imported->importer.FontTables().Typed<TTableKern>("kern");
    ASSERT_NE(kern, nullptr);
    EXPECT_EQ(kern->Get(0).Value, -40);
    EXPECT_TRUE(warnings.Contains("Duplicate font table: kern"));
    EXPECT_TRUE(warnings.Contains("Invalid table offset: 90"));
    EXPECT_TRUE(imported->importer.LegacyKern());
    // The skipped entry must not turn up among the preserved tables either, where a tag the
    // importer does not know would otherwise go.
    for (const TKeptTable &table : imported->font.UnknownTables())
        EXPECT_NE(TagToString(table.fTag), "zzzz");
    // Without GPOS kerning, the kern pairs reach the layout as a pair lookup under 'kern'.
    TOpenTypeFeatureSet &set = imported->font.GetFeatureSet();
    EXPECT_NE(set.Lookups().FindByName(kKerningFromKernTable), nullptr);
    EXPECT_NE(set.Features().FindByName(kKerningFromKernTable), nullptr);
}

TEST(OpenTypeImporter, UnknownTablesAreKeptAndDroppedTagsAreNot)
{
    TTinyFont tiny;
    // The three tags have three fates: ZZZ1 is kept as unknown data, DSIG is dropped, and fpgm
    // goes to the hinting tables. DSIG's length is passed explicitly because the literal starts
    // with a zero byte, which would otherwise end it. The list sizes of 1 below show that DSIG is
    // in neither list.
    tiny.extra << TRecord{"ZZZ1", QByteArray("abcd")} << TRecord{"DSIG", QByteArray("\0\0\0\1\0\0\0\0", 8)}
               << TRecord{"fpgm", QByteArray("\xB0\x01", 2)};
    auto imported = Import(tiny.Bytes());
    ASSERT_EQ(imported->font.UnknownTables().size(), 1u);
    EXPECT_EQ(imported->font.UnknownTables()[0].fData, "abcd");
    ASSERT_EQ(imported->font.HintingTables().size(), 1u);
    EXPECT_EQ(TagToString(imported->font.HintingTables()[0].fTag), "fpgm");
}

// One cmap case: the subtables (platform, encoding, format, mappings) and the
// characters expected.
struct TCmapCase {
    const char *name;
    QList<std::tuple<int, int, int, QList<QPair<int, int>>>> subtables;
    QList<QPair<int, int>> characters; // code point, glyph
    bool symbol;
};

TEST(OpenTypeImporter, CharactersFollowTheSubtablePrecedence)
{
    // In the first case code 0x80 of (1,0) has a glyph but is left out, while 0, 8, 9, 13 and 29
    // come through beside the A of (3,1). In the third, 0x80 is read as Mac Roman and becomes
    // U+00C4, whereas 0x41 stays the same.
    const TCmapCase cases[] = {
        {"(3,1) wins, (1,0) adds its control codes only",
         {{3, 1, 4, {{'A', 1}}}, {1, 0, 6, {{0, 2}, {8, 2}, {9, 2}, {13, 2}, {29, 2}, {0x80, 2}}}},
         {{0, 2}, {8, 2}, {9, 2}, {13, 2}, {29, 2}, {'A', 1}},
         false},
        {"(3,0) alone makes a symbol font", {{3, 0, 4, {{0xF041, 1}}}}, {{0xF041, 1}}, true},
        {"(1,0) alone converts through Mac Roman", {{1, 0, 6, {{0x41, 1}, {0x80, 2}}}}, {{0x41, 1}, {0xC4, 2}}, false},
        {"glyph 0 is not mapped", {{3, 1, 4, {{'A', 0}, {'B', 2}}}}, {{'B', 2}}, false},
        {"Unicode platform when nothing else", {{0, 3, 4, {{'B', 2}}}}, {{'B', 2}}, false},
    };
    for (const TCmapCase &c : cases) {
        TTinyFont tiny;
        // The fixture's own mappings have to go, or they would take part in the precedence being
        // tested.
        tiny.cmap.Clear();
        for (const auto &[platform, encoding, format, mappings] : c.subtables) {
            TCmapEncodingSubTable *sub = tiny.cmap.AddNewPlatform(quint16(platform), quint16(encoding));
            sub->SetSubTableFormat(quint16(format));
            // The cases list code before glyph, but the call takes the glyph first.
            for (const auto &[code, glyph] : mappings)
                sub->AddCharacterToGlyphIndexMappings(glyph, code);
        }
        auto imported = Import(tiny.Bytes());
        // Characters are gathered in the container's order and compared as a list, which is why
        // the cases give their code points in ascending order.
        QList<QPair<int, int>> characters;
        for (int i = 0; i < imported->font.Characters().Count(); ++i) {
            const auto *character = imported->font.Characters().GetItem(i);
            characters << qMakePair(int(character->Codepoint()), character->Glyph()->GetGlyphIndex());
        }
        EXPECT_EQ(characters, c.characters) << c.name;
        EXPECT_EQ(imported->font.fIsSymbol, c.symbol) << c.name;
    }
}

TEST(OpenTypeImporter, Format13SubtableMarksTheLastResortFont)
{
    TTinyFont tiny;
    // The subtable is added beside those the fixture already has. The code mapped is 0x10000, the
    // first that does not fit in 16 bits, so finding it in the font shows that this subtable was
    // read.
    tiny.cmap.AddNewPlatform(3, 10)->SetSubTableFormat(13);
    tiny.cmap.GetCmapEncodingSubTable(3, 10)->AddCharacterToGlyphIndexMappings(1, 0x10000);
    auto imported = Import(tiny.Bytes());
    EXPECT_TRUE(imported->importer.LastResort());
    EXPECT_TRUE(imported->font.fGlobalMetrics.LastResort());
    EXPECT_EQ(imported->font.GlyphIndexByCodepoint(0x10000), 1);
}

TEST(OpenTypeImporter, ColourLayersKeepTheForegroundEntryAndSkipEntriesPastThePalettes)
{
    TTinyFont tiny;
    TTableCPAL cpal;
    cpal.NumPaletteEntries = 1;
    cpal.Palettes.push_back({0});
    cpal.Colors.push_back({0xFF112233});
    TTableCOLR colr;
    colr.BaseGlyphs.push_back({1, 0, 3});
    // Each layer is a glyph and a palette entry, and base glyph 1 uses all three from layer 0 on.
    // The palette has one entry, so 5 is out of range and its layer is dropped; 0xFFFF is larger
    // still but stands for the text colour and is kept. That leaves two layers, with entries
    // 0xFFFF and 0.
    colr.GlyphLayers = {{2, 0xFFFF}, {2, 5}, {2, 0}};
    tiny.extra << TRecord{"CPAL", cpal.SaveToBytes()} << TRecord{"COLR", colr.SaveToBytes()};
    auto imported = Import(tiny.Bytes());
    ASSERT_EQ(imported->font.Palettes().size(), 1u);
    EXPECT_EQ(imported->font.Palettes()[0].fColors, QList<TAlphaColor>{0xFF112233});
    const TColorGlyphs &layers = imported->font[1]->ColorGlyphs();
    ASSERT_EQ(layers.Count(), 2);
    EXPECT_EQ(layers.Items(0).fPaletteEntryIndex, 0xFFFF);
    EXPECT_EQ(layers.Items(1).fPaletteEntryIndex, 0);
}

TEST(OpenTypeImporter, SvgDocumentLosesOnlyItsOwnGlyphId)
{
    TTinyFont tiny;
    TTableSVG svg;
    // Each document covers a range of glyphs, here one glyph each. The id glyph1 matches glyph 1,
    // to which the document belongs, and is removed; g2 does not have that form and has to
    // survive.
    svg.SVGDocuments.push_back({1, 1, "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"glyph1\"/>"});
    svg.SVGDocuments.push_back({2, 2, "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"g2\"/>"});
    tiny.extra << TRecord{"SVG ", svg.SaveToBytes()};
    auto imported = Import(tiny.Bytes());
    EXPECT_FALSE(imported->font[1]->ColorSVGDocument().contains("id="));
    EXPECT_TRUE(imported->font[2]->ColorSVGDocument().contains("id=\"g2\""));
}

TEST(OpenTypeImporter, WoffConversionStopsBeforeColourLayoutAndNames)
{
    TTinyFont tiny;
    TTableCPAL cpal;
    cpal.NumPaletteEntries = 1;
    cpal.Palettes.push_back({0});
    cpal.Colors.push_back({0xFF000000});
    TTableName name;
    name.SetNameString(3, 1, "Tiny", 1, 0x409);
    tiny.extra << TRecord{"CPAL", cpal.SaveToBytes()} << TRecord{"name", name.SaveToBytes()};
    // The same bytes are imported twice. The normal import further down proves that the palette
    // and the name are present in the font, so their absence here is due to the context alone.
    auto woff = Import(tiny.Bytes(), TImportContext::ForWoffExport);
    EXPECT_TRUE(woff->font.Palettes().empty());
    EXPECT_TRUE(woff->font.GetDefaultVarInstance().NameFontFamily().Count() == 0);
    EXPECT_EQ(woff->font.Count(), 3);
    auto normal = Import(tiny.Bytes());
    EXPECT_EQ(normal->font.Palettes().size(), 1u);
    // The family only repeated name ID 1, so the repaired naming keeps it as the family alone.
    EXPECT_EQ(normal->font.fGlobalMetrics.FontName().DefaultName(), QStringLiteral("Tiny"));
    EXPECT_EQ(normal->font.GetDefaultVarInstance().NameFontFamily().Count(), 0);
}

TEST(OpenTypeImporter, AbortLeavesTheContainerAsItWas)
{
    TTinyFont tiny;
    TFontContainer font;
    TOpenTypeImporter importer(font);
    // The importer is made by hand because the callback must be set before the import starts. It
    // asks for an abort whenever it is called, so the first check already stops the work.
    importer.SetOnCheckAbortEx([](TObjectEx *, bool &aAbort) { aAbort = true; });
    importer.ImportFromBytes(tiny.Bytes(), 0, TImportContext::Normal);
    EXPECT_EQ(font.Count(), 0);
    // A count of zero shows that the abort left no update open on the container.
    EXPECT_EQ(font.UpdateCount(), 0u);
}

// Inter with its weight and slant axes: the slanted masters take their angle
// from the axis and a caret offset from the slanted I, the stylistic set and
// character variant labels come from the name table, and every master ends
// up with a name of its own.
TEST(OpenTypeImporter, VariableFontGetsSlantedMastersFeatureLabelsAndMasterNames)
{
    QFile file(systemFont(QStringLiteral("truetype/inter-vf/Inter.var.ttf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto imported = Import(file.readAll());
    TFontContainer &font = imported->font;
    TVariationAxis *slant = nullptr;
    ASSERT_TRUE(font.VariationAxes().FindUsedByTag(QStringLiteral("slnt"), slant));
    int slanted = 0;
    QSet<QString> names;
    for (const auto &master : font.FontMasters()) {
        EXPECT_FALSE(master->Name().isEmpty());
        names.insert(master->Name());
        const double angle = master->Coordinates().value(slant->LocationIndex());
        // Masters that are not primary are checked for a name only; the angle and caret checks
        // apply to primary ones.
        if (!master->IsPrimary())
            continue;
        EXPECT_DOUBLE_EQ(master->MetricsEx().ItalicAngle(), angle) << master->Name().toStdString();
        if (angle == -10) {
            ++slanted;
            EXPECT_NE(master->Metrics().CaretOffset(), 0) << master->Name().toStdString();
        }
    }
    // Without a master at -10 the caret check in the loop would never run and the test would pass
    // without having tested it.
    EXPECT_GT(slanted, 0);
    // The set drops repeated names, so its size equals the number of masters only if no two share
    // a name.
    EXPECT_EQ(names.size(), font.FontMasters().Count());
    EXPECT_EQ(font.FontMasters().DefaultMaster()->Metrics().CaretOffset(), 0);

    TFeatureParams &params = font.GetFeatureSet().FeatureParams();
    const TNameInfoList &cv01 = params.CharacterVariants.Items[0].Names;
    ASSERT_GT(cv01.Count(), 0);
    EXPECT_EQ(cv01.Item(0)->NameID, 1); // the label
    EXPECT_EQ(cv01.Item(0)->NameString, QStringLiteral("Alternate one"));
    const TNameInfoList &sets = params.StylisticSets.Names;
    // The labels of all stylistic sets share one list, so the wanted one is searched for by ID and
    // text instead of by position.
    bool openDigits = false;
    for (int i = 0; i < sets.Count(); ++i)
        openDigits |= sets.Item(i)->NameID == 1 && sets.Item(i)->NameString == QStringLiteral("Open digits");
    EXPECT_TRUE(openDigits);
}

// The named instances take their weight class from their weight, and the
// default keeps the class OS/2 gives it.
TEST(OpenTypeImporter, NamedInstancesTakeTheirClassesFromTheirPlaceOnTheAxes)
{
    QFile file(systemFont(QStringLiteral("truetype/inter-vf/Inter-roman.var.ttf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto imported = Import(file.readAll());
    TFontContainer &font = imported->font;
    TVariationAxis *weight = nullptr;
    ASSERT_TRUE(font.VariationAxes().FindUsedByTag(QStringLiteral("wght"), weight));
    QSet<int> classes;
    for (int i = 0; i < font.VarInstances().Count(); ++i) {
        const TVarInstance &instance = *font.VarInstances()[i];
        // Instance coordinates are in design space, so the weight is converted to the user scale
        // before it is rounded and compared with the class.
        const double user = weight->DesignSpaceToUser(instance.Coordinates()[weight->LocationIndex()]);
        EXPECT_EQ(instance.WeightClass(), qRound(user)) << instance.StyleName().DefaultName().toStdString();
        classes.insert(instance.WeightClass());
    }
    // Makes sure the loop has met instances at both 100 and 900, so the comparison was not passed
    // by an empty or one-sided list.
    EXPECT_TRUE(classes.contains(100) && classes.contains(900));
    EXPECT_EQ(font.GetDefaultVarInstance().WeightClass(), 400);
}

TEST(FontLoadThread, ImportsTheStreamOnItsThreadAndKeepsTheImporter)
{
    TTinyFont tiny;
    QByteArray bytes = tiny.Bytes();
    // The buffer reads from bytes without owning it, and the thread is given the stream and the
    // container by name. All three are therefore declared before the thread and outlive it.
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TFontContainer font;
    TFontLoadThread thread(stream, fgnAlways, font);
    thread.Start();
    // The container and the finished state are read only after the thread has ended, as until then
    // it may still be filling them.
    thread.WaitFor();
    EXPECT_EQ(thread.FinishedState(), TProgressThreadState::tfCompleted) << thread.FinishedText().toStdString();
    EXPECT_EQ(font.Count(), 3);
    EXPECT_TRUE(thread.OpenTypeImporter().HasPostscriptNames());
}

// The feature tags of the font's set as text, in set order, once each.
QStringList FeatureTags(const TFontContainer &aFont)
{
    QStringList tags;
    for (const auto &feature : aFont.GetFeatureSet().Features()) {
        QString text;
        // The tag's first letter sits in its lowest byte, so the bytes are read from the bottom
        // up: shifts 0, 8, 16 and 24 give k, e, r, n for kern.
        for (int shift = 0; shift < 32; shift += 8)
            text += QChar(char((feature->Tag() >> shift) & 0xFF));
        if (!tags.contains(text))
            tags << text;
    }
    // After the sort the tags are in alphabetical order whatever order the set holds them in, and
    // the expected lists have to be written that way.
    tags.sort();
    return tags;
}

TEST(OpenTypeImporter, VoltSourceReplacesTheLayoutOnlyWhenAFontIsOpened)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("own.ttf"));
    runOracle(QStringLiteral("volt_tsiv_fonts.py"),
              {QStringLiteral("own"), sourcePath(QStringLiteral("tests/featurecode/volt/fixtures/Nutso.vtp")), path});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    auto opened = Import(bytes);
    // The same bytes give two different results: these five features when the font is opened, and
    // smcp alone when it comes from a project. The name of glyph 16 follows the same choice,
    // fracinit here and gid16 there.
    EXPECT_EQ(FeatureTags(opened->font), (QStringList{"afrc", "frac", "kern", "mark", "mkmk"}));
    EXPECT_EQ(opened->font[16]->Name(), QStringLiteral("fracinit"));
    EXPECT_TRUE(opened->importer.ImportWarnings().isEmpty())
        << opened->importer.ImportWarnings().join(u'\n').toStdString();

    // A project file's font keeps the layout it was saved with.
    auto fromProject = Import(bytes, TImportContext::FromProject);
    EXPECT_EQ(FeatureTags(fromProject->font), QStringList{"smcp"});
    EXPECT_EQ(fromProject->font[16]->Name(), QStringLiteral("gid16"));
}

} // namespace
} // namespace vt::test
