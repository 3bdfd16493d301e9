// Seeded random, cut and mutated inputs for the glyph's record readers: the
// glyph record in each version, the glyph data record, and the colour and SVG
// records on their own, and the older generations' property and outline
// records. Each must end normally or with an error of the
// program's own family, never crash, hang or allocate what the data cannot
// hold (the sanitizers watch).
#include "DocumentTestData.h"

#include "framework/Exception.h"
#include "model/variations/VariationTestHelpers.h"

#include "support/FuzzMutation.h"

#include <random>

using namespace vt;
using namespace vt::test;

namespace {

int Fuzz(std::uint32_t aSeed, const QByteArray &aSample, const std::function<void(QIODevice &)> &aRead)
{
    std::mt19937 rng(aSeed);
    int errors = 0;
    for (int i = 0; i < 1000; ++i) {
        try {
            ReadFrom(test::MutateSample(rng, aSample), aRead);
        } catch (const Exception &) {
            ++errors;
        }
    }
    return errors;
}

} // namespace

TEST(GlyphRecordsFuzz, EveryReaderEndsOrRaises)
{
    TFontContainer font;
    font.Init(false, 0);
    font.Palettes() = {TFontPalette{QList<TAlphaColor>(2, 0xFF000000u)}};
    font.BeginUpdate();
    TGlyphContainer *a = AddMapped(font, QStringLiteral("A"), {0x41});
    TGlyphContainer *g = AddMapped(font, QStringLiteral("B"), {0x42});
    g->Layers().AddMaster(font.FontMasters().DefaultMaster());
    g->MainOutline()->AddGlyphMember(a);
    g->fGlyphNote = QStringLiteral("note");
    g->SetGlyphExpression(edRSB, QStringLiteral("rsb(A)"));
    g->EditColorGlyphs().Add(a, 1);
    g->SetColorSVGDocument(QByteArrayLiteral("<svg/>"));
    TGlyphContainer *target = font.AddGlyph(QStringLiteral("target"));

    const QByteArray record = Written([&](QIODevice &s) { g->SaveGlyphToStreamVX14(s); });
    const QByteArray data = Written([&](QIODevice &s) { g->SaveGlyphDataToStream(s); });
    const QByteArray colour = Written([&](QIODevice &s) { g->SaveColorDataToStream(s); });
    const QByteArray named = Written([&](QIODevice &s) { g->SaveColorDataToStreamCB(s); });
    const QByteArray svg = Written([&](QIODevice &s) { g->ColorSVGDocumentToStreamEx(s); });
    const QByteArray legacy = QByteArray::fromHex("000400410042000000030000000500000002");

    int seed = 1;
    for (int version : {5, 7, 10})
        EXPECT_GT(Fuzz(seed++, record, [&](QIODevice &s) { target->LoadGlyphFromStreamVX14(s, version); }), 0);
    EXPECT_GT(Fuzz(seed++, data, [&](QIODevice &s) {
                  target->LoadGlyphDataFromStream(s, TGlyphPropertyFlags::FromBits(0x0FFF), cpfOverrule);
              }),
              0);
    Fuzz(seed++, colour, [&](QIODevice &s) { target->LoadColorDataFromStream(s); });
    Fuzz(seed++, named, [&](QIODevice &s) { target->LoadColorDataFromStreamCB(s); });
    Fuzz(seed++, svg, [&](QIODevice &s) { target->ColorSVGDocumentFromStreamEx(s); });
    Fuzz(seed++, legacy, [&](QIODevice &s) { target->LoadPropertiesFromStreamVX13(s, 7); });
    for (int version : {1, 4}) {
        const QByteArray outline = LegacyOutlineRecord(version);
        Fuzz(seed++, outline, [&](QIODevice &s) { target->LoadGlyphOutlineFromProjectStreamVX13(s, version); });
    }
    font.EndUpdate(false);
}
