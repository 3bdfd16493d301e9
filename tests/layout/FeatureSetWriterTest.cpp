// The GSUB/GPOS writer: the header's version, shared Lookup, Script and
// LangSys tables, feature parameters, mark filtering sets, Extension
// lookups once the LookupList passes 64 KB, equal tables shared when the
// layout fits no other way, and the overflow error for every 16-bit offset
// that would not fit.
#include "WriterFixtures.h"

#include "framework/UnitWarningCollector.h"
#include "layout/FeatureVariations.h"
#include "layout/GPOSMarkAttachment.h"
#include "layout/GPOSPair.h"
#include "layout/GPOSSingle.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// The set keeps a pointer to the font, so the font is declared first: it is built before the set
// and destroyed after it.
struct Writer {
    TWriterFont font;
    TOpenTypeFeatureSet set{&font};
};

// Positions counted from the start of the table, in lookup index order. The list stores a count
// and then 16-bit offsets from its own start, so a list at 100 with an offset of 22 gives 122. Two
// equal positions mean that two indexes share one Lookup table.
QList<qint64> LookupOffsets(const QByteArray &aTable)
{
    const qint64 list = TTableHeader(aTable).lookupList;
    QList<qint64> result;
    for (int i = 0; i < U16(aTable, list); ++i)
        result << list + U16(aTable, list + 2 + 2 * i);
    return result;
}

// The script tags with their Script tables' positions.
QList<QPair<QByteArray, qint64>> ScriptRecords(const QByteArray &aTable)
{
    // A record takes 6 bytes, a 4-byte tag and a 16-bit offset from the list, which is why the
    // first tag lies at 2 and the first offset at 6.
    const qint64 list = TTableHeader(aTable).scriptList;
    QList<QPair<QByteArray, qint64>> result;
    for (int i = 0; i < U16(aTable, list); ++i)
        result << qMakePair(aTable.mid(list + 2 + 6 * i, 4), list + U16(aTable, list + 6 + 6 * i));
    return result;
}

// Feature records have the same 6-byte layout as script records; here the tag is skipped and only
// the offset is resolved. The result follows the order of the written list, which is sorted by tag
// and not by the order of adding.
QList<qint64> FeatureTables(const QByteArray &aTable)
{
    const qint64 list = TTableHeader(aTable).featureList;
    QList<qint64> result;
    for (int i = 0; i < U16(aTable, list); ++i)
        result << list + U16(aTable, list + 6 + 6 * i);
    return result;
}

// The index in base 26 with a as zero, least significant letter last: 0 gives aaaa, 1 gives aaab
// and 27 gives aabb. Tags are distinct for indexes below 26 to the fourth power, and they sort as
// their indexes do.
QString FourLetters(int aIndex)
{
    QString tag;
    for (int k = 0; k < 4; ++k, aIndex /= 26)
        tag.prepend(QChar('a' + aIndex % 26));
    return tag;
}

} // namespace

TEST(FeatureSetWriter, HeaderIsVersion11OnlyForAVariableFontWithVariations)
{
    struct Case {
        bool variable, variations;
        int minor;
    };
    for (const Case c : {Case{false, false, 0}, Case{false, true, 0}, Case{true, false, 0}, Case{true, true, 1}}) {
        SCOPED_TRACE(testing::Message() << "variable " << c.variable << ", variations " << c.variations);
        Writer w;
        // This flag makes the font count as variable. Variations in the set are not enough:
        // without the flag the header must stay at 1.0.
        w.font.fHasStore = c.variable;
        TAbstractFeatureSetLookup *lookup = AddSingleSubst(w.set, {{1, 2}});
        TOpenTypeFeature *liga = AddFeature(w.set, "liga", {lookup});
        if (c.variations) {
            TOpenTypeFeatureVariation *variation = w.set.Variations().AddVariation();
            variation->AddCondition(w.font.Axes()->Items(0), 1.0, 0.5);
            TOpenTypeFeature *heavy = w.set.AddVarFeature(Tag("liga"));
            heavy->Lookups().Add(AddSingleSubst(w.set, {{1, 3}}));
            // While the condition holds, heavy takes the place of liga, so glyph 1 becomes 3
            // instead of 2.
            variation->Substitutions().AddSubstitution(liga, heavy);
        }
        const QByteArray table = WriteTable(w.set);
        const TTableHeader header(table);
        EXPECT_EQ(U16(table, 0), 1);
        EXPECT_EQ(header.minor, c.minor);
        // Version 1.0 has a 10-byte header: two version fields and three 16-bit offsets. Version
        // 1.1 adds a 32-bit offset to the FeatureVariations table, so the ScriptList directly
        // behind it moves to 14.
        EXPECT_EQ(header.scriptList, c.minor == 1 ? 14 : 10);
        EXPECT_LT(header.featureList, header.lookupList);
        if (c.minor == 1) {
            // The FeatureVariations table starts with its own version 1.0, followed by a 32-bit
            // count of records.
            EXPECT_EQ(U32(table, header.featureVariations), 0x00010000u);
            EXPECT_EQ(U32(table, header.featureVariations + 4), 1u);
        }
    }
}

TEST(FeatureSetWriter, ConditionsAreWrittenInNormalisedUnitsAsFontToolsComputesThem)
{
    // User ranges on the weight axis 100 / 400 / 900 and what fontTools
    // (normalizeValue, then floatToFixed to F2Dot14) makes of them. The
    // first is the designer's 700 to 400, kept as 400 to 400.
    const struct {
        // Below the default a value is divided by 300, above it by 500, then multiplied by 16384.
        // So 250 gives -150 / 300 = -0.5 and -8192, and 555 gives 155 / 500 = 0.31, or 5079.04,
        // rounded to 5079.
        double min, max;
        qint16 normalisedMin, normalisedMax;
    } rows[] = {{400, 400, 0, 0}, {250, 300, -8192, -5461}, {555, 900, 5079, 16384}, {100, 400, -16384, 0}};
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.min << ".." << row.max);
        Writer w;
        w.font.fHasStore = true;
        TOpenTypeFeature *liga = AddFeature(w.set, "liga", {AddSingleSubst(w.set, {{1, 2}})});
        TOpenTypeFeatureVariation *variation = w.set.Variations().AddVariation();
        // The maximum is passed before the minimum, the reverse of the order in the rows and in
        // the written condition.
        variation->Conditions().AddConditionUser(w.font.Axes()->Items(0), row.max, row.min);
        TOpenTypeFeature *heavy = w.set.AddVarFeature(Tag("liga"));
        heavy->Lookups().Add(AddSingleSubst(w.set, {{1, 3}}));
        variation->Substitutions().AddSubstitution(liga, heavy);

        const QByteArray table = WriteTable(w.set);
        const qint64 variations = TTableHeader(table).featureVariations;
        ASSERT_EQ(U32(table, variations + 4), 1u);
        // The first record follows the 8 bytes of version and count and begins with the condition
        // set's offset. Each 32-bit offset counts from the table that holds it: the set from
        // FeatureVariations, the condition from the set.
        const qint64 conditionSet = variations + U32(table, variations + 8);
        ASSERT_EQ(U16(table, conditionSet), 1);
        const qint64 condition = conditionSet + U32(table, conditionSet + 2);
        EXPECT_EQ(U16(table, condition), 1);     // format
        EXPECT_EQ(U16(table, condition + 2), 0); // axis index
        // U16 reads unsigned, so the cast brings back the sign: -8192 is stored as 0xE000 and
        // would otherwise read as 57344.
        EXPECT_EQ(qint16(U16(table, condition + 4)), row.normalisedMin);
        EXPECT_EQ(qint16(U16(table, condition + 6)), row.normalisedMax);
    }
}

TEST(FeatureSetWriter, IdenticalLookupsShareOneLookupTable)
{
    Writer w;
    TAbstractFeatureSetLookup *first = AddSingleSubst(w.set, {{1, 2}, {3, 5}});
    TAbstractFeatureSetLookup *same = AddSingleSubst(w.set, {{1, 2}, {3, 5}});
    TAbstractFeatureSetLookup *other = AddSingleSubst(w.set, {{1, 2}, {3, 6}});
    AddFeature(w.set, "liga", {first, same, other});
    const QByteArray table = WriteTable(w.set);
    const QList<qint64> lookups = LookupOffsets(table);
    // Sharing must not shorten the list: features refer to lookups by index, so the duplicate
    // keeps its entry and only the offset is the same.
    ASSERT_EQ(lookups.size(), 3);
    EXPECT_EQ(lookups[0], lookups[1]);
    EXPECT_NE(lookups[2], lookups[0]);
    // One Lookup table of 8 bytes each for the two distinct lookups.
    EXPECT_EQ(lookups[2] - lookups[0], 8);
}

TEST(FeatureSetWriter, ScriptsShareLangSysAndScriptTablesWhenTheyCan)
{
    Writer w;
    TOpenTypeFeature *liga = AddFeature(w.set, "liga", {AddSingleSubst(w.set, {{1, 2}})}, {"DFLT", "cyrl", "grek", "latn"});
    // With no scripts given, smcp belongs to no language system until it is added to TRK below,
    // which makes TRK the only one to differ.
    TOpenTypeFeature *smcp = AddFeature(w.set, "smcp", {AddSingleSubst(w.set, {{4, 5}})}, {});
    // cyrl's language only repeats its default: written without LangSys records.
    w.set.Scripts().FindByTag(Tag("cyrl"))->AddLanguage(Tag("SRB "))->Features().Add(liga);
    TOpenTypeFeatureScript *latn = w.set.Scripts().FindByTag(Tag("latn"));
    latn->AddLanguage(Tag("TRK "))->Features().Add(liga);
    // Index 0 is TRK because DEU has not been added yet; this line has to stay before the next
    // one.
    latn->Languages()[0]->Features().Add(smcp);
    latn->AddLanguage(Tag("DEU "))->Features().Add(liga);

    const QByteArray table = WriteTable(w.set);
    const auto scripts = ScriptRecords(table);
    ASSERT_EQ(scripts.size(), 4);
    EXPECT_EQ(scripts[0].first + scripts[1].first + scripts[2].first + scripts[3].first, "DFLTcyrlgreklatn");
    EXPECT_EQ(scripts[1].second, scripts[0].second); // one Script table for DFLT, cyrl and grek
    EXPECT_EQ(scripts[2].second, scripts[0].second);
    EXPECT_NE(scripts[3].second, scripts[0].second);
    EXPECT_EQ(U16(table, scripts[0].second + 2), 0); // langSysCount

    const qint64 latnTable = scripts[3].second;
    // A Script table holds the default LangSys offset at 0, the language count at 2 and 6-byte
    // records from 4 on. The two tags are thus at 4 and 10, their offsets at 8 and 14.
    ASSERT_EQ(U16(table, latnTable + 2), 2);
    EXPECT_EQ(table.mid(latnTable + 4, 4) + table.mid(latnTable + 10, 4), "DEU TRK "); // sorted by tag
    // DEU equals the default language system, so both point at one LangSys.
    EXPECT_EQ(U16(table, latnTable + 8), U16(table, latnTable));
    EXPECT_NE(U16(table, latnTable + 14), U16(table, latnTable));
    // The default LangSys is the one DFLT uses, written once.
    EXPECT_EQ(latnTable + U16(table, latnTable), scripts[0].second + U16(table, scripts[0].second));
    const qint64 trk = latnTable + U16(table, latnTable + 14);
    // In order: the reserved 0000, ffff for no required feature, a count of 2, then feature
    // indexes 0 and 1.
    EXPECT_EQ(table.mid(trk, 10).toHex(), "0000ffff000200000001"); // liga and smcp by index
}

TEST(FeatureSetWriter, SizeParametersFollowTheLookupIndexes)
{
    Writer w;
    const QByteArray params = QByteArray::fromHex("000a0000000000000000");
    // Two lookups, so that the parameters have to lie behind both indexes and not at a fixed
    // place.
    TOpenTypeFeature *size = AddFeature(w.set, "size", {AddSingleSubst(w.set, {{1, 2}}), AddSingleSubst(w.set, {{3, 4}})});
    size->FeatureParams() = params;
    AddFeature(w.set, "liga", {AddSingleSubst(w.set, {{5, 6}})});
    const QByteArray table = WriteTable(w.set);
    const QList<qint64> features = FeatureTables(table); // liga, size
    ASSERT_EQ(features.size(), 2);
    EXPECT_EQ(U16(table, features[0]), 0);
    // The offset counts from the Feature table: 2 bytes for itself, 2 for the lookup count and 2
    // for each of two indexes give 8. For liga, which has no parameters, it is 0.
    EXPECT_EQ(U16(table, features[1]), 4 + 2 * 2);
    EXPECT_EQ(table.mid(features[1] + 8, params.size()), params);
}

TEST(FeatureSetWriter, MarkFilteringSetsAreIndexedInTheWholeSet)
{
    Writer w;
    TGlyphClass *marks = w.set.GlyphClasses().ForceByGlyphIds({30, 31});
    TGlyphClass *sameMarks = w.set.GlyphClasses().ForceByGlyphIds({30, 31});
    TGlyphClass *otherMarks = w.set.GlyphClasses().ForceByGlyphIds({32});
    QList<TAbstractFeatureSetLookup *> lookups;
    for (TGlyphClass *filter : {marks, sameMarks, otherMarks, static_cast<TGlyphClass *>(nullptr)}) {
        // The output glyph grows with the list, 2, 3, 4 and 5, so no two lookups are equal.
        // Otherwise the first two, whose filters are equal, would share one table and the distance
        // measured below would be 0.
        lookups << AddSingleSubst(w.set, {{1, 2 + int(lookups.size())}});
        lookups.last()->SetFlags(0x0004); // IgnoreLigatures, kept
        lookups.last()->SetFilterClass(filter);
    }
    AddFeature(w.set, "liga", lookups);
    const QByteArray table = WriteTable(w.set);
    const QList<qint64> offsets = LookupOffsets(table);
    EXPECT_EQ(offsets[1] - offsets[0], 10); // two bytes longer for the index
    QList<int> indexes;
    for (int i = 0; i < 3; ++i) {
        // The writer adds 0x0010, the flag for a mark filtering set, to the 0x0004 set above. The
        // index then follows the single subtable offset, at byte 8.
        EXPECT_EQ(U16(table, offsets[i] + 2), 0x0014);
        indexes << U16(table, offsets[i] + 8);
    }
    EXPECT_EQ(indexes, QList<int>({0, 0, 1}));
    EXPECT_EQ(U16(table, offsets[3] + 2), 0x0004);
    // Equal classes count once and the lookup without a filter adds nothing, which leaves {30, 31}
    // and {32}.
    EXPECT_EQ(w.set.FilterClasses().Count(), 2);
}

TEST(FeatureSetWriter, LookupsPastSixtyFourKilobytesBecomeExtensionLookupsLargestFirst)
{
    Writer w;
    QList<TAbstractFeatureSetLookup *> lookups;
    // Format 2 subtables of about 4 bytes per pair (deltas differ, every
    // other glyph covered), from 1500 to 3600 pairs.
    for (int k = 0; k < 8; ++k) {
        QList<QPair<int, int>> pairs;
        for (int i = 0; i < 1500 + 300 * ((k * 3) % 8); ++i)
            pairs << qMakePair(100 + 2 * i, 101 + 2 * i + (i % 2));
        lookups << AddSingleSubst(w.set, pairs);
    }
    AddFeature(w.set, "salt", lookups);
    const QByteArray table = WriteTable(w.set);
    const QList<qint64> offsets = LookupOffsets(table);
    QList<int> extendedSizes, ordinarySizes;
    for (int k = 0; k < 8; ++k) {
        // Type 1 is a single substitution, 7 the Extension type of GSUB. The sizes are recomputed
        // with the formula used for filling, so each lookup is sorted by its number of pairs.
        const int type = U16(table, offsets[k]);
        ASSERT_TRUE(type == 1 || type == 7) << type;
        (type == 7 ? extendedSizes : ordinarySizes) << 1500 + 300 * ((k * 3) % 8);
        if (type != 7)
            continue;
        // The 16-bit offset at byte 6 of the Lookup leads to a small Extension record: format,
        // real type, then a 32-bit offset counted from the record. Only that last offset can reach
        // past 64 KB.
        const qint64 record = offsets[k] + U16(table, offsets[k] + 6);
        EXPECT_EQ(U16(table, record), 1);
        EXPECT_EQ(U16(table, record + 2), 1); // the real type
        EXPECT_EQ(U16(table, record + U32(table, record + 4)), 2); // format 2 substitution
    }
    ASSERT_FALSE(extendedSizes.isEmpty());
    ASSERT_FALSE(ordinarySizes.isEmpty());
    // The eight sizes are all different, so a strict comparison is right: even the smallest
    // extended lookup must have more pairs than the largest ordinary one.
    EXPECT_LT(*std::max_element(ordinarySizes.begin(), ordinarySizes.end()),
              *std::min_element(extendedSizes.begin(), extendedSizes.end()));
    EXPECT_GT(table.size(), 65535);
}

TEST(FeatureSetWriter, AnExtensionLookupTooLargeForSharedDataGivesEachSubtableItsOwn)
{
    Writer w;
    // Five subtables of 14006 bytes, each small enough to stay whole: a
    // coverage shared behind the last one would be out of reach of the first.
    TAbstractFeatureSetLookup *lookup = w.set.AddLookup(11);
    for (int k = 0; k < 5; ++k) {
        auto *sub = static_cast<TGSUBSingleLookupSub *>(lookup->AddSubTable());
        for (int i = 0; i < 7000; ++i) {
            auto item = std::make_unique<TGSUBSimpleItem>(&w.set);
            item->Input().Add(w.set.GlyphClasses().ForceByGlyphId(100 + i));
            // The delta cycles through 1, 2 and 3, so no single delta serves a subtable and format
            // 2 is needed. For k = 0, glyph 100 becomes 101 and 101 becomes 103.
            item->Output().Add(w.set.GlyphClasses().ForceByGlyphId(101 + i + (i + k) % 3));
            sub->Items().Add(std::move(item));
        }
    }
    AddFeature(w.set, "salt", {lookup});
    const QByteArray table = WriteTable(w.set);
    const qint64 lookupTable = LookupOffsets(table)[0];
    ASSERT_EQ(U16(table, lookupTable), 7);
    ASSERT_EQ(U16(table, lookupTable + 4), 5);
    for (int k = 0; k < 5; ++k) {
        const qint64 record = lookupTable + U16(table, lookupTable + 6 + 2 * k);
        const qint64 subtable = record + U32(table, record + 4);
        EXPECT_EQ(U16(table, subtable), 2);
        // Format, coverage offset and glyph count take 6 bytes, the 7000 outputs 14000, so a
        // coverage directly behind them is at 14006.
        EXPECT_EQ(U16(table, subtable + 2), 6 + 2 * 7000); // its coverage right behind it
        // Coverage format 2 with one range: first glyph 0x0064, last glyph 0x1bbb, start index 0.
        // A run without gaps takes 10 bytes this way.
        EXPECT_EQ(table.mid(subtable + 6 + 2 * 7000, 10).toHex(), "0002000100641bbb0000"); // 100 .. 7099
    }
}

TEST(FeatureSetWriter, LookupTablesThatCannotFitFailWithThePercentage)
{
    Writer w;
    QList<TAbstractFeatureSetLookup *> lookups;
    // 9000 Lookup tables of 8 bytes: 72000 bytes, 10 percent too many.
    for (int i = 0; i < 9000; ++i)
        lookups << AddSingleSubst(w.set, {{1 + i, 2 + i}});
    AddFeature(w.set, "salt", lookups);
    try {
        WriteTable(w.set);
        FAIL() << "written";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "The font contains too many OpenType features. Try to reduce the number of lookups, "
                               "subtables, and rules by 10 percent.");
    }
}

// A ScriptList or FeatureList past 64 KB used to wrap its 16-bit offsets
// into a corrupt table that was reported as written.
TEST(FeatureSetWriter, EverySixteenBitOffsetIsChecked)
{
    struct Case {
        const char *what;
        std::function<void(Writer &)> build;
    };
    const QList<Case> cases = {
        {"FeatureList record",
         [](Writer &w) {
             // One lookup serves all 11000 features, which keeps the LookupList tiny. The records
             // alone take 66000 bytes, so already the first Feature table lies out of reach.
             TAbstractFeatureSetLookup *lookup = AddSingleSubst(w.set, {{1, 2}});
             // Distinct tags: identical features would be merged before writing.
             for (int i = 0; i < 11000; ++i)
                 AddFeature(w.set, FourLetters(i).toLatin1().constData(), {lookup});
         }},
        {"Script table to LangSys",
         [](Writer &w) {
             // salt is put into the languages but not into latn's default, since languages that
             // repeat the default would be written without records. The 12000 records take 72000
             // bytes, and any LangSys behind them is too far from the Script table.
             TOpenTypeFeature *salt = AddFeature(w.set, "salt", {AddSingleSubst(w.set, {{1, 2}})}, {});
             TOpenTypeFeatureScript *latn = w.set.Scripts().ForceByEnum(Tag("latn"));
             for (int i = 0; i < 12000; ++i)
                 latn->AddLanguage(Tag(FourLetters(i).toLatin1().constData()))->Features().Add(salt);
         }},
        {"header to LookupList",
         [](Writer &w) {
             // Feature parameters are stored inside the FeatureList, and the LookupList comes
             // after it. The 70000 bytes therefore push the LookupList beyond the header's 16-bit
             // offset, though both lists are short.
             AddFeature(w.set, "size", {AddSingleSubst(w.set, {{1, 2}})})->FeatureParams() = QByteArray(70000, '\1');
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Writer w;
        c.build(w);
        try {
            WriteTable(w.set);
            FAIL() << "written";
        } catch (const Exception &e) {
            // Unlike the overflow of the Lookup tables, these cases are reported without a
            // percentage.
            EXPECT_EQ(e.Message(), "The font contains too many OpenType features. Try to reduce the number of "
                                   "lookups, subtables, and rules.");
        }
    }
}

namespace {

// The subtables of the lookup at aLookupTable, through Extension records.
QList<qint64> SubtableOffsets(const QByteArray &aTable, qint64 aLookupTable)
{
    QList<qint64> result;
    // 9 is the Extension type of GPOS; GSUB uses 7, so this helper fits positioning tables only.
    const bool extension = U16(aTable, aLookupTable) == 9;
    for (int k = 0; k < U16(aTable, aLookupTable + 4); ++k) {
        const qint64 subtable = aLookupTable + U16(aTable, aLookupTable + 6 + 2 * k);
        result << (extension ? subtable + U32(aTable, subtable + 4) : subtable);
    }
    return result;
}

// Four value fields on the regular master.
void SetFourFields(TGPOSValueLayers &aLayers, TFontMaster *aMaster, int aValue)
{
    // Four fields of 2 bytes make a value of 8 bytes. The largest value passed in this file is 100
    // * 100 + 100 = 10100, well within qint16.
    TOTGPOSValue &value = aLayers.ForceMaster(aMaster, false)->Value();
    value.SetXPlacement(qint16(aValue));
    value.SetYPlacement(1);
    value.SetXAdvance(qint16(aValue + 1));
    value.SetYAdvance(1);
}

} // namespace

// Positioning subtables whose offsets cannot reach their data as one
// subtable used to fail the writing; the writer splits them, every item kept.
TEST(FeatureSetWriter, SubtablesPastTheirOffsetsAreSplitWhenWritten)
{
    struct Case {
        const char *what;
        // Passed to AddLookup, it decides the class of the subtable that fill receives, so it has
        // to match the static_cast there: 2 for pairs, 1 for single values.
        int kind;
        int items;
        std::function<void(Writer &, TAbstractFeatureSetLookupSub &)> fill;
        // The items of one written subtable at aSubtable.
        std::function<int(const QByteArray &, qint64)> count;
    };
    const QList<Case> cases = {
        {"pairs of 18 bytes, format 1", 2, 100 * 100,
         [](Writer &w, TAbstractFeatureSetLookupSub &aSub) {
             auto &sub = static_cast<TGPOSPairLookupSub &>(aSub);
             for (int g = 1; g <= 100; ++g)
                 for (int h = 1; h <= 100; ++h) {
                     TGPOSPair *pair = sub.Items().Add(std::make_unique<TGPOSPair>(
                         &w.set, w.set.GlyphClasses().ForceByGlyphId(g), w.set.GlyphClasses().ForceByGlyphId(h)));
                     // The value differs for each pair, from 101 up to 10100. A pair takes 2 bytes
                     // for the second glyph and 8 for each value; with its count a first glyph
                     // needs 1802 bytes, and all hundred need 180200.
                     SetFourFields(pair->LayersFirst(), w.font.fRegular, g * 100 + h);
                     SetFourFields(pair->LayersSecond(), w.font.fRegular, h);
                 }
         },
         [](const QByteArray &aTable, qint64 aSubtable) {
             EXPECT_EQ(U16(aTable, aSubtable), 1);
             int pairs = 0;
             // Format 1 has the number of pair sets at 8 and their offsets from 10 on. Each set
             // starts with its number of pairs, which is what gets added up.
             for (int i = 0; i < U16(aTable, aSubtable + 8); ++i)
                 pairs += U16(aTable, aSubtable + U16(aTable, aSubtable + 10 + 2 * i));
             return pairs;
         }},
        {"single values of 8 bytes, format 2", 1, 9000,
         [](Writer &w, TAbstractFeatureSetLookupSub &aSub) {
             auto &sub = static_cast<TGPOSSingleLookupSub &>(aSub);
             // Neighbouring glyphs get different values, so each needs its own entry. At 8 bytes,
             // 9000 entries take 72000, more than a 16-bit offset can span.
             for (int g = 1; g <= 9000; ++g)
                 SetFourFields(sub.Items()
                                   .Add(std::make_unique<TGPOSSingle>(&w.set, w.set.GlyphClasses().ForceByGlyphId(g)))
                                   ->Layers(),
                               w.font.fRegular, g % 1000);
         },
         [](const QByteArray &aTable, qint64 aSubtable) {
             EXPECT_EQ(U16(aTable, aSubtable), 2);
             return int(U16(aTable, aSubtable + 6));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Writer w;
        TAbstractFeatureSetLookup *lookup = w.set.AddLookup(c.kind);
        c.fill(w, *lookup->AddSubTable());
        AddFeature(w.set, "kern", {lookup});
        QByteArray table;
        ASSERT_NO_THROW(table = WriteTable(w.set));
        const QList<qint64> subtables = SubtableOffsets(table, LookupOffsets(table)[0]);
        EXPECT_GT(subtables.size(), 1);
        int items = 0;
        for (qint64 subtable : subtables)
            items += c.count(table, subtable);
        // An exact sum shows that splitting neither drops an item nor writes one twice.
        EXPECT_EQ(items, c.items);
    }
}

// Thousands of base glyphs with a handful of distinct anchors, as real fonts
// of stacking scripts have them: as copies, the anchors lay beyond the reach
// of the base array's offsets and the font could not be written; shared,
// they fit. The warnings of the attempt given up are not repeated.
TEST(FeatureSetWriter, ALayoutThatFitsOnlyWithEqualTablesSharedIsWrittenSo)
{
    Writer w;
    TAbstractFeatureSetLookup *lookup = w.set.AddLookup(3);
    auto *sub = static_cast<TGPOSMarkToXXXLookupSub *>(lookup->AddSubTable());
    constexpr int kBases = 3000;
    constexpr int kClasses = 4;
    TGlyphClass *bases = w.set.GlyphClasses().ForceByName(QStringLiteral("bases"));
    for (int g = 100; g < 100 + kBases; ++g)
        bases->AddGlyphByID(g);
    sub->Base().Add(bases);
    // The flag tells the mark's own anchor (true) from the attachment point on a base (false);
    // both are kept under the same anchor class.
    const auto anchorAt = [&](int aGlyph, TAnchorClass *aClass, bool aMark, int aX, int aY) {
        TOTGPOSAnchor *anchor = w.set.Anchors().ForceAnchor(aGlyph, aClass, aMark, 0, nullptr);
        anchor->SetXCoord(qint16(aX));
        anchor->SetYCoord(qint16(aY));
    };
    for (int k = 0; k < kClasses; ++k) {
        TAnchorClass *anchorClass = w.set.AnchorClasses().CreateClass(QStringLiteral("c%1").arg(k));
        // Class 0 also gets glyph 40, which is given no anchor below. It is there to cause the one
        // warning counted after writing.
        sub->AddMark(w.set.GlyphClasses().ForceByGlyphIds(k == 0 ? QList<int>{30, 40} : QList<int>{30 + k}),
                     anchorClass);
        anchorAt(30 + k, anchorClass, true, 0, 500);
        for (int g = 100; g < 100 + kBases; ++g)
            anchorAt(g, anchorClass, false, 10 * (g % 5), 700 + k);
    }
    AddFeature(w.set, "mark", {lookup});

    QStringList warnings;
    TWarningCollector::SetListener([&](const QString &aText) { warnings << aText; });
    QByteArray table;
    ASSERT_NO_THROW(table = WriteTable(w.set));
    // The listener refers to the local list, so it is removed before that list goes away.
    TWarningCollector::SetListener({});
    EXPECT_EQ(warnings.filter(QStringLiteral("Mark glyph")).size(), 1) << warnings.join('\n').toStdString();

    const QList<qint64> subtables = SubtableOffsets(table, LookupOffsets(table)[0]);
    // Sharing alone makes the layout fit; the subtable must not be split as well.
    ASSERT_EQ(subtables.size(), 1);
    // The base array starts with its count, then holds one row of four anchor offsets per base,
    // counted from the array. Class 2 of base 1 is entry 4 * 1 + 2 = 6, at byte 14.
    const qint64 baseArray = subtables[0] + U16(table, subtables[0] + 10);
    ASSERT_EQ(U16(table, baseArray), kBases);
    for (int i = 0; i < kBases; ++i)
        for (int k = 0; k < kClasses; ++k) {
            const qint64 anchor = baseArray + U16(table, baseArray + 2 + 2 * (kClasses * i + k));
            const int g = 100 + i;
            // Adding 0x10000 and keeping the last four digits pads with zeros: 10 becomes 1000a
            // and then 000a. Glyph 101 in class 0 must thus read 0001000a02bc: anchor format 1, x
            // 10, y 700.
            ASSERT_EQ(table.mid(anchor, 6).toHex(),
                      QByteArray("0001") + QByteArray::number(10 * (g % 5) + 0x10000, 16).right(4)
                          + QByteArray::number(700 + k + 0x10000, 16).right(4))
                << "base " << g << " class " << k;
        }
}
