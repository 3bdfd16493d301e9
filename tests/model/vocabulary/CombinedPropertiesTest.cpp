/*
 * Checks the types that fold the properties of several objects into one displayed value and a
 * state. Each starts with Init and takes one object per Add; the state goes from cpNone through
 * cpSingle and cpSame to cpMultiple when values differ. Some types skip cpSingle, and composite
 * ones keep a separate state for each part. Equals and IgnoreUpdate then compare a value with the
 * folded result.
 */
#include "model/vocabulary/CombinedProperties.h"
#include "model/vocabulary/FontDataTypes.namelists.h"
#include "model/vocabulary/TagSettings.h"

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>

using namespace vt;

namespace {

// Clears the list first, so one list can serve for several Add calls. A null defaultName leaves
// out the default name, and the others get consecutive language numbers from 1031.
void Fill(TSingleNameList &list, const char *defaultName, int others)
{
    list.Clear();
    if (defaultName)
        list.ForceName(QString::fromLatin1(defaultName));
    for (int i = 0; i < others; ++i)
        list.AddName(1031 + i, "andere");
}

} // namespace

TEST(CombinedProperties, StringFoldAndIgnoreUpdate)
{
    TCombinedString s;
    s.Init();
    EXPECT_FALSE(s.IgnoreUpdate(""));
    EXPECT_FALSE(s.IgnoreUpdate("a"));
    // Once values differ the state stays cpMultiple: the final "a" matches the first one but
    // doesn't bring the value back.
    const struct {
        const char *add;
        TCombinedProperty state;
        const char *value;
    } steps[] = {{"a", cpSingle, "a"}, {"a", cpSame, "a"}, {"b", cpMultiple, ""}, {"a", cpMultiple, ""}};
    for (const auto &step : steps) {
        s.Add(step.add);
        EXPECT_EQ(s.fCombined, step.state) << step.add;
        EXPECT_EQ(s.fValue, step.value) << step.add;
    }
    // An empty text over differing values means that nothing was entered, so there is nothing to
    // update. After Init not even an empty text is ignored.
    EXPECT_TRUE(s.IgnoreUpdate(""));
    EXPECT_FALSE(s.IgnoreUpdate("x"));
    TCombinedString same;
    same.Init();
    same.Add("a");
    same.Add("a");
    EXPECT_TRUE(same.IgnoreUpdate("a"));
    EXPECT_FALSE(same.Equals(s));
}

TEST(CombinedProperties, NumbersCompareDifferentlyInAddAndEquals)
{
    TCombinedDouble d;
    d.Init();
    d.Add(1.0);
    // Equals allows a small tolerance, but Add compares exactly, so the same 1.00000001 turns the
    // state to cpMultiple and resets the value to 0.
    EXPECT_TRUE(d.Equals(1.00000001));
    d.Add(1.00000001);
    EXPECT_EQ(d.fCombined, cpMultiple);
    EXPECT_EQ(d.fValue, 0.0);

    TCombinedDouble nan;
    nan.Init();
    nan.Add(std::nan(""));
    nan.Add(std::nan(""));
    // NaN is unequal to itself, so adding it twice counts as two different values.
    EXPECT_EQ(nan.fCombined, cpMultiple);

    TCombinedFixed f;
    f.Init();
    f.Add(TFixedRec::FromRaw(0x00018000));
    f.Add(TFixedRec::FromRaw(0x00018000));
    EXPECT_EQ(f.fCombined, cpSame);
    EXPECT_TRUE(f.Equals(TFixedRec::FromRaw(0x00018000)));
    // One raw unit, 1/65536, is enough to differ: 0x00018000 is 1.5 in 16.16 format.
    f.Add(TFixedRec::FromRaw(0x00018001));
    EXPECT_EQ(f.fCombined, cpMultiple);
    EXPECT_EQ(f.fValue.Raw(), 0);
}

TEST(CombinedProperties, PanoseAndPairsKeepTheirPartsStates)
{
    TCombinedPanose p;
    p.Init();
    TPanose panose{2, 11, 5, 4, 2, 2, 2, 2, 2, 4};
    p.Add(panose);
    // After a single Add the whole already reads cpSame, while its digits read cpSingle.
    EXPECT_EQ(p.fCombined, cpSame);
    EXPECT_EQ(p.fWeight.fCombined, cpSingle);
    panose.Weight = 8;
    p.Add(panose);
    EXPECT_EQ(p.fCombined, cpMultiple);
    EXPECT_EQ(p.fWeight.fCombined, cpMultiple);
    EXPECT_EQ(p.fWeight.fValue, 0);
    EXPECT_EQ(p.fSerifStyle.fCombined, cpSame);
    EXPECT_EQ(p.fSerifStyle.fValue, 11);
    // The argument equals the PANOSE added last, but the mixed weight digit rules out a match.
    EXPECT_FALSE(p.Equals(panose));

    TCombinedPairStringInteger lsb;
    lsb.Init();
    lsb.Add("=a", 10);
    lsb.Add("=a", 12);
    EXPECT_EQ(lsb.fCombined, cpMultiple);
    EXPECT_EQ(lsb.fValStr.fCombined, cpSame);
    // The one-argument form looks at the text part, which agrees; with the number included the
    // mixed 10 and 12 prevent a match.
    EXPECT_TRUE(lsb.Equals("=a"));
    EXPECT_FALSE(lsb.Equals("=a", 10));

    TCombinedPair family;
    family.Init();
    family.Add(8, 1);
    EXPECT_TRUE(family.Equals(8, 1));
    family.Add(8, 1);
    EXPECT_EQ(family.fCombined, cpSame);
    family.Add(8, 2);
    EXPECT_EQ(family.fCombined, cpMultiple);
    EXPECT_EQ(family.fMain.fCombined, cpSame);
}

TEST(CombinedProperties, NamesTagsTypesAndAxes)
{
    TCombinedName name;
    name.Init();
    TSingleNameList names;
    Fill(names, "Bold", 0);
    name.Add(names);
    EXPECT_TRUE(name.fHasDefault);
    Fill(names, "Bold", 2);
    name.Add(names);
    EXPECT_EQ(name.fCombined, cpSame); // the count of this list is not yet looked at
    Fill(names, "Bold", 0);
    name.Add(names);
    EXPECT_EQ(name.fCombined, cpMultiple); // ... but that of the lists before is
    EXPECT_EQ(name.fValue, "");
    EXPECT_EQ(name.fNonDefaultCount, 2);
    EXPECT_TRUE(name.IgnoreUpdate(""));
    TCombinedName withoutDefault;
    withoutDefault.Init();
    Fill(names, "Bold", 0);
    withoutDefault.Add(names);
    // A list without a default name after one that has it counts as a difference.
    Fill(names, nullptr, 1);
    withoutDefault.Add(names);
    EXPECT_EQ(withoutDefault.fCombined, cpMultiple);

    TTagSettings settings;
    TTagObject first(&settings), second(&settings);
    first.SetTagIndex(1);
    second.SetTagIndex(2);
    settings[2].SetTagColor(settings[1].TagColor()); // same type and colour, other index
    TCombinedTag tag;
    tag.Init();
    EXPECT_EQ(tag.fTagColor, 0xFF000000u);
    EXPECT_EQ(tag.fTagIndex, -1);
    tag.Add(first);
    tag.Add(second);
    // Differing indexes are enough for cpMultiple. The type falls back to ttNone, while the common
    // colour and the first index remain.
    EXPECT_EQ(tag.fTag, cpMultiple);
    EXPECT_EQ(tag.fTagType, ttNone);
    EXPECT_EQ(tag.fTagColor, settings[1].TagColor());
    EXPECT_EQ(tag.fTagIndex, 1);

    TCombinedGlyphProperties glyphs;
    glyphs.Init();
    glyphs.AddOTType(gotMark);
    // This state has no cpSingle step either: the first type gives cpSame, and a different one
    // resets the type to gotUnassigned.
    EXPECT_EQ(glyphs.fCombinedOTType, cpSame);
    glyphs.AddOTType(gotBase);
    EXPECT_EQ(glyphs.fCombinedOTType, cpMultiple);
    EXPECT_EQ(glyphs.fOTType, gotUnassigned);

    TCombinedMasterProperties masters;
    masters.Init(2);
    // Axis 3 lies beyond the two axes from Init, so the vector grows to four entries. The skipped
    // axis 2 keeps cpNone, which marks it as having no value.
    masters.AddAxisValue(3, 400.0);
    ASSERT_EQ(masters.fAxesLocation.size(), 4u);
    EXPECT_EQ(masters.fAxesLocation[2].fCombined, cpNone);
    EXPECT_EQ(masters.fAxesLocation[3].fCombined, cpSingle);
    EXPECT_EQ(masters.fAxesLocation[3].fValue, 400.0);
}
