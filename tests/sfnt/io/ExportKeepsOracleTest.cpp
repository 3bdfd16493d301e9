// A font opened and exported again as the program does, with the export
// settings opening seeds: what the export does not recalculate comes out as
// the font had it (glyph names, character mapping, the style bits, name
// records and, when legacy data is written, the Macintosh records), checked by
// fontTools; every export passes ots-sanitize.
#include "ExportedFiles.h"

#include "document/FontContainer.h"
#include "framework/inifiles.h"
#include "sfnt/CFFDataTypes.h"
#include "sfnt/io/ExportOptions.h"
#include "sfnt/io/FontExportSettings.h"
#include "sfnt/io/OpenTypeExporter.h"
#include "sfnt/io/OpenTypeImporter.h"
#include "support/ReferenceData.h"
#include "support/TestPaths.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt::test {
namespace {

class TLegacyIncluded : public TFontExportSettings {
public:
    bool FontExportExcludeLegacy() const override { return false; }
};

// The settings a font's project starts with, and what the document's opening
// seeds in them from the font.
void SeedSettings(TMemIniFile &aStore, const TOpenTypeImporter &aImporter)
{
    const QString ttf = QStringLiteral("options.ttf");
    aStore.WriteInteger(ttf, QStringLiteral("psnames"), 1);
    aStore.WriteInteger(ttf, QStringLiteral("hinting"), 2);
    aStore.WriteInteger(ttf, QStringLiteral("contours"), 0);
    if (!aImporter.HasPostscriptNames())
        aStore.WriteInteger(ttf, QStringLiteral("psnames"), 0);
    if (aImporter.FontWasCFF())
        aStore.WriteInteger(ttf, QStringLiteral("outlinefmt"), 1);
}

TEST(ExportKeepsOracle, WhatTheExportDoesNotRecalculateStaysAsTheFontHadIt)
{
    struct TCase {
        const char *kind;         // the fixture
        TFixGlyphNames opening;   // fgnAlways: friendly glyph names on opening, the program's default
        bool recalculatedNames;   // the family and extended names are recalculated on export
        bool legacy;              // Macintosh name records and cmap subtable written
        int glyphNames;           // "Glyph Names" as chosen, -1 as opening left it
        const char *expectation;  // further options of the comparison
    } cases[] = {
        // Every default: CFF outlines, "Glyph Names: No" seeded for a font without post names.
        {"cff", fgnAlways, true, false, -1, ""},
        // Names as typed: a plain Regular font keeps its regular bit.
        {"cff", fgnAuto, false, true, -1, ""},
        {"cff-null", fgnAlways, true, false, -1, ""},
        {"cff-null", fgnAuto, false, true, -1, ""},
        {"ttf", fgnAuto, true, true, 2, ""},
        {"ttf", fgnAlways, false, false, 0, "--no-post-names"},
    };
    const TLoadedReferenceData referenceData;
    InitializeCFFDataTypesUnit();
    QTemporaryDir folder;
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.recalculatedNames ? " recalculated" : " as typed") +
                     (c.legacy ? " legacy" : ""));
        const QString kind = QLatin1String(c.kind);
        const QString extension = kind == u"ttf" ? QStringLiteral(".ttf") : QStringLiteral(".otf");
        const QString source = folder.filePath(kind + extension);
        if (!QFile::exists(source))
            ASSERT_EQ(runOracle("export_keeps_check.py", {"fixture", source, kind}), QByteArray("OK\n"));

        TFontContainer document;
        TOpenTypeImporter importer(document);
        importer.SetFixGlyphNames(c.opening);
        importer.ImportFromFile(source);
        TMemIniFile store;
        SeedSettings(store, importer);
        if (c.glyphNames >= 0)
            store.WriteInteger(QStringLiteral("options.ttf"), QStringLiteral("psnames"), c.glyphNames);
        if (!c.recalculatedNames) {
            store.WriteBool(QStringLiteral("options"), QStringLiteral("autocalcnaming"), false);
            store.WriteBool(QStringLiteral("options"), QStringLiteral("autocalcnaming2"), false);
        }
        const TLegacyIncluded legacy;
        SetFontExportSettings(c.legacy ? &legacy : nullptr);
        TIniFileTTFExportOptions options(store, QStringLiteral("options.ttf"));
        SetFontExportSettings(nullptr);
        options.ExportOption = eoDesktop;
        const QString exported = folder.filePath(QStringLiteral("exported") + options.FileExtension());
        QFile::remove(exported);
        TOpenTypeExporter(document, document.LayerInstance().Layer(), options).ExportToFile(exported);

        ExpectOtsAccepts(exported);
        QStringList arguments{"compare", source, exported};
        if (c.legacy)
            arguments << QStringLiteral("--legacy");
        if (c.recalculatedNames)
            arguments << QStringLiteral("--recalculated");
        if (*c.expectation)
            arguments << QLatin1String(c.expectation);
        EXPECT_EQ(runOracle("export_keeps_check.py", arguments).toStdString(), "OK\n");
    }
}

} // namespace
} // namespace vt::test
