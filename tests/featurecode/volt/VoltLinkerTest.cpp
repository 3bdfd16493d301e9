// The glyph definitions of a project: finding by name and glyph, ranges in
// glyph-ID order, and the mark and ligature tests.
#include "featurecode/volt/volt.linker.h"

#include <gtest/gtest.h>

namespace vt::test {
namespace {

struct TLinker {
    TVOLTLinkerData data;

    TVOLTLinkerEntry *Define(const QString &aName, int aId, TGlyphOpenTypeType aType = gotUnassigned, int aGlyph = -1)
    {
        auto entry = std::make_unique<TVOLTLinkerEntry>(nullptr);
        entry->VoltName = aName;
        entry->VoltGlyphId = aId;
        entry->VoltType = aType;
        entry->Glyph = aGlyph;
        return data.Add(std::move(entry));
    }
    QStringList Range(const QString &aFrom, const QString &aTo, bool *aValid = nullptr)
    {
        TVOLTLinkerReferenceList items;
        const bool valid = data.GetRange(aFrom, aTo, items);
        if (aValid)
            *aValid = valid;
        QStringList names;
        for (const TVOLTLinkerEntry *entry : items)
            names << entry->VoltName;
        return names;
    }
};

TEST(VoltLinkerTest, FindsTheFirstDefinitionOfAName)
{
    TLinker linker;
    TVOLTLinkerEntry *first = linker.Define(QStringLiteral("a"), 3);
    linker.Define(QStringLiteral("a"), 1);
    EXPECT_EQ(linker.data.FindByVoltName(QStringLiteral("a")), first);
    EXPECT_EQ(linker.data.FindByVoltName(QStringLiteral("A")), nullptr);
    EXPECT_EQ(linker.data.IndexOfVoltName(QStringLiteral("b")), -1);
}

TEST(VoltLinkerTest, RangesFollowGlyphIds)
{
    TLinker linker;
    linker.Define(QStringLiteral("ten"), 10);
    linker.Define(QStringLiteral("five"), 5);
    linker.Define(QStringLiteral("seven"), 7);
    linker.Define(QStringLiteral("also7"), 7);
    bool valid = true;
    EXPECT_TRUE(linker.Range(QStringLiteral("ten"), QStringLiteral("five"), &valid).isEmpty());
    EXPECT_FALSE(valid);
    EXPECT_EQ(linker.Range(QStringLiteral("five"), QStringLiteral("ten"), &valid),
              QStringList({"five", "seven", "also7", "ten"}));
    EXPECT_TRUE(valid);
    // Two definitions of one ID: the range holds at least both.
    EXPECT_EQ(linker.Range(QStringLiteral("seven"), QStringLiteral("also7")).size(), 2);
    linker.Range(QStringLiteral("nothing"), QStringLiteral("ten"), &valid);
    EXPECT_FALSE(valid);
    // A later definition is sorted into place before the next range.
    linker.Define(QStringLiteral("six"), 6);
    EXPECT_EQ(linker.Range(QStringLiteral("five"), QStringLiteral("seven")), QStringList({"five", "six", "seven"}));
}

TEST(VoltLinkerTest, MarkAndLigatureTestsByFontGlyph)
{
    TLinker linker;
    linker.Define(QStringLiteral("acute"), 1, gotMark, 4);
    linker.Define(QStringLiteral("f_i"), 2, gotLigature, 5);
    linker.Define(QStringLiteral("unlinked"), 3, gotMark);
    EXPECT_TRUE(linker.data.IsGlyphMarkGlyph(4));
    EXPECT_FALSE(linker.data.IsGlyphLigatureGlyph(4));
    EXPECT_TRUE(linker.data.IsGlyphLigatureGlyph(5));
    EXPECT_FALSE(linker.data.IsGlyphMarkGlyph(5));
    // No definition is linked to glyph 6, nor does -1 find the unlinked one.
    EXPECT_FALSE(linker.data.IsGlyphMarkGlyph(6));
    EXPECT_FALSE(linker.data.IsGlyphMarkGlyph(-1));
    EXPECT_EQ(linker.data.FindByGlyph(5)->VoltName, QStringLiteral("f_i"));
}

} // namespace
} // namespace vt::test
