// Script preprocessing: mirroring, the Thai and Lao AM, dotted circles before
// marks that cannot combine, and canonical composition.
#include "layout/shaping/ShapingTestFont.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// Prepare has to come before the loop, since it leaves the run split into the segments counted
// there. Each segment is then shaped in place, and the names are read from the whole run while it
// still exists.
QString Shaped(TShapingFont &aFont, const QString &aText)
{
    TGlyphRun run(&aFont.font);
    run.AddString(aText, nullptr);
    run.Prepare(0);
    for (int s = 0; s < run.Count(); ++s)
        run[s]->ScriptShapeOpenType();
    return Names(run);
}

TEST(ScriptPreprocessing, Cases)
{
    const struct {
        const char *name;
        QString text;
        // The glyph names expected after shaping, in run order and parted by spaces. For Lao, 0E81
        // 0EC8 0EB3 becomes "ko niggahita maiek aalao": the AM splits in two, and its first part
        // goes in front of the tone mark.
        const char *names;
        // Code points the case's font is built without, to reach the fallbacks: leaving out 25CC
        // puts .notdef where the dotted circle would stand.
        QList<qint32> without;
    } cases[] = {
        {"fatha and kasra on one letter", QStringLiteral("\u0628\u064E\u0650"), "beh fatha dottedcircle kasra", {}},
        {"two shaddas", QStringLiteral("\u0628\u0651\u0651"), "beh shadda dottedcircle shadda", {}},
        {"shadda and fatha combine", QStringLiteral("\u0628\u0651\u064E"), "beh shadda fatha", {}},
        {"Hebrew starting with a mark", QStringLiteral("\u05B7\u05D0"), "dottedcircle patah alef", {}},
        {"Hebrew starting with two marks", QStringLiteral("\u05B7\u05B8\u05D0"),
         "dottedcircle patah dottedcircle qamats alef", {}},
        {"two patahs on one letter", QStringLiteral("\u05D0\u05B7\u05B7"), "alef patah dottedcircle patah", {}},
        {"no dotted circle glyph: the first glyph", QStringLiteral("\u05B7\u05D0"), ".notdef patah alef", {0x25CC}},
        {"Thai AM splits in place", QStringLiteral("\u0E01\u0E33"), "kokai nikhahit saraaa", {}},
        {"Thai AM without the parts stays", QStringLiteral("\u0E01\u0E33"), "kokai saraam", {0x0E32}},
        {"Lao AM after a tone mark", QStringLiteral("\u0E81\u0EC8\u0EB3"), "ko niggahita maiek aalao", {}},
        {"Lao AM without a mark stays", QStringLiteral("\u0E81\u0EB3"), "ko amlao", {}},
        {"brackets mirror in Arabic", QStringLiteral("\u0628(\u0628)"), "beh parenright beh parenleft", {}},
        {"missing mirror: the first glyph", QStringLiteral("\u0628(\u0628"), "beh .notdef beh", {0x29}},
        {"brackets stay in Latin", QStringLiteral("a(b)"), "a parenleft b parenright", {}},
        {"e and acute compose", QStringLiteral("e\u0301x"), "eacute x", {}},
        {"no composed glyph: unchanged", QStringLiteral("e\u0301"), "e acutecomb", {0xE9}},
        {"precomposed stays", QStringLiteral("\u00E9x"), "eacute x", {}},
    };
    for (const auto &c : cases) {
        // A fresh font for each case, because the left-out code points differ.
        TShapingFont font(c.without);
        EXPECT_EQ(Shaped(font, c.text), QString::fromLatin1(c.names)) << c.name;
    }
}

TEST(ScriptPreprocessing, HebrewIsNeverNormalizedAndTheTraceSaysWhatChanged)
{
    TShapingFont font;
    TGlyphRun run(&font.font);
    run.AddString(QStringLiteral("\u05D0\u05B8\u05B7 e\u0301"), nullptr);
    run.Prepare(0);
    // Both segments are indexed below, so a different split must end the test here.
    ASSERT_EQ(run.Count(), 2);
    run[0]->Normalize();
    // Canonical order would put patah (class 17) before qamats (class 18), so the typed order
    // surviving shows that nothing was reordered.
    EXPECT_EQ(Names(*run[0]), QStringLiteral("alef qamats patah"));
    run[1]->Normalize();
    // The space between the scripts belongs to the second segment, which makes it glyph 0 there.
    EXPECT_EQ(Names(*run[1]), QStringLiteral("space eacute"));
    const auto &groups = run[1]->DebugData().Actions();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->DisplayName(), QStringLiteral("Normalization"));
    const auto &lines = static_cast<const TOTLFDebugActions &>(*groups[0]).Actions();
    // The index counts within the segment: the space is 0, so the replaced pair starts at 1.
    EXPECT_EQ(lines[0]->DisplayName(), QStringLiteral("Index 1 :  e acutecomb ->  eacute"));
}

TEST(ScriptPreprocessing, AllInstancesModeSkipsTheMarkSteps)
{
    TShapingFont font;
    TGlyphRun run(&font.font);
    // Set before the text is added and prepared, so that the mode holds for every later step.
    run.fAllInstances = true;
    run.AddString(QStringLiteral("\u05B7\u05D0\u0E01"), nullptr);
    run.Prepare(0);
    run[0]->CheckCombiningMarks();
    // The same opening patah gets a dotted circle in the cases above; here none is inserted. The
    // Thai letter is not in this segment.
    EXPECT_EQ(Names(*run[0]), QStringLiteral("patah alef"));
}

} // namespace
