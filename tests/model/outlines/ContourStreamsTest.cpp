// The project and undo forms of contours.
#include "OutlineTestHelpers.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <cstring>

using namespace vt;
using vt::test::describePoints;
using vt::test::makeContour;

namespace {

// QBuffer without an array of its own writes to an internal one. The QByteArray returned holds
// that data by reference count, so it stays valid after the buffer is gone.
QByteArray projectBytes(const TContour &c)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    c.SaveToProjectStream(b);
    return b.data();
}

QByteArray undoBytes(const TContour &c)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    c.SaveToStream(b);
    return b.data();
}

// The bytes are taken by value because QBuffer keeps a pointer to the array, and the parameter
// lives until the load is done. The contour starts as quadratic, so a cubic kind in the result
// must have come from the stream.
std::unique_ptr<TContour> readProject(QByteArray bytes, quint32 version)
{
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    auto c = std::make_unique<TContour>(bcQuadraticTTF);
    c->LoadFromProjectStream(b, version);
    return c;
}

std::unique_ptr<TContour> readUndo(QByteArray bytes)
{
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    auto c = std::make_unique<TContour>(bcQuadraticTTF);
    c->LoadFromStream(b);
    return c;
}

// Compares the representation instead of the value: == would accept 0.0 for -0.0.
bool bitEqual(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TEST(ContourStreams, EmptyContourBytes)
{
    TContour empty(bcQuadraticTTF);
    // Two bytes of curve kind (0), one closed byte (1) and a count of zero. The count takes four
    // bytes in the project form and two in the undo form, which is the whole difference between
    // the two strings.
    EXPECT_EQ(projectBytes(empty).toHex(' '), "00 00 01 00 00 00 00");
    EXPECT_EQ(undoBytes(empty).toHex(' '), "00 00 01 00 00");
}

TEST(ContourStreams, RoundTripsAreBitExact)
{
    // The values catch a detour through text, float or integers: -0.0 keeps its sign bit, 1e-300
    // is below the range of float, and 1/3 has no finite binary form. Cubic and open are the
    // opposite of what the readers start with or default to.
    auto c = makeContour(bcCubicCFF, {{0.1, -0.0, true}, {1e-300, 3.25, false}, {-7.125, 1.0 / 3.0, false},
                                      {32767.75, -32768.5, true}},
                         false);
    // Set before saving so that the check for empty flags below proves that neither form carries
    // them.
    for (TTrueTypePoint *p : *c)
        p->Flags = {ttpfSelected, ttpfVirtual};
    const std::unique_ptr<TContour> fromProject = readProject(projectBytes(*c), 10);
    const std::unique_ptr<TContour> fromUndo = readUndo(undoBytes(*c));
    for (const TContour *r : {fromProject.get(), fromUndo.get()}) {
        EXPECT_EQ(r->BezierCurve(), bcCubicCFF);
        EXPECT_FALSE(r->Closed());
        ASSERT_EQ(r->Count(), c->Count());
        for (int i = 0; i < c->Count(); ++i) {
            EXPECT_TRUE(bitEqual(r->Items(i)->Coordinate.X, c->Items(i)->Coordinate.X)) << i;
            EXPECT_TRUE(bitEqual(r->Items(i)->Coordinate.Y, c->Items(i)->Coordinate.Y)) << i;
            EXPECT_EQ(r->Items(i)->OnCurve, c->Items(i)->OnCurve) << i;
            EXPECT_TRUE(r->Items(i)->Flags.IsEmpty()) << i;
        }
    }
    // Writing the loaded contours again must give the same bytes, which also covers the header
    // fields.
    EXPECT_EQ(projectBytes(*fromProject), projectBytes(*c));
    EXPECT_EQ(undoBytes(*fromUndo), undoBytes(*c));
}

TEST(ContourStreams, ProjectFormDetails)
{
    // Version 2 has no closed byte: the count sits at offset 2 and the contour stays closed.
    QByteArray v2 = QByteArray::fromHex("0001" "00000001" "0001") + QByteArray(16, '\0');
    // The bytes are kind 1 (cubic), count 1, then one point of 18 bytes: the on-curve word 1 and
    // two zero doubles.
    const auto old = readProject(v2, 2);
    EXPECT_EQ(old->BezierCurve(), bcCubicCFF);
    EXPECT_TRUE(old->Closed());
    ASSERT_EQ(old->Count(), 1);
    EXPECT_TRUE(old->Items(0)->OnCurve);

    // Only the big-endian word 1 means on-curve.
    for (const char *word : {"0100", "0002"}) {
        // 0100 is what a little-endian writer would store for 1; read big-endian it is 256, and so
        // off-curve like 2.
        QByteArray bytes = QByteArray::fromHex(QByteArray("0000" "01" "00000001") + word) + QByteArray(16, '\0');
        const auto c = readProject(bytes, 10);
        ASSERT_EQ(c->Count(), 1) << word;
        EXPECT_FALSE(c->Items(0)->OnCurve) << word;
    }

    // A count larger than the bytes that follow reads what is there.
    const QByteArray lying = QByteArray::fromHex("0000" "01" "7fffffff") + QByteArray(18 * 2, '\0');
    // 36 bytes follow the count, enough for two points of 2 + 8 + 8 bytes, so loading ends there
    // without an exception.
    EXPECT_EQ(readProject(lying, 10)->Count(), 2);
    // ffffffff is -1 as a signed count and gives an empty contour.
    const QByteArray negative = QByteArray::fromHex("0000" "01" "ffffffff");
    EXPECT_EQ(readProject(negative, 10)->Count(), 0);
}

TEST(ContourStreams, UndoFormRefusesMoreThan65535Points)
{
    TContour big(bcQuadraticTTF);
    // One more than the largest 16-bit count, 65535.
    for (int i = 0; i < 65536; ++i)
        big.AddNewPoint(i, 0, true);
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    EXPECT_THROW(big.SaveToStream(b), EContourError);
    EXPECT_EQ(b.size(), 0); // nothing recorded

    big.Delete(0); // 65535 points still fit
    const auto back = readUndo(undoBytes(big));
    EXPECT_EQ(back->Count(), 65535);
    // The project form has a 32-bit count.
    big.AddNewPoint(1, 1, false);
    // Back at 65536 points, the number the undo form refused above.
    EXPECT_EQ(readProject(projectBytes(big), 10)->Count(), 65536);
}
