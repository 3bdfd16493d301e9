// Single positioning: reading formats 1 and 2, writing with the choice of
// format, save preparation (class breaking, duplicates, the split of large
// subtables), undo streams and importing a master from another font.
#include "AnchorFakes.h"

#include "layout/GPOSSingle.h"
#include "layout/GlyphClass.h"
#include "layout/TableOptimizer.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// The glyph count must exceed 16379, the highest id used by the split test, and stay below 0xffff,
// which the reading test uses as an id outside the font.
class TSingleBigFont : public TAnchorFont {
public:
    int GlyphCount() const override { return 20000; }
};

// Members are initialised in the order they are declared, and each one uses those before it: the
// set takes the font's address, the lookup comes from the set and the subtable from the lookup.
// Keep that order. Lookup type 1 is what makes the two static_casts valid.
struct Single {
    TSingleBigFont font;
    TOpenTypeFeatureSet set{&font};
    TGPOSSingleLookup *lookup = static_cast<TGPOSSingleLookup *>(set.AddLookup(1));
    TGPOSSingleLookupSub *sub = static_cast<TGPOSSingleLookupSub *>(lookup->AddSubTable());

    // Every item gets a regular and a bold layer, in that order, and tests rely on it when they
    // pick layers by position. The list owns the item; the returned pointer is only borrowed.
    TGPOSSingle *Add(TGlyphClass *aClass, int aXAdv, int aBoldXAdv)
    {
        TGPOSSingle *item = sub->Items().Add(std::make_unique<TGPOSSingle>(&set, aClass));
        item->Layers().ForceMaster(font.fRegular, false)->Value().SetXAdvance(aXAdv);
        item->Layers().ForceMaster(font.fBold, false)->Value().SetXAdvance(aBoldXAdv);
        return item;
    }
    // Leaving out the bold value gives an explicit 0, not a missing layer, so Add(40, -1) makes an
    // item that varies between -1 and 0.
    TGPOSSingle *Add(int aGlyph, int aXAdv, int aBoldXAdv = 0)
    {
        return Add(set.GlyphClasses().ForceByGlyphId(aGlyph), aXAdv, aBoldXAdv);
    }
    // Gives one glyph per item in list order, so an item that still holds a whole class shows up
    // as a single entry.
    QList<int> Glyphs(const TGPOSSingleLookupSub &aSub) const
    {
        QList<int> result;
        for (const auto &item : aSub.Items())
            result << item->GlyphClass()->GetPrimaryGlyphIndex();
        return result;
    }
    QByteArray Write() { return test::WriteSubtable(set, *sub); }
    // The subtable read is given the lookup but not added to its list, so sub and its items stay
    // as they were and can be compared with the result.
    std::unique_ptr<TGPOSSingleLookupSub> Read(const QByteArray &aBytes)
    {
        auto read = std::make_unique<TGPOSSingleLookupSub>(&set, lookup);
        TByteReader r(aBytes);
        r.Seek(2);
        read->LoadFromFontStream(r);
        return read;
    }
};

QString Info(const TGPOSSingle &aItem, const TBaseLayer &aLayer)
{
    return aItem.Layers().InstanceNeededEx(aLayer)->Layer()->Value().ToInfoString();
}

} // namespace

TEST(GPOSSingleTest, ReadsBothFormats)
{
    Single s;
    // Format 1: coverage of glyphs 3, 4, 5 (format 1 list), XAdvance -20.
    const QByteArray f1 = QByteArray::fromHex("0001" "0008" "0004" "ffec" "0001" "0003" "0003" "0004" "0005");
    const auto one = s.Read(f1);
    // The one value record serves all three covered glyphs, yet each becomes an item of its own.
    // 0xffec is 65516, which is -20 as a signed 16-bit number, and without device data only one
    // layer is made.
    EXPECT_EQ(s.Glyphs(*one), (QList<int>{3, 4, 5}));
    for (const auto &item : one->Items()) {
        ASSERT_EQ(item->Layers().Count(), 1);
        EXPECT_EQ(item->Layers().First()->Value().XAdvance(), -20);
    }
    // Format 2: five coverage glyphs, four values; the last glyph id is
    // beyond the font and becomes glyph 0.
    const QByteArray f2 = QByteArray::fromHex("0002" "0010" "0004" "0004" "0001" "0002" "0003" "0004"
                                              "0001" "0005" "0007" "0008" "0009" "ffff" "000a");
    const auto two = s.Read(f2);
    // Four header words and four values put the coverage at byte 16 (0x0010). The fifth covered
    // glyph, 10, has no value and is dropped.
    EXPECT_EQ(s.Glyphs(*two), (QList<int>{7, 8, 9, 0}));
    EXPECT_EQ(Info(*two->Items().Items(2), *s.font.fRegular), "wh (3, 0)");
    // Unknown formats add nothing; counts beyond the data raise.
    EXPECT_TRUE(s.Read(QByteArray::fromHex("0003" "0000"))->Empty());
    // The count of 16 would need 32 bytes of values, but the data ends right after the 8-byte
    // header.
    EXPECT_ANY_THROW(s.Read(QByteArray::fromHex("0002" "0008" "0004" "0010")));
}

TEST(GPOSSingleTest, FormatFollowsTheValuesOfEveryMaster)
{
    Single s;
    s.Add(10, -50, -50);
    s.Add(11, -50, -50);
    QByteArray bytes = s.Write();
    EXPECT_EQ(bytes.left(8).toHex(), "0001" "0008" "0004" "ffce"); // one record
    EXPECT_EQ(s.Glyphs(*s.Read(bytes)), (QList<int>{10, 11}));

    // Both layers of the second item change, so neither item varies, but their values now differ.
    // Format 2 needs 8 header bytes and 2 values of 2 bytes, which puts the coverage at 12
    // (0x000c).
    for (const auto &layer : s.sub->Items().Items(1)->Layers())
        layer->Value().SetXAdvance(-40);
    bytes = s.Write();
    EXPECT_EQ(bytes.left(12).toHex(), "0002" "000c" "0004" "0002" "ffce" "ffd8");

    // The first layers agree, the bold ones do not: format 2 keeps each
    // item's own variation.
    s.font.fHasStore = true;
    // The items are now -50/-50 and -50/-70. A comparison of the first layers alone would merge
    // them into one record and lose the bold value of glyph 11.
    s.sub->Items().Items(1)->Layers().First()->Value().SetXAdvance(-50);
    s.sub->Items().Items(1)->Layers().Items(1)->Value().SetXAdvance(-70);
    EXPECT_FALSE(s.sub->Items().AllValuesEqual());
    const auto back = s.Read(s.Write());
    ASSERT_EQ(back->Items().Count(), 2);
    EXPECT_EQ(Info(*back->Items().Items(0), *s.font.fBold), "wh (-50, 0)");
    EXPECT_EQ(Info(*back->Items().Items(1), *s.font.fBold), "wh (-70, 0)");
    EXPECT_FALSE(back->Items().Items(0)->Matches(*back->Items().Items(1)));
}

TEST(GPOSSingleTest, SavePreparationBreaksClassesAndDropsDuplicates)
{
    Single s;
    TGlyphClass *abc = s.set.GlyphClasses().ForceByName(QStringLiteral("abc"));
    for (int g : {30, 20, 25})
        abc->AddGlyphByID(g);
    s.Add(40, -1);
    s.Add(abc, -2, -2);
    s.Add(20, -3); // a second item for glyph 20: the class came first
    // The class item is replaced at its own position by one item per glyph, in the order the
    // glyphs were added (30, 20, 25), and each takes over both layers.
    s.sub->BreakClass(abc);
    EXPECT_EQ(s.Glyphs(*s.sub), (QList<int>{40, 30, 20, 25, 20}));
    EXPECT_EQ(s.sub->Items().Items(1)->Layers().Count(), 2);

    // Items end up in ascending glyph order, and of two items for one glyph the earlier wins:
    // glyph 20 keeps -2 from the class, not the later -3.
    s.sub->PrepareForFontSave();
    EXPECT_EQ(s.Glyphs(*s.sub), (QList<int>{20, 25, 30, 40}));
    EXPECT_EQ(Info(*s.sub->Items().Items(0), *s.font.fRegular), "wh (-2, 0)");

    // No items: nothing prepared, nothing written.
    s.sub->Clear();
    EXPECT_NO_THROW(s.sub->PrepareForSave());
    EXPECT_TRUE(s.Write().isEmpty());
}

TEST(GPOSSingleTest, LargeSubtablesSplitAtTheOffsetLimit)
{
    // ValueFormat 0x0005 takes 4 bytes a record: Trunc(65515 / 4) = 16378.
    for (const int count : {16378, 16379}) {
        Single s;
        for (int g = 0; g < count; ++g) {
            // Values cycling from 0 to 6 keep the items unequal, so one shared record cannot do.
            // Ids start at 1, so the last glyph equals the count.
            TGPOSSingle *item = s.Add(g + 1, g % 7);
            item->Layers().First()->Value().SetXPlacement(1);
            // With just one layer left nothing varies, so no device offsets widen the record
            // beyond XPlacement and XAdvance, 2 bytes each. 16378 records take 65512 bytes; one
            // more would need 65516 and pass the limit of 65515.
            item->Layers().DeleteVarLayers();
        }
        s.sub->PrepareForSave();
        ASSERT_EQ(s.lookup->SubTables().Count(), count == 16378 ? 1 : 2);
        EXPECT_EQ(s.sub->Items().Count(), 16378);
        if (count == 16379) {
            const auto *next = static_cast<TGPOSSingleLookupSub *>(s.lookup->SubTables().Items(1));
            EXPECT_EQ(s.Glyphs(*next), (QList<int>{16379}));
        }
    }
}

TEST(GPOSSingleTest, UndoStreamsRestoreItemsInPlace)
{
    Single s;
    s.Add(1, -1);
    s.Add(2, -2);
    s.Add(3, -3);
    QByteArray bytes = Written([&](QIODevice &d) { s.sub->SaveToUndoStreamMasters(d); });
    // With no master marked for deletion the record is just a 32-bit count of zero.
    EXPECT_EQ(bytes.toHex(), "00000000");

    // The mark has to be set before saving, since it selects the master whose layers are recorded.
    // Deleting then leaves one layer per item, and loading puts the second back into the existing
    // items without adding new ones.
    s.font.fBold->MarkForDeletion();
    bytes = Written([&](QIODevice &d) { s.sub->SaveToUndoStreamMasters(d); });
    s.sub->DeleteMaster(s.font.fBold);
    EXPECT_EQ(s.sub->Items().Items(0)->Layers().Count(), 1);
    ReadFrom(bytes, [&](QIODevice &d) { s.sub->LoadFromUndoStreamMasters(d); });
    EXPECT_EQ(s.sub->Items().Count(), 3);
    EXPECT_EQ(s.sub->Items().Items(2)->Layers().Count(), 2);

    // The masters' record: a count the bytes cannot hold, and a partial item
    // behind the last one, are refused before anything is read into the list.
    for (const char *hex : {"ffffff7f", "01000000" "00" "03000000"}) {
        // Adjacent literals join, so there are two inputs, not four. Counts are little-endian:
        // ffffff7f is 2147483647.
        SCOPED_TRACE(hex);
        EXPECT_THROW(ReadFrom(QByteArray::fromHex(hex), [&](QIODevice &d) { s.sub->LoadFromUndoStreamMasters(d); }),
                     Exception);
        EXPECT_EQ(s.sub->Items().Count(), 3);
    }

    // One entry with index 9, while the three items allow only 0 to 2.
    QByteArray outOfRange = QByteArray::fromHex("01000000" "09000000");
    try {
        ReadFrom(outOfRange, [&](QIODevice &d) { s.sub->LoadFromUndoStream(d); });
        FAIL();
    } catch (const Exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "Undo/Redo stream error: Single index out of bounds (9)");
    }
}

TEST(GPOSSingleTest, ImportMasterTakesValuesByGlyphName)
{
    Single source;
    source.Add(5, -30, -60); // glyph "a" in every fake font
    Single target;
    // Starting from an empty subtable means that any item found afterwards was created by the
    // import.
    target.lookup->Clear();
    target.lookup->AddSubTable();
    target.lookup->ImportMaster(target.font.fBold, source.lookup, source.font.fBold);
    const TGPOSSingle *item = target.lookup->FindSingleByName(source.set.GlyphClasses().ForceByGlyphId(5)->Name());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Info(*item, *target.font.fBold), "wh (-60, 0)");
    // Only the requested master is taken over: bold gets -60, while the source's regular value of
    // -30 does not reach the target.
    EXPECT_EQ(Info(*item, *target.font.fRegular), "no change");
}
