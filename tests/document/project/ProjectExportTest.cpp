// A font saved as a project and opened again exports the very font its
// source exports, for every fixture font: outlines, component flags, layout
// (a language's required feature included), names and metrics. Only the
// head table's checksum adjustment and dates may differ.
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/project/VeltraneProject.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/CompositeMember.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "sfnt/CFFDataTypes.h"
#include "sfnt/io/ExportOptions.h"
#include "sfnt/io/OpenTypeExporter.h"
#include "sfnt/io/OpenTypeImporter.h"
#include "support/TestPaths.h"

#include <QBuffer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>

namespace vt {
namespace {

// The kind of export follows from the font itself, so a variable font that came back from the
// project as a plain one would show up as different tables.
QByteArray Export(TFontContainer &aFont)
{
    TCustomTTFExportOptions options;
    options.ExportVar = aFont.IsVariable() ? evVariable : evSingleInstance;
    TOpenTypeExporter exporter(aFont, nullptr, options);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    exporter.ExportToStream(buffer);
    return buffer.data();
}

// The font's tables by tag; head without its checksum adjustment and dates.
QMap<QByteArray, QByteArray> Tables(const QByteArray &aFont)
{
    QMap<QByteArray, QByteArray> tables;
    // An sfnt file is big-endian, with the table count at byte 4 and 16 byte records from byte 12.
    // Each record holds tag, checksum, offset and length, so the last two are at 8 and 12.
    const int count = qFromBigEndian<quint16>(aFont.constData() + 4);
    for (int i = 0; i < count; ++i) {
        const char *record = aFont.constData() + 12 + 16 * i;
        QByteArray data = aFont.mid(qFromBigEndian<quint32>(record + 8), qFromBigEndian<quint32>(record + 12));
        const QByteArray tag(record, 4);
        if (tag == "head" && data.size() >= 36) {
            // The checksum adjustment fills bytes 8 to 11, and the created and modified dates,
            // eight bytes each, fill 20 to 35. Zeroing them keeps the offsets of all other fields,
            // and the size check above covers the last byte.
            data.replace(8, 4, QByteArray(4, '\0'));
            data.replace(20, 16, QByteArray(16, '\0'));
        }
        tables.insert(tag, data);
    }
    return tables;
}

// Every component's TrueType flags, glyph by glyph and layer by layer.
QList<quint16> ComponentFlags(TFontContainer &aFont)
{
    // The walk has a fixed order, so two lists are equal only if every component kept its flags
    // and none was lost or added.
    QList<quint16> flags;
    for (int g = 0; g < aFont.Count(); ++g) {
        TGlyphLayers &layers = aFont.Items(g)->Layers();
        for (int l = 0; l < layers.Count(); ++l)
            for (const TCompositeMember *member : layers.Items(l)->Outline()->Elements().OutlineComponents())
                flags << member->StoredFlags();
    }
    return flags;
}

// The first language system with features gets its first feature as its
// required one; answers its script and language tags.
QPair<quint32, quint32> RequireAFeature(TOpenTypeFeatureSet &aSet)
{
    for (int s = 0; s < aSet.Scripts().Count(); ++s)
        for (TOpenTypeFeatureLanguage *language : aSet.Scripts().Items(s)->AllLanguages())
            if (language->Features().Count() > 0) {
                // The feature is picked from the language's own list. Doing this in the test makes
                // sure that a required feature is present whatever the fixture font brings.
                language->SetRequiredFeature(language->Features().Items(0));
                return {aSet.Scripts().Items(s)->Tag(), language->Tag()};
            }
    return {0, 0};
}

// Searches by tags and not by position, because it is used on the source's feature set and on the
// loaded one. Null means that the language is missing or requires no feature.
const TOpenTypeFeature *RequiredFeatureOf(TOpenTypeFeatureSet &aSet, QPair<quint32, quint32> aTags)
{
    for (int s = 0; s < aSet.Scripts().Count(); ++s) {
        if (aSet.Scripts().Items(s)->Tag() != aTags.first)
            continue;
        for (const TOpenTypeFeatureLanguage *language : aSet.Scripts().Items(s)->AllLanguages())
            if (language->Tag() == aTags.second)
                return language->RequiredFeature();
    }
    return nullptr;
}

TEST(ProjectExport, ASavedProjectExportsWhatItsSourceExports)
{
    InitializeCFFDataTypesUnit();
    const struct {
        const char *path;
        // Says whether any component should have a flag set. It keeps the later comparison of
        // flags meaningful, as two lists of zeros would agree even if flags were never stored.
        bool flaggedComponents; // ROUND_XY_TO_GRID, USE_MY_METRICS, UNSCALED_COMPONENT_OFFSET
    } fonts[] = {
        {"truetype/dejavu/DejaVuSans.ttf", true},
        {"truetype/liberation2/LiberationSerif-Regular.ttf", true},
        {"opentype/urw-base35/NimbusSans-Regular.otf", false},
        {"opentype/fonts-hosny-amiri/Amiri-Regular.ttf", true},
        {"truetype/inter-vf/Inter-roman.var.ttf", true},
    };
    for (const auto &fixture : fonts) {
        SCOPED_TRACE(fixture.path);
        QFile file(test::systemFont(QString::fromLatin1(fixture.path)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        TFontContainer font;
        TOpenTypeImporter importer(font);
        // Glyph names are compared as well, so the import leaves them as the font spells them.
        importer.SetFixGlyphNames(fgnNever);
        importer.ImportFromBytes(file.readAll(), 0, TImportContext::Normal);
        // Has to come before the direct export and the saving, so that both routes start from the
        // changed font.
        const QPair<quint32, quint32> required = RequireAFeature(font.GetFeatureSet());
        ASSERT_NE(required.first, 0u);
        const QList<quint16> flags = ComponentFlags(font);
        EXPECT_EQ(std::any_of(flags.begin(), flags.end(), [](quint16 f) { return f != 0; }),
                  fixture.flaggedComponents);
        // Exported before the project is saved, so nothing the saving does can influence the
        // reference.
        const QMap<QByteArray, QByteArray> direct = Tables(Export(font));

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Font.qzp"));
        TVeltraneProject project;
        // The project works on a font that lives on the stack here. It is declared after the font
        // and so destroyed before it; the reader and the loaded font below keep the same order.
        project.SetFontContainer(&font);
        project.SetFileName(path);
        project.SaveToFile();
        TFontContainer loaded;
        TVeltraneProject reader;
        reader.SetFontContainer(&loaded);
        reader.SetFileName(path);
        reader.LoadFromFile();
        EXPECT_TRUE(reader.Warnings().isEmpty()) << reader.Warnings().join(u'\n').toStdString();

        EXPECT_EQ(ComponentFlags(loaded), flags);
        const TOpenTypeFeature *loadedRequired = RequiredFeatureOf(loaded.GetFeatureSet(), required);
        EXPECT_NE(loadedRequired, nullptr) << "the language's required feature";
        // A lost feature has been reported above; the check for null lets the table comparison
        // still run.
        if (loadedRequired) {
            EXPECT_EQ(loadedRequired->Tag(), RequiredFeatureOf(font.GetFeatureSet(), required)->Tag());
        }

        const QMap<QByteArray, QByteArray> again = Tables(Export(loaded));
        // Catches a table that only the second export has, which the loop below would not visit.
        // For a table missing there, value gives an empty array and the loop reports a difference
        // at 0.
        EXPECT_EQ(again.keys(), direct.keys());
        for (auto table = direct.begin(); table != direct.end(); ++table) {
            const QByteArray other = again.value(table.key());
            if (other == table.value())
                continue;
            // Stops at the first unequal byte or at the end of the shorter table: sizes 100 and
            // 104 with equal beginnings give 100.
            qsizetype at = 0;
            while (at < qMin(other.size(), table.value().size()) && other[at] == table.value()[at])
                ++at;
            // Records the failure without leaving the loop, so one run lists each table that
            // differs.
            ADD_FAILURE() << "table " << table.key().toStdString() << ": sizes " << table.value().size() << " and "
                          << other.size() << ", first difference at " << at;
        }
    }
}

} // namespace
} // namespace vt
