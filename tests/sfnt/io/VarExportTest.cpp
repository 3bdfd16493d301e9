// The exporter's variable and static variants of a small variable font: the
// variation tables each writes, and the variable font read back by the
// importer with its axis map and the bold master's x height; a composite whose
// masters scale its component differently, and stroked contours, checked by
// fontTools' instancer.
#include "ImporterTestSupport.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "framework/UnitWarningCollector.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationAxes.h"
#include "sfnt/FontTables.h"
#include "sfnt/io/ExportOptions.h"
#include "sfnt/io/OpenTypeExporter.h"
#include "sfnt/io/OpenTypeImporter.h"
#include "support/TestPaths.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

// The tiny font with a weight axis 400..700 mapped (550 to 600), a Bold
// master whose x height is 20 units more and whose glyph 1 is 50 units
// wider, and a named Bold instance.
std::unique_ptr<TFontContainer> TinyVariableFont()
{
    test::TTinyFont tiny;
    auto font = std::make_unique<TFontContainer>();
    TOpenTypeImporter importer(*font);
    importer.SetFixGlyphNames(fgnNever);
    importer.ImportFromBytes(tiny.Bytes(), 0, TImportContext::Normal);
    font->fGlobalMetrics.FontName().SetDefaultName(QStringLiteral("Tiny"));
    TVariationAxis *axis = font->VariationAxes().AddVariationAxis();
    axis->InitByTag(QStringLiteral("wght"));
    // The default sits on the minimum, so the axis has no negative side: 400 normalizes to 0 and
    // 700, where the Bold master stands, to 1.
    axis->minValue = axis->defaultValue = 400;
    axis->maxValue = 700;
    axis->AddMap(400, 400);
    // The two ends map to themselves, so only the middle bends: halfway along the axis, 550
    // behaves like 600. Without this entry the map would be an identity.
    axis->AddMap(550, 600);
    axis->AddMap(700, 700);
    font->VariationAxes().RebuildIds();
    // Masters and instances hold one coordinate per axis, so both lists are told of axis 0 once
    // the axis exists and before coordinates are set below.
    font->FontMasters().AddVariationAxis(0);
    font->VarInstances().AddVariationAxis(0);
    TFontMaster *regular = font->FontMasters().DefaultMaster();
    regular->SetCoordinates(TVarCoordinates{400});
    regular->Metrics().SetxHeight(100);
    // The instance at index 0 is there before any is added, so it gets the default location; Bold
    // becomes a further instance.
    font->VarInstances().Items(0)->Coordinates() = TVarCoordinates{400};
    TFontMaster *bold = font->FontMasters().AddMaster();
    bold->SetName(QStringLiteral("Bold"));
    bold->SetCoordinates(TVarCoordinates{700});
    // Copy first, then change: assigned after the x height, the regular metrics would put 100 back
    // over 120. The x height stays the only font-wide metric in which the two masters differ.
    bold->Metrics().Assign(regular->Metrics());
    bold->Metrics().SetxHeight(120);
    TGlyphLayerMaster *wide = (*font)[1]->Layers().ForceMaster(bold, true);
    wide->Metrics().InitAW(wide->Metrics().AdvanceWidth() + 50);
    TVarInstance *instance = font->VarInstances().AddInstance();
    instance->Coordinates() = TVarCoordinates{700};
    instance->StyleName().SetDefaultName(QStringLiteral("Bold"));
    // Only an included instance is written to fvar, and the read-back test looks for this one at
    // 700.
    instance->SetInclude(true);
    // These come last, when the axis, the masters and the instances have their final values.
    font->UpdateAxesValues();
    font->InvalidateVariations();
    return font;
}

// Lists the variation tables present in the order of the array here, not in the order of the font,
// so expected lists must follow the same order. HVAR and VVAR are looked for as well, so that a
// writer starting to emit them fails the comparison.
QStringList Tags(const TFontTables &aTables)
{
    QStringList tags;
    for (const char *tag : {"STAT", "avar", "fvar", "gvar", "MVAR", "HVAR", "VVAR"})
        if (aTables.TableByName(tag))
            tags << tag;
    return tags;
}

TEST(VarExport, VariableAndStaticVariantsWriteTheirTables)
{
    const struct {
        TExportVar variant;
        QStringList tables;
    } cases[] = {
        {evVariable, {"STAT", "avar", "fvar", "gvar", "MVAR"}},
        {evSingleInstance, {"STAT"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.variant));
        // Each case builds its own font, so nothing an export changes in the container can reach
        // the next case.
        const std::unique_ptr<TFontContainer> font = TinyVariableFont();
        TCustomTTFExportOptions options;
        options.ExportVar = c.variant;
        // Asked for, but a variable font is always written with TrueType outlines.
        options.ExportAsCFF = c.variant == evVariable;
        TOpenTypeExporter exporter(*font, nullptr, options);
        QBuffer output;
        output.open(QIODevice::WriteOnly);
        exporter.ExportToStream(output);
        // avar is expected because of the 550 to 600 map and MVAR because the x heights differ.
        // There is no HVAR although glyph 1 widens: in a font with glyf outlines, gvar can carry
        // advance changes in its phantom points.
        EXPECT_EQ(Tags(exporter.FontTables()), c.tables);
        // The exporter acts on the caller's options object: set to true for the variable case, the
        // flag must read false afterwards. In the static case it was false from the start.
        EXPECT_FALSE(options.ExportAsCFF);
        EXPECT_TRUE(exporter.FontTables().TableByName("glyf"));
    }
}

TEST(VarExport, TheImporterReadsTheVariableFontBack)
{
    const std::unique_ptr<TFontContainer> font = TinyVariableFont();
    TCustomTTFExportOptions options;
    options.ExportVar = evVariable;
    TOpenTypeExporter exporter(*font, nullptr, options);
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    exporter.ExportToStream(output);

    TFontContainer back;
    TOpenTypeImporter importer(back);
    importer.SetFixGlyphNames(fgnNever);
    importer.ImportFromBytes(output.data(), 0, TImportContext::Normal);
    ASSERT_EQ(back.VariationAxes().Used(), 1);
    const TVariationAxis &axis = *back.VariationAxes().Items(0);
    EXPECT_EQ(TagToString(axis.AxisTag), "wght");
    EXPECT_EQ(axis.minValue, 400);
    EXPECT_EQ(axis.maxValue, 700);
    // 550 is mapped to 600, and (600 - 400) / (700 - 400) is 2/3; without the map it would be 150
    // / 300 = 0.5. The tolerance allows for avar's 2.14 fixed-point values, which cannot hold 2/3
    // exactly.
    EXPECT_NEAR(axis.UserToNormalized(550), 2.0 / 3, 1e-3) << "the avar map";
    TFontMaster *bold = nullptr;
    // The file has no list of masters, so the importer has to rebuild them from the variation
    // data; the bold one is therefore looked up by location and not by its name.
    ASSERT_TRUE(back.FontMasters().FindByCoordinates(TVarCoordinates{700}, bold));
    // The default x height of 100 plus the MVAR delta of 20 at the end of the axis.
    EXPECT_EQ(bold->Metrics().xHeight(), 120);
    EXPECT_EQ(back.FontMasters().DefaultMaster()->Metrics().xHeight(), 100);
    const TGlyphLayers &layers = back[1]->Layers();
    const double regularWidth = layers.FindByMaster(back.FontMasters().DefaultMaster())->Metrics().AdvanceWidth();
    ASSERT_TRUE(layers.FindByMaster(bold));
    // With no HVAR in the file, the 50 units must come back through the glyph's gvar data.
    EXPECT_EQ(layers.FindByMaster(bold)->Metrics().AdvanceWidth(), regularWidth + 50);
    TVarInstance *instance = nullptr;
    ASSERT_TRUE(back.VarInstances().FindByCoordinates(TVarCoordinates{700}, instance));
    EXPECT_EQ(instance->StyleName().DefaultName(), "Bold");
}

TEST(VarExport, AFolderExportNamesTheVariableFontByItsAxes)
{
    // Continuous axes only: the whole design space as family-VF; a discrete
    // axis: one definition named after the family, the discrete axis pinned.
    for (const bool discrete : {false, true}) {
        SCOPED_TRACE(discrete);
        const std::unique_ptr<TFontContainer> font = TinyVariableFont();
        if (discrete) {
            TVariationAxis *italic = font->VariationAxes().AddVariationAxis();
            italic->InitByTag(QStringLiteral("ital"));
            italic->minValue = italic->defaultValue = 0;
            italic->maxValue = 1;
            italic->axisDiscrete = true;
            // The helper finished its setup for one axis, so the same steps are repeated for the
            // second, now with index 1: ids, then masters and instances, then the axis values.
            font->VariationAxes().RebuildIds();
            font->FontMasters().AddVariationAxis(1);
            font->VarInstances().AddVariationAxis(1);
            font->UpdateAxesValues();
        }
        QTemporaryDir folder;
        TCustomTTFExportOptions options;
        options.ExportVar = evVariable;
        TOpenTypeExporter exporter(*font, nullptr, options);
        exporter.ExportToFolder(folder.path());
        ASSERT_EQ(exporter.WrittenFiles().size(), 1);
        EXPECT_EQ(QFileInfo(exporter.WrittenFiles()[0]).fileName(), discrete ? "Tiny.ttf" : "Tiny-VF.ttf");
        // One axis is left in both cases: the continuous font never had more, and in the discrete
        // one the italic axis, pinned for the export, is gone from the exporter's container while
        // weight stays variable.
        EXPECT_EQ(exporter.FontContainer().VariationAxes().Used(), 1);
        EXPECT_TRUE(exporter.FontTables().TableByName("fvar"));
    }
}

// gvar moves a component only by its offset: a glyph whose masters scale a
// component differently is written with outlines, whose points vary, and the
// export says so.
TEST(VarExport, AComponentScaledDifferentlyInTheMastersIsDecomposedWithAWarning)
{
    const std::unique_ptr<TFontContainer> font = TinyVariableFont();
    TFontMaster *bold = nullptr;
    ASSERT_TRUE(font->FontMasters().FindByCoordinates(TVarCoordinates{700}, bold));
    TGlyphContainer *a = (*font)[1];
    TGlyphContainer *b = (*font)[2];
    const struct {
        TFontMaster *master;
        double scale;
    } members[] = {{font->FontMasters().DefaultMaster(), 1.0}, {bold, 0.5}};
    for (const auto &m : members) {
        TOutlineBase *outline = b->Layers().ForceMaster(m.master, true)->Outline();
        // Whatever B held in this master is dropped, so the component is its only element.
        outline->Elements().Clear();
        TCompositeMember &member = outline->Elements().AddComponent()->Component();
        member.SetGlyph(a);
        member.xScale = member.yScale = m.scale;
        // The offset is the same in both masters. Only the scale differs, which is the part gvar
        // cannot vary for a component.
        member.offsetX = 10;
    }
    // The layers were edited after the helper had invalidated the variations, so this has to be
    // done again before the export.
    font->InvalidateVariations();

    QStringList warnings;
    TWarningCollector::SetListener([&](const QString &aText) { warnings << aText; });
    TCustomTTFExportOptions options;
    options.ExportVar = evVariable;
    TOpenTypeExporter exporter(*font, nullptr, options);
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    exporter.ExportToStream(output);
    // The listener refers to the local list, so it is removed before that list goes out of scope;
    // a later warning in the same process would otherwise write to a dead object.
    TWarningCollector::SetListener({});
    // Comparing the whole list also proves that the warning comes once for the glyph, not once per
    // master, and that the export raises no other.
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Glyph B transforms a component differently in its masters; "
                                                   "it is written decomposed into the variable font.")});

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("scaled.ttf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(output.data());
    // Closing flushes the data, so the programs started below read the complete file.
    file.close();
    EXPECT_EQ(test::runProgram(QStringLiteral("ots-sanitize"), {path}).exitCode, 0);
    // At the bold end B is A's bold outline at half size, moved by 10.
    const QByteArray check = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.varLib.instancer import instantiateVariableFont
font = TTFont(sys.argv[1])
order = font.getGlyphOrder()
a, b = order[1], order[2]
problems = []
if font["glyf"][b].isComposite():
    problems.append("B is a composite")
if not font["gvar"].variations.get(b):
    problems.append("B has no variation data")
for wght, scale in ((400, 1.0), (700, 0.5)):
    instance = instantiateVariableFont(TTFont(sys.argv[1]), {"wght": wght})
    glyf = instance["glyf"]
    want = sorted((round(x * scale) + 10, round(y * scale)) for x, y in glyf[a].getCoordinates(glyf)[0])
    got = sorted(tuple(p) for p in glyf[b].getCoordinates(glyf)[0])
    if got != want:
        problems.append("wght %d: %r != %r" % (wght, got, want))
print("\n".join(problems) or "OK")
)";
    // The script takes A's points from the same instance as B's and works out what B should be: at
    // 700 a point of A at x 100 must appear in B at 100 * 0.5 + 10 = 60. Points are sorted first,
    // so their order in the contour does not matter. Any mismatch is printed in place of OK and so
    // shows up in the test's output.
    EXPECT_EQ(test::runOraclePython(check, {path}), QByteArray("OK\n"));
}

// Stroking open contours changes the paths of every master alike, so the
// variable font keeps the glyphs' variations.
TEST(VarExport, StrokedContoursKeepTheirVariations)
{
    for (const TOpenContours mode : {ocSingleStroke, ocDoubleStroke}) {
        SCOPED_TRACE(int(mode));
        const std::unique_ptr<TFontContainer> font = TinyVariableFont();
        TCustomTTFExportOptions options;
        options.ExportVar = evVariable;
        // The mode is the only setting that changes between the two rounds, so both must give the
        // same width difference.
        options.OpenContours = mode;
        TOpenTypeExporter exporter(*font, nullptr, options);
        QBuffer output;
        output.open(QIODevice::WriteOnly);
        exporter.ExportToStream(output);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("stroked.ttf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(output.data());
        file.close();
        const QByteArray check = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.varLib.instancer import instantiateVariableFont
font = TTFont(sys.argv[1])
name = font.getGlyphOrder()[1]
light = instantiateVariableFont(TTFont(sys.argv[1]), {"wght": 400})["hmtx"][name][0]
bold = instantiateVariableFont(TTFont(sys.argv[1]), {"wght": 700})["hmtx"][name][0]
print(bold - light)
)";
        // This is the 50 units the helper adds to the bold advance of glyph 1, measured between
        // instances at the two ends of the axis. A glyph that lost its variations would have the
        // same width at both and print 0.
        EXPECT_EQ(test::runOraclePython(check, {path}), QByteArray("50\n"));
    }
}

} // namespace
} // namespace vt
