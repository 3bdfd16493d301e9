#include "framework/UnitWarningCollector.h"
#include "layout/LayoutFont.h"
#include "layout/LayoutFakes.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <gtest/gtest.h>

using namespace vt;
using vt::test::TFakeFont;
using vt::test::Tag;

namespace {

struct Fixture : ::testing::Test {
    TFakeFont font;
    TOpenTypeFeatureSet set{&font};
    TGlyphClass *NewClass(const QString &name, QList<int> glyphs)
    {
        auto c = set.GlyphClasses().AddGlyphClass(gcsUser, name);
        c->AddGlyphByIDs(glyphs);
        return set.GlyphClasses().Add(std::move(c));
    }
};

TEST_F(Fixture, AutomaticClassNames)
{
    QList<int> digits;
    for (int i = 10; i < 20; ++i)
        digits << i;
    TGlyphClass *figs = NewClass(QString(), digits);
    set.GlyphClasses().CreateUniqueAutoClassName(*figs, QStringLiteral("AUTO_"));
    // No letter suffix for digits, so the base is numbered.
    EXPECT_EQ(figs->Name(), QStringLiteral("FIGS1"));

    TGlyphClass *mark = NewClass(QString(), {5});
    set.GlyphClasses().CreateUniqueM2XClassName(*mark, true, true);
    EXPECT_EQ(mark->Name(), QStringLiteral("M2B_B__a"));
    TGlyphClass *mark2 = NewClass(QString(), {5});
    set.GlyphClasses().CreateUniqueM2XClassName(*mark2, true, true);
    EXPECT_EQ(mark2->Name(), QStringLiteral("M2B_B__a1"));

    NewClass(QStringLiteral("Caps"), {1});
    TGlyphClass *caps = NewClass(QStringLiteral("caps"), {2});
    set.GlyphClasses().ForceUniqueCI();
    EXPECT_EQ(caps->Name(), QStringLiteral("caps_1"));
}

TEST_F(Fixture, CountsAndContainment)
{
    TGlyphClass *a = NewClass(QStringLiteral("a"), {1, 2, 3});
    TGlyphClass *b = NewClass(QStringLiteral("b"), {1, 1, 2, 3});
    EXPECT_EQ(set.GlyphClasses().GetCount(), 7);
    // Counted separately: a glyph twice in b is not contained in a.
    EXPECT_FALSE(a->Contains(*b));
    EXPECT_TRUE(b->Contains(*a));
    EXPECT_EQ(set.GlyphClasses().GetClassByName(QStringLiteral("class0")), set.GlyphClasses().Class0());
}

TEST_F(Fixture, InvalidGlyphIdIsReported)
{
    QStringList seen;
    TWarningCollector::SetListener([&](const QString &t) { seen << t; });
    TGlyphClass *c = NewClass(QStringLiteral("x"), {500});
    TWarningCollector::SetListener({});
    EXPECT_EQ(c->Glyphs(), QList<int>{0});
    EXPECT_EQ(seen, QStringList{QStringLiteral("[fixed] invalid glyph id 500 → 0")});
}

TEST_F(Fixture, LookupKindsAndFlags)
{
    try {
        set.AddLookup(16);
        FAIL();
    } catch (const EFeatureSetException &e) {
        EXPECT_STREQ(e.what(), "Unsupported Lookup type \"16\"");
    }
    TAbstractFeatureSetLookup *lookup = set.AddLookup(14);
    lookup->SetFilterClass(NewClass(QStringLiteral("f"), {3}));
    EXPECT_EQ(lookup->Flags() & 0x0010, 0x0010);
    lookup->SetFilterClass(nullptr);
    EXPECT_EQ(lookup->Flags() & 0x0010, 0);
    EXPECT_EQ(TOpenTypeFeatureSet::GetGSUBLookupType(&set, 9)->LookupKind(), 0);
}

TEST_F(Fixture, PairClassSortIsStrictWithEmptyClasses)
{
    TGlyphClassReferenceList list(&set);
    TGlyphClass *empty = NewClass(QStringLiteral("e"), {});
    TGlyphClass *one = NewClass(QStringLiteral("one"), {9});
    TGlyphClass *five = NewClass(QStringLiteral("five"), {4, 5, 6, 7, 8});
    TGlyphClass *three = NewClass(QStringLiteral("three"), {2, 3, 1});
    for (auto *c : {empty, one, five, three})
        list.Add(c);
    list.Sort4PairAdjustmentFormat2();
    EXPECT_EQ(list[0], five);
    EXPECT_EQ(list[1], three);
    EXPECT_EQ(list[2], one);
    EXPECT_EQ(list[3], empty);
}

TEST_F(Fixture, PrettyNamesNumberRepeatedTags)
{
    set.AddFeature(Tag("ss01"));
    set.AddFeature(Tag("ss01"));
    set.AddFeature(Tag("liga"));
    set.Features().CreatePrettyNames(true);
    EXPECT_TRUE(set.Features()[0]->Name().endsWith(QLatin1String("1")));
    EXPECT_TRUE(set.Features()[1]->Name().endsWith(QLatin1String("2")));
    EXPECT_NE(set.Features()[0]->Name(), set.Features()[1]->Name());
    EXPECT_FALSE(set.Features()[2]->Name().isEmpty());
}

TEST_F(Fixture, CopyIsEqualContentAndCountsUnusedObjects)
{
    TGlyphClass *member = NewClass(QStringLiteral("m"), {1, 2});
    TGlyphClass *outer = NewClass(QStringLiteral("o"), {1, 2, 3});
    outer->SetComment(QStringLiteral("note"));
    outer->SubClasses().Add(member);
    set.AnchorClasses().CreateClass(QStringLiteral("top"));
    TAbstractFeatureSetLookup *used = set.AddLookup(11);
    used->AddSubTable();
    set.AddLookup(2);
    TOpenTypeFeature *liga = set.AddFeature(Tag("liga"));
    liga->Lookups().Add(used);
    set.AddFeature(Tag("kern"));
    set.Scripts().ForceByEnum(Tag("latn"))->ForceLanguage(0)->Features().Add(liga);

    TOpenTypeFeatureSet copy(&font);
    copy.AssignVX14(set);
    EXPECT_TRUE(copy.EqualContent(set));
    copy.UpdateReferenceCounters();
    EXPECT_EQ(copy.Features()[0]->RefCount(), 1);
    EXPECT_EQ(copy.Features()[1]->RefCount(), 0);
    EXPECT_EQ(copy.Lookups()[0]->RefCount(), 1);
    EXPECT_EQ(copy.Lookups()[1]->RefCount(), 0);
    copy.CreatePrettyNamesEx(true, false);
    copy.Lookups().CreatePrettyNames(true);
    EXPECT_EQ(copy.Lookups()[0]->Name(), QStringLiteral("SingleSubstitution1"));

    // Merge keeps the receiver's own anchor classes and nothing else of its own.
    TOpenTypeFeatureSet receiver(&font);
    receiver.AnchorClasses().CreateClass(QStringLiteral("bottom"));
    receiver.AddFeature(Tag("smcp"));
    receiver.Merge(set);
    EXPECT_EQ(receiver.AnchorClasses().Count(), 2);
    EXPECT_EQ(receiver.Features().Count(), 2);
    EXPECT_EQ(receiver.Features().FindByTag(Tag("smcp")), nullptr);
}

TEST_F(Fixture, CloneAndMerge)
{
    TAbstractFeatureSetLookup *a = set.AddLookup(14);
    a->SetName(QStringLiteral("lig"));
    a->AddSubTable();
    a->AddSubTable();
    TAbstractFeatureSetLookup *b = set.AddLookup(14);
    b->Clone(*a);
    EXPECT_EQ(b->SubTables().Count(), 2);
    EXPECT_NE(b->SubTables()[0], a->SubTables()[0]);
    EXPECT_EQ(b->SubTables()[1]->Name(), QStringLiteral("Subtable 2"));
    TAbstractFeatureSetLookup *c = set.AddLookup(14);
    c->MergeWith(*a);
    EXPECT_EQ(c->SubTables().Count(), 2);
    EXPECT_EQ(c->SubTables()[1]->Name(), QStringLiteral("lig_2"));
    EXPECT_EQ(c->SubTables()[1]->Parent(), c);
    EXPECT_EQ(a->SubTables().Count(), 0);
    EXPECT_THROW(set.AddLookup(1)->Clone(*c), EFeatureSetException);
}

TEST_F(Fixture, DeletedObjectsStayAliveWhileReferenced)
{
    TAbstractFeatureSetLookup *lookup = set.AddLookup(11);
    lookup->SetName(QStringLiteral("kept"));
    TOpenTypeFeature *feature = set.AddFeature(Tag("liga"));
    feature->Lookups().Add(lookup);
    set.Lookups().Delete(0);
    EXPECT_EQ(feature->Lookups()[0]->Name(), QStringLiteral("kept"));
}

} // namespace

namespace {

TEST_F(Fixture, TagOrderAndFeatureFileOrder)
{
    for (const char *tag : {"latn", "DFLT", "cyrl"})
        set.Scripts().ForceByEnum(Tag(tag));
    set.Scripts().SortByTag();
    EXPECT_EQ(set.Scripts()[0]->Tag(), Tag("DFLT"));
    EXPECT_EQ(set.Scripts()[2]->Tag(), Tag("latn"));

    TLanguageSystems systems;
    for (const char *tag : {"cyrl", "arab", "latn", "DFLT"})
        systems << set.Scripts().ForceByEnum(Tag(tag))->ForceLanguage(0);
    systems.SortByFea();
    QStringList order;
    for (auto *language : systems)
        order << TagSignatureToString(language->Parent()->Parent()->Tag());
    EXPECT_EQ(order, (QStringList{"DFLT", "latn", "arab", "cyrl"}));

    set.AddFeature(Tag("ss01"));
    set.AddFeature(Tag("ss01"));
    set.AddFeature(Tag("liga"));
    set.Features().CreatePrettyNames(true);
    EXPECT_EQ(set.Features()[2]->Name(), FeatureTagToShortName(Tag("liga")));
    const QString ss = FeatureTagToShortName(Tag("ss01"));
    const QString base = ss.back().isDigit() ? ss + "_" : ss;
    EXPECT_EQ(set.Features()[0]->Name(), base + "1");
    EXPECT_EQ(set.Features()[1]->Name(), base + "2");
}

} // namespace
