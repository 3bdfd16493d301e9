// The glyph run as a container: segmentation by script, direction and line
// breaks, Prepare's defaults, the positional-form filter, the walk of a
// lookup and the lookup-order application of a feature set.
#include "layout/shaping/ShapingTestFont.h"

#include "layout/FeatureSetLookup.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/shaping/FeatureApplication.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// Text is followed through a glyph run: split into segments and code points, prepared, filtered by
// positional form, and walked by lookups. Most tests build a small font, add text to a run on it,
// call Prepare and inspect the resulting segments; those that need just the glyph records skip
// Prepare. Lookup tests plug a recording subtable into the font's feature set, so the walk can be
// read back as a list of visited indices. The font is declared before the run, which holds a
// pointer to it.
TEST(GlyphRunSegments, SplitByScriptAndDirection)
{
    const struct {
        const char *name;
        QString text;
        QString names;
        QString scripts;
    } cases[] = {
        {"space before Hebrew stays Latin", QStringLiteral("ab \u05D0\u05D1"), "a b space | alef bet", "latn hebr"},
        {"space before Latin moves to it", QStringLiteral("\u05D0\u05D1 ab"), "alef bet | space a b", "hebr latn"},
        {"digits in Arabic get their own segment", QStringLiteral("\u0628 12 \u0628"),
         "beh | space one two space | beh", "arab latn arab"},
        {"punctuation stays in Arabic", QStringLiteral("\u0628(\u0628)"), "beh parenleft beh parenright", "arab"},
        {"a line break ends a segment", QStringLiteral("a\nb"), "a newline | b", "latn latn"},
        {"neutral text takes the default", QStringLiteral("12"), "one two", "latn"},
    };
    for (const auto &c : cases) {
        TShapingFont font;
        TGlyphRun run(&font.font);
        run.AddString(c.text, nullptr);
        run.Prepare(0);
        EXPECT_EQ(Names(run), c.names) << c.name;
        EXPECT_EQ(Scripts(run), c.scripts) << c.name;
    }
}

// The code points a string becomes: line ends, tabs and surrogates, paired
// or not (an unpaired one reads as U+FFFD).
TEST(GlyphRunText, StringCodePoints)
{
    const struct {
        const char *name;
        QString text;
        QList<int> codepoints;
    } cases[] = {
        {"CR LF is one line break", QStringLiteral("a\r\nb"), {'a', 10, 'b'}},
        {"a lone CR stays", QStringLiteral("a\rb"), {'a', 13, 'b'}},
        {"a tab is a space", QStringLiteral("a\tb"), {'a', 32, 'b'}},
        {"a surrogate pair is one character", QString::fromUcs4(U"a\U0001F600b"), {'a', 0x1F600, 'b'}},
        {"a lone high surrogate", QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b"), {'a', 0xFFFD, 'b'}},
        {"a lone low surrogate", QStringLiteral("a") + QChar(0xDE00) + QStringLiteral("b"), {'a', 0xFFFD, 'b'}},
        {"a high surrogate at the end", QStringLiteral("a") + QChar(0xD83D), {'a', 0xFFFD}},
    };
    for (const auto &c : cases) {
        TShapingFont font;
        TGlyphRun run(&font.font);
        run.AddString(c.text, nullptr);
        // Gathered across segments, since a line break starts a new one. Prepare is not needed:
        // AddString already sets the code points.
        QList<int> codepoints;
        for (int s = 0; s < run.Count(); ++s)
            for (int i = 0; i < run[s]->Count(); ++i)
                codepoints << (*run[s])[i]->OriginalCodepoint();
        EXPECT_EQ(codepoints, c.codepoints) << c.name;
    }
}

// A run takes a character's Unicode entry from where it stands in the
// names, found without a search when the table lists every code point up to
// it; gaps and repeated code points must not change which entry that is.
TEST(GlyphRunText, UnicodeEntryIsTheOneTheSearchFinds)
{
    // Builds a table in the layout of UnicodeData.txt, covering 0 to 0x7A, with chosen code points
    // left out or written twice. For 0x61 the line starts with "0061;CHAR;Ll".
    const auto table = [](QList<qint32> aSkipped, QList<qint32> aTwice) {
        QByteArray data;
        for (qint32 c = 0; c <= 0x7A; ++c) {
            if (aSkipped.contains(c))
                continue;
            const QByteArray line = QByteArray::number(c, 16).rightJustified(4, '0').toUpper() + ";CHAR;Ll;0;L;;;;;N;;;;;\n";
            data += line;
            if (aTwice.contains(c))
                data += line;
        }
        return data;
    };
    // With no gaps, code point c stands at position c. Leaving out 0x62 moves e from position 0x65
    // to 0x64, and doubling 0x61 moves b from 0x62 to 0x63. In the last case the two changes
    // cancel out: position 0x61 holds b, yet from 0x62 on every position matches again.
    const struct {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"every code point once", table({}, {})},
        {"a gap before b", table({0x62}, {})},
        {"a listed twice", table({}, {0x61})},
        {"no a, b listed twice", table({0x61}, {0x62})},
    };
    // Remembers the global table on construction and puts it back on destruction, so other tests
    // get it back even if this one is left early. It has to be created before the global is first
    // replaced.
    struct TKeptNames {
        TUnicodeNames *const Names = GlobalUnicodeNames;
        ~TKeptNames() { GlobalUnicodeNames = Names; }
    } kept;
    for (const auto &c : cases) {
        // Declared before the font and run, so it is destroyed after them and the entries they
        // refer to stay valid.
        TUnicodeNames names;
        names.LoadFromBytes(c.data);
        GlobalUnicodeNames = &names;
        TShapingFont font;
        TGlyphRun run(&font.font, false);
        run.AddString(QStringLiteral("abex"), nullptr);
        for (int s = 0; s < run.Count(); ++s) {
            for (int i = 0; i < run[s]->Count(); ++i) {
                const TGlyphPositioning &glyph = *(*run[s])[i];
                EXPECT_EQ(glyph.UnicodeMapping(), names.GetUnicodeCodePointInfo(glyph.OriginalCodepoint()))
                    << c.name << " U+" << QString::number(glyph.OriginalCodepoint(), 16).toStdString();
            }
        }
        // The names object dies at the end of this pass, so the global must not go on pointing at
        // it.
        GlobalUnicodeNames = kept.Names;
    }
}

TEST(GlyphRunSegments, DirectionsAndDefaultScript)
{
    TShapingFont font;
    TGlyphRun empty(&font.font);
    empty.Prepare(0);
    EXPECT_EQ(empty.Count(), 0);

    TGlyphRun run(&font.font);
    // Digits have no script of their own, so the first segment takes this tag; the Arabic letters
    // keep theirs.
    run.fDefaultScript = TagSignature('c', 'y', 'r', 'l');
    run.AddString(QStringLiteral("12"), nullptr);
    run.AddString(QStringLiteral("\u0628\u0627"), nullptr);
    run.Prepare(0);
    ASSERT_EQ(run.Count(), 2);
    EXPECT_EQ(Scripts(run), QStringLiteral("cyrl arab"));
    EXPECT_TRUE(run[0]->LTR());
    EXPECT_EQ(run[1]->BidiClass(), bcArabicLetter);
    EXPECT_FALSE(run[1]->LTR());
}

TEST(GlyphRunSegments, TimeOutOfZeroNeverRunsOut)
{
    TShapingFont font;
    TGlyphRun run(&font.font);
    // Zero or a negative number of milliseconds means no limit; a positive one, as in the time-out
    // test further down, sets a deadline.
    run.Prepare(0);
    EXPECT_FALSE(run.OutOfTime());
    run.Prepare(-5);
    EXPECT_FALSE(run.OutOfTime());
}

TEST(GlyphRunRandom, EachRunOwnsItsSeededGenerator)
{
    TShapingFont font;
    TGlyphRun first(&font.font);
    TGlyphRun second(&font.font);
    const auto a = first.Random()();
    second.Random()();
    second.Random()();
    // Created after the second run has drawn twice, yet it gives the first run's first number: the
    // generators share no state. ClearAndInit goes back to the same seed.
    TGlyphRun third(&font.font);
    EXPECT_EQ(third.Random()(), a);
    first.ClearAndInit(false);
    EXPECT_EQ(first.Random()(), a);
}

// Tags: init, medi, fina, isol for each glyph of a one-segment run.
QString Forms(TGlyphRun &aRun)
{
    static const char *const kTags[] = {"init", "medi", "fina", "isol"};
    QStringList forms;
    // Reads the first segment alone, so callers check that there is exactly one.
    const TScriptSegment &segment = *aRun[0];
    for (int i = 0; i < segment.Count(); ++i) {
        // A dash stands for a glyph that none of the four forms applies to, such as a space, a
        // digit or a mark. If several applied, the last in kTags would win.
        QString form = QStringLiteral("-");
        for (const char *tag : kTags)
            if (segment.DoProcess(TagSignature(tag[0], tag[1], tag[2], tag[3]), i))
                form = QString::fromLatin1(tag);
        forms << form;
    }
    return forms.join(QLatin1Char(' '));
}

TEST(PositionalForms, LatinWordsAndArabicJoining)
{
    // In Latin text a word's first letter is init, its last fina, those between medi, and a
    // one-letter word isol. The vowel sign U+064E takes no form itself but does not break the
    // joining of the letters around it.
    const struct {
        QString text;
        const char *forms;
    } cases[] = {
        {QStringLiteral("a ab abe 1"), "isol - init fina - init medi fina - -"},
        {QStringLiteral("\u0628\u0628\u0628"), "init medi fina"},
        // alef joins only to the right: the beh after it starts again
        {QStringLiteral("\u0628\u0627\u0628"), "init fina isol"},
        {QStringLiteral("\u0628\u064E\u0628"), "init - fina"},
    };
    for (const auto &c : cases) {
        TShapingFont font;
        TGlyphRun run(&font.font);
        run.AddString(c.text, nullptr);
        run.Prepare(0);
        ASSERT_EQ(run.Count(), 1);
        EXPECT_EQ(Forms(run), QString::fromLatin1(c.forms)) << c.text.toStdString();
        // Features other than the positional ones are not held back by a glyph's form.
        EXPECT_TRUE(run[0]->DoProcess(TagSignature('l', 'i', 'g', 'a'), 0));
    }
}

// A subtable that records where it was asked and takes every glyph it sees
// named "a", moving the run index past the next glyph.
class TRecordingSub : public TAbstractFeatureSetLookupSub {
public:
    using TAbstractFeatureSetLookupSub::TAbstractFeatureSetLookupSub;
    bool ApplyAt(TLookupApplication &aTarget, int aIndex, int aAlternateIndex) override
    {
        auto &aSegment = static_cast<TScriptSegment &>(aTarget);
        // Recorded before any refusal, so the list shows each index the walk visited, not just the
        // glyphs taken.
        fCalls << aIndex;
        fAlternates << aAlternateIndex;
        if (aSegment.AtBreakPoint() || aSegment[aIndex]->GlyphName() != QLatin1String("a"))
            return false;
        // The index given is the last one used up: after a match at 1 this passes 2, and the walk
        // goes on at 3.
        aSegment.AdvanceRunIndex(aIndex + 1);
        return true;
    }
    QList<int> fCalls;
    QList<int> fAlternates;
};

// Fixture with an empty feature set to which each test adds recording lookups. The set belongs to
// the font, so the font has to be declared first.
struct LookupOrder : ::testing::Test {
    TShapingFont font;
    TOpenTypeFeatureSet &set = font.font.GetFeatureSet();

    // Links lookup, feature, script and language together, since a lookup is reached through the
    // script of the segment and the requested tag. The lookup owns the recorder; the returned
    // pointer is for reading its lists and is valid as long as the font's feature set.
    TRecordingSub *AddLookup(int aKind, const char *aFeature, const char *aScript = "latn")
    {
        TAbstractFeatureSetLookup *lookup = set.AddLookup(aKind);
        auto *sub = lookup->SubTables().Add(std::make_unique<TRecordingSub>(&set, lookup));
        TOpenTypeFeature *feature = set.AddFeature(TagSignature(aFeature[0], aFeature[1], aFeature[2], aFeature[3]));
        feature->Lookups().Add(lookup);
        TOpenTypeFeatureScript *script =
            set.Scripts().ForceByEnum(TagSignature(aScript[0], aScript[1], aScript[2], aScript[3]));
        script->ForceLanguage(0)->Features().Add(feature);
        return sub;
    }

    static TOpenTypeFeatureTagRecList Tags(std::initializer_list<const char *> aTags)
    {
        TOpenTypeFeatureTagRecList tags;
        for (const char *t : aTags)
            tags.AddFeature(TOpenTypeFeatureTagRec::FromSignature(TagSignature(t[0], t[1], t[2], t[3])));
        return tags;
    }
};

TEST_F(LookupOrder, AppliesRequestedLookupsGsubFirstAndWalksTheSegment)
{
    TRecordingSub *gpos = AddLookup(1, "kern");
    TRecordingSub *gsub = AddLookup(11, "liga");
    TRecordingSub *unrequested = AddLookup(11, "smcp");
    TGlyphRun run(&font.font);
    run.AddString(QStringLiteral("xaxx"), nullptr);
    run.Prepare(0);
    // The smcp lookup is registered but not asked for, so its recorder must stay empty.
    TOpenTypeFeatureTagRecList tags = Tags({"liga", "kern"});
    ApplyToRun(set, *run[0], tags, false, 3);
    // "a" at 1 is taken and moves the walk past index 2.
    EXPECT_EQ(gsub->fCalls, (QList<int>{0, 1, 3}));
    EXPECT_EQ(gpos->fCalls, (QList<int>{0, 1, 3}));
    EXPECT_TRUE(unrequested->fCalls.isEmpty());
    // The alternate index given to ApplyToRun arrives unchanged at the subtable.
    EXPECT_EQ(gsub->fAlternates.first(), 3);
}

TEST_F(LookupOrder, ScriptFallsBackToDefaultAndSettingsHoldForLaterSegments)
{
    // Registered under DFLT alone, so the Latin text can reach it just by falling back.
    TRecordingSub *sub = AddLookup(11, "liga", "DFLT");
    TGlyphRun run(&font.font);
    run.AddText(QStringLiteral("/otsettings=liga ax"), nullptr, nullptr);
    run.Prepare(0);
    ASSERT_EQ(run.Count(), 2);
    // Starts empty and is shared by both segments: liga comes from the setting in the text, and
    // what the first segment adds must still hold for the second.
    TOpenTypeFeatureTagRecList tags;
    for (int s = 0; s < run.Count(); ++s)
        ApplyToRun(set, *run[s], tags, false, 0);
    // The a at 0 is taken and the walk moves past the x, so there is one call in all, and none
    // from the other segment.
    EXPECT_EQ(sub->fCalls, (QList<int>{0}));
}

TEST_F(LookupOrder, RandomFeatureAsksForRandomAlternates)
{
    TRecordingSub *sub = AddLookup(13, "rand");
    TGlyphRun run(&font.font, false);
    run.AddString(QStringLiteral("x"), nullptr);
    run.Prepare(0);
    TOpenTypeFeatureTagRecList tags = Tags({"rand"});
    ApplyToRun(set, *run[0], tags, false, 2);
    // The rand feature replaces the caller's index 2 by -1, the request for a random alternate.
    EXPECT_EQ(sub->fAlternates, (QList<int>{-1}));
}

TEST_F(LookupOrder, BreakPointStopsEveryApplyAndTimeOutRaises)
{
    TRecordingSub *sub = AddLookup(11, "liga");
    TGlyphRun run(&font.font);
    run.ClearAndInit(true);
    run.AddString(QStringLiteral("aaa"), nullptr);
    run.Prepare(0);
    // At the break point the recorder refuses every glyph. Without it the a at 0 would be taken
    // and index 1 skipped, giving calls at 0 and 2.
    run.SetBreakPoint(1);
    TOpenTypeFeatureTagRecList tags = Tags({"liga"});
    ApplyToRun(set, *run[0], tags, false, 0);
    // Nothing is taken: the walk visits every glyph.
    EXPECT_EQ(sub->fCalls, (QList<int>{0, 1, 2}));

    TAbstractFeatureSetLookup *lookup = set.Lookups().Items(0);
    TGlyphRun slow(&font.font);
    slow.AddString(QStringLiteral("a"), nullptr);
    // Allows one millisecond; the loop below burns five, so the limit has passed by the time the
    // lookup is applied.
    slow.Prepare(1);
    // QElapsedTimer::start returns nothing, so the lambda is what lets the timer be const.
    const QElapsedTimer started = [] { QElapsedTimer t; t.start(); return t; }();
    while (started.elapsed() < 5) {
    }
    EXPECT_THROW(ApplyLookupToRunFull(*lookup, *slow[0], 0), EShapingOutOfTime);
}

TEST(GlyphPositioningList, MergeTogglesMembership)
{
    TShapingFont font;
    TGlyphRun run(&font.font);
    run.AddString(QStringLiteral("abe"), nullptr);
    TScriptSegment &segment = *run[0];
    TGlyphPositioningList selection;
    selection << segment[0] << segment[1];
    TGlyphPositioningList other;
    other << segment[1] << segment[2];
    // Glyph 1 is in both lists and drops out, glyph 2 is new and is added, and glyph 0 is left as
    // it was.
    selection.Merge(other);
    EXPECT_EQ(selection, (TGlyphPositioningList() << segment[0] << segment[2]));
}

TEST(RunIndex, BackwardMovesAreRefusedWithAWarning)
{
    TShapingFont font;
    TGlyphRun run(&font.font);
    run.AddString(QStringLiteral("abab"), nullptr);
    TScriptSegment &segment = *run[0];
    segment.ResetRunIndex();
    segment.AdvanceRunIndex(2);
    // The index stays at 2, and the refusal is logged as the latest debug action rather than
    // raised as an error.
    segment.AdvanceRunIndex(1);
    EXPECT_EQ(segment.RunIndex(), 2);
    ASSERT_FALSE(segment.DebugData().Actions().empty());
    EXPECT_EQ(segment.DebugData().Actions().back()->DisplayName(), QStringLiteral("Warning: Illegal run index update!"));
    // In this mode the walk starts from the end, so a reset goes to 3, the last of the four
    // glyphs.
    segment.SetRunMode(true);
    segment.ResetRunIndex();
    EXPECT_EQ(segment.RunIndex(), 3);
}

} // namespace
