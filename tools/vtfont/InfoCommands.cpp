// info: what the importer makes of a font, as one JSON object: the outline
// kind, counts, the default instance's names, glyph names, layout feature
// tags, variation axes, named instances and masters, and the warnings of the
// import. The oracle test compares it with fontTools.
#include "ImportedFont.h"
#include "VtCommand.h"

#include "document/GlyphContainer.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <set>

namespace vt::tool {

namespace {

QString kindOf(const TOpenTypeImporter *aImporter)
{
    if (!aImporter)
        return QStringLiteral("Project");
    if (aImporter->FontTables().TableByName("CFF2"))
        return QStringLiteral("CFF2");
    return aImporter->FontWasCFF() ? QStringLiteral("CFF") : QStringLiteral("TrueType");
}

// Name ID 1 or 2 as the font would write it: reading the names leaves the
// style-map list empty when it only repeated the family or style.
QString styleMapName(const TSingleNameList &aStyleMap, const TSingleNameList &aName)
{
    return aStyleMap.ContainsDefault() ? aStyleMap.DefaultName() : aName.DefaultName();
}

QJsonArray featureTags(TFontContainer &aFont)
{
    std::set<QString> tags;
    const TOpenTypeFeatureList &features = aFont.GetFeatureSet().Features();
    for (int i = 0; i < features.Count(); ++i)
        tags.insert(TagSignatureToString(features[i]->Tag()));
    QJsonArray result;
    for (const QString &tag : tags)
        result.append(tag);
    return result;
}

QJsonArray axesJson(const TVariationAxes &aAxes)
{
    QJsonArray axes;
    for (int i = 0; i < aAxes.Count(); ++i) {
        const TVariationAxis *axis = aAxes[i];
        if (!axis->axisUsed)
            continue;
        axes.append(QJsonObject{{"tag", TagToString(axis->AxisTag)},
                                {"min", axis->minValue},
                                {"default", axis->defaultValue},
                                {"max", axis->maxValue}});
    }
    return axes;
}

QJsonArray instancesJson(const TFontContainer &aFont)
{
    const TVariationAxes &axes = aFont.VariationAxes();
    QJsonArray instances;
    const TVarInstances &list = aFont.VarInstances();
    for (int i = 0; i < list.Count(); ++i) {
        const TVarInstance *instance = list[i];
        TVarCoordinates user;
        axes.DesignSpaceToUser(instance->Coordinates(), user);
        QJsonObject coordinates;
        for (int a = 0; a < axes.Count(); ++a)
            if (axes[a]->axisUsed && user.ValidIndex(axes[a]->LocationIndex()))
                coordinates.insert(TagToString(axes[a]->AxisTag), user[axes[a]->LocationIndex()]);
        instances.append(QJsonObject{{"subfamilyNameID", instance->SubfamilyNameID}, {"coordinates", coordinates}});
    }
    return instances;
}

void RunInfo(const VtArguments &aArguments)
{
    aArguments.RequirePositional(1);
    auto imported = ImportFontFile(aArguments.Positional()[0], fgnNever);
    TFontContainer &font = imported->font;
    const TVarInstance &instance = font.GetDefaultVarInstance();
    QJsonArray glyphNames;
    for (int i = 0; i < font.Count(); ++i)
        glyphNames.append(font[i]->Name());
    QJsonArray warnings;
    for (const QString &warning : imported->warnings)
        warnings.append(warning);
    const QJsonObject info{
        {"kind", kindOf(imported->importer.get())},
        {"numGlyphs", font.Count()},
        {"numCharacters", font.Characters().Count()},
        {"unitsPerEm", font.fGlobalMetrics.UnitsPerEm()},
        {"family", styleMapName(instance.NameFontFamily(), font.fGlobalMetrics.FontName())},
        {"subfamily", styleMapName(instance.NameFontSubfamily(), instance.StyleName())},
        {"fullName", instance.NameFullFontName().DefaultName()},
        {"postScriptName", instance.NamePostScript().DefaultName()},
        {"glyphNames", glyphNames},
        {"featureTags", featureTags(font)},
        {"axes", axesJson(font.VariationAxes())},
        {"instances", instancesJson(font)},
        {"masters", font.FontMasters().Count()},
        {"symbol", font.fIsSymbol},
        {"legacyKern", imported->importer && imported->importer->LegacyKern()},
        {"warnings", warnings},
    };
    const QByteArray json = QJsonDocument(info).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, std::size_t(json.size()), stdout);
    std::fputc('\n', stdout);
}

const VtCommandRegistrar infoCommand({
    QStringLiteral("info"),
    QStringLiteral("FONT[#N]"),
    QStringLiteral("what the importer reads from a font (face N of a collection), a WOFF file, a backup or a "
                   "project as JSON"),
    {},
    RunInfo,
});

} // namespace

} // namespace vt::tool
