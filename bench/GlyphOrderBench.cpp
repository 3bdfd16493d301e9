// A full font of 65 535 glyphs: named after their code points, mapped, and
// sorted in the recommended order (sort keys built from the Unicode data).
#include "document/FontContainer.h"
#include "model/vocabulary/AdobeGlyphListUnit.h"
#include "model/vocabulary/UnicodeBlocks.h"
#include "model/vocabulary/UnicodeNames.h"

#include <benchmark/benchmark.h>

using namespace vt;

namespace {

constexpr int kGlyphs = 65535;

struct TReferenceData {
    TReferenceData()
    {
        names.LoadFromFile(QStringLiteral(VT_SOURCE_DIR "/data/Unicode/UnicodeData.txt"));
        scripts.LoadFromFile(QStringLiteral(VT_SOURCE_DIR "/data/Unicode/Scripts.txt"));
        glyphList.LoadFromFile(QStringLiteral(VT_SOURCE_DIR "/data/glyphlist.dat"));
        GlobalUnicodeNames = &names;
        GlobalUnicodeScripts = &scripts;
        GlobalGlyphList = &glyphList;
    }
    TUnicodeNames names;
    TUnicodeScripts scripts;
    TGlyphNames glyphList;
};

void BM_NameMapSort65535(benchmark::State &state)
{
    static TReferenceData data;
    for (auto _ : state) {
        TFontContainer font;
        font.BeginUpdate();
        // Code points from U+0020 up, skipping the surrogates, in reverse so
        // the sort has real work to do.
        qint32 cp = 0x20 + kGlyphs + 0x800;
        for (int i = 0; i < kGlyphs; ++i) {
            if (--cp == 0xDFFF)
                cp = 0xD7FF;
            TGlyphContainer *glyph = font.AddGlyph();
            font.AddCharacter(cp, i);
            glyph->SetName(ReleaseNameOfCodePoint(cp));
        }
        font.EndUpdate(false);
        font.SortGlyphs(gsbRecommended);
        benchmark::DoNotOptimize(font[0]);
    }
    state.counters["glyphs"] = kGlyphs;
}

} // namespace

BENCHMARK(BM_NameMapSort65535)->Unit(benchmark::kMillisecond)->Iterations(1);
