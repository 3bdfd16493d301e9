// Seeded random, cut and mutated inputs for the FONT block reader and the
// feature set's project and undo readers. Each must end normally or with an
// error of the program's own family, never crash, hang or allocate what the
// data cannot hold (the sanitizers watch).
#include "DocumentTestData.h"

#include "framework/Exception.h"
#include "layout/GSUBSingle.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/VariationTestHelpers.h"
#include "model/vocabulary/OpenTypeTags.h"

#include "support/FuzzMutation.h"

#include <random>

using namespace vt;
using namespace vt::test;

namespace {

// Counts how many damaged copies of a sample make a reader raise the program's Exception; any
// other exception type escapes the loop and fails the test. The samples come from one small font
// that is built in memory and saved through its own writers, so the damage starts from streams
// with real content. Every round reads into a fresh target, and the feature set targets share that
// font as their owner, so it has to outlive them.
int Fuzz(std::uint32_t aSeed, int aRounds, const QByteArray &aSample, const std::function<void(QIODevice &)> &aRead)
{
    // One generator runs through all rounds, so a given round depends on the seed and on every
    // round before it.
    std::mt19937 rng(aSeed);
    int errors = 0;
    for (int i = 0; i < aRounds; ++i) {
        try {
            ReadFrom(test::MutateSample(rng, aSample), aRead);
        } catch (const Exception &) {
            ++errors;
        }
    }
    return errors;
}

// Puts at least one entry in many of the optional parts, so that damaged bytes can land in their
// readers and not only in empty lists.
void MakeFuzzedFont(TFontContainer &aFont)
{
    aFont.Init(false, 0);
    aFont.BeginUpdate();
    TGlyphContainer *a = AddMapped(aFont, QStringLiteral("A"), {0x41});
    TGlyphContainer *b = AddMapped(aFont, QStringLiteral("B"), {0x42});
    b->Layers().AddMaster(aFont.FontMasters().DefaultMaster());
    // B takes A as a member, which gives the block a reference from one glyph to another.
    b->MainOutline()->AddGlyphMember(a);
    aFont.UniVarSequences().AddSequence(0x41, 0xFE00, b);
    aFont.GaspRanges().Generate(400);
    aFont.UnknownTables() = {TKeptTable{TTag("ABCD"), QByteArray("\1\2\3", 3)}};
    aFont.Palettes() = {TFontPalette{QList<TAlphaColor>(2, 0xFF000000u)}};
    TOpenTypeFeatureSet &set = aFont.GetFeatureSet();
    auto letters = set.GlyphClasses().AddGlyphClass(gcsUser, QStringLiteral("letters"));
    letters->AddGlyphByIDs({2, 3});
    // The class is handed over here, so its glyphs have to be added before this line.
    set.GlyphClasses().Add(std::move(letters));
    auto *single = set.AddLookup(11);
    // The cast is unchecked: the kind passed to AddLookup must be one whose subtables are
    // TGSUBSingleLookupSub.
    static_cast<TGSUBSingleLookupSub *>(single->AddSubTable())->AddPair(2, 3);
    TOpenTypeFeature *feature = set.AddFeature(TagSignature('s', 'm', 'c', 'p'));
    feature->Lookups().Add(single);
    set.AddLanguage(set.AddScript(TagSignature('l', 'a', 't', 'n')), 0)->Features().Add(feature);
    set.AnchorClasses().CreateClass(QStringLiteral("top"));
    aFont.EndUpdate(false);
}

TEST(ProjectStreamsFuzz, FontBlockAndFeatureSetReadersEndOrRaise)
{
    TFontContainer font;
    MakeFuzzedFont(font);
    const QByteArray block = Written([&](QIODevice &s) { font.SaveToProjectStreamEx(s); });
    TOpenTypeFeatureSet &set = font.GetFeatureSet();
    const QByteArray features = Written([&](QIODevice &s) { set.SaveToProjectStreamEx(s); });

    // At least one refusal is required, since a run without errors would mean the damage never
    // reached a check.
    EXPECT_GT(Fuzz(1, 300, block,
                   [](QIODevice &s) {
                       TFontContainer target;
                       target.BeginUpdate();
                       try {
                           target.LoadFromProjectStreamEx(s);
                       } catch (...) {
                           // BeginUpdate has to be paired on the failing path too, before target
                           // is destroyed.
                           target.EndUpdate(false);
                           // A bare throw keeps the exception's type, which Fuzz needs to count
                           // it.
                           throw;
                       }
                       target.EndUpdate(false);
                   }),
              0);
    EXPECT_GT(Fuzz(2, 1000, features,
                   [&](QIODevice &s) {
                       TOpenTypeFeatureSet target(&font);
                       target.LoadFromProjectStreamEx(s);
                   }),
              0);
    // The older layouts: version 11 without offsets, version 8 without the
    // anchors and variations.
    for (qint32 version : {11, 8}) {
        QByteArray older = features;
        // Only the first four bytes change, so 11 becomes 0B 00 00 00 while the body keeps the
        // current layout. The error count is therefore not checked.
        qToLittleEndian<qint32>(version, older.data());
        Fuzz(quint32(version), 500, older, [&](QIODevice &s) {
            TOpenTypeFeatureSet target(&font);
            target.LoadFromProjectStreamEx(s);
        });
    }
    const QByteArray undo = QByteArray::fromHex("010000000200000000010000000100000002000000") +
                            QByteArray(8, '\0');
    Fuzz(13, 500, undo, [&](QIODevice &s) {
        TOpenTypeFeatureSet target(&font);
        // The undo stream is read into a set that already has content, so target is filled first.
        target.AssignVX14(set);
        target.LoadFromUndoStream(s);
    });
}

} // namespace
