// The CFF2 importer on a table built here: masters at every region's start,
// peak and end, blends evaluated per master, and the table's faults.
#include "CFFTestSupport.h"

#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "sfnt/cff/CFF2Importer.h"

#include <gtest/gtest.h>

#include <random>

namespace vt {
namespace {

// A region in normalized axis coordinates. Its deltas count fully at the peak and fade linearly to
// nothing at a start or end that lies away from it. {0, 0.5, 1} gives 1 at 0.5 and 0 at 0 and 1;
// {0, 1, 1} gives 0.5 at 0.5.
struct TRegion {
    double start, peak, end;
};

// A one-axis item variation store with one subtable over every region.
QByteArray variationStore(const std::vector<TRegion> &aRegions)
{
    TByteWriter store;
    store.WriteUInt16(1);
    store.WriteUInt32(12);                         // region list right after the header
    store.WriteUInt16(1);
    // The subtable follows the region list, which takes 4 bytes of counts and 6 bytes for each
    // region on the one axis. Three regions put it at 12 + 4 + 18 = 34.
    store.WriteUInt32(12 + 4 + 6 * quint32(aRegions.size()));
    store.WriteUInt16(1);                          // axis count
    store.WriteUInt16(quint16(aRegions.size()));
    for (const TRegion &r : aRegions) {
        store.WriteF2Dot14(r.start);
        store.WriteF2Dot14(r.peak);
        store.WriteF2Dot14(r.end);
    }
    store.WriteUInt16(0);                          // no items: CFF2 blends carry their deltas
    store.WriteUInt16(0);
    store.WriteUInt16(quint16(aRegions.size()));
    // The region indexes run in order, so the i-th delta of a blend belongs to aRegions[i].
    for (int i = 0; i < int(aRegions.size()); ++i)
        store.WriteUInt16(quint16(i));
    return store.TakeData();
}

// Builds an INDEX with the 32-bit count of CFF2. There is one offset more than there are items,
// counted from the byte before the data, so the first is 1 and a single item of 3 bytes gives 1
// and 4. An empty INDEX is its count alone.
QByteArray index32(const std::vector<QByteArray> &aItems)
{
    TByteWriter writer;
    writer.WriteUInt32(quint32(aItems.size()));
    if (aItems.empty())
        return writer.TakeData();
    writer.WriteUInt8(4);
    quint32 offset = 1;
    writer.WriteUInt32(offset);
    for (const QByteArray &item : aItems)
        writer.WriteUInt32(offset += quint32(item.size()));
    for (const QByteArray &item : aItems)
        writer.WriteBytes(item);
    return writer.TakeData();
}

// Takes five bytes whatever the value. cff2Table relies on that to know the length of the Top DICT
// before it has the offsets to put in it.
void longOperand(TByteWriter &aWriter, qint32 aValue)
{
    TCFFObject::WriteLongInteger(aWriter, aValue);
}

// Header, Top DICT, empty Global Subr INDEX, CharStrings, one Font DICT
// without a Private DICT, and the store.
QByteArray cff2Table(const std::vector<QByteArray> &aCharStrings, const std::vector<TRegion> &aRegions,
                     const QByteArray &aExtraTopDict = QByteArray())
{
    // Three five-byte offsets and the operator bytes 17, 12 36 and 24 make 15 + 4 = 19. Adding an
    // operator below means changing this number, or all the later offsets are off.
    const int topLength = 19 + int(aExtraTopDict.size());
    // The 5 bytes are the header and the 4 the empty Global Subr INDEX, which is a zero count.
    const qint64 charStringsAt = 5 + topLength + 4;
    const QByteArray charStrings = index32(aCharStrings);
    // 8B encodes 0 and 12 is the Private operator, so the Font DICT declares a size of 0 at offset
    // 0.
    const QByteArray fontDicts = index32({test::Hex("8B8B12")});
    const qint64 fdArrayAt = charStringsAt + charStrings.size();
    const qint64 storeAt = fdArrayAt + fontDicts.size();
    TByteWriter table;
    table.WriteUInt8(2);
    table.WriteUInt8(0);
    table.WriteUInt8(5);
    table.WriteUInt16(quint16(topLength));
    // The extra operators come ahead of the offsets, so a faulty one is met before the rest of the
    // Top DICT.
    table.WriteBytes(aExtraTopDict);
    longOperand(table, qint32(charStringsAt));
    table.WriteUInt8(17);
    longOperand(table, qint32(fdArrayAt));
    table.WriteUInt8(12);
    table.WriteUInt8(36);
    longOperand(table, qint32(storeAt));
    table.WriteUInt8(24);
    table.WriteUInt32(0);
    table.WriteBytes(charStrings);
    table.WriteBytes(fontDicts);
    const QByteArray store = variationStore(aRegions);
    // The store is preceded by its length in 16 bits, and storeAt points at this length, not at
    // the store.
    table.WriteUInt16(quint16(store.size()));
    table.WriteBytes(store);
    return table.TakeData();
}

class CFF2ImporterTest : public ::testing::Test {
protected:
    // The axis and the tuple of the default master have to be in place before an import, because
    // the regions are given on this axis and position 0 is the existing default master.
    void SetUp() override
    {
        TVariationAxis *axis = fFont.VariationAxes().AddVariationAxis();
        axis->AxisTag = TTag("wght");
        axis->minValue = 100;
        axis->defaultValue = 400;
        axis->maxValue = 900;
        TVarTuple origin;
        fFont.VariationAxes().DefaultTuple(origin);
        fFont.FontMasters().DefaultMaster()->SetTuple(origin);
    }

    void import(const QByteArray &aTable)
    {
        cff2::TCFF2Importer importer(fFont);
        TByteReader reader(aTable);
        importer.LoadFromCFF2Table(reader);
    }
    QString failure(const QByteArray &aTable)
    {
        try {
            import(aTable);
        } catch (const Exception &error) {
            return error.Message();
        }
        // An import that wrongly succeeds returns this text, so the comparison with the expected
        // message fails visibly.
        return QStringLiteral("no failure");
    }
    // Glyph aGlyph's contours at the master at wght coordinate aTuple.
    QString at(int aGlyph, double aCoordinate)
    {
        // aCoordinate is normalized, not in axis units: 0 is the default 400, 0.5 is 650 and 1 is
        // the maximum 900.
        TFontMaster *master = nullptr;
        if (!fFont.FontMasters().FindByTuple(TVarTuple{aCoordinate}, master))
            return QStringLiteral("no master");
        return test::ContourText(fFont[aGlyph]->Layers().ForceMaster(master, false)->Outline()->Elements());
    }

    TFontContainer fFont;
};

TEST_F(CFF2ImporterTest, EveryRegionBoundIsAMasterWithItsOwnBlendedOutline)
{
    // The font needs as many glyphs as the table has charstrings before the import, or it ends
    // with a glyph count mismatch.
    fFont.AddGlyph(QStringLiteral("a"));
    fFont.AddGlyph(QStringLiteral("empty"));
    // n = 2 over 3 regions takes 8 operands and leaves 2 for rmoveto.
    import(cff2Table({test::CharString(QStringLiteral("1 2 10 20 30 40 50 60 2 blend rmoveto 100 0 rlineto")),
                      QByteArray()},
                     {{0, 1, 1}, {0, 0.5, 1}, {0.5, 1, 1}}));
    // The bounds of the three regions are 0, 0.5 and 1. Repeated bounds share a master, and 0 is
    // the default one.
    EXPECT_EQ(fFont.FontMasters().Count(), 3);
    EXPECT_EQ(at(0, 0), QStringLiteral("1,2 101,2"));
    // At 1 the first and third regions count fully and the second not at all: x is 1 + 10 + 30 =
    // 41 and y is 2 + 40 + 60 = 102.
    EXPECT_EQ(at(0, 1), QStringLiteral("41,102 141,102"));
    // At 0.5 the first region counts half, the second fully and the third not at all: x is 1 + 5 +
    // 20 = 26 and y is 2 + 20 + 50 = 72.
    EXPECT_EQ(at(0, 0.5), QStringLiteral("26,72 126,72"));
    EXPECT_EQ(at(1, 1), QString());
}

TEST_F(CFF2ImporterTest, ContoursClosedOntoTheirStartKeepItOnceAndHintMasksAreSkipped)
{
    fFont.AddGlyph(QStringLiteral("a"));
    import(cff2Table({test::CharString(QStringLiteral("0 10 20 10 hstemhm 1 2 hintmask hex:0E 0 0 rmoveto "
                                                      "100 0 rlineto 0 100 rlineto -100 -100 rlineto"))},
                     {{0, 1, 1}}));
    // Two stems come from hstemhm and a third from the operands before hintmask, so one mask byte
    // is skipped. The last line returns to 0,0, which is not listed again.
    EXPECT_EQ(at(0, 0), QStringLiteral("0,0 100,0 100,100"));
    // Nothing is blended in this charstring, so the other master gets the same outline.
    EXPECT_EQ(at(0, 1), QStringLiteral("0,0 100,0 100,100"));
}

TEST_F(CFF2ImporterTest, TableFaultsEndTheImportWithTheirMessages)
{
    fFont.AddGlyph(QStringLiteral("a"));
    const QByteArray good = test::CharString(QStringLiteral("0 0 rmoveto"));
    QByteArray badHeader = cff2Table({good}, {{0, 1, 1}});
    badHeader[0] = 3;
    EXPECT_EQ(failure(badHeader), QStringLiteral("Invalid CFF2 header"));
    EXPECT_EQ(failure(cff2Table({good, good}, {{0, 1, 1}})), QStringLiteral("Glyph count mismatch"));
    // With no global subroutines the bias is 107, so -107 asks for number 0 of an empty INDEX.
    EXPECT_EQ(failure(cff2Table({test::CharString(QStringLiteral("-107 callgsubr"))}, {{0, 1, 1}})),
              QStringLiteral("Argument out of range"));
    // The bytes are the operands 1 1 0 1 0 0 followed by the FontMatrix operator 12 7.
    EXPECT_EQ(failure(cff2Table({good}, {{0, 1, 1}}, test::Hex("8C8C8B8C8B8B 0C07"))), QStringLiteral("Invalid matrix"));
    // The real number has the nibbles 1, A, A and F: a digit, two decimal points and the end mark,
    // which the message shows as 1 and two points.
    EXPECT_EQ(failure(cff2Table({good}, {{0, 1, 1}}, test::Hex("1E1AAF 0C07"))),
              QStringLiteral("Invalid CFFReal 1.."));
    // The byte changed below is number 40: the INDEX starts at 28, its count and offset size take
    // 5, and the low byte of the second offset is 7 further on. That offset becomes 0 while the
    // first stays 1.
    QByteArray fallingIndex = cff2Table({good}, {{0, 1, 1}});
    // The CharStrings INDEX's second offset, now below its first.
    fallingIndex[5 + 19 + 4 + 4 + 1 + 7] = 0;
    EXPECT_EQ(failure(fallingIndex), QStringLiteral("Invalid CFF2 INDEX"));
}

TEST_F(CFF2ImporterTest, MutatedTablesFailCleanly)
{
    fFont.AddGlyph(QStringLiteral("a"));
    const QByteArray seed = cff2Table(
        {test::CharString(QStringLiteral("1 2 10 20 30 40 50 60 2 blend rmoveto 0 10 hstemhm hintmask hex:80 "
                                         "10 20 30 40 50 60 rrcurveto 100 0 rlineto"))},
        {{0, 1, 1}, {0, 0.5, 1}, {0.5, 1, 1}});
    // A fixed seed makes a failing round repeat in the next run.
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        QByteArray data = seed;
        // Changes one to four bytes, about half of them to FF, which tends to make counts and
        // offsets far too large.
        for (int i = int(rng() % 4); i >= 0; --i)
            data[rng() % data.size()] = (rng() % 2) ? char(0xFF) : char(rng());
        if (rng() % 4 == 0)
            data = data.left(rng() % data.size());
        // Each round gets a font of its own, so what a failed import left behind cannot affect the
        // next one.
        TFontContainer font;
        font.AddGlyph(QStringLiteral("a"));
        cff2::TCFF2Importer importer(font);
        TByteReader reader(data);
        try {
            importer.LoadFromCFF2Table(reader);
        } catch (const Exception &) {
        }
    }
}

} // namespace
} // namespace vt
