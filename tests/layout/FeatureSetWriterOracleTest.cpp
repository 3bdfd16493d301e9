// The writers against fontTools and OTS: one feature set split into its
// GSUB and GPOS parts, both written with GDEF as the exporter does, then put
// into a font by tools/oracle/otl_writer_oracle.py, which sanitizes it and
// reads the tables back.
#include "WriterFixtures.h"

#include "layout/GPOSSingle.h"
#include "layout/OpenTypeFeatureSplitter.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// One file per table, named by its tag, such as GSUB.bin. The QFile closes and flushes when it
// goes out of scope, so the bytes are on disk before the oracle starts. A failed open ends only
// this helper; the test goes on.
void Save(const QTemporaryDir &aFolder, const char *aTag, const QByteArray &aBytes)
{
    QFile file(aFolder.filePath(QStringLiteral("%1.bin").arg(QLatin1String(aTag))));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aBytes);
}

} // namespace

TEST(FeatureSetWriterOracle, SplitPartsAndGDEFPassSanitizerAndDecodeInFontTools)
{
    TWriterFont font;
    TOpenTypeFeatureSet set(&font);
    // Substitutions past 64 KB, so the largest become Extension lookups.
    QList<TAbstractFeatureSetLookup *> substitutions;
    QList<int> pairCounts;
    for (int k = 0; k < 8; ++k) {
        QList<QPair<int, int>> pairs;
        // Multiplying by 3 modulo 8 visits each size once in mixed order: 1500, 2400, 3300, 1800,
        // 2700, 3600, 2100, 3000. That makes 20400 pairs, about 80 KB at 4 bytes each.
        pairCounts << 1500 + 300 * ((k * 3) % 8);
        for (int i = 0; i < pairCounts.last(); ++i)
            pairs << qMakePair(100 + 2 * i, 101 + 2 * i + (i % 2));
        substitutions << AddSingleSubst(set, pairs);
    }
    substitutions << AddSingleSubst(set, {{1, 2}}) << AddSingleSubst(set, {{1, 2}}); // equal: one table
    TOpenTypeFeature *salt = AddFeature(set, "salt", substitutions, {"DFLT", "latn"});
    // TRK holds salt alone, as latn's default does within GSUB, though kern and size join that
    // default below. Only after the split is the language a mere repeat, hence the 0 expected
    // beside latn.
    set.Scripts().FindByTag(Tag("latn"))->AddLanguage(Tag("TRK "))->Features().Add(salt);

    auto *kern = static_cast<TGPOSSingleLookup *>(set.AddLookup(1));
    auto *sub = static_cast<TGPOSSingleLookupSub *>(kern->AddSubTable());
    for (int g : {5, 6, 7})
        sub->Items()
            .Add(std::make_unique<TGPOSSingle>(&set, set.GlyphClasses().ForceByGlyphId(g)))
            ->Layers()
            .ForceMaster(font.fRegular, false)
            ->Value()
            .SetXAdvance(qint16(10 * g));
    // The ids are given out of order; the mark set must come back sorted as 30, 31.
    kern->SetFilterClass(set.GlyphClasses().ForceByGlyphIds({31, 30}));
    AddFeature(set, "kern", {kern}, {"latn"});
    // A feature without lookups: it must still reach the GPOS part, with an empty lookup list.
    AddFeature(set, "size", {}, {"latn"})->FeatureParams() = QByteArray::fromHex("000a0000000000000000");

    // Unassigned glyphs must stay out of the class definition, so exactly the four set below are
    // expected back.
    for (int g = 0; g < font.GlyphCount(); ++g)
        font.fTypes[g] = gotUnassigned;
    font.fTypes[5] = gotBase;
    font.fTypes[9] = gotLigature;
    font.fTypes[30] = gotMark;
    font.fTypes[31] = gotMark;
    TAnchorClass *caret = set.AnchorClasses().CreateClass("caret");
    set.Anchors().ForceAnchor(9, caret, false, 0, nullptr)->SetXCoord(250);

    QTemporaryDir folder;
    {
        TOpenTypeFeatureSplitter splitter(&set);
        splitter.Split();
        Save(folder, "GSUB", WriteTable(splitter.GSUBSet()));
        Save(folder, "GPOS", WriteTable(splitter.GPOSSet()));
    }
    TByteWriter gdef;
    // GDEF is written from the whole set, not from a part: the filter index 0 in GPOS has to point
    // into the mark sets written here.
    set.SaveToFontGDEFStream(gdef);
    Save(folder, "GDEF", gdef.Data());

    const QByteArray output = runOracle("otl_writer_oracle.py", {"check", "20000", folder.path()});
    const QJsonObject result = QJsonDocument::fromJson(output).object();
    // Output that is not a JSON object parses to an empty one, so the raw text is shown instead of
    // a row of mismatches.
    ASSERT_FALSE(result.isEmpty()) << output.constData();
    EXPECT_EQ(result["ots"].toString(), QString());

    const QJsonObject gsub = result["GSUB"].toObject();
    EXPECT_EQ(gsub["scripts"].toArray(), QJsonDocument::fromJson("[[\"DFLT\",0],[\"latn\",0]]").array());
    const QJsonArray lookups = gsub["lookups"].toArray();
    ASSERT_EQ(lookups.size(), 10);
    int extensions = 0;
    for (int k = 0; k < 8; ++k) {
        const QJsonObject lookup = lookups[k].toObject();
        // Type 7 is GSUB's Extension; the type behind it stays 1 either way.
        extensions += lookup["type"].toInt() == 7;
        EXPECT_EQ(lookup["subtypes"].toArray(), QJsonArray({1}));
        EXPECT_EQ(lookup["items"].toInt(), pairCounts[k]);
    }
    EXPECT_GT(extensions, 0);
    EXPECT_LT(extensions, 8);

    const QJsonObject gpos = result["GPOS"].toObject();
    EXPECT_EQ(gpos["features"].toArray(), QJsonDocument::fromJson("[[\"kern\",[0]],[\"size\",[]]]").array());
    const QJsonObject positioning = gpos["lookups"].toArray()[0].toObject();
    EXPECT_EQ(positioning["flag"].toInt(), 0x10);
    EXPECT_EQ(positioning["filter"].toInt(), 0);
    EXPECT_EQ(positioning["items"].toInt(), 3);

    const QJsonObject def = result["GDEF"].toObject();
    // GDEF 1.2 is the first version with mark glyph sets, which the filter needs.
    EXPECT_EQ(def["version"].toInt(), 0x00010002);
    EXPECT_EQ(def["markSets"].toArray(), QJsonDocument::fromJson("[[30,31]]").array());
    EXPECT_EQ(def["carets"].toObject(), QJsonDocument::fromJson("{\"9\":[250]}").object());
    EXPECT_EQ(def["classes"].toObject(), QJsonDocument::fromJson("{\"5\":1,\"9\":2,\"30\":3,\"31\":3}").object());
}
