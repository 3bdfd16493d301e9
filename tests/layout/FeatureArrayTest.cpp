// The flattened feature array and its filters.
#include "WriterFixtures.h"

#include "layout/OpenTypeFeatureArray.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

TEST(FeatureArray, PathsInScriptLanguageFeatureLookupOrderAndTheirFilters)
{
    // Three scripts carry kern in their default language and again in TRK, only latn's default
    // carries liga, and grek carries kern in ELL alone.
    TWriterFont font;
    TOpenTypeFeatureSet set(&font);
    TAbstractFeatureSetLookup *pairs = set.AddLookup(2);
    TAbstractFeatureSetLookup *single = set.AddLookup(1);
    TAbstractFeatureSetLookup *liga = AddSingleSubst(set, {{1, 2}});
    TOpenTypeFeature *kern = AddFeature(set, "kern", {pairs, single}, {"DFLT", "cyrl", "latn"});
    AddFeature(set, "liga", {liga}, {"latn"});
    for (const char *script : {"DFLT", "cyrl", "latn"})
        set.Scripts().FindByTag(Tag(script))->AddLanguage(Tag("TRK "))->Features().Add(kern);
    // A script without a default language gives its further languages only.
    set.Scripts().ForceByEnum(Tag("grek"))->AddLanguage(Tag("ELL "))->Features().Add(kern);

    TOpenTypeFeatureArray array(&set);
    // One entry stands for each lookup on each path: three scripts by two languages by kern's two
    // lookups give 12, latn's liga adds 1 and grek's ELL adds 2, so 15.
    ASSERT_EQ(array.Count(), 3 * 2 * 2 + 1 + 2);
    EXPECT_EQ(array.Items(0).fLanguage, set.Scripts()[0]->DefaultLanguage());
    EXPECT_EQ(array.Items(1).fLookup, single);
    EXPECT_EQ(array.Items(2).fLanguage->Tag(), Tag("TRK "));
    EXPECT_EQ(array.Items(array.Count() - 1).fScript->Tag(), Tag("grek"));
    EXPECT_TRUE(array.LookupExists(liga));

    array.RemoveAllGPOSLookupsExcept(2); // GSUB entries stay
    // Only pairs is left of kern, once per language system: six in the first three scripts and one
    // in grek, plus liga's entry.
    EXPECT_EQ(array.Count(), 3 * 2 + 1 + 1);
    EXPECT_TRUE(array.LookupExists(liga));
    array.RemoveDuplicateLookups();
    ASSERT_EQ(array.Count(), 2);
    // Of the seven entries for pairs the first survives, so it still names the first script and
    // its default language.
    EXPECT_EQ(array.Items(0).fLookup, pairs);
    EXPECT_EQ(array.Items(0).fScript, set.Scripts()[0]);
    EXPECT_TRUE(array.Items(0).fLanguage->IsDefault());
    array.RemoveAllFeaturesExcept(Tag("kern"));
    EXPECT_FALSE(array.LookupExists(liga));

    // The filters cut the array and not the set, so Update brings back all 15 entries for the next
    // filter.
    array.Update();
    array.RemoveGPOS();
    EXPECT_EQ(array.Count(), 1);
    array.Update();
    array.RemoveGSUB();
    array.RemoveGPOSLookupType(2);
    // Without liga 14 entries remain; dropping type 2 leaves single once in each of the seven
    // language systems.
    EXPECT_EQ(array.Count(), 3 * 2 + 1);
    EXPECT_EQ(array.DumpToString(), QString());
}
