/*
 * Runs PreferGPOSKerning over small feature sets built by hand and checks what becomes of a pair
 * lookup named kKerningFromKernTable. With no other kerning in the set, the lookup must end up in
 * a kern feature under latn; beside a GPOS pair lookup in a kern feature, it must be removed. Both
 * tests add the named lookup before the call and then search the same set's lookups, features and
 * scripts.
 */
#include "document/FontContainer.h"
#include "layout/FeatureSetLookup.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "sfnt/io/LegacyKerning.h"
#include "sfnt/KerningConverter.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

constexpr int kPairKind = 2;
constexpr quint32 kKern = TagSignature('k', 'e', 'r', 'n');
constexpr quint32 kLatn = TagSignature('l', 'a', 't', 'n');
constexpr quint32 kDflt = TagSignature('D', 'F', 'L', 'T');

// The name set here is how the lookup is told from GPOS kerning: its kind is the same pair kind.
TAbstractFeatureSetLookup *AddKernTableLookup(TOpenTypeFeatureSet &aSet)
{
    TAbstractFeatureSetLookup *lookup = aSet.AddLookup(kPairKind);
    lookup->SetName(kKerningFromKernTable);
    return lookup;
}

TEST(LegacyKerning, KernTableLookupGetsAKernFeatureUnderLatinWithoutGposKerning)
{
    TFontContainer font;
    TOpenTypeFeatureSet &set = font.GetFeatureSet();
    TAbstractFeatureSetLookup *lookup = AddKernTableLookup(set);
    PreferGPOSKerning(set);
    TOpenTypeFeature *feature = set.Features().FindByName(kKerningFromKernTable);
    ASSERT_NE(feature, nullptr);
    EXPECT_EQ(feature->Tag(), kKern);
    ASSERT_EQ(feature->Lookups().Count(), 1);
    EXPECT_EQ(feature->Lookups()[0], lookup);
    TOpenTypeFeatureScript *latin = set.Scripts().FindByTag(kLatn);
    ASSERT_NE(latin, nullptr);
    ASSERT_NE(latin->DefaultLanguage(), nullptr);
    // The script must list the very feature that holds the lookup; a feature no script lists would
    // not be applied.
    EXPECT_EQ(latin->DefaultLanguage()->Features().FindByTag(kKern), feature);
}

TEST(LegacyKerning, GposPairKerningWinsOverTheKernTable)
{
    TFontContainer font;
    TOpenTypeFeatureSet &set = font.GetFeatureSet();
    TAbstractFeatureSetLookup *gpos = set.AddLookup(kPairKind);
    gpos->SetName("GPOS kerning");
    TOpenTypeFeature *kern = set.AddFeature(kKern);
    kern->Lookups().Add(gpos);
    set.Scripts().ForceByEnum(kDflt)->ForceLanguage(0)->Features().Add(kern);
    AddKernTableLookup(set);
    PreferGPOSKerning(set);
    EXPECT_EQ(set.Lookups().FindByName(kKerningFromKernTable), nullptr);
    EXPECT_NE(set.Lookups().FindByName("GPOS kerning"), nullptr);
    // The one feature left is the GPOS one; the removed lookup must not leave a second, empty kern
    // feature behind.
    EXPECT_EQ(set.Features().Count(), 1);
}

} // namespace
} // namespace vt
