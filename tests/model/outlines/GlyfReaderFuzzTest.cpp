// Seeded random, cut and mutated glyf entries through the glyph decoder: each
// must end normally or with FontException, never crash, hang or read outside
// its bytes (the sanitizers watch); what was read must encode again or be
// refused with FontException.
#include "OutlineFakes.h"

#include "model/vocabulary/FontDataTypes.bytes.h"

#include <gtest/gtest.h>

#include <random>

using namespace vt;
using namespace vt::test;

namespace {

QList<QByteArray> Seeds()
{
    FakeFont font;
    FakeGlyph &simple = font.Add("simple");
    AddContour(simple.outline, {{0, 0, true}, {0, 700, false}, {500, 700, true}, {500, -300, true}});
    TContour &run = simple.outline.Elements().AddPath(bcQuadraticTTF)->Contour();
    for (int i = 0; i < 40; ++i)
        run.AddNewPoint(10 * i, (i % 3) * 400, i % 2 == 0);
    simple.outline.InstructionStream() = QByteArray("\xB0\x00\x2C", 3);
    FakeGlyph &composite = font.Add("composite");
    TCompositeMember &a = composite.outline.Elements().AddComponent()->Component();
    a.SetGlyph(&simple);
    a.SetMatrix(MatrixFromValues(300, -20, 0.5, 0.5, 0, 0));
    TCompositeMember &b = composite.outline.Elements().AddComponent()->Component();
    b.SetGlyph(&simple);
    b.SetMatrix(MatrixFromValues(-2000, 5, 1, -1, 0.25, 0.5));
    composite.outline.InstructionStream() = QByteArray("\x01", 1);
    QList<QByteArray> seeds;
    for (FakeGlyph *g : {&simple, &composite}) {
        TByteWriter w;
        g->outline.SaveToStreamTTF(w, true, true);
        seeds.append(w.TakeData());
    }
    return seeds;
}

QByteArray Mutate(std::mt19937 &rng, const QByteArray &seed)
{
    QByteArray data;
    switch (rng() % 4) {
    case 0: // random bytes behind a plausible contour count
        data.resize(2 + rng() % 80);
        for (char &c : data)
            c = char(rng());
        data[0] = char(rng() % 2 ? 0xFF : 0);
        break;
    case 1: // a valid entry cut short
        data = seed.left(rng() % (seed.size() + 1));
        break;
    case 2: // repeat flags and counts sprinkled in
        data = seed;
        for (int i = int(rng() % 6); i >= 0; --i)
            data[rng() % data.size()] = char(rng() % 2 ? 0x3F : 0xFF);
        break;
    default: // a few bytes changed
        data = seed;
        for (int i = int(rng() % 4); i >= 0; --i)
            data[rng() % data.size()] = char(rng());
        break;
    }
    return data;
}

} // namespace

TEST(GlyfReaderFuzz, DecoderEndsInItsWarningsOrFontException)
{
    const QList<QByteArray> seeds = Seeds();
    WarningScope quiet;
    std::mt19937 rng(1501);
    FakeFont font;
    for (int i = 0; i < 3; ++i)
        font.Add(QStringLiteral("g%1").arg(i));
    int refused = 0;
    for (int i = 0; i < 20000; ++i) {
        const QByteArray entry = Mutate(rng, seeds[int(rng() % seeds.size())]);
        // The entry sits inside a table; the next glyph starts at, before or after its end.
        const qint64 start = rng() % 3;
        const QByteArray table = QByteArray(start, '\0') + entry + QByteArray(int(rng() % 8), '\x11');
        const qint64 end = start + entry.size() + qint64(rng() % 5) - 2;
        TByteReader reader(table);
        TOutlineBase &outline = font[int(rng() % 3)].outline;
        try {
            outline.LoadFromGlyfStream(reader, i, start, end);
            outline.InitCompositeConnections();
            TByteWriter w;
            outline.SaveToStreamTTF(w, false, true);
        } catch (const FontException &) {
            ++refused;
        }
        // Any other exception escapes and fails the test.
    }
    EXPECT_GT(refused, 0);
}
