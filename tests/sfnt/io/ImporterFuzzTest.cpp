// Seeded mutations of a small font with characters, names, kerning, colour
// and SVG tables, imported whole: each import ends normally or with the
// program's own exception, never with a crash, a hang or a read outside the
// data (the sanitizers watch).
#include "ImporterTestSupport.h"
#include "support/FuzzMutation.h"

#include "document/FontContainer.h"
#include "framework/Exception.h"
#include "framework/UnitWarningCollector.h"
#include "sfnt/TableCOLR.h"
#include "sfnt/TableCPAL.h"
#include "sfnt/TableKern.h"
#include "sfnt/TableName.h"
#include "sfnt/TableSVG.h"
#include "sfnt/io/OpenTypeImporter.h"

#include <gtest/gtest.h>

#include <random>

namespace vt::test {
namespace {

QList<TRecord> FixtureRecords()
{
    TTinyFont tiny;
    TTableKern kern;
    kern.AddKerningPairNew(1, 2, -40);
    TTableCPAL cpal;
    cpal.NumPaletteEntries = 2;
    cpal.Palettes.push_back({0});
    cpal.Colors = {{0xFF0000FF}, {0xFF00FF00}};
    TTableCOLR colr;
    colr.BaseGlyphs.push_back({1, 0, 2});
    colr.GlyphLayers = {{2, 0}, {2, 1}};
    TTableSVG svg;
    svg.SVGDocuments.push_back({1, 2, "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"glyph1\"/>"});
    TTableName name;
    name.SetNameString(3, 1, "Fuzz", 1, 0x409);
    name.SetNameString(1, 0, "Fuzz", 4, 0);
    tiny.cmap.AddNewPlatform(1, 0)->AddCharacterToGlyphIndexMappings(2, 0x80);
    tiny.cmap.AddNewPlatform(0, 5)->UnicodeVariationSequences().AddSequence('A', 0xFE00, -1);
    tiny.extra << TRecord{"kern", kern.SaveToBytes()} << TRecord{"CPAL", cpal.SaveToBytes()}
               << TRecord{"COLR", colr.SaveToBytes()} << TRecord{"SVG ", svg.SaveToBytes()}
               << TRecord{"name", name.SaveToBytes()};
    return tiny.Records();
}

void ImportOnce(const QByteArray &aBytes)
{
    TFontContainer font;
    TOpenTypeImporter importer(font);
    importer.SetFixGlyphNames(fgnNever);
    try {
        importer.ImportFromBytes(aBytes, 0, TImportContext::Normal);
    } catch (const Exception &) {
        // Refusing damaged data is the expected way out.
    }
}

TEST(ImporterFuzzTest, MutatedFontsNeverCrashTheImporter)
{
    TWarningCollector::SetListener([](const QString &) {});
    const QList<TRecord> records = FixtureRecords();
    const QByteArray whole = BuildSfnt(0x00010000, records);
    ImportOnce(whole);
    std::mt19937 rng(20261212);
    for (int round = 0; round < 200; ++round) {
        if (round % 4 == 0) {
            ImportOnce(MutateSample(rng, whole));
            continue;
        }
        // One table damaged, the directory intact: the table readers and
        // the content steps see the damage.
        QList<TRecord> damaged = records;
        TRecord &victim = damaged[int(rng() % damaged.size())];
        victim.Data = MutateSample(rng, victim.Data);
        ImportOnce(BuildSfnt(0x00010000, damaged));
    }
    TWarningCollector::SetListener({});
}

} // namespace
} // namespace vt::test
