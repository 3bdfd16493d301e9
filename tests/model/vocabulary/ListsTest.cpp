/*
 * Checks integer lists, the offset list with its two storage formats and the validation detail
 * list through their text, stream and font data forms. The stream tests work on a QBuffer over a
 * QByteArray, so the exact bytes can be compared before the same data is read back. Where a load
 * should replace old contents, the target list starts with a value that must disappear.
 */
#include "model/vocabulary/FontDataTypes.lists.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace vt;

namespace {

// Compared as vectors: QList's comparison of an empty list passes memcmp a
// null pointer.
std::vector<int> V(const QList<int> &list)
{
    return std::vector<int>(list.cbegin(), list.cend());
}

} // namespace

TEST(IntegerList, CommaTextAndChanges)
{
    // An empty field or one that is not a plain decimal number becomes 0 instead of being dropped,
    // so positions are kept: "1,,2" gives three values and "1," gives two. A space also separates,
    // quotes are stripped, and 99999999999 does not fit an int and gives 0.
    const struct {
        const char *text;
        QList<int> values;
    } cases[] = {{"3, 5,7", {3, 5, 7}}, {"1,,2", {1, 0, 2}},   {"a,4", {0, 4}},       {"", {}},
                 {"1,", {1, 0}},        {"1 2", {1, 2}},       {"\"7\",-8", {7, -8}}, {"99999999999", {0}},
                 {"0x10,+4", {0, 4}}};
    for (const auto &c : cases) {
        // Starting from 42 makes the empty text meaningful: it must leave an empty list, not the
        // old value.
        TIntegerList l{42};
        l.FromCommaSeparated(QString::fromLatin1(c.text));
        EXPECT_EQ(V(l.Values()), V(c.values)) << c.text;
    }
    TIntegerList l{3, 5, 7};
    EXPECT_EQ(l.ToCommaSeparated(), QStringLiteral("3,5,7"));
    EXPECT_EQ(l.ToLogString(), QStringLiteral("3 | 5 | 7 | "));
    EXPECT_FALSE(l.fChanged);
    l.Clear();
    EXPECT_TRUE(l.fChanged);
    // The flag stays set until it is reset, so without this call the second Clear would prove
    // nothing.
    l.ResetChanges();
    l.Clear(); // already empty: no change
    EXPECT_FALSE(l.fChanged);

    TIntegerList u{5, 6};
    u.AddUnique(5);
    EXPECT_EQ(V(u.Values()), V((QList<int>{5, 6})));
    TIntegerList v{6};
    v.AddUnique(5);
    EXPECT_EQ(V(v.Values()), V((QList<int>{6, 5})));
    // Order counts: the same numbers in another order do not match.
    EXPECT_FALSE((TIntegerList{1, 2}.Matches(TIntegerList{2, 1})));
    EXPECT_TRUE(TIntegerList{}.AllZero());
    EXPECT_FALSE((TIntegerList{0, 1}.AllZero()));
    v.Swap(0, 1);
    EXPECT_EQ(V(v.Values()), V((QList<int>{5, 6})));
    EXPECT_THROW(v.Swap(0, 2), EArgumentOutOfRangeException);
    EXPECT_THROW(v.Items(-1), EArgumentOutOfRangeException);
}

TEST(IntegerList, StreamForms)
{
    QByteArray data;
    QBuffer b(&data);
    b.open(QIODevice::ReadWrite);
    TIntegerList{1, -2}.SaveToStream(b);
    // The count comes first, then the values, each as four bytes with the low byte first; -2 is fe
    // ff ff ff.
    EXPECT_EQ(data.toHex(' '), QByteArray("02 00 00 00 01 00 00 00 fe ff ff ff"));
    b.seek(0);
    TIntegerList l{9};
    l.LoadFromStream(b);
    EXPECT_EQ(V(l.Values()), V((QList<int>{1, -2})));

    // This older form has the high byte first: count 2, then 7 and -1.
    QByteArray old = QByteArray::fromHex("00000002 00000007 ffffffff");
    QBuffer o(&old);
    o.open(QIODevice::ReadOnly);
    l.LoadFromStreamVX13(o);
    EXPECT_EQ(V(l.Values()), V((QList<int>{7, -1})));

    // A count the data cannot hold is refused before anything is allocated.
    QByteArray bad = QByteArray::fromHex("ffffff7f01000000");
    // Read low byte first, the count is 0x7fffffff, yet only four bytes follow it.
    QBuffer c(&bad);
    c.open(QIODevice::ReadOnly);
    EXPECT_THROW(l.LoadFromStream(c), EStreamReadError);
}

TEST(Offsets, ShortOrLongFormat)
{
    // The short form stores half of each offset in 16 bits, so odd lengths are padded: 0, 3, 8 has
    // lengths 3 and 5, which become 4 and 6, giving 0, 4, 10, stored as 0, 2, 5. Half of 131072 is
    // 65536, one too many for 16 bits, which forces the long form.
    const struct {
        QList<int> offsets;
        TOffsetFormat format;
        QList<int> shortOffsets;
        const char *bytes;
    } cases[] = {
        {{0, 3, 8}, ofuint16, {0, 4, 10}, "000000020005"},
        {{0, 2, 4}, ofuint16, {0, 2, 4}, "000000010002"},
        {{0, 131072}, ofuint32, {}, "0000000000020000"},
        {{0, 131071}, ofuint32, {}, "000000000001ffff"}, // the padded end would exceed $1FFFF
        {{}, ofuint16, {}, ""},
    };
    for (const auto &c : cases) {
        TOffsets o;
        for (int v : c.offsets)
            o.Add(v);
        // Format and padding depend on the whole list, so this follows the last Add and precedes
        // any question about size or bytes.
        o.Finalize();
        EXPECT_EQ(o.fFormat, c.format);
        EXPECT_EQ(V(o.fOffsets16.Values()), V(c.shortOffsets));
        EXPECT_EQ(o.GetSize(), int(c.offsets.size()) * (c.format == ofuint16 ? 2 : 4));
        TByteWriter w;
        o.SaveToFontData(w);
        EXPECT_EQ(w.Data().toHex(), QByteArray(c.bytes));
        QByteArray data;
        QBuffer b(&data);
        b.open(QIODevice::WriteOnly);
        o.SaveToFontStream(b);
        EXPECT_EQ(data, w.Data());
    }

    const QByteArray loca = QByteArray::fromHex("000000020005");
    TOffsets s;
    TByteReader r(loca);
    // A count of 2 reads three entries, because the last item needs an end offset too. The stored
    // 2 and 5 are doubled to 4 and 10.
    s.LoadFromFontData(r, 2, ofuint16);
    EXPECT_EQ(V(s.Values()), V((QList<int>{0, 4, 10})));
    TByteReader shortTable(loca);
    // Count 3 needs four entries, eight bytes, and the data has six.
    EXPECT_THROW(s.LoadFromFontData(shortTable, 3, ofuint16), FontException);
    QByteArray copy = loca;
    QBuffer b(&copy);
    b.open(QIODevice::ReadOnly);
    TOffsets t{1};
    t.LoadFromFontStream(b, 2, ofuint16);
    EXPECT_EQ(V(t.Values()), V((QList<int>{1, 0, 4, 10}))); // appended, not cleared
}

TEST(ValidationDetails, CaptionsAndTypes)
{
    TValidationDetails details;
    TValidationDetail *point = details.AddPoint({12.34, -3});
    EXPECT_EQ(point->TheCaption, QStringLiteral("(12.3, -3.0)"));
    EXPECT_TRUE(point->fDetailTypes.Contains(dtCoordinate));
    EXPECT_EQ(details.AddComponent(4)->TheCaption, QStringLiteral("Component index 4"));
    // Coordinates are passed here as well, but the type set holds just dtPoint, unlike AddPoint,
    // which includes dtCoordinate.
    details.AddPoint2(1, 7, {0, 0});
    EXPECT_EQ(details.Get(2)->TheCaption, QStringLiteral("Contour index 1; point index 7"));
    EXPECT_EQ(details.Get(2)->fDetailTypes, TValidationDetailTypes{dtPoint});
    EXPECT_THROW(details.Get(3), EArgumentOutOfRangeException);

    TValidationDetail d;
    d.StorePoint(2, 3);
    // The later call wins: nothing of the point stored before remains in the type set.
    d.StoreContour(5);
    EXPECT_EQ(d.fDetailTypes, TValidationDetailTypes{dtElement});
    EXPECT_EQ(d.fElementIndex, 5);
    details.Clear();
    EXPECT_EQ(details.GetCount(), 0);
}
