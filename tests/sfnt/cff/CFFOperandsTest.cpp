// The number encodings, INDEX layout, strings and operator labels of CFF.
#include "CFFTestSupport.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "sfnt/CFFDataTypes.h"
#include "sfnt/cff/CFFFont.h"
#include "sfnt/cff/CFFOperandStack.h"
#include "sfnt/cff/CFFOperators.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vt {
namespace {

// Values go through the CFF writers into a TByteWriter, and the tests compare the resulting bytes
// with known ones or read them back through a TByteReader. Integers and reals are checked at the
// limits of their encodings, and an INDEX both in its written layout and with damaged input. The
// remaining tests cover the string numbers a font hands out, the limits of the operand stack, and
// the mapping between operator codes, labels and enum values. Only the string test sets up and
// finalizes the CFF data types unit.
QByteArray dictInteger(qint32 aValue)
{
    TByteWriter writer;
    TCFFObject::WriteInteger(writer, aValue);
    return writer.TakeData();
}

// ReadInteger expects the lead byte to have been taken already and draws only the following bytes
// from the reader, so the first byte is read separately here.
qint32 readBack(const QByteArray &aBytes)
{
    TByteReader reader(aBytes);
    return TCFFObject::ReadInteger(reader.ReadUInt8(), reader);
}

TEST(CFFOperandsTest, IntegersTakeTheShortestFormAndReadBack)
{
    // The values sit on both sides of each change of length: one byte up to 107, two up to 1131,
    // three within 16 bits and five beyond, with the same limits for negative values except that
    // -32768 still fits in 16 bits.
    const struct {
        qint32 value;
        int bytes;
    } cases[] = {{0, 1},    {-107, 1}, {107, 1},   {108, 2},   {-108, 2},     {1131, 2},      {-1131, 2},
                 {1132, 3}, {-1132, 3}, {32767, 3}, {-32768, 3}, {32768, 5}, {-32769, 5}, {2000000000, 5}};
    for (const auto &c : cases) {
        const QByteArray bytes = dictInteger(c.value);
        EXPECT_EQ(bytes.size(), c.bytes) << c.value;
        EXPECT_EQ(readBack(bytes), c.value) << c.value;
    }
    TByteWriter writer;
    TCFFObject::WriteShortInteger(writer, 32767);
    EXPECT_EQ(writer.Data().size(), 3);
    try {
        TCFFObject::WriteShortInteger(writer, 32768);
        FAIL() << "a charstring integer beyond 16 bits was written";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Can't store this value 32768"));
    }
    // 0x1F is 31, which does not start an integer in a DICT, so the reader must throw instead of
    // returning a value.
    const QByteArray wrongBytes = test::Hex("1F");
    TByteReader wrong(wrongBytes);
    EXPECT_THROW(TCFFObject::ReadInteger(wrong.ReadUInt8(), wrong), FontException);
}

TEST(CFFOperandsTest, RealsAreWrittenShortestAndReadBackWithTheirExponents)
{
    // After the prefix 1E each half byte is one character: A is the decimal point, E the minus
    // sign and F the end. So 1.5 becomes 1, A, 5, F, and 0.039625 needs a second F to fill its
    // last byte.
    const struct {
        double value;
        const char *hex;
    } exact[] = {{1.5, "1E1A5F"}, {-2.25, "1EE2A25F"}, {0.039625, "1E0A039625FF"}};
    for (const auto &c : exact) {
        TByteWriter writer;
        TCFFObject::WriteReal(writer, c.value);
        EXPECT_EQ(writer.Data().toHex().toUpper(), QByteArray(c.hex)) << c.value;
    }
    // Cutting the text to 11 characters once turned 1/16384 into 6.103515625.
    for (double value : {1.0 / 16384, 1.23456789012345E-5, 1.0 / 2048, -123456789.5, 1e20}) {
        TByteWriter writer;
        TCFFObject::WriteReal(writer, value);
        TByteReader reader(writer.Data());
        // ReadReal starts at the digits, so the prefix byte 30 must be consumed first.
        ASSERT_EQ(reader.ReadUInt8(), 30);
        const double back = TCFFObject::ReadReal(reader);
        // The tolerance grows with the value, because the text may hold fewer digits than the
        // double: 1e20 may be off by 1e10, while 1/16384 must match to about 6e-15.
        EXPECT_NEAR(back, value, std::fabs(value) * 1e-10) << TCFFObject::RealText(value).toStdString();
        EXPECT_TRUE(reader.AtEnd());
    }
    EXPECT_EQ(TCFFObject::RealText(1.0 / 16384), QStringLiteral("6.103515625E-5"));
    // The half bytes A, A, F, F spell two decimal points and an end, which is no number; the
    // reader gives 0 for such text and does not throw.
    const QByteArray junkBytes = test::Hex("AAFF");
    TByteReader junk(junkBytes);
    EXPECT_EQ(TCFFObject::ReadReal(junk), 0.0);
}

TEST(CFFOperandsTest, IndexOffsetSizeWeighsCountWithData)
{
    // The offset size follows from the data length plus the item count. 254 + 1 = 255 fits one
    // byte and 255 + 1 = 256 needs two; two items of 127 also reach 254 + 2 = 256, although their
    // last offset is only 255.
    const struct {
        std::vector<int> sizes;
        int offSize;
    } cases[] = {{{254}, 1}, {{255}, 2}, {{127, 127}, 2}, {{1, 1}, 1}};
    for (const auto &c : cases) {
        TCFFStreamIndex index(nullptr, nullptr);
        for (int size : c.sizes)
            index.AddItem(QByteArray(size, 'x'));
        TByteWriter writer;
        index.SaveToStream(writer);
        // The offset size is the third byte, right after the two-byte count.
        EXPECT_EQ(int(quint8(writer.Data()[2])), c.offSize) << c.sizes.size();
        TCFFStreamIndex back(nullptr, nullptr);
        TByteReader reader(writer.Data());
        back.LoadFromStream(reader);
        EXPECT_EQ(back.GetCount(), int(c.sizes.size()));
        EXPECT_TRUE(reader.AtEnd());
    }
    TCFFStreamIndex empty(nullptr, nullptr);
    TByteWriter writer;
    empty.SaveToStream(writer);
    // An empty INDEX consists of its count alone, with neither an offset size nor offsets.
    EXPECT_EQ(writer.Data(), test::Hex("0000"));
}

TEST(CFFOperandsTest, IndexOffsetsMustRiseInsideTheData)
{
    // Each string holds a two-byte count, the offset size, the offsets and then the data. In the
    // first, offsets 1, 5, 3 make the second item end before it starts. In the fifth, 65535 items
    // would need 65536 offsets of two bytes, but only two bytes follow.
    const char *bad[] = {
        "0002 01 01 05 03 AABBCCDD", // falling pair
        "0001 01 01 09 AABB",        // past the data
        "0001 01 00 02 AA",          // first offset not 1
        "0001 05 01 02 AA",          // offset size 5
        "FFFF 02 0001",              // count the bytes cannot hold
        "00",                        // no count
    };
    for (const char *hex : bad) {
        TCFFStreamIndex index(nullptr, nullptr);
        const QByteArray bytes = test::Hex(hex);
        TByteReader reader(bytes);
        EXPECT_THROW(index.LoadFromStream(reader), FontException) << hex;
    }
}

TEST(CFFOperandsTest, StringsUseStandardSidsExactlyAndAreAddedOnce)
{
    InitializeCFFDataTypesUnit();
    TCFFFont font;
    EXPECT_EQ(font.SetStringBySID(QStringLiteral("A")), 34);
    EXPECT_EQ(font.SetStringBySID(QStringLiteral(".notdef")), 0);
    const int own = font.SetStringBySID(QStringLiteral("a.alt"));
    // The standard strings take the numbers 0 to 390, so the first string of the font's own gets
    // 391.
    EXPECT_EQ(own, 391);
    EXPECT_EQ(font.SetStringBySID(QStringLiteral("a.alt")), 391);
    // Letter case matters: "aacute" is standard, "AACUTE" is not.
    EXPECT_EQ(font.SetStringBySID(QStringLiteral("AACUTE")), 392);
    EXPECT_EQ(font.GetStringBySID(392), QStringLiteral("AACUTE"));
    EXPECT_EQ(font.GetStringBySID(34), QStringLiteral("A"));
    // Numbers outside both the standard strings and the font's own give an empty string rather
    // than an exception.
    EXPECT_EQ(font.GetStringBySID(-1), QString());
    EXPECT_EQ(font.GetStringBySID(500), QString());
    FinalizeCFFDataTypesUnit();
}

TEST(CFFOperandsTest, OperandStackAndOperatorLabels)
{
    TCFFOperandStack stack;
    stack.Init();
    for (int i = 0; i < TCFFOperandStack::Capacity; ++i)
        stack.Push(i);
    EXPECT_THROW(stack.Push(1), FontException);
    // Shift takes from the bottom and Pop from the top. The values pushed were 0 to 47, so reading
    // 47 also shows that the refused push left the stack as it was.
    EXPECT_EQ(stack.Shift(), 0);
    EXPECT_EQ(stack.Pop(), 47);
    stack.Clear();
    EXPECT_THROW(stack.Pop(), FontException);
    EXPECT_THROW(stack.Shift(), FontException);

    EXPECT_EQ(TopDictOperatorLabel(tdoVersion), QStringLiteral("Version (0)"));
    EXPECT_EQ(TopDictOperatorLabel(tdoCopyright), QStringLiteral("Copyright (12.0)"));
    EXPECT_EQ(TopDictOperatorLabel(tdoETC), QStringLiteral("ETC"));
    EXPECT_EQ(PrivateDictOperatorLabel(pdoBlueValues), QStringLiteral("BlueValues (6)"));
    EXPECT_EQ(PrivateDictOperatorLabel(99), QStringLiteral("Out of bounds 99"));
    // CFFEscape turns the second byte of a two-byte operator into its code, here 12 37. A code
    // without an operator, such as 2, maps to tt2Reserved instead of failing.
    EXPECT_EQ(Type2OperatorFromCode(CFFEscape(37)), tt2flex1);
    EXPECT_EQ(Type2OperatorFromCode(31), tt2hvcurveto);
    EXPECT_EQ(Type2OperatorFromCode(2), tt2Reserved);
}

} // namespace
} // namespace vt
