// Staged shaping (the script's own features, as every preview shapes) of a
// Latin, an Arabic and a Hebrew paragraph, repeated 1, 10 and 100 times,
// beside HarfBuzz's hb_shape on the same font and text. Each case first
// checks that both give the same glyphs and advances, then times both in
// the same process: ns_per_char is ours, hb_ns_per_char HarfBuzz's, and
// times_hb their ratio (the goal: 1.5 or less at every length). Ours
// includes the run's layout, as HarfBuzz hands back positions.
#include "ShapingFont.h"

#include "layout/OpenTypeFeatureSet.h"
#include "layout/shaping/FeatureApplication.h"
#include "layout/shaping/GlyphRun.h"

#include "model/vocabulary/FontDataTypes.bytes.h"

#include <benchmark/benchmark.h>
#include <hb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

using namespace vt;
using namespace vt::tool;

namespace {

const char *const kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char *const kArabicFont = "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf";
const char *const kHebrewFont = "/usr/share/fonts/truetype/ezra/SILEOT.ttf";
// The Arabic paragraph carries vowel marks for the mark features; the
// Hebrew one has none, as pointed Hebrew is left unnormalized here, unlike
// HarfBuzz.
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

const char *const kHebrewParagraph =
    "כל בני אדם נולדו בני חורין ושווים בערכם ובזכויותיהם. כולם חוננו בתבונה ובמצפון, לפיכך חובה עליהם לנהוג איש "
    "ברעהו ברוח של אחוה. לכל אדם הזכות לחיים, לחירות ולבטחון אישי. לא יהיה אדם עבד או משועבד; העבדות וסחר "
    "עבדים יאסרו לכל צורותיהם.";

const TDoubleRect kUnbounded{0, 0, 1e9, 1e9};

// A glyph and its advance, left to right.
struct TShapedGlyph {
    int Glyph;
    int Advance;
    bool operator==(const TShapedGlyph &) const = default;
};

QString Repeated(const char *aText, int aTimes)
{
    QStringList parts;
    for (int i = 0; i < aTimes; ++i)
        parts << QString::fromUtf8(aText);
    return parts.join(QLatin1Char(' '));
}

class TOurShaper {
public:
    explicit TOurShaper(const char *aFontPath)
    {
        static TShapingReferenceData data(QStringLiteral(VT_SOURCE_DIR "/data/Unicode"));
        LoadShapingFont(TRawSfnt::Load(QString::fromLatin1(aFontPath)), fFont);
    }

    // One unwrapped line at one pixel per unit, right-to-left segments
    // turned round.
    std::vector<TShapedGlyph> Shape(const QString &aText)
    {
        TGlyphRun run(&fFont, false);
        run.AddString(aText, nullptr);
        run.Prepare(0);
        TOpenTypeFeatureTagRecList tags;
        for (int s = 0; s < run.Count(); ++s)
            ApplyToRun(fFont.GetFeatureSet(), *run[s], tags, true, 0);
        run.CalcPositions(kUnbounded, {0, 0}, gdmMonochrome, true, false, TRunLayoutMetrics{}, wmHorizontalTB, false,
                          false, 1);
        std::vector<TShapedGlyph> glyphs;
        for (int s = 0; s < run.Count(); ++s) {
            const TScriptSegment &segment = *run[s];
            const std::size_t first = glyphs.size();
            for (int i = 0; i < segment.Count(); ++i)
                glyphs.push_back({segment[i]->Glyph()->GetGlyphIndex(),
                                  int(std::lround(segment[i]->fRight - segment[i]->fLeft))});
            if (!segment.LTR())
                std::reverse(glyphs.begin() + std::ptrdiff_t(first), glyphs.end());
        }
        return glyphs;
    }

private:
    TFontContainer fFont;
};

class THarfBuzzShaper {
public:
    explicit THarfBuzzShaper(const char *aFontPath)
        : fBlob(hb_blob_create_from_file(aFontPath)), fFace(hb_face_create(fBlob, 0)), fFont(hb_font_create(fFace))
    {
    }
    ~THarfBuzzShaper()
    {
        hb_font_destroy(fFont);
        hb_face_destroy(fFace);
        hb_blob_destroy(fBlob);
    }
    THarfBuzzShaper(const THarfBuzzShaper &) = delete;
    THarfBuzzShaper &operator=(const THarfBuzzShaper &) = delete;

    std::vector<TShapedGlyph> Shape(const QByteArray &aText)
    {
        hb_buffer_t *buffer = hb_buffer_create();
        hb_buffer_add_utf8(buffer, aText.constData(), int(aText.size()), 0, -1);
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(fFont, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t *infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t *positions = hb_buffer_get_glyph_positions(buffer, &count);
        std::vector<TShapedGlyph> glyphs;
        glyphs.reserve(count);
        for (unsigned i = 0; i < count; ++i)
            glyphs.push_back({int(infos[i].codepoint), int(positions[i].x_advance)});
        hb_buffer_destroy(buffer);
        return glyphs;
    }

private:
    hb_blob_t *fBlob;
    hb_face_t *fFace;
    hb_font_t *fFont;
};

// The first glyph where the two differ, -1 when they agree.
int FirstDifference(const std::vector<TShapedGlyph> &aOurs, const std::vector<TShapedGlyph> &aPeer)
{
    const std::size_t count = std::min(aOurs.size(), aPeer.size());
    for (std::size_t i = 0; i < count; ++i)
        if (!(aOurs[i] == aPeer[i]))
            return int(i);
    return aOurs.size() == aPeer.size() ? -1 : int(count);
}

// state.range(0): how many times the paragraph is repeated.
void ShapeStaged(benchmark::State &aState, const char *aFontPath, const char *aParagraph)
{
    const QString text = Repeated(aParagraph, int(aState.range(0)));
    const QByteArray utf8 = text.toUtf8();
    TOurShaper ours(aFontPath);
    THarfBuzzShaper peer(aFontPath);
    const int difference = FirstDifference(ours.Shape(text), peer.Shape(utf8));
    if (difference >= 0) {
        aState.SkipWithError(("differs from hb_shape at glyph " + std::to_string(difference)).c_str());
        return;
    }
    using TClock = std::chrono::steady_clock;
    const TClock::time_point start = TClock::now();
    for (auto _ : aState)
        benchmark::DoNotOptimize(ours.Shape(text));
    const double iterations = double(std::max<benchmark::IterationCount>(aState.iterations(), 1));
    const double ownNs = double(std::chrono::nanoseconds(TClock::now() - start).count()) / iterations;
    // HarfBuzz as many times, at least for a tenth of a second.
    const TClock::time_point peerStart = TClock::now();
    double peerRuns = 0;
    while (peerRuns < iterations || TClock::now() - peerStart < std::chrono::milliseconds(100)) {
        benchmark::DoNotOptimize(peer.Shape(utf8));
        ++peerRuns;
    }
    const double peerNs = double(std::chrono::nanoseconds(TClock::now() - peerStart).count()) / peerRuns;
    const double chars = double(text.size());
    aState.counters["chars"] = chars;
    aState.counters["ns_per_char"] = ownNs / chars;
    aState.counters["hb_ns_per_char"] = peerNs / chars;
    aState.counters["times_hb"] = ownNs / peerNs;
}

void BM_ShapeLatin(benchmark::State &state) { ShapeStaged(state, kLatinFont, kLatinParagraph); }
void BM_ShapeArabic(benchmark::State &state) { ShapeStaged(state, kArabicFont, kArabicParagraph); }
void BM_ShapeHebrew(benchmark::State &state) { ShapeStaged(state, kHebrewFont, kHebrewParagraph); }

BENCHMARK(BM_ShapeLatin)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShapeArabic)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShapeHebrew)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

// Measured (Release, 8 shared cores under a load of about 15, medians of
// five; times_hb = our time per character over HarfBuzz's, same font, text
// and glyphs):
//
//   paragraph   x1    x10   x100   our ns per character (x1 / x10 / x100)
//   Latin       2.4   2.3   4.5    242 / 152 / 309
//   Arabic      3.3   3.1   4.2    3233 / 1887 / 2326
//   Hebrew      2.6   2.5   2.7    1427 / 1203 / 1314
//
// The steps per character are flat from one paragraph to a hundred
// (ShapingCostTest); what is left at x100 is memory: a run of 60 000
// positionings outgrows the caches and takes fresh pages from the system on
// every shaping. The goal of 1.5 is not reached: the rest of the time is
// spread over the lookups' matching (context rule candidates, class look-ups,
// the walk's start test) and the glyph run's own set-up and layout.
