// Old projects' anchor blocks: both record versions, the class numbering
// (0 the cursive class), the first record of a glyph, class and role
// winning, the refused versions and out-of-range indexes, and a version 1
// single anchor that takes the seed's place at component 0.
#include "AnchorFakes.h"
#include "layout/AnchorBlock.h"

#include "layout/AnchorClasses.h"
#include "layout/AnchorManager.h"
#include "layout/FeatureSetStream.h"
#include "layout/GlyphAnchors.h"

#include <gtest/gtest.h>

#include <QtEndian>

using namespace vt;
using namespace vt::test;

namespace {

struct Project {
    TAnchorFont font;
    TOpenTypeFeatureSet set{&font};

    void Load(const QByteArray &aBytes)
    {
        TAnchorManager manager(&set);
        ReadFrom(aBytes, [&](QIODevice &s) { manager.LoadFromStream(s); });
    }
    // "x,y" per anchor of the default master, "-" when the glyph has no list.
    QString Anchors(int aGlyph, TAnchorClass *aClass, bool aMark)
    {
        const TOTGPOSAnchorList *list = set.Anchors().ForceAnchors(aGlyph, aClass, aMark, nullptr);
        QStringList parts;
        for (const auto &a : *list)
            parts << QStringLiteral("%1,%2").arg(a->XCoord()).arg(a->YCoord());
        return parts.join(QLatin1Char(' '));
    }
};

} // namespace

TEST(AnchorManagerTest, RecordsBecomeDefaultMasterAnchorsFirstRecordWinning)
{
    Project p;
    TAnchorBlock block;
    block.I32(2).Classes({QStringLiteral("top"), QStringLiteral("bottom")}).I32(5);
    block.RecordV2(7, {{100, 700}}, 1, 0);             // base "top"
    block.RecordV2(7, {{999, 999}}, 1, 0);             // the same again: ignored
    block.RecordV2(8, {{50, 500}, {150, 500}}, 2, 1);  // mark "bottom", two components
    block.RecordV2(9, {{10, 20}}, 0, 1);               // cursive class, mark role: entry
    block.RecordV2(9, {{30, 40}}, 0, 0);               // cursive class, base role: exit
    p.Load(block.Bytes());

    TAnchorClassList &classes = p.set.AnchorClasses();
    ASSERT_EQ(classes.Count(), 2);
    EXPECT_EQ(classes[0]->Name(), QStringLiteral("top"));
    EXPECT_EQ(p.Anchors(7, classes[0], false), QStringLiteral("100,700"));
    EXPECT_EQ(p.Anchors(8, classes[1], true), QStringLiteral("50,500 150,500"));
    EXPECT_EQ(p.set.Anchors().FindEntry(9, nullptr)->XCoord(), 10);
    EXPECT_EQ(p.set.Anchors().FindExit(9, nullptr)->YCoord(), 40);
}

TEST(AnchorManagerTest, VersionOneRecordsPutTheirAnchorsFromComponentZero)
{
    Project p;
    TAnchorBlock block;
    block.I32(1).Classes({QStringLiteral("top")}).I32(2);
    // A single anchor table: it replaces the seed.
    block.I32(7).Internal(120, 650).I32(1).I32(0);
    // The -2 marker: glyph, then a count and the internal tables.
    block.I32(-2).I32(8).I32(2).Internal(1, 2).Internal(3, 4).I32(1).I32(1);
    p.Load(block.Bytes());
    TAnchorClass *top = p.set.AnchorClasses()[0];
    EXPECT_EQ(p.Anchors(7, top, false), QStringLiteral("120,650"));
    EXPECT_EQ(p.Anchors(8, top, true), QStringLiteral("1,2 3,4"));
}

TEST(AnchorManagerTest, RefusesUnknownVersionsAndIndexesOutsideTheFont)
{
    {
        Project p;
        p.set.AnchorClasses().CreateClass(QStringLiteral("kept"));
        TAnchorBlock block;
        block.I32(3);
        try {
            p.Load(block.Bytes());
            FAIL() << "version 3 was read";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Unsupported anchor format 00000003"));
        }
        EXPECT_EQ(p.set.AnchorClasses().Count(), 1);
    }
    {
        // A record count the block cannot hold is refused before any record is made.
        Project p;
        TAnchorBlock block;
        block.I32(2).Classes({QStringLiteral("top")}).I32(1000000);
        block.RecordV2(6, {{1, 1}}, 1, 0);
        EXPECT_THROW(p.Load(block.Bytes()), Exception);
    }
    struct Case {
        const char *name;
        int glyph;
        int classNumber;
    };
    for (const Case &c : {Case{"glyph past the font", 100, 1}, Case{"negative glyph", -1, 1},
                          Case{"class past the list", 7, 2}, Case{"negative class", 7, -1}}) {
        SCOPED_TRACE(c.name);
        Project p;
        TAnchorBlock block;
        block.I32(2).Classes({QStringLiteral("top")}).I32(2);
        block.RecordV2(6, {{1, 1}}, 1, 0);
        block.RecordV2(c.glyph, {{1, 1}}, c.classNumber, 0);
        EXPECT_THROW(p.Load(block.Bytes()), Exception);
        // Nothing reached the store: conversion follows the whole reading.
        EXPECT_EQ(p.set.Anchors().FindAnchorSet(6, p.set.AnchorClasses()[0], false), nullptr);
    }
}
