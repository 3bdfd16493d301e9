// The GDEF writer: the version from the variation store and the mark
// filtering sets, the glyph classes, and ligature carets, including carets
// whose variation is the first data of the store.
#include "WriterFixtures.h"

#include "layout/GDEFOpenTypeFeatureSetWriter.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

QByteArray WriteGDEF(TOpenTypeFeatureSet &aSet)
{
    TByteWriter out;
    out.WriteUInt16(0xABCD); // offsets count from the table, not the stream
    aSet.SaveToFontGDEFStream(out);
    return out.TakeData().mid(2);
}

} // namespace

TEST(GDEFWriter, VersionFollowsTheStoreAndTheMarkFilteringSets)
{
    struct Case {
        bool filterSet, deltas;
        int minor, headerSize;
    };
    for (const Case c : {Case{false, false, 0, 12}, Case{true, false, 2, 14}, Case{false, true, 3, 18},
                         Case{true, true, 3, 18}}) {
        SCOPED_TRACE(testing::Message() << "filter set " << c.filterSet << ", deltas " << c.deltas);
        TWriterFont font;
        font.fHasStore = true; // an empty store counts as none
        font.fTypes = {{3, gotMark}};
        TOpenTypeFeatureSet set(&font);
        if (c.filterSet)
            set.FilterClasses().Add(set.GlyphClasses().ForceByGlyphIds({3, 4}));
        if (c.deltas) {
            TAnchorClass *caret = set.AnchorClasses().CreateClass("caret");
            set.Anchors().ForceAnchor(9, caret, false, 0, nullptr)->SetXCoord(300);
            set.Anchors().ForceAnchor(9, caret, false, 0, font.fBold)->SetXCoord(360);
        }
        const QByteArray gdef = WriteGDEF(set);
        EXPECT_EQ(U16(gdef, 0), 1);
        EXPECT_EQ(U16(gdef, 2), c.minor);
        EXPECT_EQ(U16(gdef, 4), c.headerSize); // GlyphClassDef right after the header
        EXPECT_EQ(U16(gdef, 6), 0);            // AttachList
        EXPECT_EQ(U16(gdef, 10), 0);           // MarkAttachClassDef
        EXPECT_EQ(U16(gdef, 8) != 0, c.deltas);
        if (c.minor < 2)
            continue;
        const qint64 sets = U16(gdef, 12);
        EXPECT_EQ(U16(gdef, sets), 1);
        EXPECT_EQ(U16(gdef, sets + 2), c.filterSet ? 1 : 0);
        if (c.filterSet)
            EXPECT_EQ(gdef.mid(sets + U32(gdef, sets + 4), 8).toHex(), "0001000200030004");
        if (c.minor == 3)
            EXPECT_EQ(U16(gdef, U32(gdef, 14)), 1); // ItemVariationStore format
    }
}

TEST(GDEFWriter, GlyphClassesAndCarets)
{
    TWriterFont font;
    TOpenTypeFeatureSet set(&font);
    // Every glyph without a type is a base in the fake font; unassigned ones
    // make no GlyphClassDef at all.
    for (int g = 0; g < font.GlyphCount(); ++g)
        font.fTypes[g] = gotUnassigned;
    EXPECT_EQ(U16(WriteGDEF(set), 4), 0);

    font.fTypes[5] = gotLigature;
    font.fTypes[6] = gotMark;
    font.fTypes[7] = gotComponent;
    font.fTypes[8] = gotAuto; // resolved by the font; here not a class
    TAnchorClass *caret = set.AnchorClasses().CreateClass("caret");
    set.Anchors().ForceAnchor(5, caret, false, 0, nullptr)->SetXCoord(200);
    set.Anchors().ForceAnchor(5, caret, false, 1, nullptr)->SetXCoord(400);
    const QByteArray gdef = WriteGDEF(set);
    const qint64 classDef = U16(gdef, 4);
    EXPECT_EQ(gdef.mid(classDef, 12).toHex(), "000100050003000200030004"); // format 1 from glyph 5
    const qint64 carets = U16(gdef, 8);
    EXPECT_EQ(U16(gdef, carets + 2), 1);
    EXPECT_EQ(gdef.mid(carets + U16(gdef, carets), 6).toHex(), "000100010005"); // coverage of glyph 5
    const qint64 ligGlyph = carets + U16(gdef, carets + 4);
    ASSERT_EQ(U16(gdef, ligGlyph), 2);
    EXPECT_EQ(gdef.mid(ligGlyph + U16(gdef, ligGlyph + 2), 4).toHex(), "000100c8");
    EXPECT_EQ(gdef.mid(ligGlyph + U16(gdef, ligGlyph + 4), 4).toHex(), "00010190");
}
