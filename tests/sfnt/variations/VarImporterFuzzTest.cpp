// Seeded random, truncated and mutated variation tables (from Inter) for
// every reader of the variation importer: each must end normally or with
// FontException or EVARException, never crash, hang or read outside its
// bytes (the sanitizers watch).
#include "sfnt/variations/VarImporter.h"

#include "GlyfCodec.h"

#include "document/FontContainer.h"
#include "support/FuzzMutation.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <random>

using namespace vt;

namespace {

constexpr int kGlyphs = 4;
constexpr int kRounds = 150;

TEST(VarImporterFuzz, ReadersEndNormallyOrInTheirExceptions)
{
    const tool::TRawSfnt inter =
        tool::TRawSfnt::Load(test::systemFont(QStringLiteral("truetype/inter-vf/Inter-roman.var.ttf")));
    // The gvar seed covers the first glyphs only, so that a small font fits it.
    QByteArray gvar = inter.Table("gvar").left(1 << 16);
    gvar[12] = 0;
    gvar[13] = char(kGlyphs);
    using TStep = void (TVarImporter::*)(const QByteArray &);
    const struct {
        const char *tag;
        TStep step;
        QByteArray seed;
    } readers[] = {
        {"fvar", &TVarImporter::LoadFromStreamFvar, inter.Table("fvar")},
        {"avar", &TVarImporter::LoadFromStreamAvar, inter.Has("avar") ? inter.Table("avar") : QByteArray()},
        {"gvar", &TVarImporter::LoadFromStreamGvar, gvar},
        {"STAT", &TVarImporter::LoadFromStreamSTAT, inter.Table("STAT")},
        {"MVAR", &TVarImporter::LoadFromStreamMVAR, inter.Has("MVAR") ? inter.Table("MVAR") : QByteArray()},
        {"HVAR", &TVarImporter::LoadFromStreamHVAR, inter.Has("HVAR") ? inter.Table("HVAR") : QByteArray()},
        {"VVAR", &TVarImporter::LoadFromStreamVVAR, inter.Has("HVAR") ? inter.Table("HVAR") : QByteArray()},
    };
    std::mt19937 rng(20261212);
    for (const auto &reader : readers) {
        for (int round = 0; round < kRounds; ++round) {
            TFontContainer font;
            for (int g = 0; g < kGlyphs; ++g)
                font.AddGlyph(QStringLiteral("g%1").arg(g));
            TVarImporter importer(font);
            const QByteArray data = test::MutateSample(rng, reader.seed);
            try {
                if (reader.step != &TVarImporter::LoadFromStreamFvar)
                    importer.LoadFromStreamFvar(inter.Table("fvar"));
                (importer.*reader.step)(data);
                importer.InstantiateMasters();
            } catch (const FontException &) {
            } catch (const EVARException &) {
            }
        }
    }
}

} // namespace
