/*
 * Exercises an OpenType feature set through its conditional variations, its feature parameters and
 * the streams that store them. The variation tests build axis conditions, then clip, delete, undo
 * or copy them, comparing saved bytes where a whole state matters. The parameter tests let
 * AddToName allocate name ids and check both the feature's bytes and the name records. The stream
 * tests write older records by hand, round-trip the current form and load damaged bytes, where the
 * load calls must follow the order of the save calls.
 */
#include "layout/FeatureSetStream.h"
#include "layout/LayoutFakes.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QBuffer>
#include <random>
#include <gtest/gtest.h>

using namespace vt;
using vt::test::Tag;

namespace {

// The set keeps company with the font it is given, so font is declared first and destroyed last.
// The order of the AddAxis calls makes wght axis 0 and wdth axis 1, which SubSet and
// DeleteVariationAxis rely on below.
struct Variations : ::testing::Test {
    test::TFakeFont font;
    TOpenTypeFeatureSet set{&font};
    TVariationAxis *wght = font.AddAxis("wght", 100, 400, 900);
    TVariationAxis *wdth = font.AddAxis("wdth", 50, 100, 200);

    // Turns the variations into bytes so that two states can be compared as a whole. The ids are
    // rebuilt first, so that the bytes reflect the set as it stands at the call.
    QByteArray Record()
    {
        set.RebuildIds();
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        set.Variations().SaveVariations(b);
        return b.data();
    }
};

TEST(VariationCondition, MatchesInF2Dot14Units)
{
    test::TFakeFont font;
    TOpenTypeFeatureSet set(&font);
    TVariationAxis *axis = font.AddAxis("wght", 0, 0, 1);
    // On an axis from 0 to 1 the user value equals the normalized one. F2Dot14 counts in steps of
    // 1/16384, so 0.5 is 8192. 0.49998 gives 8191.67 and rounds to 8192, a match, while 0.4999
    // gives 8190.36 and rounds to 8190, just outside.
    TVarCondition condition(&set, axis, 0.5, 1.0);
    EXPECT_TRUE(condition.MatchesT(0.49998));
    EXPECT_FALSE(condition.MatchesT(0.4999));
    EXPECT_TRUE(condition.MatchesT(1.0));
}

TEST_F(Variations, OverlapDisplayAndSubset)
{
    // Ranges that only touch, as a and b do at 400, do not overlap; c reaches 401 and so shares a
    // stretch with b.
    TVarCondition a(&set, wght, 100, 400), b(&set, wght, 400, 900), c(&set, wght, 100, 401);
    EXPECT_FALSE(a.Overlaps(b));
    EXPECT_TRUE(c.Overlaps(b));

    TOpenTypeFeatureVariation *kept = set.Variations().AddVariation();
    // AddConditionUser takes the maximum before the minimum, so this is the range 200 to 700.
    kept->Conditions().AddConditionUser(wght, 700, 200);
    TOpenTypeFeatureVariation *dropped = set.Variations().AddVariation();
    dropped->Conditions().AddConditionUser(wght, 900, 600);
    dropped->Conditions().AddConditionUser(wdth, 100, 50);
    EXPECT_EQ(dropped->Conditions().GetDisplayName(), QStringLiteral("(wght: 600 to 900) (wdth: 50 to 100)"));
    kept->Conditions()[0]->SetMinValue(400.5);
    EXPECT_EQ(kept->DisplayNameEx(), QStringLiteral("Variation (wght: 400.5 to 700)"));
    kept->Conditions()[0]->SetMinValue(200);

    // The arguments are the lower and upper limits, one value per axis in axis order. The kept
    // range 200 to 700 is clipped to 300 to 500; the other variation needs a weight of at least
    // 600, which 500 rules out, so it goes.
    set.Variations().SubSet({300, 50}, {500, 200});
    ASSERT_EQ(set.Variations().Count(), 1);
    EXPECT_DOUBLE_EQ(kept->Conditions()[0]->MinValue(), 300);
    EXPECT_DOUBLE_EQ(kept->Conditions()[0]->MaxValue(), 500);
}

TEST_F(Variations, AxisDeleteDropsVariationsThatExcludedTheDefaultAndUndoRestores)
{
    TOpenTypeFeature *from = set.AddFeature(Tag("rvrn"));
    TOpenTypeFeature *to = set.AddFeature(Tag("rvrn"));
    TOpenTypeFeatureVariation *heavy = set.Variations().AddVariation();
    heavy->Conditions().AddConditionUser(wdth, 150, 50);
    heavy->Conditions().AddConditionUser(wght, 900, 600); // excludes the default 400
    heavy->Substitutions().AddSubstitution(from, to);
    TOpenTypeFeatureVariation *around = set.Variations().AddVariation();
    around->Conditions().AddConditionUser(wght, 500, 300);
    around->Conditions().AddConditionUser(wdth, 125, 75);
    const QByteArray before = Record();

    // The axis is marked before the undo data is written, as that call is not told which axis is
    // meant. The data must be saved before the deletion, which takes away the conditions it has to
    // bring back.
    wght->MarkForDeletion();
    QBuffer undo;
    undo.open(QIODevice::ReadWrite);
    set.Variations().SaveToUndoStreamAxis(undo);
    // Without the axis the weight stays at its default of 400. The range 600 to 900 can then never
    // hold, so heavy is removed; 300 to 500 holds at 400, so around loses just that condition and
    // keeps its width one.
    set.Variations().DeleteVariationAxis(0);
    ASSERT_EQ(set.Variations().Count(), 1);
    EXPECT_EQ(set.Variations()[0], around);
    EXPECT_EQ(around->Conditions().Count(), 1);

    undo.seek(0);
    set.Variations().LoadFromUndoStreamAxis(undo);
    // Equal bytes mean that heavy is back with its substitution and both conditions, and that
    // around has its weight condition again.
    EXPECT_EQ(Record(), before);
}

TEST_F(Variations, AssignCopiesEverySubstitutionOrConditionsOnly)
{
    TOpenTypeFeature *from = set.AddFeature(Tag("rvrn"));
    TOpenTypeFeature *to1 = set.AddFeature(Tag("rclt"));
    TOpenTypeFeature *to2 = set.AddFeature(Tag("rlig"));
    TOpenTypeFeatureVariation *source = set.Variations().AddVariation();
    source->Conditions().AddConditionUser(wght, 900, 600);
    // Both substitutions start from the same feature, so a copy that kept one entry per source
    // feature would lose the second.
    source->Substitutions().AddSubstitution(from, to1);
    source->Substitutions().AddSubstitution(from, to2);
    TOpenTypeFeatureVariation *copy = set.Variations().AddVariation();
    copy->Assign(source);
    ASSERT_EQ(copy->Substitutions().Count(), 2);
    EXPECT_EQ(copy->Substitutions()[1]->FeatureTo()->Tag(), Tag("rlig"));
    EXPECT_TRUE(copy->Conditions().Matches(source->Conditions()));

    // A variation with conditions but no substitutions must copy as well, leaving the substitution
    // list empty.
    TOpenTypeFeatureVariation *bare = set.Variations().AddVariation();
    bare->Conditions().AddConditionUser(wdth, 100, 50);
    TOpenTypeFeatureVariation *bareCopy = set.Variations().AddVariation();
    bareCopy->Assign(bare);
    EXPECT_EQ(bareCopy->Substitutions().Count(), 0);
    EXPECT_EQ(bareCopy->Conditions().Count(), 1);
}

struct Params : ::testing::Test {
    test::TFakeFont font;
    TOpenTypeFeatureSet set{&font};
    test::TFakeNameTable names;
};

TEST_F(Params, SizeWithoutSubfamilyWritesItsNumbersOnly)
{
    TOpenTypeFeature *size = set.AddFeature(Tag("size"));
    // The design size 100 is 0x0064, the first field. With no subfamily the range end of 120 is
    // not written, so the other four fields stay zero and no name record is made.
    set.FeatureParams().OpticalSize.DesignSize = 100;
    set.FeatureParams().OpticalSize.RangeEndAt = 120;
    set.FeatureParams().AddToName(names, set.Features());
    EXPECT_EQ(size->FeatureParams().toHex(' '), QByteArray("00 64 00 00 00 00 00 00 00 00"));
    EXPECT_TRUE(names.fRecords.isEmpty());
}

TEST_F(Params, StylisticSetSharesOneIdAcrossLanguages)
{
    TOpenTypeFeature *ss05 = set.AddFeature(Tag("ss05"));
    // Two languages name the same set, so they share name id 256, written as 01 00 after the two
    // version bytes. The language tells the two records apart.
    set.FeatureParams().StylisticSets.AddNaming(1033, 5, QStringLiteral("Round"));
    set.FeatureParams().StylisticSets.AddNaming(1031, 5, QStringLiteral("Rund"));
    set.FeatureParams().AddToName(names, set.Features());
    EXPECT_EQ(ss05->FeatureParams().toHex(' '), QByteArray("00 00 01 00"));
    EXPECT_EQ(names.fRecords.value({256, 1031}), QStringLiteral("Rund"));
}

TEST_F(Params, NamedParameterIdsAreOneReservedBlock)
{
    TOpenTypeFeature *cv01 = set.AddFeature(Tag("cv01"));
    TCharacterVariant &variant = set.FeatureParams().CharacterVariants.Items[0];
    // The second argument says which name this is: 1 is the feature's label, and 100 and up are
    // the named parameters in order. They receive ids 256, 257 and 258.
    variant.Names.AddName(1033, 1, QStringLiteral("Label"));
    variant.Names.AddName(1033, 100, QStringLiteral("First"));
    variant.Names.AddName(1033, 101, QStringLiteral("Second"));
    // 0x10FFFF does not fit in 16 bits, so the comparison after rereading also covers the wider
    // character field.
    variant.Characters = {0x61, 0x10FFFF};
    set.FeatureParams().AddToName(names, set.Features());
    EXPECT_EQ(variant.NumberOfNamedParameters, 2);
    EXPECT_EQ(variant.FeatUiLabelNameId, 256);
    EXPECT_EQ(variant.FirstParamUiLabelNamedId, 257);
    EXPECT_EQ(names.fRecords.value({258, 1033}), QStringLiteral("Second"));
    // A later allocation cannot land inside the block.
    EXPECT_EQ(names.NextFontSpecificNameId(), 259);

    // Reading the rewritten table and routing the records back gives the same names.
    TFeatureParamCharacterVariants reread;
    reread.LoadFeatureParamsFromStream(0, cv01->FeatureParams());
    // The record key is name id then language, while ProcessNaming wants the language first, hence
    // second before first.
    for (auto it = names.fRecords.begin(); it != names.fRecords.end(); ++it)
        reread.ProcessNaming(it.key().second, it.key().first, it.value());
    EXPECT_EQ(reread.Items[0].Characters, variant.Characters);
    EXPECT_EQ(reread.Items[0].Names.Count(), 3);
    // Index 0 is cv01, so index 99 lies past cv99; the query must answer false for it.
    EXPECT_FALSE(reread.IncludesCharacterVariant(99));
}

// Lookup records of the older stream generations.
QByteArray LookupRecord(int aVersion, quint16 aFlags, qint32 aFilter)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    fss::WriteText(b, QStringLiteral("look"));
    fss::WriteText(b, QString());
    // Flags are in the record from version 3 on. A version 2 record leaves them out, so the loaded
    // lookup has flags 0 whatever the case passes in.
    if (aVersion > 2)
        fss::WriteU16(b, aFlags);
    // From version 7 on two 32-bit numbers follow the flags, the second being the index of the
    // filter class.
    if (aVersion > 6) {
        fss::WriteI32(b, -1);
        fss::WriteI32(b, aFilter);
    }
    fss::WriteU32(b, 1);
    fss::WriteText(b, QStringLiteral("sub"));
    fss::WriteText(b, QString());
    if (aVersion >= 10) {
        fss::WriteU16(b, 1); // private data follows
        fss::WriteBytes(b, QByteArray(12, 'x'));
    }
    fss::WriteU32(b, 0); // the ligature subtable's items
    return b.data();
}

TEST_F(Params, LookupRecordsOfEveryVersion)
{
    // The record names its filter by index 0, so the class has to be in the set before any lookup
    // is loaded. AddGlyphClass hands back an owner, and Add moves it into the set.
    auto filter = set.GlyphClasses().AddGlyphClass(gcsUser, QStringLiteral("marks"));
    set.GlyphClasses().Add(std::move(filter));
    struct Case {
        int version;
        quint16 flags;
        quint16 expectedFlags;
        // The last two cases carry the same filter index and differ in flags. Both have bit
        // 0x0010, which in OpenType asks for a mark filtering set, but 0x0018 also has 0x0008,
        // which ignores marks altogether; there the filter is left unset and the flags are kept.
        bool filter;
    } cases[] = {{2, 0x0004, 0, false}, {5, 0x0004, 0x0004, false}, {12, 0x0012, 0x0012, true}, {12, 0x0018, 0x0018, false}};
    for (const Case &c : cases) {
        QByteArray bytes = LookupRecord(c.version, c.flags, 0);
        QBuffer b(&bytes);
        b.open(QIODevice::ReadOnly);
        // The lookup type has to suit the record, whose last number is read as a ligature
        // subtable's item count.
        auto lookup = set.CreateLookup(14);
        lookup->LoadFromProjectStreamVX13(b, c.version);
        EXPECT_EQ(lookup->Flags(), c.expectedFlags) << c.version;
        EXPECT_EQ(lookup->FilterClass() != nullptr, c.filter) << c.version;
        ASSERT_EQ(lookup->SubTables().Count(), 1);
        EXPECT_EQ(lookup->SubTables()[0]->Name(), QStringLiteral("sub"));
        // Ending exactly at the last byte shows that the reader took the fields of this version,
        // no more and no fewer.
        EXPECT_TRUE(b.atEnd()) << c.version;
    }
}

// Damaged streams end in the model's exceptions, never in a crash.
TEST(FeatureSetStreams, SeededFuzzOfTheRecords)
{
    test::TFakeFont font;
    TOpenTypeFeatureSet set(&font);
    font.AddAxis("wght", 100, 400, 900);
    TAbstractFeatureSetLookup *lookup = set.AddLookup(2);
    lookup->AddSubTable();
    TOpenTypeFeature *kern = set.AddFeature(Tag("kern"));
    kern->Lookups().Add(lookup);
    set.Scripts().ForceByEnum(Tag("latn"))->ForceLanguage(0)->Features().Add(kern);
    auto c = set.GlyphClasses().AddGlyphClass(gcsUser, QStringLiteral("c"));
    c->AddGlyphByIDs({1, 2});
    set.GlyphClasses().Add(std::move(c));
    set.Variations().AddVariation()->Conditions().AddConditionUser(font.fAxes[0], 900, 500);
    set.RebuildIds();

    QBuffer b;
    b.open(QIODevice::WriteOnly);
    set.GlyphClasses().SaveClassesToProjectStream(b);
    set.Lookups().SaveLookups(b);
    set.Features().SaveToProjectStream(b);
    set.Scripts().SaveToProjectStream(b);
    set.Variations().SaveVariations(b);
    set.FeatureParams().SaveToProjectStream(b);
    const QByteArray valid = b.data();

    // The fixed seed makes every run damage the same bytes, so a failing round can be repeated.
    std::mt19937 random(22);
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes = valid;
        for (int k = 0; k < 3; ++k)
            bytes[int(random() % bytes.size())] = char(random());
        // Every fifth round also cuts the stream at a random length, possibly to nothing, so that
        // reads past the end are tried too.
        if (round % 5 == 0)
            bytes.truncate(int(random() % bytes.size()));
        TOpenTypeFeatureSet target(&font);
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        // A round passes whether the damaged bytes load or throw an Exception. After a throw the
        // remaining loads are skipped, and the next round starts with a new target.
        try {
            target.GlyphClasses().LoadClassesFromProjectStream(in, 12);
            target.Lookups().LoadLookups(in, 12);
            target.Features().LoadFeatures(in, 12);
            target.Scripts().LoadScripts(in, 12);
            target.Variations().LoadVariations(in, 12);
            target.FeatureParams().LoadFromProjectStream(in);
        } catch (const Exception &) {
        }
    }
}

} // namespace

namespace {

QByteArray OlderParams(quint16 aMarker)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    fss::WriteU8(b, 0);
    // The first two fields are a design size of 100 (0x0064) and a subfamily value of 2, followed
    // by two zero fields.
    b.write(QByteArray::fromHex("0064000200000000"));
    TNameInfoList().SaveToStream(b);
    fss::WriteU8(b, 0);
    TNameInfoList sets;
    sets.AddName(1033, 3, QStringLiteral("Three"));
    sets.SaveToStream(b);
    fss::WriteU8(b, 0);
    // Writes the marker as two big-endian bytes. 1244 is 4dc in hex, and the padding to 04dc is
    // needed because fromHex works on pairs of digits.
    b.write(QByteArray::fromHex(QByteArray::number(aMarker, 16).rightJustified(4, '0')));
    // Every variant slot is written, each with an empty name list and a character count; slot 4
    // alone has a character.
    for (int i = 0; i < TFeatureParamCharacterVariants::kCount; ++i) {
        TNameInfoList().SaveToStream(b);
        fss::WriteI32(b, i == 4 ? 1 : 0);
        if (i == 4)
            fss::WriteI32(b, 0x41);
    }
    return b.data();
}

TEST(FeatureParamsStream, OlderFormReadsVariantsOnlyAfterTheMarker)
{
    for (const auto &[marker, variantRead] : {std::pair{quint16(1244), true}, std::pair{quint16(1243), false}}) {
        TFeatureParams params;
        // Slot 0 is filled beforehand to tell the outcomes apart: with marker 1244 the stream's
        // variants replace it, with 1243 they are not read and it stays.
        params.CharacterVariants.Items[0].Characters = {0x30};
        QByteArray bytes = OlderParams(marker);
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        params.LoadFromProjectStreamVX13(in);
        EXPECT_EQ(params.OpticalSize.DesignSize, 100);
        EXPECT_EQ(params.OpticalSize.SubfamilyValue, 2);
        EXPECT_TRUE(params.StylisticSets.IncludesStylisticSet(3));
        EXPECT_EQ(params.CharacterVariants.IncludesCharacterVariant(4), variantRead);
        EXPECT_EQ(params.CharacterVariants.IncludesCharacterVariant(0), !variantRead) << "kept when no variants follow";
    }
}

TEST(FeatureParamsStream, CurrentFormRoundTrips)
{
    TFeatureParams params;
    params.OpticalSize.DesignSize = 120;
    params.OpticalSize.Names.AddName(1033, 0, QStringLiteral("Caption"));
    params.StylisticSets.AddNaming(1033, 7, QStringLiteral("Seven"));
    // Slot 98 is cv99, the last one, so a reader that stopped early or slipped by a slot would
    // lose this character.
    params.CharacterVariants.Items[98].Characters = {0x10FFFF};
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    params.SaveToProjectStream(b);
    b.seek(0);
    TFeatureParams copy;
    copy.LoadFromProjectStream(b);
    QBuffer again;
    again.open(QIODevice::WriteOnly);
    copy.SaveToProjectStream(again);
    // Comparing a second save with the first covers all the fields written, without naming them
    // one by one.
    EXPECT_EQ(again.data(), b.data());
    EXPECT_TRUE(copy.CharacterVariants.IncludesCharacterVariant(98));
}

TEST(FeatureParamEntries, TypeCreatesItsDataAndLastNameWins)
{
    TFeatureParamList list(nullptr);
    // Both entries are called p and get different types, so the pointer FindByName returns shows
    // which one it picked.
    list.AddFeatureParam(nullptr, "p")->SetFeatureParamType(fptcvar);
    TFeatureParam *second = list.AddFeatureParam(nullptr, "p");
    second->SetFeatureParamType(fptsize);
    EXPECT_EQ(list.FindByName("p"), second);
    EXPECT_NE(second->OpticalSize(), nullptr);
    EXPECT_EQ(second->CharacterVariant(), nullptr);
    EXPECT_EQ(list.FindByName("q"), nullptr);
}

} // namespace
