// What shaping costs: the steps per character stay flat as a text grows, so
// does the shaping tool's time, a font whose lookups feed each other ends
// quickly with the time-out's message, and the segment's gap buffer keeps
// its glyphs in order.
#include "ShapingTestFont.h"

#include "RawSfnt.h"
#include "ShapingFont.h"

#include "layout/shaping/GapList.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <random>
#include <vector>

using namespace vt;
using namespace vt::test;

namespace {

const char *const kCostLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char *const kCostArabicFont = "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf";
// Ligatures and kerning in Latin; joining forms, marks and contextual
// alternates in Arabic.
const char *const kCostLatinText = "The official staff filed five affidavits, waffled in the office and finally flew "
                                   "to Avignon; \"To Wyoming,\" they wrote, \"AV, Ty, LT, Yo and We kern.\"";
const char *const kCostArabicText = "يُولَدُ جَمِيعُ النَّاسِ أَحْرَارًا مُتَسَاوِينَ فِي الكَرَامَةِ وَالحُقُوقِ. وَقَدْ "
                                    "وُهِبُوا عَقْلًا وَضَمِيرًا وَعَلَيْهِمْ أَنْ يُعَامِلَ بَعْضُهُمْ بَعْضًا.";

void LoadFont(const QString &aPath, TFontContainer &aFont)
{
    tool::LoadShapingFont(tool::TRawSfnt::Load(aPath), aFont);
}

// Shapes the text with the script's own features and gives the steps the
// segments took.
quint64 ShapingSteps(TFontContainer &aFont, const QString &aText)
{
    TGlyphRun run(&aFont, false);
    run.AddString(aText, nullptr);
    run.Prepare(0);
    TOpenTypeFeatureTagRecList tags;
    quint64 steps = 0;
    for (int s = 0; s < run.Count(); ++s) {
        ApplyToRun(aFont.GetFeatureSet(), *run[s], tags, true, 0);
        steps += run[s]->Steps();
    }
    return steps;
}

QString Repeated(const char *aText, int aTimes)
{
    QStringList parts;
    for (int i = 0; i < aTimes; ++i)
        parts << QString::fromUtf8(aText);
    return parts.join(QLatin1Char(' '));
}

TEST(ShapingCost, StepsPerCharacterStayFlatAsTheTextGrows)
{
    const struct {
        const char *Font;
        const char *Text;
    } cases[] = {{kCostLatinFont, kCostLatinText}, {kCostArabicFont, kCostArabicText}};
    for (const auto &c : cases) {
        TFontContainer font;
        LoadFont(QString::fromLatin1(c.Font), font);
        double shortest = 0;
        for (int times : {1, 10, 100}) {
            const QString text = Repeated(c.Text, times);
            const double perChar = double(ShapingSteps(font, text)) / double(text.size());
            if (times == 1)
                shortest = perChar;
            EXPECT_LE(perChar, 2 * shortest) << c.Font << " x" << times;
        }
    }
}

// One run of "vtfont shape" over the text in aInput: the milliseconds it
// reports from the font loaded to the output written, -1 when it fails.
double ShapeToolMs(const QString &aInput)
{
    const ProgramRun shaped =
        runProgram(vtfontPath(), {QStringLiteral("shape"), QString::fromLatin1(kCostLatinFont), u'@' + aInput,
                                  QStringLiteral("--json"), QStringLiteral("--timing")});
    const QJsonObject timing = QJsonDocument::fromJson(shaped.standardError.trimmed().split('\n').last()).object();
    if (shaped.exitCode != 0 || !timing.contains(QStringLiteral("ms")))
        return -1;
    return timing.value(QStringLiteral("ms")).toDouble();
}

bool WriteText(const QString &aPath, const QString &aText)
{
    QFile file(aPath);
    return file.open(QIODevice::WriteOnly) && file.write(aText.toUtf8()) >= 0;
}

// The tool's own work grows with the text as the shaping does: ten times
// the text is ten times the time where quadratic work would be a hundred;
// the limit lies at their geometric mean. The two sizes run in turns, the
// fastest of three each, so that a busy moment slows both rather than one.
TEST(ShapingCost, ShapeToolTimeGrowsLinearlyWithTheText)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const int paragraph = int(QString::fromUtf8(kCostLatinText).size());
    const QString inputs[] = {folder.filePath(QStringLiteral("small.txt")), folder.filePath(QStringLiteral("large.txt"))};
    ASSERT_TRUE(WriteText(inputs[0], Repeated(kCostLatinText, 5000 / paragraph)));
    ASSERT_TRUE(WriteText(inputs[1], Repeated(kCostLatinText, 50000 / paragraph)));
    double fastest[2] = {-1, -1};
    for (int round = 0; round < 3; ++round)
        for (int which : {0, 1}) {
            const double ms = ShapeToolMs(inputs[which]);
            ASSERT_GT(ms, 0) << inputs[which].toStdString();
            fastest[which] = fastest[which] < 0 ? ms : std::min(fastest[which], ms);
        }
    EXPECT_LE(fastest[1], 31 * fastest[0]) << fastest[0] << " / " << fastest[1] << " ms";
}

class THostileFont : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fFolder.isValid());
        ASSERT_EQ(runOracle(QStringLiteral("shaping_fixtures.py"), {fFolder.path()}), QByteArray());
        LoadFont(fFolder.filePath(QStringLiteral("hostile-multiple.ttf")), fFont);
    }
    // Shapes with the previews' time-out; the elapsed milliseconds.
    qint64 Shape(const QString &aText)
    {
        TGlyphRun run(&fFont, false);
        run.AddString(aText, nullptr);
        run.Prepare(5000);
        TOpenTypeFeatureTagRecList tags;
        QElapsedTimer clock;
        clock.start();
        for (int s = 0; s < run.Count(); ++s)
            ApplyToRun(fFont.GetFeatureSet(), *run[s], tags, true, 0);
        fGlyphs = run.Count() > 0 ? run[0]->Count() : 0;
        return clock.elapsed();
    }
    QTemporaryDir fFolder;
    TFontContainer fFont;
    int fGlyphs = 0;
};

// The multiple substitution at the bottom of 24 nested chain contexts would
// double each "a" 2^24 times.
TEST_F(THostileFont, EndsWithinASecondOutOfTime)
{
    QElapsedTimer clock;
    clock.start();
    try {
        Shape(QStringLiteral("aaa"));
        ADD_FAILURE() << "shaped " << fGlyphs << " glyphs";
    } catch (const EShapingOutOfTime &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Shaping engine out of time"));
    }
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST_F(THostileFont, TextTheLookupsLeaveAloneShapes)
{
    EXPECT_NO_THROW(Shape(QStringLiteral("bbb")));
    EXPECT_EQ(fGlyphs, 3);
}

// Random inserts and removals, alike in the gap buffer and a vector; the
// moves stay within a few per change when the changes walk along.
TEST(GapList, KeepsOrderThroughInsertsAndRemovals)
{
    std::mt19937 random(7);
    TGapList<int> list;
    std::vector<int> expected;
    for (int step = 0; step < 2000; ++step) {
        const std::size_t at = expected.empty() ? 0 : random() % (expected.size() + 1);
        switch (random() % 4) {
        case 0:
        case 1:
            list.insert(at, step);
            expected.insert(expected.begin() + std::ptrdiff_t(at), step);
            break;
        case 2: {
            const std::vector<int> items{step, -step};
            list.insert(at, items.begin(), items.end());
            expected.insert(expected.begin() + std::ptrdiff_t(at), items.begin(), items.end());
            break;
        }
        default:
            if (at < expected.size()) {
                const std::size_t count = std::min<std::size_t>(2, expected.size() - at);
                list.erase(at, count);
                expected.erase(expected.begin() + std::ptrdiff_t(at), expected.begin() + std::ptrdiff_t(at + count));
            }
        }
        ASSERT_EQ(list.size(), expected.size()) << step;
    }
    std::vector<int> items(list.begin(), list.end());
    EXPECT_EQ(items, expected);

    TGapList<int> walked;
    for (int i = 0; i < 1000; ++i)
        walked.push_back(i);
    const unsigned long long before = walked.Moves();
    for (std::size_t i = 0; i < 1000; i += 2) {
        walked.insert(i + 1, -1);
        walked.erase(i + 1);
    }
    // One move of the rest to the first change, then a couple per change.
    EXPECT_LE(walked.Moves() - before, 3000u);
}

} // namespace
