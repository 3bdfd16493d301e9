// Composite members: range tests against the glyf limits, rounding, the
// transforms, the status text, the element stream form and the comparison of
// members between masters.
#include "OutlineFakes.h"

#include <QBuffer>
#include <QLocale>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

// SetGlyph runs before Info because the text opens with the glyph's name. The unset offset prints
// as (0, 0), and an identity matrix adds neither a scale nor a rotate part.
TEST(CompositeMember, NewMemberIsAnUnscaledIdentity)
{
    FakeFont font;
    TCompositeMember m;
    m.SetGlyph(&font.Add("a"));
    EXPECT_TRUE(m.IdentityMatrix());
    EXPECT_FALSE(m.IsScaled());
    EXPECT_FALSE(m.OutOfBounds());
    EXPECT_TRUE(m.AreXYValues);
    EXPECT_EQ(m.Info(), "glyph a, position: (0, 0)");
}

// The four flags are worked out from raw doubles, but against the units of the glyf table: scales
// in steps of 1/16384, offsets as 16-bit integers after rounding.
TEST(CompositeMember, RangeTests)
{
    struct Case {
        double xScale, offsetX;
        bool scaled, scaleOut, out;
    };
    // A scale of 1.00001 is only 0.16 of a 1/16384 step away from 1, so it does not count as
    // scaled, while 1.0001 is 1.6 steps away and does. The scale range is lopsided: 2.0 would need
    // 32768 steps, one more than the largest signed 16-bit value, but -2.0 is exactly -32768 and
    // fits. Offsets are judged after rounding, so 32767.6 becomes 32768 and fails, while 32767.4
    // becomes 32767 and passes.
    const Case cases[] = {
        {1.00001, 0, false, false, false},
        {1.0001, 0, true, false, false},
        {2.0, 0, true, true, true},
        {32767.0 / 16384, 0, true, false, false},
        {-2.0, 0, true, false, false},
        {1, 32767.6, false, false, true},
        {1, 32767.4, false, false, false},
        {1, -32768.5, false, false, false}, // rounds to even: -32768
    };
    for (const Case &c : cases) {
        TCompositeMember m;
        // Only these two fields are set, so the rest of the matrix keeps its identity defaults and
        // cannot cause a result by itself.
        m.xScale = c.xScale;
        m.offsetX = c.offsetX;
        EXPECT_EQ(m.IsScaled(), c.scaled) << c.xScale;
        EXPECT_EQ(m.ScaleOutOfBounds(), c.scaleOut) << c.xScale;
        // OutOfBounds covers the scale as well as the offset: the 2.0 case has a zero offset and
        // still has to fail here.
        EXPECT_EQ(m.OutOfBounds(), c.out) << c.xScale << " " << c.offsetX;
    }
    TCompositeMember skewed;
    // An off-diagonal entry gets no such tolerance. 1e-9 is far below one 1/16384 step, yet it
    // makes the member a 2 by 2 one and therefore scaled.
    skewed.scale10 = 1e-9;
    EXPECT_TRUE(skewed.Is2By2());
    EXPECT_TRUE(skewed.IsScaled());
}

// Both variants must give the same whole numbers: 0.5 goes to the even 0 and 1.5 to the even 2.
// Rounding to two decimals would have left both values as they were, so the argument 2 must not
// change the result.
TEST(CompositeMember, OffsetsRoundHalfToEvenWhateverTheDecimals)
{
    TCompositeMember a, b;
    a.offsetX = b.offsetX = 0.5;
    a.offsetY = b.offsetY = 1.5;
    a.RoundOffset();
    b.RoundOffsetEx(2);
    EXPECT_EQ(a.offsetX, 0);
    EXPECT_EQ(a.offsetY, 2);
    EXPECT_EQ(b.offsetX, 0);
    EXPECT_EQ(b.offsetY, 2);
}

// The matrix passed in acts on the position alone. The member's own scale comes out unmultiplied,
// even when the matrix is a scale.
TEST(CompositeMember, TransMatrixExMovesButKeepsTheScale)
{
    TCompositeMember m;
    m.xScale = 0.3;
    m.yScale = 0.7;
    m.offsetX = 10;
    TCM translate;
    MatrixInitTranslation(translate, 5, -5);
    m.TransMatrixEx(translate);
    // The scale passes through single precision on the way. 0.3 has no exact float, so a
    // comparison with the double 0.3 would fail.
    EXPECT_EQ(m.xScale, double(float(0.3)));
    EXPECT_EQ(m.offsetX, 15);
    EXPECT_EQ(m.offsetY, -5);
    TCM scale;
    MatrixScale(scale, 2, 3);
    m.TransMatrixEx(scale);
    EXPECT_EQ(m.xScale, double(float(0.3)));
    EXPECT_EQ(m.yScale, double(float(0.7)));
    // The offset after the translation is (15, -5), and the scale by 2 and 3 takes it to (30,
    // -15). Both results depend on the translation having been applied first.
    EXPECT_EQ(m.offsetX, 30);
    EXPECT_EQ(m.offsetY, -15);
}

// Every source field checked below is given a value other than the default, so a field that was
// copied can be told from one that was left alone.
TEST(CompositeMember, AssignCopiesIndexMatrixAndDirectionOnly)
{
    FakeFont font;
    TCompositeMember source;
    source.SetGlyph(&font.Add("a"));
    // Set after SetGlyph and different from the index of the font's only glyph, so the 9 expected
    // in the target has to come from the copied field and not from a lookup.
    source.GlyphIndexOrg = 9;
    source.UseMetrics = source.UseRound = source.OppositeDirection = true;
    source.AreXYValues = false;
    source.SetMatrix(MatrixFromValues(1, 2, 3, 4, 5, 6));
    TCompositeMember target;
    target.Assign(source);
    EXPECT_EQ(target.GlyphIndexOrg, 9);
    EXPECT_TRUE(MatrixEquals(target.Matrix(), source.Matrix()));
    EXPECT_TRUE(target.OppositeDirection);
    // One check for three fields: the two flags stay false, and AreXYValues keeps its default of
    // true although the source has false.
    EXPECT_FALSE(target.UseMetrics || target.UseRound || !target.AreXYValues);
    EXPECT_EQ(target.fGlyph, nullptr);
    // AssignEx also takes over the glyph pointer, which Assign left null. The glyph stays in the
    // font, and both members refer to the same one.
    target.AssignEx(source);
    EXPECT_EQ(target.fGlyph, source.fGlyph);
    EXPECT_TRUE(target.Equals(source));
}

// The expected text is formatted with the system locale, so the test also holds where the decimal
// sign is a comma.
TEST(CompositeMember, InfoNamesRotationSkewAndScaleInTheUsersLocale)
{
    FakeFont font;
    TCompositeMember m;
    m.SetGlyph(&font.Add("acute"));
    TCM t;
    MatrixInitTranslation(t, 100.4, -20.6);
    // Scaling after the translation leaves the translation part alone: the position is reported as
    // 100.4 and -20.6 rounded to (100, -21), not as half or twice those values.
    MatrixScale(t, 0.5, 2);
    m.SetMatrix(t);
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    EXPECT_EQ(m.Info(), QStringLiteral("glyph acute, position: (100, -21) scale: (%1%, %2%)")
                            .arg(locale.toString(50.0, 'f', 4), locale.toString(200.0, 'f', 4)));
    TCM r;
    MatrixRotate(r, M_PI / 2);
    m.SetMatrix(r);
    // Only the rotate part is looked for, with a quarter turn reported as positive 90 degrees.
    // What else Info writes for this matrix is left open, and the whole text is printed on
    // failure.
    EXPECT_TRUE(m.Info().contains(QStringLiteral(" rotate: (%1 degrees)").arg(locale.toString(90.0, 'f', 4))))
        << m.Info().toStdString();
}

// The size is part of the format. Records carry no length that this test could see, so a changed
// size would shift whatever is stored after them.
TEST(CompositeMember, ElementStreamFormHolds77Bytes)
{
    FakeFont font;
    font.Add("a");
    TCompositeMember m;
    m.SetGlyph(&font.Add("b"));
    // The values are exact in binary, so the matrix can be compared after the round trip without
    // loss from a narrower number type.
    m.SetMatrix(MatrixFromValues(-3, 4.5, 0.25, 1, 0, 0.5));
    m.OppositeDirection = true;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    m.SaveToStreamEx(buffer);
    EXPECT_EQ(bytes.size(), 77);
    // One buffer serves for writing and reading, so the position has to go back to the start
    // before loading.
    buffer.seek(0);
    TCompositeMember back;
    back.LoadFromStreamEx(buffer);
    // The index of the second glyph added, counted from 0. Loading restores the number without
    // being given a font.
    EXPECT_EQ(back.GlyphIndexOrg, 1);
    EXPECT_TRUE(MatrixEquals(back.Matrix(), m.Matrix()));
    EXPECT_TRUE(back.OppositeDirection);
}

// The glyph index's word carries the TrueType flags in its high half: a
// record of an older file (high half zero) reads without flags, and a reader
// that takes only the low half still finds the glyph.
TEST(CompositeMember, ElementStreamFormKeepsTheFlagsBesideTheGlyphIndex)
{
    // The words use the TrueType bits: 0x0004 rounds the offset, 0x0200 uses the metrics, 0x0400
    // marks overlap, 0x0800 a scaled and 0x1000 an unscaled offset. So 0x1204 in the high half
    // means round, metrics and unscaled, and 0x0007 below it is the glyph index.
    const struct {
        quint32 word;
        bool round, metrics, overlap, scaled, unscaled;
    } cases[] = {
        {0x00000007, false, false, false, false, false},
        {0x00040007, true, false, false, false, false},
        {0x12040007, true, true, false, false, true},
        {0x0C000007, false, false, true, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word);
        QByteArray bytes(4, '\0');
        qToLittleEndian<quint32>(c.word, bytes.data());
        // Four bytes of word and 73 zero bytes make up one full record of 77, so the load does not
        // run out of data.
        bytes += QByteArray(73, '\0');
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        TCompositeMember member;
        member.LoadFromStreamEx(buffer);
        EXPECT_EQ(member.GlyphIndexOrg, 7);
        EXPECT_EQ(member.UseRound, c.round);
        EXPECT_EQ(member.UseMetrics, c.metrics);
        EXPECT_EQ(member.OverlapCompound, c.overlap);
        EXPECT_EQ(member.ScaledComponentOffset, c.scaled);
        EXPECT_EQ(member.UnscaledComponentOffset, c.unscaled);
        QByteArray again;
        QBuffer out(&again);
        out.open(QIODevice::WriteOnly);
        member.SaveToStreamEx(out);
        // The member has no glyph, so the index written back comes from GlyphIndexOrg. Comparing
        // the whole word also shows that no other flag bit was added.
        EXPECT_EQ(qFromLittleEndian<quint32>(again.constData()), c.word);
    }
}

TEST(OutlineComponents, CompatibilityBetweenMasters)
{
    FakeFont font;
    FakeGlyph &a = font.Add("a");
    FakeGlyph &b = font.Add("b");
    // The lists hold pointers into the vectors. The vectors must therefore outlive them and must
    // not be resized meanwhile, and the lists must not delete their entries.
    auto members = [](std::vector<TCompositeMember> &storage) {
        TOutlineComponents list;
        for (TCompositeMember &m : storage)
            list.append(&m);
        return list;
    };
    std::vector<TCompositeMember> two(2), three(3), other(2), scaled(2);
    for (auto *v : {&two, &three, &other, &scaled})
        for (TCompositeMember &m : *v)
            m.SetGlyph(&a);
    three[2].SetGlyph(&b);
    other[1].SetGlyph(&b);
    scaled[0].xScale = 1.001;
    // Different counts give lciOutlines alone. The differing glyph of the third member adds no
    // glyph mismatch, as it has no partner.
    EXPECT_EQ(members(two).Compatible(members(three)), TInterpolationIssues({lciOutlines}));
    EXPECT_EQ(members(two).Compatible(members(other)),
              TInterpolationIssues({lciOutlines, lciOutlineGlyphMismatch}));
    EXPECT_EQ(members(two).Compatible(members(scaled)), TInterpolationIssues({lciOutlineGlyphMatrix}));
    // A glyph mismatch after a scale mismatch still wins.
    other[0].xScale = 2;
    // The scale differs at member 0 and the glyph only at member 1, so the comparison must not
    // stop at the first difference or keep the matrix issue.
    EXPECT_EQ(members(two).Compatible(members(other)),
              TInterpolationIssues({lciOutlines, lciOutlineGlyphMismatch}));
    EXPECT_TRUE(members(two).Compatible(members(two)).IsEmpty());

    // Two members of the same glyph trade places between masters.
    std::vector<TCompositeMember> left(2), swapped(2);
    for (auto *v : {&left, &swapped})
        for (TCompositeMember &m : *v)
            m.SetGlyph(&a);
    left[1].offsetX = 500;
    swapped[0].offsetX = 505;
    swapped[1].offsetX = 3;
    // By index the offsets are 505 and 497 apart, crosswise only 3 (0 to 3) and 5 (500 to 505).
    // That is what makes it a swap.
    EXPECT_EQ(members(left).CompatibleExtended(members(swapped)),
              TInterpolationIssuesExtended({lciOutlineGlyphSwapped}));
    left[1].SetGlyph(&b);
    // With different glyphs there is nothing to trade. The mismatch itself is what Compatible
    // reports; CompatibleExtended stays empty.
    EXPECT_TRUE(members(left).CompatibleExtended(members(swapped)).IsEmpty());
}
