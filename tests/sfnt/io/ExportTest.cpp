// The export options, the preparation of the working copy and the table
// assembly, on small fonts built in memory and on DejaVu Sans checked by
// fontTools and ots-sanitize.
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "framework/inifiles.h"
#include "layout/FeatureSetLookup.h"
#include "layout/GSUBSingle.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "sfnt/FontTables.h"
#include "sfnt/KerningConverter.h"
#include "sfnt/TableKern.h"
#include "sfnt/TableGlyf.h"
#include "sfnt/TableLoca.h"
#include "sfnt/TableMaxp.h"
#include "sfnt/TableOS_2.h"
#include "sfnt/TablePost.h"
#include "sfnt/cff/TableCFF.h"
#include "sfnt/io/ExportOptions.h"
#include "sfnt/io/ExportPreparation.h"
#include "sfnt/io/ExportTableAssembly.h"
#include "sfnt/io/FontExportSettings.h"
#include "sfnt/io/LegacyKerning.h"
#include "sfnt/io/OpenTypeImporter.h"
#include "support/TestPaths.h"

#include <QFile>

#include <algorithm>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt::test {
namespace {

// --- Options -------------------------------------------------------------------

TEST(ExportOptions, AnEmptySectionGivesTheDefaultRecord)
{
    // Nothing is written to the store, so each value checked below is what the reader falls back
    // on when a key is missing.
    TMemIniFile store;
    const TIniFileTTFExportOptions options(store, QStringLiteral("options.ttf"));
    EXPECT_EQ(options.ExportVar, evVariable);
    EXPECT_FALSE(options.ExportAsCFF);
    EXPECT_EQ(options.ComponentAction, comDecomposeScaled);
    EXPECT_EQ(options.ContourAction, conNoChange);
    EXPECT_EQ(options.ColorFormat, cfNone);
    EXPECT_EQ(options.IncludeGlyphNames, gnsNone);
    // A missing "hinting" key reads like a stored 0 and gives tsvNever. An unknown number behaves
    // differently: the mapping test below stores 5 and gets tsvDefault. Absent and out of range
    // must therefore stay separate cases for this key.
    EXPECT_EQ(options.IncludeHinting, tsvNever) << "a stored 0 means no hinting";
    EXPECT_EQ(options.OpenContours, ocClose);
    EXPECT_TRUE(options.Folder.isEmpty());
    EXPECT_EQ(options.ExistingFiles, efaRenameExisting);
    EXPECT_EQ(options.WOFFVersions, 0);
    EXPECT_EQ(options.ExportOption, eoAll);
    EXPECT_TRUE(options.ExcludeLegacyFontData);
    EXPECT_TRUE(options.ExcludeMacMappings);
    // These four recalculations are on unless the store turns them off. Metrics are the exception:
    // they stay as the font has them until "autometrics" is set.
    for (TExportAutoCalc calc : {eacModified, eacCharRanges, eacFamilyNames, eacExtendedNames})
        EXPECT_TRUE(options.AutoCalcs.Contains(calc)) << int(calc);
    EXPECT_FALSE(options.AutoCalcs.Contains(eacMetrics));

    // Without the store the font's own hinting is kept and nothing is recalculated.
    const TCustomTTFExportOptions custom;
    // The plain record differs from the stored one on purpose in hinting, component action and
    // recalculation. Tests that build their options from TCustomTTFExportOptions, as TExport does,
    // start from these values and not from those of an empty store.
    EXPECT_EQ(custom.IncludeHinting, tsvDefault);
    EXPECT_EQ(custom.ComponentAction, comNoChange);
    EXPECT_FALSE(custom.AutoCalcs.Contains(eacModified));
    EXPECT_EQ(custom.FileExtension(), QStringLiteral(".ttf"));
}

// Each row stores one number and checks the field it lands in. Numbers outside a key's known range
// do not fail but fall back: "instances" 9 gives evVariable, "color" 7 gives cfNone and
// "outlinefmt" 2 keeps TrueType outlines.
TEST(ExportOptions, StoredNumbersMapOntoTheRecord)
{
    // The predicate takes the abstract record, so the generic lambdas in the table can all be
    // stored as one function type whatever field they look at.
    struct TCase {
        const char *key;
        int value;
        std::function<bool(const TAbstractTTFExportOptions &)> holds;
    } cases[] = {
        {"instances", 3, [](auto &o) { return o.ExportVar == evSingleInstance; }},
        {"instances", 4, [](auto &o) { return o.ExportVar == evFromAxisValues; }},
        {"instances", 9, [](auto &o) { return o.ExportVar == evVariable; }},
        {"hinting", 1, [](auto &o) { return o.IncludeHinting == tsvAlways; }},
        {"hinting", 5, [](auto &o) { return o.IncludeHinting == tsvDefault; }},
        {"color", 0, [](auto &o) { return o.ColorFormat == cfNone; }},
        {"color", 2, [](auto &o) { return o.ColorFormat == cfSVG; }},
        {"color", 7, [](auto &o) { return o.ColorFormat == cfNone; }},
        {"outlinefmt", 1, [](auto &o) { return o.ExportAsCFF && o.FileExtension() == ".otf"; }},
        {"outlinefmt", 2, [](auto &o) { return !o.ExportAsCFF && o.FileExtension() == ".ttf"; }},
        {"psnames", 2, [](auto &o) { return o.IncludeGlyphNames == gnsProduction; }},
        {"files", 3, [](auto &o) { return o.ExistingFiles == efaForceUnique; }},
    };
    for (const TCase &c : cases) {
        // A new store for each row keeps a key written by an earlier row from influencing this
        // one.
        TMemIniFile store;
        // The section name is the one handed to the constructor, here "options.woff". It does not
        // decide the file extension: the "outlinefmt" rows still expect .otf or .ttf, which
        // follows the outline format.
        store.WriteInteger(QStringLiteral("options.woff"), QLatin1String(c.key), c.value);
        const TIniFileTTFExportOptions options(store, QStringLiteral("options.woff"));
        EXPECT_TRUE(c.holds(options)) << c.key << " = " << c.value;
    }
    TMemIniFile store;
    // The recalculation switches are read from the shared "options" section, while the folder
    // comes from the section named in the constructor. One is turned on and one off, against their
    // defaults, so that a reader ignoring the store would fail both checks.
    store.WriteBool(QStringLiteral("options"), QStringLiteral("autometrics"), true);
    store.WriteBool(QStringLiteral("options"), QStringLiteral("automodified"), false);
    store.WriteString(QStringLiteral("options.ttf"), QStringLiteral("path"), QStringLiteral("/out"));
    const TIniFileTTFExportOptions options(store, QStringLiteral("options.ttf"));
    EXPECT_TRUE(options.AutoCalcs.Contains(eacMetrics));
    EXPECT_FALSE(options.AutoCalcs.Contains(eacModified));
    EXPECT_EQ(options.Folder, QStringLiteral("/out"));
}

// --- Small fonts ---------------------------------------------------------------

class TKeepUnused : public TFontExportSettings {
public:
    // Needed where a test fills a font with glyphs that nothing maps or refers to; with the
    // default setting the preparation drops such glyphs.
    bool FontExportExcludeUnusedGlyphs() const override { return false; }
};

// Lets the preparation end with no glyph at all, a state the default setting prevents by adding
// .notdef.
class TNoForcedNotdef : public TFontExportSettings {
public:
    bool FontExportForceNotdef() const override { return false; }
};

// Installs export settings for the length of a block and takes them away on every way out,
// including a failed ASSERT or an exception, so they cannot leak into the next test. The settings
// object is passed by pointer and must be declared before the scope so that it outlives it. The
// destructor sets null and not the previous settings, so scopes must not be nested.
class TSettingsScope {
public:
    explicit TSettingsScope(const TFontExportSettings *aSettings) { SetFontExportSettings(aSettings); }
    ~TSettingsScope() { SetFontExportSettings(nullptr); }
};

// Adds a glyph with the missing-glyph box as its outline, so that it is not empty. A codepoint of
// 0 leaves it unmapped, which is how the tests make .notdef and unused glyphs. Call it between
// BeginUpdate and EndUpdate of the font, as the callers here do.
TGlyphContainer *AddBoxGlyph(TFontContainer &aFont, const QString &aName, qint32 aCodepoint)
{
    TGlyphContainer *glyph = aFont.AddGlyph(aName);
    if (aCodepoint > 0)
        aFont.AddCharacter(aCodepoint, glyph->GetGlyphIndex());
    // The box is drawn in the default master, so the font must already have one: callers run Init
    // or ForceDefaultInstance first.
    glyph->Layers().DefaultMaster()->AddMissingGlyphOutlines(400, 600, 40, 50);
    return glyph;
}

// A font without .notdef: "A" at 0, "B" at 1, "C" at 2.
void MakeLetters(TFontContainer &aFont)
{
    aFont.BeginUpdate();
    // ForceDefaultInstance stands in for Init, which would put .notdef and a space at 0 and 1 and
    // so take away the case these letters are for: a mapped glyph at index 0.
    aFont.ForceDefaultInstance();
    aFont.fGlobalMetrics.SetUnitsPerEm(1000);
    // The one-letter name also supplies the codepoint, so "A" is mapped from U+0041 and so on.
    for (const char *letter : {"A", "B", "C"})
        AddBoxGlyph(aFont, QLatin1String(letter), letter[0]);
    aFont.EndUpdate(false);
}

// One export from start to end. Set the options and events first, then call Prepare to fill the
// working font from a document, then Build to turn it into bytes. A test may skip Prepare and fill
// the working font itself, in which case no glyph is dropped, added or moved. The tables stay here
// after Build, so a test can look at them as objects without parsing the font.
struct TExport {
    TCustomTTFExportOptions options;
    TExportStepEvents events;
    TFontContainer working;
    TFontTables tables;

    TExport() { options.ExportVar = evSingleInstance; }
    void Prepare(TFontContainer &aDocument)
    {
        // The working font is empty until MakeWorkingCopy has run, so its default master may only
        // be asked for after that; swapping the two calls would leave PrepareFont without the
        // document's master. The document itself is not given to PrepareFont, which works on the
        // copy.
        TExportPreparation preparation(working, options, events);
        preparation.MakeWorkingCopy(aDocument);
        preparation.PrepareFont(*working.FontMasters().DefaultMaster());
    }
    QByteArray Build()
    {
        // The assembly fills the table set it is given by reference; that is what lets the tests
        // call Typed on it once the assembly object is gone.
        TExportTableAssembly assembly(working, *working.FontMasters().DefaultMaster(), options, tables, events);
        return assembly.BuildIntoBytes();
    }
};

// Glyph 0 is what a TrueType or OpenType font shows for unmapped characters, so a letter may not
// stay there. The three letters become four glyphs, "A" moves from 0 to 1, and its mapping has to
// move with it.
TEST(ExportPreparation, AMappedGlyphZeroGetsANewNotdefInFrontOfIt)
{
    TFontContainer document;
    MakeLetters(document);
    TExport e;
    e.Prepare(document);
    ASSERT_EQ(e.working.Count(), 4);
    EXPECT_EQ(e.working[0]->Name(), QStringLiteral(".notdef"));
    EXPECT_FALSE(e.working[0]->Layers().MainOutline()->IsEmpty()) << "the missing-glyph box";
    EXPECT_EQ(e.working[1]->Name(), QStringLiteral("A"));
    EXPECT_EQ(e.working.GlyphIndexByCodepoint('A'), 1);
    EXPECT_EQ(document.Count(), 3) << "the document is untouched";
}

// Here .notdef exists already, so it is moved and not added: the count stays 6. Going from 5 to 0
// it pushes glyphs 0 to 4 up by one, so "B" goes from 1 to 2 and "C" from 2 to 3, and the
// substitution pair (1, 2) must come out as (2, 3).
TEST(ExportPreparation, ANotdefFurtherInMovesToZeroAndTheLayoutFollows)
{
    TFontContainer document;
    MakeLetters(document);
    document.BeginUpdate();
    for (const char *name : {"D", "E"})
        AddBoxGlyph(document, QLatin1String(name), name[0]);
    AddBoxGlyph(document, QStringLiteral(".notdef"), 0); // index 5
    document.EndUpdate(false);
    // B -> C in a substitution: glyph indexes 1 and 2 before the move.
    auto *lookup = document.GetFeatureSet().AddLookup(11);
    // The cast is unchecked and relies on a lookup of kind 11 making single-substitution
    // subtables; another kind number here would need another class.
    static_cast<TGSUBSingleLookupSub *>(lookup->AddSubTable())->AddPair(1, 2);

    TExport e;
    e.Prepare(document);
    ASSERT_EQ(e.working.Count(), 6);
    EXPECT_EQ(e.working[0]->Name(), QStringLiteral(".notdef"));
    EXPECT_EQ(e.working[2]->Name(), QStringLiteral("B"));
    auto *sub = static_cast<TGSUBSingleLookupSub *>(e.working.GetFeatureSet().Lookups()[0]->SubTables()[0]);
    ASSERT_EQ(sub->Items().Count(), 1);
    // Old indexes would still be valid glyphs after the move, so a lookup left unchanged would
    // silently replace "A" by "B". Checking the numbers catches that.
    EXPECT_EQ(sub->Items()[0]->Input()[0]->GetPrimaryGlyphIndex(), 2);
    EXPECT_EQ(sub->Items()[0]->Output()[0]->GetPrimaryGlyphIndex(), 3);
}

// Runs the same font twice. Without the extra table "unused" is removed and "A" and "B" drop from
// 3 and 4 to 2 and 3; with it they keep their places.
TEST(ExportPreparation, UnusedGlyphsLeaveAndTheLayoutKeepsNamingTheSameGlyphs)
{
    // A font that keeps tables the program does not read keeps its unused
    // glyphs: those tables may name them by index.
    for (const bool keptTable : {false, true}) {
        TFontContainer document;
        // Init supplies .notdef at 0 and a space at 1, which is why the added glyphs start at 2.
        // The space survives the removal in both runs.
        document.Init(false, 0);
        document.BeginUpdate();
        AddBoxGlyph(document, QStringLiteral("unused"), 0); // 2
        AddBoxGlyph(document, QStringLiteral("A"), 'A');    // 3
        AddBoxGlyph(document, QStringLiteral("B"), 'B');    // 4
        document.EndUpdate(false);
        // The table's tag is one the importer side files under unknown tables; having any such
        // entry is what switches the removal off.
        if (keptTable)
            document.UnknownTables().push_back(TKeptTable{TTag("MATH"), QByteArray(8, '\0')});
        auto *lookup = document.GetFeatureSet().AddLookup(11);
        static_cast<TGSUBSingleLookupSub *>(lookup->AddSubTable())->AddPair(3, 4);

        TExport e;
        e.Prepare(document);
        QStringList names;
        for (int i = 0; i < e.working.Count(); ++i)
            names << e.working[i]->Name();
        const QStringList expected = keptTable ? QStringList{".notdef", "space", "unused", "A", "B"}
                                               : QStringList{".notdef", "space", "A", "B"};
        EXPECT_EQ(names, expected);
        auto *sub = static_cast<TGSUBSingleLookupSub *>(e.working.GetFeatureSet().Lookups()[0]->SubTables()[0]);
        ASSERT_EQ(sub->Items().Count(), 1);
        // The pair is checked through glyph names because its indexes differ between the two runs,
        // while the glyphs it must name do not.
        EXPECT_EQ(e.working[sub->Items()[0]->Input()[0]->GetPrimaryGlyphIndex()]->Name(), QStringLiteral("A"));
        EXPECT_EQ(e.working[sub->Items()[0]->Output()[0]->GetPrimaryGlyphIndex()]->Name(), QStringLiteral("B"));
    }
}

// Prepares a font of the given size and answers an empty string on success, the message when the
// preparation refuses it, or the count found when glyphs were added or lost without an error. The
// last case keeps a silently trimmed font from passing as accepted.
QString PrepareError(int aGlyphCount)
{
    const TKeepUnused keep;
    const TSettingsScope scope(&keep);
    TFontContainer document;
    document.Init(false, 0);
    document.BeginUpdate();
    // The loop counts the two glyphs Init made, so the font ends with exactly aGlyphCount glyphs.
    // As .notdef is already at 0, the preparation has no reason to add another one and push 65535
    // over the limit.
    while (document.Count() < aGlyphCount)
        document.AddGlyph();
    document.EndUpdate(false);
    TExport e;
    try {
        e.Prepare(document);
    } catch (const FontException &error) {
        return error.Message();
    }
    return e.working.Count() == aGlyphCount ? QString() : QStringLiteral("count %1").arg(e.working.Count());
}

// The glyph count is stored in 16 bits in the font's maxp table, so 65535 is the largest that
// fits; 65536 would wrap to 0. Both sides of the limit are tested.
TEST(ExportPreparation, AcceptsAtMost65535Glyphs)
{
    EXPECT_EQ(PrepareError(65535), QString());
    EXPECT_EQ(PrepareError(65536), QStringLiteral("Can't save font files with more than 65535 glyphs."));
}

// The default settings force a .notdef, which would give even this document one glyph. The refusal
// must therefore look at the document's own glyphs and not at the count after .notdef was added.
TEST(ExportPreparation, RefusesADocumentWithoutGlyphs)
{
    TFontContainer document;
    document.BeginUpdate();
    document.ForceDefaultInstance();
    document.EndUpdate(false);
    TExport e;
    try {
        e.Prepare(document);
        FAIL() << "the document has no glyph";
    } catch (const FontException &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Can't save font files with zero glyphs."));
    }
}

// The document has glyphs, but each is marked for web fonts while the export is for the desktop,
// so the filter leaves none. The message differs from that for an empty document, since the cause
// is the choice of glyphs.
TEST(ExportPreparation, RefusesFontsWithoutGlyphsForThisExport)
{
    // With a forced .notdef there is always one glyph; without, none is left.
    const TNoForcedNotdef noNotdef;
    const TSettingsScope scope(&noNotdef);
    TFontContainer document;
    document.Init(false, 0);
    document.BeginUpdate();
    for (int i = 0; i < document.Count(); ++i)
        document[i]->fExportOptions = TGlyphExportOptions{eoWeb};
    document.EndUpdate(false);
    TExport e;
    e.options.ExportOption = eoDesktop;
    try {
        e.Prepare(document);
        FAIL() << "no glyph is included";
    } catch (const FontException &error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("There are no glyphs included for this export. Can't save font files without glyphs."));
    }
}

// --- Table assembly --------------------------------------------------------------

TEST(ExportTableAssembly, OddGlyphDataIsPaddedOnlyBelowTheShortLocaLimit)
{
    // The ends are running totals, one for each glyph, not lengths. In the first case the odd
    // lengths 101, 1 and 299 get one byte each, so 999 bytes become 1002. The second also has odd
    // lengths, 100001 and 49999, but stays unpadded: short loca entries hold half the offset in 16
    // bits and reach 131070 at most, so 200000 bytes need long entries, which may be odd.
    struct TCase {
        qint64 total;
        QList<qint64> ends;
        int padding;
    } cases[] = {
        {999, {101, 399, 400, 700, 999}, 3}, // lengths 101, 298, 1, 300, 299
        {200000, {100001, 150000, 200000}, 0},
    };
    for (const TCase &c : cases) {
        const QByteArray scratch(c.total, 'x');
        TTableGlyf glyf;
        TTableLoca loca;
        TExportTableAssembly::AssembleGlyf(scratch, c.ends, glyf, loca);
        EXPECT_EQ(glyf.Stream().size(), c.total + c.padding) << c.total;
        // loca has one entry more than there are glyphs, as the length of a glyph is the distance
        // to the next entry.
        ASSERT_EQ(loca.Count(), c.ends.size() + 1);
        // The format is worked out from the offsets held, so it must be updated before it is read:
        // 0 is the short form, 1 the long one.
        loca.UpdateIndexToLocFormat();
        EXPECT_EQ(loca.indexToLocFormat, c.padding > 0 ? 0 : 1) << c.total;
        // The padding test is part of the loop condition, so the second case skips the loop; its
        // first end, 100001, is rightly odd.
        for (int i = 0; c.padding > 0 && i < loca.Count(); ++i)
            EXPECT_EQ(loca.Get(i) % 2, 0u) << i;
    }
}

// With no outline at all the glyf table would have no bytes. It gets a single zero byte instead,
// and since every loca offset is 0, that byte belongs to no glyph.
TEST(ExportTableAssembly, OnlyEmptyGlyphsGiveAOneByteGlyfTable)
{
    TExport e;
    e.working.Init(false, 0);
    e.working.BeginUpdate();
    e.working[0]->Layers().MainOutline()->Elements().Clear();
    e.working.EndUpdate(false);
    e.Build();
    const auto *glyf = e.tables.Typed<TTableGlyf>("glyf");
    const auto *loca = e.tables.Typed<TTableLoca>("loca");
    ASSERT_TRUE(glyf && loca);
    EXPECT_EQ(glyf->Stream(), QByteArray(1, '\0'));
    for (int i = 0; i < loca->Count(); ++i)
        EXPECT_EQ(loca->Get(i), 0u);
}

// Whatever order the threads finish in, the error must name the broken glyph with the lowest
// index, so that the user gets the same message each time.
TEST(ExportTableAssembly, TheFirstGlyphThatCannotBeDescribedIsTheOneReported)
{
    // Enough glyphs for the descriptions to be gathered on several threads;
    // two of them, far apart, have points too far apart for glyf.
    TExport e;
    e.working.Init(false, 0);
    e.working.BeginUpdate();
    // The name is made from the count before the glyph is added, so it equals the glyph's index:
    // g1500 is glyph 1500.
    while (e.working.Count() < 3000)
        AddBoxGlyph(e.working, QStringLiteral("g%1").arg(e.working.Count()), 0);
    // The later glyph is broken first, so the order of making them does not match the order by
    // index that the report must follow.
    for (int broken : {2600, 1500}) {
        TContour &contour = e.working[broken]->Layers().MainOutline()->Elements().AddPath(bcQuadraticTTF)->Contour();
        // The step from -30000 to 30000 is 60000, more than the signed 16-bit difference between
        // points that glyf can store, although each coordinate fits by itself.
        for (const TCoordinatePoint &point : {TCoordinatePoint{-30000, 0}, TCoordinatePoint{30000, 0},
                                              TCoordinatePoint{30000, 100}})
            contour.AddCopy(TTrueTypePoint(point, true));
    }
    e.working.EndUpdate(false);
    // Thread timing varies from run to run, so one good result proves little; the build is
    // repeated on the same working font.
    for (int round = 0; round < 3; ++round) {
        try {
            e.Build();
            ADD_FAILURE() << "the export went through";
        } catch (const FontException &error) {
            EXPECT_TRUE(error.Message().startsWith(QStringLiteral("Glyph g1500 "))) << error.Message().toStdString();
        }
    }
}

// The bits are those of fsSelection in OS/2: 0x01 italic, 0x20 bold, 0x40 regular. "Bold Italic"
// gives 0x20 + 0x01 = 0x21. "Bolder" gives 0, so the style is matched by whole words and not by a
// prefix. "Regular" loses its bit when the typographic family names a different family from the
// plain one.
TEST(ExportTableAssembly, StyleNamesSetTheSelectionFlags)
{
    struct TCase {
        const char *style;
        const char *family;
        const char *typographicFamily;
        quint16 bits; // 0, 5, 6
    } cases[] = {
        {"Bold Italic", "My Sans", "", 0x0021},
        {"Italic", "My Sans", "", 0x0001},
        {"Regular", "My Sans", "", 0x0040},
        {"Regular", "My Sans", "Other Family", 0x0000},
        // Opening a font whose family equals its typographic family keeps
        // only the latter; the name table then names the font by it.
        {"Regular", "", "My Sans", 0x0040},
        {"Bolder", "My Sans", "", 0x0000},
    };
    for (const TCase &c : cases) {
        TExport e;
        e.working.Init(false, 0);
        TVarInstance &instance = e.working.GetDefaultVarInstance();
        instance.NameFontFamily().SetDefaultName(QLatin1String(c.family));
        instance.StyleName().SetDefaultName(QLatin1String(c.style));
        instance.NameTypographicFamily().SetDefaultName(QLatin1String(c.typographicFamily));
        e.Build();
        const auto *os2 = e.tables.Typed<TTableOS_2>("OS/2");
        ASSERT_TRUE(os2);
        // The mask 0x0061 keeps bits 0, 5 and 6, so other selection flags may change without
        // breaking this test.
        EXPECT_EQ(os2->fsSelection & 0x0061, c.bits) << c.style;
    }
}

// A font opened with a kern table kerns through GPOS; its export writes
// the kern table again, from the pair kerning, when the "kerning" setting
// asks for it, and only then.
TEST(ExportTableAssembly, TheKerningSettingWritesALegacyKernTable)
{
    TFontContainer document;
    MakeLetters(document);
    TTableKern source;
    source.AddKerningPairNew(0, 1, -50); // A B
    source.AddKerningPairNew(2, 0, 30);  // C A
    // The kern table lives only in this test and is never handed to the export. The pairs reach
    // the exported font through the document's layout features, so a kern table found there must
    // have been made from them.
    TKerningConverter().KernToGPOS(document.GetFeatureSet(), source);
    PreferGPOSKerning(document.GetFeatureSet());
    for (const bool asked : {false, true}) {
        TMemIniFile store;
        if (asked)
            store.WriteInteger(QStringLiteral("options.ttf"), QStringLiteral("kerning"), 1);
        const TIniFileTTFExportOptions stored(store, QStringLiteral("options.ttf"));
        EXPECT_EQ(stored.IncludeLegacyKern, asked);
        TExport e;
        // The export record is of another class than the stored one, so the one setting under test
        // is copied over and the rest keep the plain defaults.
        e.options.IncludeLegacyKern = stored.IncludeLegacyKern;
        e.Prepare(document);
        const QByteArray font = e.Build();
        const auto *kern = e.tables.Typed<TTableKern>("kern");
        if (!asked) {
            // Without the setting there must be no table at all, not an empty one.
            EXPECT_EQ(kern, nullptr);
            continue;
        }
        ASSERT_NE(kern, nullptr);
        // The working copy put .notdef in front: A is 1, B 2, C 3.
        QList<QList<int>> pairs;
        for (int i = 0; i < kern->Count(); ++i)
            pairs << QList<int>{kern->Get(i).Left, kern->Get(i).Right, kern->Get(i).Value};
        // Each glyph index is one higher than in the source: (0, 1, -50) becomes (1, 2, -50) and
        // (2, 0, 30) becomes (3, 1, 30). The values do not change.
        EXPECT_EQ(pairs, (QList<QList<int>>{{1, 2, -50}, {3, 1, 30}}));
        EXPECT_TRUE(font.contains("kern"));
    }
}

// The working font is built twice here: once to record the progress calls, then again with an
// abort check that throws.
TEST(ExportTableAssembly, ReportsRisingProgressAndStopsAtTheAbortCheck)
{
    TExport e;
    e.working.Init(false, 0);
    QList<int> percentages;
    QStringList activities;
    e.events.Progress = [&](const QString &aActivity, int aPercentage, bool) {
        // A call may carry a percentage with an empty activity, meaning the current step goes on;
        // only named steps are collected, while every percentage counts for the rising order.
        percentages << aPercentage;
        if (!aActivity.isEmpty())
            activities << aActivity;
    };
    e.Build();
    EXPECT_TRUE(std::is_sorted(percentages.begin(), percentages.end()));
    EXPECT_EQ(percentages.first(), 10);
    EXPECT_EQ(percentages.last(), 90);
    EXPECT_EQ(activities, (QStringList{"Prepare for save", "Force quadratic bezier curves",
                                       "Collecting OpenType layout features", "Collecting variable font data",
                                       "Export font data"}));

    // The type has no base class, so a handler for FontException or std::exception inside the
    // build cannot catch it. The test thus shows that what the callback throws reaches the caller
    // as it is.
    struct TAborted {};
    int checks = 0;
    e.events.CheckAbort = [&] {
        if (++checks == 3)
            throw TAborted();
    };
    EXPECT_THROW(e.Build(), TAborted);
}

// The document carries an fpgm table and asks for glyph names, so that their absence afterwards
// shows the CFF export dropping them and not that there was nothing to write.
TEST(ExportTableAssembly, ACFFFontHasNoTrueTypeOutlinesHintingOrPostNames)
{
    TFontContainer document;
    MakeLetters(document);
    // The length is given because the bytes contain a zero, at which a plain C string would end.
    document.HintingTables().push_back(TKeptTable{TTag("fpgm"), QByteArray("\xB0\x00", 2)});
    TExport e;
    e.options.ExportAsCFF = true;
    e.options.IncludeGlyphNames = gnsProduction;
    e.Prepare(document);
    const QByteArray font = e.Build();
    // "OTTO" is the signature that marks an OpenType font with CFF outlines.
    EXPECT_EQ(font.left(4), QByteArray("OTTO"));
    auto *cff = e.tables.Typed<TTableCFF>("CFF ");
    ASSERT_NE(cff, nullptr);
    // The names go into the CFF charset instead of post. Glyph 1 is checked because glyph 0 is
    // .notdef, which a CFF charset leaves implied.
    EXPECT_EQ(cff->Font().GetItem(0)->fCharSet.GetGlyphName(1), e.working[1]->Name());
    for (const char *tag : {"glyf", "loca", "fpgm"})
        EXPECT_EQ(e.tables.TableByName(tag), nullptr) << tag;
    // Version 0.5 of maxp holds just the glyph count; the later version adds limits for TrueType
    // outlines, which this font does not have.
    EXPECT_EQ(e.tables.Typed<TTableMaxp>("maxp")->Version(), TTableMaxp::cVersion05);
    EXPECT_EQ(e.tables.Typed<TTablePost>("post")->NumberOfEntries(), 0);
}

// --- Open contours and colour ----------------------------------------------------

// Writes the built font into aFolder and answers its path.
QString WriteFont(const QTemporaryDir &aFolder, const QByteArray &aFont)
{
    // The file lives as long as aFolder, so the caller must keep the folder until it is done with
    // the path. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value; after a failure the path is still returned and the caller's own comparison runs too.
    const QString path = aFolder.filePath(QStringLiteral("exported.ttf"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aFont);
    // Closing writes out the buffered bytes; ots-sanitize, a separate process, could otherwise
    // read a short file.
    file.close();
    const ProgramRun ots = runProgram(QStringLiteral("ots-sanitize"), {path});
    EXPECT_EQ(ots.exitCode, 0) << ots.standardError.toStdString();
    return path;
}

// Adds a path to what the glyph already has, so a glyph from AddBoxGlyph must be cleared first
// unless its box is wanted as well.
void AddContour(TGlyphContainer &aGlyph, bool aClosed, std::initializer_list<TCoordinatePoint> aPoints)
{
    TContour &contour = aGlyph.Layers().MainOutline()->Elements().AddPath(bcQuadraticTTF)->Contour();
    for (const TCoordinatePoint &point : aPoints)
        contour.AddCopy(TTrueTypePoint(point, true));
    contour.SetClosed(aClosed);
}

// A glyph "open" with the open path (100,0) (100,500) (300,500) (300,0) and
// a glyph "closed" with the closed path (500,0) (500,400) (800,400) (800,0).
void MakeOpenAndClosedPaths(TFontContainer &aFont)
{
    aFont.BeginUpdate();
    aFont.ForceDefaultInstance();
    aFont.fGlobalMetrics.SetUnitsPerEm(1000);
    TGlyphContainer *open = AddBoxGlyph(aFont, QStringLiteral("open"), 'o');
    TGlyphContainer *closed = AddBoxGlyph(aFont, QStringLiteral("closed"), 'c');
    // Removes the boxes AddBoxGlyph drew, so that the paths added below are the only contours and
    // the expected counts are 1.
    for (TGlyphContainer *glyph : {open, closed})
        glyph->Layers().MainOutline()->Elements().Clear();
    AddContour(*open, false, {{100, 0}, {100, 500}, {300, 500}, {300, 0}});
    AddContour(*closed, true, {{500, 0}, {500, 400}, {800, 400}, {800, 0}});
    aFont.EndUpdate(false);
}

// The points of glyphs "open" and "closed" as fontTools reads them.
const QByteArray kPathPoints = R"(
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
glyf = font["glyf"]
for name in ("open", "closed"):
    glyph = glyf[name]
    points = glyph.getCoordinates(glyf)[0] if glyph.numberOfContours else []
    print(name, glyph.numberOfContours, " ".join("%d,%d" % tuple(p) for p in points))
)";

TEST(ExportPreparation, OpenContoursAreClosedLeftOutOrStrokedAsAsked)
{
    // The double stroke goes out and comes back without repeating the turning point. The open path
    // has 4 points out and 2 back, 6 in all; the closed one has 5 out, counting the return to its
    // start, and 3 back, 8 in all. An excluded open path leaves its glyph in the font with no
    // contours, and the space after "open 0" is what the script prints before an empty list of
    // points.
    const struct {
        TOpenContours mode;
        const char *points;
    } cases[] = {
        {ocClose, "open 1 100,0 100,500 300,500 300,0\n"
                  "closed 1 500,0 500,400 800,400 800,0\n"},
        {ocExclude, "open 0 \n"
                    "closed 1 500,0 500,400 800,400 800,0\n"},
        // A closed path that starts on the curve ends at its start again.
        {ocSingleStroke, "open 1 100,0 100,500 300,500 300,0\n"
                         "closed 1 500,0 500,400 800,400 800,0 500,0\n"},
        // Every path runs forward and back over itself, enclosing nothing.
        {ocDoubleStroke, "open 1 100,0 100,500 300,500 300,0 300,500 100,500\n"
                         "closed 1 500,0 500,400 800,400 800,0 500,0 800,0 800,400 500,400\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.mode));
        TFontContainer document;
        MakeOpenAndClosedPaths(document);
        TExport e;
        // The script looks the glyphs up as "open" and "closed", so the font must be written with
        // its glyph names.
        e.options.IncludeGlyphNames = gnsProduction;
        e.options.OpenContours = c.mode;
        e.Prepare(document);
        QTemporaryDir folder;
        const QString path = WriteFont(folder, e.Build());
        EXPECT_EQ(runOraclePython(kPathPoints, {path}).toStdString(), c.points);
    }
}

// Glyph "A" (a box), glyph "B" (a smaller box) and glyph "C" painted with A
// in palette entry 1 (#FF7B00) and B in the foreground colour; entry 0 is
// half-transparent green.
void MakeColourGlyph(TFontContainer &aFont)
{
    aFont.BeginUpdate();
    aFont.ForceDefaultInstance();
    aFont.fGlobalMetrics.SetUnitsPerEm(1000);
    TGlyphContainer *a = AddBoxGlyph(aFont, QStringLiteral("A"), 'A');
    TGlyphContainer *b = AddBoxGlyph(aFont, QStringLiteral("B"), 'B');
    // B gets a box of its own size because the script recognises a layer's glyph by its bounds;
    // with equal boxes A and B could not be told apart.
    b->Layers().MainOutline()->Elements().Clear();
    AddContour(*b, true, {{200, 100}, {200, 300}, {350, 300}, {350, 100}});
    TGlyphContainer *c = AddBoxGlyph(aFont, QStringLiteral("C"), 'C');
    // C has no outline of its own, so whatever is seen of it must come from its colour layers.
    c->Layers().MainOutline()->Elements().Clear();
    // Colours are written with alpha in the top byte: 0x8000FF00 is green at alpha 0x80,
    // 0xFFFF7B00 is opaque #FF7B00. The colour in use is entry 1, so a mix-up with entry 0 would
    // show.
    aFont.InsertPalette(0).fColors = {0x8000FF00, 0xFFFF7B00};
    // The layers are added in painting order, A below B, and the documents must list their paths
    // in the same order.
    aFont.AddColorLayer(c->GetGlyphIndex(), a->GetGlyphIndex(), 1);
    aFont.AddColorLayer(c->GetGlyphIndex(), b->GetGlyphIndex(), kForegroundPaletteEntry);
    aFont.EndUpdate(false);
}

// The colour tables, then per path of glyph C's SVG document its paint
// attributes and the glyph whose ink box its drawing covers (in font units:
// the document's group turns them upside down).
const QByteArray kColourDocument = R"(
import sys
import xml.etree.ElementTree as ET
from fontTools.pens.boundsPen import BoundsPen
from fontTools.svgLib.path import parse_path
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
print(" ".join(tag for tag in ("COLR", "CPAL", "SVG ") if tag in font))
if "SVG " in font:
    order = font.getGlyphOrder()
    glyf = font["glyf"]
    boxes = {}
    for name in order:
        g = glyf[name]
        if g.numberOfContours:
            boxes[(g.xMin, g.yMin, g.xMax, g.yMax)] = name
    for entry in font["SVG "].docList:
        data, start, end = (entry.data, entry.startGlyphID, entry.endGlyphID) if hasattr(entry, "data") else entry
        root = ET.fromstring(data)
        print(order[start], end - start, root.get("id"))
        for path in root.iter("{http://www.w3.org/2000/svg}path"):
            pen = BoundsPen(None)
            parse_path(path.get("d"), pen)
            paint = " ".join("%s=%s" % (k, v) for k, v in sorted(path.attrib.items()) if k != "d")
            print(paint, boxes.get(tuple(round(v) for v in pen.bounds), pen.bounds))
)";

TEST(ExportPreparation, ColourLayersBecomeSVGDocumentsForTheSVGFormats)
{
    // The id "glyph3" is C's index after .notdef was put in front of A, B and C, so the layers
    // must be renumbered too. The foreground entry becomes currentColor. With cfSVGCPAL the paint
    // names the palette entry, --color1 for entry 1, and keeps #FF7B00 as a fallback. The stroke
    // width is 1000 / 32 = 31.25, written as 31.
    const struct {
        TColorFormat format;
        TOpenContours openContours;
        const char *expected;
    } cases[] = {
        {cfCOLR, ocClose, "COLR CPAL\n"},
        {cfSVG, ocClose,
         "SVG \n"
         "C 0 glyph3\n"
         "fill=#FF7B00 A\n"
         "fill=currentColor B\n"},
        {cfSVGCPAL, ocClose,
         "CPAL SVG \n"
         "C 0 glyph3\n"
         "fill=var(--color1, #FF7B00) A\n"
         "fill=currentColor B\n"},
        {cfBoth, ocClose,
         "COLR CPAL SVG \n"
         "C 0 glyph3\n"
         "fill=#FF7B00 A\n"
         "fill=currentColor B\n"},
        // Stroked open contours: the colour goes to a round stroke of 1/32 em.
        {cfSVG, ocSingleStroke,
         "SVG \n"
         "C 0 glyph3\n"
         "fill=none stroke=#FF7B00 stroke-linecap=round stroke-linejoin=round stroke-width=31 A\n"
         "fill=none stroke=currentColor stroke-linecap=round stroke-linejoin=round stroke-width=31 B\n"},
    };
    for (const auto &c : cases) {
        // Puts both settings of the case into one number for the failure message, the format in
        // front of the last digit and the contour mode as that digit.
        SCOPED_TRACE(int(c.format) * 10 + int(c.openContours));
        TFontContainer document;
        MakeColourGlyph(document);
        TExport e;
        e.options.IncludeGlyphNames = gnsProduction;
        e.options.ColorFormat = c.format;
        e.options.OpenContours = c.openContours;
        e.Prepare(document);
        QTemporaryDir folder;
        const QString path = WriteFont(folder, e.Build());
        EXPECT_EQ(runOraclePython(kColourDocument, {path}).toStdString(), c.expected);
        // C is glyph 2 in the document, where no .notdef was added. The SVG text must be stored in
        // the working copy only, or exporting would change the font being edited.
        EXPECT_TRUE(document[2]->ColorSVGDocument().isEmpty()) << "the document is untouched";
    }
}

// --- A real font ------------------------------------------------------------------

class ExportOracle : public ::testing::TestWithParam<const char *> {};

// Takes an installed font through the importer, the preparation and the assembly, then has outside
// tools judge the file against its source, so an error shared by this program's reader and writer
// can still be noticed.
TEST_P(ExportOracle, AFontBecomesAValidFontWithItsOwnMappingsMetricsAndOutlines)
{
    const QString source = systemFont(QLatin1String(GetParam()));
    TFontContainer document;
    TOpenTypeImporter importer(document);
    // Glyph names are left as the font has them, so the exported names can be traced back to the
    // source.
    importer.SetFixGlyphNames(fgnNever);
    importer.ImportFromFile(source);

    TExport e;
    e.options.IncludeGlyphNames = gnsProduction;
    e.Prepare(document);
    const QByteArray font = e.Build();

    QTemporaryDir folder;
    const QString exported = folder.filePath(QStringLiteral("exported.ttf"));
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(font);
    // The file must be closed before the two outside programs open it, as buffered bytes are
    // written then.
    file.close();
    const ProgramRun ots = runProgram(QStringLiteral("ots-sanitize"), {exported});
    EXPECT_EQ(ots.exitCode, 0) << ots.standardError.toStdString();
    EXPECT_EQ(runOracle(QStringLiteral("export_check.py"), {"outlines", source, exported}), QByteArray("OK\n"));
}

INSTANTIATE_TEST_SUITE_P(Fonts, ExportOracle,
                         // Plain outlines, and an Arabic font full of composites and marks.
                         ::testing::ValuesIn(sweepFonts<const char *>(
                             {"truetype/liberation2/LiberationSerif-Regular.ttf",
                              "opentype/fonts-hosny-amiri/Amiri-Regular.ttf"},
                             {"truetype/dejavu/DejaVuSans.ttf"})));

} // namespace
} // namespace vt::test
