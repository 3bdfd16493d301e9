// Optical spacing and kerning on the default master of a font:
//   optical-pairs FONT PAIRS [--factor F] [--upem-perc P] [--base-metrics]
//     each comma-separated item of two characters measured by the engine;
//     {"unitsPerEm","scale","rasterHeight","upemPerc","faultFactor",
//      "pairs":[{"pair","found","gap","kern"}],
//      "rasters":[{"char","glyph","width","height","inkWidth","symmetric"}]}
//     (kern: the gap less the rounded bearings facing each other; null when
//     the pair was not found; rasters in the order they were made)
//   optical-metrics FONT [--factor F] [--figures 0|1|2]
//     the side-bearing worker; {"results":[{"codePoint","lsb","rsb"}]}
//   auto-kern FONT OUT.ttf [--factor F] [--trim N] [--exclude-lower-upper]
//       [--exclude-lower-lower] [--base-metrics] [--update INDEX] [--threads N]
//     the designer's kerning run ("latn_kern", or lookup INDEX of the set in
//     otl-summary order recomputed; N threads measure pairs at most, 0 or
//     none every idle processor); OUT is FONT with GDEF, GSUB and GPOS
//     written as otl-roundtrip writes them;
//     {"lookup","firstClasses":[{"name","glyphs"}],"secondClasses":[…],
//      "pairs":[[first class, second class, x advance]]}
#include "ImportedFont.h"
#include "OtlRoundtrip.h"
#include "RawSfnt.h"
#include "ShapingFont.h"
#include "VtCommand.h"

#include "automation/metrics/OpticalKerning.h"
#include "automation/metrics/OpticalMetricsThread.h"
#include "document/DocumentUI.h"
#include "document/GlyphContainer.h"
#include "layout/GPOSPair.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace vt::tool {

namespace {

constexpr int kDefaultFactor = 24;

int opticalIntOption(const VtArguments &aArguments, const QString &aName, int aDefault)
{
    if (!aArguments.HasValue(aName))
        return aDefault;
    bool ok = false;
    const int value = aArguments.Value(aName).toInt(&ok);
    if (!ok)
        throw VtError(QStringLiteral("%1 takes a whole number: %2").arg(aName, aArguments.Value(aName)));
    return value;
}

double opticalDoubleOption(const VtArguments &aArguments, const QString &aName, double aDefault)
{
    if (!aArguments.HasValue(aName))
        return aDefault;
    bool ok = false;
    const double value = aArguments.Value(aName).toDouble(&ok);
    if (!ok)
        throw VtError(QStringLiteral("%1 takes a number: %2").arg(aName, aArguments.Value(aName)));
    return value;
}

void printOpticalJson(const QJsonObject &aObject)
{
    QTextStream(stdout) << QJsonDocument(aObject).toJson(QJsonDocument::Compact) << '\n';
}

QString opticalCharacterText(qint32 aCodePoint)
{
    const char32_t character = char32_t(aCodePoint);
    return aCodePoint > 0 ? QString::fromUcs4(&character, 1) : QString();
}

QString opticalUnicodeFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Unicode");
}

std::unique_ptr<TImportedFont> importOpticalFont(const QString &aFile)
{
    return ImportFontFile(aFile, ProgramFixGlyphNames());
}

QJsonValue pairKern(TOpticalMetrics &aEngine, const TKernPair *aPair)
{
    if (!aPair || !aPair->Found)
        return QJsonValue::Null;
    TGlyphLayerMaster *left = aEngine.MasterLayerOf(aPair->GlyphIndexLeft);
    TGlyphLayerMaster *right = aEngine.MasterLayerOf(aPair->GlyphIndexRight);
    if (!left || !right)
        return QJsonValue::Null;
    return aPair->Value - int(RoundToInt(left->Metrics().ValueRSB())) - int(RoundToInt(right->Metrics().ValueLSB()));
}

void RunOpticalPairs(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    const TShapingReferenceData referenceData(opticalUnicodeFolder());
    const auto imported = importOpticalFont(aArguments.Positional()[0]);
    TFontContainer &font = imported->font;
    const double factor = opticalDoubleOption(aArguments, QStringLiteral("--factor"), kDefaultFactor);
    TOpticalMetrics engine(font, nullptr);
    engine.SetFaultFactor1(factor);
    engine.SetUpemPerc(opticalDoubleOption(aArguments, QStringLiteral("--upem-perc"), factor / 100));
    engine.SetUseBaseGlyphMetrics(aArguments.HasFlag(QStringLiteral("--base-metrics")));

    QJsonArray pairs;
    for (const QString &item : aArguments.Positional()[1].split(QLatin1Char(','))) {
        const QList<uint> characters = item.toUcs4();
        if (characters.size() != 2)
            throw VtError(QStringLiteral("a pair is two characters: \"%1\"").arg(item));
        const TKernPair *pair = engine.KernValueOfChars(qint32(characters[0]), qint32(characters[1]));
        const bool found = pair && pair->Found;
        pairs.append(QJsonObject{{QStringLiteral("pair"), item},
                                 {QStringLiteral("found"), found},
                                 {QStringLiteral("gap"), found ? QJsonValue(pair->Value) : QJsonValue::Null},
                                 {QStringLiteral("kern"), pairKern(engine, pair)}});
    }
    QJsonArray rasters;
    for (const auto &raster : engine.Rasters()) {
        TGlyphContainer *glyph = font.Items(raster->GlyphIndex());
        rasters.append(QJsonObject{{QStringLiteral("char"), opticalCharacterText(glyph->GetFirstCodePoint())},
                                   {QStringLiteral("glyph"), glyph->GlyphName()},
                                   {QStringLiteral("width"), raster->CharWidth()},
                                   {QStringLiteral("height"), raster->ActualHeight()},
                                   {QStringLiteral("inkWidth"), raster->OutlineWidth()},
                                   {QStringLiteral("symmetric"), raster->Symmetric()}});
    }
    printOpticalJson(QJsonObject{{QStringLiteral("unitsPerEm"), font.UnitsPerEm()},
               {QStringLiteral("scale"), engine.ScaleFactor()},
               {QStringLiteral("rasterHeight"), engine.RasterHeight()},
               {QStringLiteral("upemPerc"), engine.UpemPerc()},
               {QStringLiteral("faultFactor"), engine.FaultFactor1()},
               {QStringLiteral("pairs"), pairs},
               {QStringLiteral("rasters"), rasters}});
}

void RunOpticalMetrics(const VtArguments &aArguments)
{
    aArguments.RequirePositional(1);
    const TShapingReferenceData referenceData(opticalUnicodeFolder());
    const auto imported = importOpticalFont(aArguments.Positional()[0]);
    const int factor = opticalIntOption(aArguments, QStringLiteral("--factor"), kDefaultFactor);
    const int figures = opticalIntOption(aArguments, QStringLiteral("--figures"), ofTabular);
    if (figures < ofTabular || figures > ofUnchanged)
        throw VtError(QStringLiteral("--figures is 0, 1 or 2"));
    TOpticalMetrics engine(imported->font, nullptr);
    engine.SetUpemPerc(factor / 100.0);
    engine.SetFaultFactor1(factor);
    engine.SetFigures(figures);
    TCharMetricsObjectList results;
    TOpticalMetricsThread worker(engine, results);
    TScriptedDocumentUI ui;
    TActionStatus status;
    ui.RunProgress(worker, QString(), false, status);
    if (!status.Succeeded())
        throw VtError(QStringLiteral("the optical metrics did not complete"));
    QJsonArray list;
    for (int i = 0; i < results.Count(); ++i) {
        const TCharMetricsObject &entry = results.Items(i);
        list.append(QJsonObject{{QStringLiteral("codePoint"), entry.CodePoint},
                                {QStringLiteral("lsb"), entry.lsb},
                                {QStringLiteral("rsb"), entry.rsb}});
    }
    printOpticalJson(QJsonObject{{QStringLiteral("results"), list}});
}

QJsonArray kernClassesJson(const TFontContainer &aFont, const QList<TGlyphClass *> &aClasses)
{
    QJsonArray list;
    for (const TGlyphClass *glyphClass : aClasses) {
        QJsonArray glyphs;
        for (int g : glyphClass->Glyphs())
            glyphs.append(aFont.Items(g)->GlyphName());
        list.append(QJsonObject{{QStringLiteral("name"), glyphClass->Name()}, {QStringLiteral("glyphs"), glyphs}});
    }
    return list;
}

QJsonObject kernLookupJson(const TFontContainer &aFont, const TGPOSPairLookup &aLookup)
{
    QList<TGlyphClass *> first, second;
    QJsonArray pairs;
    for (const auto &sub : aLookup.SubTables()) {
        const auto *pairSub = static_cast<const TGPOSPairLookupSub *>(sub.get());
        for (int p = 0; p < pairSub->Items().Count(); ++p) {
            const TGPOSPair *pair = pairSub->Items().Items(p);
            if (!first.contains(pair->ClassFirst()))
                first.append(pair->ClassFirst());
            if (!second.contains(pair->ClassSecond()))
                second.append(pair->ClassSecond());
            const auto *value = pair->LayersFirst().DefaultMaster();
            pairs.append(QJsonArray{pair->ClassFirst()->Name(), pair->ClassSecond()->Name(),
                                    value ? int(value->Value().XAdvance()) : 0});
        }
    }
    return {{QStringLiteral("lookup"), aLookup.Name()},
            {QStringLiteral("firstClasses"), kernClassesJson(aFont, first)},
            {QStringLiteral("secondClasses"), kernClassesJson(aFont, second)},
            {QStringLiteral("pairs"), pairs}};
}

TGPOSPairLookup *lookupToUpdate(TOpenTypeFeatureSet &aSet, const VtArguments &aArguments)
{
    if (!aArguments.HasValue(QStringLiteral("--update")))
        return nullptr;
    const int index = opticalIntOption(aArguments, QStringLiteral("--update"), -1);
    auto *lookup = aSet.Lookups().ValidIndex(index) ? dynamic_cast<TGPOSPairLookup *>(aSet.Lookups().Items(index))
                                                    : nullptr;
    if (!lookup)
        throw VtError(QStringLiteral("lookup %1 is not a pair positioning lookup").arg(index));
    return lookup;
}

void RunAutoKern(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    const TShapingReferenceData referenceData(opticalUnicodeFolder());
    TRawSfnt sfnt = TRawSfnt::Load(aArguments.Positional()[0]);
    const auto imported = importOpticalFont(aArguments.Positional()[0]);
    TFontContainer &font = imported->font;
    TOpticalKerningOptions options;
    options.Factor = opticalIntOption(aArguments, QStringLiteral("--factor"), kDefaultFactor);
    options.TrimValue = opticalIntOption(aArguments, QStringLiteral("--trim"), 0);
    options.ExcludeLowerUpper = aArguments.HasFlag(QStringLiteral("--exclude-lower-upper"));
    options.ExcludeLowerLower = aArguments.HasFlag(QStringLiteral("--exclude-lower-lower"));
    options.UseBaseGlyphMetrics = aArguments.HasFlag(QStringLiteral("--base-metrics"));
    options.ThreadCount = opticalIntOption(aArguments, QStringLiteral("--threads"), 0);
    TOpenTypeFeatureSet &set = font.GetFeatureSet();
    TScriptedDocumentUI ui;
    const TGPOSPairLookup *lookup = RunOpticalKerning(font, set, options, ui, lookupToUpdate(set, aArguments));
    if (!lookup)
        throw VtError(QStringLiteral("the kerning run did not complete"));
    const QJsonObject report = kernLookupJson(font, *lookup);
    ReplaceLayoutTables(sfnt, WriteLayoutTables(font));
    sfnt.Save(aArguments.Positional()[1]);
    printOpticalJson(report);
}

const VtCommandRegistrar opticalPairsCommand({
    QStringLiteral("optical-pairs"),
    QStringLiteral("FONT PAIRS [--factor F] [--upem-perc P] [--base-metrics]"),
    QStringLiteral("measures the optical gap of each pair of characters (comma-separated) on the default master"),
    {QStringLiteral("--factor"), QStringLiteral("--upem-perc")},
    RunOpticalPairs,
});

const VtCommandRegistrar opticalMetricsCommand({
    QStringLiteral("optical-metrics"),
    QStringLiteral("FONT [--factor F] [--figures 0|1|2]"),
    QStringLiteral("computes optical side bearings of the Latin letters, figures and symbols"),
    {QStringLiteral("--factor"), QStringLiteral("--figures")},
    RunOpticalMetrics,
});

const VtCommandRegistrar autoKernCommand({
    QStringLiteral("auto-kern"),
    QStringLiteral("FONT OUT.ttf [--factor F] [--trim N] [--exclude-lower-upper] [--exclude-lower-lower] "
                   "[--base-metrics] [--update INDEX] [--threads N]"),
    QStringLiteral("optical class kerning as the lookup \"latn_kern\" (or lookup INDEX recomputed); writes the "
                   "font with its layout tables rewritten and prints the lookup's classes and pairs"),
    {QStringLiteral("--factor"), QStringLiteral("--trim"), QStringLiteral("--update"), QStringLiteral("--threads")},
    RunAutoKern,
});

} // namespace

} // namespace vt::tool
