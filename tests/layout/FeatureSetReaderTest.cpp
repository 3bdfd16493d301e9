// The GSUB, GPOS and GDEF readers on small hand-built tables: the order of
// reading and the index offsets between tables, script merging, lookup flags
// and filter classes, extensions, feature parameters, damaged records.
#include "AnchorFakes.h"

#include "framework/UnitWarningCollector.h"
#include "layout/GDEFOpenTypeFeatureSetReader.h"
#include "layout/GSUBSingle.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/OpenTypeFeatureSetReader.h"
#include "layout/OpenTypeFeatureSplitter.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "support/FuzzMutation.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace vt;
using namespace vt::test;

namespace {

// A table part with 16- and 32-bit offsets to parts that are laid out after
// it, each offset counted from the start of the part that holds it.
struct TPart {
    // Holds only this part's own words, high byte first. Offset fields stay zero here and are
    // filled in on the copy that Build makes.
    QByteArray bytes;
    struct Link {
        // Index in bytes of the first byte of the offset field that gets patched.
        int position;
        // A null target is allowed and leaves the field at zero, which OpenType reads as "no
        // table". A target linked twice is written out twice.
        std::shared_ptr<TPart> target;
        bool wide;
    };
    std::vector<Link> links;

    // Keeps the low 16 bits only, so 0x0110 becomes the bytes 01 10 and anything above 0xFFFF
    // loses its upper part.
    TPart &U16(int v)
    {
        bytes.append(char((v >> 8) & 0xFF)).append(char(v & 0xFF));
        return *this;
    }
    TPart &U32(quint32 v) { return U16(int(v >> 16)).U16(int(v & 0xFFFF)); }
    // Copies exactly four bytes without looking for a terminator, so a tag may consist of zero
    // bytes but must not be shorter than four.
    TPart &Tag(const char *t)
    {
        bytes.append(t, 4);
        return *this;
    }
    // The position is recorded before the placeholder is appended; the other way round the link
    // would point behind its own field.
    TPart &Off(std::shared_ptr<TPart> aTarget, bool aWide = false)
    {
        links.push_back({int(bytes.size()), std::move(aTarget), aWide});
        return aWide ? U32(0) : U16(0);
    }
    TPart &Off32(std::shared_ptr<TPart> aTarget) { return Off(std::move(aTarget), true); }

    // Works depth first: each target is built as a finished block and appended. Offsets count from
    // the start of the part that holds them, so a block needs no change when it moves. A part of
    // U16(1) and one Off is 4 bytes long, so its target starts at 4 and the field receives 4.
    QByteArray Build() const
    {
        QByteArray out = bytes;
        for (const Link &link : links) {
            if (!link.target)
                continue;
            // Has to be taken before the target is appended, because the old end of the output is
            // where the target starts.
            const qsizetype at = out.size();
            out += link.target->Build();
            TByteWriter patch;
            // The patch is as wide as the placeholder, so the replacement below shifts nothing and
            // the other recorded positions stay valid. A 16-bit link is cut to 16 bits, so its
            // target must start below 65536.
            link.wide ? patch.WriteUInt32(quint32(at)) : patch.WriteUInt16(quint16(at));
            out.replace(link.position, patch.Data().size(), patch.Data());
        }
        return out;
    }
};
using Part = std::shared_ptr<TPart>;

Part New() { return std::make_shared<TPart>(); }

// Coverage format 1, a plain glyph list. Glyphs are written in the order given, and the format
// wants them ascending.
Part Coverage(std::initializer_list<int> aGlyphs)
{
    Part p = New();
    p->U16(1).U16(int(aGlyphs.size()));
    for (int g : aGlyphs)
        p->U16(g);
    return p;
}

// A SingleSubst format 1 (or any other format word, to make it fail).
Part SingleSubst(int aGlyph, int aDelta, int aFormat = 1)
{
    Part p = New();
    // Format 1 adds the delta to the covered glyph: glyph 5 with delta 1 is replaced by glyph 6.
    p->U16(aFormat).Off(Coverage({aGlyph})).U16(aDelta);
    return p;
}

Part SinglePos(int aGlyph, int aXAdvance)
{
    Part p = New();
    // Value format 0x0004 announces a horizontal advance alone, so exactly one value word follows.
    p->U16(1).Off(Coverage({aGlyph})).U16(0x0004).U16(aXAdvance);
    return p;
}

// The filter set index is a trailing word that exists only under flag 0x0010. The flag is not
// derived from aFilterSet, so a caller must pass the two in agreement.
Part Lookup(int aType, int aFlag, std::initializer_list<Part> aSubTables, int aFilterSet = -1)
{
    Part p = New();
    p->U16(aType).U16(aFlag).U16(int(aSubTables.size()));
    for (const Part &s : aSubTables)
        p->Off(s);
    if (aFilterSet >= 0)
        p->U16(aFilterSet);
    return p;
}

// The 32-bit offset counts from the extension subtable itself, which is how Off32 on this part
// resolves it. aType is the wrapped type; the lookup around it carries type 7 in GSUB.
Part Extension(int aType, const Part &aSubTable)
{
    Part p = New();
    p->U16(1).U16(aType).Off32(aSubTable);
    return p;
}

Part List(std::initializer_list<Part> aItems)
{
    Part p = New();
    p->U16(int(aItems.size()));
    for (const Part &item : aItems)
        p->Off(item);
    return p;
}

// Lookup indices refer to the list of the same table and are not checked, so a test can name a
// lookup that does not exist. Without parameters the first offset stays zero.
Part Feature(std::initializer_list<int> aLookups, Part aParams = nullptr)
{
    Part p = New();
    p->Off(aParams).U16(int(aLookups.size()));
    for (int l : aLookups)
        p->U16(l);
    return p;
}

// Script lists and feature lists share this layout: a count, then a tag and an offset for each
// record, in the order given.
Part Tagged(std::initializer_list<std::pair<const char *, Part>> aRecords)
{
    Part p = New();
    p->U16(int(aRecords.size()));
    for (const auto &[tag, part] : aRecords)
        p->Tag(tag).Off(part);
    return p;
}

// 0xFFFF in the required slot means that the language has no required feature. The zero word
// before it is a reserved offset.
Part LangSys(std::initializer_list<int> aFeatures, int aRequired = 0xFFFF)
{
    Part p = New();
    p->U16(0).U16(aRequired).U16(int(aFeatures.size()));
    for (int f : aFeatures)
        p->U16(f);
    return p;
}

// A null default leaves its offset at zero, which makes a script that has only the languages
// listed.
Part Script(Part aDefault, std::initializer_list<std::pair<const char *, Part>> aLanguages = {})
{
    Part p = New();
    p->Off(std::move(aDefault)).U16(int(aLanguages.size()));
    for (const auto &[tag, part] : aLanguages)
        p->Tag(tag).Off(part);
    return p;
}

QByteArray Table(const Part &aScripts, const Part &aFeatures, const Part &aLookups, int aMinor = 0,
                 const Part &aVariations = nullptr, int aMajor = 1)
{
    TPart header;
    header.U16(aMajor).U16(aMinor).Off(aScripts).Off(aFeatures).Off(aLookups);
    if (aMinor == 1)
        header.Off32(aVariations);
    return header.Build();
}

// Stores the glyph types that a reader sets on the font, so that a test can compare the whole map
// at once.
class TReaderFont : public TAnchorFont {
public:
    void SetGlyphOTType(int g, TGlyphOpenTypeType aType) override { fOwnTypes[g] = aType; }
    QMap<int, TGlyphOpenTypeType> fOwnTypes;
};

// Collects the warnings of one test.
struct Reading {
    // Declared before the set, which takes its address: the font is constructed first and
    // destroyed last.
    TReaderFont font;
    TOpenTypeFeatureSet set{&font};
    TWarnings warnings;

    // The reader is gone after this call, so its results are what it left in the set and the font.
    // Lookups that filter marks need this call before GSUB or GPOS.
    void GDEF(const QByteArray &aTable)
    {
        TByteReader r(aTable);
        TGDEFOpenTypeFeatureSetReader(&set).LoadFromStream(r);
    }
    // Returns the reader because its LookupList still has the table's own numbering, empty entries
    // included, while the set holds only the lookups that were kept.
    template <class R>
    std::unique_ptr<R> Read(const QByteArray &aTable)
    {
        auto reader = std::make_unique<R>(&set);
        TByteReader r(aTable);
        reader->LoadFromStream(r);
        return reader;
    }
    // GSUB and GPOS read into the same set, so a second call adds to the first and the order of
    // calls decides the indices.
    auto GSUB(const QByteArray &aTable) { return Read<TGSUBOpenTypeFeatureSetReader>(aTable); }
    auto GPOS(const QByteArray &aTable) { return Read<TGPOSOpenTypeFeatureSetReader>(aTable); }

    // "liga kern" for the features of a language.
    static QString Tags(const TOpenTypeFeatureLanguage *aLanguage)
    {
        // A dash marks a missing language; a language without features gives an empty string
        // instead.
        if (!aLanguage)
            return QStringLiteral("-");
        QStringList tags;
        for (const auto &f : aLanguage->Features())
            tags << TagSignatureToString(f->Tag());
        return tags.join(u' ');
    }
    // Gives the position in the set, which differs from the index in the font table once a lookup
    // before it was dropped.
    int LookupIndex(const TAbstractFeatureSetLookup *aLookup) const { return set.Lookups().IndexOf(aLookup); }
};

// GDEF 1.2 with mark attachment classes 1 (glyph 30) and 2 (glyphs 31, 32)
// and one mark filtering set (glyph 33).
QByteArray MarkClassesGDEF()
{
    Part attach = New();
    // Class definition format 2 with two ranges: glyph 30 to 30 is class 1, glyph 31 to 32 is
    // class 2.
    attach->U16(2).U16(2).U16(30).U16(30).U16(1).U16(31).U16(32).U16(2);
    Part sets = New();
    sets->U16(1).U16(1).Off32(Coverage({33}));
    TPart header;
    // The three zero offsets leave out the glyph classes, the attachment points and the ligature
    // carets.
    header.U16(1).U16(2).U16(0).U16(0).U16(0).Off(attach).Off(sets);
    return header.Build();
}

// Both tables count their features from 0, so the indices of the second must be shifted by what
// the set already holds: GPOS features 0 and 1 become 1 and 2 behind "liga".
TEST(FeatureSetReader, GPOSAfterGSUBOffsetsFeaturesAndMergesLatinWithTurkish)
{
    Reading reading;
    reading.GSUB(Table(Tagged({{"latn", Script(LangSys({0}))}}), Tagged({{"liga", Feature({0})}}),
                       List({Lookup(1, 0, {SingleSubst(5, 1)})})));
    reading.GPOS(Table(Tagged({{"latn", Script(LangSys({0}), {{"TRK ", LangSys({1})}})}}),
                       Tagged({{"kern", Feature({0})}, {"mark", Feature({0})}}),
                       List({Lookup(1, 0, {SinglePos(5, 10)})})));
    TOpenTypeFeatureSet &set = reading.set;
    ASSERT_EQ(set.Scripts().Count(), 1);
    ASSERT_EQ(set.Features().Count(), 3);
    EXPECT_EQ(TagSignatureToString(set.Features()[1]->Tag()), QStringLiteral("kern"));
    EXPECT_TRUE(set.Features()[1]->Lookups()[0]->IsGPOS());
    const TOpenTypeFeatureScript *latn = set.Scripts()[0];
    // Turkish exists in GPOS only. A language entry replaces the default, so "liga" from the GSUB
    // default has to be copied in, while "kern" stays out because Turkish has its own GPOS list.
    EXPECT_EQ(Reading::Tags(latn->Languages().FindByTag(Tag("TRK "))), QStringLiteral("mark liga"));
    EXPECT_EQ(Reading::Tags(latn->DefaultLanguage()), QStringLiteral("liga kern"));
}

// A required feature is applied by engines only from the LangSys's required
// slot: it comes first among the language's features and is written back
// there, also through a copy of the set and the GSUB/GPOS split.
TEST(FeatureSetReader, RequiredFeatureIsWrittenBackAsRequired)
{
    Reading reading;
    // The default language requires feature 0 and lists feature 1; Turkish lists feature 1 and
    // requires nothing, which shows that the mark belongs to one language and not to the script.
    reading.GSUB(Table(Tagged({{"DFLT", Script(LangSys({1}, 0), {{"TRK ", LangSys({1})}})}}),
                       Tagged({{" RQD", Feature({0})}, {"liga", Feature({1})}}),
                       List({Lookup(1, 0, {SingleSubst(5, 1)}), Lookup(1, 0, {SingleSubst(7, 1)})})));
    const TOpenTypeFeatureScript *read = reading.set.Scripts()[0];
    EXPECT_EQ(Reading::Tags(read->DefaultLanguage()), QStringLiteral(" RQD liga"));
    ASSERT_TRUE(read->DefaultLanguage()->RequiredFeature());
    EXPECT_FALSE(read->Languages().FindByTag(Tag("TRK "))->RequiredFeature());

    TReaderFont copyFont;
    TOpenTypeFeatureSet copy(&copyFont);
    copy.AssignVX14(reading.set);
    copy.PrepareBeforeSplit();
    // The split works on the copy, so the required mark must pass through copying, splitting and
    // writing before it is read again.
    TOpenTypeFeatureSplitter splitter(&copy);
    splitter.Split();
    TByteWriter gsub;
    splitter.GSUBSet().SaveToFontStream(gsub);

    // A fresh set, so that nothing from the first reading can satisfy the checks below.
    Reading again;
    again.GSUB(gsub.TakeData());
    const TOpenTypeFeatureScript *written = again.set.Scripts()[0];
    EXPECT_EQ(Reading::Tags(written->DefaultLanguage()), QStringLiteral(" RQD liga"));
    const TOpenTypeFeature *required = written->DefaultLanguage()->RequiredFeature();
    ASSERT_TRUE(required);
    EXPECT_EQ(TagSignatureToString(required->Tag()), QStringLiteral(" RQD"));
    EXPECT_FALSE(written->Languages().FindByTag(Tag("TRK "))->RequiredFeature());

    // Once it leaves the language's features the language has none.
    TOpenTypeFeatureLanguage *language = again.set.Scripts()[0]->DefaultLanguage();
    language->RemoveFeature(language->RequiredFeature());
    EXPECT_FALSE(language->RequiredFeature());
}

TEST(FeatureSetReader, LookupFlagsTakeTheirFilterClassesFromGDEF)
{
    struct Case {
        const char *name;
        int flag;
        // -1 writes no filter set word at all, unlike 0, which names the first set.
        int filterSet;
        int expectedFlag;
        int expectedFilterGlyph; // first glyph of the filter class, -1 for none
    };
    // The high byte of a flag is the attachment class: 0x0200 asks for class 2, whose first glyph
    // is 31, and the reader adds 0x0010 to mark the filter. In 0x0110 class 1 would give glyph 30,
    // but set 0 gives 33. An undefined set clears 0x0010, whereas an undefined class leaves the
    // flag as it was.
    const Case cases[] = {
        {"mark attachment type 2", 0x0200, -1, 0x0210, 31},
        {"mark filtering set 0", 0x0010, 0, 0x0010, 33},
        {"the filtering set wins over the attachment type", 0x0110, 0, 0x0110, 33},
        {"ignore marks drops the filter, keeps the flag", 0x0018, 0, 0x0018, -1},
        {"an undefined filtering set", 0x0010, 5, 0x0000, -1},
        {"an undefined attachment class", 0x0700, -1, 0x0700, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Reading reading;
        // GDEF goes first because the classes that the flags refer to must already be in the set
        // when the lookup is read.
        reading.GDEF(MarkClassesGDEF());
        reading.GPOS(Table(Tagged({}), Tagged({}), List({Lookup(1, c.flag, {SinglePos(5, 10)}, c.filterSet)})));
        ASSERT_EQ(reading.set.Lookups().Count(), 1);
        const TAbstractFeatureSetLookup *lookup = reading.set.Lookups()[0];
        EXPECT_EQ(lookup->Flags(), c.expectedFlag);
        const TGlyphClass *filter = lookup->FilterClass();
        // The fallback -2 keeps a filter class without glyphs apart from no filter class at all,
        // which gives -1.
        EXPECT_EQ(filter ? filter->Glyphs().value(0, -2) : -1, c.expectedFilterGlyph);
    }
}

TEST(FeatureSetReader, EmptyEntriesKeepFeatureIndicesAndExtensionsAreUnwrapped)
{
    Reading reading;
    // Five lookups go in and three come out: 1 has an unknown type and 3 wraps one, so table
    // lookups 0, 2 and 4 become 0, 1 and 2 in the set.
    const auto reader = reading.GSUB(Table(
        Tagged({{"\0\0\0\0", Script(LangSys({0, 1, 2, 3}))}}),
        Tagged({{"liga", Feature({0, 1, 2})}, {"calt", Feature({3, 4})}, {"ccmp", Feature({7})}, {"salt", Feature({})}}),
        List({
            Lookup(1, 0, {SingleSubst(5, 1)}),
            Lookup(9, 0, {SingleSubst(6, 1)}),                                         // unknown type
            Lookup(7, 0x0008, {Extension(1, SingleSubst(7, 1)), Extension(4, SingleSubst(8, 1))}),
            Lookup(7, 0, {Extension(9, SingleSubst(9, 1))}),                          // unknown inside
            Lookup(1, 0, {SingleSubst(10, 1), SingleSubst(11, 1, 3)}),                 // one subtable fails
        })));
    TOpenTypeFeatureSet &set = reading.set;
    ASSERT_EQ(reader->LookupList().Count(), 5);
    EXPECT_EQ(reader->LookupList().Items(1).Lookup(), nullptr);
    EXPECT_EQ(reader->LookupList().Items(3).Lookup(), nullptr);
    // The entry reports the wrapped type, not the 7 of the extension around it.
    EXPECT_EQ(reader->LookupList().Items(2).LookupType(), 1);
    ASSERT_EQ(set.Lookups().Count(), 3);

    // The extension's real lookup: single substitution, the extension's flags,
    // both subtables read as the first one's type.
    const TAbstractFeatureSetLookup *extended = set.Lookups()[1];
    EXPECT_NE(dynamic_cast<const TGSUBSingleLookup *>(extended), nullptr);
    EXPECT_EQ(extended->Flags(), 0x0008);
    EXPECT_EQ(extended->SubTables().Count(), 2);

    const TAbstractFeatureSetLookup *damaged = set.Lookups()[2];
    // The subtable of format 3 is dropped alone; the lookup and its good first subtable remain.
    EXPECT_EQ(damaged->SubTables().Count(), 1);
    EXPECT_TRUE(reading.warnings.texts.contains(
        QStringLiteral("Failed to load subtable! \"Unknown Single Substitution Table format\"")));
    EXPECT_TRUE(reading.warnings.texts.contains(
        QStringLiteral("Feature is referencing a lookuptable that is out of bounds")));

    const auto lookupsOf = [&](int f) {
        QList<int> result;
        for (const auto &l : set.Features()[f]->Lookups())
            result << reading.LookupIndex(l.get());
        return result;
    };
    // Feature lookups 0, 1 and 2 turn into set positions 0 and 1, because table lookup 1 left an
    // empty entry. Without that entry, index 2 would point at the wrong lookup.
    EXPECT_EQ(lookupsOf(0), (QList<int>{0, 1}));
    EXPECT_EQ(lookupsOf(1), (QList<int>{2}));
    // Its only lookup index, 7, is out of bounds; the feature itself is still kept.
    EXPECT_EQ(lookupsOf(2), (QList<int>{}));
    ASSERT_EQ(set.Scripts().Count(), 1);
    // The script tag of four zero bytes is read as the default script.
    EXPECT_EQ(TagSignatureToString(set.Scripts()[0]->Tag()), QStringLiteral("DFLT"));
}

TEST(FeatureSetReader, BlankFeatureTagsAreNumberedByRecord)
{
    EXPECT_EQ(TagSignatureToString(MakeIndexTag(7)), QStringLiteral("___7"));
    EXPECT_EQ(TagSignatureToString(MakeIndexTag(123)), QStringLiteral("_123"));
    Reading reading;
    // Built by hand because Tagged takes a fixed list of records, and this one comes from a loop.
    Part features = New();
    features->U16(13);
    for (int i = 0; i < 13; ++i)
        features->Tag(i == 12 ? "    " : "liga").Off(Feature({}));
    reading.GSUB(Table(Tagged({}), features, List({})));
    ASSERT_EQ(reading.set.Features().Count(), 13);
    // The number is the record's index from 0, not a count of blank tags: the first blank tag is
    // at record 12 and so becomes "__12".
    EXPECT_EQ(TagSignatureToString(reading.set.Features()[12]->Tag()), QStringLiteral("__12"));
}

TEST(FeatureSetReader, FeatureParametersBelongToTheSetAndTheFirstTableWins)
{
    Part size = New();
    // In order: design size, subfamily value, name ID, start and end of the range, as checked
    // below.
    size->U16(100).U16(3).U16(256).U16(80).U16(120);
    const auto stylisticSet = [](int aNameId) {
        Part p = New();
        p->U16(0).U16(aNameId);
        return p;
    };
    Reading reading;
    // GSUB sets name ID 300 for "ss03" first, so the 400 that GPOS gives for the same tag must not
    // replace it.
    reading.GSUB(Table(Tagged({}), Tagged({{"ss03", Feature({}, stylisticSet(300))}}), List({})));
    reading.GPOS(Table(Tagged({}),
                       Tagged({{"size", Feature({}, size)}, {"ss03", Feature({}, stylisticSet(400))},
                               {"zzzz", Feature({}, stylisticSet(1))}}),
                       List({})));
    const TFeatureParams &params = reading.set.FeatureParams();
    EXPECT_EQ(params.OpticalSize.DesignSize, 100);
    EXPECT_EQ(params.OpticalSize.SubfamilyValue, 3);
    EXPECT_EQ(params.OpticalSize.UISubfamilyNameID, 256);
    EXPECT_EQ(params.OpticalSize.RangeStartAfter, 80);
    EXPECT_EQ(params.OpticalSize.RangeEndAt, 120);
    // The stylistic sets are stored from index 0 for "ss01", so "ss03" is at index 2.
    EXPECT_EQ(params.StylisticSets.Ids[2], 300);
    EXPECT_TRUE(reading.warnings.texts.contains(QStringLiteral("Offset to an unknown Feature Parameters table zzzz")));
}

// FeatureVariations with one record: conditions none, substitutions of
// features aFirst and aSecond by the same alternate feature table.
Part Variations(int aFirst, int aSecond)
{
    Part conditions = New();
    conditions->U16(0);
    Part substitution = New();
    // Version 1.0 and two substitutions, each a feature index followed by a 32-bit offset to its
    // alternate feature.
    substitution->U16(1).U16(0).U16(2).U16(aFirst).Off32(Feature({0})).U16(aSecond).Off32(Feature({0}));
    Part variations = New();
    variations->U16(1).U16(0).U32(1).Off32(conditions).Off32(substitution);
    return variations;
}

TEST(FeatureSetReader, DamagedRecordsAreSkippedWithAWarningAndReadingGoesOn)
{
    Reading reading;
    // The bad index 7 comes before the good index 0, so one remaining substitution proves that
    // reading went on after the damaged one.
    reading.GSUB(Table(Tagged({{"latn", Script(LangSys({0}))}}), Tagged({{"rvrn", Feature({0})}}),
                       List({Lookup(1, 0, {SingleSubst(5, 1)})}), 1, Variations(7, 0)));
    TOpenTypeFeatureSet &set = reading.set;
    ASSERT_EQ(set.Variations().Count(), 1);
    const TOpenTypeFeatureVariation *variation = set.Variations()[0];
    ASSERT_EQ(variation->Substitutions().Count(), 1);
    // The alternate feature of the accepted substitution is stored as a feature of its own beside
    // "rvrn"; the rejected one adds nothing.
    EXPECT_EQ(set.Features().Count(), 2);
    EXPECT_TRUE(reading.warnings.texts.contains(
        QStringLiteral("A feature variation substitutes feature 7, which does not exist")));
    EXPECT_EQ(set.Scripts().Count(), 1);

    // A handler that refuses to go on ends the reading with the warning's text.
    Reading strict;
    auto refusing = std::make_unique<TGSUBOpenTypeFeatureSetReader>(&strict.set);
    refusing->SetOnWarning([](const QString &, bool &aContinue) { aContinue = false; });
    const QByteArray table = Table(Tagged({}), Tagged({{"rvrn", Feature({0})}}),
                                   List({Lookup(1, 0, {SingleSubst(5, 1)})}), 1, Variations(0, 7));
    TByteReader r(table);
    EXPECT_THROW(refusing->LoadFromStream(r), EOTLFTableReaderException);

    // Lookup offsets past the end or at counts the table cannot hold leave
    // empty entries, so the feature indices stay in place.
    Reading outside;
    TPart lookups;
    // Written as raw words because Off can only point at parts that exist. The count is 3 and the
    // offsets are 0, 0xFFF0 and 0.
    lookups.U16(3).U16(0).U16(0xFFF0).U16(0);
    QByteArray table2 = Table(Tagged({}), Tagged({{"liga", Feature({0, 1, 2})}}), std::make_shared<TPart>(lookups));
    const auto reader2 = outside.GSUB(table2);
    EXPECT_EQ(reader2->LookupList().Count(), 3);
    EXPECT_EQ(outside.set.Lookups().Count(), 0);
    EXPECT_EQ(outside.set.Features().Count(), 1);
    EXPECT_TRUE(outside.warnings.texts.contains(QStringLiteral("Offset of a Lookup table lies outside the table")));
}

TEST(FeatureSetReader, HeaderVersions)
{
    const Part variations = Variations(0, 0);
    const auto read = [&](int aMajor, int aMinor) {
        Reading reading;
        TPart header;
        header.U16(aMajor).U16(aMinor).Off(Tagged({})).Off(Tagged({{"rvrn", Feature({})}})).Off(List({}));
        // Written for each version, so that the version words alone decide whether the reader
        // looks at it.
        header.Off32(variations);
        reading.GSUB(header.Build());
        return QStringLiteral("%1 features, %2 variations")
            .arg(reading.set.Features().Count())
            .arg(reading.set.Variations().Count());
    };
    // One feature from the list and two alternates, one for each substitution, make 3. Minor
    // version 2 still reads the list but ignores the variations, and major version 2 reads
    // nothing.
    EXPECT_EQ(read(1, 1), QStringLiteral("3 features, 1 variations"));
    EXPECT_EQ(read(1, 2), QStringLiteral("1 features, 0 variations"));
    EXPECT_EQ(read(2, 0), QStringLiteral("0 features, 0 variations"));
}

TEST(GDEFReader, ClassesCaretsAttachmentClassesAndFilteringSets)
{
    Part glyphClasses = New();
    // Glyph 5 is class 1 (base), glyph 6 class 2 (ligature), glyphs 7 and 8 class 3 (mark).
    glyphClasses->U16(2).U16(3).U16(5).U16(5).U16(1).U16(6).U16(6).U16(2).U16(7).U16(8).U16(3);
    Part caret1 = New();
    caret1->U16(1).U16(250);
    Part caret3 = New();
    caret3->U16(3).U16(500).U16(0);
    Part contourPoint = New();
    // Format 2 names a contour point and has no coordinate, so component 2 is expected to have no
    // anchor.
    contourPoint->U16(2).U16(4);
    Part ligGlyph = New();
    ligGlyph->U16(3).Off(caret1).Off(caret3).Off(contourPoint);
    Part carets = New();
    // Coverage and ligature records run in parallel: glyph 6 has coverage index 0 and owns the
    // first record.
    carets->Off(Coverage({6})).U16(1).Off(ligGlyph);
    Part attach = New();
    // Class definition format 1: starting at glyph 30, the three glyphs get classes 1, 2 and 3, so
    // class 2 holds glyph 31 alone.
    attach->U16(1).U16(30).U16(3).U16(1).U16(2).U16(3);
    Part sets = New();
    sets->U16(1).U16(2).Off32(Coverage({33, 34})).Off32(Coverage({35}));
    TPart header;
    header.U16(1).U16(2).Off(glyphClasses).U16(0).Off(carets).Off(attach).Off(sets);

    Reading reading;
    reading.GDEF(header.Build());
    TOpenTypeFeatureSet &set = reading.set;
    EXPECT_EQ(reading.font.fOwnTypes, (QMap<int, TGlyphOpenTypeType>{{5, gotBase}, {6, gotLigature}, {7, gotMark}, {8, gotMark}}));

    const TAnchorClass *caret = set.AnchorClasses().FindClass(QStringLiteral("caret"));
    ASSERT_NE(caret, nullptr);
    const auto caretX = [&](int aComponent) {
        const TOTGPOSAnchor *a = set.Anchors().FindAnchor(6, caret, false, aComponent, nullptr);
        return a ? a->XCoord() : -1;
    };
    EXPECT_EQ(caretX(0), 250);
    EXPECT_EQ(caretX(1), 500);
    EXPECT_EQ(caretX(2), -1);

    // Classes 1 to 3 plus class 0, which is shared with the glyph classes, so that a class number
    // is also its index.
    ASSERT_EQ(set.AttachClasses().Count(), 4);
    EXPECT_EQ(set.AttachClasses()[0], set.GlyphClasses().Class0());
    EXPECT_EQ(set.AttachClasses()[2]->Glyphs(), (QList<int>{31}));
    EXPECT_TRUE(set.AttachClasses()[1]->Name().startsWith(QStringLiteral("MarkAttachmentClass")));
    ASSERT_EQ(set.FilterClasses().Count(), 2);
    EXPECT_EQ(set.FilterClasses()[0]->Glyphs(), (QList<int>{33, 34}));
    EXPECT_TRUE(set.FilterClasses()[1]->Name().startsWith(QStringLiteral("MarkFilteringSet")));
    EXPECT_NE(set.FilterClasses()[0]->Name(), set.FilterClasses()[1]->Name());
}

// A format 3 caret whose VariationIndex device names a delta set of the
// store: the masters at the region's locations get their own caret anchors.
TEST(GDEFReader, VaryingCaretsBecomeMasterAnchors)
{
    Part regions = New();
    // 0x4000 is 1.0 in the 2.14 fixed-point format.
    regions->U16(1).U16(1).U16(0).U16(0x4000).U16(0x4000); // one axis: 0 .. 1, peak 1
    Part data = New();
    // The second word says that no delta is 16 bits wide, so the delta is a single byte, appended
    // directly because U16 cannot write one.
    data->U16(1).U16(0).U16(1).U16(0).bytes.append(char(40)); // one item, delta 40
    Part store = New();
    store->U16(1).Off32(regions).U16(1).Off32(data);
    Part device = New();
    // Outer and inner index 0 pick the first item of the first data block; 0x8000 marks the device
    // as a VariationIndex.
    device->U16(0).U16(0).U16(0x8000);
    Part caret = New();
    caret->U16(3).U16(500).Off(device);
    Part ligGlyph = New();
    ligGlyph->U16(1).Off(caret);
    Part carets = New();
    carets->Off(Coverage({6})).U16(1).Off(ligGlyph);
    TPart header;
    header.U16(1).U16(3).U16(0).U16(0).Off(carets).U16(0).U16(0).Off32(store);

    Reading reading;
    reading.font.fHasStore = true;
    reading.GDEF(header.Build());
    const TAnchorClass *caretClass = reading.set.AnchorClasses().FindClass(QStringLiteral("caret"));
    const auto caretX = [&](const TFontMaster *aMaster) {
        const TOTGPOSAnchor *a = reading.set.Anchors().FindAnchor(6, caretClass, false, 0, aMaster);
        return a ? a->XCoord() : -1;
    };
    EXPECT_EQ(caretX(reading.font.fRegular), 500);
    // The region has its full effect at its peak, so the whole delta applies: 500 + 40 = 540.
    EXPECT_EQ(caretX(reading.font.fBold), 540);
}

// Mark attachment classes stop where a lookup flag's high byte ends, so a
// damaged definition cannot ask for tens of thousands of classes.
TEST(GDEFReader, AttachmentClassesBeyondAFlagsReachAreNotMade)
{
    Part attach = New();
    attach->U16(2).U16(1).U16(30).U16(30).U16(40000);
    TPart header;
    header.U16(1).U16(0).U16(0).U16(0).U16(0).Off(attach);
    Reading reading;
    reading.GDEF(header.Build());
    // Classes 0 to 255, as many as one byte can name, although the range above asks for class
    // 40000.
    EXPECT_EQ(reading.set.AttachClasses().Count(), 256);
}

// Mutated tables are read inside their bytes: reading completes or raises
// the readers' own errors, never anything else.
TEST(FeatureSetReaderFuzz, MutatedTablesAreReadWithinTheirBytes)
{
    // The fixed seed starts every run with the same random sequence, so a failing round can be
    // repeated.
    std::mt19937 rng(271);
    const QByteArray samples[] = {
        Table(Tagged({{"latn", Script(LangSys({0}), {{"TRK ", LangSys({1, 0}, 1)}})}}),
              Tagged({{"liga", Feature({0, 1})}, {"ss01", Feature({2}, nullptr)}}),
              List({Lookup(1, 0x0010, {SingleSubst(5, 1)}, 0), Lookup(7, 0, {Extension(1, SingleSubst(7, 2))}),
                    Lookup(1, 0x0200, {SingleSubst(9, 1), SingleSubst(10, 2)})}),
              1, Variations(0, 1)),
        Table(Tagged({{"arab", Script(nullptr, {{"URD ", LangSys({0})}})}}), Tagged({{"kern", Feature({0})}}),
              List({Lookup(1, 0, {SinglePos(5, 10)})})),
        MarkClassesGDEF(),
    };
    for (int round = 0; round < 900; ++round) {
        // The divisor must equal the number of samples; 900 rounds give each of them 300
        // mutations.
        const QByteArray bytes = MutateSample(rng, samples[round % 3]);
        Reading reading;
        // Each sample goes to all three readers whatever its kind, so a reader also meets tables
        // of another layout. An exception of another type escapes both blocks and fails the test.
        try {
            reading.GDEF(bytes);
        } catch (const EOTLFTableReaderException &) {
        } catch (const FontException &) {
        }
        // A block of its own, so that a GDEF error does not keep GSUB from running on the same
        // set, which may be half filled by then.
        try {
            reading.GSUB(bytes);
            reading.GPOS(bytes);
        } catch (const EOTLFTableReaderException &) {
        } catch (const FontException &) {
        }
    }
}

} // namespace
