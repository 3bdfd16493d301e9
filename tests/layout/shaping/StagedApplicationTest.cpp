// The staged application of a feature set to a segment: the order of the
// stages in the trace for Latin and Arabic, a lookup shared by two features
// running once, the choice of the script, the feature variation at the
// segment's location and the Arabic script mismatch.
#include "layout/shaping/ShapingTestFont.h"

#include "layout/FeatureSetLookup.h"
#include "layout/FeatureVariations.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/shaping/FeatureApplication.h"
#include "model/variations/VariationAxis.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

quint32 Tag(const char *aTag) { return TagSignature(aTag[0], aTag[1], aTag[2], aTag[3]); }

// Counts the glyphs it is asked about and takes none.
class TCountingSub : public TAbstractFeatureSetLookupSub {
public:
    using TAbstractFeatureSetLookupSub::TAbstractFeatureSetLookupSub;
    bool ApplyAt(TLookupApplication &, int, int) override
    {
        ++fCalls;
        return false;
    }
    int fCalls = 0;
};

struct Staged : ::testing::Test, TShapingFeatureSet {
    // A lookup of the kind with a counting subtable, under a new feature of
    // each tag in the script's default language system.
    TCountingSub *AddLookup(int aKind, std::initializer_list<const char *> aFeatures, const char *aScript)
    {
        TAbstractFeatureSetLookup *lookup = set.AddLookup(aKind);
        auto *sub = lookup->SubTables().Add(std::make_unique<TCountingSub>(&set, lookup));
        for (const char *tag : aFeatures) {
            TOpenTypeFeature *feature = set.AddFeature(Tag(tag));
            feature->SetName(QString::fromLatin1(tag));
            feature->Lookups().Add(lookup);
            set.Scripts().ForceByEnum(Tag(aScript))->ForceLanguage(0)->Features().Add(feature);
        }
        return sub;
    }

    std::unique_ptr<TGlyphRun> Shape(const QString &aText, std::initializer_list<const char *> aRequested,
                                     bool aStaged = true)
    {
        auto run = std::make_unique<TGlyphRun>(&font.font);
        run->AddString(aText, nullptr);
        run->Prepare(0);
        TOpenTypeFeatureTagRecList tags;
        for (const char *t : aRequested)
            tags.AddFeature(TOpenTypeFeatureTagRec::FromSignature(Tag(t)));
        for (int s = 0; s < run->Count(); ++s)
            ApplyToRun(set, *(*run)[s], tags, aStaged, 0);
        return run;
    }

    // The feature tags of the trace's feature records, in order.
    static QString TracedFeatures(const TScriptSegment &aSegment)
    {
        static const QRegularExpression tag(QStringLiteral("\\(([^()]{4})\\)$"));
        QStringList tags;
        for (const auto &node : aSegment.DebugData().Actions())
            if (const auto match = tag.match(node->DisplayName()); match.hasMatch())
                tags << match.captured(1).trimmed();
        return tags.join(QLatin1Char(' '));
    }
};

// The lookup list order differs from the stage order on purpose: the stages
// decide, and inside a stage the lookup list does.
TEST_F(Staged, StagesRunInOrderForLatinAndArabic)
{
    for (const char *script : {"latn", "arab"}) {
        AddLookup(1, {"kern"}, script);
        AddLookup(11, {"liga"}, script);
        AddLookup(11, {"ccmp"}, script);
        AddLookup(11, {"isol"}, script);
        AddLookup(11, {"ltra"}, script);
        AddLookup(11, {"rtla"}, script);
        AddLookup(11, {"ltrm"}, script);
        AddLookup(11, {"rvrn"}, script);
        AddLookup(11, {"smcp"}, script);
        AddLookup(11, {"salt"}, script);
    }
    auto latin = Shape(QStringLiteral("a"), {"smcp"});
    EXPECT_EQ(TracedFeatures(*(*latin)[0]), QStringLiteral("rvrn ltrm ltra liga ccmp smcp kern"));
    auto arabic = Shape(QStringLiteral("\u0628"), {"smcp"});
    EXPECT_EQ(TracedFeatures(*(*arabic)[0]), QStringLiteral("rvrn rtla ccmp isol liga smcp kern"));
    // In lookup order only the requested features apply.
    auto ordered = Shape(QStringLiteral("a"), {"smcp", "kern"}, false);
    EXPECT_EQ(TracedFeatures(*(*ordered)[0]), QStringLiteral("smcp kern"));
}

TEST_F(Staged, LookupUnderTwoFeaturesRunsOncePerTable)
{
    for (const char *script : {"latn", "arab"}) {
        TCountingSub *shared = AddLookup(11, {"ccmp", "liga"}, script);
        auto run = Shape(script == QLatin1String("latn") ? QStringLiteral("a") : QStringLiteral("\u0628"), {"liga"});
        EXPECT_EQ(shared->fCalls, 1) << script;
        EXPECT_EQ(TracedFeatures(*(*run)[0]), QStringLiteral("ccmp")) << script;
    }
}

TEST_F(Staged, ScriptWithoutItsOwnLanguageSystemFallsBackToDefault)
{
    font.font.BeginUpdate();
    AddMapped(font.font, QStringLiteral("de-cy"), {0x0434});
    font.font.EndUpdate(false);
    TCountingSub *latin = AddLookup(11, {"liga"}, "latn");
    auto onlyLatin = Shape(QStringLiteral("\u0434"), {});
    ASSERT_EQ((*onlyLatin)[0]->Script(), Tag("cyrl"));
    EXPECT_EQ((*onlyLatin)[0]->DebugData().Script(), nullptr);
    EXPECT_EQ(latin->fCalls, 0);

    TCountingSub *fallback = AddLookup(11, {"liga"}, "DFLT");
    auto run = Shape(QStringLiteral("\u0434"), {});
    ASSERT_NE((*run)[0]->DebugData().Script(), nullptr);
    EXPECT_EQ((*run)[0]->DebugData().Script()->Tag(), Tag("DFLT"));
    EXPECT_EQ(fallback->fCalls, 1);
    EXPECT_EQ(latin->fCalls, 0);
}

TEST_F(Staged, ArabicWithAnotherScriptRecordsTheMismatchAndKeepsItsGlyphs)
{
    TCountingSub *sub = AddLookup(11, {"liga"}, "latn");
    auto run = std::make_unique<TGlyphRun>(&font.font);
    run->AddString(QStringLiteral("\u0628\u0628"), nullptr);
    run->Prepare(0);
    TScriptSegment &segment = *(*run)[0];
    TOpenTypeFeatureScript *latin = set.Scripts().FindByTag(Tag("latn"));
    TOpenTypeFeatureTagRecList tags;
    ApplyToRunSL(set, latin, latin->DefaultLanguage(), true, 0, tags, segment);
    EXPECT_EQ(sub->fCalls, 0);
    EXPECT_EQ(Names(segment), QStringLiteral("beh beh"));
    QStringList texts;
    for (const auto &node : segment.DebugData().Actions())
        texts << node->DisplayName();
    EXPECT_EQ(texts, QStringList{QStringLiteral(
                         "Error: Script mismatch; ensure the OpenType features are within the correct script")});
    // Outside the staged mode the designer's choice applies as it is.
    ApplyToRunSL(set, latin, latin->DefaultLanguage(), false, 0, tags, segment);
    EXPECT_EQ(sub->fCalls, 0); // not requested
}

// At the segment's location (the default here) the first GSUB variation
// that holds swaps a feature's lookups for its substitute's.
TEST_F(Staged, FeatureVariationAtTheLocationSwapsTheLookups)
{
    TCountingSub *plain = AddLookup(11, {"liga"}, "latn");
    TCountingSub *varied = AddLookup(11, {"liga"}, "DFLT"); // only a lookup to substitute
    TOpenTypeFeature *liga = set.Scripts().FindByTag(Tag("latn"))->DefaultLanguage()->Features()[0];
    TOpenTypeFeature *substitute = set.Scripts().FindByTag(Tag("DFLT"))->DefaultLanguage()->Features()[0];
    TVariationAxis axis;
    axis.minValue = 100;
    axis.defaultValue = 400;
    axis.maxValue = 900;
    TOpenTypeFeatureVariation *variation = set.Variations().AddVariation();
    variation->Conditions().AddConditionUser(&axis, 500, 300);
    variation->Substitutions().AddSubstitution(liga, substitute);
    Shape(QStringLiteral("a"), {});
    EXPECT_EQ(plain->fCalls, 0);
    EXPECT_EQ(varied->fCalls, 1);

    variation->Conditions()[0]->SetMinValue(600);
    Shape(QStringLiteral("a"), {});
    EXPECT_EQ(plain->fCalls, 1);
    EXPECT_EQ(varied->fCalls, 1);
}

} // namespace
