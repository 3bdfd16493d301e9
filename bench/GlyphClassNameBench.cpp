// Naming the glyph classes a large GSUB creates: each new class asks the class
// list for a free name, once for a class named after its single glyph and once
// per number tried for a numbered one.
#include "layout/GlyphClass.h"
#include "layout/LayoutFont.h"
#include "layout/OpenTypeFeatureSet.h"

#include <benchmark/benchmark.h>

using namespace vt;

namespace {

class TBenchFont : public TLayoutFont {
public:
    int GlyphCount() const override { return 65535; }
    QString GlyphName(int aGlyph) const override { return QStringLiteral("g%1").arg(aGlyph); }
};

// aGlyphsPerClass 1: every class is named after its glyph ("SubstClass_g7");
// 2: glyphs without a letter, so the classes are numbered ("SubstClass7").
void AddNamedClasses(benchmark::State &aState, int aGlyphsPerClass)
{
    const int count = int(aState.range(0));
    TBenchFont font;
    for (auto _ : aState) {
        TOpenTypeFeatureSet set(&font);
        TGlyphClassList &classes = set.GlyphClasses();
        for (int i = 0; i < count; ++i) {
            auto c = std::make_unique<TGlyphClass>(&set, gcsFont);
            for (int k = 0; k < aGlyphsPerClass; ++k)
                c->AddGlyphByID((i + k) % font.GlyphCount());
            classes.CreateUniquePrefixedName(*classes.Add(std::move(c)), QStringLiteral("SubstClass"));
        }
        benchmark::DoNotOptimize(classes.GetClassByName(QStringLiteral("SubstClass1")));
    }
    aState.SetItemsProcessed(aState.iterations() * count);
}

void BM_SingleGlyphClassNames(benchmark::State &aState) { AddNamedClasses(aState, 1); }
void BM_NumberedClassNames(benchmark::State &aState) { AddNamedClasses(aState, 2); }

} // namespace

BENCHMARK(BM_SingleGlyphClassNames)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumberedClassNames)->Arg(200)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
