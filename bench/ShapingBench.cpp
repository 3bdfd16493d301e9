// Text to glyph run to Prepare to features to the run layout, the trace
// off, beside HarfBuzz's hb_shape on the same font and text in the same run:
// its fallback shaper (no features, the peer the goal was set against) and
// its OpenType shaper (the script's own features, the like-for-like work).
// Our features come from the font's layout model, read from its GDEF, GSUB
// and GPOS. The ratios of the times are the figures to watch.
#include "ShapingFont.h"

#include "layout/OpenTypeFeatureSet.h"
#include "layout/shaping/FeatureApplication.h"
#include "layout/shaping/GlyphRun.h"

#include "model/vocabulary/FontDataTypes.bytes.h"

#include <benchmark/benchmark.h>
#include <hb.h>

using namespace vt;
using namespace vt::tool;

namespace {

const char *const kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char *const kArabicFont = "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf";
const char *const kLatinText = "The quick brown fox jumps over the lazy dog. Pack my box with five dozen liquor "
                               "jugs! How vexingly quick daft zebras jump; sphinx of black quartz, judge my vow.";
const char *const kArabicText = "نص حكيم له سر قاطع وذو شأن عظيم مكتوب على ثوب أخضر ومغلف بجلد أزرق";
// Paragraphs: long texts, where the work per glyph counts rather than the
// work per run. The Arabic one carries vowel marks for the mark features.
const char *const kLatinParagraph =
    "All human beings are born free and equal in dignity and rights. They are endowed with reason and conscience "
    "and should act towards one another in a spirit of brotherhood. Everyone is entitled to all the rights and "
    "freedoms set forth in this Declaration, without distinction of any kind, such as race, colour, sex, language, "
    "religion, political or other opinion, national or social origin, property, birth or other status. The "
    "official staff filed five affidavits, waffled in the office and finally flew to Avignon; \"To Wyoming,\" "
    "they wrote, \"AV, Ty, LT, Yo and We kern.\" Pack my box with five dozen liquor jugs!";
const char *const kArabicParagraph =
    "يُولَدُ جَمِيعُ النَّاسِ أَحْرَارًا مُتَسَاوِينَ فِي الكَرَامَةِ وَالحُقُوقِ. وَقَدْ وُهِبُوا عَقْلًا وَضَمِيرًا وَعَلَيْهِمْ "
    "أَنْ يُعَامِلَ بَعْضُهُمْ بَعْضًا بِرُوحِ الإِخَاءِ. لكل إنسان حق التمتع بكافة الحقوق والحريات الواردة في هذا "
    "الإعلان، دون أي تمييز، كالتمييز بسبب العنصر أو اللون أو الجنس أو اللغة أو الدين أو الرأي السياسي أو أي رأي "
    "آخر، أو الأصل الوطني أو الاجتماعي أو الثروة أو الميلاد أو أي وضع آخر، دون أية تفرقة بين الرجال والنساء. لكل "
    "فرد الحق في الحياة والحرية وسلامة شخصه.";

const TDoubleRect kUnbounded{0, 0, 1e9, 1e9};

// The font's own vertical metrics from hhea: ascender, descender and the
// line height they make with the line gap.
TRunLayoutMetrics FontMetrics(const TRawSfnt &aSfnt)
{
    TByteReader hhea(aSfnt.Table("hhea"));
    hhea.Seek(4);
    const double ascender = hhea.ReadInt16();
    const double descender = hhea.ReadInt16();
    const double lineGap = hhea.ReadInt16();
    return {ascender, descender, ascender - descender + lineGap};
}

TOpenTypeFeatureTagRecList DefaultTags()
{
    TOpenTypeFeatureTagRecList tags;
    for (const char *tag : {"ccmp", "liga", "kern", "mark", "mkmk"})
        tags.AddFeature(TOpenTypeFeatureTagRec::FromSignature(TagSignature(tag[0], tag[1], tag[2], tag[3])));
    return tags;
}

void ShapeOurs(benchmark::State &aState, const char *aFontPath, const char *aText)
{
    static TShapingReferenceData data(QStringLiteral(VT_SOURCE_DIR "/data/Unicode"));
    TFontContainer font;
    const TRawSfnt sfnt = TRawSfnt::Load(QString::fromLatin1(aFontPath));
    LoadShapingFont(sfnt, font);
    const TRunLayoutMetrics metrics = FontMetrics(sfnt);
    const QString text = QString::fromUtf8(aText);
    qint64 width = 0;
    for (auto _ : aState) {
        TGlyphRun run(&font, false);
        run.AddString(text, nullptr);
        run.Prepare(0);
        TOpenTypeFeatureTagRecList tags = DefaultTags();
        width = 0;
        for (int s = 0; s < run.Count(); ++s)
            ApplyToRun(font.GetFeatureSet(), *run[s], tags, false, 0);
        // HarfBuzz hands back positions, so ours include the layout: one
        // unwrapped line at one pixel per unit.
        run.CalcPositions(kUnbounded, {0, 0}, gdmMonochrome, true, false, metrics, wmHorizontalTB, false, false, 1);
        for (int s = 0; s < run.Count(); ++s) {
            const TScriptSegment &segment = *run[s];
            for (int i = 0; i < segment.Count(); ++i)
                width += segment[i]->TotalBaseWidth();
        }
        benchmark::DoNotOptimize(width);
    }
    aState.counters["width"] = double(width);
}

// aShapers: none for HarfBuzz's own choice (its OpenType shaper, which
// applies the script's default features), else a list ending in nullptr.
void ShapeHarfBuzz(benchmark::State &aState, const char *aFontPath, const char *aText, const char *const *aShapers)
{
    hb_blob_t *blob = hb_blob_create_from_file(aFontPath);
    hb_face_t *face = hb_face_create(blob, 0);
    hb_font_t *font = hb_font_create(face);
    qint64 width = 0;
    for (auto _ : aState) {
        hb_buffer_t *buffer = hb_buffer_create();
        hb_buffer_add_utf8(buffer, aText, -1, 0, -1);
        hb_buffer_guess_segment_properties(buffer);
        hb_shape_full(font, buffer, nullptr, 0, aShapers);
        unsigned count = 0;
        const hb_glyph_position_t *positions = hb_buffer_get_glyph_positions(buffer, &count);
        width = 0;
        for (unsigned i = 0; i < count; ++i)
            width += positions[i].x_advance;
        benchmark::DoNotOptimize(width);
        hb_buffer_destroy(buffer);
    }
    aState.counters["width"] = double(width);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
}

const char *const kFallback[] = {"fallback", nullptr};

void BM_ShapeLatin(benchmark::State &state) { ShapeOurs(state, kLatinFont, kLatinText); }
void BM_ShapeLatinHarfBuzz(benchmark::State &state) { ShapeHarfBuzz(state, kLatinFont, kLatinText, kFallback); }
void BM_ShapeLatinHarfBuzzOT(benchmark::State &state) { ShapeHarfBuzz(state, kLatinFont, kLatinText, nullptr); }
void BM_ShapeArabic(benchmark::State &state) { ShapeOurs(state, kArabicFont, kArabicText); }
void BM_ShapeArabicHarfBuzz(benchmark::State &state) { ShapeHarfBuzz(state, kArabicFont, kArabicText, kFallback); }
void BM_ShapeArabicHarfBuzzOT(benchmark::State &state) { ShapeHarfBuzz(state, kArabicFont, kArabicText, nullptr); }

void BM_ShapeLatinParagraph(benchmark::State &state) { ShapeOurs(state, kLatinFont, kLatinParagraph); }
void BM_ShapeLatinParagraphHarfBuzz(benchmark::State &state)
{
    ShapeHarfBuzz(state, kLatinFont, kLatinParagraph, kFallback);
}
void BM_ShapeLatinParagraphHarfBuzzOT(benchmark::State &state)
{
    ShapeHarfBuzz(state, kLatinFont, kLatinParagraph, nullptr);
}
void BM_ShapeArabicParagraph(benchmark::State &state) { ShapeOurs(state, kArabicFont, kArabicParagraph); }
void BM_ShapeArabicParagraphHarfBuzz(benchmark::State &state)
{
    ShapeHarfBuzz(state, kArabicFont, kArabicParagraph, kFallback);
}
void BM_ShapeArabicParagraphHarfBuzzOT(benchmark::State &state)
{
    ShapeHarfBuzz(state, kArabicFont, kArabicParagraph, nullptr);
}

BENCHMARK(BM_ShapeLatin);
BENCHMARK(BM_ShapeLatinHarfBuzz);
BENCHMARK(BM_ShapeLatinHarfBuzzOT);
BENCHMARK(BM_ShapeArabic);
BENCHMARK(BM_ShapeArabicHarfBuzz);
BENCHMARK(BM_ShapeArabicHarfBuzzOT);
BENCHMARK(BM_ShapeLatinParagraph);
BENCHMARK(BM_ShapeLatinParagraphHarfBuzz);
BENCHMARK(BM_ShapeLatinParagraphHarfBuzzOT);
BENCHMARK(BM_ShapeArabicParagraph);
BENCHMARK(BM_ShapeArabicParagraphHarfBuzz);
BENCHMARK(BM_ShapeArabicParagraphHarfBuzzOT);

} // namespace
